#include "platform/ui/LibraryApp.h"
#include "platform/PlatformText.h"

#include "platform/DateTime.h"

#include "platform/Error.h"

#include <QApplication>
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
        return;
    }
    ownApp_ = new QApplication(g_argc, g_argv);
    qCDebug(lcApp) << "created the library's own QApplication";
}

void LibraryApp::finalize()
{
    delete owner_;
    owner_ = nullptr;
    handler_ = nullptr;
    external_ = {};
    fixedNow_ = {};
    hostFolder_.clear();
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
        try {
            std::rethrow_exception(error);
        } catch (const SilentAbort&) {
            return;
        } catch (const std::exception& e) {
            if (handler_) {
                try {
                    handler_(e);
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
            text = platformText(PlatformMsg::UnknownError);
        }
        messages().show(MsgKind::Error, text);
    } catch (...) {
        qCWarning(lcApp) << "an error could not be shown";
    }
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
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

}  // namespace zorla::ui
