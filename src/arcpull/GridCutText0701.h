#pragma once
// What an archive grid of the 07.01 viewer says when its period holds more
// records than the grid shows, by language (0 English, 1 Russian, 2
// Ukrainian).
#include <string>

namespace arcpull {

// `shown` of the period's `held` records are rows (the latest in the table);
// `totals` when the grid has a totals row, which then sums those rows only.
// Says how to see the others.
std::string GridCutText0701(int shown, int held, bool totals, int language);

}  // namespace arcpull
