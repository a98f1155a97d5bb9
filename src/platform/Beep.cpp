/*
 * Sounds a beep through the installed hook, or through Qt's beep, which ignores both arguments,
 * when none is set.
 */
#include "platform/Beep.h"
#include "platform/TestSeams.h"

#include <QApplication>
#include <mutex>

namespace platform {

namespace {
std::mutex& HookMutex() {
  static std::mutex m;
  return m;
}
TBeepHook& Hook() {
  static TBeepHook hook;
  return hook;
}
}  // namespace

void Beep(int frequencyHz, int durationMs) {
  TBeepHook hook;
  {
    // Copied under the lock but called after its release, so a hook may call SetBeepHook without
    // deadlock.
    std::lock_guard<std::mutex> lock(HookMutex());
    hook = Hook();
  }
  if (hook) {
    hook(frequencyHz, durationMs);
    return;
  }
  QApplication::beep();
}

void SetBeepHook(TBeepHook hook) {
  std::lock_guard<std::mutex> lock(HookMutex());
  Hook() = std::move(hook);
}

}  // namespace platform
