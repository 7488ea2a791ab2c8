#include "platform/textprint/PagePainter.h"

#include "platform/textprint/FontFlags.h"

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
    font.setPixelSize(std::max(1, qRound(pixelSize)));
    font.setBold(bold);
    return font;
}

}  // namespace

PagePainter::PagePainter(const TextPagePrinter& printer) : printer_(printer) {}

QSizeF PagePainter::pageInches() const
{
    return QSizeF(std::max(printer_.TamanhoQteColunas(), 1) / qreal(charactersPerInch(printer_.FonteTamanhoPadrao())),
                  std::max(printer_.TamanhoQteLinhas(), 1) / qreal(linesPerInch(printer_.TamanhoQteLPP())));
}

QPageSize PagePainter::pageSize() const
{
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
    const QFontMetricsF metrics(regular, painter.device());
    const qreal advance = metrics.horizontalAdvance(QChar(u'M'));  // one cell of the font, monospace
    if (advance <= 0)
        return;

    for (const auto& r : pages[index].records) {
        const qreal top = (r.line - 1) * lineHeight;
        const qreal baseline = top + (lineHeight + metrics.ascent() - metrics.descent()) / 2;
        painter.save();
        painter.setFont(r.flags & fontflag::Bold ? bold : regular);
        painter.setPen(r.color.isValid() ? r.color : QColor(Qt::black));
        painter.translate((r.column - 1) * cellWidth, baseline);
        painter.scale(dotsPerInch / charactersPerInch(r.pitch) / advance, 1);
        painter.drawText(QPointF(0, 0), applyAccentMode(r.text, printer_.Acentuacao()));
        painter.restore();
    }
}

}  // namespace zorla::textprint
