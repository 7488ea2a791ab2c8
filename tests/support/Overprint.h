#pragma once
// Overprints: cells of the text copy (TextGrid) where a later non-blank character covers an earlier non-blank
// one on the same page.
// Blanks never count (the page printer never lets a blank erase). A test names the overlaps it expects and
// fails on any other; a transcription slip in a layout's positions usually shows up here first.
//
//   EXPECT_EQ(overprints(form.RDprint1()), QStringList{});
//   "page 2 line 35 columns 80-84: \"1.234,500\" under \"CAIXA\""

#include "platform/textprint/TextPagePrinter.h"

#include <QStringList>

namespace zorla::test {

// One entry per pair of texts that overlap, with the columns they share: the earlier text, then the one
// printed over it.
QStringList overprints(const textprint::TextPagePrinter& printer);

}  // namespace zorla::test
