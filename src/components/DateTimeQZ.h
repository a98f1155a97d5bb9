#pragma once
// Conversions of the instruments' date-time record to and from fixed-layout
// texts and to and from seconds since 2000-01-01 00:00:00 (no time zone,
// every year divisible by 4 a leap year). Constructing one also sets the
// deliverable's date and time formats, so dates printed through
// platform::FormatDateTime look like the device texts.
#include <cstdint>
#include <string>
#include <string_view>

#include "components/DeviceDateTime.h"

class TDateTimeQZ {
 public:
  // Buffer sizes the text writers need, NUL included.
  static constexpr int kDateTimeTextSize = 20;
  static constexpr int kDateTextSize = 11;

  TDateTimeQZ();

  // Declared defaults of the first two were never applied: a new object has
  // Century 0 and ShowCentury off, as every instance in the suite runs.
  uint8_t Century = 0;
  bool ShowCentury = false;
  // MonthStart[m]: second of a non-leap year at which month m begins; [0] is 0.
  uint32_t MonthStart[13];
  bool ShowSecond = false;

  bool CheckDateTime(const SDeviceDateTime* dt) const;

  // "DD.MM.YY hh:mm[:ss]" (century digits before the year when ShowCentury),
  // with the current separators, NUL-terminated; text holds
  // kDateTimeTextSize bytes. Written also for an invalid record.
  bool DateTimeToText(const SDeviceDateTime* dt, char* text) const;
  // "DD.MM.YY" (or "DD.MM.CCYY"); text holds kDateTextSize bytes. The result
  // checks the whole record, time included.
  bool DateToText(const SDeviceDateTime* dt, char* text) const;
  // Read from fixed positions; the characters between values are skipped.
  // Positions past the end of the text read as '0'.
  bool TextToDateTime(std::string_view text, SDeviceDateTime* dt) const;
  // Fills Day, Month and Year only.
  bool TextToDate(std::string_view text, SDeviceDateTime* dt) const;
  // Seconds since 2000 modulo 2^32; an impossible day counts on into the
  // next month. A Month above 12 gives 0 (and false).
  bool DateTimeToSec(const SDeviceDateTime* dt, uint32_t* sec) const;
  bool SecToDateTime(const uint32_t* sec, SDeviceDateTime* dt) const;

  // Conveniences over the buffer forms.
  std::string DateTimeToText(const SDeviceDateTime& dt) const;
  std::string DateToText(const SDeviceDateTime& dt) const;

 private:
  int WriteDate(const SDeviceDateTime* dt, char* text) const;
};
