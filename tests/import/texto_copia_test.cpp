// The file's text goes to the server as the one row of a copy, each piece escaped as the copy's data: the text
// stored in the file row is the text sent, byte for byte, whatever its bytes and wherever the pieces end; a
// sending stopped, met by a NUL or by a piece that cannot be made ends its copy and leaves the transaction and
// the session usable, and its partial row is never stored.
#include "LeituraUsuarioFixture.h"
#include "support/Linha447.h"

#include "import/readers/Leitura447.h"
#include "import/engine/MotorLeitura.h"
#include "import/engine/TextoArquivo.h"
#include "platform/Error.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/format/Text.h"

#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>

namespace {

using Partes = std::vector<QByteArray>;

// The pieces handed out in turn.
std::function<std::optional<QByteArray>()> DasPartes(Partes partes)
{
    return [partes = std::move(partes), i = size_t(0)]() mutable -> std::optional<QByteArray> {
        if (i >= partes.size())
            return std::nullopt;
        return std::move(partes[i++]);
    };
}

class TextoCopiaTest : public LeituraUsuarioTest {
protected:
    // The file row's text as stored ("<null>" for none), through a sending of `partes` in the library's own
    // transaction, as a reading stores it; the session's compression method the same after it.
    std::string guarda(std::function<std::optional<QByteArray>()> partes)
    {
        const qint64 id = importacao();
        banco().startTransaction();
        const auto metodo = [this] {
            const db::PgResultPtr r = banco().execute(QStringLiteral("SHOW default_toast_compression"));
            return std::string(PQgetvalue(r.get(), 0, 0));
        };
        const std::string antes = metodo();
        EnvioPartesArquivo envio(banco(), LinhaArquivo{double(id), 1, QStringLiteral("TEXTO.TXT")},
                                 std::move(partes));
        envio.Conclui();
        envio.Confere();
        envio.Grava();
        // The copy's own method does not stay with the transaction.
        EXPECT_EQ(metodo(), antes);
        banco().commit();
        return scalar("select coalesce(arquivo, '<null>') from zorla_ven.importacao_produto_arquivo "
                      "where id_importacao_produto = " + std::to_string(id));
    }
    // The text a reading stored for import `id`.
    std::string guardado(qint64 id)
    {
        return scalar("select arquivo from zorla_ven.importacao_produto_arquivo where id_importacao_produto = "
                      + std::to_string(id));
    }
    // A clean semicolon file read in the same session: stored whole.
    void leLimpo()
    {
        const qint64 idLayout = layout(u'P', {{C("NUMERO_CAIXA"), C("X")}, {C("SEXO"), C("X")}});
        const qint64 id = importacao();
        const QStringList linhas{caixa() + C(";M"), caixa() + C(";F")};
        const Resultado r = le(arquivo(C("limpo.txt"), linhas), id, idLayout);
        EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
        EXPECT_EQ(coluna(id, "sexo"), "M|F");
        EXPECT_EQ(guardado(id), (linhas.join(C("\r\n")) + C("\r\n")).toStdString());
    }
    void terminaSessao()
    {
        testDb->terminateSession(host.get());
    }
    // A reading of a file of the built-in 447 layout into a new import of `fornecedor` (its key in `id`): the
    // messages it showed.
    QStringList le447(const QString& caminho, qint64 fornecedor, qint64& id)
    {
        id = seed->importacao({.fornecedor = fornecedor, .layout = 1, .status = QStringLiteral("P")});
        ListaInconsistencia lista;
        ProgressoTeste progresso;
        CabecalhoLeitura cabecalho{.fornecedor = double(fornecedor), .idImportacao = double(id), .idLayout = 1};
        const int antes = int(messages.messages().size());
        MotorLeitura motor(cabecalho, lista, progresso, messages, TelaLeitura{});
        motor.Le(caminho, [](const QStringList& l) { return std::make_unique<Leitura447>(l); });
        return messages.messages().mid(antes);
    }
};

// Texts whose bytes the copy's format would read otherwise than they stand, cut anywhere: stored byte for byte.
TEST_F(TextoCopiaTest, AnyTextInAnyPiecesIsStoredByteForByte)
{
    QByteArray todos;  // every byte but NUL: ASCII as it stands, the rest as UTF-8
    for (int b = 1; b < 256; ++b)
        todos += QString(QChar(b)).toUtf8();
    QByteArray longa;  // one line of 3 MB, no line end, a backslash sequence every few bytes
    while (longa.size() < 3 * 1024 * 1024)
        longa += "ÇÃO \\N\\.\\\\\t\\r;";
    struct Caso {
        const char* nome;
        Partes partes;
        QByteArray texto;  // empty: none stored (null)
    };
    const Caso casos[] = {
        {"every byte but NUL", {todos}, todos},
        {"a backslash and a period alone on a line", {"antes\r\n\\.\r\ndepois\n\\.\n\\.\r\\."},
         "antes\r\n\\.\r\ndepois\n\\.\n\\.\r\\."},
        {"the copy's own sequences as text",
         {"\\N", "\\\\N\\t\\r\\n\\b\\f\\v\\101\\x41\\\\\\", "\\"}, "\\N\\\\N\\t\\r\\n\\b\\f\\v\\101\\x41\\\\\\\\"},
        {"tabs, lone CR, lone LF and CR LF", {"a\tb\rc\nd\r\ne\n\rf\t\t\r\r\n\n"}, "a\tb\rc\nd\r\ne\n\rf\t\t\r\r\n\n"},
        {"each escapable byte at a piece's end and start",
         {"um\\", "N", "\\", ".", "dois\r", "\n", "tres\t", "\t", "\n", "\r", "quatro\\", "\\"},
         "um\\N\\.dois\r\ntres\t\t\n\rquatro\\\\"},
        {"UTF-8 beyond ASCII cut inside its characters",
         {"A\xC3", "\xA7\xC3\xA3o \xF0\x9F", "\x98\x80", " \xE2\x82\xAC\\"}, "A\xC3\xA7\xC3\xA3o \xF0\x9F\x98\x80 \xE2\x82\xAC\\"},
        {"empty pieces among the others", {"", "a\\", "", "", "b\r\n", ""}, "a\\b\r\n"},
        {"a very long line, whole", {longa}, longa},
        {"a very long line, in pieces of 4093 bytes", [&] {
             Partes p;
             for (qsizetype at = 0; at < longa.size(); at += 4093)
                 p.push_back(longa.mid(at, 4093));
             return p;
         }(), longa},
        {"only empty pieces", {"", ""}, {}},
        {"no piece", {}, {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const std::string esperado = caso.texto.isEmpty() ? std::string("<null>") : caso.texto.toStdString();
        const std::string texto = guarda(DasPartes(caso.partes));
        EXPECT_EQ(texto.size(), esperado.size());
        EXPECT_TRUE(texto == esperado) << "the text differs from the one sent";
    }
}

// A sending told the text's size before its first piece (a built-in file sent from its bytes) writes the row in the
// copy's binary format: every text is stored byte for byte, whatever its pieces; pieces that do not add up to the size
// told, or a NUL, store no row and leave the transaction usable; a file row whose columns are not of the types the
// binary format writes (a deployment's own) still gets its row, through the text format.
TEST_F(TextoCopiaTest, ATextOfKnownSizeIsStoredByteForByteWhateverTheRowsColumnTypes)
{
    QByteArray todos;
    for (int b = 1; b < 256; ++b)
        todos += QString(QChar(b)).toUtf8();
    QByteArray longa;
    while (longa.size() < 3 * 1024 * 1024)
        longa += "ÇÃO \\N\\.\\\\\t\\r;\r\n";
    Partes emPedacos;
    for (qsizetype at = 0; at < longa.size(); at += 4093)
        emPedacos.push_back(longa.mid(at, 4093));
    struct Caso {
        const char* nome;
        Partes partes;
        qsizetype diferenca;  // the size told beyond the pieces' sum
        std::string esperado;  // the text stored, "<null>", or the failure
    };
    const std::string incompleto = "falha: O texto do arquivo não foi enviado por inteiro.";
    const Caso casos[] = {
        {"every byte but NUL", {todos}, 0, todos.toStdString()},
        {"the copy's own sequences, cut anywhere", {"\\N", "\\\\N\\t\r\n\\.", "\\"}, 0,
         "\\N\\\\N\\t\r\n\\.\\"},
        {"a very long line, in pieces of 4093 bytes", emPedacos, 0, longa.toStdString()},
        {"empty pieces among the others", {"", "a\\", "", "b\r\n", ""}, 0, "a\\b\r\n"},
        {"only empty pieces", {"", ""}, 0, "<null>"},
        {"no piece", {}, 0, "<null>"},
        {"a size told one byte short", {"abc\r\n", "def\r\n"}, -1, incompleto},
        {"a size told one byte long", {"abc\r\n", "def\r\n"}, 1, incompleto},
        {"a size told long, no piece", {}, 10, incompleto},
        {"a NUL in the second piece", {"abc\r\n", QByteArray("d\0f", 3), "ghi"}, 0,
         "falha: O parâmetro 'PARTE' contém o caractere nulo (NUL), que um texto do banco de dados não pode guardar. "
         "Retire-o e tente de novo."},
    };
    const auto guardaComTamanho = [this](const Caso& caso) {
        const qint64 id = importacao();
        const std::string onde =
            " from zorla_ven.importacao_produto_arquivo where id_importacao_produto = " + std::to_string(id);
        banco().startTransaction();
        std::string resultado;
        {
            qsizetype tamanho = caso.diferenca;
            for (const QByteArray& b : caso.partes)
                tamanho += b.size();
            EnvioPartesArquivo envio(banco(), LinhaArquivo{double(id), 1, QStringLiteral("TAMANHO.TXT")},
                                     DasPartes(caso.partes), [tamanho] { return tamanho; });
            try {
                envio.Conclui();
                envio.Confere();
                envio.Grava();
            } catch (const zorla::Error& e) {
                resultado = "falha: " + e.message().toStdString();
            }
        }
        // The transaction goes on: a row of a failed sending is not there.
        if (!resultado.empty())
            EXPECT_EQ(scalar("select count(*)" + onde), "0");
        banco().execute(QStringLiteral("SELECT 1"));
        banco().commit();
        if (resultado.empty())
            resultado = scalar("select coalesce(arquivo, '<null>')" + onde);
        return resultado;
    };
    // Through the text format (a column of another type), the size told goes unused: the pieces are the text.
    const struct {
        const char* nome;
        const char* alteracao;
        bool binario;
    } tipos[] = {
        {"numeric, varchar and text", nullptr, true},
        {"the name a text", "alter table zorla_ven.importacao_produto_arquivo alter column nome_arquivo type text", true},
        {"the layout's key a bigint", "alter table zorla_ven.importacao_produto_arquivo "
                                      "alter column id_layout_arquivo_exp_rec type bigint", false},
    };
    // The suite's other tests find the table as the schema makes it.
    struct Volta {
        ~Volta()
        {
            try {
                seed->execAsSuperuser(QStringLiteral("alter table zorla_ven.importacao_produto_arquivo "
                                                     "alter column id_layout_arquivo_exp_rec type numeric, "
                                                     "alter column nome_arquivo type varchar(255)"));
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
        }
    } volta;
    for (const auto& tipo : tipos) {
        SCOPED_TRACE(tipo.nome);
        if (tipo.alteracao)
            seed->execAsSuperuser(QString::fromUtf8(tipo.alteracao));
        for (const Caso& caso : casos) {
            SCOPED_TRACE(caso.nome);
            std::string esperado = caso.esperado;
            if (esperado == incompleto && !tipo.binario) {
                esperado.clear();
                for (const QByteArray& b : caso.partes)
                    esperado += b.toStdString();
                if (esperado.empty())
                    esperado = "<null>";
            }
            const std::string texto = guardaComTamanho(caso);
            EXPECT_EQ(texto.size(), esperado.size());
            EXPECT_TRUE(texto == esperado) << texto.substr(0, 200);
        }
    }
    leLimpo();
}

// A sending stopped before a large last piece (given up while its second piece is made, met by a NUL there, or by
// a piece that cannot be made): whether or not it was told its text's size, the server is sent no more of the text
// than went before the stop (a trigger of the deployment's on the file row sees what each row inserted holds), the
// failure is the same, the row is not there and the transaction goes on. Where the server had failed the copy before
// the stop (its statement's time up while the piece was made), that failure is the one named.
TEST_F(TextoCopiaTest, AStoppedSendingSendsNoMoreThanWentBeforeTheStopWhetherItsSizeWasToldOrNot)
{
    seed->execAsSuperuser(QStringLiteral("create sequence public.texto_visto minvalue 0 start 0"));
    seed->execAsSuperuser(QStringLiteral("grant select on sequence public.texto_visto to public"));
    seed->execAsSuperuser(QStringLiteral(
        "create function public.ve_texto() returns trigger language plpgsql security definer as $$\n"
        "begin perform setval('public.texto_visto', coalesce(octet_length(new.arquivo), 0), true); return new; end $$"));
    seed->execAsSuperuser(QStringLiteral("create trigger ve_texto before insert on zorla_ven.importacao_produto_arquivo "
                                         "for each row execute function public.ve_texto()"));
    struct Desarma {
        ~Desarma()
        {
            testDb->execAsSuperuser("drop trigger ve_texto on zorla_ven.importacao_produto_arquivo; "
                                    "drop function public.ve_texto(); drop sequence public.texto_visto");
        }
    } desarma;
    const QByteArray grande(8 * 1024 * 1024, 'x');
    enum class Parada { Desiste, Nulo, Falha };
    const struct {
        const char* nome;
        Parada parada;
        qsizetype antes;  // the text's bytes that may go before the stop
        std::string resultado;
        bool tempo = false;  // the piece made past the statement's time
    } casos[] = {
        {"given up while its second piece is made", Parada::Desiste, 10, "desistiu"},
        {"a NUL in its second piece", Parada::Nulo, 5,
         "falha: O parâmetro 'PARTE' contém o caractere nulo (NUL), que um texto do banco de dados não pode guardar. "
         "Retire-o e tente de novo."},
        {"its second piece failing", Parada::Falha, 5, "falha: A parte não pôde ser feita."},
        {"a NUL in its second piece, made past the statement's time", Parada::Nulo, 5,
         "servidor: canceling statement due to statement timeout", true},
        {"its second piece failing past the statement's time", Parada::Falha, 5,
         "servidor: canceling statement due to statement timeout", true},
    };
    for (const auto& c : casos) {
        for (const bool comTamanho : {false, true}) {
            SCOPED_TRACE(std::string(c.nome) + (comTamanho ? ", its size told" : ", its size not told"));
            seed->execAsSuperuser(QStringLiteral("select setval('public.texto_visto', 0, false)"));
            const qint64 id = importacao();
            banco().startTransaction();
            if (c.tempo)
                banco().execute(QStringLiteral("SELECT set_config('statement_timeout', '100', true)"));
            std::atomic<bool> tomada{false};
            std::atomic<bool> solta{false};
            auto partes = [&, i = 0]() mutable -> std::optional<QByteArray> {
                switch (++i) {
                case 1:
                    return QByteArray("abc\r\n");
                case 2:
                    if (c.tempo)
                        std::this_thread::sleep_for(std::chrono::milliseconds(500));
                    if (c.parada == Parada::Nulo)
                        return QByteArray("d\0f", 3);
                    if (c.parada == Parada::Falha)
                        throw zorla::Error(QStringLiteral("A parte não pôde ser feita."));
                    tomada = true;
                    while (!solta)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    return QByteArray("def\r\n");
                case 3:
                    return grande;
                default:
                    return std::nullopt;
                }
            };
            const qsizetype todo = 5 + (c.parada == Parada::Nulo ? 3 : 5) + grande.size();
            std::string resultado;
            {
                std::optional<EnvioPartesArquivo> envio;
                envio.emplace(banco(), LinhaArquivo{double(id), 1, QStringLiteral("PARADA.TXT")}, partes,
                              comTamanho ? std::function<qsizetype()>([todo] { return todo; })
                                         : std::function<qsizetype()>());
                if (c.parada == Parada::Desiste) {
                    for (int n = 0; n < 10000 && !tomada; ++n)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    ASSERT_TRUE(tomada);
                    // Given up (as a reading refused by its checks gives it up) while the piece is made.
                    std::thread desiste([&envio] { envio.reset(); });
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                    solta = true;
                    desiste.join();
                    resultado = "desistiu";
                } else {
                    try {
                        envio->Conclui();
                        envio->Confere();
                        envio->Grava();
                    } catch (const db::DbError& e) {
                        resultado = "servidor: " + e.primary().toStdString();
                    } catch (const zorla::Error& e) {
                        resultado = "falha: " + e.message().toStdString();
                    }
                }
            }
            EXPECT_EQ(resultado, c.resultado);
            if (c.tempo) {
                banco().rollback();
                continue;
            }
            EXPECT_EQ(scalar("select count(*) from zorla_ven.importacao_produto_arquivo where id_importacao_produto = "
                             + std::to_string(id)),
                      "0");
            banco().execute(QStringLiteral("SELECT 1"));
            banco().commit();
            EXPECT_LE(std::stoll(scalar("select case when is_called then last_value else 0 end "
                                        "from public.texto_visto")),
                      c.antes);
        }
    }
    leLimpo();
}

// The row's keys (the import's whole or fractional, at and past 2^53, the sequence's near it) and the file's name
// (quotes, backslashes, characters of every width, at the column's limit and one past it): the same row, or the same
// refusal, whether or not the sending was told its text's size.
TEST_F(TextoCopiaTest, TheRowsKeysAndNameAreStoredAlikeWhetherItsSizeWasToldOrNot)
{
    const struct {
        const char* nome;
        const char* importacao;  // the import's key
        const char* sequencia;   // the file key's last value
        QString arquivo;
    } casos[] = {
        {"small keys", "10000", "9998", C("'\"\\\t\r\n\\N\\..TXT")},
        {"keys of several base-10000 digits", "100000000", "99999999", C("AÇOUGUE SÃO JOSÉ € 😀.TXT")},
        {"keys just under 2^53", "9007199254740991", "9007199254740990", C("A.TXT")},
        {"keys at 2^53", "9007199254740992", "9007199254740991", C("B.TXT")},
        {"a fractional import key", "12.5", "40", C("C.TXT")},
        {"a name at the column's limit", "20000", "50", QString(251, QChar(u'Ç')) + C(".TXT")},
        {"a name one past it", "20001", "60", C("😀").repeated(252) + C(".TXT")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const qint64 criada = importacao();
        seed->execAsSuperuser(QStringLiteral("update zorla_ven.importacao_produto set id_importacao_produto = %1 "
                                             "where id_importacao_produto = %2")
                                  .arg(QString::fromLatin1(c.importacao))
                                  .arg(criada));
        std::string linhas[2];
        for (const bool comTamanho : {false, true}) {
            SCOPED_TRACE(comTamanho ? "its size told" : "its size not told");
            seed->execAsSuperuser(QStringLiteral("select setval('zorla_ven.sq_importacao_produto_arquivo', %1)")
                                      .arg(QString::fromLatin1(c.sequencia)));
            const Partes partes{"abc\r\n", "def\r\n"};
            banco().startTransaction();
            {
                EnvioPartesArquivo envio(banco(),
                                         LinhaArquivo{QByteArray(c.importacao).toDouble(), 1, c.arquivo},
                                         DasPartes(partes),
                                         comTamanho ? std::function<qsizetype()>([] { return qsizetype(10); })
                                                    : std::function<qsizetype()>());
                try {
                    envio.Conclui();
                    envio.Confere();
                    envio.Grava();
                    linhas[comTamanho] = scalar(
                        "select id_importacao_produto_arquivo || '|' || id_importacao_produto || '|' || "
                        "id_layout_arquivo_exp_rec || '|' || nome_arquivo || '|' || arquivo "
                        "from zorla_ven.importacao_produto_arquivo where id_importacao_produto = "
                        + std::string(c.importacao));
                } catch (const std::exception& e) {
                    linhas[comTamanho] = std::string("falha: ") + e.what();
                }
            }
            banco().rollback();
        }
        EXPECT_EQ(linhas[1], linhas[0]);
        EXPECT_EQ(linhas[0].rfind("falha", 0) == 0, std::string(c.nome) == "a name one past it") << linhas[0];
    }
}

// Real readings of both families, over files whose bytes matter to the copy (backslashes, tabs, every line end,
// UTF-8, Windows-1252): the text stored is the file's lines, each followed by CR LF, in UTF-8.
TEST_F(TextoCopiaTest, ReadingsStoreTheirFilesTextByteForByte)
{
    const qint64 idLayout = layout(u'P', {{C("NUMERO_CAIXA"), C("X")}, {C("DESCRICAO"), C("X")}});
    const qint64 idJson = layout(u'J', {{C("NUMERO_CAIXA"), C("X")}, {C("DESCRICAO"), C("X")}});
    struct Caso {
        const char* nome;
        QChar formato;
        std::function<QString()> texto;  // the file's text (its lines ended by ";\r\n" when joined)
        bool windows1252;
        QString guardado;
    };
    const auto c = [this] { return caixa(); };
    // Each line of a semicolon file, with its own ending.
    const QString a = c(), b = c(), d = c(), e = c(), f = c(), g = c(), h = c(), j = c();
    const Caso casos[] = {
        {"semicolon UTF-8, backslashes, tabs, every line end", u';',
         [&] {
             return a + C(";C:\\DADOS\\N\\.\\\r") + b + C(";\tTAB\t\\t\n") + d + C(";AÇOUGUE SÃO JOSÉ € 😀\\\r\n") + e
                    + C(";\\.");
         },
         false,
         a + C(";C:\\DADOS\\N\\.\\\r\n") + b + C(";\tTAB\t\\t\r\n") + d + C(";AÇOUGUE SÃO JOSÉ € 😀\\\r\n") + e
             + C(";\\.\r\n")},
        {"semicolon Windows-1252", u';',
         [&] { return f + C(";AÇÃO\\1\t€\r\n") + g + C(";\\\\ÿ\r"); }, true,
         f + C(";AÇÃO\\1\t€\r\n") + g + C(";\\\\ÿ\r\n")},
        {"JSON read again from the file", u'J',
         [&] {
             return C("[{\"c\": \"%1\", \"d\": \"\\\\.\\\\N\"},\r\n\t{\"c\": \"%2\",\r\"d\": \"São \\t\\\\\"}\n]").arg(h, j);
         },
         false,
         C("[{\"c\": \"%1\", \"d\": \"\\\\.\\\\N\"},\r\n\t{\"c\": \"%2\",\r\n\"d\": \"São \\t\\\\\"}\r\n]\r\n").arg(h, j)},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QString caminho = folder.filePath(caso.formato == u'J' ? C("texto.json") : C("texto.txt"));
        {
            QFile arquivoTexto(caminho);
            ASSERT_TRUE(arquivoTexto.open(QIODevice::WriteOnly | QIODevice::Truncate));
            arquivoTexto.write(caso.windows1252 ? fmt::encodeWindows1252(caso.texto()) : caso.texto().toUtf8());
        }
        const qint64 id = importacao();
        const Resultado r = le(caminho, id, caso.formato == u'J' ? idJson : idLayout, caso.formato);
        ASSERT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
        EXPECT_EQ(guardado(id), caso.guardado.toStdString());
    }
    // A built-in layout: the 447 lines with backslashes and tabs in their free text, in Windows-1252.
    seed->integracao({.cnpj = QStringLiteral("12345678000195"), .especies = {{1, 10}}, .idades = {{3, 30}}});
    const qint64 fornecedor447 = seed->fornecedor({.layout = 1});
    seed->produto({.fornecedor = fornecedor447, .codigoFornecedor = QStringLiteral("A100")});
    QString esperado;
    for (const QString& livre : {C("\\.\\N\t\\\\ AÇOUGUE"), C("C:\\\t\t\\r\\n SÃO JOSÉ\\")}) {
        zorla::test::Caixa447 cx;
        cx.caixa = QStringLiteral("%1").arg(++ultimaCaixa, 10, 10, QLatin1Char('0'));
        cx.campos[{261, 60}] = livre;
        esperado += cx.linha() + C("\r\n");
    }
    const QString caminho = folder.filePath(C("TEXTO447.TXT"));
    {
        QFile arquivoTexto(caminho);
        ASSERT_TRUE(arquivoTexto.open(QIODevice::WriteOnly | QIODevice::Truncate));
        arquivoTexto.write(fmt::encodeWindows1252(esperado));
    }
    qint64 id = 0;
    const QStringList mensagens = le447(caminho, fornecedor447, id);
    ASSERT_TRUE(mensagens.isEmpty()) << mensagens.join(u'\n').toStdString();
    EXPECT_EQ(guardado(id), esperado.toStdString());
}

// File names holding what the copy's format reads otherwise than it stands (its delimiter, line ends, backslash
// sequences, its end-of-data and null marks), and accents: stored in the file row as the file is named, by a
// built-in and a user reading.
TEST_F(TextoCopiaTest, AFileNameWithWhatTheCopyEscapesIsStoredAsTheFileIsNamed)
{
    const qint64 idLayout = layout(u'P', {{C("NUMERO_CAIXA"), C("X")}, {C("SEXO"), C("X")}});
    seed->integracao({.cnpj = QStringLiteral("12345678000195"), .especies = {{1, 10}}, .idades = {{3, 30}}});
    const qint64 fornecedor447 = seed->fornecedor({.layout = 1});
    seed->produto({.fornecedor = fornecedor447, .codigoFornecedor = QStringLiteral("A100")});
    const QString nomes[] = {
        C("\\.TXT"),
        C("\\N.TXT"),
        C("A\tB\\C\rD\nE\\.\\N F.TXT"),
        C("\tAÇOUGUE SÃO JOSÉ € 😀 \\ .TXT"),
    };
    for (const QString& nome : nomes) {
        for (const bool embutido : {false, true}) {
            SCOPED_TRACE(nome.toStdString() + (embutido ? " 447" : " semicolon"));
            const QString caminho = folder.filePath(nome);
            {
                QFile f(caminho);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                if (embutido) {
                    zorla::test::Caixa447 cx;
                    cx.caixa = QStringLiteral("%1").arg(++ultimaCaixa, 10, 10, QLatin1Char('0'));
                    f.write((cx.linha() + C("\r\n")).toUtf8());
                } else {
                    f.write((caixa() + C(";M\r\n")).toUtf8());
                }
            }
            qint64 id = 0;
            QStringList mensagens;
            if (embutido) {
                mensagens = le447(caminho, fornecedor447, id);
            } else {
                id = importacao();
                mensagens = le(caminho, id, idLayout).mensagens;
            }
            ASSERT_TRUE(mensagens.isEmpty()) << mensagens.join(u'\n').toStdString();
            EXPECT_EQ(scalar("select coalesce(nome_arquivo, '<null>') from zorla_ven.importacao_produto_arquivo "
                             "where id_importacao_produto = " + std::to_string(id)),
                      nome.toStdString());
            QFile::remove(caminho);
        }
    }
}

// A sending that ends before its last piece (given up, a NUL met, a piece that cannot be made, the session ended
// in the middle of its copy): the reading's own way out, and the connection goes on (the transaction too, but
// for the lost session): a next statement in it, and a next reading in the same session. The partial row is
// never stored: the file row's insert refuses it.
TEST_F(TextoCopiaTest, ASendingEndedInTheMiddleLeavesTheSessionUsableAndStoresNothing)
{
    enum class Fim { Desiste, Nulo, FalhaParte, Perdida };
    const struct {
        const char* nome;
        Fim fim;
    } casos[] = {{"given up", Fim::Desiste}, {"a NUL in the third piece", Fim::Nulo},
                 {"the third piece cannot be made", Fim::FalhaParte}, {"the session ended at the second piece", Fim::Perdida}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const std::string linhasAntes = scalar("select count(*) from zorla_ven.importacao_produto_arquivo");
        std::atomic<bool> liberado = caso.fim != Fim::Desiste;
        std::atomic<int> feitas = 0;
        const qint64 idImportacao = importacao();
        banco().startTransaction();
        banco().execute(QStringLiteral("CREATE TEMPORARY TABLE T_ANTES (N INTEGER) ON COMMIT DROP"));
        banco().execute(QStringLiteral("INSERT INTO T_ANTES VALUES (1)"));
        {
            EnvioPartesArquivo envio(banco(), LinhaArquivo{double(idImportacao), 1, QStringLiteral("PARTES.TXT")},
                                     [&]() -> std::optional<QByteArray> {
                const int n = ++feitas;
                if (caso.fim == Fim::Desiste) {
                    // Pieces without end once the stop was asked for: only the stop ends the copy.
                    if (n == 2)
                        while (!liberado)
                            std::this_thread::yield();
                    return QByteArray(4096, 'x') + "\\\r\n";
                }
                if (caso.fim == Fim::Perdida && n == 2)
                    terminaSessao();
                if (caso.fim == Fim::Nulo && n == 3)
                    return QByteArray("c\0d", 3);
                if (caso.fim == Fim::FalhaParte && n == 3)
                    throw std::runtime_error("parte indisponível");
                if (n > 4)
                    return std::nullopt;
                return QByteArray("parte\\\t") + QByteArray::number(n) + "\r\n";
            });
            switch (caso.fim) {
            case Fim::Desiste:
                while (feitas < 2)
                    std::this_thread::yield();
                liberado = true;
                envio.Desiste();
                EXPECT_THROW(envio.Grava(), Error);
                break;
            case Fim::Nulo:
                envio.Conclui();
                EXPECT_THROW(envio.Confere(), Error);
                EXPECT_THROW(envio.Grava(), Error);
                break;
            case Fim::FalhaParte:
                envio.Conclui();
                try {
                    envio.Confere();
                    ADD_FAILURE() << "the piece's failure is kept for Confere";
                } catch (const std::runtime_error& e) {
                    EXPECT_STREQ(e.what(), "parte indisponível");
                }
                EXPECT_THROW(envio.Grava(), Error);
                break;
            case Fim::Perdida:
                try {
                    envio.Conclui();
                    ADD_FAILURE() << "the lost session is thrown at Conclui";
                } catch (const std::exception& e) {
                    EXPECT_TRUE(db::isConnectionLost(e)) << e.what();
                }
                break;
            }
        }
        if (caso.fim == Fim::Perdida) {
            PQreset(host.get());
            ASSERT_EQ(PQstatus(host.get()), CONNECTION_OK);
            zorla::test::execOrThrow(host.get(), "select pkg_zorla.set_empresa(1)");
            if (banco().inTransaction())
                banco().rollback();
        } else {
            // The transaction goes on: what it held, and a next statement.
            const db::PgResultPtr r = banco().execute(QStringLiteral("SELECT count(*) FROM T_ANTES"));
            EXPECT_STREQ(PQgetvalue(r.get(), 0, 0), "1");
            banco().execute(QStringLiteral("INSERT INTO T_ANTES VALUES (2)"));
            banco().commit();
        }
        EXPECT_FALSE(banco().inTransaction());
        EXPECT_EQ(scalar("select count(*) from zorla_ven.importacao_produto_arquivo"), linhasAntes);
        leLimpo();
    }
}

// A user reading whose NUL falls in a middle piece of its text: refused by its own check, nothing stored, and
// the session reads the next file.
TEST_F(TextoCopiaTest, AUserReadingWithANulInAMiddlePieceIsRefusedAndTheNextFileIsRead)
{
    const qint64 idLayout = layout(u'P', {{C("NUMERO_CAIXA"), C("X")}, {C("DESCRICAO"), C("X")}});
    QStringList linhas;
    for (int i = 0; i < 6; ++i)
        linhas << caixa() + C(";LINHA \\ DE TEXTO");
    linhas[3] = caixa() + C(";COM ") + QChar(u'\0') + C(" NUL");
    const qint64 id = importacao();
    const Resultado r = le(arquivo(C("nulo.txt"), linhas), id, idLayout);
    EXPECT_EQ(r.mensagens, QStringList{C("Existem inconsistências no arquivo.\rProcessamento Cancelado !")});
    EXPECT_EQ(r.linhas, QStringList{C("3|DESCRICAO|COM \\0|O campo DESCRICAO contém o caractere nulo (NUL).")});
    EXPECT_EQ(arquivos(id), "0");
    EXPECT_EQ(coluna(id, "1"), "");
    leLimpo();
}

// The server refusing the text's row (a trigger's exception, the session's statement timeout, the session ended
// as the row is stored), for a built-in and a user reading: the box gives the server's cause as it words it,
// never the copy's context line, which quotes the file's first bytes as the copy's data; nothing is stored and
// the session reads the next file.
TEST_F(TextoCopiaTest, TheServersRefusalOfTheTextsRowIsShownWithoutTheFilesBytes)
{
    seed->execAsSuperuser(QStringLiteral(
                   "create function public.recusa_texto() returns trigger language plpgsql security definer as $$\n"
                   "begin\n"
                   "  case current_setting('teste.recusa', true)\n"
                   "    when 'excecao' then raise exception 'texto recusado';\n"
                   "    when 'tempo' then perform pg_sleep(5);\n"
                   "    when 'sessao' then perform pg_terminate_backend(pg_backend_pid());\n"
                   "    else null;\n"
                   "  end case;\n"
                   "  return new;\n"
                   "end $$"), {});
    seed->execAsSuperuser(QStringLiteral("create trigger recusa before insert on zorla_ven.importacao_produto_arquivo "
                                         "for each row execute function public.recusa_texto()"), {});
    struct Desarma {
        ~Desarma()
        {
            testDb->execAsSuperuser("drop trigger recusa on zorla_ven.importacao_produto_arquivo; "
                                    "drop function public.recusa_texto()");
        }
    } desarma;
    const qint64 idLayout = layout(u'P', {{C("NUMERO_CAIXA"), C("X")}, {C("DESCRICAO"), C("X")}});
    seed->integracao({.cnpj = QStringLiteral("12345678000195"), .especies = {{1, 10}}, .idades = {{3, 30}}});
    const qint64 fornecedor447 = seed->fornecedor({.layout = 1});
    seed->produto({.fornecedor = fornecedor447, .codigoFornecedor = QStringLiteral("A100")});
    const struct {
        const char* modo;
        const char* causa;
    } casos[] = {{"excecao", "texto recusado"},
                 {"tempo", "canceling statement due to statement timeout"},
                 {"sessao", "A conexão com o banco de dados foi perdida"}};
    for (const auto& caso : casos) {
        for (const bool embutido : {false, true}) {
            SCOPED_TRACE(std::string(caso.modo) + (embutido ? " 447" : " semicolon"));
            zorla::test::execOrThrow(host.get(), std::string("set teste.recusa = '") + caso.modo + "'");
            zorla::test::execOrThrow(host.get(), std::string("set statement_timeout = ")
                                                     + (std::string(caso.modo) == "tempo" ? "200" : "0"));
            QStringList mensagens;
            qint64 id = 0;
            const QString marca = C("PRIMEIRA\\LINHA");
            if (embutido) {
                zorla::test::Caixa447 cx;
                cx.caixa = QStringLiteral("%1").arg(++ultimaCaixa, 10, 10, QLatin1Char('0'));
                cx.campos[{261, 60}] = marca;
                const QString caminho = folder.filePath(C("RECUSA447.TXT"));
                {
                    QFile f(caminho);
                    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                    f.write((cx.linha() + C("\r\n")).toUtf8());
                }
                mensagens = le447(caminho, fornecedor447, id);
            } else {
                id = importacao();
                mensagens = le(arquivo(C("recusa.txt"), {caixa() + u';' + marca, caixa() + C(";B")}), id, idLayout).mensagens;
            }
            ASSERT_EQ(mensagens.size(), 1) << mensagens.join(u'\n').toStdString();
            const QString texto = mensagens.constFirst();
            EXPECT_TRUE(texto.contains(QString::fromUtf8(caso.causa))) << texto.toStdString();
            EXPECT_FALSE(texto.contains(C("COPY"))) << texto.toStdString();
            EXPECT_FALSE(texto.contains(C("PRIMEIRA"))) << texto.toStdString();
            EXPECT_EQ(scalar("select count(*) from zorla_ven.importacao_produto_arquivo where id_importacao_produto = "
                             + std::to_string(id)),
                      "0");
            if (PQstatus(host.get()) != CONNECTION_OK || std::string(caso.modo) == "sessao") {
                PQreset(host.get());
                ASSERT_EQ(PQstatus(host.get()), CONNECTION_OK);
                zorla::test::execOrThrow(host.get(), "select pkg_zorla.set_empresa(1)");
            }
            zorla::test::execOrThrow(host.get(), "reset teste.recusa; reset statement_timeout");
            leLimpo();
        }
    }
}

// Hostile files of plain ASCII, read twice: by the built-in reader with the text sent from the file's bytes as
// soon as they are read and, the same bytes again, from the lines once they are made; by a user reader (whose
// text always goes from its lines) the same way twice. The same boxes, the same list, the same stored text; a
// reading that showed a box stored nothing and left no transaction open.
TEST_F(TextoCopiaTest, AnAsciiFileGivesTheSameBoxesListAndTextWhetherItsTextGoesFromItsBytesOrItsLines)
{
    seed->integracao({.cnpj = QStringLiteral("12345678000195"), .especies = {{1, 10}}, .idades = {{3, 30}}});
    const qint64 fornecedor447 = seed->fornecedor({.layout = 1});
    seed->produto({.fornecedor = fornecedor447, .codigoFornecedor = QStringLiteral("A100")});
    const qint64 idLayout = layout(u'P', {{C("NUMERO_CAIXA"), C("X")}, {C("DESCRICAO"), C("X")}});
    const auto l447 = [this] {
        zorla::test::Caixa447 cx;
        cx.caixa = QStringLiteral("%1").arg(++ultimaCaixa, 10, 10, QLatin1Char('0'));
        cx.campos[{261, 60}] = C("A\\.\\N\t\\\\ B\\");
        return cx.linha().toLatin1();
    };
    const auto k = [this] { return caixa().toLatin1(); };
    const QByteArray nul(1, '\0');
    const auto comNul = [&](QByteArray b, qsizetype onde) {
        b[onde] = '\0';
        return b;
    };
    const struct {
        const char* nome;
        bool embutido;  // the 447 layout; otherwise the user semicolon layout
        QByteArray bytes;
    } casos[] = {
        {"447, CR LF", true, l447() + "\r\n" + l447() + "\r\n"},
        {"447, LF, CR, CR LF, the last line ending the file", true, l447() + "\n" + l447() + "\r" + l447() + "\r\n" + l447()},
        {"447, CR CR LF", true, l447() + "\r\r\n" + l447() + "\r\n"},
        {"447, LF CR", true, l447() + "\n\r" + l447() + "\r\n"},
        {"447, a blank last line", true, l447() + "\r\n" + l447() + "\r\n\r\n"},
        {"447, NUL first", true, comNul(l447(), 0) + "\r\n" + l447() + "\r\n"},
        {"447, NUL in the box", true, comNul(l447(), 110) + "\r\n" + l447() + "\r\n"},
        {"447, NUL last", true, l447() + "\r\n" + l447() + "\r\n" + nul},
        {"447, NUL last of the last line", true, l447() + "\r\n" + comNul(l447(), 446)},
        {"447, line breaks only", true, "\r\n\r\n\n\r"},
        {"447, one huge line", true, QByteArray(200000, 'A') + "\r\n"},
        {"447, a line too long", true, l447() + "XYZ\r\n" + l447() + "\r\n"},
        {"semicolon, CR LF, what the copy escapes", false, k() + ";A\\.\\N\t\\\r\n" + k() + ";\\\\t\\r\r\n"},
        {"semicolon, LF, CR, the last line ending the file", false, k() + ";A\n" + k() + ";B\r" + k() + ";\\."},
        {"semicolon, CR CR LF", false, k() + ";A\r\r\n" + k() + ";B\r\n"},
        {"semicolon, NUL first", false, nul + k() + ";A\r\n" + k() + ";B\r\n"},
        {"semicolon, NUL in a field", false, k() + ";A" + nul + "B\r\n" + k() + ";B\r\n"},
        {"semicolon, NUL last", false, k() + ";A\r\n" + k() + ";B\r\n" + nul},
        {"semicolon, line breaks only", false, "\r\n\r\n"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QString caminho = folder.filePath(caso.embutido ? C("HOSTIL.TXT") : C("hostil.txt"));
        {
            QFile f(caminho);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(caso.bytes), caso.bytes.size());
        }
        QStringList vistos;
        for (const qsizetype antecipado : {kTamanhoParteArquivo, qsizetype(1)}) {
            const qint64 id = caso.embutido
                                  ? seed->importacao({.fornecedor = fornecedor447, .layout = 1, .status = C("P")})
                                  : importacao();
            QStringList mensagens, lista;
            if (caso.embutido) {
                ListaInconsistencia inconsistencias;
                ProgressoTeste progresso;
                CabecalhoLeitura cabecalho{.fornecedor = double(fornecedor447), .idImportacao = double(id), .idLayout = 1};
                const int antes = int(messages.messages().size());
                MotorLeitura motor(cabecalho, inconsistencias, progresso, messages, TelaLeitura{});
                motor.EnvioAntecipado = antecipado;
                motor.Le(caminho, [](const QStringList& l) { return std::make_unique<Leitura447>(l); });
                mensagens = messages.messages().mid(antes);
                EXPECT_FALSE(banco().inTransaction());
                db::MemDataSet& q = inconsistencias.Q_Inconsistencia;
                for (q.first(); !q.eof(); q.next())
                    lista << QStringLiteral("%1|%2|%3|%4").arg(q.field(u"LINHA").asString(), q.field(u"POSICAO").asString(),
                                                             q.field(u"CONTEUDO").asString(), q.field(u"ERRO").asString());
            } else {
                const Resultado r = le(caminho, id, idLayout);
                mensagens = r.mensagens;
                lista = r.linhas;
            }
            const std::string onde = " from zorla_ven.importacao_produto_arquivo where id_importacao_produto = " + std::to_string(id);
            const std::string guardados = scalar("select count(*)" + onde);
            if (!mensagens.isEmpty())
                EXPECT_EQ(guardados, "0") << mensagens.join(u'\n').toStdString();
            vistos << mensagens.join(u'\n') + C("\nlista: ") + lista.join(u'\n') + C("\ntexto: ")
                          + QString::fromStdString(guardados + " " + scalar("select coalesce(string_agg(arquivo, '|'), '-')" + onde));
            // The same boxes free for the other reading of the same bytes.
            seed->exec(C("delete from zorla_ven.importacao_produto_item where id_importacao_produto_arquivo in "
                         "(select id_importacao_produto_arquivo from zorla_ven.importacao_produto_arquivo where id_importacao_produto = $1)"),
                       {id});
            seed->exec(C("delete from zorla_ven.importacao_produto_arquivo where id_importacao_produto = $1"), {id});
        }
        EXPECT_EQ(vistos[1], vistos[0]);
    }
    leLimpo();
}

}  // namespace
