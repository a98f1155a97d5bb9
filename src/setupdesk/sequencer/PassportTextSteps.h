#pragma once
// Steps 1050 to 1056: the selected module's five passport texts written as
// text records, then its nominal diameter; 1056 logs the end and stays.
#include <cstdint>
#include <string>

#include "setupdesk/sequencer/WriteStepHost.h"

namespace setupdesk {

class PassportTextSteps {
 public:
  static bool Owns(uint16_t step) { return step >= 1050 && step <= 1056; }
  StepRequest Request(WriteStepHost& host);
  void Reply(WriteStepHost& host, int length, const uint8_t* data);
  // What a stopped write calls the field `step` writes ("" for none).
  static std::string Field(WriteStepHost& host, uint16_t step);
};

}  // namespace setupdesk
