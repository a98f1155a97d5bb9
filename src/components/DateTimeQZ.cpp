/*
 * Converts a date-time record to and from fixed-position text and a count of seconds. Text has to
 * be read with the same ShowCentury and ShowSecond flags it was written with, since they shift or
 * drop fields. The seconds conversions work in four-year cycles that begin with the leap year,
 * then look up the month in the table the constructor fills. The pointer forms return the validity
 * check's verdict but store a result even when it is false.
 */
#include "components/DateTimeQZ.h"

#include "platform/FormatSettings.h"

namespace {

constexpr uint32_t kDay = 86400;
constexpr uint32_t kCycle = 126230400;  // four years, 1461 days
// The leap year comes first in a cycle, so year 1 starts after 366 days and the later ones 365
// days apart.
constexpr uint32_t kYearStart[4] = {0, 31622400, 63158400, 94694400};
constexpr uint32_t kLeapDay = 5097600;  // 29 February 00:00 of a leap year

// Tens first; a value above 99 gives a character after '9' in the tens place.
void PutDigits(char* p, uint8_t v) {
  p[0] = static_cast<char>(v / 10 + '0');
  p[1] = static_cast<char>(v % 10 + '0');
}

uint8_t GetDigits(std::string_view text, size_t pos) {
  auto at = [&](size_t i) { return i < text.size() ? text[i] : '0'; };
  return static_cast<uint8_t>((at(pos) - '0') * 10 + (at(pos + 1) - '0'));
}

}  // namespace

TDateTimeQZ::TDateTimeQZ() {
  // Entry 0 repeats January's start, so a record with month 0 can still index the table.
  static constexpr uint16_t kDaysBefore[13] = {0,   0,   31,  59,  90,  120, 151,
                                               181, 212, 243, 273, 304, 334};
  for (int m = 0; m < 13; ++m) MonthStart[m] = kDaysBefore[m] * kDay;
  platform::TFormatSettings& fs = platform::FormatSettings();
  fs.DateSeparator = '.';
  fs.LongDateFormat = "dd/MM/yy";
  fs.ShortDateFormat = "dd/MM/yy";
  fs.TimeSeparator = ':';
  fs.ShortTimeFormat = "HH:mm:ss";
  fs.LongTimeFormat = "HH:mm:ss";
}

bool TDateTimeQZ::CheckDateTime(const SDeviceDateTime* dt) const {
  if (dt->Day < 1 || dt->Day > 31 || dt->Month < 1 || dt->Month > 12 || dt->Hour > 23 ||
      dt->Minute > 59 || dt->Second > 59)
    return false;
  switch (dt->Month) {
    case 2: return dt->Day <= (dt->Year % 4 == 0 ? 29 : 28);
    case 4: case 6: case 9: case 11: return dt->Day <= 30;
    default: return true;
  }
}

// Returns the length without the NUL, 8 or 10, so that DateTimeToText can carry on writing over
// the NUL.
int TDateTimeQZ::WriteDate(const SDeviceDateTime* dt, char* text) const {
  const char sep = platform::FormatSettings().DateSeparator;
  int n = 0;
  PutDigits(text + n, dt->Day);
  n += 2;
  text[n++] = sep;
  PutDigits(text + n, dt->Month);
  n += 2;
  text[n++] = sep;
  if (ShowCentury) {
    PutDigits(text + n, Century);
    n += 2;
  }
  PutDigits(text + n, dt->Year);
  n += 2;
  text[n] = '\0';
  return n;
}

bool TDateTimeQZ::DateTimeToText(const SDeviceDateTime* dt, char* text) const {
  const char sep = platform::FormatSettings().TimeSeparator;
  int n = WriteDate(dt, text);
  text[n++] = ' ';
  PutDigits(text + n, dt->Hour);
  n += 2;
  text[n++] = sep;
  PutDigits(text + n, dt->Minute);
  n += 2;
  if (ShowSecond) {
    text[n++] = sep;
    PutDigits(text + n, dt->Second);
    n += 2;
  }
  text[n] = '\0';
  return CheckDateTime(dt);
}

bool TDateTimeQZ::DateToText(const SDeviceDateTime* dt, char* text) const {
  WriteDate(dt, text);
  return CheckDateTime(dt);
}

bool TDateTimeQZ::TextToDate(std::string_view text, SDeviceDateTime* dt) const {
  dt->Day = GetDigits(text, 0);
  dt->Month = GetDigits(text, 3);
  // Century digits, when present, occupy positions 6 and 7 and are skipped, not stored.
  dt->Year = GetDigits(text, ShowCentury ? 8 : 6);
  // The check covers the time fields too, which are not set here, so the caller must have filled
  // them for the result to mean anything.
  return CheckDateTime(dt);
}

bool TDateTimeQZ::TextToDateTime(std::string_view text, SDeviceDateTime* dt) const {
  const size_t shift = ShowCentury ? 2 : 0;
  // The result is ignored because the time fields are not read yet; the check at the end covers
  // the whole record.
  TextToDate(text, dt);
  dt->Hour = GetDigits(text, 9 + shift);
  dt->Minute = GetDigits(text, 12 + shift);
  dt->Second = ShowSecond ? GetDigits(text, 15 + shift) : 0;
  return CheckDateTime(dt);
}

bool TDateTimeQZ::DateTimeToSec(const SDeviceDateTime* dt, uint32_t* sec) const {
  // MonthStart has 13 entries, so a larger month would index past its end.
  if (dt->Month > 12) {
    *sec = 0;
    return false;
  }
  // Signed 64-bit arithmetic lets day 0 count as one day back instead of wrapping in the middle of
  // the sum.
  int64_t s = dt->Second + dt->Minute * 60 + dt->Hour * 3600 +
              (static_cast<int64_t>(dt->Day) - 1) * kDay + MonthStart[dt->Month];
  // MonthStart describes a non-leap year, so dates from March on need the extra day. 1 March 2004
  // gives 5097600 + 86400 within its year, plus one cycle: 131414400.
  if (dt->Month > 2 && dt->Year % 4 == 0) s += kDay;
  s += static_cast<int64_t>(dt->Year / 4) * kCycle + kYearStart[dt->Year % 4];
  *sec = static_cast<uint32_t>(s);  // modulo 2^32
  return CheckDateTime(dt);
}

bool TDateTimeQZ::SecToDateTime(const uint32_t* sec, SDeviceDateTime* dt) const {
  uint32_t t = *sec;
  const uint32_t timeOfDay = t % kDay;
  dt->Hour = static_cast<uint8_t>(timeOfDay / 3600);
  dt->Minute = static_cast<uint8_t>(timeOfDay % 3600 / 60);
  dt->Second = static_cast<uint8_t>(timeOfDay % 60);
  // The largest 32-bit count reaches year 136, so the year fits its byte.
  uint32_t year = 4 * (t / kCycle);
  t %= kCycle;
  // Tried from the last year down; no match leaves the cycle's first, leap year.
  for (int k = 3; k >= 1; --k) {
    if (t >= kYearStart[k]) {
      year += k;
      t -= kYearStart[k];
      break;
    }
  }
  dt->Year = static_cast<uint8_t>(year);
  bool leapShift = false;
  // From 29 February on, a day is taken off so that the non-leap table fits. 1 March, 5184000 into
  // the year, becomes 5097600, exactly where month 3 begins.
  if (year % 4 == 0 && t >= kLeapDay) {
    leapShift = true;
    t -= kDay;
  }
  // January starts at 0, so the search stops at month 1 at the latest.
  int month = 12;
  while (MonthStart[month] > t) --month;
  // Only 29 February is still below kLeapDay after the shift; it was looked up as the 28th and
  // gets its day back.
  if (leapShift && t < kLeapDay) t += kDay;
  dt->Month = static_cast<uint8_t>(month);
  dt->Day = static_cast<uint8_t>((t - MonthStart[month]) / kDay + 1);
  return CheckDateTime(dt);
}

std::string TDateTimeQZ::DateTimeToText(const SDeviceDateTime& dt) const {
  // The longest text, with century and seconds, takes 19 characters and the NUL. The validity
  // verdict is dropped in this form.
  char text[kDateTimeTextSize];
  DateTimeToText(&dt, text);
  return text;
}

std::string TDateTimeQZ::DateToText(const SDeviceDateTime& dt) const {
  char text[kDateTextSize];
  DateToText(&dt, text);
  return text;
}
