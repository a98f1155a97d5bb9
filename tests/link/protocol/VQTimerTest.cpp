// The protocol's timer: repeats until switched off, never runs without an
// interval or a handler, and fires on the main thread whoever armed it.
#include <gtest/gtest.h>

#include <thread>

#include "link/LinkTestSupport.h"
#include "link/protocol/VQTimer.h"
#include "platform/MainThread.h"

namespace {

TEST(VQTimer, RepeatsUntilSwitchedOffAndNeedsIntervalAndHandler) {
  TVQTimer timer;
  EXPECT_EQ(timer.GetInterval(), 2u);
  EXPECT_FALSE(timer.GetEnabled());
  int ticks = 0;
  void* sender = nullptr;
  timer.SetEnabled(true);  // no handler yet: nothing runs
  ASSERT_TRUE(testsupport::WaitPastTimer(int(timer.GetInterval())));  // it has come due
  timer.SetOnTimer([&](void* s) {
    sender = s;
    if (++ticks == 3) timer.SetEnabled(false);
  });
  ASSERT_TRUE(linktest::WaitUntil([&] { return ticks == 3; }));
  ASSERT_TRUE(testsupport::WaitPastTimer(int(timer.GetInterval())));  // a fourth tick would have come
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(sender, &timer);
  timer.SetInterval(0);
  timer.SetEnabled(true);
  ASSERT_TRUE(testsupport::WaitPastTimer(2));  // past the interval it had
  EXPECT_EQ(ticks, 3);
}

TEST(VQTimer, ArmedFromAnotherThreadFiresOnTheMainThread) {
  TVQTimer timer;
  bool onMain = false;
  int ticks = 0;
  timer.SetOnTimer([&](void*) {
    onMain = platform::IsMainThread();
    ++ticks;
    timer.SetEnabled(false);
  });
  std::thread([&] { timer.SetEnabled(true); }).join();
  ASSERT_TRUE(linktest::WaitUntil([&] { return ticks == 1; }));
  EXPECT_TRUE(onMain);
}

}  // namespace
