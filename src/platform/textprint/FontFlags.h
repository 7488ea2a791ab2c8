#pragma once
// Font flags: the bit set a layout passes with each text. The bits 16, 32, 64, 128 and 256 form the pitch
// group, each choosing a pitch in place of the printer's default; 8 is emphasis and keeps the pitch.
// 64 is the pitch of the body texts (17 cpi, the grid of a 136-column form), 16 a larger one for dates and
// footers, 128 a condensed one; on paper a pitch wider than the grid's is drawn at the grid's (PagePainter).
// Other bits are kept in the record and have no effect on output.

#include "platform/textprint/Geometry.h"

#include <optional>

namespace zorla::textprint {

namespace fontflag {
constexpr int Bold = 8;
constexpr int Pitch10 = 16;
constexpr int Pitch12 = 32;
constexpr int Pitch17 = 64;
constexpr int Pitch20 = 128;
constexpr int Pitch15 = 256;
constexpr int PitchGroup = Pitch10 | Pitch12 | Pitch17 | Pitch20 | Pitch15;
}  // namespace fontflag

// The pitch a flag set chooses; none when it holds no pitch bit. Of several pitch bits the lowest wins.
std::optional<Pitch> pitchOfFlags(int flags);

}  // namespace zorla::textprint
