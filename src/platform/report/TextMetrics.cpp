#include "platform/report/TextMetrics.h"

namespace zorla::report {

namespace {
constexpr double kDpi = 1200.0;
constexpr double kMmPerDot = 25.4 / kDpi;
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

const QFontMetricsF& TextMetrics::metrics(const ReportFont& f)
{
    for (const Entry& e : cache_)
        if (e.font == f)
            return *e.fm;
    cache_.push_back(Entry{f, std::make_unique<QFontMetricsF>(toQFont(f), &device_)});
    return *cache_.back().fm;
}

double TextMetrics::widthMm(const ReportFont& f, const QString& text)
{
    return metrics(f).horizontalAdvance(text) * kMmPerDot;
}

double TextMetrics::lineHeightMm(const ReportFont& f)
{
    return metrics(f).lineSpacing() * kMmPerDot;
}

QStringList TextMetrics::wrap(const ReportFont& f, const QString& text, double widthMm)
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    const QFontMetricsF& fm = metrics(f);
    const double limit = widthMm / kMmPerDot;
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(u'\r', u'\n');
    for (const QString& para : normalized.split(u'\n')) {
        QString line;
        const QStringList words = para.split(u' ');
        for (int w = 0; w < words.size(); ++w) {
            QString word = words[w];
            const QString candidate = line.isEmpty() && w == 0 ? word : line + u' ' + word;
            if (fm.horizontalAdvance(candidate) <= limit) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty()) {
                lines << line;
                line.clear();
            }
            // Cut a word that does not fit on a line of its own.
            while (fm.horizontalAdvance(word) > limit && word.size() > 1) {
                int n = 1;
                while (n < word.size() && fm.horizontalAdvance(word.left(n + 1)) <= limit)
                    ++n;
                lines << word.left(n);
                word = word.mid(n);
            }
            line = word;
        }
        lines << line;
    }
    return lines;
}

}  // namespace zorla::report
