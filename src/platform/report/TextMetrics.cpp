#include "platform/report/TextMetrics.h"

#include <QTextBoundaryFinder>

#include <limits>
#include <optional>

namespace zorla::report {

namespace {
constexpr double kDpi = 1200.0;
constexpr double kMmPerDot = 25.4 / kDpi;
// Kept wrapped texts and word widths per font; past this many the font's store starts afresh.
constexpr int kMaxKept = 4096;
// How far a line's measured width may stray from the sum of its words' widths at each word junction
// (kerning against the blank): a quarter of an em, far more than any pair of the report fonts.
constexpr double kJunctionEm = 0.25;
}  // namespace

QFont toQFont(const ReportFont& f)
{
    QFont q(f.family);
    q.setPointSizeF(f.pointSize);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setStyleStrategy(QFont::PreferOutline);
    return q;
}

TextMetrics::TextMetrics() : device_(1, 1, QImage::Format_ARGB32)
{
    const int dpm = qRound(kDpi / 0.0254);
    device_.setDotsPerMeterX(dpm);
    device_.setDotsPerMeterY(dpm);
}

TextMetrics::~TextMetrics() = default;

TextMetrics::Entry& TextMetrics::entry(const ReportFont& f)
{
    if (last_ && last_->font == f)
        return *last_;
    for (const auto& e : cache_)
        if (e->font == f)
            return *(last_ = e.get());
    auto e = std::make_unique<Entry>();
    e->font = f;
    e->fm = std::make_unique<QFontMetricsF>(toQFont(f), &device_);
    e->space = e->fm->horizontalAdvance(u' ');
    cache_.push_back(std::move(e));
    return *(last_ = cache_.back().get());
}

double TextMetrics::widthMm(const ReportFont& f, const QString& text)
{
    return metrics(f).horizontalAdvance(text) * kMmPerDot;
}

double TextMetrics::lineHeightMm(const ReportFont& f)
{
    return metrics(f).lineSpacing() * kMmPerDot;
}

double TextMetrics::tabStopMm(const ReportFont& f)
{
    return metrics(f).horizontalAdvance(QStringLiteral("\t")) * kMmPerDot;
}

double TextMetrics::textHeightMm(const ReportFont& f)
{
    const QFontMetricsF& fm = metrics(f);
    return (fm.ascent() + fm.descent()) * kMmPerDot;
}

double TextMetrics::wordWidth(Entry& e, const QString& word)
{
    auto it = e.words.constFind(word);
    if (it != e.words.cend())
        return *it;
    if (e.words.size() >= kMaxKept)
        e.words.clear();
    const double w = e.fm->horizontalAdvance(word);
    e.words.insert(word, w);
    return w;
}

// The line breaking itself. Each candidate line is the line so far, a blank and the next word; its width
// is known from the words' widths up to the kerning at the junctions, so only a candidate that comes near
// the limit is measured whole (the breaks are those of measuring every candidate). A tab's width depends on
// where it stands in the line, so the words of a paragraph with tabs do not add up: its candidates are all
// measured whole.
QStringList TextMetrics::breakLines(Entry& e, const QString& text, double limit, bool& whole)
{
    QStringList lines;
    whole = true;
    const QFontMetricsF& fm = *e.fm;
    const double slack = kJunctionEm * fm.height();
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(u'\r', u'\n');
    for (const QString& para : normalized.split(u'\n')) {
        const bool tabs = para.contains(u'\t');
        QString line;
        double lineWidth = 0;  // measured, or summed from words
        double error = 0;      // how far lineWidth may be from the measured width
        const QStringList words = para.split(u' ');
        for (int w = 0; w < words.size(); ++w) {
            QString word = words[w];
            const bool first = line.isEmpty() && w == 0;
            const double estimate = first ? wordWidth(e, word) : lineWidth + e.space + wordWidth(e, word);
            const double bound = first ? 0 : tabs ? std::numeric_limits<double>::infinity() : error + 2 * slack;
            bool fits;
            bool measured = false;
            double width = estimate;
            if (estimate + bound <= limit) {
                fits = true;
            } else if (estimate - bound > limit) {
                fits = false;
            } else {
                width = fm.horizontalAdvance(first ? word : line + u' ' + word);
                measured = true;
                fits = width <= limit;
            }
            if (fits) {
                if (!first)
                    line += u' ';
                line += word;
                lineWidth = width;
                error = measured ? 0 : bound;
                continue;
            }
            if (!line.isEmpty()) {
                lines << line;
                line.clear();
            }
            // Cut a word that does not fit on a line of its own, between characters (a surrogate pair is
            // one, and so are a flag, an emoji with its skin tone or joined to others, a letter with its accents
            // written apart: the word's grapheme boundaries, found once for the whole word). After each cut the
            // rest is measured by the piece that fits and one character more, not whole: a word of a million
            // characters without a blank would be measured whole once per line. A rest whose next piece passes
            // the limit by more than the kerning slack is wider than the line; closer, the rest is measured whole.
            bool cut = wordWidth(e, word) > limit;
            std::optional<QTextBoundaryFinder> graphemes;
            if (cut)
                graphemes.emplace(QTextBoundaryFinder::Grapheme, words[w]);
            const auto next = [&](qsizetype i) {
                // The word is the end of words[w] that is left after the cuts so far.
                const qsizetype offset = words[w].size() - word.size();
                graphemes->setPosition(offset + i);
                const qsizetype boundary = graphemes->toNextBoundary();
                return boundary < 0 ? word.size() : boundary - offset;
            };
            while (cut && next(0) < word.size()) {
                qsizetype n = next(0);
                double over = 0;  // the width of the piece that fits and the next character
                while (n < word.size()) {
                    over = fm.horizontalAdvance(word.left(next(n)));
                    if (over > limit)
                        break;
                    n = next(n);
                }
                if (n == word.size() || (over <= limit + slack && fm.horizontalAdvance(word) <= limit))
                    break;
                whole = false;
                lines << word.left(n);
                word = word.mid(n);
            }
            line = word;
            lineWidth = wordWidth(e, word);
            error = 0;
        }
        lines << line;
    }
    return lines;
}

bool TextMetrics::wrapWhole(const ReportFont& f, const QString& text, double widthMm, QStringList& lines)
{
    lines.clear();
    if (text.isEmpty())
        return true;
    Entry& e = entry(f);
    const QPair<QString, double> key(text, widthMm);
    auto it = e.wrapped.constFind(key);
    if (it != e.wrapped.cend()) {
        lines = it->first;
        return it->second;
    }
    bool whole = true;
    lines = breakLines(e, text, widthMm / kMmPerDot, whole);
    if (e.wrapped.size() >= kMaxKept)
        e.wrapped.clear();
    e.wrapped.insert(key, qMakePair(lines, whole));
    return whole;
}

QStringList TextMetrics::wrap(const ReportFont& f, const QString& text, double widthMm)
{
    QStringList lines;
    wrapWhole(f, text, widthMm, lines);
    return lines;
}

}  // namespace zorla::report
