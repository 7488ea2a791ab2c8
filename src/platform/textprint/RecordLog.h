#pragma once
// The recorded texts as a log, one line per text in the order accepted: what the text grid cannot show
// (font flags, pitch, colour, texts hidden under later ones).
//
//   --- page 1 ---
//   11:9 flags 64 S17cpp "CORTE TRASEIRO BOVINO"
//   34:76 flags 16 S10cpp "07" #ff0000
//
// The colour appears only when the text has one of its own.

#include "platform/textprint/TextPagePrinter.h"

namespace zorla::textprint {

QString renderRecords(const TextPagePrinter& printer);

}  // namespace zorla::textprint
