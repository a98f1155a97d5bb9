// The record range of a period: the walk up from the table's first record.
#include <gtest/gtest.h>

#include <vector>

#include "basebrowse/PeriodRecords.h"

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
}

TEST(PeriodRecords, KeysCompareUnsigned) {
  // An hour stamped in the first hour of 2000 has a key that wrapped to the
  // top of the range: it lies after every period that ends before it.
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
      {"reset clock, after the reset", &reset, y5 + 12 * kDay, y5 + 16 * kDay, 17, 20},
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

TEST(PeriodRecords, TheRecordBeforeSkipsRecordsWithoutATime) {
  const std::vector<uint32_t> times = {100, 0, 0, 400, 0, 600};
  auto time = [&](int i) { return times[size_t(i)]; };
  EXPECT_EQ(basebrowse::RecordBefore(0, time), -1);
  EXPECT_EQ(basebrowse::RecordBefore(3, time), 0);
  EXPECT_EQ(basebrowse::RecordBefore(5, time), 3);
  EXPECT_EQ(basebrowse::RecordBefore(1, time), 0);
}

}  // namespace
