// Printing through QPrinter: a printer the system does not know is an error; a QPrinter set up to write a
// PDF shows what reaches the printer, page by page.
#include "platform/PlatformText.h"
#include "support/Poppler.h"
#include "SampleForm.h"
#include "platform/textprint/PdfOutput.h"
#include "platform/textprint/PrinterOutput.h"
#include "platform/textprint/TextPrintError.h"

#include <gtest/gtest.h>

#include <QPrinter>
#include <QTemporaryDir>

using namespace zorla::textprint;
namespace poppler = zorla::test::poppler;

namespace {

class PrinterOutputTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test writes into a directory
    // that could not be made.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        sample::setUpForm(printer);
        printer.open();
        sample::printTwoPages(printer);
    }

    QTemporaryDir dir;
    TextPagePrinter printer;
};

}  // namespace

TEST_F(PrinterOutputTest, UnknownPrinterNameIsAnError)
{
    try {
        printOn(printer, QStringLiteral("no such printer 7f3a"));
        // Reached only when printOn returns without throwing; an exception of another type also
        // fails the test, as GoogleTest catches it.
        FAIL() << "printed on a printer that does not exist";
    } catch (const TextPrintError& e) {
        EXPECT_EQ(e.message(), zorla::platformText(zorla::PlatformMsg::PrinterNotFound).arg("no such printer 7f3a"));
    }
}

TEST_F(PrinterOutputTest, PrintsEveryPageOnTheFormSizeAsThePdfDoes)
{
    QPrinter device(QPrinter::HighResolution);
    device.setOutputFormat(QPrinter::PdfFormat);
    device.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    // This overload takes a ready device, so no system printer is needed.
    printOn(printer, device);
    writePdf(printer, dir.filePath(QStringLiteral("written.pdf")));

    const auto info = poppler::info(device.outputFileName());
    EXPECT_EQ(info.pages, 2);
    EXPECT_NEAR(info.pointSize.width(), 576, 0.5);
    EXPECT_NEAR(info.pointSize.height(), 528, 0.5);
    // The width of one 17 cpi column in points, about 4.24, by which layoutRows turns positions
    // into columns.
    const double cell = 72.0 / 17;
    const auto printed = poppler::layoutRows(device.outputFileName(), cell);
    // Both outputs must give the same rows on each page, so a change to only one of them shows
    // here.
    EXPECT_EQ(printed, poppler::layoutRows(dir.filePath(QStringLiteral("written.pdf")), cell));
    ASSERT_EQ(printed.size(), 2);
    // Column 50 means 49 blanks before the title. It was recorded as "TRÂNSITO" and loses its
    // accent because setUpForm chooses WithoutAccents.
    EXPECT_EQ(printed[1].value(0), QString(49, u' ') + QStringLiteral("GUIA DE TRANSITO"));
}

TEST_F(PrinterOutputTest, NoPagesIsAnError)
{
    // Without open() there is no page to print, unlike the fixture's own printer.
    TextPagePrinter neverOpened;
    QPrinter device;
    device.setOutputFormat(QPrinter::PdfFormat);
    device.setOutputFileName(dir.filePath(QStringLiteral("none.pdf")));
    EXPECT_THROW(printOn(neverOpened, device), TextPrintError);
}
