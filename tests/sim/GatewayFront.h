#pragma once
// A TCP gateway in front of simulated instruments, on a loopback port: the
// configurator's way to a corrector over a network.
//
// The client sends the connect request "   !" + eight hex digits; the
// gateway answers "   " + the status character (by default '"', device
// connected), or stays silent, or answers only when the test lets it. From
// then on it is transparent: what the client sends goes to the frame slave,
// which echoes it first (SetEcho is on) and then answers. A connect request
// that arrives later starts the handshake again.
//
// What goes back to the client after one piece of input (the echo and the
// answer together) is written as one block by default; SetSegments cuts it
// into pieces of the given sizes (the rest last) with a pause between them,
// so the client sees them in separate read events. SendRaw writes any bytes
// at once (bursts, floods, fragments).
//
//   sim::GatewayFront gw(model);            // port chosen by the system
//   link.SetServerPort(gw.Port());
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/FrameSlave.h"

namespace sim {

class GatewayFront {
 public:
  // port 0: a free port; Port() tells which.
  explicit GatewayFront(std::shared_ptr<InstrumentModel> model = nullptr, uint16_t port = 0);
  ~GatewayFront();
  GatewayFront(const GatewayFront&) = delete;
  GatewayFront& operator=(const GatewayFront&) = delete;

  // False when the port could not be had.
  bool Listening() const { return listen_ >= 0; }
  uint16_t Port() const { return port_; }
  FrameSlave& Slave() { return slave_; }
  InstrumentModel& Model(size_t index = 0) { return *slave_.Model(index); }

  // The status character of the reply ('"', '#', '$', or any byte); 0: no reply.
  void SetStatusReply(char status);
  // While held, status replies wait (a reply as late as a test needs, with
  // no clock to race); letting go sends the one waiting.
  void HoldStatus(bool held) { statusHeld_ = held; }
  // Bytes written in the same block right after the status reply.
  void SetStatusTrailer(Bytes trailer);
  // Pieces of what goes back after each input (sizes, the rest last) and
  // the pause between them in real milliseconds; empty: one block.
  void SetSegments(std::vector<int> sizes, int gapMs = 30);
  // Writes bytes to the connected client at once.
  void SendRaw(const Bytes& bytes);
  // Every byte written to clients so far (replies, answers, raw bytes).
  uint64_t BytesSent() const { return bytesSent_.load(); }

  // Device numbers of the connect requests received, in order.
  std::vector<uint32_t> ConnectRequests() const;
  // Every byte received from clients, in order.
  Bytes Received() const;
  bool ClientConnected() const { return client_.load() >= 0; }
  // Waits (real time) for `count` connect requests.
  bool WaitForRequests(size_t count, int timeoutMs) const;
  // Status replies written to the client so far: once one is counted it is
  // in the client's socket, and the client's next event-loop pass reads it.
  size_t StatusReplies() const { return statusReplies_.load(); }

 private:
  void Run();
  void Serve(const uint8_t* data, size_t count);
  bool TakeConnectRequest();
  void Collect(const uint8_t* data, size_t count);
  void Flush();
  void WriteClient(const uint8_t* data, size_t count);
  bool Pause(int ms);

  FrameSlave slave_;
  int listen_ = -1;
  std::atomic<int> client_{-1};
  std::atomic<bool> statusHeld_{false};
  std::atomic<size_t> statusReplies_{0};
  std::atomic<uint64_t> bytesSent_{0};
  uint16_t port_ = 0;
  int stop_[2] = {-1, -1};
  std::thread thread_;

  mutable std::mutex mutex_;
  char status_ = '"';
  Bytes trailer_;
  std::vector<int> segments_;
  int segmentGapMs_ = 30;
  std::vector<uint32_t> requests_;
  Bytes received_;
  // Thread-only state.
  bool transparent_ = false;
  Bytes handshake_;
  Bytes outgoing_;
  bool collecting_ = false;
  std::mutex writeMutex_;
};

}  // namespace sim
