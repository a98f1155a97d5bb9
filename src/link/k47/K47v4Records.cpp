/*
 * Converts the packed PT word to and from MPa and degrees Celsius, and cp1251 text fields to and
 * from UTF-8, saturating values on packing where the raw PackPT would wrap them.
 */
#include "link/k47/K47v4Records.h"

#include <cmath>
#include <cstring>

#include "platform/Cp1251.h"

namespace k47v4 {

double UnpackPressure(uint32_t pt) { return PressureRaw(pt) / 10000.0; }

bool UnpackTemperature(uint32_t pt, double* celsius) {
  const uint32_t raw = TemperatureRaw(pt);
  // Raw 6315 gives (6315 - 4315) / 100 = 20.00 degrees; raw 0 must not reach the formula, which
  // would turn it into -43.15.
  if (raw == 0) return false;
  *celsius = (double(raw) - kTemperatureOffset) / 100.0;
  return true;
}

uint32_t PackPT(double pressureMPa, double celsius) {
  const double p = std::round(pressureMPa * 10000.0);
  // Clamped before the raw overload masks it: 26.2144 MPa rounds to 262144, whose low 18 bits are
  // 0, and is stored as 262143 instead.
  const uint32_t pressureRaw = p <= 0 ? 0 : p >= kPressureMask ? kPressureMask : uint32_t(p);
  const double t = std::round(celsius * 100.0) + kTemperatureOffset;
  const uint32_t maxT = (1u << (32 - kPressureBits)) - 1;
  // -43.14 degrees gives raw 1, the lowest storable value, and anything colder becomes 0; the top,
  // 16383, stands for 120.68 degrees.
  const uint32_t temperatureRaw = t < 1 ? 0 : t >= maxT ? maxT : uint32_t(t);
  return PackPT(pressureRaw, temperatureRaw);
}

std::string FieldText(const char* field, size_t n) {
  const void* end = std::memchr(field, 0, n);
  const size_t len = end ? size_t(static_cast<const char*>(end) - field) : n;
  return platform::FromCp1251(std::string_view(field, len));
}

void SetFieldText(char* field, size_t n, const std::string& utf8) {
  const std::string bytes = platform::ToCp1251(utf8);
  std::memset(field, 0, n);
  // The cut comes after the conversion, so it drops whole characters, one byte each in cp1251; a
  // text that fills the field leaves no NUL.
  std::memcpy(field, bytes.data(), bytes.size() < n ? bytes.size() : n);
}

}  // namespace k47v4
