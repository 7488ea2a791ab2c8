// The sheet is the form's paper: as wide as the form's columns and as long as its paper's lines, in the PDF,
// the printer and the preview. A text that would run past the form's last column is cut there (where its ink
// lands: a narrower pitch holds more characters), logged with what it left out, and the text copy shows the
// same cut and lists it; a footer the form places below its last line prints when the form's paper holds it,
// and is lost on paper (logged, and seen missing by the paper check) when it does not.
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
    // The certificates' form: 44 lines of 153 columns at 17 cpi, the year in its last four.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        printer.setTamanhoQteLinhas(44);
        printer.setTamanhoQteColunas(153);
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

TEST_F(RunOnTest, ATextUpToTheLastColumnPrintsWholeInEveryOutput)
{
    const QString ano = QString(101 - 1, u' ') + QStringLiteral("05") + QString(115 - 103, u' ')
        + QStringLiteral("Fevereiro") + QString(150 - 124, u' ') + QStringLiteral("2025");
    const QStringList expected{QStringLiteral("CERTIFICADO"), ano};
    TextPrintLog log;

    EXPECT_EQ(gridRows(printer.pages()[0], 44, 153, Pitch::S17cpp).at(39), ano);

    writePdf(printer, path("form.pdf"));
    EXPECT_EQ(poppler::layoutRows(path("form.pdf"), Cell17), QList<QStringList>{expected});
    EXPECT_NEAR(poppler::info(path("form.pdf")).pointSize.width(), 153 * Cell17, 0.5);
    EXPECT_NEAR(poppler::info(path("form.pdf")).pointSize.height(), 44 * 12.0, 0.5);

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
    EXPECT_TRUE(hasInk(sheet, cells(40, 153, 1)));  // "5", in the form's last column
    EXPECT_FALSE(hasInk(sheet, cells(40, 125, 24)));

    EXPECT_EQ(log.lines(), QStringList{}) << "everything fit on the paper";
}

// The form's last column cuts a text where its ink would pass it, whatever the pitch: 17 cpi keeps a
// character a cell, 20 cpi more, 10 cpi (drawn at the grid's 17) the same as 17. The cut is logged once with
// what prints and what is left out; the text copy shows it and the paper check lists it; the PDF keeps the
// form's width.
TEST_F(RunOnTest, TheFormsLastColumnCutsATextWhereItsInkWouldPassIt)
{
    struct Case {
        const char* name;
        int line, column, flags;
        QString text, kept, out;
    };
    const QString longo = QStringLiteral("ÁGUAS CLARAS DISTRIBUIDORA DE CARNES");  // 36 characters
    const Case cases[] = {
        {"17 cpi: a character a cell", 10, 131, fontflag::Pitch17, longo, QStringLiteral("ÁGUAS CLARAS DISTRIBUID"),
         QStringLiteral("ORA DE CARNES")},
        // 23 cells of 17 cpi hold 23 × 20 / 17 = 27.05 characters of 20 cpi.
        {"20 cpi: more characters in the same cells", 11, 131, fontflag::Pitch20, longo,
         QStringLiteral("ÁGUAS CLARAS DISTRIBUIDORA"), QStringLiteral("DE CARNES")},
        {"10 cpi, drawn at 17", 12, 131, fontflag::Pitch10, longo, QStringLiteral("ÁGUAS CLARAS DISTRIBUID"),
         QStringLiteral("ORA DE CARNES")},
        {"a text that ends in the last column is whole", 13, 118, fontflag::Pitch17, longo, longo, QString()},
        {"a cut does not end on a blank", 14, 141, fontflag::Pitch17, longo, QStringLiteral("ÁGUAS CLARAS"),
         QStringLiteral("DISTRIBUIDORA DE CARNES")},
    };
    TextPrintLog log;
    QStringList logged;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(printer.ImpF(c.line, c.column, c.text, c.flags));
        const TextRecord& r = printer.pages()[0].records.back();
        EXPECT_EQ(r.text, c.kept);
        EXPECT_EQ(r.pastEdge, c.out);
        if (!c.out.isEmpty())
            logged << QStringLiteral("page 1, line %1, column %2: \"%3\" prints, \"%4\" is left out: the form ends at "
                                     "column 153")
                          .arg(c.line)
                          .arg(c.column)
                          .arg(c.kept, c.out);
        EXPECT_EQ(gridRows(printer.pages()[0], 44, 153, Pitch::S17cpp).at(c.line - 1).trimmed(), c.kept);
    }
    // Each cut once, when the page is finished.
    printer.close();
    EXPECT_EQ(log.lines(), logged);
    const auto paper = zorla::test::checkPaper(printer);
    EXPECT_EQ(paper.problems, QStringList{});
    EXPECT_EQ(paper.runOns,
              (QStringList{
                  R"(page 1 line 10 column 131, cut at the form's last column (153): "ÁGUAS CLARAS DISTRIBUID", left out "ORA DE CARNES")",
                  R"(page 1 line 11 column 131, cut at the form's last column (153): "ÁGUAS CLARAS DISTRIBUIDORA", left out "DE CARNES")",
                  R"(page 1 line 12 column 131, cut at the form's last column (153): "ÁGUAS CLARAS DISTRIBUID", left out "ORA DE CARNES")",
                  R"(page 1 line 14 column 141, cut at the form's last column (153): "ÁGUAS CLARAS", left out "DISTRIBUIDORA DE CARNES")",
              }));
    writePdf(printer, path("form.pdf"));
    EXPECT_NEAR(poppler::info(path("form.pdf")).pointSize.width(), 153 * Cell17, 0.5);
}

// The printer's paper may be smaller than the sheet: what runs past it is reported.
TEST_F(RunOnTest, APrinterWithNarrowerPaperReportsWhatItCannotHold)
{
    TextPrintLog log;
    PagePainter narrow(printer);
    EXPECT_EQ(narrow.reportOffPaper(QSizeF(150 / 17.0, narrow.pageInches().height()), QStringLiteral("printer X")), 1);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].contains(QStringLiteral("page 1, line 40, column 150"))) << log.lines()[0].toStdString();
}

TEST_F(RunOnTest, TheSheetIsTheFormsPaperWhateverItHolds)
{
    TextPagePrinter inside;
    inside.setTamanhoQteLinhas(44);
    inside.setTamanhoQteColunas(150);
    inside.setFonteTamanhoPadrao(Pitch::S17cpp);
    inside.open();
    inside.ImpF(1, 147, QStringLiteral("2025      "), 0);
    EXPECT_EQ(PagePainter(inside).pageInches(), PagePainter(inside).formInches());
    inside.ImpF(4, 145, QStringLiteral("1234567"), fontflag::Pitch10);
    inside.ImpF(2, 1, QString(300, u'X'), fontflag::Pitch20);
    EXPECT_EQ(PagePainter(inside).pageInches(), PagePainter(inside).formInches());
    inside.ImpF(49, 1, QStringLiteral("CUIABA"), fontflag::Pitch10);
    inside.ImpF(999, 1, QStringLiteral("X"), 0);
    EXPECT_EQ(PagePainter(inside).pageInches(), PagePainter(inside).formInches());
    // A form whose paper holds lines below its last one: the sheet is that paper; open() forgets it.
    inside.setPaperLines(49);
    EXPECT_NEAR(PagePainter(inside).pageInches().height(), 49 / 6.0, 1e-9);
    inside.setPaperLines(40);
    EXPECT_EQ(PagePainter(inside).pageInches(), PagePainter(inside).formInches());
    inside.setPaperLines(49);
    inside.open();
    EXPECT_EQ(inside.paperLines(), 44);
}

// A footer written below the form's last line (line 49 of a 48-line form) prints on the same sheet when the
// form's paper holds it; a footer font wider than the grid (10 cpi on 17) keeps to its cells. The paper
// check reads it all back and lists the footer; on paper that ends at the form's last line the footer is
// lost, logged, and the check sees it missing.
TEST_F(RunOnTest, LinesBelowTheFormPrintWhereItsPaperHoldsThem)
{
    TextPagePrinter printer;
    printer.setTamanhoQteLinhas(48);
    printer.setTamanhoQteColunas(136);
    printer.setFonteTamanhoPadrao(Pitch::S17cpp);
    printer.open();
    printer.setPaperLines(49);
    for (int page = 1; page <= 2; ++page) {
        if (page > 1)
            printer.NovaPagina();
        printer.ImpF(10, 8, QStringLiteral("ITEM %1").arg(page), fontflag::Pitch17);
        printer.ImpF(49, 40, QStringLiteral("CUIABA"), fontflag::Pitch10);
        printer.ImpF(49, 47, QStringLiteral("15"), fontflag::Pitch10);
        printer.ImpF(49, 60, QStringLiteral("Marco"), fontflag::Pitch10);
    }
    TextPrintLog log;
    writePdf(printer, path("footer.pdf"));
    EXPECT_EQ(log.lines(), QStringList{});
    EXPECT_NEAR(poppler::info(path("footer.pdf")).pointSize.height(), 49 * 12.0, 0.5);
    int footers = 0;
    for (const auto& w : poppler::words(path("footer.pdf")))
        if (w.text == QStringLiteral("CUIABA")) {
            ++footers;
            EXPECT_NEAR(w.xMin, 39 * 72.0 / 17, 0.3);
            EXPECT_NEAR(w.xMax, 45 * 72.0 / 17, 0.3);  // 6 cells of 17 cpi
            EXPECT_EQ(int((w.yMin + w.yMax) / 2 / 12.0) + 1, 49);
        }
    EXPECT_EQ(footers, 2);
    const auto paper = zorla::test::checkPaper(printer);
    EXPECT_EQ(paper.problems, QStringList{});
    EXPECT_EQ(paper.runOns.size(), 6);

    printer.setPaperLines(0);
    const auto lost = zorla::test::checkPaper(printer);
    EXPECT_EQ(lost.problems.size(), 2) << lost.problems.join(u'\n').toStdString();
    EXPECT_TRUE(std::all_of(lost.problems.begin(), lost.problems.end(),
                            [](const QString& p) { return p.contains(QStringLiteral("line 49")); }));
    EXPECT_TRUE(std::any_of(log.lines().begin(), log.lines().end(),
                            [](const QString& l) { return l.contains(QStringLiteral("below the end of the paper")); }));
}
