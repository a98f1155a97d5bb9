/*
 * Converts a pressure between nine units and formats the result. The factor table covers seven of
 * them; kPa and MPa are reduced to pascals by powers of ten on the way in and out. The result is a
 * plain product, so rounding for display happens only in PressureText.
 */
#include "setupdesk/gas/PressureUnits.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/Convert.h"
#include "platform/FormatSettings.h"

namespace setupdesk {

const Text3 kPressureUnitNames[kPressureUnits] = {
    {"kPa", "кПа", "кПа"},
    {"MPa", "МПа", "МПа"},
    {"Pa", "Па", "Па"},
    {"kgf/cm2", "кгс/см2", "кгс/см2"},
    {"bar", "бар", "бар"},
    {"atm", "атм", "атм"},
    {"mm Hg", "мм рт. ст.", "мм рт. ст."},
    {"mm H2O", "мм вод. ст.", "мм вод. ст."},
    {"psi", "psi", "psi"},
};

namespace {
constexpr int kTableUnits = 7;  // Pa .. psi
// Row unit times factor gives the column unit.
constexpr double kFactor[kTableUnits][kTableUnits] = {
    {1, 1.01972e-05, 1e-05, 9.8692e-06, 0.0075006, 0.101972, 0.000145},
    {98066.5, 1, 0.980665, 0.96784, 735.563, 10000, 14.223},
    {100000, 1.01972, 1, 0.98692, 750.06, 10197.2, 14.5},
    {101325, 1.0332, 1.01325, 1, 760, 10332, 14.696},
    {133.322, 0.00135951, 0.00133322, 0.00131579, 1, 13.5951, 0.019337},
    {9.80665, 0.0001, 9.80665e-05, 9.67841e-05, 0.073556, 1, 0.001422},
    {6894, 0.07, 0.06894, 0.068, 51.715, 703.08, 1},
};
// The pascal's place in the unit list, and also the offset from list index to table index: psi is
// 8 in the list and row 6 in the table.
constexpr int kPa = 2;
}  // namespace

double ConvertPressure(double value, int from, int to) {
  if (from < 0 || from >= kPressureUnits || to < 0 || to >= kPressureUnits)
    return std::numeric_limits<double>::quiet_NaN();
  // kPa and MPa enter and leave through the pascal row and column.
  if (from == 0) value *= 1000, from = kPa;
  else if (from == 1) value *= 1000000, from = kPa;
  // Applied after the table, so 1 bar to kPa is 1 * 100000 * 0.001 = 100.
  double scale = 1;
  if (to == 0) scale = 0.001, to = kPa;
  else if (to == 1) scale = 0.000001, to = kPa;
  return value * kFactor[from - kPa][to - kPa] * scale;
}

std::string PressureText(double value) {
  // Zero is below 0.001 and takes the exponent form, while NaN and infinities go to the fixed one.
  const double magnitude = std::fabs(value);
  // 6 significant digits, an exponent of two digits or more ("1,01325E+05").
  if (std::isfinite(value) && (magnitude < 0.001 || magnitude > 1000)) return platform::FloatToStrExponent(value, 6, 2);
  return platform::FloatToStrFixed(value, 10, 6);
}

}  // namespace setupdesk
