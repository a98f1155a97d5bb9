// An independent look at the engine: the verification page's AGA8-92DC
// presets give the standard volume a corrector should compute for 200 m3 at
// their temperature and pressure. Z at those conditions from the check gas's
// block lands within a few parts in a hundred thousand of them, so the presets
// were made with the check gas and the block's numbers are the ones the
// corrector's module computes with.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "setupdesk/gas/Aga8Engine.h"
#include "setupdesk/gas/GasComponents.h"
#include "setupdesk/gas/VerificationPresets.h"

namespace {

double Number(const char* commaText) {
  std::string s = commaText;
  for (char& c : s)
    if (c == ',') c = '.';
  return std::strtod(s.c_str(), nullptr);
}

TEST(Aga8PresetCheck, CheckGasGivesThePresetsStandardVolumes) {
  setupdesk::Aga8Engine engine;
  ASSERT_TRUE(engine.Calculate(setupdesk::CheckGas()));
  const double z0 = engine.Z0;
  constexpr double kWorkingVolume = 200;               // m3, the page's own value
  constexpr double kStandardPressure = 0.101325;       // MPa
  constexpr double kStandardTemperature = 293.15;      // K
  for (int item = 6; item <= 8; ++item) {              // "AGA8-92DC [1]" .. "[3]"
    const setupdesk::VerificationPreset& p = setupdesk::kVerificationPresets[item];
    const double t = Number(p.temperature), pressure = Number(p.pressure);
    const double z = engine.CalkZ_AGA8(t, pressure);
    ASSERT_TRUE(engine.Converged) << p.item;
    const double vc = kWorkingVolume * pressure / kStandardPressure * kStandardTemperature / t * z0 / z;
    const double reference = Number(p.reference);
    EXPECT_NEAR(vc / reference, 1.0, 5e-5) << p.item << ": " << vc << " against " << reference;
  }
}

}  // namespace
