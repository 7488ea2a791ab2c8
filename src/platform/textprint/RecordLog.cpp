/*
 * Walks the pages and their records in stored order and writes the fields as recorded, with no
 * layout applied.
 */
#include "platform/textprint/RecordLog.h"

namespace zorla::textprint {

QString renderRecords(const TextPagePrinter& printer)
{
    QString out;
    const auto& pages = printer.pages();
    for (std::size_t p = 0; p < pages.size(); ++p) {
        out += QStringLiteral("--- page %1 ---\n").arg(p + 1);
        for (const auto& r : pages[p].records) {
            // The pitch and the text go in through one two-string arg(), so a "%5" inside the text
            // stays literal.
            out += QStringLiteral("%1:%2 flags %3 %4 \"%5\"")
                       .arg(r.line)
                       .arg(r.column)
                       .arg(r.flags)
                       .arg(pitchName(r.pitch), r.text);
            if (r.color.isValid())
                out += u' ' + r.color.name();
            out += u'\n';
        }
    }
    return out;
}

}  // namespace zorla::textprint
