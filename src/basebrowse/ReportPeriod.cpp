/*
 * Works out the begin and end a report names from the keys of its first and last rows, and builds
 * the heading line from them. Moments are signed seconds since 2000, with calendar steps done in
 * UTC so that no daylight-saving change shifts them.
 */
#include "basebrowse/ReportPeriod.h"

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>

#include "basebrowse/ReportHeaderTexts.h"
#include "components/DateTimeQZ.h"

namespace basebrowse {

namespace {

constexpr int64_t kHour = 3600, kDay = 86400;

QDateTime Moment(int64_t seconds) {
  return QDateTime(QDate(2000, 1, 1), QTime(0, 0), QTimeZone::utc()).addSecs(seconds);
}
int64_t Seconds(const QDateTime& moment) {
  return QDateTime(QDate(2000, 1, 1), QTime(0, 0), QTimeZone::utc()).secsTo(moment);
}

// The first 1st of a month at `key`'s time of day after one day before
// `key`: the close of the contract month a Month record of that key counts in.
int64_t MonthClose(int64_t key) {
  const QDateTime after = Moment(key - kDay);
  const QTime time = Moment(key).time();
  QDateTime close(QDate(after.date().year(), after.date().month(), 1), time, QTimeZone::utc());
  // A key of 01.03 09:00 stays 01.03 09:00, but 02.03 09:00 gives 01.04 09:00, because the close
  // must lie strictly after the day before.
  if (close <= after) close = close.addMonths(1);
  return Seconds(close);
}

// A language outside the three has no texts.
const char* In(const char* const (&text)[3], int language) { return language >= 0 && language <= 2 ? text[language] : ""; }

}  // namespace

// A key is the close of its row's period, so the begin lies one period before the first key: hour
// keys 10:00 to 12:00 give 09:00 to 12:00. Months step back by calendar month, as their lengths
// differ.
TReportPeriod ReportPeriodOfRows(TPeriodKind kind, int64_t firstKey, int64_t lastKey) {
  TReportPeriod p;
  switch (kind) {
    case TPeriodKind::Hours:
      p = {firstKey - kHour, lastKey};
      break;
    case TPeriodKind::Days:
      p = {firstKey - kDay, lastKey};
      break;
    case TPeriodKind::Months:
      p = {Seconds(Moment(MonthClose(firstKey)).addMonths(-1)), MonthClose(lastKey)};
      break;
    case TPeriodKind::Moments:
      p = {firstKey, lastKey};
      break;
  }
  return p;
}

std::string PeriodMomentText(int64_t seconds, const TDateTimeQZ& clock) {
  TDateTimeQZ withSeconds = clock;
  withSeconds.ShowSecond = true;
  // A begin before 2000, such as -3600 from a first hour key of 0, is shown as second 0 instead of
  // wrapping to a huge unsigned value.
  const uint32_t s = uint32_t(std::clamp<int64_t>(seconds, 0, 0xFFFFFFFFll));
  SDeviceDateTime dt{};
  withSeconds.SecToDateTime(&s, &dt);
  return withSeconds.DateTimeToText(dt);
}

std::string PeriodLineText(const std::string& begin, const std::string& end, const std::string& created,
                           int language) {
  using namespace headertext;
  return std::string(In(kVision, language)) + kReportVersion + " / " + In(kPrintWith, language) + begin + " " +
         In(kOn, language) + " " + end + "  " + In(kCreated, language) + created;
}

}  // namespace basebrowse
