/*
 * Turns setting values into the little-endian bytes of a variable write and judges whether two
 * settings count as equal. VolumeBytes gets its thousandths from TruncatedScaled, so a counter has
 * the same protection against binary noise as any scaled value.
 */
#include "setupdesk/exchange/SettingValuesV3xx.h"

#include <cmath>

#include "platform/ByteOrder.h"

namespace setupdesk::v3xx {

std::array<uint8_t, 4> SingleBytes(float value) {
  std::array<uint8_t, 4> out;
  platform::StoreLeF32(out.data(), value);
  return out;
}

std::array<uint8_t, 4> U32Bytes(uint32_t value) {
  std::array<uint8_t, 4> out;
  platform::StoreLe32(out.data(), value);
  return out;
}

float KelvinOf(double celsius) { return float(double(float(celsius)) + 273.15); }

int64_t TruncatedScaled(double value, double scale) {
  const double product = value * scale;
  const double nearest = std::nearbyint(product);
  // The tolerance is 1e-9 up to a product of 1 and grows with it beyond: at 12300 it is about
  // 0.0000123.
  if (std::fabs(product - nearest) <= 1e-9 * std::fmax(1.0, std::fabs(product))) return int64_t(nearest);
  return int64_t(std::trunc(product));
}

std::array<uint8_t, 6> VolumeBytes(double cubicMetres) {
  const int64_t thousandths = TruncatedScaled(cubicMetres, 1000.0);
  const int64_t whole = thousandths / 1000;
  std::array<uint8_t, 6> out;
  platform::StoreLe32(out.data(), uint32_t(whole));
  platform::StoreLe16(out.data() + 4, uint16_t(thousandths - 1000 * whole));
  return out;
}

bool EqualSingles(float a, float b) { return std::isunordered(a, b) || a == b; }

bool EqualAt(float a, float b, double scale) {
  if (std::isunordered(a, b)) return true;
  // At scale 100, 1.234 and 1.238 both give 123 and are equal, while 1.238 and 1.242 give 123 and
  // 124.
  return std::trunc(double(a) * scale) == std::trunc(double(b) * scale);
}

}  // namespace setupdesk::v3xx
