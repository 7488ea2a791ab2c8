#pragma once
// Library dialogs and message boxes open over the window they serve: their owner's window when it is on
// the screen, else the application's active window, else the host's window shown on the screen. The
// modal drivers place every form they show; a window shown without waiting is placed by its caller.

class QWidget;

namespace zorla::ui {

// The window a dialog is placed over; nullptr when no window is on the screen.
QWidget* placementOwner(const QWidget& dialog);
// Centres the dialog over its owner's frame, kept on the owner's screen. A maximized or full-screen
// dialog, or one with no owner on the screen, stays where it is.
void placeOverOwner(QWidget& dialog);
// Places the dialog now (by its size hint) and again once it is shown, when its size is final.
void placeWhenShown(QWidget& dialog);

}  // namespace zorla::ui
