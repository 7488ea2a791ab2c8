#include "platform/textprint/TextPagePrinter.h"

#include "platform/textprint/FontFlags.h"
#include "platform/textprint/Logging.h"

#include "platform/ui/LibraryApp.h"
#include "platform/ui/MessageService.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace zorla::textprint {

namespace {

void showErrorBox(const QString& message)
{
    ui::LibraryApp::instance().messages().show(ui::MsgKind::Error, message);
}

void logCut(int page, const TextRecord& r);

}  // namespace

std::pair<int, int> inkedSpan(const QString& text)
{
    int first = -1, last = -1;
    for (int i = 0; i < text.size(); ++i)
        if (text.at(i) != u' ') {
            if (first < 0)
                first = i;
            last = i;
        }
    return {first, last};
}

TextPagePrinter::TextPagePrinter() : errorBox_(showErrorBox) {}

void TextPagePrinter::open()
{
    if (open_)
        logCuts();
    pages_.assign(1, Page{});
    paperLines_ = 0;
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

namespace {

// A control character typed or pasted into a value (a tab, a line break) takes one cell as a blank: drawn, a
// tab would jump to the painter's tab stop and push the rest of the text off its field or off the sheet.
QString blanksForControls(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    return out;
}

}  // namespace

bool TextPagePrinter::ImpF(int line, int column, const QString& text, int flags, const QColor& color, CutRule rule)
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
    const QString ink = blanksForControls(text);
    const int recorded = flags == 0 ? defaultFlags_ : flags;
    Page& page = pages_.back();
    TextRecord record;
    record.line = line;
    record.column = column;
    record.text = ink;
    record.flags = recorded;
    record.pitch = pitchOfFlags(recorded).value_or(pitch_);
    record.color = color;
    record.keepEnd = std::clamp<int>(rule.keepEnd, 0, int(ink.size()));
    record.joint = std::clamp<int>(rule.joint, 0, record.keepEnd);
    record.pieces = record.keepEnd > 0 ? QString() : rule.pieces;
    record.wholeStart = std::clamp<int>(rule.wholeStart, 0, int(ink.size()));
    record.fill = rule.fill;
    record.fixed = rule.fixed;
    record.written = ink;
    record.writtenColumn = column;
    stopAtFormEdge(record);
    if (record.text.isEmpty()) {
        logCut(pageCount(), record);
        return true;
    }
    page.records.push_back(std::move(record));
    stopAtNextField(page, page.records.size() - 1);
    return true;
}

namespace {

// Where the ink of a text lies on its line, in cells of the grid from the form's left edge (a cell k, from 0,
// spans k to k + 1). Empty when the text has no ink.
struct Ink {
    qsizetype first = -1, last = -1;  // indexes of the first and the last inked character
    double cell = 1;                  // the width of one of its characters
    double at(qsizetype i, const TextRecord& r) const { return r.column - 1 + i * cell; }
    bool empty() const { return first < 0; }
};

Ink inkOf(const TextRecord& r, Pitch grid)
{
    Ink ink;
    ink.cell = cellsPerCharacter(r.pitch, grid);
    std::tie(ink.first, ink.last) = inkedSpan(r.text);
    return ink;
}

// A hair of tolerance for positions computed from pitches.
constexpr double Slack = 1e-6;

QString chopped(QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

// Whether a character belongs to a word that reads as one value: letters, digits and the marks that join them
// in numbers, dates, hours, plates and registrations ("1.234,500", "07/03/2025", "ABC-1234").
bool inWord(QChar c)
{
    return c.isLetterOrNumber() || c == u'.' || c == u',' || c == u'/' || c == u':' || c == u'-';
}

// The longest word taken for one value: the values of the forms are shorter (a seal list of its column's 30
// characters, a weight of 22); a longer word holding a digit is a text typed without blanks, cut as text.
constexpr qsizetype LongestValue = 40;

// The first `room` characters of a text; a cut that would fall inside a word holding a digit falls before that
// word, which goes whole. A word longer than any one value is a text typed without blanks: cut as text, or, in
// a value (`valor`: a list of invoices or seals typed as "5001/5002/5003"), between two of its numbers, never
// inside one.
QString leftWhole(const QString& text, qsizetype room, bool valor)
{
    room = std::clamp<qsizetype>(room, 0, text.size());
    if (room == 0 || room == text.size() || !inWord(text.at(room - 1)) || !inWord(text.at(room)))
        return text.left(room);
    qsizetype start = room, end = room;
    while (start > 0 && inWord(text.at(start - 1)))
        --start;
    while (end < text.size() && inWord(text.at(end)))
        ++end;
    if (end - start > LongestValue) {
        if (!valor || !text.at(room - 1).isLetterOrNumber() || !text.at(room).isLetterOrNumber())
            return text.left(room);
        qsizetype inicio = room, fim = room;
        while (inicio > start && text.at(inicio - 1).isLetterOrNumber())
            --inicio;
        while (fim < end && text.at(fim).isLetterOrNumber())
            ++fim;
        for (qsizetype i = inicio; i < fim; ++i)
            if (text.at(i).isDigit())
                return text.left(inicio);
        return text.left(room);
    }
    for (qsizetype i = start; i < end; ++i)
        if (text.at(i).isDigit())
            return text.left(start);
    return text.left(room);
}

// Whether a text holds a letter or a digit: what stands before a value that went is no text of its own when it
// is only its joint (" -", " /").
bool readable(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// The text cut to at most `room` characters by its rule, without the blanks it would end on: the end it keeps
// whole stays, the words before it give way (a word that does not fit whole goes), and the joint with them
// when none is left; a room too short for the value at the end leaves the value out whole and cuts what
// stands before it (part of a plate or of the last invoice reads as another). No cut ends inside a word
// holding a digit.
QString cutWithin(const TextRecord& r, qsizetype room)
{
    if (room < r.wholeStart)
        return {};
    if (!r.pieces.isEmpty() && room < r.text.size()) {
        // The values that fit whole, else the first one cut.
        const qsizetype fim = r.text.lastIndexOf(r.pieces, room);
        return chopped(fim >= 0 ? r.text.left(fim) : leftWhole(r.text, room, r.fill));
    }
    const QString end = r.text.right(r.keepEnd);
    const QString value = end.mid(r.joint).trimmed();
    const QString head = r.text.left(r.text.size() - r.keepEnd);
    if (r.keepEnd == 0)
        return chopped(leftWhole(r.text, room, r.fill));
    if (room < value.size()) {
        const QString kept = chopped(leftWhole(head, room, r.fill));
        return readable(kept) ? kept : QString();
    }
    if (room >= r.keepEnd) {
        QString words = head.left(room - r.keepEnd);
        if (words.size() < head.size() && head.at(words.size()) != u' ')
            words.truncate(std::max<qsizetype>(0, words.lastIndexOf(u' ')));
        words = chopped(words);
        if (!words.trimmed().isEmpty())
            return words + end;
    }
    return value;
}

// The cut by the rule; a value of which nothing is left prints as the fill mark across the room.
QString cutTo(const TextRecord& r, qsizetype room)
{
    room = std::max<qsizetype>(0, room);
    const QString kept = cutWithin(r, room);
    if (r.fill && inkedSpan(kept).first < 0)
        return QString(std::min<qsizetype>(room, r.text.size()), FillMark);
    return kept;
}

// What a cut left out: the characters of `text` that `kept` lacks, in their order (from the middle of a text
// that keeps its end).
QString leftOut(const QString& text, const QString& kept)
{
    qsizetype head = 0;
    while (head < kept.size() && head < text.size() && kept.at(head) == text.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < kept.size() - head && tail < text.size() - head &&
           kept.at(kept.size() - 1 - tail) == text.at(text.size() - 1 - tail))
        ++tail;
    return text.mid(head, text.size() - head - tail).trimmed();
}

// The record holds what the cut kept; the end it kept whole is still its end.
void keep(TextRecord& r, const QString& kept)
{
    const QString end = r.text.right(r.keepEnd);
    const QString value = end.mid(r.joint).trimmed();
    if (r.keepEnd > 0 && kept.endsWith(end)) {
        // as it was
    } else if (r.keepEnd > 0 && !value.isEmpty() && kept.endsWith(value)) {
        r.keepEnd = int(value.size());
        r.joint = 0;
    } else {
        r.keepEnd = r.joint = 0;
    }
    if (!kept.startsWith(r.text.left(r.wholeStart)))
        r.wholeStart = 0;
    if (r.fill && !kept.isEmpty() && kept.count(FillMark) == kept.size() && kept != r.text)
        r.filled = true;
    r.text = kept;
}

// The log line of a text the page printer cut: what prints and what it left out of the text the layout wrote;
// a text cut down to nothing is named once, as the layout wrote it.
void logCut(int page, const TextRecord& r)
{
    const QString where = QStringLiteral("page %1, line %2, column %3: ").arg(page).arg(r.line).arg(r.column);
    if (r.text.trimmed().isEmpty())
        qCWarning(lcTextPrint).noquote()
            << where + QStringLiteral("nothing of \"%1\" prints: %2").arg(r.written.trimmed(), r.cutWhy);
    else if (r.filled)
        qCWarning(lcTextPrint).noquote()
            << where + QStringLiteral("\"%1\" does not fit, \"%2\" prints in its place: %3")
                           .arg(r.written.trimmed(), r.text.trimmed(), r.cutWhy);
    else
        qCWarning(lcTextPrint).noquote()
            << where + QStringLiteral("\"%1\" prints, \"%2\" is left out: %3")
                           .arg(r.text.trimmed(), leftOut(r.written, r.text), r.cutWhy);
}

}  // namespace

void TextPagePrinter::stopAtFormEdge(TextRecord& r) const
{
    const Ink ink = inkOf(r, pitch_);
    if (ink.empty() || ink.at(ink.last + 1, r) <= columns_ + Slack)
        return;
    const QString kept = cutTo(r, qsizetype((columns_ - (r.column - 1)) / ink.cell + Slack));
    r.pastEdge = leftOut(r.text, kept);
    r.cutWhy = QStringLiteral("the form ends at column %1").arg(columns_);
    keep(r, kept);
}

void TextPagePrinter::logCuts() const
{
    if (pages_.empty())
        return;
    for (const TextRecord& r : pages_.back().records) {
        if (!r.movedWhy.isEmpty() && r.column != r.writtenColumn)
            qCWarning(lcTextPrint).noquote() << QStringLiteral("page %1, line %2, column %3: \"%4\" moves to column %5: %6")
                                                    .arg(pageCount())
                                                    .arg(r.line)
                                                    .arg(r.writtenColumn)
                                                    .arg(r.written.trimmed())
                                                    .arg(r.column)
                                                    .arg(r.movedWhy);
        if (r.text != r.written)
            logCut(pageCount(), r);
    }
}

void TextPagePrinter::close()
{
    if (open_)
        logCuts();
    open_ = false;
}

void TextPagePrinter::stopAtNextField(Page& page, std::size_t added) const
{
    // Each pair a text forms with a text of its line that starts at another column: first the new text, then
    // any text that moved. Texts at one column are the layouts' own overlays (a label, then a text that starts
    // with blanks over it) and are left as they are.
    auto& records = page.records;
    std::vector<std::size_t> toCheck{added};
    while (!toCheck.empty()) {
        const std::size_t a = toCheck.back();
        toCheck.pop_back();
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (i == a || records[i].line != records[a].line || records[i].column == records[a].column)
                continue;
            const std::size_t li = records[i].column < records[a].column ? i : a;
            const std::size_t ri = li == i ? a : i;
            TextRecord& left = records[li];
            TextRecord& right = records[ri];
            const Ink l = inkOf(left, pitch_);
            const Ink r = inkOf(right, pitch_);
            if (l.empty() || r.empty())
                continue;
            if (left.fixed) {
                // A fixed text keeps its letters: the text on its right gives way, moving right until one of the
                // fixed text's blanks stands before its first ink.
                const double needed = l.at(l.last + 1, left) + l.cell - r.at(r.first, right);
                if (right.fixed || needed <= Slack)
                    continue;
                const int cells = int(std::ceil(needed - Slack));
                right.movedWhy = QStringLiteral("the fixed \"%1\" ends right before it").arg(left.text.trimmed());
                right.column += cells;
                stopAtFormEdge(right);
                toCheck.push_back(ri);
                continue;
            }
            // The left text's ink ends before the right one's field begins, and one of its own blanks before the
            // right one's first ink.
            const double end = std::min<double>(right.column - 1, r.at(r.first, right) - l.cell);
            if (l.at(l.last + 1, left) <= end + Slack)
                continue;
            const QString kept = cutTo(left, qsizetype((end - (left.column - 1)) / l.cell + Slack));
            left.cutWhy = QStringLiteral("the next field, \"%1\", begins at column %2")
                              .arg(right.text.trimmed())
                              .arg(right.column);
            keep(left, kept);
            // A cut before the edge takes in what the edge had left out.
            left.pastEdge.clear();
        }
    }
    // A text cut down to nothing leaves no record: its log line goes now.
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [this](const TextRecord& r) {
                                     if (!r.text.isEmpty())
                                         return false;
                                     logCut(pageCount(), r);
                                     return true;
                                 }),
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
    logCuts();
    pages_.emplace_back();
    const int page = pageCount();
    qCDebug(lcTextPrint) << "page" << page;
    if (OnNewPage)
        OnNewPage(page);
    return page;
}

}  // namespace zorla::textprint
