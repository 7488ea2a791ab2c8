/*
 * Gives a document's pictures their ids and writes its pages as text. addImage files a picture
 * under two hashes, id to picture and cache key back to id, so an item needs to carry just the id.
 * toText walks pages and items in stored order and looks each picture up again by that id to
 * report its size. The small helpers fix how numbers, strings and alignments are spelled.
 */
#include "platform/report/DisplayList.h"

namespace zorla::report {

namespace {

QString mm(double v)
{
    // QString::number ignores the locale, so the decimal sign is a point on every machine: 25.4
    // gives "25.40".
    return QString::number(v, 'f', 2);
}

QString quoted(const QString& s)
{
    QString r;
    r.reserve(s.size() + 2);
    r += u'"';
    for (QChar c : s) {
        // A quote or backslash gets a backslash before it and a line break becomes the two
        // characters \n, so an item's text can't spill onto a second line of output. Tabs pass
        // unchanged.
        if (c == u'"' || c == u'\\')
            r += u'\\';
        if (c == u'\n')
            r += QStringLiteral("\\n");
        else
            r += c;
    }
    r += u'"';
    return r;
}

QString alignName(Align a)
{
    switch (a) {
    case Align::Left: return QStringLiteral("left");
    case Align::Right: return QStringLiteral("right");
    case Align::Center: return QStringLiteral("center");
    case Align::Justify: return QStringLiteral("justify");
    }
    return {};
}

QString rectText(const QRectF& r)
{
    return QStringLiteral("x=%1 y=%2 w=%3 h=%4").arg(mm(r.x()), mm(r.y()), mm(r.width()), mm(r.height()));
}

}  // namespace

QString Document::addImage(const QImage& image)
{
    // The key stands for the shared pixel data, not for a comparison of pixels: copies of one
    // QImage get the same id, while a picture loaded twice gets two.
    const qint64 key = image.cacheKey();
    auto it = imageIds_.constFind(key);
    if (it != imageIds_.constEnd())
        return *it;
    // Entries are not removed here, so the count gives a fresh id each time: img1, then img2.
    const QString id = QStringLiteral("img%1").arg(images_.size() + 1);
    images_.insert(id, image);
    imageIds_.insert(key, id);
    return id;
}

QString Document::toText() const
{
    const QSizeF size = pageSizeMm();
    QString out = QStringLiteral("document pages=%1 size=%2x%3 mm %4\n")
                      .arg(pageCount())
                      .arg(mm(size.width()), mm(size.height()),
                           setup_.orientation == Orientation::Portrait ? QStringLiteral("portrait")
                                                                       : QStringLiteral("landscape"));
    for (int p = 0; p < pageCount(); ++p) {
        out += QStringLiteral("page %1\n").arg(p + 1);
        for (const DisplayItem& it : pages_[p].items) {
            switch (it.kind) {
            case DisplayItem::Kind::Text:
                // All the strings go into one arg call, which fills the places in a single pass;
                // chained calls would replace a "%1" inside the report's own text. Bold 10 pt left
                // text reads: 10pt bold left.
                out += QStringLiteral("  text %1 %2 %3pt%4 %5%6 %7\n")
                           .arg(rectText(it.rectMm), quoted(it.font.family), QString::number(it.font.pointSize),
                                QString(it.font.bold ? QStringLiteral(" bold") : QString()) + (it.font.italic ? QStringLiteral(" italic") : QString()),
                                alignName(it.align),
                                it.clip ? QStringLiteral(" clip") : QString(), quoted(it.text));
                break;
            case DisplayItem::Kind::Line:
                out += QStringLiteral("  line %1 pen=%2\n").arg(rectText(it.rectMm), mm(it.penWidthMm));
                break;
            case DisplayItem::Kind::Rect:
                out += QStringLiteral("  rect %1 pen=%2\n").arg(rectText(it.rectMm), mm(it.penWidthMm));
                break;
            case DisplayItem::Kind::Ellipse:
                out += QStringLiteral("  ellipse %1 pen=%2\n").arg(rectText(it.rectMm), mm(it.penWidthMm));
                break;
            case DisplayItem::Kind::Image: {
                // An id without a picture yields a null image, written as 0x0.
                const QImage img = image(it.imageId);
                out += QStringLiteral("  image %1 %2 %3x%4%5%6%7\n")
                           .arg(rectText(it.rectMm), it.imageId)
                           .arg(img.width())
                           .arg(img.height())
                           .arg(it.stretch ? QStringLiteral(" stretch") : QString(),
                                it.smooth ? QString() : QStringLiteral(" sharp"),
                                it.modules ? QStringLiteral(" modules") : QString());
                break;
            }
            }
        }
    }
    return out;
}

}  // namespace zorla::report
