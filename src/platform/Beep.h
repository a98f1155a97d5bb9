#pragma once
// The system beep of a given frequency and duration. Programs sound it
// through the desktop's beep (Qt has no tone of its own frequency); tests
// install a hook that records each beep instead.
#include <functional>

namespace platform {

using TBeepHook = std::function<void(int frequencyHz, int durationMs)>;

void Beep(int frequencyHz, int durationMs);
// Replaces the sound; an empty hook puts the desktop's beep back.
void SetBeepHook(TBeepHook hook);

}  // namespace platform
