#include "platform/report/Render.h"
#include "platform/PlatformText.h"

#include "platform/Error.h"
#include "platform/files/PrivateFile.h"
#include "platform/report/TextMetrics.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextOption>

#include <algorithm>
#include <optional>

namespace zorla::report {

namespace {

QPageLayout pageLayoutOf(const Document& doc)
{
    const PageSetup& ps = doc.pageSetup();
    const QPageSize size = ps.isA4() ? QPageSize(QPageSize::A4) : QPageSize(ps.paperMm, QPageSize::Millimeter);
    return QPageLayout(size,
                       ps.orientation == Orientation::Portrait ? QPageLayout::Portrait : QPageLayout::Landscape,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Paints every page, one after another; pages after the first start with newPage.
template <typename NewPage>
void paintAll(QPainter& painter, const Document& doc, NewPage newPage)
{
    for (int p = 0; p < doc.pageCount(); ++p) {
        if (p > 0)
            newPage();
        paintPage(painter, doc, p);
    }
}

// One line with its words spread so that it fills the rectangle's width; a line of one word stays left.
void drawJustified(QPainter& painter, const QRectF& rc, const QString& text, bool clip)
{
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    const int flags = Qt::AlignTop | Qt::AlignLeft | Qt::TextSingleLine | (clip ? 0 : Qt::TextDontClip);
    if (words.size() < 2) {
        painter.drawText(rc, flags, text);
        return;
    }
    const QFontMetricsF fm(painter.font(), painter.device());
    double used = 0;
    for (const QString& w : words)
        used += fm.horizontalAdvance(w);
    // The gaps share what the words leave of the width. The layout measured the line with the kerning of its
    // letters against the blanks ("A A", "Y T"), so that a full line may leave less than a whole blank to each gap:
    // a gap kept at a blank's width would push the last words past the edge, where the clip cuts them away.
    const double gap = std::max(0.0, (rc.width() - used) / (words.size() - 1));
    painter.save();
    if (clip)
        painter.setClipRect(rc, Qt::IntersectClip);
    double x = rc.left();
    for (const QString& w : words) {
        const double width = fm.horizontalAdvance(w);
        painter.drawText(QRectF(x, rc.top(), width + 1, rc.height()), flags | Qt::TextDontClip, w);
        x += width + gap;
    }
    painter.restore();
}

// A one-bit picture of square modules as vector squares: the picture square and centred in the rectangle, white
// under it, every run of dark pixels of a row one rectangle of the one path that is filled. Filled as one path,
// modules that touch leave no seam between them where a renderer's smoothing meets two edges. A picture whose
// corner and modules fall on whole 1/96 inch (to a millionth) is painted exactly there: the rounding of the
// conversions would otherwise leave every edge a hair short of its pixel, which a renderer at 96 dots per inch
// smooths into a grey fringe along every module.
void paintModules(QPainter& painter, const QRectF& rc, const QImage& img)
{
    // Device units per 1/96 inch, across and down.
    const double gridX = painter.device()->logicalDpiX() / 96.0, gridY = painter.device()->logicalDpiY() / 96.0;
    const auto exact = [](double v, double grid) {
        const double n = std::round(v / grid);
        return std::abs(v / grid - n) < 1e-6 * std::max(1.0, std::abs(n)) ? n * grid : v;
    };
    const double side = std::min(rc.width() / img.width(), rc.height() / img.height());
    const double stepX = exact(side, gridX), stepY = exact(side * gridY / gridX, gridY);
    const QPointF origin(exact(rc.center().x() - stepX * img.width() / 2, gridX),
                         exact(rc.center().y() - stepY * img.height() / 2, gridY));
    painter.fillRect(QRectF(origin, QSizeF(stepX * img.width(), stepY * img.height())), Qt::white);
    const QImage bits = img.convertToFormat(QImage::Format_Grayscale8);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (int y = 0; y < bits.height(); ++y) {
        const uchar* row = bits.constScanLine(y);
        for (int x = 0; x < bits.width();) {
            if (row[x] >= 128) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < bits.width() && row[x] < 128)
                ++x;
            path.addRect(QRectF(origin.x() + start * stepX, origin.y() + y * stepY, (x - start) * stepX, stepY));
        }
    }
    painter.fillPath(path, Qt::black);
}

}  // namespace

void paintPage(QPainter& painter, const Document& doc, int pageIndex, bool smooth)
{
    QPaintDevice* dev = painter.device();
    const double sx = dev->logicalDpiX() / 25.4;
    const double sy = dev->logicalDpiY() / 25.4;
    auto px = [&](const QRectF& r) { return QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy); };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, smooth);
    painter.setRenderHint(QPainter::TextAntialiasing, smooth);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter.setBrush(Qt::NoBrush);
    std::optional<TextMetrics> metrics;  // for the tab stops of lines with tabs
    for (const DisplayItem& it : doc.page(pageIndex).items) {
        const QRectF rc = px(it.rectMm);
        QPen pen(Qt::black);
        pen.setWidthF(std::max(it.penWidthMm * sx, 1.0));
        switch (it.kind) {
        case DisplayItem::Kind::Text: {
            painter.setPen(Qt::black);
            painter.setFont(toQFont(it.font));
            if (it.text.contains(u'\t')) {
                // Tabs at the stops the layout measured the line with (Qt's painting leaves them unexpanded), the
                // line set from where its measured width puts it by its alignment. A justified line with tabs stays
                // as measured: spreading its words would move its tabs' columns.
                if (!metrics)
                    metrics.emplace();
                const double width = metrics->widthMm(it.font, it.text) * sx;
                const double left = it.align == Align::Right    ? rc.right() - width
                                    : it.align == Align::Center ? rc.center().x() - width / 2
                                                                : rc.left();
                QTextOption option(Qt::AlignTop | Qt::AlignLeft);
                option.setWrapMode(QTextOption::NoWrap);
                // Qt counts the distance in pixels of 96 to the inch and scales it to the device.
                option.setTabStopDistance(metrics->tabStopMm(it.font) * 96 / 25.4);
                painter.save();
                if (it.clip)
                    painter.setClipRect(rc, Qt::IntersectClip);
                painter.drawText(QRectF(left, rc.top(), width + rc.width(), rc.height()), it.text, option);
                painter.restore();
                break;
            }
            if (it.align == Align::Justify) {
                drawJustified(painter, rc, it.text, it.clip);
                break;
            }
            int flags = Qt::AlignTop | Qt::TextSingleLine;
            flags |= it.align == Align::Right ? Qt::AlignRight : it.align == Align::Center ? Qt::AlignHCenter : Qt::AlignLeft;
            if (!it.clip)
                flags |= Qt::TextDontClip;
            painter.drawText(rc, flags, it.text);
            break;
        }
        case DisplayItem::Kind::Line:
            painter.setPen(pen);
            painter.drawLine(rc.topLeft(), rc.bottomRight());
            break;
        case DisplayItem::Kind::Rect:
            painter.setPen(pen);
            painter.drawRect(rc);
            break;
        case DisplayItem::Kind::Ellipse:
            painter.setPen(pen);
            painter.drawEllipse(rc);
            break;
        case DisplayItem::Kind::Image: {
            const QImage img = doc.image(it.imageId);
            if (img.isNull())
                break;
            painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth && it.smooth);
            if (it.modules) {
                paintModules(painter, rc, img);
            } else if (it.stretch) {
                painter.drawImage(rc, img);
            } else {
                // At the picture's own size, cut at the element's edges.
                const double wMm = img.dotsPerMeterX() > 0 ? img.width() * 1000.0 / img.dotsPerMeterX() : img.width() * 25.4 / 96;
                const double hMm = img.dotsPerMeterY() > 0 ? img.height() * 1000.0 / img.dotsPerMeterY() : img.height() * 25.4 / 96;
                painter.save();
                painter.setClipRect(rc);
                painter.drawImage(QRectF(rc.topLeft(), QSizeF(wMm * sx, hMm * sy)), img);
                painter.restore();
            }
            break;
        }
        }
    }
    painter.restore();
}

QImage renderPage(const Document& doc, int pageIndex, double dpi, bool smooth)
{
    const QSizeF mm = doc.pageSizeMm();
    QImage img(qMax(1, qRound(mm.width() * dpi / 25.4)), qMax(1, qRound(mm.height() * dpi / 25.4)),
               QImage::Format_RGB32);
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter painter(&img);
    paintPage(painter, doc, pageIndex, smooth);
    return img;
}

void writePdf(const Document& doc, QFile& file, const QString& title, const QString& name)
{
    // Written through the descriptor, which keeps the system's reason when a write fails (a full disk).
    files::DescriptorWriter device(file.handle());
    QPdfWriter writer(&device);
    writer.setPageLayout(pageLayoutOf(doc));
    writer.setResolution(1200);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Zorla"));
    QPainter painter;
    if (!painter.begin(&writer))
        throw Error(platformText(PlatformMsg::CannotWriteFile).arg(name));
    paintAll(painter, doc, [&] { writer.newPage(); });
    painter.end();
    device.close();
    file.close();
    if (device.failed())
        throw Error(platformText(PlatformMsg::CannotWriteFileReason).arg(name, device.reason()));
    if (file.error() != QFileDevice::NoError)
        throw Error(platformText(PlatformMsg::CannotWriteFileReason).arg(name, file.errorString()));
}

void writePdf(const Document& doc, const QString& path, const QString& title)
{
    QFile file;
    QString error;
    if (files::openForWriting(file, path, files::IfExists::ReplaceOwn, &error).isEmpty())
        throw Error(platformText(PlatformMsg::CannotWriteFileReason).arg(path, error));
    writePdf(doc, file, title, path);
}

void print(const Document& doc, QPrinter& printer)
{
    int first = 0, last = doc.pageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(first, printer.fromPage() - 1);
        last = std::min(last, printer.toPage() > 0 ? printer.toPage() - 1 : last);
    }
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        // Printed to a file the user named in the print dialog: written as a PDF saved from the preview is
        // (writePdf), never through the printer's own file, which follows a link and writes into any file.
        Document pages = doc;
        pages.pages().erase(pages.pages().begin() + std::clamp(last + 1, 0, doc.pageCount()), pages.pages().end());
        pages.pages().erase(pages.pages().begin(), pages.pages().begin() + std::clamp(first, 0, int(pages.pages().size())));
        writePdf(pages, printer.outputFileName(), printer.docName());
        return;
    }
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(doc));
    QPainter painter;
    if (!painter.begin(&printer))
        throw Error(platformText(PlatformMsg::CannotPrintOn).arg(printer.printerName()));
    for (int p = first; p <= last; ++p) {
        if (p > first)
            printer.newPage();
        paintPage(painter, doc, p);
    }
    painter.end();
}

QString printerNameOrDefault(const QString& name)
{
    if (!name.isEmpty() && !QPrinterInfo::printerInfo(name).isNull())
        return name;
    return QPrinterInfo::defaultPrinterName();
}

void printOn(const Document& doc, const QString& printerName, const QString& title)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(printerNameOrDefault(printerName));
    printer.setDocName(title);
    print(doc, printer);
}

}  // namespace zorla::report
