#include "platform/textprint/Accents.h"

namespace zorla::textprint {

namespace {

bool isMark(QChar c)
{
    const auto cat = c.category();
    return cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining || cat == QChar::Mark_Enclosing;
}

// The character without its marks; the character itself when it has no decomposition to a single base.
QString baseOf(const QString& character)
{
    QString base;
    for (QChar c : character.normalized(QString::NormalizationForm_KD))
        if (!isMark(c))
            base += c;
    return base.size() == 1 ? base : character;
}

}  // namespace

QString applyAccentMode(const QString& input, AccentMode mode)
{
    const QString text = input.normalized(QString::NormalizationForm_C);  // "a" + combining acute is "á"
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString character(text.at(i));
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            character += text.at(++i);
        if (character.size() == 1 && isMark(character.at(0)))
            continue;  // a combining accent on its own: dropped in both modes, it has no cell of its own
        if (mode == AccentMode::WithoutAccents) {
            out += character.size() == 1 && character.at(0).unicode() < 0x80 ? character : baseOf(character);
        } else if (character.size() == 1 && character.at(0).unicode() <= 0xFF) {
            out += character;
        } else {
            const QString base = baseOf(character);
            out += base.size() == 1 && base.at(0).unicode() <= 0xFF ? base : QStringLiteral("?");
        }
    }
    return out;
}

}  // namespace zorla::textprint
