#pragma once
// Column widths that hold what the columns print. Each column is as wide as
// its design width (its mask) or as what it must hold, whichever is wider.
// When the columns then run past the room of the page, the columns wider
// than what they hold give up their spare width, each in proportion to it,
// until the table fits or nothing is left to give.
#include <vector>

namespace printsvc {

std::vector<int> FitColumnWidths(const std::vector<int>& design, const std::vector<int>& needed, int room);

// The sum of the widths.
long long TotalWidth(const std::vector<int>& widths);

}  // namespace printsvc
