// The conversions every file reader leans on, fed arbitrary bytes: decoding a file's text, and reading
// numbers and dates the way a workstation with Brazilian settings does.

#include "FuzzCheck.h"

#include "platform/format/DateFormat.h"
#include "platform/format/NumberFormat.h"
#include "platform/format/Text.h"

#include <cmath>

namespace {

using namespace zorla;

// Quotes at most the first 80 UTF-16 units, which keeps a failure message short; a longer text
// loses its tail with no mark of the cut.
QString shown(const QString& text) { return QLatin1Char('"') + text.left(80) + QLatin1Char('"'); }

void checkDecoding(const QByteArray& bytes)
{
    const QString text = fmt::decodeText(bytes);
    // Bytes opening with a UTF-8 or UTF-16 byte-order mark are left out, as are bytes that are not
    // valid UTF-8; for those only the Windows-1252 checks below apply.
    if (!bytes.startsWith("\xEF\xBB\xBF") && !bytes.startsWith("\xFF\xFE") && !bytes.startsWith("\xFE\xFF")
        && fmt::isValidUtf8(bytes))
        fuzz::require(text == QString::fromUtf8(bytes), QStringLiteral("valid UTF-8 decoded otherwise"));

    // Windows-1252 gives every byte one character and loses none of them.
    const QString cp1252 = fmt::decodeWindows1252(bytes);
    // The sizes compare directly because a Windows-1252 character takes one UTF-16 unit: byte
    // 0x80, the euro sign, becomes one unit.
    fuzz::require(cp1252.size() == bytes.size(), QStringLiteral("Windows-1252 text of another length"));
    fuzz::require(fmt::encodeWindows1252(cp1252) == bytes, QStringLiteral("Windows-1252 round trip lost bytes"));
}

void checkNumbers(const QString& text, const fmt::FormatSettings& brazil)
{
    if (const auto value = fmt::tryStrToFloat(text, brazil)) {
        // Checked before the round trip, where subtracting an infinity from itself would give NaN.
        fuzz::require(std::isfinite(*value), QStringLiteral("non-finite value read from ") + shown(text));
        // The general format keeps 15 significant digits: reading it back lands within that precision.
        const QString written = fmt::floatToStr(*value, brazil);
        const auto back = fmt::tryStrToFloat(written, brazil);
        fuzz::require(back.has_value(), QStringLiteral("floatToStr wrote unreadable ") + shown(written));
        // The tolerance scales with the value: 1000 may come back off by 1e-11, while zero must
        // come back as zero. Rounding to 15 digits moves a value by at most 5e-15 of itself, half
        // of what is allowed.
        fuzz::require(std::fabs(*back - *value) <= std::fabs(*value) * 1e-14,
                      QStringLiteral("%1 read back as %2").arg(shown(text), shown(written)));
    }
    if (const auto value = fmt::tryStrToInt64(text)) {
        const auto back = fmt::tryStrToInt64(QString::number(*value));
        // Comparing the optionals also fails when the written number cannot be read at all.
        fuzz::require(back == value, QStringLiteral("integer round trip of ") + shown(text));
    }
    if (const auto value = fmt::tryStrToInt(text)) {
        const auto wide = fmt::tryStrToInt64(text);
        // The bit pattern FFFFFFFF is -1 in 32 bits and 4294967295 in 64, so text with a
        // hexadecimal prefix only has to be readable both ways; other text must give equal values.
        fuzz::require(wide.has_value() && (*wide == *value || text.contains(QLatin1Char('$'))
                                           || text.contains(QLatin1String("0x"), Qt::CaseInsensitive)),
                      QStringLiteral("int and int64 disagree on ") + shown(text));
    }
}

void checkDates(const QString& text, const fmt::FormatSettings& brazil)
{
    if (const auto date = fmt::tryStrToDate(text, brazil)) {
        fuzz::require(date->isValid(), QStringLiteral("invalid date read from ") + shown(text));
        // Only years that fit the four digits of yyyy are written and read back; a date outside
        // them is checked for validity alone.
        if (date->year() >= 1 && date->year() <= 9999) {
            const QString written = fmt::formatDateTime(QStringLiteral("dd/mm/yyyy"), *date, brazil);
            fuzz::require(fmt::tryStrToDate(written, brazil) == date,
                          QStringLiteral("%1 read back otherwise from %2").arg(shown(text), shown(written)));
        }
    }
    if (const auto time = fmt::tryStrToTime(text, brazil))
        fuzz::require(time->isValid(), QStringLiteral("invalid time read from ") + shown(text));
    if (const auto stamp = fmt::tryStrToDateTime(text, brazil))
        fuzz::require(stamp->isValid(), QStringLiteral("invalid date and time read from ") + shown(text));
}

void checkFormat(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    checkDecoding(bytes);

    // Both checks share these default settings, so a value is written and read back under the same
    // separators.
    const fmt::FormatSettings brazil;
    const QString text = fmt::decodeText(bytes);
    checkNumbers(text, brazil);
    checkDates(text, brazil);

    // Same input, same answers: nothing is kept between calls.
    fuzz::require(fmt::decodeText(bytes) == text, QStringLiteral("decoding differs on a second call"));
}

}  // namespace

ZORLA_FUZZ_TARGET(format, checkFormat)
