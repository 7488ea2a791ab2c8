// The preview window: one sheet per page, the shape of the form, with the texts where the form has them.
#include "SampleForm.h"
#include "support/Poppler.h"
#include "platform/PlatformText.h"
#include "platform/textprint/PreviewDialog.h"
#include "platform/ui/LibraryApp.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalDriver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QScopeGuard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>

using namespace zorla::textprint;

namespace {

// Whether any pixel of the rectangle is darker than light grey.
bool hasInk(const QImage& image, const QRect& area)
{
    // Clipping keeps pixel() inside the image. An area wholly outside gives an empty rectangle,
    // whose bottom lies above its top, so the loops never run and the answer is false.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                return true;
    return false;
}

}  // namespace

// Columns and lines are checked by their share of the sheet's pixel size, so the test holds at
// whatever zoom the window opens with.
TEST(PreviewDialog, ShowsEachPageAsASheetOfTheForm)
{
    TextPagePrinter printer;
    sample::setUpForm(printer);
    printer.open();
    sample::printTwoPages(printer);

    PreviewDialog dialog(printer);
    dialog.show();
    const auto sheets = dialog.pageWidgets();
    // Stops the test here if a sheet is missing, because sheets[0] and sheets[1] are read below.
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(dialog.statusLabel->text(), zorla::platformText(zorla::PlatformMsg::PreviewStatus).arg(1).arg(2));

    // 8 by 7.33 inches
    const QSize size = sheets[0]->size();
    // In points, 136 columns at 17 cpi are 8 × 72 = 576 wide and 44 lines at 6 lpi are 44 × 12 =
    // 528 high. Only the ratio, about 1.09, is compared, as the zoom sets the real size.
    EXPECT_NEAR(double(size.width()) / size.height(), 576.0 / 528.0, 0.01);

    const double cell = size.width() / 136.0;
    const double line = size.height() / 44.0;
    // Lines and columns count from 1 as in ImpF, pixels from 0. With 8-pixel cells, column 9 for
    // 21 columns starts at pixel 64 and is 168 wide.
    const auto cells = [&](int l, int firstColumn, int columns) {
        return QRect(int((firstColumn - 1) * cell), int((l - 1) * line), int(columns * cell), int(line));
    };
    const QImage first = sheets[0]->grab().toImage();
    const QImage second = sheets[1]->grab().toImage();
    EXPECT_TRUE(hasInk(first, cells(11, 9, 21)));       // CORTE TRASEIRO BOVINO
    // The 21-character description ends in column 29 and the weight's field starts in column 76,
    // so columns 31 to 70 must stay white. Column 30 is left out as a margin.
    EXPECT_FALSE(hasInk(first, cells(11, 31, 40)));     // the gap before the weight
    EXPECT_FALSE(hasInk(first, cells(20, 1, 136)));     // an empty line
    EXPECT_TRUE(hasInk(second, cells(42, 9, 10)));      // the closing stars
    EXPECT_FALSE(hasInk(second, cells(40, 100, 11)));   // CONTINUA... is on page 1 only
    EXPECT_TRUE(hasInk(first, cells(40, 100, 11)));
}

namespace {

// Three pages, each with its number at the top.
void printThreePages(TextPagePrinter& printer)
{
    sample::setUpForm(printer);
    printer.open();
    // The page that open() starts takes number 1, so NovaPagina is called only before pages 2 and
    // 3. Calling it on the first pass too would leave an extra page and break the count of three.
    for (int page = 1; page <= 3; ++page) {
        if (page > 1)
            printer.NovaPagina();
        printer.ImpF(2, 50, QStringLiteral("PAGINA %1").arg(page), 64);
    }
}

// Puts a scripted driver in the application object for one scope. The destructor's body runs
// before the member is destroyed, so the application never keeps a pointer to a dead driver.
struct ModalScope {
    zorla::ui::ScriptedModalDriver modal;
    ModalScope() { zorla::ui::LibraryApp::instance().setModalDriver(&modal); }
    ~ModalScope() { zorla::ui::LibraryApp::instance().setModalDriver(nullptr); }
};

}  // namespace

TEST(PreviewDialog, TurnsPagesByButtonsKeysAndThePageBox)
{
    TextPagePrinter printer;
    printThreePages(printer);
    PreviewDialog dialog(printer);
    dialog.show();
    dialog.activateWindow();
    // A widget gets keyboard focus only in an active window, and a later step calls setFocus on
    // the page box.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ASSERT_EQ(dialog.pageCount(), 3);
    const auto status = [] (int page) {
        // Each arg() fills the lowest-numbered place marker still open, so the page must come
        // before the total.
        return zorla::platformText(zorla::PlatformMsg::PreviewStatus).arg(page).arg(3);
    };
    EXPECT_EQ(dialog.page(), 1);
    EXPECT_EQ(dialog.pageBox->text(), "1");

    // One move and the page it must lead to. The steps share one dialog, so each starts where the
    // one before ended; moving or removing one changes what the later ones should expect.
    struct Step {
        const char* what;
        std::function<void()> act;
        int page;
    };
    // The pages run 2, 3, 3, 2, 1, 1 for the buttons. Keys are sent both to the dialog and to the
    // page box, since paging has to work while the box is being edited.
    const Step steps[] = {
        {"next", [&] { dialog.nextButton->click(); }, 2},
        {"last", [&] { dialog.lastButton->click(); }, 3},
        {"next on the last page", [&] { dialog.nextButton->click(); }, 3},
        {"previous", [&] { dialog.priorButton->click(); }, 2},
        {"first", [&] { dialog.firstButton->click(); }, 1},
        {"previous on the first page", [&] { dialog.priorButton->click(); }, 1},
        {"Page Down", [&] { QTest::keyClick(&dialog, Qt::Key_PageDown); }, 2},
        {"Page Down again", [&] { QTest::keyClick(dialog.pageBox, Qt::Key_PageDown); }, 3},
        {"Page Up", [&] { QTest::keyClick(&dialog, Qt::Key_PageUp); }, 2},
        {"3 typed, Enter", [&] {
             dialog.pageBox->setFocus();
             // The box still holds "2" from the step before; selecting it lets the typed 3 replace
             // it instead of joining it.
             dialog.pageBox->selectAll();
             QTest::keyClicks(dialog.pageBox, QStringLiteral("3"));
             QTest::keyClick(dialog.pageBox, Qt::Key_Return);
         }, 3},
        {"9 typed: no such page", [&] {
             // Replaces the "3" in the box with 9. The loop then expects page 3 and the text "3"
             // again, so a refused number must not stay in the box.
             dialog.pageBox->selectAll();
             QTest::keyClicks(dialog.pageBox, QStringLiteral("9"));
             QTest::keyClick(dialog.pageBox, Qt::Key_Return);
         }, 3},
        {"Ctrl+Home in the page box", [&] { QTest::keyClick(dialog.pageBox, Qt::Key_Home, Qt::ControlModifier); }, 1},
        {"Ctrl+End in the page box", [&] { QTest::keyClick(dialog.pageBox, Qt::Key_End, Qt::ControlModifier); }, 3},
        {"Home", [&] { QTest::keyClick(&dialog, Qt::Key_Home); }, 1},
        {"End", [&] { QTest::keyClick(&dialog, Qt::Key_End); }, 3},
        {"Ctrl+Home", [&] { QTest::keyClick(&dialog, Qt::Key_Home, Qt::ControlModifier); }, 1},
        {"Ctrl+End", [&] { QTest::keyClick(&dialog, Qt::Key_End, Qt::ControlModifier); }, 3},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(dialog.page(), s.page);
        EXPECT_EQ(dialog.pageBox->text(), QString::number(s.page));
        EXPECT_EQ(dialog.statusLabel->text(), status(s.page));
        // Pages count from 1, the list of sheets from 0.
        EXPECT_TRUE(dialog.pageWidgets().at(s.page - 1)->isVisible());
    }
    // Esc closes.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(PreviewDialog, ZoomChoicesSizeTheSheet)
{
    TextPagePrinter printer;
    printThreePages(printer);
    PreviewDialog dialog(printer);
    // Sizing the window before it is shown gives the page-width zoom a known width to fill.
    dialog.resize(1000, 700);
    dialog.show();
    // This pointer is used through all the zoom changes, so the test relies on the dialog resizing
    // its sheets, not replacing them.
    QWidget* sheet = dialog.pageWidgets().at(0);
    const QSizeF inches(8.0, 44.0 / 6.0);  // 136 columns at 17 cpi, 44 lines at 6 lpi
    const QWidget* viewport = dialog.findChild<QScrollArea*>()->viewport();
    // Picks an entry as a user would. Qt emits activated only for a user's choice, so after
    // setCurrentIndex it is emitted by hand. A failed ASSERT leaves only this lambda, and the test
    // goes on.
    auto choose = [&](const QString& item) {
        const int index = dialog.zoomBox->findText(item);
        ASSERT_GE(index, 0) << item.toStdString();
        dialog.zoomBox->setCurrentIndex(index);
        emit dialog.zoomBox->activated(index);
    };
    using zorla::PlatformMsg;
    EXPECT_EQ(dialog.zoomBox->currentText(), zorla::platformText(PlatformMsg::PreviewPageWidth));
    EXPECT_LT(sheet->width(), viewport->width());
    // The 100 pixels leave room for margins around the sheet.
    EXPECT_GT(sheet->width(), viewport->width() - 100) << "the page width fills the window's width";

    choose(zorla::platformText(PlatformMsg::PreviewWholePage));
    EXPECT_EQ(dialog.zoomMode(), PreviewDialog::ZoomMode::WholePage);
    EXPECT_LE(sheet->height(), viewport->height()) << "the whole page is in sight";
    EXPECT_LE(sheet->width(), viewport->width());

    struct Case {
        QString item;
        double percent;
    };
    const Case cases[] = {
        {zorla::platformText(PlatformMsg::PreviewNormalSize), 100},
        {QStringLiteral("50%"), 50},
        {QStringLiteral("150%"), 150},
        {QStringLiteral("10%"), 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        choose(c.item);
        EXPECT_EQ(dialog.zoomPercent(), c.percent);
        // At 96 dpi and 50% the sheet is 8 × 96 × 0.5 = 384 pixels wide and 352 high; one pixel is
        // allowed for rounding.
        EXPECT_NEAR(sheet->width(), inches.width() * sheet->logicalDpiX() * c.percent / 100.0, 1.0);
        EXPECT_NEAR(sheet->height(), inches.height() * sheet->logicalDpiY() * c.percent / 100.0, 1.0);
    }
    // A zoom set by the program shows in the list.
    dialog.setZoomMode(PreviewDialog::ZoomMode::WholePage);
    EXPECT_EQ(dialog.zoomBox->currentText(), zorla::platformText(PlatformMsg::PreviewWholePage));
    dialog.setZoomPercent(10);
    EXPECT_EQ(dialog.zoomBox->currentText(), QStringLiteral("10%"));
    // A fixed zoom stays when the window changes size.
    dialog.resize(600, 500);
    // Lets the events of the resize reach the dialog first; a zoom that wrongly followed the
    // window could otherwise go unseen.
    QApplication::processEvents();
    EXPECT_EQ(dialog.zoomPercent(), 10);
}

TEST(PreviewDialog, SavesThePagesAsAPdfThroughTheSaveDialog)
{
    TextPagePrinter printer;
    printThreePages(printer);
    PreviewDialog dialog(printer);
    dialog.show();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Has no suffix on purpose: the checks below expect ".pdf" to be added to the name.
    const QString path = dir.filePath(QStringLiteral("certificado"));
    ModalScope scope;
    zorla::ui::ScriptedMessageService messages;
    zorla::ui::LibraryApp::instance().setMessageService(&messages);
    // Declared after messages, so it runs first and clears the pointer before the object goes,
    // also when an ASSERT ends the test early.
    const auto restore = qScopeGuard([] { zorla::ui::LibraryApp::instance().setMessageService(nullptr); });
    // The answer must be queued before the click, which opens the save dialog and returns only
    // once it is closed.
    scope.modal.enqueue([&](QDialog& d) {
        auto* save = qobject_cast<QFileDialog*>(&d);
        ASSERT_NE(save, nullptr);
        EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
        save->selectFile(path);
        // QFileDialog makes accept() protected while QDialog has it public. The call is virtual,
        // so the file dialog's own version still runs.
        static_cast<QDialog*>(save)->accept();
    });
    dialog.pdfButton->click();
    scope.modal.verify();
    // The clerk is told where the file went.
    EXPECT_EQ(messages.messages(), QStringList{QStringLiteral("Arquivo gravado: ") + path + QStringLiteral(".pdf")});
    const auto info = zorla::test::poppler::info(path + QStringLiteral(".pdf"));
    EXPECT_EQ(info.pages, 3);
    EXPECT_NEAR(info.pointSize.width(), 576, 1);

    // Cancelled: nothing written.
    scope.modal.enqueue([](QDialog& d) { d.reject(); });
    dialog.pdfButton->click();
    scope.modal.verify();
    // The one file is the PDF from the first save.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(messages.messages().size(), 1) << "nothing said when nothing was written";
}
