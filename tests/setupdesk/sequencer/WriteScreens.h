#pragma once
// A corrector's settings set to known values and a screen that shows them,
// so that a test changes only what it writes.
#include "WriteStepsFixture.h"

namespace writetest {

// Puts known settings into the model's RAM (both modules) and reads them
// into the host's images.
void KnownSettings(Host& host);
// The parameter controls showing the images of the host's module, as a read
// leaves them: nothing to write.
void ShowImages(Host& host);
// A calculation module of a test's own: `size` bytes (a module's by
// default) whose byte sum is `sum`.
Bytes SyntheticModule(uint32_t sum, size_t size = 6656);

}  // namespace writetest
