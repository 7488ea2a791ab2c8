#include "platform/format/Decimal.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace zorla::fmt {

Decimal Decimal::fromDouble(double value)
{
    Decimal d;
    d.negative = std::signbit(value);
    if (value == 0 || !std::isfinite(value))
        return d;
    // Forty digits after the point are far more than a tie at the 16th digit needs to be seen exactly.
    char buf[80];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 40);
    const std::string text(buf, res.ptr);  // d.ddd...e[+-]xx, independent of the C locale
    const auto e = text.find('e');
    d.digits = text.substr(0, 1) + text.substr(2, e - 2);
    d.exponent = std::atoi(text.c_str() + e + 1) + 1;
    d.roundToSignificant(precision);
    return d;
}

void Decimal::roundToSignificant(int count)
{
    if (count < 0 || isZero()) {
        digits.clear();
        exponent = 0;
        return;
    }
    if (count < int(digits.size())) {
        const bool up = digits[count] >= '5';
        digits.resize(count);
        if (up) {
            int i = count - 1;
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i < 0) {
                digits.insert(digits.begin(), '1');
                ++exponent;
            } else {
                ++digits[i];
            }
        }
    }
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    if (digits.empty())
        exponent = 0;
}

}  // namespace zorla::fmt
