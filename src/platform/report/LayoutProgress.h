#pragma once
// Lays a report out with a progress indication: the hourglass cursor for the whole layout and, once the
// layout has taken longer than a moment, a modeless progress dialog that follows the rows laid out.
// The dialog never takes the focus from the window that asked for the layout, and it is gone when
// layout() returns (also when the layout throws).

#include "platform/report/BandReport.h"

#include <QString>

class QWidget;

namespace zorla::report {

class LayoutProgress {
public:
    // The dialog appears after showAfterMs of layout (0: at once), over parent.
    explicit LayoutProgress(QWidget* parent = nullptr, int showAfterMs = 500);

    // report.layout(), with the report's own progress callback still called.
    Document layout(BandReport& report);

    // Whether the dialog was shown during the last layout, and the range it showed last.
    bool wasShown() const { return shown_; }
    int lastMaximum() const { return lastMaximum_; }
    int lastValue() const { return lastValue_; }

private:
    QWidget* parent_;
    int showAfterMs_;
    bool shown_ = false;
    int lastMaximum_ = 0;
    int lastValue_ = 0;
};

}  // namespace zorla::report
