// The record range of a period over a time-ordered table.
#include <gtest/gtest.h>

#include <vector>

#include "basebrowse/PeriodRecords.h"

namespace {

basebrowse::TRecordRange Find(const std::vector<uint32_t>& keys, uint32_t begin, uint32_t end) {
  return basebrowse::FindPeriodRecords(
      int(keys.size()), [&](int i) { return keys[size_t(i)]; }, begin, end);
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
}

}  // namespace
