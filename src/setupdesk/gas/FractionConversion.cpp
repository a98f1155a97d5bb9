#include "setupdesk/gas/FractionConversion.h"

namespace setupdesk {

const double kComponentZ[kGasComponents] = {
    0.9981, 0.992, 0.9834, 0.9682, 0.971, 0.9997, 0.9947, 0.99, 0.945,
    0.953,  0.919, 0.876,  0.817,  1.0005, 0.9996, 0.9993, 0.9993, 0.952,
};

namespace {
// Scales each fraction by z (or 1/z) and normalises; a composition whose
// weighted sum is 0 is left as it was.
void Weigh(SGasComposition_K47& gas, bool divide) {
  double w[kGasComponents];
  double sum = 0;
  for (int i = 0; i < kGasComponents; ++i) {
    w[i] = divide ? gas.Fraction[i] / kComponentZ[i] : gas.Fraction[i] * kComponentZ[i];
    sum += w[i];
  }
  if (sum == 0) return;
  for (int i = 0; i < kGasComponents; ++i) gas.Fraction[i] = static_cast<float>(w[i] / sum);
}
}  // namespace

void ConvertRtoX(SGasComposition_K47& gas) { Weigh(gas, true); }
void ConvertXtoR(SGasComposition_K47& gas) { Weigh(gas, false); }

}  // namespace setupdesk
