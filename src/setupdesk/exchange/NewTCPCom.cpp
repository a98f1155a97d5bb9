#include "setupdesk/exchange/NewTCPCom.h"

#include <QTcpSocket>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/SafeCall.h"

TNewTCPCom::TNewTCPCom(void* Owner) : TNewDevCom(Owner), ClientSocket(std::make_unique<QTcpSocket>()) {
  QTcpSocket* socket = ClientSocket.get();
  QObject::connect(socket, &QTcpSocket::readyRead, socket, [this] {
    platform::SafeCall("ClientSocketRead", [this] { ClientSocketRead(); });
  });
  QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [socket](QAbstractSocket::SocketError) {
    // The status keeps its value: the connection screen judges by it.
    std::fprintf(stderr, "TNewTCPCom: gateway socket error: %s\n", socket->errorString().toLocal8Bit().constData());
  });
}

TNewTCPCom::~TNewTCPCom() {
  ClientSocket->disconnect();
  ClientSocket->abort();
}

bool TNewTCPCom::SocketConnected() const { return ClientSocket->state() == QAbstractSocket::ConnectedState; }

bool TNewTCPCom::GetServerConnect() const { return TcpMode ? SocketConnected() : GetOpen(); }

void TNewTCPCom::SetServerConnect(bool on) {
  TcpMode = on;
  StatusDevTCPConnect = 0;
  // A new connection (or the serial port again): the line may lead to
  // another device than the one the protocol last spoke with.
  LineRenewed();
  ClientSocket->abort();
  if (on) ClientSocket->connectToHost(QString::fromStdString(ServerName), static_cast<quint16>(ServerPort));
}

void TNewTCPCom::SocketWrite(const void* data, uint32_t count) {
  // Not connected: nothing goes out, and the protocol runs into its time-out.
  if (!SocketConnected() || count == 0) return;
  ClientSocket->write(static_cast<const char*>(data), count);
  // Out now, as the frame's timing expects, not at the next event-loop turn.
  ClientSocket->flush();
}

void TNewTCPCom::Transmit_Byte(uint8_t b) {
  if (!TcpMode) {
    TNewDevCom::Transmit_Byte(b);
    return;
  }
  SocketWrite(&b, 1);
}

void TNewTCPCom::Transmit_Packed(const void* data, uint8_t length) {
  EchoLength = length;
  ReceivedCount = 0;
  WriteIndex = ReadIndex = 0;
  std::memset(ReceiveData, 0, sizeof ReceiveData);
  std::memset(PassThrough, 0, sizeof PassThrough);
  if (!TcpMode) {
    TNewDevCom::Transmit_Packed(data, length);
    return;
  }
  ResetGathering();
  SocketWrite(data, length);
}

std::string TNewTCPCom::ConnectRequest(uint32_t deviceNumber) {
  char text[kConnectRequestLength + 1];
  std::snprintf(text, sizeof text, "   !%08X", deviceNumber);
  return std::string(text, kConnectRequestLength);
}

void TNewTCPCom::SetConnectTCP() {
  StatusDevTCPConnect = 0;
  // The gateway connects the line to the device asked for, perhaps another.
  LineRenewed();
  const std::string request = ConnectRequest(static_cast<uint32_t>(DevAddrName));
  SocketWrite(request.data(), static_cast<uint32_t>(request.size()));
}

int TNewTCPCom::StatusOfReply(const uint8_t* data, size_t count) {
  // Four bytes are needed: a shorter event would read a stale status byte.
  if (count < 4 || std::memcmp(data, "   ", 3) != 0) return 0;
  switch (data[3]) {
    case '"': return 1;
    case '#': return 2;
    case '$': return 3;
    default: return 0;
  }
}

uint32_t TNewTCPCom::PassOn(const uint8_t* data, uint32_t count) {
  if (WriteIndex + count > kBufferSize && ReadIndex > 0) {
    // Make room: what was read already is gone.
    std::memmove(PassThrough, PassThrough + ReadIndex, WriteIndex - ReadIndex);
    WriteIndex -= ReadIndex;
    ReadIndex = 0;
  }
  const uint32_t room = kBufferSize - WriteIndex;
  const uint32_t taken = std::min(room, count);
  std::memcpy(PassThrough + WriteIndex, data, taken);
  WriteIndex += taken;
  return taken;
}

void TNewTCPCom::ClientSocketRead() {
  bool eventStart = true;
  uint64_t dropped = 0;
  for (;;) {
    // Drained in pieces: a flood is taken in turn, never left waiting for a
    // read signal that will not come again.
    const qint64 waiting = ClientSocket->bytesAvailable();
    if (waiting <= 0) break;
    const qint64 got = ClientSocket->read(reinterpret_cast<char*>(ReceiveData),
                                          std::min<qint64>(waiting, kBufferSize));
    if (got <= 0) break;
    const auto n = static_cast<uint32_t>(got);
    uint32_t from = 0;
    if (ReceivedCount < EchoLength) from = static_cast<uint32_t>(std::min<uint64_t>(EchoLength - ReceivedCount, n));
    ReceivedCount += n;
    TakenTotal += n;
    if (eventStart && StatusDevTCPConnect == 0) {
      const int status = StatusOfReply(ReceiveData, n);
      if (status) StatusDevTCPConnect = status;
    }
    eventStart = false;
    const uint32_t passed = PassOn(ReceiveData + from, n - from);
    dropped += (n - from) - passed;
    if (passed == 0) continue;
    readingPassThrough_ = true;
    DataArrived(passed);
    readingPassThrough_ = false;
  }
  if (dropped)
    std::fprintf(stderr, "TNewTCPCom: %llu received bytes dropped, the pass-through buffer is full\n",
                 static_cast<unsigned long long>(dropped));
}

uint32_t TNewTCPCom::ReadInput(void* buffer, uint32_t count) {
  if (!readingPassThrough_) return TNewDevCom::ReadInput(buffer, count);
  const uint32_t n = std::min(count, WriteIndex - ReadIndex);
  if (n) std::memcpy(buffer, PassThrough + ReadIndex, n);
  ReadIndex += n;
  if (ReadIndex == WriteIndex) ReadIndex = WriteIndex = 0;
  return n;
}
