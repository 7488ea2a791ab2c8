// Enter on a shown dialog, per kind of form: where the focus goes, what the focused control still gets.
#include "platform/ui/EnterAsTab.h"

#include "framework/NumEdit.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using zorla::ui::EnterAsTab;
using Variant = EnterAsTab::Variant;

namespace {

// The enumerators double as indexes into Form::controls(), so both must keep the same order: Memo
// is 2 and controls().at(2) is the memo. A control added to one list only would shift the later
// ones.
enum Control { Button, Edit1, Memo, Grid, Edit2 };

// A form with its controls in this tab order: Button, Edit1, Memo, Grid (3 x 3), Edit2.
struct Form {
    // Builds the dialog, attaches the Enter handling and shows the window, in that order, so a
    // finished Form is ready for key presses. Qt chains focus in the order children are created
    // under their parent, so the sequence of the new expressions sets the tab order; the layout
    // order affects only positions.
    explicit Form(Variant variant)
    {
        auto* layout = new QVBoxLayout(&dialog);
        button = new QPushButton(QStringLiteral("&Ok"), &dialog);
        edit1 = new QLineEdit(&dialog);
        memo = new QPlainTextEdit(&dialog);
        grid = new QTableView(&dialog);
        edit2 = new QLineEdit(&dialog);
        model.setRowCount(3);
        model.setColumnCount(3);
        grid->setModel(&model);
        for (QWidget* w : controls())
            layout->addWidget(w);
        // Form keeps only a plain pointer and never deletes this object; StopsWithItsForm checks
        // that it goes away together with the form.
        enter = new EnterAsTab(&dialog, variant);
        dialog.show();
        dialog.activateWindow();
        // The result is stored because a fatal gtest assertion cannot be used in a constructor.
        // Each test must check it before sending keys, since focus needs an active window.
        active = QTest::qWaitForWindowActive(&dialog);
    }

    QList<QWidget*> controls() const { return {button, edit1, memo, grid, edit2}; }
    QWidget* control(Control c) const { return controls().at(c); }

    // Declared before the dialog so that it is destroyed after it: members go in reverse order,
    // and the grid inside the dialog still refers to this model.
    QStandardItemModel model;
    QDialog dialog;
    QPushButton* button;
    QLineEdit* edit1;
    QPlainTextEdit* memo;
    QTableView* grid;
    QLineEdit* edit2;
    EnterAsTab* enter;
    bool active = false;
};

TEST(EnterAsTab, PerKindOfForm)
{
    // One row is one key press on a fresh form. The fields from variant to modifiers set up the
    // press; the remaining ones are the expected outcome.
    struct Case {
        const char* name;
        Variant variant;
        bool preview;
        Control from;
        bool standardGrid;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        Control to;
        bool controlGetsKey;  // a new line in the memo, returnPressed from an edit
        int gridColumn;       // the grid's current column afterwards (it starts at 1)
    };
    const auto None = Qt::NoModifier;
    const Case cases[] = {
        {"simple: edit moves on", Variant::Simple, true, Edit1, false, Qt::Key_Return, None, Memo, false, 1},
        {"editor: edit moves on", Variant::Editor, true, Edit1, false, Qt::Key_Return, None, Memo, false, 1},
        {"list with preview: edit moves on", Variant::List, true, Edit1, false, Qt::Key_Return, None, Memo, false, 1},
        {"list without preview: untouched", Variant::List, false, Edit1, false, Qt::Key_Return, None, Edit1, true, 1},
        {"simple without preview: untouched", Variant::Simple, false, Edit1, false, Qt::Key_Return, None, Edit1, true, 1},
        {"keypad enter", Variant::Simple, true, Edit1, false, Qt::Key_Enter, Qt::KeypadModifier, Memo, false, 1},
        {"shift+enter", Variant::Editor, true, Edit1, false, Qt::Key_Return, Qt::ShiftModifier, Memo, false, 1},
        {"ctrl+enter untouched", Variant::Simple, true, Edit1, false, Qt::Key_Return, Qt::ControlModifier, Edit1, true, 1},
        {"simple: memo keeps enter", Variant::Simple, true, Memo, false, Qt::Key_Return, None, Memo, true, 1},
        {"editor: memo keeps enter", Variant::Editor, true, Memo, false, Qt::Key_Return, None, Memo, true, 1},
        {"list: memo moves on", Variant::List, true, Memo, false, Qt::Key_Return, None, Grid, false, 1},
        {"simple: other grid keeps enter", Variant::Simple, true, Grid, false, Qt::Key_Return, None, Grid, false, 1},
        {"editor: other grid moves on", Variant::Editor, true, Grid, false, Qt::Key_Return, None, Edit2, false, 1},
        {"list: other grid moves on", Variant::List, true, Grid, false, Qt::Key_Return, None, Edit2, false, 1},
        {"simple: standard grid next column", Variant::Simple, true, Grid, true, Qt::Key_Return, None, Grid, false, 2},
        {"editor: standard grid next column", Variant::Editor, true, Grid, true, Qt::Key_Return, None, Grid, false, 2},
        {"list: standard grid next column", Variant::List, true, Grid, true, Qt::Key_Return, None, Grid, false, 2},
        {"last control wraps to the first", Variant::Simple, true, Edit2, false, Qt::Key_Return, None, Button, false, 1},
        {"a focused button keeps enter", Variant::Editor, true, Button, false, Qt::Key_Return, None, Button, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new form per row keeps focus, text and the current cell of one case from reaching the
        // next.
        Form form(c.variant);
        ASSERT_TRUE(form.active);
        form.enter->setKeyPreview(c.preview);
        // Without this predicate the grid counts as an "other" grid, which is what the rows with
        // standardGrid false rely on.
        if (c.standardGrid)
            form.enter->setStandardGridTest([&](const QAbstractItemView* v) { return v == form.grid; });
        // The middle cell leaves room to move in every direction, so a step to the next column
        // shows as 2 while a wrong move to another row would also be noticed.
        form.grid->setCurrentIndex(form.model.index(1, 1));
        form.edit1->setText(QStringLiteral("abc"));
        // The spies are created before the key press and count only signals from here on, so one
        // delivered Enter gives exactly 1.
        QSignalSpy returns1(form.edit1, &QLineEdit::returnPressed);
        QSignalSpy clicks(form.button, &QPushButton::clicked);

        QWidget* from = form.control(c.from);
        from->setFocus(Qt::TabFocusReason);
        // Fatal, because the checks below measure where the focus went from this control; rows
        // that expect it to stay would prove nothing otherwise.
        ASSERT_TRUE(from->hasFocus());
        QTest::keyClick(from, c.key, c.modifiers);

        EXPECT_TRUE(form.control(c.to)->hasFocus());
        EXPECT_EQ(form.edit1->text(), QStringLiteral("abc"));
        // Each kind of control shows a received Enter differently: the initially empty memo gains
        // one line break, the edit emits returnPressed, and the button is clicked because push
        // buttons in a dialog are auto-default. Starting from the grid always yields 0, so its
        // rows hold false even where the grid keeps the key; focus and current cell are the
        // evidence there.
        const int got = c.from == Memo ? int(form.memo->toPlainText().count(u'\n'))
                        : c.from == Edit1 ? int(returns1.count())
                        : c.from == Button ? int(clicks.count())
                                           : 0;
        EXPECT_EQ(got, c.controlGetsKey ? 1 : 0);
        EXPECT_EQ(form.grid->currentIndex().column(), c.gridColumn);
        EXPECT_EQ(form.grid->currentIndex().row(), 1);
    }
}

TEST(EnterAsTab, StandardGridWrapsAndSkipsHiddenColumns)
{
    Form form(Variant::Editor);
    ASSERT_TRUE(form.active);
    form.enter->setStandardGridTest([&](const QAbstractItemView* v) { return v == form.grid; });
    // With column 1 hidden, the three presses from column 0 go to 2, wrap to 0 and go to 2 again.
    // The start is in the last row, and the row must stay 2 even when the column wraps.
    form.grid->setColumnHidden(1, true);
    form.grid->setCurrentIndex(form.model.index(2, 0));
    form.grid->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(form.grid->hasFocus());

    QList<int> columns;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(form.grid, Qt::Key_Return);
        columns.append(form.grid->currentIndex().column());
    }
    EXPECT_EQ(columns, (QList<int>{2, 0, 2}));
    EXPECT_EQ(form.grid->currentIndex().row(), 2);
    EXPECT_TRUE(form.grid->hasFocus());
}

// The form and its Enter handling stay alive while a second dialog without any is active. The
// second edit there gives the focus somewhere to go, so staying on the first one means the key was
// not turned into a Tab.
TEST(EnterAsTab, OtherWindowsAreLeftAlone)
{
    Form form(Variant::Simple);
    ASSERT_TRUE(form.active);
    QDialog other;
    auto* edit = new QLineEdit(&other);
    auto* next = new QLineEdit(&other);
    auto* layout = new QVBoxLayout(&other);
    layout->addWidget(edit);
    layout->addWidget(next);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    edit->setFocus(Qt::TabFocusReason);
    QSignalSpy returns(edit, &QLineEdit::returnPressed);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(returns.count(), 1);
}

TEST(EnterAsTab, NumEditLeavesThroughItsRangeCheck)
{
    Form form(Variant::Simple);
    ASSERT_TRUE(form.active);
    auto* number = new zorla::TNumEdit(&form.dialog);
    form.dialog.layout()->addWidget(number);
    // Puts the number field between edit1 and the memo, which is why a successful leave must end
    // in the memo.
    QWidget::setTabOrder(form.edit1, number);
    number->setMinValue(1);
    number->setMaxValue(10);
    int outOfRange = 0;
    number->OnOutOfRange = [&] { ++outOfRange; };
    // A child added to a dialog that is already visible starts hidden, and a hidden widget cannot
    // take the focus checked below.
    number->show();
    number->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(number->hasFocus());

    // 11 exceeds the maximum of 10: the focus stays, the handler runs once and the text is kept
    // for correction.
    number->setText(QStringLiteral("11"));
    QTest::keyClick(number, Qt::Key_Return);
    EXPECT_TRUE(number->hasFocus());
    EXPECT_EQ(outOfRange, 1);
    EXPECT_EQ(number->text(), QStringLiteral("11"));

    // 10 equals the maximum and the bound is inclusive, so the focus moves on and the counter
    // remains at 1.
    number->setText(QStringLiteral("10"));
    QTest::keyClick(number, Qt::Key_Return);
    EXPECT_TRUE(form.memo->hasFocus());
    EXPECT_EQ(outOfRange, 1);
}

TEST(EnterAsTab, FailuresGoToTheHookAndTheKeyIsSwallowed)
{
    std::vector<QString> failures;
    // The hook is static, shared by all instances, and receives the failure as an exception_ptr,
    // so it has to rethrow to reach the message. This one catches only zorla::Error.
    EnterAsTab::setExceptionHook([&](std::exception_ptr failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const zorla::Error& e) {
            failures.push_back(e.message());
        }
    });
    {
        Form form(Variant::Editor);
        ASSERT_TRUE(form.active);
        form.enter->setStandardGridTest([](const QAbstractItemView*) -> bool {
            throw zorla::Error(QStringLiteral("grade"));
        });
        // An item view emits activated on Enter only for a valid current index; without one, the
        // count of 0 below would hold even if the key got through.
        form.grid->setCurrentIndex(form.model.index(0, 0));
        form.grid->setFocus(Qt::TabFocusReason);
        QSignalSpy activated(form.grid, &QAbstractItemView::activated);
        QTest::keyClick(form.grid, Qt::Key_Return);
        EXPECT_EQ(activated.count(), 0);
        EXPECT_TRUE(form.grid->hasFocus());
    }
    // Clears the shared hook, which captures the local vector by reference and would otherwise
    // outlive it into later tests.
    EnterAsTab::setExceptionHook({});
    // Comparing the whole vector also proves that a single key press reports its failure just
    // once.
    EXPECT_EQ(failures, std::vector<QString>{QStringLiteral("grade")});
}

TEST(EnterAsTab, StopsWithItsForm)
{
    auto form = std::make_unique<Form>(Variant::Simple);
    ASSERT_TRUE(form->active);
    // QPointer becomes null when its object is destroyed, so it can be tested safely after the
    // form is gone; it has to be taken before the reset.
    QPointer<EnterAsTab> filter = form->enter;
    form.reset();
    EXPECT_TRUE(filter.isNull());

    // Enter elsewhere still reaches its control.
    QLineEdit edit;
    edit.show();
    edit.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    QSignalSpy returns(&edit, &QLineEdit::returnPressed);
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(returns.count(), 1);
}

}  // namespace
