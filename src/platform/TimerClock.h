#pragma once
// Test seam: a clock for the platform timers that only a test moves on.
//
// While one is set, every TTimer armed on the main thread waits on it instead
// of on the machine's time, and fires only when the test advances the clock
// past its due time: in the order of the due times, on the test's (main)
// thread, however late any thread of the machine runs. A test then decides
// what has happened on a line before a time-out, a guard or a pause can end,
// so a loaded machine cannot change the order of events. Intervals still
// pass through ScaledInterval; the clock counts those milliseconds.
//
// GetTickCount and Sleep stay on the machine's time: they bound waits that
// block their thread (a port read, a pause for an echo), which no test could
// move on. The clock is kept on the application object, so the libraries'
// own copies of the timers reach it too.
#include <cstdint>
#include <vector>

namespace platform {

class TTimer;

class TTimerClock {
 public:
  TTimerClock() = default;
  TTimerClock(const TTimerClock&) = delete;
  TTimerClock& operator=(const TTimerClock&) = delete;

  // Milliseconds since the clock was made.
  int64_t Now() const { return now_; }
  // When the next armed timer is due; -1 when none is armed.
  int64_t NextDue() const;
  // Moves the clock on to `until`, firing every timer that falls due on the
  // way at its own time (a repeating one each time it falls due).
  void AdvanceTo(int64_t until);
  void Advance(int64_t ms) { AdvanceTo(now_ + ms); }
  // Moves the clock on to the next due time and fires every timer due then.
  // False, with the clock unmoved, when no timer is armed.
  bool Step();

 private:
  friend class TTimer;
  friend void SetTimerClock(TTimerClock* clock);

  struct Entry {
    TTimer* timer;
    int64_t due;
    int interval;
    bool singleShot;
    uint64_t order;  // arming order: timers due at once fire in it
  };
  // Arms (or re-arms, restarting its period) a timer.
  void Arm(TTimer* timer, int intervalMs, bool singleShot);
  void Disarm(TTimer* timer);
  // Fires the first timer due by `until`; false when none is.
  bool FireNext(int64_t until);
  // The clock is taken away: its timers go on on the machine's time.
  void HandBack();

  std::vector<Entry> armed_;
  int64_t now_ = 0;
  uint64_t nextOrder_ = 0;
};

// The clock the timers wait on; null (the default) is the machine's time.
// Set it on the main thread before the code under test arms its timers;
// when it is taken away, the timers armed on it go on on the machine's time
// with their whole intervals.
void SetTimerClock(TTimerClock* clock);
TTimerClock* TimerClock();

}  // namespace platform
