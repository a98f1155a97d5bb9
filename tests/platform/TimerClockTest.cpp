// The platform timers on a test's clock: they fire only as the clock is
// moved on, each at its own time, and go back to the machine's time when the
// clock is taken away.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <memory>
#include <string>
#include <vector>

#include "platform/Timer.h"
#include "platform/TestSeams.h"
#include "support/Scopes.h"

namespace {

struct TimerClockTest : ::testing::Test {
  testsupport::ScaledTime unscaled{1.0};
  platform::TTimerClock clock;
  std::vector<std::string> fired;  // "name@ms"

  TimerClockTest() { platform::SetTimerClock(&clock); }
  ~TimerClockTest() override { platform::SetTimerClock(nullptr); }

  std::unique_ptr<platform::TTimer> Make(const std::string& name, int interval, bool singleShot = false) {
    auto t = std::make_unique<platform::TTimer>(interval, false);
    t->SetSingleShot(singleShot);
    t->OnTimer = [this, name] { fired.push_back(name + "@" + std::to_string(clock.Now())); };
    return t;
  }
};

TEST_F(TimerClockTest, TimersFireOnlyAsTheClockMovesEachAtItsOwnTime) {
  auto every30 = Make("every30", 30);
  auto once50 = Make("once50", 50, true);
  auto off = Make("off", 10);
  every30->SetEnabled(true);
  once50->SetEnabled(true);
  QCoreApplication::processEvents();
  EXPECT_TRUE(fired.empty()) << "nothing fires while the clock stands";
  EXPECT_EQ(clock.NextDue(), 30);
  clock.Advance(100);
  EXPECT_EQ(fired, (std::vector<std::string>{"every30@30", "once50@50", "every30@60", "every30@90"}));
  EXPECT_EQ(clock.Now(), 100);
  fired.clear();
  // Step goes to the next due time only.
  ASSERT_TRUE(clock.Step());
  EXPECT_EQ(fired, std::vector<std::string>{"every30@120"});
  EXPECT_EQ(clock.Now(), 120);
}

TEST_F(TimerClockTest, ArmingAgainRestartsThePeriodAndAStoppedOrGoneTimerNeverFires) {
  auto guard = Make("guard", 40);
  auto gone = Make("gone", 50);
  guard->SetEnabled(true);
  gone->SetEnabled(true);
  clock.Advance(30);
  EXPECT_TRUE(fired.empty());
  // A new interval starts a new period from now, as does arming again.
  guard->SetInterval(45);
  gone.reset();
  clock.Advance(44);
  EXPECT_TRUE(fired.empty());
  clock.Advance(1);
  EXPECT_EQ(fired, std::vector<std::string>{"guard@75"});
  guard->SetEnabled(false);
  guard->SetEnabled(true);
  clock.Advance(44);
  EXPECT_EQ(fired, std::vector<std::string>{"guard@75"});
  clock.Advance(1);
  EXPECT_EQ(fired, (std::vector<std::string>{"guard@75", "guard@120"}));
  guard->SetEnabled(false);
  EXPECT_FALSE(clock.Step()) << "no timer is left";
  EXPECT_EQ(clock.Now(), 120);
}

TEST_F(TimerClockTest, AHandlerThatArmsATimerIsFollowedInOrder) {
  auto second = Make("second", 5, true);
  auto first = std::make_unique<platform::TTimer>(10, false);
  first->SetSingleShot(true);
  first->OnTimer = [&] {
    fired.push_back("first@" + std::to_string(clock.Now()));
    second->SetEnabled(true);
  };
  first->SetEnabled(true);
  clock.Advance(12);
  EXPECT_EQ(fired, std::vector<std::string>{"first@10"});
  clock.Advance(3);
  EXPECT_EQ(fired, (std::vector<std::string>{"first@10", "second@15"}));
}

TEST_F(TimerClockTest, TakenAwayTheClockLeavesItsTimersToTheMachinesTime) {
  auto t = Make("t", 20, true);
  t->SetEnabled(true);
  // Started before the hand-back: a machine that holds the test back between
  // the two would otherwise see the timer due before its own count began.
  QElapsedTimer real;
  real.start();
  platform::SetTimerClock(nullptr);
  while (fired.empty() && real.elapsed() < 15000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  EXPECT_EQ(fired, std::vector<std::string>{"t@0"});
  EXPECT_GE(real.elapsed(), 15);
}

}  // namespace
