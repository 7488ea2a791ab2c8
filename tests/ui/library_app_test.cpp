// The library's application object: the guard's routing of exceptions, the owner window, the clock and
// the host's folder.
#include "platform/DateTime.h"
#include "platform/Error.h"
#include "platform/db/DbError.h"
#include "platform/ui/LibraryApp.h"

#include <gtest/gtest.h>

#include <QApplication>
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
