#pragma once
// The paper check: a document written to PDF once and read back word by word (`pdftotext -bbox`) against
// its text copy. The sheet is the truth: a text copy that looks right proves nothing if the paper loses a
// line, prints a word off the sheet or runs one text into another.
//
// Problems reported, one line each:
//   - a sheet wider or longer than the form's paper (TamanhoQteColunas at the default pitch by the printer's
//     paperLines() at its line spacing): a pre-printed form has the size it has;
//   - two texts whose ink overlaps on their line, or starts on one spot, whatever was written first (the later
//     hides the earlier, and the reader can read neither);
//   - a line whose characters on paper differ from the text copy's (a word missing, cut or garbled);
//   - a word whose box leaves the sheet;
//   - two words whose boxes intersect (the lines where two texts overlap are named by the rule above);
//   - a word on paper made of the ink of two texts that start at different columns (two fields with no
//     blank between them read as one word), unless the test declares that pair (`joins`, "left|right" by
//     the two texts, trimmed);
//   - a page of a document of several that holds nothing but its frame and zero totals: every text on it is
//     a zero sum, a filler line ("X", "x", "*"), a label ("OBS:") or the same text at the same place on the
//     page before or after (the frame's own values), and at least one is a zero sum.
// Listed apart, for the golden to document them (run-ons): texts written below the form's last line, and
// texts the form's last column cut, with what it left out.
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

PaperCheck checkPaper(const textprint::TextPagePrinter& printer, const QStringList& joins = {});

}  // namespace zorla::test
