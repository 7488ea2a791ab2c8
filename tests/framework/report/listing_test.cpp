// The report base and the column listing: layout as display lists (golden files), the rules that place
// the columns, turn the page and leave columns out, the logo, and the listing's preview and PDF.
#include "ReportFrameworkFixture.h"

#include "framework/U_Listagem5.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemDataSet.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Render.h"
#include "support/Golden.h"
#include "support/Poppler.h"

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace zorla;
using namespace zorla::report;

namespace {

// Captions of the header band's labels, in order.
QStringList captions(TF_Listagem5& r)
{
    QStringList out;
    for (const Element& e : r.ColumnHeaderBand1->elements)
        out << e.text;
    return out;
}

// The products as a grid of that kind shows them, with these widths in pixels.
ListedGrid productGrid(GridKind kind, db::DataSet* ds, std::initializer_list<int> widths)
{
    const ListedColumn all[] = {{QStringLiteral("Código"), 0, QStringLiteral("codigo")},
                                {QStringLiteral("Nome"), 0, QStringLiteral("nome")},
                                {QStringLiteral("Preço"), 0, QStringLiteral("preco")},
                                {QStringLiteral("Data"), 0, QStringLiteral("data")}};
    ListedGrid g{kind, ds, {}};
    int i = 0;
    for (int w : widths) {
        // With more than four widths the columns start over, so a fifth one is "Código" again.
        ListedColumn c = all[i++ % 4];
        c.width = w;
        g.columns.push_back(c);
    }
    return g;
}

}  // namespace

// SetUp has made no company current, so there is no logo to find; that has to pass quietly,
// without a message to the user.
TEST_F(ReportFrameworkTest, DefaultReportWithoutLogoHasItsHeaderAndFooter)
{
    TF_Relatorio_Default5 r;
    // The print time appears in the footer, so a fixed one keeps the golden text the same from run
    // to run.
    r.printDateTime = kPrinted;
    const Document doc = r.layout();
    EXPECT_TRUE(test::matchesGolden(doc.toText(), QStringLiteral("golden/default.txt")));
    EXPECT_FALSE(doc.toText().contains(QStringLiteral("image"))) << "no company logo: no picture";
    EXPECT_TRUE(messages.log().isEmpty()) << "and no error";
}

// A report reads the picture once and keeps it, which is why its second layout still shows the 4x2
// image although the database by then holds the 8x8 one. A new report reads it afresh.
TEST_F(ReportFrameworkTest, LogoIsLoadedOncePerReport)
{
    QImage red(4, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    setCompanyLogo(red);
    TF_Relatorio_Default5 r;
    r.printDateTime = kPrinted;
    // The 4 by 2 pixels are stretched to the picture's box of 40 by 16 mm.
    EXPECT_TRUE(r.layout().toText().contains(QStringLiteral("image x=6.35 y=11.00 w=40.00 h=16.00 img1 4x2 stretch")));

    QImage blue(8, 8, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    setCompanyLogo(blue);
    EXPECT_TRUE(r.layout().toText().contains(QStringLiteral("img1 4x2"))) << "the same report keeps its logo";
    TF_Relatorio_Default5 fresh;
    EXPECT_TRUE(fresh.layout().toText().contains(QStringLiteral("img1 8x8")));

    setCompanyLogo({});  // a company without logo
    TF_Relatorio_Default5 none;
    EXPECT_FALSE(none.layout().toText().contains(QStringLiteral("image")));
    // Dropping the connection takes away the source of the logo as well; the layout has to go on
    // without a picture instead of failing.
    db.reset();  // and no database at all
    TF_Relatorio_Default5 noDb;
    EXPECT_FALSE(noDb.layout().toText().contains(QStringLiteral("image")));
}

// If the columns do not fit the portrait band, the page turns to landscape; those that still do
// not fit are left out of header and detail alike. A band is the page width less two margins of
// 6.35 mm: 197.3 mm or 745 px in portrait, 284.3 mm or 1074 px in landscape.
TEST_F(ReportFrameworkTest, ListingGoldens)
{
    QImage logo(6, 3, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    setCompanyLogo(logo);
    struct Case {
        const char* golden;
        GridKind kind;
        std::initializer_list<int> widths;
        Orientation orientation;
        QStringList captions;
    };
    // The first column starts at 1 and the next one 10 px after the end of the last. Widths of 60,
    // 250, 100 and 120 give lefts of 1, 71, 331 and 441, so the last ends at 561. In the third
    // case the fourth column would run from 791 to 1191 and is dropped without taking up room, so
    // the fifth sits at 791 to 891; the sixth, 901 to 1201, is dropped again.
    const Case cases[] = {
        // 561 px of 745: portrait.
        {"golden/listing_portrait.txt", GridKind::Standard, {60, 250, 100, 120}, Orientation::Portrait,
         {"Código", "Nome", "Preço", "Data"}},
        // The fourth column ends at 781 px: landscape, every column.
        {"golden/listing_landscape.txt", GridKind::Standard, {60, 300, 150, 240}, Orientation::Landscape,
         {"Código", "Nome", "Preço", "Data"}},
        // In landscape (1074 px) the fourth and sixth columns end beyond the band; the fifth still fits.
        {"golden/listing_left_out.txt", GridKind::Table, {60, 400, 300, 400, 100, 300}, Orientation::Landscape,
         {"Código", "Nome", "Preço", "Código"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        TF_Listagem5 r;
        r.printDateTime = kPrinted;
        // openProducts() replaces the fixture's query, so a report must be laid out before the
        // next pass opens another one.
        r.CriaRelatorio(productGrid(c.kind, &openProducts(), c.widths));
        r.QRLabel1->text = QStringLiteral("Listagem Produtos");
        EXPECT_EQ(r.page.orientation, c.orientation);
        EXPECT_EQ(captions(r), c.captions);
        // A column left out must vanish from both bands, or values would stand under the wrong
        // caption.
        EXPECT_EQ(r.DetailBand1->elements.size(), std::size_t(c.captions.size()));
        EXPECT_TRUE(test::matchesGolden(r.layout().toText(), QString::fromLatin1(c.golden)));
    }
}

TEST_F(ReportFrameworkTest, ColumnsFollowOneAnotherTenPixelsApart)
{
    TF_Listagem5 r;
    r.CriaRelatorio(productGrid(GridKind::Standard, &openProducts(), {60, 250, 100}));
    const auto& head = r.ColumnHeaderBand1->elements;
    const auto& det = r.DetailBand1->elements;
    ASSERT_EQ(head.size(), 3u);
    // A left is the one before it plus that column's width plus 10: 1 + 60 + 10 = 71, then 71 +
    // 250 + 10 = 331.
    const double lefts[] = {1, 71, 331};
    const double widths[] = {60, 250, 100};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(head[i].rectMm.left(), pxToMm(lefts[i]), 1e-9);
        EXPECT_NEAR(head[i].rectMm.width(), pxToMm(widths[i]), 1e-9);
        EXPECT_EQ(det[i].rectMm.left(), head[i].rectMm.left());
        EXPECT_EQ(det[i].rectMm.width(), head[i].rectMm.width());
        EXPECT_TRUE(head[i].font.bold);
        // The detail element holds the field's name and not a value; one element serves all the
        // rows at layout.
        EXPECT_EQ(det[i].field, QStringList({"codigo", "nome", "preco"})[i]);
    }
}

TEST_F(ReportFrameworkTest, LandscapeKeepsTheFootersDistanceFromTheRightEdge)
{
    TF_Listagem5 portrait, landscape;
    landscape.CriaRelatorio(productGrid(GridKind::Standard, &openProducts(), {60, 300, 150, 240}));
    ASSERT_EQ(landscape.page.orientation, Orientation::Landscape);
    // A4 turned on its side gains 297 - 210 = 87 mm, and the margins stay the same.
    EXPECT_NEAR(landscape.bandWidthMm() - portrait.bandWidthMm(), 87, 1e-9);
    for (const char* name : {"QRLabel5", "QRSysData1", "QRLabel6"}) {
        SCOPED_TRACE(name);
        const Element* p = portrait.element(QString::fromLatin1(name));
        const Element* l = landscape.element(QString::fromLatin1(name));
        // Measured from the element's left edge to the band's right edge, this distance stays the
        // same, so the footer's elements move right by the 87 mm the band gained.
        EXPECT_NEAR(landscape.bandWidthMm() - l->rectMm.left(), portrait.bandWidthMm() - p->rectMm.left(), 1e-9);
    }
    // What prints: the page number ends at the right margin, the lines cross the page.
    landscape.printDateTime = kPrinted;
    const Document doc = landscape.layout();
    bool number = false;
    for (const DisplayItem& it : doc.page(0).items) {
        // The code of the first product prints as "1" too. The height on the page tells the
        // footer's page number from it, as 150 mm down a landscape page of 210 mm lies well below
        // the three rows.
        if (it.text == QStringLiteral("1") && it.rectMm.top() > 150) {
            number = true;
            EXPECT_NEAR(it.rectMm.right(), 297 - 6.35, 1e-6);
        }
        if (it.kind == DisplayItem::Kind::Line)
            EXPECT_NEAR(it.rectMm.width(), 297 - 2 * 6.35, 1e-6);
    }
    // Without this a page lacking the number would pass, since the loop would have nothing to
    // check.
    EXPECT_TRUE(number);
    // The base's title stays centred on the wider band.
    EXPECT_TRUE(doc.toText().contains(QStringLiteral("\"Título do Relatório\"")));
}

TEST_F(ReportFrameworkTest, HiddenColumnsAreLeftOutOfBandedViewsOnly)
{
    for (GridKind kind : {GridKind::Standard, GridKind::Table, GridKind::Banded}) {
        ListedGrid g = productGrid(kind, &openProducts(), {60, 250, 100, 120});
        // Nome and Data are hidden in all three passes; in a Standard or Table grid the flag is
        // ignored and the four columns print.
        g.columns[1].visible = false;
        g.columns[3].visible = false;
        TF_Listagem5 r;
        r.CriaRelatorio(g);
        EXPECT_EQ(captions(r), kind == GridKind::Banded ? QStringList({"Código", "Preço"})
                                                         : QStringList({"Código", "Nome", "Preço", "Data"}));
        // Código ends at 61 and 10 px follow, so Preço starts at 71, where Nome would have been.
        if (kind == GridKind::Banded)
            EXPECT_NEAR(r.ColumnHeaderBand1->elements[1].rectMm.left(), pxToMm(71), 1e-9)
                << "the next shown column takes the hidden one's place";
    }
}

TEST_F(ReportFrameworkTest, WithoutDatasetTheListingHasNoColumns)
{
    TF_Listagem5 r;
    // A column of 2000 px fits neither orientation, so if columns were measured without a dataset
    // the page would turn; it stays in portrait because there is nothing to place.
    r.CriaRelatorio(productGrid(GridKind::Table, nullptr, {60, 2000}));
    EXPECT_TRUE(r.ColumnHeaderBand1->elements.empty());
    EXPECT_TRUE(r.DetailBand1->elements.empty());
    EXPECT_EQ(r.page.orientation, Orientation::Portrait);
    r.printDateTime = kPrinted;
    EXPECT_EQ(r.layout().pageCount(), 1) << "printed even when empty";
}

// The two flags of a case agree in all the rows, so the kind of grid makes no difference: Integer
// and Float go to the right, the other types to the left.
TEST(ListingAlignment, NumbersRightInEveryViewTextsAndDatesLeft)
{
    db::MemDataSet ds;
    struct Case {
        const char* name;
        db::FieldType type;
        bool standard, views;
    };
    const Case cases[] = {{"i", db::FieldType::Integer, true, true},    {"f", db::FieldType::Float, true, true},
                          {"s", db::FieldType::String, false, false},   {"dt", db::FieldType::DateTime, false, false},
                          {"d", db::FieldType::Date, false, false},     {"b", db::FieldType::Boolean, false, false},
                          {"m", db::FieldType::Memo, false, false},     {"t", db::FieldType::Time, false, false}};
    for (const Case& c : cases)
        ds.addField(QString::fromLatin1(c.name), c.type, 10);
    ds.open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const db::Field* f = ds.findField(QString::fromLatin1(c.name));
        EXPECT_EQ(TF_Listagem5::alignsRight(GridKind::Standard, f), c.standard);
        EXPECT_EQ(TF_Listagem5::alignsRight(GridKind::Table, f), c.views);
        EXPECT_EQ(TF_Listagem5::alignsRight(GridKind::Banded, f), c.views);
    }
    EXPECT_FALSE(TF_Listagem5::alignsRight(GridKind::Table, nullptr)) << "a column without field";
}

// On paper, in every kind of grid: a text wider than its column starts at the column's left edge (its end is
// what the column cuts), a number ends at the column's right edge.
TEST_F(ReportFrameworkTest, TextColumnsStartAtTheirLeftEdgeOnPaperAndNumbersEndAtTheirRight)
{
    const QString longo = QStringLiteral("Texto delimitado por ponto e vírgula");
    db::Query q(db.get());
    q.setSql(QStringLiteral("select 1 as codigo, :nome as nome, 1234.5::numeric as preco"));
    q.paramByName(u"nome").setAsString(longo);
    q.open();
    QTemporaryDir dir;
    // The layout measures in millimetres and the PDF's words in points, 72 to the inch, so 1 mm is
    // about 2.83 points.
    constexpr double ptPorMm = 72.0 / 25.4;
    for (GridKind kind : {GridKind::Standard, GridKind::Table, GridKind::Banded}) {
        SCOPED_TRACE(int(kind));
        ListedGrid g{kind, &q, {{QStringLiteral("Código"), 60, QStringLiteral("codigo")},
                                {QStringLiteral("Nome"), 80, QStringLiteral("nome")},
                                {QStringLiteral("Preço"), 100, QStringLiteral("preco")}}};
        TF_Listagem5 r;
        r.printDateTime = kPrinted;
        r.CriaRelatorio(g);
        const Document doc = r.layout();
        QRectF nome, preco;
        for (const DisplayItem& it : doc.page(0).items) {
            // The display list still carries the whole text with its column's rectangle; what is
            // cut shows up in the PDF alone, hence the detour through poppler.
            if (it.text == longo)
                nome = it.rectMm;
            if (it.text == QStringLiteral("1234,5"))
                preco = it.rectMm;
        }
        ASSERT_FALSE(nome.isNull());
        ASSERT_FALSE(preco.isNull());
        const QString path = dir.filePath(QStringLiteral("colunas%1.pdf").arg(int(kind)));
        writePdf(doc, path);
        const QList<test::poppler::Word> palavras = test::poppler::words(path);
        // Looks for the word within the height of the data row, with 2 points of play on either
        // side, so the same word in another band is not taken. An empty word means not found,
        // which the assertion after each call catches.
        const auto palavra = [&](const QString& texto) {
            for (const test::poppler::Word& w : palavras)
                if (w.text == texto && w.yMin > nome.top() * ptPorMm - 2 && w.yMax < nome.bottom() * ptPorMm + 2)
                    return w;
            return test::poppler::Word{};
        };
        const test::poppler::Word inicio = palavra(QStringLiteral("Texto"));
        ASSERT_FALSE(inicio.text.isEmpty()) << "the text's beginning is on the sheet";
        // A tolerance of 1.5 points, about half a millimetre, leaves room for the side bearing of
        // the first letter.
        EXPECT_NEAR(inicio.xMin, nome.left() * ptPorMm, 1.5) << "and starts at the column's left edge";
        const test::poppler::Word numero = palavra(QStringLiteral("1234,5"));
        ASSERT_FALSE(numero.text.isEmpty());
        EXPECT_NEAR(numero.xMax, preco.right() * ptPorMm, 1.5) << "the number ends at its column's right edge";
    }
}

// On paper, a number wider than its column is never printed in part ("78,25" of "12.345.678,25" reads as
// another number): the column is filled with "#". A number that fits still ends at its column's right edge,
// and a caption wider than its number column is cut at its end, starting at the column's left edge.
TEST_F(ReportFrameworkTest, ANumberWiderThanItsColumnPrintsAsHashesAndACaptionIsCutAtItsEnd)
{
    db::Query q(db.get());
    // The first number prints as 12.345.678,25 and is far too wide for 40 px, while 7,5 fits its
    // 60 px easily.
    q.setSql(QStringLiteral("select 12345678.25::numeric as preco, 7.5::numeric as peso"));
    q.open();
    q.field(u"preco").displayFormat = QStringLiteral(",0.00");
    QTemporaryDir dir;
    constexpr double ptPorMm = 72.0 / 25.4;
    for (GridKind kind : {GridKind::Standard, GridKind::Table, GridKind::Banded}) {
        SCOPED_TRACE(int(kind));
        ListedGrid g{kind, &q, {{QStringLiteral("Preço Unitário Médio"), 40, QStringLiteral("preco")},
                                {QStringLiteral("Peso"), 60, QStringLiteral("peso")}}};
        TF_Listagem5 r;
        r.printDateTime = kPrinted;
        r.CriaRelatorio(g);
        const Document doc = r.layout();
        // The columns on the page: where their captions are placed.
        QRectF preco, peso;
        for (const DisplayItem& it : doc.page(0).items) {
            if (it.text == QStringLiteral("Preço Unitário Médio"))
                preco = it.rectMm;
            if (it.text == QStringLiteral("Peso"))
                peso = it.rectMm;
        }
        ASSERT_FALSE(preco.isNull());
        ASSERT_FALSE(peso.isNull());
        const QString path = dir.filePath(QStringLiteral("numeros%1.pdf").arg(int(kind)));
        writePdf(doc, path);
        const QList<test::poppler::Word> palavras = test::poppler::words(path);
        // The words inside a column's horizontal span (with what spills out of it), header and detail alike.
        const auto naColuna = [&](const QRectF& coluna) {
            QStringList out;
            // Overlap and not containment is tested, so a word that begins in the column and runs
            // past its edge is caught as well. The limits of 20 and 80 mm keep the page's header
            // and footer out.
            for (const test::poppler::Word& w : palavras)
                if (w.xMax > coluna.left() * ptPorMm && w.xMin < coluna.right() * ptPorMm && w.yMin > 20 * ptPorMm
                    && w.yMax < 80 * ptPorMm)
                    out << w.text;
            return out;
        };
        const QStringList colunaPreco = naColuna(preco);
        // A single leftover digit would mean that part of the number got printed; the 7,5 lies in
        // the next column and does not count here.
        for (const QString& w : colunaPreco)
            EXPECT_FALSE(w.contains(QRegularExpression(QStringLiteral("\\d")))) << "no digit of the number: " << w.toStdString();
        const auto hashes = std::find_if(palavras.begin(), palavras.end(), [](const test::poppler::Word& w) {
            return w.text.contains(QRegularExpression(QStringLiteral("^#+$")));
        });
        ASSERT_NE(hashes, palavras.end()) << colunaPreco.join(u' ').toStdString();
        EXPECT_GE(hashes->xMin, preco.left() * ptPorMm - 1.5) << "the hashes stay in their column";
        EXPECT_LE(hashes->xMax, preco.right() * ptPorMm + 1.5);
        // The checks in this loop run just for words that are present; the two expectations after
        // it make sure that they are.
        for (const test::poppler::Word& w : palavras) {
            if (w.text == QStringLiteral("Preço"))
                EXPECT_NEAR(w.xMin, preco.left() * ptPorMm, 1.5) << "the caption starts at its column's left edge";
            if (w.text == QStringLiteral("7,5"))
                EXPECT_NEAR(w.xMax, peso.right() * ptPorMm, 1.5) << "a number that fits ends at its column's right edge";
        }
        EXPECT_TRUE(colunaPreco.contains(QStringLiteral("Preço"))) << colunaPreco.join(u' ').toStdString();
        EXPECT_TRUE(naColuna(peso).contains(QStringLiteral("7,5")));
    }
}

// A date or a time wider than its column is never printed in part either: "17/12/20" of "17/12/2026" reads as
// another year, "14:3" of "14:35" as another minute. The column is filled with "#"; one that fits prints whole,
// at its column's left edge.
TEST_F(ReportFrameworkTest, ADateOrTimeWiderThanItsColumnPrintsAsHashes)
{
    db::Query q(db.get());
    // The third date is a day later than the other two, so finding 18/12/2026 on the sheet cannot
    // be mistaken for one of them.
    q.setSql(QStringLiteral("select date '2026-12-17' as dia, timestamp '2026-12-17 14:35:00' as momento, "
                            "date '2026-12-18' as largo"));
    q.open();
    q.field(u"dia").displayFormat = QStringLiteral("dd/mm/yyyy");
    q.field(u"momento").displayFormat = QStringLiteral("dd/mm/yyyy hh:nn");
    q.field(u"largo").displayFormat = QStringLiteral("dd/mm/yyyy");
    QTemporaryDir dir;
    constexpr double ptPorMm = 72.0 / 25.4;
    for (GridKind kind : {GridKind::Standard, GridKind::Table, GridKind::Banded}) {
        SCOPED_TRACE(int(kind));
        ListedGrid g{kind, &q, {{QStringLiteral("D"), 40, QStringLiteral("dia")},
                                {QStringLiteral("M"), 75, QStringLiteral("momento")},
                                {QStringLiteral("L"), 120, QStringLiteral("largo")}}};
        TF_Listagem5 r;
        r.printDateTime = kPrinted;
        r.CriaRelatorio(g);
        const Document doc = r.layout();
        // Keyed by caption, because the values of the narrow columns come out as hashes and cannot
        // be searched for.
        QMap<QString, QRectF> colunas;
        for (const DisplayItem& it : doc.page(0).items)
            if (it.text == u"D" || it.text == u"M" || it.text == u"L")
                colunas[it.text] = it.rectMm;
        ASSERT_EQ(colunas.size(), 3);
        const QString path = dir.filePath(QStringLiteral("datas%1.pdf").arg(int(kind)));
        writePdf(doc, path);
        const QList<test::poppler::Word> palavras = test::poppler::words(path);
        // The detail band's words inside a column's horizontal span, with what spills out of it.
        const auto naColuna = [&](const QString& c) {
            QStringList out;
            const QRectF coluna = colunas.value(c);
            // Starting 1 mm below the caption's rectangle leaves the caption itself out, so what
            // remains are the words of the single row.
            for (const test::poppler::Word& w : palavras)
                if (w.xMax > coluna.left() * ptPorMm && w.xMin < coluna.right() * ptPorMm
                    && w.yMin > (coluna.bottom() + 1) * ptPorMm && w.yMax < 80 * ptPorMm)
                    out << w.text;
            return out;
        };
        for (const QString& c : {QStringLiteral("D"), QStringLiteral("M")}) {
            const QStringList texto = naColuna(c);
            // A timestamp printed as such has a blank in it and gives two words; one word made of
            // hashes alone shows that neither half got through.
            ASSERT_EQ(texto.size(), 1) << c.toStdString() << ": " << texto.join(u' ').toStdString();
            EXPECT_TRUE(texto[0].contains(QRegularExpression(QStringLiteral("^#+$"))))
                << c.toStdString() << ": " << texto[0].toStdString();
        }
        EXPECT_EQ(naColuna(QStringLiteral("L")), QStringList{QStringLiteral("18/12/2026")});
        for (const test::poppler::Word& w : palavras)
            if (w.text == QStringLiteral("18/12/2026"))
                EXPECT_NEAR(w.xMin, colunas.value(QStringLiteral("L")).left() * ptPorMm, 1.5);
    }
}

TEST_F(ReportFrameworkTest, ValuesPrintAsTheFieldsDisplayFormatShowsThem)
{
    db::Query& q = openProducts();
    q.field(u"preco").displayFormat = QStringLiteral(",0.00");
    q.field(u"data").displayFormat = QStringLiteral("dd/mm/yy");
    TF_Listagem5 r;
    r.printDateTime = kPrinted;
    r.CriaRelatorio(productGrid(GridKind::Standard, &q, {60, 250, 100, 120}));
    const QString text = r.layout().toText();
    // The third row holds 3 * 1234.5 = 3703.5 and 5 January plus 3 days, so the formats give
    // 3.703,50 and 08/01/24.
    EXPECT_TRUE(text.contains(QStringLiteral("\"3.703,50\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\"08/01/24\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"Produto 3\"")));
}

// Follows the way from the preview to the file: Preview() opens the window, its Save action opens
// the file dialog, and the PDF written there is read back with the tools.
TEST_F(ReportFrameworkTest, PreviewShowsTheWholePageMaximizedAndSavesAsPdf)
{
    QTemporaryDir dir;
    struct Case {
        std::initializer_list<int> widths;
        const char* size;
        QString header;
    };
    const Case cases[] = {{{60, 250, 100, 120}, "595 x 842 pts (A4)", QStringLiteral("Código Nome Preço Data")},
                          {{60, 300, 150, 240}, "842 x 595 pts (A4)", QStringLiteral("Código Nome Preço Data")}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const QString path = dir.filePath(QStringLiteral("listagem%1.pdf").arg(++n));
        TF_Listagem5 r;
        r.printDateTime = kPrinted;
        // Sixty rows fill two pages in portrait as well as in landscape, so the page break is
        // exercised in both.
        r.CriaRelatorio(productGrid(GridKind::Standard, &openProducts(60), c.widths));
        r.QRLabel1->text = QStringLiteral("Listagem Produtos");

        // The handlers answer the dialogs in the order of the queue. The second has to be queued
        // before Preview() is called, since the Save triggered in the first opens the file dialog
        // while the first is still running.
        modal.enqueue([&](QDialog& d) {
            auto& w = dynamic_cast<PreviewWindow&>(d);
            EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
            EXPECT_EQ(w.windowTitle(), QStringLiteral("Visualização"));
            EXPECT_EQ(w.viewer()->zoomMode(), ReportViewer::ZoomMode::WholePage);
            EXPECT_EQ(w.viewer()->pageCount(), 2);
            EXPECT_EQ(w.status()->text(), QStringLiteral("Página 1 de 2"));
            w.findChild<QAction*>(QStringLiteral("Save"))->trigger();
        });
        modal.enqueue([&](QDialog& d) {
            auto& f = dynamic_cast<QFileDialog&>(d);
            EXPECT_EQ(f.defaultSuffix(), QStringLiteral("pdf"));
            EXPECT_EQ(f.acceptMode(), QFileDialog::AcceptSave);
            f.selectFile(path);
            static_cast<QDialog&>(f).accept();  // the file dialog's own accept, through the base
        });
        r.Preview();
        // An empty queue shows that both dialogs did open.
        EXPECT_EQ(modal.pending(), 0);

        EXPECT_EQ(pdfInfo(path, QStringLiteral("Pages")), QStringLiteral("2"));
        EXPECT_EQ(pdfInfo(path, QStringLiteral("Page size")), QString::fromLatin1(c.size));
        EXPECT_EQ(pdfInfo(path, QStringLiteral("Title")), QStringLiteral("Visualização"));
        const QStringList lines = pdfLines(path);
        // Row 60 holds 60 * 1234.5 = 74070 and 5 January plus 60 days, which in the leap year 2024
        // is 5 March. The footer is looked for with both page numbers.
        for (const QString& s : {QStringLiteral("Listagem Produtos"), c.header, QStringLiteral("1 Produto 1 1234,5 06/01/2024"),
                                 QStringLiteral("60 Produto 60 74070 05/03/2024"),
                                 QStringLiteral("ZORLA - Sistemas Corporativos Emissão: 15/03/2024 14:30:05 Página: 1"),
                                 QStringLiteral("ZORLA - Sistemas Corporativos Emissão: 15/03/2024 14:30:05 Página: 2")})
            EXPECT_TRUE(lines.contains(s)) << s.toStdString() << "\n" << lines.join(u'\n').toStdString();
    }
}

// Home and End, with or without Ctrl, go to the first and last page of the preview.
TEST_F(ReportFrameworkTest, HomeAndEndGoToTheFirstAndLastPageOfThePreview)
{
    TF_Listagem5 r;
    r.printDateTime = kPrinted;
    r.CriaRelatorio(productGrid(GridKind::Standard, &openProducts(120), {60, 250, 100, 120}));
    std::vector<int> paginas;
    modal.enqueue([&](QDialog& d) {
        auto& w = dynamic_cast<PreviewWindow&>(d);
        w.activateWindow();
        // An ASSERT in a lambda leaves just the lambda; too few pages are then recorded, and the
        // size check after Preview() stops the test.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        // With at least three pages, End cannot be mistaken for a step to the next page.
        ASSERT_GE(w.viewer()->pageCount(), 3);
        paginas.push_back(w.viewer()->page());
        for (const auto& [tecla, modificador] : {std::pair{Qt::Key_End, Qt::NoModifier}, std::pair{Qt::Key_Home, Qt::NoModifier},
                                                 std::pair{Qt::Key_End, Qt::ControlModifier},
                                                 std::pair{Qt::Key_Home, Qt::ControlModifier}}) {
            QTest::keyClick(w.viewer(), tecla, modificador);
            paginas.push_back(w.viewer()->page());
        }
        // The page count goes in last, so the final comparison can take it as the expected last
        // page and leave it out of the pages visited.
        paginas.push_back(w.viewer()->pageCount());
    });
    r.Preview();
    ASSERT_EQ(paginas.size(), 6u);
    const int ultima = paginas.back();
    EXPECT_EQ(std::vector<int>(paginas.begin(), paginas.end() - 1), (std::vector<int>{1, ultima, 1, ultima, 1}));
}

// Here CriaRelatorio() reads a live grid: the dataset comes through its data source, and captions,
// widths and visibility come from its columns.
TEST_F(ReportFrameworkTest, AScreensGridListsItsDatasetAndColumns)
{
    db::DataSource source(&openProducts());
    ui::DbGrid grid(ui::DbGrid::Kind::Banded);
    grid.setDataSource(&source);
    grid.addColumn(QStringLiteral("codigo"), QStringLiteral("Código"), 60);
    grid.addColumn(QStringLiteral("nome"), QStringLiteral("Nome"), 250).visible = false;
    grid.addColumn(QStringLiteral("preco"), QStringLiteral("Preço"), 100);
    grid.applyColumns();
    TF_Listagem5 r;
    r.CriaRelatorio(grid);
    EXPECT_EQ(captions(r), QStringList({"Código", "Preço"}));
    ASSERT_EQ(r.DetailBand1->elements.size(), 2u);
    EXPECT_NEAR(r.ColumnHeaderBand1->elements[1].rectMm.width(), pxToMm(100), 1e-9);
    r.printDateTime = kPrinted;
    EXPECT_TRUE(r.layout().toText().contains(QStringLiteral("Preço")));

    // A grid without a data source has no dataset, so the outcome is the same as for a null one:
    // no columns.
    ui::DbGrid unbound;
    unbound.addColumn(QStringLiteral("codigo"), QStringLiteral("Código"), 60);
    TF_Listagem5 empty;
    empty.CriaRelatorio(unbound);
    EXPECT_TRUE(empty.ColumnHeaderBand1->elements.empty());
}

// A screen's column that the grid widens for its values and caption (a date and time in a column designed narrower,
// a caption wider than its designed width) prints them whole: what fits on the screen fits on paper, never "#" in
// place of a date the screen shows, never a caption cut.
TEST_F(ReportFrameworkTest, WhatAScreensGridShowsWholePrintsWhole)
{
    db::Query q(db.get());
    q.setSql(QStringLiteral("select timestamp '2026-12-17 14:35:00' + n * interval '1 day' as data_criacao, "
                            "'ACME ' || n as fornecedor from generate_series(1, 3) n"));
    q.open();
    q.field(u"data_criacao").displayFormat = QStringLiteral("dd/mm/yyyy hh:nn");
    db::DataSource source(&q);
    for (ui::DbGrid::Kind kind : {ui::DbGrid::Kind::Standard, ui::DbGrid::Kind::Table, ui::DbGrid::Kind::Banded}) {
        SCOPED_TRACE(int(kind));
        ui::DbGrid grid(kind);
        grid.resize(600, 200);
        // 40 and 30 px are too narrow for a date with its time and for the captions, so a report
        // that took these designed widths would print hashes and cut captions.
        grid.addColumn(QStringLiteral("data_criacao"), QStringLiteral("Data Criação"), 40);
        grid.addColumn(QStringLiteral("fornecedor"), QStringLiteral("Fornecedor"), 30);
        grid.setDataSource(&source);
        grid.applyColumns();
        q.close();
        q.open();
        q.field(u"data_criacao").displayFormat = QStringLiteral("dd/mm/yyyy hh:nn");
        // Checks the premise: if the grid had not widened the column, the paper would have nothing
        // to keep up with.
        ASSERT_GT(grid.columnWidth(0), 40) << "the screen shows the dates whole";
        TF_Listagem5 r;
        r.printDateTime = kPrinted;
        r.CriaRelatorio(grid);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tela.pdf"));
        writePdf(r.layout(), path);
        QStringList palavras;
        for (const test::poppler::Word& w : test::poppler::words(path))
            palavras << w.text;
        // The PDF's words are split at blanks, so a date with its time and "Data Criação" are
        // looked for in pieces. The dates are 17 December plus 1, 2 and 3 days.
        for (const char* inteira : {"18/12/2026", "19/12/2026", "20/12/2026", "14:35", "Data", "Criação", "Fornecedor", "ACME"})
            EXPECT_TRUE(palavras.contains(QString::fromUtf8(inteira))) << inteira << " in " << palavras.join(u' ').toStdString();
        EXPECT_TRUE(palavras.filter(QRegularExpression(QStringLiteral("^#+$"))).isEmpty()) << palavras.join(u' ').toStdString();
    }
}
