#pragma once
// A pseudo-terminal pair for tests: the master side belongs to the simulator
// (or the test), the slave path is opened by the port under test as its
// device name. Both sides are raw (no echo, no line editing, no CR/LF
// translation), so bytes pass unchanged.
//
//   sim::Pty pty;
//   port.SetDeviceName(pty.SlavePath());  port.OpenDevice();
//   pty.WriteMaster("hello");  ...  pty.ReadMaster(100)
#include <cstdint>
#include <string>

namespace sim {

class Pty {
 public:
  Pty();  // throws std::runtime_error when no pseudo-terminal can be had
  ~Pty();
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  int MasterFd() const { return master_; }
  const std::string& SlavePath() const { return slavePath_; }
  // The line speed the port set (both sides share the line settings), in
  // bits per second; 0 when it cannot be read.
  uint32_t LineSpeed() const;

  // Writes all bytes to the master side.
  bool WriteMaster(const std::string& bytes);
  // Reads what the port sent: waits up to timeoutMs for the first byte, then
  // takes everything that follows within quietMs of the last one.
  std::string ReadMaster(int timeoutMs, int quietMs = 20);
  // Reads until want bytes came or timeoutMs passed.
  std::string ReadMasterCount(size_t want, int timeoutMs);
  // Closes the master side: the port on the slave side is hung up (its
  // writes fail, nothing more arrives). Nothing may use the master meanwhile.
  void CloseMaster();

 private:
  int master_ = -1;
  int slaveKeep_ = -1;  // keeps the slave side alive between port opens
  std::string slavePath_;
};

}  // namespace sim
