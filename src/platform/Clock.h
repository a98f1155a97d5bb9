#pragma once
// Time seam. Every interval the suite waits for (timers, pauses, time-outs)
// passes through ScaledInterval, so a test can run long time-outs in
// milliseconds by setting SUITE_TIME_SCALE (a factor, 1 by default). The
// factor is read from the environment, which every library copy shares.
#include <cstdint>
#include <functional>

namespace platform {

double TimeScale();
void SetTimeScale(double factor);
// ms x scale, rounded, at least 1 for a positive interval.
int ScaledInterval(int ms);
// Milliseconds of a monotonic clock (wraps like the system tick count).
uint32_t GetTickCount();
// Blocks the calling thread for the scaled interval.
void Sleep(int ms);

// Test seam: while set, Sleep hands the scaled interval to this function
// instead of blocking for it. A pause that stands for bytes crossing a line
// (an echo coming back) can then end when those bytes are there, however
// late a simulated instrument's thread runs. Set it while no other thread
// sleeps through the seam; null puts the plain sleep back.
void SetSleepHook(std::function<void(int scaledMs)> hook);

}  // namespace platform
