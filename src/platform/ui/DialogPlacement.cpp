/*
 * Works out which window a dialog belongs over and moves the dialog to that window's centre, held
 * inside the free area of its screen. placeWhenShown places the dialog at once and leaves a filter
 * on it that does so again after a show event. Both runs go through placeOverOwner, which asks
 * placementOwner afresh, so no owner is remembered in between.
 */
#include "platform/ui/DialogPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace zorla::ui {

namespace {

// Shows the dialog over its owner once its size is final (a message box sizes itself as it shows).
class PlaceOnShow : public QObject {
public:
    // placeWhenShown looks for an earlier filter under this name, so calling it twice on a dialog
    // does not install a second one.
    static constexpr const char* kName = "zorla_place_on_show";
    explicit PlaceOnShow(QWidget& dialog) : QObject(&dialog), dialog_(&dialog)
    {
        setObjectName(QString::fromLatin1(kName));
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sees the event before the dialog does, so the placement is queued and runs
        // after the showing has been handled.
        if (watched == dialog_ && event->type() == QEvent::Show)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (dialog_)
                        placeOverOwner(*dialog_);
                },
                Qt::QueuedConnection);
        return false;
    }

private:
    QPointer<QWidget> dialog_;
};

}  // namespace

QWidget* placementOwner(const QWidget& dialog)
{
    auto visible = [&](const QWidget* w) {
        return w && w != &dialog && w->isVisible() && !w->testAttribute(Qt::WA_DontShowOnScreen)
            && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip
            && w->windowType() != Qt::SplashScreen && !dialog.isAncestorOf(w);
    };
    if (QWidget* parent = dialog.parentWidget(); parent && visible(parent->window()))
        return parent->window();
    if (QWidget* modal = QApplication::activeModalWidget(); visible(modal))
        return modal;
    if (QWidget* active = QApplication::activeWindow(); visible(active))
        return active;
    // The host's window: the first window on the screen that is not itself a dialog, else any.
    QWidget* any = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!visible(w))
            continue;
        if (w->windowType() == Qt::Window)
            return w;
        if (!any)
            any = w;
    }
    return any;
}

void placeOverOwner(QWidget& dialog)
{
    if (dialog.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QWidget* owner = placementOwner(dialog);
    if (!owner)
        return;
    const QRect area = owner->frameGeometry();
    // Before the first showing the frame is not known: the size hint stands for the size.
    const QSize size = dialog.isVisible() ? dialog.frameGeometry().size()
                                          : dialog.size().expandedTo(dialog.sizeHint());
    // An 800 x 600 owner at (100, 100) has its centre at (499, 399), so a 300 x 200 dialog goes to
    // (349, 299).
    QPoint topLeft = area.center() - QPoint(size.width() / 2, size.height() / 2);
    if (const QScreen* screen = owner->screen()) {
        const QRect free = screen->availableGeometry();
        // QRect::right() is left + width - 1, hence the + 1. A dialog larger than the screen would
        // put the upper bound below the lower one, which qBound does not allow; qMax then pins it
        // to the left or top edge, keeping its title reachable.
        topLeft.setX(qBound(free.left(), topLeft.x(), qMax(free.left(), free.right() - size.width() + 1)));
        topLeft.setY(qBound(free.top(), topLeft.y(), qMax(free.top(), free.bottom() - size.height() + 1)));
    }
    dialog.move(topLeft);
}

void placeWhenShown(QWidget& dialog)
{
    placeOverOwner(dialog);
    if (!dialog.findChild<QObject*>(QString::fromLatin1(PlaceOnShow::kName), Qt::FindDirectChildrenOnly))
        new PlaceOnShow(dialog);
}

}  // namespace zorla::ui
