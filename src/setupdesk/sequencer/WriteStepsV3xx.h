#pragma once
// The settings write of a corrector below firmware 4.xx: steps 100 to 111
// and 148 to 169, one set-variable request (0x92) per setting that differs
// from the image of the last read or that the operator asked for, the
// display-menu language (111, one menu record per request) and the
// summer/winter switch (165-168), ending at 169 with the end line.
//
// The image takes a value only when the corrector accepts it: a refused
// value is sent again by the next write.
#include <cstdint>
#include <vector>

#include "setupdesk/sequencer/StepGroup.h"

namespace setupdesk::sequencer {

class TSequencerV3xx;

class TWriteStepsV3xx : public TStepGroup {
 public:
  explicit TWriteStepsV3xx(TSequencerV3xx& v3) : v3_(v3) {}

  bool OwnsRequest(uint16_t step) const override {
    return (step >= 100 && step <= 111) || (step >= 148 && step <= 169);
  }
  bool OwnsReply(uint16_t step) const override {
    return (step >= 100 && step <= 111) || (step >= 148 && step <= 168);
  }
  TRequestEnd Request(TSequencer& seq) override;
  TReplyEnd Reply(TSequencer& seq, int length, const uint8_t* data) override;

  // The display-menu record to send next at step 111.
  uint8_t MenuTextIndex = 0;

 private:
  // Sends `value` as `variable` and keeps it for the image.
  TRequestEnd Send(TSequencer& seq, uint8_t variable, std::vector<uint8_t> value);
  // A field that is no number: logged, the write stops.
  TRequestEnd NotANumber(TSequencer& seq, const char* control);

  TSequencerV3xx& v3_;
  std::vector<uint8_t> sent_;  // the value of the request outstanding
};

}  // namespace setupdesk::sequencer
