/*
 * Turns key presses into edits of a number held as text, and paints it formatted while the box
 * lacks the focus. A value asked for is parsed back from the text by parseText; setValue writes
 * one through formatted. keyPressEvent has typedChar translate the event, offers the character to
 * OnKeyPress, then passes it to typeChar, which decides, and applyChar, which performs the edit.
 * entered_ links focusInEvent and focusOutEvent, so that a refused leaving raises no second
 * OnEnter. Event handlers run inside guarded, which sends failures to report.
 */
#include "framework/NumEdit.h"

#include "platform/Error.h"
#include "platform/format/FormatSettings.h"
#include "platform/format/NumberFormat.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QPainter>
#include <QStyleOptionFrame>

namespace zorla {

namespace {

Q_LOGGING_CATEGORY(lcNumEdit, "zorla.numedit", QtWarningMsg)

// The characters the original platform delivered for these keys.
constexpr char16_t kBackspace = 8;
constexpr char16_t kCopy = 3;    // Ctrl+C
constexpr char16_t kPaste = 22;  // Ctrl+V
constexpr char16_t kCut = 24;    // Ctrl+X

// A function-local static is constructed on first use, whatever the static initialisation order;
// returning a reference lets setExceptionHook and report share one object.
std::function<void(std::exception_ptr)>& exceptionHook()
{
    static std::function<void(std::exception_ptr)> hook;
    return hook;
}

std::function<void()>& beepHook()
{
    static std::function<void()> hook;
    return hook;
}

void report(std::exception_ptr failure) noexcept
{
    try {
        // An exception thrown by the hook lands in the handlers below, as an unhooked failure
        // does. The rethrow serves only to sort the failure by type; SilentAbort ends without a
        // log line.
        if (exceptionHook()) {
            exceptionHook()(failure);
            return;
        }
        std::rethrow_exception(failure);
    } catch (const SilentAbort&) {
    } catch (const Error& e) {
        qCWarning(lcNumEdit).noquote() << e.message();
    } catch (const std::exception& e) {
        qCWarning(lcNumEdit).noquote() << e.what();
    } catch (...) {
        qCWarning(lcNumEdit).noquote() << "unknown failure";
    }
}

// Runs one step of an event; a failure is reported and the event goes on.
template <class F>
void guarded(F&& step) noexcept
{
    try {
        step();
    } catch (...) {
        report(std::current_exception());
    }
}

void beep()
{
    if (beepHook())
        beepHook()();
    else
        QApplication::beep();
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The character a key types, as the original platform saw it; null for keys that type none.
QChar typedChar(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods & (Qt::AltModifier | Qt::MetaModifier))
        return {};
    const int key = event->key();
    if (mods & Qt::ControlModifier) {
        // A letter becomes its control code: Ctrl+C gives 67 - 65 + 1 = 3, kCopy. Ctrl+A gives 1,
        // which typeChar refuses with a beep.
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return QChar(char16_t(key - Qt::Key_A + 1));
        return {};
    }
    if (key == Qt::Key_Backspace)
        return QChar(kBackspace);
    const QString text = event->text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return {};
    return text.at(0);
}

}  // namespace

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent)
{
    QLineEdit::setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(formatted(0, false));
}

TNumEdit::~TNumEdit() = default;

void TNumEdit::setExceptionHook(std::function<void(std::exception_ptr)> hook)
{
    exceptionHook() = std::move(hook);
}

void TNumEdit::setBeepHook(std::function<void()> hook)
{
    beepHook() = std::move(hook);
}

double TNumEdit::parseText(const QString& text, const QString& name)
{
    if (text == name)
        return 0;
    const QChar separator = fmt::formatSettings().decimalSeparator;
    // The leading 0 lets a text without digits, or one such as ",5", convert: they become "0" and
    // "0,5".
    QString number = QStringLiteral("0");
    bool hasSeparator = false;
    for (QChar c : text) {
        if (isDigit(c)) {
            number += c;
        } else if (c == separator && !hasSeparator) {
            number += c;
            hasSeparator = true;
        }
    }
    double value = fmt::strToFloat(number);
    // Keeps "-0,00" from reading as negative zero.
    if (value != 0 && text.startsWith(u'-'))
        value = -value;
    return value;
}

double TNumEdit::Value() const
{
    return parseText(text(), objectName());
}

QString TNumEdit::formatted(double value, bool separators) const
{
    QString pattern = separators ? QStringLiteral(",0") : QStringLiteral("0");
    if (decimals_ > 0)
        pattern += u'.' + QString(decimals_, u'0');
    return fmt::formatFloat(pattern, value);
}

void TNumEdit::setValue(double value)
{
    setText(formatted(value, false));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setDecimals(std::uint8_t decimals)
{
    // Digits dropped here are gone, the text being the only copy: 12.34 set to 0 decimals and back
    // to 2 becomes "12,00".
    const double value = Value();
    decimals_ = decimals;
    setValue(value);
}

void TNumEdit::setShowSeparator(bool on)
{
    showSeparator_ = on;
    update();
}

void TNumEdit::setAlignment(Qt::Alignment alignment)
{
    QLineEdit::setAlignment((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    if (hasFocus())
        selectAll();
}

QString TNumEdit::paintedText() const
{
    if (hasFocus())
        return text();
    return formatted(Value(), showSeparator_);
}

bool TNumEdit::inRange() const
{
    if (minValue_ == 0 && maxValue_ == 0)
        return true;
    const double value = Value();
    return minValue_ <= value && value <= maxValue_;
}

void TNumEdit::focusInEvent(QFocusEvent* event)
{
    if (entered_) {
        // Back from another window, or taken back after an out-of-range leaving: no new entering.
        QLineEdit::focusInEvent(event);
        selectAll();
        return;
    }
    entered_ = true;
    // Rewrites the text from its value, so "5" becomes "5,00" for editing. Its guard is separate
    // from OnEnter's: a failure in one does not skip the other.
    guarded([&] { setText(formatted(Value(), false)); });
    QLineEdit::focusInEvent(event);
    guarded([&] {
        if (OnEnter)
            OnEnter();
    });
    selectAll();
    // The press that follows a mouse focus would clear this selection; mousePressEvent selects
    // again when the flag is set.
    selectOnPress_ = event->reason() == Qt::MouseFocusReason;
}

void TNumEdit::focusOutEvent(QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    // None of these cases checks the range or runs OnExit. A hidden box also forgets its entering,
    // so its next focus raises OnEnter afresh.
    if (!entered_ || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || !isVisible()) {
        if (!isVisible())
            entered_ = false;
        QLineEdit::focusOutEvent(event);
        return;
    }
    bool accepted = true;
    // If the check itself fails, accepted stays true and the user can leave instead of being held
    // in the box.
    guarded([&] { accepted = inRange(); });
    if (!accepted) {
        guarded([&] {
            if (OnOutOfRange)
                OnOutOfRange();
            else
                beep();
        });
        selectAll();
        // entered_ is still true, so the returning focus takes the short path in focusInEvent: no
        // rewriting of the text, no OnEnter.
        setFocus(reason);
        return;
    }
    entered_ = false;
    selectOnPress_ = false;
    update();
    QLineEdit::focusOutEvent(event);
    guarded([&] {
        if (OnExit)
            OnExit();
    });
}

void TNumEdit::mousePressEvent(QMouseEvent* event)
{
    // The base call places the caret and drops the selection, so selecting must come after it.
    // Clearing the flag lets the next click place the caret normally.
    QLineEdit::mousePressEvent(event);
    if (selectOnPress_) {
        selectOnPress_ = false;
        selectAll();
    }
}

void TNumEdit::keyPressEvent(QKeyEvent* event)
{
    int key = event->key();
    guarded([&] {
        if (OnKeyDown)
            OnKeyDown(key, event->modifiers());
    });
    // Read from the event, so clearing key in OnKeyDown does not hold back a character in an
    // editable box.
    QChar c = typedChar(event);
    if (c.isNull() || isReadOnly()) {
        if (key == 0)
            event->accept();
        else
            QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    guarded([&] {
        if (OnKeyPress)
            OnKeyPress(c);
        if (!c.isNull())
            typeChar(c);
    });
}

void TNumEdit::keyReleaseEvent(QKeyEvent* event)
{
    int key = event->key();
    guarded([&] {
        if (OnKeyUp)
            OnKeyUp(key, event->modifiers());
    });
    if (key == 0)
        event->accept();
    else
        QLineEdit::keyReleaseEvent(event);
}

// The key filter on one typed character.
void TNumEdit::typeChar(QChar c)
{
    const QChar separator = fmt::formatSettings().decimalSeparator;
    if (c == u',' || c == u'.')
        c = separator;

    const QString current = text();
    const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
    const int selected = hasSelectedText() ? int(selectedText().size()) : 0;
    const bool allSelected = selected == current.size();
    const bool control = c == kBackspace || c == kCopy || c == kPaste || c == kCut;

    if (!(isDigit(c) || c == u'-' || c == separator || control)) {
        beep();
        return;
    }
    // Nothing goes in front of the sign.
    if (c != u'-' && caret == 0 && selected == 0 && Value() < 0) {
        // A 3 typed before "-5" would give "3-5", which parseText reads as 35.
        beep();
        return;
    }
    if (c == separator && decimals_ == 0) {
        beep();
        return;
    }

    if (c == u'-') {
        if (allSelected) {
            applyChar(c);
            return;
        }
        // Toggles by value: "12,50" with the caret at 2 becomes "-12,50" with it at 3, and back. A
        // zero value is left alone, so "0,00" gets no sign.
        const double value = Value();
        if (value < 0) {
            setText(current.mid(1));
            setCursorPosition(qMax(0, caret - 1));
        } else if (value > 0) {
            setText(u'-' + current);
            setCursorPosition(caret + 1);
        }
        return;
    }

    const qsizetype separatorAt = current.indexOf(separator);
    if (c == separator) {
        if (separatorAt >= 0 && !allSelected) {
            setCursorPosition(int(separatorAt) + 1);
            return;
        }
        // At most Decimals digits may follow the new separator.
        if (separatorAt < 0 && caret + decimals_ < current.size()) {
            // With 2 decimals, a separator typed at caret 2 of "123456" first cuts it to "1234",
            // giving "12,34".
            setText(current.left(caret + decimals_));
            setCursorPosition(caret);
        }
        applyChar(c);
        return;
    }

    // The decimal part is full: a character typed inside it pushes the last one out; at the end only
    // Backspace goes. Keys that insert nothing (Backspace, copying, cutting nothing) push nothing out.
    if (separatorAt >= 0 && caret > separatorAt && selected == 0 &&
        current.size() - separatorAt - 1 >= decimals_) {
        if (caret == current.size()) {
            if (c != kBackspace) {
                beep();
                return;
            }
        } else if (isDigit(c) || c == kPaste) {
            // With 2 decimals, typing 5 right after the separator of "1,23" chops it to "1,2" and
            // then inserts, giving "1,52". setText moves the caret to the end, hence the restore.
            setText(current.chopped(1));
            setCursorPosition(caret);
        }
    }
    applyChar(c);
}

void TNumEdit::applyChar(QChar c)
{
    switch (c.unicode()) {
    case kBackspace:
        backspace();
        break;
    case kCopy:
        copy();
        break;
    case kPaste:
        paste();
        break;
    case kCut:
        cut();
        break;
    default:
        insert(QString(c));
    }
}

void TNumEdit::paintEvent(QPaintEvent* event)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QString shown;
    // A text that fails to convert leaves shown empty; the frame is still drawn.
    guarded([&] { shown = paintedText(); });

    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    // The base paintEvent is not called on this path, since it would draw the raw text; only the
    // frame is taken from the style.
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);

    // The line edit's own margins: the style's contents rectangle, the text margins and 2 pixels each side.
    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    area = area.marginsRemoved(textMargins());
    area.adjust(2, 1, -2, -1);
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, QPalette::Text));
    painter.drawText(area, int(Alignment() | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
}

}  // namespace zorla
