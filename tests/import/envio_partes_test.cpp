// The file row and its text go into the transaction while the client checks the file, on a thread
// of its own. Each reading below waits, inside a check, until the server has taken the pieces; it then fails
// at a later step (the structure, a content inconsistency, a NUL, another reading's claim, the connection
// lost): nothing of the file is stored, the messages are the readings' own, and the session reads the next
// file clean.
#include "LeituraUsuarioFixture.h"
#include "support/Linha447.h"

#include "framework/Concorrencia.h"
#include "import/readers/Leitura447.h"
#include "import/engine/MotorLeitura.h"
#include "import/boxes/TravaCaixas.h"
#include "platform/format/Text.h"

#include <QCryptographicHash>
#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using zorla::test::Caixa447;

namespace {

const QString kInconsistencias =
    QStringLiteral("Existem inconsistências no arquivo. Por favor verifique.\rProcessamento Cancelado !");
// The sending's last query: the copy of the file row, ended well; or, at a NUL, the deletion of the row it cut.
const std::string kCopiaDoArquivo = "%COPY ZORLA_VEN.IMPORTACAO_PRODUTO_ARQUIVO%";
const std::string kCopiaDesfeita = "DELETE FROM ZORLA_VEN.IMPORTACAO_PRODUTO_ARQUIVO%";
const QString kPerdida = QStringLiteral("A conexão com o banco de dados foi perdida: nada do que estava em andamento "
                                        "foi gravado.");

// A progress that runs a step once, at the first value of the bar or at a status text.
class ProgressoEspera : public ProgressoImportacao {
public:
    QString noStatus;                  // the status text that runs it; empty: the bar's first value
    std::function<void()> passo;
    void MostraStatus(const QString& texto) override
    {
        if (!noStatus.isEmpty() && texto == noStatus)
            roda();
    }
    void DefineFaixa(int) override { valor_ = 0; }
    void DefinePosicao(int v) override
    {
        valor_ = v;
        if (noStatus.isEmpty() && v > 0)
            roda();
    }
    int Posicao() const override { return valor_; }
    void MostraAmpulheta() override {}
    void RestauraCursor() override {}

private:
    void roda()
    {
        if (passo)
            std::exchange(passo, nullptr)();
    }
    int valor_ = 0;
};

class EnvioPartesTest : public LeituraUsuarioTest {
protected:
    void SetUp() override
    {
        LeituraUsuarioTest::SetUp();
        if (!integracaoPronta) {
            seed->integracao({.cnpj = QStringLiteral("12345678000195"), .especies = {{1, 10}}, .idades = {{3, 30}}});
            integracaoPronta = true;
        }
        fornecedor447 = seed->fornecedor({.layout = 1});
        seed->produto({.fornecedor = fornecedor447, .codigoFornecedor = QStringLiteral("A100")});
    }
    static Caixa447 caixa447()
    {
        Caixa447 c;
        c.caixa = QStringLiteral("%1").arg(++ultima447, 10, 10, QLatin1Char('0'));
        return c;
    }
    QString arquivo447(const QString& nome, const std::vector<Caixa447>& caixas)
    {
        QStringList linhas;
        for (const Caixa447& c : caixas)
            linhas << c.linha();
        const QString caminho = folder.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
        return caminho;
    }
    // Waits, from another session, until the host's session has run a query `like` the pattern last and waits
    // for the next statement: what the sending's thread sent while this thread is still in its checks.
    void esperaUltimo(const std::string& comeco)
    {
        const std::string pid = std::to_string(PQbackendPID(host.get()));
        QElapsedTimer relogio;
        relogio.start();
        for (;;) {
            const std::string n = scalar("select count(*) from (select pg_sleep(0.005)) s, pg_stat_activity where pid = "
                                         + pid + " and state = 'idle in transaction' and query like '" + comeco + "'");
            if (n == "1")
                return;
            ASSERT_LT(relogio.elapsed(), 20000) << "the session never ran " << comeco << " during the checks" << scalar("select state || ' ' || query from pg_stat_activity where pid = " + pid);
        }
    }
    // Another user takes the import's row (as its generation, its undo or its removal does), waiting no more
    // than 300 ms: "taken", or the server's refusal.
    std::string tomaImportacao(qint64 id)
    {
        const zorla::test::PgConnPtr outra = testDb->connect();
        zorla::test::execOrThrow(outra.get(), "set lock_timeout = '300ms'");
        zorla::test::execOrThrow(outra.get(), "begin");
        const std::string sql =
            "select 1 from zorla_ven.importacao_produto where id_importacao_produto = " + std::to_string(id) + " for update";
        PGresult* r = PQexec(outra.get(), sql.c_str());
        const std::string tomada =
            PQresultStatus(r) == PGRES_TUPLES_OK ? std::string("taken") : std::string(PQresultErrorMessage(r));
        PQclear(r);
        zorla::test::execOrThrow(outra.get(), "rollback");
        return tomada;
    }
    void terminaSessao()
    {
        testDb->terminateSession(host.get());
    }
    void restauraSessao()
    {
        PQreset(host.get());
        ASSERT_EQ(PQstatus(host.get()), CONNECTION_OK);
        zorla::test::execOrThrow(host.get(), "select pkg_zorla.set_empresa(1)");
    }
    // Reads a file of the 447 layout; `progresso` runs its step during the checks.
    Resultado le447(const QString& caminho, qint64 id, ProgressoEspera& progresso)
    {
        ListaInconsistencia lista;
        Resultado r;
        CabecalhoLeitura cabecalho{.fornecedor = double(fornecedor447), .idImportacao = double(id), .idLayout = 1};
        cabecalho.MarcaDivergente = [&] {
            r.divergente = true;
            seed->exec(QStringLiteral("update zorla_ven.importacao_produto set status = 'D' where id_importacao_produto = $1"), {id});
        };
        TelaLeitura tela{.SelecionaCaminho = {}, .HabilitaInconsistencia = [&] { r.habilitado = true; }, .ClicaInconsistencia = {}};
        const int antes = int(messages.messages().size());
        MotorLeitura motor(cabecalho, lista, progresso, messages, tela);
        motor.Le(caminho, [](const QStringList& l) { return std::make_unique<Leitura447>(l); });
        r.mensagens = messages.messages().mid(antes);
        EXPECT_FALSE(banco().inTransaction());
        return r;
    }
    // A clean file read in the same session: stored whole.
    void leLimpo447()
    {
        const qint64 id = seed->importacao({.fornecedor = fornecedor447, .layout = 1, .status = QStringLiteral("P")});
        ProgressoEspera p;
        const Resultado r = le447(arquivo447(QStringLiteral("LIMPO.TXT"), {caixa447(), caixa447()}), id, p);
        EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
        EXPECT_EQ(arquivos(id), "1");
        EXPECT_EQ(coluna(id, "1"), "1|1");
    }
    static inline bool integracaoPronta = false;
    static inline qint64 ultima447 = 71000000;
    qint64 fornecedor447 = 0;
};

TEST_F(EnvioPartesTest, ABuiltInReadingWhosePiecesWentDuringItsChecksFailsLaterWithItsOwnMessage)
{
    const QString conteudo = QStringLiteral("Verificando integridade do conteúdo do arquivo...");
    const std::string enviado = kCopiaDoArquivo;
    struct Caso {
        const char* nome;
        std::function<void(Caixa447&)> muda;  // the second box
        std::string ultimo;                   // the sending's last statement
        std::function<void(const Caixa447&)> durante;  // once the pieces went, still in the checks
        std::function<void(const QStringList&)> confere;
        bool perdeConexao = false;
    };
    zorla::test::PgConnPtr outra;  // another reading's transaction, holding its claim
    const Caso casos[] = {
        {"a product code not configured", [](Caixa447& c) { c.produto = QStringLiteral("Z999"); }, enviado, {},
         [](const QStringList& m) { EXPECT_EQ(m, QStringList{kInconsistencias}); }},
        // The piece holding the NUL is never sent: the check names it.
        {"a NUL outside every key", [](Caixa447& c) { c.sif = QStringLiteral("12") + QChar(u'\0') + QStringLiteral("4"); },
         kCopiaDesfeita, {},
         [](const QStringList& m) { EXPECT_EQ(m, QStringList{kInconsistencias}); }},
        {"a box another reading claims", {}, enviado,
         [&](const Caixa447& c) {
             outra = testDb->connect();
             zorla::test::execOrThrow(outra.get(), "begin");
             zorla::test::execOrThrow(outra.get(), "insert into zorla_ven.importacao_caixa_reserva (chave) values ("
                                                       + std::to_string(ChaveReservaCaixa(c.caixa)) + ")");
         },
         [](const QStringList& m) { EXPECT_EQ(m, QStringList{MensagemConcorrencia}); }},
        {"the connection lost", {}, enviado, [&](const Caixa447&) { terminaSessao(); },
         [](const QStringList& m) {
             ASSERT_EQ(m.size(), 1);
             EXPECT_EQ(m[0], kPerdida);
         },
         true},
    };
    qputenv("ZORLA_LOCK_TIMEOUT_MS", "300");
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Caixa447 a = caixa447();
        Caixa447 b = caixa447();
        if (caso.muda)
            caso.muda(b);
        const qint64 id = seed->importacao({.fornecedor = fornecedor447, .layout = 1, .status = QStringLiteral("P")});
        ProgressoEspera progresso;
        progresso.noStatus = conteudo;
        bool enviou = false;
        progresso.passo = [&] {
            esperaUltimo(caso.ultimo);
            enviou = true;
            if (caso.durante)
                caso.durante(b);
        };
        const Resultado r = le447(arquivo447(QStringLiteral("PARTES.TXT"), {a, b}), id, progresso);
        EXPECT_TRUE(enviou);
        caso.confere(r.mensagens);
        outra.reset();
        if (caso.perdeConexao) {
            restauraSessao();
            EXPECT_EQ(status(id), "P") << "the import as the database holds it";
        } else {
            EXPECT_EQ(status(id), "D");
        }
        EXPECT_EQ(arquivos(id), "0");
        EXPECT_EQ(scalar("select count(*) from zorla_ven.importacao_produto_item where numero_caixa = '"
                         + a.caixa.toStdString() + "'"),
                  "0");
        leLimpo447();
    }
    qunsetenv("ZORLA_LOCK_TIMEOUT_MS");
}

// A user reading whose pieces went while its contents were checked, refused by a row of its contents (a box number
// not informed): nothing is stored; a clean file then reads whole in the same session.
TEST_F(EnvioPartesTest, AUserReadingWhosePiecesWentDuringItsChecksIsRefusedAfterwardsAndStoresNothing)
{
    // The third line's box is not informed; the first line's step waits for the pieces.
    const qint64 idLayout = layout(u'P', {{C("NUMERO_CAIXA"), C("X")}, {C("SEXO"), C("X")}});
    const auto linha = [this] { return caixa() + QStringLiteral(";M"); };
    for (const bool falha : {true, false}) {
        SCOPED_TRACE(falha ? "a row of the contents" : "clean, in the same session");
        const QStringList linhas{linha(), linha(), falha ? QStringLiteral("0000000000;M") : linha()};
        const qint64 id = importacao();
        ProgressoEspera progresso;
        bool enviou = false;
        progresso.passo = [&] {
            esperaUltimo(kCopiaDoArquivo);
            enviou = true;
        };
        ListaInconsistencia lista;
        CabecalhoLeitura cabecalho{.fornecedor = double(fornecedor), .idImportacao = double(id), .idLayout = double(idLayout)};
        const int antes = int(messages.messages().size());
        LeituraDelimitada leitor(cabecalho, lista, progresso, messages, TelaLeitura{});
        leitor.ImportaArquivoPontoVirgula(arquivo(C("partes.txt"), linhas), int(idLayout));
        EXPECT_TRUE(enviou);
        EXPECT_FALSE(banco().inTransaction());
        const QStringList mensagens = messages.messages().mid(antes);
        if (falha) {
            EXPECT_EQ(mensagens, QStringList{C("Existem inconsistências no arquivo.\rProcessamento Cancelado !")});
            EXPECT_EQ(arquivos(id), "0");
        } else {
            EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u'\n').toStdString();
            EXPECT_EQ(arquivos(id), "1");
            EXPECT_EQ(coluna(id, "1"), "1|1|1");
        }
    }
}

}  // namespace

namespace {

TEST_F(EnvioPartesTest, AJsonFileChangedWhileItsPiecesGoIsRefusedAndAnUnchangedOneIsStoredAsRead)
{
    // The first object's step waits for the pieces (read again from the file by the sending), then changes
    // the file or not: a file no longer the one parsed stores nothing, whether the sending read it before or
    // after the change.
    const qint64 idLayout = layout(u'J', {{C("NUMERO_CAIXA"), C("X")}, {C("SEXO"), C("X")}});
    for (const bool altera : {true, false}) {
        SCOPED_TRACE(altera ? "changed" : "unchanged");
        const qint64 id = importacao();
        const QByteArray texto = C("[{\"c\": \"%1\", \"s\": \"M\"},\n {\"c\": \"%2\", \"s\": \"F\"}]\n")
                                     .arg(caixa(), caixa())
                                     .toUtf8();
        const QString caminho = folder.filePath(C("partes.json"));
        {
            QFile f(caminho);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(texto);
        }
        ProgressoEspera progresso;
        bool enviou = false;
        progresso.passo = [&] {
            esperaUltimo(kCopiaDoArquivo);
            enviou = true;
            if (altera) {
                QFile f(caminho);
                EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(QByteArray(texto).replace("\"M\"", "\"X\""));
            }
        };
        ListaInconsistencia lista;
        CabecalhoLeitura cabecalho{.fornecedor = double(fornecedor), .idImportacao = double(id), .idLayout = double(idLayout)};
        const int antes = int(messages.messages().size());
        LeituraDelimitada leitor(cabecalho, lista, progresso, messages, TelaLeitura{});
        leitor.ImportaArquivoJSON(caminho, int(idLayout));
        EXPECT_TRUE(enviou);
        EXPECT_FALSE(banco().inTransaction());
        const QStringList mensagens = messages.messages().mid(antes);
        if (altera) {
            EXPECT_EQ(mensagens,
                      QStringList{C("O arquivo foi alterado durante a leitura. Nada foi gravado.\rProcessamento Cancelado !")});
            EXPECT_EQ(arquivos(id), "0");
        } else {
            EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u'\n').toStdString();
            EXPECT_EQ(coluna(id, "sexo"), "M|F");
            EXPECT_EQ(scalar("select arquivo from zorla_ven.importacao_produto_arquivo where id_importacao_produto = "
                             + std::to_string(id)),
                      QByteArray(texto).replace("\n", "\r\n").toStdString());
        }
    }
}

}  // namespace

namespace {

// The session ended while the file is checked: once the pieces went (the loss then shows at the rollback), or
// before the sending began (its first statement meets the loss, which the stop then drops). The checks refuse
// the file without another statement (a NUL, a structure stop; the latter found before anything is sent). Nothing
// can be stored, the header's mark included: the header stays as the database holds it, and the reading shows one
// box (the loss, or the stop's own box when it showed one).
TEST_F(EnvioPartesTest, TheSessionEndedDuringTheChecksOfARefusedFileLeavesTheHeaderAsTheDatabaseHoldsIt)
{
    const qint64 idLayout = layout(u'P', {{C("NUMERO_CAIXA"), C("X")}, {C("SEXO"), C("X")}});
    const QString parada = QStringLiteral("Layout fora do Padrão. Náo encontrado Delimitador \";\"");
    struct Caso {
        const char* nome;
        bool embutido;
    };
    for (const Caso caso : {Caso{"a NUL in a built-in layout's line", true}, Caso{"a user layout's structure stop", false}})
    for (const bool antes : {false, true}) {
        if (!caso.embutido && !antes)
            continue;  // a structure stop comes before any piece is sent
        SCOPED_TRACE(caso.nome);
        SCOPED_TRACE(antes ? "ended before the sending" : "ended once the pieces went");
        ProgressoEspera progresso;
        progresso.passo = [&] {
            if (!antes)
                esperaUltimo(caso.embutido ? kCopiaDesfeita : kCopiaDoArquivo);
            terminaSessao();
        };
        if (antes)
            progresso.noStatus = QStringLiteral("Verificando integridade da estrutura do arquivo...");
        Resultado r;
        qint64 id = 0;
        if (caso.embutido) {
            Caixa447 b = caixa447();
            b.campos[{261, 1}] = QString(QChar(u'\0'));
            id = seed->importacao({.fornecedor = fornecedor447, .layout = 1, .status = QStringLiteral("P")});
            if (!antes)
                progresso.noStatus = QStringLiteral("Verificando integridade do conteúdo do arquivo...");
            r = le447(arquivo447(QStringLiteral("NULO.TXT"), {caixa447(), b}), id, progresso);
            EXPECT_TRUE(r.habilitado) << "the list of the file's faults is still shown";
        } else {
            id = importacao();
            ListaInconsistencia lista;
            CabecalhoLeitura cabecalho{.fornecedor = double(fornecedor), .idImportacao = double(id), .idLayout = double(idLayout)};
            cabecalho.MarcaDivergente = [&] { r.divergente = true; };
            const int vistas = int(messages.messages().size());
            LeituraDelimitada leitor(cabecalho, lista, progresso, messages, TelaLeitura{});
            leitor.ImportaArquivoPontoVirgula(
                arquivo(C("parada.txt"), {caixa() + C(";M"), caixa() + C(";M"), C("sem delimitador")}), int(idLayout));
            r.mensagens = messages.messages().mid(vistas);
        }
        ASSERT_EQ(r.mensagens.size(), 1) << r.mensagens.join(u'\n').toStdString();
        if (caso.embutido)
            EXPECT_EQ(r.mensagens[0], kPerdida);
        else
            EXPECT_EQ(r.mensagens[0], parada);
        EXPECT_FALSE(r.divergente) << "the header cannot be saved without the connection";
        restauraSessao();
        EXPECT_EQ(status(id), "P");
        EXPECT_EQ(arquivos(id), "0");
        leLimpo447();
    }
}

}  // namespace

namespace {

// A role that may not create temporary tables reads a built-in layout's file too: its whole text, in
// Windows-1252 or UTF-8 with its mark, bound to the file row's insert, stored as the lines read with CR LF.
TEST_F(EnvioPartesTest, ABuiltInReadingByARoleWithoutTemporaryTablesStoresTheTextAsRead)
{
    seed->execAsSuperuser(QStringLiteral("revoke temporary on database \"%1\" from public").arg(QString::fromUtf8(scalar("select current_database()"))));
    seed->execAsSuperuser(QStringLiteral("grant select on public.dual to zorla_user"));
    banco().execScript(QStringLiteral("SET ROLE zorla_user"));
    ASSERT_EQ(scalar("select has_database_privilege('zorla_user', current_database(), 'TEMPORARY')"), "f");
    for (const bool cp1252 : {true, false}) {
        SCOPED_TRACE(cp1252 ? "Windows-1252" : "UTF-8 with its mark");
        Caixa447 a = caixa447();
        a.campos[{261, 60}] = QStringLiteral("AÇOUGUE SÃO JOSÉ");
        const Caixa447 b = caixa447();
        const QString texto = a.linha() + u'\n' + b.linha();
        const QString caminho = folder.filePath(QStringLiteral("SEMTEMP.TXT"));
        {
            QFile f(caminho);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(cp1252 ? fmt::encodeWindows1252(texto) : "\xEF\xBB\xBF" + texto.toUtf8());
        }
        const qint64 id = seed->importacao({.fornecedor = fornecedor447, .layout = 1, .status = QStringLiteral("P")});
        ProgressoEspera progresso;
        const Resultado r = le447(caminho, id, progresso);
        EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
        EXPECT_EQ(QString::fromStdString(scalar("select arquivo from zorla_ven.importacao_produto_arquivo "
                                                "where id_importacao_produto = " + std::to_string(id))),
                  a.linha() + QStringLiteral("\r\n") + b.linha() + QStringLiteral("\r\n"));
        EXPECT_EQ(coluna(id, "1"), "1|1");
    }
    banco().execScript(QStringLiteral("RESET ROLE"));
}

}  // namespace

namespace {

// A text large enough for the server to compress it, read by a built-in layout and by a user layout: stored as
// the lines read with CR LF, compressed with LZ4 where the server offers it (else with its own method), and
// the file row holds that value as the join compressed it.
TEST_F(EnvioPartesTest, ALargeFileIsStoredAsReadAndCompressedOnceWithTheFastestMethodTheServerHas)
{
    const std::string metodo =
        scalar("select case when 'lz4' = any(enumvals) then 'lz4' else 'pglz' end from pg_settings "
               "where name = 'default_toast_compression'");
    const auto confere = [&](qint64 id, const QString& esperado) {
        const std::string onde = " from zorla_ven.importacao_produto_arquivo where id_importacao_produto = "
                                 + std::to_string(id);
        ASSERT_EQ(arquivos(id), "1");
        EXPECT_EQ(QString::fromStdString(scalar("select md5(arquivo)" + onde)),
                  QString::fromLatin1(QCryptographicHash::hash(esperado.toUtf8(), QCryptographicHash::Md5).toHex()));
        EXPECT_EQ(scalar("select pg_column_compression(arquivo)" + onde), metodo);
    };
    {
        SCOPED_TRACE("built-in 447");
        std::vector<Caixa447> caixas;
        QString esperado;
        for (int i = 0; i < 600; ++i) {
            caixas.push_back(caixa447());
            caixas.back().campos[{261, 60}] = QStringLiteral("AÇOUGUE SÃO JOSÉ");
            esperado += caixas.back().linha() + QStringLiteral("\r\n");
        }
        const qint64 id = seed->importacao({.fornecedor = fornecedor447, .layout = 1, .status = QStringLiteral("P")});
        ProgressoEspera progresso;
        const QString caminho = folder.filePath(QStringLiteral("GRANDE.TXT"));
        {
            QFile f(caminho);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(fmt::encodeWindows1252(esperado));
        }
        const Resultado r = le447(caminho, id, progresso);
        EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
        confere(id, esperado);
    }
    {
        SCOPED_TRACE("user semicolon layout");
        const qint64 idLayout = layout(u'P', {{C("NUMERO_CAIXA"), C("X")}, {C("SEXO"), C("X")}});
        QStringList linhas;
        for (int i = 0; i < 2000; ++i)
            linhas << caixa() + QStringLiteral(";M");
        const qint64 id = importacao();
        ProgressoEspera progresso;
        ListaInconsistencia lista;
        CabecalhoLeitura cabecalho{.fornecedor = double(fornecedor), .idImportacao = double(id), .idLayout = double(idLayout)};
        const int antes = int(messages.messages().size());
        LeituraDelimitada leitor(cabecalho, lista, progresso, messages, TelaLeitura{});
        leitor.ImportaArquivoPontoVirgula(arquivo(C("grande.txt"), linhas), int(idLayout));
        const QStringList mensagens = messages.messages().mid(antes);
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u'\n').toStdString();
        confere(id, linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    }
}

}  // namespace

namespace {

// The session ended by an administrator while the reading's claims wait for another reading's claim of one of
// its boxes: one box says the connection was lost, nothing of the file is stored, and once the session is back
// it reads the next file whole.
TEST_F(EnvioPartesTest, TheSessionEndedWhileTheClaimsWaitForAnotherReadingStoresNothingAndTheNextFileIsRead)
{
    const Caixa447 a = caixa447();
    const Caixa447 b = caixa447();
    const zorla::test::PgConnPtr outra = testDb->connect();
    zorla::test::execOrThrow(outra.get(), "begin");
    zorla::test::execOrThrow(outra.get(), "insert into zorla_ven.importacao_caixa_reserva (chave) values ("
                                              + std::to_string(ChaveReservaCaixa(b.caixa)) + ")");
    const std::string pid = std::to_string(PQbackendPID(host.get()));
    // Another administrator's session: waits until the host's session waits for the claim, then ends it.
    std::atomic<bool> terminou = false;
    std::thread adm([this, pid, &terminou] {
        const zorla::test::PgConnPtr c = testDb->connect();
        const std::string n = zorla::test::scalarOrThrow(
            c.get(), "do $$ begin for i in 1..4000 loop perform pg_stat_clear_snapshot(); exit when exists "
                     "(select 1 from pg_stat_activity where pid = " + pid
                     + " and wait_event_type = 'Lock'); perform pg_sleep(0.005); end loop; end $$; "
                       "select pg_terminate_backend(" + pid + ") from pg_stat_activity where pid = " + pid
                     + " and wait_event_type = 'Lock'");
        terminou = n == "t";
    });
    const qint64 id = seed->importacao({.fornecedor = fornecedor447, .layout = 1, .status = QStringLiteral("P")});
    ProgressoEspera progresso;
    qputenv("ZORLA_LOCK_TIMEOUT_MS", "30000");
    const Resultado r = le447(arquivo447(QStringLiteral("ESPERA.TXT"), {a, b}), id, progresso);
    qunsetenv("ZORLA_LOCK_TIMEOUT_MS");
    adm.join();
    EXPECT_TRUE(terminou) << "the session never waited for the other reading's claim";
    ASSERT_EQ(r.mensagens.size(), 1) << r.mensagens.join(u'\n').toStdString();
    EXPECT_EQ(r.mensagens[0], kPerdida);
    restauraSessao();
    zorla::test::execOrThrow(outra.get(), "rollback");
    EXPECT_EQ(status(id), "P");
    EXPECT_EQ(arquivos(id), "0");
    EXPECT_EQ(scalar("select count(*) from zorla_ven.importacao_caixa_reserva"), "0");
    leLimpo447();
}

// The text joined from many pieces, where the server offers LZ4, where it does not (the session's view of the
// settings shadowed by its own) and where the role may not read the settings: stored as read every time,
// compressed with LZ4 only where the session can see that the server offers it.
TEST_F(EnvioPartesTest, TheTextOfManyPiecesIsStoredAsReadWithOrWithoutLz4)
{
    seed->execAsSuperuser(QStringLiteral("create schema if not exists sem_lz4"));
    seed->execAsSuperuser(QStringLiteral("create or replace view sem_lz4.pg_settings as select 'default_toast_compression'::text "
                                         "as name, array['pglz']::text[] as enumvals"));
    seed->execAsSuperuser(QStringLiteral("grant usage on schema sem_lz4 to public"));
    seed->execAsSuperuser(QStringLiteral("grant select on sem_lz4.pg_settings to public"));
    // The reading's statements as the library's own role sends them (its sequences read through DUAL).
    seed->execAsSuperuser(QStringLiteral("grant select on public.dual to zorla_user"));
    const QString caminho = QString::fromStdString(scalar("select current_setting('search_path')"));
    const std::string servidor =
        scalar("select case when 'lz4' = any(enumvals) then 'lz4' else 'pglz' end from pg_settings "
               "where name = 'default_toast_compression'");
    const qint64 idLayout = layout(u'P', {{C("NUMERO_CAIXA"), C("X")}, {C("SEXO"), C("X")}});
    const struct {
        const char* nome;
        QString antes;    // the session's, before the reading
        QString depois;
        const char* concede;  // the database's, for the case
        const char* devolve;
        std::string metodo;
    } casos[] = {
        {"LZ4 as the server offers it", {}, {}, nullptr, nullptr, servidor},
        {"LZ4 not offered", C("SET search_path = sem_lz4, pg_catalog, %1").arg(caminho), C("RESET search_path"),
         nullptr, nullptr, "pglz"},
        {"the settings not readable by the role", C("SET ROLE zorla_user"), C("RESET ROLE"),
         "revoke select on pg_catalog.pg_settings from public", "grant select on pg_catalog.pg_settings to public",
         "pglz"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        if (caso.concede)
            seed->execAsSuperuser(QString::fromUtf8(caso.concede));
        if (!caso.antes.isEmpty())
            banco().execScript(caso.antes);
        QStringList linhas;
        for (int i = 0; i < 300; ++i)
            linhas << caixa() + (i % 3 ? C(";M") : C(";F"));
        const qint64 id = importacao();
        const Resultado r = le(arquivo(C("pecas.txt"), linhas), id, idLayout);
        if (!caso.depois.isEmpty())
            banco().execScript(caso.depois);
        if (caso.devolve)
            seed->execAsSuperuser(QString::fromUtf8(caso.devolve));
        EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
        const std::string onde = " from zorla_ven.importacao_produto_arquivo where id_importacao_produto = " + std::to_string(id);
        const QString esperado = linhas.join(C("\r\n")) + C("\r\n");
        EXPECT_EQ(QString::fromStdString(scalar("select md5(arquivo)" + onde)),
                  QString::fromLatin1(QCryptographicHash::hash(esperado.toUtf8(), QCryptographicHash::Md5).toHex()));
        EXPECT_EQ(scalar("select pg_column_compression(arquivo)" + onde), caso.metodo);
    }
}

}  // namespace

namespace {

// Another user holds the import's row (its screen's edit or generation, its deletion not yet committed) while a
// reading of a file into it runs: the file row's key to the import waits no longer than any other lock of the
// reading, the reading says what every lock wait says, nothing of the file is stored, the session's lock wait is
// its own again, and once the other user is done the same session reads the next file whole.
TEST_F(EnvioPartesTest, AReadingOfAnImportAnotherUserHoldsWaitsNoLongerThanTheSettingAndStoresNothing)
{
    const qint64 idLayout = layout(u'P', {{C("NUMERO_CAIXA"), C("X")}, {C("SEXO"), C("X")}});
    const struct {
        const char* nome;
        const char* trava;  // the other user's statement on import %1
    } travas[] = {
        {"its row held for update", "select 1 from zorla_ven.importacao_produto where id_importacao_produto = %1 for update"},
        {"its deletion not committed", "delete from zorla_ven.importacao_produto where id_importacao_produto = %1"},
    };
    const auto esperaDaSessao = [] {
        const db::PgResultPtr r = banco().execute(QStringLiteral("SHOW lock_timeout"));
        return std::string(PQgetvalue(r.get(), 0, 0));
    };
    const std::string esperaAntes = esperaDaSessao();
    // A reading that waited on would end at this bound, with another message, instead of holding the test.
    zorla::test::execOrThrow(host.get(), "set statement_timeout = '20s'");
    qputenv("ZORLA_LOCK_TIMEOUT_MS", "300");
    for (const auto& trava : travas) {
        for (const bool embutido : {true, false}) {
            SCOPED_TRACE(std::string(trava.nome) + (embutido ? ", built-in layout" : ", user layout"));
            const qint64 id = embutido ? seed->importacao({.fornecedor = fornecedor447, .layout = 1, .status = C("P")})
                                       : importacao();
            const zorla::test::PgConnPtr outra = testDb->connect();
            zorla::test::execOrThrow(outra.get(), "begin");
            zorla::test::execOrThrow(outra.get(), QString::fromUtf8(trava.trava).arg(id).toStdString());
            // The readers themselves, without the header's mark (the other user holds the row it would change).
            ListaInconsistencia lista;
            ProgressoEspera progresso;
            CabecalhoLeitura cabecalho{.fornecedor = double(embutido ? fornecedor447 : fornecedor),
                                       .idImportacao = double(id),
                                       .idLayout = double(embutido ? 1 : idLayout)};
            const int antes = int(messages.messages().size());
            if (embutido) {
                MotorLeitura motor(cabecalho, lista, progresso, messages, TelaLeitura{});
                motor.Le(arquivo447(C("TRAVADA.TXT"), {caixa447(), caixa447()}),
                         [](const QStringList& l) { return std::make_unique<Leitura447>(l); });
            } else {
                LeituraDelimitada leitor(cabecalho, lista, progresso, messages, TelaLeitura{});
                leitor.ImportaArquivoPontoVirgula(arquivo(C("travada.txt"), {caixa() + C(";M"), caixa() + C(";F")}),
                                                  int(idLayout));
            }
            EXPECT_EQ(messages.messages().mid(antes), QStringList{MensagemConcorrencia});
            EXPECT_FALSE(banco().inTransaction());
            EXPECT_EQ(esperaDaSessao(), esperaAntes);
            zorla::test::execOrThrow(outra.get(), "rollback");
            EXPECT_EQ(status(id), "P");
            EXPECT_EQ(arquivos(id), "0");
        }
    }
    qunsetenv("ZORLA_LOCK_TIMEOUT_MS");
    zorla::test::execOrThrow(host.get(), "reset statement_timeout");
    leLimpo447();
    const qint64 limpa = importacao();
    const Resultado r = le(arquivo(C("limpa.txt"), {caixa() + C(";M")}), limpa, idLayout);
    EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
    EXPECT_EQ(arquivos(limpa), "1");
}

}  // namespace

namespace {

// The session's own compression method, whatever the host set it to, is the same after a reading, stored or
// stopped at a NUL in its text; a text is stored with the session's method where that is LZ4 already, and with
// LZ4 in place of pglz where the server offers it.
TEST_F(EnvioPartesTest, TheSessionsCompressionMethodIsItsOwnAgainAfterAReadingStoredOrStopped)
{
    const std::string servidor =
        scalar("select case when 'lz4' = any(enumvals) then 'lz4' else 'pglz' end from pg_settings "
               "where name = 'default_toast_compression'");
    const qint64 idLayout = layout(u'P', {{C("NUMERO_CAIXA"), C("X")}, {C("DESCRICAO"), C("X")}});
    const auto metodo = [] {
        const db::PgResultPtr r = banco().execute(QStringLiteral("SHOW default_toast_compression"));
        return std::string(PQgetvalue(r.get(), 0, 0));
    };
    for (const std::string& daSessao : {std::string("pglz"), servidor}) {
        for (const bool nulo : {false, true}) {
            SCOPED_TRACE(daSessao + (nulo ? ", a NUL in the text" : ", stored"));
            banco().execScript(QString::fromStdString("SET default_toast_compression = " + daSessao));
            QStringList linhas;
            for (int i = 0; i < 300; ++i)
                linhas << caixa() + C(";LINHA DE TEXTO COMPRIMIVEL");
            if (nulo)
                linhas[200] = caixa() + C(";COM ") + QChar(u'\0') + C(" NUL");
            const qint64 id = importacao();
            const Resultado r = le(arquivo(C("metodo.txt"), linhas), id, idLayout);
            EXPECT_EQ(metodo(), daSessao);
            if (nulo) {
                EXPECT_EQ(r.mensagens, QStringList{C("Existem inconsistências no arquivo.\rProcessamento Cancelado !")});
                EXPECT_EQ(arquivos(id), "0");
            } else {
                EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
                EXPECT_EQ(scalar("select pg_column_compression(arquivo) from zorla_ven.importacao_produto_arquivo "
                                 "where id_importacao_produto = " + std::to_string(id)),
                          servidor);
            }
        }
    }
    banco().execScript(QStringLiteral("RESET default_toast_compression"));
}

}  // namespace

namespace {

// A message service that runs a step while its first box is up (the user has not closed it yet), then logs
// the box as the scripted service does.
class MensagensComPasso : public ui::MessageService {
public:
    explicit MensagensComPasso(ui::ScriptedMessageService& registro) : registro_(registro) {}
    std::function<void()> passo;
    void show(ui::MsgKind kind, const QString& text, const QString& title = {}) override
    {
        if (passo)
            std::exchange(passo, nullptr)();
        registro_.show(kind, text, title);
    }
    ui::Button ask(const QString& text, ui::Buttons buttons, ui::MsgKind kind = ui::MsgKind::Confirmation,
                   const QString& title = {}) override
    {
        return registro_.ask(text, buttons, kind, title);
    }
    void beep() override { registro_.beep(); }

private:
    ui::ScriptedMessageService& registro_;
};

// A user reading stopped by its file's structure shows its box while the user reads it, holding nothing of the
// import: meanwhile another user takes the import's row at once (its generation, its undo, its removal do not wait
// on a box), and nothing of the file is stored. A line or an object that breaks the structure stops the reading
// before the file is loaded and before any of it is sent; a field listed twice in a JSON layout stops it once the
// file row went to the server.
TEST_F(EnvioPartesTest, AUserReadingsStopBoxHoldsNothingOfTheImportWhileTheUserReadsIt)
{
    const qint64 ponto = layout(u'P', {{C("NUMERO_CAIXA"), C("X")}, {C("SEXO"), C("X")}});
    const qint64 json = layout(u'J', {{C("NUMERO_CAIXA"), C("X")}, {C("SEXO"), C("X")}});
    const qint64 duplicado = layout(u'J', {{C("NUMERO_CAIXA"), C("X")}, {C("SEXO"), C("X")}, {C("SEXO"), C("X")}});
    const struct {
        const char* nome;
        qint64 layout;
        bool enviado;  // the stop comes once the file row went
        QString mensagem;
    } casos[] = {
        {"a line without its delimiter", ponto, false, C("Layout fora do Padrão. Náo encontrado Delimitador \";\"")},
        {"an object with a pair too few", json, false, C("Layout fora do Padrão. Quantidade de Campos Fora do Layout.")},
        {"a field listed twice", duplicado, true, C("Campo SEXO está duplicado! Verifique o Layout de Importação!")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const qint64 id = importacao();
        const QString caminho =
            caso.layout == ponto
                ? arquivo(C("parada.txt"), {caixa() + C(";M"), caixa() + C(";F"), C("sem delimitador")})
                : caso.layout == json
                ? arquivo(C("parada.json"), {C("[{\"c\": \"%1\", \"s\": \"M\"},").arg(caixa()), C(" {\"c\": \"%1\"}]").arg(caixa())})
                : arquivo(C("parada.json"), {C("[{\"c\": \"%1\", \"s\": \"M\", \"t\": \"M\"}]").arg(caixa())});
        ProgressoEspera progresso;
        bool enviou = false;
        if (caso.enviado) {
            progresso.noStatus = C("Verificando integridade do conteúdo do arquivo...");
            progresso.passo = [&] {
                esperaUltimo(kCopiaDoArquivo);
                enviou = true;
            };
        }
        MensagensComPasso mensagens(messages);
        std::string tomada = "the box was never shown";
        mensagens.passo = [&] {
            tomada = tomaImportacao(id);
        };
        ListaInconsistencia lista;
        CabecalhoLeitura cabecalho{.fornecedor = double(fornecedor), .idImportacao = double(id), .idLayout = double(caso.layout)};
        const int antes = int(messages.messages().size());
        LeituraDelimitada leitor(cabecalho, lista, progresso, mensagens, TelaLeitura{});
        if (caso.layout != ponto)
            leitor.ImportaArquivoJSON(caminho, int(caso.layout));
        else
            leitor.ImportaArquivoPontoVirgula(caminho, int(caso.layout));
        EXPECT_EQ(enviou, caso.enviado);
        EXPECT_EQ(leitor.tempos().carregados, 0) << "the file is never held whole";
        EXPECT_EQ(tomada, "taken");
        EXPECT_EQ(messages.messages().mid(antes), QStringList{caso.mensagem});
        EXPECT_FALSE(banco().inTransaction());
        EXPECT_EQ(arquivos(id), "0");
    }
    const qint64 limpa = importacao();
    const Resultado r = le(arquivo(C("limpa.txt"), {caixa() + C(";M")}), limpa, ponto);
    EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
    EXPECT_EQ(arquivos(limpa), "1");
}

// A built-in reading stopped by its file's structure shows its box while the user reads it holding nothing of
// the import, in plain ASCII (whose text would go as soon as its bytes are read) or in Windows-1252: the stop is
// found before the file is loaded and before any of it is sent; another user takes the import's row at once, and
// nothing is stored.
TEST_F(EnvioPartesTest, ABuiltInReadingsStructureStopBoxHoldsNothingOfTheImportWhileTheUserReadsIt)
{
    const struct {
        const char* nome;
        QString cliente;
    } casos[] = {{"plain ASCII", QStringLiteral("ACOUGUE SAO JOSE")}, {"Windows-1252", QStringLiteral("AÇOUGUE SÃO JOSÉ")}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const qint64 id = seed->importacao({.fornecedor = fornecedor447, .layout = 1, .status = QStringLiteral("P")});
        Caixa447 a = caixa447();
        a.campos[{261, 60}] = caso.cliente;
        const QString caminho = folder.filePath(QStringLiteral("CURTA.TXT"));
        {
            QFile f(caminho);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(fmt::encodeWindows1252(a.linha() + QStringLiteral("\r\n") + caixa447().linha().left(100)
                                           + QStringLiteral("\r\n")));
        }
        MensagensComPasso mensagens(messages);
        std::string tomada = "the box was never shown";
        mensagens.passo = [&] {
            tomada = tomaImportacao(id);
        };
        ListaInconsistencia lista;
        bool divergente = false;
        CabecalhoLeitura cabecalho{.fornecedor = double(fornecedor447), .idImportacao = double(id), .idLayout = 1};
        cabecalho.MarcaDivergente = [&] { divergente = true; };
        const int antes = int(messages.messages().size());
        ProgressoEspera progresso;
        MotorLeitura motor(cabecalho, lista, progresso, mensagens, TelaLeitura{});
        motor.EnvioAntecipado = 1;  // sent from the bytes whatever the file's size, were they loaded
        motor.Le(caminho, [](const QStringList& l) { return std::make_unique<Leitura447>(l); });
        EXPECT_EQ(motor.tempos().carregados, 0) << "the file is never held whole";
        EXPECT_EQ(tomada, "taken");
        EXPECT_EQ(messages.messages().mid(antes), QStringList{QStringLiteral("Não possui a quantidade mínima de caracteres necessários.")});
        EXPECT_TRUE(divergente);
        EXPECT_FALSE(banco().inTransaction());
        EXPECT_EQ(arquivos(id), "0");
        leLimpo447();
    }
}

// A real file of plain ASCII larger than one piece (20,000 lines of the 447 layout, about 9 MB), read with the
// reader's own sizes: its text goes from its bytes in several pieces, in place where its lines end in CR LF,
// joined again where they end otherwise, and is stored as its lines each followed by CR LF. The same file cut
// short on its last line stops at its structure as it is read in pieces, never loaded nor sent: its box alone,
// shown while another user may take the import's row, nothing stored, and the next file read clean.
TEST_F(EnvioPartesTest, ALargePlainAsciiFileIsStoredAsItsLinesAndItsStructureStopStoresNothing)
{
    constexpr int kLinhas = 20000;
    const auto md5 = [](const QByteArray& b) {
        return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex()).toStdString();
    };
    const auto itens = [this](qint64 id) {
        return scalar("select count(*) from zorla_ven.importacao_produto_item i join zorla_ven.importacao_produto_arquivo a "
                      "using (id_importacao_produto_arquivo) where a.id_importacao_produto = " + std::to_string(id));
    };
    const struct {
        const char* nome;
        const char* quebras[3];  // line i ends in quebras[i % 3]
        bool semFinal;           // the last line ends the file
        bool curta;              // the last line cut short: a structure stop
    } casos[] = {
        {"CR LF", {"\r\n", "\r\n", "\r\n"}, false, false},
        {"LF", {"\n", "\n", "\n"}, false, false},
        {"CR LF, LF and CR, the last line ending the file", {"\r\n", "\n", "\r"}, true, false},
        {"CR LF, the last line short", {"\r\n", "\r\n", "\r\n"}, false, true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        QByteArray bytes, esperado;
        bytes.reserve(kLinhas * 449);
        esperado.reserve(kLinhas * 449);
        for (int i = 0; i < kLinhas; ++i) {
            Caixa447 c = caixa447();
            c.campos[{261, 60}] = QStringLiteral("ACOUGUE \\N\t\\. SAO JOSE %1").arg(i);  // what the copy escapes
            QByteArray linha = c.linha().toLatin1();
            if (caso.curta && i == kLinhas - 1)
                linha.truncate(100);
            bytes += linha;
            if (!(caso.semFinal && i == kLinhas - 1))
                bytes += caso.quebras[i % 3];
            esperado += linha + "\r\n";
        }
        ASSERT_GT(bytes.size(), 2 * kTamanhoParteArquivo);
        const QString caminho = folder.filePath(QStringLiteral("GRANDE.TXT"));
        {
            QFile f(caminho);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(bytes), bytes.size());
        }
        bytes = QByteArray();
        const qint64 id = seed->importacao({.fornecedor = fornecedor447, .layout = 1, .status = QStringLiteral("P")});
        std::string tomada = "the box was never shown";
        MensagensComPasso mensagens(messages);
        mensagens.passo = [&] {
            const zorla::test::PgConnPtr outra = testDb->connect();
            zorla::test::execOrThrow(outra.get(), "set lock_timeout = '300ms'");
            zorla::test::execOrThrow(outra.get(), "begin");
            const std::string sql = "select 1 from zorla_ven.importacao_produto where id_importacao_produto = "
                                    + std::to_string(id) + " for update";
            PGresult* r = PQexec(outra.get(), sql.c_str());
            tomada = PQresultStatus(r) == PGRES_TUPLES_OK ? std::string("taken") : std::string(PQresultErrorMessage(r));
            PQclear(r);
            zorla::test::execOrThrow(outra.get(), "rollback");
        };
        ListaInconsistencia lista;
        CabecalhoLeitura cabecalho{.fornecedor = double(fornecedor447), .idImportacao = double(id), .idLayout = 1};
        const int antes = int(messages.messages().size());
        ProgressoEspera progresso;
        MotorLeitura motor(cabecalho, lista, progresso, mensagens, TelaLeitura{});
        motor.Le(caminho, [](const QStringList& l) { return std::make_unique<Leitura447>(l); });
        const QStringList vistas = messages.messages().mid(antes);
        EXPECT_FALSE(banco().inTransaction());
        if (caso.curta) {
            EXPECT_EQ(motor.tempos().carregados, 0);
            EXPECT_EQ(vistas, QStringList{QStringLiteral("Não possui a quantidade mínima de caracteres necessários.")});
            EXPECT_EQ(tomada, "taken");
            EXPECT_EQ(arquivos(id), "0");
            EXPECT_EQ(itens(id), "0");
            leLimpo447();
        } else {
            EXPECT_TRUE(vistas.isEmpty()) << vistas.join(u'\n').toStdString();
            ASSERT_EQ(arquivos(id), "1");
            EXPECT_EQ(scalar("select md5(arquivo) from zorla_ven.importacao_produto_arquivo where id_importacao_produto = "
                             + std::to_string(id)),
                      md5(esperado));
            EXPECT_EQ(itens(id), std::to_string(kLinhas));
        }
    }
}

// A reading stopped while another user holds the import's row (that user generating or removing the import) shows
// its box while the hold lasts: a structure stop comes before the file's text is sent (its row never waits for the
// hold), and a stop that comes once the text's row waits for the hold (a field listed twice in a JSON layout) does
// not wait the lock wait out before its box. Nothing is stored and the next file is read clean. (The hold ends at
// the box, or at the latest after 15 seconds, so that a reading that waited it out ends and fails here.)
TEST_F(EnvioPartesTest, AStopWhileAnotherUserHoldsTheImportShowsItsBoxWhileTheHoldLasts)
{
    const qint64 ponto = layout(u'P', {{C("NUMERO_CAIXA"), C("X")}, {C("SEXO"), C("X")}});
    const qint64 duplicado = layout(u'J', {{C("NUMERO_CAIXA"), C("X")}, {C("SEXO"), C("X")}, {C("SEXO"), C("X")}});
    qputenv("ZORLA_LOCK_TIMEOUT_MS", "60000");
    enum class Leitor { Embutido, Delimitado, JSON };
    const struct {
        const char* nome;
        Leitor leitor;
        QString mensagem;
    } casos[] = {
        {"built-in 447, its structure", Leitor::Embutido, C("Não possui a quantidade mínima de caracteres necessários.")},
        {"user semicolon layout, its structure", Leitor::Delimitado, C("Layout fora do Padrão. Náo encontrado Delimitador \";\"")},
        {"user JSON layout, a field listed twice", Leitor::JSON, C("Campo SEXO está duplicado! Verifique o Layout de Importação!")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const bool embutido = caso.leitor == Leitor::Embutido;
        const qint64 id = embutido ? seed->importacao({.fornecedor = fornecedor447, .layout = 1, .status = C("P")})
                                   : importacao();
        const QString caminho =
            embutido                           ? folder.filePath(C("PARADA.TXT"))
            : caso.leitor == Leitor::Delimitado ? arquivo(C("parada.txt"), {caixa() + C(";M"), C("sem delimitador")})
                                               : arquivo(C("parada.json"), {C("[{\"c\": \"%1\", \"s\": \"M\", \"t\": \"M\"}]").arg(caixa())});
        if (embutido) {
            QFile f(caminho);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write((caixa447().linha() + C("\r\n") + caixa447().linha().left(100) + C("\r\n")).toLatin1());
        }
        const zorla::test::PgConnPtr outra = testDb->connect();
        zorla::test::execOrThrow(outra.get(), "begin");
        zorla::test::execOrThrow(outra.get(), "select 1 from zorla_ven.importacao_produto where id_importacao_produto = "
                                                  + std::to_string(id) + " for update");
        std::mutex m;
        std::condition_variable cv;
        bool solta = false;
        const auto soltaTrava = [&] {
            std::lock_guard<std::mutex> l(m);
            if (!std::exchange(solta, true))
                zorla::test::execOrThrow(outra.get(), "rollback");
            cv.notify_all();
        };
        std::thread relogio([&] {
            std::unique_lock<std::mutex> l(m);
            if (!cv.wait_for(l, std::chrono::seconds(15), [&] { return solta; })) {
                solta = true;
                zorla::test::execOrThrow(outra.get(), "rollback");
            }
        });
        // The JSON reading's stop comes once the text's row waits for the hold.
        ProgressoEspera progresso;
        bool esperou = false;
        if (caso.leitor == Leitor::JSON) {
            progresso.noStatus = C("Verificando integridade do conteúdo do arquivo...");
            progresso.passo = [&] {
                const std::string pid = std::to_string(PQbackendPID(host.get()));
                for (int i = 0; i < 2000 && !esperou; ++i)
                    esperou = scalar("select count(*) from (select pg_sleep(0.005)) s, pg_stat_activity where pid = "
                                     + pid + " and wait_event_type = 'Lock'")
                              == "1";
            };
        }
        MensagensComPasso mensagens(messages);
        bool seguraNoQuadro = false;
        mensagens.passo = [&] {
            {
                std::lock_guard<std::mutex> l(m);
                seguraNoQuadro = !solta;
            }
            soltaTrava();
        };
        ListaInconsistencia lista;
        CabecalhoLeitura cabecalho{.fornecedor = double(embutido ? fornecedor447 : fornecedor),
                                   .idImportacao = double(id),
                                   .idLayout = double(embutido ? 1 : caso.leitor == Leitor::JSON ? duplicado : ponto)};
        const int antes = int(messages.messages().size());
        if (embutido) {
            MotorLeitura motor(cabecalho, lista, progresso, mensagens, TelaLeitura{});
            motor.EnvioAntecipado = 1;  // the text would go as soon as the bytes are read
            motor.Le(caminho, [](const QStringList& l) { return std::make_unique<Leitura447>(l); });
        } else {
            LeituraDelimitada leitor(cabecalho, lista, progresso, mensagens, TelaLeitura{});
            if (caso.leitor == Leitor::JSON)
                leitor.ImportaArquivoJSON(caminho, int(duplicado));
            else
                leitor.ImportaArquivoPontoVirgula(caminho, int(ponto));
        }
        soltaTrava();
        relogio.join();
        EXPECT_EQ(esperou, caso.leitor == Leitor::JSON) << "the text's row waits for the hold only once it is sent";
        EXPECT_TRUE(seguraNoQuadro) << "the box waited for the other user's hold to end";
        EXPECT_EQ(messages.messages().mid(antes), QStringList{caso.mensagem});
        EXPECT_FALSE(banco().inTransaction());
        EXPECT_EQ(arquivos(id), "0");
    }
    qunsetenv("ZORLA_LOCK_TIMEOUT_MS");
    leLimpo447();
    const qint64 limpa = importacao();
    const Resultado r = le(arquivo(C("limpa.txt"), {caixa() + C(";M")}), limpa, ponto);
    EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
    EXPECT_EQ(arquivos(limpa), "1");
}

}  // namespace
