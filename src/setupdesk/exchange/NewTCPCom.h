#pragma once
// TNewTCPCom: the configurator's device link. A serial link (TNewDevCom)
// with a second way out: in TCP mode the protocol's frames go to a TCP
// gateway and what comes back is cut into packets exactly as the serial link
// cuts them, so the frame protocol above works unchanged over a network.
//
// Gateway protocol (ASCII): the connect request "   !" + the device number
// as eight upper-case hex digits; the status reply "   " + '"' (device
// connected, status 1), '#' (2) or '$' (3); then transparent frames, each
// coming back first as its own echo, then the device's answer.
//
// Receiving: each read event drains the socket in pieces of at most 1000
// bytes; the first EchoLength bytes after a frame transmit are dropped
// (however many events they arrive in); a status reply is recognised at the
// start of an event (it still passes on as data, as the gateway sends it);
// the rest goes to a 1000-byte pass-through buffer that the link's own
// packet gathering reads (ReadInput), so LengthPacket, a handler changing it
// and OnReceivePacket behave as on the serial port. Bytes that find the
// pass-through buffer full are dropped with a line on stderr.
//
// Modem commands (ModemCommand) always go to the serial port: the gateway
// only carries frames. Socket errors are logged to stderr; the status keeps
// its value. Everything runs on the main thread (the socket's signals and
// the protocol's timers).
#include <cstdint>
#include <memory>
#include <string>

#include "link/protocol/NewDevCom.h"

class QTcpSocket;

class TNewTCPCom : public TNewDevCom {
 public:
  explicit TNewTCPCom(void* Owner = nullptr);
  ~TNewTCPCom() override;

  static constexpr int kConnectRequestLength = 12;

  // --- properties ---
  std::string GetServerName() const { return ServerName; }
  void SetServerName(const std::string& name) { ServerName = name; }
  int GetServerPort() const { return ServerPort; }
  void SetServerPort(int port) { ServerPort = port; }
  int GetDevAddrName() const { return DevAddrName; }
  void SetDevAddrName(int number) { DevAddrName = number; }
  // Writing sends the connect request (the value is ignored).
  void SetDevTCPConnect(int) { SetConnectTCP(); }
  // 0 no answer yet, 1 device connected, 2 and 3 the gateway's refusals.
  int GetStatusDevTCPConnect() const { return StatusDevTCPConnect; }
  // Every byte taken from the gateway's socket so far, over all connections.
  uint64_t BytesTaken() const { return TakenTotal; }
  // TCP mode: whether the socket is connected; otherwise whether the serial
  // port is open.
  bool GetServerConnect() const;
  // Sets TCP mode and the status to 0; true opens the socket to
  // ServerName:ServerPort, false closes it.
  void SetServerConnect(bool on);

  // --- operations ---
  void Transmit_Byte(uint8_t b) override;
  void Transmit_Packed(const void* data, uint8_t length) override;
  // The DevTCPConnect writer: status 0, then the connect request for
  // DevAddrName when the socket is connected (in either mode).
  void SetConnectTCP();
  // The socket's read event.
  void ClientSocketRead();

  // The 12 bytes of the connect request for a device number.
  static std::string ConnectRequest(uint32_t deviceNumber);
  // The status a reply event starting with `data` sets, or 0 for none.
  static int StatusOfReply(const uint8_t* data, size_t count);

 protected:
  uint32_t ReadInput(void* buffer, uint32_t count) override;

 private:
  void SocketWrite(const void* data, uint32_t count);
  bool SocketConnected() const;
  // Appends after-echo bytes to the pass-through buffer; returns how many fit.
  uint32_t PassOn(const uint8_t* data, uint32_t count);

  std::unique_ptr<QTcpSocket> ClientSocket;
  std::string ServerName;
  int ServerPort = 0;
  int DevAddrName = 0;
  int StatusDevTCPConnect = 0;
  bool TcpMode = false;
  // Echo drop: bytes sent by the last frame transmit, bytes received since.
  uint64_t EchoLength = 0;
  uint64_t ReceivedCount = 0;
  uint64_t TakenTotal = 0;
  uint8_t ReceiveData[kBufferSize] = {};
  uint8_t PassThrough[kBufferSize] = {};
  uint32_t WriteIndex = 0;
  uint32_t ReadIndex = 0;
  // True while the link's gathering takes bytes from the pass-through buffer.
  bool readingPassThrough_ = false;
};
