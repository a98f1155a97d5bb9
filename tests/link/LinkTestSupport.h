#pragma once
// Helpers of the link and protocol tests: an in-memory link, waiting on the
// event loop, and scaled time.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <deque>
#include <functional>
#include <thread>
#include <vector>

#include "link/protocol/NewDevCom.h"
#include "platform/Clock.h"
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
    const auto* p = static_cast<const uint8_t*>(data);
    sent.push_back({Bytes(p, p + count), platform::GetTickCount()});
  }
};

using testsupport::ScaledTime;
using testsupport::WaitUntil;
inline void Spin(int ms) { testsupport::Pump(ms); }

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
    QTimer wake;  // the pass ends within a millisecond even with nothing due
    wake.setSingleShot(true);
    wake.start(1);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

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
