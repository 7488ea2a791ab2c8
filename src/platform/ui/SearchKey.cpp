/*
 * Turns F3 in a bound field into a click: bind() records the pair and filters the field's events,
 * and eventFilter() looks the button up when the key comes.
 */
#include "platform/ui/SearchKey.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QWidget>

namespace zorla::ui {

void SearchKey::bind(QWidget* field, QAbstractButton* button)
{
    buttons_[field] = button;
    field->installEventFilter(this);
    // The entry goes with its field, so a later widget at the same address can't inherit the
    // button.
    connect(field, &QObject::destroyed, this, [this, field] { buttons_.erase(field); });
}

QAbstractButton* SearchKey::buttonOf(const QObject* field) const
{
    const auto it = buttons_.find(field);
    return it == buttons_.end() ? nullptr : it->second;
}

bool SearchKey::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
        if (QAbstractButton* button = buttonOf(watched)) {
            if (button->isEnabled())
                button->click();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace zorla::ui
