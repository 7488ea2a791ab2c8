#pragma once
// Text measurement in millimetres, independent of any screen: fonts are measured on a 1200 dpi image
// without hinting, so a layout comes out the same on every machine with the same fonts.

#include "platform/report/DisplayList.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPair>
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
    // Height of a line's letters, ascent and descent, without the leading below them.
    double textHeightMm(const ReportFont& f);
    // Distance between two tab stops: a tab in a measured text reaches the next multiple of it from the text's start.
    double tabStopMm(const ReportFont& f);
    // Breaks text into lines no wider than widthMm: at line breaks, then between words; a word wider
    // than the line is cut between characters. An empty text gives no lines. A report wraps the same
    // texts again and again (a memo column, a form's fixed texts): the lines of recent texts are kept.
    QStringList wrap(const ReportFont& f, const QString& text, double widthMm);
    // As wrap, false when a word had to be cut.
    bool wrapWhole(const ReportFont& f, const QString& text, double widthMm, QStringList& lines);

private:
    struct Entry {
        ReportFont font;
        std::unique_ptr<QFontMetricsF> fm;
        double space = 0;
        // Word widths in dots, and the wrapped lines of texts by width.
        QHash<QString, double> words;
        QHash<QPair<QString, double>, QPair<QStringList, bool>> wrapped;
    };
    Entry& entry(const ReportFont& f);
    const QFontMetricsF& metrics(const ReportFont& f) { return *entry(f).fm; }
    double wordWidth(Entry& e, const QString& word);
    QStringList breakLines(Entry& e, const QString& text, double limit, bool& whole);

    QImage device_;
    std::vector<std::unique_ptr<Entry>> cache_;
    Entry* last_ = nullptr;
};

}  // namespace zorla::report
