#pragma once
// No exception leaves an event handler or a library entry point: it is caught
// at the edge, and shown (handlers) or swallowed with a line on stderr
// (entry points, where there is no one to show it to).
#include <cstdio>
#include <exception>
#include <functional>
#include <string>

namespace platform {

void ReportException(const std::string& what);

// Runs an event handler; an exception is shown through the message service.
template <class F>
void SafeCall(const char* where, F&& fn) noexcept {
  try {
    fn();
  } catch (const std::exception& e) {
    try { ReportException(e.what()); } catch (...) {}
  } catch (...) {
    try { ReportException(std::string("Unexpected error in ") + where); } catch (...) {}
  }
}

// Runs the body of a library entry point; nothing crosses the boundary.
template <class F>
void GuardEntry(const char* entry, F&& fn) noexcept {
  try {
    fn();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", entry, e.what());
  } catch (...) {
    std::fprintf(stderr, "%s: unexpected error\n", entry);
  }
}

}  // namespace platform

// Marks a library entry point for export; entry points are declared
// extern "C" with their exact names, leading underscore included:
//   extern "C" SUITE_API void _ViewBaza(TR80M_DataModule* module, ...);
#define SUITE_API __attribute__((visibility("default")))
