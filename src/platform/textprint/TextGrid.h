#pragma once
// The recorded pages as grids of characters, one cell per (line, column): what the golden files of the print
// layouts hold. Texts are applied in the order they were accepted, one character per cell from their column:
// a later character replaces an earlier one, a blank never erases (a label followed at the same column by a
// text that starts with as many blanks stays visible), a control character shows as "¤". The grid is as wide
// as the page or the longest row, and as long as the page or the last line used.
//
// A text drawn at a narrower pitch than the grid's (Geometry's drawnPitch) takes less room on paper than its
// cells here: where its characters would reach a text that starts further right on its line, that text and
// the ones after it move right in the copy, one blank after it, so that the copy holds every character the
// paper holds, in the paper's order.
//
// renderGrid() layout, per page:
//   === page 1 of 2 · 44 lines · 136 columns ===
//      |         1         2
//      |12345678901234567890
//     1|
//     2|   CERTIFICADO SANITÁRIO
// Trailing blanks are trimmed; pages follow one another without a blank line.

#include "platform/textprint/TextPagePrinter.h"

#include <QStringList>

#include <vector>

namespace zorla::textprint {

// The rows of one page (row 0 is line 1), trailing blanks trimmed, on a grid of `grid` pitch.
QStringList gridRows(const Page& page, int lines, int columns, Pitch grid);
// The column where each record of the page starts in the copy (its own, or further right as above), in the
// order of the page's records.
std::vector<int> copyColumns(const Page& page, Pitch grid);

QString renderGrid(const TextPagePrinter& printer);

}  // namespace zorla::textprint
