#pragma once
// TNumEdit: a one-line edit box for numbers.
//
// While it has the focus the box holds the plain number with Decimals decimals ("1234567,89") and filters the
// keys so that only a well-formed number can be typed; without the focus it paints the number formatted, with
// thousands separators when ShowSeparator is on ("1.234.567,89"). The separators are those of the process's
// format settings (fmt::formatSettings()). The text is the only storage of the value.
//
// Leaving the box checks the value against [MinValue, MaxValue] (no range when both are 0): outside it,
// OnOutOfRange is raised (a beep when unset), the whole text is selected and the box takes the focus back;
// OnExit does not run then. Focus lost to another window or to a pop-up is no leaving.
//
// Typing: "," and "." both give the decimal separator; digits, the minus sign, the separator, Backspace,
// Ctrl+C, Ctrl+V and Ctrl+X are the only characters taken, anything else beeps. The minus sign toggles the sign
// (unless it replaces the whole selected text); the separator jumps to an existing one; the decimal part never
// grows beyond Decimals digits. Keys that type no character (arrows, Home, End, Delete, Tab, Enter, Esc) keep
// the line edit's own handling. A read-only box filters nothing and changes nothing.
//
// Events run with the box's own handling around them, in the original order: OnKeyDown (may clear the key to
// stop the box's own handling of a non-character key), OnKeyPress (may change or clear the character before
// the filter sees it), OnKeyUp, OnEnter, OnExit, OnOutOfRange. Text changes come through textChanged. No
// exception leaves an event of the box: failures go to the exception hook, by default logged as warnings
// under "zorla.numedit".

#include <QLineEdit>

#include <cstdint>
#include <exception>
#include <functional>

namespace zorla {

class TNumEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TNumEdit(QWidget* parent = nullptr);
    ~TNumEdit() override;

    // The number a text reads as: the digits and the first decimal separator of the text, every other
    // character skipped, negated when the text begins with "-" ("-1.234,50" reads -1234.5); a text without
    // digits reads 0, and so does a text equal to name (the control's own name, the design-time placeholder).
    // Throws fmt::ConversionError when the digits overflow a double.
    static double parseText(const QString& text, const QString& name = {});

    double Value() const;  // parseText(text(), objectName())
    // The text becomes value with Decimals decimals and no thousands separators, all selected when focused.
    void setValue(double value);

    std::uint8_t Decimals() const { return decimals_; }
    void setDecimals(std::uint8_t decimals);  // reformats the current value

    double MinValue() const { return minValue_; }
    void setMinValue(double value) { minValue_ = value; }
    double MaxValue() const { return maxValue_; }
    void setMaxValue(double value) { maxValue_ = value; }

    bool ShowSeparator() const { return showSeparator_; }
    void setShowSeparator(bool on);

    // Left, right (the default) or centred; vertical flags are ignored.
    Qt::Alignment Alignment() const { return QLineEdit::alignment() & Qt::AlignHorizontal_Mask; }
    void setAlignment(Qt::Alignment alignment);

    // What the box shows: the text while focused, the formatted value otherwise.
    QString paintedText() const;

    std::function<void()> OnOutOfRange;
    std::function<void()> OnEnter;
    std::function<void()> OnExit;
    std::function<void(int& key, Qt::KeyboardModifiers modifiers)> OnKeyDown;
    std::function<void(QChar& key)> OnKeyPress;
    std::function<void(int& key, Qt::KeyboardModifiers modifiers)> OnKeyUp;

    // Process-wide hooks for the application object: where failures inside an event go, and the beep of a
    // refused key or an unhandled out-of-range (QApplication::beep without a hook).
    static void setExceptionHook(std::function<void(std::exception_ptr)> hook);
    static void setBeepHook(std::function<void()> hook);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString formatted(double value, bool separators) const;
    void typeChar(QChar key);
    void applyChar(QChar key);
    bool inRange() const;

    std::uint8_t decimals_ = 2;
    double minValue_ = 0;
    double maxValue_ = 0;
    bool showSeparator_ = true;
    bool entered_ = false;        // between an entering and a leaving; a focus lost to another window keeps it
    bool selectOnPress_ = false;  // entered by a mouse click: the click selects the whole text
};

}  // namespace zorla
