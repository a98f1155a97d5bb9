// Which Day and DayErr records close a contract day: the n-th time the hour
// archive reached the day's closing moment, the n-th records of that date,
// whatever row a report or a page begins with.
#include <gtest/gtest.h>

#include <vector>

#include "basebrowse/ClosingRecords.h"
#include "basebrowse/ContractDay.h"

namespace {

using basebrowse::TRecordTimes;

constexpr uint32_t kHour = 3600, kDay = 86400;
constexpr int kContractHour = 10;
// 1 March 2013 10:00, a contract-hour moment; hour h of the archive ends at
// Start + h hours, so hours 24, 48 and 72 close days 1, 2 and 3.
constexpr uint32_t kStart = (13u * 365u + 4u + 31u + 28u) * kDay + 10u * kHour;
uint32_t Hour(int h) { return kStart + uint32_t(h) * kHour; }
uint32_t Close(int day) { return kStart + uint32_t(day) * kDay; }

// The hour times of runs of hours, both ends in, in table order.
std::vector<uint32_t> Hours(const std::vector<std::pair<int, int>>& runs) {
  std::vector<uint32_t> times;
  for (const auto& [from, to] : runs)
    for (int h = from; h <= to; ++h) times.push_back(Hour(h));
  return times;
}

// Index of the n-th record (0 the first) with time `t`.
int IndexOf(const std::vector<uint32_t>& times, uint32_t t, int n = 0) {
  for (size_t i = 0; i < times.size(); ++i)
    if (times[i] == t && n-- == 0) return int(i);
  return -1;
}

TEST(ClosingRecords, TheTimesAMomentWasReachedAreCountedInTableOrder) {
  std::vector<uint32_t> withoutTime = Hours({{0, 23}});
  withoutTime.push_back(0);  // a record no device wrote
  withoutTime.push_back(Hour(24));
  const std::vector<uint32_t> setBackADay = Hours({{0, 28}, {5, 48}});
  const std::vector<uint32_t> setBackAcross = Hours({{0, 24}, {22, 48}});
  const std::vector<uint32_t> setBackOntoTheMoment = Hours({{0, 30}, {24, 30}});
  const std::vector<uint32_t> setBackPastTheMoment = Hours({{0, 30}, {25, 30}});
  // A clock reset to the date of the moment, after later hours: the first
  // record of the reset is the moment itself.
  std::vector<uint32_t> resetOntoTheMoment = Hours({{100, 130}});
  for (const uint32_t t : Hours({{24, 30}})) resetOntoTheMoment.push_back(t);
  std::vector<uint32_t> resetTwice = resetOntoTheMoment;
  for (const uint32_t t : Hours({{140, 150}, {24, 26}, {160, 170}})) resetTwice.push_back(t);
  struct Case {
    const char* name;
    std::vector<uint32_t> hours;
    int before;  // the records looked at: those before this one
    int reached;
  } const cases[] = {
      {"a day of hours, before its closing record", Hours({{0, 48}}), 24, 0},
      {"a day of hours, past its closing record", Hours({{0, 48}}), 25, 1},
      {"set back a day: before the repeated hours", setBackADay, IndexOf(setBackADay, Hour(5), 1), 1},
      {"set back a day: the whole table", setBackADay, int(setBackADay.size()), 2},
      {"set back 3 h across the contract hour: before the repeated hours", setBackAcross,
       IndexOf(setBackAcross, Hour(22), 1), 1},
      {"set back 3 h across the contract hour: the whole table", setBackAcross, int(setBackAcross.size()), 2},
      {"a gap across the closing hour", Hours({{0, 20}, {26, 48}}), 40, 1},
      {"a table whose first record closes the day", Hours({{24, 48}}), 1, 1},
      {"a table that begins after the moment", Hours({{25, 48}}), 24, 0},
      {"a record without a time between", withoutTime, int(withoutTime.size()), 1},
      // A clock set back or reset lands within the hour before the record
      // it logs next: the moment is reached again when it is that record's.
      {"set back to the hour before the moment", setBackOntoTheMoment, int(setBackOntoTheMoment.size()), 2},
      {"set back, landing an hour past the moment", setBackPastTheMoment, int(setBackPastTheMoment.size()), 1},
      {"reset to the moment's date", resetOntoTheMoment, int(resetOntoTheMoment.size()), 1},
      {"reset twice", resetTwice, int(resetTwice.size()), 2},
      {"reset twice: before the second reset", resetTwice, IndexOf(resetTwice, Close(1), 1), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(basebrowse::TimesReached(TRecordTimes(c.hours), Close(1), c.before), c.reached);
  }
}

// The records of the dates looked up, from one pass: counted, the n-th
// taken in table order, none when fewer or for a date no record carries; a
// record without a time is never one.
TEST(ClosingRecords, RecordsOfADateAreTakenInTableOrder) {
  const TRecordTimes times(std::vector<uint32_t>{500, 100, 0, 200, 100, 300, 200});
  const basebrowse::TDatedRecords dated(times, {100, 200, 400, 0});
  EXPECT_EQ(dated.Count(100), 2);
  EXPECT_EQ(dated.Count(100, 4), 1);  // before record 4
  EXPECT_EQ(dated.Count(200, 7), 2);
  EXPECT_EQ(dated.Count(300), 0);  // not looked up
  EXPECT_EQ(dated.Nth(100, 0), 1);
  EXPECT_EQ(dated.Nth(100, 1), 4);
  EXPECT_EQ(dated.Nth(100, 2), -1);  // fewer: none, never a neighbour's
  EXPECT_EQ(dated.Nth(200, 1), 6);
  EXPECT_EQ(dated.Nth(400, 0), -1);
  EXPECT_EQ(dated.Nth(0, 0), -1);
  EXPECT_EQ(basebrowse::TDatedRecords().Nth(100, 0), -1);
}

// A clock set back a day at 02.03 14:30 (once or twice): the Day records of
// 02.03 10:00 in table order, a DayErr table that begins a day earlier. The
// rows of a report that begins on 01.03 and of one that begins on 02.03,
// between the two closings (its first rows the hours logged before the
// clock went back): each run of rows gets the records its own closing wrote.
TEST(ClosingRecords, EachRunOfRowsGetsTheRecordsOfItsOwnClosing) {
  struct TRun {
    int firstHour;  // of the run's first row
    int day, dayErr;
  };
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> hours;  // the hour table
    std::vector<int> closes;                 // the Day table: the days its records close
    int fromRecord;                          // the rows: the records from this one on
    std::vector<TRun> runs;
  } const cases[] = {
      {"set back a day, rows from 01.03", {{0, 28}, {5, 72}}, {1, 1, 2, 3}, 1,
       {{1, 0, 1}, {25, 2, 3}, {5, 1, 2}, {25, 2, 3}, {49, 3, 4}}},
      {"set back a day, rows from 02.03", {{0, 28}, {5, 72}}, {1, 1, 2, 3}, 25,
       {{25, 2, 3}, {5, 1, 2}, {25, 2, 3}, {49, 3, 4}}},
      {"set back a day twice, rows from 02.03", {{0, 28}, {5, 28}, {5, 48}}, {1, 1, 1, 2}, 25,
       {{25, 3, 4}, {5, 1, 2}, {25, 3, 4}, {5, 2, 3}, {25, 3, 4}}},
      {"set back 3 h across the contract hour, rows from 01.03", {{0, 24}, {22, 48}}, {1, 1, 2}, 1,
       {{1, 0, 1}, {22, 1, 2}, {25, 2, 3}}},
      // Twice reset to the hour before the contract hour from later dates
      // (a clock reset to 01.01.2000 00:00, contract hour 1): each reset's
      // first record closes the day again, the second with the third record.
      {"reset twice onto the closing moment, rows from the first reset",
       {{0, 30}, {24, 30}, {40, 50}, {24, 26}, {60, 70}},
       {1, 1, 2, 1},
       31,
       {{24, 1, 2}, {25, 2, 3}, {49, -1, -1}, {24, 3, 4}, {25, 2, 3}, {60, -1, -1}}},
      {"reset twice onto the closing moment, rows from the second reset",
       {{0, 30}, {24, 30}, {40, 50}, {24, 26}, {60, 70}},
       {1, 1, 2, 1},
       49,
       {{24, 3, 4}, {25, 2, 3}, {60, -1, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint32_t> hours = Hours(c.hours);
    std::vector<uint32_t> days, dayErrs = {Close(0)};
    for (int d : c.closes) days.push_back(Close(d));
    dayErrs.insert(dayErrs.end(), days.begin(), days.end());
    std::vector<basebrowse::THourRow> rows;
    for (int i = c.fromRecord; i < int(hours.size()); ++i) rows.push_back({hours[size_t(i)], i});
    const TRecordTimes hourTimes(hours), dayTimes(days), dayErrTimes(dayErrs);
    int asked = 0;
    const std::vector<basebrowse::TDayClosers> closers =
        basebrowse::ClosersOfRows(rows, kContractHour, dayTimes, &dayErrTimes, [&]() -> const TRecordTimes& {
          ++asked;
          return hourTimes;
        });
    ASSERT_EQ(closers.size(), rows.size());
    // The runs are where the closers change or the hours go back.
    size_t run = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
      const bool begins = i == 0 || basebrowse::BeginsContractDay(rows[i - 1].Time, rows[i].Time, kContractHour);
      if (begins && i > 0) ++run;
      ASSERT_LT(run, c.runs.size()) << i;
      const TRun& e = c.runs[run];
      if (begins) {
        EXPECT_EQ(rows[i].Time, Hour(e.firstHour)) << "run " << run;
      }
      EXPECT_EQ(closers[i].Day, e.day) << "run " << run << ", row " << i;
      EXPECT_EQ(closers[i].DayErr, e.dayErr) << "run " << run << ", row " << i;
    }
    EXPECT_EQ(run + 1, c.runs.size());
    EXPECT_GT(asked, 0);  // a date with two records: the hours counted
  }
}

// Rows without a record (a period no hour record closes) and a day no Day
// record closes; a table where no date repeats never has its hour times
// asked for.
TEST(ClosingRecords, RowsWithoutRecordsAndDaysWithoutRecords) {
  const std::vector<uint32_t> hours = Hours({{0, 30}});
  std::vector<basebrowse::THourRow> rows;
  for (int i = 1; i <= 30; ++i) rows.push_back({hours[size_t(i)], i});
  for (int h = 31; h <= 50; ++h) rows.push_back({Hour(h), -1});  // "---" rows
  const TRecordTimes days(std::vector<uint32_t>{Close(0), Close(1)});
  int asked = 0;
  const std::vector<basebrowse::TDayClosers> closers =
      basebrowse::ClosersOfRows(rows, kContractHour, days, nullptr, [&]() -> const TRecordTimes& {
        ++asked;
        static const TRecordTimes none;
        return none;
      });
  ASSERT_EQ(closers.size(), rows.size());
  EXPECT_EQ(closers.front().Day, 1);
  EXPECT_EQ(closers[23].Day, 1);   // the hour of 02.03 10:00
  EXPECT_EQ(closers[24].Day, -1);  // the day after: no Day record
  EXPECT_EQ(closers.back().Day, -1);
  for (const basebrowse::TDayClosers& c : closers) EXPECT_EQ(c.DayErr, -1);
  EXPECT_EQ(asked, 0);
}

// A Day record goes with the DayErr record of its closing: the n-th of its
// date in either table. A DayErr table a record out of step, one short of a
// date (a read cut after its first record: the second closing gets none),
// one without a date.
TEST(ClosingRecords, EachDayRecordTakesTheDayErrRecordOfItsClosing) {
  const TRecordTimes days(std::vector<uint32_t>{Close(1), Close(1), Close(2), Close(3), 0});
  struct Case {
    const char* name;
    std::vector<uint32_t> dayErrs;
    std::vector<int> expected;
  } const cases[] = {
      {"in step", {Close(1), Close(1), Close(2), Close(3)}, {0, 1, 2, 3, -1}},
      {"a record out of step", {Close(0), Close(1), Close(1), Close(2), Close(3)}, {1, 2, 3, 4, -1}},
      {"one of the repeated date lost", {Close(1), Close(2), Close(3)}, {0, -1, 1, 2, -1}},
      {"the table ends after the repeated date's first", {Close(1)}, {0, -1, -1, -1, -1}},
      {"a date without a DayErr record", {Close(1), Close(1), Close(3)}, {0, 1, -1, 2, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(basebrowse::DayErrOfDays({0, 1, 2, 3, 4}, days, TRecordTimes(c.dayErrs)), c.expected);
  }
}

}  // namespace
