/*
 * Sends the recorded pages to a system printer. The overload taking a name resolves it to a device
 * and hands over to the other, which sizes the sheet to the form, has text beyond the actual paper
 * reported, and then either leaves the job to the PDF writer or paints page after page with one
 * painter. The failures it detects itself are thrown before the first page is painted.
 */
#include "platform/textprint/PrinterOutput.h"
#include "platform/PlatformText.h"

#include "platform/textprint/Logging.h"
#include "platform/textprint/PagePainter.h"
#include "platform/textprint/PdfOutput.h"
#include "platform/textprint/TextPrintError.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace zorla::textprint {

void printOn(const TextPagePrinter& printer, const QString& printerName)
{
    // Looked up first because setPrinterName() ignores an unknown name, which would leave the job
    // on the default printer.
    if (QPrinterInfo::printerInfo(printerName).isNull())
        throw TextPrintError(platformText(PlatformMsg::PrinterNotFound).arg(printerName));
    QPrinter device(QPrinter::HighResolution);
    device.setPrinterName(printerName);
    printOn(printer, device);
}

void printOn(const TextPagePrinter& printer, QPrinter& device)
{
    if (printer.pages().empty())
        throw TextPrintError(platformText(PlatformMsg::NoPagesToPrint));
    const PagePainter pages(printer);
    // Full page and zero margins together put the painter's origin at the corner of the paper, not
    // of the printable area.
    device.setFullPage(true);
    device.setPageSize(pages.pageSize());
    device.setPageMargins(QMarginsF(0, 0, 0, 0));
    // The printer may hold narrower paper than the sheet asked for: what runs past it is reported.
    pages.reportOffPaper(device.pageLayout().fullRect(QPageLayout::Inch).size(),
                         QStringLiteral("printer ") + device.printerName());
    if (device.outputFormat() == QPrinter::PdfFormat && !device.outputFileName().isEmpty())
        return writePdf(printer, device.outputFileName());  // printed to a file: new and private, never via a link
    QPainter painter;
    if (!painter.begin(&device))
        throw TextPrintError(platformText(PlatformMsg::CannotPrintOn).arg(device.printerName()));
    qCDebug(lcTextPrint) << "printing" << printer.pageCount() << "pages on" << device.printerName();
    for (int i = 0; i < printer.pageCount(); ++i) {
        // begin() already provides the first sheet, so three pages need two calls; calling it for
        // page 0 would eject a blank sheet.
        if (i > 0)
            device.newPage();
        pages.paint(painter, i, device.resolution());
    }
    painter.end();
}

}  // namespace zorla::textprint
