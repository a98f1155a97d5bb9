#pragma once
// For tests that run a link's timers on the test's clock (DrivenClock) over
// a simulated instrument on a pseudo-terminal.
#include <cstdint>

#include "link/protocol/NewDevCom.h"
#include "link/serial/VQRS232_Modem.h"
#include "sim/PtyDevice.h"

namespace linktest {

// Nothing is on its way on the line: the simulator has handled every byte
// the port sent, and the port has taken in every byte the simulator wrote
// and offered it to its reader at a data event (a reader may leave bytes in
// the queue until a timer of its own: the wake-up's echo). Only then may the
// test's clock move on.
// `before`: what the simulator had written when the port was last opened
// (the port counts from its opening).
inline bool LineSettled(TNewDevCom& link, sim::PtyDevice& line, uint64_t before = 0) {
  if (!line.Drain()) return false;
  auto* port = link.GetPort();
  if (!port || !port->GetOpened()) return true;
  return before + uint64_t(port->GetTotalOffered()) >= line.Written();
}

}  // namespace linktest
