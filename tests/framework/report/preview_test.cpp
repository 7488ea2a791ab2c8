// The report preview window on a three-page report: generation once per showing, the page box and its
// keys, the page buttons, the zoom list, the menu keys, the status line and printing.
#include "ReportFrameworkFixture.h"

#include "framework/U_Preview.h"
#include "platform/Error.h"
#include "platform/report/BandReport.h"

#include <QComboBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace zorla;
using namespace zorla::report;

namespace {

// Builds a fresh three-page report for each test and runs the checks inside the open modal
// preview. A test queues its steps first and then calls Execute, which shows the window; the
// queued steps run while that call is still on the stack. So queueing after Execute would leave
// the window without its steps. The layouts counter, raised by the report's own hook, lets tests
// tell a new generation from reuse of pages already made.
class PreviewTest : public ReportFrameworkTest {
protected:
    void SetUp() override
    {
        ReportFrameworkTest::SetUp();
        query = std::make_unique<db::Query>(db.get());
        // These 24 rows, at a detail height of 30, give the three pages that the page numbers,
        // status texts and print range below count on; changing either can break them.
        query->setSql(QStringLiteral("select g as n from generate_series(1, 24) g order by g"));
        query->open();
        report.dataSet = query.get();
        report.title = QStringLiteral("Relatório de teste");
        report.printDateTime = kPrinted;
        // Runs once per generation of the report, so the tests can compare layouts with the number
        // of Execute calls.
        report.beforePrint = [this](BandReport&) { ++layouts; };
        Band& det = report.addBand(BandKind::Detail, QStringLiteral("Detalhe"), 30);
        det.addField(QStringLiteral("F_n"), {0, 0, 50, 6}, QStringLiteral("n"));
        Band& pf = report.addBand(BandKind::PageFooter, QStringLiteral("Rodape"), 8);
        // The field is placed with zero width and height, so autoSize has to give the text its
        // room. The printing test finds its pages by this "Folha n" text.
        pf.addSysData(QStringLiteral("Pg"), {0, 1, 0, 0}, SysKind::PageNumber, QStringLiteral("Folha ")).autoSize = true;
    }

    // The next modal form is the preview: the steps run on it once it is active and the report generated.
    void expectPreview(std::function<void(TF_Preview&)> steps)
    {
        // The steps are captured by value because they run after this function has returned. The
        // cast to a reference throws if some other dialog comes up first.
        modal.enqueue([steps](QDialog& d) {
            auto& w = dynamic_cast<TF_Preview&>(d);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
            // Generation is not finished merely because the window is active, so page counts and
            // texts are read only after executed() turns true.
            ASSERT_TRUE(QTest::qWaitFor([&] { return w.executed(); }));
            steps(w);
        });
    }
    void show(TF_Preview& f, std::function<void(TF_Preview&)> steps)
    {
        expectPreview(std::move(steps));
        f.Execute(report);
    }

    // A key on the widget that has the focus.
    static void key(TF_Preview& f, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWidget* w = QApplication::focusWidget();
        // A failed ASSERT returns only from this helper, not from the calling steps, which carry
        // on after the failure is recorded.
        ASSERT_TRUE(w && w->window() == &f);
        QTest::keyClick(w, k, m);
    }

    static int page(TF_Preview& f) { return f.ppViewer1->page(); }

    BandReport report;
    int layouts = 0;
};

}  // namespace

TEST_F(PreviewTest, OpensMaximizedOnPageOneAtPageWidth)
{
    TF_Preview f;
    // These checks run before Execute and so cover what the constructor alone sets up; the status
    // is still "..." because no page exists yet.
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Visualização"));
    EXPECT_EQ(f.L_Status->text(), QStringLiteral("..."));
    EXPECT_EQ(f.AdrockComboBox1->count(), 9);
    EXPECT_EQ(f.B_Sair->text(), QStringLiteral("&Sair"));
    EXPECT_EQ(f.B_Sair->toolTip(), QStringLiteral("Fechar a janela"));
    EXPECT_EQ(f.B_Imprime->size(), QSize(87, 50));
    EXPECT_EQ(f.NumEdit1->Decimals(), 0);
    show(f, [&](TF_Preview& w) {
        EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
        EXPECT_TRUE(w.NumEdit1->hasFocus());
        EXPECT_EQ(w.NumEdit1->Value(), 1);
        EXPECT_EQ(w.ppViewer1->pageCount(), 3);
        EXPECT_EQ(w.L_Status->text(), QStringLiteral("Página 1 de 3"));
        EXPECT_EQ(w.AdrockComboBox1->currentText(), QStringLiteral("Largura da Página"));
        EXPECT_EQ(w.ppViewer1->zoomMode(), ReportViewer::ZoomMode::PageWidth);
        // The focus leaving and coming back generates nothing again.
        key(w, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(w.AdrockComboBox1->hasFocus());
        key(w, Qt::Key_G, Qt::ControlModifier);
        EXPECT_TRUE(w.NumEdit1->hasFocus());
        key(w, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    });
    // Counted after the window has closed, so it covers the opening and both focus changes.
    EXPECT_EQ(layouts, 1);
    // Each showing generates the report anew.
    show(f, [](TF_Preview& w) { EXPECT_EQ(w.NumEdit1->Value(), 1); });
    EXPECT_EQ(layouts, 2);
}

TEST_F(PreviewTest, PageKeysScrollThenTurnThePage)
{
    TF_Preview f;
    show(f, [&](TF_Preview& w) {
        QScrollBar* v = w.ppViewer1->verticalScrollBar();
        ASSERT_GT(v->maximum(), 0) << "a page at page width is taller than the window";
        const int step = v->singleStep();
        key(w, Qt::Key_PageDown);
        // One key press moves ten single steps, cut off at the end of the range: with a step of 20
        // and a maximum of 150 the bar stops at 150, not 200.
        EXPECT_EQ(v->value(), std::min(10 * step, v->maximum()));
        // The limit of 100 presses keeps the test from hanging if the key stops scrolling; the
        // ASSERT after the loop then reports it.
        for (int i = 0; i < 100 && v->value() < v->maximum(); ++i)
            key(w, Qt::Key_PageDown);
        ASSERT_EQ(v->value(), v->maximum());
        // The press that reaches the bottom must not turn the page as well; only a further press
        // does.
        EXPECT_EQ(page(w), 1);
        key(w, Qt::Key_PageDown);  // at the bottom of page 1: page 2 from its top
        EXPECT_EQ(page(w), 2);
        EXPECT_EQ(v->value(), 0);
        EXPECT_EQ(w.NumEdit1->Value(), 2);
        EXPECT_EQ(w.L_Status->text(), QStringLiteral("Página 2 de 3"));
        key(w, Qt::Key_PageUp);  // at the top of page 2: page 1 at its bottom
        EXPECT_EQ(page(w), 1);
        EXPECT_EQ(v->value(), v->maximum());
        key(w, Qt::Key_PageUp);
        EXPECT_EQ(v->value(), std::max(0, v->maximum() - 10 * step));
        key(w, Qt::Key_Home);
        EXPECT_EQ(v->value(), 0);
        key(w, Qt::Key_PageUp);  // nothing before page 1: it stays at its top
        EXPECT_EQ(page(w), 1);
        EXPECT_EQ(v->value(), 0);
        key(w, Qt::Key_Down);
        EXPECT_EQ(v->value(), step);
        key(w, Qt::Key_Up);
        EXPECT_EQ(v->value(), 0);
        key(w, Qt::Key_End);
        EXPECT_EQ(v->value(), v->maximum());
        EXPECT_EQ(page(w), 1);
        key(w, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(page(w), 3);
        // Moves to the bottom first; otherwise the next Page Down could just scroll and would
        // prove nothing about the last page.
        key(w, Qt::Key_End);
        key(w, Qt::Key_PageDown);  // nothing after the last page
        EXPECT_EQ(page(w), 3);
        EXPECT_EQ(v->value(), v->maximum());
        key(w, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);  // not Ctrl alone: scrolls only
        EXPECT_EQ(page(w), 3);
        EXPECT_EQ(v->value(), 0);
        key(w, Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(page(w), 1);

        // Left and Right scroll a wide page sideways.
        w.ppViewer1->setZoomPercent(300);
        QScrollBar* h = w.ppViewer1->horizontalScrollBar();
        // Without a sideways range, Right and Left would leave the bar at 0 and the checks below
        // would mean little.
        ASSERT_GT(h->maximum(), 0);
        key(w, Qt::Key_Right);
        EXPECT_EQ(h->value(), h->singleStep());
        key(w, Qt::Key_Left);
        EXPECT_EQ(h->value(), 0);
    });
}

TEST_F(PreviewTest, PageBoxAndButtonsGoToPages)
{
    TF_Preview f;
    show(f, [&](TF_Preview& w) {
        // Typing has to replace the number in the box: added to the 1 already there, the 3 would
        // make 13, which is no page.
        QTest::keyClicks(w.NumEdit1, QStringLiteral("3"));
        key(w, Qt::Key_Return);
        EXPECT_EQ(page(w), 3);
        EXPECT_EQ(w.L_Status->text(), QStringLiteral("Página 3 de 3"));
        // A page that does not exist leaves the page as it is, and the box shows it again.
        QTest::keyClicks(w.NumEdit1, QStringLiteral("99"));
        key(w, Qt::Key_Return);
        EXPECT_EQ(page(w), 3);
        EXPECT_EQ(w.NumEdit1->Value(), 3);
        // More digits than a 64-bit integer can hold, set directly as text, so the box's
        // conversion has to cope with a number it cannot represent as a page.
        w.NumEdit1->setText(QStringLiteral("99999999999999999999999"));
        key(w, Qt::Key_Return);
        EXPECT_EQ(page(w), 3);
        // Leaving the box goes to its page too.
        QTest::keyClicks(w.NumEdit1, QStringLiteral("2"));
        key(w, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(page(w), 2);

        struct Click {
            QToolButton* button;
            int page;
        };
        // The order matters, as each expected page starts from the one before: from page 2 the
        // clicks lead to 3, 2, 1 and 2. Every click changes the page, so a button that does
        // nothing fails.
        for (const Click& c : {Click{w.SpeedButton6, 3}, Click{w.SpeedButton4, 2}, Click{w.SpeedButton3, 1},
                               Click{w.SpeedButton5, 2}}) {
            c.button->click();
            EXPECT_EQ(page(w), c.page) << c.button->objectName().toStdString();
            EXPECT_EQ(w.NumEdit1->Value(), c.page);
        }
        w.B_Sair->click();
        EXPECT_FALSE(w.isVisible());
    });
}

TEST_F(PreviewTest, ZoomListSetsTheZoomAndGivesTheFocusBack)
{
    TF_Preview f;
    show(f, [&](TF_Preview& w) {
        // "Página Inteira" chosen with the keyboard.
        key(w, Qt::Key_Z, Qt::ControlModifier);
        // Page width is the current entry, so one Down must land on the whole-page entry next to
        // it and apply it at once.
        key(w, Qt::Key_Down);
        EXPECT_EQ(w.ppViewer1->zoomMode(), ReportViewer::ZoomMode::WholePage);
        EXPECT_EQ(w.ppViewer1->verticalScrollBar()->maximum(), 0) << "the whole page fits";
        EXPECT_TRUE(w.NumEdit1->hasFocus());

        struct Case {
            const char* item;
            ReportViewer::ZoomMode mode;
            int percent;
        };
        using M = ReportViewer::ZoomMode;
        // These eight entries and the whole page chosen above make up the nine in the list. Page
        // width comes last, with percent 0 meaning that no fixed percentage is checked.
        const Case cases[] = {{"Tamanho Normal", M::Percent, 100}, {"10%", M::Percent, 10},
                              {"25%", M::Percent, 25},             {"50%", M::Percent, 50},
                              {"75%", M::Percent, 75},             {"100%", M::Percent, 100},
                              {"150%", M::Percent, 150},           {"Largura da Página", M::PageWidth, 0}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.item);
            // Puts the focus on the list first, so that finding it in the page box afterwards
            // shows that the handler moved it.
            w.AdrockComboBox1->setFocus();
            w.AdrockComboBox1->setCurrentText(QString::fromUtf8(c.item));
            ASSERT_EQ(w.AdrockComboBox1->currentText(), QString::fromUtf8(c.item));
            // Qt emits activated() only for a choice made by the user, so the handler is called
            // here instead of relying on a signal.
            w.AdrockComboBox1Change();
            EXPECT_EQ(w.ppViewer1->zoomMode(), c.mode);
            if (c.percent) {
                EXPECT_NEAR(w.ppViewer1->zoomPercent(), c.percent, 0.01);
            }
            EXPECT_TRUE(w.NumEdit1->hasFocus());
        }
    });
}

TEST_F(PreviewTest, PrintsThroughThePrintDialog)
{
    QTemporaryDir dir;
    struct Case {
        bool range;
        const char* pages;
        const char* first;
    };
    // The full print must give 3 pages starting at "Folha 1"; the range 2 to 3 must give 2 pages
    // starting at "Folha 2", so a partial print keeps the report's own page numbers. The first
    // case prints with the button, the second with Ctrl+P.
    for (const Case c : {Case{false, "3", "Folha 1"}, Case{true, "2", "Folha 2"}}) {
        SCOPED_TRACE(c.pages);
        const QString path = dir.filePath(QStringLiteral("impresso%1.pdf").arg(c.pages));
        TF_Preview f;
        expectPreview([&](TF_Preview& w) {
            if (c.range)
                key(w, Qt::Key_P, Qt::ControlModifier);
            else
                w.B_Imprime->click();
        });
        // Queued second because the print dialog opens from within the preview's steps; both
        // entries must be in place before Execute.
        modal.enqueue([&](QDialog& d) {
            auto& pd = dynamic_cast<QPrintDialog&>(d);
            QPrinter* p = pd.printer();
            EXPECT_EQ(p->docName(), QStringLiteral("Relatório de teste"));
            EXPECT_EQ(pd.maxPage(), 3);
            // Output goes to a PDF file, so the test needs no real printer and can read the pages
            // back.
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(path);
            if (c.range) {
                p->setPrintRange(QPrinter::PageRange);
                p->setFromTo(2, 3);
            }
            pd.done(QDialog::Accepted);
        });
        f.Execute(report);
        EXPECT_EQ(pdfInfo(path, QStringLiteral("Pages")), QString::fromLatin1(c.pages));
        // value(0) gives an empty string when no footer line is found, so the comparison fails
        // instead of reading past the list.
        EXPECT_EQ(pdfLines(path).filter(QStringLiteral("Folha")).value(0), QString::fromLatin1(c.first));
    }
    EXPECT_EQ(layouts, 2) << "printing uses the pages already generated";
}

TEST_F(PreviewTest, LayoutFailureGoesToTheApplicationObject)
{
    // Throws while the band is being laid out, so generation starts but cannot finish.
    report.bands().front().beforePrint = [](Band&, bool&) { throw Error(QStringLiteral("Falha no relatório")); };
    TF_Preview f;
    // expectPreview cannot be used here: it waits for executed(), which stays false when
    // generation fails.
    modal.enqueue([](QDialog& d) {
        auto& w = dynamic_cast<TF_Preview&>(d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        // Lets the event loop run for a moment so that the failing generation has happened before
        // the checks.
        QTest::qWait(20);
        EXPECT_FALSE(w.executed());
        EXPECT_EQ(w.ppViewer1->pageCount(), 0);
    });
    f.Execute(report);
    // Execute returns normally and the error text arrives among the recorded messages instead of
    // as an exception in the test.
    EXPECT_TRUE(messages.messages().contains(QStringLiteral("Falha no relatório")));
    // An override cursor stays until it is restored, so one left behind by the failed generation
    // would show up here.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
