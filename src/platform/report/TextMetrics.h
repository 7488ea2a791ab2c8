#pragma once
// Text measurement in millimetres, independent of any screen: fonts are measured on a 1200 dpi image
// without hinting, so a layout comes out the same on every machine with the same fonts.

#include "platform/report/DisplayList.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QStringList>

#include <memory>
#include <vector>

namespace zorla::report {

// The QFont a report font stands for.
QFont toQFont(const ReportFont& f);

class TextMetrics {
public:
    TextMetrics();
    ~TextMetrics();

    double widthMm(const ReportFont& f, const QString& text);
    // Distance from one line's top to the next.
    double lineHeightMm(const ReportFont& f);
    // Breaks text into lines no wider than widthMm: at line breaks, then between words; a word wider
    // than the line is cut between characters. An empty text gives no lines.
    QStringList wrap(const ReportFont& f, const QString& text, double widthMm);

private:
    const QFontMetricsF& metrics(const ReportFont& f);

    QImage device_;
    struct Entry {
        ReportFont font;
        std::unique_ptr<QFontMetricsF> fm;
    };
    std::vector<Entry> cache_;
};

}  // namespace zorla::report
