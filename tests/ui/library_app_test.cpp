// The library's application object: the guard's routing of exceptions, the owner window, the clock and
// the host's folder.
#include "platform/DateTime.h"
#include "platform/Error.h"
#include "platform/db/DbError.h"
#include "platform/ui/LibraryApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

using namespace zorla;
using namespace zorla::ui;

namespace {

class LibraryAppTest : public ::testing::Test {
protected:
    void SetUp() override { app().setMessageService(&messages); }
    void TearDown() override
    {
        app().setExceptionHandler({});
        app().setMessageService(nullptr);
    }
    static LibraryApp& app() { return LibraryApp::instance(); }
    ScriptedMessageService messages;
};

}  // namespace

TEST_F(LibraryAppTest, SilentAbortShowsNothingAndReachesNoHandler)
{
    int handled = 0;
    bool ran = false;
    app().guard([&] {
        ran = true;
        throw SilentAbort();
    });
    app().setExceptionHandler([&](const std::exception&) { ++handled; });
    app().guard([] { throw SilentAbort(); });
    EXPECT_TRUE(ran);
    EXPECT_EQ(handled, 0);
    EXPECT_TRUE(messages.log().isEmpty());
}

TEST_F(LibraryAppTest, ErrorsGoToTheInstalledHandler)
{
    QStringList seen;
    app().setExceptionHandler([&](const std::exception& e) { seen << LibraryApp::technicalText(e); });
    app().guard([] { throw Error(QStringLiteral("Registro não encontrado!")); });
    app().guard([] { throw db::DbError(QStringLiteral("ERROR:  duplicate key"), QStringLiteral("23505")); });
    app().guard([] { throw std::runtime_error("plain failure"); });
    EXPECT_EQ(seen, QStringList({"Registro não encontrado!", "ERROR:  duplicate key", "plain failure"}));
    EXPECT_TRUE(messages.log().isEmpty());
}

TEST_F(LibraryAppTest, WithoutHandlerTheTechnicalTextIsShownAsAnError)
{
    app().guard([] { throw Error(QStringLiteral("Falha na conexão")); });
    app().guard([] { throw 42; });
    ASSERT_EQ(messages.log().size(), 2);
    EXPECT_EQ(messages.log()[0].kind, MsgKind::Error);
    EXPECT_EQ(messages.log()[0].text, "Falha na conexão");
    EXPECT_EQ(messages.log()[1].kind, MsgKind::Error);
    EXPECT_FALSE(messages.log()[1].text.isEmpty());
}

TEST_F(LibraryAppTest, AFailingHandlerStillGetsItsFailureShown)
{
    app().setExceptionHandler([](const std::exception&) { throw Error(QStringLiteral("dialog broke")); });
    app().guard([] { throw Error(QStringLiteral("original")); });
    EXPECT_EQ(messages.messages(), QStringList{"dialog broke"});
    app().setExceptionHandler([](const std::exception&) { throw SilentAbort(); });
    app().guard([] { throw Error(QStringLiteral("original")); });
    EXPECT_EQ(messages.messages().size(), 1);
}

TEST_F(LibraryAppTest, RemovedHandlerIsNoLongerCalled)
{
    int handled = 0;
    app().setExceptionHandler([&](const std::exception&) { ++handled; });
    EXPECT_TRUE(app().hasExceptionHandler());
    app().setExceptionHandler({});
    EXPECT_FALSE(app().hasExceptionHandler());
    app().guard([] { throw Error(QStringLiteral("after removal")); });
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(messages.messages(), QStringList{"after removal"});
}

TEST_F(LibraryAppTest, UsesTheHostsApplicationAndOneHiddenOwnerWindow)
{
    app().start();
    EXPECT_FALSE(app().ownsApplication());
    QWidget* owner = app().ownerWindow();
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(app().ownerWindow(), owner);
    app().createHandle();
    EXPECT_NE(owner->winId(), WId(0));
    EXPECT_FALSE(owner->isVisible());
}

TEST_F(LibraryAppTest, ClockCanBeFixedAndReleased)
{
    const QDateTime fixed(QDate(2024, 2, 29), QTime(23, 59, 58));
    app().setNow(fixed);
    EXPECT_EQ(app().now(), fixed);
    app().setNow({});
    EXPECT_LE(qAbs(app().now().secsTo(zorla::currentDateTime())), 5);
}

TEST_F(LibraryAppTest, HostFolderIsTheProcessExecutablesFolderUnlessOverridden)
{
    EXPECT_EQ(app().hostFolder(), QCoreApplication::applicationDirPath());
    app().setHostFolder(QStringLiteral("/opt/erp"));
    EXPECT_EQ(app().hostFolder(), "/opt/erp");
    app().setHostFolder({});
    EXPECT_EQ(app().hostFolder(), QCoreApplication::applicationDirPath());
}

// A lost connection is told once per user action: the failure and whatever the same action meets after it on the
// dead connection (a re-read's failure raised, a screen's own box holding the text), until the user presses a key
// or a mouse button, or a new connection is handed over. Other failures are told every time.
TEST_F(LibraryAppTest, ALostConnectionIsToldOncePerUserAction)
{
    QStringList dialogo;
    app().setExceptionHandler([&](const std::exception& e) { dialogo << LibraryApp::technicalText(e); });
    const QString perdida = db::DbError::connectionLost(QStringLiteral("server closed the connection unexpectedly"))
                                .message();
    const auto perde = [] { throw db::DbError::connectionLost(QStringLiteral("no connection to the server")); };
    QWidget tela;
    tela.show();

    // The operation, its re-read and the list's after it: one dialog; a screen's box with the text, none more;
    // another failure still shown.
    app().guard(perde);
    app().guard(perde);
    app().guard([&] { throw Error(perdida); });
    app().messages().show(MsgKind::Error, QStringLiteral("Erro: ") + perdida);
    app().guard([] { throw Error(QStringLiteral("Registro não encontrado!")); });
    EXPECT_EQ(dialogo, QStringList({perdida, "Registro não encontrado!"}));
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_TRUE(app().lossTold());

    // The user acts again: the next loss is told, here by the screen's own box first.
    QTest::keyClick(&tela, Qt::Key_F5);
    EXPECT_FALSE(app().lossTold());
    app().messages().show(MsgKind::Error, QStringLiteral("Erro: ") + perdida);
    app().guard(perde);
    EXPECT_EQ(messages.messages(), QStringList{QStringLiteral("Erro: ") + perdida});
    EXPECT_EQ(dialogo.size(), 2);

    // A mouse button too, and a new connection handed over.
    QTest::mouseClick(&tela, Qt::LeftButton);
    app().guard(perde);
    app().forgetLossTold();
    app().guard(perde);
    EXPECT_EQ(dialogo, QStringList({perdida, "Registro não encontrado!", perdida, perdida}));
    app().forgetLossTold();
}
