#pragma once
// Helpers of the link and protocol tests: an in-memory link, waiting on the
// event loop, and scaled time.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <thread>
#include <vector>

#include "link/protocol/NewDevCom.h"
#include "link/serial/VQComErr.h"
#include "platform/Clock.h"
#include "platform/TestSeams.h"
#include "support/EventLoop.h"
#include "support/Scopes.h"

namespace linktest {

using Bytes = std::vector<uint8_t>;

// A link whose port is memory: what it sends is recorded with its time, what
// the test lets "arrive" is read by the link's own receive path.
class FakeLink : public TNewDevCom {
 public:
  struct Sent {
    Bytes bytes;
    uint32_t tick;
  };
  std::deque<uint8_t> input;
  std::vector<Sent> sent;
  // Every write fails in the port, as on a line that went away.
  bool writesFail = false;

  // The bytes arrive as one port event.
  void Arrive(const Bytes& bytes) {
    input.insert(input.end(), bytes.begin(), bytes.end());
    DataArrived(static_cast<uint32_t>(bytes.size()));
  }
  Bytes AllSent() const {
    Bytes all;
    for (const auto& s : sent) all.insert(all.end(), s.bytes.begin(), s.bytes.end());
    return all;
  }

 protected:
  uint32_t ReadInput(void* buffer, uint32_t count) override {
    uint32_t n = 0;
    auto* out = static_cast<uint8_t*>(buffer);
    while (n < count && !input.empty()) {
      out[n++] = input.front();
      input.pop_front();
    }
    return n;
  }
  void WriteOutput(const void* data, uint32_t count) override {
    if (writesFail) throw EVQDeviceError("the line is gone", 5);
    const auto* p = static_cast<const uint8_t*>(data);
    sent.push_back({Bytes(p, p + count), platform::GetTickCount()});
  }
};

using testsupport::ScaledTime;
using testsupport::WaitUntil;

// One pass of the event loop; it ends within a millisecond even with nothing due.
inline void OnePass() {
  QTimer wake;
  wake.setSingleShot(true);
  wake.start(1);
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Runs the event loop one pass at a time until cond holds (or timeoutMs real
// pass) and returns right after the pass that made it true. A request sent in
// that pass arms its time-out; nothing runs until the test goes on, so a
// machine that holds the test back cannot let that time-out fire before the
// test's answer arrives.
inline bool StepUntil(const std::function<bool()>& cond, int timeoutMs = 3000) {
  QElapsedTimer clock;
  clock.start();
  while (!cond()) {
    if (clock.elapsed() > timeoutMs) return cond();
    OnePass();
  }
  return true;
}

// The platform timers on a clock this test moves on (platform::TTimerClock),
// from construction until destruction or Release. Time passes for the code
// under test only where the test lets it: RunUntil moves the clock on only
// once the line has settled, so a late wake-up of any thread (the
// simulator's, the port's, the test's own) can never let a time-out, a guard
// or a window end before what was on its way has come.
class DrivenClock {
 public:
  DrivenClock() { platform::SetTimerClock(&clock_); }
  ~DrivenClock() { Release(); }
  DrivenClock(const DrivenClock&) = delete;
  DrivenClock& operator=(const DrivenClock&) = delete;

  // Hands the timers back to the machine's time.
  void Release() {
    if (platform::TimerClock() == &clock_) platform::SetTimerClock(nullptr);
  }
  // Milliseconds on the clock (scaled ones, as the timers count them).
  int64_t Now() const { return clock_.Now(); }
  void Advance(int64_t ms) { clock_.Advance(ms); }
  // No timer is armed (nor due on the far side): nothing more happens until
  // something arrives.
  bool Idle() const { return clock_.NextDue() < 0 && (!farDue_ || farDue_() < 0); }
  // A far side that keeps time by this clock too (the simulator's late
  // answers, sim::FrameSlave::LateBy): `due` says when it next has something
  // to do (-1: nothing), `reach` tells it the time. The clock stops at each
  // of its due times, and tells it every time it moves before the timers due
  // then fire, so a request sent at that time is stamped with it.
  void Follow(std::function<int64_t()> due, std::function<void(int64_t)> reach) {
    farDue_ = std::move(due);
    farReach_ = std::move(reach);
    if (farReach_) farReach_(clock_.Now());
  }

  // Runs the event loop until cond holds. Whenever cond does not hold yet,
  // the loop runs on until `settled` says that nothing is on its way (every
  // byte sent has been handled by the far side, every byte that came back
  // has been handled here), and only then does the clock move on to the next
  // timer due. False when cond does not hold by the time no timer is left
  // (nothing more can happen), by limitMs more on the clock, or after
  // timeoutMs of real time. Released, it only runs the event loop.
  bool RunUntil(const std::function<bool()>& cond, const std::function<bool()>& settled, int64_t limitMs = 600000,
                int timeoutMs = 15000) {
    QElapsedTimer real;
    real.start();
    const int64_t end = clock_.Now() + limitMs;
    for (;;) {
      if (cond()) return true;
      if (real.elapsed() > timeoutMs) return false;
      if (platform::TimerClock() != &clock_ || !settled()) {
        OnePass();
        continue;
      }
      const int64_t due = clock_.NextDue();
      const int64_t far = farDue_ ? farDue_() : -1;
      if (far >= 0 && (due < 0 || far <= due)) {
        if (far > end) return false;
        const int64_t at = std::max(far, clock_.Now());
        farReach_(at);
        clock_.AdvanceTo(at);
        continue;
      }
      if (due < 0 || due > end) return false;
      if (farReach_) farReach_(due);
      clock_.Step();
    }
  }
  // Runs as RunUntil until the line has settled with no timer left; false
  // when one still is after limitMs on the clock (or timeoutMs of real time).
  bool RunUntilIdle(const std::function<bool()>& settled, int64_t limitMs = 600000, int timeoutMs = 15000) {
    return RunUntil([&] { return Idle() && settled(); }, settled, limitMs, timeoutMs);
  }

 private:
  platform::TTimerClock clock_;
  std::function<int64_t()> farDue_;
  std::function<void(int64_t)> farReach_;
};

// Polls cond without running the event loop, for a wait inside the code
// under test (a pause it makes), until cond holds or timeoutMs real pass.
inline bool BlockUntil(const std::function<bool()>& cond, int timeoutMs = 3000) {
  QElapsedTimer clock;
  clock.start();
  while (!cond()) {
    if (clock.elapsed() > timeoutMs) return cond();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace linktest
