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
