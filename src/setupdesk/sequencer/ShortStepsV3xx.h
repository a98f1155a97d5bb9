#pragma once
// Three short exchanges of a corrector below firmware 4.xx: the method
// verification (200-202: the corrector computes the correction of the
// temperature, pressure and volume typed, the result is read from RAM
// 0x3E4), the passport texts (1050-1056: five text records, then the pipe
// diameter into flash 440) and the clock (1150, 1151: the corrected time,
// written once more when the link had to send it again: ClockResend).
#include <cstdint>

#include "setupdesk/sequencer/ClockResend.h"
#include "setupdesk/sequencer/StepGroup.h"

namespace setupdesk::sequencer {

class TSequencerV3xx;

class TShortStepsV3xx : public TStepGroup {
 public:
  explicit TShortStepsV3xx(TSequencerV3xx& v3) : v3_(v3) {}

  bool OwnsRequest(uint16_t step) const override;
  bool OwnsReply(uint16_t step) const override;
  TRequestEnd Request(TSequencer& seq) override;
  TReplyEnd Reply(TSequencer& seq, int length, const uint8_t* data) override;
  void ExchangeStarted() override { clock_.NewCorrection(); }

 private:
  TReplyEnd Verification(TSequencer& seq, const uint8_t* data);
  TSequencerV3xx& v3_;
  ClockResend clock_;
};

}  // namespace setupdesk::sequencer
