/*
 * Reads an INI-style translation file into a list of language names and a parallel list of text
 * tables, then answers lookups from the table of the selected language. loadFromFile() clears the
 * selection, so selectLanguage() has to follow each load before text() gives translations. Lookups
 * fall back to the caller's built-in text.
 */
#include "platform/ui/ControlLocalizer.h"
#include "platform/PlatformText.h"

#include "platform/Error.h"
#include "platform/files/ReadFile.h"
#include "platform/format/Text.h"

#include <algorithm>

namespace zorla::ui {

void ControlLocalizer::loadFromFile(const QString& path)
{
    // The read comes before the clearing, so a file that raises an error leaves the languages
    // loaded before in place.
    const QByteArray bytes = files::readFile(path, files::Kind::Translations);

    languages_.clear();
    texts_.clear();
    languageIndex_ = -1;
    const QStringList lines = fmt::decodeText(bytes).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            languages_.append(line.mid(1, line.size() - 2).trimmed());
            texts_.append(QHash<QString, QString>());
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || texts_.isEmpty())
            continue;  // lines before the first section belong to no language
        texts_.last().insert(line.left(eq).trimmed(), line.mid(eq + 1));
    }
}

void ControlLocalizer::selectLanguage(int index)
{
    if (languages_.isEmpty()) {
        languageIndex_ = -1;
        return;
    }
    // With three languages, 7 selects 2 and -4 selects 0.
    languageIndex_ = std::clamp(index, 0, int(languages_.size()) - 1);
}

QString ControlLocalizer::languageName() const
{
    return languageIndex_ < 0 ? QString() : languages_.at(languageIndex_);
}

QString ControlLocalizer::text(const QString& name, const QString& builtIn) const
{
    if (!active_ || languageIndex_ < 0)
        return builtIn;
    return texts_.at(languageIndex_).value(name, builtIn);
}

}  // namespace zorla::ui
