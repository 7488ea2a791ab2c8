// Several plant users at once on one server: each user is a process of its own (zorla_sessao_teste) with its
// own library session and connection. Every race is made to happen: the test's own connection holds the
// order's row, the import's row or the claim of a box number, lets both users press their button, sees both
// wait for the lock in pg_stat_activity and only then lets go. Afterwards the data are checked in SQL: each
// expected box received once per closing, each box in at most one import that is not cancelled, the order's
// columns those of one operation, and no user told of a success that did not commit.
#include "support/Caminhos.h"
#include "import/ImportFixture.h"
#include "receipt/ReceiptFixture.h"
#include "support/ImportSeed.h"
#include "support/Linha447.h"

#include "framework/Concorrencia.h"
#include "import/boxes/TravaCaixas.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <random>

using namespace zorla;

namespace {

const QString kEncerrada = QStringLiteral(
    "erro|A Ordem de Recebimento 301 foi alterada por outro usuário (situação atual: Encerrada). Operação cancelada.");

// Another user: the helper process on its own connection. It opens its screen at once and presses the button
// on go(); resultado() is its last line, "ok" or "erro|messages".
class Usuario {
public:
    Usuario(const std::string& conninfo, const QString& nome, const QStringList& operacao, int esperaMs = 0)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        if (esperaMs > 0)
            env.insert(QStringLiteral("ZORLA_LOCK_TIMEOUT_MS"), QString::number(esperaMs));
        processo_.setProcessEnvironment(env);
        processo_.setProcessChannelMode(QProcess::SeparateChannels);
        const QString info = QString::fromStdString(conninfo) + QStringLiteral(" application_name=sessao_") + nome;
        processo_.start(zorla::test::programaTeste("sessao_teste"), QStringList{info} + operacao);
    }
    ~Usuario()
    {
        if (processo_.state() != QProcess::NotRunning) {
            processo_.kill();
            processo_.waitForFinished(5000);
        }
    }

    // True once the screen is open and the user waits for the go.
    bool pronto()
    {
        if (pronto_)
            return true;
        QElapsedTimer relogio;
        relogio.start();
        while (relogio.elapsed() < 30000) {
            while (processo_.canReadLine()) {
                const QString linha = QString::fromUtf8(processo_.readLine()).trimmed();
                if (linha == u"pronto")
                    return pronto_ = true;
                saida_ << linha;
            }
            if (processo_.state() == QProcess::NotRunning)
                return false;
            processo_.waitForReadyRead(200);
        }
        return false;
    }
    void vai()
    {
        processo_.write("\n");
        processo_.waitForBytesWritten(5000);
    }
    QString resultado()
    {
        processo_.closeWriteChannel();
        processo_.waitForFinished(45000);
        while (processo_.canReadLine())
            saida_ << QString::fromUtf8(processo_.readLine()).trimmed();
        const QString resto = QString::fromUtf8(processo_.readAll()).trimmed();
        if (!resto.isEmpty())
            saida_ << resto;
        return saida_.isEmpty() ? QStringLiteral("sem saída: ") + QString::fromUtf8(processo_.readAllStandardError())
                                : saida_.last();
    }
    // Every line the user said after "pronto" (once resultado() has run): what the screen showed, then the result.
    const QStringList& linhas() const { return saida_; }
    // The line that begins with the prefix; empty when there is none.
    QString linha(const QString& prefixo) const
    {
        for (const QString& l : saida_)
            if (l.startsWith(prefixo))
                return l;
        return {};
    }

private:
    QProcess processo_;
    QStringList saida_;
    bool pronto_ = false;
};

// The test's own connection, holding a lock inside its transaction until solta(), which rolls it back.
class Trava {
public:
    Trava(const test::TestDatabase& db, const std::string& sql) : conn_(db.connect())
    {
        test::execOrThrow(conn_.get(), "begin");
        test::execOrThrow(conn_.get(), sql);
    }
    ~Trava() { solta(); }
    void solta()
    {
        if (conn_) {
            test::execOrThrow(conn_.get(), "rollback");
            conn_.reset();
        }
    }

private:
    test::PgConnPtr conn_;
};

// The statement that claims a box number as a reading does: a reading that claims it too waits for the
// transaction that ran it.
std::string reserva(const QString& caixa)
{
    return "insert into zorla_ven.importacao_caixa_reserva (chave) values (" + std::to_string(ChaveReservaCaixa(caixa))
           + ")";
}

// Waits until n of the helpers' sessions wait for a lock.
bool esperamTrava(const test::TestDatabase& db, int n)
{
    QElapsedTimer relogio;
    relogio.start();
    while (relogio.elapsed() < 30000) {
        if (std::stoi(db.scalar("select count(*) from pg_stat_activity where application_name like 'sessao_%' "
                                "and wait_event_type = 'Lock'"))
            >= n)
            return true;
        QThread::msleep(50);
    }
    return false;
}

}  // namespace

// ---- Receipt orders ----

class ReceiptConcurrencyTest : public ReceiptTest {
protected:
    static void SetUpTestSuite()
    {
        ReceiptTest::SetUpTestSuite();
        // Supplier 405 closes from the file (reception form 4), supplier 100 (form 3) is released by hand.
        testDb->exec(R"SQL(
insert into zorla_ven.entidade (id_entidade, codigo_entidade, nome, ativa, cpf_cnpj)
  values (1405, 405, 'FORNECEDOR 5', 1, null);
insert into zorla_mat.fornecedor (codigo_fornecedor, id_entidade, cgc, forma_recepcao_prod_mat)
  values (405, 1405, '22222222000122', 4);
insert into zorla_ven.produto (sequencial_produto, codigo_produto, descricao, descricao_faturamento,
  codigo_unidade_medida, apuracao_quantidade_expedida) values
  (501, 501, 'PICANHA', 'PICANHA RESFRIADA', 'KG', '0'), (502, 502, 'ALCATRA', 'ALCATRA RESFRIADA', 'KG', '1');
insert into zorla_mat.camara (id_camara, descricao) values (1, 'CAMARA FRIA A');
insert into zorla_ven.destino_recepcao_produto (id_destino_recepcao_produto, codigo_destino, descricao, tipo_estoque,
  id_camara, ativo) values (9001, 1, 'ESTOQUE A', 'E', 1, 1);
)SQL");
    }
    void SetUp() override
    {
        ReceiptTest::SetUp();
        limpa();
    }
    // No order's items, boxes, batches or log rows.
    void limpa()
    {
        for (const char* t : {"zorla_ven.recepcao_item_programado", "zorla_ven.consistencia_item_recepcao",
                              "zorla_ven.item_recepcao_produto", "zorla_pcp.lote_entrada", "zorla.log_leitura_etiqueta",
                              "pkg_lote_entrada.estorno_consumo"})
            exec(std::string("delete from ") + t);
    }

    // Order 301 of supplier 405 for document 7001 series 1, products 501 and 502 by reader, three expected
    // boxes.
    void ordemComCaixas()
    {
        ordem(301, 1, "numero_nota_entrada = 7001, serie = '1', codigo_almoxarifado = 1", 1, 1405, "C", "L");
        for (int produto : {501, 502})
            exec("insert into zorla_ven.recepcao_item_programado (id_recepcao_item_programado, id_recepcao_produto, "
                 "sequencial_produto, forma_entrada, id_destino_recepcao_produto, codigo_almoxarifado) values (3010"
                 + std::to_string(produto) + ", 301, " + std::to_string(produto) + ", 'L', 9001, 1)");
        int id = 0;
        for (const auto& [produto, caixa] : std::vector<std::pair<int, std::string>>{{501, "B1"}, {501, "B2"}, {502, "B3"}})
            exec("insert into zorla_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, numero_documento, serie, "
                 "sequencial_produto, numero_caixa, peso, quantidade, data_producao, data_validade, codigo_sif) values ("
                 + std::to_string(++id) + ", 7001, '1', " + std::to_string(produto) + ", '" + caixa
                 + "', 10, 1, '2026-12-01', '2027-03-01', '45')");
    }

    Usuario usuario(const QString& nome, const QString& operacao, int esperaMs = 0)
    {
        return Usuario(testDb->conninfo(), nome, {operacao, QStringLiteral("301")}, esperaMs);
    }

    // Each expected box received at most once, and all of them exactly when the order is closed.
    void recebidasUmaVez()
    {
        EXPECT_EQ(scalar("select count(*) from (select numero_caixa from zorla_ven.item_recepcao_produto "
                         "group by numero_caixa having count(*) > 1) repetidas"),
                  "0");
        const bool encerrada = scalar("select data_encerramento is not null from zorla_ven.recepcao_produto "
                                      "where id_recepcao_produto = 301") == "t";
        EXPECT_EQ(scalar("select count(*) from zorla_ven.item_recepcao_produto"), encerrada ? "3" : "0");
        // The columns of one operation: a closing stamps release and closing together, an undo clears both.
        EXPECT_EQ(scalar("select concat_ws('|', liberada_recepcao, data_liberacao_recepcao is not null, "
                         "usuario_liberacao_recepcao is not null, usuario_encerramento is not null) "
                         "from zorla_ven.recepcao_produto where id_recepcao_produto = 301"),
                  encerrada ? "1|t|t|t" : "0|f|f|f");
    }

    // Both users press their button while the order's row is held; both are seen waiting, then it goes.
    void corrida(Usuario& a, Usuario& b)
    {
        ASSERT_TRUE(a.pronto());
        ASSERT_TRUE(b.pronto());
        Trava trava(*testDb, "select 1 from zorla_ven.recepcao_produto where id_recepcao_produto = 301 for update");
        a.vai();
        b.vai();
        EXPECT_TRUE(esperamTrava(*testDb, 2)) << "both operations wait for the order's row";
        trava.solta();
    }
};

TEST_F(ReceiptConcurrencyTest, TwoClosingsOfOneOrderRecordItsBoxesOnceAndTheSecondIsRefused)
{
    ordemComCaixas();
    Usuario a = usuario(QStringLiteral("a"), QStringLiteral("encerrar"));
    Usuario b = usuario(QStringLiteral("b"), QStringLiteral("encerrar"));
    corrida(a, b);
    QStringList resultados{a.resultado(), b.resultado()};
    resultados.sort();
    EXPECT_EQ(resultados, (QStringList{kEncerrada, QStringLiteral("ok")}));
    recebidasUmaVez();
    EXPECT_EQ(scalar("select data_encerramento is not null from zorla_ven.recepcao_produto where id_recepcao_produto = 301"), "t");
}

TEST_F(ReceiptConcurrencyTest, AClosingAgainstAnUndoEndsInTheStateOfTheLastOneThatRan)
{
    ordemComCaixas();
    // b opened the order while it was open; then c closed it and a, opening it closed, undoes the closing.
    Usuario b = usuario(QStringLiteral("b"), QStringLiteral("encerrar"));
    ASSERT_TRUE(b.pronto());
    {
        Usuario c = usuario(QStringLiteral("c"), QStringLiteral("encerrar"));
        ASSERT_TRUE(c.pronto());
        c.vai();
        ASSERT_EQ(c.resultado(), "ok");
    }
    Usuario a = usuario(QStringLiteral("a"), QStringLiteral("desfazer"));
    corrida(a, b);
    const QString desfaz = a.resultado();
    const QString encerra = b.resultado();
    EXPECT_EQ(desfaz, "ok") << "the undo finds the order closed, whoever goes first";
    const bool encerrada = scalar("select data_encerramento is not null from zorla_ven.recepcao_produto "
                                  "where id_recepcao_produto = 301") == "t";
    // The closing either ran after the undo (and the order is closed again) or found it closed and was refused.
    EXPECT_EQ(encerra, encerrada ? QStringLiteral("ok") : kEncerrada);
    recebidasUmaVez();
}

TEST_F(ReceiptConcurrencyTest, TwoReleasesWriteTheReleaseOnceAndTheSecondIsRefused)
{
    ordem(301, 1, "numero_nota_entrada = 7002, serie = '1', codigo_almoxarifado = 1", 1, 1100, "C", "B");
    exec("insert into zorla_ven.recepcao_item_programado (id_recepcao_item_programado, id_recepcao_produto, "
         "sequencial_produto, forma_entrada, id_destino_recepcao_produto, codigo_almoxarifado) "
         "values (3011, 301, 501, 'B', 9001, 1)");
    Usuario a = usuario(QStringLiteral("a"), QStringLiteral("liberar"));
    Usuario b = usuario(QStringLiteral("b"), QStringLiteral("liberar"));
    corrida(a, b);
    QStringList resultados{a.resultado(), b.resultado()};
    resultados.sort();
    EXPECT_EQ(resultados,
              (QStringList{QStringLiteral("erro|A Ordem de Recebimento 301 foi alterada por outro usuário (situação "
                                          "atual: Liberada). Operação cancelada."),
                           QStringLiteral("ok")}));
    EXPECT_EQ(scalar("select concat_ws('|', liberada_recepcao, data_liberacao_recepcao is not null, "
                     "usuario_liberacao_recepcao = current_user, data_encerramento is null) "
                     "from zorla_ven.recepcao_produto where id_recepcao_produto = 301"),
              "1|t|t|t");
}

// A host whose sessions run their transactions as repeatable read (or serializable) by default: an operation
// that waited for another's hold on the order reads the order as the other left it, as under read committed,
// whether the other closed it or undid its closing.
TEST_F(ReceiptConcurrencyTest, UnderTheHostsRepeatableReadAnOperationThatWaitedSeesTheOrderAsTheOtherLeftIt)
{
    for (const char* isolamento : {"repeatable\\\\ read", "serializable"}) {
        SCOPED_TRACE(isolamento);
        const std::string info = testDb->conninfo() + " options='-c default_transaction_isolation=" + isolamento + "'";
        const auto usuarioNa = [&](const QString& nome, const QString& operacao) {
            return std::make_unique<Usuario>(info, nome, QStringList{operacao, QStringLiteral("301")});
        };
        limpa();
        exec("delete from zorla_ven.recepcao_produto where id_recepcao_produto = 301");
        ordemComCaixas();
        {
            auto a = usuarioNa(QStringLiteral("a"), QStringLiteral("encerrar"));
            auto b = usuarioNa(QStringLiteral("b"), QStringLiteral("encerrar"));
            corrida(*a, *b);
            QStringList resultados{a->resultado(), b->resultado()};
            resultados.sort();
            EXPECT_EQ(resultados, (QStringList{kEncerrada, QStringLiteral("ok")}));
            recebidasUmaVez();
        }
        {
            // Closed: one user undoes the closing while another, who opened it closed too, undoes it as well.
            auto a = usuarioNa(QStringLiteral("a"), QStringLiteral("desfazer"));
            auto b = usuarioNa(QStringLiteral("b"), QStringLiteral("desfazer"));
            corrida(*a, *b);
            QStringList resultados{a->resultado(), b->resultado()};
            resultados.sort();
            ASSERT_EQ(resultados.size(), 2);
            EXPECT_EQ(resultados[1], QStringLiteral("ok"));
            EXPECT_TRUE(resultados[0].startsWith(QStringLiteral("erro|A Ordem de Recebimento 301 foi alterada por outro "
                                                                "usuário (situação atual: ")))
                << resultados[0].toStdString();
            recebidasUmaVez();
            EXPECT_EQ(scalar("select data_encerramento is null from zorla_ven.recepcao_produto "
                             "where id_recepcao_produto = 301"),
                      "t");
        }
    }
}

TEST_F(ReceiptConcurrencyTest, ALockWaitPastTheSettingEndsTheClosingWithTheMessageAndWritesNothing)
{
    ordemComCaixas();
    Usuario a = usuario(QStringLiteral("a"), QStringLiteral("encerrar"), 300);
    ASSERT_TRUE(a.pronto());
    Trava trava(*testDb, "select 1 from zorla_ven.recepcao_produto where id_recepcao_produto = 301 for update");
    a.vai();
    EXPECT_EQ(a.resultado(), QStringLiteral("erro|") + MensagemConcorrencia);
    trava.solta();
    EXPECT_EQ(scalar("select count(*) from zorla_ven.item_recepcao_produto"), "0");
    EXPECT_EQ(scalar("select count(*) from zorla_ven.consistencia_item_recepcao where id_item_recepcao_produto is not null"), "0");
    EXPECT_EQ(scalar("select concat_ws('|', coalesce(liberada_recepcao, 0), data_encerramento is null) "
                     "from zorla_ven.recepcao_produto where id_recepcao_produto = 301"),
              "0|t");
    EXPECT_EQ(scalar("select count(*) from pg_stat_activity where application_name like 'sessao_%'"), "0");
}

// The boxes as they are once the order's row is held: another user adds, removes or reads a box on the floor
// while the closing (or its undo) waits for the row, and the operation records (or reverses) what it finds then.
TEST_F(ReceiptConcurrencyTest, BoxesChangedWhileTheOperationWaitsForTheOrderAreTakenAsTheyAreOnceItIsHeld)
{
    struct Caso {
        const char* nome;
        bool desfaz;
        const char* mudanca;  // committed by another connection while the operation waits
        const char* resultado;
        const char* itens;  // the order's items by box number, then each box and the number of its item
                            // (either part left out when empty)
    } casos[] = {
        {"box added", false,
         "insert into zorla_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, numero_documento, serie, "
         "sequencial_produto, numero_caixa, peso, quantidade) values (4, 7001, '1', 502, 'B4', 10, 1)",
         "ok", "B1,B2,B3,B4 / 1:B1,2:B2,3:B3,4:B4"},
        {"box removed", false, "delete from zorla_ven.consistencia_item_recepcao where numero_caixa = 'B2'", "ok",
         "B1,B3 / 1:B1,3:B3"},
        {"every box removed", false, "delete from zorla_ven.consistencia_item_recepcao",
         "erro|Não foi importado um arquivo!", ""},
        {"box read on the floor", false,
         "insert into zorla_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, "
         "sequencial_produto, numero_caixa, peso) values (40002, 301, 501, 'B2', 10)",
         "ok", "B1,B2,B3 / 1:B1,2:,3:B3"},
        {"box added before the undo", true,
         "insert into zorla_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, numero_documento, serie, "
         "sequencial_produto, numero_caixa, peso, quantidade) values (4, 7001, '1', 502, 'B4', 10, 1)",
         "ok", "1:,2:,3:,4:"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        limpa();
        exec("delete from zorla_ven.recepcao_produto where id_recepcao_produto = 301");
        ordemComCaixas();
        if (c.desfaz) {
            Usuario fecha = usuario(QStringLiteral("fecha"), QStringLiteral("encerrar"));
            ASSERT_TRUE(fecha.pronto());
            fecha.vai();
            ASSERT_EQ(fecha.resultado(), QStringLiteral("ok"));
        }
        Usuario a = usuario(QStringLiteral("a"), c.desfaz ? QStringLiteral("desfazer") : QStringLiteral("encerrar"));
        ASSERT_TRUE(a.pronto());
        Trava trava(*testDb, "select 1 from zorla_ven.recepcao_produto where id_recepcao_produto = 301 for update");
        a.vai();
        ASSERT_TRUE(esperamTrava(*testDb, 1)) << "the operation waits for the order's row";
        exec(c.mudanca);
        trava.solta();
        EXPECT_EQ(a.resultado(), QString::fromUtf8(c.resultado));
        EXPECT_EQ(scalar("select concat_ws(' / ', (select string_agg(numero_caixa, ',' order by numero_caixa) "
                         "from zorla_ven.item_recepcao_produto where id_recepcao_produto = 301), "
                         "(select string_agg(concat(c.id_consistencia_item_recepcao, ':', i.numero_caixa), ',' "
                         "order by c.id_consistencia_item_recepcao) from zorla_ven.consistencia_item_recepcao c "
                         "left join zorla_ven.item_recepcao_produto i using (id_item_recepcao_produto)))"),
                  c.itens);
        const bool fechada = !c.desfaz && QString::fromUtf8(c.resultado) == u"ok";
        EXPECT_EQ(scalar("select concat_ws('|', coalesce(liberada_recepcao, 0), data_encerramento is not null) "
                         "from zorla_ven.recepcao_produto where id_recepcao_produto = 301"),
                  fechada ? "1|t" : "0|f");
    }
}

// A screen opened before another user's release, closing or undo: its save and its operations write none of
// the state it shows, and each refusal leaves the order as the other user left it.
TEST_F(ReceiptConcurrencyTest, AScreenOpenedBeforeAnotherUsersWorkNeverWritesThatWorkBack)
{
    const QString aberta = QStringLiteral("erro|A Ordem de Recebimento 301 foi alterada por outro usuário (situação "
                                          "atual: Aberta). Operação cancelada.");
    struct Caso {
        const char* inicio;  // aberta, liberada or encerrada
        const char* atrasado;  // the operation of the screen opened first
        const char* outro;  // the other user's, done meanwhile
        QString resultado;  // what the first screen's user reads
        bool encerrada;  // the order at the end
    };
    const Caso casos[] = {
        {"aberta", "gravar", "encerrar", kEncerrada, true},
        {"aberta", "liberar", "encerrar", kEncerrada, true},
        {"aberta", "encerrar", "encerrar", kEncerrada, true},
        {"liberada", "gravar", "encerrar", kEncerrada, true},
        {"liberada", "desativar", "encerrar",
         QStringLiteral("erro|Atenção! Recepção encontra-se Encerrada, não é permitido Desativar Recepção. Por favor, "
                        "verifique!"),
         true},
        {"liberada", "gravar", "desativar", aberta, false},
        {"encerrada", "gravar", "desfazer", aberta, false},
        {"encerrada", "desfazer", "desfazer", aberta, false},
        {"encerrada", "desativar", "desfazer", aberta, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.inicio) + " " + c.atrasado + " / " + c.outro);
        limpa();
        exec("delete from zorla_ven.recepcao_produto where id_recepcao_produto = 301");
        ordemComCaixas();
        if (std::string(c.inicio) == "liberada")
            exec("update zorla_ven.recepcao_produto set liberada_recepcao = 1, data_liberacao_recepcao = now(), "
                 "usuario_liberacao_recepcao = current_user where id_recepcao_produto = 301");
        if (std::string(c.inicio) == "encerrada") {
            Usuario fecha = usuario(QStringLiteral("c"), QStringLiteral("encerrar"));
            ASSERT_TRUE(fecha.pronto());
            fecha.vai();
            ASSERT_EQ(fecha.resultado(), "ok");
        }
        Usuario a = usuario(QStringLiteral("a"), QString::fromLatin1(c.atrasado));
        ASSERT_TRUE(a.pronto());
        {
            Usuario b = usuario(QStringLiteral("b"), QString::fromLatin1(c.outro));
            ASSERT_TRUE(b.pronto());
            b.vai();
            ASSERT_EQ(b.resultado(), "ok");
        }
        a.vai();
        EXPECT_EQ(a.resultado(), c.resultado);
        EXPECT_EQ(scalar("select data_encerramento is not null from zorla_ven.recepcao_produto "
                         "where id_recepcao_produto = 301"),
                  c.encerrada ? "t" : "f");
        recebidasUmaVez();
        EXPECT_EQ(scalar("select count(*) from zorla_ven.consistencia_item_recepcao c join zorla_ven.item_recepcao_produto i "
                         "using (id_item_recepcao_produto) where i.id_recepcao_produto = 301"),
                  c.encerrada ? "3" : "0")
            << "each box names its item exactly when the order is closed";
    }
}

// A list read before another user closed the order, or closed and then undid it: its "&Exclui" never deletes
// the order out from under the closing's received items, their production batches and the boxes' links. The
// list that shows the order as it now is refuses a closed order with its own message; a list that shows another
// state gets the concurrency message; an order that got a box read on the floor is refused too. A delete and a closing let go together behind the order's row: whichever
// goes first, the order is either closed with its rows or deleted with nothing of a closing left.
TEST_F(ReceiptConcurrencyTest, AListReadBeforeAnotherUsersClosingNeverDeletesTheOrderFromUnderItsItems)
{
    // The order, its received items, their production batches and the boxes that name an item.
    const std::string linhas =
        "select concat_ws('|', (select count(*) from zorla_ven.recepcao_produto where id_recepcao_produto = 301), "
        "(select count(*) from zorla_ven.item_recepcao_produto where id_recepcao_produto = 301), "
        "(select count(*) from zorla_pcp.lote_entrada l join zorla_ven.item_recepcao_produto i "
        "using (id_item_recepcao_produto) where i.id_recepcao_produto = 301), "
        "(select count(*) from zorla_ven.consistencia_item_recepcao where id_item_recepcao_produto is not null))";
    const QString encerrada = QStringLiteral("erro|Atenção! Recepção encontra-se Encerrada, não é permitido Excluir a "
                                             "Ordem de Recebimento. Por favor, verifique!");
    struct Caso {
        const char* nome;
        bool fechadaAntes;     // closed before the list is read
        const char* outro;     // the other user's operation between the list's reading and the delete
        const char* exclusao;  // excluir: the list as read; excluir-relida: read again first
        QString resultado;
        const char* depois;  // order|items|batches|links
        const char* chao = nullptr;  // the floor's work between the list's reading and the delete
    };
    const Caso casos[] = {
        {"closed after the list was read", false, "encerrar", "excluir", kEncerrada, "1|3|3|3"},
        {"closed, the list read again", false, "encerrar", "excluir-relida", encerrada, "1|3|3|3"},
        {"closed before the list was read", true, nullptr, "excluir", encerrada, "1|3|3|3"},
        {"the closing undone after the list was read", true, "desfazer", "excluir",
         QStringLiteral("erro|A Ordem de Recebimento 301 foi alterada por outro usuário (situação atual: Aberta). "
                        "Operação cancelada."),
         "1|0|0|0"},
        {"a box read on the floor after the list was read", false, nullptr, "excluir",
         QStringLiteral("erro|Atenção! Recepção possui itens recebidos, não é permitido Excluir a Ordem de Recebimento. "
                        "Por favor, verifique!"),
         "1|1|1|0",
         "insert into zorla_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, "
         "sequencial_produto, numero_caixa, peso) values (40002, 301, 501, 'B2', 10)"},
        {"open all along", false, nullptr, "excluir", QStringLiteral("ok"), "0|0|0|0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        limpa();
        exec("delete from zorla_ven.recepcao_produto where id_recepcao_produto = 301");
        ordemComCaixas();
        if (c.fechadaAntes) {
            Usuario fecha = usuario(QStringLiteral("c"), QStringLiteral("encerrar"));
            ASSERT_TRUE(fecha.pronto());
            fecha.vai();
            ASSERT_EQ(fecha.resultado(), "ok");
        }
        Usuario a = usuario(QStringLiteral("a"), QString::fromLatin1(c.exclusao));
        ASSERT_TRUE(a.pronto());
        if (c.outro) {
            Usuario b = usuario(QStringLiteral("b"), QString::fromLatin1(c.outro));
            ASSERT_TRUE(b.pronto());
            b.vai();
            ASSERT_EQ(b.resultado(), "ok");
        }
        if (c.chao)
            exec(c.chao);
        a.vai();
        EXPECT_EQ(a.resultado(), c.resultado);
        EXPECT_EQ(scalar(linhas), c.depois);
    }

    // The delete and a closing at once, both waiting for the order's row.
    limpa();
    exec("delete from zorla_ven.recepcao_produto where id_recepcao_produto = 301");
    ordemComCaixas();
    Usuario exclui = usuario(QStringLiteral("x"), QStringLiteral("excluir"));
    Usuario fecha = usuario(QStringLiteral("f"), QStringLiteral("encerrar"));
    corrida(exclui, fecha);
    const QString rx = exclui.resultado();
    const QString rf = fecha.resultado();
    if (rx == u"ok") {
        EXPECT_EQ(rf, QStringLiteral("erro|A Ordem de Recebimento 301 foi excluída por outro usuário. Operação cancelada."));
        EXPECT_EQ(scalar(linhas), "0|0|0|0");
    } else {
        EXPECT_EQ(rf, QStringLiteral("ok"));
        EXPECT_EQ(rx, kEncerrada);
        EXPECT_EQ(scalar(linhas), "1|3|3|3");
    }
}

// A return order saved from a detail read before the ERP closed its return batch and filled the order's own links:
// the save writes what the screen types and leaves the batch's closing and undo columns and the ERP's columns as
// the ERP left them, so that the batch's closing still refuses the order's delete.
TEST_F(ReceiptConcurrencyTest, AReturnSavedFromADetailReadBeforeTheERPClosedItsBatchLeavesTheClosing)
{
    exec("delete from zorla_ven.lote_devolucao");
    ordem(301, 1, "codigo_almoxarifado = 1, observacao = 'ANTES'", 1, 1102, "D", "L");
    exec("insert into zorla_ven.lote_devolucao (id_lote_devolucao, data, id_boletim_ocorrencia_dev, codigo_cliente, "
         "id_recepcao_produto) values (9301, current_date - 1, 7001, 102, 301)");
    // The clerk types the plate into the return panel.
    Usuario a(testDb->conninfo(), QStringLiteral("a"),
              {QStringLiteral("gravar"), QStringLiteral("301"), QStringLiteral("lote:PLACA_VEICULO=RTX4E56")});
    ASSERT_TRUE(a.pronto());
    // The ERP: the batch closed and undone once, closed again; the order's entry note, weighing and shipping list.
    exec("update zorla_ven.lote_devolucao set data_encerramento = '2026-05-02 10:00', usuario_encerramento = 'ERP', "
         "data_desfaz_encerramento = '2026-05-01 09:00', usuario_desfaz_encerramento = 'ERP2', "
         "sequencial_nota_entrada = 7002 where id_lote_devolucao = 9301");
    exec("update zorla_ven.recepcao_produto set sequencial_nota_entrada = 7002, id_pesagem = 55, numero_romaneio = 66, "
         "id_layout_etiqueta_terceiros = 77 where id_recepcao_produto = 301");
    a.vai();
    EXPECT_EQ(a.resultado(), "ok");
    EXPECT_EQ(scalar("select concat_ws('|', data_encerramento, usuario_encerramento, data_desfaz_encerramento, "
                     "usuario_desfaz_encerramento, sequencial_nota_entrada, id_boletim_ocorrencia_dev, placa_veiculo) "
                     "from zorla_ven.lote_devolucao where id_lote_devolucao = 9301"),
              "2026-05-02 10:00:00|ERP|2026-05-01 09:00:00|ERP2|7002|7001|RTX4E56")
        << "the plate typed, the ERP's closing and entry note kept";
    EXPECT_EQ(scalar("select concat_ws('|', sequencial_nota_entrada, id_pesagem, numero_romaneio, "
                     "id_layout_etiqueta_terceiros, codigo_almoxarifado, placa_veiculo) from zorla_ven.recepcao_produto "
                     "where id_recepcao_produto = 301"),
              "7002|55|66|77|1|RTX4E56");
    // The closed batch still holds the order.
    Usuario b = usuario(QStringLiteral("b"), QStringLiteral("excluir"));
    ASSERT_TRUE(b.pronto());
    b.vai();
    EXPECT_EQ(b.resultado(), QStringLiteral("erro|Não é permitido excluir uma Entrada Física de Devolução já encerrada!"));
    EXPECT_EQ(scalar("select count(*) from zorla_ven.recepcao_produto where id_recepcao_produto = 301"), "1");
    EXPECT_EQ(scalar("select count(*) from zorla_ven.lote_devolucao where id_lote_devolucao = 9301"), "1");
    exec("delete from zorla_ven.lote_devolucao");
}

// After the refusal for another user's closing, the screen shows the order as the operations leave it: its state
// panel, the reading consistency and the "Fechamento" view the clerk is on, read again by the same routine.
TEST_F(ReceiptConcurrencyTest, ARefusalForAnotherUsersClosingShowsWhatTheClosingRecorded)
{
    for (const char* atrasado : {"gravar", "liberar", "encerrar"}) {
        SCOPED_TRACE(atrasado);
        limpa();
        exec("delete from zorla_ven.recepcao_produto where id_recepcao_produto = 301");
        ordemComCaixas();
        Usuario a(testDb->conninfo(), QStringLiteral("a"),
                  {QString::fromLatin1(atrasado), QStringLiteral("301"), QStringLiteral("fechamento")});
        ASSERT_TRUE(a.pronto());
        {
            Usuario b = usuario(QStringLiteral("b"), QStringLiteral("encerrar"));
            ASSERT_TRUE(b.pronto());
            b.vai();
            ASSERT_EQ(b.resultado(), "ok");
        }
        a.vai();
        EXPECT_EQ(a.resultado(), kEncerrada);
        // Three boxes of one volume each, read by the reader of the order's programmed items.
        EXPECT_EQ(a.linha(QStringLiteral("visoes|")), QStringLiteral("visoes|Encerrada|consistencia 3|fechamento 3"));
        recebidasUmaVez();
    }
}

// A release from a detail read while the order had items, after another user deleted every one of them: the
// release counts the items in the database under the order's lock, is refused and writes nothing.
TEST_F(ReceiptConcurrencyTest, AReleaseAfterAnotherUserDeletedTheItemsTheScreenShowsIsRefused)
{
    struct Caso {
        const char* nome;
        const char* exclusao;  // the other user's delete between the screen's reading and the release
        QString resultado;
        const char* liberada;
    };
    const QString semItens = QStringLiteral("erro|OPERAÇÃO NÃO PERMITIDA! É obrigatório informar ao menos um item "
                                            "programado ou um item não programado.");
    const Caso casos[] = {
        {"every item deleted", "delete from zorla_ven.recepcao_item_programado", semItens, "0"},
        {"one of two deleted", "delete from zorla_ven.recepcao_item_programado where sequencial_produto = 501",
         QStringLiteral("ok"), "1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        limpa();
        exec("delete from zorla_ven.recepcao_produto where id_recepcao_produto = 301");
        ordemComCaixas();
        // A supplier released by hand, items weighed on the scale (no file of labels to import).
        exec("update zorla_ven.recepcao_produto set id_entidade = 1100 where id_recepcao_produto = 301");
        exec("update zorla_ven.recepcao_item_programado set forma_entrada = 'B'");
        Usuario a = usuario(QStringLiteral("a"), QStringLiteral("liberar"));
        ASSERT_TRUE(a.pronto());
        exec(c.exclusao);
        a.vai();
        EXPECT_EQ(a.resultado(), c.resultado);
        EXPECT_EQ(scalar("select concat_ws('|', coalesce(liberada_recepcao, 0), data_liberacao_recepcao is not null) "
                         "from zorla_ven.recepcao_produto where id_recepcao_produto = 301"),
                  std::string(c.liberada) + (std::string(c.liberada) == "1" ? "|t" : "|f"));
    }
}

// A row of the detail's grids (programmed items, products not programmed, traced pieces) deleted or changed from
// a detail read before another user changed or deleted that row: the delete or the change is refused with the
// message of what the other user did, writes nothing, and the grid is read again as the database holds it. A
// detail whose grid still shows the row as stored deletes or changes it.
TEST_F(ReceiptConcurrencyTest, AGridRowChangedOrDeletedByAnotherUserIsNeitherDeletedNorOverwritten)
{
    struct Grade {
        const char* nome;  // the helper's name of the grid
        const char* tabela;
        const char* chave;
        const char* coluna;  // the column the clerk's change types and the other user's change writes
        const char* outroValor;  // the value the other user writes
        const char* clerkValor;  // the value the clerk's change writes
        const char* alterado;
        const char* excluido;
        std::vector<std::string> linhas;  // the two rows' keys; the first is the one both users work on
    };
    const Grade grades[] = {
        {"programado", "zorla_ven.recepcao_item_programado", "id_recepcao_item_programado", "quantidade_programada", "5",
         "77", "O Item Programado foi alterado por outro usuário. Operação cancelada.",
         "O Item Programado foi excluído por outro usuário. Operação cancelada.", {"3010501", "3010502"}},
        {"nao-programado", "zorla_ven.recepcao_forma_entrada", "id_recepcao_forma_entrada", "quantidade_programada", "5",
         "77", "O Produto Não Programado foi alterado por outro usuário. Operação cancelada.",
         "O Produto Não Programado foi excluído por outro usuário. Operação cancelada.", {"3011", "3012"}},
        {"peca", "zorla_pcp.recepcao_item_rastreado", "id_recepcao_item_rastreado", "sif", "45", "5555",
         "A Peça Rastreada 3021 foi alterada por outro usuário. Operação cancelada.",
         "A Peça Rastreada 3021 foi excluída por outro usuário. Operação cancelada.", {"3021", "3022"}},
    };
    exec("insert into zorla_pec.especie_gado (id_especie_gado, descricao, sexo) values (1, 'BOVINO MACHO', 'M') "
         "on conflict do nothing");
    const auto limpaLinhas = [this] {
        exec("delete from zorla_ven.recepcao_forma_entrada where id_recepcao_produto = 301");
        exec("delete from zorla_pcp.recepcao_item_rastreado where id_recepcao_produto = 301");
    };
    for (const Grade& g : grades) {
        for (const char* operacao : {"excluir-linha", "alterar-linha"}) {
            for (const char* outro : {"nada", "altera", "exclui"}) {
                SCOPED_TRACE(std::string(g.nome) + " " + operacao + " / " + outro);
                limpa();
                limpaLinhas();
                exec("delete from zorla_ven.recepcao_produto where id_recepcao_produto = 301");
                ordemComCaixas();
                exec("update zorla_ven.recepcao_produto set utiliza_rastreabilidade_abate = 1, tipo_rastreabilidade = 'A', "
                     "utiliza_sequencia_peca_banda = 1 where id_recepcao_produto = 301");
                for (const char* id : {"3011", "3012"})
                    exec(std::string("insert into zorla_ven.recepcao_forma_entrada (id_recepcao_forma_entrada, "
                                     "id_recepcao_produto, forma_entrada, id_destino_recepcao_produto, codigo_almoxarifado, "
                                     "programa_quantidade, paletizar, imprimir_etiqueta, gancheira) values (")
                         + id + ", 301, 'L', 9001, 1, 0, 0, 0, 0)");
                int banda = 0;
                for (const char* id : {"3021", "3022"})
                    exec(std::string("insert into zorla_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, "
                                     "id_recepcao_produto, origem, sequencia_abate, banda, sequencial_produto, sif, data_abate, "
                                     "id_especie, sexo) values (")
                         + id + ", 301, 'M', 1, " + std::to_string(++banda) + ", 501, 4321, current_date - 1, 1, 'M')");
                const std::string lista = std::string("select string_agg(concat(") + g.chave + ", ':', " + g.coluna
                                          + "), ',' order by " + g.chave + ") from " + g.tabela
                                          + " where id_recepcao_produto = 301";
                const std::string antes = scalar(lista);
                Usuario a(testDb->conninfo(), QStringLiteral("a"),
                          {QString::fromLatin1(operacao), QStringLiteral("301"), QString::fromLatin1(g.nome),
                           QString::fromStdString(g.linhas[0])});
                ASSERT_TRUE(a.pronto());
                const std::string onde = std::string(" where ") + g.chave + " = " + g.linhas[0];
                if (std::string(outro) == "altera")
                    exec(std::string("update ") + g.tabela + " set " + g.coluna + " = " + g.outroValor + onde);
                else if (std::string(outro) == "exclui")
                    exec(std::string("delete from ") + g.tabela + onde);
                const std::string depoisDoOutro = scalar(lista);
                a.vai();
                const QString resultado = a.resultado();
                const bool exclui = std::string(operacao) == "excluir-linha";
                if (std::string(outro) == "nada") {
                    EXPECT_EQ(resultado, QStringLiteral("ok"));
                    const std::string primeira = g.linhas[0] + ":" + (exclui ? "" : g.clerkValor);
                    const std::string segunda = antes.substr(antes.find(',') + 1);
                    EXPECT_EQ(scalar(lista), exclui ? segunda : primeira + "," + segunda);
                } else {
                    EXPECT_EQ(resultado, QStringLiteral("erro|")
                                             + QString::fromUtf8(std::string(outro) == "altera" ? g.alterado : g.excluido));
                    EXPECT_EQ(scalar(lista), depoisDoOutro) << "the clerk's stale grid writes nothing";
                }
                // The grid read again: the rows the database now holds.
                std::string chaves = scalar(std::string("select string_agg(") + g.chave + "::text, ',' order by " + g.chave
                                            + "::text) from " + g.tabela + " where id_recepcao_produto = 301");
                EXPECT_EQ(a.linha(QStringLiteral("linhas|")), QStringLiteral("linhas|") + QString::fromStdString(chaves));
            }
        }
    }
    limpaLinhas();
}

// Eight users on one order, round after round: two closings, a release, an undo of the closing and one of the
// release, and three readings of files that share boxes. Odd rounds let them go at once behind the order's
// row; even rounds one after another in an order drawn from the seed. After each round the order is in one
// state with the rows of that state, and every operation told "ok" left its rows: three log rows per closing,
// three reversed items per undo of a closing, the boxes of the one reading that stored its file.
// ZORLA_SOAK_RONDAS and ZORLA_SOAK_SEMENTE change the number of rounds (2) and the seed (66): tools/soak
// runs many.
TEST_F(ReceiptConcurrencyTest, EightUsersMixingOperationsLeaveTheOrderInOneStateWithItsRowsEveryRound)
{
    const char* rondasEnv = std::getenv("ZORLA_SOAK_RONDAS");
    const char* sementeEnv = std::getenv("ZORLA_SOAK_SEMENTE");
    const int rondas = rondasEnv ? std::atoi(rondasEnv) : 2;
    std::mt19937 sorteio(sementeEnv ? unsigned(std::atoi(sementeEnv)) : 66u);
    exec("update zorla_ven.parametros set ativa_controle_log_etiqueta = 1 where codigo_empresa = 1");
    const auto restaura = qScopeGuard(
        [this] { exec("update zorla_ven.parametros set ativa_controle_log_etiqueta = 0 where codigo_empresa = 1"); });

    // The readings' supplier, product and imports, and their files: each shares a box with each other one.
    test::ImportSeed semente(*testDb);
    const qint64 fornecedor = semente.fornecedor({.cgc = QStringLiteral("55555555000155"), .layout = 1});
    semente.produto({.fornecedor = fornecedor, .codigoFornecedor = QStringLiteral("A100")});
    const QStringList nomes{QStringLiteral("UM.TXT"), QStringLiteral("DOIS.TXT"), QStringLiteral("TRES.TXT")};
    const QStringList conjuntos[] = {{"6600000001", "6600000002", "6600000003"},
                                     {"6600000003", "6600000004"},
                                     {"6600000004", "6600000005", "6600000001"}};
    std::vector<qint64> importacoes;
    QStringList arquivos;
    for (int k = 0; k < 3; ++k) {
        importacoes.push_back(semente.importacao({.fornecedor = fornecedor, .layout = 1}));
        QStringList linhas;
        for (const QString& c : conjuntos[k]) {
            test::Caixa447 cx;
            cx.abate = false;
            cx.caixa = c;
            linhas << cx.linha();
        }
        arquivos << folder.filePath(nomes[k]);
        QFile f(arquivos.last());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    }
    const std::string listaImportacoes = std::to_string(importacoes[0]) + ", " + std::to_string(importacoes[1]) + ", "
                                         + std::to_string(importacoes[2]);

    const QStringList recusas{QStringLiteral("erro|A Ordem de Recebimento 301 foi alterada por outro usuário (situação atual: "),
                              QStringLiteral("erro|Atenção! Recepção encontra-se Encerrada"),
                              QStringLiteral("erro|") + MensagemConcorrencia};
    for (int ronda = 0; ronda < rondas; ++ronda) {
        SCOPED_TRACE("round " + std::to_string(ronda));
        limpa();
        exec("delete from zorla_ven.recepcao_produto where id_recepcao_produto = 301");
        exec("delete from zorla_ven.importacao_produto_item where id_importacao_produto_arquivo in (select "
             "id_importacao_produto_arquivo from zorla_ven.importacao_produto_arquivo where id_importacao_produto in (9301, "
             + listaImportacoes + "))");
        exec("delete from zorla_ven.importacao_produto_arquivo where id_importacao_produto in (9301, " + listaImportacoes + ")");
        ordemComCaixas();
        // The supplier's file was imported (the release checks it): the order names the import of its boxes.
        exec("insert into zorla_ven.importacao_produto (id_importacao_produto, codigo_fornecedor, status) "
             "values (9301, 405, 'I') on conflict do nothing");
        exec("insert into zorla_ven.importacao_produto_arquivo (id_importacao_produto_arquivo, id_importacao_produto) "
             "values (9301, 9301)");
        exec("insert into zorla_ven.importacao_produto_item (id_importacao_produto_item, id_importacao_produto_arquivo, "
             "id_consistencia_item_recepcao, numero_caixa) select 9300 + id_consistencia_item_recepcao, 9301, "
             "id_consistencia_item_recepcao, numero_caixa from zorla_ven.consistencia_item_recepcao");
        exec("update zorla_ven.recepcao_produto set id_importacao_produto = 9301 where id_recepcao_produto = 301");
        const bool liberada = sorteio() % 2 == 1;
        if (liberada)
            exec("update zorla_ven.recepcao_produto set liberada_recepcao = 1, data_liberacao_recepcao = now(), "
                 "usuario_liberacao_recepcao = current_user where id_recepcao_produto = 301");

        const QStringList operacoes{QStringLiteral("encerrar"), QStringLiteral("encerrar"), QStringLiteral("liberar"),
                                    QStringLiteral("desfazer"), QStringLiteral("desativar")};
        std::vector<std::unique_ptr<Usuario>> usuarios;
        for (int k = 0; k < operacoes.size(); ++k)
            usuarios.push_back(std::make_unique<Usuario>(testDb->conninfo(), QStringLiteral("r%1").arg(k),
                                                         QStringList{operacoes[k], QStringLiteral("301")}));
        for (int k = 0; k < 3; ++k)
            usuarios.push_back(std::make_unique<Usuario>(
                testDb->conninfo(), QStringLiteral("l%1").arg(k),
                QStringList{QStringLiteral("ler"), QString::number(fornecedor), QString::number(importacoes[size_t(k)]),
                            arquivos[k]}));
        for (auto& u : usuarios)
            ASSERT_TRUE(u->pronto());
        std::vector<QString> resultados(usuarios.size());
        if (ronda % 2 == 1) {
            {
                Trava trava(*testDb, "select 1 from zorla_ven.recepcao_produto where id_recepcao_produto = 301 for update");
                for (auto& u : usuarios)
                    u->vai();
                EXPECT_TRUE(esperamTrava(*testDb, int(operacoes.size()))) << "the order's users wait for its row";
            }
            for (size_t k = 0; k < usuarios.size(); ++k)
                resultados[k] = usuarios[k]->resultado();
        } else {
            std::vector<size_t> vez(usuarios.size());
            for (size_t k = 0; k < vez.size(); ++k)
                vez[k] = k;
            std::shuffle(vez.begin(), vez.end(), sorteio);
            for (size_t k : vez) {
                usuarios[k]->vai();
                resultados[k] = usuarios[k]->resultado();
            }
        }

        std::map<QString, int> ok;
        for (size_t k = 0; k < usuarios.size(); ++k) {
            const QString op = k < size_t(operacoes.size()) ? operacoes[int(k)] : QStringLiteral("ler");
            if (resultados[k] == u"ok")
                ++ok[op];
            else if (k < size_t(operacoes.size()))
                EXPECT_TRUE(std::any_of(recusas.begin(), recusas.end(),
                                        [&](const QString& r) { return resultados[k].startsWith(r); }))
                    << op.toStdString() << ": " << resultados[k].toStdString();
        }
        // The order in one state, with the rows of that state.
        const std::string estado = scalar(
            "select concat_ws('|', coalesce(liberada_recepcao, 0), data_liberacao_recepcao is not null, "
            "usuario_liberacao_recepcao is not null, data_encerramento is not null, usuario_encerramento is not null) "
            "from zorla_ven.recepcao_produto where id_recepcao_produto = 301");
        const bool encerrada = estado == "1|t|t|t|t";
        EXPECT_TRUE(encerrada || estado == "1|t|t|f|f" || estado == "0|f|f|f|f") << estado;
        EXPECT_EQ(scalar("select count(*) from zorla_ven.item_recepcao_produto"), encerrada ? "3" : "0");
        EXPECT_EQ(scalar("select count(*) from zorla_ven.consistencia_item_recepcao c join zorla_ven.item_recepcao_produto i "
                         "using (id_item_recepcao_produto) where i.id_recepcao_produto = 301"),
                  encerrada ? "3" : "0");
        // What each "ok" wrote.
        EXPECT_EQ(ok[QStringLiteral("encerrar")] - ok[QStringLiteral("desfazer")], encerrada ? 1 : 0);
        EXPECT_EQ(scalar("select count(*) from zorla.log_leitura_etiqueta where chave = '301'"),
                  std::to_string(3 * ok[QStringLiteral("encerrar")]));
        EXPECT_EQ(scalar("select count(*) from pkg_lote_entrada.estorno_consumo"),
                  std::to_string(3 * ok[QStringLiteral("desfazer")]));
        // The readings: one stored its file, the others nothing, and no box is in two imports.
        EXPECT_EQ(ok[QStringLiteral("ler")], 1);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(scalar("select count(*) from zorla_ven.importacao_produto_item i join zorla_ven.importacao_produto_arquivo "
                             "a using (id_importacao_produto_arquivo) where a.id_importacao_produto = "
                             + std::to_string(importacoes[size_t(k)])),
                      resultados[size_t(operacoes.size() + k)] == u"ok" ? std::to_string(conjuntos[k].size()) : "0");
        EXPECT_EQ(scalar("select count(*) from zorla_ven.importacao_caixa_reserva"), "0");
        // A long run (tools/soak) tells what each round did.
        if (rondasEnv)
            std::cout << "rodada " << ronda << (ronda % 2 == 1 ? " juntos" : " em fila") << " " << estado << ": "
                      << QStringList(resultados.begin(), resultados.end()).join(QStringLiteral(" / ")).toStdString()
                      << std::endl;
        if (::testing::Test::HasFailure()) {
            for (size_t k = 0; k < usuarios.size(); ++k)
                ADD_FAILURE() << "user " << k << ": " << resultados[k].toStdString();
            break;
        }
    }
}

// ---- Imports ----

class ImportConcurrencyTest : public ImportTest {
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        layout = seed->layout({.descricao = "LAYOUT DA CONCORRENCIA"});
    }

    // A file of the built-in layout with the boxes (no slaughter block).
    QString arquivo(const QString& nome, const QStringList& caixas)
    {
        QStringList linhas;
        for (const QString& c : caixas) {
            test::Caixa447 cx;
            cx.abate = false;
            cx.caixa = c;
            linhas << cx.linha();
        }
        const QString caminho = folder.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
        return caminho;
    }
    static std::string n(qint64 v) { return std::to_string(v); }
    static QString q(qint64 v) { return QString::number(v); }

    // Boxes stored in more than one import that is not cancelled.
    static std::string repetidas()
    {
        return scalar("select count(*) from (select i.numero_caixa from zorla_ven.importacao_produto_item i "
                      "join zorla_ven.importacao_produto_arquivo a using (id_importacao_produto_arquivo) "
                      "join zorla_ven.importacao_produto p using (id_importacao_produto) where p.status <> 'C' "
                      "group by i.numero_caixa having count(distinct p.id_importacao_produto) > 1) r");
    }

    qint64 layout = 0;
};

TEST_F(ImportConcurrencyTest, TwoImportsOfFilesSharingBoxesAcrossSuppliersTakeTurnsAndTheSecondIsRefused)
{
    const qint64 f1 = seed->fornecedor({.layout = 1});
    const qint64 f2 = seed->fornecedor({.razaoSocial = QStringLiteral("OUTRO FORNECEDOR"), .layout = 1});
    seed->produto({.fornecedor = f1, .codigoFornecedor = QStringLiteral("A100")});
    seed->produto({.fornecedor = f2, .codigoFornecedor = QStringLiteral("A100")});
    const qint64 i1 = seed->importacao({.fornecedor = f1, .layout = 1});
    const qint64 i2 = seed->importacao({.fornecedor = f2, .layout = 1});
    const QString arquivo1 = arquivo(QStringLiteral("UM.TXT"), {"7700000001", "7700000002", "7700000004", "7700000005"});
    const QString arquivo2 = arquivo(QStringLiteral("DOIS.TXT"), {"7700000004", "7700000005", "7700000007"});

    Usuario a(testDb->conninfo(), QStringLiteral("a"), {QStringLiteral("ler"), q(f1), q(i1), arquivo1});
    Usuario b(testDb->conninfo(), QStringLiteral("b"), {QStringLiteral("ler"), q(f2), q(i2), arquivo2});
    ASSERT_TRUE(a.pronto());
    ASSERT_TRUE(b.pronto());
    {
        // A shared box claimed by the test: both readings wait before their lookup (one of them perhaps for
        // the other, which claimed the other shared box first).
        Trava trava(*testDb, reserva(QStringLiteral("7700000004")));
        a.vai();
        b.vai();
        EXPECT_TRUE(esperamTrava(*testDb, 2)) << "both readings wait for the claims";
    }
    const QString ra = a.resultado();
    const QString rb = b.resultado();
    const bool primeiroA = ra == u"ok";
    EXPECT_NE(ra == u"ok", rb == u"ok") << ra.toStdString() << " / " << rb.toStdString();
    const QString recusa = primeiroA ? rb : ra;
    const QString outro = primeiroA ? QStringLiteral("UM.TXT") : QStringLiteral("DOIS.TXT");
    EXPECT_TRUE(recusa.startsWith(QStringLiteral("erro|Existem inconsistências no arquivo.")));
    for (const char* caixa : {"7700000004", "7700000005"})
        EXPECT_TRUE(recusa.contains(QStringLiteral("A Caixa número (%1) já foi importada no arquivo (%2)").arg(caixa, outro)))
            << recusa.toStdString();
    EXPECT_EQ(repetidas(), "0");
    EXPECT_EQ(scalar("select count(*) from zorla_ven.importacao_produto_arquivo where id_importacao_produto = "
                     + n(primeiroA ? i2 : i1)),
              "0")
        << "the refused file left nothing";
    EXPECT_EQ(scalar("select count(*) from zorla_ven.importacao_caixa_reserva"), "0") << "no claim outlives its reading";
}

// A pending import deleted from a list read before another user read a file into it: the delete is refused, the
// reading stays (import, files, boxes), and the order linked to it keeps its import. The list read again after the
// reading deletes the import with its reading, and the order is left without an import rather than naming one
// that is gone.
TEST_F(ImportConcurrencyTest, AnImportDeletedFromAListReadBeforeAnotherUsersReadingKeepsTheReading)
{
    const qint64 f = seed->fornecedor({.layout = 1});
    seed->produto({.fornecedor = f, .codigoFornecedor = QStringLiteral("A100")});
    const qint64 i = seed->importacao({.fornecedor = f, .layout = 1});
    testDb->exec("insert into zorla_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, id_importacao_produto) "
                 "values (99001, 1, " + n(i) + ")");
    const auto guarda = qScopeGuard([] { testDb->exec("delete from zorla_ven.recepcao_produto where id_recepcao_produto = 99001"); });
    // import | its files | their boxes | orders naming an import that does not exist | the order's import
    const auto contagem = [&] {
        return scalar("select concat_ws('|', (select count(*) from zorla_ven.importacao_produto where id_importacao_produto = "
                      + n(i) + "), (select count(*) from zorla_ven.importacao_produto_arquivo where id_importacao_produto = "
                      + n(i) + "), (select count(*) from zorla_ven.importacao_produto_item it join "
                      "zorla_ven.importacao_produto_arquivo a using (id_importacao_produto_arquivo) where "
                      "a.id_importacao_produto = " + n(i) + "), (select count(*) from zorla_ven.recepcao_produto r where "
                      "r.id_importacao_produto is not null and not exists (select 1 from zorla_ven.importacao_produto p "
                      "where p.id_importacao_produto = r.id_importacao_produto)), (select coalesce(id_importacao_produto::text, "
                      "'none') from zorla_ven.recepcao_produto where id_recepcao_produto = 99001))");
    };
    Usuario lista(testDb->conninfo(), QStringLiteral("lista"),
                  {QStringLiteral("excluir-importacao"), q(f), q(i), QStringLiteral("1")});
    ASSERT_TRUE(lista.pronto());
    Usuario leitura(testDb->conninfo(), QStringLiteral("leitura"),
                    {QStringLiteral("ler"), q(f), q(i), arquivo(QStringLiteral("LEITURA.TXT"), {"7700000011", "7700000012", "7700000013"})});
    ASSERT_TRUE(leitura.pronto());
    leitura.vai();
    ASSERT_EQ(leitura.resultado(), "ok");
    EXPECT_EQ(contagem(), "1|1|3|0|" + n(i));
    lista.vai();
    EXPECT_EQ(lista.resultado().toStdString(),
              "erro|A Importação " + n(i) + " foi alterada por outro usuário (situação atual: Pendente). Operação cancelada.");
    EXPECT_EQ(contagem(), "1|1|3|0|" + n(i)) << "the reading stays";

    Usuario relida(testDb->conninfo(), QStringLiteral("relida"),
                   {QStringLiteral("excluir-importacao-relida"), q(f), q(i), QStringLiteral("1")});
    ASSERT_TRUE(relida.pronto());
    relida.vai();
    EXPECT_EQ(relida.resultado(), "ok");
    EXPECT_EQ(contagem(), "0|0|0|0|none");
}

// A layout another user named in a supplier's register after the list was read, or that an import names, is not
// deleted: the refusal names them, and the layout keeps its fields. One that nobody names is deleted.
TEST_F(ImportConcurrencyTest, ALayoutNamedByASupplierOrAnImportIsNotDeleted)
{
    const qint64 l = seed->layout({.descricao = "LAYOUT A EXCLUIR", .formato = u'F',
                                   .campos = {{"NUMERO_CAIXA", "XXXXXXXXXX"}, {"PESO", "999.999"}}});
    const qint64 f = seed->fornecedor({.razaoSocial = QStringLiteral("FORNECEDOR DO LAYOUT")});
    const auto contagem = [&] {
        return scalar("select concat_ws('|', (select count(*) from zorla_ven.layout_arquivo_exp_rec where "
                      "id_layout_arquivo_exp_rec = " + n(l) + "), (select count(*) from zorla_ven.layout_exp_rec_campos where "
                      "id_layout_arquivo_exp_rec = " + n(l) + "))");
    };
    const std::string fornecedor = scalar("select concat(f.codigo_fornecedor, ' - ', coalesce(e.nome, f.razao_social)) "
                                          "from zorla_mat.fornecedor f left join zorla_ven.entidade e using (id_entidade) "
                                          "where f.codigo_fornecedor = " + n(f));
    {
        Usuario lista(testDb->conninfo(), QStringLiteral("lista"), {QStringLiteral("excluir-layout"), q(l)});
        ASSERT_TRUE(lista.pronto());
        testDb->exec("update zorla_mat.fornecedor set id_layout_arquivo_exp_rec = " + n(l) + " where codigo_fornecedor = " + n(f));
        lista.vai();
        EXPECT_EQ(lista.resultado().toStdString(), "erro|Atenção! O Layout " + n(l)
                                                        + " não pode ser excluído: está configurado no cadastro do(s) "
                                                          "fornecedor(es) " + fornecedor + ". Por favor, verifique!");
        EXPECT_EQ(contagem(), "1|2");
    }
    testDb->exec("update zorla_mat.fornecedor set id_layout_arquivo_exp_rec = null where codigo_fornecedor = " + n(f));
    const qint64 i = seed->importacao({.fornecedor = f, .layout = l});
    {
        Usuario lista(testDb->conninfo(), QStringLiteral("lista"), {QStringLiteral("excluir-layout"), q(l)});
        ASSERT_TRUE(lista.pronto());
        lista.vai();
        EXPECT_EQ(lista.resultado().toStdString(), "erro|Atenção! O Layout " + n(l)
                                                        + " não pode ser excluído: foi usado na(s) importação(ões) " + n(i)
                                                        + ". Por favor, verifique!");
        EXPECT_EQ(contagem(), "1|2");
    }
    testDb->exec("delete from zorla_ven.importacao_produto where id_importacao_produto = " + n(i));
    {
        // Renamed by another user since the list was read: refused, as it now is.
        Usuario lista(testDb->conninfo(), QStringLiteral("lista"), {QStringLiteral("excluir-layout"), q(l)});
        ASSERT_TRUE(lista.pronto());
        testDb->exec("update zorla_ven.layout_arquivo_exp_rec set descricao = 'OUTRO NOME' where id_layout_arquivo_exp_rec = "
                     + n(l));
        lista.vai();
        EXPECT_EQ(lista.resultado().toStdString(),
                  "erro|O Layout " + n(l) + " foi alterado por outro usuário. Operação cancelada.");
        EXPECT_EQ(contagem(), "1|2");
    }
    Usuario relida(testDb->conninfo(), QStringLiteral("relida"), {QStringLiteral("excluir-layout-relida"), q(l)});
    ASSERT_TRUE(relida.pronto());
    relida.vai();
    EXPECT_EQ(relida.resultado(), "ok");
    EXPECT_EQ(contagem(), "0|0");
}

// Two large files of distinct boxes: while one reading waits for a box the test claims, the other reads and
// commits; the waiting reading holds a handful of locks, not one per box or per group of boxes.
TEST_F(ImportConcurrencyTest, ReadingsOfDistinctBoxesDoNotWaitForEachOther)
{
    const qint64 f1 = seed->fornecedor({.layout = 1});
    seed->produto({.fornecedor = f1, .codigoFornecedor = QStringLiteral("A100")});
    const qint64 i1 = seed->importacao({.fornecedor = f1, .layout = 1});
    const qint64 i2 = seed->importacao({.fornecedor = f1, .layout = 1});
    QStringList caixas1, caixas2;
    for (int k = 0; k < 2000; ++k) {
        caixas1 << QStringLiteral("81%1").arg(k, 8, 10, QLatin1Char('0'));
        caixas2 << QStringLiteral("82%1").arg(k, 8, 10, QLatin1Char('0'));
    }
    // The box of the first file whose claim comes last: the reading has claimed all the others when it waits.
    const QString ultima = *std::max_element(caixas1.begin(), caixas1.end(), [](const QString& x, const QString& y) {
        return ChaveReservaCaixa(x) < ChaveReservaCaixa(y);
    });
    Usuario a(testDb->conninfo(), QStringLiteral("a"), {QStringLiteral("ler"), q(f1), q(i1), arquivo(QStringLiteral("UM.TXT"), caixas1)});
    Usuario b(testDb->conninfo(), QStringLiteral("b"), {QStringLiteral("ler"), q(f1), q(i2), arquivo(QStringLiteral("DOIS.TXT"), caixas2)});
    ASSERT_TRUE(a.pronto());
    ASSERT_TRUE(b.pronto());
    Trava trava(*testDb, reserva(ultima));
    a.vai();
    ASSERT_TRUE(esperamTrava(*testDb, 1));
    b.vai();
    EXPECT_EQ(b.resultado(), QStringLiteral("ok")) << "the second reading does not wait for the first";
    EXPECT_EQ(scalar("select count(*) from pg_stat_activity where application_name = 'sessao_a' and wait_event_type = 'Lock'"),
              "1")
        << "the first still waits for the test";
    EXPECT_LT(std::stoi(scalar("select count(*) from pg_locks l join pg_stat_activity s using (pid) "
                               "where s.application_name = 'sessao_a'")),
              100)
        << "its tables, its transaction and the wait: none for the 1,999 boxes it claimed";
    trava.solta();
    EXPECT_EQ(a.resultado(), QStringLiteral("ok"));
    for (const qint64 i : {i1, i2})
        EXPECT_EQ(scalar("select count(*) from zorla_ven.importacao_produto_item i join zorla_ven.importacao_produto_arquivo a "
                         "using (id_importacao_produto_arquivo) where a.id_importacao_produto = " + n(i)),
                  "2000");
    EXPECT_EQ(scalar("select count(*) from zorla_ven.importacao_caixa_reserva"), "0");
}

TEST_F(ImportConcurrencyTest, AReadingThatWaitsPastTheSettingStoresNothing)
{
    const qint64 f1 = seed->fornecedor({.layout = 1});
    seed->produto({.fornecedor = f1, .codigoFornecedor = QStringLiteral("A100")});
    const qint64 i1 = seed->importacao({.fornecedor = f1, .layout = 1});
    const QString caminho = arquivo(QStringLiteral("ESPERA.TXT"), {"7800000001"});
    Usuario a(testDb->conninfo(), QStringLiteral("a"), {QStringLiteral("ler"), q(f1), q(i1), caminho}, 300);
    ASSERT_TRUE(a.pronto());
    Trava trava(*testDb, reserva(QStringLiteral("7800000001")));
    a.vai();
    EXPECT_EQ(a.resultado(), QStringLiteral("erro|") + MensagemConcorrencia);
    trava.solta();
    EXPECT_EQ(scalar("select count(*) from zorla_ven.importacao_produto_arquivo where id_importacao_produto = " + n(i1)), "0");
}

TEST_F(ImportConcurrencyTest, ADeadlockTheServerBreaksEndsTheReadingWithTheMessageAndStoresNothing)
{
    const qint64 f1 = seed->fornecedor({.layout = 1});
    seed->produto({.fornecedor = f1, .codigoFornecedor = QStringLiteral("A100")});
    const qint64 i1 = seed->importacao({.fornecedor = f1, .layout = 1});
    const QString um = QStringLiteral("7900000001"), dois = QStringLiteral("7900000002");
    // The readings claim their boxes in the order of the claims' keys.
    const bool umPrimeiro = ChaveReservaCaixa(um) < ChaveReservaCaixa(dois);
    const QString menor = umPrimeiro ? um : dois;
    const QString maior = umPrimeiro ? dois : um;
    const QString caminho = arquivo(QStringLiteral("CICLO.TXT"), {um, dois});
    Usuario a(testDb->conninfo(), QStringLiteral("a"), {QStringLiteral("ler"), q(f1), q(i1), caminho});
    ASSERT_TRUE(a.pronto());
    // The test claims the higher box; the reading claims the lower and waits for the higher; the test then
    // claims the lower. The test's session checks for deadlocks only after ten seconds, so that the reading's
    // session finds the cycle first and is the one the server stops. (The setting is the superuser's.)
    const test::PgConnPtr teste = testDb->connectAsSuperuser();
    test::execOrThrow(teste.get(), "set deadlock_timeout = '10s'");
    test::execOrThrow(teste.get(), "begin");
    test::execOrThrow(teste.get(), reserva(maior));
    a.vai();
    ASSERT_TRUE(esperamTrava(*testDb, 1));
    test::execOrThrow(teste.get(), reserva(menor));
    EXPECT_EQ(a.resultado(), QStringLiteral("erro|") + MensagemConcorrencia);
    test::execOrThrow(teste.get(), "rollback");
    EXPECT_EQ(scalar("select count(*) from zorla_ven.importacao_produto_arquivo where id_importacao_produto = " + n(i1)), "0");
}

TEST_F(ImportConcurrencyTest, AGenerationAgainstACancelLeavesTheImportWhollyInOneOfTheTwoStates)
{
    const qint64 f1 = seed->fornecedor({.layout = layout});
    const qint64 imp = seed->importacao({.fornecedor = f1, .layout = layout, .status = QStringLiteral("P"),
                                         .caixas = {{.numero = "CC-1"}, {.numero = "CC-2"}}});
    const QStringList args{q(f1), q(imp), q(layout)};
    Usuario gera(testDb->conninfo(), QStringLiteral("g"), QStringList{QStringLiteral("gerar")} + args);
    Usuario cancela(testDb->conninfo(), QStringLiteral("c"), QStringList{QStringLiteral("cancelar")} + args);
    ASSERT_TRUE(gera.pronto());
    ASSERT_TRUE(cancela.pronto());
    {
        Trava trava(*testDb, "select 1 from zorla_ven.importacao_produto where id_importacao_produto = " + n(imp)
                                 + " for update");
        gera.vai();
        cancela.vai();
        EXPECT_TRUE(esperamTrava(*testDb, 2)) << "both wait for the import's row";
    }
    const QString rg = gera.resultado();
    const QString rc = cancela.resultado();
    const std::string status =
        scalar("select status from zorla_ven.importacao_produto where id_importacao_produto = " + n(imp));
    const std::string caixas = scalar("select count(*) from zorla_ven.consistencia_item_recepcao");
    const std::string romaneios = scalar("select count(*) from zorla_ven.romaneio");
    if (status == "I") {
        EXPECT_EQ(rg, "ok");
        EXPECT_EQ(rc, QStringLiteral("erro|ATENÇÃO! O Cancelamento poderá ser feita somente para registros "
                                     "\"Pendentes\" e \"Divergentes\". Por favor verifique."));
        EXPECT_EQ(caixas, "2");
        EXPECT_EQ(romaneios, "1");
    } else {
        EXPECT_EQ(status, "C");
        EXPECT_EQ(rc, "ok");
        EXPECT_EQ(rg, QStringLiteral("erro|A Importação %1 foi alterada por outro usuário (situação atual: Cancelado). "
                                     "Operação cancelada.")
                          .arg(imp));
        EXPECT_EQ(caixas, "0");
        EXPECT_EQ(romaneios, "0");
        EXPECT_EQ(scalar("select count(id_consistencia_item_recepcao) from zorla_ven.importacao_produto_item"), "0");
    }
}

// A reading of a file into an import and the import's generation by another user at once, both let go
// behind the import's row: whichever goes first, every box stored in the generated import is in its shipping
// list. The reading first, the generation takes its boxes with the rest; the generation first, the reading
// refuses its file with its own message and stores nothing.
TEST_F(ImportConcurrencyTest, AReadingAgainstAGenerationOfItsImportLeavesNoBoxOutOfTheGeneration)
{
    const qint64 f1 = seed->fornecedor({.layout = 1});
    seed->produto({.fornecedor = f1, .codigoFornecedor = QStringLiteral("A100")});
    const qint64 imp = seed->importacao({.fornecedor = f1, .layout = 1, .status = QStringLiteral("P"),
                                         .caixas = {{.numero = "7600000001"}}});
    Usuario le(testDb->conninfo(), QStringLiteral("a"),
               {QStringLiteral("ler"), q(f1), q(imp), arquivo(QStringLiteral("GERADA.TXT"), {"7600000002", "7600000003"})});
    Usuario gera(testDb->conninfo(), QStringLiteral("g"), {QStringLiteral("gerar"), q(f1), q(imp), q(1)});
    ASSERT_TRUE(le.pronto());
    ASSERT_TRUE(gera.pronto());
    {
        Trava trava(*testDb, "select 1 from zorla_ven.importacao_produto where id_importacao_produto = " + n(imp)
                                 + " for update");
        le.vai();
        gera.vai();
        EXPECT_TRUE(esperamTrava(*testDb, 2)) << "both wait for the import's row";
    }
    const QString rl = le.resultado();
    EXPECT_EQ(gera.resultado(), "ok");
    EXPECT_EQ(scalar("select status from zorla_ven.importacao_produto where id_importacao_produto = " + n(imp)), "I");
    const std::string caixas = "select count(*) from zorla_ven.importacao_produto_item i join "
                               "zorla_ven.importacao_produto_arquivo a using (id_importacao_produto_arquivo) "
                               "where a.id_importacao_produto = " + n(imp);
    EXPECT_EQ(scalar(caixas + " and i.id_consistencia_item_recepcao is null"), "0") << "no box left out";
    if (rl == u"ok") {
        EXPECT_EQ(scalar(caixas), "3");
    } else {
        EXPECT_EQ(rl, QStringLiteral("erro|A Importação %1 foi alterada por outro usuário (situação atual: Importado). "
                                     "Operação cancelada.")
                          .arg(imp));
        EXPECT_EQ(scalar(caixas), "1");
    }
    EXPECT_EQ(scalar("select count(*) from zorla_ven.consistencia_item_recepcao c join zorla_ven.importacao_produto p "
                     "using (sequencial_romaneio) where p.id_importacao_produto = " + n(imp)),
              scalar(caixas));
}

// A save of an import's screen read before another user's generation leaves the generation's status, shipping
// list and stamps: the boxes keep their import.
TEST_F(ImportConcurrencyTest, AScreenOpenedBeforeAGenerationSavesWithoutUndoingIt)
{
    const qint64 f1 = seed->fornecedor({.layout = layout});
    const qint64 imp = seed->importacao({.fornecedor = f1, .layout = layout, .status = QStringLiteral("P"),
                                         .caixas = {{.numero = "GS-1"}, {.numero = "GS-2"}}});
    const QStringList args{q(f1), q(imp), q(layout)};
    Usuario grava(testDb->conninfo(), QStringLiteral("s"), QStringList{QStringLiteral("gravar-importacao")} + args);
    ASSERT_TRUE(grava.pronto());
    {
        Usuario gera(testDb->conninfo(), QStringLiteral("g"), QStringList{QStringLiteral("gerar")} + args);
        ASSERT_TRUE(gera.pronto());
        gera.vai();
        ASSERT_EQ(gera.resultado(), "ok");
    }
    const std::string antes = scalar("select concat_ws('|', status, sequencial_romaneio, data_importacao, usuario_processamento) "
                                     "from zorla_ven.importacao_produto where id_importacao_produto = " + n(imp));
    grava.vai();
    EXPECT_EQ(grava.resultado(), "ok");
    EXPECT_EQ(scalar("select concat_ws('|', status, sequencial_romaneio, data_importacao, usuario_processamento) "
                     "from zorla_ven.importacao_produto where id_importacao_produto = " + n(imp)),
              antes);
    EXPECT_EQ(antes.substr(0, 2), "I|");
    testDb->exec("delete from zorla_ven.consistencia_item_recepcao where numero_caixa like 'GS-%'");
}

// The undo of an import's generation against a closing of the order its boxes feed: the undo waits for the
// order's row, as the closing holds it, and a box the closing recorded keeps the boxes.
TEST_F(ImportConcurrencyTest, AnUndoOfTheBoxesWaitsForTheClosingOfTheirOrderAndKeepsWhatItRecorded)
{
    const qint64 f1 = seed->fornecedor({.layout = layout});
    const qint64 imp = seed->importacao({.fornecedor = f1, .layout = layout, .status = QStringLiteral("P"),
                                         .caixas = {{.numero = "UD-1"}, {.numero = "UD-2"}}});
    const QStringList args{QStringLiteral("gerar"), q(f1), q(imp), q(layout)};
    {
        Usuario gera(testDb->conninfo(), QStringLiteral("g"), args);
        ASSERT_TRUE(gera.pronto());
        gera.vai();
        ASSERT_EQ(gera.resultado(), "ok");
    }
    ASSERT_EQ(scalar("select count(*) from zorla_ven.consistencia_item_recepcao where numero_caixa like 'UD-%'"), "2");
    // The order of the boxes' document and series.
    testDb->exec("insert into zorla_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, id_entidade, data_recepcao, "
                 "tipo_recepcao, forma_entrada, origem, impresso, numero_nota_entrada, serie) select 301, 1, id_entidade, "
                 "current_date, 'C', 'L', 'M', 0, 4512, '3' from zorla_mat.fornecedor where codigo_fornecedor = "
                 + n(f1));
    // The second pass: nobody closed it while the undo waited, and the undo goes on.
    for (const bool fecha : {true, false}) {
        SCOPED_TRACE(fecha ? "closing" : "no closing");
        Usuario desfaz(testDb->conninfo(), QStringLiteral("d"), args);
        ASSERT_TRUE(desfaz.pronto());
        // The closing: the order's row held, a box named by its received item, committed after the undo waits.
        const test::PgConnPtr fechamento = testDb->connect();
        test::execOrThrow(fechamento.get(), "begin");
        test::execOrThrow(fechamento.get(),
                          "select 1 from zorla_ven.recepcao_produto where id_recepcao_produto = 301 for update");
        if (fecha)
            test::execOrThrow(fechamento.get(), "update zorla_ven.consistencia_item_recepcao set id_item_recepcao_produto "
                                                "= 990001 where numero_caixa = 'UD-1'");
        desfaz.vai();
        EXPECT_TRUE(esperamTrava(*testDb, 1)) << "the undo waits for the order's row";
        test::execOrThrow(fechamento.get(), "commit");
        const QString resultado = desfaz.resultado();
        const std::string status = scalar("select status from zorla_ven.importacao_produto where id_importacao_produto = "
                                          + n(imp));
        if (fecha) {
            EXPECT_EQ(resultado, QStringLiteral("erro|A Ordem de Recebimento 301 foi alterada por outro usuário "
                                                "(situação atual: Encerrada). Operação cancelada."));
            EXPECT_EQ(status, "I");
            EXPECT_EQ(scalar("select count(*) from zorla_ven.consistencia_item_recepcao where numero_caixa like 'UD-%'"),
                      "2");
            EXPECT_EQ(scalar("select count(id_consistencia_item_recepcao) from zorla_ven.importacao_produto_item "
                             "where numero_caixa like 'UD-%'"), "2");
            testDb->exec("update zorla_ven.consistencia_item_recepcao set id_item_recepcao_produto = null "
                         "where numero_caixa like 'UD-%'");
        } else {
            EXPECT_EQ(resultado, "ok");
            EXPECT_EQ(status, "P");
            EXPECT_EQ(scalar("select count(*) from zorla_ven.consistencia_item_recepcao where numero_caixa like 'UD-%'"),
                      "0");
        }
    }
    testDb->exec("delete from zorla_ven.recepcao_produto where id_recepcao_produto = 301");
    testDb->exec("delete from zorla_ven.consistencia_item_recepcao where numero_caixa like 'UD-%'");
}

// A reading held in its storing, its claims already deleted: another reading of a shared box still waits for it,
// and then stores its file when the first rolled back, or refuses the shared box when the first committed.
TEST_F(ImportConcurrencyTest, AReadingPastItsClaimsHoldsAnotherOffUntilItCommitsOrRollsBack)
{
    const qint64 f1 = seed->fornecedor({.layout = 1});
    seed->produto({.fornecedor = f1, .codigoFornecedor = QStringLiteral("A100")});
    for (const bool primeiroFalha : {true, false}) {
        SCOPED_TRACE(primeiroFalha ? "the first rolls back" : "the first commits");
        const qint64 i1 = seed->importacao({.fornecedor = f1, .layout = 1});
        const qint64 i2 = seed->importacao({.fornecedor = f1, .layout = 1});
        const QString base = primeiroFalha ? QStringLiteral("79000000") : QStringLiteral("79100000");
        const QString um = primeiroFalha ? QStringLiteral("UM_FALHA.TXT") : QStringLiteral("UM.TXT");
        const QString arquivo1 = arquivo(um, {base + "01", base + "02"});
        const QString arquivo2 = arquivo(QStringLiteral("DOIS.TXT"), {base + "02", base + "03"});
        // The first reading's items wait for the test's advisory lock (and then fail, or go on).
        testDb->execAsSuperuser("create or replace function segura_gravacao() returns trigger language plpgsql as $$ begin "
                                "if exists (select 1 from zorla_ven.importacao_produto_arquivo a where a.id_importacao_produto_arquivo "
                                "= new.id_importacao_produto_arquivo and a.id_importacao_produto = " + n(i1) + ") then "
                                "perform pg_advisory_xact_lock(7171); "
                                + (primeiroFalha ? std::string("raise exception 'gravacao recusada'; ") : std::string())
                                + "end if; return new; end $$");
        testDb->execAsSuperuser("drop trigger if exists segura on zorla_ven.importacao_produto_item; create trigger segura "
                                "before insert on zorla_ven.importacao_produto_item for each row execute function segura_gravacao()");
        Usuario a(testDb->conninfo(), QStringLiteral("a"), {QStringLiteral("ler"), q(f1), q(i1), arquivo1});
        Usuario b(testDb->conninfo(), QStringLiteral("b"), {QStringLiteral("ler"), q(f1), q(i2), arquivo2});
        ASSERT_TRUE(a.pronto());
        ASSERT_TRUE(b.pronto());
        {
            Trava trava(*testDb, "select pg_advisory_xact_lock(7171)");
            a.vai();
            ASSERT_TRUE(esperamTrava(*testDb, 1)) << "the first reading waits in its storing";
            EXPECT_EQ(scalar("select count(*) from zorla_ven.importacao_caixa_reserva"), "0")
                << "its claims are deleted (their rows seen by no other session)";
            b.vai();
            EXPECT_TRUE(esperamTrava(*testDb, 2)) << "the second reading waits for the first";
        }
        const QString ra = a.resultado();
        const QString rb = b.resultado();
        if (primeiroFalha) {
            EXPECT_NE(ra, QStringLiteral("ok"));
            EXPECT_EQ(rb, QStringLiteral("ok"));
        } else {
            EXPECT_EQ(ra, QStringLiteral("ok"));
            EXPECT_TRUE(rb.startsWith(QStringLiteral("erro|Existem inconsistências no arquivo.")));
            EXPECT_TRUE(rb.contains(QStringLiteral("A Caixa número (%1) já foi importada no arquivo (%2)").arg(base + "02", um)))
                << rb.toStdString();
            EXPECT_FALSE(rb.contains(base + "03")) << rb.toStdString();
        }
        EXPECT_EQ(scalar("select count(*) from zorla_ven.importacao_produto_item i join zorla_ven.importacao_produto_arquivo a "
                         "using (id_importacao_produto_arquivo) where a.id_importacao_produto = " + n(primeiroFalha ? i2 : i1)),
                  "2");
        EXPECT_EQ(scalar("select count(*) from zorla_ven.importacao_produto_arquivo where id_importacao_produto = "
                         + n(primeiroFalha ? i1 : i2)),
                  "0");
        EXPECT_EQ(repetidas(), "0");
        EXPECT_EQ(scalar("select count(*) from zorla_ven.importacao_caixa_reserva"), "0");
    }
    testDb->execAsSuperuser("drop trigger segura on zorla_ven.importacao_produto_item; drop function segura_gravacao()");
}

// A host whose sessions run their transactions as repeatable read (or serializable) by default: a reading that
// waited for another's claims still looks its boxes up as they are once the other has committed, not as they
// were when its transaction began, and refuses the boxes the other stored.
TEST_F(ImportConcurrencyTest, UnderTheHostsRepeatableReadAReadingThatWaitedSeesTheBoxesTheOtherStored)
{
    const qint64 f1 = seed->fornecedor({.layout = 1});
    seed->produto({.fornecedor = f1, .codigoFornecedor = QStringLiteral("A100")});
    for (const char* isolamento : {"repeatable\\\\ read", "serializable"}) {
        SCOPED_TRACE(isolamento);
        const qint64 i1 = seed->importacao({.fornecedor = f1, .layout = 1});
        const qint64 i2 = seed->importacao({.fornecedor = f1, .layout = 1});
        const QString base = isolamento[0] == 'r' ? QStringLiteral("79200000") : QStringLiteral("79300000");
        const QString arquivo1 = arquivo(QStringLiteral("UM.TXT"), {base + "01", base + "02"});
        const QString arquivo2 = arquivo(QStringLiteral("DOIS.TXT"), {base + "02", base + "03"});
        // The first reading's items wait for the test's advisory lock, its claims already deleted.
        testDb->execAsSuperuser("create or replace function segura_gravacao() returns trigger language plpgsql as $$ begin "
                                "if exists (select 1 from zorla_ven.importacao_produto_arquivo a where a.id_importacao_produto_arquivo "
                                "= new.id_importacao_produto_arquivo and a.id_importacao_produto = " + n(i1) + ") then "
                                "perform pg_advisory_xact_lock(7172); end if; return new; end $$");
        testDb->execAsSuperuser("drop trigger if exists segura on zorla_ven.importacao_produto_item; create trigger segura "
                                "before insert on zorla_ven.importacao_produto_item for each row execute function segura_gravacao()");
        const std::string info = testDb->conninfo() + " options='-c default_transaction_isolation=" + isolamento + "'";
        Usuario a(info, QStringLiteral("a"), {QStringLiteral("ler"), q(f1), q(i1), arquivo1});
        Usuario b(info, QStringLiteral("b"), {QStringLiteral("ler"), q(f1), q(i2), arquivo2});
        ASSERT_TRUE(a.pronto());
        ASSERT_TRUE(b.pronto());
        {
            Trava trava(*testDb, "select pg_advisory_xact_lock(7172)");
            a.vai();
            ASSERT_TRUE(esperamTrava(*testDb, 1)) << "the first reading waits in its storing";
            b.vai();
            EXPECT_TRUE(esperamTrava(*testDb, 2)) << "the second reading waits for the first";
        }
        EXPECT_EQ(a.resultado(), QStringLiteral("ok"));
        const QString rb = b.resultado();
        EXPECT_TRUE(rb.startsWith(QStringLiteral("erro|Existem inconsistências no arquivo."))) << rb.toStdString();
        EXPECT_TRUE(rb.contains(QStringLiteral("A Caixa número (%1) já foi importada no arquivo (UM.TXT)").arg(base + "02")))
            << rb.toStdString();
        EXPECT_EQ(scalar("select count(*) from zorla_ven.importacao_produto_arquivo where id_importacao_produto = " + n(i2)),
                  "0");
        EXPECT_EQ(repetidas(), "0");
        EXPECT_EQ(scalar("select count(*) from zorla_ven.importacao_caixa_reserva"), "0");
    }
    testDb->execAsSuperuser("drop trigger segura on zorla_ven.importacao_produto_item; drop function segura_gravacao()");
}

// ---- Layouts ----

// A layout editor opened before another user moved a field: a mask typed there writes the mask alone, and a move
// or a removal ("<", "<<") decided on the positions the screen shows is refused with nothing written, the screen
// then showing the layout as it is; the layout keeps one field per position. A move is one transaction: a file
// read while the move is written takes the layout as it was before it. Two users adding fields at once take turns and number them one after the other.
TEST_F(ImportConcurrencyTest, ALayoutEditorOpenedBeforeAnotherUsersMoveKeepsOneFieldPerPosition)
{
    const auto campos = [](qint64 l) {
        return scalar("select string_agg(concat(campo, ' ', ordem, ' ', formato), ',' order by ordem, "
                      "id_layout_exp_rec_campos) from zorla_ven.layout_exp_rec_campos where id_layout_arquivo_exp_rec = "
                      + n(l));
    };
    const auto chave = [](qint64 l, const char* campo) {
        return QString::fromStdString(scalar("select id_layout_exp_rec_campos from zorla_ven.layout_exp_rec_campos "
                                             "where id_layout_arquivo_exp_rec = " + n(l) + " and campo = '" + campo + "'"));
    };
    const std::vector<test::ImportSeed::Campo> tres = {
        {"NUMERO_CAIXA", "XXXXXXXXXX"}, {"PESO", "999999.999"}, {"DATA_PRODUCAO", "DD/MM/YYYY"}};
    const std::string depoisDoOutro = "NUMERO_CAIXA 1 XXXXXXXXXX,DATA_PRODUCAO 2 DD/MM/YYYY,PESO 3 999999.999";
    struct Caso {
        const char* nome;
        const char* campo;  // the field the first screen acts on
        const char* operacao;
        const char* argumento;
        bool recusa;
        const char* depois;
    };
    const Caso casos[] = {
        {"a mask typed", "PESO", "mascara", "9999999.999", false,
         "NUMERO_CAIXA 1 XXXXXXXXXX,DATA_PRODUCAO 2 DD/MM/YYYY,PESO 3 9999999.999"},
        {"the first field moved down", "NUMERO_CAIXA", "mover", "abaixo", true, depoisDoOutro.c_str()},
        {"the moved field's old neighbour moved up", "PESO", "mover", "acima", true, depoisDoOutro.c_str()},
        {"a field removed (\"<\")", "PESO", "remover", "", true, depoisDoOutro.c_str()},
        {"every field removed (\"<<\")", "PESO", "remover-todos", "", true, depoisDoOutro.c_str()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const qint64 l = seed->layout({.descricao = "LAYOUT EM DUAS TELAS", .formato = u'F', .campos = tres});
        Usuario a(testDb->conninfo(), QStringLiteral("a"),
                  {QString::fromLatin1(c.operacao), q(l), chave(l, c.campo), QString::fromLatin1(c.argumento)});
        ASSERT_TRUE(a.pronto());
        {
            Usuario b(testDb->conninfo(), QStringLiteral("b"),
                      {QStringLiteral("mover"), q(l), chave(l, "DATA_PRODUCAO"), QStringLiteral("acima")});
            ASSERT_TRUE(b.pronto());
            b.vai();
            ASSERT_EQ(b.resultado(), "ok");
        }
        ASSERT_EQ(campos(l), depoisDoOutro);
        a.vai();
        EXPECT_EQ(a.resultado(), c.recusa ? QStringLiteral("erro|O Layout %1 foi alterado por outro usuário. Operação "
                                                           "cancelada.").arg(l)
                                          : QStringLiteral("ok"));
        EXPECT_EQ(campos(l), c.depois);
    }

    // A move held between its two rows: another session reads the layout as it was.
    const qint64 l = seed->layout({.descricao = "LAYOUT LIDO NO MEIO", .formato = u'F', .campos = tres});
    testDb->execAsSuperuser("create or replace function segura_ordem() returns trigger language plpgsql as $$ begin "
                            "if new.campo = 'PESO' and new.id_layout_arquivo_exp_rec = " + n(l) + " then "
                            "perform pg_advisory_xact_lock(7474); end if; return new; end $$");
    testDb->execAsSuperuser("drop trigger if exists segura_ordem on zorla_ven.layout_exp_rec_campos; create trigger segura_ordem "
                            "before update on zorla_ven.layout_exp_rec_campos for each row execute function segura_ordem()");
    const auto tiraTrigger = qScopeGuard([] {
        testDb->execAsSuperuser("drop trigger if exists segura_ordem on zorla_ven.layout_exp_rec_campos; "
                                "drop function if exists segura_ordem()");
    });
    const std::string antes = campos(l);
    {
        Usuario a(testDb->conninfo(), QStringLiteral("a"), {QStringLiteral("mover"), q(l), chave(l, "PESO"), QStringLiteral("acima")});
        ASSERT_TRUE(a.pronto());
        Trava trava(*testDb, "select pg_advisory_xact_lock(7474)");
        a.vai();
        ASSERT_TRUE(esperamTrava(*testDb, 1)) << "the move waits in its second row";
        EXPECT_EQ(campos(l), antes) << "the layout as it was, not half moved";
        trava.solta();
        EXPECT_EQ(a.resultado(), "ok");
    }
    EXPECT_EQ(campos(l), "PESO 1 999999.999,NUMERO_CAIXA 2 XXXXXXXXXX,DATA_PRODUCAO 3 DD/MM/YYYY");

    // A layout another user deleted since the editor read it: neither its save nor a field move reports a success.
    for (const QStringList& operacao : {QStringList{QStringLiteral("descricao"), QStringLiteral("OUTRO NOME")},
                                        QStringList{QStringLiteral("mover"), QStringLiteral("0"), QStringLiteral("acima")}}) {
        SCOPED_TRACE(operacao.first().toStdString());
        const qint64 excluido = seed->layout({.descricao = "LAYOUT EXCLUIDO", .formato = u'F', .campos = tres});
        QStringList args = operacao;
        args.insert(1, q(excluido));
        if (args.first() == u"mover")
            args[2] = chave(excluido, "PESO");
        Usuario a(testDb->conninfo(), QStringLiteral("a"), args);
        ASSERT_TRUE(a.pronto());
        testDb->exec("delete from zorla_ven.layout_exp_rec_campos where id_layout_arquivo_exp_rec = " + n(excluido)
                     + "; delete from zorla_ven.layout_arquivo_exp_rec where id_layout_arquivo_exp_rec = " + n(excluido));
        a.vai();
        EXPECT_EQ(a.resultado(), QStringLiteral("erro|O Layout %1 foi excluído por outro usuário. Operação cancelada.")
                                     .arg(excluido));
        EXPECT_EQ(scalar("select (select count(*) from zorla_ven.layout_arquivo_exp_rec where id_layout_arquivo_exp_rec = "
                         + n(excluido) + ") + (select count(*) from zorla_ven.layout_exp_rec_campos "
                         "where id_layout_arquivo_exp_rec = " + n(excluido) + ")"),
                  "0");
    }

    // Two users adding a field at once, behind the layout's row.
    Usuario a(testDb->conninfo(), QStringLiteral("a"), {QStringLiteral("adicionar"), q(l), QStringLiteral("PESO")});
    Usuario b(testDb->conninfo(), QStringLiteral("b"), {QStringLiteral("adicionar"), q(l), QStringLiteral("NUMERO_CAIXA")});
    ASSERT_TRUE(a.pronto());
    ASSERT_TRUE(b.pronto());
    {
        Trava trava(*testDb, "select 1 from zorla_ven.layout_arquivo_exp_rec where id_layout_arquivo_exp_rec = " + n(l)
                                 + " for update");
        a.vai();
        b.vai();
        EXPECT_TRUE(esperamTrava(*testDb, 2)) << "both wait for the layout's row";
    }
    EXPECT_EQ(a.resultado(), "ok");
    EXPECT_EQ(b.resultado(), "ok");
    EXPECT_EQ(scalar("select string_agg(ordem::text, ',' order by ordem) from zorla_ven.layout_exp_rec_campos "
                     "where id_layout_arquivo_exp_rec = " + n(l)),
              "1,2,3,4,5");
}


// A layout editor opened while the layout had no fields, saved (its description typed) after another user chose a
// format and laid fields out for it: the description is written, the format stays the other user's.
TEST_F(ImportConcurrencyTest, ALayoutSavedFromAnEditorReadBeforeAnotherUserChoseItsFormatKeepsThatFormat)
{
    const qint64 l = seed->layout({.descricao = "SEM CAMPOS", .formato = u'T', .campos = {}});
    Usuario a(testDb->conninfo(), QStringLiteral("a"), {QStringLiteral("descricao"), q(l), QStringLiteral("NOVO NOME")});
    ASSERT_TRUE(a.pronto());
    // The other user: fixed width, and a field of ten characters at its position.
    testDb->exec("update zorla_ven.layout_arquivo_exp_rec set formato = 'F' where id_layout_arquivo_exp_rec = " + n(l));
    testDb->exec("insert into zorla_ven.layout_exp_rec_campos (id_layout_exp_rec_campos, id_layout_arquivo_exp_rec, "
                 "campo, formato, ordem) values (nextval('zorla_ven.sq_layout_exp_rec_campos'), " + n(l)
                 + ", 'NUMERO_CAIXA', 'XXXXXXXXXX', 1)");
    a.vai();
    EXPECT_EQ(a.resultado(), "ok");
    EXPECT_EQ(scalar("select concat_ws('|', descricao, formato) from zorla_ven.layout_arquivo_exp_rec "
                     "where id_layout_arquivo_exp_rec = " + n(l)),
              "NOVO NOME|F");
}
