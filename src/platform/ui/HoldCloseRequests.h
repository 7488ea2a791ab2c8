#pragma once
// While a long step hands control to the event loop (to repaint, to move a progress bar), a request to
// close a window (the window manager's close button, which Qt does not count as user input) is refused
// until the step ends: the screen that started the step is still there, with its data, to take the result.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

namespace zorla::ui {

class HoldCloseRequests : public QObject {
public:
    // Only on the application's thread, where the windows live.
    HoldCloseRequests()
    {
        if (QCoreApplication* app = QCoreApplication::instance(); app && app->thread() == QThread::currentThread())
            app->installEventFilter(this);
    }
    ~HoldCloseRequests() override
    {
        if (QCoreApplication* app = QCoreApplication::instance(); app && app->thread() == QThread::currentThread())
            app->removeEventFilter(this);
    }
    HoldCloseRequests(const HoldCloseRequests&) = delete;
    HoldCloseRequests& operator=(const HoldCloseRequests&) = delete;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        event->ignore();
        return true;
    }
};

}  // namespace zorla::ui
