#include <gtest/gtest.h>

#include "import/engine/ResumoAoLado.h"
#include "import/engine/TextoArquivo.h"
#include "import/engine/TextoEmPartes.h"
#include "import/readers/LeituraArquivo.h"
#include "platform/Error.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <stdexcept>
#include <vector>

using namespace zorla;

namespace {

QByteArray Bytes(qsizetype n, int semente)
{
    QByteArray b(n, Qt::Uninitialized);
    unsigned x = unsigned(semente) * 2654435761u + 1;
    for (qsizetype i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        b[i] = char(x >> 16);
    }
    return b;
}

QByteArray Md5(QByteArrayView b)
{
    return QCryptographicHash::hash(b, QCryptographicHash::Md5);
}

}  // namespace

// The digest made beside the giver is the digest of the bytes given, in order, however they were cut.
TEST(ResumoAoLado, TheDigestIsThatOfTheBytesGivenWhateverTheBlocks)
{
    const QByteArray todos = Bytes(3 * 1024 * 1024 + 17, 1);
    const struct {
        const char* nome;
        std::vector<qsizetype> blocos;  // sizes, in turn, until the bytes end
    } casos[] = {
        {"nothing given", {}},
        {"one block", {todos.size()}},
        {"empty blocks among them", {0, 5, 0, 0, 1 << 20, 0}},
        {"one-byte blocks, then blocks of 64 KB", {1, 1, 1, 1, 1, 1, 1, 65536}},
        {"blocks of 1 MB", {1 << 20}},
        {"blocks of 4 KB + 3", {4099}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ResumoAoLado resumo;
        qsizetype dado = 0;
        if (!c.blocos.empty()) {
            for (size_t k = 0; dado < todos.size(); ++k) {
                const qsizetype n = std::min(c.blocos[std::min(k, c.blocos.size() - 1)], todos.size() - dado);
                resumo.adiciona(todos.mid(dado, n));
                dado += n;
                if (k + 1 >= c.blocos.size() && c.blocos.back() == 0)
                    break;
            }
        }
        EXPECT_EQ(resumo.resultado(), Md5(QByteArrayView(todos).first(dado)));
    }
}

// The digest asked for midway is that of the bytes given by then; the bytes given after it go on from there.
// A block changed by its giver once given counts as it was given.
TEST(ResumoAoLado, TheDigestMidwayAndABlockChangedAfterItWasGiven)
{
    const QByteArray a = Bytes(2 * 1024 * 1024, 2), b = Bytes(1024 * 1024 + 5, 3);
    ResumoAoLado resumo;
    QByteArray bloco = a;
    resumo.adiciona(bloco);
    bloco.fill('x');  // the giver's copy detaches; the digest still reads the bytes given
    bloco.truncate(10);
    EXPECT_EQ(resumo.resultado(), Md5(a));
    resumo.adiciona(b);
    resumo.adiciona(QByteArray());
    EXPECT_EQ(resumo.resultado(), Md5(a + b));
}

// A digest given up with blocks still waiting ends at once, the blocks let go.
TEST(ResumoAoLado, ADigestGivenUpWithBlocksWaitingEnds)
{
    std::vector<QByteArray> blocos;
    for (int k = 0; k < 4; ++k)
        blocos.push_back(Bytes(1024 * 1024, k));
    for (int i = 0; i < 20; ++i) {
        ResumoAoLado resumo;
        for (const QByteArray& b : blocos)
            resumo.adiciona(b);
    }
    ResumoAoLado resumo;
    for (const QByteArray& b : blocos)
        resumo.adiciona(b);
    EXPECT_EQ(resumo.resultado(), Md5(blocos[0] + blocos[1] + blocos[2] + blocos[3]));
}

// The pieces' reader keeps the digest of every byte it read, a read that fails midway throws to the caller (the
// digest's thread stopped with the reader), and a file read again is told changed or not as before.
TEST(ResumoAoLado, TheFilesReadersDigestTheBytesAndStopOnAFailedRead)
{
    const QByteArray bytes = Bytes(9 * 1024 * 1024 + 3, 4).replace('\0', 'a');
    for (const qsizetype parte : {qsizetype(4099), qsizetype(1) << 20, kTamanhoParteArquivo}) {
        SCOPED_TRACE(parte);
        const auto le = [&bytes](qint64 posicao, qsizetype quantos) { return bytes.mid(posicao, quantos); };
        TextoEmPartes texto(le, parte, true);
        while (!texto.Proxima().isEmpty()) {
        }
        EXPECT_EQ(texto.Lidos(), bytes.size());
        EXPECT_EQ(texto.Resumo(), Md5(bytes));

        int chamadas = 0;
        const auto falha = [&](qint64 posicao, qsizetype quantos) {
            if (++chamadas == 3)
                throw std::runtime_error("read failed");
            return bytes.mid(posicao, quantos);
        };
        EXPECT_THROW(
            {
                TextoEmPartes quebrado(falha, parte, true);
                while (!quebrado.Proxima().isEmpty()) {
                }
            },
            std::runtime_error);
    }

    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString caminho = pasta.filePath(QStringLiteral("lido.json"));
    const auto escreve = [&caminho](const QByteArray& b) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
    };
    escreve(bytes);
    const MarcaArquivo marca = MarcaDoArquivo(bytes);
    {
        const ArquivoAberto aberto(caminho, std::numeric_limits<qint64>::max());
        EXPECT_TRUE(ArquivoComoLido(aberto, marca));
    }
    QByteArray outro = bytes;
    outro[outro.size() - 2] = outro[outro.size() - 2] == 'b' ? 'c' : 'b';
    escreve(outro);
    {
        const ArquivoAberto aberto(caminho, std::numeric_limits<qint64>::max());
        EXPECT_FALSE(ArquivoComoLido(aberto, marca)) << "a byte changed near the end";
    }
    escreve(bytes + "x");
    {
        const ArquivoAberto aberto(caminho, std::numeric_limits<qint64>::max());
        EXPECT_FALSE(ArquivoComoLido(aberto, marca)) << "a byte more";
    }
}
