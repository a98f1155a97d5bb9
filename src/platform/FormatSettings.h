#pragma once
// The class library's process-wide format settings, one object per
// deliverable, with the class library's format rules, so Qt's meanings of
// format letters never leak in: "m" after "h" means minutes, "n" is minutes,
// "/" and ":" stand for the current separators, letters are case-blind.
#include <QDateTime>
#include <string>

namespace platform {

struct TFormatSettings {
  char DateSeparator = '.';
  char TimeSeparator = ':';
  char DecimalSeparator = ',';
  std::string ShortDateFormat = "dd.MM.yyyy";
  std::string LongDateFormat = "d MMMM yyyy";
  std::string ShortTimeFormat = "h:mm";
  std::string LongTimeFormat = "h:mm:ss";
};

TFormatSettings& FormatSettings();

// FormatDateTime with the class library's rules ("c" is the short date and
// long time, "ddddd" the short date, "t"/"tt" the short/long time).
std::string FormatDateTime(const std::string& format, const QDateTime& value);
// Short date + " " + long time, as the class library's DateTimeToStr.
std::string DateTimeToStr(const QDateTime& value);
std::string DateToStr(const QDate& value);
std::string TimeToStr(const QTime& value);
// The short date format as a date picker's display format (Qt's letters),
// so a picker shows its date as the program writes dates elsewhere.
QString ShortDateEditFormat();

}  // namespace platform
