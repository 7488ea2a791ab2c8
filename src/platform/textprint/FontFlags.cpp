/*
 * Tests the pitch bits from the lowest up and returns the first match.
 */
#include "platform/textprint/FontFlags.h"

namespace zorla::textprint {

std::optional<Pitch> pitchOfFlags(int flags)
{
    if (flags & fontflag::Pitch10) return Pitch::S10cpp;
    if (flags & fontflag::Pitch12) return Pitch::S12cpp;
    if (flags & fontflag::Pitch17) return Pitch::S17cpp;
    if (flags & fontflag::Pitch20) return Pitch::S20cpp;
    // Its bit is 256, so it is tested last.
    if (flags & fontflag::Pitch15) return Pitch::S15cpp;
    return std::nullopt;
}

}  // namespace zorla::textprint
