#pragma once
// The class library's timer component over QTimer: Interval, Enabled and
// OnTimer. It lives on the main thread; Enabled and Interval may be set from
// any thread (the change is carried to the main thread). Intervals pass
// through the time seam (Clock.h); while a test's clock is set
// (TestSeams.h), the timer waits on that clock instead of the machine's.
#include <atomic>
#include <functional>
#include <memory>

class QTimer;

namespace platform {

class TTimerClock;

class TTimer {
 public:
  explicit TTimer(int interval = 1000, bool enabled = false);
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  int Interval() const { return interval_; }
  void SetInterval(int ms);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Repeating (the class library's timer) unless made single-shot.
  void SetSingleShot(bool on);

  std::function<void()> OnTimer;

 private:
  friend class TTimerClock;
  void Apply();
  void Fire();

  std::unique_ptr<QTimer> timer_;
  std::atomic<int> interval_;
  std::atomic<bool> enabled_;
  std::atomic<bool> singleShot_{false};
  std::shared_ptr<std::atomic<bool>> alive_;
};

}  // namespace platform
