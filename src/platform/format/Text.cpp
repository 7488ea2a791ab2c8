/*
 * Converts text between QString and raw bytes, and counts, cuts and changes the case of QString
 * text. decodeText tries the encodings from the surest sign to the weakest: a byte-order mark,
 * pure ASCII, valid UTF-8, then Windows-1252, which accepts any bytes. The ASCII and UTF-8 checks
 * share one scan for the first high byte, and both Windows-1252 directions share one table, so
 * they stay each other's reverse. The only shared data is that constant table.
 */
#include "platform/format/Text.h"

#include "platform/Error.h"

#include <QStringDecoder>

#include <cstdint>
#include <cstring>

namespace zorla::fmt {

QString upperAscii(const QString& text)
{
    // Shares the caller's buffer until the loop's non-const iteration detaches it, so text itself
    // is never changed.
    QString out = text;
    for (QChar& c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return out;
}

QString lowerAscii(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return out;
}

namespace {

// 0x80-0x9F; the rest of the code page is Latin-1.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

QString decodeWindows1252(const QByteArray& bytes)
{
    const auto& high = kWindows1252High;
    // Each byte gives exactly one UTF-16 unit, so the size is final and the loop fills every
    // uninitialised place.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    for (const char ch : bytes) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and
        // miss the table's range.
        const auto b = static_cast<unsigned char>(ch);
        *dst++ = QChar(b >= 0x80 && b < 0xA0 ? high[b - 0x80] : char16_t(b));
    }
    return out;
}

QString leftChars(const QString& text, qsizetype n)
{
    // A text never has more code points than UTF-16 units, so this n takes it whole without a
    // scan.
    if (n >= text.size())
        return text;
    // Counts units while chars counts characters: for "a", a surrogate pair and "b" with n = 2,
    // end goes 1, then 3, and the pair stays whole.
    qsizetype end = 0;
    for (qsizetype chars = 0; end < text.size() && chars < n; ++chars)
        end += (text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate()) ? 2 : 1;
    return text.left(end);
}

qsizetype charCount(QStringView text)
{
    qsizetype n = text.size();
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text[i].isHighSurrogate() && text[i + 1].isLowSurrogate()) {
            // A pair takes two units but is one character; the extra step then passes its low
            // half. A lone surrogate still counts as one.
            --n;
            ++i;
        }
    return n;
}

QByteArray encodeWindows1252(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out.append(char(c));
            continue;
        }
        char byte = '?';
        // The table holds U+0081 and the other undefined positions as themselves, so they return
        // to their own bytes; U+0080 is not in it and becomes "?".
        for (int k = 0; k < 32; ++k)
            if (kWindows1252High[k] == c) {
                byte = char(0x80 + k);
                break;
            }
        out.append(byte);
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    }
    return out;
}

namespace {

// Where the first byte at or above 0x80 is (end when none), eight bytes at a time.
const unsigned char* firstNonAscii(const unsigned char* p, const unsigned char* end)
{
    while (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        // Tests the top bit of all eight bytes at once, whatever the byte order; the loop below
        // then finds the exact byte.
        if (word & 0x8080808080808080ULL)
            break;
        p += 8;
    }
    while (p < end && *p < 0x80)
        ++p;
    return p;
}

}  // namespace

bool isAscii(const QByteArray& bytes)
{
    const auto* begin = reinterpret_cast<const unsigned char*>(bytes.constData());
    return firstNonAscii(begin, begin + bytes.size()) == begin + bytes.size();
}

// Reads *p at once, so p must be before end. An ASCII byte also gives 0.
int utf8Sequence(const unsigned char* p, const unsigned char* end)
{
    const unsigned char b = *p;
    int extra;
    char32_t cp;
    if (b >= 0xC2 && b <= 0xDF) {
        extra = 1;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        extra = 2;
        cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        extra = 3;
        cp = b & 0x07;
    } else {
        return 0;  // a continuation byte out of place, C0/C1 (always overlong) or F5 and up
    }
    if (end - p <= extra)
        return 0;
    for (int k = 1; k <= extra; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC goes 0x02, 0x82, 0x20AC.
        cp = (cp << 6) | (p[k] & 0x3F);
    }
    // The lead byte alone cannot rule these out: E0 80 80 is overlong, ED A0 80 gives the
    // surrogate 0xD800 and F4 90 80 80 gives 0x110000.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return extra + 1;
}

bool isValidUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* end = p + bytes.size();
    while ((p = firstNonAscii(p, end)) < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const int n = utf8Sequence(p, end);
        if (n == 0)
            return false;
        p += n;
    }
    return true;
}

QString decodeUtf8Part(QByteArrayView bytes)
{
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

QString decodeText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool little = static_cast<unsigned char>(bytes[0]) == 0xFF;
        // Stateless: an odd last byte becomes U+FFFD instead of being held back for more input.
        QStringDecoder decoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                               QStringConverter::Flag::Stateless);
        return decoder.decode(QByteArrayView(bytes).sliced(2));
    }
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);  // plain ASCII: the same text, converted faster
    // Must come before the Windows-1252 fallback, which never fails: C3 A9 is read as "é" here,
    // while a lone E9 is not valid UTF-8 and becomes "é" below.
    if (isValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    return decodeWindows1252(bytes);
}

}  // namespace zorla::fmt
