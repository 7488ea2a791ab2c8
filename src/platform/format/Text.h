#pragma once
// Letter case by the ASCII table only, and reading the text of files whose encoding nobody recorded.

#include "platform/Error.h"
#include "platform/files/ReadFile.h"

#include <QByteArray>
#include <QString>

namespace zorla::fmt {

// The first n characters of a text, counted as code points (a pair of surrogates is one character, as the
// database counts a varchar's length): a cut never splits a character. n of 0 or less gives an empty text.
QString leftChars(const QString& text, qsizetype n);
// The text's length in code points.
qsizetype charCount(QStringView text);

// Change only a-z / A-Z; accented and other letters stay as they are ("ação" upper is "AçãO").
QString upperAscii(const QString& text);
QString lowerAscii(const QString& text);

// The text of a file's bytes: by its byte-order mark when it has one (UTF-8, UTF-16 little or big endian;
// the mark itself is dropped), else as UTF-8 when the bytes are valid UTF-8, else as Windows-1252. Nothing is
// lost: every 1252 byte has a character (the five the code page leaves undefined give U+0081, U+008D, U+008F,
// U+0090 and U+009D). A UTF-16 text with an odd last byte ends in U+FFFD.
QString decodeText(const QByteArray& bytes);

// UTF-8 bytes that are a part of a text (a line, a field, a JSON value): a byte-order mark that begins them is a
// character of the text (U+FEFF), as it is anywhere else. QString::fromUtf8 drops such a mark; only a whole file's
// start is its mark (decodeText). Bytes that are not UTF-8 give U+FFFD, as fromUtf8's.
QString decodeUtf8Part(QByteArrayView bytes);

// The bytes as Windows-1252, without looking for anything else.
QString decodeWindows1252(const QByteArray& bytes);

// The text in Windows-1252, the reverse of decodeWindows1252; a character the code page lacks becomes "?"
// (one per character, a pair of surrogates included).
QByteArray encodeWindows1252(const QString& text);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValidUtf8(const QByteArray& bytes);
// The length (2 to 4) of the well-formed UTF-8 sequence of several bytes that starts at p (before end); 0 when
// none starts there.
int utf8Sequence(const unsigned char* p, const unsigned char* end);

// True when every byte is below 0x80: the same text in ASCII, Latin-1, Windows-1252 and UTF-8.
bool isAscii(const QByteArray& bytes);

// A whole file's bytes, read by files::readFile as a file of that kind (its size limit, its name in the
// message). Throws files::ReadError when the file cannot be read: "Não foi possível abrir o arquivo "<path>".
// <reason>" and the like.
QByteArray readFileBytes(const QString& path, files::Kind kind = files::Kind::File);

// Reads a whole file as readFileBytes does, through decodeText.
QString readTextFile(const QString& path, files::Kind kind = files::Kind::File);

}  // namespace zorla::fmt
