#pragma once
// When a port's event thread last saw bytes arrive, and how many had ever
// arrived by then. The event thread notes it the moment it looks (also while
// the main thread has not yet handled the last event), so a reader that got
// round to its bytes late still knows how soon they were all there: a frame
// whose last byte is among the bytes counted was whole by that moment.
#include <cstdint>
#include <mutex>

class TInputSeen {
 public:
  // `arrived` bytes had ever arrived at `at` (the machine's clock); only a
  // count above the last one noted is news.
  void Note(uint64_t arrived, int64_t at) {
    std::lock_guard<std::mutex> lk(m_);
    if (seen_ && arrived <= arrived_) return;
    arrived_ = arrived;
    at_ = at;
    seen_ = true;
  }
  // Whether every one of the first `taken` bytes had arrived when input was
  // last seen; `at` is then that moment.
  bool WholeBy(uint64_t taken, int64_t& at) const {
    std::lock_guard<std::mutex> lk(m_);
    if (!seen_ || taken > arrived_) return false;
    at = at_;
    return true;
  }
  // A port opened anew: nothing of it seen yet.
  void Reset() {
    std::lock_guard<std::mutex> lk(m_);
    seen_ = false;
    arrived_ = 0;
    at_ = 0;
  }

 private:
  mutable std::mutex m_;
  bool seen_ = false;
  uint64_t arrived_ = 0;
  int64_t at_ = 0;
};
