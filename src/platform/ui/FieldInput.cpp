#include "platform/ui/FieldInput.h"

#include "platform/PlatformText.h"
#include "platform/db/Field.h"
#include "platform/format/ConversionError.h"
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

int fieldTextLimit(const db::Field& field)
{
    const bool text = field.type() == db::FieldType::String || field.type() == db::FieldType::Memo;
    return text && field.size() > 0 ? field.size() : 0;
}

QString keepWithinLimit(const QString& before, const QString& after, int limit)
{
    if (limit <= 0 || after.size() <= limit)
        return after;
    // The common beginning and end of the two texts stay; the middle of after is what was inserted.
    qsizetype prefix = 0;
    const qsizetype shorter = std::min(before.size(), after.size());
    while (prefix < shorter && before.at(prefix) == after.at(prefix))
        ++prefix;
    // The common parts end and start between characters, not inside a pair of UTF-16 units (an emoji
    // pasted before another that shares its first unit).
    if (prefix > 0 && after.at(prefix - 1).isHighSurrogate())
        --prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix))
        ++suffix;
    if (suffix > 0 && after.at(after.size() - suffix).isLowSurrogate())
        --suffix;
    qsizetype room = std::max<qsizetype>(0, limit - prefix - suffix);
    const QString inserted = after.mid(prefix, after.size() - prefix - suffix);
    // A character made of two UTF-16 units is kept whole or not at all.
    if (room > 0 && room < inserted.size() && inserted.at(room - 1).isHighSurrogate())
        --room;
    const QString kept = after.left(prefix) + inserted.left(room) + after.right(suffix);
    if (kept.size() <= limit)
        return kept;
    return kept.left(limit - (kept.at(limit - 1).isHighSurrogate() ? 1 : 0));
}

QString invalidFieldText(const db::Field& field, const QString& text)
{
    switch (field.type()) {
    case db::FieldType::Date: return platformText(PlatformMsg::InvalidDate).arg(text);
    case db::FieldType::Time: return platformText(PlatformMsg::InvalidTime).arg(text);
    case db::FieldType::DateTime: return platformText(PlatformMsg::InvalidDateTime).arg(text);
    default: return {};
    }
}

void setFieldText(db::Field& field, const QString& text)
{
    try {
        field.setAsString(text);
    } catch (const fmt::ConversionError&) {
        const QString recusa = invalidFieldText(field, text);
        if (recusa.isEmpty())
            throw;
        throw Error(recusa);
    }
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

FieldInputGuard::FieldInputGuard(QLineEdit* edit, int limit)
    : FieldInputGuard(edit, [] { return static_cast<db::Field*>(nullptr); })
{
    limit_ = limit;
    // The guard cuts and beeps: the edit's own limit would cut a paste in silence before the guard sees it.
    edit->setMaxLength(32767);
}

int FieldInputGuard::textLimit(const db::Field* field) const
{
    if (!edit_->inputMask().isEmpty())
        return 0;
    return field ? fieldTextLimit(*field) : limit_;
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
    if (!f && limit_ <= 0)
        return false;
    if (!f || firstRefusedChar(*f, text).isNull()) {
        // A text field that is full takes no more characters.
        const int limit = textLimit(f);
        if (limit <= 0 || edit_->text().size() - edit_->selectedText().size() + text.size() <= limit)
            return false;
    }
    LibraryApp::instance().messages().beep();
    return true;
}

void FieldInputGuard::edited(const QString& text)
{
    const db::Field* f = field_();
    if (!f && limit_ <= 0)
        return;
    const int limit = textLimit(f);
    if (limit > 0 && text.size() > limit) {
        // A paste or a drop longer than the room left: what fits is kept.
        const QString kept = keepWithinLimit(accepted_, text, limit);
        const int cursor = std::min<int>(edit_->cursorPosition() - int(text.size() - kept.size()), int(kept.size()));
        edit_->setText(kept);
        edit_->setCursorPosition(std::max(0, cursor));
        LibraryApp::instance().messages().beep();
        return;
    }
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
