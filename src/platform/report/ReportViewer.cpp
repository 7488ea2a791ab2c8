/*
 * Draws the current page into a pixmap that a label shows inside the scroll area. Changes of
 * document, page, zoom or margin store their value and then call render(), which takes the page
 * from pageImage() at the resolution dpi() works out. A new document or page also scrolls to the
 * top and emits both signals, after the drawing, so that listeners find the viewer up to date.
 */
#include "platform/report/ReportViewer.h"

#include "platform/report/Render.h"

#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

namespace zorla::report {

ReportViewer::ReportViewer(QWidget* parent) : QScrollArea(parent), canvas_(new QLabel)
{
    canvas_->setAlignment(Qt::AlignCenter);
    canvas_->setMargin(deadSpace_);
    setWidget(canvas_);
    setAlignment(Qt::AlignCenter);
    setWidgetResizable(false);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::setDocument(std::shared_ptr<const Document> doc)
{
    doc_ = std::move(doc);
    page_ = pageCount() > 0 ? 1 : 0;
    render();
    verticalScrollBar()->setValue(0);
    emit pageChanged(page_);
    emit statusChanged(statusText());
}

void ReportViewer::setPage(int n)
{
    n = std::clamp(n, pageCount() > 0 ? 1 : 0, pageCount());
    // Stepping before the first page or past the last one clamps to the current page and ends
    // here, with no redraw and no signal.
    if (n == page_)
        return;
    page_ = n;
    render();
    verticalScrollBar()->setValue(0);
    emit pageChanged(page_);
    emit statusChanged(statusText());
}

void ReportViewer::setZoomMode(ZoomMode mode)
{
    mode_ = mode;
    render();
}

void ReportViewer::setZoomPercent(int percent)
{
    percent_ = std::max(1, percent);
    mode_ = ZoomMode::Percent;
    render();
}

double ReportViewer::zoomPercent() const
{
    return dpi() * 100.0 / logicalDpiX();
}

void ReportViewer::setDeadSpace(int px)
{
    deadSpace_ = std::max(0, px);
    canvas_->setMargin(deadSpace_);
    render();
}

QString ReportViewer::statusText() const
{
    if (page_ == 0)
        return {};
    return QStringLiteral("Página %1 de %2").arg(page_).arg(pageCount());
}

double ReportViewer::dpi() const
{
    const double screen = logicalDpiX();
    if (!doc_ || mode_ == ZoomMode::Percent)
        return screen * percent_ / 100.0;
    const QSizeF mm = doc_->pageSizeMm();
    // The viewport's size as if no scroll bar were shown. The vertical bar's width is taken off
    // below in any case, so the zoom does not change when the bar comes or goes.
    const QSize room = maximumViewportSize();
    const double width = room.width() - 2 * deadSpace_ - verticalScrollBar()->sizeHint().width();
    // A 210 mm page in 800 free pixels gives 800 * 25.4 / 210, about 96.8 dpi.
    double d = width * 25.4 / mm.width();
    if (mode_ == ZoomMode::WholePage)
        d = std::min(d, (room.height() - 2.0 * deadSpace_) * 25.4 / mm.height());
    // A window smaller than its margins gives a negative figure here.
    return std::max(d, 1.0);
}

QImage ReportViewer::pageImage() const
{
    if (page_ == 0)
        return {};
    return renderPage(*doc_, page_ - 1, dpi());
}

void ReportViewer::render()
{
    const QImage img = pageImage();
    canvas_->setPixmap(img.isNull() ? QPixmap() : QPixmap::fromImage(img));
    canvas_->adjustSize();
}

void ReportViewer::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    if (mode_ != ZoomMode::Percent)
        render();
}

}  // namespace zorla::report
