// The connection: adopting the host's handle, opening one of its own, transactions, the statement-level
// atomicity inside them where it is asked for (or the host began the transaction), and batches.
#include "platform/PlatformText.h"
#include "DbFixture.h"
#include "support/CorteNaEspera.h"
#include "support/RegistroLog.h"

#include "platform/db/DataSet.h"

#include <QCryptographicHash>

#include <functional>
#include <optional>

using namespace zorla::db;
using zorla::test::PgConnPtr;

zorla::test::TestDatabase* DbTest::testDb = nullptr;

TEST_F(DbTest, RefusesNullAndBrokenHandles)
{
    Database other(QStringLiteral("Other"));
    EXPECT_THROW(other.adopt(nullptr), DbError);
    PgConnPtr broken(PQconnectdb("host=/nonexistent-socket-dir dbname=nothing"));
    ASSERT_NE(PQstatus(broken.get()), CONNECTION_OK);
    try {
        other.adopt(broken.get());
        FAIL() << "a broken handle was adopted";
    } catch (const DbError& e) {
        const QString notOpen = zorla::platformText(zorla::PlatformMsg::ConnectionNotOpen);
        EXPECT_TRUE(e.technical().startsWith(notOpen.left(notOpen.indexOf(u'(')))) << e.technical().toStdString();
    }
    EXPECT_FALSE(other.connected());
}

TEST_F(DbTest, AdoptedHandleSurvivesDetachAndDestruction)
{
    Query q(db.get());
    q.setSql("select 1 as n");
    q.open();
    db->detach();
    EXPECT_FALSE(db->connected());
    EXPECT_EQ(PQstatus(host.get()), CONNECTION_OK);
    db->adopt(host.get());
    db.reset();
    EXPECT_EQ(PQstatus(host.get()), CONNECTION_OK);
    EXPECT_EQ(scalar("select 42"), "42");
}

TEST_F(DbTest, ParametersChangeOnlyWhileDetached)
{
    EXPECT_THROW(db->setParams({"LANGUAGE=3"}), DbError);
    db->detach();
    db->setParams({"LANGUAGE=3", "DEFAULT COMPANY=7", "EMPTY="});
    EXPECT_EQ(db->param(u"language"), "3");
    EXPECT_EQ(db->param(u"Default Company"), "7");
    EXPECT_EQ(db->param(u"EMPTY", "x"), "");
    EXPECT_EQ(db->param(u"MISSING", "dflt"), "dflt");
}

TEST_F(DbTest, OpensItsOwnConnectionOnDemandAndRunsAfterConnect)
{
    Database own(QStringLiteral("Own"));
    own.setParams({QString("SERVER NAME=%1").arg(QString::fromStdString(testDb->conninfo()))});
    int runs = 0;
    own.afterConnect = [&](Database& d) {
        ++runs;
        Query q(&d);
        q.setSql("select pkg_zorla.set_empresa(:empresa)");
        q.paramByName(u"empresa").setAsFloat(7);
        q.open();
    };
    Query q(&own);
    q.setSql("select pkg_zorla.get_empresa() as e");
    q.open();  // connects by itself
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(q.field(u"E").asInteger(), 7);
    EXPECT_FALSE(own.isAdopted());
}

TEST_F(DbTest, FailingAfterConnectLeavesNoConnection)
{
    Database own(QStringLiteral("Own"));
    own.setParams({QString("SERVER NAME=%1").arg(QString::fromStdString(testDb->conninfo()))});
    own.afterConnect = [](Database& d) { d.execute("select no_such_function()"); };
    EXPECT_THROW(own.open(), DbError);
    EXPECT_FALSE(own.connected());
}

TEST_F(DbTest, SeesTheHostsTransaction)
{
    EXPECT_FALSE(db->inTransaction());
    exec("begin");
    EXPECT_TRUE(db->inTransaction());
    exec("rollback");
    EXPECT_FALSE(db->inTransaction());
}

// A failed statement undoes only itself where the step asked for it, and in a transaction the host began
// (the library cannot know whether the host goes on); in a transaction the library began without the request
// it leaves the transaction failed, and the commit rolls everything back.
TEST_F(DbTest, AFailedStatementUndoesOnlyItselfWhereAsked)
{
    exec("create table t_atom (id int primary key, v text)");
    const struct {
        const char* nome;
        bool hospedeira;  // the host begins the transaction
        bool pede;        // the step asks for its savepoints
        const char* fica;
    } casos[] = {
        {"the library's own, asked", false, true, "one,two"},
        {"the host's", true, false, "one,two"},
        {"the library's own, not asked", false, false, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        exec("delete from t_atom");
        if (c.hospedeira)
            exec("begin");
        else
            db->startTransaction();
        EXPECT_EQ(db->ownTransaction(), !c.hospedeira);
        db->execute("insert into t_atom values (1, 'one')");
        {
            std::optional<StatementSavepoints> passo;
            if (c.pede)
                passo.emplace(*db);
            EXPECT_EQ(db->statementSavepoints(), c.pede || c.hospedeira);
            try {
                db->execute("insert into t_atom values (1, 'duplicate')");
                FAIL() << "the duplicate key went in";
            } catch (const DbError& e) {
                EXPECT_EQ(e.sqlState(), "23505");
                EXPECT_TRUE(e.technical().contains(QLatin1String("duplicate key")));
            }
        }
        EXPECT_TRUE(db->inTransaction());
        if (*c.fica) {
            EXPECT_EQ(PQtransactionStatus(host.get()), PQTRANS_INTRANS);  // still usable
            db->execute("insert into t_atom values (2, 'two')");
        } else {
            EXPECT_EQ(PQtransactionStatus(host.get()), PQTRANS_INERROR);
            EXPECT_THROW(db->execute("insert into t_atom values (2, 'two')"), DbError);
        }
        if (c.hospedeira)
            exec("commit");
        else if (*c.fica)
            db->commit();
        else
            EXPECT_THROW(db->commit(), DbError);
        EXPECT_EQ(scalar("select coalesce(string_agg(v, ',' order by id), '') from t_atom"), c.fica);
    }
}

TEST_F(DbTest, OuterRollbackUndoesEarlierStatementsAfterAFailure)
{
    exec("create table t_undo (id int primary key)");
    db->startTransaction();
    const StatementSavepoints passo(*db);
    db->execute("insert into t_undo values (1)");
    EXPECT_THROW(db->execute("insert into t_undo values ('x')"), DbError);
    db->execute("insert into t_undo values (2)");
    db->rollback();
    EXPECT_EQ(scalar("select count(*) from t_undo"), "0");
}

TEST_F(DbTest, StatementsOutsideATransactionCommitAtOnce)
{
    exec("create table t_auto (id int)");
    db->execute("insert into t_auto values (1)");
    EXPECT_THROW(db->execute("insert into t_auto values ('y')"), DbError);
    auto other = testDb->connect();
    EXPECT_EQ(zorla::test::scalarOrThrow(other.get(), "select count(*) from t_auto"), "1");
}

TEST_F(DbTest, ScriptsRunWholeOrUndoneInsideATransaction)
{
    exec("create table t_script (id int primary key)");
    db->startTransaction();
    const StatementSavepoints passo(*db);
    db->execScript("insert into t_script values (1); insert into t_script values (2);");
    EXPECT_THROW(db->execScript("insert into t_script values (3); insert into t_script values (1);"), DbError);
    EXPECT_TRUE(db->inTransaction());
    db->commit();
    EXPECT_EQ(scalar("select string_agg(id::text, ',' order by id) from t_script"), "1,2");
}

TEST_F(DbTest, TransactionSignalsAndGeneration)
{
    std::vector<bool> ended;
    QObject::connect(db.get(), &Database::transactionEnded, [&](bool c) { ended.push_back(c); });
    const auto g0 = db->transactionGeneration();
    db->startTransaction();
    db->commit();
    db->startTransaction();
    db->rollback();
    EXPECT_EQ(db->transactionGeneration(), g0 + 4);
    EXPECT_EQ(ended, (std::vector<bool>{true, false}));
}

// A transaction this object begins is read committed whatever the host's session runs by default; one the
// host already holds stays as the host began it (its isolation, and usable), whether or not it has read yet.
TEST_F(DbTest, ItsOwnTransactionIsReadCommittedAndTheHostsStaysAsItBeganIt)
{
    exec("create table t_iso (id int)");
    const struct {
        const char* nome;
        const char* padrao;  // the session's default isolation
        const char* hospedeira;  // what the host sent before the library's start; nullptr: nothing
        const char* fica;  // the isolation the transaction then runs under
    } casos[] = {
        {"repeatable read by default", "repeatable read", nullptr, "read committed"},
        {"serializable by default", "serializable", nullptr, "read committed"},
        {"the host's, begun", "read committed", "begin isolation level repeatable read", "repeatable read"},
        {"the host's, having read", "read committed",
         "begin isolation level serializable; select count(*) from t_iso", "serializable"},
        {"the host's under a serializable default, having read", "serializable", "begin; select count(*) from t_iso",
         "serializable"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        exec(std::string("set default_transaction_isolation = '") + c.padrao + "'");
        if (c.hospedeira)
            exec(c.hospedeira);
        EXPECT_NO_THROW(db->startTransaction());
        EXPECT_EQ(PQtransactionStatus(host.get()), PQTRANS_INTRANS);
        EXPECT_EQ(scalar("select current_setting('transaction_isolation')"), c.fica);
        EXPECT_NO_THROW(db->execute("insert into t_iso values (1)"));
        exec("rollback");
        exec("reset default_transaction_isolation");
    }
}

TEST_F(DbTest, CloseDataSetsClosesEveryRegisteredQuery)
{
    Query a(db.get()), b(db.get());
    a.setSql("select 1");
    b.setSql("select 2");
    a.open();
    b.open();
    db->closeDataSets();
    EXPECT_FALSE(a.active());
    EXPECT_FALSE(b.active());
}

TEST_F(DbTest, QueriesFindTheirDatabaseByName)
{
    Query q;  // no database given: "Data_Base" by name
    q.setSql("select 5 as five");
    q.open();
    EXPECT_EQ(q.field(u"five").asInteger(), 5);
    Query lost;
    lost.setDatabaseName("Nowhere");
    lost.setSql("select 1");
    EXPECT_THROW(lost.open(), zorla::Error);
}

// Bulk copy: the rows land as sent (escapes, NULL, non-ASCII), a refused row or a refused statement undoes
// only the copy inside a transaction, and a statement that is not a copy from the client fails cleanly,
// leaving the connection usable.
TEST_F(DbTest, CopyInStoresRowsAsSent)
{
    exec("create table t_copy (id int primary key, v text, n numeric)");
    const quint64 antes = db->roundTrips();
    db->copyIn(QStringLiteral("copy t_copy (id, v, n) from stdin"),
               QByteArray("1\ttab\\there\t1.5\n"
                          "2\tlinha\\nnova\\r\t\\N\n"
                          "3\tbarra \\\\ a\u00e7\u00e3o\t-0.0000001\n"
                          "4\t\\N\t100000000000000000000\n"));
    EXPECT_EQ(db->roundTrips() - antes, 2u);
    EXPECT_EQ(scalar("select v from t_copy where id = 1"), "tab\there");
    EXPECT_EQ(scalar("select v from t_copy where id = 2"), "linha\nnova\r");
    EXPECT_EQ(scalar("select v || '|' || n from t_copy where id = 3"), "barra \\ a\u00e7\u00e3o|-0.0000001");
    EXPECT_EQ(scalar("select coalesce(v, 'NULL') || '|' || n from t_copy where id = 4"),
              "NULL|100000000000000000000");
    EXPECT_EQ(scalar("select count(*) from t_copy where id = 2 and n is null"), "1");
    // No rows at all is a copy of nothing.
    db->copyIn(QStringLiteral("copy t_copy (id, v, n) from stdin"), QByteArray());
    EXPECT_EQ(scalar("select count(*) from t_copy"), "4");
}

// A setting the copy needs goes in the copy's start, without a round trip of its own, with or without the
// savepoint of each statement; a failing statement before the copy fails it.
TEST_F(DbTest, StatementsBeforeACopyGoInItsStartsRoundTrip)
{
    exec("create table t_copy_antes (id int primary key)");
    for (const bool passos : {false, true}) {
        SCOPED_TRACE(passos ? "with a savepoint each" : "without");
        db->startTransaction();
        std::optional<StatementSavepoints> passo;
        if (passos)
            passo.emplace(*db);
        const quint64 antes = db->roundTrips();
        db->copyIn(QStringLiteral("SELECT set_config('lock_timeout', '1234', true);\n"
                                  "copy t_copy_antes (id) from stdin"),
                   passos ? "3\n4\n" : "1\n2\n");
        EXPECT_EQ(db->roundTrips() - antes, 2u);
        EXPECT_EQ(QString::fromUtf8(PQgetvalue(db->execute(QStringLiteral("select current_setting('lock_timeout')")).get(), 0, 0)),
                  QStringLiteral("1234ms"));
        if (passos) {
            EXPECT_THROW(db->copyIn(QStringLiteral("select 1/0; copy t_copy_antes (id) from stdin"), "5\n"), DbError);
            ASSERT_EQ(PQtransactionStatus(host.get()), PQTRANS_INTRANS);
        }
        passo.reset();
        db->commit();
    }
    EXPECT_EQ(scalar("select string_agg(id::text, ',' order by id) from t_copy_antes"), "1,2,3,4");
}

// A copy whose data is made while it is sent: the rows land in order across pieces of any size (a row split
// between two pieces, empty pieces, a piece larger than libpq's buffer); a row the server refuses is named by
// its row counted from the copy's first, whichever piece carried it; a failure of the maker ends the copy with
// nothing of it kept, reaches the caller as thrown, and leaves the transaction usable.
TEST_F(DbTest, ACopyMadeWhileItIsSentStoresItsRowsOrNothing)
{
    exec("create table t_copy_partes (id int primary key, v text)");
    // Rows de..ate; the row `ruim` with a key that is not a number.
    const auto linhas = [](int de, int ate, int ruim = 0) {
        QByteArray r;
        for (int i = de; i <= ate; ++i)
            r += (i == ruim ? QByteArray("x") : QByteArray::number(i)) + '\t'
                 + QByteArray(i % 7 == 0 ? 70000 : 5, char('a' + i % 26)) + '\n';
        return r;
    };
    // The pieces' sizes, cycling; 0 is an empty piece.
    const auto emPartes = [](const QByteArray& dados, std::vector<qsizetype> tamanhos, int& chamadas) {
        return [dados, tamanhos, &chamadas, at = qsizetype(0), k = size_t(0)](QByteArray& parte) mutable {
            ++chamadas;
            if (at >= dados.size())
                return false;
            const qsizetype n = std::min(tamanhos[k++ % tamanhos.size()], dados.size() - at);
            parte = dados.mid(at, n);
            at += n;
            return true;
        };
    };
    const QString copia = QStringLiteral("copy t_copy_partes (id, v) from stdin");
    int chamadas = 0;
    db->startTransaction();
    const StatementSavepoints passo(*db);
    const QByteArray mil = linhas(1, 1000);
    const quint64 antes = db->roundTrips();
    db->copyIn(copia, emPartes(mil, {1, 0, 4093, 3 << 20, 17}, chamadas));
    EXPECT_EQ(db->roundTrips() - antes, 2u);
    EXPECT_GT(chamadas, 5);
    EXPECT_EQ(scalar("select md5(string_agg(id || E'\\t' || v || E'\\n', '' order by id)) from t_copy_partes"),
              QCryptographicHash::hash(mil, QCryptographicHash::Md5).toHex().toStdString());

    // A refused row at the first, a middle and the last row of a copy sent in small pieces.
    for (const int recusada : {1001, 1500, 2000}) {
        SCOPED_TRACE(recusada);
        const QByteArray dados = linhas(1001, 2000, recusada);
        chamadas = 0;
        try {
            db->copyIn(copia, emPartes(dados, {1000}, chamadas));
            ADD_FAILURE() << "the copy was not refused";
        } catch (const DbError& e) {
            EXPECT_EQ(e.sqlState(), QStringLiteral("22P02"));
            EXPECT_TRUE(e.technical().contains(QStringLiteral("line %1,").arg(recusada - 1000))) << e.technical().toStdString();
        }
        ASSERT_EQ(PQtransactionStatus(host.get()), PQTRANS_INTRANS);
    }

    // The maker fails half-way: its own exception, nothing of the copy kept.
    struct Falha {};
    chamadas = 0;
    const QByteArray outras = linhas(3001, 3100);
    EXPECT_THROW(db->copyIn(copia,
                            [&, at = qsizetype(0)](QByteArray& parte) mutable {
                                if (++chamadas == 3)
                                    throw Falha{};
                                parte = outras.mid(at, 2000);
                                at += 2000;
                                return true;
                            }),
                 Falha);
    ASSERT_EQ(PQtransactionStatus(host.get()), PQTRANS_INTRANS);
    db->copyIn(copia, QByteArray("5000\tdepois\n"));
    db->commit();
    EXPECT_EQ(scalar("select count(*) || '|' || max(id) from t_copy_partes"), "1001|5000");
}

// A script holding a COPY that has no data to send or nowhere to send its rows fails whole, wherever the COPY
// stands in it: nothing it wrote is kept (outside a transaction as in the host's, which keeps what it wrote
// before), and the connection takes the next statement. A COPY between the server and its own files runs with
// the script.
TEST_F(DbTest, AScriptWithACopyWithoutDataFailsWholeWhereverTheCopyStands)
{
    exec("create table t_script_copia (n int)");
    const struct {
        const char* script;
        bool fails;
    } casos[] = {
        {"copy t_script_copia to stdout; insert into t_script_copia values (2); insert into t_script_copia values (3)", true},
        {"insert into t_script_copia values (1); /* a saida */ COPY t_script_copia TO STDOUT; insert into t_script_copia values (3)", true},
        {"insert into t_script_copia values (1); insert into t_script_copia values (2);\n-- por fim\ncopy (select 1) to stdout", true},
        {"insert into t_script_copia values (1); copy t_script_copia to stdout; copy t_script_copia to stdout; insert into t_script_copia values (3)", true},
        {"insert into t_script_copia values (1); copy t_script_copia from stdin; insert into t_script_copia values (3)", true},
        {"insert into t_script_copia values (1); copy t_script_copia to stdout; copy t_script_copia from stdin", true},
        {"insert into t_script_copia values (1); copy t_script_copia to '/dev/null'; insert into t_script_copia values (3)", false},
    };
    for (const bool hostTransaction : {false, true})
        for (const auto& caso : casos) {
            SCOPED_TRACE(std::string(hostTransaction ? "in the host's transaction: " : "outside a transaction: ") + caso.script);
            if (hostTransaction)
                exec("begin; insert into t_script_copia values (7)");
            if (caso.fails)
                EXPECT_THROW(db->execScript(QString::fromUtf8(caso.script)), DbError);
            else
                EXPECT_NO_THROW(db->execScript(QString::fromUtf8(caso.script)));
            EXPECT_EQ(PQtransactionStatus(host.get()), hostTransaction ? PQTRANS_INTRANS : PQTRANS_IDLE);
            const std::string escritas = caso.fails ? "" : "1,3";
            const std::string antes = hostTransaction ? "7" : "";
            EXPECT_EQ(scalar("select coalesce(string_agg(n::text, ',' order by n), '') from t_script_copia"),
                      escritas.empty() ? antes : antes.empty() ? escritas : escritas + "," + antes);
            db->execute(QStringLiteral("insert into t_script_copia values (9)"));
            EXPECT_EQ(scalar("select count(*) from t_script_copia where n = 9"), "1");
            exec(hostTransaction ? "rollback" : "delete from t_script_copia");
        }
}

TEST_F(DbTest, FailedCopyUndoesOnlyItselfInsideATransaction)
{
    exec("create table t_copy_tx (id int primary key, v varchar(3))");
    struct Caso {
        const char* nome;
        QString sql;
        QByteArray dados;
        quint64 recusar;  // the statement the test hook refuses (0: none)
        const char* estado;
    } casos[] = {
        {"duplicate key", "copy t_copy_tx (id, v) from stdin", "10\ta\n1\tb\n", 0, "23505"},
        {"value too long", "copy t_copy_tx (id, v) from stdin", "11\tabcd\n", 0, "22001"},
        {"bad number", "copy t_copy_tx (id, v) from stdin", "x\ta\n", 0, "22P02"},
        {"missing column", "copy t_copy_tx (id, v) from stdin", "12\n", 0, "22P04"},
        {"refused by the hook", "copy t_copy_tx (id, v) from stdin", "13\ta\n", 1, "P0001"},
        {"not a copy", "select 1", "14\ta\n", 0, ""},
        {"copy to the client", "copy t_copy_tx to stdout", "", 0, ""},
        {"unknown table", "copy t_nada (id) from stdin", "15\n", 0, "42P01"},
    };
    db->startTransaction();
    const StatementSavepoints passo(*db);
    db->execute("insert into t_copy_tx values (1, 'one')");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db->failStatement(c.recusar);
        EXPECT_THROW(
            {
                try {
                    db->copyIn(c.sql, c.dados);
                } catch (const DbError& e) {
                    if (*c.estado)
                        EXPECT_EQ(e.sqlState(), c.estado) << e.technical().toStdString();
                    throw;
                }
            },
            DbError);
        db->failStatement(0);
        ASSERT_EQ(PQtransactionStatus(host.get()), PQTRANS_INTRANS);
    }
    db->copyIn(QStringLiteral("copy t_copy_tx (id, v) from stdin"), "2\ttwo\n3\t\\N\n");
    db->commit();
    EXPECT_EQ(scalar("select string_agg(id || ':' || coalesce(v, '-'), ',' order by id) from t_copy_tx"),
              "1:one,2:two,3:-");
}

// Inside a WholeTransaction the statements take no subtransaction: what they write carries the transaction's
// own id, and a failed one leaves the whole transaction failed, so that later statements are refused and the
// commit rolls everything back (nothing of it reported as written).
TEST_F(DbTest, WholeTransactionRunsStatementsWithoutSavepoints)
{
    exec("create table t_whole (id int primary key)");
    // The row's creator is the top-level transaction itself, not a subtransaction under it.
    const auto criadaPelaTransacao = [&](int id) {
        PgResultPtr r = db->execute(QStringLiteral(
            "select xmin::text = (pg_current_xact_id()::text::bigint % 4294967296)::text from t_whole where id = %1")
                                        .arg(id));
        return PQntuples(r.get()) == 1 && std::string(PQgetvalue(r.get(), 0, 0)) == "t";
    };
    const struct {
        const char* nome;
        std::function<void()> falha;
    } casos[] = {
        {"execute", [&] { db->execute("insert into t_whole values (1)"); }},
        {"execScript", [&] { db->execScript("insert into t_whole values (3); insert into t_whole values (1);"); }},
        {"copyIn", [&] { db->copyIn(QStringLiteral("copy t_whole (id) from stdin"), "4\n1\n"); }},
        {"refused by the hook", [&] {
             db->failStatement(1);
             db->execute("insert into t_whole values (5)");
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        db->startTransaction();
        {
            const WholeTransaction inteira(*db);
            EXPECT_FALSE(db->statementSavepoints());
            db->execute("insert into t_whole values (1)");
            db->copyIn(QStringLiteral("copy t_whole (id) from stdin"), "2\n");
            EXPECT_TRUE(criadaPelaTransacao(1));
            EXPECT_TRUE(criadaPelaTransacao(2));
            EXPECT_THROW(c.falha(), DbError);
            db->failStatement(0);
            EXPECT_EQ(PQtransactionStatus(host.get()), PQTRANS_INERROR);
            try {
                db->execute("insert into t_whole values (6)");
                ADD_FAILURE() << "a statement ran in a failed transaction";
            } catch (const DbError& e) {
                EXPECT_EQ(e.sqlState(), "25P02");
            }
        }
        EXPECT_THROW(db->commit(), DbError);
        EXPECT_FALSE(db->inTransaction());
        EXPECT_EQ(scalar("select count(*) from t_whole"), "0");
    }
    // In the library's own transaction the statements take no savepoint without the guard either; one the
    // host began, or a step that asks for them, has them: the row is a subtransaction's.
    db->startTransaction();
    db->execute("insert into t_whole values (1)");
    EXPECT_TRUE(criadaPelaTransacao(1));
    {
        const StatementSavepoints passo(*db);
        db->execute("insert into t_whole values (2)");
        EXPECT_FALSE(criadaPelaTransacao(2));
    }
    db->rollback();
    exec("begin");
    db->execute("insert into t_whole values (1)");
    EXPECT_FALSE(criadaPelaTransacao(1));
    exec("rollback");
}

// The guard belongs to the transaction open at its creation: made outside one it does nothing, and once its
// transaction has ended the next one the host begins has its savepoints, even while the guard lives. Guards
// nest, and a step that asks for savepoints has them inside the guard too.
TEST_F(DbTest, WholeTransactionEndsWithItsTransaction)
{
    exec("create table t_whole_scope (id int primary key)");
    const auto falhaSoEla = [&] {
        EXPECT_THROW(db->execute("insert into t_whole_scope values (1)"), DbError);
        return PQtransactionStatus(host.get()) == PQTRANS_INTRANS;
    };
    db->execute("insert into t_whole_scope values (1)");
    {
        const WholeTransaction fora(*db);
        exec("begin");
        EXPECT_FALSE(db->ownTransaction());
        EXPECT_TRUE(db->statementSavepoints());
        EXPECT_TRUE(falhaSoEla());
        exec("rollback");
    }
    {
        db->startTransaction();
        const WholeTransaction primeira(*db);
        {
            const WholeTransaction dentro(*db);
            EXPECT_FALSE(db->statementSavepoints());
            const StatementSavepoints passo(*db);
            EXPECT_TRUE(db->statementSavepoints());
            EXPECT_TRUE(falhaSoEla());
        }
        EXPECT_FALSE(db->statementSavepoints());
        db->commit();
        EXPECT_FALSE(db->ownTransaction());
        exec("begin");
        EXPECT_TRUE(db->statementSavepoints());
        EXPECT_TRUE(falhaSoEla());
        db->execute("insert into t_whole_scope values (2)");
        exec("commit");
    }
    EXPECT_EQ(scalar("select string_agg(id::text, ',' order by id) from t_whole_scope"), "1,2");
}

// While a NoJit lives the session's plans are not compiled; afterwards the session has the value it had,
// whether it ends after a commit, inside a transaction that failed, or finds the setting already off.
TEST_F(DbTest, NoJitTurnsCompilationOffAndPutsItBack)
{
    exec("set jit = on");
    {
        const NoJit semCompilacao(*db);
        EXPECT_EQ(scalar("show jit"), "off");
        db->startTransaction();
        db->execute("select 1");
        db->commit();
        EXPECT_EQ(scalar("show jit"), "off");
    }
    EXPECT_EQ(scalar("show jit"), "on");

    // Begun inside a transaction that then fails: the statements after it are refused, the rollback puts
    // the setting back, and the transaction's end is left to its owner.
    db->startTransaction();
    {
        const WholeTransaction inteira(*db);
        const NoJit semCompilacao(*db);
        EXPECT_EQ(scalar("show jit"), "off");
        EXPECT_THROW(db->execute("select 1 / 0"), DbError);
    }
    EXPECT_EQ(PQtransactionStatus(host.get()), PQTRANS_INERROR);
    db->rollback();
    EXPECT_EQ(scalar("show jit"), "on");

    // Already off: it stays off, and nothing is sent to put back.
    exec("set jit = off");
    {
        std::optional<NoJit> semCompilacao(std::in_place, *db);
        const quint64 idas = db->roundTrips();
        semCompilacao.reset();
        EXPECT_EQ(db->roundTrips(), idas);
    }
    EXPECT_EQ(scalar("show jit"), "off");
    exec("reset jit");
}

// The server ends the session while a batch of prepared statements waits for a lock, inside a transaction this
// object began: the batch and every statement after it say the connection was lost (never that libpq is still
// in a batch), and once another connection is adopted nothing of the lost session reaches it (no DEALLOCATE
// of a name the new session never had, no transaction of the old one).
TEST_F(DbTest, ALossInsideABatchIsForgottenWhenAnotherConnectionIsAdopted)
{
    testDb->execAsSuperuser("create table if not exists public.lote_perdido (n int); "
                            "grant select, insert, update, delete on public.lote_perdido to zorla_user");
    const QString perdida = zorla::platformText(zorla::PlatformMsg::ConnectionLost, 1);
    struct Caso {
        const char* nome;
        bool falhaAntes;  // a batch failed in the transaction before the loss, leaving its prepared names
    };
    for (const Caso c : {Caso{"loss in the batch", false}, Caso{"a failed batch, then the loss", true}}) {
        SCOPED_TRACE(c.nome);
        const zorla::test::RegistroLog log("zorla.db");
        db->startTransaction();
        if (c.falhaAntes) {
            // Its second statement fails: its prepared name stays until the transaction ends.
            Pipeline lote(*db);
            for (int i = 0; i < 3; ++i) {
                BindValue v;
                v.data = i == 1 ? QByteArray("x") : QByteArray::number(i);
                v.null = false;
                lote.add("insert into public.lote_perdido values ($1::int)", {v});
            }
            EXPECT_THROW(lote.run(), DbError);
            testDb->terminateSession(host.get());
        }
        {
            std::optional<CorteNaEspera> corte;
            if (!c.falhaAntes)
                corte.emplace(*testDb, host.get(), "public.lote_perdido");
            Pipeline lote(*db);
            for (int i = 0; i < 5; ++i) {
                BindValue v;
                v.data = QByteArray::number(i);
                v.null = false;
                lote.add("insert into public.lote_perdido values ($1::int)", {v});
            }
            try {
                lote.run();
                ADD_FAILURE() << "the batch ran";
            } catch (const DbError& e) {
                EXPECT_TRUE(e.lostConnection()) << e.what();
                EXPECT_EQ(e.message(), perdida);
            }
            if (corte)
                EXPECT_TRUE(corte->Visto());
        }
        for (const auto& passo : std::vector<std::function<void()>>{[&] { db->execute("select 1"); },
                                                                     [&] { db->rollback(); }}) {
            try {
                passo();
                ADD_FAILURE() << "ran without a server";
            } catch (const DbError& e) {
                EXPECT_TRUE(e.lostConnection());
                EXPECT_EQ(e.message(), perdida);
            }
        }
        EXPECT_FALSE(log.texto().contains(QStringLiteral("pipeline"))) << log.texto().toStdString();

        // The host's new session, handed over: a transaction of its own, begun and committed, sends nothing of
        // the old one.
        PgConnPtr nova = testDb->connect();
        const std::size_t desde = testDb->serverLogSize();
        db->adopt(nova.get());
        EXPECT_FALSE(db->ownTransaction());
        db->startTransaction();
        db->execute("insert into public.lote_perdido values (99)");
        db->commit();
        db->execute("select 1");
        EXPECT_EQ(testDb->serverLogOf(PQbackendPID(nova.get()), desde), "");
        EXPECT_EQ(testDb->scalar("select string_agg(n::text, ',') from public.lote_perdido"), "99");
        testDb->execAsSuperuser("delete from public.lote_perdido");
        PQreset(host.get());
        db->adopt(host.get());
        nova.reset();
    }
}

// The guard that turns the plans' compilation off puts the setting back only in the server session it read it from
// (another one handed over meanwhile keeps its own), and never into a transaction that has failed (the server would
// refuse it and log the refusal): the rollback undoes what it set in that transaction.
TEST_F(DbTest, NoJitPutsTheSettingBackOnlyInItsSessionAndNeverIntoAFailedTransaction)
{
    // Another session adopted while the guard lives: its setting stays its own.
    PgConnPtr nova = testDb->connect();
    zorla::test::execOrThrow(nova.get(), "set jit = off");
    {
        const NoJit semCompilacao(*db);
        EXPECT_EQ(scalar("show jit"), "off");
        db->adopt(nova.get());
    }
    EXPECT_EQ(zorla::test::scalarOrThrow(nova.get(), "show jit"), "off");
    db->adopt(host.get());
    exec("reset jit");

    // A failed transaction: nothing sent into it; its rollback puts the value back.
    const std::size_t desde = testDb->serverLogSize();
    db->startTransaction();
    {
        const NoJit semCompilacao(*db);
        EXPECT_EQ(scalar("show jit"), "off");
        EXPECT_THROW(db->execute("select 1 / 0"), DbError);
        EXPECT_EQ(PQtransactionStatus(host.get()), PQTRANS_INERROR);
    }
    db->rollback();
    EXPECT_EQ(scalar("show jit"), "on");
    const std::string log = testDb->serverLogOf(PQbackendPID(host.get()), desde);
    EXPECT_NE(log.find("division by zero"), std::string::npos) << log;
    EXPECT_EQ(log.find("current transaction is aborted"), std::string::npos) << log;
}

TEST_F(DbTest, ALostConnectionIsOneKindOfFailureInPortugueseWithLibpqsTextInTheLog)
{
    testDb->terminateSession(host.get());
    EXPECT_FALSE(db->connectionLost()) << "libpq finds out at the next statement";
    const QString perdida = QStringLiteral("A conexão com o banco de dados foi perdida: nada do que estava em andamento "
                                           "foi gravado.");
    // The statement that finds the server gone, and every one after it, whichever way it goes: the user's text
    // alone; libpq's English once, in the log.
    const zorla::test::RegistroLog log("zorla.db");
    const std::vector<std::pair<const char*, std::function<void()>>> envios = {
        {"execute", [&] { db->execute("select 1"); }},
        {"execute again", [&] { db->execute("select 2"); }},
        {"script", [&] { db->execScript("select 1; select 2"); }},
        {"copy", [&] { db->copyIn("copy pg_temp.nada from stdin", QByteArray("1\n")); }},
        {"batch", [&] {
             Pipeline lote(*db);
             lote.add("select 1");
             lote.run();
         }},
        {"begin", [&] { db->startTransaction(); }},
        {"commit", [&] { db->commit(); }},
        {"rollback", [&] { db->rollback(); }},
    };
    for (const auto& [nome, envio] : envios) {
        SCOPED_TRACE(nome);
        try {
            envio();
            ADD_FAILURE() << "ran without a server";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.lostConnection());
            EXPECT_TRUE(isConnectionLost(e));
            EXPECT_EQ(e.message(), perdida);
        }
        EXPECT_TRUE(db->connectionLost());
    }
    const QString registrado = log.texto();
    EXPECT_TRUE(registrado.contains(QStringLiteral("server closed the connection unexpectedly"))
                || registrado.contains(QStringLiteral("terminating connection due to administrator command")))
        << registrado.toStdString();
    EXPECT_FALSE(registrado.contains(QStringLiteral("no connection to the server"))) << registrado.toStdString();
    EXPECT_EQ(log.linhas().filter(QStringLiteral("lost")).size(), 1) << registrado.toStdString();
    // A failure the server reports on a live connection stays what it was.
    PQreset(host.get());
    try {
        db->execute("select 1/0");
        ADD_FAILURE();
    } catch (const DbError& e) {
        EXPECT_FALSE(e.lostConnection());
        EXPECT_EQ(e.sqlState(), "22012");
    }
    EXPECT_FALSE(db->connectionLost());
}
