// Lists bound as one array parameter, the round-trip counter and the statement fault hook.
#include "DbFixture.h"

#include "platform/db/DbError.h"
#include "platform/db/Field.h"

#include <cmath>
#include <optional>
#include <stdexcept>

using namespace zorla::db;

namespace {

// The rows of a query, first column, "|" between them.
QString coluna(Query& q)
{
    QStringList valores;
    for (q.open(); !q.eof(); q.next())
        valores << (q.fieldAt(0).isNull() ? QStringLiteral("<null>") : q.fieldAt(0).asString());
    q.close();
    return valores.join(u'|');
}

}  // namespace

TEST_F(DbTest, ATextListFindsWhatTheOneValueQueryFinds)
{
    exec("create temp table caixas (numero varchar(70))");
    const QStringList dificeis{QStringLiteral("a\"b"), QStringLiteral("c\\d"), QStringLiteral("e,f"), QStringLiteral("{g}"),
                               QStringLiteral(" h "), QStringLiteral("NULL"), QStringLiteral("null"), QStringLiteral("ç𝄞"),
                               QStringLiteral("'"), QStringLiteral("\\\""), QStringLiteral("  "), QStringLiteral("}{,\"")};
    Query insere(db.get());
    insere.setSql(QStringLiteral("insert into caixas values (:N)"));
    for (const QString& t : dificeis) {
        insere.paramByName(u"N").setAsString(t);
        insere.execSQL();
    }
    Query umValor(db.get());
    umValor.setSql(QStringLiteral("select numero from caixas where numero = :N"));
    Query lista(db.get());
    lista.setSql(QStringLiteral("select numero from caixas where numero = ANY(:NUMEROS) order by numero"));
    // Each text alone: found exactly as the one-value query finds it.
    for (const QString& t : dificeis + QStringList{QStringLiteral("a"), QStringLiteral("h"), QString()}) {
        SCOPED_TRACE(t.toStdString());
        umValor.paramByName(u"N").setAsString(t);
        lista.paramByName(u"NUMEROS").setAsTextList({t});
        EXPECT_EQ(coluna(lista), coluna(umValor));
    }
    // All at once, with an empty text (NULL: matches nothing) among them.
    lista.paramByName(u"NUMEROS").setAsTextList(dificeis + QStringList{QString()});
    Query todos(db.get());
    todos.setSql(QStringLiteral("select numero from caixas order by numero"));
    EXPECT_EQ(coluna(lista), coluna(todos));
    // The array's elements come back as they went.
    Query eco(db.get());
    eco.setSql(QStringLiteral("select unnest(:L)"));
    eco.paramByName(u"L").setAsTextList(dificeis + QStringList{QString()});
    EXPECT_EQ(coluna(eco), (dificeis + QStringList{QStringLiteral("<null>")}).join(u'|'));
    // An empty list is an empty array; a text holding NUL is refused.
    eco.paramByName(u"L").setAsTextList({});
    EXPECT_EQ(coluna(eco), QString());
    eco.paramByName(u"L").setAsTextList({QStringLiteral("a"), QString(QChar(u'\0'))});
    EXPECT_THROW(eco.open(), zorla::Error);
}

// A text handed over in UTF-8 is stored as the same text given as a string.
TEST_F(DbTest, AUtf8TextIsTheSameTextAsAString)
{
    Query eco(db.get());
    eco.setSql(QStringLiteral("select :T::text"));
    for (const QString& t : {QStringLiteral("ação ç𝄞 \"'\\ {x}\r\n"), QStringLiteral(" "), QString()}) {
        SCOPED_TRACE(t.toStdString());
        eco.paramByName(u"T").setAsString(t);
        const QString comoTexto = coluna(eco);
        eco.paramByName(u"T").setAsUtf8Text(t.toUtf8());
        EXPECT_EQ(eco.params()[0].asString(), t);
        EXPECT_EQ(eco.params()[0].isNull(), t.isEmpty());
        EXPECT_EQ(coluna(eco), comoTexto);
    }
    EXPECT_EQ(coluna(eco), QStringLiteral("<null>"));
    eco.paramByName(u"T").setAsUtf8Text(QByteArray("a\0b", 3));
    try {
        eco.open();
        ADD_FAILURE() << "a NUL went through";
    } catch (const zorla::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("O parâmetro 'T'"))) << e.message().toStdString();
    }
}

TEST_F(DbTest, AFloatListIsANumericArray)
{
    Query eco(db.get());
    eco.setSql(QStringLiteral("select (unnest(:L) * 1)::text"));
    eco.paramByName(u"L").setAsFloatList({1.5, 0.001, -2, 1e20, std::nan(""), 53500.0 / 1000.0});
    EXPECT_EQ(coluna(eco), QStringLiteral("1.5|0.001|-2|100000000000000000000|<null>|53.5"));
}

TEST_F(DbTest, EveryWaitForTheServerCountsOneRoundTrip)
{
    Query q(db.get());
    q.setSql(QStringLiteral("select 1"));
    Query falha(db.get());
    falha.setSql(QStringLiteral("select 1/0"));
    struct Passo {
        const char* nome;
        std::function<void()> faz;
        quint64 idas;
    };
    // The steps inside the transaction go on after their failures: they ask for their savepoints.
    const StatementSavepoints passo(*db);
    const std::vector<Passo> passos = {
        {"a statement outside a transaction", [&] { q.open(); q.close(); }, 1},
        {"begin", [&] { db->startTransaction(); }, 1},
        {"a statement inside, with its savepoint and release", [&] { q.open(); q.close(); }, 1},
        {"a failed statement inside and its undo", [&] { EXPECT_THROW(falha.open(), DbError); }, 2},
        {"a script inside", [&] { db->execScript(QStringLiteral("select 1; select 2")); }, 1},
        {"a failed script inside and its undo", [&] { EXPECT_THROW(db->execScript(QStringLiteral("select 1/0")), DbError); }, 2},
        {"commit", [&] { db->commit(); }, 1},
        {"begin again", [&] { db->startTransaction(); }, 1},
        {"rollback", [&] { db->rollback(); }, 1},
        {"a script outside", [&] { db->execScript(QStringLiteral("select 1; select 2")); }, 1},
    };
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.nome);
        const quint64 antes = db->roundTrips();
        p.faz();
        EXPECT_EQ(db->roundTrips() - antes, p.idas);
    }
}

TEST_F(DbTest, TheFaultHookRefusesTheNthStatementOnTheServer)
{
    exec("create table falhas (n integer)");
    Query insere(db.get());
    insere.setSql(QStringLiteral("insert into falhas values (:N)"));
    // Inside a transaction the refused statement undoes only itself, savepoint and all, where the step asks.
    db->startTransaction();
    std::optional<StatementSavepoints> passo(std::in_place, *db);
    db->failStatement(2);
    insere.paramByName(u"N").setAsInteger(1);
    insere.execSQL();
    insere.paramByName(u"N").setAsInteger(2);
    try {
        insere.execSQL();
        ADD_FAILURE() << "the second statement was not refused";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.technical().contains(QStringLiteral("falha provocada pelo teste no comando 2"))) << e.technical().toStdString();
    }
    insere.paramByName(u"N").setAsInteger(3);
    insere.execSQL();  // it fires once
    EXPECT_EQ(db->statementsSent(), 3u);
    db->commit();
    passo.reset();
    EXPECT_EQ(scalar("select string_agg(n::text, ',' order by n) from falhas"), "1,3");

    // Transaction control counts: begin refused leaves no transaction, commit refused leaves it to roll back.
    db->failStatement(1);
    EXPECT_THROW(db->startTransaction(), DbError);
    EXPECT_FALSE(db->inTransaction());
    db->startTransaction();
    insere.paramByName(u"N").setAsInteger(4);
    insere.execSQL();
    db->failStatement(1);
    EXPECT_THROW(db->commit(), DbError);
    EXPECT_TRUE(db->inTransaction());
    db->rollback();
    EXPECT_EQ(scalar("select count(*) from falhas where n = 4"), "0");
    // Off.
    db->failStatement(0);
    insere.execSQL();
    EXPECT_EQ(scalar("select count(*) from falhas where n = 4"), "1");
}

// A batch: its statements run in order with their own results and row counts, with a wait per chunk of
// statements rather than per statement, and a failure in its middle stops it and undoes it whole: the whole
// transaction when the library began it, the batch alone (one savepoint) in a transaction the host began,
// the batch's implicit transaction outside one.
TEST_F(DbTest, ABatchRunsInOrderWithFewWaitsAndAFailureUndoesItWhole)
{
    exec("create table t_lote (n int primary key, texto text)");
    constexpr int kQuantos = 1000;
    const auto enche = [&](Pipeline& lote) {
        for (int n = 1; n <= kQuantos; ++n) {
            std::vector<BindValue> v(2);
            v[0].data = QByteArray::number(n);
            v[0].null = false;
            // Answers larger than the socket's buffer, so that the reading keeps pace with the sending.
            v[1].data = QByteArray(n % 100 == 0 ? 100000 : 10, 'x');
            v[1].null = false;
            lote.add(QStringLiteral("insert into t_lote values ($1::int, $2) returning n * 2, texto"), std::move(v));
        }
    };
    db->startTransaction();
    Pipeline lote(*db);
    enche(lote);
    EXPECT_EQ(lote.size(), kQuantos);
    quint64 antes = db->roundTrips();
    const std::vector<PgResultPtr> r = lote.run();
    EXPECT_LE(db->roundTrips() - antes, 10u) << "not one wait per statement";
    EXPECT_EQ(lote.size(), 0);
    ASSERT_EQ(int(r.size()), kQuantos);
    for (int n = 1; n <= kQuantos; ++n) {
        ASSERT_EQ(std::string(PQgetvalue(r[size_t(n - 1)].get(), 0, 0)), std::to_string(2 * n));
        ASSERT_EQ(PQgetlength(r[size_t(n - 1)].get(), 0, 1), n % 100 == 0 ? 100000 : 10);
        ASSERT_EQ(Pipeline::rowsAffected(r[size_t(n - 1)].get()), 1);
    }
    db->commit();
    EXPECT_EQ(scalar("select count(*) from t_lote"), std::to_string(kQuantos));
    // The rows of one batch, in a transaction the host began, carry one subtransaction between them.
    exec("delete from t_lote");
    exec("begin");
    enche(lote);
    lote.run();
    EXPECT_EQ(scalar("select count(distinct xmin::text) from t_lote"), "1");
    EXPECT_EQ(scalar("select count(*) from t_lote where xmin::text = (pg_current_xact_id()::text::bigint % 4294967296)::text"),
              "0");
    exec("rollback");

    const struct {
        const char* nome;
        int transacao;  // 0: none, 1: the library's, 2: the host's
        const char* fica;
    } casos[] = {{"the library's transaction", 1, "0"}, {"the host's transaction", 2, "1"}, {"no transaction", 0, "0"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        exec("delete from t_lote");
        if (c.transacao == 1)
            db->startTransaction();
        else if (c.transacao == 2)
            exec("begin");
        if (c.transacao)
            db->execute("insert into t_lote values (0, 'antes')");
        enche(lote);
        db->failStatement(kQuantos / 2);
        try {
            lote.run();
            ADD_FAILURE() << "the batch went through";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.technical().contains(QStringLiteral("falha provocada pelo teste no comando %1").arg(kQuantos / 2)))
                << e.technical().toStdString();
        }
        db->failStatement(0);
        if (c.transacao == 1) {
            EXPECT_EQ(PQtransactionStatus(host.get()), PQTRANS_INERROR);
            db->rollback();
        } else if (c.transacao == 2) {
            EXPECT_EQ(PQtransactionStatus(host.get()), PQTRANS_INTRANS) << "only the batch is undone";
            exec("commit");
        }
        EXPECT_EQ(scalar("select count(*) from t_lote"), c.fica);
        // The connection serves the next statement.
        EXPECT_EQ(scalar("select 1"), "1");
    }
}

// A failed batch leaves for the end of the transaction only the statements the server prepared: those it
// prepared before the failure go then, and none that it skipped after the failure (in the failure's chunk of
// statements or a later one) is dropped by name, which the server would refuse and log as an error.
TEST_F(DbTest, AFailedBatchDropsOnlyTheStatementsTheServerPrepared)
{
    exec("create table t_preparo (n int)");
    const struct {
        const char* nome;
        int depois;  // where the statement first prepared after the failure stands in the batch
    } casos[] = {{"in the failure's chunk", 10}, {"in the next chunk", 300}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::size_t desde = testDb->serverLogSize();
        db->startTransaction();
        Pipeline lote(*db);
        for (int n = 1; n <= c.depois + 1; ++n) {
            std::vector<BindValue> v(1);
            v[0].data = QByteArray::number(n);
            v[0].null = false;
            lote.add(n < c.depois ? QStringLiteral("insert into t_preparo values ($1::int)")
                                  : QStringLiteral("insert into t_preparo values ($1::int + 0)"),
                     std::move(v));
        }
        db->failStatement(5);
        EXPECT_THROW(lote.run(), DbError);
        db->failStatement(0);
        db->rollback();
        EXPECT_EQ(scalar("select count(*) from pg_prepared_statements"), "0") << "what was prepared went";
        const std::string log = testDb->serverLogOf(PQbackendPID(host.get()), desde);
        EXPECT_NE(log.find("falha provocada pelo teste"), std::string::npos) << log;
        EXPECT_EQ(log.find("does not exist"), std::string::npos) << log;
    }
}

// A COPY has no place in a batch: what follows it would reach the server in the middle of its data. A batch
// holding one is refused before anything of it is sent; the connection and the transaction go on as they were.
TEST_F(DbTest, ABatchHoldingACopyIsRefusedBeforeAnythingIsSent)
{
    exec("create table t_lote_copia (n int)");
    for (const bool hostTransaction : {false, true})
        for (const char* copia : {"copy t_lote_copia from stdin", "/* saida */ COPY t_lote_copia TO STDOUT",
                                  "-- arquivo do servidor\ncopy t_lote_copia to '/dev/null'"}) {
            SCOPED_TRACE(std::string(hostTransaction ? "in the host's transaction: " : "outside a transaction: ") + copia);
            if (hostTransaction)
                exec("begin; insert into t_lote_copia values (7)");
            Pipeline lote(*db);
            lote.add(QStringLiteral("insert into t_lote_copia values (1)"));
            lote.add(QString::fromUtf8(copia));
            lote.add(QStringLiteral("insert into t_lote_copia values (3)"));
            EXPECT_THROW(lote.run(), DbError);
            EXPECT_EQ(lote.size(), 0);
            ASSERT_EQ(PQstatus(host.get()), CONNECTION_OK);
            EXPECT_EQ(PQtransactionStatus(host.get()), hostTransaction ? PQTRANS_INTRANS : PQTRANS_IDLE);
            EXPECT_EQ(scalar("select coalesce(string_agg(n::text, ','), '') from t_lote_copia"), hostTransaction ? "7" : "");
            lote.add(QStringLiteral("insert into t_lote_copia values (9)"));
            lote.run();
            EXPECT_EQ(scalar("select count(*) from t_lote_copia where n = 9"), "1");
            exec(hostTransaction ? "rollback" : "delete from t_lote_copia");
        }
}

// Statements sent ahead (send()) run in the order added, before and among those run() sends; a failure names
// its statement's place among all of them and undoes what the batch would undo.
TEST_F(DbTest, ABatchSentAheadRunsInOrderAndAFailureNamesItsStatement)
{
    exec("create table t_envio (n int)");
    // Five statements: two sent ahead, then a count sent ahead, then two left to run().
    const auto enche = [&](Pipeline& lote) {
        lote.add(QStringLiteral("insert into t_envio values (1)"));
        lote.add(QStringLiteral("insert into t_envio values (2)"));
        lote.send();
        EXPECT_EQ(lote.size(), 0);
        lote.add(QStringLiteral("select count(*) from t_envio"));
        lote.send();
        lote.add(QStringLiteral("insert into t_envio values (3)"));
        lote.add(QStringLiteral("insert into t_envio values (4)"));
    };
    const struct {
        const char* nome;
        int transacao;  // 0: none, 1: the library's, 2: the host's
        quint64 falha;  // the failing statement, from 1 (0: none)
        const char* fica;
    } casos[] = {
        {"no failure, the library's transaction", 1, 0, "4"},
        {"no failure, the host's transaction", 2, 0, "5"},
        {"no failure, no transaction", 0, 0, "4"},
        {"a statement sent ahead fails, the library's transaction", 1, 2, "0"},
        {"a statement sent ahead fails, the host's transaction", 2, 3, "1"},
        {"a statement sent ahead fails, no transaction", 0, 1, "0"},
        {"a statement sent by run fails, the library's transaction", 1, 5, "0"},
        {"a statement sent by run fails, the host's transaction", 2, 4, "1"},
        {"a statement sent by run fails, no transaction", 0, 5, "0"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        exec("delete from t_envio");
        if (c.transacao == 1)
            db->startTransaction();
        else if (c.transacao == 2)
            exec("begin; insert into t_envio values (0)");
        Pipeline lote(*db);
        db->failStatement(c.falha);
        enche(lote);
        if (c.falha == 0) {
            const std::vector<PgResultPtr> r = lote.run();
            ASSERT_EQ(r.size(), 5u);
            EXPECT_EQ(std::string(PQgetvalue(r[2].get(), 0, 0)), c.transacao == 2 ? "3" : "2");
            EXPECT_EQ(lote.failedAt(), -1);
        } else {
            try {
                lote.run();
                ADD_FAILURE() << "the batch went through";
            } catch (const DbError& e) {
                EXPECT_TRUE(e.technical().contains(QStringLiteral("falha provocada pelo teste no comando %1").arg(c.falha)))
                    << e.technical().toStdString();
            }
            EXPECT_EQ(lote.failedAt(), qsizetype(c.falha) - 1);
        }
        db->failStatement(0);
        EXPECT_EQ(PQpipelineStatus(host.get()), PQ_PIPELINE_OFF);
        if (c.transacao == 1) {
            EXPECT_EQ(PQtransactionStatus(host.get()), c.falha ? PQTRANS_INERROR : PQTRANS_INTRANS);
            if (c.falha)
                db->rollback();
            else
                db->commit();
        } else if (c.transacao == 2) {
            EXPECT_EQ(PQtransactionStatus(host.get()), PQTRANS_INTRANS) << "only the batch is undone";
            exec("commit");
        }
        EXPECT_EQ(scalar("select count(*) from t_envio"), c.fica);
        EXPECT_EQ(scalar("select 1"), "1");
    }
}

// A batch sent ahead and never run (its maker left by an exception) is ended with its object: the connection
// leaves pipeline mode and serves the next statement; under the host's transaction the batch is undone.
TEST_F(DbTest, ABatchSentAheadAndGivenUpLeavesTheConnectionUsable)
{
    exec("create table t_desiste (n int)");
    const struct {
        const char* nome;
        int transacao;  // 0: none, 1: the library's, 2: the host's
        const char* fica;
    } casos[] = {{"the library's transaction", 1, "2"}, {"the host's transaction", 2, "1"}, {"no transaction", 0, "2"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        exec("delete from t_desiste");
        if (c.transacao == 1)
            db->startTransaction();
        else if (c.transacao == 2)
            exec("begin; insert into t_desiste values (0)");
        try {
            Pipeline lote(*db);
            lote.add(QStringLiteral("insert into t_desiste values (1)"));
            lote.add(QStringLiteral("insert into t_desiste values (2)"));
            lote.send();
            throw std::runtime_error("the next statement could not be made");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(PQpipelineStatus(host.get()), PQ_PIPELINE_OFF);
        EXPECT_EQ(PQtransactionStatus(host.get()), c.transacao ? PQTRANS_INTRANS : PQTRANS_IDLE);
        EXPECT_EQ(std::string(PQgetvalue(db->execute(QStringLiteral("select count(*) from t_desiste")).get(), 0, 0)),
                  c.fica);
        if (c.transacao == 1)
            db->commit();
        else if (c.transacao == 2)
            exec("commit");
        EXPECT_EQ(scalar("select count(*) from t_desiste"), c.fica);
    }
}
