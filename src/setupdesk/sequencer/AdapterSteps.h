#pragma once
// Steps 900 and 901: the K47A adapter's settings record read into the gas
// edits and written back from them with the typed password. Both address
// the adapter (203, no echo, 4800 bd at the next link set-up) and then give
// the corrector its address back, so nothing later goes to the adapter.
#include "setupdesk/exchange/AdapterSettings.h"
#include "setupdesk/sequencer/StepGroup.h"

namespace setupdesk::sequencer {

constexpr uint16_t kAdapterReadStep = 900;
constexpr uint16_t kAdapterWriteStep = 901;

class TAdapterSteps : public TStepGroup {
 public:
  bool OwnsRequest(uint16_t step) const override;
  bool OwnsReply(uint16_t step) const override;
  TRequestEnd Request(TSequencer& seq) override;
  TReplyEnd Reply(TSequencer& seq, int length, const uint8_t* data) override;

  // The record as the last read left it (zeros before one).
  const SAdapterSettings_K47A& Record() const { return record_; }

 private:
  SAdapterSettings_K47A record_{};
};

}  // namespace setupdesk::sequencer
