#include "support/Overprint.h"

#include "platform/textprint/TextGrid.h"

#include <map>
#include <utility>

namespace zorla::test {

QStringList overprints(const textprint::TextPagePrinter& printer)
{
    QStringList out;
    int pageNo = 0;
    for (const textprint::Page& page : printer.pages()) {
        ++pageNo;
        // Cells of the text copy: a text drawn narrower than its cells moves what follows it on its line.
        const std::vector<int> starts = textprint::copyColumns(page, printer.FonteTamanhoPadrao());
        // (line, column) -> index of the record whose non-blank character holds the cell.
        std::map<std::pair<int, int>, size_t> owner;
        for (size_t r = 0; r < page.records.size(); ++r) {
            const textprint::TextRecord& rec = page.records[r];
            // Earlier record -> first and last shared column.
            std::map<size_t, std::pair<int, int>> hits;
            for (int i = 0; i < rec.text.size(); ++i) {
                if (rec.text.at(i) == QLatin1Char(' '))
                    continue;
                const std::pair<int, int> cell{rec.line, starts[r] + i};
                const auto it = owner.find(cell);
                if (it != owner.end()) {
                    auto [h, fresh] = hits.try_emplace(it->second, cell.second, cell.second);
                    if (!fresh)
                        h->second.second = cell.second;
                }
                owner[cell] = r;
            }
            for (const auto& [earlier, cols] : hits)
                out << QStringLiteral("page %1 line %2 columns %3-%4: \"%5\" under \"%6\"")
                           .arg(pageNo)
                           .arg(rec.line)
                           .arg(cols.first)
                           .arg(cols.second)
                           .arg(page.records[earlier].text.trimmed(), rec.text.trimmed());
        }
    }
    return out;
}

}  // namespace zorla::test
