// The table model over a query, headless: what it shows, how the current row follows the view, edits.
#include "platform/db/DatasetModel.h"
#include "platform/db/DbFixture.h"
#include "platform/db/UpdateSql.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>

using namespace zorla::db;

namespace {

// The tester reports a broken model contract as a warning of its category: collect them.
QStringList modelWarnings;
// The handler SetUp replaced. Messages that collect does not keep go on to it, and TearDown
// installs it again.
QtMessageHandler previousHandler = nullptr;

void collect(QtMsgType type, const QMessageLogContext& ctx, const QString& msg)
{
    // A message may carry no category, so the pointer is tested before it is read. Debug output of
    // the tester is not a broken contract and is passed on.
    if (ctx.category && QByteArray(ctx.category).startsWith("qt.modeltest") && type != QtDebugMsg)
        modelWarnings << msg;
    else if (previousHandler)
        previousHandler(type, ctx, msg);
}

}  // namespace

// The table m_item is created once and shared by the suite's tests. Cached updates keep posted
// edits in memory, so a test changes the table only if it calls applyUpdates, and then it must put
// the row back.
class ModelTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The list is global, so warnings of an earlier test would otherwise count against this
        // one.
        modelWarnings.clear();
        previousHandler = qInstallMessageHandler(collect);
        upd.modifySql.setText("update m_item set nome = :NOME, preco = :PRECO where id = :OLD_ID");
        upd.insertSql.setText("insert into m_item (id, nome, preco) values (:ID, :NOME, :PRECO)");
        upd.deleteSql.setText("delete from m_item where id = :OLD_ID");
        q = std::make_unique<Query>(db.get());
        q->setCachedUpdates(true);
        q->setUpdateObject(&upd);
        q->setSql("select id, nome, preco from m_item order by id");
        src = std::make_unique<DataSource>(q.get());
        model = std::make_unique<DatasetModel>(src.get());
        // In Warning mode a broken contract is logged instead of ending the program, which is what
        // lets collect gather it.
        tester = std::make_unique<QAbstractItemModelTester>(model.get(),
                                                            QAbstractItemModelTester::FailureReportingMode::Warning);
        // Opened last, so the tester is already watching when the rows arrive in the model.
        q->open();
    }
    void TearDown() override
    {
        // The tester goes before the model it watches. The model, the source and the query follow,
        // each before the object whose raw pointer it was given.
        tester.reset();
        qInstallMessageHandler(previousHandler);
        EXPECT_TRUE(modelWarnings.isEmpty()) << modelWarnings.join('\n').toStdString();
        model.reset();
        src.reset();
        q.reset();
        DbTest::TearDown();
    }
    static void SetUpTestSuite()
    {
        DbTest::SetUpTestSuite();
        testDb->exec("create table m_item (id int primary key, nome varchar(30), preco numeric)");
        testDb->exec("insert into m_item values (1, 'um', 1.5), (2, 'dois', null), (3, 'tres', 3)");
    }
    // Reads the default display role, so numbers come back as formatted text.
    QString cell(int row, int col) { return model->data(model->index(row, col)).toString(); }

    UpdateSql upd;
    std::unique_ptr<Query> q;
    std::unique_ptr<DataSource> src;
    std::unique_ptr<DatasetModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(ModelTest, ShowsTheRowsAndFollowsOpenAndClose)
{
    ASSERT_EQ(model->rowCount(), 3);
    ASSERT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "nome");
    // Display text has a decimal comma and shows null as an empty string, while EditRole below
    // gives the value itself.
    EXPECT_EQ(cell(0, 2), "1,5");
    EXPECT_EQ(cell(1, 2), "");
    EXPECT_EQ(model->data(model->index(2, 0), Qt::EditRole).toLongLong(), 3);

    q->field(u"ID").visible = false;
    model->setColumns({"PRECO", "NOME"});
    EXPECT_EQ(model->columnCount(), 2);
    // Columns now follow the order given to setColumns, so column 1 is NOME.
    EXPECT_EQ(cell(2, 1), "tres");

    q->close();
    EXPECT_EQ(model->rowCount(), 0);
    q->open();
    EXPECT_EQ(model->rowCount(), 3);
}

TEST_F(ModelTest, CurrentRowFollowsTheViewAndTheDataSet)
{
    QItemSelectionModel sel(model.get());
    model->attach(&sel);
    EXPECT_EQ(sel.currentIndex().row(), 0);

    // Model rows count from 0 and recNo from 1, so row 2 is record 3.
    sel.setCurrentIndex(model->index(2, 1), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(q->recNo(), 3);
    q->first();
    EXPECT_EQ(sel.currentIndex().row(), 0);

    // Leaving an edited row posts it; a failed post keeps the view on it.
    q->edit();
    q->field(u"NOME").setAsString("UM");
    sel.setCurrentIndex(model->index(1, 1), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(q->state(), DsState::Browse);
    EXPECT_EQ(q->recNo(), 2);
    // The post reached only the cache, so the change still waits for applyUpdates.
    EXPECT_TRUE(q->updatesPending());

    q->edit();
    q->beforePost = [](DataSet&) { throw zorla::Error("recusado"); };
    // Leaving the row posts it first. The exception from beforePost reaches the caller before the
    // move, so record 2 stays current and in edit.
    EXPECT_THROW(model->setCurrentRow(0), zorla::Error);
    EXPECT_EQ(q->recNo(), 2);
    EXPECT_EQ(q->state(), DsState::Edit);
}

TEST_F(ModelTest, EditsGoThroughTheDataSourceAndTheField)
{
    const QModelIndex preco = model->index(1, 2);
    EXPECT_TRUE(model->flags(preco) & Qt::ItemIsEditable);
    // setData moves the dataset to the row, puts it in edit and converts the text through the
    // field.
    EXPECT_TRUE(model->setData(preco, QString("7,25")));
    EXPECT_EQ(q->recNo(), 2);
    EXPECT_EQ(q->state(), DsState::Edit);
    EXPECT_DOUBLE_EQ(q->field(u"PRECO").asFloat(), 7.25);
    EXPECT_EQ(cell(1, 2), "7,25");

    EXPECT_THROW(model->setData(preco, QString("sete")), ConversionError);
    EXPECT_EQ(cell(1, 2), "7,25");

    // Rows added and removed through the dataset reach the model (the tester checks the signals).
    q->append();
    // The new row counts as soon as append runs, before any post.
    EXPECT_EQ(model->rowCount(), 4);
    q->field(u"ID").setAsInteger(4);
    q->field(u"NOME").setAsString("quatro");
    q->post();
    EXPECT_EQ(cell(3, 1), "quatro");
    q->append();
    q->cancel();
    EXPECT_EQ(model->rowCount(), 4);
    q->first();
    q->remove();
    EXPECT_EQ(model->rowCount(), 3);
    q->cancelUpdates();
    // Cancelling drops the appended row and brings back the removed one: 3 - 1 + 1 = 3.
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(cell(0, 1), "um");
    EXPECT_EQ(cell(1, 2), "");

    src->autoEdit = false;
    // Without autoEdit, setData does not start an edit on a row being browsed and returns false.
    EXPECT_FALSE(model->setData(model->index(0, 1), QString("x")));
    q->field(u"NOME").readOnly = true;
    EXPECT_FALSE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
}

TEST_F(ModelTest, SavedEditsReachTheServer)
{
    model->setData(model->index(2, 1), QString("TRES"));
    db->startTransaction();
    q->post();
    q->applyUpdates();
    db->commit();
    // Called only after the commit, when the cached changes can be settled as written.
    q->commitUpdates();
    EXPECT_EQ(scalar("select nome from m_item where id = 3"), "TRES");
    // Restores the shared row for the suite's other tests.
    exec("update m_item set nome = 'tres' where id = 3");
}
