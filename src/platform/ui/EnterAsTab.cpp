/*
 * Filters the key presses of the whole application and turns Enter inside one form into a move to
 * the next control or grid column. eventFilter decides whether a key press counts, and handleEnter
 * chooses the move from the focused widget and the variant. Its result tells Qt whether the key is
 * used up (true) or still goes to the control (false). Exceptions thrown on the way end in report,
 * whose hook is shared by all filters.
 */
#include "platform/ui/EnterAsTab.h"

#include "platform/Error.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>

namespace zorla::ui {

namespace {

Q_LOGGING_CATEGORY(lcUi, "zorla.ui", QtWarningMsg)

std::function<void(std::exception_ptr)>& exceptionHook()
{
    static std::function<void(std::exception_ptr)> hook;
    return hook;
}

// The hook is called inside the try block, so an exception it throws is logged here too and cannot
// escape this noexcept function. Without a hook the failure is rethrown only to sort it by type,
// and a SilentAbort leaves no log entry.
void report(std::exception_ptr failure) noexcept
{
    try {
        if (exceptionHook()) {
            exceptionHook()(failure);
            return;
        }
        std::rethrow_exception(failure);
    } catch (const SilentAbort&) {
    } catch (const Error& e) {
        qCWarning(lcUi).noquote() << "Enter key:" << e.message();
    } catch (const std::exception& e) {
        qCWarning(lcUi).noquote() << "Enter key:" << e.what();
    } catch (...) {
        qCWarning(lcUi).noquote() << "Enter key: unknown failure";
    }
}

bool isEnter(const QKeyEvent* key)
{
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // Keypad Enter carries KeypadModifier, so that bit is masked out along with Shift. Ctrl+Enter
    // still has a bit left and is rejected.
    return (key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::NoModifier;
}

// The grid the focused widget belongs to: the grid itself or the cell editor open inside it.
QAbstractItemView* enclosingGrid(QWidget* focused, const QWidget* form)
{
    // An open cell editor is a descendant of its grid, so the walk starts at the focused widget
    // and goes upwards. Each widget is tested as a grid before the stop condition, so a form that
    // is itself an item view is found, while a view outside the form is not.
    for (QWidget* w = focused; w; w = w->parentWidget()) {
        if (auto* grid = qobject_cast<QAbstractItemView*>(w))
            return grid;
        if (w == form || w->isWindow())
            break;
    }
    return nullptr;
}

bool isMultiLine(const QWidget* focused)
{
    return qobject_cast<const QPlainTextEdit*>(focused) || qobject_cast<const QTextEdit*>(focused);
}

}  // namespace

// The form must not be null, since the filter dereferences it. Filtering on the application object
// shows the key before the focused control receives it.
EnterAsTab::EnterAsTab(QWidget* form, Variant variant)
    : QObject(form), form_(form), variant_(variant), keyPreview_(variant != Variant::List)
{
    qApp->installEventFilter(this);
}

EnterAsTab::~EnterAsTab()
{
    // qApp is null once the application object is gone, and a form may be destroyed after that.
    if (qApp)
        qApp->removeEventFilter(this);
}

void EnterAsTab::setStandardGridTest(std::function<bool(const QAbstractItemView*)> isStandard)
{
    isStandardGrid_ = std::move(isStandard);
}

void EnterAsTab::setExceptionHook(std::function<void(std::exception_ptr)> hook)
{
    exceptionHook() = std::move(hook);
}

bool EnterAsTab::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !keyPreview_)
        return false;
    // A key goes first to the focus widget, then up to its parents when ignored: act on the first delivery only.
    QWidget* focused = QApplication::focusWidget();
    if (!focused || watched != focused || !isEnter(static_cast<QKeyEvent*>(event)))
        return false;
    // isAncestorOf does not look across window borders, so a separate dialog parented to the form
    // is left alone.
    if (focused != form_ && !form_->isAncestorOf(focused))
        return false;
    try {
        return handleEnter(focused);
    } catch (...) {
        report(std::current_exception());
        // After a failure the key is used up, so the control does not act on an Enter whose
        // handling broke off halfway.
        return true;
    }
}

bool EnterAsTab::handleEnter(QWidget* focused)
{
    // The grid test comes first, so a multi-line editor open in a cell follows the grid's rules
    // and not those of a text box. In a grid that is not standard, Simple leaves the key alone,
    // while Editor and List go on to the next control.
    if (QAbstractItemView* grid = enclosingGrid(focused, form_)) {
        if (isStandardGrid_ && isStandardGrid_(grid)) {
            // The column changes before the grid sees the key, because the false returned here
            // lets the key travel on to it.
            selectNextColumn(grid);
            return false;
        }
        if (variant_ == Variant::Simple)
            return false;
    } else if (isMultiLine(focused)) {
        if (variant_ != Variant::List)
            return false;
    } else if (qobject_cast<QPushButton*>(focused)) {
        return false;
    }
    focusNextControl(focused);
    return true;
}

void EnterAsTab::selectNextColumn(QAbstractItemView* grid)
{
    QAbstractItemModel* model = grid->model();
    const QModelIndex current = grid->currentIndex();
    if (!model || !current.isValid())
        return;
    const QModelIndex root = grid->rootIndex();
    const int count = model->columnCount(root);
    if (count == 0)
        return;

    // Columns in the order the user sees them, hidden ones left out.
    auto* table = qobject_cast<QTableView*>(grid);
    QList<int> columns;
    for (int visual = 0; visual < count; ++visual) {
        // Only a table view has a header order and hidden columns to respect; other views are
        // walked in the model's order.
        const int logical = table ? table->horizontalHeader()->logicalIndex(visual) : visual;
        if (logical >= 0 && !(table && table->isColumnHidden(logical)))
            columns.append(logical);
    }
    if (columns.isEmpty())
        return;
    const qsizetype at = columns.indexOf(current.column());
    // With columns shown in the order 2, 0, 3, 1 and column 3 hidden, the list is 2, 0, 1: from 0
    // the next is 1, and from 1 it wraps to 2. A current column that is hidden is not found (-1)
    // and also leads to the first.
    const int next = (at < 0 || at + 1 >= columns.size()) ? columns.first() : columns.at(at + 1);
    grid->setCurrentIndex(model->index(current.row(), next, root));
}

void EnterAsTab::focusNextControl(QWidget* focused)
{
    // Tab delivered to the window takes Qt's own way through the tab order (tab stops only, wrapping), without
    // being seen by the focused control (a multi-line box would insert it).
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // sendEvent delivers before it returns, so the event may live on the stack. It passes through
    // this filter as well, which ignores it because Tab is not Enter.
    QCoreApplication::sendEvent(focused->window(), &tab);
}

}  // namespace zorla::ui
