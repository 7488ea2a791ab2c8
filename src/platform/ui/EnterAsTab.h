#pragma once
// Enter moves the focus to the next control of a form, as Tab would. The form sees the key before its
// controls (the original "key preview"); where the focused control keeps Enter depends on the kind of form:
//
//   Simple  a multi-line text box (QPlainTextEdit, QTextEdit) and any grid other than a standard one keep it
//   Editor  a multi-line text box keeps it; from any other grid Enter moves on
//   List    Enter moves on from a multi-line text box too; the filter starts with key preview off, since the
//           list screens only turn it on where they want it
//
// In a standard data grid Enter selects the next column of the current row, the first after the last, and the
// grid then gets the key as usual. Which grids are standard is told by setStandardGridTest; by default none is,
// so every item view counts as the other kind of grid. A focused push button keeps Enter (it clicks itself).
// Only Enter and keypad Enter, alone or with Shift, count; Ctrl and Alt combinations pass untouched.
//
// The filter watches the application's key presses and acts on those delivered to a focused widget of its form
// (the form itself or any widget inside it in the same window), so controls added later are covered.

#include <QObject>

#include <exception>
#include <functional>

class QAbstractItemView;
class QKeyEvent;
class QWidget;

namespace zorla::ui {

class EnterAsTab : public QObject {
    Q_OBJECT
public:
    enum class Variant { Simple, List, Editor };

    // Owned by form; works until it is destroyed.
    EnterAsTab(QWidget* form, Variant variant);
    ~EnterAsTab() override;

    Variant variant() const { return variant_; }

    // Off: Enter reaches the controls untouched. On by default for Simple and Editor, off for List.
    bool keyPreview() const { return keyPreview_; }
    void setKeyPreview(bool on) { keyPreview_ = on; }

    void setStandardGridTest(std::function<bool(const QAbstractItemView*)> isStandard);

    // Where a failure while handling the key goes (a grid's model may throw when the current cell moves);
    // no exception leaves the filter. Without a hook failures are logged as warnings under "zorla.ui".
    static void setExceptionHook(std::function<void(std::exception_ptr)> hook);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleEnter(QWidget* focused);
    static void selectNextColumn(QAbstractItemView* grid);
    static void focusNextControl(QWidget* focused);

    QWidget* form_;
    Variant variant_;
    bool keyPreview_;
    std::function<bool(const QAbstractItemView*)> isStandardGrid_;
};

}  // namespace zorla::ui
