#include "basebrowse/ArchiveValueTexts.h"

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

std::string TenthsText(int64_t v) {
  std::string text = v < 0 ? "-" : "";
  const int64_t whole = int64_t(v) / 10, rest = int64_t(v) % 10;
  text += std::to_string(whole < 0 ? -whole : whole);
  text += Separator();
  text += char('0' + (rest < 0 ? -rest : rest));
  return text;
}

std::string TenthsDigitText(int64_t v) { return TenthsText(v); }

std::string CounterCellText(int64_t reading, int64_t increment) {
  return TenthsText(reading) + " (" + TenthsText(increment) + ") ";
}

std::string HundredthsText(int64_t v) {
  std::string text = v < 0 ? "-" : "";
  const int64_t whole = int64_t(v) / 100, rest = int64_t(v) % 100;
  text += std::to_string(whole < 0 ? -whole : whole);
  text += Separator();
  AppendTwo(text, uint8_t(rest < 0 ? -rest : rest));
  return text;
}

std::string TemperatureText(uint32_t w) { return HundredthsText(TemperatureHundredths(w)); }

std::string PressureText(uint32_t w) {
  const uint32_t p = PressureRaw(w);
  std::string text = std::to_string(p / 10000);
  text += Separator();
  const uint32_t rest = p % 10000;
  text += char('0' + rest / 1000);
  text += char('0' + rest / 100 % 10);
  text += char('0' + rest / 10 % 10);
  text += char('0' + rest % 10);
  return text;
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
  return platform::FloatToStrFixed(value, precision, decimals);
}

}  // namespace basebrowse
