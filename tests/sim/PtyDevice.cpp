#include "sim/PtyDevice.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace sim {

PtyDevice::PtyDevice(std::shared_ptr<InstrumentModel> model)
    : slave_([this](const uint8_t* data, size_t count) { Write(data, count); }) {
  if (model) slave_.AddModel(std::move(model));
  if (::pipe2(stop_, O_CLOEXEC | O_NONBLOCK) != 0) stop_[0] = stop_[1] = -1;
  thread_ = std::thread([this] { Run(); });
}

PtyDevice::~PtyDevice() {
  slave_.Abort();
  if (stop_[1] >= 0) {
    const char b = kStop;
    (void)!::write(stop_[1], &b, 1);
  }
  if (thread_.joinable()) thread_.join();
  if (stop_[0] >= 0) ::close(stop_[0]);
  if (stop_[1] >= 0) ::close(stop_[1]);
}

void PtyDevice::Run() {
  uint8_t buf[4096];
  for (;;) {
    if (hungUp_) {
      // The master is closed: only the stop is left to wait for, and a drain
      // has nothing to wait for.
      pollfd s{stop_[0], POLLIN, 0};
      if (::poll(&s, 1, -1) <= 0) continue;
      char why = 0;
      if (::read(stop_[0], &why, 1) == 1 && why == kDrain) {
        AnswerDrain();
        continue;
      }
      if (why == kSendLate) continue;  // nobody to hear it
      return;
    }
    pollfd p[2] = {{pty_.MasterFd(), POLLIN, 0}, {stop_[0], POLLIN, 0}};
    const int r = ::poll(p, 2, 10);
    if (r < 0 && errno != EINTR) return;
    if (p[1].revents) {
      char why = 0;
      if (::read(stop_[0], &why, 1) == 1 && why == kHangUp) {
        // Closed on this thread, which is the only one polling the master.
        pty_.CloseMaster();
        hungUp_ = true;
        continue;
      }
      if (why == kDrain) {
        AnswerDrain();
        continue;
      }
      if (why == kSendLate) {
        slave_.SendLate();
        continue;
      }
      return;
    }
    if (r <= 0) {
      slave_.Idle();
      continue;
    }
    if (p[0].revents & POLLIN) {
      const ssize_t n = ::read(pty_.MasterFd(), buf, sizeof buf);
      if (n > 0) slave_.Feed(buf, static_cast<size_t>(n));
    } else if (p[0].revents & (POLLHUP | POLLERR)) {
      // No port has the slave side open: wait for one.
      pollfd s{stop_[0], POLLIN, 0};
      if (::poll(&s, 1, 10) > 0) {
        char why = 0;
        if (::read(stop_[0], &why, 1) == 1 && why == kHangUp) {
          pty_.CloseMaster();
          hungUp_ = true;
          continue;
        }
        if (why == kDrain) {
          AnswerDrain();
          continue;
        }
        if (why == kSendLate) {
          slave_.SendLate();
          continue;
        }
        return;
      }
    }
  }
}

// Runs on the device's thread. A poll of the master side moves what the
// kernel still holds on its way from the port into the master's queue, so
// reading until a poll finds nothing takes in every byte written before the
// drain was asked.
void PtyDevice::AnswerDrain() {
  uint64_t asked;
  {
    std::lock_guard<std::mutex> lock(drainMutex_);
    asked = drainAsked_;
  }
  uint8_t buf[4096];
  while (!hungUp_) {
    pollfd p{pty_.MasterFd(), POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) break;
    const ssize_t n = ::read(pty_.MasterFd(), buf, sizeof buf);
    if (n <= 0) break;
    slave_.Feed(buf, static_cast<size_t>(n));
  }
  std::lock_guard<std::mutex> lock(drainMutex_);
  drainDone_ = asked;
  drained_.notify_all();
}

bool PtyDevice::Drain(int timeoutMs) {
  uint64_t ticket;
  {
    std::lock_guard<std::mutex> lock(drainMutex_);
    ticket = ++drainAsked_;
  }
  const char b = kDrain;
  if (stop_[1] < 0 || ::write(stop_[1], &b, 1) != 1) return false;
  std::unique_lock<std::mutex> lock(drainMutex_);
  return drained_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return drainDone_ >= ticket; });
}

void PtyDevice::Write(const uint8_t* data, size_t count) {
  if (hungUp_) return;
  const uint32_t baud = lineRate_.load();
  if (baud == 0) {
    if (pty_.WriteMaster(std::string(reinterpret_cast<const char*>(data), count))) written_ += count;
    return;
  }
  // Writes come from the device's one thread: the schedule needs no lock.
  using Clock = std::chrono::steady_clock;
  const auto start = std::max(Clock::now(), lineFree_);
  const uint32_t piece = piece_.load();
  size_t done = 0;
  while (done < count) {
    const size_t n = std::min<size_t>(piece, count - done);
    // The piece is handed over when its last byte is in: an absolute
    // schedule, so a late wake-up never stretches the line.
    const auto due = start + std::chrono::microseconds(uint64_t(done + n) * 10'000'000u / baud);
    std::this_thread::sleep_until(due);
    if (pty_.WriteMaster(std::string(reinterpret_cast<const char*>(data + done), n))) written_ += n;
    done += n;
  }
  lineFree_ = start + std::chrono::microseconds(uint64_t(count) * 10'000'000u / baud);
}

void PtyDevice::SendLate() {
  const char b = kSendLate;
  if (stop_[1] < 0 || ::write(stop_[1], &b, 1) != 1) return;
  // The drain is handled after it on the same thread.
  Drain();
}

void PtyDevice::HangUp() {
  if (stop_[1] < 0) return;
  const char b = kHangUp;
  (void)!::write(stop_[1], &b, 1);
  // Returns once the line is down, so the caller can count on it.
  for (int i = 0; i < 500 && !hungUp_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace sim
