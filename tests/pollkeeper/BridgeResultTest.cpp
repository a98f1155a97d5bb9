// The result bridge between a library's callback and the scheduler: the
// first result of an exchange reaches the main thread, later ones and
// results for a bridge that is gone reach nobody.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <memory>
#include <thread>
#include <vector>

#include "pollkeeper/VQ_BridgeResult.h"
#include "support/EventLoop.h"
#include "support/Scopes.h"

namespace {

using pollkeeper::TVQ_BridgeResult;

struct Delivered {
  bool good;
  int code;
  bool onMainThread;
  bool operator==(const Delivered&) const = default;
};

TEST(BridgeResult, OnlyTheFirstResultOfAnExchangeArrivesOnTheMainThread) {
  testsupport::ScaledTime scale(0.01);
  struct Call {
    bool good;
    int code;
  };
  struct Case {
    const char* name;
    std::vector<Call> calls;  // as the library makes them, on its own thread
    Delivered first;
  };
  const std::vector<Case> cases = {
      {"done, then an error, then done again", {{true, 0}, {false, 1}, {true, 0}}, {true, 0, true}},
      {"an error, then done", {{false, 7}, {true, 0}}, {false, 7, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TVQ_BridgeResult bridge;
    std::vector<Delivered> got;
    auto record = [&](bool good) {
      return [&, good](uint32_t, std::uint8_t code) {
        got.push_back({good, code, QThread::currentThread() == QCoreApplication::instance()->thread()});
      };
    };
    bridge.OnGoodResult = record(true);
    bridge.OnBadResult = record(false);
    const uint32_t x = bridge.NewExchange();
    std::thread library([&] {
      for (const Call& call : c.calls) {
        const TDllResultEvent e = call.good ? bridge.GoodEvent(x) : bridge.BadEvent(x);
        e(static_cast<std::uint8_t>(call.code));
      }
    });
    library.join();
    EXPECT_TRUE(got.empty());  // never inside the library's call
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !got.empty(); }, 5000));
    // A later result would have been delivered by the end of its own delay.
    ASSERT_TRUE(testsupport::WaitPastTimer(bridge.Interval));
    EXPECT_EQ(got, std::vector<Delivered>{c.first});
  }
}

TEST(BridgeResult, AResultForABridgeThatIsGoneReachesNobody) {
  testsupport::ScaledTime scale(0.01);
  TDllResultEvent late{};
  int delay = 0;
  {
    TVQ_BridgeResult bridge;
    delay = bridge.Interval;
    bridge.OnGoodResult = [](uint32_t, std::uint8_t) { ADD_FAILURE() << "delivered after the bridge went"; };
    late = bridge.GoodEvent(bridge.NewExchange());
  }
  late(0);
  ASSERT_TRUE(testsupport::WaitPastTimer(delay));  // a delivery would have come by now
}

}  // namespace
