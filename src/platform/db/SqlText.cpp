/*
 * Keeps a statement's text as a list of lines and joins or splits it on demand. Every editing
 * method changes the list first and then calls changed(), so the owner's callback sees the
 * finished edit. The searches only read and notify no one.
 */
#include "platform/db/SqlText.h"

namespace zorla::db {

QString SqlText::text() const
{
    QString t;
    for (const QString& l : lines_) {
        t += l;
        t += QLatin1Char('\n');
    }
    return t;
}

void SqlText::setText(const QString& text)
{
    QString t = text;
    // The pair goes first: replacing lone CRs before it would turn one CRLF into two breaks.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList l = t.split(QLatin1Char('\n'));
    // A closing break ends the last line and starts no new one, so "a\nb\n" gives two lines and
    // setText(text()) keeps the count.
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    lines_ = l;
    changed();
}

void SqlText::setLines(const QStringList& lines)
{
    lines_ = lines;
    changed();
}

void SqlText::clear()
{
    lines_.clear();
    changed();
}

void SqlText::add(const QString& line)
{
    // A line holding breaks becomes several lines, as in a string list.
    SqlText part(line);
    // Splitting an empty text gives no lines, so a blank line is appended directly.
    if (line.isEmpty())
        lines_.append(QString());
    else
        lines_.append(part.lines());
    changed();
}

void SqlText::insert(int index, const QString& line)
{
    lines_.insert(index, line);
    changed();
}

void SqlText::remove(int index)
{
    lines_.removeAt(index);
    changed();
}

void SqlText::set(int index, const QString& line)
{
    lines_[index] = line;
    changed();
}

void SqlText::removeFrom(int index)
{
    // A negative index removes nothing, yet the owner is still notified.
    while (lines_.size() > index && index >= 0)
        lines_.removeLast();
    changed();
}

int SqlText::indexContaining(QStringView part) const
{
    for (int i = 0; i < lines_.size(); ++i)
        if (lines_.at(i).contains(part))
            return i;
    return -1;
}

int SqlText::lastIndexContaining(QStringView part) const
{
    for (int i = int(lines_.size()) - 1; i >= 0; --i)
        if (lines_.at(i).contains(part))
            return i;
    return -1;
}

}  // namespace zorla::db
