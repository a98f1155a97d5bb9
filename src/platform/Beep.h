#pragma once
// The system beep of a given frequency and duration. Programs sound it
// through the desktop's beep (Qt has no tone of its own frequency); tests
// install a hook that records each beep instead (TestSeams.h).

namespace platform {

void Beep(int frequencyHz, int durationMs);

}  // namespace platform
