#pragma once
// Simulated instruments on a pseudo-terminal: a thread reads what the port
// under test sends to Path() and feeds the frame slave, which answers through
// the pty. Tests open Path() as the port's device name.
//
//   sim::PtyDevice dev(sim::MakeModel(0x0B01, 7));
//   link.SetCommNet(dev.Path());  link.SetOpen(true);
//   dev.Slave().InjectFault(sim::Fault::BadSum());
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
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
  // Emulates a line of `baud` (10 bits a byte) as the port's receiver hands
  // it over: the bytes arrive in pieces of at most `piece` bytes (a UART's
  // receive FIFO), each when its last byte has crossed the wire, and the
  // line carries one write after the other. 0 (the default): no pacing,
  // every write arrives whole at once.
  void SetLineRate(uint32_t baud, uint32_t piece = 8) {
    piece_ = piece == 0 ? 1 : piece;
    lineRate_ = baud;
  }
  // The far side hangs up (the instrument's line is gone): the master side
  // is closed, so the port under test sees a hang-up and its writes fail.
  void HangUp();
  // The answer a kLate fault holds goes out now (FrameSlave::SendLate), on
  // the device's thread; returns once it is on the line.
  void SendLate();
  // Waits (real time, without running the event loop, so the code under test
  // sends nothing meanwhile) until the simulator has taken in every byte
  // written to the line before the call and handled each whole frame in
  // it: then the log holds every request sent so far, however late the
  // simulator's thread runs. False when that took longer than timeoutMs
  // (a frame whose fault keeps the simulator busy, such as line noise).
  bool Drain(int timeoutMs = 15000);
  // Bytes the instruments have put on the line so far (answers, echoes,
  // noise), for a test that waits until the port has taken them all in.
  uint64_t Written() const { return written_.load(); }
  FrameSlave& Slave() { return slave_; }
  InstrumentModel& Model(size_t index = 0) { return *slave_.Model(index); }

 private:
  void Run();
  void Write(const uint8_t* data, size_t count);

  Pty pty_;
  FrameSlave slave_;
  int stop_[2] = {-1, -1};
  static constexpr char kStop = 1, kHangUp = 2, kDrain = 3, kSendLate = 4;
  // Drain requests asked and answered, in order.
  std::mutex drainMutex_;
  std::condition_variable drained_;
  uint64_t drainAsked_ = 0, drainDone_ = 0;
  void AnswerDrain();
  std::atomic<bool> hungUp_{false};
  std::atomic<uint32_t> lineRate_{0};
  std::atomic<uint32_t> piece_{8};
  std::atomic<uint64_t> written_{0};
  // When the line is free for the next write (paced writes only).
  std::chrono::steady_clock::time_point lineFree_{};
  std::thread thread_;
};

}  // namespace sim
