#pragma once
// The page printer of pre-printed forms: a layout places texts at (line, column) cells of the current page
// with ImpF / Imp and ends pages with NovaPagina; the printer records every accepted text per page, and the
// renderers (TextGrid, RecordLog, PdfOutput, PrinterOutput, PreviewDialog) draw the recorded pages.
//
// The host sets the printer up, opens it and hands it to a layout inside its certificate form; afterwards it
// previews or prints what the layout recorded. Settings a layout changes stay on the printer.
//
// Rules of ImpF and Imp, in this order:
//   - printer not open: "Erro #06 - (IMP/IMPF) Relatório não foi aberto..." goes to OnError when assigned,
//     else to the error box; the result is false;
//   - line outside 1..999, or column outside 1..min(TamanhoQteColunas, 999): "Erro #09 - (POSIÇÃO INVÁLIDA)
//     Linha %d, Coluna %d" goes to OnError when assigned and is shown nowhere otherwise; the result is false
//     and the text is not recorded. Lines are never tested against TamanhoQteLinhas;
//   - an empty text is accepted and records nothing;
//   - otherwise the text is recorded on the current page and the result is true.
//
// Texts never run into one another nor off the form, and the cut is decided where the ink lands on paper
// (a character is as wide as its drawn pitch, Geometry's drawnPitch, in cells of the default pitch):
//   - A field's text stops where the next field on its line begins: when a text's ink would reach the field
//     of a text that starts at a column further right (its column, blank padding included: a right-aligned
//     weight's field starts where its blanks start), or would end right against that text's first ink with
//     no blank between, the text on the left is cut (by character) so that it ends before that field and
//     one blank before that ink, whichever was written first. Texts that start at the same column are left
//     to print over one another (a label, then a text that starts with as many blanks).
//   - A text stops at the form's last column (TamanhoQteColunas cells of the default pitch): the form's
//     paper ends there. What the edge leaves out is kept on the record (pastEdge) for the text copy to list.
//   - A cut never ends inside a word that holds a digit (a number, a plate, a date, a registration: letters,
//     digits and the marks ".,/:-" that join them, up to 40 characters): such a word goes whole, what stands
//     before it stays. Part of a number reads as another number.
//   - A text's CutRule says how it may be cut: the end of a text built of two values where the second is
//     to be read whole (the plate after the equipment's name) stays whole while the room allows, the first
//     value shortening instead; the values of a list that may only print whole (the SIF after the seals:
//     part of a number reads as another number) go whole when the room is short; a fixed text (a
//     marker such as "CONTINUA...", a label such as "OBS:") is never cut by its neighbour: the other text
//     gives way, the one on its left cut as above, the one on its right moved right until one blank stands
//     between them; a value (a weight, a total, a date, a plate standing alone) of which the cut leaves
//     nothing prints as fill marks ("#") across its room instead, which no reader takes for a number.
// Each text cut or moved is logged once, when its page is finished (NovaPagina, close): the page, line and
// column, what prints, what is left out of the text the layout wrote and why (the last cut's reason: a text
// the form's edge cut may be cut again by a field written later); a text cut down to nothing at once, as
// "nothing of" the text "prints".

#include "platform/textprint/Accents.h"
#include "platform/textprint/Geometry.h"

#include <QColor>
#include <QString>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace zorla::textprint {

// Indexes of the first and the last characters of a text that leave ink (not blanks); -1 and -1 for none.
std::pair<int, int> inkedSpan(const QString& text);

// One accepted text.
struct TextRecord {
    int line = 0;    // 1-based
    int column = 0;  // 1-based, a cell of the default pitch
    QString text;
    int flags = 0;   // as given; the printer's default font flags when the caller gave none
    Pitch pitch = Pitch::S10cpp;  // the flags' pitch, else the default pitch when the text was accepted
    QColor color;    // invalid: the printer's own text colour
    int keepEnd = 0;     // CutRule
    int joint = 0;       // CutRule
    QString pieces;      // CutRule
    int wholeStart = 0;  // CutRule
    bool fill = false;   // CutRule
    bool fixed = false;  // CutRule
    QString pastEdge;    // what the form's last column left out of the text
    // For the log: the text and column the layout wrote, why the page printer cut and why it moved the text.
    QString written;
    int writtenColumn = 0;
    QString cutWhy, movedWhy;
    bool filled = false;  // what prints is the fill mark in place of the text

    // What prints: the log's own fields do not count.
    bool operator==(const TextRecord& o) const
    {
        return line == o.line && column == o.column && text == o.text && flags == o.flags && pitch == o.pitch &&
               color == o.color && keepEnd == o.keepEnd && joint == o.joint && pieces == o.pieces && wholeStart == o.wholeStart &&
               fill == o.fill && fixed == o.fixed &&
               pastEdge == o.pastEdge;
    }
};

// How the page printer may cut a text (see above).
struct CutRule {
    // The text's last `keepEnd` characters are one value to be read whole: a cut takes words from before
    // them (the words that fit stay); a room narrower than the value leaves it out whole, with its joint,
    // and cuts what stands before it (part of a plate or an invoice number reads as another). The first
    // `joint` of them join the value to what stands before it (" - " of "MARCA - S.I.F 1234"): they go when
    // nothing is left before them.
    int keepEnd = 0;
    int joint = 0;
    // The text is values joined by `pieces` (the seals, then " / S.I.F 1234" or the typed origin, joined by
    // " / "), each after the first printing whole or not at all: a cut ends before the first value that does
    // not fit whole, and cuts the first as any text when it alone does not fit. Not with keepEnd.
    QString pieces;
    // The text's first `wholeStart` characters end in a number that prints whole or not at all (the
    // temperature's degrees before their unit, "-18,75" of "-18,75 GRAUS"): a room shorter than they are
    // leaves the whole text out; a longer one cuts what follows them.
    int wholeStart = 0;
    // The text is a value a reader takes for a number or an identity: when a cut leaves none of its ink, it
    // prints as FillMark, one a character of the room left, so that the form shows a value stood there and
    // nobody reads a number into it.
    bool fill = false;
    // Never cut by a neighbour (see above).
    bool fixed = false;
};

// What stands in a value's room when the value does not fit it.
inline constexpr QChar FillMark = u'#';

struct Page {
    std::vector<TextRecord> records;  // in the order they were accepted; later ones print over earlier ones
};

class TextPagePrinter {
public:
    static inline const QString ErrorNotOpenImp = QStringLiteral("Erro #06 - (IMP/IMPF) Relatório não foi aberto...");
    static inline const QString ErrorNotOpenNewPage =
        QStringLiteral("Erro #04 - (NOVA PÁGINA) Relatório não foi aberto...");
    static inline const QString ErrorInvalidPosition = QStringLiteral("Erro #09 - (POSIÇÃO INVÁLIDA) Linha %1, Coluna %2");
    static constexpr int MaxPosition = 999;

    TextPagePrinter();

    // Settings. They apply to what is recorded and rendered afterwards.
    int TamanhoQteLinhas() const { return lines_; }  // lines per page
    void setTamanhoQteLinhas(int lines) { lines_ = lines; }
    int TamanhoQteColunas() const { return columns_; }  // columns per line
    void setTamanhoQteColunas(int columns) { columns_ = columns; }
    LineSpacing TamanhoQteLPP() const { return lineSpacing_; }
    void setTamanhoQteLPP(LineSpacing spacing) { lineSpacing_ = spacing; }
    void setTamanhoQteLPP(int ordinal) { lineSpacing_ = lineSpacingFromOrdinal(ordinal); }  // TextPrintError
    Pitch FonteTamanhoPadrao() const { return pitch_; }  // default pitch
    void setFonteTamanhoPadrao(Pitch pitch) { pitch_ = pitch; }
    void setFonteTamanhoPadrao(int ordinal) { pitch_ = pitchFromOrdinal(ordinal); }  // TextPrintError
    int FonteEstiloPadrao() const { return defaultFlags_; }  // default font flags
    void setFonteEstiloPadrao(int flags) { defaultFlags_ = flags; }
    AccentMode Acentuacao() const { return accents_; }
    void setAcentuacao(AccentMode mode) { accents_ = mode; }

    // The report. open() starts a new document on page 1 and drops what an earlier one recorded; close()
    // keeps the pages for preview and printing until the next open().
    void open();
    void close();
    bool isOpen() const { return open_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    const std::vector<Page>& pages() const { return pages_; }

    // The paper of the form, in lines: TamanhoQteLinhas, or more where the layout's form places lines below
    // its last one (a footer); 0 gives the form's lines. open() sets it back to 0. The outputs print each page
    // on a sheet of TamanhoQteColunas by paperLines().
    int paperLines() const { return std::max(lines_, paperLines_); }
    void setPaperLines(int lines) { paperLines_ = lines; }

    // The layouts' operations. An invalid colour stands for the printer's own text colour.
    bool ImpF(int line, int column, const QString& text, int flags, const QColor& color = QColor(),
              CutRule rule = {});
    bool Imp(int line, int column, const QString& text);  // default font flags and colour
    // Ends the current page and starts the next: OnBeforeNewPage(page count), then the new page, then
    // OnNewPage(new page number); returns the new page number, or -1 when the printer is not open.
    int NovaPagina();

    // Events; each is called only when assigned.
    std::function<void(const QString& message)> OnError;
    std::function<void(int pageCount)> OnBeforeNewPage;
    std::function<void(int newPage)> OnNewPage;

    // Where a "not open" error goes when OnError is not assigned. The default shows an error message box with
    // an OK button.
    void setErrorBox(std::function<void(const QString& message)> box) { errorBox_ = std::move(box); }

private:
    void reportNotOpen(const QString& message);
    void stopAtFormEdge(TextRecord& record) const;
    void stopAtNextField(Page& page, std::size_t added) const;
    // Logs the cuts and moves of the current page's texts (once, when the page is finished).
    void logCuts() const;

    int lines_ = 66;
    int paperLines_ = 0;
    int columns_ = 80;
    LineSpacing lineSpacing_ = LineSpacing::Seis;
    Pitch pitch_ = Pitch::S10cpp;
    int defaultFlags_ = 0;
    AccentMode accents_ = AccentMode::WithoutAccents;

    bool open_ = false;
    std::vector<Page> pages_;
    std::function<void(const QString&)> errorBox_;
};

}  // namespace zorla::textprint
