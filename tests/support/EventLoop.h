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

}  // namespace testsupport
