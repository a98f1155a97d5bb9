/*
 * Builds the display strings for a channel's volume, pressure, temperature and flow by joining
 * fixed-point numbers to unit texts picked by language. Every number passes through Fixed, so one
 * precision governs them all. Nothing is remembered between calls: the caller keeps the baseline
 * and the first-display flag.
 */
#include "setupdesk/collect/ChannelTexts.h"

#include "platform/Convert.h"
#include "setupdesk/exchange/Text3.h"

namespace setupdesk {

namespace {
constexpr int kPrecision = 8;
std::string Fixed(double v, int digits) { return platform::FloatToStrFixed(v, kPrecision, digits); }
// The Russian and Ukrainian kilopascal keeps its Latin "k", as the
// corrector's own reports write it.
constexpr Text3 kCubicMetre = {" m3", " м3", " м3"};
// Ends with the opening bracket that kKilopascal closes, so the two must be used as a pair.
constexpr Text3 kMegapascal = {" MPa ( ", " МПа ( ", " МПа ( "};
constexpr Text3 kKilopascal = {" kPa )", " kПа )", " kПа )"};
constexpr Text3 kKelvin = {" K ( ", " К ( ", " К ( "};
}  // namespace

std::string VolumeNowText(uint16_t language, double volume, double baseline, bool firstDisplay, int increaseDecimals) {
  const std::string m3 = InLanguage(kCubicMetre, language);
  if (firstDisplay) return Fixed(volume, 3) + m3 + " ( --- )";
  return Fixed(volume, 3) + m3 + " ( " + Fixed(volume - baseline, increaseDecimals) + m3 + " )";
}

std::string PressureNowText(uint16_t language, double mpa) {
  return Fixed(mpa, 5) + InLanguage(kMegapascal, language) + Fixed(mpa * 1000, 2) + InLanguage(kKilopascal, language);
}

std::string TemperatureNowText(uint16_t language, double kelvin) {
  return Fixed(kelvin, 3) + InLanguage(kKelvin, language) + Fixed(kelvin - 273.15, 3) + " `C )";
}

std::string FlowNowText(uint32_t rawCount, double factor) { return Fixed(rawCount * 0.001 * factor, 3); }

// The cast drops any fraction and needs a result within int: 35791 minutes give 2147460000, just
// below the limit of 2147483647.
int RepeatIntervalMs(double minutes) { return static_cast<int>(minutes * 60 * 1000); }

}  // namespace setupdesk
