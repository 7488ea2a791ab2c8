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
// A field's text stops where the next field on its line begins: when two texts of one line that start at
// different columns would put ink on a common cell, the one on the left is cut (by character) at the column
// where the other starts, and one cell earlier when the other starts with a character rather than a blank
// (so that the two never read as one word), whichever was written first, and a log line says what was left
// out. Texts that
// start at the same column are left to print over one another (a label, then a text that starts with as
// many blanks), and a text that runs on past the last column is left whole.

#include "platform/textprint/Accents.h"
#include "platform/textprint/Geometry.h"

#include <QColor>
#include <QString>

#include <functional>
#include <vector>

namespace zorla::textprint {

// One accepted text.
struct TextRecord {
    int line = 0;    // 1-based
    int column = 0;  // 1-based, a cell of the default pitch
    QString text;
    int flags = 0;   // as given; the printer's default font flags when the caller gave none
    Pitch pitch = Pitch::S10cpp;  // the flags' pitch, else the default pitch when the text was accepted
    QColor color;    // invalid: the printer's own text colour

    bool operator==(const TextRecord&) const = default;
};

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
    void close() { open_ = false; }
    bool isOpen() const { return open_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    const std::vector<Page>& pages() const { return pages_; }

    // The layouts' operations. An invalid colour stands for the printer's own text colour.
    bool ImpF(int line, int column, const QString& text, int flags, const QColor& color = QColor());
    bool Imp(int line, int column, const QString& text);  // default font flags and colour
    // As ImpF, for a text that must read apart from what stands on its left (a marker such as "CONTINUA..."
    // written after a line's fields): a text that ends on the cell right before it is cut back by its last
    // character, logged as any cut.
    bool ImpFApart(int line, int column, const QString& text, int flags, const QColor& color = QColor());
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
    bool write(int line, int column, const QString& text, int flags, const QColor& color, bool apart);
    void stopAtNextField(Page& page, std::size_t added, bool apart);

    int lines_ = 66;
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
