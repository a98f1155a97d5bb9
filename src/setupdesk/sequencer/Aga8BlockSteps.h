#pragma once
// Steps 300 to 302: the AGA8-92DC coefficient block written into the
// corrector's flash in 64-byte pieces (a refused piece is written again),
// then its Z0 set as device variable 59 of the selected module.
#include <cstdint>
#include <string>

#include "setupdesk/sequencer/WriteStepHost.h"

namespace setupdesk {

class Aga8BlockSteps {
 public:
  static bool Owns(uint16_t step) { return step >= 300 && step <= 302; }
  StepRequest Request(WriteStepHost& host);
  void Reply(WriteStepHost& host, int length, const uint8_t* data);
  // What a stopped write calls the field `step` writes ("" for none).
  static std::string Field(WriteStepHost& host, uint16_t step);

  // The block lies at one flash address whatever the module.
  static constexpr uint32_t kBlockAddress = 10774;
  static constexpr uint8_t kZ0Variable = 59;

  // The piece being written.
  uint32_t RamReadAddress = 0;
  uint32_t RamReadRemaining = 0;
  uint16_t RamReadChunk = 0;
  uint32_t RamReadOffset = 0;
};

}  // namespace setupdesk
