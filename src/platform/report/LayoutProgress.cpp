/*
 * Runs one layout with the report's progress callback temporarily replaced by one that also times
 * the work and drives the dialog. Each progress call records the counts, creates the dialog once
 * the delay has passed, and repaints it at intervals.
 */
#include "platform/report/LayoutProgress.h"

#include "platform/ui/HoldCloseRequests.h"
#include "platform/ui/OverrideCursor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>

#include <memory>

namespace zorla::report {

namespace {

// Repaints at most this often: handing control to the event loop on every row would slow long reports.
constexpr qint64 kRepaintEveryMs = 100;

}  // namespace

LayoutProgress::LayoutProgress(QWidget* parent, int showAfterMs) : parent_(parent), showAfterMs_(showAfterMs) {}

Document LayoutProgress::layout(BandReport& report)
{
    shown_ = false;
    lastMaximum_ = lastValue_ = 0;
    ui::OverrideCursor hourglass;
    // The events processed for the dialog never close the window whose report is being laid out.
    const ui::HoldCloseRequests holdClose;
    QElapsedTimer clock;
    clock.start();
    // Starts one interval in the past, so the dialog is painted in the same call that creates it,
    // even at 0 ms.
    qint64 lastRepaint = -kRepaintEveryMs;
    std::unique_ptr<QProgressDialog> dialog;

    auto own = report.progress;
    report.progress = [&](int done, int total) {
        if (own)
            own(done, total);
        lastMaximum_ = total;
        lastValue_ = done;
        const qint64 now = clock.elapsed();
        // With a 500 ms delay, a call at 510 ms with row 40 of 200 opens the dialog; one with 200
        // of 200 does not, as nothing is left to wait for.
        if (!dialog && now >= showAfterMs_ && done < total) {
            dialog = std::make_unique<QProgressDialog>(parent_);
            dialog->setWindowTitle(report.title);
            dialog->setLabelText(QStringLiteral("Processando..."));
            dialog->setCancelButton(nullptr);
            dialog->setMinimumDuration(0);
            dialog->setAutoClose(false);
            dialog->setAutoReset(false);
            // For a modal dialog setValue would process events by itself, user input included.
            dialog->setWindowModality(Qt::NonModal);
            dialog->setAttribute(Qt::WA_ShowWithoutActivating);
            dialog->show();
            shown_ = true;
        }
        if (dialog && now - lastRepaint >= kRepaintEveryMs) {
            lastRepaint = now;
            dialog->setMaximum(total);
            dialog->setValue(done);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    };
    // The callback refers to locals of this method. Declared last, this object is destroyed first,
    // putting the report's own callback back before those locals go, also when the layout throws.
    struct Restore {
        BandReport& r;
        std::function<void(int, int)> own;
        ~Restore() { r.progress = std::move(own); }
    } restore{report, own};
    return report.layout();
}

}  // namespace zorla::report
