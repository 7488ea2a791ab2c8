// A JSON file is read again, through the descriptor it was parsed from, just before its row is stored: the
// bytes must still be the ones parsed. Files whose sizes fall on and around the re-reading's blocks (1 MiB) are
// changed, grown, cut, replaced or removed at "Importando Arquivo...": any byte that differs, wherever it stands,
// refuses the file with nothing stored; a file replaced or removed under its name still stores what was parsed.
// The readings run one after another in one session and leave no thread of theirs behind.
#include "LeituraUsuarioFixture.h"

#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSet>

#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <future>
#include <thread>
#include <utility>

namespace {

const QString kImportando = QStringLiteral("Importando Arquivo...");
const QString kAlterado =
    QStringLiteral("O arquivo foi alterado durante a leitura. Nada foi gravado.\rProcessamento Cancelado !");

// A progress that runs a step once, at a status text.
class ProgressoNoStatus : public ProgressoTeste {
public:
    QString noStatus;
    std::function<void()> passo;
    void MostraStatus(const QString& texto) override
    {
        ProgressoTeste::MostraStatus(texto);
        if (texto == noStatus && passo)
            std::exchange(passo, nullptr)();
    }
};

// The process's threads, by their ids.
QSet<QString> threadsDoProcesso()
{
    const QStringList ids = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return QSet<QString>(ids.begin(), ids.end());
}

// The threads running now that were not running at `antes`: a reading must leave none of its own behind, while a
// thread that was there before (an idle pool thread of the toolkit's, which ends after half a minute unused) may
// end meanwhile.
std::string threadsNovas(const QSet<QString>& antes)
{
    QStringList novas;
    for (const QString& id : threadsDoProcesso())
        if (!antes.contains(id))
            novas << id;
    return novas.join(u',').toStdString();
}

}  // namespace

class JsonRelidoTest : public LeituraUsuarioTest {};

TEST_F(JsonRelidoTest, AnyByteChangedBeforeTheStoringRefusesTheFileWhereverItStands)
{
    const qint64 idLayout = layout(u'J', {{C("NUMERO_CAIXA"), C("X")}, {C("SEXO"), C("X")}});
    constexpr qsizetype kBloco = 1 << 20;
    // In place (same size): the byte at `posicao` (from the end when negative) becomes a tab, which the parse
    // would not tell from the blank it replaces.
    enum class Muda { Nada, Byte, UmAMais, UmAMenos, Renomeado, Apagado, SemPermissao };
    struct Caso {
        const char* nome;
        Muda muda;
        qsizetype posicao;
        bool alterado;
    };
    const Caso casos[] = {
        {"unchanged", Muda::Nada, 0, false},
        {"the last blank of the file", Muda::Byte, -2, true},
        {"the last byte of the first block", Muda::Byte, kBloco - 1, true},
        {"the first byte of the second block", Muda::Byte, kBloco, true},
        {"a byte more", Muda::UmAMais, 0, true},
        {"a byte less", Muda::UmAMenos, 0, true},
        {"replaced under its name", Muda::Renomeado, 0, false},
        {"removed", Muda::Apagado, 0, false},
        {"made unreadable", Muda::SemPermissao, 0, false},
    };
    const QSet<QString> threadsAntes = threadsDoProcesso();
    for (const bool marca : {false, true})
    for (const qsizetype tamanho : {kBloco - 1, kBloco, kBloco + 1, 2 * kBloco + 1})
    for (const Caso& caso : casos) {
        if (caso.posicao >= tamanho - 1)
            continue;
        SCOPED_TRACE(caso.nome);
        SCOPED_TRACE(tamanho);
        SCOPED_TRACE(marca ? "with the UTF-8 mark" : "without a mark");
        const qint64 id = importacao();
        const QString a = caixa(), b = caixa();
        QByteArray texto = (marca ? QByteArray("\xEF\xBB\xBF") : QByteArray())
                           + C("[{\"c\": \"%1\", \"s\": \"M\"},\n {\"c\": \"%2\", \"s\": \"F\"}]").arg(a, b).toUtf8();
        texto += QByteArray(tamanho - 1 - texto.size(), ' ');
        texto += '\n';
        ASSERT_EQ(texto.size(), tamanho);
        const QString caminho = escreve(C("relido.json"), texto);

        ProgressoNoStatus progresso;
        progresso.noStatus = kImportando;
        bool rodou = false;
        progresso.passo = [&] {
            rodou = true;
            QFile f(caminho);
            switch (caso.muda) {
            case Muda::Nada:
                break;
            case Muda::Byte: {
                ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                const qsizetype p = caso.posicao < 0 ? tamanho + caso.posicao : caso.posicao;
                ASSERT_EQ(texto[p], ' ');
                ASSERT_TRUE(f.seek(p));
                ASSERT_EQ(f.write("\t", 1), 1);
                break;
            }
            case Muda::UmAMais:
                ASSERT_TRUE(f.open(QIODevice::Append));
                ASSERT_EQ(f.write(" ", 1), 1);
                break;
            case Muda::UmAMenos:
                ASSERT_TRUE(f.resize(tamanho - 1));
                break;
            case Muda::Renomeado: {
                const QString outro = folder.filePath(C("outro.json"));
                QFile o(outro);
                ASSERT_TRUE(o.open(QIODevice::WriteOnly | QIODevice::Truncate));
                o.write(QByteArray(texto).replace("\"M\"", "\"X\""));
                o.close();
                ASSERT_EQ(::rename(QFile::encodeName(outro).constData(), QFile::encodeName(caminho).constData()), 0);
                break;
            }
            case Muda::Apagado:
                ASSERT_TRUE(QFile::remove(caminho));
                break;
            case Muda::SemPermissao:
                ASSERT_EQ(::chmod(QFile::encodeName(caminho).constData(), 0), 0);
                break;
            }
        };
        ListaInconsistencia lista;
        CabecalhoLeitura cabecalho{.fornecedor = double(fornecedor), .idImportacao = double(id), .idLayout = double(idLayout)};
        const int antes = int(messages.messages().size());
        {
            LeituraDelimitada leitor(cabecalho, lista, progresso, messages, TelaLeitura{});
            leitor.ImportaArquivoJSON(caminho, int(idLayout));
        }
        EXPECT_TRUE(rodou);
        EXPECT_FALSE(banco().inTransaction());
        const QStringList mensagens = messages.messages().mid(antes);
        if (caso.alterado) {
            EXPECT_EQ(mensagens, QStringList{kAlterado});
            EXPECT_EQ(arquivos(id), "0");
            EXPECT_EQ(coluna(id, "numero_caixa"), "");
        } else {
            EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u'\n').toStdString();
            EXPECT_EQ(coluna(id, "numero_caixa || sexo"), (a + C("M|") + b + C("F")).toStdString());
            EXPECT_EQ(scalar("select length(arquivo) from zorla_ven.importacao_produto_arquivo where id_importacao_produto = "
                             + std::to_string(id)),
                      // Each line followed by CR and LF, without the mark.
                      std::to_string(tamanho + 2 - (marca ? 3 : 0)));
        }
        EXPECT_EQ(threadsNovas(threadsAntes), "");
        QFile::remove(caminho);
    }
}

// A reading stopped at any of its steps (the host's progress throws there) stores nothing, ends every thread it
// started, and the next reading of the same file in the session stores it whole.
TEST_F(JsonRelidoTest, AReadingStoppedAtAnyStepLeavesNoThreadAndTheNextOneStores)
{
    const qint64 idLayout = layout(u'J', {{C("NUMERO_CAIXA"), C("X")}, {C("SEXO"), C("X")}});
    // Large enough for several pieces of the parse, the sending and the re-reading.
    const auto arquivo = [&](bool marca, const QString& a, const QString& b) {
        QByteArray texto = (marca ? QByteArray("\xEF\xBB\xBF") : QByteArray())
                           + C("[{\"c\": \"%1\", \"s\": \"M\"},\n {\"c\": \"%2\", \"s\": \"F\"}]").arg(a, b).toUtf8();
        texto += QByteArray(9 << 20, ' ');
        texto += '\n';
        return escreve(C("parado.json"), texto);
    };
    // The steps: every status text a whole reading shows before its commit.
    QStringList passos;
    {
        class Anota : public ProgressoNoStatus {
        public:
            QStringList* vistos;
            void MostraStatus(const QString& texto) override
            {
                if (!texto.isEmpty() && texto != u"Importação do Arquivo Concluída!" && !vistos->contains(texto))
                    vistos->append(texto);
            }
        } anota;
        anota.vistos = &passos;
        ListaInconsistencia lista;
        const qint64 id = importacao();
        CabecalhoLeitura cabecalho{.fornecedor = double(fornecedor), .idImportacao = double(id), .idLayout = double(idLayout)};
        LeituraDelimitada leitor(cabecalho, lista, anota, messages, TelaLeitura{});
        leitor.ImportaArquivoJSON(arquivo(false, caixa(), caixa()), int(idLayout));
        ASSERT_EQ(arquivos(id), "1");
    }
    ASSERT_GE(passos.size(), 3) << passos.join(u'|').toStdString();
    // A thread that was running before the readings and ends among them is none of theirs.
    std::promise<void> fimDaVizinha;
    std::thread vizinha([fim = fimDaVizinha.get_future()] { fim.wait(); });
    const auto terminaVizinha = [&] {
        if (vizinha.joinable()) {
            fimDaVizinha.set_value();
            vizinha.join();
        }
    };
    const auto junta = qScopeGuard(terminaVizinha);
    const QSet<QString> threadsAntes = threadsDoProcesso();
    for (const bool marca : {false, true})
    for (const QString& passo : passos) {
        SCOPED_TRACE(passo.toStdString());
        SCOPED_TRACE(marca ? "with the UTF-8 mark" : "without a mark");
        const QString a = caixa(), b = caixa();
        const QString caminho = arquivo(marca, a, b);
        const qint64 id = importacao();
        ProgressoNoStatus progresso;
        progresso.noStatus = passo;
        progresso.passo = [] { throw Error(QStringLiteral("Parado pelo teste.")); };
        ListaInconsistencia lista;
        CabecalhoLeitura cabecalho{.fornecedor = double(fornecedor), .idImportacao = double(id), .idLayout = double(idLayout)};
        try {
            LeituraDelimitada leitor(cabecalho, lista, progresso, messages, TelaLeitura{});
            leitor.ImportaArquivoJSON(caminho, int(idLayout));
        } catch (const Error&) {
        }
        EXPECT_FALSE(banco().inTransaction());
        EXPECT_EQ(arquivos(id), "0");
        terminaVizinha();
        EXPECT_EQ(threadsNovas(threadsAntes), "");
        // The same file, again, in the same session.
        const qint64 outra = importacao();
        ProgressoNoStatus livre;
        CabecalhoLeitura seguinte{.fornecedor = double(fornecedor), .idImportacao = double(outra), .idLayout = double(idLayout)};
        const int antes = int(messages.messages().size());
        LeituraDelimitada leitor(seguinte, lista, livre, messages, TelaLeitura{});
        leitor.ImportaArquivoJSON(caminho, int(idLayout));
        EXPECT_TRUE(messages.messages().mid(antes).isEmpty()) << messages.messages().mid(antes).join(u'\n').toStdString();
        EXPECT_EQ(coluna(outra, "numero_caixa || sexo"), (a + C("M|") + b + C("F")).toStdString());
        EXPECT_EQ(threadsNovas(threadsAntes), "");
    }
}
