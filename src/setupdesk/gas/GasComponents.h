#pragma once
// The 18 gas components of the composition grid, in grid order (row 1 to
// 18), with their labels, and the check gas the configurator starts with and
// falls back to.
#include "link/k47/K47CorrectorBlocks.h"
#include "setupdesk/exchange/Text3.h"

namespace setupdesk {

constexpr int kGasComponents = 18;
// Column 0 of rows 1..18 of the composition grid (the same in every language).
extern const char* const kGasComponentLabels[kGasComponents];
// The component of grid row 1..18 as a message names it, in the three
// languages ("Methane (CH4)"): the grid's own labels are Russian in every
// language.
extern const Text3 kGasComponentNames[kGasComponents];
// The headings of the grid's row 0.
extern const char* const kGasGridHeadings[2];
// The check gas as molar fractions in grid order.
SGasComposition_K47 CheckGas();

}  // namespace setupdesk
