/*
 * Checks that the program's time can be pinned through the SUITE_NOW environment variable, and
 * that the system clock rules again once the pin is gone or cannot be read.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/TestSeams.h"
#include "platform/WallClock.h"
#include "support/Scopes.h"

namespace {

TEST(WallClockTest, PinnedTimeIsReadBackToTheMillisecondAndReleased) {
  const QDateTime at(QDate(2026, 3, 15), QTime(10, 0, 0, 250));
  {
    testsupport::FixedNow fixed(at);
    EXPECT_EQ(platform::Now(), at);
    EXPECT_EQ(platform::Today(), QDate(2026, 3, 15));
    // Library copies see the same value: it lives in the environment.
    ASSERT_NE(std::getenv("SUITE_NOW"), nullptr);
    fixed.Set(at.addDays(1));
    EXPECT_EQ(platform::Today(), QDate(2026, 3, 16));
  }
  EXPECT_EQ(std::getenv("SUITE_NOW"), nullptr);
  // The two clocks are read one after the other, hence a tolerance in seconds.
  EXPECT_LE(qAbs(platform::Now().secsTo(QDateTime::currentDateTime())), 5);
}

TEST(WallClockTest, UnreadablePinFallsBackToTheSystemClock) {
  setenv("SUITE_NOW", "15.03.2026 10:00", 1);
  EXPECT_LE(qAbs(platform::Now().secsTo(QDateTime::currentDateTime())), 5);
  // An invalid QDateTime removes the variable, so the bad value does not reach later tests.
  platform::SetNow(QDateTime());
  EXPECT_EQ(std::getenv("SUITE_NOW"), nullptr);
}

}  // namespace
