// db::Transaction: whatever way its scope is left before the commit, no transaction stays open on the
// connection and nothing of it is written; a transaction already open is joined or taken over; a second commit
// is refused; the object knows whether its commit reached the server.
#include "DbFixture.h"

#include "platform/Error.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateSql.h"

#include <functional>
#include <optional>
#include <stdexcept>

using namespace zorla::db;

namespace {

class TransactionTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec("set client_min_messages = warning; create table if not exists t_tx (id int primary key); "
             "create table if not exists t_tx_deferred (id int primary key, ref int references t_tx_deferred "
             "deferrable initially deferred); reset client_min_messages; delete from t_tx_deferred; delete from t_tx");
    }

    // The rows another session sees: what was committed.
    std::string committed(const std::string& table = "t_tx")
    {
        auto other = testDb->connect();
        return zorla::test::scalarOrThrow(other.get(),
                                          "select coalesce(string_agg(id::text, ',' order by id), '') from " + table);
    }
    PGTransactionStatusType status() { return PQtransactionStatus(host.get()); }
    void insert(int id) { db->execute(QStringLiteral("insert into t_tx values (%1)").arg(id)); }
};

// Every way out of the scope between begin and commit: the transaction is rolled back there, the connection is
// idle and takes the next statement, and the way out reaches the caller as it was.
TEST_F(TransactionTest, LeavingTheScopeBeforeTheCommitRollsBackAndLeavesNoTransactionOpen)
{
    struct Failure : std::exception {};
    const struct {
        const char* name;
        std::function<void()> out;  // runs after the transaction's first row
        bool throws;
    } cases[] = {
        {"an exception of the operation", [] { throw std::runtime_error("stop"); }, true},
        {"a silent stop", [] { throw zorla::SilentAbort(); }, true},
        {"an exception of another kind", [] { throw 7; }, true},
        {"a statement the server refuses (the transaction failed)",
         [this] { db->execute(QStringLiteral("insert into t_tx values (1)")); }, true},
        {"a return before the commit", [] {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool reached = false;
        try {
            Transaction transaction(*db);
            EXPECT_TRUE(transaction.owned());
            EXPECT_EQ(status(), PQTRANS_INTRANS);
            insert(1);
            c.out();
            reached = true;
        } catch (...) {
            EXPECT_TRUE(c.throws);
        }
        EXPECT_EQ(reached, !c.throws);
        EXPECT_FALSE(db->inTransaction());
        EXPECT_EQ(status(), PQTRANS_IDLE);
        EXPECT_EQ(committed(), "");
        EXPECT_NO_THROW(db->execute(QStringLiteral("select 1")));
    }
}

TEST_F(TransactionTest, ACommitWritesOnceAndASecondCommitIsRefused)
{
    Transaction transaction(*db);
    insert(1);
    EXPECT_EQ(committed(), "");
    EXPECT_FALSE(transaction.commitSent());
    transaction.commit();
    EXPECT_TRUE(transaction.commitSent());
    EXPECT_TRUE(transaction.committed());
    EXPECT_EQ(transaction.state(), Transaction::State::Committed);
    EXPECT_EQ(status(), PQTRANS_IDLE);
    EXPECT_EQ(committed(), "1");
    // Nothing is sent for the second call, not even into a transaction begun since.
    db->startTransaction();
    insert(2);
    const quint64 trips = db->roundTrips();
    EXPECT_THROW(transaction.commit(), std::logic_error);
    EXPECT_EQ(db->roundTrips(), trips);
    EXPECT_TRUE(db->inTransaction());
    db->rollback();
    EXPECT_EQ(committed(), "1");
}

// One operation inside another on the same connection joins the outer transaction: its commit sends nothing,
// its failure leaves the outer transaction open (and the outer operation decides), the outer commit writes both.
TEST_F(TransactionTest, AnOperationInsideAnotherJoinsItsTransaction)
{
    const struct {
        const char* name;
        bool innerFails;
        bool outerCommits;
        const char* stays;
    } cases[] = {
        {"both commit", false, true, "1,2"},
        {"the inner one fails, the outer one goes on and commits", true, true, "1,3"},
        {"the inner one commits, the outer one fails", false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from t_tx");
        try {
            Transaction outer(*db);
            insert(1);
            try {
                Transaction inner(*db);
                EXPECT_FALSE(inner.owned());
                EXPECT_EQ(inner.state(), Transaction::State::Joined);
                insert(2);
                if (c.innerFails)
                    throw std::runtime_error("inner");
                const quint64 trips = db->roundTrips();
                inner.commit();
                EXPECT_EQ(db->roundTrips(), trips);
                EXPECT_FALSE(inner.commitSent());
                EXPECT_THROW(inner.commit(), std::logic_error);
            } catch (const std::runtime_error&) {
                // The outer operation undoes the inner one's rows itself here, and goes on.
                db->execute(QStringLiteral("delete from t_tx where id = 2"));
            }
            EXPECT_TRUE(db->inTransaction());
            EXPECT_EQ(committed(), "");
            if (c.innerFails)
                insert(3);
            if (!c.outerCommits)
                throw std::runtime_error("outer");
            outer.commit();
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.outerCommits ? "" : "outer");
        }
        EXPECT_EQ(status(), PQTRANS_IDLE);
        EXPECT_EQ(committed(), c.stays);
    }
}

// A transaction the host holds: joined, it stays the host's whatever the operation does (committed or failed);
// taken over, the operation ends it (the record editors' save commits its caller's work with its own).
TEST_F(TransactionTest, TheHostsTransactionIsJoinedOrTakenOver)
{
    const struct {
        const char* name;
        Transaction::Open open;
        bool fails;
        PGTransactionStatusType after;
        const char* committedAfter;  // before the host ends its transaction
    } cases[] = {
        {"joined, committed", Transaction::Join, false, PQTRANS_INTRANS, ""},
        {"joined, failed", Transaction::Join, true, PQTRANS_INTRANS, ""},
        {"taken over, committed", Transaction::TakeOver, false, PQTRANS_IDLE, "1,2"},
        {"taken over, failed", Transaction::TakeOver, true, PQTRANS_IDLE, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from t_tx");
        exec("begin; insert into t_tx values (1)");
        const quint64 generation = db->transactionGeneration();
        try {
            Transaction transaction(*db, c.open);
            EXPECT_EQ(transaction.owned(), c.open == Transaction::TakeOver);
            insert(2);
            if (c.fails)
                throw std::runtime_error("fails");
            transaction.commit();
            EXPECT_EQ(transaction.commitSent(), c.open == Transaction::TakeOver);
        } catch (const std::runtime_error&) {
            EXPECT_TRUE(c.fails);
        }
        EXPECT_EQ(status(), c.after);
        EXPECT_EQ(committed(), c.committedAfter);
        if (c.after == PQTRANS_INTRANS) {
            // No BEGIN went out for the host's transaction, and it still holds the operation's row.
            EXPECT_EQ(db->transactionGeneration(), generation);
            EXPECT_EQ(scalar("select string_agg(id::text, ',' order by id) from t_tx"), "1,2");
            exec("commit");
        }
    }
}

// A save that takes over the transaction of the operation it runs inside ends it: the outer operation then has
// nothing left to commit (no statement goes out) and nothing to roll back.
TEST_F(TransactionTest, ATransactionEndedByASaveInsideItHasNothingLeftToCommit)
{
    for (const bool innerCommits : {true, false}) {
        SCOPED_TRACE(innerCommits ? "the save commits" : "the save fails");
        exec("delete from t_tx");
        {
            Transaction outer(*db);
            insert(1);
            try {
                Transaction save(*db, Transaction::TakeOver);
                EXPECT_TRUE(save.owned());
                insert(2);
                if (!innerCommits)
                    throw std::runtime_error("save");
                save.commit();
            } catch (const std::runtime_error&) {
            }
            EXPECT_EQ(status(), PQTRANS_IDLE);
            // A later transaction of someone else is not the outer object's to end.
            exec("begin; insert into t_tx values (9)");
            const quint64 trips = db->roundTrips();
            outer.commit();
            EXPECT_EQ(db->roundTrips(), trips);
            EXPECT_EQ(outer.state(), Transaction::State::EndedElsewhere);
            EXPECT_FALSE(outer.committed());
        }
        EXPECT_EQ(status(), PQTRANS_INTRANS);
        exec("rollback");
        EXPECT_EQ(committed(), innerCommits ? "1,2" : "");
    }
}

// A commit the server refuses or turns into a rollback fails with its error, and no transaction stays open.
TEST_F(TransactionTest, ARefusedCommitFailsAndLeavesNothingOpen)
{
    const struct {
        const char* name;
        std::function<void()> work;
    } cases[] = {
        {"a deferred constraint", [this] { db->execute(QStringLiteral("insert into t_tx_deferred values (1, 99)")); }},
        {"a failed transaction",
         [this] {
             insert(1);
             EXPECT_THROW(insert(1), DbError);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            Transaction transaction(*db);
            c.work();
            EXPECT_THROW(transaction.commit(), DbError);
            EXPECT_TRUE(transaction.commitSent());
            EXPECT_EQ(transaction.state(), Transaction::State::RolledBack);
            EXPECT_EQ(status(), PQTRANS_IDLE);
        }
        EXPECT_EQ(committed(), "");
        EXPECT_EQ(committed("t_tx_deferred"), "");
    }
}

// A COMMIT that fails on the client's side leaves the transaction open until the object goes: it rolls it back.
TEST_F(TransactionTest, ACommitThatFailsBeforeTheServerEndsTheTransactionIsRolledBackByTheObject)
{
    {
        Transaction transaction(*db);
        insert(1);
        db->failStatement(1);
        EXPECT_THROW(transaction.commit(), DbError);
        EXPECT_EQ(transaction.state(), Transaction::State::Open);
        EXPECT_TRUE(db->inTransaction());
    }
    EXPECT_EQ(status(), PQTRANS_IDLE);
    EXPECT_EQ(committed(), "");
}

// The connection lost before the commit was sent: nothing was written and the commit says so. Lost while the
// commit was on its way: the object says the answer never came. Neither destructor throws.
TEST_F(TransactionTest, TheCommitTellsAConnectionLostBeforeItFromOneLostDuringIt)
{
    {
        Transaction transaction(*db);
        insert(1);
        testDb->terminateSession(host.get());
        EXPECT_THROW(insert(2), DbError);
        ASSERT_TRUE(db->connectionLost());
        try {
            transaction.commit();
            ADD_FAILURE() << "a commit on a lost connection went through";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.lostConnection());
        }
        EXPECT_FALSE(transaction.commitSent());
        EXPECT_EQ(transaction.state(), Transaction::State::RolledBack);
    }
    PQreset(host.get());
    {
        Transaction transaction(*db);
        insert(3);
        testDb->terminateSession(host.get());
        ASSERT_FALSE(db->connectionLost()) << "libpq finds out at the commit";
        try {
            transaction.commit();
            ADD_FAILURE() << "a commit on a lost connection went through";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.lostConnection());
        }
        EXPECT_TRUE(transaction.commitSent());
        EXPECT_EQ(transaction.state(), Transaction::State::CommitUnanswered);
    }
    PQreset(host.get());
    EXPECT_EQ(committed(), "");
}

// A dataset's change applied outside a transaction is its own commit: a connection lost while the row's statement
// waited for its answer leaves the row stored or not, and the failure says so; inside a transaction the same loss
// stored nothing, and says that.
TEST_F(TransactionTest, AChangeAppliedOutsideATransactionThatLostItsAnswerIsToldAsUnknown)
{
    testDb->execAsSuperuser(
        "set client_min_messages = warning; drop table if exists t_tx_corte; reset client_min_messages; "
        "create table t_tx_corte (id int primary key); grant all on t_tx_corte to public; "
        "create or replace function t_tx_corte_termina() returns trigger language plpgsql as $$ begin "
        "perform pg_terminate_backend(pg_backend_pid()); perform pg_sleep(5); return null; end $$; "
        "create trigger termina after insert on t_tx_corte for each row when (new.id = 2) "
        "execute function t_tx_corte_termina()");
    const struct {
        const char* nome;
        bool emTransacao;
        DbError::Loss perda;
    } casos[] = {
        {"outside a transaction", false, DbError::Loss::CommitUnanswered},
        {"inside a transaction", true, DbError::Loss::BeforeCommit},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        PQreset(host.get());
        exec("delete from t_tx_corte");
        UpdateSql upd;
        upd.insertSql.setText("insert into t_tx_corte (id) values (:ID)");
        Query q(db.get());
        q.setCachedUpdates(true);
        q.setUpdateObject(&upd);
        q.setSql("select id from t_tx_corte");
        q.open();
        for (int id : {1, 2}) {
            q.append();
            q.field(u"ID").setValue(id);
            q.post();
        }
        std::optional<Transaction> transacao;
        if (c.emTransacao)
            transacao.emplace(*db);
        DbError::Loss perda = DbError::Loss::None;
        try {
            q.applyUpdates();
            ADD_FAILURE() << "applied on a lost connection";
        } catch (const DbError& e) {
            perda = e.loss();
        }
        transacao.reset();
        EXPECT_EQ(int(perda), int(c.perda));
        PQreset(host.get());
        EXPECT_EQ(committed("t_tx_corte"), c.emTransacao ? "" : "1") << "the rows the server holds";
    }
}

}  // namespace
