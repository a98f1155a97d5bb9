#pragma once
// Process-wide settings changed for one test and put back afterwards.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/FormatSettings.h"
#include "platform/MessageService.h"
#include "platform/TestSeams.h"
#include "platform/WallClock.h"

namespace testsupport {

// The process-wide decimal separator.
class DecimalSeparatorScope {
 public:
  explicit DecimalSeparatorScope(char sep) : old_(platform::FormatSettings().DecimalSeparator) {
    platform::FormatSettings().DecimalSeparator = sep;
  }
  ~DecimalSeparatorScope() { platform::FormatSettings().DecimalSeparator = old_; }
  DecimalSeparatorScope(const DecimalSeparatorScope&) = delete;
  DecimalSeparatorScope& operator=(const DecimalSeparatorScope&) = delete;

 private:
  char old_;
};

// "Next to the program" (SUITE_PROGRAM_DIR) moved to a folder of the test's own.
class ProgramDirScope {
 public:
  explicit ProgramDirScope(const std::string& dir) {
    if (const char* old = std::getenv("SUITE_PROGRAM_DIR")) {
      old_ = old;
      had_ = true;
    }
    setenv("SUITE_PROGRAM_DIR", dir.c_str(), 1);
  }
  ~ProgramDirScope() {
    if (had_) setenv("SUITE_PROGRAM_DIR", old_.c_str(), 1);
    else unsetenv("SUITE_PROGRAM_DIR");
  }
  ProgramDirScope(const ProgramDirScope&) = delete;
  ProgramDirScope& operator=(const ProgramDirScope&) = delete;

 private:
  std::string old_;
  bool had_ = false;
};

// The time scale (Clock.h) for one test or one step of it; the scale before
// is put back afterwards, so a step can run at another pace inside a test.
// A timer takes the scale when it starts.
class ScaledTime {
 public:
  explicit ScaledTime(double factor) : old_(platform::TimeScale()) { platform::SetTimeScale(factor); }
  ~ScaledTime() { platform::SetTimeScale(old_); }
  ScaledTime(const ScaledTime&) = delete;
  ScaledTime& operator=(const ScaledTime&) = delete;

 private:
  double old_;
};

// A pause of the code under test (platform::Sleep) handed to the test for
// one test: the hook decides when it ends (it gets the scaled interval).
class SleepHookScope {
 public:
  explicit SleepHookScope(std::function<void(int scaledMs)> hook) { platform::SetSleepHook(std::move(hook)); }
  ~SleepHookScope() { platform::SetSleepHook(nullptr); }
  SleepHookScope(const SleepHookScope&) = delete;
  SleepHookScope& operator=(const SleepHookScope&) = delete;
};

// "Now" pinned (WallClock.h) for one test, for the program and every library
// it loads; the system clock is back afterwards.
class FixedNow {
 public:
  explicit FixedNow(const QDateTime& at) { platform::SetNow(at); }
  ~FixedNow() { platform::ClearNow(); }
  void Set(const QDateTime& at) { platform::SetNow(at); }
  FixedNow(const FixedNow&) = delete;
  FixedNow& operator=(const FixedNow&) = delete;
};

// The unattended mark (MessageService.h) for one test, with a sink that
// collects what the boxes would have said ("caption|text" each).
class UnattendedScope {
 public:
  UnattendedScope() {
    platform::SetUnattended(true);
    platform::InstallUnattendedSink(&Collect, this);
  }
  ~UnattendedScope() {
    platform::InstallUnattendedSink(nullptr, nullptr);
    platform::SetUnattended(false);
  }
  const std::vector<std::string>& Lines() const { return lines_; }
  UnattendedScope(const UnattendedScope&) = delete;
  UnattendedScope& operator=(const UnattendedScope&) = delete;

 private:
  static void Collect(void* self, const char* caption, const char* text) {
    static_cast<UnattendedScope*>(self)->lines_.push_back(std::string(caption) + "|" + text);
  }
  std::vector<std::string> lines_;
};

}  // namespace testsupport
