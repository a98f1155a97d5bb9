#pragma once
// The protocol's small timer: Interval (2 ms after construction), Enabled and
// OnTimer. It keeps firing every Interval while enabled. Arming may be asked
// from any thread; the timer itself always fires on the main thread, and its
// handler never runs twice at once.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "link/protocol/LinkEvents.h"

namespace platform { class TTimer; }

class TVQTimer {
 public:
  TVQTimer();
  virtual ~TVQTimer();
  TVQTimer(const TVQTimer&) = delete;
  TVQTimer& operator=(const TVQTimer&) = delete;

  bool GetEnabled() const { return Enabled; }
  void SetEnabled(bool v);
  uint32_t GetInterval() const { return Interval; }
  void SetInterval(uint32_t v);
  const TNotifyEvent& GetOnTimer() const { return OnTimer; }
  void SetOnTimer(TNotifyEvent handler);

 protected:
  // Calls OnTimer (Sender = this timer) when assigned.
  virtual void Timer();

 private:
  void UpdateTimer();
  void Tick();

  std::atomic<uint32_t> Interval{2};
  TNotifyEvent OnTimer;
  std::atomic<bool> Enabled{false};
  std::unique_ptr<platform::TTimer> system_;
  std::recursive_mutex updateLock_;
  std::recursive_mutex handlerLock_;
};
