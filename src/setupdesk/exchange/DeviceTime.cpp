#include "setupdesk/exchange/DeviceTime.h"

#include <cstdio>

namespace setupdesk {

namespace {
constexpr uint32_t kDay = 86400;
constexpr uint32_t kFourYears = 126230400;  // 1461 days, the leap year first
constexpr uint16_t kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
}  // namespace

SDeviceDateTime SecToDateTime_adv(uint32_t seconds) {
  SDeviceDateTime dt{};
  const uint32_t timeOfDay = seconds % kDay;
  dt.Hour = static_cast<uint8_t>(timeOfDay / 3600);
  dt.Minute = static_cast<uint8_t>(timeOfDay % 3600 / 60);
  dt.Second = static_cast<uint8_t>(timeOfDay % 60);
  uint32_t year = 4 * (seconds / kFourYears);
  uint32_t day = seconds % kFourYears / kDay;  // day of the four-year block
  for (int k = 0; k < 3; ++k) {
    const uint32_t length = k == 0 ? 366 : 365;
    if (day < length) break;
    day -= length;
    ++year;
  }
  const bool leap = year % 4 == 0;
  int month = 0;
  for (; month < 11; ++month) {
    const uint32_t length = kMonthDays[month] + (month == 1 && leap ? 1 : 0);
    if (day < length) break;
    day -= length;
  }
  dt.Year = static_cast<uint8_t>(year);
  dt.Month = static_cast<uint8_t>(month + 1);
  dt.Day = static_cast<uint8_t>(day + 1);
  return dt;
}

std::string TimeNormal_adv(uint32_t seconds) {
  if (seconds == 0 || seconds == 0xFFFFFFFFu) return "--/--/-- --:--:--";
  const SDeviceDateTime dt = SecToDateTime_adv(seconds);
  char text[24];
  std::snprintf(text, sizeof text, "%02u/%02u/%02u %02u:%02u:%02u", unsigned(dt.Day), unsigned(dt.Month),
                unsigned(dt.Year % 100), unsigned(dt.Hour), unsigned(dt.Minute), unsigned(dt.Second));
  return text;
}

}  // namespace setupdesk
