#pragma once
// A simulated logger holding R80 meters' data: at address 203 it answers the
// module count (0x80) and each module's 20-byte information (0x81); every
// module's image in its flash starts with the 128-byte pointer block whose
// ten offsets lead to the stored blocks, which hold the meter model's byte
// pattern. Everything else (log areas, rings, the archive command) is the
// meter model's.
#include <cstdint>
#include <vector>

#include "sim/R80MeterModel.h"

namespace sim {

class R80LoggerModel : public R80MeterModel {
 public:
  explicit R80LoggerModel(uint16_t typeDevice = 0x1100, uint8_t netAddress = 203);

  struct Module {
    uint16_t TypeDevice = 0x1000;
    uint16_t VersionDevice = 100;
    uint32_t IDDevice = 1;
    uint32_t SerialDevice = 1;
    uint16_t ConditionDevice = 0;
    uint32_t pFlash = 0;
    uint8_t ReadNotDone = 0;
    uint8_t NetAddress = 7;
    // Offsets of the stored blocks (pointer block bytes 108..127).
    uint16_t Offsets[10] = {0x0200, 0x0400, 0x0500, 0x0800, 0, 0, 0x0900, 0x0A00, 0x0B00, 0x0C00};
  };
  // Adds a module and makes ModuleCount (the 0x80 answer) the module total.
  void AddModule(const Module& module);
  // The 20 bytes of 0x81 for a module.
  Bytes ModuleInfo(size_t index) const;

  std::vector<Module> Modules;

  std::optional<Reply> Handle(const Request& request) override;
};

}  // namespace sim
