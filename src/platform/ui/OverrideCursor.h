#pragma once
// The hourglass for a long operation, as a scope: the cursor shape is pushed on Qt's override-cursor stack
// when the object is made and popped when it goes, also when the operation throws. Scopes nest.

#include <Qt>

namespace zorla::ui {

class OverrideCursor {
public:
    explicit OverrideCursor(Qt::CursorShape shape = Qt::WaitCursor);
    ~OverrideCursor();

    // Gives the cursor back before the scope ends (for a message shown halfway); later calls do nothing.
    void restore();

    OverrideCursor(const OverrideCursor&) = delete;
    OverrideCursor& operator=(const OverrideCursor&) = delete;

private:
    bool active_ = false;
};

}  // namespace zorla::ui
