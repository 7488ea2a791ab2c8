#pragma once
// The library's own application object, distinct from the host's. It uses the host's QApplication when
// there is one and creates one otherwise; owns the hidden window that owns every library form; routes
// the exceptions of the library's screens to the installed handler; and holds the services that tests
// replace: messages, modal forms, the clock and the host's folder.
//
// Every slot, event override and dataset hook of a library screen runs inside guard(): an exception
// never crosses Qt's event loop.
//
// A lost connection is told once per user action: the error dialog or message box that tells it (the failure's
// text, or a screen's own box holding it) is the only one until the user acts again (presses a key or a mouse
// button), a new connection is handed over (forgetLossTold) or the statements of "Data_Base" go to another server
// session (its owner reset the connection). Whatever else the same action runs on the dead connection (the
// operation's later statements, the screens' re-reads, the list's once the detail closes) fails without another
// dialog saying the same.

#include "platform/ui/MessageService.h"
#include "platform/ui/ModalDriver.h"

#include <QDateTime>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

class QApplication;
class QCoreApplication;
class QObject;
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

    // The message service: the installed one, through the rule that tells a lost connection once per action.
    MessageService& messages() { return lossOnce_; }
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

    // Whether a lost connection was told since the user last acted; forgetLossTold lets the next be told (a
    // new connection handed over).
    bool lossTold() const;
    void forgetLossTold();

private:
    LibraryApp();
    ~LibraryApp();

    // The message service as screens reach it: a text telling of a lost connection is shown once per action.
    class LossOnce : public MessageService {
    public:
        explicit LossOnce(LibraryApp& app) : app_(app) {}
        void show(MsgKind kind, const QString& text, const QString& title = {}) override;
        Button ask(const QString& text, Buttons buttons, MsgKind kind = MsgKind::Confirmation,
                   const QString& title = {}) override;
        void beep() override;

    private:
        LibraryApp& app_;
    };
    MessageService& installedMessages() { return external_.messages ? *external_.messages : *ownMessages_; }
    // A lost connection has just been told: later ones are not, until the user acts (watched from here on).
    void noteLossTold();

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
    LossOnce lossOnce_{*this};
    bool lossTold_ = false;
    quint64 lossSession_ = 0;  // the server session of "Data_Base" whose loss was told
    // Watches the application's input while a loss has been told (installed on watching_).
    std::unique_ptr<QObject> inputWatch_;
    QCoreApplication* watching_ = nullptr;
};

}  // namespace zorla::ui
