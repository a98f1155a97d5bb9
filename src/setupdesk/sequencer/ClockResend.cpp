#include "setupdesk/sequencer/ClockResend.h"

#include "link/protocol/ZerEdeQZ.h"

namespace setupdesk {

void ClockResend::Sent(const TZerEdeQZ& link) {
  if (!again_) writtenAgain_ = 0;
  again_ = false;
  repetitionsAtSend_ = link.GetRepetitionCounter();
}

void ClockResend::NewCorrection() {
  writtenAgain_ = 0;
  again_ = false;
}

bool ClockResend::Stale(const TZerEdeQZ& link) {
  // The protocol counts every copy it sends after a time-out or a bad answer.
  if (link.GetRepetitionCounter() == repetitionsAtSend_ || writtenAgain_ >= kMaxWritesAgain) return false;
  ++writtenAgain_;
  again_ = true;
  return true;
}

}  // namespace setupdesk
