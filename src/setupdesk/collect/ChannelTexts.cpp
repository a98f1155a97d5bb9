#include "setupdesk/collect/ChannelTexts.h"

#include "platform/Convert.h"

namespace setupdesk {

namespace {
constexpr int kPrecision = 8;
std::string Fixed(double v, int digits) { return platform::FloatToStrFixed(v, kPrecision, digits); }
}  // namespace

std::string VolumeNowText(double volume, double baseline, bool firstDisplay, int increaseDecimals) {
  if (firstDisplay) return Fixed(volume, 3) + " м3 ( --- )";
  return Fixed(volume, 3) + " м3" + " ( " + Fixed(volume - baseline, increaseDecimals) + " м3 )";
}

std::string PressureNowText(double mpa) { return Fixed(mpa, 5) + " МПа ( " + Fixed(mpa * 1000, 2) + " kПа )"; }

std::string TemperatureNowText(double kelvin) {
  return Fixed(kelvin, 3) + " К ( " + Fixed(kelvin - 273.15, 3) + " `C )";
}

std::string FlowNowText(uint32_t rawCount, double factor) { return Fixed(rawCount * 0.001 * factor, 3); }

int RepeatIntervalMs(double minutes) { return static_cast<int>(minutes * 60 * 1000); }

}  // namespace setupdesk
