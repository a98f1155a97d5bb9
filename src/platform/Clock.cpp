/*
 * Scales intervals by a factor reread from the environment on each call, and reads the monotonic
 * clock. A driven timer clock replaces it for TimerNow and TimerTimeOf, but not for MachineNow or
 * GetTickCount.
 */
#include "platform/Clock.h"
#include "platform/TestSeams.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

namespace platform {

double TimeScale() {
  const char* s = std::getenv("SUITE_TIME_SCALE");
  if (!s || !*s) return 1.0;
  char* end = nullptr;
  double v = std::strtod(s, &end);
  // Zero, negative, non-finite or non-numeric text gives 1; text after a leading number is
  // ignored.
  return (end != s && v > 0 && std::isfinite(v)) ? v : 1.0;
}

void SetTimeScale(double factor) {
  // to_string keeps six decimals, so a factor of 0.0000001 is stored as zero and reads back as 1.
  setenv("SUITE_TIME_SCALE", std::to_string(factor).c_str(), 1);
}

int ScaledInterval(int ms) {
  if (ms <= 0) return 0;
  double v = std::round(ms * TimeScale());
  // 20 ms at 0.001 rounds to 0 and becomes 1, so a positive wait never vanishes.
  if (v < 1) return 1;
  if (v > 2147483647.0) return 2147483647;
  return static_cast<int>(v);
}

int64_t MachineNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int64_t TimerNow() {
  if (const TTimerClock* clock = TimerClock()) return clock->Now();
  return MachineNow();
}

int64_t TimerTimeOf(int64_t machineMs) {
  if (const TTimerClock* clock = TimerClock()) return clock->Now();
  return std::min(machineMs, MachineNow());
}

uint32_t GetTickCount() {
  using namespace std::chrono;
  // Keeps the low 32 bits, wrapping about every 49.7 days.
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

namespace {
std::function<void(int)>& SleepHook() {
  static std::function<void(int)> hook;
  return hook;
}
}  // namespace

void Sleep(int ms) {
  const int scaled = ScaledInterval(ms);
  if (const auto& hook = SleepHook()) {
    hook(scaled);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(scaled));
}

void SetSleepHook(std::function<void(int scaledMs)> hook) { SleepHook() = std::move(hook); }

}  // namespace platform
