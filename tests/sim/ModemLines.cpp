/*
 * Keeps the scripted line state and what the port did to its own lines. Set stores the bits before
 * it writes the eventfd, so a thread woken by it reads the new state. The backend fails while the
 * port is closed and otherwise answers from this state.
 */
#include "sim/ModemLines.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include "platform/Clock.h"

namespace sim {

ModemLines::ModemLines(uint32_t initial) : bits_(initial) {
  fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

ModemLines::~ModemLines() {
  if (fd_ >= 0) ::close(fd_);
}

void ModemLines::Set(uint32_t bits) {
  bits_ = bits;
  uint64_t one = 1;
  [[maybe_unused]] auto r = ::write(fd_, &one, sizeof one);
}

void ModemLines::Drain() {
  uint64_t v;
  while (::read(fd_, &v, sizeof v) > 0) {
  }
}

void ModemLines::OnDtrFall(std::function<void()> hook) {
  std::lock_guard<std::mutex> lock(hookLock_);
  dtrFall_ = std::move(hook);
}

void ModemLines::RecordEscape(TCommEscape fn) {
  switch (fn) {
    case ceSetDtr: dtr_ = true; dtrRoseAt_ = platform::GetTickCount(); break;
    case ceClrDtr: {
      dtrFellAt_ = platform::GetTickCount();
      // The exchange tells a real fall from a repeated clear: two clears run the hook once, though
      // dtrFellAt_ moves each time. The hook runs under hookLock_, so it must not call OnDtrFall.
      if (!dtr_.exchange(false)) break;
      std::lock_guard<std::mutex> lock(hookLock_);
      if (dtrFall_) dtrFall_();
      break;
    }
    case ceSetRts: rts_ = true; break;
    case ceClrRts: rts_ = false; break;
    case ceSetBreak: break_ = true; ++breaks_; break;
    case ceClrBreak: break_ = false; break;
    default: break;
  }
}

TLineResult ScriptedLinesBackend::ModemStatus(uint32_t& bits) {
  if (!IsOpen()) return TLineResult::Failed;
  bits = lines_->Get();
  return TLineResult::Done;
}

TLineResult ScriptedLinesBackend::LineErrorCounts(uint32_t& breaks, uint32_t& errors) {
  if (!IsOpen()) return TLineResult::Failed;
  breaks = lines_->BreaksIn();
  errors = lines_->ErrorsIn();
  return TLineResult::Done;
}

TLineResult ScriptedLinesBackend::Escape(TCommEscape fn) {
  if (!IsOpen()) return TLineResult::Failed;
  // Data really flows through the pseudo-terminal, so flow control stays with termios.
  if (fn == ceSetXon || fn == ceSetXoff) return TTermiosBackend::Escape(fn);
  lines_->RecordEscape(fn);
  return TLineResult::Done;
}

}  // namespace sim
