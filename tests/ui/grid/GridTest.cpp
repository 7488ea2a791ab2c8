// The data grid over a cached query: cell edits, posting on a row change, footers, bands, check-box columns,
// read-only mode, the cell-style hook and Enter in a standard grid.
#include "platform/ui/DbGrid.h"

#include "platform/DateTime.h"
#include "platform/Error.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/DbFixture.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/LibraryApp.h"
#include "platform/ui/MessageService.h"
#include "support/ScopedEnv.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QClipboard>
#include <QDialog>
#include <QScopeGuard>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

// Drives a DbGrid in a real window with simulated keys and clicks, then compares three places:
// what the grid shows, the query's record number, state and fields, and the error list the fixture
// fills from the application's exception handler. A test that needs other SQL sets it before
// makeGrid, which opens the query and shows the window. Edits stay in the query's cache, so the
// tests find the same three table rows. The layout tests near the end build their own queries and
// windows, and compare a grid that was read again with one opened afresh.
zorla::test::TestDatabase* DbTest::testDb = nullptr;

using namespace zorla;
using namespace zorla::ui;
using db::DsState;

namespace {

// The query and its data source belong to the fixture; the grid and the line edit are children of
// form, so deleting form frees both. A test that deletes form itself must set it to null for
// TearDown.
class GridTest : public DbTest {
protected:
    // A static function hides the base's instead of overriding it, so the base set-up is called by
    // hand, before testDb is used.
    static void SetUpTestSuite()
    {
        DbTest::SetUpTestSuite();
        testDb->exec("create table g_item (id int primary key, nome varchar(30), qtd numeric, gerar numeric)");
        // Ids 1 to 3 coincide with the record numbers. The amounts bring a value with thousands
        // and a fraction, a plain one and a null; the last column brings both check-box states.
        testDb->exec("insert into g_item values (1, 'um', 1000.5, 0), (2, 'dois', 234, 1), (3, 'tres', null, 0)");
    }
    void SetUp() override
    {
        DbTest::SetUp();
        // Errors the grid hands to the application are collected as text. The lambda keeps this
        // fixture's address, so TearDown has to take the handler out again.
        LibraryApp::instance().setExceptionHandler(
            [this](const std::exception& e) { errors << LibraryApp::technicalText(e); });
        upd.modifySql.setText("update g_item set nome = :NOME, qtd = :QTD, gerar = :GERAR where id = :OLD_ID");
        q = std::make_unique<db::Query>(db.get());
        // A posted row waits in the query's cache: updatesPending() turns true while the table
        // keeps what SetUpTestSuite inserted.
        q->setCachedUpdates(true);
        q->setUpdateObject(&upd);
        q->setSql("select id, nome, qtd, gerar from g_item order by id");
        src = std::make_unique<db::DataSource>(q.get());
    }
    // Takes things down from the outside in: the form, whose grid uses src, then src, then the
    // query src was built on. The handler goes after the form, so an error reported while the grid
    // is destroyed still has a live fixture to write to.
    void TearDown() override
    {
        delete form;
        LibraryApp::instance().setExceptionHandler({});
        src.reset();
        q.reset();
        DbTest::TearDown();
    }

    // Returns with the query open, the window active and the grid focused. It overwrites form, so
    // an earlier one must be deleted first. Columns added after this call are followed by
    // applyColumns() in the tests.
    DbGrid* makeGrid(DbGrid::Kind kind)
    {
        form = new QDialog;
        auto* layout = new QVBoxLayout(form);
        grid = new DbGrid(kind, form);
        other = new QLineEdit(form);
        layout->addWidget(grid);
        layout->addWidget(other);
        form->resize(520, 260);
        grid->addColumn("ID", "Código", 60).headerAlignment = Qt::AlignCenter;
        grid->addColumn("NOME", "Nome", 120);
        // The comma asks for thousands groups and the three zeros for three decimals; the
        // separators shown are the Brazilian ones, so 1000.5 reads 1.000,500.
        grid->addColumn("QTD", "Quantidade", 100).displayFormat = ",0.000";
        DbColumn& gerar = grid->addColumn("GERAR", "Gerar", 50);
        gerar.checkBox = true;
        gerar.valueChecked = "1";
        gerar.valueUnchecked = "0";
        grid->setDataSource(src.get());
        q->open();
        form->show();
        form->activateWindow();
        // The ASSERT_ macros need a void function and this one returns the grid, so an inactive
        // window is recorded as a failure and the test goes on. Key and focus checks depend on the
        // window being active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        grid->setFocus(Qt::TabFocusReason);
        return grid;
    }

    QModelIndex cell(int row, int col) { return grid->model()->index(row, col); }
    QString text(int row, int col) { return cell(row, col).data().toString(); }
    // Makes the cell current first, which also moves the dataset to that row, then looks for the
    // editor among the viewport's children, where Qt puts it. Null means that no line edit opened.
    // A closed editor still waiting for its deletion would be found as well.
    QLineEdit* openEditor(int row, int col)
    {
        grid->setCurrentIndex(cell(row, col));
        grid->edit(cell(row, col));
        return grid->viewport()->findChild<QLineEdit*>();
    }

    // Declared before the query, which is given its address, so that it is destroyed after it.
    db::UpdateSql upd;
    std::unique_ptr<db::Query> q;
    std::unique_ptr<db::DataSource> src;
    QDialog* form = nullptr;
    DbGrid* grid = nullptr;
    // A second control to send the focus to: when the focus leaves an open cell editor, Qt commits
    // its text and closes it.
    QLineEdit* other = nullptr;
    // Texts from the exception handler in order of arrival; an empty list at the end of a test
    // means that nothing was reported.
    QStringList errors;
};

TEST_F(GridTest, ShowsColumnsWithFormatsAndFollowsTheDataSet)
{
    makeGrid(DbGrid::Kind::Table);
    ASSERT_EQ(grid->model()->columnCount(), 4);
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), "Nome");
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    EXPECT_EQ(text(0, 2), "1.000,500");
    // A null amount shows an empty cell, not 0,000.
    EXPECT_EQ(text(2, 2), "");
    // The role's number can carry a vertical flag too, so only the horizontal part is compared.
    // The column was given no alignment for its cells; right is what it gets by itself.
    EXPECT_EQ(cell(0, 2).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));
    EXPECT_EQ(grid->columnWidth(1), 120);
    EXPECT_FALSE(grid->verticalHeader()->isVisible());

    // Both directions are tried: the dataset moves the grid, then the grid moves the dataset. Rows
    // count from 0 and recNo from 1, so row 1 is record 2.
    q->last();
    EXPECT_EQ(grid->currentIndex().row(), 2);
    grid->setCurrentIndex(cell(1, 1));
    EXPECT_EQ(q->recNo(), 2);

    grid->column(1).visible = false;
    grid->applyColumns();
    EXPECT_TRUE(grid->isColumnHidden(1));
}

// The widths the grid measures follow its fonts: measured again after a change of the cells' font, of the
// captions' font and of the font the window gives, and the same for a text measured before.
TEST_F(GridTest, MeasuredWidthsFollowTheFonts)
{
    makeGrid(DbGrid::Kind::Table);
    // Works out the expected cell width apart from the grid: the text, a margin on both sides and
    // 6 pixels more. With a style margin of 2 and a text 50 wide, margem is 3 and the width 50 + 6
    // + 6 = 62.
    const auto celula = [&](const QString& t) {
        const int margem = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
        return grid->fontMetrics().horizontalAdvance(t) + 2 * margem + 6;
    };
    // A caption is measured with the header's own font and margin, without the extra pixel: a
    // margin of 4 and a caption 50 wide give 50 + 8 + 8 = 66.
    const auto titulo = [&](int c) {
        const int margem = grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid->horizontalHeader());
        return grid->horizontalHeader()->fontMetrics().horizontalAdvance(grid->column(c).caption) + 2 * margem + 8;
    };
    const QString data = QStringLiteral("00/00/0000");
    const int antes = grid->cellWidthFor(data);
    const int tituloAntes = grid->captionWidth(2);
    EXPECT_EQ(antes, celula(data));
    EXPECT_EQ(tituloAntes, titulo(2));
    EXPECT_EQ(grid->cellWidthFor(data), antes);
    // One digit longer than the text just measured: a width remembered for one text must not be
    // handed out for another.
    EXPECT_EQ(grid->cellWidthFor(QStringLiteral("00/00/00000")), celula(QStringLiteral("00/00/00000")));

    QFont grande = grid->font();
    grande.setPointSizeF(grande.pointSizeF() * 2);
    grid->setFont(grande);
    EXPECT_GT(grid->cellWidthFor(data), antes);
    EXPECT_EQ(grid->cellWidthFor(data), celula(data));
    // The header has no font of its own yet, so as a child of the grid it takes the doubled one
    // too.
    EXPECT_EQ(grid->captionWidth(2), titulo(2));
    EXPECT_GT(grid->captionWidth(2), tituloAntes);

    // The captions alone in a smaller font.
    QFont pequena = grande;
    // A quarter of the doubled size is half of the first one: 10 points became 20 and are now 5.
    // That is why the caption must come out narrower than at the start.
    pequena.setPointSizeF(grande.pointSizeF() / 4);
    grid->horizontalHeader()->setFont(pequena);
    EXPECT_EQ(grid->captionWidth(2), titulo(2));
    EXPECT_LT(grid->captionWidth(2), tituloAntes);
    // The header's font changed alone, so a cell's width must still be that of the doubled font.
    EXPECT_EQ(grid->cellWidthFor(data), celula(data));

    // The window's font reaches a grid without a font of its own.
    grid->setFont(QFont());
    // A default-constructed QFont sets no attribute, so the widget goes back to inheriting. The
    // header needs this reset as well, or it would keep the small font it was given directly.
    grid->horizontalHeader()->setFont(QFont());
    QFont daJanela = form->font();
    daJanela.setPointSizeF(daJanela.pointSizeF() * 3);
    form->setFont(daJanela);
    EXPECT_EQ(grid->cellWidthFor(data), celula(data));
    EXPECT_GT(grid->cellWidthFor(data), antes);
    EXPECT_EQ(grid->captionWidth(2), titulo(2));
    // The columns read again take the widths of the window's font.
    q->close();
    q->open();
    // At least, not equal: the values or the designed 100 pixels may ask for more than the caption
    // does.
    EXPECT_GE(grid->columnWidth(2), titulo(2));
}

TEST_F(GridTest, CellEditPostsWhenTheRowChanges)
{
    makeGrid(DbGrid::Kind::Standard);
    QLineEdit* editor = openEditor(0, 1);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "UM");
    // One key goes through the whole chain: the editor's text is written to the field, the current
    // row moves from 0 to 1, and leaving row 0 posts the record into the cache. Hence Browse on
    // record 2 with updates pending.
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(q->recNo(), 2);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(q->state(), DsState::Browse);
    EXPECT_TRUE(q->updatesPending());
    EXPECT_EQ(text(0, 1), "UM");

    // An editor opened and left unchanged puts nothing into edit.
    editor = openEditor(1, 2);
    ASSERT_NE(editor, nullptr);
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(q->state(), DsState::Browse);
}

TEST_F(GridTest, RefusedNumberKeepsTheEditorAndTheRow)
{
    makeGrid(DbGrid::Kind::Standard);
    QLineEdit* editor = openEditor(0, 2);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    // Digits and commas are accepted while typing, so this text gets into the editor whole; only
    // turning it into a number, when the cell is left, can refuse it.
    QTest::keyClicks(editor, "1,2,3");
    // A move made by code, not by a key, must be held back too: the write fails, one error is
    // reported, and both grid and dataset stay on the first row.
    grid->setCurrentIndex(cell(1, 2));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.at(0), "'1,2,3' não é um número válido");
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(q->recNo(), 1);
    // Looked up again rather than reusing the old pointer: what counts is that the cell has an
    // editor holding the refused text, whether or not it is the same object.
    QLineEdit* still = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->text(), "1,2,3");

    still->selectAll();
    QTest::keyClicks(still, "7,5");
    QTest::keyClick(still, Qt::Key_Down);
    EXPECT_EQ(q->recNo(), 2);
    // Down has moved on to record 2, so the test steps back to read what was written. The comma is
    // the decimal separator: "7,5" is stored as 7.5.
    q->first();
    EXPECT_DOUBLE_EQ(q->field(u"QTD").asFloat(), 7.5);
}

// The cell editor refuses, with a beep, the characters the column's field cannot hold; a pasted text
// holding one is put back, with a message naming the field.
TEST_F(GridTest, NumericAndDateCellsRefuseForeignCharactersAsTheyAreTyped)
{
    ScriptedMessageService messages;
    LibraryApp::instance().setMessageService(&messages);
    // Declared after messages, so it runs before messages is destroyed, also when an ASSERT_
    // leaves the test early. Otherwise the application would keep the address of a dead object.
    const auto restore = qScopeGuard([] { LibraryApp::instance().setMessageService(nullptr); });
    // Adding the id to the base date gives the rows different days: 15, 16 and 17 March.
    q->setSql("select id, nome, qtd, gerar, date '2025-03-14' + id as dia from g_item order by id");
    makeGrid(DbGrid::Kind::Standard);
    grid->addColumn("DIA", "Dia", 90);
    grid->applyColumns();
    ASSERT_EQ(grid->model()->columnCount(), 5);
    // Counts the beeps in the log. They are kept apart from messages(), which has to stay empty
    // while refused keys do beep.
    const auto beeps = [&] {
        int n = 0;
        for (const auto& e : messages.log())
            n += e.type == ScriptedMessageService::Entry::Type::Beep ? 1 : 0;
        return n;
    };
    // typed is sent key by key; kept is what the editor holds afterwards, and beeps is the number
    // of keys refused on the way.
    struct Case {
        int column;
        const char* typed;
        const char* kept;
        int beeps;
    };
    // In the number column both Zs of "402ZZ" are refused, hence two beeps; "-1.5,25" loses only
    // its point, since the minus and the decimal comma belong to a number. The text column takes
    // the same "402ZZ" whole.
    const Case cases[] = {
        {2, "402ZZ", "402", 2},
        {2, "-1.5,25", "-15,25", 1},
        {0, "7a", "7", 1},
        {4, "20/0x5/2025", "20/05/2025", 1},
        {1, "402ZZ", "402ZZ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + " " + c.typed);
        messages.clear();
        QLineEdit* editor = openEditor(2, c.column);
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        // Empties the editor first, so that the text compared below comes from the typed keys
        // alone.
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, QString::fromLatin1(c.typed));
        EXPECT_EQ(editor->text(), QString::fromLatin1(c.kept));
        EXPECT_EQ(beeps(), c.beeps);
        EXPECT_TRUE(messages.messages().isEmpty());
        QTest::keyClick(editor, Qt::Key_Escape);
        q->cancel();
        // Qt deletes a closed editor only when its deferred deletion is delivered, and this loop
        // does not return to the event loop. Without the call the next openEditor could find the
        // old one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed editor goes
    }

    messages.clear();
    QLineEdit* editor = openEditor(0, 2);
    ASSERT_NE(editor, nullptr);
    QApplication::clipboard()->setText(QStringLiteral("402ZZ"));
    editor->selectAll();
    editor->paste();
    // The paste is refused as a whole, not filtered down to 402. The text put back is the editing
    // form of the value, without the thousands point and trailing zeros the cell displays.
    EXPECT_EQ(editor->text(), "1000,5");
    ASSERT_EQ(messages.messages().size(), 1);
    // Both sides are in lower case, so the letter case in which the message writes the field's
    // name makes no difference.
    EXPECT_EQ(messages.messages().at(0).toLower(),
              QStringLiteral("'402zz' não é um valor válido para o campo qtd: ele só aceita números."));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(GridTest, FailedPostKeepsTheRowAndReachesTheHandler)
{
    makeGrid(DbGrid::Kind::Table);
    // Refuses the record at its last step, after the cell's text has already reached the field.
    q->beforePost = [](db::DataSet&) { throw Error("Quantidade obrigatória"); };
    QLineEdit* editor = openEditor(0, 1);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "x");
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_EQ(errors, QStringList{"Quantidade obrigatória"});
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(q->recNo(), 1);
    // Nothing is rolled back: the record stays in edit with "x" in its field, so the user can
    // correct it and post again.
    EXPECT_EQ(q->state(), DsState::Edit);
    EXPECT_EQ(q->field(u"NOME").asString(), "x");
}

TEST_F(GridTest, CancellingAnInsertedRowDoesNotPostIt)
{
    for (auto kind : {DbGrid::Kind::Table, DbGrid::Kind::Banded, DbGrid::Kind::Standard}) {
        makeGrid(kind);
        int posts = 0;
        q->beforePost = [&](db::DataSet&) { ++posts; };
        q->first();
        // The inserted row becomes current in the grid, and cancel then takes it away from under
        // the current cell. That forced move looks like a row change, which elsewhere posts.
        q->insert();
        q->field(u"ID").setValue(9);
        q->cancel();
        EXPECT_EQ(posts, 0) << "the grid moving off the vanishing row must not post it";
        EXPECT_EQ(q->recordCount(), 3);
        EXPECT_EQ(q->state(), DsState::Browse);
        // After the cancel the grid and the dataset must agree on the row, whichever one the
        // dataset chose.
        EXPECT_EQ(grid->currentIndex().row(), q->recNo() - 1);
        delete form;
        // Null, so that TearDown does not delete the form a second time.
        form = nullptr;
        q->close();
    }
}

TEST_F(GridTest, PostElsewhereWritesTheOpenEditorFirst)
{
    makeGrid(DbGrid::Kind::Standard);
    QLineEdit* editor = openEditor(1, 1);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "DOIS");
    // Neither the focus nor the row moves, so the typed text is still only in the editor. These
    // calls reach the grid through the data source, and it has to hand the text over before the
    // record is posted.
    q->edit();
    q->post();
    EXPECT_EQ(q->field(u"NOME").asString(), "DOIS");
    EXPECT_EQ(q->state(), DsState::Browse);
}

TEST_F(GridTest, FootersCountAndSumWithTheirFormats)
{
    makeGrid(DbGrid::Kind::Table);
    EXPECT_FALSE(grid->footerVisible());
    // Text in front of the number format is shown as it stands: three rows give "Total:3".
    grid->setFooter("ID", Summary::Count, "Total:,0");
    grid->setFooter("QTD", Summary::Sum, ",0.00");
    EXPECT_TRUE(grid->footerVisible());
    EXPECT_EQ(grid->footerText(0), "Total:3");
    EXPECT_EQ(grid->footerText(1), "");
    // 1000.5 + 234 = 1234.5, shown with two decimals; the null amount of the third row adds
    // nothing.
    EXPECT_EQ(grid->footerText(2), "1.234,50");

    q->append();
    q->field(u"ID").setAsInteger(4);
    q->field(u"QTD").setAsFloat(1000);
    q->post();
    EXPECT_EQ(grid->footerText(0), "Total:4");
    // The footers follow a post without being asked: 1234.5 + 1000 = 2234.5.
    EXPECT_EQ(grid->footerText(2), "2.234,50");

    // The footer row lies under the rows, across the grid.
    QWidget* footer = grid->footerWidget();
    ASSERT_TRUE(footer->isVisible());
    // QRect's bottom() is the last row of pixels inside, so one more is the first row under the
    // viewport: no gap and no overlap.
    EXPECT_EQ(footer->geometry().top(), grid->viewport()->geometry().bottom() + 1);
    EXPECT_GE(footer->width(), grid->viewport()->width());
    // A name that no column of the grid has is an error, not a footer silently left out.
    EXPECT_THROW(grid->setFooter("NADA", Summary::Sum, ""), Error);
}

TEST_F(GridTest, BandsSitAboveTheirColumns)
{
    makeGrid(DbGrid::Kind::Banded);
    // The height before a band exists, to tell afterwards that the header has grown by the row of
    // bands.
    const int plain = grid->horizontalHeader()->height();
    const int recebimento = grid->addBand("Ordem de Recebimento", QColor(188, 188, 188), Qt::black);
    const int encerramento = grid->addBand("Encerramento", QColor(43, 96, 222), Qt::white);
    for (int c : {0, 1})
        grid->column(c).band = recebimento;
    for (int c : {2, 3})
        grid->column(c).band = encerramento;
    grid->applyColumns();
    // Lets the pending layout and resize events run, so that the header's height and image below
    // are the final ones.
    QApplication::processEvents();
    QHeaderView* header = grid->horizontalHeader();
    EXPECT_GT(header->height(), plain);

    const QImage image = header->grab().toImage();
    // Three pixels inside the column and three from the top fall on the band's plain background,
    // clear of its edge.
    const int x = header->sectionViewportPosition(2) + 3;
    EXPECT_EQ(image.pixelColor(x, 3), QColor(43, 96, 222));
    EXPECT_EQ(image.pixelColor(header->sectionViewportPosition(0) + 3, 3), QColor(188, 188, 188));

    // A click on a title reports the column; a click on a band does not.
    QSignalSpy titles(grid, &DbGrid::titleClicked);
    // Four pixels from the bottom is the title, four from the top is the band above the same
    // column. Only the first click may send the signal, and it carries column index 2.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x + 5, header->height() - 4));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x + 5, 4));
    ASSERT_EQ(titles.size(), 1);
    EXPECT_EQ(titles.at(0).at(0).toInt(), 2);
}

TEST_F(GridTest, CheckBoxColumnToggles)
{
    makeGrid(DbGrid::Kind::Table);
    EXPECT_EQ(cell(0, 3).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(cell(1, 3).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // The cell is drawn from its check state alone; the stored 1 must not appear as text beside
    // the box.
    EXPECT_EQ(text(1, 3), "");

    const QPoint center = grid->visualRect(cell(0, 3)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, center);
    EXPECT_EQ(q->recNo(), 1);
    // A single click both moves to the row and toggles 0 to 1, but the record stays in edit until
    // it is left or posted.
    EXPECT_EQ(q->state(), DsState::Edit);
    EXPECT_EQ(q->field(u"GERAR").asString(), "1");
    EXPECT_EQ(grid->viewport()->findChild<QLineEdit*>(), nullptr);  // no text editor for a check box

    // Posted at once when the column says so.
    grid->column(3).immediatePost = true;
    // The click lands on another row, so the edit still open on row 1 is posted on the way. Then
    // row 2 goes from 1 to 0 and is posted itself, which is why the state ends in Browse.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell(1, 3)).center());
    EXPECT_EQ(q->recNo(), 2);
    EXPECT_EQ(q->state(), DsState::Browse);
    EXPECT_EQ(q->field(u"GERAR").asString(), "0");
}

TEST_F(GridTest, ReadOnlyModeAndColumnsRefuseEdits)
{
    makeGrid(DbGrid::Kind::Standard);
    // set puts one way of refusing in force and reset takes it off again, so each case is tried
    // alone.
    struct Case {
        const char* name;
        std::function<void()> set, reset;
    };
    // The hook refuses row 0 only, which is the row the checks below use.
    const Case cases[] = {
        {"read-only grid", [&] { grid->setReadOnly(true); }, [&] { grid->setReadOnly(false); }},
        {"column not editable", [&] { for (int c = 0; c < 4; ++c) grid->column(c).editable = false; },
         [&] { for (int c = 0; c < 4; ++c) grid->column(c).editable = true; }},
        {"hook", [&] { grid->cellEditable = [](int row, int) { return row != 0; }; },
         [&] { grid->cellEditable = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        // Four ways in are tried: the model's flags, a direct setData, the editor and the check
        // box. None may put the dataset into edit, or leaving the row would post a record nobody
        // changed.
        EXPECT_FALSE(grid->model()->flags(cell(0, 1)) & Qt::ItemIsEditable);
        EXPECT_FALSE(grid->model()->setData(cell(0, 1), QString("novo")));
        EXPECT_EQ(openEditor(0, 1), nullptr);
        grid->toggleCheck(0, 3);
        EXPECT_EQ(q->state(), DsState::Browse);
        EXPECT_EQ(q->field(u"GERAR").asString(), "0");
        c.reset();
    }
    // With the last case undone the same cell takes edits again, so the refusals came from the
    // settings and not from the cell.
    EXPECT_TRUE(grid->model()->flags(cell(0, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(GridTest, CellStyleHookColoursCells)
{
    makeGrid(DbGrid::Kind::Table);
    grid->cellStyle = [](CellStyle& s) {
        // The field is tested for null before its name is read. The name is the query's lower-case
        // "qtd", although the column was added as "QTD"; row counts from 0, so this is the second
        // row.
        if (s.field && s.field->name() == "qtd" && s.row == 1) {
            s.background = QColor(255, 0, 0);
            s.font.setBold(true);
        }
    };
    const CellStyle style = grid->cellStyleAt(1, 2);
    EXPECT_EQ(style.background, QColor(255, 0, 0));
    EXPECT_TRUE(style.font.bold());
    // Same column, next row: a colour set for one cell must not carry over to another.
    EXPECT_NE(grid->cellStyleAt(2, 2).background, QColor(255, 0, 0));

    grid->viewport()->update();
    const QImage image = grid->viewport()->grab().toImage();
    const QRect r = grid->visualRect(cell(1, 2));
    // The numbers are aligned right, so a point three pixels from the left edge shows background
    // and not a digit.
    EXPECT_EQ(image.pixelColor(r.left() + 3, r.center().y()), QColor(255, 0, 0));

    // A failing hook reaches the handler and the cell keeps its defaults.
    grid->cellStyle = [](CellStyle&) { throw Error("estilo"); };
    EXPECT_NE(grid->cellStyleAt(1, 2).background, QColor(255, 0, 0));
    // value(0) gives an empty string when the list is empty, so a missing error fails the
    // comparison instead of stopping the program.
    EXPECT_EQ(errors.value(0), "estilo");
}

TEST_F(GridTest, EnterMovesToTheNextColumnOfAStandardGrid)
{
    makeGrid(DbGrid::Kind::Standard);
    auto* enter = new EnterAsTab(form, EnterAsTab::Variant::Editor);
    // EnterAsTab is told through this function which widgets are standard grids; in those Return
    // goes to the next cell, elsewhere to the next control.
    enter->setStandardGridTest(&DbGrid::isStandard);
    grid->setCurrentIndex(cell(1, 0));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex(), cell(1, 1));
    EXPECT_TRUE(grid->hasFocus());

    // The same grid with only its kind changed: the function now answers no, and Return takes the
    // focus out to the line edit.
    grid->setKind(DbGrid::Kind::Table);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_TRUE(other->hasFocus());
}

// A button cell's "..." runs the column's hook on the cell's row (a search that fills several fields), only
// while the cell takes edits; a drop-down cell offers its values; a date cell writes only a date the user
// changed.
TEST_F(GridTest, ButtonDropDownAndDateCellsEditAsTheirColumnsSay)
{
    q->setSql("select id, nome, qtd, gerar, date '2025-03-14' + id as dia from g_item order by id");
    makeGrid(DbGrid::Kind::Standard);
    int cliques = 0;
    DbColumn& nome = grid->column(1);
    nome.editor = DbColumn::Editor::Button;
    // Writes to the dataset while the cell's own editor is still open with the old text "dois".
    // The grid must not write that old text back when the editor closes.
    nome.onButtonClick = [&] {
        ++cliques;
        q->edit();
        q->field(u"NOME").setAsString("PESQUISADO");
        q->field(u"QTD").setAsFloat(9);
    };
    DbColumn& qtd = grid->column(2);
    qtd.editor = DbColumn::Editor::PickList;
    qtd.pickList = QStringList{"1", "2"};
    grid->addColumn("DIA", "Dia", 90).editor = DbColumn::Editor::Date;
    grid->applyColumns();

    QLineEdit* editor = openEditor(1, 1);
    ASSERT_NE(editor, nullptr);
    // The button is a QAction inside the line edit, so triggering the action stands for a click on
    // it.
    ASSERT_EQ(editor->actions().size(), 1);
    editor->actions().first()->trigger();
    EXPECT_EQ(cliques, 1);
    EXPECT_EQ(q->recNo(), 2) << "the button's row";
    EXPECT_EQ(q->field(u"NOME").asString(), "PESQUISADO");
    EXPECT_EQ(q->field(u"QTD").asFloat(), 9);
    // Closes the editor the hook ran under; this is the moment at which its stale text could
    // overwrite PESQUISADO.
    other->setFocus(Qt::TabFocusReason);
    q->post();
    EXPECT_EQ(text(1, 1), "PESQUISADO") << "the editor's text is not written over the search's result";

    grid->setCurrentIndex(cell(0, 2));
    grid->edit(cell(0, 2));
    auto* lista = grid->viewport()->findChild<QComboBox*>();
    ASSERT_NE(lista, nullptr);
    ASSERT_EQ(lista->count(), 2);
    EXPECT_EQ(lista->itemText(1), "2");
    // Picks "2" in the list only; the field gets it when the focus leaves the cell, on the next
    // line.
    lista->setCurrentIndex(1);
    other->setFocus(Qt::TabFocusReason);
    q->post();
    EXPECT_EQ(q->field(u"QTD").asFloat(), 2);

    // A date cell opened and left unchanged writes nothing; a changed date is written.
    grid->setCurrentIndex(cell(2, 4));
    grid->edit(cell(2, 4));
    auto* data = grid->viewport()->findChild<QDateEdit*>();
    ASSERT_NE(data, nullptr);
    // Row 2 has id 3, and 14 March plus 3 days is the 17th.
    EXPECT_EQ(data->date(), QDate(2025, 3, 17));
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(q->state(), DsState::Browse);
    // A changed date is written as that day, also a day whose midnight the workstation's clock skipped: São
    // Paulo's clocks went from 23:59:59 on 03/11/2018 to 01:00 on 04/11/2018.
    const std::pair<QString, QDate> dias[] = {{QString(), QDate(2025, 4, 1)},
                                              {QStringLiteral("America/Sao_Paulo"), QDate(2018, 11, 4)}};
    for (const auto& [zona, dia] : dias) {
        SCOPED_TRACE(dia.toString(Qt::ISODate).toStdString());
        // Made anew in each round. The first pair has an empty zone and leaves the machine's own
        // in place; the second sets TZ before the date editor is created.
        ScopedEnv ambiente;
        if (!zona.isEmpty())
            ambiente.set("TZ", zona);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed editor goes
        grid->setCurrentIndex(cell(2, 4));
        grid->edit(cell(2, 4));
        data = grid->viewport()->findChild<QDateEdit*>();
        ASSERT_NE(data, nullptr);
        data->setDate(dia);
        other->setFocus(Qt::TabFocusReason);
        // Compared as a date with its time: going through a local midnight that does not exist on
        // that day would give another hour or another day.
        EXPECT_EQ(q->field(u"DIA").asDateTime(), makeDateTime(dia));
        q->cancel();
    }

    // Read-only: the button does nothing.
    grid->setReadOnly(true);
    // Calls the button's action directly, as a read-only cell opens no editor to click in; the
    // count stays at the 1 of the first click.
    grid->clickCellButton(0, 1);
    EXPECT_EQ(cliques, 1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}



TEST_F(GridTest, AReopenedDataSetStartsOnItsFirstRow)
{
    for (DbGrid::Kind kind : {DbGrid::Kind::Standard, DbGrid::Kind::Table}) {
        SCOPED_TRACE(int(kind));
        makeGrid(kind);
        // Leaves the grid on the last row before the close, so that a position kept by mistake
        // would show after the open.
        grid->setCurrentIndex(cell(2, 1));
        ASSERT_EQ(q->recNo(), 3);
        q->close();
        q->open();
        EXPECT_EQ(q->recNo(), 1);
        // Checked before and after the events run: a grid that put its old row back a moment later
        // would drag the dataset to record 3 here.
        QApplication::processEvents();
        EXPECT_EQ(q->recNo(), 1);
        EXPECT_EQ(grid->currentIndex().row(), 0);
        q->first();
        EXPECT_EQ(q->recNo(), 1);
        EXPECT_EQ(grid->currentIndex().row(), 0);
        delete form;
        form = nullptr;
    }
}

TEST_F(GridTest, PickedRowsStayPickedWhileTheDataSetWalksThroughThem)
{
    makeGrid(DbGrid::Kind::Table);
    grid->setSelectionMode(QAbstractItemView::MultiSelection);
    // Starts from no selection, so a row selected when the grid opened cannot count among the two
    // picked below.
    grid->selectionModel()->clearSelection();
    grid->selectionModel()->select(cell(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid->selectionModel()->select(cell(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Walking the dataset moves the grid's current row along. In multi-selection that move must
    // change the current cell alone, or passing through rows 0 and 2 would undo their picks.
    for (q->first(); !q->eof(); q->next())
        EXPECT_EQ(grid->currentIndex().row(), q->recNo() - 1);
    EXPECT_EQ(grid->selectionModel()->selectedRows().size(), 2);
}

TEST_F(GridTest, AColumnChecksATypedValueAndActsOnceItsEditorWroteAndClosed)
{
    makeGrid(DbGrid::Kind::Table);
    QStringList checked;
    int edited = 0;
    DbColumn& nome = grid->column(1);
    // Sees the typed value before it is written. Throwing refuses it, and SilentAbort does so
    // without a text reaching the error list.
    nome.onValidate = [&](const QVariant& v) {
        checked << v.toString();
        if (v.toString().contains(u'!'))
            throw SilentAbort();
    };
    // Runs after the field has its new value and the editor is closed, so the hook may post the
    // record itself.
    nome.onEdited = [&] {
        ++edited;
        EXPECT_EQ(q->field(u"NOME").asString(), "UM");
        q->post();
    };

    QLineEdit* editor = openEditor(0, 1);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "UM!");
    QTest::keyClick(editor, Qt::Key_Down);
    // The grid asks again at each try to leave the cell; every ask saw the refused text.
    ASSERT_FALSE(checked.isEmpty());
    // The number of asks is left open, but all of them must have been given the refused text.
    EXPECT_EQ(checked.count(QStringLiteral("UM!")), checked.size());
    EXPECT_EQ(edited, 0) << "refused: nothing written";
    EXPECT_EQ(q->field(u"NOME").asString(), "um");
    QLineEdit* still = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(still, nullptr);
    EXPECT_TRUE(still->isVisible()) << "the cell keeps its editor";
    EXPECT_EQ(still->text(), "UM!");
    EXPECT_TRUE(errors.isEmpty()) << "a silent abort shows nothing";

    // Removes only the "!", going on in the editor that was kept; "UM" then passes and is asked
    // about once.
    QTest::keyClick(still, Qt::Key_Backspace);
    QTest::keyClick(still, Qt::Key_Down);
    EXPECT_EQ(checked.last(), "UM");
    EXPECT_EQ(checked.count(QStringLiteral("UM")), 1);
    EXPECT_EQ(edited, 1);
    EXPECT_EQ(q->state(), DsState::Browse) << "the hook posted the row";

    // An editor left without a change, and one cancelled, act on nothing.
    editor = openEditor(1, 1);
    ASSERT_NE(editor, nullptr);
    // Return closes the editor with its text as it was: no write, so onEdited stays quiet and the
    // count remains 1.
    QTest::keyClick(editor, Qt::Key_Return);
    editor = openEditor(1, 1);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "X");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(edited, 1);
}

// At open each column is as wide as its title and its values need (a long text up to a limit, then the
// grid scrolls), never narrower than given; the last column reaches the grid's edge. A grid without
// columns sizes the dataset's own fields the same way.
TEST_F(GridTest, ColumnsTakeTheWidthOfTheirTitleAndValuesAndTheLastStretches)
{
    testDb->exec("create table g_largura (codigo int, tipo varchar(20), razao varchar(300), obs varchar(20))");
    // The values set the two limits: "Consignação" is wider than the 20 pixels and the short title
    // of its column, and 300 letters X are far more than a column may take.
    testDb->exec("insert into g_largura values (1, 'Compra', 'CARNES E DERIVADOS DO PANTANAL LTDA', 'a'), "
                 "(2, 'Consignação', repeat('X', 300), 'b')");
    db::Query largura(db.get());
    largura.setSql("select codigo, tipo, razao, obs from g_largura order by codigo");
    db::DataSource fonte(&largura);
    QDialog janela;
    auto* layout = new QVBoxLayout(&janela);
    // The second round gives no columns, so the grid makes them from the query's four fields; the
    // same checks have to hold.
    for (bool columns : {true, false}) {
        SCOPED_TRACE(columns ? "columns given" : "the dataset's fields");
        auto* g = new DbGrid(DbGrid::Kind::Table, &janela);
        layout->addWidget(g);
        if (columns) {
            g->addColumn("CODIGO", "Código", 120);
            g->addColumn("TIPO", "Co", 20);
            g->addColumn("RAZAO", "Razão Social", 40);
            g->addColumn("OBS", "Quantidade Programada", 30);
        }
        g->setDataSource(&fonte);
        largura.open();
        janela.resize(1400, 300);
        janela.show();
        QApplication::processEvents();
        ASSERT_EQ(g->model()->columnCount(), 4);
        if (columns) {
            EXPECT_EQ(g->columnWidth(0), 120) << "never narrower than given";
        }
        // The last column is left out here, because its width comes from the stretch and is
        // checked below.
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(c);
            const QString title = g->model()->headerData(c, Qt::Horizontal).toString();
            EXPECT_GE(g->columnWidth(c), g->fontMetrics().horizontalAdvance(title)) << title.toStdString();
            EXPECT_GE(g->columnWidth(c), g->horizontalHeader()->fontMetrics().horizontalAdvance(title));
        }
        EXPECT_GE(g->columnWidth(1), g->fontMetrics().horizontalAdvance(QStringLiteral("Consignação")));
        EXPECT_GE(g->columnWidth(2), g->fontMetrics().horizontalAdvance(QStringLiteral("CARNES E DERIVADOS DO PANTANAL LTDA")));
        EXPECT_LE(g->columnWidth(2), 400) << "a long text does not take the whole grid";
        // The left edge of the last column plus its width gives its right edge, which must meet
        // the viewport's.
        const int last = g->horizontalHeader()->sectionViewportPosition(3) + g->columnWidth(3);
        EXPECT_EQ(last, g->viewport()->width()) << "the last column reaches the edge";
        largura.close();
        delete g;
    }
}

}  // namespace
// Digits typed over a date cell make a new date from the day, as a text cell's first key replaces its text:
// the key that opens the editor starts the date.
TEST_F(GridTest, DigitsTypedOverADateCellMakeANewDate)
{
    q->setSql("select id, nome, qtd, gerar, date '2025-03-14' + id as dia from g_item order by id");
    makeGrid(DbGrid::Kind::Standard);
    grid->addColumn("DIA", "Dia", 90).editor = DbColumn::Editor::Date;
    grid->applyColumns();
    struct Case {
        const char* typed;
        QDate written;
    };
    // The cases share one cell and build on each other. "3112" has no year and takes 2024 from the
    // date the first case wrote. In "5042026" no day of two digits starts with 5, so it reads as
    // 5, 04, 2026.
    const Case cases[] = {
        {"29022024", QDate(2024, 2, 29)},
        {"3112", QDate(2024, 12, 31)},  // the year of the cell's date
        {"5042026", QDate(2026, 4, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        grid->setFocus();
        grid->setCurrentIndex(cell(2, 4));
        // The focused widget is asked for at every key: the first one goes to the grid and opens
        // the editor, and the rest go to the editor, which has the focus by then.
        for (const char* k = c.typed; *k; ++k)
            QTest::keyClick(QApplication::focusWidget(), *k);
        ASSERT_NE(grid->viewport()->findChild<QDateEdit*>(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        other->setFocus(Qt::TabFocusReason);
        // Depending on how the cell was left the record may be posted already, so post is called
        // only when an edit is still open.
        if (q->state() != DsState::Browse)
            q->post();
        EXPECT_EQ(q->field(u"DIA").asDateTime().date(), c.written);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed editor goes
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// A date cell refuses a date that does not exist with a message naming it, and the cell keeps its date: Qt's own
// date editor moved 31/02 to the 28th. Typed with separators too; Return settles it.
TEST_F(GridTest, ADateCellRefusesADateThatDoesNotExist)
{
    ScriptedMessageService messages;
    LibraryApp::instance().setMessageService(&messages);
    const auto restore = qScopeGuard([] { LibraryApp::instance().setMessageService(nullptr); });
    q->setSql("select id, nome, qtd, gerar, date '2025-03-14' + id as dia from g_item order by id");
    makeGrid(DbGrid::Kind::Standard);
    grid->addColumn("DIA", "Dia", 90).editor = DbColumn::Editor::Date;
    grid->applyColumns();
    struct Case {
        const char* typed;
        QDate written;
        const char* message;
    };
    // Refused dates expect the cell's own 17 March and one message, which shows the slashes even
    // when only digits were typed. The last case is valid and expects no message.
    const Case cases[] = {
        {"31022025", QDate(2025, 3, 17), "'31/02/2025' não é uma data válida"},
        {"31/02/2025", QDate(2025, 3, 17), "'31/02/2025' não é uma data válida"},
        {"31/12/2025", QDate(2025, 12, 31), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        grid->setFocus();
        grid->setCurrentIndex(cell(2, 4));
        for (const char* k = c.typed; *k; ++k)
            QTest::keyClick(QApplication::focusWidget(), *k);
        ASSERT_NE(grid->viewport()->findChild<QDateEdit*>(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        other->setFocus(Qt::TabFocusReason);
        if (q->state() != DsState::Browse)
            q->post();
        EXPECT_EQ(q->field(u"DIA").asDateTime().date(), c.written);
        EXPECT_EQ(messages.messages(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
        // Takes back what was posted, so each case starts again from 17 March.
        q->cancelUpdates();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed editor goes
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// Tab walks the cells and leaves the grid from its last cell for the control after it (Shift+Tab from the first
// cell for the one before), from a cell and from a cell's open editor alike: it never wraps round to the other end,
// so that the controls after a grid are reached by keyboard.
TEST_F(GridTest, TabLeavesTheGridFromItsLastCell)
{
    for (DbGrid::Kind kind : {DbGrid::Kind::Standard, DbGrid::Kind::Table}) {
        SCOPED_TRACE(int(kind));
        // The second round needs the first form gone before makeGrid overwrites the pointer; in
        // the first round it is null and the delete does nothing.
        delete form;
        form = nullptr;
        makeGrid(kind);
        auto* before = new QLineEdit(form);
        form->layout()->addWidget(before);
        before->show();
        // Fixes the order as before, grid, other. By creation before would come last, and
        // Shift+Tab out of the grid would have another target.
        QWidget::setTabOrder(before, grid);
        QWidget::setTabOrder(grid, other);
        const int ultima = grid->model()->columnCount() - 1;
        const int linhas = grid->model()->rowCount();
        ASSERT_EQ(linhas, 3);

        // From a cell: one Tab a cell, then out.
        grid->setFocus(Qt::OtherFocusReason);
        grid->setCurrentIndex(cell(linhas - 1, ultima - 1));
        QTest::keyClick(grid, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), grid);
        EXPECT_EQ(grid->currentIndex(), cell(linhas - 1, ultima));
        QTest::keyClick(grid, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), other) << "Tab from the last cell leaves the grid";
        EXPECT_EQ(grid->currentIndex(), cell(linhas - 1, ultima)) << "the grid keeps its cell";

        // Shift+Tab from the first cell leaves it backwards.
        grid->setFocus(Qt::OtherFocusReason);
        grid->setCurrentIndex(cell(0, 0));
        // Qt sends Shift+Tab as its own key, Backtab, with the Shift modifier still set.
        QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), before) << "Shift+Tab from the first cell leaves the grid";
        EXPECT_EQ(grid->currentIndex(), cell(0, 0));

        // Within the grid Tab still moves a cell, to the next row after the last column; Ctrl+Tab moves inside too.
        grid->setFocus(Qt::OtherFocusReason);
        grid->setCurrentIndex(cell(0, ultima));
        QTest::keyClick(grid, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), grid);
        EXPECT_EQ(grid->currentIndex(), cell(1, 0));
        QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(QApplication::focusWidget(), grid);
        EXPECT_EQ(grid->currentIndex(), cell(1, 1));

        // From the editor of the last editable cell.
        grid->setFocus(Qt::OtherFocusReason);
        // With the check-box column hidden, QTD is the last cell that shows, so Tab from its
        // editor has no cell left to go to.
        grid->column(3).visible = false;  // the check box, edited without an editor
        grid->applyColumns();
        QLineEdit* editor = openEditor(linhas - 1, 2);
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, "7");
        QTest::keyClick(editor, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), other) << "Tab from the last cell's editor leaves the grid";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed editor goes
        EXPECT_EQ(grid->viewport()->findChild<QLineEdit*>(), nullptr) << "no editor opened at the first cell";
        EXPECT_EQ(grid->currentIndex().row(), linhas - 1);
        EXPECT_EQ(q->field(u"QTD").asString(), "7") << "the value typed is written";
        // Takes the 7 back out of the cache, so the second kind of grid starts from the null
        // amount again.
        q->cancelUpdates();
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

namespace {

// What a grid shows of its columns and rows: each column's width, place and whether hidden, the header's
// height, the viewport's size and the vertical scroll bar's range.
std::vector<int> layoutOf(DbGrid& g)
{
    std::vector<int> l;
    QHeaderView* h = g.horizontalHeader();
    for (int c = 0; c < g.model()->columnCount(); ++c)
        l.insert(l.end(), {g.columnWidth(c), h->sectionViewportPosition(c), h->visualIndex(c), int(g.isColumnHidden(c))});
    // Four numbers for each column, then these eight for the grid: three columns give twenty. A
    // flat list lets one comparison cover the whole layout.
    l.insert(l.end(), {g.model()->columnCount(), g.model()->rowCount(), h->height(), g.viewport()->width(),
                       g.viewport()->height(), int(g.verticalScrollBar()->isVisible()), g.verticalScrollBar()->maximum(),
                       g.horizontalScrollBar()->maximum()});
    return l;
}

}  // namespace

// A grid whose dataset is read again (closed and opened, with fewer rows, none, many, other values) lays its
// columns and rows out as a grid opened afresh on the same rows: designed widths, widths taken from titles and
// values, a column without a width, a hidden column, the last column's stretch, the fitting to the width.
TEST_F(GridTest, AReopenedGridLaysOutAsAFreshOne)
{
    testDb->exec("create table g_reler (codigo int, tipo varchar(20), razao varchar(300), obs varchar(20))");
    // Every seventh row has the wide "Consignação", and the long text runs from 10 to 59 letters,
    // so the rows that are read decide the measured widths.
    testDb->exec("insert into g_reler select n, case when n % 7 = 0 then 'Consignação' else 'Compra' end, "
                 "repeat('R', 10 + n % 50), 'o' || n from generate_series(1, 400) n");
    // The two parameters choose the rows: 400 and 7 give the 57 multiples of 7, all with the wide
    // type; 3 and 3 give row 3 alone; 0 and 1 give none.
    const char* sql = "select codigo, tipo, razao, obs from g_reler where codigo <= :ate and codigo % :passo = 0 "
                      "order by codigo";
    struct Caso {
        const char* nome;
        DbGrid::Kind kind;
        bool columns;
        bool fit;
    };
    const Caso casos[] = {
        {"table, columns given", DbGrid::Kind::Table, true, false},
        {"standard, columns given", DbGrid::Kind::Standard, true, false},
        {"banded, columns given", DbGrid::Kind::Banded, true, false},
        {"table, the dataset's fields", DbGrid::Kind::Table, false, false},
        {"table, fitted to the width", DbGrid::Kind::Table, true, true},
    };
    // The rows read each time: many (the scroll bar shows), a few, none, others with longer values, many.
    const std::pair<int, int> leituras[] = {{400, 1}, {6, 1}, {0, 1}, {400, 7}, {3, 3}, {400, 1}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Both windows are built by the same steps, so a difference in layout can only come from
        // what the first grid went through before.
        const auto monta = [&](QDialog& janela, db::DataSource& fonte) {
            auto* g = new DbGrid(caso.kind, &janela);
            (new QVBoxLayout(&janela))->addWidget(g);
            if (caso.columns) {
                g->addColumn("CODIGO", "Código", 50);
                g->addColumn("TIPO", "Tp", 20);
                // Width 0 gives the column no designed width, so its size has to come from the
                // title and the values.
                g->addColumn("OBS", "Observação", 0);
                g->addColumn("RAZAO", "Razão Social", 40);
                DbColumn& escondida = g->addColumn("CODIGO", "Oculta", 30);
                escondida.visible = false;
                g->applyColumns();
            }
            if (caso.kind == DbGrid::Kind::Banded)
                g->addBand("Documento");
            g->setFitColumnsToWidth(caso.fit);
            g->setDataSource(&fonte);
            janela.resize(700, 260);
            return g;
        };
        // Stays alive through the six readings, so what one leaves behind in the grid could show
        // in the next. The window is declared last and is destroyed before the source and query
        // its grid uses.
        db::Query relida(db.get());
        relida.setSql(sql);
        db::DataSource fonteRelida(&relida);
        QDialog janelaRelida;
        DbGrid* g = monta(janelaRelida, fonteRelida);
        janelaRelida.show();
        for (const auto& [ate, passo] : leituras) {
            SCOPED_TRACE(ate);
            SCOPED_TRACE(passo);
            relida.close();
            relida.paramByName(u"ATE").setAsInteger(ate);
            relida.paramByName(u"PASSO").setAsInteger(passo);
            relida.open();
            QApplication::processEvents();

            db::Query nova(db.get());
            nova.setSql(sql);
            nova.paramByName(u"ATE").setAsInteger(ate);
            nova.paramByName(u"PASSO").setAsInteger(passo);
            db::DataSource fonteNova(&nova);
            QDialog janelaNova;
            DbGrid* fresca = monta(janelaNova, fonteNova);
            // Opened before its window shows, while the other grid was on screen before its first
            // open; the layout must come out the same in either order.
            nova.open();
            janelaNova.show();
            QApplication::processEvents();
            EXPECT_EQ(layoutOf(*g), layoutOf(*fresca));
        }
    }
}

// A grid read again after its fonts changed on the way (a style sheet of the window, of the grid, of the
// application, of the captions alone; a font of the window, of the captions, a font that only spaces or capitalises
// its letters) lays out as a grid opened afresh under the same fonts: the widths measured before are not kept.
TEST_F(GridTest, AGridReadAgainAfterItsFontsChangedLaysOutAsAFreshOne)
{
    testDb->exec("create table g_fontes (codigo int, tipo varchar(20), razao varchar(300))");
    testDb->exec("insert into g_fontes select n, case when n % 7 = 0 then 'Consignação' else 'Compra' end, "
                 "repeat('R', 10 + n % 50) from generate_series(1, 40) n");
    QFont grande(QStringLiteral("DejaVu Sans"), 18);
    QFont mono(QStringLiteral("DejaVu Sans Mono"), 11);
    // Starts from the application's font, so family and size stay the same and only the capitals
    // differ. Widths remembered by family and size alone would go unnoticed as outdated here.
    QFont maiusculas = QApplication::font();
    maiusculas.setCapitalization(QFont::AllUppercase);
    QFont espacada = QApplication::font();
    espacada.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    // muda is run on both windows. desfaz is given only where the change reaches the whole
    // application and would outlast the case; the others end with their window.
    struct Caso {
        const char* nome;
        std::function<void(QDialog&, DbGrid&)> muda;
        std::function<void()> desfaz;
    };
    const Caso casos[] = {
        {"the window's style sheet for every widget", [](QDialog& j, DbGrid&) { j.setStyleSheet("* { font-size: 22pt; }"); }, {}},
        {"the captions' style sheet", [](QDialog& j, DbGrid&) { j.setStyleSheet("QHeaderView { font: bold 20pt; }"); }, {}},
        {"the grid's style sheet",
         [](QDialog&, DbGrid& g) { g.setStyleSheet("QTableView { font-family: 'DejaVu Sans Mono'; font-size: 15pt; }"); },
         {}},
        {"the application's style sheet", [](QDialog&, DbGrid&) { qApp->setStyleSheet("QTableView { font-size: 19pt; }"); },
         [] { qApp->setStyleSheet(QString()); }},
        {"the window's font", [&](QDialog& j, DbGrid&) { j.setFont(grande); }, {}},
        {"the captions' font", [&](QDialog&, DbGrid& g) { g.horizontalHeader()->setFont(mono); }, {}},
        {"capitals only", [&](QDialog&, DbGrid& g) { g.setFont(maiusculas); }, {}},
        {"letters spaced", [&](QDialog&, DbGrid& g) { g.setFont(espacada); }, {}},
    };
    const char* sql = "select codigo, tipo, razao from g_fontes order by codigo";
    const auto monta = [](QDialog& janela, db::DataSource& fonte) {
        auto* g = new DbGrid(DbGrid::Kind::Table, &janela);
        (new QVBoxLayout(&janela))->addWidget(g);
        g->addColumn("CODIGO", "Código", 20);
        g->addColumn("TIPO", "Tp", 20);
        g->addColumn("RAZAO", "Razão Social", 40);
        g->setDataSource(&fonte);
        janela.resize(700, 260);
        return g;
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        db::Query relida(db.get());
        relida.setSql(sql);
        db::DataSource fonteRelida(&relida);
        QDialog janelaRelida;
        DbGrid* g = monta(janelaRelida, fonteRelida);
        janelaRelida.show();
        // Opened under the old fonts first, so that the grid has measured widths which the change
        // makes outdated.
        relida.open();
        QApplication::processEvents();
        const std::vector<int> antes = layoutOf(*g);
        caso.muda(janelaRelida, *g);
        QApplication::processEvents();
        relida.close();
        relida.open();
        QApplication::processEvents();

        db::Query nova(db.get());
        nova.setSql(sql);
        db::DataSource fonteNova(&nova);
        QDialog janelaNova;
        DbGrid* fresca = monta(janelaNova, fonteNova);
        // The fresh grid gets the change before it has read a row, so its widths are measured
        // under the new fonts only.
        caso.muda(janelaNova, *fresca);
        janelaNova.show();
        QApplication::processEvents();
        nova.open();
        QApplication::processEvents();
        EXPECT_EQ(layoutOf(*g), layoutOf(*fresca));
        // Keeps the comparison above meaningful: two grids that both ignored the change would be
        // equal as well.
        EXPECT_NE(layoutOf(*g), antes) << "the change reaches the widths";
        if (caso.desfaz)
            caso.desfaz();
        QApplication::processEvents();
    }
}

// A column naming a field the dataset does not have stops the dataset's reading of its columns with an error
// (at the open, when the column comes to an open grid, when the grid takes an open dataset); the grid still
// lays itself out afterwards: grown with its window, its header spans the rows' width and its scroll bar pages
// by the rows' new height.
TEST_F(GridTest, AGridStillLaysItselfOutAfterAColumnNamedAFieldItsDataSetLacks)
{
    // The three moments at which the grid can meet the missing field: the dataset opens under it,
    // the column is added to an open grid, or the grid is given a dataset already open.
    enum class Quando { NaAbertura, ColunaNovaNaGradeAberta, GradeRecebeAFonteAberta };
    for (const Quando quando :
         {Quando::NaAbertura, Quando::ColunaNovaNaGradeAberta, Quando::GradeRecebeAFonteAberta}) {
        SCOPED_TRACE(int(quando));
        // The list is shared by the three rounds, and an error from the one before would pass for
        // this one's.
        errors.clear();
        db::Query lida(db.get());
        lida.setSql("select id, nome, qtd from g_item order by id");
        db::DataSource fonte(&lida);
        QDialog janela;
        auto* layout = new QVBoxLayout(&janela);
        auto* g = new DbGrid(DbGrid::Kind::Table, &janela);
        layout->addWidget(g);
        janela.resize(420, 200);
        g->addColumn("ID", "Código", 60);
        g->addColumn("NOME", "Nome", 120);
        if (quando != Quando::ColunaNovaNaGradeAberta)
            g->addColumn("SEM_CAMPO", "Sem campo", 80);
        QString erro;
        // The error may be thrown to the caller or be handed to the exception handler, depending
        // on the moment; both are gathered in erro, and the handler's text wins if there is one.
        try {
            if (quando == Quando::GradeRecebeAFonteAberta) {
                lida.open();
                g->setDataSource(&fonte);
            } else {
                g->setDataSource(&fonte);
                lida.open();
            }
            if (quando == Quando::ColunaNovaNaGradeAberta)
                g->addColumn("SEM_CAMPO", "Sem campo", 80);
        } catch (const std::exception& e) {
            erro = QString::fromUtf8(e.what());
        }
        if (!errors.isEmpty())
            erro = errors.join('\n');
        EXPECT_TRUE(erro.contains("SEM_CAMPO")) << erro.toStdString();
        janela.show();
        QApplication::processEvents();

        // The growth comes after the failure, so the sizes below can only be right if the grid
        // still reacts to being resized.
        janela.resize(760, 460);
        QApplication::processEvents();
        // Well over the first window's 420 pixels, with room left for margins and a scroll bar, so
        // it shows that the grid has grown.
        EXPECT_GT(g->viewport()->width(), 600);
        EXPECT_EQ(g->horizontalHeader()->width(), g->viewport()->width());
        EXPECT_EQ(g->verticalScrollBar()->pageStep(), g->viewport()->height());
    }
}
