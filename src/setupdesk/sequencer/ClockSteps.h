#pragma once
// Steps 1150 and 1151: the corrected clock written into a firmware 4.xx
// corrector (up to 4.05 as a device variable, from 4.06 through the module
// bus with the verdict in the answer's second byte); an accepted time resets
// the correction and starts a new read. A time the link had to send again is
// written once more first (ClockResend).
#include <cstdint>

#include "setupdesk/sequencer/ClockResend.h"
#include "setupdesk/sequencer/WriteStepHost.h"

namespace setupdesk {

class ClockSteps {
 public:
  static bool Owns(uint16_t step) { return step == 1150 || step == 1151; }
  StepRequest Request(WriteStepHost& host);
  void Reply(WriteStepHost& host, int length, const uint8_t* data);
  // Any exchange the window starts, a correction among them, is not the
  // time written again for one before.
  void ExchangeStarted() { resend_.NewCorrection(); }

 private:
  ClockResend resend_;
};

}  // namespace setupdesk
