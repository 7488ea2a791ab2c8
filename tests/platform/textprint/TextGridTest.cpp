// The text grid of the recorded pages: how texts over the same cells combine, how far the grid reaches, and
// the golden of a two-page form.
#include "SampleForm.h"
#include "platform/textprint/RecordLog.h"
#include "platform/textprint/TextGrid.h"
#include "support/Golden.h"

#include <gtest/gtest.h>

using namespace zorla::textprint;

namespace {

struct Text {
    int line, column;
    QString text;
};

Page pageOf(const QList<Text>& texts)
{
    Page page;
    for (const Text& t : texts)
        page.records.push_back({t.line, t.column, t.text, 64, Pitch::S17cpp, QColor()});
    return page;
}

}  // namespace

TEST(TextGrid, LaterTextsOverwriteAndBlanksNeverErase)
{
    struct Case {
        const char* name;
        QList<Text> texts;
        QString row;
    };
    const Case cases[] = {
        {"label stays under a blank-led value",
         {{1, 3, "OBS : "}, {1, 3, "      TRANSPORTE"}},
         "  OBS : TRANSPORTE"},
        {"later text replaces earlier characters", {{1, 1, "ABCDEF"}, {1, 3, "xy"}}, "ABxyEF"},
        {"blanks inside a text leave what is under them", {{1, 1, "ABCDEF"}, {1, 1, "1  4"}}, "1BC4EF"},
        {"earlier text does not cover a later one", {{1, 4, "LATER"}, {1, 1, "A"}}, "A  LATER"},
        {"control characters show as a mark", {{1, 1, "A\tB\rC"}}, "A¤B¤C"},
        {"accents are kept as recorded", {{1, 1, "SÃO JOSÉ"}}, "SÃO JOSÉ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gridRows(pageOf(c.texts), 1, 20, Pitch::S17cpp).value(0), c.row);
    }
}

TEST(TextGrid, ReachesThePageOrTheFarthestText)
{
    // Texts may run past the last column and lie below the last line; the grid keeps them.
    const QStringList rows = gridRows(pageOf({{2, 9, "ABCDE"}, {46, 1, "X"}}), 44, 10, Pitch::S17cpp);
    ASSERT_EQ(rows.size(), 46);
    EXPECT_EQ(rows[1], "        ABCDE");
    EXPECT_EQ(rows[45], "X");
    EXPECT_EQ(rows[0], "");

    EXPECT_EQ(gridRows(Page{}, 3, 10, Pitch::S17cpp), (QStringList{"", "", ""}));
}

TEST(TextGrid, TwoPageFormMatchesItsGolden)
{
    TextPagePrinter printer;
    sample::setUpForm(printer);
    printer.open();
    sample::printTwoPages(printer);
    EXPECT_TRUE(zorla::test::matchesGolden(printer, "goldens/two_page_form.txt"));
    EXPECT_TRUE(zorla::test::matchesGolden(renderRecords(printer), "goldens/two_page_form_records.txt"));
}
