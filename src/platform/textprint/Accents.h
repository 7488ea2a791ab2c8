#pragma once
// How accented letters reach the paper. A text-mode printer prints in its own character set: either with
// the accents dropped, or with each character carried over to the nearest one the printer has.

#include <QString>

namespace zorla::textprint {

enum class AccentMode {
    WithoutAccents,  // "Certificação" prints as "Certificacao"
    Transliterated,  // Latin-1 letters print as they are; others as their base letter, else "?"
};

// The text as the printer puts it on paper. The recorded texts and the text grid keep the layout's text.
QString applyAccentMode(const QString& text, AccentMode mode);

}  // namespace zorla::textprint
