#pragma once
// Messages and questions of the library's screens. Nothing in the library blocks on the user directly:
// every message box and question goes through the message service of the library's application object.
// Production shows QMessageBox; tests install a ScriptedMessageService that logs every message and
// answers questions from a queue.

#include <QFlags>
#include <QList>
#include <QString>

#include <stdexcept>

namespace zorla::ui {

enum class MsgKind { Information, Warning, Error, Confirmation };

enum class Button { None = 0, Ok = 0x1, Cancel = 0x2, Yes = 0x4, No = 0x8, Abort = 0x10, Retry = 0x20, Ignore = 0x40 };
Q_DECLARE_FLAGS(Buttons, Button)
Q_DECLARE_OPERATORS_FOR_FLAGS(Buttons)

class MessageService {
public:
    virtual ~MessageService() = default;
    // A message with an OK button. An empty title takes the kind's standard caption.
    virtual void show(MsgKind kind, const QString& text, const QString& title = {}) = 0;
    // A question; returns the button the user chose (Cancel, or No when there is no Cancel, when the
    // box is closed without a choice).
    virtual Button ask(const QString& text, Buttons buttons, MsgKind kind = MsgKind::Confirmation,
                       const QString& title = {}) = 0;
    virtual void beep() = 0;
};

// The standard caption of a message box of this kind ("Erro", "Aviso", ...).
QString standardTitle(MsgKind kind);

// Message boxes on the screen, owned by the library's hidden owner window.
class QtMessageService : public MessageService {
public:
    void show(MsgKind kind, const QString& text, const QString& title = {}) override;
    Button ask(const QString& text, Buttons buttons, MsgKind kind = MsgKind::Confirmation,
               const QString& title = {}) override;
    void beep() override;
};

// Raised by the scripted services when the code under test does what the test did not script.
class ScriptError : public std::logic_error {
public:
    explicit ScriptError(const QString& what) : std::logic_error(what.toStdString()) {}
};

// For tests: every message and question is logged; questions take their answers from a queue. A
// question with no queued answer, or whose text does not hold the expected part, raises ScriptError and
// is remembered, so that verify() fails even when a guard swallowed the exception.
class ScriptedMessageService : public MessageService {
public:
    struct Entry {
        enum class Type { Message, Question, Beep } type;
        MsgKind kind;
        QString title;
        QString text;
        Button answer = Button::None;
    };

    // Queues the answer to the next question; textPart, when given, must occur in that question.
    void expectQuestion(Button answer, const QString& textPart = {});

    void show(MsgKind kind, const QString& text, const QString& title = {}) override;
    Button ask(const QString& text, Buttons buttons, MsgKind kind = MsgKind::Confirmation,
               const QString& title = {}) override;
    void beep() override;

    const QList<Entry>& log() const { return log_; }
    // The texts of the messages (not the questions) shown so far, in order.
    QStringList messages() const;
    // Problems seen so far: unexpected questions and mismatches.
    const QStringList& failures() const { return failures_; }
    // Throws ScriptError when anything unexpected happened or queued answers were left unused.
    void verify() const;
    void clear();

private:
    struct Expected {
        Button answer;
        QString textPart;
    };
    QList<Expected> answers_;
    QList<Entry> log_;
    QStringList failures_;
};

}  // namespace zorla::ui
