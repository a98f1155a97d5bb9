#pragma once
// Running the main event loop from a test: until a condition holds, or for a
// while. The loop wakes every millisecond rather than QTest's 10 ms, so long
// chains of short scaled time-outs keep their pace.
#include <functional>

namespace testsupport {

// Runs the event loop until cond holds or timeoutMs (real) pass; the last
// look at cond decides.
bool WaitUntil(const std::function<bool()>& cond, int timeoutMs = 3000);
// Runs the event loop for ms real milliseconds.
void Pump(int ms);
// Runs the event loop until a platform timer (Timer.h) started now, a fifth
// longer than `interval` (ms before scaling), has fired, or timeoutMs (real)
// pass. Timers of one thread fire in the order they fall due, so a timer of
// the code under test started before with `interval` has fired by then,
// however late the loop ran: the defined end of "after this time-out,
// nothing more happens" or "the idle time has passed". On the machine's time:
// where a test clock drives the timers (platform/TestSeams.h), move that clock instead.
bool WaitPastTimer(int interval, int timeoutMs = 30000);
// Lays out again every widget whose text, font or contents changed since the
// last pass: a timer that changed a caption in the loop's last pass (a clock
// label, on a loaded machine) leaves its layout request still posted, so
// geometry read right after would not match the text. Call before reading
// sizes and places.
void SettleLayouts();
// Runs the GUI until it is quiet: every posted event and every event of the
// window system (a window shown, exposed, moved) is delivered, and what each
// asks for in turn (a paint, a layout request a paint makes, the resize a
// layout gives), round after round, until a round delivers nothing but its
// own marker; then settles the layouts. Bounded by rounds, not time: false
// when the GUI is still busy after `rounds` rounds (a timer firing on and on).
// Read geometry that a paint or a chain of layouts decides after it.
bool SettleGui(int rounds = 256);

}  // namespace testsupport
