#pragma once
// A banded report over a dataset, laid out into a Document (a display list per page).
//
// Bands print in this order: on every page the page header (on the first page only when
// firstPageHeader is set), then on the first page the title, then on every page the column header;
// the sub-detail bands once each, in their order, without a dataset; one detail band per row of the
// dataset; the summary once after the last row; the page footer at the bottom of every page (of the last
// page only when lastPageFooter is set). A band that does not fit above the footer starts a new page. A
// memo stretches its band to hold all its lines; a band is never split between pages, unless it is taller than
// a whole page's room for it: then it goes on over the pages after it, each of its elements (each line of a
// memo) on the page its bottom reaches, so that every line is printed inside a page.
//
// A summary band set atPageFoot sits at the foot of the page instead, its bottom on the bottom of the
// content area (above the page footer); every page keeps its place free, so a band that would reach into
// it starts a new page.
//
// Within a band, elements are drawn in their order: a later element covers an earlier one
// (bringToFront and sendToBack change the order).
//
// A report whose dataset has no rows (or that has no dataset) prints its bands without detail when
// printIfEmpty is set, and no page at all otherwise. Layout opens an inactive dataset and puts the
// cursor back on the row it was on.
//
// Positions and sizes are in millimetres; an element's rectangle is relative to its band (left from
// the band's left edge, which is the left margin, top from the band's top).
//
// A memo of fixed height is the exception to the stretch: it keeps its lines inside its rectangle and
// leaves out those that do not fit; each layout lists such memos in clippedMemos and logs them
// (category zorla.report), so that the caller can tell its reader that text was left out.

#include "platform/report/DisplayList.h"
#include "platform/report/PageSetup.h"

#include <QDateTime>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <deque>
#include <functional>
#include <vector>

namespace zorla::db {
class DataSet;
}

namespace zorla::report {

enum class BandKind { PageHeader, Title, ColumnHeader, Detail, Summary, PageFooter, SubDetail };
enum class SysKind { Date, DateTime, PageNumber, PageCount };
// Lines run through the middle of their rectangle.
enum class ShapeKind { HorizontalLine, VerticalLine, Rectangle, Ellipse };

// Turns a value into the text printed. The default is the field's own text conversion
// (db::variantToText): dates as dd/MM/yyyy, numbers without separators.
using Formatter = std::function<QString(const QVariant&)>;

struct Element {
    enum class Kind { Label, Field, Memo, SysData, Shape, Image };

    Kind kind = Kind::Label;
    QString name;
    QRectF rectMm;
    QString text;   // a label's caption, a memo's fixed text (without field), the prefix of system data
    QString field;  // the dataset field of a data field or memo
    SysKind sys = SysKind::Date;
    ShapeKind shape = ShapeKind::HorizontalLine;
    double penWidthMm = 0.26;
    ReportFont font;
    Align align = Align::Left;
    // Placed against the band's left or right edge, or centred on it, by its alignment.
    bool alignToBand = false;
    // Width taken from the text (the rectangle's width is ignored).
    bool autoSize = false;
    Formatter format;  // for data fields, memos and dates; empty: the default
    QImage image;
    bool stretch = false;  // image scaled to the rectangle
    // Image scaled with smoothing; bar and QR codes clear it so that their modules keep sharp edges.
    bool smooth = true;
    // A one-bit picture of a 2-D code's square modules (a QR symbol, its quiet zone in its margin): painted as
    // vector squares, kept square and centred in the rectangle, whatever stretch says (DisplayItem::modules).
    bool modules = false;
    bool enabled = true;
    // A memo that keeps its rectangle's height: a line is kept when its letters end inside the rectangle.
    bool fixedHeight = false;
    // A label or data field whose text is wider than its rectangle is set smaller, down to three quarters
    // of its size, then wrapped between words on as many lines as the rectangle's height holds (smaller
    // still, down to minFitPointSize, when needed), rather than cut at its edges. A text set below
    // minFitPointSize is never made larger.
    bool fitText = false;
    // A number, date or time: a text wider than its rectangle is never cut (a part of one reads as another);
    // the rectangle is filled with "#" instead, as spreadsheets do. Any other text of a label or data field
    // wider than its rectangle is cut at its end, whatever its alignment.
    bool number = false;
};

// Smallest size fitText sets a text in.
constexpr double minFitPointSize = 5.0;

// A memo of fixed height whose text had more lines than its rectangle holds.
struct ClippedMemo {
    QString band;
    QString element;
    int shownLines = 0;
    int totalLines = 0;
};

class Band {
public:
    // Runs before the band prints, with the dataset on the row being printed; clearing printBand leaves
    // the band out this time.
    using BeforePrint = std::function<void(Band& band, bool& printBand)>;

    Band(BandKind kind, QString name, double heightMm) : kind(kind), name(std::move(name)), heightMm(heightMm) {}

    BandKind kind;
    QString name;
    double heightMm;
    bool enabled = true;
    bool atPageFoot = false;  // a summary band at the foot of the page
    BeforePrint beforePrint;
    std::deque<Element> elements;

    Element& addLabel(const QString& name, const QRectF& rectMm, const QString& text);
    Element& addField(const QString& name, const QRectF& rectMm, const QString& field);
    // A memo prints the field's text (or, without field, its own text) wrapped to its width.
    Element& addMemo(const QString& name, const QRectF& rectMm, const QString& field, const QString& text = {});
    Element& addSysData(const QString& name, const QRectF& rectMm, SysKind sys, const QString& prefix = {});
    Element& addShape(const QString& name, const QRectF& rectMm, ShapeKind shape);
    Element& addImage(const QString& name, const QRectF& rectMm, const QImage& image = {}, bool stretch = false);

    Element* find(const QString& name);
    bool remove(const QString& name);
    // Move the element to the end of the band's order (drawn over the others) or to its start (drawn
    // under them); false when the band has no such element. References to the band's elements refer to
    // other elements afterwards: find them again by name.
    bool bringToFront(const QString& name);
    bool sendToBack(const QString& name);
    // The right edge of the rightmost element (0 when the band is empty).
    double rightEdgeMm() const;

private:
    Element& add(Element::Kind kind, const QString& name, const QRectF& rectMm);
};

struct ReportOptions {
    bool firstPageHeader = true;
    bool lastPageFooter = true;
    bool printIfEmpty = true;
};

class BandReport {
public:
    BandReport() = default;
    BandReport(const BandReport&) = delete;
    BandReport& operator=(const BandReport&) = delete;

    PageSetup page;
    ReportOptions options;
    db::DataSet* dataSet = nullptr;
    QString title;
    // The moment printed by system data; the moment layout starts when not set.
    QDateTime printDateTime;

    // Runs once when layout starts, before any band.
    std::function<void(BandReport&)> beforePrint;
    // Rows laid out so far and the dataset's row count: at the start, then after each row.
    std::function<void(int done, int total)> progress;

    Band& addBand(BandKind kind, const QString& name, double heightMm);
    Band* band(const QString& name);
    // The first band of that kind.
    Band* band(BandKind kind);
    std::deque<Band>& bands() { return bands_; }
    // An element of any band.
    Element* element(const QString& name);

    double bandWidthMm() const { return page.contentRectMm().width(); }

    // Lays the report out. Starts clippedMemos afresh.
    Document layout();

    // The memos of fixed height that left lines out in the last layout, one entry per band printed.
    std::vector<ClippedMemo> clippedMemos;

private:
    std::deque<Band> bands_;
};

}  // namespace zorla::report
