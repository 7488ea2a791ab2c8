// The hourglass scope on Qt's override-cursor stack.
#include "platform/ui/OverrideCursor.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>

#include <stdexcept>

using zorla::ui::OverrideCursor;

namespace {

// Opens nested hourglass scopes and reads the top of Qt's application-wide override stack after
// each step. The stack outlives a test, so each one has to leave it empty for the next.
Qt::CursorShape top()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::BlankCursor;  // BlankCursor: none set
}

TEST(OverrideCursor, NestsAndRestoresInOrder)
{
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        OverrideCursor outer;
        EXPECT_EQ(top(), Qt::WaitCursor);
        {
            OverrideCursor inner(Qt::BusyCursor);
            EXPECT_EQ(top(), Qt::BusyCursor);
        }
        EXPECT_EQ(top(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(OverrideCursor, RestoredWhenTheOperationThrows)
{
    // Two scopes are live when the throw unwinds the block; the stack ends empty only if both
    // destructors pop.
    EXPECT_THROW(
        {
            OverrideCursor hourglass;
            OverrideCursor again;
            throw std::runtime_error("falha");
        },
        std::runtime_error);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(OverrideCursor, EarlyRestoreGivesBackOnlyItsOwn)
{
    OverrideCursor outer;
    {
        OverrideCursor inner(Qt::BusyCursor);
        inner.restore();
        EXPECT_EQ(top(), Qt::WaitCursor);
        // A second restore must pop nothing: outer's WaitCursor is now on top and would be the one
        // lost.
        inner.restore();
        EXPECT_EQ(top(), Qt::WaitCursor);
    }
    EXPECT_EQ(top(), Qt::WaitCursor);
    outer.restore();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
