/*
 * Keeps the one application object that gives the library's screens a QApplication, a hidden
 * parent window, exception routing and replaceable services. An exception caught by guard() comes
 * to handle(), which passes it to the installed handler or turns it into text for messages(). That
 * text goes through LossOnce, which shares the loss mark and the input watch with handle(), so a
 * lost connection told by one path silences the other. start() must run before ownerWindow(),
 * since widgets need a QApplication, and finalize() takes both down again.
 */
#include "platform/ui/LibraryApp.h"
#include "platform/PlatformText.h"

#include "platform/DateTime.h"

#include "platform/Error.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QWidget>

Q_LOGGING_CATEGORY(lcApp, "zorla.app", QtWarningMsg)

namespace zorla::ui {

namespace {

// QApplication keeps references to argc and argv for its whole life.
int g_argc = 1;
char g_arg0[] = "zorla_ext";
char* g_argv[] = {g_arg0, nullptr};

// Lets a lost connection be told again once the user acts: a key or a mouse button pressed anywhere.
class InputWatch : public QObject {
public:
    explicit InputWatch(std::function<void()> acted) : acted_(std::move(acted)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
            acted_();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> acted_;
};

// Whether a failure tells of a lost connection: the database's own, or one a screen raised with its text.
bool tellsLoss(const std::exception& e)
{
    if (db::isConnectionLost(e))
        return true;
    const auto* err = dynamic_cast<const Error*>(&e);
    return err && db::isConnectionLostText(err->message());
}

}  // namespace

LibraryApp& LibraryApp::instance()
{
    static LibraryApp app;
    return app;
}

LibraryApp::LibraryApp()
    : ownMessages_(std::make_unique<QtMessageService>()), ownModal_(std::make_unique<ExecModalDriver>())
{
}

LibraryApp::~LibraryApp() = default;

void LibraryApp::start()
{
    QCoreApplication* existing = QCoreApplication::instance();
    if (existing) {
        if (!qobject_cast<QApplication*>(existing))
            throw Error(platformText(PlatformMsg::NoWidgetSupport));
        // ownApp_ stays null when the host made the application, so finalize() leaves that one
        // alive. A second start() also ends here and keeps the application the first one made.
        return;
    }
    ownApp_ = new QApplication(g_argc, g_argv);
    qCDebug(lcApp) << "created the library's own QApplication";
}

void LibraryApp::finalize()
{
    // The order matters: widgets must go before their QApplication, and forgetLossTold() must take
    // the filter off while that application still exists.
    delete owner_;
    owner_ = nullptr;
    handler_ = nullptr;
    external_ = {};
    fixedNow_ = {};
    hostFolder_.clear();
    forgetLossTold();
    if (ownApp_) {
        delete ownApp_;
        ownApp_ = nullptr;
    }
}

QWidget* LibraryApp::ownerWindow()
{
    if (!owner_) {
        owner_ = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        owner_->setObjectName(QStringLiteral("zorla_ext_owner"));
        owner_->setAttribute(Qt::WA_DontShowOnScreen);
    }
    return owner_;
}

void LibraryApp::createHandle()
{
    ownerWindow()->winId();
}

void LibraryApp::handle(std::exception_ptr error) noexcept
{
    if (!error)
        return;
    QString text;
    try {
        // Two levels of try: the inner one turns a failure into text, the outer one stops whatever
        // showing that text throws, because an exception leaving a noexcept function ends the
        // process.
        try {
            std::rethrow_exception(error);
        } catch (const SilentAbort&) {
            return;
        } catch (const std::exception& e) {
            const bool perda = tellsLoss(e);
            if (perda && lossTold()) {
                qCDebug(lcApp) << "the lost connection was already told in this action";
                return;
            }
            if (handler_) {
                try {
                    handler_(e);
                    // Noted only after the handler returns: a handler that runs a dialog takes key
                    // and mouse presses, and these would clear a mark set earlier. When the
                    // handler fails, the text goes to messages(), which notes the loss itself if
                    // the text tells of one.
                    if (perda)
                        noteLossTold();
                    return;
                } catch (const SilentAbort&) {
                    return;
                } catch (const std::exception& inner) {
                    // The handler itself failed: show what it could not.
                    text = technicalText(inner);
                } catch (...) {
                    text = technicalText(e);
                }
            } else {
                text = technicalText(e);
            }
        } catch (...) {
            // Reached when what was thrown does not derive from std::exception, so it offers no
            // text of its own.
            text = platformText(PlatformMsg::UnknownError);
        }
        messages().show(MsgKind::Error, text);
    } catch (...) {
        qCWarning(lcApp) << "an error could not be shown";
    }
}

namespace {

// The server session statements of the library's database go to now (0 without that database).
quint64 sessaoAtual()
{
    const db::Database* banco = db::Database::find(u"Data_Base");
    return banco ? banco->session() : 0;
}

}  // namespace

bool LibraryApp::lossTold() const
{
    // A loss told on session 7 stops counting once the database reports session 8, even with no
    // key pressed and lossTold_ still true.
    return lossTold_ && lossSession_ == sessaoAtual();
}

void LibraryApp::noteLossTold()
{
    lossTold_ = true;
    lossSession_ = sessaoAtual();
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || watching_)
        return;
    // Once made, the watch is kept for later losses. forgetLossTold() can run from inside this
    // object's own filter, so it takes the filter off but must not destroy the object.
    if (!inputWatch_)
        inputWatch_ = std::make_unique<InputWatch>([this] { forgetLossTold(); });
    app->installEventFilter(inputWatch_.get());
    watching_ = app;
}

void LibraryApp::forgetLossTold()
{
    lossTold_ = false;
    if (!watching_)
        return;
    // A filter may leave the application from inside its own filtering.
    if (QCoreApplication::instance() == watching_)
        watching_->removeEventFilter(inputWatch_.get());
    watching_ = nullptr;
}

void LibraryApp::LossOnce::show(MsgKind kind, const QString& text, const QString& title)
{
    if (!db::isConnectionLostText(text)) {
        app_.installedMessages().show(kind, text, title);
        return;
    }
    if (app_.lossTold()) {
        qCDebug(lcApp) << "the lost connection was already told in this action";
        return;
    }
    // Shown first and noted after, as in handle(): the press that closes the box must not clear
    // the mark.
    app_.installedMessages().show(kind, text, title);
    app_.noteLossTold();
}

Button LibraryApp::LossOnce::ask(const QString& text, Buttons buttons, MsgKind kind, const QString& title)
{
    // A question is passed on even when its text tells of a loss, since the caller needs an
    // answer; it neither checks nor sets the mark.
    return app_.installedMessages().ask(text, buttons, kind, title);
}

void LibraryApp::LossOnce::beep()
{
    app_.installedMessages().beep();
}

QString LibraryApp::technicalText(const std::exception& e)
{
    if (const auto* err = dynamic_cast<const Error*>(&e))
        return err->message();
    return QString::fromUtf8(e.what());
}

QDateTime LibraryApp::now() const
{
    return fixedNow_.isValid() ? fixedNow_ : currentDateTime();
}

QString LibraryApp::hostFolder() const
{
    if (!hostFolder_.isEmpty())
        return hostFolder_;
    // On Linux this link points to the running executable: for /opt/app/bin/host the result is
    // /opt/app/bin.
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

}  // namespace zorla::ui
