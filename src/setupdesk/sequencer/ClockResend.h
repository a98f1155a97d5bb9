#pragma once
// A clock write carries the time of the moment its frame was built. When the
// corrector stalls, the link sends that same frame again after each time-out,
// so the copy that is finally acknowledged sets a time as old as the stall is
// long. The clock steps of both firmware generations ask ClockResend, once
// the corrector has taken the time, whether the link had to send the write
// again; if so the time goes out once more, built from the clock as it is
// then. A line that stalls every write gets a few such writes at most and
// keeps the last time the corrector took.
#include <cstdint>

class TZerEdeQZ;

namespace setupdesk {

class ClockResend {
 public:
  // A clock write leaves now (its frame was built from the clock just now).
  void Sent(const TZerEdeQZ& link);
  // The corrector took the time: true when the link sent the write more than
  // once, so the time it set is behind and is to be written again.
  bool Stale(const TZerEdeQZ& link);
  // The window starts a new exchange: a time due to go out again that never
  // left (the exchange stopped first) is not this correction's.
  void NewCorrection();

  static constexpr int kMaxWritesAgain = 3;

 private:
  int32_t repetitionsAtSend_ = 0;
  int writtenAgain_ = 0;
  bool again_ = false;  // the next write is one of these, not a new correction
};

}  // namespace setupdesk
