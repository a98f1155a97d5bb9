#pragma once
// What a test of a run-time library needs to call it: an entry point found
// by name, and a recorder of the (done, error) callback pairs it answers
// through.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "registry/LibraryContracts.h"

class QEventLoop;

namespace testsupport {

// Records the callbacks a library makes: (pair, code), pair 0 done, 1 error.
struct LibraryCallbacks {
  std::vector<std::pair<int, int>> calls;
  static void Done(void* self, uint8_t code) { static_cast<LibraryCallbacks*>(self)->Called(0, code); }
  static void Error(void* self, uint8_t code) { static_cast<LibraryCallbacks*>(self)->Called(1, code); }
  TDllResultEvent DonePair() { return {&Done, this}; }
  TDllResultEvent ErrorPair() { return {&Error, this}; }
  // Runs the event loop (as the desk does, nothing sleeping between events)
  // until a callback came or `timeoutMs` passed.
  bool Wait(int timeoutMs);

 private:
  void Called(int pair, int code);
  QEventLoop* loop_ = nullptr;
};

// The longest pace of a run-time library's own step timers (an adapter's
// copy of the corrector update, the archive read's hang-up: 100 ms before
// scaling).
constexpr int kLibraryStepMs = 100;
// Nothing more can follow a library's last callback: runs the event loop
// past the longest step (a timer started now, see WaitPastTimer), so a step
// still armed would have run and called again. False when the loop did not
// get there.
bool PastLibrarySteps();

// An entry point (or data export) of a library in `folder`; fails the test
// when missing.
void* EntryPoint(const std::string& folder, const std::string& library, const char* name);

}  // namespace testsupport
