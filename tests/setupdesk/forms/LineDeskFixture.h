#pragma once
// The window against simulated correctors on a pseudo-terminal reached
// through a name of its own (a link to whichever pty the corrector has
// now), as a line in the field behaves: the test mutes it (the simulator's
// drop fault), closes it, brings it back under the same name, or puts
// another corrector in the first one's place behind the open port.
#include <memory>
#include <string>

#include "setupdesk/forms/DeskFixture.h"
#include "sim/K47v4Models.h"
#include "sim/PtyDevice.h"

namespace desktest {

struct LineDesk : Desk {
  std::unique_ptr<sim::PtyDevice> device;
  std::string line = currentDir.File("k47line");  // the port's name throughout

  // A simulator on the line's name (the name points to its pty).
  void Plug(std::shared_ptr<sim::InstrumentModel> model);
  // The simulator goes away: its pty is closed and the name leads nowhere.
  void Unplug();
  // A 4.xx corrector at 201 with two days of archive.
  static std::shared_ptr<sim::K47v4CorrectorModel> Corrector();
  // The corrector on the line read through the window (Russian); a read
  // ends at `readEnd` (26 for a corrector below 4.xx).
  setupdesk::TUserForm& ReadThrough(uint16_t readEnd = 0xFFFF);
  // Log lines (without their time) that begin with `prefix`: how many, and the first.
  size_t Count(const std::string& prefix) const;
  std::string First(const std::string& prefix) const;
};

}  // namespace desktest
