#pragma once
// Date-times of the task tree file. They are written in one fixed text
// ("dd.MM.yyyy hh:mm:ss") and read leniently, so the file reads the same on
// every machine whatever its regional settings: day.month.year or
// year-month-day with ".", "/" or "-", two- or four-digit years, an optional
// time of hours and minutes with or without seconds, or a day count with a
// fraction (the class library's own number for a date-time).
//
// An element's next date is a calendar date with the time of day the file
// holds for it, in no time zone (TTreeDate): a date whose midnight the
// clocks skip (daylight saving that starts at 00:00) is as good as any
// other, and it steps by calendar days keeping its time of day. Only the
// due test turns it into a moment, in local time (LocalMoment).
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <string>

namespace pollkeeper {

class TTreeDate {
 public:
  TTreeDate() = default;
  explicit TTreeDate(const QDate& date, const QTime& time = QTime(0, 0)) : date_(date), time_(time) {}

  const QDate& Date() const { return date_; }
  const QTime& Time() const { return time_; }
  bool IsValid() const { return date_.isValid() && time_.isValid(); }
  // The same time of day `days` calendar days later.
  TTreeDate AddDays(qint64 days) const { return TTreeDate(date_.addDays(days), time_); }

  friend bool operator==(const TTreeDate&, const TTreeDate&) = default;

 private:
  QDate date_;
  QTime time_;
};

std::string TreeDateTimeText(const QDateTime& value);
std::string TreeDateTimeText(const TTreeDate& value);
// Invalid when the text is none of the forms above.
TTreeDate ParseTreeDateTime(const std::string& text);

// The moment at which local time shows `date` `time`. A time the clocks
// skip (inside the change-over gap of daylight saving) stands for the first
// moment after the gap; a time they show twice for the first of the two.
// Invalid for an invalid date or time. The zone's rules are read once (and
// again when TZ changes), not at every call.
QDateTime LocalMoment(const QDate& date, const QTime& time);

}  // namespace pollkeeper
