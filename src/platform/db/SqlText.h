#pragma once
// The lines of a statement's text, edited line by line as the screens do (add a line, look for a
// marker line, cut from it, insert before it). Every change notifies the owner, which closes its
// query and derives its parameters anew.

#include <QString>
#include <QStringList>

#include <functional>

namespace zorla::db {

class SqlText {
public:
    SqlText() = default;
    explicit SqlText(const QString& text) { setText(text); }

    // The lines joined, each followed by a line break (as the original's string lists give them).
    QString text() const;
    void setText(const QString& text);

    const QStringList& lines() const { return lines_; }
    void setLines(const QStringList& lines);
    int count() const { return int(lines_.size()); }
    const QString& operator[](int i) const { return lines_.at(i); }

    void clear();
    void add(const QString& line);
    void insert(int index, const QString& line);
    void remove(int index);
    void set(int index, const QString& line);
    // Removes every line from index on.
    void removeFrom(int index);
    // Index of the first / last line containing the text (case-sensitive), -1 when none.
    int indexContaining(QStringView part) const;
    int lastIndexContaining(QStringView part) const;

    // Called after every change.
    std::function<void()> onChange;

private:
    void changed() { if (onChange) onChange(); }
    QStringList lines_;
};

}  // namespace zorla::db
