// The print dialogs' period rule.
#include <gtest/gtest.h>

#include "netdesk/PrintPeriod.h"

using netdesk::ComputePrintPeriod;
using netdesk::TYmd;

namespace {

// One row of the table: the middle four fields go to ComputePrintPeriod in this order, and start
// and end are what it must return.
struct PeriodCase {
  const char* name;
  TYmd picked;
  int kind;
  // For kind 0 this is the month number, which replaces the picked month; for kind 1 it is the
  // days added to the picked date, so 30.12.2023 plus 2 ends on 01.01.2024.
  int spin;
  bool fromFirst;
  TYmd start;
  TYmd end;
};

TEST(PrintPeriodTest, PeriodRule) {
  const PeriodCase cases[] = {
      {"contract month Feb", {2024, 2, 1}, 0, 2, false, {2024, 2, 1}, {2024, 3, 1}},
      {"contract month Dec rolls over", {2023, 3, 5}, 0, 12, false, {2023, 12, 5}, {2024, 1, 5}},
      {"group contract month from the 1st", {2023, 6, 17}, 0, 12, true, {2023, 12, 1}, {2024, 1, 1}},
      {"days to the end of February", {2023, 2, 28}, 1, 1, false, {2023, 2, 28}, {2023, 3, 1}},
      {"days inside the month", {2024, 1, 10}, 1, 5, false, {2024, 1, 10}, {2024, 1, 15}},
      {"zero days", {2024, 1, 31}, 1, 0, false, {2024, 1, 31}, {2024, 1, 31}},
      {"days past December", {2023, 12, 30}, 1, 2, false, {2023, 12, 30}, {2024, 1, 1}},
  };
  for (const PeriodCase& c : cases) {
    netdesk::TPrintPeriod p = ComputePrintPeriod(c.picked, c.kind, c.spin, c.fromFirst);
    EXPECT_EQ(p.Start, c.start) << c.name;
    EXPECT_EQ(p.End, c.end) << c.name;
  }
}

// The picked day itself counts, so 28 February gives 1 in 2023 and 2 in the leap year 2024.
TEST(PrintPeriodTest, DaysLeftInMonth) {
  EXPECT_EQ(netdesk::DaysLeftInMonth({2023, 2, 28}), 1);
  EXPECT_EQ(netdesk::DaysLeftInMonth({2024, 2, 28}), 2);
  EXPECT_EQ(netdesk::DaysLeftInMonth({2024, 1, 31}), 1);
  EXPECT_EQ(netdesk::DaysLeftInMonth({2024, 4, 1}), 30);
}

}  // namespace
