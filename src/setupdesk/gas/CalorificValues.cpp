/*
 * Works out a gas's net and gross calorific values by either of two routes, then checks the gross
 * one against limits that depend on the calculation method. Both range checks take their limits
 * from BoundsOf, so one edit there changes them together. Nothing is stored between calls.
 */
#include "setupdesk/gas/CalorificValues.h"

#include "platform/Convert.h"
#include "setupdesk/gas/Aga8Tables.h"

namespace setupdesk {

CalorificValues CalorificFromDensity(double ro, double xa, double xy) {
  CalorificValues v;
  // Contents come in percent, hence the division by 100. With ro 0.7, xa 1 and xy 1 the bracket is
  // 0.39959, giving about 37.09 MJ/m3.
  v.Hmax = (0.51447 * ro + 0.05603 - 0.65689 * xa / 100 - xy / 100) * 92.819;
  v.Hmin = (0.5219 * ro + 0.04242 - 0.65197 * xa / 100 - xy / 100) * 85.453;
  return v;
}

CalorificValues CalorificFromComposition(const SGasComposition_K47& gas) {
  CalorificValues v{0, 0};
  for (int row = 0; row < kGasComponents; ++row) {
    v.Hmin += double(gas.Fraction[row]) * aga8::kComponents[row].Hmin;
    v.Hmax += double(gas.Fraction[row]) * aga8::kComponents[row].Hmax;
  }
  return v;
}

namespace {
struct HmaxBounds {
  double low, high;
};
// By method; nullptr for a method that has none.
const HmaxBounds* BoundsOf(int method) {
  static constexpr HmaxBounds kNx19{32, 40}, kOthers{20, 48};
  if (method == 0) return &kNx19;
  if (method == 1 || method == 2) return &kOthers;
  return nullptr;
}
}  // namespace

bool HmaxOutOfRange(int method, double hmax) {
  const HmaxBounds* b = BoundsOf(method);
  return b && (hmax > b->high || hmax < b->low);
}

HmaxVerdict HmaxAgainstMethod(int method, double hmax) {
  const HmaxBounds* b = BoundsOf(method);
  if (!b) return HmaxVerdict::kInRange;
  if (hmax > b->high) return HmaxVerdict::kAbove;
  // Negated because a NaN fails every comparison: hmax < b->low would let it through as in range.
  if (!(hmax >= b->low)) return HmaxVerdict::kBelow;
  return HmaxVerdict::kInRange;
}

std::string CalorificText(double value, int language) {
  return platform::FloatToStrFixed(value, 15, 2) + (language == 0 ? " MJ/m3" : " MДж/м3");
}

}  // namespace setupdesk
