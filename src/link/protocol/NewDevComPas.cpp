#include "link/protocol/NewDevComPas.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "link/serial/VQComErr.h"
#include "link/serial/VQRS232_Modem.h"
#include "platform/Clock.h"
#include "platform/Timer.h"

namespace {
constexpr int kClearBufBytes = 400;
constexpr uint8_t kIrdaWakeByte = 0x10;
constexpr uint8_t kIrdaProbe = 0x5A;
// How long after the receive test its probe may still come back (a busy
// machine, a slow adapter): a few of the test's own windows, not more, so
// that line noise is not taken for an echo.
constexpr int kLateProbeWindowMs = 100;
}

TNewDevComPas::TNewDevComPas(void*)
    : TransmitTimer(std::make_unique<platform::TTimer>(1, false)) {
  TransmitTimer->OnTimer = [this] { TransmitTimerTick(); };
  Port = new TLinkPort();
  ownPort_ = Port;
  // The port's events reach the main thread (see the class comment).
  Port->SetSynchronize(true);
  Port->DataControl()->SetStopBits(sb1);
  Port->DataControl()->SetParity(paNone);
  Port->DataControl()->SetDataBits(db8);
  HandModemEventsToPort();
}

void TNewDevComPas::HandModemEventsToPort() {
  // A given port's modem events belong to its owner.
  if (PortAttached()) return;
  // The link's modem events as they are now (still empty at construction).
  TNotifyEvent connect = OnModemConnect;
  TNotifyEvent disconnect = OnModemDisconnect;
  Port->OnConnect = connect ? TCommNotifyEvent([connect](TVQCustomComm* s) { connect(s); }) : TCommNotifyEvent();
  Port->OnDisconnect =
      disconnect ? TCommNotifyEvent([disconnect](TVQCustomComm* s) { disconnect(s); }) : TCommNotifyEvent();
}

TNewDevComPas::~TNewDevComPas() {
  TransmitTimer->OnTimer = nullptr;
  TransmitTimer->SetEnabled(false);
  DetachPort();
  delete ownPort_;  // closes an open port
  ownPort_ = nullptr;
  Port = nullptr;
}

void TNewDevComPas::AttachPort(TLinkPort* port) {
  DetachPort();
  if (!port || port == ownPort_) return;
  Port = port;
  portGivenBack_ = false;
  ++openings_;
  if (handlerInstalled_) InstallReceiveHandler();
}

void TNewDevComPas::DetachPort() {
  if (!PortAttached()) return;
  TransmitTimer->SetEnabled(false);
  StopIrdaSequence();
  if (handlerInstalled_) Port->OnData = nullptr;
  Port = ownPort_;
  portGivenBack_ = true;
  ++openings_;
  HeldCount = 0;
  PendingCount = 0;
  ++resetGeneration_;
}

std::string TNewDevComPas::GetCommNet() const { return Port->DeviceName(); }
void TNewDevComPas::SetCommNet(const std::string& name) { Port->SetDeviceName(name); }
TBaudRate TNewDevComPas::GetBaudRate() const { return Port->BaudRate(); }
void TNewDevComPas::SetBaudRate(TBaudRate v) { Port->SetBaudRate(v); }
uint32_t TNewDevComPas::GetBaudValue() const { return Port->BaudValue(); }
void TNewDevComPas::SetBaudValue(uint32_t v) { Port->SetBaudValue(v); }

bool TNewDevComPas::GetOpen() const { return Port && Port->GetOpened(); }

bool TNewDevComPas::GetLineLost() const { return Port && Port->GetOpened() && Port->LineLost(); }

int TNewDevComPas::GetOpenError() const { return Port ? Port->OpenErrno() : 0; }

void TNewDevComPas::SetOpen(bool v) {
  if (v) {
    if (Port->GetOpened()) return;
    portGivenBack_ = false;
    try {
      if (ProtocolType == ptQZ) {
        Port->DataControl()->SetParity(paNone);
        Port->DataControl()->SetStopBits(sb1);
      } else if (ProtocolType == ptMOD) {
        Port->DataControl()->SetParity(paOdd);
        Port->DataControl()->SetStopBits(sb1);
      }
      Port->OpenDevice();
      ++openings_;
    } catch (...) {
      SetDTR(false);
      SetRTS(false);
      IrdaReady = false;
    }
    return;
  }
  try {
    SetDTR(false);
    SetRTS(false);
    TransmitTimer->SetEnabled(false);
    StopIrdaSequence();
    Port->CloseDevice();
    IrdaReady = false;
  } catch (...) {
  }
}

void TNewDevComPas::StopIrdaSequence() {
  // A wake-up or receive test cut short by a close starts again from its
  // first step next time, and the port's receive handler is given back.
  if (IrdaStep == 10) Port->OnData = SavedOnData;
  IrdaStep = 0;
  probeMayComeLate_ = false;
}

// A closed port keeps the line off; a toggle that fails stores the opposite.
static void SetLine(TLinkPort* port, bool& stored, bool v, void (TLinkPort::*toggle)(TBreakStatus)) {
  if (!port->GetOpened()) {
    stored = false;
    return;
  }
  stored = v;
  try {
    (port->*toggle)(v ? brSet : brClear);
  } catch (...) {
    stored = !v;
  }
}

void TNewDevComPas::SetDTR(bool v) { SetLine(Port, DTR, v, &TLinkPort::ToggleDTR); }
void TNewDevComPas::SetRTS(bool v) { SetLine(Port, RTS, v, &TLinkPort::ToggleRTS); }

void TNewDevComPas::SetIrda(bool v) {
  IrDA = v;
  if (v) {
    IrdaReady = false;
    IrdaStep = 0;
  }
}

void TNewDevComPas::SetLengthPacket(int32_t v) { LengthPacket = std::clamp(v, 1, kBufferSize); }

void TNewDevComPas::SetReceiveType(TReceiveType t) {
  ReceiveType = t;
  switch (t) {
    case rtChar: ElementSize = 1; break;
    case rtShort: ElementSize = 2; break;
    case rtLong:
    case rtFloat: ElementSize = 4; break;
    case rtPacket: SetLengthPacket(LengthPacket); break;
    case rtAll: ElementSize = 0; break;
  }
  InstallReceiveHandler();
}

void TNewDevComPas::InstallReceiveHandler() {
  handlerInstalled_ = true;
  Port->OnData = [this](TVQCustomComm*, uint32_t received) { DataArrived(received); };
}

int64_t TNewDevComPas::InputWholeBy(int64_t now) const {
  int64_t seen = 0;
  if (!Port || !Port->InputWholeBy(seen)) return now;
  return std::min(now, platform::TimerTimeOf(seen));
}

uint32_t TNewDevComPas::ReadInput(void* buffer, uint32_t count) {
  if (portGivenBack_ && !Port->GetOpened()) return 0;
  return count ? Port->ReadData(buffer, count) : 0;
}

void TNewDevComPas::WriteOutput(const void* data, uint32_t count) {
  if (portGivenBack_ && !Port->GetOpened()) return;  // the port went back to its owner
  Port->SendData(data, count);
}

void TNewDevComPas::DataArrived(uint32_t received) {
  if (!handlerInstalled_) return;
  try {
    if (ReceiveType == rtAll) ReceiveAll(received);
    else Gather(received);
  } catch (const EVQDeviceError& e) {
    ReportPortError(e.what());
  }
}

uint32_t TNewDevComPas::TakeInput(void* buffer, uint32_t count) {
  const uint32_t got = ReadInput(buffer, count);
  if (probeMayComeLate_ && got > 0) {
    // Only the first byte after the test can be its probe, and only while
    // the window lasts; a stray byte or a late one means nothing.
    probeMayComeLate_ = false;
    const bool inWindow = static_cast<int32_t>(lateProbeUntil_ - platform::GetTickCount()) >= 0;
    if (inWindow && *static_cast<const uint8_t*>(buffer) == kIrdaProbe) TestCharReceived = true;
  }
  return got;
}

void TNewDevComPas::LateProbeWindowOpens() {
  // The adapter may return what is sent and only have missed the test's short
  // window. Judged silent, the link would make its user expect no echo, and
  // every request's echo would then be taken for the answer's start.
  probeMayComeLate_ = !TestCharReceived;
  lateProbeUntil_ = platform::GetTickCount() + static_cast<uint32_t>(platform::ScaledInterval(kLateProbeWindowMs));
}

void TNewDevComPas::ReportPortError(const std::string& reason) {
  // Never a box: the user ends its exchange and shows the reason where its
  // status is shown; nobody listening, it goes to the error stream.
  if (OnPortError) {
    const TPortErrorEvent handler = OnPortError;
    handler(reason);
  } else {
    std::fprintf(stderr, "device link %s: %s\n", GetCommNet().c_str(), reason.c_str());
  }
}

void TNewDevComPas::Gather(uint32_t received) {
  if (received == 0) return;
  // received never exceeds what a port queue holds; keep the sum in range.
  PendingCount += static_cast<int32_t>(std::min<uint32_t>(received, 1u << 30));
  // The handler that took the event finishes its batch in its own mode; a
  // mode set meanwhile takes effect from the next event.
  const TReceiveType mode = ReceiveType;
  auto unitLength = [this, mode] { return mode == rtPacket ? LengthPacket : ElementSize; };
  int32_t length = unitLength();
  while (length >= 1 && PendingCount >= length) {
    if (HeldCount < length) {
      const uint32_t need = static_cast<uint32_t>(length - HeldCount);
      const uint32_t got = TakeInput(ReceiveBuffer + HeldCount, need);
      HeldCount += static_cast<int32_t>(got);
      if (got < need) {  // the port lost bytes it had counted (purged, closed)
        PendingCount = HeldCount;
        return;
      }
    }
    // The unit is the first `length` held bytes. More may be held already when
    // a user shortened the length while bytes were held: they start the next unit.
    const int32_t extra = HeldCount - length;
    PendingCount -= length;
    const uint32_t generation = resetGeneration_;
    DeliverUnit(mode, ReceiveBuffer);
    if (generation != resetGeneration_) return;  // a handler started a new gathering
    if (extra > 0) std::memmove(ReceiveBuffer, ReceiveBuffer + length, static_cast<size_t>(extra));
    HeldCount = extra;
    length = unitLength();
  }
  if (PendingCount > HeldCount) {
    const uint32_t need = static_cast<uint32_t>(PendingCount - HeldCount);
    const uint32_t got = TakeInput(ReceiveBuffer + HeldCount, need);
    HeldCount += static_cast<int32_t>(got);
    PendingCount = HeldCount;
  }
}

namespace {
// Handlers often install the next step's handler on the same event while
// they run; calling through a copy keeps the running one alive until it
// returns.
template <class Event, class... Args>
void Fire(const Event& event, Args&&... args) {
  if (!event) return;
  Event running = event;
  running(std::forward<Args>(args)...);
}
}  // namespace

void TNewDevComPas::DeliverUnit(TReceiveType mode, const uint8_t* unit) {
  switch (mode) {
    case rtChar:
      Fire(OnReceiveChar, static_cast<char>(unit[0]));
      break;
    case rtShort:
      Fire(OnReceiveShort, static_cast<int16_t>(unit[0] | (unit[1] << 8)));
      break;
    case rtLong:
      Fire(OnReceiveLong, static_cast<int32_t>(static_cast<uint32_t>(unit[0]) | (static_cast<uint32_t>(unit[1]) << 8) |
                                               (static_cast<uint32_t>(unit[2]) << 16) |
                                               (static_cast<uint32_t>(unit[3]) << 24)));
      break;
    case rtFloat: {
      float f;
      std::memcpy(&f, unit, 4);
      Fire(OnReceiveFloat, f);
      break;
    }
    case rtPacket:
      Fire(OnReceivePacket, ReceiveBuffer);
      break;
    case rtAll:
      break;
  }
}

void TNewDevComPas::ReceiveAll(uint32_t received) {
  if (!OnAllReceive) return;  // the bytes stay queued in the port
  // One call delivers at most 999 bytes (the zero byte needs the last place);
  // more waiting bytes go out in further calls.
  while (received > 0) {
    const uint32_t want = std::min<uint32_t>(received, kBufferSize - 1);
    const uint32_t got = TakeInput(ReceiveBuffer, want);
    if (got == 0) return;
    ReceiveBuffer[got] = 0;
    received -= std::min(got, received);
    Fire(OnAllReceive, ReceiveBuffer, static_cast<int32_t>(got));
    if (!OnAllReceive || ReceiveType != rtAll) return;
  }
}

void TNewDevComPas::SetTransmitTimer(int interval, bool on) {
  TransmitTimer->SetInterval(interval);
  TransmitTimer->SetEnabled(on);
}

void TNewDevComPas::Transmit() {
  // From the first send on, what arrives may be an answer: no longer the probe.
  probeMayComeLate_ = false;
  ResetGathering();
  TransmitTimer->SetEnabled(false);
  if (!IrDA || IrdaReady) {
    WriteOutput(TransmitData, TransmitLength);
    return;
  }
  // Not woken yet: the data waits for the wake-up sequence, which ends by sending it.
  timerJob_ = TimerJob::kIrdaSetup;
  SetTransmitTimer(1, true);
}

void TNewDevComPas::Transmit_Packed(const void* data, uint8_t length) {
  TransmitLength = length;
  if (length) std::memcpy(TransmitData, data, length);
  PendingCount = 0;
  Transmit();
}

void TNewDevComPas::Transmit_Byte(uint8_t b) { Transmit_Packed(&b, 1); }

void TNewDevComPas::Transmit_Short(uint16_t v) {
  const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  Transmit_Packed(b, 2);
}

void TNewDevComPas::Transmit_Long(uint32_t v) {
  const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                        static_cast<uint8_t>(v >> 24)};
  Transmit_Packed(b, 4);
}

void TNewDevComPas::Transmit_Float(float v) {
  uint8_t b[4];
  std::memcpy(b, &v, 4);
  Transmit_Packed(b, 4);
}

void TNewDevComPas::ResetGathering() {
  HeldCount = 0;
  PendingCount = 0;
  ++resetGeneration_;
}

void TNewDevComPas::ClearBuf() {
  ResetGathering();
  uint8_t scratch[kClearBufBytes];
  TakeInput(scratch, kClearBufBytes);
}

void TNewDevComPas::DropWaitingInput() {
  ResetGathering();
  if (!Port || !Port->GetOpened()) return;
  uint8_t scratch[kClearBufBytes];
  Port->ReadDataEx(scratch, kClearBufBytes, 0);
}

void TNewDevComPas::ModemCommand(const std::string& line) {
  // The line is the modem's now: whoever answers after it (the next dial's
  // instrument) may be another than before.
  LineRenewed();
  SetReceiveType(rtAll);
  HandModemEventsToPort();
  std::string text = line + '\r';
  if (TransmitEnabled) {
    WriteOutput(text.data(), static_cast<uint32_t>(text.size()));
  } else if (OnTransmitEnabled) {
    OnTransmitEnabled(this);
  }
}

void TNewDevComPas::SetTransmitEnabled(bool v) {
  TransmitEnabled = v;
  if (OnTransmitEnabled) OnTransmitEnabled(this);
}

void TNewDevComPas::IrDA_TestReceiving() {
  if (!IrDA) return;
  // A test still running goes on with what it has seen: started again, it
  // would forget a probe that already came back and end judging the adapter
  // silent (the protocol asks again when its pause ends before the test).
  if (timerJob_ == TimerJob::kReceiveTest && TransmitTimer->Enabled()) return;
  TestCharReceived = false;
  probeMayComeLate_ = false;
  timerJob_ = TimerJob::kReceiveTest;
  SetTransmitTimer(1, true);
}

void TNewDevComPas::TransmitTimerTick() {
  try {
    switch (timerJob_) {
      case TimerJob::kTransmit: Transmit(); break;
      case TimerJob::kIrdaSetup: IrdaSequenceStep(false); break;
      case TimerJob::kReceiveTest: IrdaSequenceStep(true); break;
    }
  } catch (const EVQDeviceError& e) {
    // The sequence cannot go on on a port that refuses it.
    TransmitTimer->SetEnabled(false);
    StopIrdaSequence();
    timerJob_ = TimerJob::kTransmit;
    ReportPortError(e.what());
  }
}

void TNewDevComPas::ReceiveTestChar() { TestCharReceived = true; }

// One step of the IrDA wake-up (test false) or of the receive test (test
// true); IrdaStep holds the step to run, the timer's interval the pause
// before the next one.
void TNewDevComPas::IrdaSequenceStep(bool test) {
  int next = 1;
  switch (IrdaStep) {
    case 0:
      Port->DataControl()->SetParity(paNone);
      Port->DataControl()->SetStopBits(sb1);
      Port->SetBaudRate(br9600);
      next = 10;
      break;
    case 1: SetRTS(false); SetDTR(false); next = 10; break;
    case 2: SetRTS(true); next = 100; break;
    case 3: SetRTS(true); next = 1; break;
    case 4: SetDTR(true); next = 100; break;
    case 5: SetDTR(false); SetRTS(true); next = 10; break;
    case 6: {
      WriteOutput(&kIrdaWakeByte, 1);
      next = 10;
      break;
    }
    case 7: SetRTS(false); SetDTR(true); next = 10; break;
    case 8: Port->SetBaudRate(br115200); SetDTR(true); next = 1; break;
    case 9:
      if (!test) {
        IrdaStep = 0;
        timerJob_ = TimerJob::kTransmit;
        IrdaReady = true;
        SetTransmitTimer(1, true);  // fires Transmit, which sends the pending data
        return;
      } else {
        IrdaStep = 10;
        SavedOnData = Port->OnData;
        Port->OnData = [this](TVQCustomComm*, uint32_t) { ReceiveTestChar(); };
        WriteOutput(&kIrdaProbe, 1);
        SetTransmitTimer(10, true);
        return;
      }
    default:  // 10: end of the receive test
      TransmitTimer->SetEnabled(false);
      IrdaStep = 0;
      Port->OnData = SavedOnData;
      IrdaReady = true;
      ReceiveTestDone = true;
      if (!test) {
        // A send came while the test waited for its probe: it took the timer
        // over and waits for the test's end, which has come; now it goes.
        timerJob_ = TimerJob::kTransmit;
        SetTransmitTimer(1, true);
        return;
      }
      LateProbeWindowOpens();
      return;
  }
  ++IrdaStep;
  SetTransmitTimer(next, true);
}
