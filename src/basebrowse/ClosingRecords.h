#pragma once
// The Day and DayErr records that close contract days.
//
// A corrector closes a contract day when its clock reaches the contract
// hour: it writes the hour record of that moment and the day's Day and
// DayErr records, all dated with it. A clock set back across the moment
// makes it reach the moment again and close the day again, with records of
// the same date. So the n-th time the hour archive reaches a day's closing
// moment, counted in table order from the table's first record, the n-th
// Day and the n-th DayErr record of that date close it: each day is signed
// by the records that closed it, whatever period a report or a viewer page
// begins with. A closing whose record a table does not hold (one lost, a
// table read or cut short before it) is signed by none of that table, never
// by a neighbour's record of the date: the n-th closing is signed by the
// n-th record of the date or by none.
//
// A Day record and its DayErr record are the same closing: the n-th Day
// record of a date goes with the n-th DayErr record of that date.
#include <climits>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "basebrowse/PeriodRecords.h"

namespace basebrowse {

// The records of a table that carry one of the dates looked up, found in
// one pass over the table's times (a few instructions a record: a report
// on a ten-year table reads its years of dates once).
class TDatedRecords {
 public:
  TDatedRecords() = default;
  TDatedRecords(const TRecordTimes& times, std::vector<uint32_t> dates);
  // How many records carry `date` (of them, those before record `before`).
  int Count(uint32_t date, int before = INT_MAX) const;
  // The n-th record (0 the first) that carries `date`, in table order; -1
  // when fewer do.
  int Nth(uint32_t date, int n) const;

 private:
  std::vector<std::pair<uint32_t, int>> found_;  // (date, index), sorted
};

// How many times the hour records before record `before` reached the moment
// `close`: a record at or past it whose nearest earlier record with a time
// lies before it; a record dated no later than the one before it (a clock
// set back or reset, which landed within the hour before the record) when
// the moment lies in that hour, at most an hour before the record; or the
// table's first record with a time when it is the moment itself (a table
// that begins after the moment does not show it).
int TimesReached(const TRecordTimes& hours, uint32_t close, int before);

// A row of an hourly report or page: the end of its hour, and its record in
// the hour table (-1: an hour without one).
struct THourRow {
  uint32_t Time = 0;
  int Record = -1;
};

// The Day and DayErr records that close a contract day; -1 none.
struct TDayClosers {
  int Day = -1;
  int DayErr = -1;
};

// For each row, in the rows' order, the records that close its contract
// day. The rows fall into runs of one contract day each (BeginsContractDay);
// a run's day was reached as many times before it as the hour records before
// its first record show (a run without a record: before the next record of
// the rows, or all of them). `hourTimes` gives the hour table's times; it is
// asked only when a date has more than one record. `dayErrs` may be null.
std::vector<TDayClosers> ClosersOfRows(const std::vector<THourRow>& rows, int contractHour,
                                       const TRecordTimes& days, const TRecordTimes* dayErrs,
                                       const std::function<const TRecordTimes&()>& hourTimes);

// For each Day record of `dayRecords` (indices in the Day table), the DayErr
// record of the same closing; -1 none.
std::vector<int> DayErrOfDays(const std::vector<int>& dayRecords, const TRecordTimes& days,
                              const TRecordTimes& dayErrs);

}  // namespace basebrowse
