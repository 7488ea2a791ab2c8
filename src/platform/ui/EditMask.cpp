/*
 * Parses a mask once into a list of positions and then uses that list in both directions.
 * inputMask writes it out in Qt's syntax, and value reads a displayed text back by matching its
 * character k with position k. positions_ and prefixes_ grow together, one prefix for each
 * position, and both methods rely on positions taking exactly one displayed character.
 */
#include "platform/ui/EditMask.h"
#include "platform/PlatformText.h"

#include "platform/Error.h"
#include "platform/format/FormatSettings.h"

namespace zorla::ui {

namespace {

// Characters that Qt's input masks read as mask characters: a literal among them needs a backslash.
bool qtSpecial(QChar c)
{
    static const QString special = QStringLiteral("AaNnXx90DdHhBb#><![]{}\\;");
    return special.contains(c);
}

}  // namespace

EditMask::EditMask(const QString& originalMask)
{
    // A switch takes up no displayed character, so it is held here and stored as the prefix of the
    // position that follows.
    QString pending;  // case switches waiting for the next position
    int i = 0;
    const int n = int(originalMask.size());
    for (; i < n; ++i) {
        const QChar c = originalMask.at(i);
        if (c == u';')
            break;
        Position p;
        switch (c.unicode()) {
        case '\\':
            // The next character is consumed here, so an escaped ';' becomes a literal and does
            // not end the mask. A backslash at the very end adds no position.
            if (i + 1 < n)
                p.qtChar = originalMask.at(++i);
            else
                continue;
            break;
        case '>':
            // The pair is taken in either order and must be tested before the single switch. For
            // example, ">L<>l" gives the Qt mask ">A!a;_".
            if (i + 1 < n && originalMask.at(i + 1) == u'<') {
                pending += u'!';
                ++i;
            } else {
                pending += u'>';
            }
            continue;
        case '<':
            if (i + 1 < n && originalMask.at(i + 1) == u'>') {
                pending += u'!';
                ++i;
            } else {
                pending += u'<';
            }
            continue;
        case '!':
            continue;
        case '0': p = {u'9', true, true}; break;
        case '9': p = {u'0', true, false}; break;
        case '#': p = {u'#', true, false}; break;
        case 'L': p = {u'A', true, true}; break;
        case 'l': p = {u'a', true, false}; break;
        case 'A': p = {u'N', true, true}; break;
        case 'a': p = {u'n', true, false}; break;
        case 'C': p = {u'X', true, true}; break;
        case 'c': p = {u'x', true, false}; break;
        // The separator is read while parsing, so a later change of the format settings does not
        // reach a mask already built.
        case '/': p.qtChar = fmt::formatSettings().dateSeparator; break;
        case ':': p.qtChar = fmt::formatSettings().timeSeparator; break;
        case '_': p.qtChar = u' '; break;
        default: p.qtChar = c; break;
        }
        positions_.append(p);
        prefixes_.append(pending);
        pending.clear();
    }
    // The options after the mask: literals saved ("0" means no), then the blank character.
    const QStringList options = originalMask.mid(i + 1).split(u';');
    // i stands on the ';' that ended the mask, or at n when there was none. "00;0;*" leaves the
    // options "0" and "*": literals are not saved and the blank is '*'. An option left empty keeps
    // its default.
    if (i < n && !options.isEmpty() && !options.at(0).isEmpty())
        saveLiterals_ = options.at(0).at(0) != u'0';
    if (i < n && options.size() > 1 && !options.at(1).isEmpty())
        blank_ = options.at(1).at(0);
}

QString EditMask::inputMask() const
{
    if (positions_.isEmpty())
        return {};
    QString out;
    for (qsizetype k = 0; k < positions_.size(); ++k) {
        const Position& p = positions_.at(k);
        out += prefixes_.at(k);
        if (!p.input && qtSpecial(p.qtChar))
            out += u'\\';
        out += p.qtChar;
    }
    return out + u';' + blank_;
}

QString EditMask::value(const QString& displayText) const
{
    if (positions_.isEmpty())
        return displayText;
    QString out;
    bool anyFilled = false;
    bool missing = false;
    for (qsizetype k = 0; k < positions_.size(); ++k) {
        const Position& p = positions_.at(k);
        // A text shorter than the mask counts as blank in the positions it lacks.
        const QChar c = k < displayText.size() ? displayText.at(k) : blank_;
        if (!p.input) {
            if (saveLiterals_)
                out += p.qtChar;
            continue;
        }
        // A typed space counts as empty too, so it does not satisfy a required position.
        const bool filled = c != blank_ && c != u' ';
        anyFilled = anyFilled || filled;
        missing = missing || (p.required && !filled);
        if (filled)
            out += c;
        else if (saveLiterals_)
            out += u' ';
    }
    // This comes before the test for missing positions, so that a field left wholly blank can be
    // cleared even when its positions are required. With "00", "__" gives a null string while "1_"
    // raises the error.
    if (!anyFilled)
        return {};
    if (missing)
        throw Error(platformText(PlatformMsg::InvalidMaskedInput));
    return out;
}

}  // namespace zorla::ui
