// The scripted message service and the modal drivers that tests install, and the production message
// boxes driven through the scripted modal driver.
#include "platform/Error.h"
#include "platform/ui/LibraryApp.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalDriver.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>

using namespace zorla;
using namespace zorla::ui;

// Queued answers are taken in order, one per question. The text given with an answer need only be
// part of the question: "Confirma" accepts "Confirma a exclusão?". Messages, questions and beeps
// share one log in call order, so the indices below follow the calls: message 0, questions 1 and
// 2, beep 3.
TEST(ScriptedMessageService, LogsMessagesAndAnswersQueuedQuestions)
{
    ScriptedMessageService s;
    s.expectQuestion(Button::Yes, QStringLiteral("Confirma"));
    // With no text given, this answer fits whatever question comes next, here "Salvar?".
    s.expectQuestion(Button::Cancel);
    s.show(MsgKind::Warning, QStringLiteral("ATENÇÃO! Campo obrigatório."), QStringLiteral(".:: Advertência ::."));
    EXPECT_EQ(s.ask(QStringLiteral("Confirma a exclusão?"), Button::Yes | Button::No), Button::Yes);
    EXPECT_EQ(s.ask(QStringLiteral("Salvar?"), Button::Yes | Button::No | Button::Cancel, MsgKind::Warning),
              Button::Cancel);
    s.beep();
    ASSERT_EQ(s.log().size(), 4);
    EXPECT_EQ(s.log()[0].type, ScriptedMessageService::Entry::Type::Message);
    EXPECT_EQ(s.log()[0].kind, MsgKind::Warning);
    EXPECT_EQ(s.log()[0].title, ".:: Advertência ::.");
    EXPECT_EQ(s.log()[1].answer, Button::Yes);
    EXPECT_EQ(s.log()[2].kind, MsgKind::Warning);
    EXPECT_EQ(s.log()[3].type, ScriptedMessageService::Entry::Type::Beep);
    EXPECT_NO_THROW(s.verify());
}

// A question the script can't answer fails twice: ask() throws at once, and the failure stays
// recorded so that verify() throws later too.
TEST(ScriptedMessageService, UnexpectedQuestionsFail)
{
    struct Case {
        const char* name;
        std::function<void(ScriptedMessageService&)> script;
    };
    // Each script breaks a different condition for the same Yes/No question: the queue is empty,
    // "Encerrar" is not in the text, or the queued Cancel is not among the buttons offered.
    const Case cases[] = {
        {"no answer queued", [](ScriptedMessageService&) {}},
        {"wrong question", [](ScriptedMessageService& s) { s.expectQuestion(Button::Yes, QStringLiteral("Encerrar")); }},
        {"answer not offered", [](ScriptedMessageService& s) { s.expectQuestion(Button::Cancel); }},
    };
    for (const Case& c : cases) {
        // A fresh service per case keeps the failure count at exactly 1.
        ScriptedMessageService s;
        c.script(s);
        EXPECT_THROW(s.ask(QStringLiteral("Confirma a exclusão?"), Button::Yes | Button::No), ScriptError) << c.name;
        EXPECT_EQ(s.failures().size(), 1) << c.name;
        EXPECT_THROW(s.verify(), ScriptError) << c.name;
    }
}

// guard() catches what ask() throws, so the test body never sees it. Only the failure remembered
// by the service can still make the test fail, which is why tests should end with verify().
TEST(ScriptedMessageService, AQuestionSwallowedByAGuardStillFailsVerify)
{
    ScriptedMessageService s;
    LibraryApp& app = LibraryApp::instance();
    app.setMessageService(&s);
    app.guard([&] { app.messages().ask(QStringLiteral("Deseja continuar?"), Button::Yes | Button::No); });
    // The application object outlives this test while the service is a local, so the pointer must
    // be withdrawn before the service goes out of scope.
    app.setMessageService(nullptr);
    EXPECT_THROW(s.verify(), ScriptError);
}

// An answer left in the queue means an expected question was never asked, and verify() treats that
// as a failure.
TEST(ScriptedMessageService, UnusedAnswersFailVerify)
{
    ScriptedMessageService s;
    s.expectQuestion(Button::No);
    EXPECT_THROW(s.verify(), ScriptError);
}

// Each exec() uses up one step, in queue order, and returns the dialog's result: 7 from done(7),
// then Accepted, then Rejected for the form that its step left open.
TEST(ScriptedModalDriver, RunsTheStepOnTheShownFormAndReturnsItsResult)
{
    ScriptedModalDriver driver;
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Pesquisa"));
    bool visibleInStep = false;
    driver.enqueue([&](QDialog& d) {
        // Visibility has to be sampled inside the step, because the form is hidden again once
        // exec() returns.
        visibleInStep = d.isVisible() && &d == &dialog;
        d.done(7);
    });
    driver.enqueue([](QDialog& d) { d.accept(); });
    driver.enqueue([](QDialog&) {});  // leaves the form open: the driver closes it
    EXPECT_EQ(driver.exec(dialog), 7);
    EXPECT_TRUE(visibleInStep);
    EXPECT_EQ(driver.exec(dialog), QDialog::Accepted);
    EXPECT_EQ(driver.exec(dialog), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    // The record holds class names, not window titles: "Pesquisa" does not appear.
    EXPECT_EQ(driver.shown(), QStringList({"QDialog", "QDialog", "QDialog"}));
    EXPECT_NO_THROW(driver.verify());
}

// The step's own exception leaves exec() with its type kept, but only after the form is closed.
// The driver also remembers it, so verify() fails even if a caller swallowed the exception.
TEST(ScriptedModalDriver, AFailingStepClosesTheFormAndComesOutOfExec)
{
    ScriptedModalDriver driver;
    QDialog dialog;
    driver.enqueue([](QDialog&) { throw Error(QStringLiteral("step broke")); });
    EXPECT_THROW(driver.exec(dialog), Error);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_THROW(driver.verify(), ScriptError);
}

TEST(ScriptedModalDriver, AnUnscriptedFormIsNotShownAndFails)
{
    ScriptedModalDriver driver;
    QDialog dialog;
    EXPECT_THROW(driver.exec(dialog), ScriptError);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_THROW(driver.verify(), ScriptError);
}

// The production service runs its boxes through the application's modal driver, so three queued
// steps serve one show() and two ask() calls without a user.
TEST(QtMessageService, ShowsMessageBoxesThroughTheModalDriver)
{
    ScriptedModalDriver driver;
    LibraryApp& app = LibraryApp::instance();
    app.setModalDriver(&driver);
    QString title, text;
    QStringList buttons;
    driver.enqueue([&](QDialog& d) {
        // The reference form of dynamic_cast throws if the dialog is not a message box, so a wrong
        // dialog type ends the step with an exception.
        auto& box = dynamic_cast<QMessageBox&>(d);
        title = box.windowTitle();
        text = box.text();
        for (QAbstractButton* b : box.buttons())
            buttons << b->text();
    });
    driver.enqueue([&](QDialog& d) {
        auto& box = dynamic_cast<QMessageBox&>(d);
        box.button(QMessageBox::No)->click();
    });
    // The last question offers Cancel, and closing its box without a click is reported as that
    // button.
    driver.enqueue([](QDialog&) {});  // closed without a choice
    QtMessageService service;
    service.show(MsgKind::Error, QStringLiteral("Não há produtos para imprimir!"));
    const Button no = service.ask(QStringLiteral("Confirma?"), Button::Yes | Button::No);
    const Button closed = service.ask(QStringLiteral("Salvar?"), Button::Yes | Button::No | Button::Cancel);
    app.setModalDriver(nullptr);
    EXPECT_EQ(title, "Erro");
    EXPECT_EQ(text, "Não há produtos para imprimir!");
    EXPECT_EQ(buttons.size(), 1);
    EXPECT_EQ(no, Button::No);
    EXPECT_EQ(closed, Button::Cancel);
    EXPECT_NO_THROW(driver.verify());
}
