// The preview window: one sheet per page, the shape of the form, with the texts where the form has them.
#include "SampleForm.h"
#include "platform/textprint/PreviewDialog.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>

using namespace zorla::textprint;

namespace {

// Whether any pixel of the rectangle is darker than light grey.
bool hasInk(const QImage& image, const QRect& area)
{
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                return true;
    return false;
}

}  // namespace

TEST(PreviewDialog, ShowsEachPageAsASheetOfTheForm)
{
    TextPagePrinter printer;
    sample::setUpForm(printer);
    printer.open();
    sample::printTwoPages(printer);

    PreviewDialog dialog(printer);
    dialog.show();
    const auto sheets = dialog.pageWidgets();
    ASSERT_EQ(sheets.size(), 2);
    const QLabel* count = dialog.findChild<QLabel*>();
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text(), QStringLiteral("2 páginas"));

    // 8 by 7.33 inches
    const QSize size = sheets[0]->size();
    EXPECT_NEAR(double(size.width()) / size.height(), 576.0 / 528.0, 0.01);

    const double cell = size.width() / 136.0;
    const double line = size.height() / 44.0;
    const auto cells = [&](int l, int firstColumn, int columns) {
        return QRect(int((firstColumn - 1) * cell), int((l - 1) * line), int(columns * cell), int(line));
    };
    const QImage first = sheets[0]->grab().toImage();
    const QImage second = sheets[1]->grab().toImage();
    EXPECT_TRUE(hasInk(first, cells(11, 9, 21)));       // CORTE TRASEIRO BOVINO
    EXPECT_FALSE(hasInk(first, cells(11, 31, 40)));     // the gap before the weight
    EXPECT_FALSE(hasInk(first, cells(20, 1, 136)));     // an empty line
    EXPECT_TRUE(hasInk(second, cells(42, 9, 10)));      // the closing stars
    EXPECT_FALSE(hasInk(second, cells(40, 100, 11)));   // CONTINUA... is on page 1 only
    EXPECT_TRUE(hasInk(first, cells(40, 100, 11)));
}
