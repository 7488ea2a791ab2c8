#include "platform/textprint/PdfOutput.h"

#include "platform/textprint/PagePainter.h"
#include "platform/textprint/TextPrintError.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>

namespace zorla::textprint {

void writePdf(const TextPagePrinter& printer, const QString& fileName)
{
    if (printer.pages().empty())
        throw TextPrintError(QStringLiteral("There are no pages to print."));
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw TextPrintError(QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()));

    const PagePainter pages(printer);
    QPdfWriter writer(&file);
    writer.setCreator(QStringLiteral("zorla"));
    writer.setPageSize(pages.pageSize());
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&writer))
        throw TextPrintError(QStringLiteral("Cannot write %1").arg(fileName));
    for (int i = 0; i < printer.pageCount(); ++i) {
        if (i > 0)
            writer.newPage();
        pages.paint(painter, i, writer.resolution());
    }
    painter.end();
    file.close();
    if (file.error() != QFileDevice::NoError)
        throw TextPrintError(QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()));
}

}  // namespace zorla::textprint
