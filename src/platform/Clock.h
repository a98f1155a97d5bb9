#pragma once
// Time seam. Every interval the suite waits for (timers, pauses, time-outs)
// passes through ScaledInterval, so a test can run long time-outs in
// milliseconds by setting SUITE_TIME_SCALE (a factor, 1 by default;
// SetTimeScale in TestSeams.h). The factor is read from the environment,
// which every library copy shares.
#include <cstdint>

namespace platform {

double TimeScale();
// ms x scale, rounded, at least 1 for a positive interval.
int ScaledInterval(int ms);
// Milliseconds of a monotonic clock (wraps like the system tick count).
uint32_t GetTickCount();
// Milliseconds of the clock the timers go by (a test's driven clock when one
// is set, TestSeams.h; else a monotonic clock), in the timers' scaled units:
// what a time-out of ScaledInterval(ms) waits for.
int64_t TimerNow();
// Milliseconds of the machine's monotonic clock, safe on any thread: a
// moment another thread notes (bytes it saw arrive) for TimerTimeOf.
int64_t MachineNow();
// A moment of MachineNow on the timers' clock, never later than TimerNow.
// A test's driven clock moves only when the test moves it, not with the
// machine's time: there every moment before now reads as now.
int64_t TimerTimeOf(int64_t machineMs);
// Blocks the calling thread for the scaled interval (or hands it to the
// sleep hook a test set).
void Sleep(int ms);

}  // namespace platform
