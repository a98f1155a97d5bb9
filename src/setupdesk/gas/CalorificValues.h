#pragma once
// Calorific values of a gas described by its density and its nitrogen and
// carbon dioxide contents (the methods other than AGA8-92DC), the range the
// gross value should lie in for each method, and the texts the configurator
// shows them with.
#include <string>

#include "link/k47/K47CorrectorBlocks.h"

namespace setupdesk {

struct CalorificValues {
  double Hmin;  // net, MJ/m3
  double Hmax;  // gross, MJ/m3
};

// ro: density at reference conditions, kg/m3; xa: nitrogen, %; xy: carbon
// dioxide, %.
CalorificValues CalorificFromDensity(double ro, double xa, double xy);

// Of a composition (mole fractions in composition-row order): the sum of
// each component's fraction times its own values.
CalorificValues CalorificFromComposition(const SGasComposition_K47& gas);

// Methods of the method list: 0 NX19 mod., 1 GERG-91 mod., 2 AGA8-92DC.
// True when the gross value lies outside what the method accepts (the field
// is then drawn red): 32..40 for NX19 mod., 20..48 for the other two.
bool HmaxOutOfRange(int method, double hmax);

// The write request's test of the gross value against the method: kAbove
// when it exceeds the upper bound, kBelow when it is not at or above the
// lower one (a value that is not a number included); a method outside the
// three is not tested.
enum class HmaxVerdict { kInRange, kAbove, kBelow };
HmaxVerdict HmaxAgainstMethod(int method, double hmax);

// "33,41 MJ/m3" (language 0) or "33,41 MДж/м3" (Russian and Ukrainian), two
// decimals with the current decimal separator.
std::string CalorificText(double value, int language);

}  // namespace setupdesk
