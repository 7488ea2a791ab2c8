#pragma once
// The paper a report is laid out on, in millimetres. The size is the portrait size of the sheet; the
// orientation turns it.

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>

namespace zorla::report {

enum class Orientation { Portrait, Landscape };

struct PageSetup {
    QSizeF paperMm{210.0, 297.0};  // A4
    Orientation orientation = Orientation::Portrait;
    QMarginsF marginsMm{10.0, 10.0, 10.0, 10.0};  // left, top, right, bottom

    static PageSetup a4(Orientation o = Orientation::Portrait, QMarginsF margins = {10.0, 10.0, 10.0, 10.0})
    {
        return PageSetup{QSizeF(210.0, 297.0), o, margins};
    }

    bool isA4() const { return qFuzzyCompare(paperMm.width(), 210.0) && qFuzzyCompare(paperMm.height(), 297.0); }
    // The sheet as it lies: width and height swapped for landscape.
    QSizeF pageSizeMm() const
    {
        return orientation == Orientation::Portrait ? paperMm : paperMm.transposed();
    }
    // The printable area inside the margins, in page coordinates.
    QRectF contentRectMm() const
    {
        const QSizeF s = pageSizeMm();
        return QRectF(0, 0, s.width(), s.height()).marginsRemoved(marginsMm);
    }
};

}  // namespace zorla::report
