/*
 * Runs a serial port on top of a replaceable backend: it keeps the wanted settings, packs them
 * into a control block, moves bytes and calls the handlers. Opening starts the event thread and
 * then programs the line; closing stops the thread before the backend closes. Setters store a
 * value and reach the device only while the port is open and no BeginUpdate is pending, whereas
 * getters such as BaudRate ask the open device. FBusy locks out sends and reads made from inside
 * OnSend and OnRead, and FWaiting silences events during WaitForString.
 */
#include "link/serial/VQComDrv.h"

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <cmath>

#include "link/serial/CommEventThread.h"
#include "link/serial/PortNames.h"
#include "link/serial/TermiosBackend.h"
#include "platform/Clock.h"
#include "platform/SafeCall.h"
#include "platform/TextUtil.h"

using namespace vqcomerr;

namespace {

// The flag bits that options set on their own; FlowControl masks them off before it compares. The
// 0x0010 of coLeaveDTROpen is not among them, as it is part of the DTR field that tells the modes
// apart.
constexpr uint32_t kOptionBits = 0x0002 | 0x0040 | 0x0080 | 0x0400 | 0x0800 | 0x4000;

// Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
uint32_t Elapsed(uint32_t start) { return platform::GetTickCount() - start; }

// Clears a flag on every way out of a scope.
struct FlagGuard {
  bool& flag;
  // The destructor writes false and does not restore the former value, so two guards on the same
  // flag must not nest. It also runs when a handler throws, which keeps the port from staying
  // locked.
  explicit FlagGuard(bool& f) : flag(f) { flag = true; }
  ~FlagGuard() { flag = false; }
};

}  // namespace

// ---------------------------------------------------------------- component

TVQCustomComm::TVQCustomComm()
    : dataControl_(std::make_unique<TVQCommDataControl>(this)),
      buffers_(std::make_unique<TCommBuffers>(this)),
      eventChars_(std::make_unique<TCommEventChars>(this)),
      backend_(std::make_unique<TTermiosBackend>()) {}

TVQCustomComm::~TVQCustomComm() {
  // Set first, so that HandleEvents drops whatever still comes in while the thread is being
  // stopped.
  destroying_ = true;
  if (FOpen) {
    StopEventThread();
    backend_->Close();
    FOpen = false;
  }
}

bool TVQCustomComm::GetOpened() const { return FOpen; }

// A closed port counts as locked too.
bool TVQCustomComm::GetLocked() { return !GetOpened() || FBusy; }

void TVQCustomComm::CheckOpen() const {
  // The callers rely on VQCommError not returning: they go on to use the backend as an open one.
  if (!GetOpened()) VQCommError(SCommClosed, ecClosed);
}

void TVQCustomComm::SetBackend(std::unique_ptr<TCommBackend> backend) {
  // Refused while open, because the event thread holds a plain pointer to the present backend.
  if (!backend || FOpen) return;
  backend_ = std::move(backend);
}

std::string TVQCustomComm::DevicePath() const { return PortDevicePath(deviceName_); }

bool TVQCustomComm::OpenDevice() {
  if (GetOpened()) VQCommError(SCommOpened, ecOpened);
  // A BeginUpdate left over from an earlier opening would otherwise keep SettingsChanged from
  // reaching the new port.
  FUpdating = false;
  // A printer port's line is never programmed, so its device need not be a
  // terminal (a parallel port, a file standing in for one).
  const bool lpt = platform::UpperCase(deviceName_.substr(0, 3)) == "LPT";
  // Kept in a member so that the system's reason can still be read after the error is raised. With
  // an unreadable alias table the path is empty and the open fails.
  FOpenErrno = backend_->Open(DevicePath(), lpt);
  if (FOpenErrno != 0) VQCommError(Format(SDOpenError, deviceName_), ecOpen);
  // Has to come before the updates below, since UpdateDCB and UpdateBuffers both begin with
  // CheckOpen.
  FOpen = true;
  FLpt = lpt;
  StartEventThread();
  if (!FLpt) {
    UpdateDCB();
    UpdateBuffers();
  }
  // Reads return at once with what is queued; sends are bounded by the
  // callers' time-outs (the write time-outs are kept for what they report).
  FTimeouts = FLpt ? TCommTimeouts{0xFFFFFFFF, 0, 0, 0, 1}
                   : TCommTimeouts{0xFFFFFFFF, 0, 0, 1000, 1500};
  FWaiting = false;
  FBusy = false;
  return true;
}

bool TVQCustomComm::SpontomOpenDevice(std::unique_ptr<TCommBackend> opened) {
  if (GetOpened()) VQCommError(SCommOpened, ecOpened);
  // Checked before backend_ is replaced, so a refused call leaves the old backend in place.
  if (!opened || !opened->IsOpen()) VQCommError(Format(SDOpenError, deviceName_), ecOpen);
  backend_ = std::move(opened);
  FOpen = true;
  FLpt = false;
  StartEventThread();
  // There is no UpdateDCB on this path: the line keeps the settings it was handed over with. Bytes
  // already queued in either direction are still discarded here.
  UpdateBuffers();
  return true;
}

void TVQCustomComm::CloseDevice() {
  CheckOpen();
  // The thread is stopped and joined before the descriptor goes, so it can
  // never wait on (or read) a descriptor number that was reused meanwhile.
  StopEventThread();
  backend_->Close();
  FOpen = false;
  // GetTotalReceived is built on this count, so each opening starts again from zero.
  FReadCount = 0;
  FOffered = 0;
}

void TVQCustomComm::StartEventThread() {
  // The thread is given pointers to both of these, so they are cleared before it exists.
  FLineLost = false;
  FInputSeen.Reset();
  FEventThread = std::make_unique<TCommEventThread>(this, backend_.get(), &FTaken, &FLineLost, &FInputSeen);
}

void TVQCustomComm::StopEventThread() {
  if (FEventThread) {
    FEventThread->Stop();
    FEventThread.reset();
  }
}

void TVQCustomComm::DispatchEvents(TDeviceEvents events) {
  if (events.Empty()) return;
  ++FDispatchDepth;
  // The decrement below relies on SafeCall returning here even when a handler throws.
  platform::SafeCall("port event", [&] { HandleEvents(events); });
  --FDispatchDepth;
}

void TVQCustomComm::BeginUpdate() {
  CheckOpen();
  // A flag and not a counter: after two BeginUpdate calls the first EndUpdate already applies
  // everything.
  FUpdating = true;
}

bool TVQCustomComm::EndUpdate() {
  CheckOpen();
  if (!FUpdating) return false;
  // Cleared before the updates, so that setters work again even if one of them raises.
  FUpdating = false;
  // Both results are fetched before they are combined, so a false from the first would not skip
  // the second.
  bool dcb = UpdateDCB();
  bool buffers = UpdateBuffers();
  return dcb && buffers;
}

uint32_t TVQCustomComm::BuildFlags() const {
  uint32_t f = 0;
  // Bits 4-5 hold the DTR control and bits 12-13 the RTS control. 0x3005 is binary mode 0x0001,
  // CTS flow 0x0004 and an RTS field of 3; 0x0039 is 0x0001, DSR flow 0x0008 and a DTR field of 3;
  // 0x0301 is 0x0001 with XON/XOFF in both directions.
  switch (flowControl_) {
    case fcNone: f = 0x0000; break;
    case fcCTS: f = 0x3005; break;
    case fcDTR: f = 0x0039; break;
    case fcSoftware: f = 0x0301; break;
    case fcCustom:
      f = 0x0001;
      if (ctsSettings_ != fsDisable) f |= 0x0004;
      if (dtrSettings_ != fsDisable) f |= 0x0008;
      // Each setting's value goes unchanged into a two-bit field; CTSSettings and DTRSettings
      // shift it back out.
      f |= (static_cast<uint32_t>(ctsSettings_) & 3) << 12;
      f |= (static_cast<uint32_t>(dtrSettings_) & 3) << 4;
      break;
  }
  // Turns a DTR field of 0 into 1, which TTermiosBackend takes as holding the line high. In fcDTR
  // the bit is already set.
  if (options_.Contains(coLeaveDTROpen) && !(f & 0x0010)) f |= 0x0010;
  if (options_.Contains(coParityCheck)) f |= 0x0002;
  if (options_.Contains(coDSRSensitivity)) f |= 0x0040;
  if (options_.Contains(coErrorChar)) f |= 0x0400;
  if (options_.Contains(coDiscardNull)) f |= 0x0800;
  if (options_.Contains(coAbortOnError)) f |= 0x4000;
  if (options_.Contains(coTXContinueOnXOff)) f |= 0x0080;
  return f;
}

bool TVQCustomComm::UpdateDCB() {
  CheckOpen();
  TCommDCB dcb;
  dcb.Flags = BuildFlags();
  dcb.BaudRate = baudValue_;
  // Both limits are a quarter of the input buffer: 4096 bytes give 1024.
  dcb.XonLim = dcb.XoffLim = static_cast<uint16_t>(buffers_->inputSize_ / 4);
  // The enum starts at four bits, so its value 4 means eight data bits.
  dcb.ByteSize = static_cast<uint8_t>(dataControl_->dataBits_ + 4);
  dcb.Parity = static_cast<uint8_t>(dataControl_->parity_);
  dcb.StopBits = static_cast<uint8_t>(dataControl_->stopBits_);
  dcb.XonChar = eventChars_->chars_[0];
  dcb.XoffChar = eventChars_->chars_[1];
  dcb.EofChar = eventChars_->chars_[2];
  dcb.ErrorChar = eventChars_->chars_[3];
  dcb.EvtChar = eventChars_->chars_[4];
  if (!backend_->SetState(dcb)) VQCommError(SInvalidDCB, ecDCB);
  return true;
}

bool TVQCustomComm::UpdateBuffers() {
  CheckOpen();
  // Measured before the purge empties the queue. The discarded bytes are then added to FTaken, so
  // that they count as taken and not as still to come.
  const uint32_t queued = backend_->InQueue();
  backend_->Purge(true, true);
  FTaken += queued;
  if (!backend_->SetupQueues(buffers_->inputSize_, buffers_->outputSize_))
    VQCommError(SInvalidIOSize, ecIOSize);
  return true;
}

bool TVQCustomComm::ReadDCB(TCommDCB& dcb) const {
  // False for a closed port as well as for a failed query; the getters then answer with the stored
  // setting.
  return GetOpened() && backend_->GetState(dcb);
}

void TVQCustomComm::SettingsChanged() {
  if (GetOpened() && !FUpdating) UpdateDCB();
}

void TVQCustomComm::BuffersChanged() {
  if (GetOpened() && !FUpdating) UpdateBuffers();
}

// ---------------------------------------------------------------- properties

TBaudRate TVQCustomComm::BaudRate() const {
  TCommDCB dcb;
  if (!ReadDCB(dcb)) return baudRate_;
  for (int i = 0; i < 15; ++i)
    if (TBaudValue[i] == dcb.BaudRate) return static_cast<TBaudRate>(i);
  // A speed the device reports that is not in the table reads as custom, whatever was chosen.
  return brCustom;
}

void TVQCustomComm::SetBaudRate(TBaudRate v) {
  if (v == baudRate_ || v < br110 || v > brCustom) return;
  baudRate_ = v;
  // Choosing brCustom keeps the speed in force: after 9600 the custom speed is 9600 until
  // SetBaudValue changes it.
  if (v != brCustom) baudValue_ = TBaudValue[v];
  SettingsChanged();
}

uint32_t TVQCustomComm::BaudValue() const {
  TCommDCB dcb;
  return ReadDCB(dcb) ? dcb.BaudRate : baudValue_;
}

void TVQCustomComm::SetBaudValue(uint32_t v) {
  // A free speed is taken only in brCustom; under a named rate the call is silently ignored.
  if (baudRate_ != brCustom || v == baudValue_) return;
  baudValue_ = v;
  SettingsChanged();
}

void TVQCustomComm::SetBuffers(const TCommBuffers& v) { buffers_->Assign(v); }
void TVQCustomComm::SetDataControl(const TVQCommDataControl& v) { dataControl_->Assign(v); }
void TVQCustomComm::SetEventChars(const TCommEventChars& v) { eventChars_->Assign(v); }

TFlowSettings TVQCustomComm::CTSSettings() const {
  TCommDCB dcb;
  return ReadDCB(dcb) ? static_cast<TFlowSettings>((dcb.Flags >> 12) & 3) : ctsSettings_;
}

void TVQCustomComm::SetCTSSettings(TFlowSettings v) {
  // The separate CTS and DTR settings can be changed only in fcCustom, since the other modes
  // dictate them through SetFlowControl.
  if (flowControl_ != fcCustom || v == ctsSettings_) return;
  ctsSettings_ = v;
  SettingsChanged();
}

TFlowSettings TVQCustomComm::DTRSettings() const {
  TCommDCB dcb;
  return ReadDCB(dcb) ? static_cast<TFlowSettings>((dcb.Flags >> 4) & 3) : dtrSettings_;
}

void TVQCustomComm::SetDTRSettings(TFlowSettings v) {
  if (flowControl_ != fcCustom || v == dtrSettings_) return;
  dtrSettings_ = v;
  SettingsChanged();
}

void TVQCustomComm::SetDeviceName(const std::string& v) {
  // Ignored while open, so the name goes on matching the device in use.
  if (GetOpened()) return;
  deviceName_ = v;
}

TFlowControl TVQCustomComm::FlowControl() const {
  TCommDCB dcb;
  if (!ReadDCB(dcb)) return flowControl_;
  // fcNone is sent as 0x0000 but read back as 0x0001, because TTermiosBackend adds the binary bit
  // to the block it keeps.
  switch (dcb.Flags & ~kOptionBits) {
    case 0x0039: return fcDTR;
    case 0x3005: return fcCTS;
    case 0x0301: return fcSoftware;
    case 0x0001: return fcNone;
    default: return fcCustom;
  }
}

void TVQCustomComm::SetFlowControl(TFlowControl v) {
  if (v == flowControl_) return;
  flowControl_ = v;
  switch (v) {
    case fcNone:
    case fcSoftware: ctsSettings_ = dtrSettings_ = fsDisable; break;
    case fcCTS: ctsSettings_ = fsToggle; dtrSettings_ = fsDisable; break;
    case fcDTR: ctsSettings_ = fsDisable; dtrSettings_ = fsToggle; break;
    // Custom mode starts from the settings of the mode before it: after fcCTS that is CTS on
    // toggle and DTR disabled.
    case fcCustom: break;
  }
  SettingsChanged();
}

TCommOptions TVQCustomComm::Options() const {
  TCommDCB dcb;
  if (!ReadDCB(dcb)) return options_;
  TCommOptions o;
  if (dcb.Flags & 0x0002) o.Include(coParityCheck);
  if (dcb.Flags & 0x0040) o.Include(coDSRSensitivity);
  if (dcb.Flags & 0x0400) o.Include(coErrorChar);
  if (dcb.Flags & 0x0800) o.Include(coDiscardNull);
  if (dcb.Flags & 0x4000) o.Include(coAbortOnError);
  if (dcb.Flags & 0x0080) o.Include(coTXContinueOnXOff);
  if (dcb.Flags & 0x0010) o.Include(coLeaveDTROpen);
  return o;
}

void TVQCustomComm::SetOptions(TCommOptions v) {
  if (v == options_) return;
  options_ = v;
  SettingsChanged();
}

// ---------------------------------------------------------------- data

uint32_t TVQCustomComm::SendDataEx(const void* data, uint32_t count, uint32_t timeoutMs) {
  CheckOpen();
  if (GetLocked()) VQCommError(SLockedSend, ecLocked);
  if (count == 0) return 0;
  const auto* p = static_cast<const uint8_t*>(data);
  const uint32_t start = platform::GetTickCount();
  uint32_t done = 0;
  while (done < count) {
    // Signed, because the driver may hold more than our nominal size: 128 less 200 queued is -72,
    // which means wait, where an unsigned result would be huge.
    int64_t room = static_cast<int64_t>(buffers_->outputSize_) - GetCount(1);
    if (room > 0) {
      uint32_t chunk = std::min<uint32_t>(static_cast<uint32_t>(room), count - done);
      ssize_t n = backend_->Write(p + done, chunk);
      if (n < 0) VQCommWin32Error(SSendError, ecSend);
      HandleEvents(TDeviceEvents{deOutEmpty});
      if (n > 0) {
        done += static_cast<uint32_t>(n);
        // Held only while the handler runs. A send or read made from OnSend finds the port locked
        // and raises ecLocked.
        FlagGuard busy(FBusy);
        if (OnSend) OnSend(this);
        continue;
      }
    }
    // Reached only on a pass that moved nothing, so the time-out does not cut off a send that is
    // still progressing. The caller sees it as a count smaller than asked for.
    if (Elapsed(start) > timeoutMs) break;
    backend_->WaitIO(true, 1);
  }
  return done;
}

uint32_t TVQCustomComm::SendData(const void* data, uint32_t count) {
  return SendDataEx(data, count, buffers_->outputTimeout_);
}

bool TVQCustomComm::SendByte(uint8_t value) { return SendData(&value, 1) == 1; }

bool TVQCustomComm::SendString(const std::string& s) {
  // An empty string on an open port counts as sent, as 0 equals 0.
  return SendData(s.data(), static_cast<uint32_t>(s.size())) == s.size();
}

uint32_t TVQCustomComm::ReadDataEx(void* buffer, uint32_t count, uint32_t timeoutMs) {
  CheckOpen();
  if (GetLocked()) VQCommError(SLockedRead, ecLocked);
  if (count == 0) return 0;
  auto* p = static_cast<uint8_t*>(buffer);
  const uint32_t start = platform::GetTickCount();
  uint32_t done = 0;
  while (done < count) {
    uint32_t avail = GetCount(0);
    if (avail > 0) {
      // Asks for no more than is queued, so the wait for further bytes stays in WaitIO below,
      // where the time-out is watched.
      ssize_t n = backend_->Read(p + done, std::min(avail, count - done));
      if (n < 0) VQCommWin32Error(SReadError, ecRead);
      if (n > 0) {
        done += static_cast<uint32_t>(n);
        // FReadCount serves the total received in this opening, while FTaken is shared with the
        // event thread; a read has to advance both.
        FReadCount += static_cast<uint32_t>(n);
        FTaken += static_cast<uint64_t>(n);
        FlagGuard busy(FBusy);
        if (OnRead) OnRead(this);
        continue;
      }
    }
    uint32_t spent = Elapsed(start);
    if (spent > timeoutMs) break;
    // Waits in slices of 1 to 5 ms: with 20 ms left it waits 5, with 3 left 3, and with none left
    // 1. The last case also paces WaitForString, which calls with a time-out of 0.
    backend_->WaitIO(false, static_cast<int>(std::clamp<uint32_t>(timeoutMs - spent, 1, 5)));
  }
  return done;
}

uint32_t TVQCustomComm::ReadData(void* buffer, uint32_t count) {
  return ReadDataEx(buffer, count, buffers_->inputTimeout_);
}

bool TVQCustomComm::ReadByte(uint8_t& value) { return ReadData(&value, 1) == 1; }

bool TVQCustomComm::ReadString(std::string& s) {
  // Sized to what is queued at this moment, so the call does not wait for more; on an empty queue
  // it returns false with s empty.
  s.assign(GetCount(0), '\0');
  uint32_t n = s.empty() ? 0 : ReadData(s.data(), static_cast<uint32_t>(s.size()));
  s.resize(n);
  return n > 0;
}

bool TVQCustomComm::ReadString(std::string& s, int count) {
  // All or nothing: with fewer bytes queued than asked for, nothing is taken and s stays as it
  // was.
  if (count < 1 || GetCount(0) < static_cast<uint32_t>(count)) return false;
  s.assign(static_cast<size_t>(count), '\0');
  uint32_t n = ReadData(s.data(), static_cast<uint32_t>(count));
  s.resize(n);
  return n == static_cast<uint32_t>(count);
}

bool TVQCustomComm::WaitForString(const std::string* list, int highIndex, uint32_t timeoutMs) {
  CheckOpen();
  if (GetLocked()) VQCommError(SLockedRead, ecLocked);
  // While this is set HandleEvents returns at once, so OnData cannot take the bytes being
  // searched.
  FlagGuard waiting(FWaiting);
  // Only the tail that could still hold a match is kept, so a port that
  // streams without end cannot grow the text without bound.
  size_t longest = 1;
  // highIndex is the last valid index and not a count: three strings are passed as 2.
  for (int i = 0; i <= highIndex; ++i) longest = std::max(longest, list[i].size());
  const size_t keep = std::max<size_t>(longest, 4096);
  std::string acc;
  const uint32_t start = platform::GetTickCount();
  for (;;) {
    uint8_t b = 0;
    if (ReadDataEx(&b, 1, 0) == 1) {
      acc.push_back(static_cast<char>(b));
      // Trimmed only at twice the size kept, so the move is rare: with keep at 4096 the text is
      // cut to 4096 when it reaches 8193. As keep is at least the longest string, a match half
      // received survives the cut.
      if (acc.size() > 2 * keep) acc.erase(0, acc.size() - keep);
      for (int i = 0; i <= highIndex; ++i)
        if (acc.find(list[i]) != std::string::npos) return true;
    }
    // A time-out of 0 means no time limit here, unlike in ReadDataEx.
    if (timeoutMs != 0 && Elapsed(start) >= timeoutMs) return false;
    // OnRead runs inside the read above and may have closed the port, so its state is looked at on
    // each turn.
    if (QCoreApplication::closingDown() || !GetOpened() || LineLost()) return false;
  }
}

bool TVQCustomComm::PurgeIn() {
  CheckOpen();
  const uint32_t queued = backend_->InQueue();
  // Discarded bytes still count as received; otherwise GetTotalReceived would drop after a purge.
  FReadCount += queued;
  bool done = backend_->Purge(true, false);
  FTaken += queued;  // after the purge: see TCommEventThread
  return done;
}

bool TVQCustomComm::PurgeOut() {
  CheckOpen();
  return backend_->Purge(false, true);
}

uint32_t TVQCustomComm::GetCount(int queue) {
  CheckOpen();
  if (queue == 0) return backend_->InQueue();
  if (queue == 1) return backend_->OutQueue();
  return 0;
}

uint32_t TVQCustomComm::GetTotalReceived() {
  if (!GetOpened()) return 0;
  // With 90 bytes read and 10 still queued the total is 100; reading those ten leaves it
  // unchanged.
  return backend_->InQueue() + FReadCount;
}

TCommStatus TVQCustomComm::GetCommStatus() {
  CheckOpen();
  return TCommStatus::FromBits(backend_->StatusBits());
}

TBaudRate TVQCustomComm::GetMaxBaud() {
  CheckOpen();
  switch (backend_->MaxBaud()) {
    case BAUD_300: return br300;
    case BAUD_600: return br600;
    // A rate that has no enum value of its own is put down to the next lower one, as is 7200
    // below.
    case BAUD_1200: case BAUD_1800: return br1200;
    case BAUD_2400: return br2400;
    case BAUD_4800: case BAUD_7200: return br4800;
    case BAUD_9600: return br9600;
    case BAUD_14400: return br14400;
    case BAUD_19200: return br19200;
    case BAUD_38400: return br38400;
    case BAUD_56K: return br56000;
    case BAUD_128K: return br128000;
    case BAUD_115200: return br115200;
    case BAUD_57600: return br57600;
    case BAUD_USER: return brCustom;
    default: return br110;
  }
}

void TVQCustomComm::ToggleBreak(TBreakStatus s) {
  CheckOpen();
  // The result is not looked at, here and in the three toggles below, so a device without modem
  // lines raises no error.
  backend_->Escape(s == brSet ? ceSetBreak : ceClrBreak);
}

void TVQCustomComm::ToggleDTR(TBreakStatus s) {
  CheckOpen();
  backend_->Escape(s == brSet ? ceSetDtr : ceClrDtr);
}

void TVQCustomComm::ToggleRTS(TBreakStatus s) {
  CheckOpen();
  backend_->Escape(s == brSet ? ceSetRts : ceClrRts);
}

void TVQCustomComm::ToggleXonXoff(TBreakStatus s) {
  CheckOpen();
  // Set resumes our output and clear suspends it.
  backend_->Escape(s == brSet ? ceSetXon : ceSetXoff);
}

// ---------------------------------------------------------------- event hooks

void TVQCustomComm::HandleEvents(TDeviceEvents events) {
  if (!GetOpened() || destroying_ || FWaiting) return;
  // Received data is offered even when MonitorEvents leaves these events out; the mask applies
  // only to OnCommEvent, which comes afterwards.
  if (events.Contains(deChar) || events.Contains(deFlag)) ReceiveData(GetCount(0));
  TDeviceEvents shown = events * MonitorEvents;
  if (OnCommEvent && !shown.Empty()) OnCommEvent(this, shown);
}

void TVQCustomComm::ReceiveData(uint32_t count) {
  if (FWaiting || !OnData) return;
  // Marks how far into the received stream the handler has been told of: 100 bytes read and 20
  // queued give 120. Set before the call, because reads inside OnData move FReadCount.
  FOffered = FReadCount + count;
  OnData(this, count);
}

// ---------------------------------------------------------------- sub-objects

TDataBits TVQCommDataControl::DataBits() const {
  TCommDCB dcb;
  return owner_->ReadDCB(dcb) ? static_cast<TDataBits>(dcb.ByteSize - 4) : dataBits_;
}
void TVQCommDataControl::SetDataBits(TDataBits v) {
  if (v == dataBits_) return;
  dataBits_ = v;
  owner_->SettingsChanged();
}
TParity TVQCommDataControl::Parity() const {
  TCommDCB dcb;
  return owner_->ReadDCB(dcb) ? static_cast<TParity>(dcb.Parity) : parity_;
}
void TVQCommDataControl::SetParity(TParity v) {
  if (v == parity_) return;
  parity_ = v;
  owner_->SettingsChanged();
}
TStopBits TVQCommDataControl::StopBits() const {
  TCommDCB dcb;
  return owner_->ReadDCB(dcb) ? static_cast<TStopBits>(dcb.StopBits) : stopBits_;
}
void TVQCommDataControl::SetStopBits(TStopBits v) {
  if (v == stopBits_) return;
  stopBits_ = v;
  owner_->SettingsChanged();
}
void TVQCommDataControl::Assign(const TVQCommDataControl& src) {
  // Taken through the getters, so an open source port hands over what its device reports. All
  // three are stored before a single SettingsChanged, which programs the line once.
  TDataBits d = src.DataBits();
  TParity p = src.Parity();
  TStopBits s = src.StopBits();
  bool changed = d != dataBits_ || p != parity_ || s != stopBits_;
  dataBits_ = d;
  parity_ = p;
  stopBits_ = s;
  if (changed) owner_->SettingsChanged();
}

uint16_t TCommBuffers::GetSize(int index) const {
  if (index != 0 && index != 1) return 65535;
  if (owner_->GetOpened()) {
    uint32_t in = 0, out = 0;
    owner_->backend_->QueueSizes(in, out);
    return static_cast<uint16_t>((index == 0 ? in : out) & 0xFFFF);
  }
  return index == 0 ? inputSize_ : outputSize_;
}
void TCommBuffers::SetSize(int index, uint16_t v) {
  if (index != 0 && index != 1) return;
  // Limited before the comparison: asking for 100 when the size is already 128 changes nothing,
  // which matters because BuffersChanged discards the queues of an open port.
  v = std::clamp<uint16_t>(v, 128, 8192);
  uint16_t& field = index == 0 ? inputSize_ : outputSize_;
  if (field == v) return;
  field = v;
  owner_->BuffersChanged();
}
void TCommBuffers::Assign(const TCommBuffers& src) {
  // Limited again, because an open source answers with its backend's sizes, which need not lie in
  // this range.
  uint16_t in = std::clamp<uint16_t>(src.GetSize(0), 128, 8192);
  uint16_t out = std::clamp<uint16_t>(src.GetSize(1), 128, 8192);
  // Time-outs need no notice to the owner: SendData and ReadData read them afresh at each call.
  inputTimeout_ = src.inputTimeout_;
  outputTimeout_ = src.outputTimeout_;
  bool changed = in != inputSize_ || out != outputSize_;
  inputSize_ = in;
  outputSize_ = out;
  if (changed) owner_->BuffersChanged();
}

char TCommEventChars::GetChar(int index) const {
  if (index < 0 || index > 4) return 0;
  TCommDCB dcb;
  if (owner_->ReadDCB(dcb)) {
    // The order is that of chars_, which UpdateDCB unpacks in the same way.
    switch (index) {
      case 0: return dcb.XonChar;
      case 1: return dcb.XoffChar;
      case 2: return dcb.EofChar;
      case 3: return dcb.ErrorChar;
      default: return dcb.EvtChar;
    }
  }
  return chars_[index];
}
void TCommEventChars::SetChar(int index, char v) {
  if (index < 0 || index > 4 || chars_[index] == v) return;
  chars_[index] = v;
  owner_->SettingsChanged();
}
void TCommEventChars::Assign(const TCommEventChars& src) {
  bool changed = false;
  for (int i = 0; i < 5; ++i) {
    char c = src.GetChar(i);
    changed = changed || c != chars_[i];
    chars_[i] = c;
  }
  // One update for all five characters, so the device is not programmed with a half-copied set.
  if (changed) owner_->SettingsChanged();
}

// ---------------------------------------------------------------- free functions

uint32_t GetRXTimeout(uint32_t baud, uint32_t chars) {
  if (baud == 0) return 0x7FFFFFFF;  // no speed: no bound a caller could meet
  // Reckons ten bits on the line per character, in milliseconds: 100 characters at 9600 baud take
  // 104.17, rounded to 104, and the added one makes 105.
  double ms = std::nearbyint(static_cast<double>(chars) / baud * 10000.0);  // ties to even
  return static_cast<uint32_t>(ms) + 1;
}

namespace {
const char* const kFlowTexts[] = {"None", "CTS/RTS", "DTR/DSR", "XOn/XOff"};
const char* const kParityTexts[] = {"None", "Odd", "Even", "Mark", "Space"};
const char* const kStopTexts[] = {"1", "1.5", "2"};
}  // namespace

char DataBitsToChar(TDataBits bits) { return static_cast<char>('4' + bits); }

TDataBits CharToDataBits(char ch) {
  // The range check keeps the subtraction below within the enum: '4' gives 0 and '8' gives 4.
  if (ch < '4' || ch > '8') throw EConvertError(Format(SInvalidDataBits, std::string(1, ch)));
  return static_cast<TDataBits>(ch - '4');
}

std::string StopBitsToStr(TStopBits sb) {
  return (sb >= sb1 && sb <= sb2) ? kStopTexts[sb] : "";
}

TStopBits StrToStopBits(const std::string& s) {
  for (int i = 0; i < 3; ++i)
    if (s == kStopTexts[i]) return static_cast<TStopBits>(i);
  throw EConvertError(Format(SInvalidStopBits, s));
}

std::string FlowControlToStr(TFlowControl fc) {
  if (fc >= fcNone && fc <= fcSoftware) return kFlowTexts[fc];
  // Custom has a text for display only; StrToFlowControl accepts the four table texts and raises
  // for this one.
  return fc == fcCustom ? "Custom" : "";
}

TFlowControl StrToFlowControl(const std::string& s) {
  for (int i = 0; i < 4; ++i)
    if (platform::EqualNoCase(s, kFlowTexts[i])) return static_cast<TFlowControl>(i);
  throw EConvertError(Format(SInvalidFlowControl, s));
}

std::string ParityToStr(TParity pa) { return (pa >= paNone && pa <= paSpace) ? kParityTexts[pa] : ""; }

TParity StrToParity(const std::string& s) {
  for (int i = 0; i < 5; ++i)
    if (platform::EqualNoCase(s, kParityTexts[i])) return static_cast<TParity>(i);
  throw EConvertError(Format(SInvalidParity, s));
}

std::string BaudRateToStr(TBaudRate br) {
  // A custom rate gives an empty text, since the enum value alone does not tell the speed.
  return (br >= br110 && br < brCustom) ? std::to_string(TBaudValue[br]) : "";
}

TBaudRate StrToBaudRate(const std::string& s) {
  for (int i = 0; i < 15; ++i)
    if (s == std::to_string(TBaudValue[i])) return static_cast<TBaudRate>(i);
  // Any other run of digits means a custom rate. Only the kind is returned, so the caller must
  // pass the number itself to SetBaudValue, after SetBaudRate.
  if (!s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return brCustom;
  throw EConvertError(Format(SInvalidBaudRate, s));
}
