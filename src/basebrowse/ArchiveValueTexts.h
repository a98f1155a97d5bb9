#pragma once
// The texts of the raw values a 0B01 archive keeps: counters in tenths of a
// cubic metre, durations in seconds, the packed pressure-temperature word,
// times in seconds since 2000, an hour's status word. The viewer, the
// single-device reports and the group report all write these values through
// this one unit, so the screen and the paper read alike. Every function
// builds one short text, keeps no state and accepts any value; the decimal
// separator is the deliverable's (platform::FormatSettings).
#include <cstdint>
#include <string>

#include "components/DeviceCounter.h"

namespace basebrowse {

// Hours unpadded (not limited to 24), ":", minutes, ":", seconds.
std::string ViewHMS(uint64_t seconds);
// "-" for a negative value, |v / 10|, the separator, |v mod 10|: -5 is "-0.5".
std::string TenthsText(int64_t tenths);
std::string TenthsDigitText(int64_t tenths);
// "-" for a negative value, |v / 100|, the separator, two digits of |v mod 100|.
std::string HundredthsText(int64_t hundredths);
// Temperature of a packed word in degrees Celsius, two decimals; a word
// without a temperature (t = 0) gives 0.00.
std::string TemperatureText(uint32_t packedPT);
// Pressure of a packed word in MPa, four decimals; only the low 18 bits count.
std::string PressureText(uint32_t packedPT);
// A day record's end as "dd-dd/mm/yy hh:mm" (the previous day first, two
// blanks when there is none).
std::string DayPeriodText(uint32_t seconds);
// An hour record's end as "dd/mm/yy hh-hh:mm" (the previous hour, two blanks
// at midnight).
std::string HourPeriodText(uint32_t seconds);
// A counter's reading in tenths, unsigned (components/DeviceCounter.h).
using components::CounterReadingText;
// A counter cell of the viewer's hour, day and month pages: the reading, a
// blank, the increment over the record before in round brackets, a blank.
std::string CounterCellText(uint32_t reading, int64_t increment);
// "dd/mm/yy hh:mm:ss"; 0 and 0xFFFFFFFF give "--/--/-- --:--:--".
std::string DateTimeText(uint32_t seconds);

// Status letters of an hour's 16-bit status word: for a word whose high byte
// is 0xAA, "O", "A", "P", "T", "Q", "K", "C" for bits 0 to 6 (two blanks for
// a clear bit), then "H" when bit 7 is set; any other high byte gives "".
std::string StatusText(uint16_t status);

// Parts of a packed pressure-temperature word, as the pages sum them.
inline uint32_t PressureRaw(uint32_t packedPT) { return packedPT & 0x3FFFFu; }
inline uint32_t TemperatureCode(uint32_t packedPT) { return packedPT >> 18; }
inline bool HasTemperature(uint32_t packedPT) { return TemperatureCode(packedPT) != 0; }
// Hundredths of a degree Celsius; 0 without a temperature.
inline int32_t TemperatureHundredths(uint32_t packedPT) {
  return HasTemperature(packedPT) ? int32_t(TemperatureCode(packedPT)) - 4315 : 0;
}

// Fixed notation of the journals: rounded once to `decimals` after the point
// or `precision` significant digits, whichever keeps fewer, written with
// exactly `decimals` after the separator; exponent form when the integer part
// has more than `precision` digits.
std::string FixedText(double value, int precision, int decimals);

}  // namespace basebrowse
