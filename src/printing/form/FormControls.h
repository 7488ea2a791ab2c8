#pragma once
// The controls of the host's certificate forms as the print layouts see them: what a layout reads of
// each kind of control, and the few things it changes (the memo's text and lines, the grid's current
// row). The host implements them over its own widgets; tests over plain values.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

namespace zorla::host {

class EditControl {
public:
    virtual ~EditControl() = default;
    virtual QString text() const = 0;
};

// A numeric edit: its text, and the number the text reads as.
class NumEditControl : public EditControl {
public:
    virtual double value() const = 0;
};

class DateEditControl {
public:
    virtual ~DateEditControl() = default;
    // A null date when the edit is empty.
    virtual QDate date() const = 0;
    // Whether the edit holds a date after 30/12/1899 (the original's date 0): layouts fall back on a
    // date of their own otherwise.
    bool hasDate() const
    {
        const QDate d = date();
        return d.isValid() && d > QDate(1899, 12, 30);
    }
};

class TimeEditControl {
public:
    virtual ~TimeEditControl() = default;
    // A null time when the edit is empty; midnight and a null time both count as "no time".
    virtual QTime time() const = 0;
    bool isZero() const
    {
        const QTime t = time();
        return !t.isValid() || t == QTime(0, 0);
    }
};

class CheckBoxControl {
public:
    virtual ~CheckBoxControl() = default;
    virtual bool checked() const = 0;
};

class RadioGroupControl {
public:
    virtual ~RadioGroupControl() = default;
    // 0-based index of the chosen item; -1 when none is chosen.
    virtual int itemIndex() const = 0;
};

// A multi-line text box. Its lines are the ones the control shows: hard line breaks and, where the
// control wraps, its word wrap at the control's width.
class MemoControl {
public:
    virtual ~MemoControl() = default;
    // The whole text, hard line breaks as CR LF.
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
    virtual int lineCount() const = 0;
    // The line at a 0-based index, without its line break.
    virtual QString line(int index) const = 0;
    // Removes the line at a 0-based index, with its line break.
    virtual void deleteLine(int index) = 0;
    // The lines the control would show if it held `text`, by the same breaks and wrap as line(); the
    // control's own text stays as it is.
    virtual QStringList linesFor(const QString& text) const = 0;
};

// A grid over a dataset in which the user selects several rows.
class MultiSelectGridControl {
public:
    virtual ~MultiSelectGridControl() = default;
    virtual int selectedCount() const = 0;
    // Makes the index-th selected row (0-based, in the dataset's order) the dataset's current row.
    virtual void gotoSelected(int index) = 0;
};

}  // namespace zorla::host
