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

QString withoutBlanks(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

qsizetype inkedLength(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == u' ')
        --n;
    return n;
}

}  // namespace

PaperCheck checkPaper(const textprint::TextPagePrinter& printer)
{
    PaperCheck out;
    const auto& pages = printer.pages();
    if (pages.empty())
        return out;

    // Run-ons: texts the form's lines and columns do not hold.
    for (std::size_t p = 0; p < pages.size(); ++p)
        for (const auto& r : pages[p].records) {
            const qsizetype inked = inkedLength(r.text);
            if (inked == 0)
                continue;
            const int last = r.column + int(inked) - 1;
            if (r.line > printer.TamanhoQteLinhas())
                out.runOns << QStringLiteral("page %1 line %2 of %3: \"%4\"")
                                  .arg(p + 1)
                                  .arg(r.line)
                                  .arg(printer.TamanhoQteLinhas())
                                  .arg(r.text.trimmed());
            else if (last > printer.TamanhoQteColunas())
                out.runOns << QStringLiteral("page %1 line %2 columns %3-%4 of %5: \"%6\"")
                                  .arg(p + 1)
                                  .arg(r.line)
                                  .arg(r.column)
                                  .arg(last)
                                  .arg(printer.TamanhoQteColunas())
                                  .arg(r.text.trimmed());
        }

    // Lines where the text copy has texts over the same cells: the overprints the tests name.
    std::set<std::pair<int, int>> overprinted;
    static const QRegularExpression where(QStringLiteral("^page (\\d+) line (\\d+) "));
    for (const QString& o : overprints(printer)) {
        const auto m = where.match(o);
        if (m.hasMatch())
            overprinted.insert({m.captured(1).toInt(), m.captured(2).toInt()});
    }

    QTemporaryDir dir;
    if (!dir.isValid()) {
        out.problems << QStringLiteral("no temporary folder for the PDF");
        return out;
    }
    const QString pdf = dir.filePath(QStringLiteral("paper.pdf"));
    textprint::writePdf(printer, pdf);
    QList<QSizeF> sheets;
    const QList<poppler::Word> words = poppler::words(pdf, &sheets);
    const QSizeF sheet = sheets.value(0);
    const qreal lineHeight = 72.0 / textprint::linesPerInch(printer.TamanhoQteLPP());
    constexpr qreal Tolerance = 0.5;  // points: page sizes and boxes travel rounded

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
    for (auto& [key, list] : byLine)
        std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.xMin < b.xMin; });

    // Every character of the text copy on its line of the paper, and nothing else.
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const int page = int(p) + 1;
        const QStringList rows = textprint::gridRows(pages[p], printer.TamanhoQteLinhas(), printer.TamanhoQteColunas());
        const int lines = std::max<int>(rows.size(), byLine.empty() ? 0 : std::prev(byLine.end())->first.second);
        for (int line = 1; line <= lines; ++line) {
            if (overprinted.count({page, line}))
                continue;
            const QString copy = line <= rows.size()
                ? withoutBlanks(textprint::applyAccentMode(rows.at(line - 1), printer.Acentuacao()))
                : QString();
            if (copy.contains(QChar(0x00A4)))
                continue;  // control characters: the copy marks them, the paper has whatever the font draws
            QString paper;
            const auto it = byLine.find({page, line});
            if (it != byLine.end())
                for (const poppler::Word& w : it->second)
                    paper += w.text;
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
        std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.yMin < b.yMin; });
        for (int i = 0; i < list.size(); ++i)
            for (int j = i + 1; j < list.size() && list[j].yMin < list[i].yMax - Tolerance; ++j) {
                const poppler::Word& a = list[i];
                const poppler::Word& b = list[j];
                const qreal dx = std::min(a.xMax, b.xMax) - std::max(a.xMin, b.xMin);
                const qreal dy = std::min(a.yMax, b.yMax) - std::max(a.yMin, b.yMin);
                if (dx <= Tolerance || dy <= Tolerance)
                    continue;
                const int lineA = int(std::floor((a.yMin + a.yMax) / 2 / lineHeight)) + 1;
                const int lineB = int(std::floor((b.yMin + b.yMax) / 2 / lineHeight)) + 1;
                if (lineA == lineB && overprinted.count({page, lineA}))
                    continue;
                out.problems << QStringLiteral("page %1 line %2: \"%3\" and \"%4\" on one another (%5 pt)")
                                    .arg(page)
                                    .arg(lineA)
                                    .arg(a.text, b.text)
                                    .arg(dx, 0, 'f', 1);
            }
    }
    return out;
}

}  // namespace zorla::test
