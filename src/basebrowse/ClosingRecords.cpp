#include "basebrowse/ClosingRecords.h"

#include <algorithm>

#include "basebrowse/ContractDay.h"

namespace basebrowse {

namespace {
constexpr uint32_t kHourSeconds = 3600;
}  // namespace

TDatedRecords::TDatedRecords(const TRecordTimes& times, std::vector<uint32_t> dates) {
  dates.erase(std::remove(dates.begin(), dates.end(), 0u), dates.end());  // no record is looked up without a time
  if (dates.empty()) return;
  std::sort(dates.begin(), dates.end());
  dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
  const uint32_t lowest = dates.front(), highest = dates.back();
  for (int i = 0; i < times.Count(); ++i) {
    const uint32_t t = times(i);
    if (t < lowest || t > highest || !std::binary_search(dates.begin(), dates.end(), t)) continue;
    found_.push_back({t, i});
  }
  std::sort(found_.begin(), found_.end());
}

int TDatedRecords::Count(uint32_t date, int before) const {
  const auto first = std::lower_bound(found_.begin(), found_.end(), std::make_pair(date, INT_MIN));
  const auto last = std::lower_bound(first, found_.end(), std::make_pair(date, before));
  return int(last - first);
}

int TDatedRecords::Nth(uint32_t date, int n) const {
  if (n < 0 || n >= Count(date)) return -1;
  const auto first = std::lower_bound(found_.begin(), found_.end(), std::make_pair(date, INT_MIN));
  return (first + n)->second;
}

int TimesReached(const TRecordTimes& hours, uint32_t close, int before) {
  int reached = 0;
  uint32_t previous = 0;  // the nearest earlier time; 0 before the first
  for (int i = 0, n = std::min(before, hours.Count()); i < n; ++i) {
    const uint32_t t = hours(i);
    if (t == 0) continue;  // no device wrote it
    // A record not later than the one before it follows a clock set back
    // (or reset): the clock landed in the hour before the record and ran
    // to it, reaching the moment if it lies in that hour.
    const bool back = previous != 0 && t <= previous;
    if (previous == 0 ? t == close : back ? close <= t && t - close < kHourSeconds : previous < close && close <= t)
      ++reached;
    previous = t;
  }
  return reached;
}

std::vector<TDayClosers> ClosersOfRows(const std::vector<THourRow>& rows, int contractHour,
                                       const TRecordTimes& days, const TRecordTimes* dayErrs,
                                       const std::function<const TRecordTimes&()>& hourTimes) {
  struct TRun {
    size_t From, To;
    uint32_t Close;
    int FirstRecord = INT_MAX;  // the hour record the day's count is taken before
  };
  std::vector<TRun> runs;
  for (size_t i = 0; i < rows.size(); ++i)
    if (i == 0 || BeginsContractDay(rows[i - 1].Time, rows[i].Time, contractHour))
      runs.push_back({i, i + 1, ContractDayClose(rows[i].Time, contractHour)});
    else
      runs.back().To = i + 1;
  // A run without a record counts before the next record of the rows.
  int next = INT_MAX;
  for (size_t k = runs.size(); k-- > 0;) {
    for (size_t i = runs[k].From; i < runs[k].To; ++i)
      if (rows[i].Record >= 0) {
        next = rows[i].Record;
        break;
      }
    runs[k].FirstRecord = next;
  }
  std::vector<uint32_t> closes;
  for (const TRun& r : runs) closes.push_back(r.Close);
  const TDatedRecords dayRecords(days, closes);
  const TDatedRecords dayErrRecords = dayErrs ? TDatedRecords(*dayErrs, closes) : TDatedRecords();
  std::vector<TDayClosers> closers(rows.size());
  for (const TRun& r : runs) {
    // Which closing of its moment the day is: counted only where a table
    // holds more than one record of the date.
    const int records = std::max(dayRecords.Count(r.Close), dayErrRecords.Count(r.Close));
    const int closing = records > 1 ? TimesReached(hourTimes(), r.Close, r.FirstRecord) : 0;
    const TDayClosers c{dayRecords.Nth(r.Close, closing), dayErrRecords.Nth(r.Close, closing)};
    std::fill(closers.begin() + std::ptrdiff_t(r.From), closers.begin() + std::ptrdiff_t(r.To), c);
  }
  return closers;
}

std::vector<int> DayErrOfDays(const std::vector<int>& dayRecords, const TRecordTimes& days,
                              const TRecordTimes& dayErrs) {
  std::vector<uint32_t> dates;
  for (int d : dayRecords) dates.push_back(days(d));
  const TDatedRecords dayDated(days, dates), errDated(dayErrs, dates);
  std::vector<int> errs;
  for (int d : dayRecords) errs.push_back(errDated.Nth(days(d), dayDated.Count(days(d), d)));
  return errs;
}

}  // namespace basebrowse
