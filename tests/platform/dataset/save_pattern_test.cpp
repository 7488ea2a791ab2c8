// Cached updates on the server: the editors' save and delete patterns and their failure paths.
#include "platform/PlatformText.h"
#include "platform/db/DbFixture.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateSql.h"

using namespace zorla::db;

zorla::test::TestDatabase* DbTest::testDb = nullptr;

namespace {

// The editors' save: a transaction when none is open, post, apply, commit; on error roll back, back to
// edit, re-raise; after the commit the cache is settled.
void grava(Query& q)
{
    Database& db = q.database();
    if (!db.inTransaction())
        db.startTransaction();
    try {
        q.post();
        q.applyUpdates();
        if (db.inTransaction())
            db.commit();
    } catch (...) {
        if (db.inTransaction())
            db.rollback();
        q.edit();
        throw;
    }
    q.commitUpdates();
}

// The editors' delete: the same, cancelling the cache on error.
void exclui(Query& q)
{
    Database& db = q.database();
    if (!db.inTransaction())
        db.startTransaction();
    try {
        q.remove();
        q.applyUpdates();
        if (db.inTransaction())
            db.commit();
    } catch (...) {
        if (db.inTransaction())
            db.rollback();
        q.cancelUpdates();
        throw;
    }
    q.commitUpdates();
}

}  // namespace

class SavePattern : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec("drop table if exists t_ref, t_item, t_grupo");
        exec("create table t_grupo (id int primary key)");
        exec("insert into t_grupo values (1)");
        exec("create table t_item (id int primary key, nome varchar(30) not null, preco numeric, "
             "criado timestamp(0), grupo int references t_grupo deferrable initially deferred)");
        exec("insert into t_item values (1, 'um', 1.5, '2026-01-02 03:04:05', 1), (2, 'dois', null, null, 1), "
             "(3, 'tres', 3, null, null)");
        upd.modifySql.setText("update t_item set id = :ID, nome = :NOME, preco = :PRECO, criado = :CRIADO, "
                              "grupo = :GRUPO where id = :OLD_ID");
        upd.insertSql.setText("insert into t_item (id, nome, preco, criado, grupo) "
                              "values (:ID, :NOME, :PRECO, :CRIADO, :GRUPO)");
        upd.deleteSql.setText("delete from t_item where id = :OLD_ID");
        q = std::make_unique<Query>(db.get());
        q->setCachedUpdates(true);
        q->setUpdateObject(&upd);
        q->setSql("select id, nome, preco, criado, grupo from t_item order by id");
        q->open();
    }
    void TearDown() override
    {
        q.reset();
        DbTest::TearDown();
    }
    std::string rows() { return scalar("select string_agg(concat_ws(':', id, nome, coalesce(preco::text, ''), coalesce(grupo::text, '')), ',' order by id) from t_item"); }

    UpdateSql upd;
    std::unique_ptr<Query> q;
};

TEST_F(SavePattern, SaveWritesEveryChangeAndSettlesTheCache)
{
    q->edit();
    q->field(u"ID").setAsInteger(10);  // the key itself: the statement finds the row by the old value
    q->field(u"NOME").setAsString("Um");
    q->field(u"PRECO").setAsString("2,25");
    q->post();
    q->append();
    q->field(u"ID").setAsInteger(4);
    q->field(u"NOME").setAsString("quatro");
    q->field(u"CRIADO").setAsString("05/06/2026");
    grava(*q);

    EXPECT_EQ(rows(), "2:dois::1,3:tres:3:,4:quatro::,10:Um:2.25:1");
    EXPECT_EQ(scalar("select criado from t_item where id = 4"), "2026-06-05 00:00:00");
    EXPECT_FALSE(q->updatesPending());
    EXPECT_EQ(q->state(), DsState::Browse);
    q->first();
    EXPECT_EQ(q->field(u"ID").oldValue().toLongLong(), 10);
    // A second save has nothing left to write.
    q->applyUpdates();
    EXPECT_EQ(rows(), "2:dois::1,3:tres:3:,4:quatro::,10:Um:2.25:1");
}

TEST_F(SavePattern, FailedApplyRollsBackAndTheSecondSaveWritesEverything)
{
    q->edit();
    q->field(u"NOME").setAsString("primeiro");
    q->post();
    q->append();
    q->field(u"ID").setAsInteger(2);  // taken
    q->field(u"NOME").setAsString("novo");
    try {
        grava(*q);
        FAIL() << "the duplicate key must fail";
    } catch (const DbError& e) {
        EXPECT_EQ(e.sqlState(), "23505");
    }
    EXPECT_EQ(q->state(), DsState::Edit);
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(rows(), "1:um:1.5:1,2:dois::1,3:tres:3:");  // the first change went with the rollback
    EXPECT_TRUE(q->updatesPending());

    q->field(u"ID").setAsInteger(5);
    grava(*q);
    EXPECT_EQ(rows(), "1:primeiro:1.5:1,2:dois::1,3:tres:3:,5:novo::");
    EXPECT_FALSE(q->updatesPending());
}

TEST_F(SavePattern, FailedCommitReArmsTheAppliedRows)
{
    q->edit();
    q->field(u"GRUPO").setAsInteger(7);  // checked only at the commit
    q->post();
    q->locate("ID", 3);
    q->edit();
    q->field(u"NOME").setAsString("TRES");
    EXPECT_THROW(grava(*q), DbError);
    EXPECT_EQ(q->state(), DsState::Edit);
    EXPECT_TRUE(q->updatesPending());
    EXPECT_EQ(rows(), "1:um:1.5:1,2:dois::1,3:tres:3:");

    exec("insert into t_grupo values (7)");
    grava(*q);
    EXPECT_EQ(rows(), "1:um:1.5:7,2:dois::1,3:TRES:3:");
}

TEST_F(SavePattern, SaveInsideTheCallersTransactionCommitsIt)
{
    db->startTransaction();
    Query other(db.get());
    other.setSql("insert into t_grupo values (8)");
    other.execSQL();
    q->edit();
    q->field(u"GRUPO").setAsInteger(8);
    grava(*q);
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(rows(), "1:um:1.5:8,2:dois::1,3:tres:3:");
}

TEST_F(SavePattern, DeleteAndItsFailurePath)
{
    exclui(*q);
    EXPECT_EQ(rows(), "2:dois::1,3:tres:3:");
    EXPECT_EQ(q->recordCount(), 2);
    EXPECT_FALSE(q->updatesPending());

    // A row that cannot go: it comes back where it was, with its values.
    exec("create table t_ref (item int references t_item)");
    exec("insert into t_ref values (3)");
    q->locate("ID", 3);
    const Bookmark tres = q->bookmark();
    try {
        exclui(*q);
        FAIL() << "the reference must stop the delete";
    } catch (const DbError& e) {
        EXPECT_EQ(e.sqlState(), "23503");
    }
    EXPECT_EQ(q->recordCount(), 2);
    ASSERT_TRUE(q->bookmarkValid(tres));
    q->gotoBookmark(tres);
    EXPECT_EQ(q->field(u"NOME").asString(), "tres");
    EXPECT_EQ(q->recNo(), 2);
    EXPECT_FALSE(q->updatesPending());
    EXPECT_EQ(rows(), "2:dois::1,3:tres:3:");
}

TEST_F(SavePattern, CancelUpdatesRestoresTheQueryAndWritesNothing)
{
    q->edit();
    q->field(u"NOME").setAsString("mudado");
    q->next();  // posts
    q->remove();
    q->append();
    q->field(u"ID").setAsInteger(9);
    q->field(u"NOME").setAsString("nove");
    q->post();
    q->cancelUpdates();
    EXPECT_FALSE(q->updatesPending());
    QStringList seen;
    for (q->first(); !q->eof(); q->next())
        seen << q->field(u"NOME").asString();
    EXPECT_EQ(seen, QStringList({"um", "dois", "tres"}));
    q->applyUpdates();
    EXPECT_EQ(rows(), "1:um:1.5:1,2:dois::1,3:tres:3:");
}

TEST_F(SavePattern, ChangesAreWrittenInChangeOrder)
{
    // The second change depends on the first: the order of the statements matters.
    q->locate("ID", 3);
    q->remove();
    q->first();
    q->edit();
    q->field(u"ID").setAsInteger(3);
    q->post();
    grava(*q);
    EXPECT_EQ(rows(), "2:dois::1,3:um:1.5:1");
}

TEST_F(SavePattern, CommentOnlyStatementsWriteNothing)
{
    UpdateSql memoryOnly;
    memoryOnly.modifySql.setText("/* inserido para permitir alterar */");
    memoryOnly.insertSql.setText("/* inserido para permitir inserir */");
    memoryOnly.deleteSql.setText("/* inserido para permitir excluir */");
    Query crit(db.get());
    crit.setCachedUpdates(true);
    crit.setUpdateObject(&memoryOnly);
    crit.setSql("select rpad(' ', 2) conector, rpad(' ', 30) campo from dual where 1 = 0");
    crit.open();
    crit.append();
    crit.field(u"CAMPO").setAsString("NOME");
    crit.post();
    crit.first();
    crit.edit();
    crit.field(u"CONECTOR").setAsString("E");
    crit.post();
    grava(crit);
    EXPECT_EQ(crit.recordCount(), 1);
    EXPECT_EQ(crit.field(u"CAMPO").asString(), "NOME");
    exclui(crit);
    EXPECT_TRUE(crit.isEmpty());
}

// A row deleted by another session after the query read it: a change to it fails with RowGoneError, in the
// platform's words or the update object's own with the row's old key, and the save rolls back whole; a delete of
// such a row has nothing left to do and passes.
TEST_F(SavePattern, AChangeToARowAnotherSessionDeletedFailsAndADeleteOfItPasses)
{
    const zorla::test::PgConnPtr outro = testDb->connect();
    zorla::test::execOrThrow(outro.get(), "delete from t_item where id = 2");
    for (const bool propria : {false, true}) {
        SCOPED_TRACE(propria ? "the update object's text" : "the platform's text");
        upd.setRowGoneText(propria ? QStringLiteral("O item %1 foi excluído.") : QString(),
                           propria ? QStringLiteral("ID") : QString());
        q->first();
        q->edit();
        q->field(u"NOME").setAsString("escrito");
        q->post();
        q->next();
        q->edit();
        q->field(u"NOME").setAsString("perdido");
        try {
            grava(*q);
            ADD_FAILURE() << "the change was reported as saved";
        } catch (const RowGoneError& e) {
            EXPECT_EQ(e.message(), propria ? QStringLiteral("O item 2 foi excluído.")
                                           : zorla::platformText(zorla::PlatformMsg::RowGone));
            EXPECT_EQ(e.dataSet(), q.get());
        }
        EXPECT_EQ(rows(), "1:um:1.5:1,3:tres:3:") << "nothing of the save";
        q->cancel();
        q->cancelUpdates();
    }
    q->locate(QStringLiteral("ID"), 2);
    exclui(*q);
    EXPECT_EQ(rows(), "1:um:1.5:1,3:tres:3:");
}

TEST_F(SavePattern, MisspeltParameterAndReadOnlyQueryAreErrors)
{
    upd.modifySql.setText("update t_item set nome = :NOME_ where id = :OLD_ID");
    q->edit();
    q->field(u"NOME").setAsString("x");
    try {
        grava(*q);
        FAIL();
    } catch (const zorla::Error& e) {
        EXPECT_EQ(e.message(), zorla::platformText(zorla::PlatformMsg::FieldNotFound).arg("NOME_"));
    }
    EXPECT_EQ(rows(), "1:um:1.5:1,2:dois::1,3:tres:3:");

    Query plain(db.get());
    plain.setSql("select id from t_item");
    plain.open();
    try {
        plain.edit();
        FAIL();
    } catch (const zorla::Error& e) {
        EXPECT_EQ(e.message(), zorla::platformText(zorla::PlatformMsg::DatasetReadOnly));
    }
}

TEST_F(SavePattern, WithoutCachedUpdatesEachPostIsWrittenAtOnce)
{
    Query live(db.get());
    live.setUpdateObject(&upd);
    live.setSql("select id, nome, preco, criado, grupo from t_item order by id");
    live.open();
    live.edit();
    live.field(u"NOME").setAsString("imediato");
    live.post();
    EXPECT_FALSE(live.updatesPending());
    EXPECT_EQ(rows(), "1:imediato:1.5:1,2:dois::1,3:tres:3:");

    live.append();
    live.field(u"ID").setAsInteger(1);  // taken: the row stays in insert with what was typed
    live.field(u"NOME").setAsString("repetido");
    EXPECT_THROW(live.post(), DbError);
    EXPECT_EQ(live.state(), DsState::Insert);
    EXPECT_EQ(live.field(u"NOME").asString(), "repetido");
    live.field(u"ID").setAsInteger(6);
    live.post();
    EXPECT_EQ(rows(), "1:imediato:1.5:1,2:dois::1,3:tres:3:,6:repetido::");
}

// The connection lost inside a save, through db::Transaction: lost before its commit, the server rolled the
// transaction back, and the rows applied in it are written by the next save on the new connection (they were
// taken for applied, and the next save wrote nothing); lost while the commit waited for its answer, the rows are
// not written a second time (the commit may have been stored), and the failure says the outcome is unknown.
TEST_F(SavePattern, ALossBeforeTheCommitLeavesTheRowsToTheNextSaveAndAnUnansweredCommitDoesNot)
{
    const struct {
        const char* nome;
        bool comCommit;  // the loss met the commit (else a statement before it)
        const char* depois;  // the rows once the next save ran on the new connection
        DbError::Loss perda;
    } casos[] = {
        {"lost before the commit", false, "1:salvo:1.5:1,2:dois::1,3:tres:3:", DbError::Loss::BeforeCommit},
        {"lost at the commit", true, "1:um:1.5:1,2:dois::1,3:tres:3:", DbError::Loss::CommitUnanswered},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        exec("update t_item set nome = 'um' where id = 1");
        q->close();
        q->open();
        q->edit();
        q->field(u"NOME").setAsString("salvo");
        try {
            Transaction transacao(*db);
            q->post();
            q->applyUpdates();
            testDb->terminateSession(host.get());
            if (!c.comCommit)
                db->execute(QStringLiteral("select 1"));
            transacao.commit();
            FAIL() << "the save went through a lost connection";
        } catch (const DbError& e) {
            EXPECT_EQ(e.loss(), c.perda);
            EXPECT_EQ(e.message(), zorla::platformText(c.perda == DbError::Loss::BeforeCommit
                                                           ? zorla::PlatformMsg::ConnectionLost
                                                           : zorla::PlatformMsg::ConnectionLostCommitUnknown));
            EXPECT_TRUE(zorla::db::isConnectionLostText(e.message()));
        }
        PQreset(host.get());
        ASSERT_EQ(PQstatus(host.get()), CONNECTION_OK);
        db->adopt(host.get());
        EXPECT_EQ(rows(), "1:um:1.5:1,2:dois::1,3:tres:3:") << "the server kept nothing of the lost transaction";
        {
            Transaction transacao(*db);
            q->applyUpdates();
            transacao.commit();
        }
        q->commitUpdates();
        EXPECT_EQ(rows(), c.depois);
    }
}
