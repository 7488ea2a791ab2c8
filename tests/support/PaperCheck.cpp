/*
 * Checks a printed document in two forms: the records the printer holds, and the words read back
 * from a PDF made of them. The records are tested first for run-ons and shared spots. Then the PDF
 * is written to a temporary folder, its words are sorted into page and line by their position, and
 * they are compared with the sheet, the text copy, one another and the records. Lines with known
 * overprints are left out of the comparisons they would upset. Findings are gathered as text, so
 * one failed check does not hide the next.
 */
#include "support/PaperCheck.h"

#include "support/Overprint.h"
#include "support/Poppler.h"

#include "platform/textprint/Accents.h"
#include "platform/textprint/PdfOutput.h"
#include "platform/textprint/TextGrid.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace zorla::test {

namespace {

// Lets texts be compared by their characters alone, since the words of a PDF come without the
// blanks between them.
QString withoutBlanks(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// Length up to the last character that is not a blank: "AB  " gives 2, while blanks in front still
// count. A blank or empty text gives 0.
qsizetype inkedLength(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == u' ')
        --n;
    return n;
}

}  // namespace

// `joins` names the pairs of fields that may touch, each as "first|second". A printer without
// pages gives an empty result and no PDF is written.
PaperCheck checkPaper(const textprint::TextPagePrinter& printer, const QStringList& joins)
{
    PaperCheck out;
    const auto& pages = printer.pages();
    if (pages.empty())
        return out;

    // Run-ons: texts below the form's lines, texts the form's last column cut.
    for (std::size_t p = 0; p < pages.size(); ++p)
        for (const auto& r : pages[p].records) {
            if (inkedLength(r.text) == 0)
                continue;
            // A record may have both faults, a line below the form and a cut end, and is then
            // listed twice.
            if (r.line > printer.TamanhoQteLinhas())
                out.runOns << QStringLiteral("page %1 line %2 of %3: \"%4\"")
                                  .arg(p + 1)
                                  .arg(r.line)
                                  .arg(printer.TamanhoQteLinhas())
                                  .arg(r.text.trimmed());
            if (!r.pastEdge.isEmpty())
                out.runOns << QStringLiteral("page %1 line %2 column %3, cut at the form's last column (%4): \"%5\", "
                                             "left out \"%6\"")
                                  .arg(p + 1)
                                  .arg(r.line)
                                  .arg(r.column)
                                  .arg(printer.TamanhoQteColunas())
                                  .arg(r.text.trimmed(), r.pastEdge);
        }

    // No two texts on one spot: the ink of a text (from its first inked cell to its last, where the paper has it)
    // never starts where another's does nor reaches into it. Two texts that start at one column are no
    // exception: the later one hides the earlier, and the reader gets neither.
    for (std::size_t p = 0; p < pages.size(); ++p) {
        // Horizontal extent in cells of the form's standard pitch, counted from 0, with `to` just
        // past the last inked cell. `record` points into the printer's pages, which must not
        // change during the check.
        struct Ink {
            double from, to;
            const textprint::TextRecord* record;
        };
        std::map<int, QList<Ink>> byLine;
        for (const auto& r : pages[p].records) {
            const auto [first, last] = textprint::inkedSpan(r.text);
            if (first < 0)
                continue;
            // A record in a narrower pitch takes less than one standard cell per character, so its
            // offsets are scaled before they are compared with others on the line.
            const double width = textprint::cellsPerCharacter(r.pitch, printer.FonteTamanhoPadrao());
            const double x = r.column - 1;
            // For column 10 and "  AB" at full width the ink is at offsets 2 and 3, so it runs
            // from 9 + 2 = 11 to 9 + 4 = 13.
            byLine[r.line].append({x + first * width, x + (last + 1) * width, &r});
        }
        for (const auto& [line, inks] : byLine)
            for (int i = 0; i < inks.size(); ++i)
                for (int j = i + 1; j < inks.size(); ++j) {
                    const Ink& a = inks[i];
                    const Ink& b = inks[j];
                    // Texts that only touch pass: one that ends at 13 and one that starts at 13
                    // share 0. The small margin keeps rounding of scaled widths from counting as
                    // an overlap.
                    if (std::min(a.to, b.to) - std::max(a.from, b.from) <= 1e-6)
                        continue;
                    out.problems << QStringLiteral("page %1 line %2: \"%3\" (column %4) and \"%5\" (column %6) print on "
                                                   "one spot")
                                        .arg(p + 1)
                                        .arg(line)
                                        .arg(a.record->text.trimmed())
                                        .arg(a.record->column)
                                        .arg(b.record->text.trimmed())
                                        .arg(b.record->column);
                }
    }

    // Lines where the text copy has texts over the same cells: the overprints the tests name.
    std::set<std::pair<int, int>> overprinted;
    // Reads the page and line out of the messages of overprints(), so its wording is tied to
    // theirs. If that start changed, the set would stay empty and overprinted lines would go
    // through the checks below.
    static const QRegularExpression where(QStringLiteral("^page (\\d+) line (\\d+) "));
    for (const QString& o : overprints(printer)) {
        const auto m = where.match(o);
        if (m.hasMatch())
            overprinted.insert({m.captured(1).toInt(), m.captured(2).toInt()});
    }

    // Removes the folder and the PDF in it when the function returns, so the words must be read
    // before then.
    QTemporaryDir dir;
    // Reported as a problem, so that a test cannot pass with the paper half of the checks left
    // undone. What was found so far is kept.
    if (!dir.isValid()) {
        out.problems << QStringLiteral("no temporary folder for the PDF");
        return out;
    }
    const QString pdf = dir.filePath(QStringLiteral("paper.pdf"));
    textprint::writePdf(printer, pdf);
    QList<QSizeF> sheets;
    const QList<poppler::Word> words = poppler::words(pdf, &sheets);
    // The first sheet's size serves as the bounds for the words of all pages.
    const QSizeF sheet = sheets.value(0);
    const qreal lineHeight = 72.0 / textprint::linesPerInch(printer.TamanhoQteLPP());
    const qreal cell = 72.0 / textprint::charactersPerInch(printer.FonteTamanhoPadrao());
    constexpr qreal Tolerance = 0.5;  // points: page sizes and boxes travel rounded

    // The form's paper.
    const QSizeF paper(printer.TamanhoQteColunas() * cell, printer.paperLines() * lineHeight);
    // Only a sheet larger than the form's paper is a problem; a smaller one passes.
    for (int i = 0; i < sheets.size(); ++i)
        if (sheets[i].width() > paper.width() + Tolerance || sheets[i].height() > paper.height() + Tolerance)
            out.problems << QStringLiteral("page %1: the sheet is %2 x %3 pt, the form's paper %4 x %5 pt")
                                .arg(i + 1)
                                .arg(sheets[i].width(), 0, 'f', 1)
                                .arg(sheets[i].height(), 0, 'f', 1)
                                .arg(paper.width(), 0, 'f', 1)
                                .arg(paper.height(), 0, 'f', 1);

    // Words per (page, line), in order across the line.
    std::map<std::pair<int, int>, QList<poppler::Word>> byLine;
    for (const poppler::Word& w : words) {
        const int line = int(std::floor((w.yMin + w.yMax) / 2 / lineHeight)) + 1;
        byLine[{w.page, line}].append(w);
        if (w.xMin < -Tolerance || w.yMin < -Tolerance || w.xMax > sheet.width() + Tolerance ||
            w.yMax > sheet.height() + Tolerance)
            out.problems << QStringLiteral("page %1 line %2: \"%3\" leaves the sheet (%4,%5 to %6,%7 on %8 x %9 pt)")
                                .arg(w.page)
                                .arg(line)
                                .arg(w.text)
                                .arg(w.xMin, 0, 'f', 1)
                                .arg(w.yMin, 0, 'f', 1)
                                .arg(w.xMax, 0, 'f', 1)
                                .arg(w.yMax, 0, 'f', 1)
                                .arg(sheet.width(), 0, 'f', 1)
                                .arg(sheet.height(), 0, 'f', 1);
    }
    // The words are strung together from left to right further down, so the order the PDF gave
    // them in must not matter.
    for (auto& [key, list] : byLine)
        std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.xMin < b.xMin; });

    // Every character of the text copy on its line of the paper, and nothing else.
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const int page = int(p) + 1;
        const QStringList rows = textprint::gridRows(pages[p], printer.TamanhoQteLinhas(),
                                                     printer.TamanhoQteColunas(), printer.FonteTamanhoPadrao());
        const int lines = std::max<int>(rows.size(), byLine.empty() ? 0 : std::prev(byLine.end())->first.second);
        for (int line = 1; line <= lines; ++line) {
            // Here the copy holds only the later character of a shared cell, while the paper may
            // carry both texts, so the two cannot be expected to agree.
            if (overprinted.count({page, line}))
                continue;
            // On a line past the rows of the grid the copy is empty, so a word found there counts
            // as a difference.
            const QString copy = line <= rows.size()
                ? withoutBlanks(textprint::applyAccentMode(rows.at(line - 1), printer.Acentuacao()))
                : QString();
            if (copy.contains(QChar(0x00A4)))
                continue;  // control characters: the copy marks them, the paper has whatever the font draws
            // Hides the paper size of the same name inside this loop. It stays empty when the line
            // has no words, and a copy with text is then reported.
            QString paper;
            const auto it = byLine.find({page, line});
            if (it != byLine.end())
                for (const poppler::Word& w : it->second)
                    paper += w.text;
            // Blanks are taken out of both sides, so what counts is which characters stand on the
            // line and in what order, not how far apart they are.
            if (withoutBlanks(paper) != copy)
                out.problems << QStringLiteral("page %1 line %2: the text copy has \"%3\", the paper \"%4\"")
                                    .arg(page)
                                    .arg(line)
                                    .arg(copy, withoutBlanks(paper));
        }
    }

    // No two words on one another, but on the overprinted lines.
    std::map<int, QList<poppler::Word>> byPage;
    for (const poppler::Word& w : words)
        byPage[w.page].append(w);
    for (auto& [page, list] : byPage) {
        // Sorted by upper edge so that the inner loop can stop early: once a word starts below the
        // bottom of word i, those after it start no higher and cannot overlap it either.
        std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.yMin < b.yMin; });
        for (int i = 0; i < list.size(); ++i)
            for (int j = i + 1; j < list.size() && list[j].yMin < list[i].yMax - Tolerance; ++j) {
                const poppler::Word& a = list[i];
                const poppler::Word& b = list[j];
                const qreal dx = std::min(a.xMax, b.xMax) - std::max(a.xMin, b.xMin);
                const qreal dy = std::min(a.yMax, b.yMax) - std::max(a.yMin, b.yMin);
                // Both overlaps must exceed the tolerance. Boxes from 10 to 30 and from 28 to 50
                // share 2 points across, but if they share only 0.3 points in height they pass as
                // neighbours on two lines.
                if (dx <= Tolerance || dy <= Tolerance)
                    continue;
                const int lineA = int(std::floor((a.yMin + a.yMax) / 2 / lineHeight)) + 1;
                const int lineB = int(std::floor((b.yMin + b.yMax) / 2 / lineHeight)) + 1;
                // Excused only when both words stand on the same overprinted line; words of two
                // different lines that cover one another are still reported.
                if (lineA == lineB && overprinted.count({page, lineA}))
                    continue;
                out.problems << QStringLiteral("page %1 line %2: \"%3\" and \"%4\" on one another (%5 pt)")
                                    .arg(page)
                                    .arg(lineA)
                                    .arg(a.text, b.text)
                                    .arg(dx, 0, 'f', 1);
            }
    }
    // No word made of two fields: each word against the ink of the texts of its line, as the page painter
    // lays them on paper.
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const int page = int(p) + 1;
        // Like the ink extents above, but in points, to be comparable with the boxes of the PDF's
        // words.
        struct Span {
            qreal from, to;
            const textprint::TextRecord* record;
        };
        std::map<int, QList<Span>> spans;
        for (const auto& r : pages[p].records) {
            qsizetype first = 0;
            while (first < r.text.size() && r.text.at(first) == u' ')
                ++first;
            // Already one past the last inked character, so no 1 is added for the right edge.
            const qsizetype last = inkedLength(r.text);
            if (first >= last)
                continue;
            const qreal width = cell * textprint::cellsPerCharacter(r.pitch, printer.FonteTamanhoPadrao());
            const qreal x = (r.column - 1) * cell;
            // With cells of 7.2 points, column 10 and "  AB" at full width, x is 64.8 and the ink
            // runs from 79.2 to 93.6.
            spans[r.line].append({x + first * width, x + last * width, &r});
        }
        for (const auto& [key, list] : byLine) {
            if (key.first != page || overprinted.count(key))
                continue;
            for (const poppler::Word& w : list) {
                // The records this word lies on, in the order the page holds them, which need not
                // be from left to right. The pairs in `joins` must be written in that same order.
                QList<const textprint::TextRecord*> in;
                for (const Span& s : spans[key.second])
                    if (std::min(s.to, w.xMax) - std::max(s.from, w.xMin) > Tolerance) {
                        // Records that start at the same column count as one field here, and the
                        // first of them stands for the rest.
                        const bool sameColumn = std::any_of(in.begin(), in.end(), [&](const textprint::TextRecord* r) {
                            return r->column == s.record->column;
                        });
                        if (!sameColumn)
                            in.append(s.record);
                    }
                // Neighbours in the list are tested in pairs, so a word across three fields needs
                // two entries in `joins`. Fields "12" and "KG" need "12|KG", with the blanks at
                // their ends trimmed.
                for (int i = 1; i < in.size(); ++i) {
                    const QString pair = in[i - 1]->text.trimmed() + u'|' + in[i]->text.trimmed();
                    if (!joins.contains(pair))
                        out.problems << QStringLiteral("page %1 line %2: \"%3\" joins two fields with no blank "
                                                       "between them: \"%4\"")
                                            .arg(page)
                                            .arg(key.second)
                                            .arg(w.text, pair);
                }
            }
        }
    }

    // No page of nothing but the frame and zero sums: every text a zero sum, a filler line, a label ("OBS:") or
    // the same text at the same place on the page before or after (the frame's fixed values).
    static const QRegularExpression zero(QStringLiteral("^0,0+$"));
    static const QRegularExpression filler(QStringLiteral("^[xX* ]+$"));
    // One to five characters and a colon, so "TOTAL:" is still a label while a longer caption
    // counts as content.
    static const QRegularExpression label(QStringLiteral("^.{1,5}:$"));
    // Compares the text with its blanks, at the same line and column. On the first page p - 1
    // wraps to the largest size_t, which the size test turns into false, so no separate case is
    // needed.
    const auto onPage = [&](std::size_t q, const textprint::TextRecord& r) {
        return q < pages.size() && std::any_of(pages[q].records.begin(), pages[q].records.end(), [&](const auto& o) {
                   return o.line == r.line && o.column == r.column && o.text == r.text;
               });
    };
    // A document of one page is never reported, even if it holds only zeros.
    for (std::size_t p = 0; pages.size() > 1 && p < pages.size(); ++p) {
        bool content = false, zeroSum = false;
        for (const auto& r : pages[p].records) {
            const QString text = r.text.trimmed();
            // A zero sum is noted but is not content. One text that is no filler, no label and not
            // repeated on a neighbouring page is enough to clear the page.
            if (zero.match(text).hasMatch())
                zeroSum = true;
            else if (!filler.match(text).hasMatch() && !label.match(text).hasMatch() && !onPage(p - 1, r) &&
                     !onPage(p + 1, r))
                content = true;
        }
        // Without a zero sum the page is not reported, even if all its texts belong to the frame.
        if (!content && zeroSum)
            out.problems << QStringLiteral("page %1 holds nothing but its frame and zero sums").arg(p + 1);
    }
    return out;
}

}  // namespace zorla::test
