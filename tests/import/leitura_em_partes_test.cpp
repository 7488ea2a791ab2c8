// A supplier file read piece by piece before it is loaded: the pieces decode as the whole file does, and the checks
// that can refuse a file from its lines alone (each line's structure, a line far beyond any layout's, a mixing of
// encodings, the JSON document's shape and syntax) refuse it as the whole reading would, without the file ever held
// whole.
#include "LeituraUsuarioFixture.h"
#include "support/ScopedEnv.h"
#include "support/Linha447.h"
#include "support/LinhaEmbutida.h"

#include "import/readers/Leitura447.h"
#include "import/readers/LeituraEmbutida.h"
#include "import/readers/LeituraJSON.h"
#include "import/engine/MotorLeitura.h"
#include "import/engine/TextoEmPartes.h"
#include "platform/format/Text.h"

#include <QSet>
#include <QTemporaryDir>

#include <unistd.h>

using zorla::test::Caixa218;
using zorla::test::Caixa251;
using zorla::test::Caixa447;
using zorla::test::CaixaCSV;

namespace {

LeitorBytes DaMemoria(const QByteArray& bytes)
{
    return [bytes](qint64 posicao, qsizetype quantos) {
        return posicao >= bytes.size() ? QByteArray() : bytes.mid(qsizetype(posicao), quantos);
    };
}

// The 447 layout whose structure check of line `numero` runs `antes` first (where a test changes the file).
struct Vigiada : Leitura447 {
    Vigiada(const QStringList& l, std::function<void(int)> a) : Leitura447(l), antes(std::move(a)) {}
    std::optional<ParadaLeitura> EstruturaLinha(QStringView linha, int numero,
                                                const std::function<void(const Inconsistencia&)>& grava) const override
    {
        antes(numero);
        return Leitura447::EstruturaLinha(linha, numero, grava);
    }
    std::function<void(int)> antes;
};

}  // namespace

// Every encoding a supplier file comes in, its line breaks and marks cut anywhere by the pieces: the lines, the
// JSON reader's UTF-8 text with its lines and what its bytes were, and a mixing of encodings, as the whole bytes give
// them.
TEST(TextoEmPartesTest, AFileReadInPiecesDecodesAsItsWholeBytes)
{
    const QByteArray bom("\xEF\xBB\xBF");
    const struct {
        const char* nome;
        QByteArray bytes;
    } casos[] = {
        {"ASCII, CR LF", "abc\r\ndef\r\n"},
        {"LF, CR and CR LF, the last line ending the file", "a\nb\rc\r\nd"},
        {"CR CR LF and LF CR", "a\r\r\nb\n\rc\r"},
        {"UTF-8", "a\xC3\xA7\xC3\xA3o\r\n\xC3\xA7\xC3\xA9\xF0\x9F\x98\x80\n"},
        {"a UTF-8 mark", bom + "a\xC3\xA7\xC3\xA3o\n"},
        {"two UTF-8 marks", bom + bom + "x\r\ny"},
        {"a mark beginning a later line", "a\n" + bom + "b\n"},
        {"two marks after a blank line of CR LF", "X\r\n\r\n" + bom + bom},
        {"marks after blank lines of CR and of LF", "\r\r" + bom + bom + "\n\n" + bom + bom + bom + "b\r"},
        {"a UTF-8 mark, and two marks beginning a later line", bom + "a\r\n" + bom + bom + "b"},
        {"UTF-16LE, three marks first and two beginning a later line",
         QByteArray("\xFF\xFE\xFF\xFE\xFF\xFE" "a\0\n\0\xFF\xFE\xFF\xFE" "b\0", 14)},
        {"two marks beginning a later line, and a line of marks alone", "[\r\n" + bom + bom + "b\n" + bom + bom + bom},
        {"three UTF-8 marks", bom + bom + bom + "x"},
        {"two marks beginning a later line", "a\n" + bom + bom + "b\n"},
        {"two marks beginning a later line of a file with its mark", bom + "a\n" + bom + bom + "b\n"},
        {"Windows-1252", "a\xE7\xE3o\r\n\x80\x9F\xFF\n"},
        {"UTF-16LE with an odd last byte", QByteArray("\xFF\xFE" "a\0\r\0\n\0\x3D\xD8\x00\xDE" "b", 13)},
        {"UTF-16BE", QByteArray("\xFE\xFF\0a\0\n\0\xE7", 8)},
        {"UTF-16LE with two marks", QByteArray("\xFF\xFE\xFF\xFE" "a\0", 6)},
        {"Windows-1252 first, UTF-8 later", "a\r\n\xE7\xE3o\rb\xC3\xA7"},
        {"UTF-8 first, Windows-1252 later", "\xC3\xA7\n\xE7\n"},
        {"a UTF-8 mark before Windows-1252", bom + "a\n\xE7\n"},
        {"empty", ""},
        {"line breaks only", "\r\n\n\r"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::optional<qsizetype> misturada = LinhaForaDoUtf8(c.bytes);
        const QStringList linhas = SeparaLinhas(fmt::decodeText(c.bytes));
        for (const qsizetype parte : {4, 5, 7, 4096}) {
            SCOPED_TRACE(parte);
            LinhasEmPartes emPartes(DaMemoria(c.bytes), parte);
            QStringList lidas;
            while (emPartes.Proxima())
                lidas << emPartes.Texto();
            EXPECT_EQ(emPartes.texto().ForaDoUtf8(), misturada);
            if (misturada)
                continue;
            EXPECT_EQ(lidas, linhas);
            TextoJSONEmPartes json(DaMemoria(c.bytes), parte);
            QByteArray texto;
            for (QByteArrayView p = json.Proxima(); !p.isEmpty(); p = json.Proxima())
                texto += p;
            EXPECT_EQ(texto, TextoUtf8DoArquivo(c.bytes));
            EXPECT_EQ(json.Linhas(), ContaLinhasUtf8(texto));
            const MarcaArquivo marca = json.Marca(), esperada = MarcaDoArquivo(c.bytes);
            EXPECT_EQ(int(marca.codificacao), int(esperada.codificacao));
            EXPECT_EQ(marca.inicio, esperada.inicio);
            EXPECT_EQ(marca.tamanho, esperada.tamanho);
            EXPECT_EQ(marca.resumo, esperada.resumo);
        }
    }
    // A line beyond the bound is said to be, its text not held; one at the bound is whole.
    LinhasEmPartes limite(DaMemoria(QByteArray(10, 'x') + "\n" + QByteArray(11, 'y') + "\n" + QByteArray(200, 'z')), 4, 10);
    ASSERT_TRUE(limite.Proxima());
    EXPECT_FALSE(limite.Longa());
    EXPECT_EQ(limite.Texto(), QString(10, u'x'));
    ASSERT_TRUE(limite.Proxima());
    EXPECT_TRUE(limite.Longa());
    EXPECT_TRUE(limite.Texto().isEmpty());
    ASSERT_TRUE(limite.Proxima());
    EXPECT_TRUE(limite.Longa());
    EXPECT_FALSE(limite.Proxima());
}

class LeituraEmPartesTest : public LeituraUsuarioTest {
protected:
    void SetUp() override
    {
        LeituraUsuarioTest::SetUp();
        fornecedorEmbutido = seed->fornecedor({.layout = 1});
        seed->produto({.fornecedor = fornecedorEmbutido, .codigoFornecedor = QStringLiteral("A100")});
        seed->produto({.fornecedor = fornecedorEmbutido, .codigoFornecedor = QStringLiteral("A1001")});
    }

    // Reads the file with a built-in layout (`layout`: 1 the 447 one, 2 the semicolon, 3 the 218, 4 the 251) in
    // pieces of `parte` bytes; what it read and loaded in `tempos`. `vigia`: the 447 layout runs it before the
    // structure check of each line (Vigiada).
    Resultado leEmbutido(const QString& caminho, int layout, TemposLeitura* tempos = nullptr,
                         const std::function<void(int)>& vigia = {})
    {
        const qint64 id = seed->importacao({.fornecedor = fornecedorEmbutido, .layout = layout, .status = C("P")});
        ProgressoTeste p;
        ListaInconsistencia lista;
        Resultado r;
        CabecalhoLeitura cabecalho{.fornecedor = double(fornecedorEmbutido), .idImportacao = double(id),
                                   .idLayout = double(layout), .documento = 4512, .serie = 1};
        cabecalho.MarcaDivergente = [&] { r.divergente = true; };
        const int antes = int(messages.messages().size());
        MotorLeitura motor(cabecalho, lista, p, messages, TelaLeitura{});
        motor.TamanhoParte = parte;
        motor.Le(caminho, [layout, &vigia](const QStringList& l) -> std::unique_ptr<LayoutLeitura> {
            switch (layout) {
            case 2:
                return std::make_unique<LeituraCSV>(l);
            case 3:
                return std::make_unique<Leitura218>(l, 1, 4512);
            case 4:
                return std::make_unique<Leitura251>(l);
            default:
                if (vigia)
                    return std::make_unique<Vigiada>(l, vigia);
                return std::make_unique<Leitura447>(l);
            }
        });
        conclui(r, antes, p, lista, id);
        if (tempos)
            *tempos = motor.tempos();
        return r;
    }
    // The same with a user layout (`formato` as in le()).
    Resultado leUsuario(const QString& caminho, qint64 idLayout, QChar formato, TemposLeitura* tempos = nullptr)
    {
        const qint64 id = importacao();
        ProgressoTeste p;
        ListaInconsistencia lista;
        Resultado r;
        CabecalhoLeitura cabecalho{.fornecedor = double(fornecedor), .idImportacao = double(id), .idLayout = double(idLayout)};
        cabecalho.MarcaDivergente = [&] { r.divergente = true; };
        const int antes = int(messages.messages().size());
        LeituraDelimitada leitor(cabecalho, lista, p, messages, TelaLeitura{});
        leitor.TamanhoParte = parte;
        importaNoFormato(leitor, caminho, idLayout, formato);
        conclui(r, antes, p, lista, id);
        if (tempos)
            *tempos = leitor.tempos();
        return r;
    }
    // What a reading into import `id` showed from message `antes` on, its bar and its rows; it stored nothing.
    void conclui(Resultado& r, int antes, const ProgressoTeste& p, ListaInconsistencia& lista, qint64 id)
    {
        r.mensagens = messages.messages().mid(antes);
        r.status = p.status;
        r.maximo = p.maximo;
        r.linhas = linhasDe(lista);
        EXPECT_EQ(arquivos(id), "0") << "nothing stored";
    }
    // `n` good lines of a built-in layout, then `ultima` (its line break after it).
    QByteArray embutido(int layout, int n, const QString& ultima)
    {
        QString texto;
        for (int i = 0; i < n; ++i) {
            Caixa447 c447;
            c447.caixa = QStringLiteral("%1").arg(++ultimaEmbutida, 10, 10, QLatin1Char('0'));
            Caixa218 c218;
            c218.caixa = c447.caixa;
            CaixaCSV csv;
            texto += (layout == 1 ? c447.linha() : layout == 3 ? c218.linha() : layout == 4 ? Caixa251().linha() : csv.linha())
                     + QStringLiteral("\r\n");
        }
        return (texto + ultima + QStringLiteral("\r\n")).toUtf8();
    }

    static inline qint64 ultimaEmbutida = 94000000;
    qint64 fornecedorEmbutido = 0;
    qsizetype parte = 64;
};

// Each reader refused by a line near the end of its file: by its structure, by a mixing of encodings, by an object
// out of the layout's shape. The rows, the box and the bar's range are the whole reading's; the file is never
// loaded whole.
TEST(TextoEmPartesTest, LongTextsCountTheirLinesAsTheirWholeBytesDo)
{
    // Lines of every length up to a few words of eight bytes, ended by LF, CR or CR LF, plain or with a UTF-8
    // character; a Windows-1252 byte on a late line makes the file a mixing, named by that line.
    const char* const fins[] = {"\n", "\r", "\r\n"};
    for (int variante = 0; variante < 6; ++variante) {
        QByteArray bytes;
        for (int linha = 0; linha < 400; ++linha) {
            const int largura = (linha * 7 + variante * 3) % 29;
            for (int c = 0; c < largura; ++c)
                bytes += char('a' + (linha + c) % 26);
            if (variante % 2 == 1 && linha % 37 == 5)
                bytes += "\xC3\xA7";
            bytes += fins[(linha / (variante + 1)) % 3];
        }
        if (variante >= 3)
            bytes += "x\xE7y\n";
        SCOPED_TRACE(variante);
        const std::optional<qsizetype> misturada = LinhaForaDoUtf8(bytes);
        ASSERT_EQ(misturada.has_value(), variante == 3 || variante == 5);
        for (const qsizetype parte : {4, 13, 4096}) {
            SCOPED_TRACE(parte);
            LinhasEmPartes emPartes(DaMemoria(bytes), parte);
            while (emPartes.Proxima()) {
            }
            EXPECT_EQ(emPartes.texto().ForaDoUtf8(), misturada);
            if (misturada)
                continue;
            TextoJSONEmPartes json(DaMemoria(bytes), parte);
            QByteArray texto;
            for (QByteArrayView p = json.Proxima(); !p.isEmpty(); p = json.Proxima())
                texto += p;
            EXPECT_EQ(json.Linhas(), ContaLinhasUtf8(texto));
        }
    }
}

TEST_F(LeituraEmPartesTest, AFileItsLinesRefuseIsRefusedAsBeforeWithoutBeingLoaded)
{
    const QString minimo = C("Não possui a quantidade mínima de caracteres necessários.");
    const qint64 ponto = layout(u'P', {{C("NUMERO_CAIXA"), C("X")}, {C("SEXO"), C("X")}});
    const qint64 virgula = layout(u'T', {{C("NUMERO_CAIXA"), C("X")}, {C("SEXO"), C("X")}});
    const qint64 fixo = layout(u'F', {{C("NUMERO_CAIXA"), C("XXXXXXXX")}, {C("SEXO"), C("X")}});
    const QString boa = C("CX000001;M");
    const auto repete = [](const QString& linha, int n) { return QStringList(n, linha).join(C("\r\n")) + C("\r\n"); };
    const QString longa = Caixa447().linha() + C("XYZ");
    const struct {
        const char* nome;
        std::function<Resultado(TemposLeitura*)> le;
        QStringList linhas;  // the rows
        QString mensagem;
        int maximo;          // the bar's range: the file's lines
    } casos[] = {
        {"447, a short last line after one too long",
         [&](TemposLeitura* c) {
             return leEmbutido(escreve(C("C447.TXT"), (longa + C("\r\n")).toUtf8() + embutido(1, 40, C("CURTA"))), 1, c);
         },
         {C("1|1 a 447||Não possui a quantidade máxima de caracteres permitidos."), C("42|1 a 206||") + minimo}, minimo, 42},
        {"218", [&](TemposLeitura* c) { return leEmbutido(escreve(C("C218.TXT"), embutido(3, 40, C("CURTA"))), 3, c); },
         {C("41|1 a 218||") + minimo}, minimo, 41},
        {"251, too long", [&](TemposLeitura* c) { return leEmbutido(escreve(C("C251.TXT"), embutido(4, 40, Caixa251().linha() + C("X"))), 4, c); },
         {C("41|1 a 251||Excedeu a quantidade máxima de caracteres permitidos.")},
         C("Excedeu a quantidade máxima de caracteres permitidos."), 41},
        {"built-in semicolon", [&](TemposLeitura* c) { return leEmbutido(escreve(C("C.CSV"), embutido(2, 40, C("a;b;c"))), 2, c); },
         {C("40|Padrão|| Layout fora do Padrão. Quantidade de Delimitador Necessários Não Encontrado (9) ")},
         C("Layout fora do Padrão. Quantidade de Delimitador Necessários Não Encontrado (9)"), 41},
        {"user semicolon", [&](TemposLeitura* c) { return leUsuario(escreve(C("p.txt"), (repete(boa, 40) + C("sem\r\n")).toUtf8()), ponto, u';', c); },
         {C("40|Padrão|| Layout fora do Padrão. Náo encontrado Delimitador \";\" ")},
         C("Layout fora do Padrão. Náo encontrado Delimitador \";\""), 41},
        {"user comma", [&](TemposLeitura* c) { return leUsuario(escreve(C("v.txt"), (repete(C("CX1,M"), 40) + C("CX2,M,X\r\n")).toUtf8()), virgula, u',', c); },
         {C("40|Padrão|| Layout fora do Padrão. Quantidade de Delimitador Superior ao Necessários (1) ")},
         C("Layout fora do Padrão. Quantidade de Delimitador Superior ao Necessários (1)"), 41},
        {"user fixed width", [&](TemposLeitura* c) { return leUsuario(escreve(C("f.txt"), (repete(C("CX000001M"), 40) + C("CX0002\r\n")).toUtf8()), fixo, u'F', c); },
         {C("40|SEXO||A linha tem 6 caracteres e termina antes do campo SEXO, que começa na posição 9.")},
         C("A linha tem 6 caracteres e termina antes do campo SEXO, que começa na posição 9."), 41},
        {"447, UTF-8 first, Windows-1252 in its last line",
         [&](TemposLeitura* c) {
             return leEmbutido(escreve(C("M447.TXT"), embutido(1, 40, C("x")).replace("x", "\xC3\xA7") + QByteArray("\xE7\r\n")), 1, c);
         },
         {}, TextoForaDoUtf8(42), 0},
        {"user semicolon, Windows-1252 first, UTF-8 in its last line",
         [&](TemposLeitura* c) {
             return leUsuario(escreve(C("m.txt"), "CX\xC7;M\r\n" + repete(boa, 40).toUtf8() + "CX\xC3\x87;M\r\n"), ponto, u';', c);
         },
         {}, TextoForaDoUtf8(0), 0},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TemposLeitura tempos;
        tempos.carregados = -1;
        const Resultado r = caso.le(&tempos);
        EXPECT_EQ(r.linhas, caso.linhas);
        EXPECT_EQ(r.mensagens, QStringList{caso.mensagem});
        EXPECT_EQ(r.maximo, caso.maximo);
        EXPECT_TRUE(r.divergente);
        EXPECT_EQ(tempos.carregados, 0) << "the file was loaded whole";
    }
    // More rows before the stop than the scan keeps: all of them, read again from the file's start.
    QByteArray longas;
    for (qsizetype i = 0; i <= kLinhasGuardadas; ++i)
        longas += (longa + C("\r\n")).toUtf8();
    TemposLeitura tempos;
    const Resultado r = leEmbutido(escreve(C("R447.TXT"), longas + embutido(1, 1, C("CURTA"))), 1, &tempos);
    ASSERT_EQ(r.linhas.size(), kLinhasGuardadas + 2);
    EXPECT_EQ(r.linhas.front(), C("1|1 a 447||Não possui a quantidade máxima de caracteres permitidos."));
    EXPECT_EQ(r.linhas.back(), C("%1|1 a 206||").arg(kLinhasGuardadas + 3) + minimo);
    EXPECT_EQ(r.mensagens, QStringList{minimo});
    EXPECT_EQ(tempos.carregados, 0);
}

// More rows before the stop than the scan keeps, and the file rewritten (its stopping line mended) before they are
// read again: the rows of the second reading find no stop, so the file is refused as changed while it was read
// (not read again whole, which would write its rows a second time), and the rows that reading of a text no longer
// the file's had written are taken off the list.
TEST_F(LeituraEmPartesTest, AFileChangedBeforeItsRowsAreReadAgainIsRefusedAndTheAbandonedRowsCleared)
{
    QByteArray longas;
    for (qsizetype i = 0; i <= kLinhasGuardadas; ++i)
        longas += (Caixa447().linha() + C("XYZ\r\n")).toUtf8();
    const int ultima = int(kLinhasGuardadas) + 2;
    const QString caminho = escreve(C("A447.TXT"), longas + "CURTA\r\n");
    bool reescrito = false;
    const auto reescreve = [&](int numero) {
        // The file rewritten in place (the reading's descriptor sees it) once the scan reached the short line.
        if (numero == ultima && !std::exchange(reescrito, true))
            escreve(C("A447.TXT"), longas + (Caixa447().linha() + C("\r\n")).toUtf8());
    };
    const Resultado r = leEmbutido(caminho, 1, nullptr, reescreve);
    ASSERT_TRUE(reescrito);
    EXPECT_EQ(r.mensagens,
              QStringList{C("O arquivo foi alterado durante a leitura. Nada foi gravado.\rProcessamento Cancelado !")});
    EXPECT_EQ(r.linhas, QStringList()) << r.linhas.size() << " rows of the abandoned reading left on the list";
}

// The same file rewritten longer, past the size limit, before its rows are read again: that reading is refused as
// the file grew, and the rows it had written before it passed the limit are taken off the list too.
TEST_F(LeituraEmPartesTest, AFileGrownPastTheLimitBeforeItsRowsAreReadAgainLeavesNoRowOfThatReading)
{
    QByteArray longas, maiores;
    for (qsizetype i = 0; i <= kLinhasGuardadas; ++i) {
        longas += (Caixa447().linha() + C("XYZ\r\n")).toUtf8();
        maiores += (Caixa447().linha() + C("XYZW\r\n")).toUtf8();
    }
    const QByteArray original = longas + "CURTA\r\n";
    ScopedEnv limite;
    limite.set("ZORLA_IMPORTACAO_TAMANHO_MAXIMO", QString::number(original.size()));
    const int ultima = int(kLinhasGuardadas) + 2;
    const QString caminho = escreve(C("B447.TXT"), original);
    bool reescrito = false;
    const auto reescreve = [&](int numero) {
        if (numero == ultima && !std::exchange(reescrito, true))
            escreve(C("B447.TXT"), maiores + "CURTA\r\n");
    };
    const Resultado r = leEmbutido(caminho, 1, nullptr, reescreve);
    ASSERT_TRUE(reescrito);
    ASSERT_EQ(r.mensagens.size(), 1);
    EXPECT_TRUE(r.mensagens[0].startsWith(C("O arquivo cresceu durante a leitura para "))) << r.mensagens[0].toStdString();
    EXPECT_EQ(r.linhas, QStringList()) << r.linhas.size() << " rows of the abandoned reading left on the list";
}

// A file below the size limit when it is opened that grows past it while it is read (a file still being written) is
// refused once a reading passes the limit, instead of being held whole whatever its size: through the descriptor's
// pieces and its whole bytes alike, and in a reading, where the file grows while its lines are checked.
TEST_F(LeituraEmPartesTest, AFileGrownPastTheSizeLimitWhileItIsReadIsRefused)
{
    constexpr qint64 kLimite = 20000;
    const auto cresceu = [](qint64 tamanho) {
        return C("O arquivo cresceu durante a leitura para %1, acima do limite de %2 para um arquivo de fornecedor: nada "
                 "foi gravado. Por favor verifique se é o arquivo certo.")
            .arg(TextoTamanho(tamanho), TextoTamanho(kLimite));
    };
    const auto acrescenta = [](const QString& caminho, const QByteArray& bytes) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(bytes);
    };
    const QByteArray linhas = embutido(1, 2, Caixa447().linha());
    const QByteArray mais = embutido(1, 50, Caixa447().linha());
    ASSERT_LT(linhas.size(), kLimite);
    ASSERT_GT(linhas.size() + mais.size(), kLimite);
    const struct {
        const char* nome;
        std::function<QByteArray(const ArquivoAberto&)> le;
    } leituras[] = {
        {"in pieces", [](const ArquivoAberto& a) {
             QByteArray r;
             for (QByteArray p = a.le(0, 4096); !p.isEmpty(); p = a.le(r.size(), 4096))
                 r += p;
             return r;
         }},
        {"whole", [](const ArquivoAberto& a) { return a.bytes(); }},
    };
    for (const auto& l : leituras) {
        SCOPED_TRACE(l.nome);
        const QString caminho = escreve(C("C447.TXT"), linhas);
        const ArquivoAberto aberto(caminho, kLimite);
        EXPECT_EQ(l.le(aberto), linhas) << "the file as it is, within the limit";
        acrescenta(caminho, mais);
        try {
            l.le(aberto);
            ADD_FAILURE() << "a file past the limit read";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), cresceu(linhas.size() + mais.size()));
        }
    }

    ScopedEnv limite;
    limite.set("ZORLA_IMPORTACAO_TAMANHO_MAXIMO", QString::number(kLimite));
    const QString caminho = escreve(C("D447.TXT"), linhas);
    bool crescido = false;
    const Resultado r = leEmbutido(caminho, 1, nullptr, [&](int) {
        if (!std::exchange(crescido, true))
            acrescenta(caminho, mais);
    });
    ASSERT_TRUE(crescido);
    EXPECT_EQ(r.mensagens, QStringList{cresceu(linhas.size() + mais.size())});
}

// A line far beyond any line of a layout (a file without line breaks, a file that is not a supplier's) stops the
// reading at that line in every line-by-line layout, as a fault of its structure, without the line held: the 218
// layout, which the bound alone limits, takes a line of exactly that many characters.
TEST_F(LeituraEmPartesTest, ALineFarTooLongStopsTheReadingAtItsLine)
{
    const QString longa(kMaximoCaracteresLinha + 1, u'9');
    const qint64 ponto = layout(u'P', {{C("NUMERO_CAIXA"), C("X")}, {C("SEXO"), C("X")}});
    const qint64 fixo = layout(u'F', {{C("NUMERO_CAIXA"), C("XXXXXXXX")}, {C("SEXO"), C("X")}});
    const struct {
        const char* nome;
        std::function<Resultado(TemposLeitura*)> le;
        QString linha;  // the row
    } casos[] = {
        {"447", [&](TemposLeitura* c) { return leEmbutido(escreve(C("L447.TXT"), embutido(1, 2, longa)), 1, c); }, C("3|1 a 447||")},
        {"218", [&](TemposLeitura* c) { return leEmbutido(escreve(C("L218.TXT"), embutido(3, 2, longa)), 3, c); }, C("3|1 a 218||")},
        {"251", [&](TemposLeitura* c) { return leEmbutido(escreve(C("L251.TXT"), embutido(4, 2, longa)), 4, c); }, C("3|1 a 251||")},
        {"built-in semicolon", [&](TemposLeitura* c) { return leEmbutido(escreve(C("L.CSV"), embutido(2, 2, longa)), 2, c); },
         C("2|Padrão||")},
        {"user semicolon", [&](TemposLeitura* c) { return leUsuario(escreve(C("l.txt"), (C("CX1;M\r\n") + longa).toUtf8()), ponto, u';', c); },
         C("1|Padrão||")},
        {"user fixed width", [&](TemposLeitura* c) { return leUsuario(escreve(C("l.txt"), (C("CX000001M\r\n") + longa).toUtf8()), fixo, u'F', c); },
         C("1|Padrão||")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TemposLeitura tempos;
        tempos.carregados = -1;
        const Resultado r = caso.le(&tempos);
        EXPECT_EQ(r.linhas, QStringList{caso.linha + TextoLinhaLonga().left(500)});
        EXPECT_EQ(r.mensagens, QStringList{TextoLinhaLonga()});
        EXPECT_EQ(tempos.carregados, 0);
    }
    // At the bound, the 218 layout's line is its own (read, its fields where they stand, and stored).
    Caixa218 c;
    c.comprimento = int(kMaximoCaracteresLinha);
    c.caixa = QStringLiteral("%1").arg(++ultimaEmbutida, 10, 10, QLatin1Char('0'));
    const qint64 id = seed->importacao({.fornecedor = fornecedorEmbutido, .layout = 3, .status = C("P")});
    ListaInconsistencia lista;
    ProgressoTeste p;
    MotorLeitura motor({.fornecedor = double(fornecedorEmbutido), .idImportacao = double(id), .idLayout = 3}, lista, p,
                       messages, TelaLeitura{});
    const int antes = int(messages.messages().size());
    motor.Le(escreve(C("N218.TXT"), (c.linha() + C("\r\n")).toUtf8()),
             [](const QStringList& l) { return std::make_unique<Leitura218>(l, 1, 4512); });
    EXPECT_EQ(messages.messages().mid(antes), QStringList());
    EXPECT_EQ(coluna(id, "numero_caixa"), c.caixa.toStdString());
}

// A file of 400 MB that its first line refuses (by its structure, or a line far too long: a file of one endless line)
// is refused having read a few pieces of it, in every line-by-line reader: the bytes read through its descriptor,
// not its size. Its bytes past the first line are a hole (NUL bytes that take no room on the disk).
TEST_F(LeituraEmPartesTest, ALargeFileItsFirstLineRefusesIsReadNoFurtherThanThatLine)
{
    constexpr qint64 kTamanho = qint64(400) << 20;
    parte = kTamanhoParteArquivo;
    const auto grande = [&](const QString& nome, const QByteArray& inicio) {
        const QString caminho = escreve(nome, inicio);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::ReadWrite) && f.resize(kTamanho));
        return caminho;
    };
    const qint64 ponto = layout(u'P', {{C("NUMERO_CAIXA"), C("X")}, {C("SEXO"), C("X")}});
    const qint64 virgula = layout(u'T', {{C("NUMERO_CAIXA"), C("X")}, {C("SEXO"), C("X")}});
    const qint64 fixo = layout(u'F', {{C("NUMERO_CAIXA"), C("XXXXXXXX")}, {C("SEXO"), C("X")}});
    const QString minimo = C("Não possui a quantidade mínima de caracteres necessários.");
    const struct {
        const char* nome;
        std::function<Resultado(TemposLeitura*)> le;
        QString mensagem;
    } casos[] = {
        {"447, a short line", [&](TemposLeitura* t) { return leEmbutido(grande(C("G447.TXT"), "CURTA\r\n"), 1, t); }, minimo},
        {"447, one endless line", [&](TemposLeitura* t) { return leEmbutido(grande(C("S447.TXT"), ""), 1, t); },
         TextoLinhaLonga()},
        {"218, one endless line", [&](TemposLeitura* t) { return leEmbutido(grande(C("S218.TXT"), "1234"), 3, t); },
         TextoLinhaLonga()},
        {"built-in semicolon, too few delimiters",
         [&](TemposLeitura* t) { return leEmbutido(grande(C("G.CSV"), "a;b\r\n"), 2, t); },
         C("Layout fora do Padrão. Quantidade de Delimitador Necessários Não Encontrado (9)")},
        {"user semicolon, no delimiter", [&](TemposLeitura* t) { return leUsuario(grande(C("g.txt"), "CX1\n"), ponto, u';', t); },
         C("Layout fora do Padrão. Náo encontrado Delimitador \";\"")},
        {"user comma, one endless line", [&](TemposLeitura* t) { return leUsuario(grande(C("s.txt"), "CX1,M"), virgula, u',', t); },
         TextoLinhaLonga()},
        {"user fixed width, a short line",
         [&](TemposLeitura* t) { return leUsuario(grande(C("f.txt"), "CX01\r\n"), fixo, u'F', t); },
         C("A linha tem 4 caracteres e termina antes do campo SEXO, que começa na posição 9.")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TemposLeitura tempos;
        tempos.carregados = -1;
        const Resultado r = caso.le(&tempos);
        EXPECT_EQ(r.mensagens, QStringList{caso.mensagem});
        EXPECT_EQ(r.linhas.size(), 1);
        EXPECT_EQ(tempos.carregados, 0);
        // The pieces up to the line's end (one longer than the bound ends the reading at 4 bytes a character past
        // it), read once to find the stop and again for its rows.
        EXPECT_GT(tempos.lidos, 0);
        EXPECT_LE(tempos.lidos, 4 * kTamanhoParteArquivo) << "a file of " << kTamanho << " bytes";
    }
}

// A flood of short lines in a fixed-width file (ten thousand empty lines) stops at the first, its one row naming the
// field it does not reach, not a row a line.
TEST_F(LeituraEmPartesTest, AFloodOfShortLinesInAFixedWidthFileStopsAtTheFirst)
{
    const qint64 fixo = layout(u'F', {{C("NUMERO_CAIXA"), C("XXXXXXXX")}, {C("SEXO"), C("X")}});
    TemposLeitura tempos;
    tempos.carregados = -1;
    const Resultado r =
        leUsuario(escreve(C("vazias.txt"), "CX000001M\r\n" + QByteArray(20000, '\n')), fixo, u'F', &tempos);
    const QString texto = C("A linha tem 0 caracteres e termina antes do campo NUMERO_CAIXA, que começa na posição 1.");
    EXPECT_EQ(r.linhas, QStringList{C("1|NUMERO_CAI||") + texto});
    EXPECT_EQ(r.mensagens, QStringList{texto});
    EXPECT_EQ(tempos.carregados, 0);
    EXPECT_LE(tempos.lidos, 4 * parte) << "read past the line that stopped it";
}

// Byte-order marks that begin a line after the first (after a CR, a LF or a CR LF) are characters of their line, as
// the whole file's text keeps them, however many there are and wherever the pieces cut them: a line of the width
// holding them is not refused as one character short, but for the invisible characters of its key.
TEST_F(LeituraEmPartesTest, ByteOrderMarksBeginningALaterLineAreCharactersOfItInEveryPiece)
{
    const qint64 fixo = layout(u'F', {{C("NUMERO_CAIXA"), C("XXXXXXXX")}, {C("SEXO"), C("X")}});
    const QByteArray marca("\xEF\xBB\xBF");
    for (const char* quebra : {"\r", "\n", "\r\n"}) {
        for (const int marcas : {2, 3}) {
            for (const qsizetype tamanho : {qsizetype(4), qsizetype(5), qsizetype(7), qsizetype(64), kTamanhoParteArquivo}) {
                SCOPED_TRACE(testing::Message() << QByteArray(quebra).toHex().constData() << ", " << marcas
                                                << " marks, pieces of " << tamanho);
                parte = tamanho;
                const QByteArray bytes = "CX000001M" + QByteArray(quebra) + marca.repeated(marcas)
                                         + QByteArray("CX000002M").mid(marcas) + "\r\n";
                const Resultado r = leUsuario(escreve(C("marcas.txt"), bytes), fixo, u'F');
                EXPECT_EQ(r.linhas, QStringList{C("1|NUMERO_CAI|") + C("<U+FEFF>").repeated(marcas)
                                                + C("CX000002").mid(marcas)
                                                + C("|O campo contém um caractere que não se vê nem se digita (U+FEFF) e "
                                                    "não pode ser comparado nem gravado. Por favor verifique o arquivo.")});
                EXPECT_EQ(r.mensagens, QStringList{C("Existem inconsistências no arquivo.\rProcessamento Cancelado !")});
            }
        }
    }
}

// A JSON file is parsed as it is read: the first element out of the layout's shape ends what is kept, but a syntax
// error anywhere after it, or a mixing of encodings anywhere, is what the reading says, as when the whole file was
// parsed first.
TEST_F(LeituraEmPartesTest, AJsonFileOutOfShapeIsRefusedForWhatComesFirstInTheWholeReading)
{
    const qint64 json = layout(u'J', {{C("NUMERO_CAIXA"), C("X")}, {C("SEXO"), C("X")}});
    QByteArray objetos;
    for (int i = 0; i < 200; ++i)
        objetos += "{\"c\": \"CX" + QByteArray::number(i) + "\", \"s\": \"M\"},\n";
    const QString pares = C("Layout fora do Padrão. Quantidade de Campos Fora do Layout");
    const QString naoLista = C("ATENÇÃO! O arquivo JSON deve conter uma lista de objetos. Por favor verifique.");
    const struct {
        const char* nome;
        QByteArray texto;
        QStringList linhas;
        QString mensagem;
    } casos[] = {
        {"a pair too few in the last object", "[" + objetos + "{\"c\": \"CX\"}]\n",
         {C("201|Padrão|| ") + pares + C(" ")}, pares + C(".")},
        {"a pair too few in the first, a syntax error at the end", "[{\"c\": \"CX\"},\n" + objetos + "{\"c\":",
         {}, C("ATENÇÃO! O arquivo não contém um JSON válido (linha 202, coluna 5). Por favor verifique.")},
        {"a pair too few, then an element that is no object", "[{\"c\": \"CX\"},\n" + objetos + "1]", {C("1|Padrão|| ") + pares + C(" ")},
         pares + C(".")},
        {"an element that is no object, then a pair too few", "[" + objetos + "1, {\"c\": \"CX\"}]", {}, naoLista},
        {"a syntax error first, then a mixing of encodings", "[{\"c\": \"\xC3\xA7\"}\n" + objetos + "\"\xE7\"]",
         {}, TextoForaDoUtf8(202)},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const Resultado r = leUsuario(escreve(C("forma.json"), caso.texto), json, u'J');
        EXPECT_EQ(r.linhas, caso.linhas);
        EXPECT_EQ(r.mensagens, QStringList{caso.mensagem});
        EXPECT_TRUE(r.divergente);
    }
}

// A supplier file that cannot be opened says why in the user's words, as every named file does: no file by the
// name (gone since the list showed it), a link that leads back to itself, a name too long. Before, the system's
// English text followed the name ("No such file or directory").
TEST(ArquivoAbertoTest, AFileThatCannotBeOpenedSaysWhyInTheUsersWords)
{
    QTemporaryDir pasta;
    const QString sumiu = pasta.filePath(QStringLiteral("SUMIU.TXT"));
    const QString laco = pasta.filePath(QStringLiteral("LACO.TXT"));
    ASSERT_EQ(::symlink(QFile::encodeName(laco).constData(), QFile::encodeName(laco).constData()), 0);
    const QString longo = pasta.filePath(QString(300, u'A') + QStringLiteral(".TXT"));
    const struct {
        QString caminho;
        const char* motivo;
    } casos[] = {
        {sumiu, "Não há arquivo com esse nome."},
        {laco, "O caminho passa por links demais (um link que leva de volta a si mesmo)."},
        {longo, "O nome é longo demais."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.motivo);
        try {
            const ArquivoAberto aberto(c.caminho, 1 << 20);
            ADD_FAILURE() << "opened";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Não foi possível abrir o arquivo \"%1\". %2")
                                       .arg(c.caminho, QString::fromUtf8(c.motivo)));
        }
    }
}
