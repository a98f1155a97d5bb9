// Device seconds (since 2000-01-01, every fourth year a leap year) as date,
// text and back, and the corrector's summer and winter switch moments.
#include <gtest/gtest.h>

#include <cstring>

#include "setupdesk/exchange/DeviceTime.h"

namespace {

using setupdesk::DateTimeToSec_adv;
using setupdesk::SecToDateTime_adv;

// 0 and 0xFFFFFFFF both mean no time and show dashes, while their neighbours 1 and 0xFFFFFFFE are
// ordinary times. The others sit on calendar edges: 5097600 is 59 * 86400, the day after 28
// February 2000, and 126230400 is 1461 * 86400, one full four-year cycle.
TEST(DeviceTime, SecondsSplitAndShown) {
  struct Case {
    uint32_t seconds;
    const char* text;
  } cases[] = {
      {0, "--/--/-- --:--:--"},           {0xFFFFFFFFu, "--/--/-- --:--:--"},
      {1, "01/01/00 00:00:01"},           {5097600, "29/02/00 00:00:00"},
      {5184000, "01/03/00 00:00:00"},     {31622400, "01/01/01 00:00:00"},
      {126230399, "31/12/03 23:59:59"},   {126230400, "01/01/04 00:00:00"},
      {826027800, "05/03/26 12:10:00"},
      {0xFFFFFFFEu, "06/02/36 06:28:14"}  // every fourth year a leap year, 2100 too,
  };
  for (const Case& c : cases) EXPECT_EQ(setupdesk::TimeNormal_adv(c.seconds), c.text) << c.seconds;
}

TEST(DeviceTime, DateAndSecondsRoundTripTo2099) {
  // Every day's first and last second and a sample of seconds in between.
  const uint32_t end = DateTimeToSec_adv(SDeviceDateTime{31, 12, 99, 23, 59, 59});
  for (uint64_t day = 0; day * 86400 <= end; ++day) {
    // The third sample moves on by one second each day, so the hours and minutes vary too. Second
    // 0 converts both ways like the others; only its text is special.
    for (uint32_t s : {uint32_t(day * 86400), uint32_t(day * 86400 + 86399), uint32_t(day * 86400 + day % 86400)}) {
      const SDeviceDateTime dt = SecToDateTime_adv(s);
      ASSERT_EQ(DateTimeToSec_adv(dt), s) << s;
    }
  }
  const SDeviceDateTime leap = SecToDateTime_adv(DateTimeToSec_adv(SDeviceDateTime{29, 2, 96, 12, 0, 0}));
  EXPECT_EQ(leap.Day, 29);
  EXPECT_EQ(leap.Month, 2);
  EXPECT_EQ(leap.Year, 96);
}

// The count n is in years from the year of the given time, and may be negative: 2023 - 23 reaches
// 2000. With n = 0 the summer switch is March 2023, before the June time passed in, so the result
// is not necessarily in the future.
TEST(DeviceTime, SummerAndWinterSwitchOnTheLastSundays) {
  const uint32_t in2023 = DateTimeToSec_adv(SDeviceDateTime{15, 6, 23, 10, 0, 0});
  struct Case {
    int n;
    bool summer;
    const char* text;
  } cases[] = {
      {0, true, "26/03/23 03:00:00"},  {1, true, "31/03/24 03:00:00"},  {2, true, "30/03/25 03:00:00"},
      {0, false, "29/10/23 04:00:00"}, {1, false, "27/10/24 04:00:00"}, {-23, true, "26/03/00 03:00:00"},
  };
  for (const Case& c : cases) {
    const uint32_t t = c.summer ? setupdesk::SetNextSummerTime(in2023, c.n) : setupdesk::SetNextWinterTime(in2023, c.n);
    EXPECT_EQ(setupdesk::TimeNormal_adv(t), c.text) << c.n;
  }
}

// The fourth target byte must keep its 9, which shows that nothing past the count is written.
TEST(DeviceTime, CopyTakesTheCountGiven) {
  const uint8_t from[4] = {1, 2, 3, 4};
  uint8_t to[4] = {9, 9, 9, 9};
  setupdesk::memory_copy_adv(to, from, 3);
  EXPECT_EQ(std::memcmp(to, "\x01\x02\x03\x09", 4), 0);
}

}  // namespace
