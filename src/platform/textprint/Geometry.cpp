/*
 * Checks layout ordinals before they become enumerators, and turns spacings and pitches into the
 * per-inch numbers that page measurements divide by.
 */
#include "platform/textprint/Geometry.h"
#include "platform/PlatformText.h"

#include "platform/textprint/TextPrintError.h"

namespace zorla::textprint {

LineSpacing lineSpacingFromOrdinal(int ordinal)
{
    // The last enumerator is the upper bound; a value appended to the enumeration must move it.
    if (ordinal < 0 || ordinal > static_cast<int>(LineSpacing::Oito))
        throw TextPrintError(platformText(PlatformMsg::InvalidLineSpacing).arg(ordinal));
    return static_cast<LineSpacing>(ordinal);
}

Pitch pitchFromOrdinal(int ordinal)
{
    if (ordinal < 0 || ordinal > static_cast<int>(Pitch::S20cpp))
        throw TextPrintError(platformText(PlatformMsg::InvalidPitch).arg(ordinal));
    return static_cast<Pitch>(ordinal);
}

int linesPerInch(LineSpacing spacing)
{
    return spacing == LineSpacing::Oito ? 8 : 6;
}

int charactersPerInch(Pitch pitch)
{
    switch (pitch) {
    case Pitch::S10cpp: return 10;
    case Pitch::S12cpp: return 12;
    case Pitch::S15cpp: return 15;
    case Pitch::S17cpp: return 17;
    case Pitch::S20cpp: return 20;
    }
    return 10;
}

QString pitchName(Pitch pitch)
{
    return QStringLiteral("S%1cpp").arg(charactersPerInch(pitch));
}

Pitch drawnPitch(Pitch own, Pitch grid)
{
    // Fewer characters per inch means wider ones, so the smaller number gives way to the grid.
    return charactersPerInch(own) < charactersPerInch(grid) ? grid : own;
}

double cellsPerCharacter(Pitch own, Pitch grid)
{
    // 20 cpi on a 17 cpi grid gives 17 / 20 = 0.85.
    return double(charactersPerInch(grid)) / charactersPerInch(drawnPitch(own, grid));
}

}  // namespace zorla::textprint
