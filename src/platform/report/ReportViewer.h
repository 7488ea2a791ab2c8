#pragma once
// Shows one page of a laid-out document at a zoom, in a scroll area, with page navigation. The page is
// drawn with the document's own painter, so the screen shows what the PDF and the printer get.

#include "platform/report/DisplayList.h"

#include <QScrollArea>

#include <memory>

class QLabel;

namespace zorla::report {

class ReportViewer : public QScrollArea {
    Q_OBJECT
public:
    enum class ZoomMode { PageWidth, WholePage, Percent };

    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    // Shows the first page of the document (none for an empty document or a null pointer).
    void setDocument(std::shared_ptr<const Document> doc);
    const Document* document() const { return doc_.get(); }

    int pageCount() const { return doc_ ? doc_->pageCount() : 0; }
    // 1-based; 0 when there is no page.
    int page() const { return page_; }
    // Goes to page n, kept within 1..pageCount, with the page scrolled to its top.
    void setPage(int n);
    void firstPage() { setPage(1); }
    void priorPage() { setPage(page_ - 1); }
    void nextPage() { setPage(page_ + 1); }
    void lastPage() { setPage(pageCount()); }

    // Page width and whole page follow the window's size; a percentage is of the page's real size.
    void setZoomMode(ZoomMode mode);
    ZoomMode zoomMode() const { return mode_; }
    void setZoomPercent(int percent);  // switches to ZoomMode::Percent
    // The zoom in effect, in percent of the real size.
    double zoomPercent() const;

    // Empty room around the page, in pixels.
    void setDeadSpace(int px);
    int deadSpace() const { return deadSpace_; }

    // "Página n de m" (empty without pages).
    QString statusText() const;
    // The page as shown, at the current zoom.
    QImage pageImage() const;

signals:
    void pageChanged(int page);
    void statusChanged(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    double dpi() const;
    void render();

    std::shared_ptr<const Document> doc_;
    QLabel* canvas_;
    int page_ = 0;
    ZoomMode mode_ = ZoomMode::PageWidth;
    int percent_ = 100;
    int deadSpace_ = 30;
};

}  // namespace zorla::report
