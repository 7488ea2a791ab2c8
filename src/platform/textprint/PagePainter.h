#pragma once
// Paints recorded pages the way the text-mode printer puts them on the form: a monospace font, each text at
// its column on the grid of the default pitch and its line at the line spacing, accents as the accent mode
// says, emphasis (flag 8) in bold. Texts over the same cells print over one another, as the print head
// would; blanks leave no ink. The form is TamanhoQteColunas cells of the default pitch wide and
// TamanhoQteLinhas lines high, without margins.
//
// A character is as wide as its text's own pitch, but never wider than a cell of the grid (Geometry's
// drawnPitch): a text whose pitch is wider than the grid's (16, 10 cpi, on a 17 cpi form) is drawn at the
// grid's pitch, so that every text stays within the cells the layout gave it; a narrower pitch (20 cpi on a
// 17 cpi form) keeps its own, narrower characters. The page printer decides its cuts on the same widths.
//
// Each page prints on the form's paper: TamanhoQteColunas cells of the default pitch wide and the printer's
// paperLines() long (the form's lines, or the lines its footer needs below them). A pre-printed form has the
// size it has: the page printer stops every text at the form's last column, and a line below the paper (or a
// text on paper smaller than the sheet, on a printer) does not print, and a log line says so; the text copy
// keeps it. Shared by the PDF, printer and preview outputs.

#include "platform/textprint/TextPagePrinter.h"

#include <QPageSize>

class QPainter;

namespace zorla::textprint {

class PagePainter {
public:
    // Takes the printer's settings as they are now.
    explicit PagePainter(const TextPagePrinter& printer);

    // The form: its columns at the default pitch by its lines at the line spacing.
    QSizeF formInches() const;
    // The sheet the outputs print on: the form's paper, as wide as the form and paperLines() long.
    QSizeF pageInches() const;
    QPageSize pageSize() const;

    // Logs a line for every text whose ink runs past the right edge or below the bottom of a sheet
    // `paperInches` large (the printer's paper may be smaller than the sheet asked for); `output` names the
    // output in the line. Returns how many.
    int reportOffPaper(QSizeF paperInches, const QString& output) const;

    // Paints page `index` (0-based) with the page's top left corner at the painter's origin, at the given
    // resolution of the painter's coordinates. Paints nothing but the texts.
    void paint(QPainter& painter, int index, qreal dotsPerInch) const;

private:
    const TextPagePrinter& printer_;
};

}  // namespace zorla::textprint
