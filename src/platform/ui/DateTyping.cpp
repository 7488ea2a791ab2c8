#include "platform/ui/DateTyping.h"

#include "platform/ui/LibraryApp.h"
#include "platform/ui/MessageService.h"

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>

namespace zorla::ui {

namespace {

class DateTyping : public QObject {
public:
    explicit DateTyping(QDateTimeEdit* edit) : QObject(edit), edit_(edit)
    {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != edit_)
            return false;
        if (event->type() == QEvent::FocusOut) {
            typed_.clear();
            typing_ = refused_ = false;
            return false;
        }
        if (event->type() != QEvent::KeyPress || edit_->isReadOnly())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        const bool digit = text.size() == 1 && text.at(0).isDigit() &&
                           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (!digit) {
            // Another key (an arrow, a separator, a deletion) ends the typed-over date: Qt's section
            // editing goes on from there.
            if (!text.isEmpty() || key->key() != Qt::Key_unknown)
                typing_ = refused_ = false;
            return false;
        }
        if (refused_)
            return true;  // the rest of a refused date
        if (overSeveralSections())
            start();
        if (!typing_)
            return false;
        typed_ += text;
        if (!plausible()) {
            LibraryApp::instance().messages().beep();
            edit_->setDateTime(before_);
            typing_ = false;
            refused_ = true;
            return true;
        }
        return false;
    }

private:
    QLineEdit* line() const { return edit_->findChild<QLineEdit*>(); }

    bool showsSpecialText() const
    {
        return !edit_->specialValueText().isEmpty() && edit_->dateTime() == edit_->minimumDateTime();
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
        const QDate shown = showsSpecialText() ? QDate::currentDate() : edit_->date();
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
    bool typing_ = false;
    bool refused_ = false;  // digits are swallowed until another key
};

}  // namespace

void typeDatesOverSelection(QDateTimeEdit* edit)
{
    new DateTyping(edit);
}

}  // namespace zorla::ui
