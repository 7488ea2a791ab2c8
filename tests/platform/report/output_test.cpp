// Painting laid-out reports: PDF (checked with poppler's tools), printer, image, and the page viewer.
#include "ReportFixture.h"

#include "platform/Error.h"
#include "platform/report/Render.h"
#include "platform/report/ReportViewer.h"

#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollBar>
#include <QTemporaryDir>

using namespace zorla::report;

namespace {

// pdfinfo prints one "Key:   value" per line. The colon belongs to the comparison, so a key does
// not match a longer one that begins with it. A key that is not there gives an empty string, which
// fails the callers' comparisons.
QString pdfInfo(const QString& path, const QString& key)
{
    for (const QString& line : runTool(QStringLiteral("pdfinfo"), {path}).split(u'\n'))
        if (line.startsWith(key + u':'))
            return line.mid(key.size() + 1).trimmed();
    return {};
}

// Darkest grey level along a row of pixels between two columns.
int darkestInRow(const QImage& img, int y, int x0, int x1)
{
    // Starts at white, the lightest level, which is also the answer for an empty range. The column
    // x1 itself is left out.
    int dark = 255;
    for (int x = x0; x < x1; ++x)
        dark = std::min(dark, qGray(img.pixel(x, y)));
    return dark;
}

}  // namespace

TEST_F(ReportTest, PdfHasThePagesThePaperAndTheTexts)
{
    struct Case {
        Orientation orientation;
        // The size as pdfinfo words it. 210 mm / 25.4 * 72 is 595 points and 297 mm is 842, with
        // the width first.
        const char* size;
    };
    for (const Case c : {Case{Orientation::Portrait, "595 x 842 pts (A4)"},
                         Case{Orientation::Landscape, "842 x 595 pts (A4)"}}) {
        SCOPED_TRACE(c.size);
        BandReport r;
        buildLongReport(r);
        // Changed before the layout, so the rows are broken for the shape of the sheet they are
        // painted on. The page count is then compared with this document and not with a fixed
        // number.
        r.page.orientation = c.orientation;
        const Document doc = r.layout();
        // The folder and the PDF in it go away at the end of each case.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("long.pdf"));
        writePdf(doc, path, QStringLiteral("Visualização"));
        EXPECT_EQ(pdfInfo(path, QStringLiteral("Pages")), QString::number(doc.pageCount()));
        EXPECT_EQ(pdfInfo(path, QStringLiteral("Page size")), QString::fromUtf8(c.size));
        EXPECT_EQ(pdfInfo(path, QStringLiteral("Title")), QStringLiteral("Visualização"));

        // The final "-" sends the text to standard output, and -layout keeps what stands side by
        // side on the page on one line.
        const QString text = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        for (const QString& s : {QStringLiteral("Relatório de teste"), QStringLiteral("Itens em estoque"),
                                 QStringLiteral("Item 1"), QStringLiteral("Item 60"), QStringLiteral("Observação"),
                                 QStringLiteral("fim 7"), QStringLiteral("Emissão: 15/03/2024 14:30:05"),
                                 QStringLiteral("Fim da listagem"), QStringLiteral("ZORLA - Sistemas Corporativos")})
            EXPECT_TRUE(text.contains(s)) << s.toStdString();
        // pdftotext ends each page with a form feed, so part i is page i. value() returns an empty
        // string past the end, so a missing page is a failed check and not a crash.
        const QStringList pages = text.split(u'\f');
        for (int i = 0; i < doc.pageCount(); ++i)
            EXPECT_TRUE(pages.value(i).contains(QStringLiteral("Página: %1").arg(i + 1))) << "page " << i + 1;
    }
}

TEST_F(ReportTest, ListingPdfKeepsColumnsOnOneLine)
{
    BandReport r;
    buildListing(r);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("listing.pdf"));
    writePdf(r.layout(), path);
    const QString text = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    const QStringList lines = text.split(u'\n');
    // simplified() squeezes the gaps between the columns to single spaces, so the expected lines
    // do not depend on how wide those gaps come out.
    const auto lineWith = [&](const QString& s) {
        for (const QString& l : lines)
            if (l.contains(s))
                return l.simplified();
        return QString();
    };
    EXPECT_EQ(lineWith(QStringLiteral("Alcatra")), QStringLiteral("1 Alcatra 1.234,50 05/01/2024"));
    EXPECT_EQ(lineWith(QStringLiteral("Código")), QStringLiteral("Código Nome Preço Data"));
    // The row without price and date leaves nothing after the name, not even a placeholder.
    EXPECT_EQ(lineWith(QStringLiteral("Fraldinha")), QStringLiteral("333 Fraldinha"));
}

TEST(ReportOutput, PdfIntoAMissingFolderIsAnError)
{
    Document doc;
    // The parent folder does not exist, so the file cannot be created, and that has to reach the
    // caller as an exception.
    EXPECT_THROW(writePdf(doc, QStringLiteral("/nonexistent-folder/x/report.pdf")), zorla::Error);
}

TEST_F(ReportTest, PrinterGetsEveryPageInTheDocumentsOrientation)
{
    BandReport r;
    buildLongReport(r);
    r.page.orientation = Orientation::Landscape;
    const Document doc = r.layout();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    // Printing to a PDF goes through the printer path without needing a device, and the pages can
    // then be inspected.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // The printer was given no orientation and QPrinter starts in portrait, so the landscape size
    // below shows that print() takes it from the document.
    print(doc, printer);
    EXPECT_EQ(pdfInfo(path, QStringLiteral("Pages")), QString::number(doc.pageCount()));
    EXPECT_EQ(pdfInfo(path, QStringLiteral("Page size")), QStringLiteral("842 x 595 pts (A4)"));
    EXPECT_TRUE(runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}).contains(QStringLiteral("Item 60")));
}

TEST(ReportOutput, UnknownPrinterFallsBackToTheDefault)
{
    // On a machine without printers both sides are empty and the check still holds.
    EXPECT_EQ(printerNameOrDefault(QStringLiteral("no printer has this name")), QPrinterInfo::defaultPrinterName());
    EXPECT_EQ(printerNameOrDefault(QString()), QPrinterInfo::defaultPrinterName());
    // A name that does exist has to come back unchanged, whether or not it is the default.
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        EXPECT_EQ(printerNameOrDefault(name), name);
}

TEST_F(ReportTest, PageImageShowsTheRulesAndTheLogoWhereTheyAre)
{
    BandReport r;
    buildLongReport(r);
    const Document doc = r.layout();
    const double dpi = 100;
    const QImage img = renderPage(doc, 0, dpi);
    // 210 mm / 25.4 * 100 dpi is 826.8 and 297 mm is 1169.3, each rounded to the nearest pixel.
    EXPECT_EQ(img.size(), QSize(827, 1169));
    // Truncates to the pixel containing the position: 23 mm is 90.6 and gives row 90, while 22.2
    // mm gives row 87, three rows above the rule.
    const auto px = [&](double mm) { return int(mm * dpi / 25.4); };
    // The header rule (13 mm below the 10 mm margin) crosses the page; just above it is blank.
    EXPECT_LT(darkestInRow(img, px(10 + 13), px(30), px(180)), 100);
    EXPECT_EQ(darkestInRow(img, px(10 + 12.2), px(30), px(180)), 255);
    // The logo is stretched over its 20 x 10 mm.
    EXPECT_EQ(img.pixel(px(10 + 10), px(10 + 6)), QColor(Qt::darkRed).rgb());
    EXPECT_EQ(img.pixel(px(10 + 21), px(10 + 6)), QColor(Qt::white).rgb());
}

TEST_F(ReportTest, ViewerShowsOnePageAtAZoomAndMovesBetweenPages)
{
    BandReport r;
    buildLongReport(r);
    auto doc = std::make_shared<Document>(r.layout());
    // The steps below name page 3 as the last one, so a fixture of another length has to stop the
    // test here.
    ASSERT_EQ(doc->pageCount(), 3) << "the fixture report is expected to fill three pages";

    ReportViewer v;
    v.resize(800, 600);
    v.show();
    QList<int> seen;
    QString lastStatus;
    // Connected before the document is set, so the signal for its first page is recorded too.
    QObject::connect(&v, &ReportViewer::pageChanged, [&](int page) { seen << page; });
    QObject::connect(&v, &ReportViewer::statusChanged, [&](const QString& s) { lastStatus = s; });
    v.setDocument(doc);
    EXPECT_EQ(v.page(), 1);
    EXPECT_EQ(v.statusText(), QStringLiteral("Página 1 de 3"));
    EXPECT_EQ(lastStatus, QStringLiteral("Página 1 de 3"));

    struct Step {
        std::function<void()> act;
        int page;
    };
    // The steps run in order, each starting from the page the one before left. Moving past either
    // end stays where it is, and a number out of range is brought to the nearest page: 99 becomes
    // 3 and -4 becomes 1.
    const Step steps[] = {{[&] { v.nextPage(); }, 2},  {[&] { v.lastPage(); }, 3},  {[&] { v.nextPage(); }, 3},
                          {[&] { v.priorPage(); }, 2}, {[&] { v.firstPage(); }, 1}, {[&] { v.priorPage(); }, 1},
                          {[&] { v.setPage(99); }, 3}, {[&] { v.setPage(-4); }, 1}};
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(v.page(), s.page);
    }
    // The first 1 comes from setDocument. The next on page 3 and the prior on page 1 change
    // nothing and add nothing, so eight steps leave six further entries.
    EXPECT_EQ(seen, (QList<int>{1, 2, 3, 2, 1, 3, 1})) << "a signal per real change only";

    // A scrolled page comes back at its top when the page changes.
    v.setZoomPercent(150);
    v.verticalScrollBar()->setValue(v.verticalScrollBar()->maximum());
    // The page has to be scrolled for the check after the move to prove anything.
    EXPECT_GT(v.verticalScrollBar()->value(), 0);
    v.nextPage();
    EXPECT_EQ(v.verticalScrollBar()->value(), 0);

    // The pixmap that is really on screen, to compare with the image the viewer reports.
    const auto shown = [&] { return v.findChild<QLabel*>()->pixmap().size(); };
    v.setZoomPercent(50);
    EXPECT_NEAR(v.zoomPercent(), 50, 0.01);
    EXPECT_EQ(shown(), v.pageImage().size());
    // The sheet's 210 mm in inches, times the screen's dots per inch, halved for 50 %. At 96 dpi
    // that is about 397 pixels, and one pixel is allowed for rounding.
    EXPECT_NEAR(v.pageImage().width(), 210 / 25.4 * v.logicalDpiX() / 2, 1);

    v.setZoomMode(ReportViewer::ZoomMode::PageWidth);
    // The viewport as it is without scroll bars, less the blank space on both sides of the page.
    const int room = v.maximumViewportSize().width() - 2 * v.deadSpace();
    EXPECT_LE(v.pageImage().width(), room);
    // The lower bound makes sure the page really fills the width, with 40 pixels allowed for what
    // a scroll bar may take.
    EXPECT_GT(v.pageImage().width(), room - 40);

    v.setZoomMode(ReportViewer::ZoomMode::WholePage);
    EXPECT_LE(v.pageImage().height(), v.maximumViewportSize().height() - 2 * v.deadSpace());
    EXPECT_EQ(v.verticalScrollBar()->maximum(), 0) << "the whole page fits";

    // Without a document the page is 0, which no real page uses, since they count from 1.
    v.setDocument(nullptr);
    EXPECT_EQ(v.page(), 0);
    EXPECT_TRUE(v.statusText().isEmpty());
}
