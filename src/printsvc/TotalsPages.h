#pragma once
// The pages of a report that closes every page with totals rows: a report
// of one page with one (the period's total), one of more pages each page
// with its own sum and its last page with the period's total too. A page
// keeps room for the totals rows it prints, no more: a page before the last
// holds the rows that fit above one totals row, the last of several those
// that fit above two. Cut page by page, the rows left decide: when they all
// fit on the page they end the report there; when they do not, the page
// takes what fits above its one totals row and leaves one row at least for
// the last page, which then has room for both.
#include <vector>

namespace printsvc {

struct TTotalsPageRoom {
  int OneTotals = 1;  // rows a page holds above one totals row (at least 1)
  int TwoTotals = 1;  // above two (a report without a period's total: OneTotals)
};

// The rows the page holds that starts with `left` rows still to print, the
// report's first page or a later one; at least 1 (0 when none are left).
int TotalsPageRows(const TTotalsPageRoom& room, int left, bool firstPage);

// The rows of each page of a report of `rows` rows: one page (of none) at
// least.
std::vector<int> TotalsPagePlan(const TTotalsPageRoom& room, int rows);

}  // namespace printsvc
