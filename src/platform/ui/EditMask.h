#pragma once
// Edit masks in the original's syntax, translated for QLineEdit::setInputMask.
//
// An original mask has up to three parts separated by ';': the mask itself, whether the literals are saved
// with the value ("0" no, "1" yes, the default) and the character that shows an empty position ("_" by
// default). The mask's characters:
//
//   original  meaning                              Qt
//   0         digit, required                      9
//   9         digit, optional                      0
//   #         digit or sign, optional              #
//   L / l     letter, required / optional          A / a
//   A / a     letter or digit, required / optional N / n
//   C / c     any character, required / optional   X / x
//   > / <     upper / lower case from here on      > / <
//   <>        no case conversion from here on      !
//   \x        x as a literal                       \x
//   :  /      the time and date separators         the format settings' separators
//   _         a blank                              a blank
//   !         blanks lead instead of trail         (dropped: Qt has no equivalent)
//   anything else is a literal (escaped when Qt would read it as a mask character).
//
// The value a masked text stands for (maskedValue) keeps the typed characters and, when literals are saved,
// the literals too, with a blank for each empty position. A text with no position filled is empty (NULL),
// whatever the literals; a text with some but not all required positions filled is refused with the
// original's message.

#include <QString>
#include <QVector>

namespace zorla::ui {

class EditMask {
public:
    EditMask() = default;
    // Parses a mask in the original's syntax; an empty text is no mask.
    explicit EditMask(const QString& originalMask);

    bool isEmpty() const { return positions_.isEmpty(); }
    // The mask for QLineEdit::setInputMask ("" when there is no mask).
    QString inputMask() const;
    bool saveLiterals() const { return saveLiterals_; }
    QChar blank() const { return blank_; }

    // The value of a masked line edit's displayText() (one character per position, the blank character in
    // the empty ones). Raises zorla::Error "Invalid input value.  Use escape key to abandon changes" when
    // some but not all required positions are filled. A stored value goes back into the line edit through
    // setText() as it is: Qt puts the literals back where the value has none.
    QString value(const QString& displayText) const;

private:
    struct Position {
        QChar qtChar;      // the Qt mask character, or the literal
        bool input = false;
        bool required = false;
    };
    QVector<Position> positions_;
    QVector<QString> prefixes_;  // Qt case switches that precede each position
    bool saveLiterals_ = true;
    QChar blank_ = u'_';
};

}  // namespace zorla::ui
