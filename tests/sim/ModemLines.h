#pragma once
// Scripted modem lines for a port under test. A pseudo-terminal has no
// modem lines, so a test gives the port a ScriptedLinesBackend: data still
// flows through the pseudo-terminal, while CTS, DSR, RING and carrier come
// from a ModemLines object that the test or the modem simulator sets (each
// change wakes the port's event thread), and what the port does to DTR, RTS
// and break is recorded there.
//
//   auto lines = std::make_shared<sim::ModemLines>();
//   port.SetBackend(std::make_unique<sim::ScriptedLinesBackend>(lines));
//   port.SetDeviceName(pty.SlavePath());  port.OpenDevice();
//   lines->Change(MS_RLSD_ON, 0);   // carrier rises: OnConnect follows
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "link/serial/TermiosBackend.h"

namespace sim {

class ModemLines {
 public:
  explicit ModemLines(uint32_t initial = MS_CTS_ON | MS_DSR_ON);
  ~ModemLines();
  ModemLines(const ModemLines&) = delete;
  ModemLines& operator=(const ModemLines&) = delete;

  uint32_t Get() const { return bits_; }
  // Sets the lines (MS_CTS_ON, MS_DSR_ON, MS_RING_ON, MS_RLSD_ON) at once.
  void Set(uint32_t bits);
  void Change(uint32_t on, uint32_t off) { Set((bits_ | on) & ~off); }

  // The port's own lines as it last set them.
  bool Dtr() const { return dtr_; }
  bool Rts() const { return rts_; }
  bool Break() const { return break_; }
  int BreakCount() const { return breaks_; }
  // When the port last dropped and raised DTR (platform::GetTickCount), so a
  // test measures a pulse by the moments the port set the line, not by when
  // its own thread looked.
  uint32_t DtrFellAt() const { return dtrFellAt_; }
  uint32_t DtrRoseAt() const { return dtrRoseAt_; }
  // Runs `hook` on the port's thread each time the port drops DTR (from
  // high to low), as it does: a modem sees a drop as it happens, however
  // late its own thread looks at the line, and before anything the port
  // sends after raising it again. Null: none. Setting it waits for a hook
  // that runs.
  void OnDtrFall(std::function<void()> hook);
  void RecordEscape(TCommEscape fn);

  // Line events of the far side: a break, a framing or parity error.
  void AddBreak() { ++breaksIn_; Set(bits_); }
  void AddError() { ++errorsIn_; Set(bits_); }
  uint32_t BreaksIn() const { return breaksIn_; }
  uint32_t ErrorsIn() const { return errorsIn_; }

  int NotifyFd() const { return fd_; }
  void Drain();

 private:
  std::atomic<uint32_t> bits_;
  std::atomic<bool> dtr_{true}, rts_{true}, break_{false};
  std::atomic<int> breaks_{0};
  std::atomic<uint32_t> dtrFellAt_{0}, dtrRoseAt_{0};
  std::mutex hookLock_;
  std::function<void()> dtrFall_;
  std::atomic<uint32_t> breaksIn_{0}, errorsIn_{0};
  int fd_ = -1;
};

class ScriptedLinesBackend : public TTermiosBackend {
 public:
  explicit ScriptedLinesBackend(std::shared_ptr<ModemLines> lines) : lines_(std::move(lines)) {}

  int LineNotifyFd() const override { return lines_->NotifyFd(); }
  void DrainLineNotify() override { lines_->Drain(); }
  TLineResult ModemStatus(uint32_t& bits) override;
  TLineResult LineErrorCounts(uint32_t& breaks, uint32_t& errors) override;
  TLineResult Escape(TCommEscape fn) override;
  uint32_t MaxBaud() override { return MaxBaudWord; }
  uint32_t StatusBits() override { return StatusWord; }

  uint32_t MaxBaudWord = 0x10000000;  // user-defined speeds
  uint32_t StatusWord = 0;

 private:
  std::shared_ptr<ModemLines> lines_;
};

}  // namespace sim
