#pragma once
// What an archive grid of the 07.01 viewer says when its period holds more
// records than the grid shows, by language (0 English, 1 Russian, 2
// Ukrainian), and what the chart of such a grid says in the same words.
#include <string>

namespace arcpull {

// `shown` of the period's `held` records are rows (the latest in the table);
// `totals` when the grid has a totals row, which then sums those rows only.
// Says how to see the others.
std::string GridCutText0701(int shown, int held, bool totals, int language);

// The note of a chart drawn from such a grid, which has no totals: which
// rows it plots of how many, and how to see the others.
std::string ChartCutText0701(int shown, int held, int language);

}  // namespace arcpull
