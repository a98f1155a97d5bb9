#pragma once
// The configurator's writes of device variables as a simulated corrector
// decodes and logs them: 0x95 (bus module, module, variable), 0x8D (bus
// module, slot, variable) and 0x92 (variable only), each with a password
// and the value bytes; 0x91 (a device function) carries only its number.
#include <cstdint>
#include <optional>

#include "sim/InstrumentModel.h"

namespace sim {

struct ConfiguratorCommand {
  uint8_t code = 0;
  uint8_t busModule = 0;
  uint8_t module = 0;    // 0x95: the module byte; 0x8D: the slot byte
  uint8_t variable = 0;  // 0x91: the function
  uint32_t password = 0;
  uint32_t address = 0;  // RAM (0x20) and flash (0x41) writes: where the bytes go
  Bytes value;
  bool accepted = false;
};

// The command a request carries, or nothing for another code.
std::optional<ConfiguratorCommand> DecodeConfiguratorCommand(const Request& request);

}  // namespace sim
