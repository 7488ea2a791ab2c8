#pragma once
// The two value types of the boleto and PIX component: money and dates.
//
// Currency: money as a signed 64-bit count of ten-thousandths (four decimals), the way the component's
// records, bar codes and files hold amounts. Addition, subtraction and comparison are exact. The amount in
// whole cents rounds a half away from zero (0,0050 is 1 cent, 0,0049 is none). Money prints through
// fmt::formatFloat ("#,##0.00", "R$ #,##0.00"): its rounding at 15 significant digits keeps every
// four-decimal amount below 10^11 exact.
//
// TDateTime: a date-time as a double counting days since 1899-12-30 (fmt::zeroDate()), the fraction being
// the time of day; 0 means no date wherever the component tests a date. Before the zero date the whole part
// counts back and the fraction still adds the time (-1.25 is 1899-12-29 06:00). It converts to and from the
// library's date-time readings (platform/DateTime.h), so no daylight-saving rule ever moves a date.
// "Now" and "today" come from the clock of the library's application object, which tests fix.
//
// This header stands alone: it needs only Qt and the platform's formats.

#include <QDateTime>
#include <QString>

#include <compare>
#include <cstdint>

namespace zorla {

class Currency {
public:
    static constexpr std::int64_t kEscala = 10000;  // ten-thousandths in one real

    constexpr Currency() = default;
    // An amount given in ten-thousandths (Currency::deUnidades(12345) is R$ 1,2345).
    static constexpr Currency deUnidades(std::int64_t decimosDeMilesimo) { return Currency(decimosDeMilesimo); }
    // An amount given in cents.
    static Currency deCentavos(std::int64_t centavos);
    // A double in reais, rounded to four decimals, a half away from zero. Raises zorla::Error when the value
    // is not a number or lies outside the type's range.
    static Currency deReais(double reais);

    constexpr std::int64_t unidades() const { return valor_; }
    double reais() const { return double(valor_) / double(kEscala); }
    // Whole cents, a half away from zero (1,2350 gives 124; -1,2350 gives -124).
    std::int64_t centavos() const;

    // Text through fmt::formatFloat with the process's format settings ("#,##0.00" gives "1.234,50").
    QString formatar(const QString& padrao) const;
    // The amount with a point before its decimals, no thousands separators, and at least minDecimals but no
    // more decimals than it holds: 10.5 and 100 with 0, 10.50 and 100.00 with 2, -0.0001 with either.
    QString toPlainString(int minDecimals = 0) const;

    // Exact; raises zorla::Error when the result leaves the 64-bit range.
    Currency operator+(Currency outro) const;
    Currency operator-(Currency outro) const;
    Currency operator-() const;
    Currency& operator+=(Currency outro) { return *this = *this + outro; }
    Currency& operator-=(Currency outro) { return *this = *this - outro; }
    constexpr auto operator<=>(const Currency&) const = default;

private:
    constexpr explicit Currency(std::int64_t valor) : valor_(valor) {}
    std::int64_t valor_ = 0;
};

using TDateTime = double;

// The day count of a reading (its own date and time fields, whatever its Qt::TimeSpec); an invalid QDateTime
// gives 0, no date.
TDateTime paraTDateTime(const QDateTime& leitura);
TDateTime paraTDateTime(const QDate& data);
// The reading of a day count, to the millisecond (a fraction that rounds to a whole day moves to the next).
QDateTime leituraDe(TDateTime valor);
// The date of that reading, without building it (an invalid QDate where there is no reading).
QDate dataDe(TDateTime valor);
// The date part: the time of day cut off (toward zero, as the day count's whole part).
TDateTime parteData(TDateTime valor);
// The application object's clock as a day count, and its date part.
TDateTime agora();
TDateTime hoje();

}  // namespace zorla
