// Bands and elements of designed forms: sub-detail bands printed once, a summary at the page's foot,
// justified memos, the drawing order within a band and images scaled without smoothing.
#include "GoldenText.h"

#include "platform/report/BandReport.h"
#include "platform/report/Render.h"
#include "platform/report/TextMetrics.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTextBoundaryFinder>

using namespace zorla::report;
using zorla::test::matchesGolden;

namespace {

const DisplayItem* findText(const Page& p, const QString& text)
{
    for (const DisplayItem& it : p.items)
        if (it.kind == DisplayItem::Kind::Text && it.text == text)
            return &it;
    return nullptr;
}

int pageOf(const Document& doc, const QString& text)
{
    for (int i = 0; i < doc.pageCount(); ++i)
        if (findText(doc.page(i), text))
            return i;
    return -1;
}

// A form without dataset: a title band, three sub-detail bands and a summary at the page's foot, each
// with a label naming it; heights in mm.
void buildForm(BandReport& r, double title, const std::vector<double>& subs, double summary)
{
    r.page = PageSetup::a4(Orientation::Portrait, {10, 10, 10, 10});
    r.addBand(BandKind::Title, QStringLiteral("T"), title).addLabel(QStringLiteral("lT"), {0, 0, 50, 5}, QStringLiteral("título"));
    // Declared before the sub-details: the foot summary still prints last.
    Band& s = r.addBand(BandKind::Summary, QStringLiteral("S"), summary);
    s.atPageFoot = true;
    s.addLabel(QStringLiteral("lS"), {0, 0, 50, 5}, QStringLiteral("rodapé"));
    for (std::size_t i = 0; i < subs.size(); ++i)
        r.addBand(BandKind::SubDetail, QStringLiteral("D%1").arg(i), subs[i])
            .addLabel(QStringLiteral("lD%1").arg(i), {0, 0, 50, 5}, QStringLiteral("sub %1").arg(i));
}

}  // namespace

TEST(FormBands, SubDetailsPrintOnceInOrderAndTheSummarySitsAtThePageFoot)
{
    BandReport r;
    buildForm(r, 40, {60, 50, 70}, 100);
    const Document doc = r.layout();
    EXPECT_TRUE(matchesGolden(doc.toText(), QStringLiteral("form_bands.txt")));
    // 10 + 40 + 60 + 50 = 160 fits above the summary's place (277 - 100 = 177); the third sub-detail
    // (to 230) would reach into it and goes to page 2, where the summary sits at the foot.
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_NEAR(findText(doc.page(0), QStringLiteral("título"))->rectMm.top(), 10, 0.01);
    EXPECT_NEAR(findText(doc.page(0), QStringLiteral("sub 0"))->rectMm.top(), 50, 0.01);
    EXPECT_NEAR(findText(doc.page(0), QStringLiteral("sub 1"))->rectMm.top(), 110, 0.01);
    EXPECT_NEAR(findText(doc.page(1), QStringLiteral("sub 2"))->rectMm.top(), 10, 0.01);
    EXPECT_NEAR(findText(doc.page(1), QStringLiteral("rodapé"))->rectMm.top(), 287 - 100, 0.01);

    // Without the third sub-detail (disabled) everything fits on one page, the summary still at the foot.
    r.band(QStringLiteral("D2"))->enabled = false;
    const Document one = r.layout();
    ASSERT_EQ(one.pageCount(), 1);
    EXPECT_EQ(pageOf(one, QStringLiteral("sub 2")), -1);
    EXPECT_NEAR(findText(one.page(0), QStringLiteral("rodapé"))->rectMm.top(), 187, 0.01);

    // A summary that is not at the foot follows the last band, as before.
    r.band(QStringLiteral("S"))->atPageFoot = false;
    const Document flow = r.layout();
    EXPECT_NEAR(findText(flow.page(0), QStringLiteral("rodapé"))->rectMm.top(), 160, 0.01);
}

TEST(FormBands, SummaryAtTheFootAfterAFullPageStartsANewOne)
{
    // The bands fill the page below the summary's place only through a band taller than what is left:
    // the summary then goes to a page of its own, at its foot.
    BandReport r;
    buildForm(r, 150, {}, 150);
    const Document doc = r.layout();
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(pageOf(doc, QStringLiteral("título")), 0);
    EXPECT_EQ(pageOf(doc, QStringLiteral("rodapé")), 1);
    EXPECT_NEAR(findText(doc.page(1), QStringLiteral("rodapé"))->rectMm.top(), 137, 0.01);
}

TEST(FormBands, JustifiedMemoSpreadsEveryLineButAParagraphsLast)
{
    BandReport r;
    Band& b = r.addBand(BandKind::Summary, QStringLiteral("B"), 40);
    Element& m = b.addMemo(QStringLiteral("M"), {0, 0, 60, 30}, {},
                           QStringLiteral("Conceder desconto de R$ 10,00 para pagamento até o vencimento do título "
                                          "e cobrar juros de mora por dia de atraso\nSegunda linha"));
    m.align = Align::Justify;
    const Document doc = r.layout();
    ASSERT_EQ(doc.pageCount(), 1);
    std::vector<const DisplayItem*> lines;
    for (const DisplayItem& it : doc.page(0).items)
        lines.push_back(&it);
    ASSERT_GE(lines.size(), 4u);
    // The first paragraph's lines but its last are justified; each paragraph's last line is left.
    for (std::size_t i = 0; i + 2 < lines.size(); ++i)
        EXPECT_EQ(lines[i]->align, Align::Justify) << lines[i]->text.toStdString();
    EXPECT_EQ(lines[lines.size() - 2]->align, Align::Left);
    EXPECT_EQ(lines.back()->align, Align::Left);
    EXPECT_EQ(lines.back()->text, QStringLiteral("Segunda linha"));
    EXPECT_TRUE(doc.toText().contains(QStringLiteral(" justify clip \"Conceder")));

    // Painted, the justified line's ink reaches its right edge; the paragraph's last line does not.
    const QImage page = renderPage(doc, 0, 300);
    auto inkRight = [&](const DisplayItem& it) {
        const double px = 300 / 25.4;
        const int top = int(it.rectMm.top() * px) + 1, bottom = int(it.rectMm.bottom() * px) - 1;
        int right = -1;
        for (int y = top; y < bottom; ++y)
            for (int x = int(it.rectMm.left() * px); x < int(it.rectMm.right() * px) + 2 && x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 128)
                    right = std::max(right, x);
        return right / px;
    };
    EXPECT_NEAR(inkRight(*lines[0]), lines[0]->rectMm.right(), 1.0);
    EXPECT_LT(inkRight(*lines.back()), lines.back()->rectMm.right() - 10);
}

// A justified line is spread over exactly its width: the layout measured it with the kerning of its letters against
// the blanks ("A A", "Y T"), which makes it narrower than its words and full blanks added up. Painted, every word
// shows whole inside the rectangle, none pushed past its edge and cut away.
TEST(FormBands, JustifiedLinesOfKernedLettersShowEveryWordInsideTheirWidth)
{
    const QString texts[] = {QStringLiteral("A ").repeated(60), QStringLiteral("Y A T V W ").repeated(14),
                             QStringLiteral("T Á Y Ó V À W ").repeated(10)};
    const double dpi = 300, px = dpi / 25.4;
    for (const ReportFont& font : {ReportFont{QStringLiteral("Arial"), 10, false}, ReportFont{QStringLiteral("Times New Roman"), 12, true}})
        for (const double width : {40.0, 120.0})
            for (const QString& text : texts) {
                SCOPED_TRACE(QStringLiteral("%1 %2 \"%3\"").arg(font.family).arg(width).arg(text.left(12)).toStdString());
                BandReport r;
                Band& b = r.addBand(BandKind::Summary, QStringLiteral("B"), 10);
                Element& m = b.addMemo(QStringLiteral("M"), {0, 0, width, 10}, {}, text);
                m.align = Align::Justify;
                m.font = font;
                const Document doc = r.layout();
                ASSERT_EQ(doc.pageCount(), 1);
                const QImage page = renderPage(doc, 0, dpi);
                int justified = 0;
                for (const DisplayItem& it : doc.page(0).items) {
                    if (it.align != Align::Justify)
                        continue;
                    ++justified;
                    // Letters apart from one another: each word is one run of inked columns.
                    const int top = int(it.rectMm.top() * px) + 1, bottom = int(it.rectMm.bottom() * px) - 1;
                    int runs = 0, lastInk = -1;
                    bool inRun = false;
                    for (int x = int(it.rectMm.left() * px) - 2; x < int((it.rectMm.right() + 5) * px) && x < page.width(); ++x) {
                        bool ink = false;
                        for (int y = top; y < bottom && !ink; ++y)
                            ink = qGray(page.pixel(x, y)) < 160;
                        if (ink && !inRun)
                            ++runs;
                        if (ink)
                            lastInk = x;
                        inRun = ink;
                    }
                    EXPECT_EQ(runs, it.text.split(u' ', Qt::SkipEmptyParts).size()) << it.text.toStdString();
                    EXPECT_NEAR(lastInk / px, it.rectMm.right(), 1.0) << it.text.toStdString();
                }
                EXPECT_GE(justified, 1);
            }
}

// A line with tabs was measured with each tab reaching its stop from where it stands in the line; its words apart
// would each count their tabs from their own start. Such a line is painted as it was measured, every word inside
// the rectangle; a line of plain words beside it is still spread to the edge.
TEST(FormBands, JustifiedLinesWithTabsStayInsideTheirWidth)
{
    const QString text = QStringLiteral("Picanha bovina resfriada\t12,500 kg\tR$ 89,90\tR$ 1.123,75 Contrafilé\t8 kg\tR$ 59,90\t"
                                        "R$ 479,20 Juros:\tR$ 0,51 ao dia\tMulta:\t2%\tDesconto:\tR$ 5,00 e mais um pouco de texto "
                                        "sem tabulação nenhuma para que uma linha só de palavras venha depois das outras");
    const double dpi = 300, px = dpi / 25.4;
    for (const double width : {77.7, 120.0}) {
        SCOPED_TRACE(width);
        BandReport r;
        Band& b = r.addBand(BandKind::Summary, QStringLiteral("B"), 10);
        Element& m = b.addMemo(QStringLiteral("M"), {0, 0, width, 10}, {}, text);
        m.align = Align::Justify;
        Document doc = r.layout();
        ASSERT_EQ(doc.pageCount(), 1);
        // Painted unclipped, so that a word pushed past the edge shows there.
        for (DisplayItem& it : doc.pages()[0].items)
            it.clip = false;
        const QImage page = renderPage(doc, 0, dpi);
        int withTabs = 0, plain = 0;
        for (const DisplayItem& it : doc.page(0).items) {
            if (it.align != Align::Justify)
                continue;
            const int top = int(it.rectMm.top() * px) + 1, bottom = int(it.rectMm.bottom() * px) - 1;
            int lastInk = -1;
            for (int x = int(it.rectMm.left() * px); x < page.width(); ++x)
                for (int y = top; y < bottom; ++y)
                    if (qGray(page.pixel(x, y)) < 160)
                        lastInk = x;
            EXPECT_LE(lastInk / px, it.rectMm.right() + 0.1) << it.text.toStdString();
            if (it.text.contains(u'\t')) {
                ++withTabs;
            } else {
                ++plain;
                EXPECT_NEAR(lastInk / px, it.rectMm.right(), 1.0) << it.text.toStdString();
            }
        }
        EXPECT_GE(withTabs, 2);
        EXPECT_GE(plain, 1);
    }
}

// A memo line with tabs is painted with its tabs at the stops its breaks were measured with: its ink ends where the
// layout measured its text to end, on paper of every resolution, whatever the line's alignment.
TEST(FormBands, LinesWithTabsArePaintedAtTheStopsTheyWereMeasuredWith)
{
    const QString text = QStringLiteral("a\tb\tc\td\te\tf\nProduto\tQuantidade\tValor\nPicanha bovina resfriada\t12,500 kg\tR$ 89,90\n"
                                        "\t\t\tX\nsem tabulação");
    TextMetrics metrics;
    for (const Align align : {Align::Left, Align::Right, Align::Center})
        for (const double dpi : {150.0, 300.0}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(int(align)).arg(dpi).toStdString());
            BandReport r;
            Band& b = r.addBand(BandKind::Summary, QStringLiteral("B"), 10);
            Element& m = b.addMemo(QStringLiteral("M"), {0, 0, 150, 10}, {}, text);
            m.align = align;
            const Document doc = r.layout();
            ASSERT_EQ(doc.pageCount(), 1);
            const QImage page = renderPage(doc, 0, dpi);
            const double px = dpi / 25.4;
            int lines = 0;
            for (const DisplayItem& it : doc.page(0).items) {
                ++lines;
                const int top = int(it.rectMm.top() * px) + 1, bottom = int(it.rectMm.bottom() * px) - 1;
                int firstInk = -1, lastInk = -1;
                for (int x = 0; x < page.width(); ++x)
                    for (int y = top; y < bottom; ++y)
                        if (qGray(page.pixel(x, y)) < 160) {
                            lastInk = x;
                            if (firstInk < 0)
                                firstInk = x;
                        }
                const double width = metrics.widthMm(m.font, it.text);
                const double start = align == Align::Left ? it.rectMm.left()
                                     : align == Align::Right ? it.rectMm.right() - width
                                                             : it.rectMm.center().x() - width / 2;
                EXPECT_NEAR(lastInk / px, start + width, 0.6) << it.text.toStdString();
                if (it.text.startsWith(u'\t'))
                    EXPECT_GT(firstInk / px, start + width - metrics.widthMm(m.font, QStringLiteral("X")) - 0.6) << it.text.toStdString();
            }
            EXPECT_GE(lines, 5);
        }
}

TEST(FormBands, BringToFrontAndSendToBackChangeTheDrawingOrder)
{
    BandReport r;
    Band& b = r.addBand(BandKind::Summary, QStringLiteral("B"), 20);
    for (const char* n : {"a", "b", "c"})
        b.addLabel(QString::fromLatin1(n), {0, 0, 20, 5}, QString::fromLatin1(n));
    auto order = [&] {
        QString s;
        const Document doc = r.layout();
        for (const DisplayItem& it : doc.page(0).items)
            s += it.text;
        return s;
    };
    EXPECT_EQ(order(), QStringLiteral("abc"));
    EXPECT_TRUE(b.bringToFront(QStringLiteral("A")));
    EXPECT_EQ(order(), QStringLiteral("bca"));
    EXPECT_TRUE(b.sendToBack(QStringLiteral("c")));
    EXPECT_EQ(order(), QStringLiteral("cba"));
    EXPECT_TRUE(b.bringToFront(QStringLiteral("a")));
    EXPECT_EQ(order(), QStringLiteral("cba"));
    EXPECT_FALSE(b.bringToFront(QStringLiteral("x")));
    EXPECT_FALSE(b.sendToBack(QStringLiteral("x")));
    EXPECT_EQ(b.find(QStringLiteral("b"))->text, QStringLiteral("b"));
}

TEST(FormBands, ImagesWithoutSmoothingKeepTheirModulesBlackAndWhite)
{
    // Two pixels, black and white, stretched over 20 mm.
    QImage bars(2, 1, QImage::Format_RGB32);
    bars.setPixel(0, 0, qRgb(0, 0, 0));
    bars.setPixel(1, 0, qRgb(255, 255, 255));
    BandReport r;
    Band& b = r.addBand(BandKind::Summary, QStringLiteral("B"), 20);
    b.addImage(QStringLiteral("smooth"), {0, 0, 20, 5}, bars, true);
    b.addImage(QStringLiteral("sharp"), {0, 10, 20, 5}, bars, true).smooth = false;
    const Document doc = r.layout();
    const QString text = doc.toText();
    EXPECT_TRUE(text.contains(QStringLiteral("2x1 stretch sharp\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2x1 stretch\n"))) << text.toStdString();

    const QImage page = renderPage(doc, 0, 300);
    auto greys = [&](double topMm) {
        const double px = 300 / 25.4;
        const int y = int((topMm + 2.5) * px);
        int n = 0;
        for (int x = int(r.page.marginsMm.left() * px); x < int((r.page.marginsMm.left() + 20) * px); ++x) {
            const int g = qGray(page.pixel(x, y));
            n += g > 10 && g < 245;
        }
        return n;
    };
    const double top = r.page.marginsMm.top();
    EXPECT_GT(greys(top), 5) << "smoothing blends the two pixels";
    EXPECT_EQ(greys(top + 10), 0);
}

// A memo of fixed height keeps its lines inside its rectangle, also when its lines wrap, and the report
// names it with the lines shown and written; the band keeps its height. Without the flag the memo
// stretches its band as before.
TEST(FormBands, FixedHeightMemoKeepsItsBoxAndNamesTheLinesLeftOut)
{
    QStringList doze;
    for (int i = 1; i <= 12; ++i)
        doze << QStringLiteral("Instrução número %1").arg(i);
    const QString longa = QStringLiteral("Conceder desconto de R$ 10,00 para pagamento até o vencimento do título ").repeated(8);
    struct Caso {
        QString texto;
        Align align;
    };
    for (const Caso& caso : {Caso{doze.join(u'\n'), Align::Left}, Caso{longa, Align::Left}, Caso{longa, Align::Justify}}) {
        SCOPED_TRACE(caso.texto.left(20).toStdString());
        BandReport r;
        r.page = PageSetup::a4(Orientation::Portrait, {10, 10, 10, 10});
        Band& b = r.addBand(BandKind::SubDetail, QStringLiteral("B"), 16);
        Element& m = b.addMemo(QStringLiteral("M"), {0, 2, 60, 10}, {}, caso.texto);
        m.font.pointSize = 7;
        m.align = caso.align;
        m.fixedHeight = true;
        b.addLabel(QStringLiteral("abaixo"), {0, 12, 60, 4}, QStringLiteral("Pagador"));
        r.addBand(BandKind::SubDetail, QStringLiteral("C"), 10).addLabel(QStringLiteral("seguinte"), {0, 0, 60, 4},
                                                                          QStringLiteral("seguinte"));
        const Document doc = r.layout();
        ASSERT_EQ(doc.pageCount(), 1);
        const DisplayItem* pagador = findText(doc.page(0), QStringLiteral("Pagador"));
        ASSERT_TRUE(pagador);
        int linhas = 0;
        for (const DisplayItem& it : doc.page(0).items)
            if (it.kind == DisplayItem::Kind::Text && &it != pagador && it.text != QStringLiteral("seguinte")) {
                ++linhas;
                // The letters (line height less its leading) end inside the box, above the label.
                EXPECT_LE(it.rectMm.top() + TextMetrics().textHeightMm(it.font), 10 + 2 + 10 + 0.1) << it.text.toStdString();
                EXPECT_LT(it.rectMm.top(), pagador->rectMm.top());
            }
        EXPECT_EQ(linhas, 3);
        EXPECT_NEAR(findText(doc.page(0), QStringLiteral("seguinte"))->rectMm.top(), 26, 0.01);
        ASSERT_EQ(r.clippedMemos.size(), 1u);
        EXPECT_EQ(r.clippedMemos[0].band, QStringLiteral("B"));
        EXPECT_EQ(r.clippedMemos[0].element, QStringLiteral("M"));
        EXPECT_EQ(r.clippedMemos[0].shownLines, 3);
        EXPECT_GT(r.clippedMemos[0].totalLines, 3);

        // A text that fits leaves nothing to report, also after a layout that did.
        r.element(QStringLiteral("M"))->text = QStringLiteral("Uma linha");
        r.layout();
        EXPECT_TRUE(r.clippedMemos.empty());
        // Nor does a text of as many lines as the box holds that ends with line breaks.
        r.element(QStringLiteral("M"))->text = QStringLiteral("Linha 1\nLinha 2\nLinha 3\n\n \r\n");
        r.layout();
        EXPECT_TRUE(r.clippedMemos.empty());

        // Without the flag the memo prints every line and its band grows.
        r.element(QStringLiteral("M"))->text = caso.texto;
        r.element(QStringLiteral("M"))->fixedHeight = false;
        const Document solto = r.layout();
        EXPECT_TRUE(r.clippedMemos.empty());
        EXPECT_GT(findText(solto.page(0), QStringLiteral("seguinte"))->rectMm.top(), 26.5);
    }
}

// A fitted label: a text that fits keeps its size; a name a little too wide is set smaller on one line;
// a long one wraps between words within the rectangle's height. Every line stays within the rectangle.
TEST(FormBands, FittedLabelShrinksThenWrapsInsideItsRectangle)
{
    struct Caso {
        QString texto;
        QRectF rc;
        int linhas;
        bool menor;
    };
    const Caso casos[] = {
        {QStringLiteral("BANCO"), {0, 0, 36, 8.2}, 1, false},
        {QStringLiteral("BANCO DO BRASIL S.A."), {0, 0, 36, 8.2}, 1, true},
        {QStringLiteral("HSBC BANK BRASIL S.A. - BANCO MULTIPLO"), {0, 0, 36, 8.2}, 2, true},
        {QStringLiteral("BANCO COOPERATIVO DO BRASIL SICOOB CENTRAL DE CRÉDITO"), {0, 0, 36, 8.2}, 3, true},
    };
    TextMetrics tm;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.texto.toStdString());
        BandReport r;
        Band& b = r.addBand(BandKind::SubDetail, QStringLiteral("B"), 10);
        Element& e = b.addLabel(QStringLiteral("nome"), caso.rc, caso.texto);
        e.font.pointSize = 10;
        e.font.bold = true;
        e.align = Align::Center;
        e.fitText = true;
        const Document doc = r.layout();
        std::vector<const DisplayItem*> itens;
        for (const DisplayItem& it : doc.page(0).items)
            itens.push_back(&it);
        ASSERT_EQ(int(itens.size()), caso.linhas);
        QStringList palavras;
        for (const DisplayItem* it : itens) {
            palavras << it->text;
            EXPECT_EQ(it->font.pointSize < 10, caso.menor);
            EXPECT_GE(it->font.pointSize, minFitPointSize);
            EXPECT_LE(tm.widthMm(it->font, it->text), caso.rc.width() + 1e-6) << it->text.toStdString();
            EXPECT_LE(it->rectMm.top() - r.page.marginsMm.top() + tm.textHeightMm(it->font), caso.rc.bottom() + 0.1);
            EXPECT_EQ(it->align, Align::Center);
        }
        EXPECT_EQ(palavras.join(u' '), caso.texto);
    }

    // A text set smaller than the smallest fitted size keeps its size when it does not fit: cut at the
    // edges, never made larger.
    BandReport r;
    Element& e = r.addBand(BandKind::SubDetail, QStringLiteral("B"), 10)
                     .addLabel(QStringLiteral("miudo"), {0, 0, 10, 2}, QStringLiteral("BANCO COOPERATIVO DO BRASIL S.A."));
    e.font.pointSize = 4;
    e.fitText = true;
    const Document doc = r.layout();
    ASSERT_EQ(doc.page(0).items.size(), 1u);
    EXPECT_EQ(doc.page(0).items[0].font.pointSize, 4);
    EXPECT_TRUE(doc.page(0).items[0].clip);

    // A fitted label placed against the band's right edge keeps its place there when set smaller.
    BandReport direita;
    Element& d = direita.addBand(BandKind::SubDetail, QStringLiteral("B"), 10)
                     .addLabel(QStringLiteral("nome"), {0, 0, 30, 8.2}, QStringLiteral("BANCO DO BRASIL S.A."));
    d.font.pointSize = 10;
    d.align = Align::Right;
    d.alignToBand = true;
    d.fitText = true;
    const Document alinhado = direita.layout();
    ASSERT_FALSE(alinhado.page(0).items.empty());
    for (const DisplayItem& it : alinhado.page(0).items) {
        EXPECT_LT(it.font.pointSize, 10);
        EXPECT_NEAR(it.rectMm.right(), direita.page.contentRectMm().right(), 1e-6);
    }
}

// Line breaking measures whole lines only near the limit: the breaks equal those of measuring every
// candidate line, for texts of several fonts and widths (tabs, repeated blanks, words longer than the line),
// and again when the texts come back.
TEST(FormBands, LineBreaksEqualMeasuringEveryCandidate)
{
    QImage device(1, 1, QImage::Format_ARGB32);
    device.setDotsPerMeterX(qRound(1200 / 0.0254));
    device.setDotsPerMeterY(qRound(1200 / 0.0254));
    auto medindoTudo = [&](const ReportFont& f, const QString& texto, double larguraMm) {
        const QFontMetricsF fm(toQFont(f), &device);
        const double limite = larguraMm * 1200 / 25.4;
        QStringList linhas;
        for (const QString& para : texto.split(u'\n')) {
            QString linha;
            const QStringList palavras = para.split(u' ');
            for (int w = 0; w < palavras.size(); ++w) {
                QString palavra = palavras[w];
                const QString candidata = linha.isEmpty() && w == 0 ? palavra : linha + u' ' + palavra;
                if (fm.horizontalAdvance(candidata) <= limite) {
                    linha = candidata;
                    continue;
                }
                if (!linha.isEmpty())
                    linhas << linha;
                linha.clear();
                while (fm.horizontalAdvance(palavra) > limite && palavra.size() > 1) {
                    int n = 1;
                    while (n < palavra.size() && fm.horizontalAdvance(palavra.left(n + 1)) <= limite)
                        ++n;
                    linhas << palavra.left(n);
                    palavra = palavra.mid(n);
                }
                linha = palavra;
            }
            linhas << linha;
        }
        return linhas;
    };
    const QStringList textos = {
        QStringLiteral("observação longa ").repeated(20),
        QStringLiteral("AV. YPIRANGA, 1000 - TATUAPÉ - A VISTA ATÉ VENCIMENTO; Y T A V W To Ta Yo"),
        QStringLiteral("Cobrar juros de R$ 0,51 por dia de atraso para pagamento a partir de 15/12/2026\nProtestar em 30/12/2026"),
        QStringLiteral("palavra  com   brancos    repetidos e umapalavramuitolongaquenaocabeemlinhanenhuma fim"),
        QStringLiteral(" começa com branco e termina com branco "),
        // A word cut over many lines, between characters of every width.
        QStringLiteral("início ") + QStringLiteral("ÁlIWmi.ç").repeated(75) + QStringLiteral(" fim"),
        // A tab's width depends on where it stands in the line.
        QStringLiteral("Produto\tQuantidade\tValor unitário\tTotal\nPicanha bovina resfriada\t12,500 kg\tR$ 89,90\tR$ "
                       "1.123,75\nContrafilé\t8 kg\tR$ 59,90\tR$ 479,20\nJuros:\tR$ 0,51 ao dia\tMulta:\t2%\tDesconto:\tR$ 5,00"),
    };
    TextMetrics tm;
    for (int volta = 0; volta < 2; ++volta)
        for (const ReportFont& f : {ReportFont{QStringLiteral("Arial"), 7, false}, ReportFont{QStringLiteral("Arial"), 10, true},
                                    ReportFont{QStringLiteral("Courier New"), 9, false}})
            for (double largura : {12.0, 33.3, 60.0, 70.0, 90.0, 131.0})
                for (const QString& texto : textos)
                    EXPECT_EQ(tm.wrap(f, texto, largura), medindoTudo(f, texto, largura))
                        << f.pointSize << " " << largura << " " << texto.toStdString();
}

// A word wider than its line is cut between characters: a character outside the Basic Multilingual Plane
// (two UTF-16 units) is never split across two lines, whatever the width.
TEST(FormBands, AWordCutAcrossLinesNeverSplitsACharacter)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString matematico = QString::fromUtf8("\xF0\x9D\x90\x80");  // MATHEMATICAL BOLD CAPITAL A
    const QString palavras[] = {QString(7, u'A') + emoji + QString(3, u'B') + emoji + emoji + QStringLiteral("C"),
                                matematico.repeated(12), QStringLiteral("A") + emoji.repeated(9)};
    ReportFont fonte;
    fonte.pointSize = 10;
    TextMetrics tm;
    for (const QString& palavra : palavras)
        for (const double largura : {1.0, 2.5, 4.0, 6.5, 9.0}) {
            SCOPED_TRACE(largura);
            QStringList linhas;
            EXPECT_FALSE(tm.wrapWhole(fonte, palavra, largura, linhas));
            EXPECT_EQ(linhas.join(QString()), palavra);
            for (const QString& l : linhas) {
                ASSERT_FALSE(l.isEmpty());
                EXPECT_FALSE(l.front().isLowSurrogate()) << l.toStdString();
                EXPECT_FALSE(l.back().isHighSurrogate()) << l.toStdString();
            }
        }
}

// Nor is a character made of several code points: a flag, an emoji with its skin tone or joined to others, a letter
// followed by its accents written apart. Each line starts where a character starts.
TEST(FormBands, AWordCutAcrossLinesKeepsEachCharacterOfSeveralCodePointsWhole)
{
    const QString palavras[] = {QString::fromUtf8("🇧🇷🇧🇷🇧🇷🇵🇹🇧🇷"), QString::fromUtf8("👍🏽👍🏽👍🏿👍🏽"),
                                QString::fromUtf8("👨‍👩‍👧👨‍👩‍👧👩‍🔧"),
                                QString::fromUtf8("ac\u0327a\u0303oa\u0301gua").repeated(6)};
    TextMetrics tm;
    for (const QString& palavra : palavras)
        for (const double largura : {1.0, 3.0, 5.0, 7.5, 11.0}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(palavra).arg(largura).toStdString());
            QTextBoundaryFinder limites(QTextBoundaryFinder::Grapheme, palavra);
            QStringList linhas;
            tm.wrapWhole(ReportFont{}, palavra, largura, linhas);
            EXPECT_EQ(linhas.join(QString()), palavra);
            qsizetype inicio = 0;
            for (const QString& l : linhas) {
                ASSERT_FALSE(l.isEmpty());
                limites.setPosition(inicio);
                EXPECT_TRUE(limites.isAtBoundary()) << l.toStdString();
                inicio += l.size();
            }
        }
}

namespace {

// A memo's lines as measuring every candidate line whole gives them, with a fresh measure for each text: breaks
// at CR LF, LF and CR, then between words; a word wider than the line is cut after the most characters that fit.
QStringList measuredLines(const ReportFont& f, const QString& text, double widthMm)
{
    if (text.isEmpty())
        return {};
    QImage device(1, 1, QImage::Format_ARGB32);
    device.setDotsPerMeterX(qRound(1200 / 0.0254));
    device.setDotsPerMeterY(qRound(1200 / 0.0254));
    const QFontMetricsF fm(toQFont(f), &device);
    const double limit = widthMm * 1200 / 25.4;
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList lines;
    for (const QString& para : plain.split(u'\n')) {
        QString line;
        const QStringList words = para.split(u' ');
        for (int w = 0; w < words.size(); ++w) {
            QString word = words[w];
            const QString candidate = line.isEmpty() && w == 0 ? word : line + u' ' + word;
            if (fm.horizontalAdvance(candidate) <= limit) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty())
                lines << line;
            while (fm.horizontalAdvance(word) > limit && word.size() > 1) {
                int n = 1;
                while (n < word.size() && fm.horizontalAdvance(word.left(n + 1)) <= limit)
                    ++n;
                lines << word.left(n);
                word = word.mid(n);
            }
            line = word;
        }
        lines << line;
    }
    return lines;
}

// The texts of a page's text items that lie in the horizontal band [left, right), top to bottom.
std::vector<const DisplayItem*> textItems(const Page& p, double left, double right)
{
    std::vector<const DisplayItem*> out;
    for (const DisplayItem& it : p.items)
        if (it.kind == DisplayItem::Kind::Text && it.rectMm.left() >= left - 1e-6 && it.rectMm.left() < right)
            out.push_back(&it);
    std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->rectMm.top() < b->rectMm.top(); });
    return out;
}

}  // namespace

// Memos of every shape, left-aligned or justified, laid out in one report after one another (so that what a
// report keeps of the texts it wrapped before meets each), give the lines of measuring every candidate on its own,
// one line height apart: blank lines and a closing line break included.
TEST(FormBands, MemosOfEveryShapeBreakAsMeasuringEachTextAfresh)
{
    const QString longWord = QStringLiteral("Contrafilé").repeated(12);
    const QString phrase = QStringLiteral("Cobrar juros de R$ 0,51 por dia de atraso a partir de 15/12/2026");
    const QString texts[] = {
        QString(),
        longWord,
        QStringLiteral("a\nb\nc\nd\ne\nf\ng\nh\ni\nj"),
        phrase + QStringLiteral("\r\n\r\nProtestar em 30/12/2026\r\n"),
        phrase + QStringLiteral("\rProtestar\r\rem 30/12/2026"),
        phrase + QStringLiteral("\n\n\nProtestar em 30/12/2026\n"),
        QStringLiteral("\n"),
        QStringLiteral("Produto\tQuantidade\tValor\nPicanha bovina resfriada\t12,500 kg\tR$ 89,90"),
        QString::fromUtf8("AÇÚCAR CRISTAL – ÓLEO DE SOJA – FEIJÃO CARIOCA – ÁGUA MINERAL SEM GÁS – PÃO FRANCÊS"),
        QString::fromUtf8("שלום עולם ואחריו טקסט בעברית ارسال الفاتورة إلى العميل مع text mixed"),
        QString::fromUtf8("cafe\u0301 nao\u0303 a\u0300 vista co\u0302mbinando acentos soltos em palavras longas"),
        phrase.left(phrase.size() - 1) + u'7',
        phrase,
    };
    for (const Align align : {Align::Left, Align::Justify})
        for (const ReportFont& font : {ReportFont{QStringLiteral("Arial"), 9, false}, ReportFont{QStringLiteral("Courier New"), 11, true}})
            for (const double width : {25.0, 47.5, 90.0}) {
                SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(int(align)).arg(font.family).arg(width).toStdString());
                BandReport r;
                r.page = PageSetup::a4(Orientation::Portrait, {10, 10, 10, 10});
                std::vector<double> lefts;
                double left = 0;
                for (int i = 0; i < int(std::size(texts)); ++i) {
                    Band& b = r.addBand(BandKind::SubDetail, QStringLiteral("B%1").arg(i), 1);
                    Element& m = b.addMemo(QStringLiteral("M%1").arg(i), {left, 0, width, 1}, {}, texts[i]);
                    m.font = font;
                    m.align = align;
                    lefts.push_back(left);
                    left += 0.25;  // each memo told apart by where it starts
                }
                const Document doc = r.layout();
                TextMetrics fresh;
                const double lh = fresh.lineHeightMm(font);
                for (int i = 0; i < int(std::size(texts)); ++i) {
                    SCOPED_TRACE(i);
                    const QStringList want = measuredLines(font, texts[i], width);
                    QStringList got;
                    for (int p = 0; p < doc.pageCount(); ++p) {
                        const auto items = textItems(doc.page(p), 10 + lefts[size_t(i)], 10 + lefts[size_t(i)] + 0.2);
                        for (size_t k = 0; k < items.size(); ++k) {
                            got << items[k]->text;
                            if (k > 0)
                                EXPECT_NEAR(items[k]->rectMm.top() - items[k - 1]->rectMm.top(), lh, 1e-6) << k;
                        }
                    }
                    EXPECT_EQ(got, want);
                }
            }
}

// A memo longer than a page goes on over the pages after it, every line once, in order, each inside the body of its
// page (above the page footer), the footer on every page.
TEST(FormBands, AMemoLongerThanAPageGoesOnOverTheNextPages)
{
    QStringList paragraphs;
    for (int i = 1; i <= 400; ++i)
        paragraphs << QStringLiteral("linha %1 da observação").arg(i);
    for (const double pageHeight : {297.0, 150.0}) {
        SCOPED_TRACE(pageHeight);
        BandReport r;
        r.page = PageSetup::a4(Orientation::Portrait, {10, 10, 10, 10});
        r.page.paperMm.setHeight(pageHeight);
        r.addBand(BandKind::Title, QStringLiteral("T"), 8).addLabel(QStringLiteral("lT"), {0, 0, 50, 5}, QStringLiteral("título"));
        Band& b = r.addBand(BandKind::SubDetail, QStringLiteral("D"), 10);
        b.addLabel(QStringLiteral("lD"), {0, 0, 30, 5}, QStringLiteral("Observações:"));
        b.addMemo(QStringLiteral("M"), {40, 0, 120, 5}, {}, paragraphs.join(u'\n'));
        r.addBand(BandKind::SubDetail, QStringLiteral("E"), 6).addLabel(QStringLiteral("lE"), {0, 0, 50, 5}, QStringLiteral("depois"));
        r.addBand(BandKind::PageFooter, QStringLiteral("F"), 8).addLabel(QStringLiteral("lF"), {0, 0, 50, 5}, QStringLiteral("rodapé"));
        const Document doc = r.layout();
        ASSERT_GT(doc.pageCount(), 2);
        const double footerTop = pageHeight - 10 - 8;
        QStringList got;
        for (int p = 0; p < doc.pageCount(); ++p) {
            SCOPED_TRACE(p);
            for (const DisplayItem* it : textItems(doc.page(p), 50, 60)) {
                got << it->text;
                EXPECT_LE(it->rectMm.bottom(), footerTop + 1e-6) << it->text.toStdString();
                EXPECT_GE(it->rectMm.top(), 10 - 1e-6);
            }
            EXPECT_NE(findText(doc.page(p), QStringLiteral("rodapé")), nullptr);
        }
        EXPECT_EQ(got, paragraphs);
        // What follows the memo comes after its last line.
        const int last = pageOf(doc, paragraphs.last());
        ASSERT_EQ(pageOf(doc, QStringLiteral("depois")), last);
        EXPECT_GT(findText(doc.page(last), QStringLiteral("depois"))->rectMm.top(),
                  findText(doc.page(last), paragraphs.last())->rectMm.top());
    }
}
