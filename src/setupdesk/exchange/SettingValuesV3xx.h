#pragma once
// The values the configurator writes into a corrector below firmware 4.xx
// (type 0x0701), as the bytes of a variable write, and the comparisons that
// decide whether a setting differs from the image of the last read.
#include <array>
#include <cstdint>

namespace setupdesk::v3xx {

// An IEEE single, little-endian.
std::array<uint8_t, 4> SingleBytes(float value);
std::array<uint8_t, 4> U32Bytes(uint32_t value);

// A temperature typed in degrees Celsius as the corrector keeps it: the
// single of the typed value plus 273.15, rounded to a single again.
float KelvinOf(double celsius);

// value x scale truncated toward zero. A decimal text's value times its
// scale carries binary noise (12.3 x 1000 = 12299.999999999998): a product
// within a billionth of a whole number is that number, so a typed 12.3 is
// 12300 thousandths, never 12299.
int64_t TruncatedScaled(double value, double scale);

// The six bytes of a volume counter: the whole cubic metres (u32), then the
// thousandths (u16), both truncated: 1234.5678 gives 1234 and 567.
std::array<uint8_t, 6> VolumeBytes(double cubicMetres);

// Singles are equal when they compare equal, or when either is not a number
// (an unordered pair is never written).
bool EqualSingles(float a, float b);
// Equal at 0.01 and 0.001: the truncated hundredfold (thousandfold) values.
bool EqualAt(float a, float b, double scale);

}  // namespace setupdesk::v3xx
