// Texts that start inside the form and run on past its last column: whole in the text copy, the PDF, the
// printer and the preview as far as the paper reaches; what would leave the paper is cut at its edge there
// and reported in a log line, while the text copy keeps it whole.
#include "support/PaperCheck.h"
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
    // A text never takes more than its cells: 6 characters from column 145 stay inside the 150 columns of
    // 17 cpi at 20 cpi and at 10 cpi alike (drawn at the grid's 17 cpi); a seventh runs on by one cell.
    inside.ImpF(2, 145, QStringLiteral("123456"), fontflag::Pitch20);
    EXPECT_EQ(PagePainter(inside).pageInches(), PagePainter(inside).formInches());
    inside.ImpF(3, 145, QStringLiteral("123456"), fontflag::Pitch10);
    EXPECT_EQ(PagePainter(inside).pageInches(), PagePainter(inside).formInches());
    inside.ImpF(4, 145, QStringLiteral("1234567"), fontflag::Pitch10);
    EXPECT_NEAR(PagePainter(inside).pageInches().width(), 151 / 17.0, 1e-9);
    // A line below the form's last one lengthens the sheet down to it; so far and no farther.
    inside.ImpF(49, 1, QStringLiteral("CUIABA"), fontflag::Pitch10);
    EXPECT_NEAR(PagePainter(inside).pageInches().height(), 49 / 6.0, 1e-9);
    inside.ImpF(999, 1, QStringLiteral("X"), 0);
    EXPECT_NEAR(PagePainter(inside).pageInches().height(), PagePainter::LongestSheetInches, 1e-9);
}

// A footer written below the form's last line (line 49 of a 48-line form) prints on the same sheet, which
// the PDF lengthens down to it; a footer font wider than the grid (10 cpi on 17) keeps to its cells, so the
// city never runs into the day. The paper check reads it all back; a line past the longest paper is lost
// there, logged, and the check sees it missing.
TEST_F(RunOnTest, LinesBelowTheFormPrintOnTheirSheet)
{
    TextPagePrinter printer;
    printer.setTamanhoQteLinhas(48);
    printer.setTamanhoQteColunas(136);
    printer.setFonteTamanhoPadrao(Pitch::S17cpp);
    printer.open();
    for (int page = 1; page <= 2; ++page) {
        if (page > 1)
            printer.NovaPagina();
        printer.ImpF(10, 8, QStringLiteral("ITEM %1").arg(page), fontflag::Pitch17);
        printer.ImpF(49, 40, QStringLiteral("CUIABA"), fontflag::Pitch10);
        printer.ImpF(49, 46, QStringLiteral("15"), fontflag::Pitch10);
        printer.ImpF(49, 60, QStringLiteral("Marco"), fontflag::Pitch10);
    }
    TextPrintLog log;
    writePdf(printer, path("footer.pdf"));
    EXPECT_EQ(log.lines(), QStringList{});
    EXPECT_NEAR(poppler::info(path("footer.pdf")).pointSize.height(), 49 * 12.0, 0.5);
    int footers = 0;
    for (const auto& w : poppler::words(path("footer.pdf")))
        if (w.text == QStringLiteral("CUIABA15")) {
            ++footers;
            EXPECT_NEAR(w.xMin, 39 * 72.0 / 17, 0.3);
            EXPECT_NEAR(w.xMax, 47 * 72.0 / 17, 0.3);  // 8 cells of 17 cpi
            EXPECT_EQ(int((w.yMin + w.yMax) / 2 / 12.0) + 1, 49);
        }
    EXPECT_EQ(footers, 2);
    const auto paper = zorla::test::checkPaper(printer);
    EXPECT_EQ(paper.problems, QStringList{});
    EXPECT_EQ(paper.runOns.size(), 6);

    printer.ImpF(200, 1, QStringLiteral("PERDIDO"), 0);
    const auto lost = zorla::test::checkPaper(printer);
    ASSERT_EQ(lost.problems.size(), 1);
    EXPECT_TRUE(lost.problems[0].contains(QStringLiteral("line 200"))) << lost.problems[0].toStdString();
    EXPECT_TRUE(std::any_of(log.lines().begin(), log.lines().end(),
                            [](const QString& l) { return l.contains(QStringLiteral("below the end of the paper")); }));
}
