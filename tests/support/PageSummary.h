#pragma once
// A page summary: per page, which report rows, filler lines and observation slices stand on which lines,
// and the sums the frame shows, so that a test checks a layout's worked examples without copying its
// position tables.
//
//   page 1: rows 1-16 @16-31; A1-A2 @32-33; sums 1.600,000 / 160,00
//   page 3: rows 35-40 @16-21; fillers @22-31; B1-B2 @32-33; sums 400,000 / 40,00
//
// - A line is row n when its text, from its first non-blank character, starts with the n-th description
//   of the legend (the longest that matches) followed by a blank or the line's end.
// - "CONTINUA..." is reported as "CONTINUA... @n", after what else its line holds, which is read without it.
// - A line of nothing but "x" or nothing but "X" (20 or more) is a filler; the legend may name other
//   filler characters ("*" in the small family, where the filler lines are all asterisks).
// - A line of "*" (20 or more) and blanks is a closing line.
// - A line is slice k of observation X when it equals the k-th piece of L characters of X's text, trimmed,
//   line breaks as blanks (an empty piece cannot be seen and is not reported); the last piece also when it
//   is padded with "X" (or the legend's padding character) to L characters. The legend's prefix ("OBS: ")
//   goes in front of every observation's text before it is cut.
// - Every other line belongs to the frame: the first number in the weight format (",0.000") and the first
//   in the quantity format (",0.00") found there are its sums; "?" when there is none.
// Runs of the same kind on consecutive lines with consecutive numbers are joined.

#include "platform/textprint/TextPagePrinter.h"

#include <QList>
#include <QPair>
#include <QStringList>

namespace zorla::test {

struct SummaryLegend {
    QStringList rows;                            // DESCRICAO of the report rows, in report order
    QList<QPair<QString, QString>> observations; // label ("A") and the whole observation text
    int sliceLength = 120;
    QString fillers = QStringLiteral("xX");  // each alone makes a filler line
    QChar padding = QLatin1Char('X');        // pads the last piece of an observation
    QString prefix;                          // in front of every observation's text
};

QStringList pageSummary(const textprint::TextPagePrinter& printer, const SummaryLegend& legend);

}  // namespace zorla::test
