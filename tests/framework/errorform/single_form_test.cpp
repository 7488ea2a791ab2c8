// The simple modal base: its life hooks, Esc and "&Sair" closing through the same path, Enter moving on, and
// its texts in the three languages.
#include "framework/C_Form5.h"
#include "framework/U_Datamodule_Library.h"
#include "host/LibraryEntry.h"
#include "platform/ui/LibraryApp.h"
#include "platform/ui/ModalDriver.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace zorla;

namespace {

// Lives in the fixture and not in the form, so that the destroy count can still be read once the
// form is gone.
struct Counts {
    int create = 0;
    int show = 0;
    int destroy = 0;
    int sair = 0;
    bool pendingRanInCreate = false;
};

// A form that counts its hooks. FormCreate, FormShow and B_SairClick pass on to the base, so the
// behaviour tested is the base's own.
class F_Teste : public TF_Single_Form5 {
public:
    // Qt's tab order follows the order of creation unless it is changed, so edit1, memo, edit2 is
    // also the path that Enter is expected to take.
    F_Teste(QWidget* owner, Counts& counts, bool& pending) : TF_Single_Form5(owner), counts_(counts), pending_(pending)
    {
        auto* layout = new QVBoxLayout(clientArea());
        edit1 = new QLineEdit(clientArea());
        memo = new QPlainTextEdit(clientArea());
        edit2 = new QLineEdit(clientArea());
        layout->addWidget(edit1);
        layout->addWidget(memo);
        layout->addWidget(edit2);
    }
    QLineEdit* edit1;
    QPlainTextEdit* memo;
    QLineEdit* edit2;

protected:
    // The flag is copied at this moment because the question is whether the queued event had
    // already run when FormCreate was called; read later, it could have been set by any event
    // loop.
    void FormCreate() override
    {
        TF_Single_Form5::FormCreate();
        ++counts_.create;
        counts_.pendingRanInCreate = pending_;
    }
    void FormShow() override
    {
        TF_Single_Form5::FormShow();
        ++counts_.show;
    }
    void FormDestroy() override { ++counts_.destroy; }
    // Counted before the base handler closes the form.
    void B_SairClick() override
    {
        ++counts_.sair;
        TF_Single_Form5::B_SairClick();
    }

private:
    Counts& counts_;
    bool& pending_;
};

class SingleFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host::startUp();
        ui::LibraryApp::instance().setModalDriver(&modal);
    }
    // Runs before the fixture's members are destroyed, so the library is shut down while the modal
    // driver still exists.
    void TearDown() override { host::LibExit(); }

    FormPtr<F_Teste> make()
    {
        // A timer of zero fires only when events are processed. If pending is already true in
        // FormCreate, creating the form has processed them.
        QTimer::singleShot(0, [this] { pending = true; });
        return TF_Global_Form5::create<F_Teste>(ui::LibraryApp::instance().ownerWindow(), counts, pending);
    }

    Counts counts;
    bool pending = false;
    ui::ScriptedModalDriver modal;
};

}  // namespace

TEST_F(SingleFormTest, CreationProcessesPendingEventsAndTheHooksRunOnce)
{
    {
        // The inner block ends the form's life at its brace, so destroy is 0 inside and 1 just
        // after it.
        auto form = make();
        EXPECT_EQ(counts.create, 1);
        EXPECT_TRUE(counts.pendingRanInCreate);
        EXPECT_EQ(form->windowTitle(), "<Inserir um Título>");
        EXPECT_EQ(form->B_Sair->text(), "&Sair");
        EXPECT_EQ(form->B_Sair->toolTip(), "Fechar a tela");
        EXPECT_EQ(form->B_Sair->size(), QSize(70, 26));
        EXPECT_EQ(form->Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
        // An empty script is enough: showModal comes back once it has run.
        modal.enqueue([](QDialog&) {});
        form->showModal();
        EXPECT_EQ(counts.show, 1);
        EXPECT_EQ(counts.destroy, 0);
    }
    EXPECT_EQ(counts.destroy, 1);
    EXPECT_EQ(counts.create, 1);
    modal.verify();
}

TEST_F(SingleFormTest, EscAndSairCloseThroughTheSameHandler)
{
    struct Case {
        const char* how;
        std::function<void(F_Teste&)> act;
    };
    const Case cases[] = {
        {"Sair", [](F_Teste& f) { f.B_Sair->click(); }},
        {"Esc", [](F_Teste& f) {
             // The shortcut on Esc needs an active window. The ASSERT leaves only this lambda, not
             // the test.
             f.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
             f.edit1->setFocus();
             QTest::keyClick(f.edit1, Qt::Key_Escape);
         }},
        {"menu", [](F_Teste& f) { f.Sair1->trigger(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // One fixture serves all three cases, and the form holds a reference to counts, so they
        // start again from zero here.
        counts = {};
        auto form = make();
        // Starts as true, so that a script which never ran fails the check below.
        bool visible = true;
        modal.enqueue([&](QDialog& d) {
            c.act(static_cast<F_Teste&>(d));
            visible = d.isVisible();
        });
        EXPECT_EQ(form->showModal(), QDialog::Rejected);
        EXPECT_FALSE(visible);
        // A plain QDialog also answers Esc with Rejected. Only this count shows that Esc went
        // through B_SairClick, and did so once.
        EXPECT_EQ(counts.sair, 1);
    }
    modal.verify();
}

TEST_F(SingleFormTest, EnterMovesToTheNextControlExceptInAMultiLineBox)
{
    auto form = make();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->edit1->setFocus();
    form->edit1->setText("abc");
    // Key_Return is the main key; Key_Enter, used on edit2 below, is the one on the keypad. Both
    // must move on.
    QTest::keyClick(form->edit1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->memo);
    EXPECT_EQ(form->edit1->text(), "abc");
    EXPECT_TRUE(form->isVisible());
    QTest::keyClick(form->memo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->memo);
    // The box was empty, so the key put in just its line break and the focus stayed.
    EXPECT_EQ(form->memo->toPlainText(), "\n");
    form->edit2->setFocus();
    QTest::keyClick(form->edit2, Qt::Key_Enter);
    EXPECT_NE(QApplication::focusWidget(), form->edit2);
    // Enter in a field did not press the exit button either.
    EXPECT_EQ(counts.sair, 0);
}

TEST_F(SingleFormTest, TextsFollowTheLanguage)
{
    auto form = make();
    struct Case {
        int language;
        const char* caption;
        const char* hint;
    };
    // The language changes while the form is open, so its texts must be replaced at once.
    // Portuguese comes last, which also leaves the library in language 1.
    const Case cases[] = {{3, "E&xit", "Close the screen"}, {2, "&Salir", "Cerrar la pantalla"}, {1, "&Sair", "Fechar a tela"}};
    for (const Case& c : cases) {
        DataModule_Library->siLangDispatcher_Main.setActiveLanguage(c.language);
        EXPECT_EQ(form->B_Sair->text(), c.caption);
        EXPECT_EQ(form->B_Sair->toolTip(), c.hint);
        EXPECT_EQ(form->Sair1->text(), c.caption);
    }
}
