#include "platform/ui/FieldInput.h"

#include "platform/db/Field.h"
#include "platform/format/FormatSettings.h"
#include "platform/ui/LibraryApp.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace zorla::ui {

bool fieldAcceptsChar(const db::Field& field, QChar c)
{
    const auto& settings = fmt::formatSettings();
    const bool digitOrSign = c.isDigit() || c == u'+' || c == u'-';
    switch (field.type()) {
    case db::FieldType::Integer:
        return digitOrSign;
    case db::FieldType::Float:
        return digitOrSign || c == settings.decimalSeparator;
    case db::FieldType::Date:
    case db::FieldType::DateTime:
    case db::FieldType::Time:
        // An edit mask checks each position itself.
        if (!field.editMask.isEmpty())
            return true;
        if (field.type() == db::FieldType::Date)
            return c.isDigit() || c == settings.dateSeparator;
        if (field.type() == db::FieldType::Time)
            return c.isDigit() || c == settings.timeSeparator;
        return c.isDigit() || c == settings.dateSeparator || c == settings.timeSeparator || c == u' ';
    default:
        return true;
    }
}

QChar firstRefusedChar(const db::Field& field, QStringView text)
{
    for (const QChar c : text)
        if (!fieldAcceptsChar(field, c))
            return c;
    return {};
}

FieldInputGuard::FieldInputGuard(QLineEdit* edit, std::function<db::Field*()> field)
    : QObject(edit), edit_(edit), field_(std::move(field)), accepted_(edit->text())
{
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        const db::Field* f = field_();
        if (!f || firstRefusedChar(*f, text).isNull())
            accepted_ = text;
    });
    connect(edit, &QLineEdit::textEdited, this, [this](const QString& text) { edited(text); });
}

bool FieldInputGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != edit_ || event->type() != QEvent::KeyPress || edit_->isReadOnly())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Control keys (editing, shortcuts such as paste) pass; only characters are checked.
    if (text.isEmpty() || text.at(0).unicode() < 0x20 || text.at(0).unicode() == 0x7F)
        return false;
    const db::Field* f = field_();
    if (!f || firstRefusedChar(*f, text).isNull())
        return false;
    LibraryApp::instance().messages().beep();
    return true;
}

void FieldInputGuard::edited(const QString& text)
{
    const db::Field* f = field_();
    if (!f || firstRefusedChar(*f, text).isNull())
        return;
    // Only a paste or a drop gets here: typed characters were refused above.
    const QString nome = f->displayLabel.isEmpty() ? f->name() : f->displayLabel;
    const QString valor = text;
    const int cursor = std::min<int>(edit_->cursorPosition(), int(accepted_.size()));
    edit_->setText(accepted_);
    edit_->setCursorPosition(cursor);
    LibraryApp::instance().messages().show(
        MsgKind::Error, QStringLiteral("'%1' não é um valor válido para o campo %2: ele só aceita %3.")
                            .arg(valor, nome,
                                 f->type() == db::FieldType::Integer ? QStringLiteral("números inteiros")
                                 : f->type() == db::FieldType::Float ? QStringLiteral("números")
                                                                     : QStringLiteral("datas e horas")));
}

}  // namespace zorla::ui
