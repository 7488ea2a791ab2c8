#pragma once
// Text rules of the PIX classes: what a receiver's name and city, and the free texts of a BR Code, may hold.
// They work on characters (Unicode code points), never on bytes, so that an accented letter counts once.

#include <QString>

namespace zorla {

// Plain ASCII: an accented Latin letter becomes its plain letter ("Ç" "C", "ã" "a", "ǖ" "u"); backspace,
// line feed, carriage return and printable ASCII stay; any other character (another letter, a symbol, a
// control character, an emoji) becomes one blank. Letters written as a base letter and combining accents
// count as the accented letter.
QString RemoverAcentos(const QString& texto);

// The first n characters of the text (a character outside the Basic Multilingual Plane counts once and is
// never split).
QString PrimeirosCaracteres(const QString& texto, int n);

}  // namespace zorla
