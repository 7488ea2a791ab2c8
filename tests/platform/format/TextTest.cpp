// ASCII letter case and the decoding of file texts.
#include "platform/PlatformText.h"
#include "platform/format/Text.h"


#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace zorla::fmt;

namespace {

// Accented letters keep their case, so "ação" becomes "AçãO". A Unicode-aware conversion would
// also turn ß into SS and change the length of the text.
TEST(AsciiCase, ChangesOnlyTheAsciiLetters)
{
    EXPECT_EQ(upperAscii(u"ação çÇ abc-XYZ 1ª ß"_qs), u"AçãO çÇ ABC-XYZ 1ª ß"_qs);
    // The characters @ [ ` { stand directly beside the ASCII letter ranges, so a range that is one
    // too wide shows up here.
    EXPECT_EQ(lowerAscii(u"AÇÃO Xyz ÉÈ [@`{]"_qs), u"aÇÃo xyz ÉÈ [@`{]"_qs);
    EXPECT_EQ(upperAscii(QString()), QString());
}

// A QByteArray made from a plain literal ends at its first NUL, so the UTF-16 cases have to give
// their length. The name appears only in the failure message.
struct DecodeCase {
    const char* name;
    QByteArray bytes;
    QString expected;
};

// The count is in code points and the cut in UTF-16 units. With 69 letters and an emoji, n = 70
// returns 71 units, while n = 69 leaves out both halves of the emoji. A count beyond the end
// returns the whole text, and zero or less returns an empty one.
TEST(LeftChars, CutsByCodePointNeverInsideACharacter)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // two UTF-16 units, one character
    struct Case {
        QString text;
        qsizetype n;
        QString expected;
    };
    const Case cases[] = {
        {QString(69, u'a') + emoji + QStringLiteral("b"), 70, QString(69, u'a') + emoji},
        {QString(69, u'a') + emoji, 69, QString(69, u'a')},
        {emoji + emoji, 1, emoji},
        {QStringLiteral("ação"), 2, QStringLiteral("aç")},
        {QStringLiteral("abc"), 5, QStringLiteral("abc")},
        {QStringLiteral("abc"), 0, QString()},
        {QStringLiteral("abc"), -1, QString()},
        {QString(QChar(0xD83D)) + QStringLiteral("x"), 1, QString(QChar(0xD83D))},  // a lone surrogate counts as one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(zorla::fmt::leftChars(c.text, c.n), c.expected);
    }
    // 69 letters and one emoji are 71 units but 70 characters, the same counting leftChars uses.
    EXPECT_EQ(zorla::fmt::charCount(QString(69, u'a') + emoji), 70);
    EXPECT_EQ(zorla::fmt::charCount(QString(QChar(0xDE00)) + QChar(0xD83D)), 2) << "surrogates out of order are two";
}

// Without a mark the text is taken as UTF-8 only if the whole of it is valid. One bad sequence
// sends every byte to Windows-1252, so "caf" followed by a lone C3 reads as "cafÃ" and not as
// "caf" with a replacement character. Overlong forms, encoded surrogates and values past U+10FFFF
// count as invalid.
TEST(DecodeText, MarkThenUtf8ThenWindows1252)
{
    // Some literals are split in two because a hex escape takes in every hex digit after it:
    // without the split, the c, a and f of "caf" would become part of the escape before them.
    const DecodeCase cases[] = {
        {"empty", QByteArray(), QString()},
        {"ascii", "Caixa 12;kg\r\n", u"Caixa 12;kg\r\n"_qs},
        {"utf-8 mark", "\xEF\xBB\xBF" "caf\xC3\xA9", u"café"_qs},
        {"utf-8 mark only", "\xEF\xBB\xBF", QString()},
        {"utf-16le mark", QByteArray("\xFF\xFE" "c\0a\0f\0\xE9\0", 10), u"café"_qs},
        {"utf-16be mark", QByteArray("\xFE\xFF" "\0c\0a\0f\0\xE9", 10), u"café"_qs},
        {"utf-16le surrogate pair", QByteArray("\xFF\xFE" "\x3D\xD8\x00\xDE", 6), u"\U0001F600"_qs},
        {"utf-16 odd last byte", QByteArray("\xFF\xFE" "a\0b", 5), u"a\uFFFD"_qs},
        {"utf-8", "a\xC3\xA7\xC3\xA3o \xE2\x82\xAC \xF0\x9F\x98\x80", u"ação € \U0001F600"_qs},
        {"latin letters", "a\xE7\xE3o caf\xE9", u"ação café"_qs},
        {"windows punctuation", "\x93x\x94 \x80 \x96 \x85", u"“x” € – …"_qs},
        {"undefined 1252 bytes kept", "\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"_qs},
        {"utf-8 cut short", "caf\xC3", u"cafÃ"_qs},
        {"overlong slash", "\xC0\xAF", u"À¯"_qs},
        {"encoded surrogate", "\xED\xA0\x80", u"í\u00A0€"_qs},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"ô\u0090€€"_qs},
        {"lone continuation", "a\x80" "b", u"a€b"_qs},
        {"mark not at start", "x\xEF\xBB\xBF", u"x\uFEFF"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeText(c.bytes), c.expected) << c.name;
}

// A part of a text (a line, a field, a value) decoded on its own: a byte-order mark that begins it is a character
// of it, as anywhere else; only a whole file's start drops its mark.
TEST(DecodeUtf8Part, AMarkThatBeginsThePartIsKept)
{
    // There is no fallback to Windows-1252 here: a lone E7 byte, which decodeText would read as ç,
    // becomes U+FFFD.
    const DecodeCase cases[] = {
        {"empty", QByteArray(), QString()},
        {"ascii", "CX1", u"CX1"_qs},
        {"a mark first", "\xEF\xBB\xBF" "CX1", u"\uFEFFCX1"_qs},
        {"two marks first", "\xEF\xBB\xBF\xEF\xBB\xBF" "CX1", u"\uFEFF\uFEFFCX1"_qs},
        {"only a mark", "\xEF\xBB\xBF", u"\uFEFF"_qs},
        {"a mark inside", "CX\xEF\xBB\xBF" "1", u"CX\uFEFF1"_qs},
        {"a mark, then a letter of two bytes", "\xEF\xBB\xBF" "\xC3\xA7", u"\uFEFF\u00E7"_qs},
        {"a mark, then bytes that are no UTF-8", "\xEF\xBB\xBF" "a\xE7", u"\uFEFFa\uFFFD"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeUtf8Part(c.bytes), c.expected) << c.name;
}

// The ASCII scan goes eight bytes at a time: a byte from 0x80 up is seen wherever it falls in the word
// and in the tail, and a character of several bytes is checked across word boundaries.
TEST(DecodeText, EveryPositionAcrossTheEightByteWords)
{
    // 19 bytes are two words of eight and a tail of three, so the marked position passes through
    // both words and the tail.
    for (int at = 0; at < 19; ++at) {
        SCOPED_TRACE(at);
        QByteArray bytes(19, 'x');
        EXPECT_TRUE(isAscii(bytes));
        // 7F is the highest ASCII value and must not trip the scan; 80, tried next, is the lowest
        // that must.
        bytes[at] = '\x7F';
        EXPECT_TRUE(isAscii(bytes));
        bytes[at] = '\x80';
        EXPECT_FALSE(isAscii(bytes));
        EXPECT_FALSE(isValidUtf8(bytes));
        // A lone 80 is not UTF-8, so the text is read as Windows-1252, where 80 is the euro sign.
        // One byte gives one character there, so the index is still `at`.
        EXPECT_EQ(decodeText(bytes)[at], QChar(0x20AC));
        // The two-byte letter needs a second place, so the last position is skipped. At 7 and 15
        // the letter straddles two words, or a word and the tail.
        if (at + 1 < bytes.size()) {
            bytes[at] = '\xC3';
            bytes[at + 1] = '\xA7';
            EXPECT_FALSE(isAscii(bytes));
            EXPECT_TRUE(isValidUtf8(bytes));
            const QString text = decodeText(bytes);
            // 19 bytes with one two-byte letter make 18 characters.
            EXPECT_EQ(text.size(), 18);
            EXPECT_EQ(text[at], u'ç');
        }
    }
    EXPECT_TRUE(isAscii(QByteArray()));
}

TEST(DecodeText, Windows1252CoversEveryByte)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const QString text = decodeWindows1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text[0x41], u'A');
    EXPECT_EQ(text[0x80], QChar(0x20AC));
    EXPECT_EQ(text[0x8A], QChar(0x0160));
    EXPECT_EQ(text[0x99], QChar(0x2122));
    EXPECT_EQ(text[0x9F], QChar(0x0178));
    EXPECT_EQ(text[0xA0], QChar(0x00A0));
    EXPECT_EQ(text[0xC7], QChar(0x00C7));
    EXPECT_EQ(text[0xFF], QChar(0x00FF));
    // Outside 80 to 9F each byte maps to the code point of the same number; inside that range a
    // different one is allowed, and the lines above check a sample of them.
    for (int b = 0; b < 256; ++b)
        EXPECT_TRUE(text[b].unicode() == b || (b >= 0x80 && b < 0xA0)) << b;
    // The 80 that follows 7F has no lead byte, so the bytes are not UTF-8 and decodeText has to
    // take the Windows-1252 path.
    EXPECT_FALSE(isValidUtf8(all));
    EXPECT_EQ(decodeText(all), text);
}

TEST(EncodeWindows1252, IsTheReverseOfTheDecodingAndMarksTheRest)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    // This holds for the five undefined bytes too, because decoding keeps them as the control
    // characters of the same number.
    EXPECT_EQ(encodeWindows1252(decodeWindows1252(all)), all) << "every byte comes back";
    // Outside the code page: a C1 control it does not keep, other scripts, a character beyond the BMP (one
    // "?" for its two halves).
    EXPECT_EQ(encodeWindows1252(u"AÇÃO €\u0085Ω\U0001F600!"_qs), QByteArray("A\xC7\xC3O \x80??""?!"));
}

TEST(ReadTextFile, DecodesTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"fornecedor.txt"_qs);
    // The file has to be closed before it is read back, as QFile may still be holding the written
    // bytes in its buffer.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Frigor\xED" "fico S\xE3o Jos\xE9\r\n");
    f.close();
    EXPECT_EQ(readTextFile(path), u"Frigorífico São José\r\n"_qs);
}

TEST(ReadTextFile, UnreadableFilesRaiseAClearError)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath(u"nao-existe.txt"_qs);
    try {
        readTextFile(missing);
        FAIL() << "no error";
    } catch (const zorla::Error& e) {
        // The expected start is built with an empty reason. The size check after it then proves
        // that a reason does follow, without tying the test to the system's wording.
        EXPECT_TRUE(e.message().startsWith(zorla::platformText(zorla::PlatformMsg::CannotOpenFile).arg(missing, QString())))
            << e.message().toStdString();
        EXPECT_GT(e.message().size(), zorla::platformText(zorla::PlatformMsg::CannotOpenFile).arg(missing, QString()).size());
    }
    // A folder exists but cannot be read as a file, and has to raise the same kind of error as a
    // missing one.
    EXPECT_THROW(readTextFile(dir.path()), zorla::Error);
}

}  // namespace
