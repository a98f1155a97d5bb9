#pragma once
// Steps 900 and 901: the K47A adapter's settings record read into the gas
// edits and written back from them with the typed password. Both address
// the adapter (203, no echo, 4800 bd at the next link set-up) and then give
// the corrector its address back, so nothing later goes to the adapter.
#include <array>
#include <string>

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
  SAdapterSettings_K47A pending_{};  // the record a write sent
  // The texts the last read put into the three gas edits: an edit that
  // still shows its text keeps the record's exact value, not the rounded
  // text. Empty before a read.
  std::array<std::string, 3> shown_;
  bool read_ = false;
};

}  // namespace setupdesk::sequencer
