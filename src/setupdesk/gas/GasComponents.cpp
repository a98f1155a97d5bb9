/*
 * Holds the constant texts of the composition grid and builds the default composition. The tables
 * share one row order with the Fraction array and with the per-component tables of the
 * calculations, so index 5 is nitrogen throughout. Inserting or moving a row in one table alone
 * would pair names with the wrong fractions.
 */
#include "setupdesk/gas/GasComponents.h"

namespace setupdesk {

// Name and formula share one string, padded with spaces so that the formulas end in the same
// column; a changed name needs its padding adjusted.
const char* const kGasComponentLabels[kGasComponents] = {
    "Метан             CH4", "Этан             C2H6", "Пропан           C3H8", "н - Бутан     н-C4H10",
    "и - Бутан     и-C4H10", "Азот               N2", "Диоксид углерода  CO2", "Сероводород       H2S",
    "н - Пентан    н-C5H12", "и - Пентан    и-C5H12", "н - Гексан    н-C6H14", "н - Гептан    н-C7H16",
    "н - Октан     н-C8H18", "Гелий              He", "Монооксид углерода CO", "Кислород           O2",
    "Аргон              Ar", "Водяной пар       H2O",
};

// Each row gives English, Russian and Ukrainian in that order.
const Text3 kGasComponentNames[kGasComponents] = {
    {"Methane (CH4)", "Метан (CH4)", "Метан (CH4)"},
    {"Ethane (C2H6)", "Этан (C2H6)", "Етан (C2H6)"},
    {"Propane (C3H8)", "Пропан (C3H8)", "Пропан (C3H8)"},
    {"n-Butane (n-C4H10)", "н-Бутан (н-C4H10)", "н-Бутан (н-C4H10)"},
    {"i-Butane (i-C4H10)", "и-Бутан (и-C4H10)", "і-Бутан (і-C4H10)"},
    {"Nitrogen (N2)", "Азот (N2)", "Азот (N2)"},
    {"Carbon dioxide (CO2)", "Диоксид углерода (CO2)", "Діоксид вуглецю (CO2)"},
    {"Hydrogen sulphide (H2S)", "Сероводород (H2S)", "Сірководень (H2S)"},
    {"n-Pentane (n-C5H12)", "н-Пентан (н-C5H12)", "н-Пентан (н-C5H12)"},
    {"i-Pentane (i-C5H12)", "и-Пентан (и-C5H12)", "і-Пентан (і-C5H12)"},
    {"n-Hexane (n-C6H14)", "н-Гексан (н-C6H14)", "н-Гексан (н-C6H14)"},
    {"n-Heptane (n-C7H16)", "н-Гептан (н-C7H16)", "н-Гептан (н-C7H16)"},
    {"n-Octane (n-C8H18)", "н-Октан (н-C8H18)", "н-Октан (н-C8H18)"},
    {"Helium (He)", "Гелий (He)", "Гелій (He)"},
    {"Carbon monoxide (CO)", "Монооксид углерода (CO)", "Монооксид вуглецю (CO)"},
    {"Oxygen (O2)", "Кислород (O2)", "Кисень (O2)"},
    {"Argon (Ar)", "Аргон (Ar)", "Аргон (Ar)"},
    {"Water vapour (H2O)", "Водяной пар (H2O)", "Водяна пара (H2O)"},
};

const char* const kGasGridHeadings[2] = {"Наименование газа ", "Молярные доли"};

SGasComposition_K47 CheckGas() {
  // The braces zero every fraction, so the eight components not assigned below are absent from the
  // gas. The ten that are assigned add up to 1.000000; a change to one has to be balanced in
  // another to keep that sum.
  SGasComposition_K47 gas{};
  gas.Fraction[0] = 0.982722f;   // CH4
  gas.Fraction[1] = 0.005159f;   // C2H6
  gas.Fraction[2] = 0.001607f;   // C3H8
  gas.Fraction[3] = 0.000592f;   // n-C4H10
  gas.Fraction[5] = 0.008858f;   // N2
  gas.Fraction[6] = 0.000668f;   // CO2
  gas.Fraction[8] = 0.000157f;   // n-C5H12
  gas.Fraction[10] = 0.000055f;  // n-C6H14
  gas.Fraction[11] = 0.000025f;  // n-C7H16
  gas.Fraction[13] = 0.000157f;  // He
  return gas;
}

}  // namespace setupdesk
