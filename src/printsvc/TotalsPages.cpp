#include "printsvc/TotalsPages.h"

#include <algorithm>

namespace printsvc {

int TotalsPageRows(const TTotalsPageRoom& room, int left, bool firstPage) {
  if (left <= 0) return 0;
  const int one = std::max(room.OneTotals, 1);
  const int two = std::clamp(room.TwoTotals, 1, one);
  // The page that takes every row left is the last: the report's only page
  // closes with one totals row, the last of several with two.
  if (left <= (firstPage ? one : two)) return left;
  return std::min(one, left - 1);
}

std::vector<int> TotalsPagePlan(const TTotalsPageRoom& room, int rows) {
  std::vector<int> pages;
  for (int left = std::max(rows, 0); left > 0 || pages.empty();) {
    const int n = TotalsPageRows(room, left, pages.empty());
    pages.push_back(n);
    left -= n;
  }
  return pages;
}

}  // namespace printsvc
