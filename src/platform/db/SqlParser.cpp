#include "platform/db/SqlParser.h"

#include <QHash>

#include <algorithm>
#include <mutex>

namespace zorla::db {

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

// Length of the quoted run starting at i (quote char q, doubled quote as escape).
// In an escape string (E'...') a backslash takes the next character literally, "\'" included.
qsizetype skipQuoted(const QString& s, qsizetype i, QChar q, bool backslashEscapes = false)
{
    qsizetype j = i + 1;
    while (j < s.size()) {
        if (backslashEscapes && s.at(j) == QLatin1Char('\\')) {
            j += 2;
            continue;
        }
        if (s.at(j) == q) {
            if (j + 1 < s.size() && s.at(j + 1) == q) {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    return std::min(j, s.size());
}

// True when the quote at i opens an escape string: it follows an E (either case) that starts a token.
bool opensEscapeString(const QString& s, qsizetype i)
{
    if (i < 1 || (s.at(i - 1) != QLatin1Char('E') && s.at(i - 1) != QLatin1Char('e')))
        return false;
    return i < 2 || !isNameChar(s.at(i - 2));
}

// A "$tag$ ... $tag$" body; returns i unchanged when no dollar quote starts here.
qsizetype skipDollarQuoted(const QString& s, qsizetype i)
{
    qsizetype j = i + 1;
    while (j < s.size() && (s.at(j).isLetterOrNumber() || s.at(j) == QLatin1Char('_')))
        ++j;
    if (j >= s.size() || s.at(j) != QLatin1Char('$'))
        return i;
    if (j > i + 1 && s.at(i + 1).isDigit())  // "$1" is a positional parameter, not a tag
        return i;
    const QString tag = s.mid(i, j - i + 1);
    const qsizetype end = s.indexOf(tag, j + 1);
    return end < 0 ? s.size() : end + tag.size();
}

qsizetype skipBlockComment(const QString& s, qsizetype i)
{
    int depth = 0;
    qsizetype j = i;
    while (j < s.size()) {
        if (s.at(j) == QLatin1Char('/') && j + 1 < s.size() && s.at(j + 1) == QLatin1Char('*')) {
            ++depth;
            j += 2;
        } else if (s.at(j) == QLatin1Char('*') && j + 1 < s.size() && s.at(j + 1) == QLatin1Char('/')) {
            --depth;
            j += 2;
            if (depth == 0)
                return j;
        } else {
            ++j;
        }
    }
    return s.size();
}

qsizetype skipLineComment(const QString& s, qsizetype i)
{
    const qsizetype nl = s.indexOf(QLatin1Char('\n'), i);
    return nl < 0 ? s.size() : nl;
}

}  // namespace

namespace {

ParsedSql parse(const QString& s)
{
    ParsedSql out;
    out.text.reserve(s.size());
    QStringList upper;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s.at(i);
        qsizetype next = i;
        if (c == QLatin1Char('\'')) {
            next = skipQuoted(s, i, c, opensEscapeString(s, i));
        } else if (c == QLatin1Char('"')) {
            next = skipQuoted(s, i, c);
        } else if (c == QLatin1Char('$')) {
            next = skipDollarQuoted(s, i);
        } else if (c == QLatin1Char('-') && i + 1 < s.size() && s.at(i + 1) == QLatin1Char('-')) {
            next = skipLineComment(s, i);
        } else if (c == QLatin1Char('/') && i + 1 < s.size() && s.at(i + 1) == QLatin1Char('*')) {
            next = skipBlockComment(s, i);
        } else if (c == QLatin1Char(':')) {
            if (i + 1 < s.size() && (s.at(i + 1) == QLatin1Char(':') || s.at(i + 1) == QLatin1Char('='))) {
                next = i + 2;
            } else {
                qsizetype j = i + 1;
                while (j < s.size() && isNameChar(s.at(j)))
                    ++j;
                if (j > i + 1) {
                    const QString name = s.mid(i + 1, j - i - 1);
                    const QString key = name.toUpper();
                    qsizetype n = upper.indexOf(key);
                    if (n < 0) {
                        upper.append(key);
                        out.names.append(name);
                        n = upper.size() - 1;
                    }
                    out.text += QLatin1Char('$') + QString::number(n + 1);
                    i = j;
                    continue;
                }
            }
        }
        if (next == i)
            next = i + 1;
        out.text += QStringView(s).mid(i, next - i);
        i = next;
    }
    return out;
}

}  // namespace

ParsedSql parseSql(const QString& s)
{
    // A screen sets the same statements again and again (a query made for each save, each closing): each
    // text is parsed once, the texts kept up to a bound (past it they start again from none). One store for
    // every thread, behind a lock: a thread_local with a destructor would keep the library loaded after the
    // host unloads it (the C++ runtime holds a library until its threads' objects are destroyed).
    constexpr qsizetype kTextsKept = 512;
    static std::mutex guard;
    static QHash<QString, ParsedSql> parsed;
    {
        const std::lock_guard lock(guard);
        if (const auto found = parsed.constFind(s); found != parsed.cend())
            return *found;
    }
    ParsedSql out = parse(s);
    const std::lock_guard lock(guard);
    if (parsed.size() >= kTextsKept)
        parsed.clear();
    parsed.insert(s, out);
    return out;
}

bool isBlankSql(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s.at(i);
        if (c.isSpace() || c == QLatin1Char(';')) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < s.size() && s.at(i + 1) == QLatin1Char('-')) {
            i = skipLineComment(s, i);
        } else if (c == QLatin1Char('/') && i + 1 < s.size() && s.at(i + 1) == QLatin1Char('*')) {
            i = skipBlockComment(s, i);
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace zorla::db
