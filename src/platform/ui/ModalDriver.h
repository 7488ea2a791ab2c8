#pragma once
// Modal forms of the library run through the modal driver of the library's application object.
// Production runs QDialog::exec(); tests install a ScriptedModalDriver that runs the test's code on the
// shown form, then closes it.

#include <QList>
#include <QStringList>

#include <exception>
#include <functional>

class QDialog;

namespace zorla::ui {

class ModalDriver {
public:
    virtual ~ModalDriver() = default;
    // Shows the form modally and returns its result code.
    virtual int exec(QDialog& dialog) = 0;
};

class ExecModalDriver : public ModalDriver {
public:
    int exec(QDialog& dialog) override;
};

// For tests. Each modal form takes the next queued step: the step runs once the form is shown (inside
// its modal loop), and the form is closed with reject() afterwards unless the step closed it. exec()
// returns the form's result code. A modal form with no queued step is not shown: exec() raises ScriptError
// and the failure is remembered; an exception thrown by a step closes the form and comes out of exec().
class ScriptedModalDriver : public ModalDriver {
public:
    using Step = std::function<void(QDialog&)>;

    void enqueue(Step step);
    int exec(QDialog& dialog) override;

    // Class names of the forms shown so far, in order.
    const QStringList& shown() const { return shown_; }
    const QStringList& failures() const { return failures_; }
    int pending() const { return int(steps_.size()); }
    // Throws ScriptError when a form came unscripted, a step failed or steps were left unused.
    void verify() const;

private:
    QList<Step> steps_;
    QStringList shown_;
    QStringList failures_;
};

}  // namespace zorla::ui
