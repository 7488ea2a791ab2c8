/*
 * Carries out the checked arithmetic and decimal rounding of Currency, and turns date-time
 * readings into day counts and back. Amounts stay in integers except where a double comes in or a
 * format pattern is applied, and a result that does not fit ends in foraDoIntervalo() instead of
 * wrapping. Day counts are taken apart in partesDe(), which both leituraDe() and dataDe() use, so
 * the two agree on the day.
 */
#include "charges/Valores.h"

#include "platform/DateTime.h"
#include "platform/Error.h"
#include "platform/format/DateFormat.h"
#include "platform/format/NumberFormat.h"

#include <cmath>
#include <limits>

namespace zorla {

namespace {

constexpr qint64 kMsPorDia = 86400000;

[[noreturn]] void foraDoIntervalo()
{
    throw Error(QStringLiteral("Valor monetário fora do intervalo permitido"));
}

}  // namespace

Currency Currency::deCentavos(std::int64_t centavos)
{
    std::int64_t r = 0;
    // Signed overflow is undefined in C++, so the builtin detects it before the product is used.
    if (__builtin_mul_overflow(centavos, std::int64_t(100), &r))
        foraDoIntervalo();
    return Currency(r);
}

Currency Currency::deReais(double reais)
{
    const double u = std::round(reais * double(kEscala));  // std::round takes halves away from zero
    // 2^63 is exactly representable; anything at or beyond it (and NaN) does not fit.
    if (!(u > -9223372036854775808.0 && u < 9223372036854775808.0))
        foraDoIntervalo();
    return Currency(std::int64_t(u));
}

std::int64_t Currency::centavos() const
{
    // Division truncates toward zero, so the remainder decides the step away from it: 12350 gives
    // 123 and 50, hence 124.
    const std::int64_t q = valor_ / 100;
    const std::int64_t r = valor_ % 100;  // same sign as valor_
    if (r >= 50)
        return q + 1;
    if (r <= -50)
        return q - 1;
    return q;
}

QString Currency::formatar(const QString& padrao) const
{
    return fmt::formatFloat(padrao, reais());
}

QString Currency::toPlainString(int minDecimals) const
{
    // Negating as unsigned keeps the lowest 64-bit value valid, as it has no positive signed
    // counterpart.
    const quint64 absoluto = valor_ < 0 ? quint64(0) - quint64(valor_) : quint64(valor_);
    QString decimais = QStringLiteral("%1").arg(absoluto % 10000, 4, 10, QLatin1Char('0'));
    // Trimming starts from four padded digits: 105000 gives "5000", cut to "5" with 0 and to "50"
    // with 2.
    while (decimais.size() > minDecimals && decimais.endsWith(QLatin1Char('0')))
        decimais.chop(1);
    QString texto = QString::number(absoluto / 10000);
    if (!decimais.isEmpty())
        texto += QLatin1Char('.') + decimais;
    return valor_ < 0 ? QLatin1Char('-') + texto : texto;
}

Currency Currency::operator+(Currency outro) const
{
    std::int64_t r = 0;
    if (__builtin_add_overflow(valor_, outro.valor_, &r))
        foraDoIntervalo();
    return Currency(r);
}

Currency Currency::operator-(Currency outro) const
{
    std::int64_t r = 0;
    if (__builtin_sub_overflow(valor_, outro.valor_, &r))
        foraDoIntervalo();
    return Currency(r);
}

Currency Currency::operator-() const
{
    // Going through the checked subtraction makes the lowest value raise the error.
    return Currency(0) - *this;
}

TDateTime paraTDateTime(const QDateTime& leitura)
{
    if (!leitura.isValid())
        return 0;
    const QDateTime r = asReading(leitura);
    const double dias = double(fmt::zeroDate().daysTo(r.date()));
    const double fracao = double(r.time().msecsSinceStartOfDay()) / double(kMsPorDia);
    // Before the zero date the time is subtracted, so that truncation still finds the day:
    // 1899-12-28 18:00 is -2 and 0.75, stored as -2.75.
    return dias >= 0 ? dias + fracao : dias - fracao;
}

TDateTime paraTDateTime(const QDate& data)
{
    return data.isValid() ? double(fmt::zeroDate().daysTo(data)) : 0;
}

namespace {

// The whole days and the milliseconds of the time of a day count; false when it has no reading.
bool partesDe(TDateTime valor, double& inteiro, qint64& ms)
{
    // Must come before the integer conversions, which are undefined for NaN and huge values.
    if (!std::isfinite(valor) || std::fabs(valor) > 3.0e6)  // beyond 10000 years: no reading
        return false;
    inteiro = std::trunc(valor);
    ms = std::llround(std::fabs(valor - inteiro) * double(kMsPorDia));
    // 1.999999999 rounds to 86400000 ms, which no QTime can hold, so it becomes day 2 at midnight.
    if (ms >= kMsPorDia) {  // a fraction a hair below a whole day
        inteiro += valor < 0 ? -1 : 1;
        ms = 0;
    }
    return true;
}

}  // namespace

QDateTime leituraDe(TDateTime valor)
{
    double inteiro = 0;
    qint64 ms = 0;
    if (!partesDe(valor, inteiro, ms))
        return QDateTime();
    return makeDateTime(fmt::zeroDate().addDays(qint64(inteiro)), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

QDate dataDe(TDateTime valor)
{
    double inteiro = 0;
    qint64 ms = 0;
    return partesDe(valor, inteiro, ms) ? fmt::zeroDate().addDays(qint64(inteiro)) : QDate();
}

TDateTime parteData(TDateTime valor)
{
    // Unlike dataDe(), this never rounds up to the next day: 1.999999999 gives 1.
    return std::trunc(valor);
}

}  // namespace zorla
