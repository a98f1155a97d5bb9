// The small conversions of one raw 07.01 value into the text of a grid cell
// or a report column.
#include <string>

#include "arcpull/Records0701.h"
#include "arcpull/UnpackK470701.h"
#include "components/DateTimeQZ.h"
#include "components/DeviceCounter.h"
#include "platform/Convert.h"
#include "platform/FormatSettings.h"

namespace {

char Separator() { return platform::FormatSettings().DecimalSeparator; }

// `value` with exactly `width` digits, leading zeros.
std::string Padded(uint32_t value, size_t width) {
  std::string s = std::to_string(value);
  if (s.size() < width) s.insert(0, width - s.size(), '0');
  return s;
}

}  // namespace

// A date or time field as two digits. Only a year from 2100 on has more:
// it is written with all its digits rather than with a character that is
// not a digit in the tens place.
std::string TUnpackK470701::Field2(uint32_t v) const { return Padded(v, 2); }

std::string TUnpackK470701::DateTimeText(uint32_t seconds) const {
  SDeviceDateTime dt{};
  FDateTimeQZ->SecToDateTime(&seconds, &dt);
  return Field2(dt.Day) + "/" + Field2(dt.Month) + "/" + Field2(dt.Year) + " " +
         Field2(dt.Hour) + ":" + Field2(dt.Minute) + ":" + Field2(dt.Second);
}

// The hour that ends at `seconds`: the start hour is blank for the hour that
// ends at midnight.
std::string TUnpackK470701::HourPeriodText(uint32_t seconds) const {
  SDeviceDateTime dt{};
  FDateTimeQZ->SecToDateTime(&seconds, &dt);
  const uint8_t start = static_cast<uint8_t>(dt.Hour - 1);
  return Field2(dt.Day) + "/" + Field2(dt.Month) + "/" + Field2(dt.Year) + " " +
         (start >= 23 ? std::string("  ") : Field2(start)) + "-" + Field2(dt.Hour) + ":" +
         Field2(dt.Minute);
}

// The gas day that ends at `seconds`: the start day is blank on the first of
// a month (it is not carried back into the previous month).
std::string TUnpackK470701::DayPeriodText(uint32_t seconds) const {
  SDeviceDateTime dt{};
  FDateTimeQZ->SecToDateTime(&seconds, &dt);
  const uint8_t start = static_cast<uint8_t>(dt.Day - 1);
  return (start == 0 || start >= 32 ? std::string("  ") : Field2(start)) + "-" +
         Field2(dt.Day) + "/" + Field2(dt.Month) + "/" + Field2(dt.Year) + " " +
         Field2(dt.Hour) + ":" + Field2(dt.Minute);
}

std::string TUnpackK470701::TenthsText(uint32_t value) const { return components::CounterReadingText(value); }

std::string TUnpackK470701::ThousandthsText(uint32_t value) const {
  return std::to_string(value / 1000) + Separator() + Padded(value % 1000, 3);
}

std::string TUnpackK470701::PressureText(uint32_t packedPT) const {
  const uint32_t p = PackedPT{packedPT}.Pressure();
  return std::to_string(p / 10000) + Separator() + Padded(p % 10000, 4);
}

std::string TUnpackK470701::TemperatureText(uint32_t packedPT) const {
  const double c = PackedPT{packedPT}.TemperatureHundredths();
  return platform::FloatToStrFixed(c * 0.01, 7, 2);
}

// Thousandths above 999 (a damaged counter) are written with all their
// digits rather than with a character that is not a digit.
std::string TUnpackK470701::WholeThousandthsText(int32_t whole, uint32_t thousandths) const {
  return std::to_string(whole) + Separator() + Padded(thousandths, 3);
}

std::string TUnpackK470701::ViewHMS(uint32_t seconds) {
  return std::to_string(seconds / 3600) + ":" + Padded(seconds % 3600 / 60, 2) + ":" +
         Padded(seconds % 60, 2);
}
