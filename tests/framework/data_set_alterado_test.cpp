// The change test of an edited record, on a cached query of the real server.
#include "framework/U_ZORLA.h"
#include "platform/db/DbFixture.h"

using namespace zorla;
using namespace zorla::db;

// Checks when DataSetAlterado reports a record as changed, using a cached-updates query opened
// afresh on a one-row table before each test. Ordinary fields are judged by comparing values while
// the record is being edited or inserted, whereas a blob is judged by its modified mark, which
// outlives the post.
class DataSetAlteradoTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec("create table if not exists t_alt (id int, nome varchar(20), preco numeric, foto bytea)");
        // The table may already exist with rows from an earlier test, so it is emptied to leave
        // exactly one record.
        exec("delete from t_alt");
        exec("insert into t_alt values (1, 'um', 1.5, null)");
        q = std::make_unique<Query>(db.get());
        q->setSql("select id, nome, preco, foto from t_alt");
        q->setCachedUpdates(true);
        q->open();
    }
    std::unique_ptr<Query> q;
};

TEST_F(DataSetAlteradoTest, NothingToLookAt)
{
    EXPECT_FALSE(DataSetAlterado(nullptr));
    q->close();
    EXPECT_FALSE(DataSetAlterado(q.get()));
    Query empty(db.get());
    empty.setSql("select 1 as n where false");
    empty.open();
    EXPECT_FALSE(DataSetAlterado(&empty));
}

TEST_F(DataSetAlteradoTest, EditCountsWhatReadsDifferently)
{
    EXPECT_FALSE(DataSetAlterado(q.get()));  // browsing
    q->edit();
    EXPECT_FALSE(DataSetAlterado(q.get()));
    q->field(u"nome").setAsString("um");  // written, but the same text
    q->field(u"preco").setAsFloat(1.5);
    EXPECT_FALSE(DataSetAlterado(q.get()));
    q->field(u"preco").setAsFloat(1.25);
    EXPECT_TRUE(DataSetAlterado(q.get()));
    // The text uses a decimal comma and reads as 1.5 again, so the record counts as unchanged even
    // after two earlier writes to the field.
    q->field(u"preco").setAsString("1,5");
    EXPECT_FALSE(DataSetAlterado(q.get()));
    // A null differs from the stored 'um'.
    q->field(u"nome").clear();
    EXPECT_TRUE(DataSetAlterado(q.get()));
}

TEST_F(DataSetAlteradoTest, InsertCountsAnyValue)
{
    q->append();
    EXPECT_FALSE(DataSetAlterado(q.get()));
    q->field(u"nome").setAsString("dois");
    EXPECT_TRUE(DataSetAlterado(q.get()));
}

TEST_F(DataSetAlteradoTest, ABlobCountsWhenMarkedModifiedInAnyState)
{
    q->edit();
    q->field(u"foto").setValue(QByteArray("\x89PNG", 4));
    EXPECT_TRUE(DataSetAlterado(q.get()));
    q->post();
    EXPECT_TRUE(DataSetAlterado(q.get()));  // browsing, still marked
    // Clearing the mark by hand is what ends the report; posting did not.
    q->field(u"foto").setModified(false);
    EXPECT_FALSE(DataSetAlterado(q.get()));
}
