#pragma once
// Steps 200 and 201, the method check of a firmware 4.xx corrector: a test
// temperature, pressure and working volume handed to the corrector's own
// calculation, and its standard volume, compressibility and correction
// factor read back and set beside a reference volume.
#include <cstdint>

#include "setupdesk/sequencer/WriteStepHost.h"

namespace setupdesk {

class MethodCheckSteps {
 public:
  static bool Owns(uint16_t step) { return step == 200 || step == 201; }
  StepRequest Request(WriteStepHost& host);
  void Reply(WriteStepHost& host, int length, const uint8_t* data);

  // Added to the record's address when the corrector sits behind an adapter;
  // 0 on its own line.
  uint32_t FlashBase = 0;
  static constexpr uint32_t ResultAddress(int module) { return 10088u + 24u * uint32_t(module); }
};

}  // namespace setupdesk
