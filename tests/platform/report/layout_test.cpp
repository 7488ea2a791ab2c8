// Layout of banded reports into display lists.
#include "GoldenText.h"
#include "ReportFixture.h"

#include "platform/Error.h"
#include "platform/report/BandReport.h"
#include "platform/report/TextMetrics.h"

#include <QRegularExpression>

using namespace zorla::report;
using zorla::test::matchesGolden;

namespace {

// Empty strings are kept, in display-list order, so the result can be used to count blank cells as
// well as to look through the printed words.
QStringList textsOf(const Page& p)
{
    QStringList out;
    for (const DisplayItem& it : p.items)
        if (it.kind == DisplayItem::Kind::Text)
            out << it.text;
    return out;
}

// The whole text has to match, so looking for "Item 1" does not stop at "Item 10". The first match
// in display order wins. The pointer is borrowed from the page's own items: it is good only while
// the document lives, and it is null when nothing matches, so callers assert on it before they
// read a rectangle through it.
const DisplayItem* findText(const Page& p, const QString& text)
{
    for (const DisplayItem& it : p.items)
        if (it.kind == DisplayItem::Kind::Text && it.text == text)
            return &it;
    return nullptr;
}

// The index counts from 0, while the printed page numbers count from 1. The lowest page holding
// the text is returned, so comparing it with the last page also proves that the text is on no
// earlier one. A missing text gives -1, which equals no page index.
int pageOf(const Document& doc, const QString& text)
{
    for (int i = 0; i < doc.pageCount(); ++i)
        if (findText(doc.page(i), text))
            return i;
    return -1;
}

}  // namespace

TEST_F(ReportTest, ListingOfTextNumberAndDateColumns)
{
    BandReport r;
    buildListing(r);
    const Document doc = r.layout();
    // Fatal, because page(0) is read below.
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(matchesGolden(doc.toText(), QStringLiteral("listing.txt")));

    const Page& p = doc.page(0);
    // The formatted price sits right-aligned in its column; a NULL prints nothing.
    const DisplayItem* price = findText(p, QStringLiteral("1.234,50"));
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->align, Align::Right);
    EXPECT_TRUE(findText(p, QStringLiteral("29/02/2024")));
    // A cell without a value still leaves a text item, with an empty string. QString() compares
    // equal to null and to empty strings alike, so both kinds are counted.
    EXPECT_EQ(textsOf(p).count(QString()), 2);
    // The title is centred on the band.
    const DisplayItem* title = findText(p, QStringLiteral("Listagem de produtos"));
    ASSERT_NE(title, nullptr);
    // 105 mm is the middle of a sheet 210 mm wide.
    EXPECT_NEAR(title->rectMm.center().x(), 105.0, 0.01);
}

// The golden text fixes the overall result. The loops below then check the geometry and the order
// of the rows by rule, so a golden file regenerated from a bad layout would still be caught here.
TEST_F(ReportTest, LongReportBreaksPagesAndStretchesTheMemo)
{
    BandReport r;
    buildLongReport(r);
    const Document doc = r.layout();
    // With one page there would be no break to check, so the test stops here.
    ASSERT_GE(doc.pageCount(), 2);
    EXPECT_TRUE(matchesGolden(doc.toText(), QStringLiteral("long.txt")));

    const QRectF content = r.page.contentRectMm();
    // The footer takes the last 10 mm of the content area. Detail rows have to end above this line
    // even on pages they fill completely.
    const double footerTop = content.bottom() - 10;
    QStringList rows;
    for (int i = 0; i < doc.pageCount(); ++i) {
        const Page& p = doc.page(i);
        // Page x of y, with the page number against the right margin.
        const DisplayItem* num = findText(p, QStringLiteral("Página: %1").arg(i + 1));
        // Fatal, because the next check reads the item's rectangle.
        ASSERT_NE(num, nullptr) << "page " << i + 1;
        EXPECT_NEAR(num->rectMm.right(), content.right(), 0.01);
        // The total is known only once the last page has been laid out, yet page 1 has to show it
        // too.
        EXPECT_TRUE(findText(p, QStringLiteral("de %1").arg(doc.pageCount())));
        EXPECT_TRUE(findText(p, QStringLiteral("Emissão: 15/03/2024 14:30:05")));
        EXPECT_TRUE(findText(p, QStringLiteral("Relatório de teste")));
        EXPECT_TRUE(findText(p, QStringLiteral("Observação"))) << "column header on every page";
        EXPECT_EQ(findText(p, QStringLiteral("Itens em estoque")) != nullptr, i == 0) << "title on the first page only";
        for (const DisplayItem& it : p.items) {
            // The 0.01 mm of slack on each side absorbs floating-point rounding. The two corners
            // are tested as points because the overload of contains that takes a rectangle returns
            // false for one without width or height.
            const QRectF room = content.adjusted(-0.01, -0.01, 0.01, 0.01);
            EXPECT_TRUE(room.contains(it.rectMm.topLeft()) && room.contains(it.rectMm.bottomRight()))
                << it.text.toStdString();
            if (it.kind == DisplayItem::Kind::Text && it.text.startsWith(QStringLiteral("Item "))) {
                EXPECT_LE(it.rectMm.bottom(), footerTop + 0.01) << "detail over the footer";
                rows << it.text;
            }
        }
    }
    // Every row once, in order; the summary after the last.
    ASSERT_EQ(rows.size(), 60);
    // Comparing by position catches a row dropped, repeated or moved at a page break, which the
    // count alone could miss: one lost and one doubled still make 60.
    for (int n = 1; n <= 60; ++n)
        EXPECT_EQ(rows[n - 1], QStringLiteral("Item %1").arg(n));
    EXPECT_TRUE(findText(doc.page(doc.pageCount() - 1), QStringLiteral("Fim da listagem")));
    // The long memo of row 7 wraps over several lines and pushes row 8 down by as much.
    const Page& p1 = doc.page(0);
    // Both rows have to be on the first page, as the distance between their tops means nothing
    // across a break.
    const DisplayItem* r7 = findText(p1, QStringLiteral("Item 7"));
    const DisplayItem* r8 = findText(p1, QStringLiteral("Item 8"));
    ASSERT_TRUE(r7 && r8);
    // Each wrapped line is an item of its own, at the memo's left edge 50 mm into the content. The
    // range starts at row 7's top and excludes row 8's top, so the memo of row 8 is not counted.
    // The left edge is compared without a tolerance, so a change of the memo's column in the
    // fixture has to be made here as well.
    int memoLines = 0;
    for (const DisplayItem& it : p1.items)
        if (it.rectMm.left() == content.left() + 50 && it.rectMm.top() >= r7->rectMm.top() &&
            it.rectMm.top() < r8->rectMm.top())
            ++memoLines;
    // Without a lower bound, a memo that did not wrap at all would still satisfy the distance
    // check below.
    EXPECT_GE(memoLines, 3);
    // A one-line memo gives the height of a single line in the font in use, so the test does not
    // depend on a fixed font metric.
    const double lineHeight = findText(p1, QStringLiteral("curta"))->rectMm.height();
    // A row is as tall as its memo's lines plus 0.5 mm. With lines of 4 mm and a memo of 3 lines,
    // row 8 would start 12.5 mm below row 7.
    EXPECT_NEAR(r8->rectMm.top() - r7->rectMm.top(), 0.5 + memoLines * lineHeight, 0.01);
    // The memo's last words are printed.
    bool end7 = false;
    // The last words share their line with the words that wrapped along with them, so only the end
    // of the text is compared. The |= keeps a hit found on an earlier item.
    for (const QString& s : textsOf(p1))
        end7 |= s.endsWith(QStringLiteral("fim 7"));
    EXPECT_TRUE(end7);
}

TEST_F(ReportTest, EmptyReportPrintsItsBandsWithoutDetail)
{
    BandReport r;
    buildLongReport(r);
    // The condition leaves no rows but keeps the columns n, nome and obs, so the fields of the
    // bands still find their names. It has to come after buildLongReport, so that the layout runs
    // over this result and not over the sixty rows.
    openQuery(QStringLiteral("select 1 as n, 'x' as nome, 'y' as obs where false"));
    const Document doc = r.layout();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(matchesGolden(doc.toText(), QStringLiteral("empty.txt")));
    EXPECT_TRUE(findText(doc.page(0), QStringLiteral("Fim da listagem")));
    // The page count is filled in even when no row was laid out.
    EXPECT_TRUE(findText(doc.page(0), QStringLiteral("de 1")));

    // The layout above printed a page with this option untouched. Turned off, the same empty
    // result gives a document with no pages at all, not one blank page.
    r.options.printIfEmpty = false;
    EXPECT_EQ(r.layout().pageCount(), 0);
    // No data set counts as no rows. The option is still off here, so this layout gives no page
    // either.
    r.dataSet = nullptr;
    EXPECT_EQ(r.layout().pageCount(), 0);
}

TEST_F(ReportTest, FirstPageHeaderAndLastPageFooterOptions)
{
    struct Case {
        bool firstHeader, lastFooter;
    };
    // All four combinations are run, since the two options must not influence each other. The
    // report is built anew each time, so no option carries over from the case before.
    for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "firstPageHeader=" << c.firstHeader << " lastPageFooter=" << c.lastFooter);
        BandReport r;
        buildLongReport(r);
        r.options.firstPageHeader = c.firstHeader;
        r.options.lastPageFooter = c.lastFooter;
        const Document doc = r.layout();
        const int last = doc.pageCount() - 1;
        // The first and the last page have to be different ones. On a single page both options
        // would act on the same sheet, and page(1) below would not exist.
        ASSERT_GE(last, 1);
        const QString heading = QStringLiteral("Relatório de teste");
        EXPECT_EQ(findText(doc.page(0), heading) != nullptr, c.firstHeader);
        // The first-page option must not take the header off the second page.
        EXPECT_TRUE(findText(doc.page(1), heading));
        // The page's index counts from 0 and its printed number from 1, so the last page carries
        // last + 1.
        EXPECT_EQ(findText(doc.page(last), QStringLiteral("Página: %1").arg(last + 1)) != nullptr, c.lastFooter);
        EXPECT_TRUE(findText(doc.page(0), QStringLiteral("Página: 1")));
        // Without the page header the first page's rows start higher.
        const double top = findText(doc.page(0), QStringLiteral("Itens em estoque"))->rectMm.top();
        // With the header the title is at 10 mm of margin + 14 mm of header + 1 mm inside its own
        // band = 25 mm. Without it the band moves up to the margin, and the title is at 11 mm.
        EXPECT_NEAR(top, c.firstHeader ? 10 + 14 + 1 : 10 + 1, 0.01);
    }
}

// Two hooks at two levels: the report's runs once for the layout, the detail band's once per row.
TEST_F(ReportTest, BeforePrintHooksSeeTheRowAndCanSkipTheBand)
{
    BandReport r;
    buildLongReport(r);
    int reportHooks = 0;
    // The text set here has to reach the first page, so the hook must run before any band is laid
    // out.
    r.beforePrint = [&](BandReport& rep) {
        ++reportHooks;
        rep.element(QStringLiteral("Intro"))->text = QStringLiteral("Empresa: Frigorífico Teste");
    };
    // The hook reads the row through the query itself, which works only because the layout has
    // already moved the cursor to the row about to be printed. Row 3 is skipped, row 2 prints in
    // normal weight and row 4 in bold.
    r.band(BandKind::Detail)->beforePrint = [&](Band& band, bool& print) {
        const qint64 n = query->field(u"n").asInteger();
        print = n % 2 == 0;
        // Assigned on each call and not merely switched on: the band comes by reference, so a bold
        // left by row 4 could otherwise show up on row 6.
        band.find(QStringLiteral("F_nome"))->font.bold = n % 4 == 0;
    };
    const Document doc = r.layout();
    EXPECT_EQ(reportHooks, 1);
    EXPECT_TRUE(findText(doc.page(0), QStringLiteral("Empresa: Frigorífico Teste")));
    QStringList rows;
    for (const Page& p : doc.pages())
        for (const DisplayItem& it : p.items)
            if (it.text.startsWith(QStringLiteral("Item "))) {
                rows << it.text;
                // mid(5) drops "Item " and leaves the number, so "Item 12" gives 12 and has to be
                // bold. This also shows that each item keeps the font its row was laid out with: a
                // font shared through the band would have the last value for all of them.
                EXPECT_EQ(it.font.bold, it.text.mid(5).toInt() % 4 == 0) << it.text.toStdString();
            }
    // The even numbers from 2 to 60 make 30 rows.
    ASSERT_EQ(rows.size(), 30);
    EXPECT_EQ(rows.first(), QStringLiteral("Item 2"));
    EXPECT_EQ(rows.last(), QStringLiteral("Item 60"));
}

TEST_F(ReportTest, ProgressCountsRowsAndTheCursorComesBack)
{
    BandReport r;
    buildLongReport(r);
    // A row in the middle, so that a layout leaving the cursor at the first or at the last row is
    // noticed.
    query->setRecNo(17);
    std::vector<std::pair<int, int>> calls;
    r.progress = [&](int done, int total) { calls.emplace_back(done, total); };
    r.layout();
    // One call before the first row and one after each of the 60, from (0, 60) to (60, 60). A
    // progress display can thus show its empty and its full state.
    ASSERT_EQ(calls.size(), 61u);
    for (int i = 0; i <= 60; ++i)
        EXPECT_EQ(calls[i], std::make_pair(i, 60));
    EXPECT_EQ(query->recNo(), 17);
}

TEST_F(ReportTest, ADatasetReadInPacketsIsLaidOutWholeWithTheProgressOverAllItsRows)
{
    BandReport r;
    buildLongReport(r);
    // The same rows, read seven at a time: only the first packet is read when the layout starts.
    query->setPacketRecords(7, QStringLiteral("n"));
    // Without a last key the coalesce makes it 0, so the first packet is rows 1 to 7, the next 8
    // to 14, and the ninth the remaining 4. The order by is needed: without it the limit could
    // pick other rows, and going on after the last key would skip some.
    query->setSql(QStringLiteral(
        "select g as n, 'Item ' || g as nome, 'curta' as obs from generate_series(1, 60) g"
        " where g > coalesce(cast(:AFTER_KEY as integer), 0) order by g limit :PACKET_ROWS"));
    query->open();
    // Guards the point of the test: with more rows already read, the layout would not have to
    // fetch any.
    ASSERT_EQ(query->recordCount(), 7);
    // A row of the first packet, which has to be current again after all the others were read.
    query->setRecNo(3);
    std::vector<std::pair<int, int>> calls;
    r.progress = [&](int done, int total) { calls.emplace_back(done, total); };
    const Document doc = r.layout();
    ASSERT_EQ(calls.size(), 61u);
    // The total is 60 from the very first call, although only 7 rows were loaded when the layout
    // began. It therefore cannot be taken from the rows read so far.
    for (int i = 0; i <= 60; ++i)
        EXPECT_EQ(calls[size_t(i)], std::make_pair(i, 60)) << "call " << i;
    int rows = 0;
    for (const Page& p : doc.pages())
        for (const DisplayItem& it : p.items)
            rows += it.text.startsWith(QStringLiteral("Item ")) ? 1 : 0;
    EXPECT_EQ(rows, 60);
    EXPECT_EQ(query->recNo(), 3);
}

TEST_F(ReportTest, UnknownFieldIsAClearError)
{
    BandReport r;
    buildListing(r);
    // Adding the field is outside the try block: a wrong name is accepted here and has to be
    // reported by the layout.
    r.band(BandKind::Detail)->addField(QStringLiteral("F_x"), {180, 0, 10, 4}, QStringLiteral("no_such_column"));
    try {
        // FAIL leaves the test when nothing was thrown. An exception of another type is not caught
        // below and fails the test through the framework.
        r.layout();
        FAIL() << "no error";
    } catch (const zorla::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("no_such_column"))) << e.what();
    }
}

TEST_F(ReportTest, AlignmentAcrossTheBandAndInItsOwnRectangle)
{
    BandReport r;
    // Landscape A4 is 297 mm wide, so with margins of 10 mm the content runs from 10 to 287 mm.
    r.page = PageSetup::a4(Orientation::Landscape, {10, 10, 10, 10});
    // A summary band needs no rows, so the report has no data set and still prints one page.
    Band& b = r.addBand(BandKind::Summary, QStringLiteral("B"), 20);
    struct Case {
        Align align;
        bool acrossBand;
        double left;  // expected, page coordinates; -1: computed from the width
    };
    const Case cases[] = {{Align::Left, true, 10}, {Align::Right, true, -1}, {Align::Center, true, -1},
                          {Align::Left, false, 40}, {Align::Right, false, 40}};
    for (int i = 0; i < int(std::size(cases)); ++i) {
        // The five labels are 4 mm high and 4 mm apart, which fills the band's 20 mm exactly. Each
        // starts 30 mm into the band and is 50 mm wide until it is resized.
        Element& e = b.addLabel(QStringLiteral("L%1").arg(i), {30, i * 4.0, 50, 4}, QStringLiteral("Texto %1").arg(i));
        e.align = cases[i].align;
        e.alignToBand = cases[i].acrossBand;
        // Across the band the rectangle shrinks to the text and is then moved. In its own
        // rectangle it keeps its size.
        e.autoSize = cases[i].acrossBand;
    }
    const Document doc = r.layout();
    ASSERT_EQ(doc.pageCount(), 1);
    const Page& p = doc.page(0);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(i);
        const DisplayItem* it = findText(p, QStringLiteral("Texto %1").arg(i));
        ASSERT_NE(it, nullptr);
        EXPECT_EQ(it->align, cases[i].align);
        if (cases[i].align == Align::Right && cases[i].acrossBand) {
            // 297 - 10 mm: the text ends at the right margin, wherever it starts.
            EXPECT_NEAR(it->rectMm.right(), 287, 0.01);
        } else if (cases[i].align == Align::Center) {
            // Half of 297 mm; the equal margins make the band's centre the sheet's centre.
            EXPECT_NEAR(it->rectMm.center().x(), 148.5, 0.01);
        } else {
            // In its own rectangle a label begins at 10 + 30 = 40 mm even when aligned right. The
            // alignment travels with the item and does not move the rectangle.
            EXPECT_NEAR(it->rectMm.left(), cases[i].left, 0.01);
        }
        // A rectangle fitted to its text needs no clipping, while one of fixed width may be too
        // narrow for it.
        EXPECT_EQ(it->clip, !cases[i].acrossBand);
        if (!cases[i].acrossBand) {
            EXPECT_NEAR(it->rectMm.width(), 50, 0.01);
        }
    }
}

TEST_F(ReportTest, MissingLogoLeavesNoPicture)
{
    BandReport r;
    buildLongReport(r);
    // A null image must leave no item behind, not an item with nothing to draw.
    r.element(QStringLiteral("QRImage1"))->image = QImage();
    const Document doc = r.layout();
    for (const Page& p : doc.pages())
        for (const DisplayItem& it : p.items)
            EXPECT_NE(it.kind, DisplayItem::Kind::Image);
}

// Rows whose memos run over pages, side by side with memos of other lengths and sizes, among every band a page
// prints: each line printed once in its order, none over another text nor over the header, footer or the place the
// summary keeps at the page's foot, none off the paper, and "página x de y" counting every page.
TEST_F(ReportTest, RowsWhoseMemosRunOverPagesPrintEveryLineOnceInsideTheBodyOfItsPages)
{
    // Two sizes of type give two line heights, so the two memos of a row run out of page at
    // different lines and each has to continue from its own place.
    const ReportFont arial{QStringLiteral("Arial"), 9, false}, courier{QStringLiteral("Courier New"), 13, true};
    TextMetrics metrics;
    // The body's room on a page: A4 with 10 mm margins, less the page header (12), the column header (6), the
    // page footer (9) and the place of the summary at the foot (7); the row's memos start 5 mm into its band.
    const double room = 297 - 20 - 12 - 6 - 9 - 7 - 5;
    // Truncated to whole lines. With a line of 4 mm, 238 mm would hold 59 lines and leave 2 mm
    // unused, so onePage fits and onePage + 1 has to go on to another page.
    const int onePage = int(room / metrics.lineHeightMm(arial));
    struct Caso {
        const char* nome;
        std::vector<std::pair<int, int>> linhas;  // per row, the lines of the left memo and of the right one
    };
    const Caso casos[] = {
        {"one row exactly a page tall, one a line taller", {{onePage, 0}, {onePage + 1, 3}}},
        {"a long memo beside a short one, and the other way", {{400, 7}, {2, 180}, {1, 1}}},
        {"blank and empty memos among long ones", {{0, 0}, {250, 0}, {0, 90}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QStringList valores;
        // The second case becomes (1, 400, 7),(2, 2, 180),(3, 1, 1): the row's number, then the
        // lines of its left and of its right memo.
        for (std::size_t i = 0; i < c.linhas.size(); ++i)
            valores << QStringLiteral("(%1, %2, %3)").arg(i + 1).arg(c.linhas[i].first).arg(c.linhas[i].second);
        // Each line names its side, row and position, as in "esquerda 1.3", so a lost or repeated
        // one can be told from the others. For 0 lines generate_series is empty and string_agg
        // returns NULL, which is how a memo without a value gets in.
        openQuery(QStringLiteral("select n, (select string_agg('esquerda ' || n || '.' || g, E'\\n' order by g) "
                                 "from generate_series(1, a) g) as esq, (select string_agg('direita ' || n || '.' || g, "
                                 "E'\\n' order by g) from generate_series(1, b) g) as dir from (values %1) v(n, a, b) order by n")
                      .arg(valores.join(u',')));
        BandReport r;
        r.dataSet = query.get();
        r.page = PageSetup::a4(Orientation::Portrait, {10, 10, 10, 10});
        r.printDateTime = kPrinted;
        Band& ph = r.addBand(BandKind::PageHeader, QStringLiteral("Cab"), 12);
        ph.addLabel(QStringLiteral("lCab"), {0, 0, 60, 5}, QStringLiteral("cabeçalho"));
        ph.addSysData(QStringLiteral("sPag"), {100, 0, 30, 5}, SysKind::PageNumber, QStringLiteral("página "));
        ph.addSysData(QStringLiteral("sTot"), {140, 0, 30, 5}, SysKind::PageCount, QStringLiteral("de "));
        r.addBand(BandKind::ColumnHeader, QStringLiteral("Col"), 6).addLabel(QStringLiteral("lCol"), {0, 0, 60, 5}, QStringLiteral("colunas"));
        Band& det = r.addBand(BandKind::Detail, QStringLiteral("Det"), 10);
        det.addField(QStringLiteral("fN"), {0, 0, 20, 5}, QStringLiteral("n"));
        // Both memos are declared 4 mm high and have to grow with their text, past the band's own
        // 10 mm.
        det.addMemo(QStringLiteral("mEsq"), {20, 5, 80, 4}, QStringLiteral("esq")).font = arial;
        det.addMemo(QStringLiteral("mDir"), {110, 5, 80, 4}, QStringLiteral("dir")).font = courier;
        Band& sum = r.addBand(BandKind::Summary, QStringLiteral("Res"), 7);
        // Keeps the summary at the foot of the page, just above the page footer, instead of right
        // after the last row.
        sum.atPageFoot = true;
        sum.addLabel(QStringLiteral("lRes"), {0, 0, 60, 5}, QStringLiteral("resumo"));
        r.addBand(BandKind::PageFooter, QStringLiteral("Rod"), 9).addLabel(QStringLiteral("lRod"), {0, 0, 60, 5}, QStringLiteral("rodapé"));
        const Document doc = r.layout();
        // A row has to continue over a break for the checks to mean anything. The first case fills
        // one page with row 1 and needs two more for row 2.
        ASSERT_GT(doc.pageCount(), 2);

        // Filled page by page in display order, so the comparison at the end covers loss,
        // repetition and order at once.
        QStringList esquerda, direita;
        for (int p = 0; p < doc.pageCount(); ++p) {
            SCOPED_TRACE(p);
            const Page& page = doc.page(p);
            EXPECT_NE(findText(page, QStringLiteral("cabeçalho")), nullptr);
            EXPECT_NE(findText(page, QStringLiteral("colunas")), nullptr);
            EXPECT_NE(findText(page, QStringLiteral("rodapé")), nullptr);
            EXPECT_NE(findText(page, QStringLiteral("página %1").arg(p + 1)), nullptr);
            EXPECT_NE(findText(page, QStringLiteral("de %1").arg(doc.pageCount())), nullptr);
            std::vector<const DisplayItem*> textos;
            for (const DisplayItem& it : page.items)
                if (it.kind == DisplayItem::Kind::Text && !it.text.isEmpty()) {
                    textos.push_back(&it);
                    EXPECT_GE(it.rectMm.top(), 10 - 1e-6) << it.text.toStdString();
                    EXPECT_LE(it.rectMm.bottom(), 287 + 1e-6) << it.text.toStdString();
                    if (it.text.startsWith(u"esquerda") || it.text.startsWith(u"direita")) {
                        (it.text.startsWith(u"esquerda") ? esquerda : direita) << it.text;
                        // The memo lines have the body only: from 28 mm, below both headers, to
                        // 271 mm, above the 9 mm footer and the 7 mm kept for the summary. That
                        // limit holds on each page, not just on the one where the summary prints.
                        EXPECT_GE(it.rectMm.top(), 10 + 12 + 6 - 1e-6) << it.text.toStdString();
                        EXPECT_LE(it.rectMm.bottom(), 287 - 9 - 7 + 1e-6) << it.text.toStdString();
                    }
                }
            // Each pair is compared once. Lines stacked directly on one another share an edge, so
            // an overlap counts only when it has both width and height beyond rounding.
            for (std::size_t i = 0; i < textos.size(); ++i)
                for (std::size_t k = i + 1; k < textos.size(); ++k) {
                    const QRectF comum = textos[i]->rectMm.intersected(textos[k]->rectMm);
                    EXPECT_FALSE(comum.width() > 1e-6 && comum.height() > 1e-6)
                        << textos[i]->text.toStdString() << " over " << textos[k]->text.toStdString();
                }
        }
        QStringList querEsquerda, querDireita;
        for (std::size_t i = 0; i < c.linhas.size(); ++i) {
            for (int g = 1; g <= c.linhas[i].first; ++g)
                querEsquerda << QStringLiteral("esquerda %1.%2").arg(i + 1).arg(g);
            for (int g = 1; g <= c.linhas[i].second; ++g)
                querDireita << QStringLiteral("direita %1.%2").arg(i + 1).arg(g);
        }
        EXPECT_EQ(esquerda, querEsquerda);
        EXPECT_EQ(direita, querDireita);
        // The lookup returns the first page with the text, so a summary printed on an earlier page
        // fails here too.
        EXPECT_EQ(pageOf(doc, QStringLiteral("resumo")), doc.pageCount() - 1);
    }
}
