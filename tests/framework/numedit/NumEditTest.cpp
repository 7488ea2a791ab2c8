// The numeric edit on a shown window: typing through real key events, focus moving by Tab and by mouse.
#include "framework/NumEdit.h"

#include "platform/Error.h"
#include "platform/format/ConversionError.h"
#include "platform/format/FormatSettings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

using zorla::TNumEdit;

namespace {

// Gives a test a shown, active window holding the numeric edit and a plain line edit, the place
// the focus comes from and goes to. The beep hook counts into beeps, which tells a refused key
// from a swallowed one. Both hooks belong to TNumEdit as a class and not to one edit, so TearDown
// has to take out what a test installs.
class NumEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TNumEdit::setBeepHook([this] { ++beeps; });
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        edit = new TNumEdit(window.get());
        edit->setObjectName(QStringLiteral("NumEdit1"));
        other = new QLineEdit(window.get());
        layout->addWidget(edit);
        layout->addWidget(other);
        window->show();
        window->activateWindow();
        // hasFocus() is true only in the active window, so the focus checks that follow rest on
        // this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Starting from the other box makes enter() a real change of focus; with the edit already
        // focused, setFocus() would send no focus event.
        other->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(other->hasFocus());
    }

    void TearDown() override
    {
        // Both boxes are children of the window and die with it, while the hooks they may call and
        // the counter behind them still exist.
        window.reset();
        TNumEdit::setBeepHook({});
        TNumEdit::setExceptionHook({});
    }

    void enter()
    {
        edit->setFocus(Qt::TabFocusReason);
        // An ASSERT in a helper leaves just the helper, so a failed focus change is reported but
        // the test goes on.
        ASSERT_TRUE(edit->hasFocus());
    }

    // Types keys into the box: '\b' is Backspace, every other character its own key.
    void type(const QString& keys)
    {
        for (QChar c : keys) {
            if (c == u'\b')
                QTest::keyClick(edit, Qt::Key_Backspace);
            else
                QTest::keyClick(edit, c.toLatin1());
        }
    }

    zorla::fmt::ScopedFormatSettings brazilian{zorla::fmt::FormatSettings{}};
    std::unique_ptr<QWidget> window;
    TNumEdit* edit = nullptr;
    QLineEdit* other = nullptr;
    int beeps = 0;
};

// The sign counts only as the very first character: "a-5" gives 5 and "12-" gives 12, while "--3"
// gives -3. Thousand separators and letters are skipped. A second decimal separator is dropped but
// the digits after it are kept, so "1,2,3" reads as 1,23.
TEST(NumEditParse, ReadsDigitsAndTheFirstSeparatorOnly)
{
    zorla::fmt::ScopedFormatSettings brazilian{zorla::fmt::FormatSettings{}};
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"-1.234,50", -1234.5}, {"1234567,89", 1234567.89}, {"", 0},       {"abc", 0},  {"-", 0},
        {"-0,00", 0},           {"1,2,3", 1.23},            {"12-", 12},   {",5", 0.5}, {"7,", 7},
        {"a-5", 5},             {"R$ 1.000", 1000},         {"--3", -3},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(TNumEdit::parseText(QString::fromUtf8(c.text)), c.value) << c.text;

    // The control's own name is the placeholder and reads 0; another name is just text.
    EXPECT_EQ(TNumEdit::parseText(QStringLiteral("NumEdit1"), QStringLiteral("NumEdit1")), 0);
    // Read as text, "NumEdit1" loses its letters, and the digit left over is 1.
    EXPECT_EQ(TNumEdit::parseText(QStringLiteral("NumEdit1"), QStringLiteral("edVias")), 1);

    // 400 nines lie beyond the largest double, about 1.8e308, and the parser has to report that
    // instead of returning infinity.
    EXPECT_THROW(TNumEdit::parseText(QString(400, u'9')), zorla::fmt::ConversionError);
}

TEST(NumEditParse, FollowsTheDecimalSeparatorOfTheSettings)
{
    zorla::fmt::FormatSettings us;
    us.decimalSeparator = u'.';
    us.thousandSeparator = u',';
    zorla::fmt::ScopedFormatSettings scoped{us};
    EXPECT_DOUBLE_EQ(TNumEdit::parseText(QStringLiteral("-1,234.50")), -1234.5);
    TNumEdit edit;
    edit.setValue(1234567.891);
    EXPECT_EQ(edit.text(), QStringLiteral("1234567.89"));
    EXPECT_EQ(edit.paintedText(), QStringLiteral("1,234,567.89"));
}

TEST_F(NumEditTest, StartsAtZeroWithTwoDecimalsAlignedRight)
{
    TNumEdit fresh;
    EXPECT_EQ(fresh.text(), QStringLiteral("0,00"));
    EXPECT_EQ(fresh.Value(), 0);
    EXPECT_EQ(fresh.Decimals(), 2);
    EXPECT_TRUE(fresh.ShowSeparator());
    EXPECT_EQ(fresh.Alignment(), Qt::AlignRight);
}

// text() holds the plain number in either state; the thousand separators exist just in what is
// painted while the box is unfocused.
TEST_F(NumEditTest, ShowsSeparatorsOnlyWhileUnfocused)
{
    struct Case {
        double value;
        int decimals;
        bool separators;
        const char* unfocused;
        const char* focused;
    };
    const Case cases[] = {
        {1234567.89, 2, true, "1.234.567,89", "1234567,89"},
        {1234567.89, 2, false, "1234567,89", "1234567,89"},
        {1234567.5, 0, true, "1.234.568", "1234568"},
        {-1234.5, 2, true, "-1.234,50", "-1234,50"},
        {0.125, 3, true, "0,125", "0,125"},
        {0, 2, true, "0,00", "0,00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unfocused);
        other->setFocus(Qt::TabFocusReason);
        edit->setDecimals(std::uint8_t(c.decimals));
        edit->setShowSeparator(c.separators);
        edit->setValue(c.value);
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.focused));
        EXPECT_EQ(edit->paintedText(), QString::fromUtf8(c.unfocused));
        EXPECT_FALSE(edit->grab().isNull());  // the unfocused painting runs
        enter();
        EXPECT_EQ(edit->paintedText(), QString::fromUtf8(c.focused));
        EXPECT_FALSE(edit->grab().isNull());
    }
}

TEST_F(NumEditTest, EnteringShowsThePlainNumberAllSelected)
{
    int entered = 0;
    edit->OnEnter = [&] { ++entered; };
    edit->setText(QStringLiteral("R$ 1.234,5"));
    enter();
    EXPECT_EQ(edit->text(), QStringLiteral("1234,50"));
    EXPECT_EQ(edit->selectedText(), edit->text());
    EXPECT_EQ(entered, 1);

    // Changing the decimals while focused reformats and selects again.
    edit->setCursorPosition(0);
    // Moving the caret to 0 has dropped the selection, so a full selection afterwards can come
    // from setDecimals() alone.
    edit->setDecimals(3);
    EXPECT_EQ(edit->text(), QStringLiteral("1234,500"));
    EXPECT_EQ(edit->selectedText(), edit->text());
}

TEST_F(NumEditTest, MouseClickIntoTheUnfocusedBoxSelectsAll)
{
    edit->setValue(42);
    // In a plain QLineEdit a click sets the caret and leaves nothing selected; here the full
    // selection has to survive the press and release.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), QStringLiteral("42,00"));
}

// A refused key beeps and leaves text and caret as they were. Where the decimals are full, the
// filter makes room instead of refusing, except with the caret at the very end: "12,34" with the
// caret at 3 loses its 4, and the typed 9 gives "12,93".
TEST_F(NumEditTest, KeyFilter)
{
    constexpr int All = -1;  // the whole text selected
    struct Case {
        const char* name;
        const char* text;
        int decimals;
        int caret;
        const char* keys;
        const char* result;
        int caretAfter;
        int beeps;
    };
    // A separator typed at 1 in "12345" would give "1,2345", which is cut to two decimals, "1,23",
    // with the caret behind the comma at 2. One that exists already is not doubled; the caret
    // jumps behind it. In front of a minus sign nothing goes in, and Backspace beeps there too,
    // hence three beeps for "5,\b".
    const Case cases[] = {
        {"digits at the end", "", 2, 0, "12,34", "12,34", 5, 0},
        {"full decimals at the end refuse", "12,34", 2, 5, "5", "12,34", 5, 1},
        {"a dot is the decimal separator", "12", 2, 2, ".5", "12,5", 4, 0},
        {"letters and blanks refused", "12", 2, 2, "a +", "12", 2, 3},
        {"no separator without decimals", "12", 0, 2, ",.", "12", 2, 2},
        {"minus toggles to negative", "15", 2, 2, "-", "-15", 3, 0},
        {"minus toggles back", "-15", 2, 3, "-", "15", 2, 0},
        {"minus twice", "15", 2, 1, "--", "15", 1, 0},
        {"minus leaves zero alone", "0", 2, 1, "-", "0", 1, 0},
        {"minus replaces the whole selection", "15", 2, All, "-", "-", 1, 0},
        {"nothing typed before the sign", "-15", 2, 0, "5,\b", "-15", 0, 3},
        {"minus at the sign toggles", "-15", 2, 0, "-", "15", 0, 0},
        {"separator jumps to the existing one", "12,34", 2, 1, ",", "12,34", 3, 0},
        {"separator cuts to the decimals", "12345", 2, 1, ",", "1,23", 2, 0},
        {"separator with room", "123", 2, 1, ",", "1,23", 2, 0},
        {"separator replaces a whole selection", "12,34", 2, All, ",", ",", 1, 0},
        {"inside full decimals the last goes", "12,34", 2, 3, "9", "12,93", 4, 0},
        {"backspace at the end of full decimals", "12,34", 2, 5, "\b", "12,3", 4, 0},
        {"backspace inside full decimals", "12,34", 2, 4, "\b", "12,4", 3, 0},
        {"integer part free with full decimals", "12,34", 2, 2, "5", "125,34", 3, 0},
        {"digit replaces a selection", "12,34", 2, All, "7", "7", 1, 0},
    };
    enter();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: changing the decimals of a focused box reformats and selects its
        // text, so text and caret are set afterwards.
        edit->setDecimals(std::uint8_t(c.decimals));
        edit->setText(QString::fromUtf8(c.text));
        if (c.caret == All)
            edit->selectAll();
        else
            edit->setCursorPosition(c.caret);
        beeps = 0;
        type(QString::fromUtf8(c.keys));
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.result));
        EXPECT_EQ(edit->cursorPosition(), c.caretAfter);
        EXPECT_EQ(beeps, c.beeps);
    }
}

TEST_F(NumEditTest, ControlKeys)
{
    enter();
    edit->setText(QStringLiteral("12,34"));
    edit->setSelection(0, 2);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("12"));
    EXPECT_EQ(beeps, 0);

    // Select all and undo are no characters of a number.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(edit->text(), QStringLiteral("12,34"));

    // Cutting nothing inside full decimals loses no digit.
    edit->setCursorPosition(4);
    // At caret 4 a typed digit would push out the last decimal. A cut inserts nothing, so no room
    // may be made for it.
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("12,34"));

    // Pasting inside full decimals makes room first.
    QApplication::clipboard()->setText(QStringLiteral("7"));
    edit->setCursorPosition(3);
    // The last decimal, 4, gives way and the 7 goes in before the 3, so "12,34" becomes "12,73".
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("12,73"));
    EXPECT_EQ(beeps, 2);

    // Keys that type nothing keep the line edit's handling.
    edit->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClick(edit, Qt::Key_End);
    EXPECT_EQ(edit->text(), QStringLiteral("2,73"));
    EXPECT_EQ(edit->cursorPosition(), 4);
    EXPECT_EQ(beeps, 2);
}

// OnKeyDown runs with the key code and OnKeyPress with the character, both taken by reference. A
// code set to 0 or a null character ends the handling without a beep, unlike a character the
// filter refuses.
TEST_F(NumEditTest, KeyEventsComeFirstAndMayChangeTheKey)
{
    QList<int> downs;
    edit->OnKeyDown = [&](int& key, Qt::KeyboardModifiers) {
        downs.append(key);
        if (key == Qt::Key_Home)
            key = 0;  // the box does not move
    };
    edit->OnKeyPress = [&](QChar& key) {
        if (key == u'x')
            key = u'7';
        else if (key == u'8')
            key = QChar();
    };
    enter();
    edit->setText(QStringLiteral("1"));
    edit->setCursorPosition(1);
    type(QStringLiteral("x8"));
    QTest::keyClick(edit, Qt::Key_Home);
    EXPECT_EQ(edit->text(), QStringLiteral("17"));
    EXPECT_EQ(edit->cursorPosition(), 2);
    EXPECT_EQ(downs, (QList<int>{Qt::Key_X, Qt::Key_8, Qt::Key_Home}));
    EXPECT_EQ(beeps, 0);

    // The filter still sees what the handler passes on.
    edit->OnKeyPress = [](QChar& key) { key = u'q'; };
    type(QStringLiteral("5"));
    EXPECT_EQ(edit->text(), QStringLiteral("17"));
    EXPECT_EQ(beeps, 1);
}

TEST_F(NumEditTest, ReadOnlyBoxChangesNothing)
{
    edit->setReadOnly(true);
    edit->setValue(15);
    enter();
    edit->setCursorPosition(2);
    // QLineEdit's own read-only check covers typed characters, but the sign toggle is the edit's
    // own rewriting of the text and has to respect the flag too.
    type(QStringLiteral("-5,\b"));
    EXPECT_EQ(edit->text(), QStringLiteral("15,00"));
}

// With a value in range, OnExit runs and the focus moves on. Out of range, OnOutOfRange runs in
// its place and the focus stays, with the text selected.
TEST_F(NumEditTest, LeavingChecksTheRange)
{
    struct Case {
        double min;
        double max;
        const char* text;
        bool outOfRange;
    };
    // Both limits are included, so 1 and 10 pass for 1 to 10. Limits of 0 and 0 mean no check, as
    // -999999 shows, while 0 to 10 is a real range that refuses -0,01.
    const Case cases[] = {
        {1, 10, "11", true},     {1, 10, "10", false},   {1, 10, "1", false},  {1, 10, "0,99", true},
        {0, 0, "-999999", false}, {0, 0, "0", false},     {-5, -1, "-3", false}, {-5, -1, "3", true},
        {0, 10, "0", false},      {0, 10, "-0,01", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int outOfRange = 0;
        int exits = 0;
        edit->OnOutOfRange = [&] { ++outOfRange; };
        edit->OnExit = [&] { ++exits; };
        edit->setMinValue(c.min);
        edit->setMaxValue(c.max);
        enter();
        edit->setText(QString::fromUtf8(c.text));
        // Nothing is selected now, so a full selection after Tab shows that the refusal made it.
        edit->setCursorPosition(0);
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_EQ(outOfRange, c.outOfRange ? 1 : 0);
        EXPECT_EQ(exits, c.outOfRange ? 0 : 1);
        EXPECT_EQ(edit->hasFocus(), c.outOfRange);
        if (c.outOfRange) {
            EXPECT_EQ(edit->selectedText(), edit->text());
            // The value put right, the box lets go.
            edit->setValue(c.min);
            other->setFocus(Qt::MouseFocusReason);
            EXPECT_TRUE(other->hasFocus());
            EXPECT_EQ(outOfRange, 1);
            EXPECT_EQ(exits, 1);
        } else {
            EXPECT_TRUE(other->hasFocus());
        }
    }
    EXPECT_EQ(beeps, 0);
}

TEST_F(NumEditTest, OutOfRangeWithoutHandlerBeeps)
{
    int entered = 0;
    edit->OnEnter = [&] { ++entered; };
    edit->setMinValue(1);
    edit->setMaxValue(10);
    enter();
    edit->setText(QStringLiteral("11"));
    other->setFocus(Qt::MouseFocusReason);
    // No events are processed in between, so the focus has to be back by the time setFocus()
    // returns.
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(entered, 1);  // taking the focus back is no new entering
    EXPECT_EQ(edit->text(), QStringLiteral("11"));
}

TEST_F(NumEditTest, FocusLostToAnotherWindowIsNoLeaving)
{
    int outOfRange = 0;
    int exits = 0;
    int entered = 0;
    edit->OnOutOfRange = [&] { ++outOfRange; };
    edit->OnExit = [&] { ++exits; };
    edit->OnEnter = [&] { ++entered; };
    edit->setMinValue(1);
    edit->setMaxValue(10);
    enter();
    edit->setText(QStringLiteral("11"));

    // A second top-level window takes the activation, so the edit loses the focus while remaining
    // its own window's focus widget. The 11 is out of range, so a check made on this kind of loss
    // would show up at once.
    QLineEdit elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    EXPECT_EQ(outOfRange, 0);
    EXPECT_EQ(exits, 0);
    elsewhere.close();

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(edit->text(), QStringLiteral("11"));
}

// Exceptions must not travel through Qt's event delivery, so the edit catches what a handler
// throws and passes it to the hook.
TEST_F(NumEditTest, FailuresInEventsGoToTheHook)
{
    QStringList failures;
    TNumEdit::setExceptionHook([&](std::exception_ptr failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const zorla::Error& e) {
            failures.append(e.message());
        }
    });
    edit->OnEnter = [] { throw zorla::Error(QStringLiteral("enter")); };
    edit->OnKeyPress = [](QChar&) { throw zorla::Error(QStringLiteral("key")); };
    edit->OnExit = [] { throw zorla::Error(QStringLiteral("exit")); };
    enter();
    type(QStringLiteral("5"));
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(failures, (QStringList{QStringLiteral("enter"), QStringLiteral("key"), QStringLiteral("exit")}));
    EXPECT_TRUE(other->hasFocus());
}

// qInstallMessageHandler() takes a plain function, which cannot capture, so the list is reached
// through this pointer; null means nothing is collected.
QStringList* capturedWarnings = nullptr;

void captureWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (capturedWarnings && type == QtWarningMsg && QByteArray(context.category) == "zorla.numedit")
        capturedWarnings->append(message);
}

TEST_F(NumEditTest, WithoutHookFailuresAreLoggedAndSilentAbortIsNot)
{
    QStringList warnings;
    capturedWarnings = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(captureWarnings);
    edit->OnEnter = [] { throw zorla::Error(QStringLiteral("sem conexão")); };
    edit->OnExit = [] { throw zorla::SilentAbort(); };
    enter();
    other->setFocus(Qt::TabFocusReason);
    // Put back before the assertions: a failing ASSERT leaves the test at once, and the handler
    // would then keep pointing at a list that is gone.
    qInstallMessageHandler(previous);
    capturedWarnings = nullptr;
    // The entry comes from the Error in OnEnter; the SilentAbort in OnExit adds none.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains(QStringLiteral("sem conexão")));
    EXPECT_TRUE(other->hasFocus());
}

TEST_F(NumEditTest, AlignmentKeepsTheSelectionWhileFocused)
{
    enter();
    edit->setCursorPosition(0);
    // The caret move has cleared the selection, so it is the change of alignment that selects the
    // text again.
    edit->setAlignment(Qt::AlignLeft);
    EXPECT_EQ(edit->Alignment(), Qt::AlignLeft);
    EXPECT_EQ(edit->selectedText(), edit->text());
    // Alignment() reports the horizontal part alone; the AlignTop passed along does not come back.
    edit->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    EXPECT_EQ(edit->Alignment(), Qt::AlignHCenter);
}

}  // namespace
