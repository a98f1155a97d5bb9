#include "basebrowse/ArchiveValueTexts.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "components/DateTimeQZ.h"
#include "platform/Convert.h"
#include "platform/FormatSettings.h"

namespace basebrowse {

namespace {

char Separator() { return platform::FormatSettings().DecimalSeparator; }

// '0' + b / 10 and '0' + b mod 10: a byte of 100 or more shows a non-digit
// first, as the devices' own displays do.
void AppendTwo(std::string& s, uint8_t b) {
  s += char('0' + b / 10);
  s += char('0' + b % 10);
}

// "dd/mm/yy" of a device date.
void AppendDate(std::string& text, const SDeviceDateTime& dt) {
  AppendTwo(text, dt.Day);
  text += '/';
  AppendTwo(text, dt.Month);
  text += '/';
  AppendTwo(text, dt.Year);
}

SDeviceDateTime Split(uint32_t seconds) {
  static const TDateTimeQZ converter;
  SDeviceDateTime dt{};
  converter.SecToDateTime(&seconds, &dt);
  return dt;
}

}  // namespace

std::string ViewHMS(uint64_t s) {
  std::string text = std::to_string(s / 3600);
  text += ':';
  AppendTwo(text, uint8_t(s % 3600 / 60));
  text += ':';
  AppendTwo(text, uint8_t(s % 60));
  return text;
}

namespace {

// Digits of |v| written at p; returns the end.
char* Digits(char* p, uint64_t v) { return std::to_chars(p, p + 20, v).ptr; }

uint64_t Magnitude(int64_t v) { return v < 0 ? 0 - uint64_t(v) : uint64_t(v); }

constexpr uint64_t kTens[] = {1,
                              10,
                              100,
                              1000,
                              10000,
                              100000,
                              1000000,
                              10000000,
                              100000000,
                              1000000000,
                              10000000000,
                              100000000000,
                              1000000000000,
                              10000000000000,
                              100000000000000,
                              1000000000000000,
                              10000000000000000,
                              100000000000000000,
                              1000000000000000000};

// "-" for a negative value, |v| / 10^n, and with n of 1 or more the
// separator and n digits of |v| mod 10^n, at p; returns the end.
char* Scaled(char* p, int64_t v, int n) {
  const uint64_t m = Magnitude(v);
  if (v < 0) *p++ = '-';
  p = Digits(p, m / kTens[n]);
  if (n == 0) return p;
  *p++ = Separator();
  uint64_t rest = m % kTens[n];
  for (int i = n - 1; i >= 0; --i, rest /= 10) p[i] = char('0' + rest % 10);
  return p + n;
}

}  // namespace

std::string TenthsText(int64_t v) {
  char text[32];
  return std::string(text, Scaled(text, v, 1));
}

std::string TenthsDigitText(int64_t v) { return TenthsText(v); }

std::string CounterCellText(uint32_t reading, int64_t increment) {
  std::string text = CounterReadingText(reading);
  char rest[32];
  char* p = rest;
  *p++ = ' ';
  *p++ = '(';
  p = Scaled(p, increment, 1);
  *p++ = ')';
  *p++ = ' ';
  return text.append(rest, p);
}

std::string HundredthsText(int64_t v) {
  char text[32];
  return std::string(text, Scaled(text, v, 2));
}

std::string TemperatureText(uint32_t w) { return HundredthsText(TemperatureHundredths(w)); }

std::string PressureText(uint32_t w) {
  char text[32];
  return std::string(text, Scaled(text, PressureRaw(w), 4));
}

std::string DayPeriodText(uint32_t s) {
  const SDeviceDateTime dt = Split(s);
  std::string text;
  const uint8_t previous = uint8_t(dt.Day - 1);
  if (previous >= 1 && previous <= 31) AppendTwo(text, previous);
  else text += "  ";
  text += '-';
  AppendTwo(text, dt.Day);
  text += '/';
  AppendTwo(text, dt.Month);
  text += '/';
  AppendTwo(text, dt.Year);
  text += ' ';
  AppendTwo(text, dt.Hour);
  text += ':';
  AppendTwo(text, dt.Minute);
  return text;
}

std::string HourPeriodText(uint32_t s) {
  const SDeviceDateTime dt = Split(s);
  std::string text;
  AppendDate(text, dt);
  text += ' ';
  const uint8_t previous = uint8_t(dt.Hour - 1);
  if (previous < 23) AppendTwo(text, previous);
  else text += "  ";
  text += '-';
  AppendTwo(text, dt.Hour);
  text += ':';
  AppendTwo(text, dt.Minute);
  return text;
}

std::string DateTimeText(uint32_t s) {
  if (s == 0 || s == 0xFFFFFFFFu) return "--/--/-- --:--:--";
  const SDeviceDateTime dt = Split(s);
  std::string text;
  AppendDate(text, dt);
  text += ' ';
  AppendTwo(text, dt.Hour);
  text += ':';
  AppendTwo(text, dt.Minute);
  text += ':';
  AppendTwo(text, dt.Second);
  return text;
}

std::string StatusText(uint16_t status) {
  if ((status >> 8) != 0xAA) return "";
  static const char kLetters[] = "OAPTQKC";
  std::string text;
  for (int bit = 0; bit < 7; ++bit) {
    if (status & (1u << bit)) text += kLetters[bit];
    else text += "  ";
  }
  if (status & 0x80u) text += 'H';
  return text;
}

std::string FixedText(double value, int precision, int decimals) {
  // A value a float holds (an hour's K factor) between 0.001 and 10000 is
  // rounded in integers: scaled by a power of ten up to 10^12 it stays
  // exact in a long double (24 bits of the float and 28 of 5^12), so one
  // rounding, half away from zero, at whichever of the precision and the
  // decimals keeps fewer digits, gives the general writer's text.
  const long double a = std::fabs(static_cast<long double>(value));
  const long double thousandths = a * 1000.0L;  // exact for a float's value
  if (value == double(float(value)) && precision >= 1 && precision <= 18 && decimals >= 0 && decimals <= 12 &&
      thousandths >= 1.0L && thousandths < 10000000.0L) {
    int digits = -2;  // of the whole part: a lies in [10^(digits-1), 10^digits)
    while (digits < 4 && thousandths >= static_cast<long double>(kTens[digits + 3])) ++digits;
    // Decimals kept by the rounding; the precision must leave room for a
    // carry into a new whole digit, or the general writer's exponent form
    // could be due.
    const int scale = std::min(precision - digits, decimals);
    if (precision - digits >= 1) {
      const uint64_t rounded = static_cast<uint64_t>(std::roundl(a * static_cast<long double>(kTens[scale])));
      // Below 10^(digits + 1 + decimals) <= 10^17: it fits.
      const int64_t shown = static_cast<int64_t>(rounded * kTens[decimals - scale]);
      char text[48];
      return std::string(text, Scaled(text, value < 0 ? -shown : shown, decimals));
    }
  }
  return platform::FloatToStrFixed(value, precision, decimals);
}

}  // namespace basebrowse
