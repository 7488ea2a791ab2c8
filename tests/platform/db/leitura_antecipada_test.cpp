// Reads sent ahead of the queries that make them (ReadAhead): each query reads what it would have read on its
// own, and a field's null test agrees with its value.
#include "DbFixture.h"

#include "platform/db/DbError.h"
#include "platform/db/Field.h"

#include <memory>

#include <unistd.h>

using namespace zorla::db;

namespace {

QString primeiro(Query& q)
{
    q.open();
    const QString v = q.isEmpty() ? QStringLiteral("<vazio>")
                                  : q.fieldAt(0).isNull() ? QStringLiteral("<null>") : q.fieldAt(0).asString();
    q.close();
    return v;
}

}  // namespace

class ReadAheadTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec("create temp table lidos (id int, v text); insert into lidos values (1, 'um'), (2, 'dois'), (3, null)");
        um = std::make_unique<Query>(db.get());
        tres = std::make_unique<Query>(db.get());
        conta = std::make_unique<Query>(db.get());
        for (Query* q : {um.get(), tres.get()})
            q->setSql(QStringLiteral("select v from lidos where id = :ID"));
        um->paramByName(u"ID").setAsInteger(1);
        tres->paramByName(u"ID").setAsInteger(3);
        conta->setSql(QStringLiteral("select count(*) from lidos"));
    }
    void TearDown() override
    {
        um.reset();
        tres.reset();
        conta.reset();
        DbTest::TearDown();
    }
    std::unique_ptr<Query> um, tres, conta;
};

// Sent together, the reads cost one round trip, answer in the order sent, and leave the connection as they
// found it (outside a transaction, taking statements one by one).
TEST_F(ReadAheadTest, TheReadsAnswerTheirQueriesInOneRoundTrip)
{
    const quint64 antes = db->roundTrips();
    {
        ReadAhead leituras(*db);
        for (Query* q : {um.get(), conta.get(), tres.get()})
            q->addTo(leituras);
        leituras.send();
        EXPECT_FALSE(db->inTransaction());
        EXPECT_FALSE(db->transactionAborted());
        EXPECT_EQ(primeiro(*um), QStringLiteral("um"));
        EXPECT_EQ(primeiro(*conta), QStringLiteral("3"));
        EXPECT_EQ(primeiro(*tres), QStringLiteral("<null>"));
    }
    EXPECT_EQ(db->roundTrips() - antes, 1u);
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(scalar("select count(*) from lidos"), "3");
    EXPECT_EQ(primeiro(*um), QStringLiteral("um"));
}

// Whatever else runs first (a write, a read in another order, the same read with other values), the reads
// after it read what the database holds then: nothing answered ahead is taken past it.
TEST_F(ReadAheadTest, AnotherStatementFirstLeavesEveryReadToRunOnItsOwn)
{
    struct Caso {
        const char* nome;
        std::function<void(Database&, Query&, Query&)> antes;
        const char* esperado;  // what tres then reads
    } casos[] = {
        {"a write", [](Database& d, Query&, Query&) { d.execute(QStringLiteral("update lidos set v = 'tres' where id = 3")); },
         "tres"},
        {"another order", [](Database& d, Query&, Query& t) {
             d.execute(QStringLiteral("update lidos set v = 'outro' where id = 3"));
             EXPECT_EQ(primeiro(t), QStringLiteral("outro"));
         },
         "outro"},
        {"other values", [](Database&, Query& u, Query& t) {
             t.paramByName(u"ID").setAsInteger(2);
             EXPECT_EQ(primeiro(u), QStringLiteral("um"));
         },
         "dois"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec("update lidos set v = null where id = 3");
        tres->paramByName(u"ID").setAsInteger(3);
        ReadAhead leituras(*db);
        um->addTo(leituras);
        tres->addTo(leituras);
        leituras.send();
        c.antes(*db, *um, *tres);
        EXPECT_EQ(primeiro(*tres), QString::fromLatin1(c.esperado));
        EXPECT_EQ(primeiro(*um), QStringLiteral("um"));
    }
    EXPECT_EQ(scalar("select 1"), "1");
}

// A read that fails ahead fails its query as it would have on its own, and those after it still read.
TEST_F(ReadAheadTest, AFailedReadFailsItsQueryAsOnItsOwn)
{
    Query falha(db.get());
    falha.setSql(QStringLiteral("select 1 / :Z"));
    falha.paramByName(u"Z").setAsInteger(0);
    QString sozinha;
    try {
        falha.open();
    } catch (const DbError& e) {
        sozinha = e.message();
    }
    ASSERT_FALSE(sozinha.isEmpty());
    ReadAhead leituras(*db);
    um->addTo(leituras);
    falha.addTo(leituras);
    tres->addTo(leituras);
    leituras.send();
    EXPECT_EQ(primeiro(*um), QStringLiteral("um"));
    try {
        falha.open();
        ADD_FAILURE() << "the read did not fail";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), sozinha);
    }
    EXPECT_EQ(primeiro(*tres), QStringLiteral("<null>"));
    EXPECT_FALSE(db->inTransaction());
}

// In a transaction nothing goes ahead: each read runs on its own, in the transaction, as before.
TEST_F(ReadAheadTest, InATransactionEachReadRunsOnItsOwn)
{
    db->startTransaction();
    db->execute(QStringLiteral("update lidos set v = 'na transacao' where id = 1"));
    const quint64 antes = db->roundTrips();
    {
        ReadAhead leituras(*db);
        um->addTo(leituras);
        leituras.send();
        EXPECT_EQ(db->roundTrips(), antes);
        EXPECT_TRUE(db->inTransaction());
        EXPECT_EQ(primeiro(*um), QStringLiteral("na transacao"));
    }
    db->rollback();
    EXPECT_EQ(primeiro(*um), QStringLiteral("um"));
}

// A field is null exactly when its value is, whatever the column's type, read from the server or edited.
TEST_F(DbTest, AFieldIsNullExactlyWhenItsValueIs)
{
    Query q(db.get());
    q.setSql(QStringLiteral(
        "select * from (values (1, 1.5::numeric, 2::int, true, 'a'::text, ''::text, date '2026-01-02', "
        "timestamp '2026-01-02 03:04', time '01:02', 'x'::bytea), "
        "(2, null, null, null, null, null, null, null, null, null)) t(n, f, i, b, s, e, d, ts, h, by) order by n"));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        for (int c = 1; c < q.fieldCount(); ++c) {
            SCOPED_TRACE(q.fieldAt(c).name().toStdString() + " row " + q.fieldAt(0).asString().toStdString());
            const QVariant v = q.fieldAt(c).value();
            EXPECT_EQ(q.fieldAt(c).isNull(), !v.isValid() || v.isNull());
            if (q.fieldAt(c).name().compare(QLatin1String("e"), Qt::CaseInsensitive) != 0) {
                EXPECT_EQ(q.fieldAt(c).isNull(), q.fieldAt(0).asFloat() == 2);
            }
        }
    }
    // Edited: the record's own values.
    q.setCachedUpdates(true);
    q.first();
    q.edit();
    q.fieldAt(1).clear();
    EXPECT_TRUE(q.fieldAt(1).isNull());
    q.fieldAt(2).setAsFloat(3);
    EXPECT_FALSE(q.fieldAt(2).isNull());
}

// The host's own Database on the same connection (its windows' queries) may run statements between the screen's
// reads: they run as they would have, see nothing of the batch, and the reads after them read what they wrote.
TEST_F(ReadAheadTest, TheHostsOwnDatabaseOnTheSameConnectionRunsBetweenTheReads)
{
    struct Caso {
        const char* nome;
        bool emTransacao;  // the host's statement opens a transaction of its own, ended after the reads
    };
    for (const Caso& c : {Caso{"statement", false}, Caso{"transaction", true}}) {
        SCOPED_TRACE(c.nome);
        exec("delete from lidos where id = 4");
        Database anfitriao;
        anfitriao.adopt(host.get());
        {
            ReadAhead leituras(*db);
            for (Query* q : {um.get(), conta.get(), tres.get()})
                q->addTo(leituras);
            leituras.send();
            EXPECT_EQ(primeiro(*um), QStringLiteral("um"));
            if (c.emTransacao)
                anfitriao.startTransaction();
            EXPECT_NO_THROW(anfitriao.execute(QStringLiteral("insert into lidos values (4, 'quatro')")));
            EXPECT_EQ(primeiro(*conta), QStringLiteral("4"));
            EXPECT_EQ(primeiro(*tres), QStringLiteral("<null>"));
            EXPECT_EQ(db->inTransaction(), c.emTransacao);
        }
        if (c.emTransacao)
            anfitriao.commit();
        EXPECT_EQ(scalar("select count(*) from lidos"), "4");
        anfitriao.detach();
    }
}

// A read ahead that the loss of the connection cuts short fails as it would have on its own, and so does another
// statement that ends the batch first: the server's word for the loss (an administrator ended the session) reaches
// the error and the log.
TEST_F(ReadAheadTest, AConnectionLostMidBatchFailsWithTheServersWord)
{
    struct Caso {
        const char* nome;
        bool outra;  // another statement than the read cut short runs next
    };
    for (const Caso& c : {Caso{"the read itself", false}, Caso{"another statement", true}}) {
        SCOPED_TRACE(c.nome);
        if (PQstatus(host.get()) != CONNECTION_OK)
            PQreset(host.get());
        ASSERT_EQ(PQstatus(host.get()), CONNECTION_OK);
        Query lenta(db.get());
        lenta.setSql(QStringLiteral("select pg_sleep(30)::text"));
        const std::string pid = scalar("select pg_backend_pid()");
        ReadAhead leituras(*db);
        lenta.addTo(leituras);
        um->addTo(leituras);
        leituras.send();
        auto outra = testDb->connectAsSuperuser();
        // The read is on the server (waiting) when its session is ended.
        for (int i = 0; i < 200 && zorla::test::scalarOrThrow(outra.get(),
                 "select count(*) from pg_stat_activity where pid = " + pid + " and query like 'select pg_sleep%'") != "1"; ++i)
            ::usleep(10000);
        zorla::test::execOrThrow(outra.get(), "select pg_terminate_backend(" + pid + ")");
        try {
            (c.outra ? *conta : lenta).open();
            ADD_FAILURE() << "the read did not fail";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.lostConnection());
            EXPECT_EQ(e.sqlState(), QStringLiteral("57P01"));
            EXPECT_TRUE(e.primary().contains(QStringLiteral("administrator command"))) << e.primary().toStdString();
        }
        // The statement after it is told of the loss, as it would have been.
        try {
            um->open();
            ADD_FAILURE() << "the read after the loss did not fail";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.lostConnection());
        }
    }
}

// Sent on a connection already lost, the reads go nowhere and nothing fails at the sending: each read then fails with
// the loss where it runs, as it would have, after whatever the caller does first.
TEST_F(ReadAheadTest, OnALostConnectionTheSendingFailsNothingAndEachReadFailsOnItsOwn)
{
    auto outra = testDb->connectAsSuperuser();
    zorla::test::execOrThrow(outra.get(), "select pg_terminate_backend(" + scalar("select pg_backend_pid()") + ")");
    // The host meets the loss first.
    PgResultPtr r(PQexec(host.get(), "select 1"));
    ASSERT_EQ(PQstatus(host.get()), CONNECTION_BAD);
    ReadAhead leituras(*db);
    um->addTo(leituras);
    conta->addTo(leituras);
    EXPECT_NO_THROW(leituras.send());
    for (Query* q : {um.get(), conta.get()}) {
        try {
            q->open();
            ADD_FAILURE() << "the read did not fail";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.lostConnection());
        }
    }
}

// A read whose values the server cannot take (a text holding NUL) is not sent ahead and fails nothing there: its
// query fails where it runs, with the message it has on its own, and the reads around it still read.
TEST_F(ReadAheadTest, AReadWithValuesTheServerCannotTakeFailsOnlyWhereItRuns)
{
    Query nul(db.get());
    nul.setSql(QStringLiteral("select v from lidos where v = :V"));
    nul.paramByName(u"V").setAsString(QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"));
    QString sozinha;
    try {
        nul.open();
    } catch (const zorla::Error& e) {
        sozinha = e.message();
    }
    ASSERT_FALSE(sozinha.isEmpty());
    ReadAhead leituras(*db);
    um->addTo(leituras);
    EXPECT_NO_THROW(nul.addTo(leituras));
    tres->addTo(leituras);
    leituras.send();
    EXPECT_EQ(primeiro(*um), QStringLiteral("um"));
    try {
        nul.open();
        ADD_FAILURE() << "the read did not fail";
    } catch (const zorla::Error& e) {
        EXPECT_EQ(e.message(), sozinha);
    }
    EXPECT_EQ(primeiro(*tres), QStringLiteral("<null>"));
}

namespace {

// One refresh: the reads sent ahead, then each query read in turn (its first value).
std::vector<QString> releitura(Database& db, const std::vector<Query*>& consultas)
{
    ReadAhead leituras(db);
    for (Query* q : consultas)
        q->addTo(leituras);
    leituras.send();
    std::vector<QString> lidos;
    for (Query* q : consultas)
        lidos.push_back(primeiro(*q));
    return lidos;
}

}  // namespace

// A read that goes ahead again and again is prepared once in the session and then run on one plan for every value
// (the server's generic plan): the refresh is planned no more, and costs no more round trips.
TEST_F(ReadAheadTest, AReadSentAheadAgainRunsOnThePlanTheSessionKeeps)
{
    const auto preparadas = [this] {
        return scalar("select count(*) from pg_prepared_statements where name like 'zorla_leitura_%'");
    };
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        tres->paramByName(u"ID").setAsInteger(i % 2 ? 2 : 3);
        const quint64 antes = db->roundTrips();
        EXPECT_EQ(releitura(*db, {um.get(), conta.get(), tres.get()}),
                  (std::vector<QString>{QStringLiteral("um"), QStringLiteral("3"),
                                        i % 2 ? QStringLiteral("dois") : QStringLiteral("<null>")}));
        EXPECT_EQ(db->roundTrips() - antes, 1u);
        EXPECT_FALSE(db->inTransaction());
    }
    // Two texts (um and tres share theirs), each prepared once.
    EXPECT_EQ(preparadas(), "2");
    EXPECT_EQ(scalar("select count(*) from pg_prepared_statements where name like 'zorla_leitura_%' "
                     "and generic_plans > 0"),
              "2");
}

// Between two refreshes of prepared reads, whatever happens in the session or to the tables, each read reads what
// a read on its own would read then, and the next refresh goes ahead prepared again.
TEST_F(ReadAheadTest, APreparedReadReadsWhatTheDatabaseHoldsWhateverHappenedBetween)
{
    exec("create schema if not exists leitura_a; create schema if not exists leitura_b; "
         "create table if not exists leitura_a.t (v text); create table if not exists leitura_b.t (v text); "
         "truncate leitura_a.t, leitura_b.t; insert into leitura_a.t values ('a'); insert into leitura_b.t values ('b')");
    Query doCaminho(db.get()), tudo(db.get());
    doCaminho.setSql(QStringLiteral("select v from t"));
    tudo.setSql(QStringLiteral("select * from lidos where id = :ID order by 1"));
    tudo.paramByName(u"ID").setAsInteger(1);
    struct Caso {
        const char* nome;
        std::function<void()> entre;  // what happens between the refreshes
        std::vector<QString> esperado;  // um, doCaminho, the last column of tudo, conta
        bool denovo = true;  // the reads are prepared again in the session afterwards
    } casos[] = {
        {"another user's write", [this] {
             auto outra = testDb->connectAsSuperuser();
             // The temp table is the session's: the other user writes the schema's table.
             zorla::test::execOrThrow(outra.get(), "update leitura_a.t set v = 'a2'");
         },
         {QStringLiteral("um"), QStringLiteral("a2"), QStringLiteral("um"), QStringLiteral("3")}},
        {"the session's owner drops every prepared statement", [this] { exec("deallocate all"); },
         {QStringLiteral("um"), QStringLiteral("a2"), QStringLiteral("um"), QStringLiteral("3")}},
        {"the session's owner discards the session's state", [this] {
             exec("discard all");
             exec("create temp table lidos (id int, v text); "
                  "insert into lidos values (1, 'um'), (2, 'dois'), (3, null); set search_path = leitura_a, public");
         },
         {QStringLiteral("um"), QStringLiteral("a2"), QStringLiteral("um"), QStringLiteral("3")}},
        {"a column added to the table read whole", [this] { exec("alter table lidos add column w text default 'w'"); },
         {QStringLiteral("um"), QStringLiteral("a2"), QStringLiteral("w"), QStringLiteral("3")}},
        {"another schema first in the search path", [this] { exec("set search_path = leitura_b, public"); },
         {QStringLiteral("um"), QStringLiteral("b"), QStringLiteral("w"), QStringLiteral("3")}},
        {"a row deleted", [this] { exec("delete from lidos where id = 2"); },
         {QStringLiteral("um"), QStringLiteral("b"), QStringLiteral("w"), QStringLiteral("2")}},
        {"a new session on the same handle", [this] {
             PQreset(host.get());
             exec("set search_path = leitura_b, public; create temp table lidos (id int, v text, w text); "
                  "insert into lidos values (1, 'um', 'novo'), (3, null, null)");
         },
         {QStringLiteral("um"), QStringLiteral("b"), QStringLiteral("novo"), QStringLiteral("2")}},
    };
    exec("set search_path = leitura_a, public");
    // Prepared, and past the runs the server plans one by one.
    for (int i = 0; i < 7; ++i)
        releitura(*db, {um.get(), &doCaminho, conta.get()});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        for (int i = 0; i < 6; ++i)
            releitura(*db, {um.get(), &doCaminho, &tudo, conta.get()});
        c.entre();
        // What each read reads on its own now.
        tudo.open();
        const QString ultima = tudo.fieldAt(tudo.fieldCount() - 1).asString();
        tudo.close();
        const std::vector<QString> sozinhas{primeiro(*um), primeiro(doCaminho), ultima, primeiro(*conta)};
        EXPECT_EQ(sozinhas, c.esperado);
        for (int vez = 0; vez < 2; ++vez) {
            SCOPED_TRACE(vez);
            ReadAhead leituras(*db);
            for (Query* q : {um.get(), &doCaminho, &tudo, conta.get()})
                q->addTo(leituras);
            leituras.send();
            EXPECT_EQ(primeiro(*um), c.esperado[0]);
            EXPECT_EQ(primeiro(doCaminho), c.esperado[1]);
            tudo.open();
            EXPECT_EQ(tudo.fieldAt(tudo.fieldCount() - 1).asString(), c.esperado[2]);
            tudo.close();
            EXPECT_EQ(primeiro(*conta), c.esperado[3]);
        }
        EXPECT_FALSE(db->inTransaction());
        EXPECT_EQ(scalar("select count(*) from pg_prepared_statements where name like 'zorla_leitura_%'"), "4");
    }
    exec("reset search_path; drop schema leitura_a cascade; drop schema leitura_b cascade");
}

// However many texts go ahead in a session, the session holds a bounded number of them prepared, and a read
// that fails fails as on its own without leaving its statement behind.
TEST_F(ReadAheadTest, TheSessionHoldsABoundedNumberOfPreparedReads)
{
    for (int i = 0; i < ReadAhead::kReadsPrepared + 20; ++i) {
        Query q(db.get());
        q.setSql(QStringLiteral("select v from lidos where id = :ID and %1 = %1").arg(i));
        q.paramByName(u"ID").setAsInteger(1);
        ReadAhead leituras(*db);
        q.addTo(leituras);
        leituras.send();
        EXPECT_EQ(primeiro(q), QStringLiteral("um"));
    }
    EXPECT_EQ(scalar("select count(*) from pg_prepared_statements where name like 'zorla_leitura_%'"),
              std::to_string(ReadAhead::kReadsPrepared));
    exec("deallocate all");
    Query falha(db.get());
    falha.setSql(QStringLiteral("select (1 / :Z)::text"));
    for (int z : {1, 0, 1, 0}) {
        SCOPED_TRACE(z);
        falha.paramByName(u"Z").setAsInteger(z);
        ReadAhead leituras(*db);
        falha.addTo(leituras);
        um->addTo(leituras);
        leituras.send();
        if (z) {
            EXPECT_EQ(primeiro(falha), QStringLiteral("1"));
        } else {
            EXPECT_THROW(falha.open(), DbError);
        }
        EXPECT_EQ(primeiro(*um), QStringLiteral("um"));
        EXPECT_FALSE(db->inTransaction());
        EXPECT_LE(std::stoi(scalar("select count(*) from pg_prepared_statements where name like 'zorla_leitura_%'")), 2);
    }
}
