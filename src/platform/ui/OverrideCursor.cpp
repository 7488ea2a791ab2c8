#include "platform/ui/OverrideCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace zorla::ui {

OverrideCursor::OverrideCursor(Qt::CursorShape shape)
{
    // Without a GUI application (a routine run from a console host) there is no cursor to change.
    if (qGuiApp) {
        QGuiApplication::setOverrideCursor(QCursor(shape));
        active_ = true;
    }
}

OverrideCursor::~OverrideCursor()
{
    restore();
}

void OverrideCursor::restore()
{
    if (!active_)
        return;
    active_ = false;
    if (qGuiApp)
        QGuiApplication::restoreOverrideCursor();
}

}  // namespace zorla::ui
