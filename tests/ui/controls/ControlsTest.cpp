// Data-aware controls on a shown form: typing, leaving, refusals, values of check boxes, radio groups and
// combos, the lookup combo's key, the date edit, and a post that flushes what was typed.
#include "platform/PlatformText.h"
#include "platform/ui/DbControls.h"

#include "platform/Error.h"
#include "platform/db/MemDataSet.h"
#include "platform/ui/LibraryApp.h"
#include "platform/ui/MessageService.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QScopeGuard>
#include <QDialog>
#include <QInputMethodEvent>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace zorla;
using namespace zorla::ui;
using db::DsState;
using db::FieldType;

namespace {

// Counts the writes of one field.
class WriteSpy : public db::DataLink {
public:
    WriteSpy(db::DataSource* s, QString field) : field_(std::move(field)) { setDataSource(s); }
    int writes = 0;

protected:
    void recordChanged(db::Field* f) override
    {
        if (f && f->name() == field_)
            ++writes;
    }

private:
    QString field_;
};

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LibraryApp::instance().setExceptionHandler(
            [this](const std::exception& e) { errors << LibraryApp::technicalText(e); });
        ds.addField("CODIGO", FieldType::Integer);
        ds.addField("NOME", FieldType::String, 10);
        ds.addField("PRECO", FieldType::Float);
        ds.addField("ATIVO", FieldType::String, 1);
        ds.addField("FORMA", FieldType::String, 1);
        ds.addField("OBS", FieldType::Memo);
        ds.addField("DATA", FieldType::DateTime);
        ds.addField("CHAVE", FieldType::String, 44);
        ds.addField("TIPO", FieldType::Integer);
        ds.addField("NOTA", FieldType::String, 12);
        ds.open();
        addRow(1, "um", 1234.5, "1", "B", QDate(2024, 3, 15), 2);
        addRow(2, "dois", 2, "0", "X", QDate(), 9);
        ds.first();
        src = std::make_unique<db::DataSource>(&ds);
        layout = new QVBoxLayout(&form);
        other = new QLineEdit(&form);
        layout->addWidget(other);
    }
    void TearDown() override { LibraryApp::instance().setExceptionHandler({}); }

    void addRow(int code, const QString& name, double price, const QString& active, const QString& forma,
                const QDate& date, int tipo)
    {
        ds.append();
        ds.field(u"CODIGO").setAsInteger(code);
        ds.field(u"NOME").setAsString(name);
        ds.field(u"PRECO").setAsFloat(price);
        ds.field(u"ATIVO").setAsString(active);
        ds.field(u"FORMA").setAsString(forma);
        ds.field(u"DATA").setValue(date.isValid() ? QVariant(date) : QVariant());
        ds.field(u"TIPO").setAsInteger(tipo);
        ds.post();
    }

    template <class W>
    W* add(W* w, const QString& fieldName)
    {
        layout->addWidget(w);
        w->setDataBinding(src.get(), fieldName);
        return w;
    }

    bool show()
    {
        form.show();
        form.activateWindow();
        return QTest::qWaitForWindowActive(&form);
    }
    // Tab into a control, as the user would.
    static void enter(QWidget* w) { w->setFocus(Qt::TabFocusReason); }
    void leave() { other->setFocus(Qt::TabFocusReason); }

    db::MemDataSet ds;
    std::unique_ptr<db::DataSource> src;
    QDialog form;
    QVBoxLayout* layout;
    QLineEdit* other;
    QStringList errors;
};

TEST_F(ControlsTest, TypingAndLeavingWritesOnceAndRunsOnExitOnce)
{
    auto* edit = add(new DbEdit, "NOME");
    int exits = 0;
    edit->onExit = [&] { ++exits; };
    WriteSpy spy(src.get(), "NOME");
    ASSERT_TRUE(show());
    EXPECT_EQ(edit->text(), "um");

    enter(edit);
    QTest::keyClicks(edit, "novo");
    EXPECT_EQ(ds.state(), DsState::Edit);
    EXPECT_EQ(ds.field(u"NOME").asString(), "um");  // not before leaving
    EXPECT_EQ(edit->text(), "novo");
    leave();
    EXPECT_EQ(ds.field(u"NOME").asString(), "novo");
    EXPECT_EQ(spy.writes, 1);
    EXPECT_EQ(exits, 1);

    // Passing through without typing writes nothing but still runs onExit.
    enter(edit);
    leave();
    EXPECT_EQ(spy.writes, 1);
    EXPECT_EQ(exits, 2);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(ControlsTest, BadNumberKeepsTheFocusAndTheText)
{
    auto* edit = add(new DbEdit, "PRECO");
    int exits = 0;
    edit->onExit = [&] { ++exits; };
    int otherExits = 0;
    auto* next = add(new DbEdit, "NOME");
    next->onExit = [&] { ++otherExits; };
    ASSERT_TRUE(show());

    enter(edit);
    EXPECT_EQ(edit->text(), "1234,5");  // the plain text while focused
    QTest::keyClicks(edit, "12,3,4");
    next->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.at(0), "'12,3,4' não é um número válido");
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->text(), "12,3,4");
    EXPECT_DOUBLE_EQ(ds.field(u"PRECO").asFloat(), 1234.5);
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(otherExits, 0);  // the control that briefly had the focus was never left

    // A post fails the same way and keeps the text.
    EXPECT_THROW(ds.post(), db::ConversionError);
    EXPECT_EQ(ds.state(), DsState::Edit);
    EXPECT_EQ(edit->text(), "12,3,4");

    edit->selectAll();
    QTest::keyClicks(edit, "12,5");
    leave();
    EXPECT_DOUBLE_EQ(ds.field(u"PRECO").asFloat(), 12.5);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(edit->text(), "12,5");
}

TEST_F(ControlsTest, ShowsTheDisplayFormatUnlessFocusedAndFollowsTheRecord)
{
    ds.field(u"PRECO").displayFormat = ",0.00";
    auto* edit = add(new DbEdit, "PRECO");
    auto* name = add(new DbEdit, "NOME");
    ASSERT_TRUE(show());
    EXPECT_EQ(edit->text(), "1.234,50");
    enter(edit);
    EXPECT_EQ(edit->text(), "1234,5");
    leave();
    EXPECT_EQ(edit->text(), "1.234,50");

    ds.next();
    EXPECT_EQ(edit->text(), "2,00");
    EXPECT_EQ(name->text(), "dois");

    // Typed and not left: a cancel shows the field again; a post writes it first.
    enter(name);
    QTest::keyClicks(name, "x");
    ds.cancel();
    EXPECT_EQ(name->text(), "dois");
    name->selectAll();
    QTest::keyClicks(name, "tres");
    ds.post();
    EXPECT_EQ(ds.field(u"NOME").asString(), "tres");
    EXPECT_EQ(ds.state(), DsState::Browse);
}

TEST_F(ControlsTest, RefusesTypingWhenTheFieldCannotChange)
{
    struct Case {
        const char* name;
        std::function<void(DbEdit&)> setup;
    };
    const Case cases[] = {
        {"auto edit off", [this](DbEdit&) { src->autoEdit = false; }},
        {"read-only field", [this](DbEdit&) { ds.field(u"NOME").readOnly = true; }},
        {"read-only control", [](DbEdit& e) { e.setReadOnly(true); }},
    };
    auto* edit = add(new DbEdit, "NOME");
    ASSERT_TRUE(show());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setup(*edit);
        edit->setDataBinding(src.get(), "NOME");
        enter(edit);
        QTest::keyClicks(edit, "zz");
        EXPECT_EQ(edit->text(), "um");
        EXPECT_EQ(ds.state(), DsState::Browse);
        leave();
        EXPECT_EQ(ds.field(u"NOME").asString(), "um");
        src->autoEdit = true;
        ds.field(u"NOME").readOnly = false;
        edit->setReadOnly(false);
    }
    // With auto edit off a dataset already editing still takes the text.
    src->autoEdit = false;
    ds.edit();
    enter(edit);
    QTest::keyClicks(edit, "zz");
    leave();
    EXPECT_EQ(ds.field(u"NOME").asString(), "zz");
}

TEST_F(ControlsTest, CharCaseAndLengthFollowTheControlAndTheField)
{
    auto* edit = add(new DbEdit, "NOME");
    edit->setCharCase(DbEdit::CharCase::Upper);
    ASSERT_TRUE(show());
    enter(edit);
    QTest::keyClicks(edit, "abc-1 e mais texto");
    leave();
    EXPECT_EQ(ds.field(u"NOME").asString(), "ABC-1 E MA");
}

TEST_F(ControlsTest, AccessKeyMaskStoresTheDigitsOnly)
{
    ds.field(u"CHAVE").editMask = "99-9999-99.999.999/9999-99-99-999-999999999-999999999-9;0;_";
    auto* edit = add(new DbEdit, "CHAVE");
    ASSERT_TRUE(show());
    EXPECT_EQ(edit->inputMask(), "00-0000-00.000.000/0000-00-00-000-000000000-000000000-0;_");
    const QString key = "35240112345678000199550010000012341000012345";
    enter(edit);
    edit->home(false);
    QTest::keyClicks(edit, key);
    leave();
    EXPECT_EQ(ds.field(u"CHAVE").asString(), key);
    EXPECT_EQ(edit->displayText(), "35-2401-12.345.678/0001-99-55-001-000001234-100001234-5");

    // Emptied again: NULL.
    enter(edit);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    leave();
    EXPECT_TRUE(ds.field(u"CHAVE").isNull());
}

TEST_F(ControlsTest, IncompleteRequiredMaskIsRefusedOnLeaving)
{
    ds.field(u"NOME").editMask = "00/00;1;_";
    auto* edit = add(new DbEdit, "NOME");
    ASSERT_TRUE(show());
    enter(edit);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    edit->home(false);
    QTest::keyClicks(edit, "123");
    leave();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.at(0), zorla::platformText(zorla::PlatformMsg::InvalidMaskedInput));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->displayText(), "12/3_");
    QTest::keyClicks(edit, "4");
    leave();
    EXPECT_EQ(ds.field(u"NOME").asString(), "12/34");
}

TEST_F(ControlsTest, MemoKeepsItsLines)
{
    auto* memo = add(new DbMemo, "OBS");
    int exits = 0;
    memo->onExit = [&] { ++exits; };
    ASSERT_TRUE(show());
    enter(memo);
    QTest::keyClicks(memo, "linha 1");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "linha 2");
    EXPECT_EQ(ds.state(), DsState::Edit);
    leave();
    EXPECT_EQ(ds.field(u"OBS").asString(), "linha 1\nlinha 2");
    EXPECT_EQ(exits, 1);
}

TEST_F(ControlsTest, CheckBoxValues)
{
    auto* box = add(new DbCheckBox("Paletizar"), "ATIVO");
    box->valueChecked = "1";
    box->valueUnchecked = "0";
    box->setDataBinding(src.get(), "ATIVO");
    ASSERT_TRUE(show());
    EXPECT_TRUE(box->isChecked());

    enter(box);
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(ds.state(), DsState::Edit);
    EXPECT_EQ(ds.field(u"ATIVO").asString(), "1");  // written on leaving or posting
    ds.post();
    EXPECT_EQ(ds.field(u"ATIVO").asString(), "0");
    EXPECT_FALSE(box->isChecked());

    box->click();
    leave();
    EXPECT_EQ(ds.field(u"ATIVO").asString(), "1");

    // A value that is neither shows unchecked; refused when the dataset may not enter edit.
    ds.post();
    ds.next();
    ds.edit();
    ds.field(u"ATIVO").setAsString("S");
    ds.post();
    EXPECT_FALSE(box->isChecked());
    src->autoEdit = false;
    box->click();
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(ds.state(), DsState::Browse);
}

TEST_F(ControlsTest, RadioGroupValues)
{
    auto* group = add(new DbRadioGroup("Forma Entrada"), "FORMA");
    group->setItems({"Leitor", "Balança", "Manual"}, {"L", "B", "M"});
    group->setColumns(3);
    int exits = 0;
    group->onExit = [&] { ++exits; };
    ASSERT_TRUE(show());
    EXPECT_EQ(group->itemIndex(), 1);
    EXPECT_EQ(group->value(), "B");

    group->button(2)->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(group->button(2), Qt::LeftButton);
    EXPECT_EQ(group->itemIndex(), 2);
    EXPECT_EQ(ds.state(), DsState::Edit);
    group->button(0)->setFocus(Qt::TabFocusReason);  // still inside the group: no leaving
    EXPECT_EQ(exits, 0);
    leave();
    EXPECT_EQ(ds.field(u"FORMA").asString(), "M");
    EXPECT_EQ(exits, 1);

    ds.post();
    ds.next();  // "X" is no item's value
    EXPECT_EQ(group->itemIndex(), -1);
    EXPECT_EQ(group->value(), "");
}

TEST_F(ControlsTest, AnImmediateRadioGroupWritesAtOnceAndRunsItsClickAfterTheWrite)
{
    auto* group = add(new DbRadioGroup("Forma Entrada"), "FORMA");
    group->setItems({"Leitor", "Balança", "Manual"}, {"L", "B", "M"});
    group->setImmediate(true);
    QStringList clicks;
    group->onClick = [&] { clicks << ds.field(u"FORMA").asString(); };
    ASSERT_TRUE(show());

    group->button(2)->click();
    EXPECT_EQ(ds.state(), DsState::Edit);
    EXPECT_EQ(ds.field(u"FORMA").asString(), "M");  // before any leaving
    EXPECT_FALSE(group->pendingChange());
    ds.post();

    // The field's value never runs the click; a stored value no item stands for stays as it is.
    ds.next();
    EXPECT_EQ(group->itemIndex(), -1);
    EXPECT_EQ(clicks, QStringList{"M"});
    src->autoEdit = false;
    group->button(0)->click();
    EXPECT_EQ(ds.field(u"FORMA").asString(), "X");
    EXPECT_EQ(clicks, QStringList{"M"}) << "a refused click runs nothing";
}

TEST_F(ControlsTest, ACheckBoxRunsItsClickWhenTheUserOrTheCodeChangesItButNotWhenItShowsTheField)
{
    auto* box = add(new DbCheckBox("Gancheira"), "ATIVO");
    box->valueChecked = "1";
    box->valueUnchecked = "0";
    std::vector<bool> clicks;
    box->onClick = [&] { clicks.push_back(box->isChecked()); };
    box->setDataBinding(src.get(), "ATIVO");
    ASSERT_TRUE(show());
    ds.next();  // shows "0"
    ds.prior();
    EXPECT_TRUE(clicks.empty());

    box->click();           // the user
    box->setChecked(true);  // the code
    box->setChecked(true);  // no change, no click
    EXPECT_EQ(clicks, std::vector<bool>({false, true}));
}

TEST_F(ControlsTest, ComboBoxWritesTheChosenText)
{
    auto* combo = add(new DbComboBox, "NOME");
    combo->setItems({"NF", "CSN", "GT", "DCPOA"});
    ASSERT_TRUE(show());
    EXPECT_EQ(combo->currentIndex(), -1);  // "um" is no item
    ds.edit();
    ds.field(u"NOME").setAsString("GT");
    EXPECT_EQ(combo->currentText(), "GT");
    ds.post();

    enter(combo);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentText(), "DCPOA");
    EXPECT_EQ(ds.state(), DsState::Edit);
    leave();
    EXPECT_EQ(ds.field(u"NOME").asString(), "DCPOA");
}

TEST_F(ControlsTest, LookupComboShowsTheListFieldAndWritesTheKey)
{
    db::MemDataSet tipos;
    tipos.addField("CODIGO", FieldType::Float);
    tipos.addField("DESCRICAO", FieldType::String, 20);
    tipos.open();
    using Row = std::pair<double, const char*>;
    for (auto [code, text] : {Row{1.0, "Compra"}, Row{2.0, "Devolução"}, Row{9.0, "Importação"}}) {
        tipos.append();
        tipos.field(u"CODIGO").setAsFloat(code);
        tipos.field(u"DESCRICAO").setAsString(QString::fromUtf8(text));
        tipos.post();
    }
    db::DataSource tiposSrc(&tipos);
    auto* combo = add(new DbLookupCombo, "TIPO");
    combo->setListSource(&tiposSrc, "CODIGO", "DESCRICAO");
    QVariant seen;
    int closeUps = 0;
    combo->onCloseUp = [&] {
        ++closeUps;
        seen = ds.field(u"TIPO").value();
    };
    ASSERT_TRUE(show());
    EXPECT_EQ(combo->currentText(), "Devolução");  // the key 2 (an integer) matches 2.0

    enter(combo);
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(combo->currentText(), "Compra");
    EXPECT_EQ(ds.state(), DsState::Edit);
    EXPECT_EQ(closeUps, 1);
    EXPECT_EQ(seen.toInt(), 1);  // written before the close-up runs
    leave();

    ds.post();
    ds.next();  // key 9
    EXPECT_EQ(combo->currentText(), "Importação");
    combo->setListSource(&tiposSrc, "CODIGO", "CODIGO;DESCRICAO");
    EXPECT_EQ(combo->currentText(), "9 - Importação");
    ds.edit();
    ds.field(u"TIPO").setAsInteger(5);
    EXPECT_EQ(combo->currentIndex(), -1);
}

TEST_F(ControlsTest, DateEditShowsAndWritesTheDate)
{
    auto* date = add(new DbDateEdit, "DATA");
    ASSERT_TRUE(show());
    EXPECT_EQ(date->value(), QDate(2024, 3, 15));
    EXPECT_EQ(date->text(), "15/03/2024");

    enter(date);
    date->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(date, "20");
    EXPECT_EQ(ds.state(), DsState::Edit);
    leave();
    EXPECT_EQ(ds.field(u"DATA").asDateTime(), QDateTime(QDate(2024, 3, 20), QTime(0, 0)));

    ds.post();
    ds.next();
    EXPECT_FALSE(date->value().isValid());  // NULL
    EXPECT_EQ(date->text().trimmed(), "");
}

// A text field of known size stops the edit and the memo at its size: typed keys beyond it beep, and of a
// paste only what fits is kept, with a beep; the text around the paste stays whole.
TEST_F(ControlsTest, EditsAndMemosStopAtTheFieldsSizePasteIncluded)
{
    ScriptedMessageService messages;
    LibraryApp::instance().setMessageService(&messages);
    const auto restore = qScopeGuard([] { LibraryApp::instance().setMessageService(nullptr); });
    auto beeps = [&] {
        int n = 0;
        for (const auto& e : messages.log())
            n += e.type == ScriptedMessageService::Entry::Type::Beep ? 1 : 0;
        return n;
    };
    auto* edit = add(new DbEdit, "NOME");  // 10 characters
    auto* memo = add(new DbMemo, "NOTA");  // 12 characters
    ASSERT_TRUE(show());

    enter(edit);
    edit->selectAll();
    QTest::keyClicks(edit, "abcdefghijkl");
    EXPECT_EQ(edit->text(), "abcdefghij");
    EXPECT_EQ(beeps(), 2);
    QApplication::clipboard()->setText(QString(10000, u'x'));
    edit->selectAll();
    edit->paste();
    EXPECT_EQ(edit->text(), QString(10, u'x'));
    EXPECT_EQ(beeps(), 3);
    edit->setText("abcdefgh");
    edit->setCursorPosition(2);
    QApplication::clipboard()->setText("XYZ");
    edit->paste();
    EXPECT_EQ(edit->text(), "abXYcdefgh") << "the paste is cut, not the text after it";
    EXPECT_EQ(edit->cursorPosition(), 4);
    EXPECT_EQ(beeps(), 4);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, "W");
    EXPECT_EQ(edit->text(), "abXWcdefgh");
    EXPECT_EQ(beeps(), 4);
    leave();
    EXPECT_EQ(ds.field(u"NOME").asString(), "abXWcdefgh");

    messages.clear();
    enter(memo);
    QTest::keyClicks(memo, "linha 1");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "linha 2");
    EXPECT_EQ(memo->toPlainText(), "linha 1\nlinh");
    EXPECT_EQ(beeps(), 3);
    QApplication::clipboard()->setText(QString(10000, u'y'));
    memo->selectAll();
    memo->paste();
    EXPECT_EQ(memo->toPlainText(), QString(12, u'y'));
    EXPECT_EQ(beeps(), 4);
    leave();
    EXPECT_EQ(ds.field(u"NOTA").asString(), QString(12, u'y'));
    ds.cancel();
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().join('\n').toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// What an input method commits (an accent composed by the desktop's input method) stops at the memo's size
// as typed keys do, and a pasted text's CR LF line breaks count as the one character each becomes.
TEST_F(ControlsTest, AMemoStopsAtItsSizeForAnInputMethodAndForCrLfLineBreaks)
{
    ScriptedMessageService messages;
    LibraryApp::instance().setMessageService(&messages);
    const auto restore = qScopeGuard([] { LibraryApp::instance().setMessageService(nullptr); });
    auto* memo = add(new DbMemo, "NOTA");  // 12 characters
    ASSERT_TRUE(show());
    enter(memo);
    QTest::keyClicks(memo, "pedido 1");
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("ééééé"));
    QApplication::sendEvent(memo, &composed);
    EXPECT_EQ(memo->toPlainText(), "pedido 1éééé");
    EXPECT_EQ(messages.log().size(), 1u);

    memo->selectAll();
    QApplication::clipboard()->setText("linha 1\r\nlinha 2\r\nlinha 3");
    memo->paste();
    EXPECT_EQ(memo->toPlainText(), "linha 1\nlinh");
    leave();
    EXPECT_EQ(ds.field(u"NOTA").asString(), "linha 1\nlinh");
    ds.cancel();
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().join('\n').toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// A paste cut to the room left keeps every character whole, the text's own included: an emoji pasted before
// another that shares its first UTF-16 unit leaves the text as it was when it does not fit.
TEST_F(ControlsTest, APasteCutToTheFieldsSizeSplitsNoCharacter)
{
    ScriptedMessageService messages;
    LibraryApp::instance().setMessageService(&messages);
    const auto restore = qScopeGuard([] { LibraryApp::instance().setMessageService(nullptr); });
    auto* edit = add(new DbEdit, "NOTA");  // 12 characters
    ASSERT_TRUE(show());
    struct Case {
        QString before;
        int cursor;
        QString pasted;
        QString after;
    };
    const Case cases[] = {
        {QStringLiteral("abcdefghi😀"), 9, QStringLiteral("😁"), QStringLiteral("abcdefghi😀")},
        {QStringLiteral("abcdefgh😀"), 8, QStringLiteral("😁"), QStringLiteral("abcdefgh😁😀")},
        {QStringLiteral("😀abcdefghi"), 2, QStringLiteral("x😀"), QStringLiteral("😀xabcdefghi")},
        {QStringLiteral("abcdefghi"), 9, QStringLiteral("😀😀"), QStringLiteral("abcdefghi😀")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.toStdString() + " + " + c.pasted.toStdString());
        enter(edit);
        edit->setText(c.before);
        edit->setCursorPosition(c.cursor);
        QApplication::clipboard()->setText(c.pasted);
        edit->paste();
        EXPECT_EQ(edit->text(), c.after);
        leave();
    }
    ds.cancel();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// An upper-case edit whose letter grows in capitals (ß, SS) still stops at the field's size.
TEST_F(ControlsTest, AnUpperCaseEditStopsAtTheFieldsSizeWhenALetterGrows)
{
    ScriptedMessageService messages;
    LibraryApp::instance().setMessageService(&messages);
    const auto restore = qScopeGuard([] { LibraryApp::instance().setMessageService(nullptr); });
    auto* edit = add(new DbEdit, "NOME");  // 10 characters
    edit->setCharCase(DbEdit::CharCase::Upper);
    ASSERT_TRUE(show());
    enter(edit);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("straßenbß"));
    EXPECT_LE(edit->text().size(), 10);
    EXPECT_TRUE(edit->text().startsWith(QStringLiteral("STRASSENB"))) << edit->text().toStdString();
    leave();
    EXPECT_EQ(ds.field(u"NOME").asString(), edit->text());
    ds.cancel();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// A text edit asks its layout for the width of its field's size: the access key's 44 digits show whole,
// a name of 10 characters takes less room.
TEST_F(ControlsTest, ATextEditAsksForTheWidthOfItsFieldsSize)
{
    auto* chave = add(new DbEdit, "CHAVE");
    auto* nome = add(new DbEdit, "NOME");
    ASSERT_TRUE(show());
    const QString digits(44, u'8');
    EXPECT_GE(chave->sizeHint().width(), chave->fontMetrics().horizontalAdvance(digits));
    EXPECT_GE(chave->width(), chave->fontMetrics().horizontalAdvance(digits));
    EXPECT_LT(nome->sizeHint().width(), chave->sizeHint().width());
    EXPECT_GE(nome->sizeHint().width(), nome->fontMetrics().horizontalAdvance(QStringLiteral("CARNES LTD")));
}

// Digits typed over the whole date (Ctrl+A) or over the blank of a NULL date make a new date from the
// day on; a day its month or year cannot have is refused with a beep and the date before comes back.
TEST_F(ControlsTest, DigitsTypedOverTheSelectionMakeANewDate)
{
    ScriptedMessageService messages;
    LibraryApp::instance().setMessageService(&messages);
    const auto restore = qScopeGuard([] { LibraryApp::instance().setMessageService(nullptr); });
    struct Case {
        int row;  // 1: 15/03/2024, 2: NULL
        bool selectAll;
        const char* typed;
        QDate written;  // invalid: NULL
        int beeps;
    };
    const Case cases[] = {
        {1, true, "20122026", QDate(2026, 12, 20), 0},
        {1, true, "31012025", QDate(2025, 1, 31), 0},
        {1, true, "5042025", QDate(2025, 4, 5), 0},  // a day from 4 on takes one digit
        {1, true, "29022024", QDate(2024, 2, 29), 0},
        {2, false, "20122026", QDate(2026, 12, 20), 0},
        {2, true, "01012000", QDate(2000, 1, 1), 0},
        {1, true, "31022025", QDate(2024, 3, 15), 1},  // no 31st of February: the old date stays
        {1, true, "31042025", QDate(2024, 3, 15), 1},
        {1, true, "29022025", QDate(2024, 3, 15), 1},  // no 29th in 2025
        {2, true, "30022025", QDate(), 1},
    };
    auto* date = add(new DbDateEdit, "DATA");
    ASSERT_TRUE(show());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.row == 1 ? " over 15/03/2024" : " over NULL"));
        ds.cancel();
        ds.setRecNo(c.row);
        messages.clear();
        enter(date);
        if (c.selectAll)
            QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(date, QString::fromLatin1(c.typed));
        leave();
        EXPECT_EQ(ds.field(u"DATA").isNull() ? QDate() : ds.field(u"DATA").asDateTime().date(), c.written);
        int beeps = 0;
        for (const auto& e : messages.log())
            beeps += e.type == ScriptedMessageService::Entry::Type::Beep ? 1 : 0;
        EXPECT_EQ(beeps, c.beeps);
    }
    ds.cancel();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// The date typed is the date kept, whatever year the edit showed before: a 29th of February typed over a
// date of a common year or a NULL one stays the 29th once a leap year is typed. A date left with its year
// typed in part, a day the month or year shown lacks, or a year before the edit's lowest is refused with a
// beep and the date before; a day typed alone stays in the month shown; the whole date deleted (Ctrl+A,
// Backspace) takes the digits typed next.
TEST_F(ControlsTest, TypedDatesKeepTheirDayAndRefuseWhatTheEditCannotHold)
{
    ScriptedMessageService messages;
    LibraryApp::instance().setMessageService(&messages);
    const auto restore = qScopeGuard([] { LibraryApp::instance().setMessageService(nullptr); });
    struct Case {
        QDate before;  // invalid: NULL
        bool deleteFirst;  // Ctrl+A and Backspace before the digits
        const char* typed;
        QDate written;
        int beeps;
    };
    const Case cases[] = {
        {QDate(2025, 6, 10), false, "29022024", QDate(2024, 2, 29), 0},
        {QDate(), false, "29022028", QDate(2028, 2, 29), 0},
        {QDate(2024, 3, 15), false, "2902", QDate(2024, 2, 29), 0},  // no year typed: the year shown
        {QDate(2025, 3, 15), false, "2902", QDate(2025, 3, 15), 1},
        {QDate(2024, 3, 15), false, "201226", QDate(2024, 3, 15), 1},
        {QDate(2024, 3, 15), false, "1512202", QDate(2024, 3, 15), 1},
        {QDate(2024, 3, 15), false, "15120001", QDate(2024, 3, 15), 1},
        {QDate(2024, 3, 15), true, "05052025", QDate(2025, 5, 5), 0},
        {QDate(2024, 3, 15), false, "5", QDate(2024, 3, 5), 0},  // the day alone: the month shown
        {QDate(2024, 4, 15), false, "31", QDate(2024, 4, 15), 1},
    };
    auto* date = add(new DbDateEdit, "DATA");
    ASSERT_TRUE(show());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " over " + c.before.toString("dd/MM/yyyy").toStdString());
        ds.setRecNo(1);
        ds.edit();
        ds.field(u"DATA").setValue(c.before.isValid() ? QVariant(c.before) : QVariant());
        ds.post();
        messages.clear();
        enter(date);
        QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
        if (c.deleteFirst)
            QTest::keyClick(date, Qt::Key_Backspace);
        QTest::keyClicks(date, QString::fromLatin1(c.typed));
        QTest::keyClick(date, Qt::Key_Tab);
        leave();
        if (ds.state() != DsState::Browse)
            ds.post();
        EXPECT_EQ(ds.field(u"DATA").isNull() ? QDate() : ds.field(u"DATA").asDateTime().date(), c.written);
        int beeps = 0;
        for (const auto& e : messages.log())
            beeps += e.type == ScriptedMessageService::Entry::Type::Beep ? 1 : 0;
        EXPECT_EQ(beeps, c.beeps);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// A date is typed as the platform's masked date edit takes it, from the day on once the edit is entered with
// Tab: with or without separators, shown as typed until it is whole. A date that does not exist is refused with a
// message naming what was typed and the date before stays, never another one (Qt's own edit moved 31/02/2025 to
// 28/02/2025 or to a year 0000); a section the user clicked into takes the typing from there. One Tab leaves.
TEST_F(ControlsTest, ADateIsTypedWholeAndOneThatDoesNotExistIsRefusedWithAMessage)
{
    ScriptedMessageService messages;
    LibraryApp::instance().setMessageService(&messages);
    const auto restore = qScopeGuard([] { LibraryApp::instance().setMessageService(nullptr); });
    struct Case {
        QDate before;
        QDateTimeEdit::Section section;  // the section the typing starts in (the day: entered with Tab)
        const char* typed;               // then Tab
        QDate written;
        const char* message;  // the refusal, or none
    };
    const auto dia = QDateTimeEdit::DaySection;
    const Case cases[] = {
        {QDate(2024, 3, 15), dia, "31/12/2025", QDate(2025, 12, 31), nullptr},
        {QDate(2024, 3, 15), dia, "31122025", QDate(2025, 12, 31), nullptr},
        {QDate(2024, 3, 15), dia, "5/3/2025", QDate(2025, 3, 5), nullptr},
        {QDate(2024, 3, 15), dia, "05/3/2025", QDate(2025, 3, 5), nullptr},
        {QDate(2024, 3, 15), dia, "3112", QDate(2024, 12, 31), nullptr},
        {QDate(2024, 3, 15), dia, "31/02/2025", QDate(2024, 3, 15), "'31/02/2025' não é uma data válida"},
        {QDate(2024, 3, 15), dia, "31022025", QDate(2024, 3, 15), "'31/02/2025' não é uma data válida"},
        {QDate(2024, 3, 15), dia, "29/02/2025", QDate(2024, 3, 15), "'29/02/2025' não é uma data válida"},
        {QDate(2024, 3, 15), dia, "31/04", QDate(2024, 3, 15), "'31/04/2024' não é uma data válida"},
        {QDate(2024, 3, 15), dia, "15/13/2025", QDate(2024, 3, 15), "'15/13/2025' não é uma data válida"},
        {QDate(2024, 3, 15), dia, "15/03/20", QDate(2024, 3, 15), "'15/03/20__' não é uma data válida"},
        {QDate(), dia, "31/02/2025", QDate(), "'31/02/2025' não é uma data válida"},
        {QDate(2024, 3, 31), QDateTimeEdit::MonthSection, "02", QDate(2024, 3, 31), "'31/02/2024' não é uma data válida"},
        {QDate(2024, 3, 31), QDateTimeEdit::MonthSection, "12", QDate(2024, 12, 31), nullptr},
        {QDate(2024, 3, 31), QDateTimeEdit::YearSection, "2025", QDate(2025, 3, 31), nullptr},
    };
    auto* date = add(new DbDateEdit, "DATA");
    ASSERT_TRUE(show());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " over " + c.before.toString("dd/MM/yyyy").toStdString());
        ds.setRecNo(1);
        ds.edit();
        ds.field(u"DATA").setValue(c.before.isValid() ? QVariant(c.before) : QVariant());
        ds.post();
        messages.clear();
        enter(date);
        ASSERT_EQ(QApplication::focusWidget(), date);
        if (c.section != dia)
            date->setSelectedSection(c.section);
        QTest::keyClicks(date, QString::fromLatin1(c.typed));
        QTest::keyClick(date, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), date) << "one Tab leaves the date";
        if (ds.state() != DsState::Browse)
            ds.post();
        EXPECT_EQ(ds.field(u"DATA").isNull() ? QDate() : ds.field(u"DATA").asDateTime().date(), c.written);
        EXPECT_EQ(date->value(), c.written) << "the edit shows the date kept";
        EXPECT_EQ(messages.messages(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
    }

    // Shown as typed until it is whole; Backspace takes back a digit, Escape the whole typing.
    ds.setRecNo(1);
    enter(date);
    QTest::keyClicks(date, "3102202");
    EXPECT_EQ(date->text(), "31/02/202_");
    QTest::keyClick(date, Qt::Key_Backspace);
    QTest::keyClick(date, Qt::Key_Backspace);
    EXPECT_EQ(date->text(), "31/02/2___");
    QTest::keyClick(date, Qt::Key_Escape);
    EXPECT_EQ(date->value(), QDate(2025, 3, 31));
    // A save while a date is being typed takes what was typed.
    date->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(date, "01/02/2026");
    EXPECT_EQ(date->value(), QDate(2026, 2, 1));
    date->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(date, "0402");
    src->updateRecord();
    EXPECT_EQ(ds.field(u"DATA").asDateTime().date(), QDate(2026, 2, 4));
    ds.cancel();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// A date pasted over the edit's text is taken as if typed: whole, with or without slashes; one that does not exist, or
// a text that is no date, is refused and the date before stays, never another one.
TEST_F(ControlsTest, APastedDateIsTakenAsTypedAndOneThatDoesNotExistIsRefused)
{
    ScriptedMessageService messages;
    LibraryApp::instance().setMessageService(&messages);
    const auto restore = qScopeGuard([] { LibraryApp::instance().setMessageService(nullptr); });
    struct Case {
        const char* pasted;
        QDate written;
        const char* message;  // the refusal, or none
    };
    const QDate antes(2024, 3, 15);
    const Case cases[] = {
        {"25/12/2025", QDate(2025, 12, 25), nullptr},
        {"25122025", QDate(2025, 12, 25), nullptr},
        {"31/02/2025", antes, "'31/02/2025' não é uma data válida"},
        {"31022025", antes, "'31/02/2025' não é uma data válida"},
        {"29/02/2025", antes, "'29/02/2025' não é uma data válida"},
        {" 01/03/2026 ", QDate(2026, 3, 1), nullptr},
        {"25/12/20251", antes, "'25/12/20251' não é uma data válida"},
        {"2025-12-25", antes, "'2025-12-25' não é uma data válida"},
        {"25/12/20", antes, "'25/12/20__' não é uma data válida"},
    };
    auto* date = add(new DbDateEdit, "DATA");
    ASSERT_TRUE(show());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted);
        ds.setRecNo(1);
        ds.edit();
        ds.field(u"DATA").setValue(QVariant(antes));
        ds.post();
        messages.clear();
        enter(date);
        ASSERT_EQ(QApplication::focusWidget(), date);
        QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(date, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(date, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), date) << "one Tab leaves the date";
        if (ds.state() != DsState::Browse)
            ds.post();
        EXPECT_EQ(ds.field(u"DATA").isNull() ? QDate() : ds.field(u"DATA").asDateTime().date(), c.written);
        EXPECT_EQ(date->value(), c.written) << "the edit shows the date kept";
        EXPECT_EQ(messages.messages(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// A date, time or date-time field typed into a text edit that is no such value is refused in Portuguese.
TEST_F(ControlsTest, ADateTypedIntoATextEditThatDoesNotExistIsRefusedInPortuguese)
{
    auto* edit = add(new DbEdit, "DATA");
    ASSERT_TRUE(show());
    enter(edit);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, "31/02/2025");
    leave();
    EXPECT_EQ(errors, QStringList{"'31/02/2025' não é uma data e hora válida"});
    EXPECT_EQ(QApplication::focusWidget(), edit) << "the focus stays, with the text typed";
    EXPECT_EQ(edit->text(), "31/02/2025");
    EXPECT_EQ(ds.field(u"DATA").asDateTime().date(), QDate(2024, 3, 15));
    ds.cancel();
}

}  // namespace

// As the platform's edits do, a numeric or date field refuses the characters it cannot hold as they are
// typed, with a beep; a pasted text holding one is put back, with a message naming the field.
TEST_F(ControlsTest, NumericAndDateFieldsRefuseForeignCharactersAsTheyAreTyped)
{
    ScriptedMessageService messages;
    LibraryApp::instance().setMessageService(&messages);
    const auto restore = qScopeGuard([] { LibraryApp::instance().setMessageService(nullptr); });
    ds.field(u"PRECO").displayLabel = QStringLiteral("Preço");
    struct Case {
        const char* field;
        const char* typed;
        const char* kept;
        int beeps;
    };
    const Case cases[] = {
        {"CODIGO", "402ZZ", "402", 2},
        {"CODIGO", "-12,5", "-125", 1},  // an integer takes no decimal separator
        {"PRECO", "+1.234,5e", "+1234,5", 2},
        {"DATA", "15/03/2025 10:3x0", "15/03/2025 10:30", 1},
        {"DATA", "hoje", "", 4},
        {"NOME", "402ZZ", "402ZZ", 0},  // a text takes anything
    };
    ASSERT_TRUE(show());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        auto* edit = add(new DbEdit, QString::fromLatin1(c.field));
        messages.clear();
        enter(edit);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.kept));
        int beeps = 0;
        for (const auto& e : messages.log())
            beeps += e.type == ScriptedMessageService::Entry::Type::Beep ? 1 : 0;
        EXPECT_EQ(beeps, c.beeps);
        EXPECT_TRUE(messages.messages().isEmpty());
        ds.cancel();
        delete edit;
    }

    // Pasting "402ZZ" over the price: the text before the paste comes back, and the message names the field.
    auto* preco = add(new DbEdit, "PRECO");
    preco->show();
    enter(preco);
    ASSERT_TRUE(preco->hasFocus());
    messages.clear();
    QApplication::clipboard()->setText(QStringLiteral("402ZZ"));
    preco->selectAll();
    preco->paste();
    EXPECT_EQ(preco->text(), "1234,5");
    EXPECT_EQ(messages.messages(),
              QStringList{QStringLiteral("'402ZZ' não é um valor válido para o campo Preço: ele só aceita números.")});
    QApplication::clipboard()->setText(QStringLiteral("77,25"));
    preco->selectAll();
    preco->paste();
    EXPECT_EQ(preco->text(), "77,25");
    leave();
    EXPECT_DOUBLE_EQ(ds.field(u"PRECO").asFloat(), 77.25);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}
