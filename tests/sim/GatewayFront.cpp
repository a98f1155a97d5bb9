/*
 * Serves one TCP client at a time from its own thread: Run polls the stop pipe, the listening
 * socket and the client, and hands each read to Serve. Serve calls TakeConnectRequest until the
 * handshake is done, then feeds the frame slave, whose output comes back through Collect and
 * leaves in Flush. mutex_ guards the test's settings and records, while writeMutex_ keeps the
 * client socket from being replaced during a write.
 */
#include "sim/GatewayFront.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>

namespace sim {

namespace {
constexpr size_t kRequestLength = 12;

bool IsHex(uint8_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// A connect request at the start of `data`: "   !" and eight hex digits.
bool ParseRequest(const uint8_t* data, size_t count, uint32_t* number) {
  if (count < kRequestLength || std::memcmp(data, "   !", 4) != 0) return false;
  uint32_t v = 0;
  for (size_t i = 4; i < kRequestLength; ++i) {
    if (!IsHex(data[i])) return false;
    const uint8_t c = data[i];
    // Setting bit 0x20 turns 'F' into 'f', so both cases give 15; the digits "1F" give 1, then 1
    // << 4 | 15 = 31. Eight digits fill the 32 bits exactly.
    v = v << 4 | uint32_t(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
  }
  *number = v;
  return true;
}
}  // namespace

GatewayFront::GatewayFront(std::shared_ptr<InstrumentModel> model, uint16_t port)
    : slave_([this](const uint8_t* data, size_t count) { Collect(data, count); }) {
  if (model) slave_.AddModel(std::move(model));
  slave_.SetEcho(true);
  if (::pipe2(stop_, O_CLOEXEC | O_NONBLOCK) != 0) stop_[0] = stop_[1] = -1;
  listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_ >= 0) {
    const int one = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // With port 0 the system picks the port, so getsockname reads back the real one for port_. A
    // failure in any of the three calls leaves listen_ at -1, which Listening() reports.
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 4) != 0 ||
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
      ::close(listen_);
      listen_ = -1;
    } else {
      port_ = ntohs(a.sin_port);
    }
  }
  // Started last, since Run reads the sockets set up above without a lock.
  thread_ = std::thread([this] { Run(); });
}

GatewayFront::~GatewayFront() {
  slave_.Abort();
  // The byte is never read, so the pipe stays readable and ends Run's poll as well as any Pause.
  // The descriptors are closed only after the join, when the thread no longer uses them.
  if (stop_[1] >= 0) {
    const char b = 1;
    (void)!::write(stop_[1], &b, 1);
  }
  if (thread_.joinable()) thread_.join();
  if (client_ >= 0) ::close(client_);
  if (listen_ >= 0) ::close(listen_);
  if (stop_[0] >= 0) ::close(stop_[0]);
  if (stop_[1] >= 0) ::close(stop_[1]);
}

void GatewayFront::SetStatusReply(char status) {
  std::lock_guard<std::mutex> lock(mutex_);
  status_ = status;
}

void GatewayFront::SetStatusTrailer(Bytes trailer) {
  std::lock_guard<std::mutex> lock(mutex_);
  trailer_ = std::move(trailer);
}

void GatewayFront::SetSegments(std::vector<int> sizes, int gapMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  segments_ = std::move(sizes);
  segmentGapMs_ = gapMs;
}

std::vector<uint32_t> GatewayFront::ConnectRequests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

Bytes GatewayFront::Received() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

bool GatewayFront::WaitForRequests(size_t count, int timeoutMs) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (ConnectRequests().size() >= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // One more look after the deadline catches a request that came during the last sleep, and makes
  // a timeout of 0 a plain test.
  return ConnectRequests().size() >= count;
}

// Waits on the stop pipe rather than sleeping, so the destructor cuts it short. True means the
// full time passed or there was none to wait.
bool GatewayFront::Pause(int ms) {
  if (ms <= 0) return true;
  pollfd s{stop_[0], POLLIN, 0};
  return ::poll(&s, 1, ms) == 0;
}

void GatewayFront::WriteClient(const uint8_t* data, size_t count) {
  // Held for the whole block, so bytes from SendRaw on another thread can't land inside it.
  std::lock_guard<std::mutex> lock(writeMutex_);
  const int fd = client_.load();
  if (fd < 0) return;
  size_t done = 0;
  while (done < count) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL makes a closed peer an
    // error return instead of a SIGPIPE, which by default ends the process.
    const ssize_t n = ::send(fd, data + done, count - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += size_t(n);
    bytesSent_ += uint64_t(n);
  }
}

void GatewayFront::SendRaw(const Bytes& bytes) { WriteClient(bytes.data(), bytes.size()); }

void GatewayFront::Collect(const uint8_t* data, size_t count) {
  // During Feed the output is gathered so that Flush can cut the echo and the answer as one run;
  // at other times it goes straight out.
  if (collecting_) outgoing_.insert(outgoing_.end(), data, data + count);
  else WriteClient(data, count);
}

void GatewayFront::Flush() {
  std::vector<int> sizes;
  int gap;
  {
    // Copied so that mutex_ is free during the pauses and the test can still change settings or
    // read records.
    std::lock_guard<std::mutex> lock(mutex_);
    sizes = segments_;
    gap = segmentGapMs_;
  }
  Bytes out = std::move(outgoing_);
  outgoing_.clear();
  size_t at = 0;
  for (int size : sizes) {
    if (at >= out.size()) break;
    // With 10 bytes and sizes 3 and 4, the loop writes 3 and 4 and the last line writes the
    // remaining 3. A negative size counts as 0: nothing is written, but the pause still happens.
    const size_t piece = std::min(out.size() - at, size_t(std::max(size, 0)));
    WriteClient(out.data() + at, piece);
    at += piece;
    if (!Pause(gap)) return;
  }
  if (at < out.size()) WriteClient(out.data() + at, out.size() - at);
}

// Takes a connect request off the front of the handshake bytes and answers
// it; skips bytes that cannot begin one.
bool GatewayFront::TakeConnectRequest() {
  while (!handshake_.empty() && handshake_[0] != ' ') handshake_.erase(handshake_.begin());
  uint32_t number = 0;
  // False asks for more bytes; true lets Serve call again if the handshake is still open.
  if (handshake_.size() < kRequestLength) return false;
  if (!ParseRequest(handshake_.data(), handshake_.size(), &number)) {
    handshake_.erase(handshake_.begin());
    return true;  // look again from the next byte
  }
  handshake_.erase(handshake_.begin(), handshake_.begin() + kRequestLength);
  char status;
  Bytes reply{' ', ' ', ' '};
  {
    // Status and trailer are fixed here, even if the test changes them while the reply is held.
    // The lock ends before that wait, so ConnectRequests() already shows the request.
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(number);
    status = status_;
    reply.push_back(uint8_t(status));
    reply.insert(reply.end(), trailer_.begin(), trailer_.end());
  }
  transparent_ = true;
  if (status == 0) return true;
  // This blocks Run's thread: no input is read and the slave gets no Idle call until the hold ends
  // or the destructor stops it.
  while (statusHeld_)
    if (!Pause(1)) return false;
  WriteClient(reply.data(), reply.size());
  ++statusReplies_;
  return true;
}

void GatewayFront::Serve(const uint8_t* data, size_t count) {
  uint32_t number;
  // Only the start of a read is checked; a request further inside the data goes to the slave as
  // plain bytes.
  if (transparent_ && ParseRequest(data, count, &number)) transparent_ = false;  // a new handshake
  if (!transparent_) {
    handshake_.insert(handshake_.end(), data, data + count);
    while (!transparent_ && TakeConnectRequest()) {
    }
    if (!transparent_ || handshake_.empty()) return;
    // Bytes behind the request are served as if they came in a read of their own. They are moved
    // out first because the nested call may fill handshake_ again.
    const Bytes rest = std::move(handshake_);
    handshake_.clear();
    Serve(rest.data(), rest.size());
    return;
  }
  collecting_ = true;
  slave_.Feed(data, count);
  collecting_ = false;
  Flush();
}

void GatewayFront::Run() {
  uint8_t buf[4096];
  for (;;) {
    const int client = client_.load();
    pollfd p[3] = {{stop_[0], POLLIN, 0}, {listen_, POLLIN, 0}, {client, POLLIN, 0}};
    // Without a client only the first two entries are polled. The 10 ms limit gives the slave its
    // Idle call when nothing arrives.
    const int r = ::poll(p, client >= 0 ? 3 : 2, 10);
    if (r < 0 && errno != EINTR) return;
    if (p[0].revents) return;
    if (r <= 0) {
      slave_.Idle();
      continue;
    }
    if (p[1].revents & POLLIN) {
      const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) {
        // One client at a time: a new connection replaces the old one.
        std::lock_guard<std::mutex> lock(writeMutex_);
        if (client >= 0) ::close(client);
        client_ = fd;
        transparent_ = false;
        handshake_.clear();
        // p[2] still describes the replaced client, so poll again before reading.
        continue;
      }
    }
    if (client >= 0 && (p[2].revents & (POLLIN | POLLHUP | POLLERR))) {
      const ssize_t n = ::recv(client, buf, sizeof buf, 0);
      if (n <= 0) {
        std::lock_guard<std::mutex> lock(writeMutex_);
        if (client_ == client) {
          ::close(client);
          client_ = -1;
        }
        continue;
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        received_.insert(received_.end(), buf, buf + n);
      }
      Serve(buf, size_t(n));
    }
  }
}

}  // namespace sim
