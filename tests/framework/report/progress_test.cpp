// The progress indication of a long layout: hourglass, a modeless dialog that follows the rows, and
// everything put back afterwards, also when the layout fails.
#include "ReportFrameworkFixture.h"

#include "platform/Error.h"
#include "platform/report/LayoutProgress.h"

#include <QApplication>
#include <QProgressDialog>
#include <QTimer>

#include <optional>

using namespace zorla;
using namespace zorla::report;

namespace {

// Hidden dialogs are skipped, so a null result means that no progress dialog is on screen, not
// that none exists.
QProgressDialog* shownProgress()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible())
            return p;
    return nullptr;
}

class ProgressTest : public ReportFrameworkTest {
protected:
    void SetUp() override
    {
        ReportFrameworkTest::SetUp();
        // The report keeps only the address of the data set, which must therefore outlive the
        // layout. The 300 rows reappear below as the dialog's maximum and last value.
        report.dataSet = &openProducts(300);
        report.title = QStringLiteral("Listagem");
        report.addBand(BandKind::Detail, QStringLiteral("Detalhe"), 5).addField(QStringLiteral("F"), {0, 0, 40, 4}, QStringLiteral("nome"));
    }
    BandReport report;
};

}  // namespace

TEST_F(ProgressTest, HourglassAndDialogWhileTheRowsAreLaidOut)
{
    int calls = 0;
    bool hourglass = true;
    int dialogMaximum = -1;
    report.progress = [&](int done, int total) {
        ++calls;
        const QCursor* c = QApplication::overrideCursor();
        // One call without the wait cursor makes this false for good, so a single check after the
        // layout covers every call.
        hourglass = hourglass && c && c->shape() == Qt::WaitCursor;
        // The dialog is inspected halfway through. If none is visible, dialogMaximum stays -1 and
        // the check for 300 fails.
        if (done == 150)
            if (QProgressDialog* p = shownProgress()) {
                dialogMaximum = p->maximum();
                EXPECT_EQ(p->windowTitle(), QStringLiteral("Listagem"));
                EXPECT_FALSE(p->isModal());
            }
    };
    // With 0 the dialog appears during this layout; the 60000 used for the quick layout keeps it
    // hidden.
    LayoutProgress progress(nullptr, 0);
    const Document doc = progress.layout(report);
    EXPECT_GT(doc.pageCount(), 1);
    // The 300 rows give 301 calls, one more than the rows.
    EXPECT_EQ(calls, 301) << "the report's own callback still runs";
    EXPECT_TRUE(hourglass);
    EXPECT_TRUE(progress.wasShown());
    EXPECT_EQ(dialogMaximum, 300);
    EXPECT_EQ(progress.lastValue(), 300);
    EXPECT_EQ(progress.lastMaximum(), 300);
    // All put back.
    EXPECT_EQ(shownProgress(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // A direct call must reach the counter above, which shows that the report has its own callback
    // back.
    report.progress(0, 0);
    EXPECT_EQ(calls, 302);
}

TEST_F(ProgressTest, AQuickLayoutShowsNoDialog)
{
    LayoutProgress progress(nullptr, 60000);
    progress.layout(report);
    EXPECT_FALSE(progress.wasShown());
    // Progress is counted up to the last row even when no dialog is shown.
    EXPECT_EQ(progress.lastValue(), 300);
}

TEST_F(ProgressTest, AFailingLayoutPutsEverythingBack)
{
    int rows = 0;
    report.band(BandKind::Detail)->beforePrint = [&](Band&, bool&) {
        // The 100th of 300 rows fails, when the dialog and the cursor are already in place.
        if (++rows == 100)
            throw Error(QStringLiteral("quebrou"));
    };
    LayoutProgress progress(nullptr, 0);
    EXPECT_THROW(progress.layout(report), Error);
    EXPECT_TRUE(progress.wasShown());
    EXPECT_EQ(shownProgress(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // An empty callback converts to false, so a wrapper left installed would be noticed here.
    EXPECT_FALSE(report.progress) << "the report had no callback of its own";
}

TEST_F(ProgressTest, AWindowAskedToCloseDuringTheLayoutStaysUntilItEnds)
{
    // The close is asked from the events the dialog lets through, as the window manager's close button asks.
    QWidget janela;
    janela.show();
    std::optional<bool> fechou;
    report.progress = [&](int, int) {
        // A zero timer fires only when events are processed, so the close is asked only if the
        // layout lets events through. Once there is an answer no more timers are queued.
        if (!fechou)
            QTimer::singleShot(0, &janela, [&] { fechou = janela.close(); });
    };
    LayoutProgress progress(&janela, 0);
    const Document doc = progress.layout(report);
    EXPECT_GT(doc.pageCount(), 1);
    // This must stop the test, because the next line reads the optional.
    ASSERT_TRUE(fechou.has_value()) << "the close was asked during the layout";
    EXPECT_FALSE(*fechou);
    EXPECT_TRUE(janela.isVisible());
    EXPECT_TRUE(janela.close()) << "once the layout ended the window closes";
}
