#pragma once
// Conversion of a composition between volume and mole fractions through
// each component's compressibility at standard conditions.
#include "link/k47/K47CorrectorBlocks.h"
#include "setupdesk/gas/GasComponents.h"

namespace setupdesk {

// Compressibility of each pure component at standard conditions, in
// composition-row order.
extern const double kComponentZ[kGasComponents];

// Volume to mole fractions: x_i = (r_i / z_i) / sum(r_j / z_j).
void ConvertRtoX(SGasComposition_K47& gas);
// Mole to volume fractions: r_i = x_i z_i / sum(x_j z_j).
void ConvertXtoR(SGasComposition_K47& gas);

}  // namespace setupdesk
