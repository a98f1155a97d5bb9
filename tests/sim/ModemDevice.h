#pragma once
// Simulated instruments behind a simulated Hayes modem on a pseudo-terminal:
// the port under test opens Path() and dials; once the modem is on line,
// what the port sends reaches the instruments' frame slave and their answers
// come back through the call (echoed, as on a wired line behind the modem).
// A pseudo-terminal has no carrier line: a port that must see the carrier
// reads the modem lines through Wire() (tests), or dials in vain (by hand).
//
//   sim::ModemDevice dev(sim::MakeModel(0x0B01, 7));
//   dev.Wire(port);  port.SetDeviceName(dev.Path());  port.OpenDevice();
#include <memory>
#include <string>

#include "sim/FrameSlave.h"
#include "sim/HayesModemSim.h"
#include "sim/ModemLines.h"
#include "sim/Pty.h"

class TVQCustomComm;

namespace sim {

class ModemDevice {
 public:
  // Without a model the modem answers calls with nothing behind it.
  explicit ModemDevice(std::shared_ptr<InstrumentModel> model = nullptr, DialScript dial = {});
  ~ModemDevice();
  ModemDevice(const ModemDevice&) = delete;
  ModemDevice& operator=(const ModemDevice&) = delete;

  const std::string& Path() const { return pty_.SlavePath(); }
  HayesModemSim& Modem() { return modem_; }
  FrameSlave& Slave() { return slave_; }
  const std::shared_ptr<ModemLines>& Lines() const { return lines_; }
  // The port reads CTS, DSR, ring and carrier from this modem.
  void Wire(TVQCustomComm& port);

 private:
  Pty pty_;
  std::shared_ptr<ModemLines> lines_;
  HayesModemSim modem_;
  FrameSlave slave_;
};

}  // namespace sim
