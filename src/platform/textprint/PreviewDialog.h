#pragma once
// The preview of the recorded pages, for the host to look at before it prints: one page at a time, a white
// sheet the shape of the form with the texts where the form has them. A tool bar closes the window, prints
// through the print dialog, saves a PDF file, turns pages (first, previous, next, last and a page box to
// type a page number into) and zooms (page width, whole page, normal size and fixed percentages). Keys:
// Esc closes, Ctrl+P prints, Page Up and Page Down turn pages, Home and End (with Ctrl also from the page box)
// go to the first and last page. The captions follow the platform's
// language; the print and save dialogs run through the library's modal driver.

#include "platform/textprint/TextPagePrinter.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QToolBar;
class QToolButton;

namespace zorla::textprint {

class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    enum class ZoomMode { PageWidth, WholePage, Percent };

    // The printer must outlive the dialog; its pages are read when painted.
    explicit PreviewDialog(const TextPagePrinter& printer, QWidget* parent = nullptr);
    ~PreviewDialog() override;

    // The sheets, in page order.
    QList<QWidget*> pageWidgets() const { return pages_; }

    int pageCount() const { return int(pages_.size()); }
    // 1-based; 0 when there is no page.
    int page() const { return page_; }
    // Shows page n, kept within 1..pageCount, scrolled to its top.
    void setPage(int n);
    void firstPage() { setPage(1); }
    void priorPage() { setPage(page_ - 1); }
    void nextPage() { setPage(page_ + 1); }
    void lastPage() { setPage(pageCount()); }

    // Page width and whole page follow the window's size; a percentage is of the form's real size.
    void setZoomMode(ZoomMode mode);
    void setZoomPercent(int percent);
    ZoomMode zoomMode() const { return zoomMode_; }
    // The zoom in effect, in percent of the real size.
    double zoomPercent() const { return scale_ * 100.0; }

    // The tool bar's commands: the print dialog, then the pages on the chosen printer; the save dialog,
    // then the pages as a PDF file. A failure is shown to the user and leaves the window open.
    void printPages();
    void savePdf();

    // The window's controls.
    QToolBar* toolBar = nullptr;
    QToolButton* closeButton = nullptr;
    QToolButton* printButton = nullptr;
    QToolButton* pdfButton = nullptr;
    QToolButton* firstButton = nullptr;
    QToolButton* priorButton = nullptr;
    QToolButton* nextButton = nullptr;
    QToolButton* lastButton = nullptr;
    QLineEdit* pageBox = nullptr;
    QComboBox* zoomBox = nullptr;
    QLabel* statusLabel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyZoom();
    void showStatus();
    void zoomChosen(int index);
    void goToTypedPage();

    const TextPagePrinter& printer_;
    QList<QWidget*> pages_;
    QStackedWidget* stack_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    int page_ = 0;
    ZoomMode zoomMode_ = ZoomMode::PageWidth;
    int percent_ = 100;
    double scale_ = 1.0;
};

}  // namespace zorla::textprint
