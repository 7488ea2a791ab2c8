#pragma once
// Line spacing and pitch of the text page printer. Both are enumerations that layouts also set by ordinal
// (the n-th value counted from 0), so the order of the values is part of the contract.

#include <QString>

namespace zorla::textprint {

// Lines per inch: ordinal 0 is six, ordinal 1 is eight.
enum class LineSpacing { Seis = 0, Oito = 1 };

// Characters per inch. 17 cpi sits at ordinal 3 and 20 cpi at ordinal 4: layouts that pick those ordinals
// widen the page to 136 and 155 columns, which keeps them on a form about 8 inches wide.
enum class Pitch { S10cpp = 0, S12cpp = 1, S15cpp = 2, S17cpp = 3, S20cpp = 4 };

// Throw TextPrintError for an ordinal outside the enumeration.
LineSpacing lineSpacingFromOrdinal(int ordinal);
Pitch pitchFromOrdinal(int ordinal);

int linesPerInch(LineSpacing spacing);
int charactersPerInch(Pitch pitch);
QString pitchName(Pitch pitch);  // "S17cpp"

// The pitch a text's characters are drawn at on a grid of `grid` pitch: its own, but never wider than a cell
// of the grid (10 cpi on a 17 cpi form is drawn at 17 cpi; 20 cpi keeps its narrower characters).
Pitch drawnPitch(Pitch own, Pitch grid);
// The width of one such character in cells of the grid: 1, or less for a narrower pitch.
double cellsPerCharacter(Pitch own, Pitch grid);

}  // namespace zorla::textprint
