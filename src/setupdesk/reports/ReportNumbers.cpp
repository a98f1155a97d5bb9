/*
 * Turns numeric fields into report text without keeping any state.
 */
#include "setupdesk/reports/ReportNumbers.h"

#include <cmath>

#include "arcpull/UnpackK470701.h"
#include "platform/Convert.h"
#include "setupdesk/exchange/DeviceTime.h"

namespace setupdesk::reports {

std::string Fixed(long double value, int digits, int precision) {
  if (!std::isfinite(value)) return kNoNumber;
  // FloatToStrFixed takes the precision before the decimals, the reverse of this function's own
  // order.
  return platform::FloatToStrFixed(value, precision, digits);
}

long double Celsius(float kelvin) { return static_cast<long double>(kelvin) - 273.15L; }

std::string Hms(uint32_t seconds) { return TUnpackK470701::ViewHMS(seconds); }

std::string Date(uint32_t seconds) { return TimeNormal_adv(seconds); }

// The bits are reinterpreted as signed: 4294967295 prints as "-1".
std::string Signed32(uint32_t value) { return std::to_string(static_cast<int32_t>(value)); }

}  // namespace setupdesk::reports
