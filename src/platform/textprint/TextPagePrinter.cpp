#include "platform/textprint/TextPagePrinter.h"

#include "platform/textprint/FontFlags.h"
#include "platform/textprint/Logging.h"

#include "platform/ui/LibraryApp.h"
#include "platform/ui/MessageService.h"

#include <algorithm>

namespace zorla::textprint {

namespace {

void showErrorBox(const QString& message)
{
    ui::LibraryApp::instance().messages().show(ui::MsgKind::Error, message);
}

}  // namespace

TextPagePrinter::TextPagePrinter() : errorBox_(showErrorBox) {}

void TextPagePrinter::open()
{
    pages_.assign(1, Page{});
    open_ = true;
}

void TextPagePrinter::reportNotOpen(const QString& message)
{
    qCDebug(lcTextPrint) << message;
    if (OnError)
        OnError(message);
    else if (errorBox_)
        errorBox_(message);
}

bool TextPagePrinter::ImpF(int line, int column, const QString& text, int flags, const QColor& color)
{
    return write(line, column, text, flags, color, false);
}

bool TextPagePrinter::ImpFApart(int line, int column, const QString& text, int flags, const QColor& color)
{
    return write(line, column, text, flags, color, true);
}

bool TextPagePrinter::write(int line, int column, const QString& text, int flags, const QColor& color, bool apart)
{
    if (!open_) {
        reportNotOpen(ErrorNotOpenImp);
        return false;
    }
    const int lastColumn = std::min(columns_, MaxPosition);
    if (line < 1 || line > MaxPosition || column < 1 || column > lastColumn) {
        // Refused texts are missing from the document; only the error event hears of them.
        const QString message = ErrorInvalidPosition.arg(line).arg(column);
        qCDebug(lcTextPrint) << message << text;
        if (OnError)
            OnError(message);
        return false;
    }
    if (text.isEmpty())
        return true;
    const int recorded = flags == 0 ? defaultFlags_ : flags;
    Page& page = pages_.back();
    page.records.push_back(TextRecord{line, column, text, recorded, pitchOfFlags(recorded).value_or(pitch_), color});
    stopAtNextField(page, page.records.size() - 1, apart);
    return true;
}

namespace {

bool inkAt(const TextRecord& r, int column)
{
    const int i = column - r.column;
    return i >= 0 && i < r.text.size() && r.text.at(i) != u' ';
}

// Whether two texts of one line put ink on a common cell.
bool inkMeets(const TextRecord& a, const TextRecord& b)
{
    const int from = std::max(a.column, b.column);
    const int to = std::min(a.column + int(a.text.size()), b.column + int(b.text.size()));
    for (int c = from; c < to; ++c)
        if (inkAt(a, c) && inkAt(b, c))
            return true;
    return false;
}

// Whether `left` ends on the cell right before `right`, a field that starts with a character: on paper the two
// would read as one word ("CAIXACONTINUA...").
bool touches(const TextRecord& left, const TextRecord& right)
{
    if (left.column >= right.column || right.text.isEmpty() || right.text.at(0) == u' ')
        return false;
    return inkAt(left, right.column - 1);
}

}  // namespace

void TextPagePrinter::stopAtNextField(Page& page, std::size_t added, bool apart)
{
    // Each pair the new text forms with a text of its line that starts at another column: where their ink
    // meets, the one on the left stops where the other begins. Texts at one column are the layouts' own
    // overlays (a label, then a text that starts with blanks over it) and are left as they are.
    for (std::size_t i = 0; i < page.records.size(); ++i) {
        if (i == added)
            continue;
        TextRecord& other = page.records[i];
        TextRecord& fresh = page.records[added];
        if (other.line != fresh.line || other.column == fresh.column)
            continue;
        if (!inkMeets(other, fresh) && !(apart && touches(other, fresh)))
            continue;
        TextRecord& left = other.column < fresh.column ? other : fresh;
        const TextRecord& right = other.column < fresh.column ? fresh : other;
        // The text stops where the other's field begins, and one cell before the other's first character when
        // that field starts with one: the two texts stay apart on paper ("-18 G CONTINUA...", never
        // "-18 GRCONTINUA...").
        int firstInk = right.column;
        while (firstInk - right.column < right.text.size() && right.text.at(firstInk - right.column) == u' ')
            ++firstInk;
        const int stop = std::min(right.column, firstInk - 1);  // the first column left out
        QString kept = left.text.left(stop - left.column);
        while (kept.endsWith(u' '))
            kept.chop(1);
        qCWarning(lcTextPrint).noquote()
            << QStringLiteral("page %1, line %2, column %3: \"%4\" stops at column %5, where \"%6\" begins; "
                              "left out: \"%7\"")
                   .arg(pageCount())
                   .arg(left.line)
                   .arg(left.column)
                   .arg(left.text.trimmed())
                   .arg(stop - 1)
                   .arg(right.text.trimmed())
                   .arg(left.text.mid(stop - left.column));
        left.text = kept;
    }
    // A text cut down to nothing leaves no record.
    auto& records = page.records;
    records.erase(std::remove_if(records.begin(), records.end(), [](const TextRecord& r) { return r.text.isEmpty(); }),
                  records.end());
}

bool TextPagePrinter::Imp(int line, int column, const QString& text)
{
    return ImpF(line, column, text, defaultFlags_);
}

int TextPagePrinter::NovaPagina()
{
    if (!open_) {
        reportNotOpen(ErrorNotOpenNewPage);
        return -1;
    }
    if (OnBeforeNewPage)
        OnBeforeNewPage(pageCount());
    pages_.emplace_back();
    const int page = pageCount();
    qCDebug(lcTextPrint) << "page" << page;
    if (OnNewPage)
        OnNewPage(page);
    return page;
}

}  // namespace zorla::textprint
