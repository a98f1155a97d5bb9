// Identity defaults of the simulated instruments by type code. Richer models
// of a type (with their records in RAM and flash) are added here.
#include "sim/InstrumentModel.h"
#include "sim/K47v4Models.h"
#include "sim/R80MeterModel.h"

namespace sim {

namespace {
bool TwoModules(uint16_t type) {
  const int high = type >> 8;
  return high == 0x10 || high == 0x14 || high == 0x0B;
}
}  // namespace

std::unique_ptr<InstrumentModel> MakeModel(uint16_t typeDevice, uint8_t netAddress) {
  std::unique_ptr<InstrumentModel> model = MakeR80Model(typeDevice, netAddress);
  if (!model) model = std::make_unique<InstrumentModel>(typeDevice, netAddress);
  if ((typeDevice >> 8) != 0x11 && (typeDevice >> 8) != 0x15) model->ModuleCount = TwoModules(typeDevice) ? 2 : 1;
  // Distinct, recognisable identities per type; tests override what they check.
  // Adapters and loggers answer a firmware whose module list is read.
  model->VersionDevice =
      HoldsModules(typeDevice) ? AdapterFirmware(typeDevice) : static_cast<uint16_t>(100 + (typeDevice & 0xFF));
  model->IDDevice = 0x1000u + typeDevice;
  model->SerialDevice = 100000u + typeDevice;
  model->ConditionDevice = 0x0000;
  if ((typeDevice >> 8) == 0x0E) PrepareAdapterSettings(*model);
  return model;
}

}  // namespace sim
