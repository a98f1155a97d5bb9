#pragma once
// Steps 1 to 26 of a corrector below firmware 4.xx: the identification
// again (1), the passport texts and numbers in flash (2-8), the settings
// image in two halves of RAM (9, 10; then the display and its report), the
// last changes (11-15), the alarm summary (16-24), and the end (25, 26).
// The collection's Start enters at 10 and runs to the end once.
#include <cstdint>
#include <string>

#include "setupdesk/sequencer/StepGroup.h"

namespace setupdesk::sequencer {

class TSequencerV3xx;

class TReadStepsV3xx : public TStepGroup {
 public:
  explicit TReadStepsV3xx(TSequencerV3xx& v3) : v3_(v3) {}

  bool OwnsRequest(uint16_t step) const override { return step >= 1 && step <= 26; }
  bool OwnsReply(uint16_t step) const override { return step >= 2 && step <= 25; }
  TRequestEnd Request(TSequencer& seq) override;
  TReplyEnd Reply(TSequencer& seq, int length, const uint8_t* data) override;
  // Every read of the passport, image, changes and alarms (2-25): they keep
  // no working state besides the step (the frame takes the report back).
  std::function<void()> ReadRewind(uint16_t step) override {
    if (step < 2 || step > 25) return {};
    return [] {};
  }

  // The line of a change record (steps 11-15) and of an alarm record (steps
  // 16-23; the step's duration and alarm bits from the settings image).
  std::string ChangeLine(uint16_t step, const uint8_t* record14) const;
  std::string AlarmLine(uint16_t step, const uint8_t* record32) const;

 private:
  static int AnswerSize(uint16_t step);
  TSequencerV3xx& v3_;
};

}  // namespace setupdesk::sequencer
