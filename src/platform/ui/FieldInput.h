#pragma once
// What a data-aware line edit lets the user type into its field, as the platform's edits check it: a key
// whose character the field's type cannot hold is refused with a beep (integers take digits and a sign;
// floats also the decimal separator; dates, times and date-times without an edit mask their digits,
// separators and the blank between date and time; an edit mask checks its own positions); a pasted or
// dropped text holding such a character is put back to the text before it, with a message naming the
// field. Texts and every other kind of field take anything. A text field of known size takes no more
// characters than its size: a key beyond it is refused with a beep, and of a pasted or dropped text only
// what fits is kept, with a beep.

#include <QObject>
#include <QString>

#include <functional>

class QLineEdit;

namespace zorla::db {
class Field;
}

namespace zorla::ui {

// Whether a field of this kind can hold the character as it is typed.
bool fieldAcceptsChar(const db::Field& field, QChar c);
// The first character of text the field cannot hold, or a null QChar.
QChar firstRefusedChar(const db::Field& field, QStringView text);

// The most characters the field holds (its size, for a text or memo field of known size); 0: no limit.
int fieldTextLimit(const db::Field& field);
// What an edit holds after an edit changed before into after, kept within limit characters: what the
// edit inserted is cut to the room left (the text around it stays whole).
QString keepWithinLimit(const QString& before, const QString& after, int limit);

// The refusal of a text typed into a date, time or date-time field that is no such value ("31/02/2025"), in the
// user's language and naming the text; empty for a field of another kind.
QString invalidFieldText(const db::Field& field, const QString& text);
// Writes a typed text into the field (Field::setAsString); a date or time that does not exist is refused with
// invalidFieldText, any other refusal passes on as it is.
void setFieldText(db::Field& field, const QString& text);

// Guards a line edit bound to a field; lives as the edit's child. `field` names the field at each
// keystroke (the binding may change, or the field be gone: then nothing is checked).
class FieldInputGuard : public QObject {
public:
    FieldInputGuard(QLineEdit* edit, std::function<db::Field*()> field);
    // An edit bound to no field that takes at most limit characters (what a command is given, such as a new
    // record's description): keys beyond it beep and a paste keeps what fits, with a beep, as a field's edit.
    FieldInputGuard(QLineEdit* edit, int limit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void edited(const QString& text);
    int textLimit(const db::Field* field) const;

    QLineEdit* edit_;
    std::function<db::Field*()> field_;
    int limit_ = 0;  // the fixed limit of an edit bound to no field
    QString accepted_;  // the last text that the field can hold
};

}  // namespace zorla::ui
