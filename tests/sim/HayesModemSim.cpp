/*
 * Plays the modem on a file descriptor. Run's thread polls for input and for the next timed step;
 * ReadPending passes bytes to OnBytes, which treats them by mode as command text, an abort of a
 * dial, or data for OnData. ExecuteLine only schedules a dial through StartDial, and Timers later
 * gives its result and raises the carrier. Replies collect in a string that is written before a
 * carrier change that must follow them. m_ guards the state and is recursive because these methods
 * nest and OnData may call Send.
 */
#include "sim/HayesModemSim.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace sim {

namespace {

using Ms = std::chrono::milliseconds;

int CodeOf(const std::string& text) {
  static const std::pair<const char*, int> kCodes[] = {
      {"OK", 0},          {"CONNECT", 1}, {"RING", 2}, {"NO CARRIER", 3}, {"ERROR", 4},
      {"NO DIALTONE", 6}, {"BUSY", 7},    {"NO ANSWER", 8}};
  // Compares only the beginning, so "CONNECT 9600" gives 1. A text that matches no entry counts as
  // ERROR.
  for (auto& [t, c] : kCodes)
    if (text.compare(0, std::string(t).size(), t) == 0) return c;
  return 4;
}

// Reads a decimal number at p (none gives def).
int Number(const std::string& s, size_t& p, int def = 0) {
  if (p >= s.size() || !std::isdigit(static_cast<unsigned char>(s[p]))) return def;
  int v = 0;
  while (p < s.size() && std::isdigit(static_cast<unsigned char>(s[p]))) {
    v = v * 10 + (s[p] - '0');
    // The cap keeps v * 10 + 9 within an int however many digits follow; the loop still consumes
    // them all so that p ends behind the number.
    if (v > 100000) v = 100000;
    ++p;
  }
  return v;
}

}  // namespace

HayesModemSim::HayesModemSim(int masterFd, std::shared_ptr<ModemLines> lines)
    : fd_(masterFd), lines_(std::move(lines)) {
  stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  Defaults();
  if (lines_) lines_->OnDtrFall([this] { DtrFell(); });
}

HayesModemSim::~HayesModemSim() {
  // Unhooked first, so that a later DTR drop does not call into an object being destroyed. The
  // eventfd is closed only after Stop has joined the thread that polls it.
  if (lines_) lines_->OnDtrFall(nullptr);
  Stop();
  if (stopFd_ >= 0) ::close(stopFd_);
}

void HayesModemSim::Start() {
  if (running_) return;
  // Set before the thread starts, because Run leaves its loop as soon as it sees false.
  running_ = true;
  if (lines_) lines_->Change(MS_DSR_ON | MS_CTS_ON, 0);
  thread_ = std::thread([this] { Run(); });
}

void HayesModemSim::Stop() {
  if (!running_) return;
  // Cleared before the wake-up, so the woken thread sees it and leaves. m_ is not taken here,
  // since the thread may need it to finish its pass; and Stop must not be called from OnData on
  // that thread, which cannot join itself.
  running_ = false;
  uint64_t one = 1;
  [[maybe_unused]] auto r = ::write(stopFd_, &one, sizeof one);
  if (thread_.joinable()) thread_.join();
}

void HayesModemSim::Defaults() {
  std::lock_guard<std::recursive_mutex> lk(m_);
  echo_ = true;
  verbose_ = true;
  quiet_ = false;
  // S0 at 0 means that Ring never answers by itself. S5 is the character that CommandBytes takes
  // as backspace, and S12 at 50 gives a guard time of 50 x 20 = 1000 ms.
  for (int& r : regs_) r = 0;
  regs_[2] = 43;
  regs_[3] = 13;
  regs_[4] = 10;
  regs_[5] = 8;
  regs_[12] = 50;
}

void HayesModemSim::SetDialScript(DialScript script) {
  std::lock_guard<std::recursive_mutex> lk(m_);
  script_ = std::move(script);
}

void HayesModemSim::SetGuardTimeMs(int ms) {
  std::lock_guard<std::recursive_mutex> lk(m_);
  guardMs_ = ms;
}

void HayesModemSim::SetCarrierDelayMs(int ms) {
  std::lock_guard<std::recursive_mutex> lk(m_);
  carrierDelayMs_ = ms;
}

bool HayesModemSim::EchoOn() const {
  std::lock_guard<std::recursive_mutex> lk(m_);
  return echo_;
}

bool HayesModemSim::Verbose() const {
  std::lock_guard<std::recursive_mutex> lk(m_);
  return verbose_;
}

int HayesModemSim::Register(int n) const {
  std::lock_guard<std::recursive_mutex> lk(m_);
  return (n >= 0 && n < 256) ? regs_[n] : -1;
}

std::vector<std::string> HayesModemSim::Commands() const {
  std::lock_guard<std::recursive_mutex> lk(m_);
  return commands_;
}

std::string HayesModemSim::Received() const {
  std::lock_guard<std::recursive_mutex> lk(m_);
  return received_;
}

void HayesModemSim::ClearRecord() {
  std::lock_guard<std::recursive_mutex> lk(m_);
  commands_.clear();
  commands_.shrink_to_fit();
  received_.clear();
  received_.shrink_to_fit();
}

std::string HayesModemSim::DialedNumber() const {
  std::lock_guard<std::recursive_mutex> lk(m_);
  return dialed_;
}

bool HayesModemSim::EscapeGuardPassed() const {
  std::lock_guard<std::recursive_mutex> lk(m_);
  return mode_ == Mode::Online && plus_ == 0 && Clock::now() - lastRx_ >= Guard();
}

bool HayesModemSim::DtrSeen() const {
  std::lock_guard<std::recursive_mutex> lk(m_);
  return dtrWas_;
}

std::chrono::milliseconds HayesModemSim::Guard() const {
  // A guardMs_ of 0 counts as set and overrides S12; only a negative value falls back to the
  // register.
  return Ms(guardMs_ >= 0 ? guardMs_ : regs_[12] * 20);
}

void HayesModemSim::Write(const std::string& bytes) {
  size_t done = 0;
  int idle = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return;
    // The count covers the whole call and is not reset by progress, so the waits add up to about 5
    // seconds at most. Callers hold m_ meanwhile.
    if (++idle > 500) return;  // nobody reads: give up rather than hang
    pollfd p{fd_, POLLOUT, 0};
    ::poll(&p, 1, 10);
  }
}

void HayesModemSim::Send(const std::string& bytes) {
  std::lock_guard<std::recursive_mutex> lk(m_);
  Write(bytes);
}

void HayesModemSim::SetCarrier(bool on) {
  carrier_ = on;
  // The first argument holds the line bits to set, the second those to clear.
  if (lines_) lines_->Change(on ? MS_RLSD_ON : 0, on ? 0 : MS_RLSD_ON);
}

void HayesModemSim::Result(int code, const std::string& text, std::string& out) {
  if (quiet_) return;
  // Read from the registers on each call, so a line that changes S3 or S4 already gets its own
  // result with the new characters.
  const char cr = static_cast<char>(regs_[3]), lf = static_cast<char>(regs_[4]);
  if (verbose_) out += std::string{cr, lf} + text + std::string{cr, lf};
  else out += std::to_string(code) + cr;
}

void HayesModemSim::Info(const std::string& text, std::string& out) {
  const char cr = static_cast<char>(regs_[3]), lf = static_cast<char>(regs_[4]);
  if (verbose_) out += std::string{cr, lf} + text + std::string{cr, lf};
  else out += text + std::string{cr, lf};
}

void HayesModemSim::DropCarrier() {
  std::lock_guard<std::recursive_mutex> lk(m_);
  std::string out;
  dialPending_ = carrierPending_ = false;
  // Decided before mode_ is reset below, since it depends on the old mode: an idle modem without
  // carrier reports nothing.
  if (mode_ != Mode::Command || carrier_) Result(3, "NO CARRIER", out);
  mode_ = Mode::Command;
  plus_ = 0;
  // The text goes out before the carrier falls, so the port can still read it as part of the call.
  Write(out);
  SetCarrier(false);
}

void HayesModemSim::Ring() {
  std::lock_guard<std::recursive_mutex> lk(m_);
  std::string out;
  Result(2, "RING", out);
  Write(out);
  if (lines_) {
    lines_->Change(MS_RING_ON, 0);
    lines_->Change(0, MS_RING_ON);
  }
  ++rings_;
  // With S0 = 2 the second ring answers. Answering uses the dial script too, so the same delay and
  // result apply.
  if (regs_[0] > 0 && rings_ >= regs_[0] && mode_ == Mode::Command) {
    rings_ = 0;
    StartDial();
  }
  // Wakes Run, which may be in a poll without a time limit chosen before this dial was pending.
  uint64_t one = 1;
  [[maybe_unused]] auto r = ::write(stopFd_, &one, sizeof one);
}

// Only sets the due time; the result text is looked up in Timers when that time comes. Callers
// hold m_.
void HayesModemSim::StartDial() {
  mode_ = Mode::Dialing;
  dialPending_ = true;
  dialAt_ = Clock::now() + Ms(script_.DelayMs);
}

int HayesModemSim::NextTimeoutMs() const {
  std::lock_guard<std::recursive_mutex> lk(m_);
  auto now = Clock::now();
  long best = -1;
  auto consider = [&](Clock::time_point t) {
    long ms = static_cast<long>(std::chrono::duration_cast<Ms>(t - now).count());
    if (ms < 0) ms = 0;
    // The cast drops fractions, so 19.6 ms left becomes 19; adding 1 makes poll wake after the due
    // time and not just before it. A best of -1 means nothing is due and poll waits without limit.
    if (best < 0 || ms < best) best = ms + 1;
  };
  if (dialPending_) consider(dialAt_);
  if (carrierPending_) consider(carrierAt_);
  if (plus_ > 0) consider(plusAt_ + Guard());
  if (mode_ == Mode::Online && lines_) consider(now + Ms(10));  // DTR watch
  return static_cast<int>(best);
}

void HayesModemSim::Run() {
  while (running_) {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    int r = ::poll(fds, 2, NextTimeoutMs());
    if (!running_) break;
    if (fds[1].revents & POLLIN) {
      uint64_t v;
      // The first read resets the eventfd to 0 and the next one fails because it is non-blocking,
      // which ends the loop.
      while (::read(stopFd_, &v, sizeof v) > 0) {
      }
    }
    if (r > 0 && (fds[0].revents & POLLIN)) {
      std::lock_guard<std::recursive_mutex> lk(m_);
      ReadPending();
    } else if (r > 0 && (fds[0].revents & (POLLHUP | POLLERR))) {
      ::poll(nullptr, 0, 10);  // no port on the other side yet
    }
    // Runs after the input, so a byte already waiting when a dial falls due aborts it before its
    // result is sent.
    Timers();
  }
}

void HayesModemSim::Timers() {
  std::string out;
  std::lock_guard<std::recursive_mutex> lk(m_);
  auto now = Clock::now();
  if (dialPending_ && now >= dialAt_) {
    dialPending_ = false;
    const std::string& r = script_.Result;
    // An empty result leaves the mode at Dialing with nothing pending, so only a byte, a DTR drop
    // or DropCarrier ends the dial.
    if (!r.empty()) {
      Result(CodeOf(r), r, out);
      if (CodeOf(r) == 1) {
        mode_ = Mode::Online;
        // The guard time counts from the connection, so pluses sent right behind CONNECT are data.
        lastRx_ = now;
        plus_ = 0;
        if (carrierDelayMs_ < 0) {
          SetCarrier(true);  // a modem that raises the carrier before its line
        } else {
          carrierPending_ = true;
          carrierAt_ = now + Ms(carrierDelayMs_);
        }
      } else {
        mode_ = Mode::Command;
      }
    }
  }
  if (carrierPending_ && now >= carrierAt_) {
    carrierPending_ = false;
    // Sends the CONNECT line before the carrier rises. With a delay of 0 both happen in this same
    // pass, still in that order.
    Write(out);
    out.clear();
    SetCarrier(true);
  }
  // Three pluses are held and the line has been quiet since. With a guard of 1000 ms and the third
  // plus at 5000, OK comes from 6000 on. The carrier stays up, so ATO can return to the call.
  if (plus_ == 3 && now - plusAt_ >= Guard() && now - lastRx_ >= Guard()) {
    plus_ = 0;
    mode_ = Mode::Command;
    Result(0, "OK", out);
  }
  if (lines_) {
    bool dtr = lines_->Dtr();
    if (dtrWas_ && !dtr && carrier_) {  // &D2: DTR dropped during a call hangs up
      mode_ = Mode::Command;
      Result(3, "NO CARRIER", out);
      Write(out);
      out.clear();
      SetCarrier(false);
    }
    dtrWas_ = dtr;
  }
  Write(out);
}

void HayesModemSim::ReadPending() {
  for (;;) {
    // Asking first with no wait keeps read from blocking on an empty line while m_ is held.
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) return;
    char buf[512];
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n <= 0) return;
    received_.append(buf, static_cast<size_t>(n));
    OnBytes(buf, static_cast<size_t>(n));
  }
}

void HayesModemSim::DtrFell() {
  std::lock_guard<std::recursive_mutex> lk(m_);
  // What the port sent before it dropped DTR came first (a dial, say),
  // however late this thread would have looked at it.
  ReadPending();
  // Keeps Timers from seeing the same drop as a new one.
  dtrWas_ = false;
  if (mode_ == Mode::Dialing) {
    // A dial not answered yet ends: the modem goes back on hook.
    dialPending_ = false;
    mode_ = Mode::Command;
    std::string out;
    Result(3, "NO CARRIER", out);
    Write(out);
    return;
  }
  if (!carrier_) return;
  std::string out;
  mode_ = Mode::Command;
  carrierPending_ = false;
  plus_ = 0;
  Result(3, "NO CARRIER", out);
  Write(out);
  SetCarrier(false);
}

void HayesModemSim::FlushEscape() {
  if (plus_ > 0) {
    std::string held(static_cast<size_t>(plus_), static_cast<char>(regs_[2]));
    plus_ = 0;
    if (OnData) OnData(held);
  }
}

void HayesModemSim::OnBytes(const char* data, size_t n) {
  std::lock_guard<std::recursive_mutex> lk(m_);
  if (mode_ == Mode::Command) {
    std::string out;
    const size_t taken = CommandBytes(data, n, out);
    Write(out);
    // Bytes that came in the same read after a dial (a busy machine reads
    // the dial and the caller's abort together) abort it as they would have
    // one read later.
    if (taken < n) OnBytes(data + taken, n - taken);
    return;
  }
  if (mode_ == Mode::Dialing) {
    // Any byte while dialling aborts the call, and the rest of the read
    // goes with it (a caller's abort of a few bytes) up to the start of a
    // command line: that line is a command, as it would be one read later
    // (a busy machine reads a caller's abort and its next dial together).
    std::string out;
    dialPending_ = false;
    mode_ = Mode::Command;
    Result(3, "NO CARRIER", out);
    Write(out);
    // The first byte is the abort itself and is never part of a command. In "\rATD5\r" the CR
    // aborts and "ATD5\r" dials again; in "ATH\r" the A aborts and "TH\r" is dropped.
    const std::string rest(data + 1, n - 1);
    size_t at = rest.find("AT");
    if (at == std::string::npos) at = rest.find("at");
    if (at != std::string::npos) OnBytes(rest.data() + at, rest.size() - at);
    return;
  }
  std::string pass;
  const bool escapeOn = regs_[2] <= 127;
  const char esc = static_cast<char>(regs_[2]);
  for (size_t i = 0; i < n; ++i) {
    auto now = Clock::now();
    char c = data[i];
    bool counted = false;
    if (escapeOn && c == esc && plus_ < 3) {
      // The first plus needs a full guard time of silence before it, the next ones must follow the
      // previous plus within that time. With 1000 ms, pluses at 0, 100 and 200 count after a quiet
      // second; one that comes 1100 after the last does not.
      if (plus_ == 0 ? now - lastRx_ >= Guard() : now - plusAt_ <= Guard()) {
        if (plus_ == 0 && !pass.empty() && OnData) {
          OnData(pass);
          pass.clear();
        }
        ++plus_;
        plusAt_ = now;
        counted = true;
      }
    }
    if (!counted) {
      // Held pluses turn out to be data and go ahead of this byte, in order. A fourth plus before
      // the guard time ends also lands here, so "++++" reaches OnData whole.
      if (plus_ > 0) {
        pass.append(static_cast<size_t>(plus_), esc);
        plus_ = 0;
      }
      pass.push_back(c);
    }
    lastRx_ = now;
  }
  if (!pass.empty() && OnData) OnData(pass);
}

size_t HayesModemSim::CommandBytes(const char* data, size_t n, std::string& out) {
  for (size_t i = 0; i < n; ++i) {
    char c = data[i];
    // Echoed before it is acted on, so the CR that ends ATE0 still comes back.
    if (echo_) out.push_back(c);
    if (c == static_cast<char>(regs_[5])) {
      if (!line_.empty()) line_.pop_back();
      continue;
    }
    if (c == static_cast<char>(regs_[3])) {
      std::string line = line_;
      line_.clear();
      size_t at = line.find("AT");
      if (at == std::string::npos) at = line.find("at");
      if (at != std::string::npos) ExecuteLine(line.substr(at), out);
      // For "ATD5\rX" the CR is at index 4, so 5 is returned and OnBytes passes X on in the
      // dialing mode, where it aborts.
      if (mode_ != Mode::Command) return i + 1;
      continue;
    }
    if (c == '\n') continue;
    line_.push_back(c);
    // Acts as soon as the slash arrives, without waiting for a CR.
    if (line_.size() >= 2 && (line_.substr(line_.size() - 2) == "A/" ||
                              line_.substr(line_.size() - 2) == "a/")) {
      line_.clear();
      if (!lastLine_.empty()) ExecuteLine(lastLine_, out);
      if (mode_ != Mode::Command) return i + 1;
    }
  }
  return n;
}

void HayesModemSim::ExecuteLine(const std::string& line, std::string& out) {
  commands_.push_back(line);
  lastLine_ = line;
  std::string u;
  // Commands are parsed in upper case, while the dial number is cut from the original line; both
  // have the same length, so p fits either.
  for (char c : line) u.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  size_t p = 2;
  bool ok = true;
  // Commands take effect from left to right and are not undone: "ATE0Y" turns the echo off and
  // then answers ERROR.
  while (ok && p < u.size()) {
    char c = u[p++];
    switch (c) {
      case ' ': break;
      case 'E': echo_ = Number(u, p) != 0; break;
      case 'V': verbose_ = Number(u, p) != 0; break;
      case 'Q': quiet_ = Number(u, p) != 0; break;
      case 'Z': Number(u, p); Defaults(); break;
      case 'H':
        Number(u, p);
        // Hanging up by command ends in OK, not NO CARRIER, and also cancels a carrier still due
        // to rise.
        mode_ = Mode::Command;
        carrierPending_ = false;
        if (carrier_) SetCarrier(false);
        break;
      case 'O':
        Number(u, p);
        if (carrier_) {
          mode_ = Mode::Online;
          lastRx_ = std::chrono::steady_clock::now();
          Result(1, "CONNECT 9600", out);
        } else {
          Result(3, "NO CARRIER", out);
        }
        return;
      case 'A':
        StartDial();
        return;
      case 'D': {
        // The number takes the rest of the line. "DT 555 12;" loses its spaces, the T and the
        // semicolon, leaving "55512" and an OK without a dial.
        std::string rest = line.substr(p);
        std::string number;
        for (char d : rest)
          if (d != ' ') number.push_back(d);
        if (!number.empty() && (number[0] == 'T' || number[0] == 'P' || number[0] == 't' ||
                                number[0] == 'p'))
          number.erase(0, 1);
        if (!number.empty() && number.back() == ';') {
          number.pop_back();
          dialed_ = number;
          Result(0, "OK", out);
          return;
        }
        dialed_ = number;
        StartDial();
        return;
      }
      case 'S': {
        // The default of -1 makes an S without a number an error instead of register 0; the range
        // check keeps the index inside regs_.
        int reg = Number(u, p, -1);
        if (reg < 0 || reg > 255) {
          ok = false;
          break;
        }
        if (p < u.size() && u[p] == '=') {
          ++p;
          // Keeps one byte: S12=300 stores 44. Without digits the register becomes 0.
          regs_[reg] = Number(u, p) & 0xFF;
        } else if (p < u.size() && u[p] == '?') {
          ++p;
          char v[8];
          std::snprintf(v, sizeof v, "%03d", regs_[reg]);
          Info(v, out);
        }
        break;
      }
      case '&':
        if (p < u.size()) {
          // The letter and its number are consumed together, so that the digit in "&D2" is not
          // read as a command.
          char k = u[p++];
          Number(u, p);
          if (k == 'F') Defaults();
        }
        break;
      case '+': p = u.size(); break;  // extended commands: accepted as a whole
      case 'I': Number(u, p); Info("HAYES SIM 9600", out); break;
      case 'X': case 'M': case 'L': case 'B': case 'W': case 'N':
        Number(u, p);
        break;
      default: ok = false; break;
    }
  }
  // Uses the settings this line has just made: ATV0 is answered with "0" and CR, and ATQ1 with
  // nothing.
  if (ok) Result(0, "OK", out);
  else Result(4, "ERROR", out);
}

}  // namespace sim
