#include "link/serial/VQComModem.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <cstdio>

#include "platform/Clock.h"
#include "platform/TextUtil.h"

using namespace vqcomerr;

namespace {
constexpr size_t kMaxAnswerText = 8192;
}  // namespace

void TVQModemSettings::SetSpeed(int32_t v) {
  static constexpr int32_t kSpeeds[] = {0,     2400,  4800,  7200,  9600,  12000,
                                        14400, 16800, 19200, 21600, 24000, 26400,
                                        28800, 31200, 33600, 56000, 57600};
  for (int32_t s : kSpeeds)
    if (s == v) speed_ = v;
}

void TVQModemSettings::Assign(const TVQModemSettings& src) {
  DialType = src.DialType;
  DialNumber = src.DialNumber;
  ConnectType = src.ConnectType;
  InitString = src.InitString;
  ResetString = src.ResetString;
  speed_ = src.speed_;
  WaitRings = src.WaitRings;
}

TVQCustomModem::TVQCustomModem() : settings_(std::make_unique<TVQModemSettings>()) {}

TVQCustomModem::~TVQCustomModem() {
  try {
    if (GetOpened() && GetConnected()) Disconnect();
  } catch (...) {
  }
  // The base destructor stops the event thread and closes the port.
}

// ---------------------------------------------------------------- line state

TLineStatus TVQCustomModem::GetLineStatus() {
  CheckOpen();
  uint32_t bits = 0;
  if (Backend()->ModemStatus(bits) != TLineResult::Done) return {};
  return TLineStatus::FromBits((bits >> 4) & 0x0F);
}

bool TVQCustomModem::GetInstalled() { return GetLineStatus().Contains(lsDSR); }
bool TVQCustomModem::GetConnected() { return GetLineStatus().Contains(lsCD); }

TModemState TVQCustomModem::GetModemState() {
  if (!GetInstalled()) return {};
  TModemState s = FModemState;
  s.Include(msInstalled);
  return s;
}

bool TVQCustomModem::InState(TModemStateFlag f) {
  return GetOpened() && GetModemState().Contains(f);
}

bool TVQCustomModem::GetLocked() {
  // Built on the line status, so like it this needs an open port.
  if (GetModemState().Contains(msCommandState)) return FCmdLocked;
  return TVQCustomComm::GetLocked();
}

// ---------------------------------------------------------------- port life

bool TVQCustomModem::OpenDevice() {
  bool r = TVQCustomComm::OpenDevice();
  FSilent = false;
  FModemState = {};
  FCmdLocked = false;
  return r;
}

bool TVQCustomModem::SpontomOpenDevice(std::unique_ptr<TCommBackend> opened) {
  bool r = TVQCustomComm::SpontomOpenDevice(std::move(opened));
  FSilent = false;
  FModemState = {};
  FCmdLocked = false;
  return r;
}

void TVQCustomModem::CloseDevice() {
  CheckOpen();
  if (GetConnected()) Disconnect();
  if (FModemState.Contains(msConnected)) DoDisconnect();
  TVQCustomComm::CloseDevice();
}

// ---------------------------------------------------------------- events

void TVQCustomModem::HandleEvents(TDeviceEvents events) {
  if (!GetOpened() || destroying_) return;
  if (events.Contains(deRLSD) && !events.Contains(deCTS) && !events.Contains(deDSR)) {
    // A modem raises the carrier right after its CONNECT line; when both
    // come in one event word the answer is taken first, or the connect
    // would drop the pending answer and leave its caller waiting.
    if (FModemState.Contains(msATSent) && !Waiting() &&
        (events.Contains(deChar) || events.Contains(deFlag))) {
      ReceiveData(GetCount(0));
      events.Exclude(deChar);
      events.Exclude(deFlag);
    }
    if (GetConnected()) {
      FWasCmdState = InState(msCommandState);
      FModemState.Exclude(msCommandState);
      DoConnect();
    } else if (FModemState.Contains(msConnected)) {
      if (FWasCmdState) {
        FModemState.Include(msCommandState);
        if (!InState(msDisconnecting)) DoDisconnecting();
      }
      DoDisconnect();
    }
  }
  if (GetInstalled() && events.Contains(deRing) && InState(msCommandState) && OnRing)
    OnRing(this);
  TVQCustomComm::HandleEvents(events);
}

void TVQCustomModem::DoConnect() {
  FModemState.Include(msConnected);
  if (OnConnect) OnConnect(this);
  FModemState = TModemState{msConnected};
}

void TVQCustomModem::DoDisconnect() {
  FModemState.Exclude(msConnected);
  if (OnDisconnect) OnDisconnect(this);
  FModemState.Exclude(msDisconnecting);
}

void TVQCustomModem::DoConnecting(TConnectType ct) {
  if (ct == ctWait) FModemState.Include(msWaitingCall);
  if (!FModemState.Contains(msConnecting)) {
    FModemState.Include(msConnecting);
    if (OnConnecting) OnConnecting(this, ct);
  }
}

void TVQCustomModem::DoDisconnecting() {
  if (FModemState.Contains(msDisconnecting)) return;
  FModemState.Exclude(msConnecting);
  FModemState.Exclude(msWaitingCall);
  FModemState.Include(msDisconnecting);
  if (OnDisconnecting) OnDisconnecting(this);
}

void TVQCustomModem::DoChangeCmdState() {
  if (OnChangeCmdState) OnChangeCmdState(this);
}

// ---------------------------------------------------------------- answers

void TVQCustomModem::ReceiveData(uint32_t count) {
  if (!FModemState.Contains(msATSent)) {
    TVQCustomComm::ReceiveData(count);
    return;
  }
  std::string got;
  FCmdLocked = false;
  ReadString(got);
  FCmdLocked = true;
  std::string text = FAnswerBuffer + got;
  std::string clean;
  for (char c : text)
    if (c != '\n') clean.push_back(c);
  // An answer is a few lines: a modem that sends on without an end keeps
  // only the tail, where the result line would stand.
  if (clean.size() > kMaxAnswerText) clean.erase(0, clean.size() - kMaxAnswerText);
  FAnswerBuffer = clean;
  THayesAT at;
  if (!ParseAnswer(at)) return;
  FAnswerBuffer.clear();
  FModemState.Exclude(msATSent);
  HandleAT(at);
}

bool TVQCustomModem::ParseAnswer(THayesAT& at) {
  std::string line;
  size_t lineStart = 0;
  if (!ATResultLine(FAnswerBuffer, line, lineStart)) return false;
  at.ResultCode = ATResultToME(line);
  at.ResultText = line;
  // A result line is final only when nothing follows within one character time.
  const uint32_t quiet = std::max(GetRXTimeout(BaudValue(), 1), MinAnswerQuietMs);
  const uint32_t start = platform::GetTickCount();
  bool more = GetCount(0) > 0;
  while (!more && platform::GetTickCount() - start < quiet) {
    Backend()->WaitIO(false, 1);
    more = GetCount(0) > 0;
  }
  if (at.ResultCode == -1 || more) return false;
  ATSplitAnswer(FAnswerBuffer.substr(0, lineStart), FLastCommand, at.Command, at.Answer);
  return true;
}

void TVQCustomModem::HandleAT(const THayesAT& answer) {
  THayesAT at = answer;
  if (GetConnected()) {
    if (FindATCommand(at.Command, "O") > 0 && at.ResultCode == 1) {
      FModemState.Exclude(msCommandState);
      DoChangeCmdState();
    } else if (at.Command == GetEnterCmd() && at.ResultCode == 0) {
      FModemState.Include(msCommandState);
      DoChangeCmdState();
    }
  }
  const bool connecting = InState(msConnecting);
  const bool notify = connecting || FAwaited.ResultCode != -2;
  if (connecting && GetConnected()) at.ResultCode = 1;
  if (connecting && !InState(msWaitingCall)) {
    FModemState.Exclude(msConnecting);
    if (at.ResultCode != 1) DoDisconnecting();
    FModemState.Exclude(msDisconnecting);
  }
  if (FAwaited.ResultCode == -2) FAwaited = at;
  if (notify && !FSilent && OnHayesAT) OnHayesAT(this, at);
  FSilent = false;
}

// ---------------------------------------------------------------- commands

void TVQCustomModem::PurgeBoth() {
  PurgeIn();
  PurgeOut();
}

bool TVQCustomModem::SendCommand(const std::string& cmd) {
  CheckOpen();
  const bool escape = GetConnected() && cmd == GetEnterCmd();
  if (!InState(msCommandState) && !escape) VQCommError(SNoCommandState, ecNoCommandState);
  if (InState(msATSent) || HasRegisterWrite(cmd)) return false;
  std::string upper = platform::UpperCase(cmd);
  if (upper.compare(0, 2, "AT") != 0 && upper != "A/" && !escape) return false;
  return InitCommand(cmd);
}

bool TVQCustomModem::InitCommand(std::string cmd) {
  if (BaudValue() < 300 || !GetInstalled()) return false;
  FLastCommand = cmd;
  if (!FSilent) {
    // Result codes stay on: a quiet modem would leave every wait unanswered.
    cmd = ATResultCodesOn(cmd);
  }
  FAwaited.ResultCode = 0;
  if (cmd != GetEnterCmd() && platform::UpperCase(cmd) != "A/") cmd += '\r';
  PurgeBoth();
  FAnswerBuffer.clear();
  FCmdLocked = false;
  bool sent = false;
  try {
    sent = SendString(cmd);
  } catch (...) {
    FCmdLocked = true;
    throw;
  }
  FCmdLocked = true;
  if (sent) {
    FModemState.Include(msATSent);
    if (!FSilent) {
      int kind = ATConnectKind(cmd);
      if (kind == 1) DoConnecting(ctDial);
      else if (kind == 2) DoConnecting(ctDirect);
    }
  }
  return sent;
}

void TVQCustomModem::WaitForAT(uint32_t timeoutMs, THayesAT& at) {
  FAwaited = THayesAT{};
  at = FAwaited;
  CheckOpen();
  const bool escapePending = InState(msATSent) && FLastCommand == GetEnterCmd();
  if (!InState(msCommandState) && !escapePending)
    VQCommError(SNoCommandState, ecNoCommandState);
  if (!InState(msATSent)) return;
  FAwaited.ResultCode = -2;
  const uint32_t start = platform::GetTickCount();
  while (FAwaited.ResultCode == -2) {
    if (timeoutMs != 0 && platform::GetTickCount() - start > timeoutMs) break;
    if (!FModemState.Contains(msATSent)) {
      // The carrier rose before the answer came, and the connect ended the
      // exchange: the call is up, which is what the answer would have said.
      if (GetOpened() && GetConnected()) FAwaited.ResultCode = 1;
      break;
    }
    if (QCoreApplication::closingDown() || !GetOpened() || LineLost() || !GetInstalled()) break;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (FAwaited.ResultCode != -2 || !GetOpened()) break;
    // Inside an event handler the event thread waits for that handler, so
    // the answer is taken from the port here.
    if (FDispatchDepth > 0 && GetCount(0) > 0) {
      ReceiveData(GetCount(0));
      continue;
    }
    Backend()->WaitIO(false, 1);
  }
  if (FAwaited.ResultCode == -2) FAwaited.ResultCode = -1;
  at = FAwaited;
}

void TVQCustomModem::IsModemInstalled() {
  if (!GetInstalled() || BaudValue() < 300) return;
  FCmdLocked = false;
  PurgeBoth();
  const std::string replies[2] = {"OK\r", "\r0\r"};
  const uint32_t wait = GetRXTimeout(BaudValue(), 20) + 4;
  SendString("ATQ0\r");
  if (!WaitForString(replies, 1, wait)) return;
  FEscapeChar = '+';
  SendString("ATS2=043\r");
  WaitForString(replies, 1, wait);
  PurgeBoth();
  FCmdLocked = true;
  FModemState = TModemState{msCommandState};
}

bool TVQCustomModem::EnterCommandState() {
  CheckOpen();
  FCmdLocked = false;
  if (GetConnected() && !InState(msCommandState) && FEscapeChar != 0) {
    THayesAT at;
    if (InitCommand(GetEnterCmd())) Wait(at);
    if (at.ResultCode == 0) {
      FCmdLocked = InState(msCommandState);
      return FCmdLocked;
    }
  } else if (!GetConnected() && !InState(msCommandState)) {
    IsModemInstalled();
    if (InState(msCommandState)) DoChangeCmdState();
  }
  FCmdLocked = InState(msCommandState);
  return FCmdLocked;
}

bool TVQCustomModem::ExitCommandState() {
  CheckOpen();
  bool result = false;
  if (!GetConnected() && InState(msCommandState)) {
    FModemState.Exclude(msCommandState);
    DoChangeCmdState();
    result = true;
  } else if (GetConnected() && InState(msCommandState)) {
    THayesAT at;
    if (SendCommand("ATO")) Wait(at);
    result = at.ResultCode == 1;
  }
  FCmdLocked = !result;
  return result;
}

bool TVQCustomModem::SetRegisterValue(uint8_t reg, uint8_t value) {
  CheckOpen();
  if (!InState(msCommandState)) VQCommError(SNoCommandState, ecNoCommandState);
  if (reg == 2 && value > 0) value = 43;
  if (reg == 3) value = 13;
  if (reg == 4) value = 10;
  FSilent = true;
  bool ok = false;
  if (!InState(msATSent)) {
    char cmd[32];
    std::snprintf(cmd, sizeof cmd, "ATS%u=%03u", unsigned(reg), unsigned(value));
    THayesAT at;
    if (InitCommand(cmd)) Wait(at);
    else FSilent = false;
    ok = at.ResultCode == 0;
  } else {
    FSilent = false;
  }
  if (!ok) return false;
  if (reg == 0 && !GetConnected()) {
    if (value > 0 && !InState(msWaitingCall)) {
      DoConnecting(ctWait);
    } else if (value == 0 && InState(msWaitingCall)) {
      DoDisconnecting();
      FModemState.Exclude(msDisconnecting);
    }
  }
  if (reg == 2) FEscapeChar = value;
  return true;
}

bool TVQCustomModem::GetRegisterValue(uint8_t reg, uint8_t& value) {
  CheckOpen();
  if (!InState(msCommandState)) VQCommError(SNoCommandState, ecNoCommandState);
  FSilent = true;
  THayesAT at;
  if (!InState(msATSent)) {
    if (InitCommand("ATS" + std::to_string(reg) + "?")) Wait(at);
    else FSilent = false;
  } else {
    FSilent = false;
  }
  if (at.ResultCode != 0 || at.Answer.empty() || at.Answer.size() > 3) return false;
  int v = 0;
  for (char c : at.Answer) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  value = static_cast<uint8_t>(v);
  return true;
}

bool TVQCustomModem::Connect(bool wait) {
  std::string cmd;
  switch (settings_->ConnectType) {
    case ctDial:
      cmd = std::string("ATD") + (settings_->DialType == dtPulse ? "P" : "T") + " " +
            settings_->DialNumber;
      break;
    case ctDirect: cmd = "ATA"; break;
    case ctWait: {
      if (settings_->WaitRings == 0) return false;
      if (!SetRegisterValue(0, settings_->WaitRings)) return false;
      if (!wait) return false;
      const uint32_t start = platform::GetTickCount();
      while (GetOpened() && !LineLost() && InState(msWaitingCall) && !QCoreApplication::closingDown()) {
        if (ATWaitTimeout != 0 && platform::GetTickCount() - start > ATWaitTimeout) break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (GetOpened()) Backend()->WaitIO(false, 1);
      }
      return GetOpened() && GetConnected();
    }
  }
  bool sent = SendCommand(cmd);
  if (!wait || !sent) return false;
  THayesAT at;
  Wait(at);
  return at.ResultCode == 1;
}

void TVQCustomModem::Disconnect() {
  CheckOpen();
  THayesAT at;
  if (InState(msWaitingCall)) {
    SetRegisterValue(0, 0);
  } else if (InState(msConnecting)) {
    DoDisconnecting();
    FModemState.Exclude(msATSent);
    FCmdLocked = false;
    try {
      SendString(std::string("\r\x1b", 2));
    } catch (...) {
      FCmdLocked = true;
      throw;
    }
    FCmdLocked = true;
    FModemState.Include(msATSent);
    Wait(at);
    FModemState.Exclude(msDisconnecting);
  } else if (GetConnected() && FEscapeChar != 0) {
    DoDisconnecting();
    if (!InState(msCommandState) && !EnterCommandState()) return;
    if (InitCommand("ATH")) Wait(at);
    if (at.ResultCode == 0) {
      if (InState(msConnected)) DoDisconnect();
      FModemState.Exclude(msDisconnecting);
    }
  }
}

void TVQCustomModem::LowerDTR() {
  CheckOpen();
  if (GetConnected()) DoDisconnecting();
  ToggleBreak(brSet);
  ToggleDTR(brClear);
  ToggleBreak(brClear);
}

bool TVQCustomModem::InitModem() {
  THayesAT at;
  if (settings_->Speed() != 0) {
    if (!SendCommand("AT+MS=11,1,300," + std::to_string(settings_->Speed()))) return false;
    Wait(at);
    if (at.ResultCode != 0) return false;
  }
  if (!SendCommand(settings_->InitString)) return false;
  Wait(at);
  return at.ResultCode == 0;
}

bool TVQCustomModem::ResetModem() {
  THayesAT at;
  if (!SendCommand(settings_->ResetString)) return false;
  Wait(at);
  return at.ResultCode == 0;
}
