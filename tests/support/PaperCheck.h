#pragma once
// The paper check: a document written to PDF once and read back word by word (`pdftotext -bbox`) against
// its text copy. The sheet is the truth: a text copy that looks right proves nothing if the paper loses a
// line, prints a word off the sheet or runs one text into another.
//
// Problems reported, one line each:
//   - a line whose characters on paper differ from the text copy's (a word missing, cut or garbled);
//   - a word whose box leaves the sheet;
//   - two words whose boxes intersect, unless the text copy has the two texts over the same cells (an
//     overprint the test names with overprints(): the only overwrites a layout may declare);
//   - a text written below the form's last line or past its last column (a run-on): these are listed apart,
//     for the golden to document them.
//
//   const auto check = zorla::test::checkPaper(form.RDprint1());
//   EXPECT_EQ(check.problems, QStringList{});

#include "platform/textprint/TextPagePrinter.h"

#include <QStringList>

namespace zorla::test {

struct PaperCheck {
    QStringList problems;
    QStringList runOns;  // "page 1 line 50 columns 150-153 of 150: \"2025\""
};

PaperCheck checkPaper(const textprint::TextPagePrinter& printer);

}  // namespace zorla::test
