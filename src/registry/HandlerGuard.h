#pragma once
// Handlers of the libraries' hidden forms run inside this guard: an
// exception ends the running operation through `fail` (which reports to the
// caller), so a caller is never left waiting for a callback, and nothing
// escapes into the event loop.
#include <cstdio>
#include <exception>

namespace library {

template <class F, class Fail>
void GuardHandler(const char* library, const char* where, F&& fn, Fail&& fail) noexcept {
  try {
    fn();
    return;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s %s: %s\n", library, where, e.what());
  } catch (...) {
    std::fprintf(stderr, "%s %s: unexpected error\n", library, where);
  }
  try {
    fail();
  } catch (...) {
  }
}

}  // namespace library
