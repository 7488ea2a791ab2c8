#pragma once
// The recorded pages as a PDF file, one PDF page per page, each the size of the form (see PagePainter).

#include "platform/textprint/TextPagePrinter.h"

namespace zorla::textprint {

// Throws TextPrintError when there are no pages or the file cannot be written.
void writePdf(const TextPagePrinter& printer, const QString& fileName);

}  // namespace zorla::textprint
