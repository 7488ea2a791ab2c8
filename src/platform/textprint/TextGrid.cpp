/*
 * Turns recorded pages into plain text. copyColumns() first decides where each record starts, and
 * both the width and the rows are derived from those starts, so a shifted text widens the grid
 * instead of falling outside it. gridRows() then writes the characters in record order, and
 * renderGrid() frames the rows with a header, a two-line ruler and line numbers.
 */
#include "platform/textprint/TextGrid.h"

#include <algorithm>
#include <map>

namespace zorla::textprint {

namespace {

const QChar ControlMark(0x00A4);  // ¤

// The starts must come from copyColumns() for the same page, as they are matched to records by
// index. A 10-character text starting at 130 needs 129 + 10 = 139 cells, so a 136-column page
// grows to 139.
int gridWidth(const Page& page, const std::vector<int>& starts, int columns)
{
    int width = std::max(columns, 1);
    for (std::size_t i = 0; i < page.records.size(); ++i)
        width = std::max(width, starts[i] - 1 + static_cast<int>(page.records[i].text.size()));
    return width;
}

// Records may lie below the page's last line; counting them here keeps the row index in gridRows()
// within range.
int gridHeight(const Page& page, int lines)
{
    int height = std::max(lines, 1);
    for (const auto& r : page.records)
        height = std::max(height, r.line);
    return height;
}

void trimRight(QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    text.truncate(end);
}

// The tens row has a digit at every tenth column only and drops the hundreds: column 120 shows 2.
QString ruler(int width, bool tens)
{
    QString out;
    for (int c = 1; c <= width; ++c)
        out += tens ? (c % 10 == 0 ? QChar(u'0' + (c / 10) % 10) : QChar(u' ')) : QChar(u'0' + c % 10);
    return out;
}

}  // namespace

std::vector<int> copyColumns(const Page& page, Pitch grid)
{
    const auto& records = page.records;
    std::vector<int> starts(records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        starts[i] = records[i].column;
    // Line by line, column by column from the left: the texts of one column move together (a label and the
    // text over it stay over one another).
    std::map<int, std::map<int, std::vector<std::size_t>>> byLine;
    for (std::size_t i = 0; i < records.size(); ++i)
        byLine[records[i].line][records[i].column].push_back(i);
    for (auto& [line, columns] : byLine) {
        // These three start afresh on each line; within a line the shift only grows, so texts
        // further right keep their order.
        int lastInk = 0;       // the copy's last inked cell so far on the line
        bool narrow = false;   // whether a text so far is drawn narrower than its cells
        int shift = 0;
        for (auto& [column, members] : columns) {
            // Until a narrower text has occurred, texts keep their recorded columns, even where
            // their cells overlap.
            if (narrow) {
                int needed = 0;
                for (std::size_t i : members) {
                    const int first = inkedSpan(records[i].text).first;
                    // The first ink must land at lastInk + 2 or later, leaving one blank. With
                    // lastInk 20, a text at column 18 without leading blanks needs 22 - 18 = 4 and
                    // starts at 22. The largest need among the column's texts moves them all.
                    if (first >= 0)
                        needed = std::max(needed, lastInk + 2 - (column + shift + first));
                }
                shift += std::max(0, needed);
            }
            for (std::size_t i : members) {
                starts[i] = column + shift;
                const int last = inkedSpan(records[i].text).second;
                if (last >= 0)
                    lastInk = std::max(lastInk, starts[i] + last);
                // Updated only after the column is placed, so a narrow text affects the columns to
                // its right, not its own.
                narrow = narrow || cellsPerCharacter(records[i].pitch, grid) < 1;
            }
        }
    }
    return starts;
}

QStringList gridRows(const Page& page, int lines, int columns, Pitch grid)
{
    const std::vector<int> starts = copyColumns(page, grid);
    const int width = gridWidth(page, starts, columns);
    QStringList rows(gridHeight(page, lines), QString(width, QChar(u' ')));
    for (std::size_t k = 0; k < page.records.size(); ++k) {
        const TextRecord& r = page.records[k];
        QString& row = rows[r.line - 1];
        for (qsizetype i = 0; i < r.text.size(); ++i) {
            const QChar c = r.text.at(i);
            if (c == u' ')
                continue;
            row[starts[k] - 1 + i] = c.unicode() < 0x20 || c.unicode() == 0x7F ? ControlMark : c;
        }
    }
    for (QString& row : rows)
        trimRight(row);
    return rows;
}

QString renderGrid(const TextPagePrinter& printer)
{
    QString out;
    const auto& pages = printer.pages();
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const Page& page = pages[p];
        // Same starts as gridRows() computes below, so the ruler is as wide as the untrimmed rows.
        const int width = gridWidth(page, copyColumns(page, printer.FonteTamanhoPadrao()), printer.TamanhoQteColunas());
        out += QStringLiteral("=== page %1 of %2 · %3 lines · %4 columns ===\n")
                   .arg(p + 1)
                   .arg(pages.size())
                   .arg(printer.TamanhoQteLinhas())
                   .arg(printer.TamanhoQteColunas());
        QString tens = ruler(width, true);
        trimRight(tens);
        out += QStringLiteral("   |") + tens + u'\n';
        out += QStringLiteral("   |") + ruler(width, false) + u'\n';
        const QStringList rows =
            gridRows(page, printer.TamanhoQteLinhas(), printer.TamanhoQteColunas(), printer.FonteTamanhoPadrao());
        // Runs over the rows returned, not the page's line setting, so lines below the form's last
        // one are shown too. The number is padded to three places to align with the ruler's
        // margin.
        for (int i = 0; i < rows.size(); ++i)
            out += QStringLiteral("%1|").arg(i + 1, 3) + rows.at(i) + u'\n';
    }
    return out;
}

}  // namespace zorla::textprint
