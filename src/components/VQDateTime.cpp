/*
 * Turns a date-time value into a signed 32-bit count of seconds.
 */
#include "components/VQDateTime.h"

#include <algorithm>
#include <climits>

TVQDateTime::TVQDateTime(QObject* owner) : QObject(owner) {}

int32_t TVQDateTime::GetSec(const QDateTime& value) {
  const long long days = value.date().toJulianDay() - QDate(2000, 1, 1).toJulianDay();
  const QTime t = value.time();
  // Summed in 64 bits before clamping: 2000-01-02 00:01:00 gives 86400 + 60 = 86460.
  const long long seconds = days * 86400 + t.hour() * 3600 + t.minute() * 60 + t.second();
  return static_cast<int32_t>(std::clamp<long long>(seconds, INT_MIN, INT_MAX));
}
