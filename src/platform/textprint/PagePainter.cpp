/*
 * Turns columns and lines into inches for the sheet size and the off-paper report, and into device
 * dots for painting. Columns are placed at the default pitch, while a text's own length follows
 * its drawn pitch; the report and paint both keep to this, so that what is logged agrees with what
 * is drawn. Nothing is cached: the printer is read through a reference at each call.
 */
#include "platform/textprint/PagePainter.h"

#include "platform/textprint/FontFlags.h"
#include "platform/textprint/Logging.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace zorla::textprint {

namespace {

// Characters fill most of a line whatever their pitch, as on a dot-matrix head: the pitch only narrows or
// widens them.
constexpr qreal GlyphHeightOfLine = 0.8;

QFont formFont(qreal pixelSize, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setHintingPreference(QFont::PreferNoHinting);
    // The pixel size must be a whole number above zero. At 96 dpi and six lines per inch a line is
    // 16 px, so 12.8 becomes 13.
    font.setPixelSize(std::max(1, qRound(pixelSize)));
    font.setBold(bold);
    return font;
}

// Characters up to the last one that leaves ink.
qsizetype inkedLength(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == u' ')
        --n;
    return n;
}

}  // namespace

PagePainter::PagePainter(const TextPagePrinter& printer) : printer_(printer) {}

QSizeF PagePainter::formInches() const
{
    // The floor of 1 keeps the size positive when no columns or lines are set. 136 columns at 17
    // cpi and 66 lines at 6 give 8 by 11 inches.
    return QSizeF(std::max(printer_.TamanhoQteColunas(), 1) / qreal(charactersPerInch(printer_.FonteTamanhoPadrao())),
                  std::max(printer_.TamanhoQteLinhas(), 1) / qreal(linesPerInch(printer_.TamanhoQteLPP())));
}

namespace {

// Where the ink of a text ends, in inches from the sheet's left edge.
qreal rightEdgeInches(const TextRecord& r, Pitch defaultPitch)
{
    // Columns count from 1: 17 characters at 17 cpi from column 120 end at 119 / 17 + 1 = 8
    // inches.
    return (r.column - 1) / qreal(charactersPerInch(defaultPitch))
        + inkedLength(r.text) / qreal(charactersPerInch(drawnPitch(r.pitch, defaultPitch)));
}

// Where a line ends, in inches from the sheet's top edge.
qreal bottomEdgeInches(const TextRecord& r, LineSpacing spacing)
{
    return r.line / qreal(linesPerInch(spacing));
}

}  // namespace

QSizeF PagePainter::pageInches() const
{
    return QSizeF(formInches().width(), printer_.paperLines() / qreal(linesPerInch(printer_.TamanhoQteLPP())));
}

int PagePainter::reportOffPaper(QSizeF paperInches, const QString& output) const
{
    // A hair of tolerance: page sizes travel in whole points.
    const qreal edge = paperInches.width() + 0.5 / 72;
    const qreal bottom = paperInches.height() + 0.5 / 72;
    const int cpi = charactersPerInch(printer_.FonteTamanhoPadrao());
    int count = 0;
    const auto& pages = printer_.pages();
    for (std::size_t p = 0; p < pages.size(); ++p)
        for (const TextRecord& r : pages[p].records) {
            // Blanks alone leave no ink, so nothing is lost wherever they stand.
            if (inkedLength(r.text) == 0)
                continue;
            if (bottomEdgeInches(r, printer_.TamanhoQteLPP()) > bottom) {
                ++count;
                qCWarning(lcTextPrint).noquote()
                    << QStringLiteral("%1: page %2, line %3, column %4: the line lies below the end of the paper "
                                      "(%5 in) and does not print, the text copy keeps it: \"%6\"")
                           .arg(output)
                           .arg(p + 1)
                           .arg(r.line)
                           .arg(r.column)
                           .arg(paperInches.height(), 0, 'f', 2)
                           .arg(r.text);
                // A text below the paper is counted once, even if it would also pass the right
                // edge.
                continue;
            }
            if (rightEdgeInches(r, printer_.FonteTamanhoPadrao()) <= edge)
                continue;
            ++count;
            // On 8 inch paper a text at column 120 of a 17 cpi grid has 1 inch left: 17 characters
            // at 17 cpi, 20 at 20 cpi. The 1e-6 keeps a rounding error from cutting a whole number
            // down by one, and the floor of 0 covers a text that starts beyond the edge.
            const qreal room = paperInches.width() - (r.column - 1) / qreal(cpi);
            const qsizetype fits = std::max<qsizetype>(
                0, qsizetype(room * charactersPerInch(drawnPitch(r.pitch, printer_.FonteTamanhoPadrao())) + 1e-6));
            qCWarning(lcTextPrint).noquote()
                << QStringLiteral("%1: page %2, line %3, column %4: a text of %5 characters runs past the edge "
                                  "of the paper (%6 in); only its first %7 print, the text copy keeps it whole: \"%8\"")
                       .arg(output)
                       .arg(p + 1)
                       .arg(r.line)
                       .arg(r.column)
                       .arg(r.text.size())
                       .arg(paperInches.width(), 0, 'f', 2)
                       .arg(std::min(fits, r.text.size()))
                       .arg(r.text);
        }
    return count;
}

QPageSize PagePainter::pageSize() const
{
    // ExactMatch keeps the form's size from being swapped for a standard one that is merely close.
    return QPageSize(pageInches(), QPageSize::Inch, QStringLiteral("Form"), QPageSize::ExactMatch);
}

void PagePainter::paint(QPainter& painter, int index, qreal dotsPerInch) const
{
    const auto& pages = printer_.pages();
    if (index < 0 || index >= static_cast<int>(pages.size()))
        return;
    const qreal cellWidth = dotsPerInch / charactersPerInch(printer_.FonteTamanhoPadrao());
    const qreal lineHeight = dotsPerInch / linesPerInch(printer_.TamanhoQteLPP());
    const QFont regular = formFont(GlyphHeightOfLine * lineHeight, false);
    const QFont bold = formFont(GlyphHeightOfLine * lineHeight, true);
    // Measured for the device painted on; the advance found here scales regular and bold texts
    // alike.
    const QFontMetricsF metrics(regular, painter.device());
    const qreal advance = metrics.horizontalAdvance(QChar(u'M'));  // one cell of the font, monospace
    if (advance <= 0)
        return;

    for (const auto& r : pages[index].records) {
        const qreal top = (r.line - 1) * lineHeight;
        // Centres the font's height in the line: with a line of 20, ascent 12 and descent 4 the
        // baseline is 14 below the top, leaving 2 free on either side.
        const qreal baseline = top + (lineHeight + metrics.ascent() - metrics.descent()) / 2;
        painter.save();
        painter.setFont(r.flags & fontflag::Bold ? bold : regular);
        painter.setPen(r.color.isValid() ? r.color : QColor(Qt::black));
        painter.translate((r.column - 1) * cellWidth, baseline);
        // Scales the width only, after the move to the column, so the column's position is not
        // scaled with it. A 10 dot cell and an advance of 12 give 10 / 12.
        painter.scale(dotsPerInch / charactersPerInch(drawnPitch(r.pitch, printer_.FonteTamanhoPadrao())) / advance, 1);
        painter.drawText(QPointF(0, 0), applyAccentMode(r.text, printer_.Acentuacao()));
        painter.restore();
    }
}

}  // namespace zorla::textprint
