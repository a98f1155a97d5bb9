#pragma once
// Simulated instruments on a pseudo-terminal: a thread reads what the port
// under test sends to Path() and feeds the frame slave, which answers through
// the pty. Tests open Path() as the port's device name.
//
//   sim::PtyDevice dev(sim::MakeModel(0x0B01, 7));
//   link.SetCommNet(dev.Path());  link.SetOpen(true);
//   dev.Slave().InjectFault(sim::Fault::BadSum());
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "sim/FrameSlave.h"
#include "sim/Pty.h"

namespace sim {

class PtyDevice {
 public:
  explicit PtyDevice(std::shared_ptr<InstrumentModel> model = nullptr);
  ~PtyDevice();
  PtyDevice(const PtyDevice&) = delete;
  PtyDevice& operator=(const PtyDevice&) = delete;

  const std::string& Path() const { return pty_.SlavePath(); }
  // Emulates a line of `baud` (10 bits a byte): each write to the port takes
  // the time its bytes need on the wire. 0 (the default): no pacing.
  void SetLineRate(uint32_t baud) { lineRate_ = baud; }
  FrameSlave& Slave() { return slave_; }
  InstrumentModel& Model(size_t index = 0) { return *slave_.Model(index); }

 private:
  void Run();
  void Write(const uint8_t* data, size_t count);

  Pty pty_;
  FrameSlave slave_;
  int stop_[2] = {-1, -1};
  std::atomic<uint32_t> lineRate_{0};
  std::thread thread_;
};

}  // namespace sim
