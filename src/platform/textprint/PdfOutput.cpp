#include "platform/textprint/PdfOutput.h"
#include "platform/PlatformText.h"

#include "platform/files/PrivateFile.h"
#include "platform/textprint/PagePainter.h"
#include "platform/textprint/TextPrintError.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>

namespace zorla::textprint {

void writePdf(const TextPagePrinter& printer, const QString& fileName)
{
    if (printer.pages().empty())
        throw TextPrintError(platformText(PlatformMsg::NoPagesToPrint));
    QFile file;
    QString whyNot;  // the user chose the name: a new private file, or a regular file of the user's own
    if (files::openForWriting(file, fileName, files::IfExists::ReplaceOwn, &whyNot).isEmpty())
        throw TextPrintError(platformText(PlatformMsg::CannotWriteFileReason).arg(fileName, whyNot));

    const PagePainter pages(printer);
    // Written through the descriptor, which keeps the system's reason when a write fails (a full disk).
    files::DescriptorWriter device(file.handle());
    QPdfWriter writer(&device);
    writer.setCreator(QStringLiteral("zorla"));
    writer.setPageSize(pages.pageSize());
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    pages.reportOffPaper(pages.pageInches(), QStringLiteral("PDF ") + fileName);
    QPainter painter;
    if (!painter.begin(&writer))
        throw TextPrintError(platformText(PlatformMsg::CannotWriteFile).arg(fileName));
    for (int i = 0; i < printer.pageCount(); ++i) {
        if (i > 0)
            writer.newPage();
        pages.paint(painter, i, writer.resolution());
    }
    painter.end();
    device.close();
    file.close();
    if (device.failed())
        throw TextPrintError(platformText(PlatformMsg::CannotWriteFileReason).arg(fileName, device.reason()));
    if (file.error() != QFileDevice::NoError)
        throw TextPrintError(platformText(PlatformMsg::CannotWriteFileReason).arg(fileName, file.errorString()));
}

}  // namespace zorla::textprint
