#pragma once
// The 18 gas components of the composition grid, in grid order (row 1 to
// 18), with their labels, and the check gas the configurator starts with and
// falls back to.
#include "link/k47/K47CorrectorBlocks.h"

namespace setupdesk {

constexpr int kGasComponents = 18;
// Column 0 of rows 1..18 of the composition grid (the same in every language).
extern const char* const kGasComponentLabels[kGasComponents];
// The headings of the grid's row 0.
extern const char* const kGasGridHeadings[2];
// The check gas as molar fractions in grid order.
SGasComposition_K47 CheckGas();

}  // namespace setupdesk
