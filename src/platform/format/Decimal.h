#pragma once
// Internal to the formats: a double as the decimal digits the original platform worked with.

#include <string>

namespace zorla::fmt {

// |value| = 0.d1d2d3... x 10^exponent, with the sign apart. Zero has no digits.
struct Decimal {
    static constexpr int precision = 15;  // significant digits a double is shown with

    std::string digits;  // '0'..'9', no leading or trailing zeros
    int exponent = 0;
    bool negative = false;

    // The double's exact binary value rounded half away from zero to `precision` significant digits.
    static Decimal fromDouble(double value);

    bool isZero() const { return digits.empty(); }
    // The digit at a position counted from the first significant one; zeros outside the digits.
    char digitAt(int i) const { return i >= 0 && i < int(digits.size()) ? digits[i] : '0'; }
    // Keeps the first `count` significant digits, rounding half away from zero. With a count of zero the value
    // becomes 0 or, from a first digit of 5 up, a 1 one place higher; below zero it becomes 0.
    void roundToSignificant(int count);
};

}  // namespace zorla::fmt
