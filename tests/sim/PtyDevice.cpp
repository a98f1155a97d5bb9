#include "sim/PtyDevice.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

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
    const char b = 1;
    (void)!::write(stop_[1], &b, 1);
  }
  if (thread_.joinable()) thread_.join();
  if (stop_[0] >= 0) ::close(stop_[0]);
  if (stop_[1] >= 0) ::close(stop_[1]);
}

void PtyDevice::Run() {
  uint8_t buf[4096];
  for (;;) {
    pollfd p[2] = {{pty_.MasterFd(), POLLIN, 0}, {stop_[0], POLLIN, 0}};
    const int r = ::poll(p, 2, 10);
    if (r < 0 && errno != EINTR) return;
    if (p[1].revents) return;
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
      if (::poll(&s, 1, 10) > 0) return;
    }
  }
}

void PtyDevice::Write(const uint8_t* data, size_t count) {
  if (const uint32_t baud = lineRate_.load())
    std::this_thread::sleep_for(std::chrono::microseconds(uint64_t(count) * 10'000'000u / baud));
  pty_.WriteMaster(std::string(reinterpret_cast<const char*>(data), count));
}

}  // namespace sim
