/*
 * Turns each printed page into one line of text that says what stands where. The observations are
 * first cut into the pieces a page would show; then each grid row of a page is classified as
 * filler, closing line, report row or observation slice, and what fits none of these is searched
 * for the sums. The entries found are kept in line order, and neighbours that continue one another
 * are joined into runs before they are written out.
 */
#include "support/PageSummary.h"

#include "printing/form/TF_CertificadoInspecao.h"
#include "platform/textprint/TextGrid.h"

#include <QRegularExpression>

namespace zorla::test {

namespace {

// Cuts characters up to U+0020 from both ends, control characters included. With nothing else in
// the text, `a` passes `b` and the length b - a + 1 is 0, which gives an empty string.
QString trimControls(const QString& s)
{
    qsizetype a = 0, b = s.size() - 1;
    while (a <= b && s.at(a).unicode() <= ' ')
        ++a;
    while (b >= a && s.at(b).unicode() <= ' ')
        --b;
    return s.mid(a, b - a + 1);
}

// One recognised line of a page. Rows and slices are numbered from 1; the other kinds keep number
// 0, which the joining of runs relies on.
struct Entry {
    enum Kind { Row, Filler, Slice, Closing, Marker } kind;
    QString label;  // observation label for slices
    int number = 0;
    int line = 0;
};

QString describeRun(const Entry& first, const Entry& last)
{
    const QString lines = first.line == last.line ? QStringLiteral("@%1").arg(first.line)
                                                  : QStringLiteral("@%1-%2").arg(first.line).arg(last.line);
    switch (first.kind) {
    case Entry::Filler:
        return QStringLiteral("fillers ") + lines;
    case Entry::Closing:
        return QStringLiteral("closing ") + lines;
    case Entry::Marker:
        return QStringLiteral("CONTINUA... ") + lines;
    case Entry::Row:
        return (first.number == last.number ? QStringLiteral("row %1").arg(first.number)
                                            : QStringLiteral("rows %1-%2").arg(first.number).arg(last.number)) +
               QLatin1Char(' ') + lines;
    case Entry::Slice:
        return (first.number == last.number
                    ? first.label + QString::number(first.number)
                    : QStringLiteral("%1%2-%1%3").arg(first.label).arg(first.number).arg(last.number)) +
               QLatin1Char(' ') + lines;
    }
    // Each kind returns above; one added without its own case would come out as an empty text.
    return {};
}

}  // namespace

QStringList pageSummary(const textprint::TextPagePrinter& printer, const SummaryLegend& legend)
{
    // The slices of every observation.
    QList<QPair<QString, QStringList>> slices;
    QList<QStringList> paddedSlices;  // beside slices, one entry per observation
    // `sliceLength` must be above zero, since the cutting loop advances by it. Empty pieces stay
    // in the list, so that the pieces after them keep their numbers.
    for (const auto& [label, observation] : legend.observations) {
        const QString text = legend.prefix + observation;
        QStringList pieces;
        for (qsizetype i = 0; i < text.size(); i += legend.sliceLength)
            pieces << RetiraQuebraLinha(trimControls(text.mid(i, legend.sliceLength)));
        // The last piece as the layouts that pad it with "X" to the slice length print it.
        QStringList padded;
        // With 250 characters and slices of 120 the last piece has 10, and 110 padding characters
        // are added. A text that divides evenly has no short piece, so its entry stays empty.
        if (!text.isEmpty() && text.size() % legend.sliceLength != 0) {
            const QString last = text.mid(text.size() - text.size() % legend.sliceLength);
            padded << RetiraQuebraLinha(trimControls(last + QString(legend.sliceLength - last.size(), legend.padding)));
        }
        slices.append({label, pieces});
        paddedSlices.append(padded);
    }
    // The character checks at both ends keep the two formats apart: "1.600,000" is no quantity,
    // because a digit follows its second decimal, and "160,00" has too few decimals for a weight.
    static const QRegularExpression weight(QStringLiteral("(?<![\\d.,])\\d{1,3}(?:\\.\\d{3})*,\\d{3}(?![\\d])"));
    static const QRegularExpression quantity(QStringLiteral("(?<![\\d.,])\\d{1,3}(?:\\.\\d{3})*,\\d{2}(?![\\d])"));

    QStringList out;
    int pageNo = 0;
    for (const textprint::Page& page : printer.pages()) {
        ++pageNo;
        const QStringList grid = textprint::gridRows(page, printer.TamanhoQteLinhas(), printer.TamanhoQteColunas(),
                                                     printer.FonteTamanhoPadrao());
        std::vector<Entry> entries;
        QString weightSum, quantitySum;
        for (int i = 0; i < grid.size(); ++i) {
            QString text = grid[i];
            const int line = i + 1;
            // "CONTINUA..." is reported on its own; the rest of its line is read without it.
            const qsizetype marker = text.indexOf(QLatin1String("CONTINUA..."));
            // Eleven blanks for eleven characters, so the texts on either side do not run
            // together.
            if (marker >= 0)
                text.replace(marker, 11, QString(11, QLatin1Char(' ')));
            text = text.trimmed();
            // The first test that fits decides, so the order matters. A legend with "*" among its
            // fillers gets an all-asterisk line as filler, not as closing, and a slice that begins
            // with a row's description is reported as that row.
            const auto classify = [&]() {
                if (text.isEmpty())
                    return;
                if (text.size() >= 20)
                    for (const QChar c : legend.fillers)
                        if (text.count(c) == text.size()) {
                            entries.push_back({Entry::Filler, {}, 0, line});
                            return;
                        }
                if (text.count(QLatin1Char('*')) >= 20 &&
                    text.count(QLatin1Char('*')) + text.count(QLatin1Char(' ')) == text.size()) {
                    entries.push_back({Entry::Closing, {}, 0, line});
                    return;
                }
                // With "CARNE" and "CARNE BOVINA" in the legend, a line "CARNE BOVINA 10,000" fits
                // both and the longer one wins. Of two equal descriptions the first keeps the
                // line.
                int best = -1;
                for (int r = 0; r < legend.rows.size(); ++r) {
                    const QString& d = legend.rows[r];
                    if (!d.isEmpty() && text.startsWith(d) &&
                        (text.size() == d.size() || text.at(d.size()) == QLatin1Char(' ')) &&
                        (best < 0 || d.size() > legend.rows[best].size()))
                        best = r;
                }
                if (best >= 0) {
                    entries.push_back({Entry::Row, {}, best + 1, line});
                    return;
                }
                for (qsizetype o = 0; o < slices.size(); ++o) {
                    const QStringList& pieces = slices[o].second;
                    // Finds the first equal piece, so a piece whose text repeats an earlier one is
                    // reported under the earlier number.
                    qsizetype k = pieces.indexOf(text);
                    if (k < 0 && paddedSlices[o].contains(text))
                        k = pieces.size() - 1;
                    if (k >= 0) {
                        entries.push_back({Entry::Slice, slices[o].first, int(k) + 1, line});
                        return;
                    }
                }
                // Reached only by lines that fit nothing above, so a report row's own weight is
                // never taken for the sum. The first match from the top of the page stays.
                if (weightSum.isEmpty()) {
                    const auto m = weight.match(text);
                    if (m.hasMatch())
                        weightSum = m.captured();
                }
                if (quantitySum.isEmpty()) {
                    const auto m = quantity.match(text);
                    if (m.hasMatch())
                        quantitySum = m.captured();
                }
            };
            classify();
            // Added after the line's own entry, so it also ends a run that would go on to the next
            // line.
            if (marker >= 0)
                entries.push_back({Entry::Marker, {}, 0, line});
        }
        QStringList parts;
        for (size_t a = 0; a < entries.size();) {
            size_t b = a;
            while (b + 1 < entries.size() && entries[b + 1].kind == entries[a].kind &&
                   entries[b + 1].label == entries[a].label && entries[b + 1].line == entries[b].line + 1 &&
                   (entries[a].kind == Entry::Filler || entries[a].kind == Entry::Closing ||
                    entries[b + 1].number == entries[b].number + 1))
                ++b;
            parts << describeRun(entries[a], entries[b]);
            a = b + 1;
        }
        parts << QStringLiteral("sums %1 / %2")
                     .arg(weightSum.isEmpty() ? QStringLiteral("?") : weightSum,
                          quantitySum.isEmpty() ? QStringLiteral("?") : quantitySum);
        out << QStringLiteral("page %1: ").arg(pageNo) + parts.join(QStringLiteral("; "));
    }
    return out;
}

}  // namespace zorla::test
