#pragma once
// A reference for fixed-point number texts, written apart from the product's
// writers: the exact decimal expansion of the binary value (integer
// arithmetic on decimal digits), rounded once, halves away from zero, at
// whichever of `decimals` decimals and `precision` significant digits keeps
// fewer digits; exactly `decimals` decimals, zeros past the precision, a
// minus only before a non-zero text, and "d.dddE<n>" when the whole part has
// more digits than the precision.
#include <string>
#include <vector>

namespace testsupport {

std::string RoundedOnceText(long double value, int precision, int decimals, char separator = '.');

// Values that stand at and around the rounding points of number texts: the
// binary neighbours (as float, double and long double) of halves of a unit
// in several decimal places and magnitudes, carries into a new digit
// (9.9999995, 0.9999995, 99999.995, ...), exact halves, and the same
// negative.
std::vector<long double> RoundingPointValues();

// The precision and decimals pairs the products write with.
struct FixedForm {
  int precision, decimals;
};
std::vector<FixedForm> FixedForms();

}  // namespace testsupport
