#include "platform/textprint/TextGrid.h"

#include <algorithm>

namespace zorla::textprint {

namespace {

const QChar ControlMark(0x00A4);  // ¤

int gridWidth(const Page& page, int columns)
{
    int width = std::max(columns, 1);
    for (const auto& r : page.records)
        width = std::max(width, r.column - 1 + static_cast<int>(r.text.size()));
    return width;
}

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

QString ruler(int width, bool tens)
{
    QString out;
    for (int c = 1; c <= width; ++c)
        out += tens ? (c % 10 == 0 ? QChar(u'0' + (c / 10) % 10) : QChar(u' ')) : QChar(u'0' + c % 10);
    return out;
}

}  // namespace

QStringList gridRows(const Page& page, int lines, int columns)
{
    const int width = gridWidth(page, columns);
    QStringList rows(gridHeight(page, lines), QString(width, QChar(u' ')));
    for (const auto& r : page.records) {
        QString& row = rows[r.line - 1];
        for (qsizetype i = 0; i < r.text.size(); ++i) {
            const QChar c = r.text.at(i);
            if (c == u' ')
                continue;
            row[r.column - 1 + i] = c.unicode() < 0x20 || c.unicode() == 0x7F ? ControlMark : c;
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
        const int width = gridWidth(page, printer.TamanhoQteColunas());
        out += QStringLiteral("=== page %1 of %2 · %3 lines · %4 columns ===\n")
                   .arg(p + 1)
                   .arg(pages.size())
                   .arg(printer.TamanhoQteLinhas())
                   .arg(printer.TamanhoQteColunas());
        QString tens = ruler(width, true);
        trimRight(tens);
        out += QStringLiteral("   |") + tens + u'\n';
        out += QStringLiteral("   |") + ruler(width, false) + u'\n';
        const QStringList rows = gridRows(page, printer.TamanhoQteLinhas(), printer.TamanhoQteColunas());
        for (int i = 0; i < rows.size(); ++i)
            out += QStringLiteral("%1|").arg(i + 1, 3) + rows.at(i) + u'\n';
    }
    return out;
}

}  // namespace zorla::textprint
