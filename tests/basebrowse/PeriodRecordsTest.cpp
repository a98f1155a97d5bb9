// The record range of a period: the walk up from the table's first record.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "basebrowse/PeriodRecords.h"
#include "fixtures/ArchiveWriter0B01.h"

namespace {

basebrowse::TRecordRange Find(const std::vector<uint32_t>& times, uint32_t begin, uint32_t end,
                              uint32_t length = 0) {
  return basebrowse::FindPeriodRecords(
      int(times.size()), [&](int i) { return times[size_t(i)]; }, length, begin, end);
}

TEST(PeriodRecords, RangeOfAPeriod) {
  const std::vector<uint32_t> keys = {100, 200, 300, 400, 500};
  struct {
    uint32_t begin, end;
    int first, last;  // last < first: nothing
  } cases[] = {
      {0, 1000, 0, 4},     // everything
      {200, 400, 1, 2},    // the end is not part of the period
      {150, 450, 1, 3},
      {300, 301, 2, 2},    // one record
      {300, 300, 0, -1},   // an empty period
      {600, 700, 0, -1},   // after the newest record: nothing, not the whole table
      {0, 50, 0, -1},      // before the oldest record: nothing, not record 0
      {0, 100, 0, -1},     // the oldest record lies at the end
      {450, 200, 0, -1},   // an end before the start
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.begin) + ".." + std::to_string(c.end));
    const basebrowse::TRecordRange r = Find(keys, c.begin, c.end);
    if (c.last < c.first) {
      EXPECT_TRUE(r.Empty());
      EXPECT_EQ(r.Count(), 0);
    } else {
      EXPECT_EQ(r.First, c.first);
      EXPECT_EQ(r.Last, c.last);
    }
  }
  EXPECT_TRUE(Find({}, 0, 1000).Empty());
  // A record with no time (0) is no record of a period, also of one that
  // begins at 0 (a log's period from 01.01.2000 00:00).
  EXPECT_TRUE(Find({0, 0}, 0, 1000).Empty());
  const basebrowse::TRecordRange fromZero = Find({0, 100, 0, 200}, 0, 1000);
  ASSERT_EQ(fromZero.Count(), 2);
  EXPECT_EQ(fromZero.Records[0].Index, 1);
  EXPECT_EQ(fromZero.Records[1].Index, 3);
  EXPECT_EQ(fromZero.Records[1].Before, 1);
}

TEST(PeriodRecords, KeysCompareUnsigned) {
  // A time near the top of the range lies after every period that ends
  // before it.
  const std::vector<uint32_t> keys = {10, 20, 0xFFFFFFF0u};
  const basebrowse::TRecordRange r = Find(keys, 0, 0x80000000u);
  EXPECT_EQ(r.First, 0);
  EXPECT_EQ(r.Last, 1);
  // A record's key is its time less the period it closes.
  const basebrowse::TRecordRange hour = Find({3600 * 5, 3600 * 6, 3600 * 7}, 3600 * 5, 3600 * 6, 3600);
  EXPECT_EQ(hour.First, 1);
  EXPECT_EQ(hour.Last, 1);
}

// Tables as operators' tables are: dates that go back, a zero-filled tail,
// holes of zeros; the walk finds the records a time-ordered reading of the
// table gives, where a halving lands on the wrong ones.
TEST(PeriodRecords, TablesWhoseDatesDoNotRise) {
  constexpr uint32_t kDay = 86400, kYear = 365 * kDay;
  const uint32_t y5 = 5 * kYear;
  std::vector<uint32_t> reset;  // days 1..10, five days of a reset clock in 2000, days 11..20
  for (uint32_t d = 1; d <= 10; ++d) reset.push_back(y5 + d * kDay);
  for (uint32_t d = 1; d <= 5; ++d) reset.push_back(d * kDay + 9 * 3600);
  for (uint32_t d = 11; d <= 20; ++d) reset.push_back(y5 + d * kDay);
  std::vector<uint32_t> tail;  // 29 days, then 78 records no device wrote
  for (uint32_t d = 1; d <= 29; ++d) tail.push_back(y5 + d * kDay);
  tail.resize(29 + 78, 0);
  std::vector<uint32_t> hole = tail;  // the zeros lie between days
  hole.resize(29);
  hole.insert(hole.begin() + 10, 40, 0);
  struct {
    const char* name;
    const std::vector<uint32_t>* times;
    uint32_t begin, end;
    int first, last;
  } cases[] = {
      // Days closing from the 2nd to the 19th: the 2000 records lie in the range.
      {"reset clock, whole period", &reset, y5 + kDay, y5 + 19 * kDay, 1, 23},
      // The reset's days were logged after day 10, a day each: its days
      // of 03.01 to 06.01 in days 12 to 15.
      {"reset clock, after the reset", &reset, y5 + 12 * kDay, y5 + 16 * kDay, 11, 20},
      {"zero tail, every day", &tail, y5, y5 + 40 * kDay, 0, 28},
      {"zero tail, the last days", &tail, y5 + 25 * kDay, y5 + 40 * kDay, 25, 28},
      {"zeros between days", &hole, y5 + 5 * kDay, y5 + 20 * kDay, 5, 59},
      {"zeros between days, after them", &hole, y5 + 15 * kDay, y5 + 20 * kDay, 55, 59},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const basebrowse::TRecordRange r = Find(*c.times, c.begin, c.end, kDay);
    EXPECT_EQ(r.First, c.first);
    EXPECT_EQ(r.Last, c.last);
  }
  // Only zeros: nothing.
  EXPECT_TRUE(Find(std::vector<uint32_t>(5, 0), 0, 0xFFFFFFFFu).Empty());
}

std::vector<int> Indices(const basebrowse::TRecordRange& r) {
  std::vector<int> out;
  for (const basebrowse::TPeriodRecord& p : r.Records) out.push_back(p.Index);
  return out;
}

// A wrong clock: keys are signed (a record of the first day of 2000 closes a
// day of 1999), a record dated at or after the end is passed over and the
// walk goes on, a record dated before the start belongs where the record
// before it belongs. Days of 2013 here, the walk over days 11 to 20.
TEST(PeriodRecords, AWrongClockNeitherEndsTheWalkNorHidesTheDaysAfterIt) {
  constexpr uint32_t kDay = 86400, kHour9 = 9 * 3600;
  const uint32_t y13 = 13 * 365 * kDay + kHour9;
  auto day = [&](uint32_t d) { return y13 + d * kDay; };
  const uint32_t begin = day(10), end = day(20);  // keys: time less a day
  const uint32_t y2000 = kHour9;                  // 01.01.2000 09:00 closes 31.12.1999
  struct {
    const char* name;
    std::vector<uint32_t> times;
    std::vector<int> found;
  } cases[] = {
      {"the reset's first day", {day(11), day(12), y2000, y2000 + kDay, day(15), day(16)}, {0, 1, 2, 3, 4, 5}},
      {"the reset's first day first", {y2000, day(11), day(12)}, {1, 2}},
      {"a reset before the period", {day(5), y2000, y2000 + kDay, day(12)}, {3}},
      {"days ahead, then right", {day(11), day(12), day(400), day(401), day(15), day(16)}, {0, 1, 4, 5}},
      {"days ahead first", {day(400), day(11), day(12)}, {1, 2}},
      {"a day of 2099 only", {day(36500)}, {}},
      {"the next period, then a reset", {day(11), day(19), day(25), y2000, day(26)}, {0, 1}},
      {"a reset, then the next period", {day(11), day(19), y2000, day(25)}, {0, 1, 2}},
      {"days without a time between", {day(11), 0, day(400), 0, day(13)}, {0, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const basebrowse::TRecordRange r = Find(c.times, begin, end, kDay);
    EXPECT_EQ(Indices(r), c.found);
    for (int i = 0; i < int(c.times.size()); ++i)
      EXPECT_EQ(r.Holds(i), std::count(c.found.begin(), c.found.end(), i) == 1) << i;
    if (!c.found.empty()) {
      EXPECT_EQ(r.First, c.found.front());
      EXPECT_EQ(r.Last, c.found.back());
    }
  }
  // The predecessor of each record is the record before it that has a time,
  // passed over or not: a day after days ahead shows its own day's volume.
  const basebrowse::TRecordRange r = Find({day(10), day(11), day(400), 0, day(12)}, begin, end, kDay);
  ASSERT_EQ(r.Count(), 2);
  EXPECT_EQ(r.Records[0].Before, 0);
  EXPECT_EQ(r.Records[1].Before, 2);
  EXPECT_EQ(r.Records[1].Time, day(12));
  // An hour of the first hour of 2000 closes an hour of 1999.
  const basebrowse::TRecordRange hours = Find({3600 * 5, 1800, 3600 * 6}, 3600 * 4, 3600 * 6, 3600);
  EXPECT_EQ(Indices(hours), (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(Find({1800}, 3600, 7200, 3600).Empty());
}

// A clock reset to 01.01.2000 00:00 and set right hours later: its records
// count in the period they were logged in, after the record before the
// reset. Contract hour 9. Hours: the last before the reset ends at 01.12
// 08:00, the reset (08:00-09:00) logs 01:00 to 10:00, logged from 09:00-10:00
// on, in December's contract days. Days and months: reset at 15.11 14:30
// (or 01.12 14:30), the reset's Day record of 01.01.2000 09:00 closes the
// day after the one 15.11 09:00 (01.12 09:00) closed, and so on for a reset
// of three days; its Month record the month after the one 01.11 09:00
// (01.12 09:00) closed. Each period: its records by hand.
TEST(PeriodRecords, AResetsRecordsCountInThePeriodTheyWereLoggedIn) {
  using fixtures::SecondsOf;
  constexpr uint32_t kHour = 3600, kDay = 86400;
  auto at = [](int month, int day, int hour) { return SecondsOf(2026, month, day, hour); };
  std::vector<uint32_t> hours;  // 30.11 10:00 .. 01.12 08:00, the reset's ten, 01.12 19:00 ..
  for (uint32_t t = at(11, 30, 10); t <= at(12, 1, 8); t += kHour) hours.push_back(t);
  const int reset = int(hours.size());
  std::vector<int> beforeReset(size_t(reset), 0);
  for (int i = 0; i < reset; ++i) beforeReset[size_t(i)] = i;
  for (uint32_t h = 1; h <= 10; ++h) hours.push_back(h * kHour);
  for (uint32_t t = at(12, 1, 19); t <= at(12, 2, 9); t += kHour) hours.push_back(t);
  const std::vector<uint32_t> days = {at(11, 14, 9), at(11, 15, 9), 9 * kHour, 9 * kHour + kDay,
                                      9 * kHour + 2 * kDay, at(11, 18, 9), at(11, 19, 9)};
  const std::vector<uint32_t> months = {at(10, 1, 9), at(11, 1, 9), 9 * kHour, at(12, 1, 9)};
  const std::vector<uint32_t> monthsDec = {at(11, 1, 9), at(12, 1, 9), 9 * kHour, at(1, 1, 9) + 365 * kDay};
  struct {
    const char* name;
    const std::vector<uint32_t>* times;
    uint32_t length, begin, end;
    std::vector<int> found;
  } const cases[] = {
      {"November's hours: those before the reset", &hours, kHour, at(11, 1, 9), at(12, 1, 9), beforeReset},
      {"the reset's first hour", &hours, kHour, at(12, 1, 9), at(12, 1, 10), {reset}},
      {"the reset's last hour", &hours, kHour, at(12, 1, 18), at(12, 1, 19), {reset + 9, reset + 10}},
      {"the day of 14.11", &days, kDay, at(11, 14, 0), at(11, 15, 0), {1}},
      {"the day of 15.11", &days, kDay, at(11, 15, 0), at(11, 16, 0), {2}},
      {"the days of 16.11 and 17.11", &days, kDay, at(11, 16, 0), at(11, 18, 0), {3, 4, 5}},
      {"October", &months, kDay, at(10, 1, 0), at(11, 1, 0), {1}},
      {"November", &months, kDay, at(11, 1, 0), at(12, 1, 0), {2, 3}},
      {"November, a reset on 01.12", &monthsDec, kDay, at(11, 1, 0), at(12, 1, 0), {1}},
      {"December, a reset on 01.12", &monthsDec, kDay, at(12, 1, 0), at(1, 1, 0) + 365 * kDay, {2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Indices(basebrowse::TRecordTimes(*c.times).Find(c.length, c.begin, c.end)), c.found);
  }
}

// A clock set back or set ahead and right: each record belongs to the
// period of its own date, whichever period is asked for; what the one
// period holds the period after it does not. Hours of 2013 from hour h0,
// keys the time less an hour. Each case: the table, and the records of
// A = [h(a), h(m)) and of B = [h(m), h(b)) by hand.
TEST(PeriodRecords, ARecordDatedAgainBelongsToThePeriodOfItsDateOnly) {
  constexpr uint32_t kHour = 3600;
  const uint32_t h0 = 13 * 365 * 86400u;
  auto h = [&](uint32_t n) { return h0 + n * kHour; };
  auto hours = [&](uint32_t from, uint32_t to) {  // h(from) .. h(to)
    std::vector<uint32_t> t;
    for (uint32_t n = from; n <= to; ++n) t.push_back(h(n));
    return t;
  };
  auto join = [](std::vector<uint32_t> a, const std::vector<uint32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct {
    const char* name;
    std::vector<uint32_t> times;
    uint32_t a, m, b;
    std::vector<int> inA, inB;
  } cases[] = {
      // Hours 1..10, then set back five hours: 6..12 again. A holds hours
      // 1..8 and the repeated 6..8; B hours 9 and 10 of both runs, 11, 12.
      {"set back five hours", join(hours(1, 10), hours(6, 12)), 0, 8, 16,
       {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12}, {8, 9, 13, 14, 15, 16}},
      // Hours 1..4, two hours dated 100 hours ahead, hours 5 and 6: the
      // hours ahead are the period of their dates' only.
      {"set ahead and right", join(join(hours(1, 4), hours(101, 102)), hours(5, 6)), 0, 100, 104,
       {0, 1, 2, 3, 6, 7}, {4, 5}},
      {"set ahead, the period ahead first", join(join(hours(1, 4), hours(101, 102)), hours(5, 6)), 99, 101, 104,
       {4}, {5}},
      // Set back an hour twice: hour 5 three times, each in A.
      {"an hour written three times", join(join(hours(1, 5), hours(5, 5)), hours(5, 8)), 0, 5, 8,
       {0, 1, 2, 3, 4, 5, 6}, {7, 8, 9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const basebrowse::TRecordTimes t(c.times);
    EXPECT_EQ(Indices(t.Find(kHour, h(c.a), h(c.m))), c.inA);
    EXPECT_EQ(Indices(t.Find(kHour, h(c.m), h(c.b))), c.inB);
  }
}

// Whatever the table, a series of adjacent periods holds each of its records
// with a time exactly once, and the two halves of a period split anywhere
// hold what the whole one holds. The tables: each wrong clock, from d0, a
// day of 2013 at 09:00.
TEST(PeriodRecords, AdjacentPeriodsHoldEveryRecordOnce) {
  constexpr uint32_t kHour = 3600, kDay = 86400;
  const uint32_t d0 = 13 * 365 * kDay + 9 * kHour;
  struct Table {
    const char* name;
    std::vector<uint32_t> times;
  };
  std::vector<Table> tables;
  // Runs of records an hour (or a day) apart: (first time, count).
  auto runs = [&](const char* name, uint32_t step, std::initializer_list<std::pair<uint32_t, int>> list) {
    Table t{name, {}};
    for (const auto& r : list)
      for (int i = 0; i < r.second; ++i) t.times.push_back(r.first + uint32_t(i) * step);
    tables.push_back(t);
  };
  runs("set back a day", kHour, {{d0, 30}, {d0 + 6 * kHour, 60}});
  // At 01:30 to 23:30: 00:00 and 01:00 again.
  runs("set back 2 h across midnight", kHour, {{d0, 17}, {d0 + 15 * kHour, 30}});
  runs("set ahead a month and right", kHour, {{d0, 20}, {d0 + 30 * kDay, 10}, {d0 + 20 * kHour, 30}});
  runs("reset to 2000 and set right", kHour, {{d0, 20}, {1800, 12}, {d0 + 32 * kHour, 20}});
  runs("reset to 2000 at the end", kHour, {{d0, 40}, {kHour, 10}});
  runs("reset to 2000, then set back", kHour, {{d0, 20}, {kHour, 5}, {d0 + 10 * kHour, 30}});
  runs("dated in 2000 from the first record", kHour, {{2 * kDay + kHour, 3}, {d0, 20}});
  runs("days closed twice, a day a year ahead", kDay,
       {{d0, 5}, {d0 + 3 * kDay, 4}, {d0 + 365 * kDay, 1}, {d0 + 7 * kDay, 3}});
  tables.push_back({"no time first, and between", {0, d0, d0 + kHour, 0, d0 + 2 * kHour, d0 + kHour}});

  for (const Table& table : tables) {
    SCOPED_TRACE(table.name);
    const basebrowse::TRecordTimes t(table.times);
    for (uint32_t length : {kHour, kDay}) {
      SCOPED_TRACE(length);
      // From 2000 to past the days ahead, cut at every hour around the records.
      std::vector<uint32_t> cuts = {0};
      for (uint32_t c = d0 - 2 * kDay; c < d0 + 12 * kDay; c += kHour) cuts.push_back(c);
      cuts.push_back(d0 + 400 * kDay);
      std::vector<int> seen(table.times.size(), 0);
      for (size_t k = 0; k + 1 < cuts.size(); ++k)
        for (const basebrowse::TPeriodRecord& r : t.Find(length, cuts[k], cuts[k + 1]).Records)
          ++seen[size_t(r.Index)];
      for (size_t i = 0; i < table.times.size(); ++i) EXPECT_EQ(seen[i], table.times[i] == 0 ? 0 : 1) << i;
      // Split anywhere: the halves hold the whole period's records, once.
      const uint32_t begin = d0 - kDay, end = d0 + 10 * kDay;
      const std::vector<int> whole = Indices(t.Find(length, begin, end));
      for (uint32_t cut = begin; cut <= end; cut += 1800) {
        std::vector<int> halves = Indices(t.Find(length, begin, cut));
        const std::vector<int> second = Indices(t.Find(length, cut, end));
        halves.insert(halves.end(), second.begin(), second.end());
        std::sort(halves.begin(), halves.end());
        ASSERT_EQ(halves, whole) << "cut at " << (cut - begin) / 1800 << " half hours";
      }
    }
  }
}

// A report's walks and predecessors come from the times read once.
TEST(PeriodRecords, RecordsWithATimeAreFoundFromTheTimesReadOnce) {
  const std::vector<uint32_t> times = {500, 100, 0, 200, 100, 300};
  int reads = 0;
  const basebrowse::TRecordTimes t(int(times.size()), [&](int i) {
    ++reads;
    return times[size_t(i)];
  });
  EXPECT_EQ(t.Before(3), 1);
  EXPECT_EQ(t.Before(0), -1);
  t.Find(0, 0, 1000);
  t.Find(100, 150, 400);
  EXPECT_EQ(reads, int(times.size()));
}

TEST(PeriodRecords, TheRecordBeforeSkipsRecordsWithoutATime) {
  const std::vector<uint32_t> times = {100, 0, 0, 400, 0, 600};
  auto time = [&](int i) { return times[size_t(i)]; };
  EXPECT_EQ(basebrowse::RecordBefore(0, time), -1);
  EXPECT_EQ(basebrowse::RecordBefore(3, time), 0);
  EXPECT_EQ(basebrowse::RecordBefore(5, time), 3);
  EXPECT_EQ(basebrowse::RecordBefore(1, time), 0);
}

}  // namespace
