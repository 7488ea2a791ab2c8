#pragma once
// What a laid-out report is made of: per page, a plain list of items placed in millimetres on the sheet.
// Painters draw it as it stands; tests compare its text form (toText) with golden files, so layout is
// checked without pixels.

#include "platform/report/PageSetup.h"

#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>

#include <vector>

namespace zorla::report {

struct ReportFont {
    QString family = QStringLiteral("Arial");
    double pointSize = 10.0;
    bool bold = false;
    bool italic = false;

    bool operator==(const ReportFont&) const = default;
};

// Justify spreads the words of a memo line over its width; the last line of a paragraph stays left.
enum class Align { Left, Right, Center, Justify };

struct DisplayItem {
    enum class Kind { Text, Line, Rect, Ellipse, Image };

    Kind kind = Kind::Text;
    // Page coordinates in mm. A line runs from the rectangle's top-left to its bottom-right corner.
    QRectF rectMm;
    QString text;
    ReportFont font;
    Align align = Align::Left;
    // Text cut at the rectangle's edges (fixed-width elements); autosized texts are not.
    bool clip = false;
    double penWidthMm = 0.0;
    QString imageId;
    bool stretch = false;  // image scaled to the rectangle; otherwise drawn at its own size from the corner
    bool smooth = true;    // image scaled with smoothing
    // The image is a one-bit picture of a 2-D code's square modules: each dark pixel is painted as a square of
    // vector (one filled path for the whole code, on white), the picture kept square and as large as the
    // rectangle holds, centred in it. A PDF or a printer gets the code as sharp as its resolution allows and
    // a reader at any resolution finds square modules, never a picture resampled. The report places such a
    // rectangle at whole 1/96 inch of the page (a screen's pixel at 100 %), so that a code whose modules are
    // whole 1/96 inch shows whole pixels on a screen at 100 %, wherever its band falls.
    bool modules = false;
};

struct Page {
    std::vector<DisplayItem> items;
};

class Document {
public:
    Document() = default;
    explicit Document(const PageSetup& setup) : setup_(setup) {}

    const PageSetup& pageSetup() const { return setup_; }
    QSizeF pageSizeMm() const { return setup_.pageSizeMm(); }
    int pageCount() const { return int(pages_.size()); }
    // 0-based.
    const Page& page(int index) const { return pages_.at(index); }
    const std::vector<Page>& pages() const { return pages_; }
    std::vector<Page>& pages() { return pages_; }

    // Images referred to by the items' imageId; each distinct picture is kept once.
    QString addImage(const QImage& image);
    QImage image(const QString& id) const { return images_.value(id); }

    // One line per page and per item; numbers in mm with two decimals.
    QString toText() const;

private:
    PageSetup setup_;
    std::vector<Page> pages_;
    QHash<QString, QImage> images_;
    QHash<qint64, QString> imageIds_;
};

}  // namespace zorla::report
