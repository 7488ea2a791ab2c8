// Texts that start inside the form and run on past its last column: whole in the text copy, the PDF, the
// printer and the preview as far as the paper reaches; what would leave the paper is cut at its edge there
// and reported in a log line, while the text copy keeps it whole.
#include "support/Poppler.h"
#include "platform/textprint/FontFlags.h"
#include "platform/textprint/PagePainter.h"
#include "platform/textprint/PdfOutput.h"
#include "platform/textprint/PreviewDialog.h"
#include "platform/textprint/PrinterOutput.h"
#include "platform/textprint/TextGrid.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>

using namespace zorla::textprint;
namespace poppler = zorla::test::poppler;

namespace {

// Collects the page printer's log lines while alive.
class TextPrintLog {
public:
    TextPrintLog()
    {
        lines().clear();
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& message) {
            if (context.category && QByteArray(context.category) == "zorla.textprint")
                lines().append(message);
        });
    }
    ~TextPrintLog() { qInstallMessageHandler(previous_); }
    static QStringList& lines()
    {
        static QStringList l;
        return l;
    }

private:
    QtMessageHandler previous_;
};

bool hasInk(const QImage& image, const QRect& area)
{
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                return true;
    return false;
}

constexpr double Cell17 = 72.0 / 17;

class RunOnTest : public ::testing::Test {
protected:
    // The certificates' form: 44 lines of 150 columns at 17 cpi, the year at its last column.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        printer.setTamanhoQteLinhas(44);
        printer.setTamanhoQteColunas(150);
        printer.setFonteTamanhoPadrao(Pitch::S17cpp);
        printer.open();
        printer.ImpF(2, 1, QStringLiteral("CERTIFICADO"), 0);
        printer.ImpF(40, 101, QStringLiteral("05"), 0);
        printer.ImpF(40, 115, QStringLiteral("Fevereiro"), 0);
        printer.ImpF(40, 150, QStringLiteral("2025"), 0);
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
    TextPagePrinter printer;
};

}  // namespace

TEST_F(RunOnTest, ATextAtTheLastColumnPrintsWholeInEveryOutput)
{
    const QString ano = QString(101 - 1, u' ') + QStringLiteral("05") + QString(115 - 103, u' ')
        + QStringLiteral("Fevereiro") + QString(150 - 124, u' ') + QStringLiteral("2025");
    const QStringList expected{QStringLiteral("CERTIFICADO"), ano};
    TextPrintLog log;

    EXPECT_EQ(gridRows(printer.pages()[0], 44, 150).at(39), ano);

    writePdf(printer, path("form.pdf"));
    EXPECT_EQ(poppler::layoutRows(path("form.pdf"), Cell17), QList<QStringList>{expected});
    // The sheet reaches past the form's 150 columns by the three the year runs on.
    EXPECT_NEAR(poppler::info(path("form.pdf")).pointSize.width(), 153 * Cell17, 0.5);

    QPrinter device(QPrinter::HighResolution);
    device.setOutputFormat(QPrinter::PdfFormat);
    device.setOutputFileName(path("printed.pdf"));
    printOn(printer, device);
    EXPECT_EQ(poppler::layoutRows(path("printed.pdf"), Cell17), QList<QStringList>{expected});

    PreviewDialog preview(printer);
    preview.show();
    ASSERT_EQ(preview.pageWidgets().size(), 1);
    const QImage sheet = preview.pageWidgets()[0]->grab().toImage();
    const double cell = sheet.width() / 153.0;
    const double line = sheet.height() / 44.0;
    const auto cells = [&](int l, int first, int count) {
        return QRect(int((first - 1) * cell), int((l - 1) * line), int(count * cell), int(line));
    };
    EXPECT_TRUE(hasInk(sheet, cells(40, 150, 1)));  // "2"
    EXPECT_TRUE(hasInk(sheet, cells(40, 153, 1)));  // "5", past the form's last column
    EXPECT_FALSE(hasInk(sheet, cells(40, 125, 24)));

    EXPECT_EQ(log.lines(), QStringList{}) << "everything fit on the paper";
}

TEST_F(RunOnTest, WhatWouldLeaveThePaperIsCutThereAndReportedWhileTheTextCopyKeepsIt)
{
    // 300 characters at 17 cpi from column 101: 5.88 + 17.6 inches, past the widest paper.
    const QString longo = QString(300, u'X');
    printer.ImpF(10, 101, longo, 0);
    TextPrintLog log;

    EXPECT_EQ(gridRows(printer.pages()[0], 44, 150).at(9), QString(100, u' ') + longo);

    writePdf(printer, path("form.pdf"));
    EXPECT_NEAR(poppler::info(path("form.pdf")).pointSize.width(), PagePainter::WidestSheetInches * 72, 0.5);
    const int fits = int(PagePainter::WidestSheetInches * 17) - 100;  // 155 of the 300
    const QList<QStringList> rows = poppler::layoutRows(path("form.pdf"), Cell17);
    ASSERT_EQ(rows.size(), 1);
    ASSERT_EQ(rows[0].size(), 3) << rows[0].join(u'\n').toStdString();
    // The character that starts right at the edge may be read back, though it leaves no ink on the sheet.
    EXPECT_GE(rows[0][1].trimmed().size(), fits);
    EXPECT_LE(rows[0][1].trimmed().size(), fits + 1);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].contains(QStringLiteral("page 1, line 10, column 101"))) << log.lines()[0].toStdString();
    EXPECT_TRUE(log.lines()[0].contains(QStringLiteral("300 characters"))) << log.lines()[0].toStdString();
    EXPECT_TRUE(log.lines()[0].contains(QStringLiteral("first %1 print").arg(fits))) << log.lines()[0].toStdString();

    // A printer whose paper is narrower than the sheet asked for: the year goes past its edge too.
    log.lines().clear();
    PagePainter narrow(printer);
    EXPECT_EQ(narrow.reportOffPaper(QSizeF(150 / 17.0, narrow.pageInches().height()), QStringLiteral("printer X")), 2);
    EXPECT_EQ(log.lines().size(), 2);
}

TEST_F(RunOnTest, TheSheetKeepsTheFormSizeWhenNothingRunsOn)
{
    TextPagePrinter inside;
    inside.setTamanhoQteLinhas(44);
    inside.setTamanhoQteColunas(150);
    inside.setFonteTamanhoPadrao(Pitch::S17cpp);
    inside.open();
    // Trailing blanks leave no ink and widen nothing.
    inside.ImpF(1, 147, QStringLiteral("2025      "), 0);
    EXPECT_EQ(PagePainter(inside).pageInches(), PagePainter(inside).formInches());
    // Each text reaches as far as its own pitch carries it: 6 characters at 20 cpi from column 145 stay
    // inside the 150 columns of 17 cpi, at 10 cpi they run on.
    inside.ImpF(2, 145, QStringLiteral("123456"), fontflag::Pitch20);
    EXPECT_EQ(PagePainter(inside).pageInches(), PagePainter(inside).formInches());
    inside.ImpF(3, 145, QStringLiteral("123456"), fontflag::Pitch10);
    EXPECT_NEAR(PagePainter(inside).pageInches().width(), 144 / 17.0 + 0.6, 1e-9);
}
