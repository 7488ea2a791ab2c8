#pragma once
// The standard preview of a laid-out report: the page viewer with page navigation, zoom to the whole
// page, to the page width or to the real size, printing through the print dialog and saving to a
// file (PDF), in a maximized modal window. The print and save dialogs run through the library's modal
// driver like every other modal form, so tests script them.

#include "platform/report/DisplayList.h"
#include "platform/report/ReportViewer.h"

#include <QDialog>

#include <memory>

class QLabel;
class QToolButton;

namespace zorla::report {

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    struct Options {
        bool maximized = true;
        // The zoom the window opens with.
        ReportViewer::ZoomMode zoom = ReportViewer::ZoomMode::WholePage;
        QString title;     // the window's caption and the document's name in the PDF and the print queue
    };

    explicit PreviewWindow(std::shared_ptr<const Document> doc, Options options, QWidget* parent = nullptr);

    // Shows the window through the modal driver; returns when it is closed.
    void showModal();

    ReportViewer* viewer() const { return viewer_; }
    QLabel* status() const { return status_; }

    // The commands of the tool bar.
    void printReport();
    void saveReport();

private:
    ReportViewer* viewer_;
    QLabel* status_;
    Options options_;
};

}  // namespace zorla::report
