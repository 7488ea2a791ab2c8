#include "platform/ui/ModalDriver.h"

#include "platform/ui/DialogPlacement.h"
#include "platform/ui/MessageService.h"

#include <QDialog>
#include <QEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QThread>

namespace zorla::ui {

int ExecModalDriver::exec(QDialog& dialog)
{
    placeWhenShown(dialog);
    return dialog.exec();
}

namespace {

// Runs the step once the dialog is shown, from the dialog's own modal loop.
class ShowHook : public QObject {
public:
    ShowHook(QDialog& dialog, ScriptedModalDriver::Step step)
        : dialog_(&dialog), step_(std::move(step)), outerLevel_(QThread::currentThread()->loopLevel())
    {
        dialog.installEventFilter(this);
    }
    std::exception_ptr error;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == dialog_ && event->type() == QEvent::Show && step_) {
            QMetaObject::invokeMethod(this, [this] { run(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void run()
    {
        // A form whose show handler processes pending events would run the step before its modal loop
        // starts, and a step that closes it then would leave that loop waiting: wait for the loop.
        if (QThread::currentThread()->loopLevel() <= outerLevel_) {
            QMetaObject::invokeMethod(this, [this] { run(); }, Qt::QueuedConnection);
            return;
        }
        auto step = std::move(step_);
        step_ = nullptr;
        try {
            if (step && dialog_)
                step(*dialog_);
        } catch (...) {
            error = std::current_exception();
        }
        if (dialog_ && dialog_->isVisible())
            dialog_->reject();
    }

    QPointer<QDialog> dialog_;
    ScriptedModalDriver::Step step_;
    int outerLevel_;
};

}  // namespace

void ScriptedModalDriver::enqueue(Step step)
{
    steps_.append(std::move(step));
}

int ScriptedModalDriver::exec(QDialog& dialog)
{
    const QString name = QString::fromLatin1(dialog.metaObject()->className());
    shown_.append(name);
    if (steps_.isEmpty()) {
        // What the form says helps to tell why it came (an error form's text, say).
        QStringList textos;
        for (const QPlainTextEdit* t : dialog.findChildren<QPlainTextEdit*>())
            textos.append(t->toPlainText().left(300));
        QString problem = QStringLiteral("unexpected modal form %1 (%2)").arg(name, dialog.windowTitle());
        if (!textos.isEmpty())
            problem += QStringLiteral(": ") + textos.join(u" | ");
        failures_.append(problem);
        throw ScriptError(problem);
    }
    ShowHook hook(dialog, steps_.takeFirst());
    // Installed after the hook, so that its filter runs first: the form is in place when the step runs.
    placeWhenShown(dialog);
    const int result = dialog.exec();
    if (hook.error) {
        try {
            std::rethrow_exception(hook.error);
        } catch (const std::exception& e) {
            failures_.append(QStringLiteral("step on %1 failed: %2").arg(name, QString::fromUtf8(e.what())));
        } catch (...) {
            failures_.append(QStringLiteral("step on %1 failed").arg(name));
        }
        std::rethrow_exception(hook.error);
    }
    return result;
}

void ScriptedModalDriver::verify() const
{
    QStringList problems = failures_;
    if (!steps_.isEmpty())
        problems.append(QStringLiteral("%1 scripted modal step(s) never used").arg(steps_.size()));
    if (!problems.isEmpty())
        throw ScriptError(problems.join(QLatin1Char('\n')));
}

}  // namespace zorla::ui
