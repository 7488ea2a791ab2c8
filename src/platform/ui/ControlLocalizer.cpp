#include "platform/ui/ControlLocalizer.h"

#include "platform/Error.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace zorla::ui {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString fromWindows1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        out.append(b >= 0x80 && b < 0xA0 ? QChar(kCp1252High[b - 0x80]) : QChar(b));
    }
    return out;
}

}  // namespace

QString decodeTextFile(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringConverter::Utf16LE).decode(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringConverter::Utf16BE).decode(bytes.mid(2));
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return fromWindows1252(bytes);
}

void ControlLocalizer::loadFromFile(const QString& path)
{
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot read the translation file %1: %2")
                        .arg(path, QFileInfo(path).isDir() ? QStringLiteral("it is a folder") : file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Cannot read the translation file %1: %2").arg(path, file.errorString()));

    languages_.clear();
    texts_.clear();
    languageIndex_ = -1;
    const QStringList lines = decodeTextFile(bytes).split(QLatin1Char('\n'));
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
