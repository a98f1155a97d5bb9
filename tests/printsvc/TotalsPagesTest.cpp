// The pages of a report that closes each page with its totals rows: each
// page holds no more than fit with the totals rows it prints (one on a
// report's only page and on a page before the last, two on the last of
// several), and no fewer pages are possible.
#include <gtest/gtest.h>

#include <numeric>

#include "printsvc/TotalsPages.h"

namespace {

using printsvc::TotalsPagePlan;
using printsvc::TTotalsPageRoom;

TEST(TotalsPages, APageHoldsWhatFitsWithTheTotalsRowsItPrints) {
  const struct {
    TTotalsPageRoom room;
    int rows;
    std::vector<int> pages;
  } cases[] = {
      {{21, 20}, 0, {0}},           // the headers alone
      {{21, 20}, 21, {21}},         // one page: one totals row
      {{21, 20}, 22, {21, 1}},
      {{21, 20}, 41, {21, 20}},
      {{21, 20}, 42, {21, 20, 1}},  // 21 + 21 leaves no room for the period's total
      {{21, 21}, 42, {21, 21}},     // no period's total: every page alike
      {{10, 3}, 14, {10, 3, 1}},
      {{1, 1}, 3, {1, 1, 1}},
      {{0, 0}, 2, {1, 1}},          // a page holds a row at least
      {{5, 9}, 12, {5, 5, 2}},      // never more on the last page than on the others
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.room.OneTotals) + "/" + std::to_string(c.room.TwoTotals) + ", " +
                 std::to_string(c.rows) + " rows");
    EXPECT_EQ(TotalsPagePlan(c.room, c.rows), c.pages);
  }
}

// Over every room and length: the rows add up, every page but the last is
// within the room above one totals row, the last within the room above
// its totals rows, and one page fewer could not hold the rows.
TEST(TotalsPages, EveryPlanFitsAndIsAsShortAsItCanBe) {
  for (int one = 1; one <= 12; ++one)
    for (int two = 1; two <= one; ++two)
      for (int rows = 1; rows <= 60; ++rows) {
        SCOPED_TRACE(std::to_string(one) + "/" + std::to_string(two) + ", " + std::to_string(rows) + " rows");
        const std::vector<int> pages = TotalsPagePlan({one, two}, rows);
        EXPECT_EQ(std::accumulate(pages.begin(), pages.end(), 0), rows);
        for (size_t p = 0; p < pages.size(); ++p) {
          EXPECT_GE(pages[p], 1);
          EXPECT_LE(pages[p], pages.size() > 1 && p + 1 == pages.size() ? two : one);
        }
        // n pages hold at most one * (n - 1) + two rows (n > 1), one page `one`.
        const int fewer = int(pages.size()) - 1;
        const int most = fewer == 0 ? 0 : fewer == 1 ? one : one * (fewer - 1) + two;
        EXPECT_GT(rows, most);
      }
}

}  // namespace
