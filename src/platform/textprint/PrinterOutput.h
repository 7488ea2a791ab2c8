#pragma once
// The recorded pages on a printer of the system, one sheet per page, each the size of the form
// (see PagePainter).

#include "platform/textprint/TextPagePrinter.h"

class QPrinter;

namespace zorla::textprint {

// Prints on the printer the system knows by that name. Throws TextPrintError when there is no such printer
// or there are no pages.
void printOn(const TextPagePrinter& printer, const QString& printerName);

// Prints on a printer set up by the caller (its name or output file); page size and margins are set here.
void printOn(const TextPagePrinter& printer, QPrinter& device);

}  // namespace zorla::textprint
