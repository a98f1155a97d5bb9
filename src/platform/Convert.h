#pragma once
// The class library's number conversions: text to number raises
// EConvertError on anything that is not a number; reals use the process-wide
// decimal separator (FormatSettings) both ways.
#include <stdexcept>
#include <string>

namespace platform {

class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// 32-bit integer: optional sign, decimal digits or "$"/"0x" and hex digits,
// blanks around allowed. Raises EConvertError "'<text>' is not a valid integer
// value" for anything else or a value outside 32 bits.
int StrToInt(const std::string& text);
// The same for 64-bit integers.
long long StrToInt64(const std::string& text);
// Real: optional sign, digits with the current decimal separator, optional
// exponent; blanks around allowed. Raises EConvertError "'<text>' is not a
// valid floating point value".
long double StrToFloat(const std::string& text);
// General format with up to 15 significant digits ("1,5", "1E20", "1E-6"),
// rounded once, halves away from zero.
std::string FloatToStr(long double value);
// Fixed notation with exactly `digits` decimals (0..18) and the current
// decimal separator. The value is rounded once, on its exact binary value,
// halves away from zero, at whichever of `digits` decimals and `precision`
// (1..18) significant digits keeps fewer digits: 2.675 (binary
// 2.67499999...) at 8/2 is "2.67", 0.125 is "0.13", -0.125 "-0.13", never
// "-0.00". Decimals past the precision are zeros. Scientific
// ("1.2345679E8") when the whole part has more digits than `precision`;
// "INF", "-INF", "NAN" for values that are not finite. Every report, sheet
// and settings text with a fixed number of decimals comes from here.
std::string FloatToStrFixed(long double value, int precision, int digits);
// Exponent notation: one digit, the decimal separator, precision - 1 more
// digits (1..18 in all, trailing zeros kept), "E", the exponent's sign and at
// least `digits` (0..4) exponent digits: 0.001 at 8/3 is "1.0000000E-003".
// The digits are rounded once on the exact value, halves away from zero; "INF", "-INF", "NAN" for values
// that are not finite.
std::string FloatToStrExponent(long double value, int precision, int digits);

}  // namespace platform
