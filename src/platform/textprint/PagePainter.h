#pragma once
// Paints recorded pages the way the text-mode printer puts them on the form: a monospace font, each text at
// its column on the grid of the default pitch and its line at the line spacing, its characters as wide as
// its own pitch, accents as the accent mode says, emphasis (flag 8) in bold. Texts over the same cells print
// over one another, as the print head would; blanks leave no ink. The page is the form: TamanhoQteColunas
// cells of the default pitch wide and TamanhoQteLinhas lines high, without margins; what lies beyond it is
// off the sheet. Shared by the PDF, printer and preview outputs.

#include "platform/textprint/TextPagePrinter.h"

#include <QPageSize>

class QPainter;

namespace zorla::textprint {

class PagePainter {
public:
    // Takes the printer's settings as they are now.
    explicit PagePainter(const TextPagePrinter& printer);

    QPageSize pageSize() const;
    QSizeF pageInches() const;

    // Paints page `index` (0-based) with the page's top left corner at the painter's origin, at the given
    // resolution of the painter's coordinates. Paints nothing but the texts.
    void paint(QPainter& painter, int index, qreal dotsPerInch) const;

private:
    const TextPagePrinter& printer_;
};

}  // namespace zorla::textprint
