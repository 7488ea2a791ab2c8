#pragma once
// The library's own application object, distinct from the host's. It uses the host's QApplication when
// there is one and creates one otherwise; owns the hidden window that owns every library form; routes
// the exceptions of the library's screens to the installed handler; and holds the services that tests
// replace: messages, modal forms, the clock and the host's folder.
//
// Every slot, event override and dataset hook of a library screen runs inside guard(): an exception
// never crosses Qt's event loop.

#include "platform/ui/MessageService.h"
#include "platform/ui/ModalDriver.h"

#include <QDateTime>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

class QApplication;
class QWidget;

namespace zorla::ui {

class LibraryApp {
public:
    using ExceptionHandler = std::function<void(const std::exception&)>;

    static LibraryApp& instance();

    // Makes sure a QApplication exists: the host's, or one of the library's own. Raises when the
    // process runs a Qt application without widgets.
    void start();
    bool ownsApplication() const { return ownApp_ != nullptr; }
    // Frees the owner window (and with it every form it still owns), drops the library's own
    // QApplication if it created one, and puts the services back to production ones.
    void finalize();

    // The hidden window that owns the library's forms; created on first use.
    QWidget* ownerWindow();
    // Creates the owner window's native handle (the session handover's first step).
    void createHandle();

    // The handler for exceptions that reach the application object (the error dialog's Translate).
    // An empty function removes it.
    void setExceptionHandler(ExceptionHandler handler) { handler_ = std::move(handler); }
    bool hasExceptionHandler() const { return bool(handler_); }

    // Routes an exception: SilentAbort shows nothing; anything else goes to the handler, or, with no
    // handler (or a handler that fails), its technical text goes to the message service as an error.
    void handle(std::exception_ptr error) noexcept;

    template <class F>
    void guard(F&& fn) noexcept
    {
        try {
            std::forward<F>(fn)();
        } catch (...) {
            handle(std::current_exception());
        }
    }

    MessageService& messages() { return external_.messages ? *external_.messages : *ownMessages_; }
    // Installs a service the caller keeps alive; nullptr restores the message boxes.
    void setMessageService(MessageService* service) { external_.messages = service; }
    ModalDriver& modal() { return external_.modal ? *external_.modal : *ownModal_; }
    void setModalDriver(ModalDriver* driver) { external_.modal = driver; }

    // The local clock; tests may fix it (an invalid time returns to the real clock).
    QDateTime now() const;
    // A fixed clock for tests (kept as a reading; an invalid value restores the real clock).
    void setNow(const QDateTime& fixed) { fixedNow_ = fixed.isValid() ? QDateTime(fixed.date(), fixed.time(), Qt::UTC) : QDateTime(); }

    // Folder of the host's executable (the process's, not the library's file); tests may override it
    // (an empty text returns to the real one).
    QString hostFolder() const;
    void setHostFolder(const QString& folder) { hostFolder_ = folder; }

    // The technical text of an exception: the library's message, or what() of anything else.
    static QString technicalText(const std::exception& e);

private:
    LibraryApp();
    ~LibraryApp();

    QApplication* ownApp_ = nullptr;
    QWidget* owner_ = nullptr;
    ExceptionHandler handler_;
    std::unique_ptr<MessageService> ownMessages_;
    std::unique_ptr<ModalDriver> ownModal_;
    struct {
        MessageService* messages = nullptr;
        ModalDriver* modal = nullptr;
    } external_;
    QDateTime fixedNow_;
    QString hostFolder_;
};

}  // namespace zorla::ui
