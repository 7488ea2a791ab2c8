/*
 * Puts messages and questions to the user in Qt message boxes, or records them and answers from a
 * script. The box version translates between the library's buttons and Qt's through one table and
 * runs each box through the modal driver of LibraryApp, so a replaced driver decides how the box
 * ends. The scripted version needs its answers queued before the questions come: each question is
 * logged, checked against the head of the queue, then answered or refused, and verify() at the end
 * reports refusals and leftovers.
 */
#include "platform/ui/MessageService.h"

#include "platform/PlatformText.h"
#include "platform/ui/LibraryApp.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace zorla::ui {

namespace {

QMessageBox::Icon iconFor(MsgKind kind)
{
    switch (kind) {
    case MsgKind::Information: return QMessageBox::Information;
    case MsgKind::Warning: return QMessageBox::Warning;
    case MsgKind::Error: return QMessageBox::Critical;
    case MsgKind::Confirmation: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

struct ButtonMap {
    Button ours;
    QMessageBox::StandardButton qt;
};
// Read in both directions by ask(): flags to Qt buttons, then the result back. A button missing
// here would be neither offered nor recognised.
constexpr ButtonMap kButtons[] = {
    {Button::Yes, QMessageBox::Yes},     {Button::No, QMessageBox::No},       {Button::Ok, QMessageBox::Ok},
    {Button::Cancel, QMessageBox::Cancel}, {Button::Abort, QMessageBox::Abort}, {Button::Retry, QMessageBox::Retry},
    {Button::Ignore, QMessageBox::Ignore},
};

QString kindName(MsgKind kind)
{
    switch (kind) {
    case MsgKind::Information: return QStringLiteral("information");
    case MsgKind::Warning: return QStringLiteral("warning");
    case MsgKind::Error: return QStringLiteral("error");
    case MsgKind::Confirmation: return QStringLiteral("confirmation");
    }
    return {};
}

}  // namespace

QString standardTitle(MsgKind kind)
{
    switch (kind) {
    case MsgKind::Information: return platformText(PlatformMsg::TitleInformation);
    case MsgKind::Warning: return platformText(PlatformMsg::TitleWarning);
    case MsgKind::Error: return platformText(PlatformMsg::TitleError);
    case MsgKind::Confirmation: return platformText(PlatformMsg::TitleConfirmation);
    }
    return {};
}

void QtMessageService::show(MsgKind kind, const QString& text, const QString& title)
{
    QMessageBox box(iconFor(kind), title.isEmpty() ? standardTitle(kind) : title, text, QMessageBox::Ok,
                    LibraryApp::instance().ownerWindow());
    box.setWindowFlag(Qt::Window);
    LibraryApp::instance().modal().exec(box);
}

Button QtMessageService::ask(const QString& text, Buttons buttons, MsgKind kind, const QString& title)
{
    QMessageBox box(iconFor(kind), title.isEmpty() ? standardTitle(kind) : title, text, QMessageBox::NoButton,
                    LibraryApp::instance().ownerWindow());
    box.setWindowFlag(Qt::Window);
    for (const ButtonMap& b : kButtons)
        if (buttons.testFlag(b.ours))
            box.addButton(b.qt);
    const int r = LibraryApp::instance().modal().exec(box);
    for (const ButtonMap& b : kButtons)
        if (r == b.qt)
            return b.ours;
    // Reached when the result matches no button of the table. No is returned even if it was not
    // offered: with Ok alone, the caller gets No.
    return buttons.testFlag(Button::Cancel) ? Button::Cancel : Button::No;
}

void QtMessageService::beep()
{
    QApplication::beep();
}

void ScriptedMessageService::expectQuestion(Button answer, const QString& textPart)
{
    answers_.append({answer, textPart});
}

void ScriptedMessageService::show(MsgKind kind, const QString& text, const QString& title)
{
    log_.append({Entry::Type::Message, kind, title, text});
}

Button ScriptedMessageService::ask(const QString& text, Buttons buttons, MsgKind kind, const QString& title)
{
    // Logged before the checks, so a refused question also appears in the log, with its answer
    // left at None.
    log_.append({Entry::Type::Question, kind, title, text});
    QString problem;
    // The empty queue is tested first because first() needs an element.
    if (answers_.isEmpty())
        problem = QStringLiteral("unexpected %1 question: %2").arg(kindName(kind), text);
    else if (!answers_.first().textPart.isEmpty() && !text.contains(answers_.first().textPart))
        problem = QStringLiteral("question \"%1\" does not hold \"%2\"").arg(text, answers_.first().textPart);
    else if (!buttons.testFlag(answers_.first().answer))
        problem = QStringLiteral("question \"%1\" does not offer the scripted answer").arg(text);
    if (!problem.isEmpty()) {
        // The expected answer stays queued on a refusal: with one answer queued and a text that
        // does not match, verify() reports two problems, the mismatch and the unused answer.
        failures_.append(problem);
        throw ScriptError(problem);
    }
    const Button a = answers_.takeFirst().answer;
    log_.last().answer = a;
    return a;
}

void ScriptedMessageService::beep()
{
    // Information only fills the field here; readers must go by the entry's type, as messages()
    // does.
    log_.append({Entry::Type::Beep, MsgKind::Information, {}, {}});
}

QStringList ScriptedMessageService::messages() const
{
    QStringList out;
    for (const Entry& e : log_)
        if (e.type == Entry::Type::Message)
            out.append(e.text);
    return out;
}

void ScriptedMessageService::verify() const
{
    // Works on a copy, so the recorded failures stay and a second call reports the same.
    QStringList problems = failures_;
    if (!answers_.isEmpty())
        problems.append(QStringLiteral("%1 scripted answer(s) never asked for").arg(answers_.size()));
    if (!problems.isEmpty())
        throw ScriptError(problems.join(QLatin1Char('\n')));
}

void ScriptedMessageService::clear()
{
    answers_.clear();
    log_.clear();
    failures_.clear();
}

}  // namespace zorla::ui
