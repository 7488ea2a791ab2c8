#pragma once
// Currency: money as a signed count of ten-thousandths (four decimals), exact in addition, subtraction and
// comparison. The PIX builders take their amounts in it.

#include <QString>

#include <compare>

namespace zorla {

class Currency {
public:
    constexpr Currency() = default;
    // From a count of ten-thousandths: fromRaw(105000) is 10.5.
    static constexpr Currency fromRaw(qint64 tenThousandths)
    {
        Currency c;
        c.raw_ = tenThousandths;
        return c;
    }
    constexpr qint64 raw() const { return raw_; }

    // Whole cents, a half rounded away from zero (10.12345 gives 1012, 0.005 gives 1, -0.005 gives -1).
    constexpr qint64 cents() const
    {
        const qint64 rest = raw_ % 100;  // -99..99, the sign of raw_
        return raw_ / 100 + (rest >= 50 ? 1 : rest <= -50 ? -1 : 0);
    }

    // The amount with a point before its decimals, no thousands separators, and at least minDecimals but no
    // more decimals than it holds: 10.5 and 100 with 0, 10.50 and 100.00 with 2, -0.0001 with either.
    QString toPlainString(int minDecimals = 0) const
    {
        const quint64 absoluto = raw_ < 0 ? quint64(0) - quint64(raw_) : quint64(raw_);
        QString decimais = QStringLiteral("%1").arg(absoluto % 10000, 4, 10, QLatin1Char('0'));
        while (decimais.size() > minDecimals && decimais.endsWith(QLatin1Char('0')))
            decimais.chop(1);
        QString texto = QString::number(absoluto / 10000);
        if (!decimais.isEmpty())
            texto += QLatin1Char('.') + decimais;
        return raw_ < 0 ? QLatin1Char('-') + texto : texto;
    }

    friend constexpr auto operator<=>(Currency, Currency) = default;
    friend constexpr Currency operator+(Currency a, Currency b) { return fromRaw(a.raw_ + b.raw_); }
    friend constexpr Currency operator-(Currency a, Currency b) { return fromRaw(a.raw_ - b.raw_); }

private:
    qint64 raw_ = 0;
};

}  // namespace zorla
