#pragma once
// Steps 100 to 173 of a firmware 4.xx corrector: each changed setting of the
// selected module written as one device variable, only when the screen
// differs from the image of the last read; the image brought up to date on
// acceptance. Also the display menu upload (step 104) and the end (173).
#include <cstdint>

#include "setupdesk/sequencer/WriteStepHost.h"

namespace setupdesk {

class SettingsWriteSteps {
 public:
  static bool Owns(uint16_t step) { return (step >= 100 && step <= 107) || (step >= 150 && step <= 173); }
  StepRequest Request(WriteStepHost& host);
  void Reply(WriteStepHost& host, int length, const uint8_t* data);

  uint8_t MenuTextIndex = 0;   // the next display menu record
  uint16_t NewModeFlags = 0;   // the mode word of step 166

 private:
  StepRequest MenuRequest(WriteStepHost& host);
  void MenuReply(WriteStepHost& host);
  // The records of the chosen menu (0 when none is chosen).
  size_t MenuRecords(WriteStepHost& host) const;
};

}  // namespace setupdesk
