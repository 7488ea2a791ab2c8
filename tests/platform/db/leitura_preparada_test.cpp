// Reads sent ahead and run by name in the session: whatever the session's owner does between two refreshes,
// a refresh reads what a plain read reads, and the session holds no more prepared statements than the reads.
#include "DbFixture.h"

#include "platform/db/DbError.h"
#include "platform/db/Field.h"

#include <functional>
#include <memory>

#include <unistd.h>

using namespace zorla::db;

namespace {

// Every row of the query, its columns' names first.
QString conteudo(Query& q)
{
    QString s = q.fieldNames().join(u'|');
    for (q.first(); !q.eof(); q.next()) {
        s += u'\n';
        for (int i = 0; i < q.fieldCount(); ++i)
            s += (i ? QStringLiteral("|") : QString()) + (q.fieldAt(i).isNull() ? QStringLiteral("<null>")
                                                                                 : q.fieldAt(i).asString());
    }
    return s;
}

QString le(Query& q)
{
    try {
        q.open();
    } catch (const DbError& e) {
        return QStringLiteral("erro: ") + e.message();
    }
    const QString s = conteudo(q);
    q.close();
    return s;
}

}  // namespace

class PreparedReadTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec("drop table if exists pr_itens cascade; drop schema if exists pr_outro cascade;"
             "create table pr_itens (id int, grupo int, v text, n numeric);"
             "insert into pr_itens select g, case when g <= 1000 then 1 else g end, 'v' || g, g"
             "  from generate_series(1, 1200) g;"
             "insert into pr_itens values (0, null, null, null);"
             "analyze pr_itens;"
             "create or replace view pr_visao as select id, v from pr_itens;"
             "create or replace function pr_dobro(x numeric) returns numeric language sql stable as 'select x * 2';");
        SetUpQueries();
    }
    void SetUpQueries()
    {
        for (int i = 0; i < 4; ++i)
            qs.push_back(std::make_unique<Query>(db.get()));
        qs[0]->setSql(QStringLiteral("select * from pr_itens where grupo = :G order by id limit 3"));
        qs[1]->setSql(QStringLiteral("select count(*), sum(n) from pr_itens where grupo = any(:LISTA) or :G is null"));
        qs[2]->setSql(QStringLiteral("select * from pr_visao where id = :ID"));
        qs[3]->setSql(QStringLiteral("select pr_dobro(n) d from pr_itens where id = :ID"));
        valores(1);
    }
    void TearDown() override
    {
        qs.clear();
        DbTest::TearDown();
    }
    void valores(int g)
    {
        qs[0]->paramByName(u"G").setAsInteger(g);
        qs[1]->paramByName(u"LISTA").setValue(QVariantList{g, g + 1});
        qs[1]->paramByName(u"G").setAsInteger(g);
        qs[2]->paramByName(u"ID").setAsInteger(g);
        qs[3]->paramByName(u"ID").setAsInteger(g);
    }
    // A screen's refresh: the reads go ahead, then each query opens.
    QString refresca()
    {
        QString s;
        ReadAhead leituras(*db);
        for (auto& q : qs)
            q->addTo(leituras);
        leituras.send();
        for (auto& q : qs)
            s += le(*q) + QStringLiteral("\n--\n");
        return s;
    }
    QString simples()
    {
        QString s;
        for (auto& q : qs)
            s += le(*q) + QStringLiteral("\n--\n");
        return s;
    }
    int preparadas() { return std::stoi(scalar("select count(*) from pg_prepared_statements")); }
    std::vector<std::unique_ptr<Query>> qs;
};

// Between refreshes the session's owner drops statements, resets the session, moves the search path, changes
// tables, views and functions: each refresh, however often it ran before, reads what a plain read reads.
TEST_F(PreparedReadTest, ARefreshReadsWhatAPlainReadReadsWhateverChangedBetween)
{
    struct Caso {
        const char* nome;
        const char* sql;
    } casos[] = {
        {"nothing", ""},
        {"deallocate all", "deallocate all"},
        {"discard all", "discard all"},
        {"the host's own statement", "prepare host_proprio as select 1"},
        {"a column added", "alter table pr_itens add column extra int default 7"},
        {"a column's type", "alter table pr_itens alter column n type float8"},
        {"a column dropped", "alter table pr_itens drop column extra"},
        {"a view replaced", "create or replace view pr_visao as select id, v, 'nova' || v w from pr_itens"},
        {"a function replaced", "create or replace function pr_dobro(x numeric) returns numeric language sql stable "
                                "as 'select x * 3'"},
        {"another schema first",
         "create schema pr_outro; create table pr_outro.pr_itens (id int, grupo int, v text, n numeric, z int);"
         "insert into pr_outro.pr_itens values (1, 1, 'outro', 5, 9), (2, 2, 'outro2', 6, 10);"
         "set search_path = pr_outro, public"},
        {"the search path back", "reset search_path"},
        {"rows deleted", "delete from pr_itens where id between 1 and 2"},
        {"the table made anew", "drop table pr_itens cascade; create table pr_itens (id int, grupo int, v text, "
                                "n numeric); insert into pr_itens values (1, 1, 'novo', 1), (3, 1, 'novo3', 3);"
                                "create or replace view pr_visao as select id, v from pr_itens"},
        {"discard plans", "discard plans"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (*c.sql)
            exec(c.sql);
        // Values a generic plan meets: the common group, a rare one, a null, an empty list, a row that is gone.
        for (int volta = 0; volta < 8; ++volta) {
            for (int g : {1, 1100, 0, 2}) {
                valores(g);
                if (g == 0) {
                    qs[0]->paramByName(u"G").clear();
                    qs[1]->paramByName(u"LISTA").setValue(QVariantList{});
                }
                const QString esperado = simples();
                EXPECT_EQ(refresca(), esperado) << "turn " << volta << ", group " << g;
            }
        }
        EXPECT_FALSE(db->inTransaction());
        EXPECT_LE(preparadas(), int(qs.size()) + (std::string(c.nome) == "the host's own statement" ? 1 : 0) + 1);
    }
}

// Reads that fail once prepared (a value the statement cannot take, a table changed under the statement, a
// lock held elsewhere), refreshed again and again, leave behind no more prepared statements than there are reads.
TEST_F(PreparedReadTest, FailedPreparedReadsLeaveNoStatementsBehind)
{
    Query divide(db.get());
    divide.setSql(QStringLiteral("select 100 / n from pr_itens where id = :ID"));
    qs.resize(1);
    qs[0]->setSql(QStringLiteral("select * from pr_itens where id = :ID"));
    for (int volta = 0; volta < 30; ++volta) {
        SCOPED_TRACE(volta);
        qs[0]->paramByName(u"ID").setAsInteger(volta % 2 ? 0 : 5);
        divide.paramByName(u"ID").setAsInteger(volta % 2 ? 0 : 5);
        exec("update pr_itens set n = " + std::to_string(volta % 3 ? 0 : 5) + " where id = 5");
        if (volta % 5 == 4)
            exec("alter table pr_itens add column c" + std::to_string(volta) + " int");
        const QString esperadoDivide = le(divide);
        const QString esperado = le(*qs[0]);
        ReadAhead leituras(*db);
        qs[0]->addTo(leituras);
        divide.addTo(leituras);
        leituras.send();
        EXPECT_EQ(le(*qs[0]), esperado);
        EXPECT_EQ(le(divide), esperadoDivide);
    }
    EXPECT_LE(preparadas(), 2);
}

// Many texts in a long session: the session holds at most the bound, and every read still reads right.
TEST_F(PreparedReadTest, ManyTextsStayWithinTheBound)
{
    for (int t = 0; t < 150; ++t) {
        Query q(db.get());
        q.setSql(QStringLiteral("select v, %1 k from pr_itens where id = :ID").arg(t));
        q.paramByName(u"ID").setAsInteger(t % 7);
        const QString esperado = le(q);
        for (int volta = 0; volta < 2; ++volta) {
            ReadAhead leituras(*db);
            q.addTo(leituras);
            qs[2]->addTo(leituras);
            leituras.send();
            EXPECT_EQ(le(q), esperado);
        }
    }
    EXPECT_LE(preparadas(), ReadAhead::kReadsPrepared);
}

// The first read fails: the preparations of those after it never ran; the next refreshes read right and the
// session ends up holding each read once.
TEST_F(PreparedReadTest, AFailedFirstReadLeavesTheOthersToPrepareNextTime)
{
    Query divide(db.get());
    divide.setSql(QStringLiteral("select 100 / :Z"));
    for (int volta = 0; volta < 10; ++volta) {
        SCOPED_TRACE(volta);
        divide.paramByName(u"Z").setAsInteger(volta < 3 ? 0 : 4);
        const QString esperado = simples();
        const QString esperadoDivide = le(divide);
        ReadAhead leituras(*db);
        divide.addTo(leituras);
        for (auto& q : qs)
            q->addTo(leituras);
        leituras.send();
        EXPECT_EQ(le(divide), esperadoDivide);
        QString s;
        for (auto& q : qs)
            s += le(*q) + QStringLiteral("\n--\n");
        EXPECT_EQ(s, esperado);
    }
    EXPECT_EQ(preparadas(), int(qs.size()) + 1);
}

// A read that waits on another user's lock fails as it would on its own, and reads again once the lock is gone.
TEST_F(PreparedReadTest, ALockWaitFailsAsOnItsOwnAndTheNextRefreshReads)
{
    const QString antes = refresca();
    refresca();
    auto outra = testDb->connect();
    zorla::test::execOrThrow(outra.get(), "begin; lock table pr_itens in access exclusive mode");
    exec("set lock_timeout = '200ms'");
    const QString sozinha = simples();
    EXPECT_TRUE(sozinha.contains(QStringLiteral("erro: "))) << sozinha.toStdString();
    EXPECT_EQ(refresca(), sozinha);
    zorla::test::execOrThrow(outra.get(), "rollback");
    EXPECT_EQ(refresca(), antes);
    EXPECT_EQ(refresca(), antes);
    EXPECT_LE(preparadas(), int(qs.size()));
}

// The server session ends under the screen; its owner connects the handle again: the refresh reads right.
TEST_F(PreparedReadTest, ARefreshAfterTheSessionWasLostAndResetReadsRight)
{
    for (int i = 0; i < 6; ++i)
        refresca();
    const QString antes = refresca();
    testDb->terminateSession(host.get());
    const QString perdida = refresca();
    EXPECT_TRUE(perdida.contains(QStringLiteral("erro: "))) << perdida.toStdString();
    PQreset(host.get());
    ASSERT_EQ(PQstatus(host.get()), CONNECTION_OK);
    EXPECT_EQ(simples(), antes);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(refresca(), antes);
    EXPECT_EQ(preparadas(), int(qs.size()));
}

// Two screens' databases on one connection refresh in turn, each dropping the other's statements now and then.
TEST_F(PreparedReadTest, TwoDatabasesOnOneConnectionReadRight)
{
    Database outro(QStringLiteral("Outro"));
    outro.adopt(host.get());
    std::vector<std::unique_ptr<Query>> os;
    for (auto& q : qs) {
        os.push_back(std::make_unique<Query>(&outro));
        os.back()->setSql(q->sql().text());
    }
    for (int volta = 0; volta < 20; ++volta) {
        SCOPED_TRACE(volta);
        valores(volta % 3 + 1);
        for (size_t i = 0; i < qs.size(); ++i)
            os[i]->params().assignValues(qs[i]->params());
        const QString esperado = simples();
        EXPECT_EQ(refresca(), esperado);
        {
            ReadAhead leituras(outro);
            for (auto& q : os)
                q->addTo(leituras);
            leituras.send();
            QString s;
            for (auto& q : os)
                s += le(*q) + QStringLiteral("\n--\n");
            EXPECT_EQ(s, esperado);
        }
        if (volta % 7 == 6)
            exec("deallocate all");
    }
    EXPECT_LE(preparadas(), 2 * int(qs.size()));
}

// Plans kept for every value from the first run on: the same rows as a plain read.
TEST_F(PreparedReadTest, GenericPlansReadTheSameRows)
{
    exec("set plan_cache_mode = force_generic_plan");
    for (int g : {1, 1100, 0, 1, 2, 1000, 1})
        for (int i = 0; i < 2; ++i) {
            valores(g);
            EXPECT_EQ(refresca(), simples()) << g;
        }
}

// The session is ended while the screen waits (an administrator, an idle session's timeout): the refresh that
// follows fails with the server's word for it, whether its reads were prepared before or go to be prepared now.
TEST_F(PreparedReadTest, AnEndedSessionFailsTheRefreshWithTheServersWord)
{
    for (const bool antes : {false, true}) {
        SCOPED_TRACE(antes ? "prepared before" : "prepared now");
        if (antes)
            refresca();
        auto outra = testDb->connectAsSuperuser();
        zorla::test::execOrThrow(outra.get(), "select pg_terminate_backend(" + scalar("select pg_backend_pid()") + ")");
        ::usleep(100000);
        {
            ReadAhead leituras(*db);
            for (auto& q : qs)
                q->addTo(leituras);
            leituras.send();
            try {
                qs[0]->open();
                ADD_FAILURE() << "the read did not fail";
            } catch (const DbError& e) {
                EXPECT_TRUE(e.lostConnection());
                EXPECT_EQ(e.sqlState(), QStringLiteral("57P01"));
                EXPECT_TRUE(e.primary().contains(QStringLiteral("administrator command"))) << e.primary().toStdString();
            }
        }
        PQreset(host.get());
        ASSERT_EQ(PQstatus(host.get()), CONNECTION_OK);
        EXPECT_FALSE(simples().contains(QStringLiteral("erro: ")));
    }
}

// The library is let go and taken up again on the host's session that goes on (LibExit, then DBSync), once and
// again: the session holds each read once, not once more at every handover.
TEST_F(PreparedReadTest, EachHandoverOfTheSameSessionFindsTheReadsItPrepared)
{
    const QString esperado = simples();
    for (int vez = 0; vez < 5; ++vez) {
        SCOPED_TRACE(vez);
        qs.clear();
        db = std::make_unique<Database>();
        db->adopt(host.get());
        SetUpQueries();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(refresca(), esperado);
        EXPECT_EQ(preparadas(), int(qs.size()));
    }
}
