#pragma once
// Helpers of the port tests: run the main loop until a condition holds.
#include "support/EventLoop.h"

namespace porttest {

using testsupport::Pump;
using testsupport::WaitUntil;

}  // namespace porttest
