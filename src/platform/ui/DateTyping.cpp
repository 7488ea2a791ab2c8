#include "platform/ui/DateTyping.h"

#include "platform/DateTime.h"
#include "platform/ui/LibraryApp.h"
#include "platform/ui/MessageService.h"

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>

#include <utility>

namespace zorla::ui {

namespace {

class DateTyping : public QObject {
public:
    DateTyping(QDateTimeEdit* edit, bool firstKeyStarts) : QObject(edit), edit_(edit), firstKey_(firstKeyStarts)
    {
        edit->installEventFilter(this);
        if (QLineEdit* l = line())
            l->installEventFilter(this);  // the clicks on the text
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            firstKey_ = false;  // a click chooses the section to type into
        if (watched != edit_)
            return false;
        if (event->type() == QEvent::FocusOut) {
            if (typing_)
                finish();
            typed_.clear();
            typing_ = refused_ = false;
            return false;
        }
        if (event->type() != QEvent::KeyPress || edit_->isReadOnly())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool first = std::exchange(firstKey_, false);
        const QString text = key->text();
        const bool digit = text.size() == 1 && text.at(0).isDigit() &&
                           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (!digit) {
            // Leaving the edit (Tab, Enter) settles the date typed so far. Another key (an arrow, a
            // separator, a deletion) ends the typed-over date: Qt's section editing goes on from there.
            const int k = key->key();
            if (typing_ && (k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Return || k == Qt::Key_Enter))
                finish();
            if (!text.isEmpty() || k != Qt::Key_unknown)
                typing_ = refused_ = false;
            return false;
        }
        if (refused_)
            return true;  // the rest of a refused date
        if (first || overSeveralSections())
            start();
        if (!typing_)
            return false;
        typed_ += text;
        if (!plausible()) {
            refuse();
            return true;
        }
        if (const QDate whole = typedDate(); whole.isValid()) {
            // The last digit of the year: a date the edit cannot take (before its lowest, which may stand
            // for NULL) is refused; else the edit takes the digit and the date is the one typed. Qt would
            // have moved a 29th of February typed before a leap year to the 28th, the month being typed
            // in the year shown.
            if (whole < edit_->minimumDate() || whole > edit_->maximumDate()
                || (whole == edit_->minimumDate() && !edit_->specialValueText().isEmpty())) {
                refuse();
                return true;
            }
            typing_ = false;
            static_cast<QObject*>(edit_)->event(event);
            if (edit_->date() != whole)
                edit_->setDate(whole);
            return true;
        }
        return false;
    }

private:
    QLineEdit* line() const { return edit_->findChild<QLineEdit*>(); }

    // The blank of a NULL date, or a text left without a digit (the whole date deleted).
    bool showsSpecialText() const
    {
        if (!edit_->specialValueText().isEmpty() && edit_->dateTime() == edit_->minimumDateTime())
            return true;
        const QLineEdit* l = line();
        if (!l)
            return false;
        for (const QChar c : l->text())
            if (c.isDigit())
                return false;
        return true;
    }

    void refuse()
    {
        LibraryApp::instance().messages().beep();
        edit_->setDateTime(before_);
        typing_ = false;
        refused_ = true;
    }

    // The lengths of the day and month sections in the digits typed (0: not typed yet), as the date edit
    // splits them: a day from 4 on and a month from 2 on take one digit.
    qsizetype dayLength() const { return typed_.isEmpty() ? 0 : typed_.at(0) >= u'4' ? 1 : 2; }
    qsizetype monthLength() const
    {
        const qsizetype d = dayLength();
        return d == 0 || typed_.size() <= d ? 0 : typed_.at(d) >= u'2' ? 1 : 2;
    }

    // The whole date typed (day, month and the year's four digits), or an invalid date.
    QDate typedDate() const
    {
        const qsizetype d = dayLength();
        const qsizetype m = monthLength();
        if (m == 0 || typed_.size() != d + m + 4)
            return {};
        return QDate(typed_.mid(d + m, 4).toInt(), typed_.mid(d, m).toInt(), typed_.left(d).toInt());
    }

    // The typing ends (Tab, Enter, the focus leaving) before the year's four digits: a day typed alone
    // stands in the month and year shown before, a day and month in the year shown before, if they have
    // that day; a year typed in part is refused, as is a day the month or year shown does not have.
    void finish()
    {
        const qsizetype d = dayLength();
        const qsizetype m = monthLength();
        if (typed_.isEmpty())
            return;
        if (typed_.size() <= d) {
            // The day alone: in the month and year shown before.
            const QDate date(year_, month_, typed_.left(d).toInt());
            if (date.isValid())
                edit_->setDate(date);
            else
                refuse();
            return;
        }
        if (m == 0 || typed_.size() < d + m)
            return;  // a month half typed: as the date edit took it
        if (typed_.size() == d + m) {
            const QDate date(year_, typed_.mid(d, m).toInt(), typed_.left(d).toInt());
            if (date.isValid())
                edit_->setDate(date);
            else
                refuse();
            return;
        }
        if (typed_.size() < d + m + 4)
            refuse();
    }

    // The selection covers more than the current section, or there is nothing but the blank to type over.
    bool overSeveralSections() const
    {
        if (showsSpecialText())
            return true;
        const QLineEdit* l = line();
        if (!l || !l->hasSelectedText())
            return false;
        return l->selectedText().size() > edit_->sectionText(edit_->currentSection()).size();
    }

    // A new date from the day section, in a month that has every day (January), so that a first digit
    // 3 may still become 31.
    void start()
    {
        before_ = edit_->dateTime();
        const bool blank = !edit_->specialValueText().isEmpty() && edit_->dateTime() == edit_->minimumDateTime();
        const QDate shown = blank || !edit_->date().isValid() ? currentDate() : edit_->date();
        year_ = shown.year();
        month_ = shown.month();
        edit_->setDate(QDate(shown.year(), 1, 1));
        edit_->setSelectedSection(edit_->sectionAt(0));
        typed_.clear();
        typing_ = true;
        refused_ = false;
    }

    // Whether the digits typed so far (day, month, year) can still make a date: the day must exist in
    // its month (February counted with 29 days until the year is typed), and in the year once typed. The
    // sections are split as the date edit takes them: a day from 4 on and a month from 2 on take one digit.
    bool plausible() const
    {
        const QStringView t(typed_);
        const qsizetype dayLength = t.at(0) >= u'4' ? 1 : 2;
        if (t.size() <= dayLength)
            return true;
        const qsizetype monthLength = t.at(dayLength) >= u'2' ? 1 : 2;
        if (t.size() < dayLength + monthLength)
            return true;
        const int day = t.left(dayLength).toInt();
        const int month = t.mid(dayLength, monthLength).toInt();
        if (t.size() == dayLength + monthLength) {
            const QDate first(2000, month, 1);
            return !first.isValid() || day <= first.daysInMonth();
        }
        if (t.size() == dayLength + monthLength + 4)
            return QDate(t.mid(dayLength + monthLength, 4).toInt(), month, day).isValid();
        return true;
    }

    QDateTimeEdit* edit_;
    QDateTime before_;
    QString typed_;
    int year_ = 0;  // the year and month shown when the typing started
    int month_ = 0;
    bool typing_ = false;
    bool refused_ = false;  // digits are swallowed until another key
    bool firstKey_;
};

}  // namespace

void typeDatesOverSelection(QDateTimeEdit* edit, bool firstKeyStarts)
{
    new DateTyping(edit, firstKeyStarts);
}

}  // namespace zorla::ui
