/*
 * Turns a report's bands and the rows of its dataset into a Document, a list of positioned items
 * per page. BandReport::layout() hands the work to a Layouter, whose run() starts the first page,
 * walks the rows and closes the last page. Each band passes through build(), which measures its
 * items from the band's own top left corner, then through place() or placeOverPages(), which shift
 * them onto the current page. The cursor y_, the limit bodyLimit_ and the flag bodyOnPage_ are
 * shared by these steps and decide when finishPage() and startPage() run, in that order, between
 * two pages. Page numbers are completed as a band is placed, page counts once the last page is
 * closed.
 */
#include "platform/report/BandReport.h"

#include "platform/DateTime.h"

#include "platform/db/DataSet.h"
#include "platform/report/TextMetrics.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

namespace zorla::report {

Q_LOGGING_CATEGORY(lcReport, "zorla.report", QtWarningMsg)

// --- Band -----------------------------------------------------------------------------------------

Element& Band::add(Element::Kind kind, const QString& name, const QRectF& rectMm)
{
    // Adding at the end of a deque leaves references to the earlier elements valid, so a caller
    // may keep the returned reference while it adds more.
    Element& e = elements.emplace_back();
    e.kind = kind;
    e.name = name;
    e.rectMm = rectMm;
    return e;
}

Element& Band::addLabel(const QString& name, const QRectF& rectMm, const QString& text)
{
    Element& e = add(Element::Kind::Label, name, rectMm);
    e.text = text;
    return e;
}

Element& Band::addField(const QString& name, const QRectF& rectMm, const QString& field)
{
    Element& e = add(Element::Kind::Field, name, rectMm);
    e.field = field;
    return e;
}

Element& Band::addMemo(const QString& name, const QRectF& rectMm, const QString& field, const QString& text)
{
    // The text is used only when the field name is empty; textOf() ignores it otherwise.
    Element& e = add(Element::Kind::Memo, name, rectMm);
    e.field = field;
    e.text = text;
    return e;
}

Element& Band::addSysData(const QString& name, const QRectF& rectMm, SysKind sys, const QString& prefix)
{
    Element& e = add(Element::Kind::SysData, name, rectMm);
    e.sys = sys;
    e.text = prefix;
    return e;
}

Element& Band::addShape(const QString& name, const QRectF& rectMm, ShapeKind shape)
{
    Element& e = add(Element::Kind::Shape, name, rectMm);
    e.shape = shape;
    return e;
}

Element& Band::addImage(const QString& name, const QRectF& rectMm, const QImage& image, bool stretch)
{
    // A null image is accepted: build() prints nothing for it, so the picture may be set later,
    // for instance in the band's beforePrint.
    Element& e = add(Element::Kind::Image, name, rectMm);
    e.image = image;
    e.stretch = stretch;
    return e;
}

// Names are compared without regard to case. Of two elements with the same name only the earlier
// can be reached this way; null when there is none.
Element* Band::find(const QString& name)
{
    for (Element& e : elements)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

bool Band::remove(const QString& name)
{
    auto it = std::find_if(elements.begin(), elements.end(),
                           [&](const Element& e) { return e.name.compare(name, Qt::CaseInsensitive) == 0; });
    if (it == elements.end())
        return false;
    // Erasing from a deque invalidates references to the other elements too, so fetch them again
    // by name.
    elements.erase(it);
    return true;
}

bool Band::bringToFront(const QString& name)
{
    auto it = std::find_if(elements.begin(), elements.end(),
                           [&](const Element& e) { return e.name.compare(name, Qt::CaseInsensitive) == 0; });
    if (it == elements.end())
        return false;
    // Moves the one element and keeps the order of the rest: A B C D with B becomes A C D B.
    std::rotate(it, it + 1, elements.end());
    return true;
}

bool Band::sendToBack(const QString& name)
{
    auto it = std::find_if(elements.begin(), elements.end(),
                           [&](const Element& e) { return e.name.compare(name, Qt::CaseInsensitive) == 0; });
    if (it == elements.end())
        return false;
    // The mirror of bringToFront: A B C D with C becomes C A B D.
    std::rotate(elements.begin(), it, it + 1);
    return true;
}

double Band::rightEdgeMm() const
{
    // Works from the set rectangles, disabled elements included; the width an autosized text
    // really takes is known only during layout.
    double r = 0;
    for (const Element& e : elements)
        r = std::max(r, e.rectMm.right());
    return r;
}

// --- BandReport -----------------------------------------------------------------------------------

Band& BandReport::addBand(BandKind kind, const QString& name, double heightMm)
{
    // Bands of one kind print in the order they are added here. References to earlier bands stay
    // valid, as the bands are held in a deque.
    return bands_.emplace_back(kind, name, heightMm);
}

Band* BandReport::band(const QString& name)
{
    for (Band& b : bands_)
        if (b.name.compare(name, Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

Band* BandReport::band(BandKind kind)
{
    // Disabled bands are found as well, unlike in Layouter::bandsOf, so that a caller can enable
    // them.
    for (Band& b : bands_)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

Element* BandReport::element(const QString& name)
{
    // Searches the bands in the order they were added, so a name used in two bands gives the
    // element of the first.
    for (Band& b : bands_)
        if (Element* e = b.find(name))
            return e;
    return nullptr;
}

// --- Layout ---------------------------------------------------------------------------------------

namespace {

class Layouter {
public:
    // The content rectangle is taken here, before run() calls the report's beforePrint, so the
    // page setup has to be settled before layout() is called.
    explicit Layouter(BandReport& report)
        : r_(report), doc_(report.page), content_(report.page.contentRectMm())
    {
    }

    Document run();

private:
    // A band laid out but not yet on a page: its items are relative to the band's top left corner.
    // The pairs hold positions in items, so items must not be reordered or thinned out without
    // mapping them, as placeOverPages() does.
    struct Placed {
        std::vector<DisplayItem> items;
        // Items that wait for the page number (known when placed) or the page count (known at the end),
        // with the text before the number.
        std::vector<std::pair<std::size_t, QString>> pageNumberItems, pageCountItems;
        double height = 0;
    };

    std::vector<Band*> bandsOf(BandKind kind);
    void startPage();
    void finishPage(bool last);
    void printBands(BandKind kind);
    void printBand(Band& band);
    bool build(Band& band, Placed& out);
    void place(Placed& placed, double top);
    void placeOverPages(Placed& placed);
    void setText(DisplayItem& item, const QString& text);
    void cutWhole(const Element& e, DisplayItem& item, double widthMm);
    QString textOf(const Element& e);
    double textWidth(const Element& e, const QString& text);
    void fit(const Element& e, const DisplayItem& it, Placed& out);

    // Not const: layout fills in printDateTime and clippedMemos and runs the report's hooks.
    BandReport& r_;
    Document doc_;
    TextMetrics metrics_;
    QRectF content_;
    // Where the next band starts, in millimetres from the top of the page, not of the content
    // area.
    double y_ = 0;
    // The lowest point a body band may reach on the current page; startPage() computes it anew for
    // each page.
    double bodyLimit_ = 0;
    double footerHeight_ = 0;
    // Set once a body band stands on the page. A page break is made only when it is set, so a band
    // too tall for a fresh page cannot start one empty page after another.
    bool bodyOnPage_ = false;
    // Names an item by its page's index (from 0) and its index on that page, which stay right
    // while pages and items are still being added.
    struct PendingCount {
        int page;
        std::size_t item;
        QString prefix;
    };
    std::vector<PendingCount> pendingCounts_;
};

// Read afresh at each call, so a band that a hook enables or disables counts from the next call
// on.
std::vector<Band*> Layouter::bandsOf(BandKind kind)
{
    std::vector<Band*> v;
    for (Band& b : r_.bands())
        if (b.kind == kind && b.enabled)
            v.push_back(&b);
    return v;
}

double Layouter::textWidth(const Element& e, const QString& text)
{
    return e.autoSize ? metrics_.widthMm(e.font, text) : e.rectMm.width();
}

QString Layouter::textOf(const Element& e)
{
    switch (e.kind) {
    case Element::Kind::Label:
        return e.text;
    case Element::Kind::Field:
    case Element::Kind::Memo: {
        if (e.field.isEmpty())
            return e.text;
        if (!r_.dataSet)
            return {};
        // With no rows the value is an invalid QVariant and still goes through the element's
        // format, which must therefore accept one.
        const QVariant v = r_.dataSet->isEmpty() ? QVariant() : r_.dataSet->field(e.field).value();
        return e.format ? e.format(v) : db::variantToText(v);
    }
    case Element::Kind::SysData: {
        const QDateTime& now = r_.printDateTime;
        switch (e.sys) {
        case SysKind::Date:
            // The format gets a QDate here but a QDateTime in the case below.
            return e.text + (e.format ? e.format(now.date()) : now.date().toString(QStringLiteral("dd/MM/yyyy")));
        case SysKind::DateTime:
            return e.text + (e.format ? e.format(now) : now.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
        case SysKind::PageNumber:
        case SysKind::PageCount:
            return e.text;  // completed when placed, or when the page count is known
        }
        return {};
    }
    default:
        return {};
    }
}

// Lays the band's elements out from y = 0; false when its hook leaves it out.
bool Layouter::build(Band& band, Placed& out)
{
    bool print = true;
    // The hook runs before anything is measured, so texts, sizes and enabled flags it changes
    // count for this printing. It changes the band itself, so they also stay for the next row
    // unless it sets them again.
    if (band.beforePrint)
        band.beforePrint(band, print);
    if (!print)
        return false;
    const double bandWidth = content_.width();
    // Starts from the band's set height; only a memo without fixed height can raise it, and
    // nothing lowers it.
    double height = band.heightMm;
    for (const Element& e : band.elements) {
        if (!e.enabled)
            continue;
        QRectF rc = e.rectMm;
        switch (e.kind) {
        case Element::Kind::Label:
        case Element::Kind::Field:
        case Element::Kind::SysData: {
            DisplayItem it;
            it.text = textOf(e);
            it.font = e.font;
            it.align = e.align;
            // setText() reads this flag again later: an unclipped item has its width adjusted when
            // its number is filled in.
            it.clip = !e.autoSize;
            // The width must be final before alignToBand uses it below.
            rc.setWidth(textWidth(e, it.text));
            if (rc.height() <= 0)
                rc.setHeight(metrics_.lineHeightMm(e.font));
            // Moves the text sideways only. In a band 190 mm wide, a centred text of 30 mm starts
            // at 80 mm; a justified one is centred too.
            if (e.alignToBand) {
                if (e.align == Align::Left)
                    rc.moveLeft(0);
                else if (e.align == Align::Right)
                    rc.moveRight(bandWidth);
                else
                    rc.moveLeft((bandWidth - rc.width()) / 2);
            }
            // System data is left out because a page number or count is not yet part of its text
            // here.
            if (e.fitText && !e.autoSize && e.kind != Element::Kind::SysData
                && metrics_.widthMm(e.font, it.text) > rc.width()) {
                it.rectMm = rc;
                // fit() adds the finished items itself, so the item must not be added again below.
                fit(e, it, out);
                break;
            }
            if (it.clip && e.kind != Element::Kind::SysData && metrics_.widthMm(e.font, it.text) > rc.width())
                cutWhole(e, it, rc.width());
            it.rectMm = rc;
            // The position is noted before the item is added, when the size of items is the index
            // it is about to get.
            if (e.kind == Element::Kind::SysData && e.sys == SysKind::PageNumber)
                out.pageNumberItems.emplace_back(out.items.size(), it.text);
            if (e.kind == Element::Kind::SysData && e.sys == SysKind::PageCount)
                out.pageCountItems.emplace_back(out.items.size(), it.text);
            out.items.push_back(std::move(it));
            break;
        }
        case Element::Kind::Memo: {
            const double lh = metrics_.lineHeightMm(e.font);
            QStringList lines;
            // A justified paragraph's last line stays left-aligned.
            std::vector<bool> paragraphEnd;
            if (e.align == Align::Justify) {
                QString text = textOf(e);
                // Pairs are replaced before single carriage returns; the other way round, each
                // "\r\n" would turn into two breaks and add a blank line.
                text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                text.replace(u'\r', u'\n');
                if (!text.isEmpty())
                    for (const QString& para : text.split(u'\n')) {
                        // An empty paragraph (a blank line, a closing line break) is a line of its own, as unjustified.
                        const QStringList part = para.isEmpty() ? QStringList{QString()} : metrics_.wrap(e.font, para, rc.width());
                        // Keeps paragraphEnd in step with lines, one flag per line: a paragraph of
                        // three lines adds false, false, true.
                        for (int i = 0; i < part.size(); ++i)
                            paragraphEnd.push_back(i == part.size() - 1);
                        lines += part;
                    }
            } else {
                lines = metrics_.wrap(e.font, textOf(e), rc.width());
            }
            int shown = int(lines.size());
            if (e.fixedHeight) {
                // A line is kept when its letters end inside the rectangle (a tenth of a millimetre of
                // rounding allowed); the leading under the last line may pass the edge.
                const double letters = metrics_.textHeightMm(e.font);
                shown = 0;
                // With lines of 5 mm, letters of 4 mm and a rectangle of 14 mm, the third line
                // ends at 2 x 5 + 4 = 14 and is kept, although three full lines would need 15.
                while (shown < lines.size() && shown * lh + letters <= rc.height() + 0.1)
                    ++shown;
                // Blank lines at the end (a text that ends with a line break) leave nothing out.
                int written = int(lines.size());
                // Stops at shown, so blank lines that do fit are not discounted. Four lines of
                // which the last is blank and three fit count as complete and are not reported.
                while (written > shown && lines[written - 1].trimmed().isEmpty())
                    --written;
                if (shown < written) {
                    r_.clippedMemos.push_back({band.name, e.name, shown, written});
                    qCWarning(lcReport).noquote() << "memo" << band.name + u'.' + e.name << "shows" << shown << "of"
                                                  << written << "lines; the rest is left out";
                }
            }
            for (int i = 0; i < shown; ++i) {
                DisplayItem it;
                it.text = lines[i];
                it.font = e.font;
                it.align = e.align == Align::Justify && paragraphEnd[i] ? Align::Left : e.align;
                it.clip = true;
                it.rectMm = QRectF(rc.left(), rc.top() + i * lh, rc.width(), lh);
                out.items.push_back(std::move(it));
            }
            // A memo at 2 mm with six lines of 4 mm makes a band of 10 mm 26 mm high. Elements set
            // below the memo are not moved down.
            if (!e.fixedHeight)
                height = std::max(height, rc.top() + std::max(rc.height(), lines.size() * lh));
            break;
        }
        case Element::Kind::Shape: {
            DisplayItem it;
            it.penWidthMm = e.penWidthMm;
            switch (e.shape) {
            case ShapeKind::HorizontalLine:
                it.kind = DisplayItem::Kind::Line;
                it.rectMm = QRectF(rc.left(), rc.center().y(), rc.width(), 0);
                break;
            case ShapeKind::VerticalLine:
                it.kind = DisplayItem::Kind::Line;
                it.rectMm = QRectF(rc.center().x(), rc.top(), 0, rc.height());
                break;
            case ShapeKind::Rectangle:
                it.kind = DisplayItem::Kind::Rect;
                it.rectMm = rc;
                break;
            case ShapeKind::Ellipse:
                it.kind = DisplayItem::Kind::Ellipse;
                it.rectMm = rc;
                break;
            }
            out.items.push_back(std::move(it));
            break;
        }
        case Element::Kind::Image: {
            // No item is added, but the band keeps its height.
            if (e.image.isNull())
                break;
            DisplayItem it;
            it.kind = DisplayItem::Kind::Image;
            it.rectMm = rc;
            it.imageId = doc_.addImage(e.image);
            it.stretch = e.stretch;
            it.smooth = e.smooth;
            it.modules = e.modules;
            out.items.push_back(std::move(it));
            break;
        }
        }
    }
    out.height = height;
    return true;
}

// A text too wide for its rectangle: smaller on one line down to three quarters of its size, then wrapped
// between words within the rectangle's height, then on one line at the smallest size (cut at the edges).
void Layouter::fit(const Element& e, const DisplayItem& it, Placed& out)
{
    const QRectF rc = it.rectMm;
    constexpr double step = 0.5;
    ReportFont f = e.font;
    auto put = [&](const QStringList& lines) {
        const double lh = metrics_.lineHeightMm(f);
        for (int i = 0; i < lines.size(); ++i) {
            DisplayItem line = it;
            line.text = lines[i];
            line.font = f;
            // The last line takes what is left of the rectangle: three lines of 4 mm in 15 mm get
            // 4, 4 and 7 mm.
            line.rectMm = QRectF(rc.left(), rc.top() + i * lh, rc.width(), i + 1 < lines.size() ? lh : rc.height() - i * lh);
            out.items.push_back(std::move(line));
        }
    };
    // A text already set below the smallest size is never made larger.
    const double smallest = std::min(minFitPointSize, e.font.pointSize);
    // A text of 10 pt is tried on one line down to 7.5 pt; one of 6 pt stops at 5 pt, because
    // three quarters of it would pass below minFitPointSize.
    const double smallestLine = std::max(smallest, e.font.pointSize * 0.75);
    // Starts one step down, as build() has already found the full size too wide. The small
    // tolerance keeps rounding from skipping the last size.
    for (f.pointSize = e.font.pointSize - step; f.pointSize >= smallestLine - 1e-9; f.pointSize -= step)
        if (metrics_.widthMm(f, it.text) <= rc.width())
            return put({it.text});
    QStringList lines;
    // Wrapping starts again at full size, so a tall rectangle can keep the text large. A single
    // line is refused here, and the height is judged as for fixed memos: by the letters of the
    // last line, not its leading.
    for (f.pointSize = e.font.pointSize; f.pointSize >= smallest - 1e-9; f.pointSize -= step)
        if (metrics_.wrapWhole(f, it.text, rc.width(), lines) && lines.size() > 1
            && (lines.size() - 1) * metrics_.lineHeightMm(f) + metrics_.textHeightMm(f) <= rc.height() + 0.1)
            return put(lines);
    // The loop has left the size below the smallest, so it is set again before the last resort.
    f.pointSize = smallest;
    put({it.text});
}

// Works on the last page of the document, so startPage() must have run. It moves the items out of
// placed, which cannot be placed a second time.
void Layouter::place(Placed& placed, double top)
{
    auto& items = doc_.pages().back().items;
    // The page may hold items of earlier bands, so positions within the band are offset by this:
    // item 3 of a band placed after 12 items is item 15 of the page.
    const std::size_t base = items.size();
    for (DisplayItem& it : placed.items) {
        it.rectMm.translate(content_.left(), top);
        if (it.modules) {
            // At whole 1/96 inch of the page (DisplayItem::modules), wherever the band falls.
            const auto grid = [](double mm) { return std::round(mm * 96 / 25.4) * 25.4 / 96; };
            // Only the corner is moved, the size stays. A corner at 10 mm is 37.8 steps, rounds to
            // 38 and lands at about 10.05 mm.
            it.rectMm.moveTopLeft(QPointF(grid(it.rectMm.left()), grid(it.rectMm.top())));
        }
        items.push_back(std::move(it));
    }
    // The page being filled is the last one, so the number of pages so far is its own number.
    for (const auto& [i, prefix] : placed.pageNumberItems)
        setText(items[base + i], prefix + QString::number(doc_.pageCount()));
    for (const auto& [i, prefix] : placed.pageCountItems)
        pendingCounts_.push_back({doc_.pageCount() - 1, base + i, prefix});
}

// A body band taller than the room a page has for it (a memo of many lines): each item goes on the page its
// bottom reaches, the page's part of the band from the top of its body on. An item that starts on a page and is
// taller than its room (a frame around the band, a picture) stays on that page.
void Layouter::placeOverPages(Placed& p)
{
    // Indices of the items not yet on a page. The items themselves stay where they are, so the
    // positions noted for page numbers remain usable.
    std::vector<std::size_t> waiting(p.items.size());
    for (std::size_t i = 0; i < waiting.size(); ++i)
        waiting[i] = i;
    double offset = 0;  // where, in the band, this page's part starts
    for (;;) {
        // cut is the body's limit expressed in the band's own coordinates. With y_ at 60, a limit
        // of 260 and offset 0 it is 200: a line from 198 to 203 waits for the next page.
        const double room = bodyLimit_ - y_, cut = offset + room;
        Placed here;
        std::vector<std::size_t> later;
        // Maps an item's index in the band to its index on this page; the largest value marks one
        // that is not on it.
        std::vector<std::size_t> moved(p.items.size(), std::size_t(-1));
        for (const std::size_t i : waiting) {
            const QRectF& rc = p.items[i].rectMm;
            // The second test ends the loop: offset is the smallest top among the waiting items,
            // so at least one of them is placed on each later page however tall it is.
            if (rc.bottom() <= cut + 1e-9 || rc.top() <= offset + 1e-9 || (rc.top() < cut && rc.height() > room)) {
                moved[i] = here.items.size();
                here.items.push_back(std::move(p.items[i]));
            } else {
                later.push_back(i);
            }
        }
        for (const auto& [i, prefix] : p.pageNumberItems)
            if (moved[i] != std::size_t(-1))
                here.pageNumberItems.emplace_back(moved[i], prefix);
        for (const auto& [i, prefix] : p.pageCountItems)
            if (moved[i] != std::size_t(-1))
                here.pageCountItems.emplace_back(moved[i], prefix);
        // Shifts this page's part up by what earlier pages took: with offset 198 and y_ at 40, an
        // item at 198 in the band lands at 40.
        place(here, y_ - offset);
        if (later.empty()) {
            // Uses the band's height rather than its last item, so blank space at the foot of the
            // band is kept before the next one.
            y_ += std::max(0.0, p.height - offset);
            return;
        }
        waiting = std::move(later);
        // Elements need not be in order from top to bottom, so the smallest top is searched for.
        offset = p.items[waiting.front()].rectMm.top();
        for (const std::size_t i : waiting)
            offset = std::min(offset, p.items[i].rectMm.top());
        finishPage(false);
        startPage();
    }
}

// A text wider than its rectangle: a number becomes as many "#" as the rectangle holds (at least one), any
// other text starts at the left edge so that the rectangle cuts its end.
void Layouter::cutWhole(const Element& e, DisplayItem& item, double widthMm)
{
    if (!e.number) {
        item.align = Align::Left;
        return;
    }
    // At least one sign, even in a rectangle narrower than that. With 20 mm and a sign of 3 mm it
    // is six; the loop below corrects the count when the whole string measures wider than its
    // signs taken singly.
    int n = std::max(1, int(widthMm / metrics_.widthMm(e.font, QStringLiteral("#"))));
    while (n > 1 && metrics_.widthMm(e.font, QString(n, u'#')) > widthMm)
        --n;
    item.text = QString(n, u'#');
}

// Completes a text known only after layout; an autosized text keeps the edge it is aligned to.
void Layouter::setText(DisplayItem& item, const QString& text)
{
    item.text = text;
    // A clipped text keeps the rectangle it was given, whatever the length of the number.
    if (item.clip)
        return;
    QRectF& rc = item.rectMm;
    const double w = metrics_.widthMm(item.font, text);
    if (item.align == Align::Right)
        rc.setLeft(rc.right() - w);
    else if (item.align == Align::Center)
        rc = QRectF(rc.center().x() - w / 2, rc.top(), w, rc.height());
    else
        rc.setWidth(w);
}

void Layouter::startPage()
{
    // The page comes first because the bands printed below are placed on the last page of the
    // document.
    doc_.pages().emplace_back();
    y_ = content_.top();
    bodyOnPage_ = false;
    footerHeight_ = 0;
    // The room is reserved from the bands' set heights, since the footers are not built until
    // finishPage().
    for (Band* b : bandsOf(BandKind::PageFooter))
        footerHeight_ += b->heightMm;
    double foot = 0;
    for (Band* b : bandsOf(BandKind::Summary))
        if (b->atPageFoot)
            foot += b->heightMm;
    // With the content ending at 287 mm, a footer of 10 and a summary of 30 at the foot, body
    // bands may reach 247.
    bodyLimit_ = content_.bottom() - footerHeight_ - foot;
    if (doc_.pageCount() > 1 || r_.options.firstPageHeader)
        printBands(BandKind::PageHeader);
    // The title counts as a body band and sets bodyOnPage_, so a band that does not fit under it
    // moves to the next page.
    if (doc_.pageCount() == 1)
        printBands(BandKind::Title);
    printBands(BandKind::ColumnHeader);
}

void Layouter::finishPage(bool last)
{
    // The footer's room was still kept free, because startPage() cannot know which page will be
    // the last.
    if (last && !r_.options.lastPageFooter)
        return;
    // All footers are built before any is placed, since the top of the first depends on the height
    // of all: 10 and 5 mm above a bottom of 287 start at 272 and 282.
    std::vector<Placed> footers;
    double total = 0;
    for (Band* b : bandsOf(BandKind::PageFooter)) {
        Placed p;
        if (build(*b, p)) {
            total += p.height;
            footers.push_back(std::move(p));
        }
    }
    double top = content_.bottom() - total;
    for (Placed& p : footers) {
        place(p, top);
        top += p.height;
    }
}

void Layouter::printBands(BandKind kind)
{
    for (Band* b : bandsOf(kind))
        printBand(*b);
}

void Layouter::printBand(Band& band)
{
    Placed p;
    // Built once, before the page is chosen, so the band's hook runs once even when the band moves
    // to a new page. A band left out takes no room.
    if (!build(band, p))
        return;
    if (band.atPageFoot && band.kind == BandKind::Summary) {
        // Its bottom on the bottom of the content area, on a new page when the page is full up to there.
        const double top = content_.bottom() - footerHeight_ - p.height;
        if (bodyOnPage_ && y_ > top + 1e-9) {
            finishPage(false);
            startPage();
        }
        // On a fresh page whose headers reach below the intended top, the band starts under them
        // rather than over them.
        const double at = std::max(y_, top);
        place(p, at);
        y_ = at + p.height;
        bodyOnPage_ = true;
        return;
    }
    // Headers never break the page: startPage() prints them itself, and a break there would call
    // it again.
    const bool body = band.kind != BandKind::PageHeader && band.kind != BandKind::ColumnHeader;
    // With y_ at 240 and a limit of 247, a band of 12 mm would end at 252 and goes to a new page.
    // The tolerance lets a band that fits exactly stay.
    if (body && bodyOnPage_ && y_ + p.height > bodyLimit_ + 1e-9) {
        finishPage(false);
        startPage();
    }
    // Tested again after a possible break: a band still too tall here is on a page without other
    // body bands and has to be divided.
    if (body && y_ + p.height > bodyLimit_ + 1e-9) {
        placeOverPages(p);
        bodyOnPage_ = true;
        return;
    }
    place(p, y_);
    y_ += p.height;
    if (body)
        bodyOnPage_ = true;
}

Document Layouter::run()
{
    // Set once, so all dates and times in the report show the same moment even when layout takes
    // long.
    if (!r_.printDateTime.isValid())
        r_.printDateTime = currentDateTime();
    if (r_.beforePrint)
        r_.beforePrint(r_);

    // Read after the hook, which may therefore choose or replace the dataset.
    db::DataSet* ds = r_.dataSet;
    if (ds && !ds->active())
        ds->open();
    const bool hasRows = ds && !ds->isEmpty();
    // The document is returned without pages. The move is written out because doc_ is a member,
    // which a return would otherwise copy.
    if (!hasRows && !r_.options.printIfEmpty)
        return std::move(doc_);

    // Noted before the rows are fetched and walked, which may move the cursor.
    const int savedRecNo = ds ? ds->recNo() : 0;
    // A dataset read in packets is read to its end first: the walk below reads every row anyway, and the
    // progress counts them all.
    if (hasRows)
        ds->fetchAll();
    const int total = hasRows ? ds->recordCount() : 0;
    if (r_.progress)
        r_.progress(0, total);

    startPage();
    printBands(BandKind::SubDetail);
    if (hasRows) {
        int done = 0;
        for (ds->first(); !ds->eof(); ds->next()) {
            printBands(BandKind::Detail);
            ++done;
            if (r_.progress)
                r_.progress(done, total);
        }
    }
    printBands(BandKind::Summary);
    finishPage(true);

    // Final only now: the summary may have started another page.
    const QString count = QString::number(doc_.pageCount());
    // Goes through setText() so that an autosized text is also realigned to its new width; a
    // prefix "of " in a report of 12 pages becomes "of 12".
    for (const PendingCount& pc : pendingCounts_)
        setText(doc_.pages()[pc.page].items[pc.item], pc.prefix + count);
    if (hasRows && savedRecNo > 0)
        ds->setRecNo(savedRecNo);
    return std::move(doc_);
}

}  // namespace

Document BandReport::layout()
{
    // Cleared here because build() only appends. The Layouter is new for each call, so no position
    // or pending count carries over from an earlier layout.
    clippedMemos.clear();
    return Layouter(*this).run();
}

}  // namespace zorla::report
