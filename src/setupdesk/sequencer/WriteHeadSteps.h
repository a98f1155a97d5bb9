#pragma once
// Steps 1000 to 1012, the head of a settings write of a firmware 4.xx
// corrector: the module's gas properties, the deferred composition entry,
// the substitute temperature and pressure, and the calculation method; after
// a method change with the module upload armed, the uploaded module's
// expected control sum (1011) and the corrector's own sum read back (1012).
// Each value goes out only when it differs from the last read's image.
#include <cstdint>
#include <string>

#include "setupdesk/sequencer/WriteStepHost.h"

namespace setupdesk {

class WriteHeadSteps {
 public:
  static bool Owns(uint16_t step) { return step >= 1000 && step <= 1012; }
  StepRequest Request(WriteStepHost& host);
  void Reply(WriteStepHost& host, int length, const uint8_t* data);
  // What a stopped write calls the field `step` writes ("" for none).
  static std::string Field(WriteStepHost& host, uint16_t step);
};

}  // namespace setupdesk
