#include "setupdesk/exchange/DeviceTime.h"

#include <cstdio>
#include <cstring>

namespace setupdesk {

namespace {
constexpr uint32_t kDay = 86400;
constexpr uint32_t kFourYears = 126230400;  // 1461 days, the leap year first
constexpr uint16_t kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Days of a common year before each month.
constexpr uint16_t kMonthStart[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
// Seconds from the start of a four-year block to each of its years.
constexpr uint32_t kYearStart[4] = {0, 31622400, 63158400, 94694400};
constexpr uint32_t kWeek = 604800;

// The last Sunday of `month` (31 days long) at `hour`, in the year of
// deviceClock plus n. Day 0 of the count (2000-01-01) was a Saturday.
uint32_t LastSunday(uint32_t deviceClock, int n, uint8_t month, uint8_t hour) {
  SDeviceDateTime dt{};
  dt.Day = 31;
  dt.Month = month;
  dt.Year = static_cast<uint8_t>(SecToDateTime_adv(deviceClock).Year + n);
  dt.Hour = hour;
  uint32_t t = DateTimeToSec_adv(dt);
  const uint32_t weekday = t % kWeek / kDay;  // 0 Saturday, 1 Sunday, ...
  uint32_t back = weekday + 6;
  if (back > 7) back -= 7;
  if (back < 7) t -= kDay * back;
  return t;
}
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

uint32_t DateTimeToSec_adv(const SDeviceDateTime& dt) {
  const unsigned month = dt.Month >= 1 && dt.Month <= 12 ? dt.Month - 1u : 0u;
  uint32_t t = dt.Second + 60u * dt.Minute + 3600u * dt.Hour + kDay * (dt.Day - 1u) + kDay * kMonthStart[month];
  if (month > 1 && dt.Year % 4 == 0) t += kDay;
  return t + kFourYears * (dt.Year / 4u) + kYearStart[dt.Year % 4];
}

uint32_t SetNextSummerTime(uint32_t deviceClock, int n) { return LastSunday(deviceClock, n, 3, 3); }
uint32_t SetNextWinterTime(uint32_t deviceClock, int n) { return LastSunday(deviceClock, n, 10, 4); }

void memory_copy_adv(void* dst, const void* src, uint16_t count) { std::memcpy(dst, src, count); }

std::string TimeNormal_adv(uint32_t seconds) {
  if (seconds == 0 || seconds == 0xFFFFFFFFu) return "--/--/-- --:--:--";
  const SDeviceDateTime dt = SecToDateTime_adv(seconds);
  char text[24];
  std::snprintf(text, sizeof text, "%02u/%02u/%02u %02u:%02u:%02u", unsigned(dt.Day), unsigned(dt.Month),
                unsigned(dt.Year % 100), unsigned(dt.Hour), unsigned(dt.Minute), unsigned(dt.Second));
  return text;
}

}  // namespace setupdesk
