#pragma once
// Numbers to text and back, by the original platform's rules (FormatFloat, FloatToStr, StrToFloat, StrToInt).
//
// Rounding. A double is first taken at 15 significant digits, the precision the original showed for it, and
// that decimal representation is rounded half away from zero. So 2.675 with "0.00" gives "2,68" although the
// binary double lies just below 2.675.
//
// Not-a-number and the infinities print as "NAN", "INF" and "-INF".

#include "platform/format/ConversionError.h"
#include "platform/format/FormatSettings.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace zorla::fmt {

// Formats value with a pattern of up to three sections, "positive;negative;zero":
//   0      a digit, printed even when it is a leading or trailing zero
//   #      a digit, printed only when significant
//   .      the first one places the decimal separator (printed only when decimals follow); later ones are ignored
//   ,      anywhere in the section turns on thousands grouping of the integer part; prints nothing itself
//   E+ E- e+ e-  scientific notation; up to four 0 after it set the exponent's minimum digits; "E+" always
//          prints the exponent's sign, "E-" only a minus
//   "..." '...'  literal text; any other character is copied as it stands
// Integer digits beyond the pattern's placeholders all print at the first one ("00" on 123 gives "123").
// The negative section prints the value without its sign; when it is absent or empty the positive section is
// used with a leading "-" (before any literal: "Total:,0" on -3 gives "-Total:3"). A value that rounds to
// zero is zero: it takes the zero section (or the positive one) and never prints "-0,00".
// An empty pattern, or a value with more than 18 integer digits outside scientific notation, gives floatToStr.
// Examples (Brazilian settings): ",0.000" on 1234.5 gives "1.234,500"; "00" on 3 gives "03";
// "#,##0.00;(#,##0.00)" on -1234.5 gives "(1.234,50)".
QString formatFloat(const QString& pattern, double value);
QString formatFloat(const QString& pattern, double value, const FormatSettings& settings);

// The general format with 15 significant digits and no trailing zeros ("1234,5", "0,333333333333333").
// Scientific notation when the integer part has more than 15 digits or the value is below 0.00001
// ("1E15", "1,5E-6"); zero is "0".
QString floatToStr(double value);
QString floatToStr(double value, const FormatSettings& settings);

// Reads [blanks][sign]digits[decimal separator digits][E|e[sign]digits][blanks], with the settings' decimal
// separator only: "." (unless it is the separator), thousands separators and other blanks than spaces are
// refused. At least one mantissa digit ("1," and ",5" are fine). Throws ConversionError
// "'<text>' não é um número válido", also when the value overflows a double.
double strToFloat(const QString& text);
double strToFloat(const QString& text, const FormatSettings& settings);
std::optional<double> tryStrToFloat(const QString& text);
std::optional<double> tryStrToFloat(const QString& text, const FormatSettings& settings);

// Reads [spaces][sign]digits, or hexadecimal after "$" or "0x" ("$FF", "-0x10"). No trailing blanks.
// The decimal value must fit; a hexadecimal one may use all the bits ("$FFFFFFFF" is -1).
// Throws ConversionError "'<text>' não é um número inteiro válido".
int strToInt(const QString& text);
std::optional<int> tryStrToInt(const QString& text);
std::int64_t strToInt64(const QString& text);
std::optional<std::int64_t> tryStrToInt64(const QString& text);

}  // namespace zorla::fmt
