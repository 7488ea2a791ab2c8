// The PDF output, read back with poppler: every text at its line and column of the form, as wide as its
// pitch, on pages the size of the form.
#include "support/Poppler.h"
#include "SampleForm.h"
#include "platform/textprint/PdfOutput.h"
#include "platform/textprint/TextPrintError.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <tuple>

using namespace zorla::textprint;
namespace poppler = zorla::test::poppler;

namespace {

// Columns count from 1 in cells of the 17 cpi grid, also for a text printed at another cpi.
struct Placed {
    int column;
    QString text;
    int cpi = 17;
};

// The texts of a row must stand in column order and not overlap, since expectedLayout builds the
// row from left to right.
struct Row {
    int page, line;
    QList<Placed> texts;
};

// The sample as it must read on paper, without accents.
const QList<Row> SampleRows = {
    {1, 2, {{50, "GUIA DE TRANSITO"}}},
    {1, 5, {{9, "CONSIGNATARIO: FRIGORIFICO EXEMPLO LTDA"}}},
    {1, 6, {{9, "DESTINO: SAO PAULO - SP"}}},
    {1, 11, {{9, "CORTE TRASEIRO BOVINO"}, {82, "1.234,500"}, {100, "10,00"}}},
    {1, 12, {{9, "CORTE DIANTEIRO BOVINO"}, {84, "987,250"}, {101, "8,00"}}},
    {1, 30, {{9, "OBS : TRANSPORTE REFRIGERADO"}}},
    {1, 34, {{20, "07", 10}, {30, "Marco", 10}, {50, "2025", 10}}},
    {1, 40, {{100, "CONTINUA..."}}},
    {2, 2, {{50, "GUIA DE TRANSITO"}}},
    {2, 11, {{9, "MIUDOS BOVINOS"}, {84, "500,000"}, {101, "2,00"}}},
    {2, 38, {{82, "2.721,750"}, {100, "20,00"}}},
    {2, 42, {{9, "**********", 10}}},
};

// A PDF point is 1/72 inch, so a column is about 4.235 points wide and a line at 6 per inch is 12
// points high.
constexpr double Cell17 = 72.0 / 17;  // points per column of the 17 cpi grid
constexpr double LineHeight6 = 72.0 / 6;

// Only the page and the order of the rows count here: row.line is not used, so blank lines have no
// entry. WordsSitOnTheirLinesAndColumnsAndStayWithinTheirCells checks the line numbers.
QList<QStringList> expectedLayout(const QList<Row>& rows)
{
    QList<QStringList> pages;
    for (const Row& row : rows) {
        while (pages.size() < row.page)
            pages.append(QStringList());
        QString text;
        for (const Placed& p : row.texts)
            text = text.leftJustified(p.column - 1, u' ') + p.text;
        pages[row.page - 1].append(text);
    }
    return pages;
}

// (page, line, column, word) of every word of the rows, and the cpi it is printed at.
using WordAt = std::tuple<int, int, int, QString>;

// Splits each text at its blanks and gives every word its own column: "GUIA DE TRANSITO" at 50
// becomes GUIA at 50, DE at 55 and TRANSITO at 58.
QList<std::pair<WordAt, int>> expectedWords(const QList<Row>& rows)
{
    QList<std::pair<WordAt, int>> words;
    for (const Row& row : rows)
        for (const Placed& p : row.texts) {
            qsizetype i = 0;
            while (i < p.text.size()) {
                if (p.text.at(i) == u' ') {
                    ++i;
                    continue;
                }
                // indexOf returns -1 when no blank follows, so the last word ends where the text
                // does.
                const qsizetype end = std::min(p.text.indexOf(u' ', i) == -1 ? p.text.size() : p.text.indexOf(u' ', i),
                                               p.text.size());
                words.append({{row.page, row.line, p.column + int(i), p.text.mid(i, end - i)}, p.cpi});
                i = end;
            }
        }
    return words;
}

// The form is set up before open() and the sample printed after it. The printer stays open, so a
// test can change a setting or add a text and write the PDF again.
class PdfOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        sample::setUpForm(printer);
        printer.open();
        sample::printTwoPages(printer);
    }

    QString pdf(const QString& name = QStringLiteral("form.pdf")) const { return dir.filePath(name); }

    QTemporaryDir dir;
    TextPagePrinter printer;
};

}  // namespace

TEST_F(PdfOutputTest, TwoPagesTheSizeOfTheForm)
{
    writePdf(printer, pdf());
    const auto info = poppler::info(pdf());
    EXPECT_EQ(info.pages, 2);
    // 136 columns at 17 cpi are 576 points, and 44 lines of 12 points are 528.
    EXPECT_NEAR(info.pointSize.width(), 136 * Cell17, 0.01);  // 8 inches
    EXPECT_NEAR(info.pointSize.height(), 44 * LineHeight6, 0.01);
}

TEST_F(PdfOutputTest, TextsReadBackAtTheirColumns)
{
    writePdf(printer, pdf());
    EXPECT_EQ(poppler::layoutRows(pdf(), Cell17), expectedLayout(SampleRows));
}

// A word is as wide as its own pitch, but never wider than the cells of the 17 cpi grid it stands on.
TEST_F(PdfOutputTest, WordsSitOnTheirLinesAndColumnsAndStayWithinTheirCells)
{
    writePdf(printer, pdf());
    QList<std::pair<WordAt, double>> actual;
    for (const auto& w : poppler::words(pdf())) {
        // The middle of the word picks the line, so the font's box may be higher or lower than the
        // line itself: a middle at 18 points gives floor(1.5) + 1 = 2. The left edge is rounded
        // instead, as it should lie on a cell boundary give or take a small offset.
        const int line = int(std::floor((w.yMin + w.yMax) / 2 / LineHeight6)) + 1;
        const int column = int(std::lround(w.xMin / Cell17)) + 1;
        actual.append({{w.page, line, column, w.text}, w.xMax - w.xMin});
    }
    auto expected = expectedWords(SampleRows);
    std::sort(actual.begin(), actual.end());  // poppler lists words in its reading order
    std::sort(expected.begin(), expected.end());
    // The loop below indexes both lists together, so a differing count has to end the test here.
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const auto& [page, line, column, word] = expected[i].first;
        SCOPED_TRACE(testing::Message() << "page " << page << " line " << line << " column " << column << " "
                                        << word.toStdString());
        EXPECT_EQ(actual[i].first, expected[i].first);
        // The larger cpi gives the narrower character. "2025" at 10 cpi must measure 4 × 72 / 17 =
        // 16.9 points, not the 28.8 of its own pitch.
        EXPECT_NEAR(actual[i].second, word.size() * 72.0 / std::max(expected[i].second, 17), 0.05);
    }
}

TEST_F(PdfOutputTest, AccentModeDecidesHowAccentsPrint)
{
    const std::pair<AccentMode, QString> cases[] = {
        {AccentMode::WithoutAccents, QStringLiteral("GUIA DE TRANSITO")},
        {AccentMode::Transliterated, QStringLiteral("GUIA DE TRÂNSITO")},
    };
    for (const auto& [mode, title] : cases) {
        // The sample was recorded before the mode changes and is not printed again, so the mode
        // has to take effect when the PDF is written.
        printer.setAcentuacao(mode);
        writePdf(printer, pdf());
        const auto rows = poppler::layoutRows(pdf(), Cell17);
        ASSERT_FALSE(rows.isEmpty());
        // value(0) gives an empty string for a page without rows, so the comparison fails instead
        // of reading past the end.
        EXPECT_EQ(rows[0].value(0).trimmed(), title);
    }
}

TEST_F(PdfOutputTest, PageSizeFollowsLinesColumnsSpacingAndPitch)
{
    struct Case {
        int lines, columns;
        LineSpacing spacing;
        Pitch pitch;
        double widthInches, heightInches;
    };
    // Width is columns divided by pitch and height is lines divided by lines per inch: 155 / 20 =
    // 7.75 and 57 / 8 = 7.125 inches. The 9.2 inches of the second form are 662.4 points, which is
    // why the checks below allow half a point.
    const Case cases[] = {
        {57, 155, LineSpacing::Oito, Pitch::S20cpp, 7.75, 7.125},
        {50, 92, LineSpacing::Seis, Pitch::S10cpp, 9.2, 50 / 6.0},
        {44, 94, LineSpacing::Seis, Pitch::S12cpp, 94 / 12.0, 44 / 6.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines << " x " << c.columns);
        printer.setTamanhoQteLinhas(c.lines);
        printer.setTamanhoQteColunas(c.columns);
        printer.setTamanhoQteLPP(c.spacing);
        printer.setFonteTamanhoPadrao(c.pitch);
        // A text inside every form: the sample's texts would run on past the narrower ones and widen the sheet.
        printer.open();
        printer.ImpF(1, 1, QStringLiteral("X"), 0);
        writePdf(printer, pdf());
        const auto info = poppler::info(pdf());
        EXPECT_NEAR(info.pointSize.width(), c.widthInches * 72, 0.5);  // Qt sizes PDF pages in whole points
        EXPECT_NEAR(info.pointSize.height(), c.heightInches * 72, 0.5);
    }
}

TEST_F(PdfOutputTest, LinesFollowTheLineSpacing)
{
    printer.setTamanhoQteLPP(LineSpacing::Oito);
    writePdf(printer, pdf());
    const auto words = poppler::words(pdf());
    const auto obs = std::find_if(words.begin(), words.end(), [](const auto& w) { return w.text == u"OBS"; });
    ASSERT_NE(obs, words.end());
    EXPECT_EQ(int(std::floor((obs->yMin + obs->yMax) / 2 / 9.0)) + 1, 30);  // 9 points a line
}

TEST_F(PdfOutputTest, NothingToWriteOrNowhereToWriteIsAnError)
{
    // The directory "missing" does not exist, and writePdf must report that instead of creating
    // it.
    EXPECT_THROW(writePdf(printer, dir.filePath(QStringLiteral("missing/form.pdf"))), TextPrintError);
    TextPagePrinter neverOpened;
    EXPECT_THROW(writePdf(neverOpened, pdf()), TextPrintError);
}

TEST_F(PdfOutputTest, EmphasisPrintsInBold)
{
    // Runs pdffonts anew on each call, so it lists the fonts of the PDF written last.
    const auto fonts = [&] { return poppler::run(QStringLiteral("pdffonts"), {pdf()}); };
    writePdf(printer, pdf());
    // The sample alone uses no bold font, so the bold found below can only come from the text
    // added in between.
    EXPECT_FALSE(fonts().contains(QStringLiteral("Bold")));
    printer.ImpF(20, 9, QStringLiteral("OBSERVAÇÃO GERAL"), 8);
    writePdf(printer, pdf());
    EXPECT_TRUE(fonts().contains(QStringLiteral("DejaVuSansMono-Bold"))) << fonts().toStdString();
}
