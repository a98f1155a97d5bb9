#pragma once
// The 18 gas components of the composition grid, in grid order (row 1 to
// 18), with their labels, and the check gas the configurator starts with and
// falls back to.
#include "link/k47/K47CorrectorBlocks.h"

namespace setupdesk {

constexpr int kGasComponents = 18;
// Column 0 of row `component` + 1 of the composition grid in a language (0
// English, 1 Russian, 2 Ukrainian; any other value reads Russian, as the
// window's own texts do).
const char* GasComponentLabel(int component, int language);
// The headings of the grid's row 0: the name column, and the fraction
// column as the fractions stand (mole or volume).
enum class TGasHeading { Name, MoleFractions, VolumeFractions };
const char* GasGridHeading(TGasHeading heading, int language);
// The check gas as molar fractions in grid order.
SGasComposition_K47 CheckGas();

}  // namespace setupdesk
