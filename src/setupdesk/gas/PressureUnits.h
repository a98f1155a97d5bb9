#pragma once
// The pressure converter's units and factors, and how it shows a result.
// The factors are the converter's own four- to six-digit table (a psi is
// 6894 Pa here, not 6894.757), so its results agree with the printed tables
// operators compare them with.
#include <string>

#include "setupdesk/exchange/Text3.h"

namespace setupdesk {

// 0 kPa, 1 MPa, 2 Pa, 3 kgf/cm2, 4 bar, 5 atm, 6 mm Hg, 7 mm H2O, 8 psi.
constexpr int kPressureUnits = 9;
// The units' names in the window's three languages.
extern const Text3 kPressureUnitNames[kPressureUnits];

// `value` in unit `from` expressed in unit `to` (indices above); NaN for an
// index outside the list.
double ConvertPressure(double value, int from, int to);

// The converter's text: exponent form with 6 significant digits below
// 0.001 or above 1000 ("1,01325E+05"), otherwise 6 decimals; the current
// decimal separator.
std::string PressureText(double value);

}  // namespace setupdesk
