/*
 * Opens a raw pseudo-terminal pair and moves bytes over its master side. The master is
 * non-blocking, so writes and reads wait in poll, within time limits. After CloseMaster, master_
 * is -1: writes return false, and poll ignores the negative descriptor, so reads come back empty.
 */
#include "sim/Pty.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

namespace {
void MakeRaw(int fd) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return;
  cfmakeraw(&t);
  // With both zero a read returns at once, even when nothing is there; cfmakeraw may set them
  // otherwise, so they follow it.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &t);
}

long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Pty::Pty() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
    throw std::runtime_error("no pseudo-terminal");
  char name[128];
  if (ptsname_r(master_, name, sizeof name) != 0) throw std::runtime_error("no pseudo-terminal");
  slavePath_ = name;
  MakeRaw(master_);
  // An open slave keeps the master from reading as hung up while the port
  // under test is closed; its settings are the ones the port finds.
  slaveKeep_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (slaveKeep_ >= 0) MakeRaw(slaveKeep_);
}

Pty::~Pty() {
  if (slaveKeep_ >= 0) ::close(slaveKeep_);
  if (master_ >= 0) ::close(master_);
}

void Pty::CloseMaster() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

bool Pty::WriteMaster(const std::string& bytes) {
  if (master_ < 0) return false;
  size_t done = 0;
  long long start = NowMs();
  while (done < bytes.size()) {
    ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    // The 5 seconds count from the start of the call, not from the last progress; part of the
    // bytes may already have gone out.
    if (NowMs() - start > 5000) return false;
    pollfd p{master_, POLLOUT, 0};
    ::poll(&p, 1, 10);
  }
  return true;
}

std::string Pty::ReadMaster(int timeoutMs, int quietMs) {
  std::string out;
  int wait = timeoutMs;
  for (;;) {
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, wait) <= 0 || !(p.revents & POLLIN)) break;
    char buf[512];
    ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
    // From the first byte on only the gap counts: with 100 and 20, bytes at 90 and 105 ms are both
    // taken and the read ends near 125 ms.
    wait = quietMs;
  }
  return out;
}

std::string Pty::ReadMasterCount(size_t want, int timeoutMs) {
  std::string out;
  long long end = NowMs() + timeoutMs;
  while (out.size() < want) {
    long long left = end - NowMs();
    if (left <= 0) break;
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buf[512];
    // Capped at what is still wanted, so surplus bytes stay queued for the next read.
    ssize_t n = ::read(master_, buf, std::min(sizeof buf, want - out.size()));
    if (n > 0) out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

}  // namespace sim
