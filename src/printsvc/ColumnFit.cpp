/*
 * Widens columns to what they hold, then takes any overrun back in two passes: proportional shares
 * rounded down, then single pixels for the remainder.
 */
#include "printsvc/ColumnFit.h"

#include <algorithm>

namespace printsvc {

long long TotalWidth(const std::vector<int>& widths) {
  long long total = 0;
  for (int w : widths) total += w;
  return total;
}

std::vector<int> FitColumnWidths(const std::vector<int>& design, const std::vector<int>& needed, int room) {
  const size_t n = design.size();
  // A column past the end of needed counts as needing nothing.
  auto need = [&](size_t c) { return c < needed.size() ? needed[c] : 0; };
  std::vector<int> widths(n);
  long long spare = 0;
  for (size_t c = 0; c < n; ++c) {
    widths[c] = std::max(design[c], need(c));
    spare += std::max(0, design[c] - need(c));
  }
  const long long over = TotalWidth(widths) - room;
  if (over <= 0 || spare <= 0) return widths;
  const long long give = std::min(over, spare);
  long long given = 0;
  for (size_t c = 0; c < n; ++c) {
    // Design {100, 50}, needed {40, 30}, room 120: spare 80, give 30, shares 22 and 7; the loop
    // below takes the last pixel, leaving {77, 43}.
    const long long share = give * std::max(0, design[c] - need(c)) / spare;
    widths[c] -= static_cast<int>(share);
    given += share;
  }
  // What the rounding left, a pixel at a time from the columns that still spare one.
  for (size_t c = 0; given < give && c < n; ++c)
    if (widths[c] > need(c)) {
      --widths[c];
      ++given;
      if (c + 1 == n) c = static_cast<size_t>(-1);
    }
  return widths;
}

}  // namespace printsvc
