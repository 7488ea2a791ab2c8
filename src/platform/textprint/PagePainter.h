#pragma once
// Paints recorded pages the way the text-mode printer puts them on the form: a monospace font, each text at
// its column on the grid of the default pitch and its line at the line spacing, accents as the accent mode
// says, emphasis (flag 8) in bold. Texts over the same cells print over one another, as the print head
// would; blanks leave no ink. The form is TamanhoQteColunas cells of the default pitch wide and
// TamanhoQteLinhas lines high, without margins.
//
// A character is as wide as its text's own pitch, but never wider than a cell of the grid: a text whose
// pitch is wider than the grid's (16, 10 cpi, on a 17 cpi form) is drawn at the grid's pitch, so that every
// text stays within the cells the layout gave it, as the text copy (TextGrid) shows it, and never runs into
// its neighbour; a narrower pitch (20 cpi on a 17 cpi form) keeps its own, narrower characters.
//
// A text that starts inside the form runs on past its last column, as the print head carries on across the
// paper: the sheet is the form widened to the right as far as the last inked character of any page needs,
// but never wider than WidestSheetInches (the continuous paper of a wide-carriage form printer). Lines are
// treated alike: a line written below the form's last line prints on the same sheet, lengthened down to it,
// but never longer than LongestSheetInches. What would leave the paper is cut at its edge, and a log line
// says so; the text copy keeps every text whole. Shared by the PDF, printer and preview outputs.

#include "platform/textprint/TextPagePrinter.h"

#include <QPageSize>

class QPainter;

namespace zorla::textprint {

class PagePainter {
public:
    // Takes the printer's settings as they are now.
    explicit PagePainter(const TextPagePrinter& printer);

    static constexpr qreal WidestSheetInches = 15.0;
    static constexpr qreal LongestSheetInches = 22.0;

    // The pitch a text's characters are drawn at: its own, or the grid's where its own is wider.
    static Pitch drawnPitch(const TextRecord& record, Pitch defaultPitch);

    // The form: its columns at the default pitch by its lines at the line spacing.
    QSizeF formInches() const;
    // The sheet the outputs print on: the form, widened for texts that run on past its last column and
    // lengthened for lines written below its last line.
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
