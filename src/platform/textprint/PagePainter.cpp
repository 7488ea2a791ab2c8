#include "platform/textprint/PagePainter.h"

#include "platform/textprint/FontFlags.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace zorla::textprint {

namespace {

// Characters are as high as a line at six lines per inch allows, whatever their pitch, as on a dot-matrix
// head; the pitch only narrows or widens them.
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
    const qreal glyphHeight = GlyphHeightOfLine * dotsPerInch / 6;

    painter.save();
    painter.setClipRect(QRectF(QPointF(0, 0), pageInches() * dotsPerInch));
    for (const auto& r : pages[index].records) {
        const QString text = applyAccentMode(r.text, printer_.Acentuacao());
        const QFont font = formFont(glyphHeight, r.flags & fontflag::Bold);
        const QFontMetricsF metrics(font, painter.device());
        const qreal advance = metrics.horizontalAdvance(QChar(u'M'));
        if (advance <= 0)
            continue;
        const qreal top = (r.line - 1) * lineHeight;
        const qreal baseline = top + (lineHeight + metrics.ascent() - metrics.descent()) / 2;
        painter.save();
        painter.setFont(font);
        painter.setPen(r.color.isValid() ? r.color : QColor(Qt::black));
        painter.translate((r.column - 1) * cellWidth, baseline);
        painter.scale(dotsPerInch / charactersPerInch(r.pitch) / advance, 1);
        painter.drawText(QPointF(0, 0), text);
        painter.restore();
    }
    painter.restore();
}

}  // namespace zorla::textprint
