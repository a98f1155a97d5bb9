#pragma once
// Steps 7000 and 7001: the calculation module of the chosen method written
// into the corrector's RAM 0x1600..0x2FFF in 64-byte pieces, each after the
// previous one is accepted (a refused piece goes again); then the write head
// goes on with the control sum (1011). A module file that is missing or not
// the module stops the write before anything is sent.
#include <cstdint>
#include <string>
#include <vector>

#include "setupdesk/sequencer/WriteStepHost.h"

namespace setupdesk {

class ModuleUploadSteps {
 public:
  static bool Owns(uint16_t step) { return step == 7000 || step == 7001; }
  StepRequest Request(WriteStepHost& host);
  void Reply(WriteStepHost& host, int length, const uint8_t* data);
  uint32_t UploadAddress = 0;
  uint32_t UploadStart = 0x1600;
  uint32_t UploadEnd = 0x3000;
  uint16_t UploadChunk = 64;
  uint32_t UploadWritten = 0;
  bool UploadLastChunk = false;
  // The module being uploaded.
  std::vector<uint8_t> ModuleUploadStream;
};

}  // namespace setupdesk
