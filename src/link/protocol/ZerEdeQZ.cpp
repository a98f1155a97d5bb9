#include "link/protocol/ZerEdeQZ.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "link/protocol/DeviceTexts.h"
#include "link/protocol/NewDevCom.h"
#include "link/protocol/VQTimer.h"
#include "platform/Clock.h"
#include "platform/Timer.h"

TZerEdeQZ::TZerEdeQZ(void*)
    : TimeOutTimer(std::make_unique<TVQTimer>()),
      PackageTimer(std::make_unique<platform::TTimer>(10, false)),
      NullByteTimer(std::make_unique<platform::TTimer>(3000, false)),
      IrdaTestTimer(std::make_unique<TVQTimer>()),
      SettleTimer(std::make_unique<platform::TTimer>(2, false)),
      HoldLimitTimer(std::make_unique<platform::TTimer>(4, false)),
      CandidateTimer(std::make_unique<platform::TTimer>(2, false)) {
  HandOnTimer = std::make_unique<platform::TTimer>(1000, false);
  CutOffTimer = std::make_unique<platform::TTimer>(1, false);
  TimeOutTimer->SetOnTimer([this](void*) { TOut(); });
  PackageTimer->OnTimer = [this] { TPackage(); };
  IrdaTestTimer->SetInterval(1000);
  IrdaTestTimer->SetOnTimer([this](void*) { TimerTimer_IrDA_TestReceiving(); });
  NullByteTimer->OnTimer = [this] { TNullByte(); };
  SettleTimer->OnTimer = [this] { LineSettled(); };
  HoldLimitTimer->OnTimer = [this] { HoldExpired(); };
  CandidateTimer->OnTimer = [this] {
    CandidateTimer->SetEnabled(false);
    std::function<void()> take = std::move(candidate_);
    candidate_ = nullptr;
    if (take) take();
  };
  HandOnTimer->OnTimer = [this] {
    // The line showed nothing within the wait: the run hands on what it took.
    std::function<void()> handOn = std::move(handingOn_.askAgain);
    StopHandingOn();
    if (handOn) handOn();
  };
  CutOffTimer->OnTimer = [this] {
    CutOffTimer->SetEnabled(false);
    // A cut-off may start a request that cuts off another run: it waits
    // for the next turn.
    std::vector<std::function<void()>> due;
    due.swap(cutOffs_);
    for (const std::function<void()>& cutOff : due)
      if (cutOff) cutOff();
  };
  for (int i = 0; i < devicetexts::kEntryCount; ++i) DeviceTexts[i] = devicetexts::kEntries[i];
}

TZerEdeQZ::~TZerEdeQZ() {
  *alive_ = false;
  if (TLineWatch* watch = lineRecheck_) {
    lineRecheck_ = nullptr;
    watch->Detached();
  }
  TimeOutTimer->SetEnabled(false);
  NullByteTimer->SetEnabled(false);
  PackageTimer->SetEnabled(false);
  IrdaTestTimer->SetEnabled(false);
  SettleTimer->SetEnabled(false);
  HoldLimitTimer->SetEnabled(false);
  CandidateTimer->SetEnabled(false);
  HandOnTimer->SetEnabled(false);
  CutOffTimer->SetEnabled(false);
  PackageTimer->OnTimer = nullptr;
  NullByteTimer->OnTimer = nullptr;
  SettleTimer->OnTimer = nullptr;
  HoldLimitTimer->OnTimer = nullptr;
  CandidateTimer->OnTimer = nullptr;
  HandOnTimer->OnTimer = nullptr;
  CutOffTimer->OnTimer = nullptr;
}

void TZerEdeQZ::SetDeviceComm(TNewDevCom* link) {
  DeviceComm = link;
  if (!link) return;
  link->OnTransmitEnabled = [this, alive = alive_](void* sender) {
    if (*alive) SetTransmitEnabled(sender);
  };
  link->OnModemConnect = OnModemConnect;
  link->OnModemDisconnect = OnModemDisconnect;
  // A send the link makes from its own timer (after an IrDA wake-up) or a
  // read of an answer can fail in the port as well.
  link->OnPortError = [this, alive = alive_](const std::string& reason) {
    if (*alive) PortFailed(reason);
  };
}

void TZerEdeQZ::AttachLineWatch(TLineWatch* watch) {
  if (watch == lineRecheck_) return;
  // One watch at a time: the earlier one is told it no longer belongs here,
  // so it never reaches a protocol object that may be gone before it.
  TLineWatch* earlier = lineRecheck_;
  lineRecheck_ = watch;
  if (earlier) earlier->Detached();
}

void TZerEdeQZ::DetachLineWatch(TLineWatch* watch) {
  if (watch && lineRecheck_ == watch) lineRecheck_ = nullptr;
}

SIDDevice TZerEdeQZ::IdentificationOf(const char* data) {
  SIDDevice id{};
  if (data) std::memcpy(&id, data, sizeof id);
  return id;
}

void TZerEdeQZ::SetMasterNetAddress(uint8_t v) {
  if (v >= 1 && v <= 254) MasterNetAddress = v;
}

void TZerEdeQZ::SetSlaveNetAddress(uint8_t v) {
  if (v >= kSlaveAddressMin && v <= kSlaveAddressMax) SlaveNetAddress = v;
}

int32_t TZerEdeQZ::GetTimeOut() const { return static_cast<int32_t>(TimeOutTimer->GetInterval()); }
void TZerEdeQZ::SetTimeOut(int32_t ms) { TimeOutTimer->SetInterval(static_cast<uint32_t>(ms < 0 ? 0 : ms)); }
int32_t TZerEdeQZ::GetTimePackage() const { return PackageTimer->Interval(); }
void TZerEdeQZ::SetTimePackage(int32_t ms) { PackageTimer->SetInterval(ms); }

uint16_t TZerEdeQZ::CRC(const void* data, uint8_t count) {
  const auto* p = static_cast<const uint8_t*>(data);
  uint16_t sum = 0;
  for (int i = 0; i < count; ++i) sum = static_cast<uint16_t>(sum + p[i]);
  return sum;
}

bool TZerEdeQZ::Initialization() {
  if (DeviceComm && DeviceComm->GetOpen()) {
    NullByteTimer->SetInterval(static_cast<int>(NullByteInterval));
    return false;
  }
  if (!DeviceComm) return false;
  switch (WorkType) {
    case wtNet4800:
      DeviceComm->SetBaudRate(br4800);
      DeviceComm->SetIrda(false);
      break;
    case wtNet115200:
      DeviceComm->SetBaudRate(br115200);
      DeviceComm->SetIrda(false);
      break;
    case wtIrDA:
      DeviceComm->SetBaudRate(br115200);
      DeviceComm->SetIrda(true);
      break;
    case wtNet9600:
      DeviceComm->SetBaudRate(br9600);
      DeviceComm->SetIrda(false);
      break;
    case wtModem:
      DeviceComm->SetBaudRate(br4800);
      DeviceComm->SetIrda(false);
      DeviceComm->OnModemConnect = OnModemConnect;
      DeviceComm->OnModemDisconnect = OnModemDisconnect;
      DeviceComm->SetReceiveType(rtAll);
      DeviceComm->OnAllReceive = [this, alive = alive_](uint8_t* buf, int32_t size) {
        if (*alive && OnModemCommand) OnModemCommand(buf, size);
      };
      break;
    default:
      break;
  }
  return true;
}

void TZerEdeQZ::BreakTransmit() {
  BreakFlag = true;
  PackageTimer->SetEnabled(false);
  TimeOutTimer->SetEnabled(false);
  NullByteTimer->SetEnabled(false);
  // A held answer belongs to the exchange being stopped.
  heldAnswer_ = nullptr;
  EndHold();
  CandidateTimer->SetEnabled(false);
  candidate_ = nullptr;
  // A stopped run hands nothing on.
  StopHandingOn();
  if (lineRecheck_) lineRecheck_->Withdraw();
  // Nothing of a stopped exchange goes on: the transfers' steps go, the
  // handlers they found back in place for whatever is asked next.
  CutSteps([](const TStep&) { return true; });
}

uint64_t TZerEdeQZ::InstallStep(uint64_t run, TReceiveExecuted step, std::function<void()> cut) {
  const uint64_t id = ++stepIds_;
  steps_.push_back({id, run, DeviceComm ? DeviceComm->Openings() : 0, OnReceiveExecuted, std::move(cut)});
  OnReceiveExecuted = TStepCall{id, std::make_shared<const TReceiveExecuted>(std::move(step))};
  return id;
}

void TZerEdeQZ::PutBackStep(uint64_t id) {
  for (size_t i = 0; i < steps_.size(); ++i)
    if (steps_[i].id == id) {
      TakeStepOut(i);
      return;
    }
}

bool TZerEdeQZ::IsStep(const TReceiveExecuted& handler, uint64_t id) {
  const TStepCall* call = handler.target<TStepCall>();
  return call && call->id == id;
}

void TZerEdeQZ::TakeStepOut(size_t at) {
  TStep step = std::move(steps_[at]);
  steps_.erase(steps_.begin() + std::ptrdiff_t(at));
  // A step installed over it found it: that one finds what it found.
  for (TStep& later : steps_)
    if (IsStep(later.found, step.id)) {
      later.found = std::move(step.found);
      return;
    }
  // A handler put in its place since is the caller's own: it stays.
  if (IsStep(OnReceiveExecuted, step.id)) OnReceiveExecuted = std::move(step.found);
}

void TZerEdeQZ::CutSteps(const std::function<bool(const TStep&)>& cutOff) {
  std::vector<std::function<void()>> cuts;
  for (size_t i = steps_.size(); i-- > 0;) {
    if (!cutOff(steps_[i])) continue;
    cuts.push_back(std::move(steps_[i].cut));
    TakeStepOut(i);
  }
  for (const std::function<void()>& cut : cuts)
    if (cut) cut();
}

bool TZerEdeQZ::StartsInside(uint64_t run) const {
  for (const TRewindPoint* p = &currentPoint_; p; p = p->outer.get())
    if (p->run == run) return true;
  return false;
}

void TZerEdeQZ::SetTransmitEnabled(void*) { BreakTransmit(); }

bool TZerEdeQZ::BuildFrame(uint8_t destination, uint8_t code, const void* params, int paramCount) {
  const int n = 1 + paramCount;
  const int length = n + 5;
  if (paramCount < 0 || length > kMaxFrame) {
    // The length byte would wrap and put a truncated, wrongly summed frame on
    // the wire: refuse it.
    std::fprintf(stderr, "TZerEdeQZ: request 0x%02X with %d parameter bytes refused (frame above %d bytes)\n",
                 code, paramCount, kMaxFrame);
    return false;
  }
  TransmitBuffer[0] = destination;
  TransmitBuffer[1] = static_cast<uint8_t>(n);
  TransmitBuffer[2] = code;
  if (paramCount > 0) std::memcpy(TransmitBuffer + 3, params, static_cast<size_t>(paramCount));
  TransmitBuffer[n + 2] = MasterNetAddress;
  const uint16_t sum = CRC(TransmitBuffer, static_cast<uint8_t>(n + 3));
  TransmitBuffer[n + 3] = static_cast<uint8_t>(sum & 0xFF);
  TransmitBuffer[n + 4] = static_cast<uint8_t>(sum >> 8);
  RequestLength = static_cast<uint8_t>(length);
  return true;
}

void TZerEdeQZ::SetPacketLength(int32_t length) {
  if (DeviceComm) DeviceComm->SetLengthPacket(length);
}

void TZerEdeQZ::StartRequest(uint8_t headerLength, TAnswerRoutine routine) {
  EchoLength = RequestLength;
  HeaderLength = headerLength;
  // A request of the caller's own while the line is being asked about
  // replaces the question and the answer it held.
  if (lineRecheck_ && !askingLine_) lineRecheck_->Withdraw();
  // A new exchange replaces a held answer of the last one.
  heldAnswer_ = nullptr;
  EndHold();
  CandidateTimer->SetEnabled(false);
  candidate_ = nullptr;
  // The watch's question is no step of the transfer: the transfer's point
  // stays the current one.
  if (!askingLine_) currentPoint_ = std::move(rewindNext_);
  rewindNext_ = {};
  // A kept answer is for the request right after the one gone back to.
  if (!askingLine_ && kept_.target && ++kept_.starts > 2) kept_ = {};
  // A run's hand-on still waiting for the line when another request starts
  // (another transfer took the line; the run itself waits and sends
  // nothing, its going back stops the wait first): that run is over. Its
  // hand-on never runs in the middle of this exchange, and what the line
  // still shows of its candidate concerns no one. It ends failed: its
  // cut-off runs once this start has returned, outside this exchange.
  if (handingOn_.askAgain && !askingLine_) {
    // Its step goes now: this request's answer is never the run's.
    const uint64_t ended = handingOn_.run;
    CutSteps([ended](const TStep& step) { return step.run == ended; });
    std::function<void()> cutOff = std::move(handingOnCutOff_);
    StopHandingOn();
    rule_.ForgetCandidate();
    candidatePoint_ = {};
    if (cutOff) {
      cutOffs_.push_back(std::move(cutOff));
      CutOffTimer->SetEnabled(true);
    }
  }
  const bool answerAnew = std::exchange(answerAnewNext_, false) && !askingLine_;
  retakePending_ = false;
  answersInDoubt_ = 0;
  if (headerLength == 1) verdictShownInDoubt_ = false;
  strayFrom_ = 0;
  strayBytewise_ = false;
  gapFrameLeft_ = 0;
  // The last request went out more than once: the late echo or answer of a
  // copy may still come, before this request's echo.
  EchoChecked = SendCount > 1;
  readingOn_ = false;
  ackFrameAt_ = 0;
  if (DeviceComm && DeviceComm->Openings() != openings_) {
    // The port was closed and opened again (or another attached): what the
    // rule knew of the line may be another line's.
    openings_ = DeviceComm->Openings();
    // A transfer that ran on the port before it was closed ends with it,
    // unless this is its own request going on.
    CutSteps([this](const TStep& step) {
      return step.openings != openings_ && (step.run == 0 || !StartsInside(step.run));
    });
    rule_.Forget();
    candidatePoint_ = {};
    kept_ = {};
    stray_.clear();
  } else if (RequestLength > 0 && lastDestination_ >= 0 && TransmitBuffer[0] != lastDestination_) {
    // Another address on the same line (the next corrector of a bus, an
    // address searched): its turnaround is its own. What is due of the
    // last answer stays (the instrument before may still answer a copy).
    rule_.ForgetPace();
  }
  if (RequestLength > 0) lastDestination_ = TransmitBuffer[0];
  rule_.Begin(TransmitBuffer, RequestLength);
  handsOutOnce_ = std::exchange(handsOutOnceNext_, false);
  if (handsOutOnce_) rule_.HandsOutOnce();
  if (answerAnew) rule_.AnswerDiffers();
  rule_.SetTurnaround(platform::ScaledInterval(kTurnaroundMs));
  rule_.SetSlack(platform::ScaledInterval(QuickGuard()));
  ResentAfterTimeOut = false;
  ResendAfterSilence = false;
  SendCount = 0;
  EchoesSeen = 0;
  EchoAt = 0;
  ByBytes = false;
  ScanRoutine = false;
  AnswerFill = 0;
  FixedLength = -1;
  AnswerLength = -1;
  FixedSumTested = true;
  EchoExpected = Receiving_back;
  if (!DeviceComm) return;
  DeviceComm->OnReceivePacket = [this, alive = alive_, routine = std::move(routine)](uint8_t* packet) {
    if (!*alive) return;
    if (holding_ || ReceiveState == kAnswerTaken) {
      // What follows a taken answer is its copies': dropped, each copy that
      // comes whole counted. A hold ends once every copy due has come, else
      // when the line has been quiet for its guard.
      const int count = DeviceComm->GetLengthPacket();
      bool accounted = false;
      for (int i = 0; i < count; ++i) {
        // A hold the line never lets end goes back to this request's answer
        // (HoldExpired): where the bytes stand in an echo of the request is
        // kept through it, so the rest of an echo under way is never read
        // as the answer (its 0x00 as a write's refusal).
        if (holding_ && EchoExpected) EchoByte(packet[i]);
        accounted = rule_.CopyByte(packet[i]) || accounted;
        // A run of writes whose end waits for the line (see HandOn): a
        // verdict of the other byte behind its last one, that write's own.
        if (handingOn_.askAgain && rule_.OtherVerdictAfterCandidate(packet + i, 1)) {
          VerdictInDoubt(1);
          return;
        }
      }
      // A held answer has not been handed on: the line may still show it is
      // behind, and the transfer asks again instead.
      // So may a run's hand-on that waits for the line.
      if (StrayBytes(packet, count, holding_ || bool(handingOn_.askAgain))) return;
      if (!holding_) return;
      if (accounted) {
        LineSettled();
        return;
      }
      // A copy's bytes have begun (or noise): the hold goes on until the
      // line has been quiet for a copy's line time and a turnaround.
      SettleTimer->SetInterval(HoldGuard());
      SettleTimer->SetEnabled(false);
      SettleTimer->SetEnabled(true);
      return;
    }
    // A stopped exchange hands nothing on: the answer still on its way, and
    // whatever follows it, starts no handler until the next request has
    // left (a dialog closed before the instrument answered must not go on).
    // A transfer that stopped its exchange and started its next request of
    // the same run goes on, though: what comes before that request leaves
    // may still show the line behind (gathered as stray bytes, handed on to
    // no one).
    if (BreakFlag) {
      if (SendCount == 0 && PackageTimer->Enabled()) {
        if (CanRetake()) BeforeTheRequest(packet, DeviceComm->GetLengthPacket());
        else GapVerdicts(packet, DeviceComm->GetLengthPacket());
      }
      return;
    }
    routine(packet);
  };
  RestartAnswer();
  if (headerLength != 1 && rule_.VerdictTakenAsCandidate()) {
    // A write's verdict may still come before this request leaves (the
    // write stopped, this is the question after it): the gap is read a
    // byte at a time, or a lone verdict would wait for a packet's length
    // and go with what the send drops (the answer start is set again as
    // it leaves).
    strayBytewise_ = true;
    strayPacketLength_ = DeviceComm->GetLengthPacket();
    SetPacketLength(1);
  }
  DeviceComm->SetReceiveType(rtPacket);
  PackageTimer->SetEnabled(true);
}

void TZerEdeQZ::RestartAnswer() {
  // A frame being read on is given up with the answer it was read for.
  readingOn_ = false;
  if (Receiving_back) {
    // After a resend the answer is taken a byte at a time (OnlyTransmit, DataAnswer).
    SetPacketLength(ScanRoutine ? 1 : EchoLength);
    ReceiveState = 0;
  } else {
    SetPacketLength(HeaderLength);
    ReceiveState = 1;
  }
  // Before the request has left, the line is read as BeforeTheRequest set it.
  if (SendCount == 0 && strayBytewise_) SetPacketLength(1);
}

void TZerEdeQZ::WakeByteStep() {
  if (!NullByteEnabled) return;
  if (NullByteDue) {
    NullByteDue = false;
    NullByteTimer->SetEnabled(false);
    NullByteTimer->SetEnabled(true);
    DeviceComm->Transmit_Byte(0x00);
    platform::Sleep(kWakePauseMs);
    // A line that returns what is sent returns the wake byte too: it is
    // dropped here, or the request's echo and the answer would be taken
    // one byte late (every request after an idle line lost, and with an
    // answer time-out above the idle interval every resend as well).
    if (Receiving_back) DeviceComm->DropWaitingInput();
  } else {
    NullByteTimer->SetEnabled(false);
    NullByteTimer->SetEnabled(true);
  }
}

void TZerEdeQZ::TPackage() {
  BreakFlag = false;
  PackageTimer->SetEnabled(false);
  if (!DeviceComm) return;
  if (strayBytewise_) {
    // The answer start as the request set it (a packet of the echo's or
    // the header's length: the echo is taken whole).
    strayBytewise_ = false;
    if (SendCount == 0) SetPacketLength(strayPacketLength_);
  }
  if (DeviceComm->GetIrDA() && !DeviceComm->ReceiveTestDone) {
    DeviceComm->IrDA_TestReceiving();
    IrdaTestTimer->SetEnabled(true);
    return;
  }
  if (DeviceComm->GetIrDA() && DeviceComm->TestCharReceived) {
    // The adapter returns what is sent: expect the echo whatever Receiving_back says.
    EchoExpected = true;
    SetPacketLength(ScanRoutine ? 1 : EchoLength);
    ReceiveState = 0;
  }
  if (ResendAfterSilence) {
    ResendAfterSilence = false;
    ResentAfterTimeOut = true;
  }
  if (SendCount == 0 && TakeKept()) return;
  // What came before the request left is no answer of it.
  stray_.clear();
  // The time the copy leaves is taken before it is written: a system slow
  // to return from the write would have the answer's time measured short,
  // and a true answer look sooner than the instrument could give it.
  int64_t leaving = 0;
  try {
    WakeByteStep();
    leaving = platform::TimerNow();
    DeviceComm->Transmit_Packed(TransmitBuffer, RequestLength);
  } catch (const std::exception& e) {
    PortFailed(e.what());
    return;
  }
  ++SendCount;
  rule_.Sent(leaving);
  TimeOutTimer->SetEnabled(true);
}

void TZerEdeQZ::PortFailed(const std::string& reason) {
  if (!OnPortError) {
    // Nobody listens for it: the frame counts as sent and lost, so the
    // time-out and the caller's count of repetitions end the exchange.
    std::fprintf(stderr, "TZerEdeQZ: %s\n", reason.c_str());
    if (!BreakFlag) TimeOutTimer->SetEnabled(true);
    return;
  }
  BreakTransmit();
  const TPortErrorEvent handler = OnPortError;
  handler(reason);
}

void TZerEdeQZ::TimerTimer_IrDA_TestReceiving() {
  IrdaTestTimer->SetEnabled(false);
  if (!BreakFlag) PackageTimer->SetEnabled(true);
}

void TZerEdeQZ::TNullByte() {
  if (!NullByteEnabled || WorkType == wtIrDA) return;
  if (NullByteDue) NullByteTimer->SetEnabled(false);
  NullByteDue = true;
}

void TZerEdeQZ::TOut() {
  // Whatever was being read (a frame read on to its length byte's end among
  // it) is given up: the next answer starts afresh.
  readingOn_ = false;
  ReceiveState = Receiving_back ? 0 : 1;
  if (NoCopyToSend()) return;
  if (Repetition) {
    TimeOutTimer->SetEnabled(false);
    NoteRepetition();
    RestartAnswer();
    if (!BreakFlag) {
      PackageTimer->SetEnabled(true);
      ResendAfterSilence = true;
    }
  } else {
    TimeOutTimer->SetEnabled(false);
    if (OnTimeOut) OnTimeOut(this);
  }
}

void TZerEdeQZ::DeliverAnswer(std::function<void()> fire) {
  if (PackageTimer->Enabled()) {
    // The answer beat the resend out: the resend has no purpose, and
    // without it no copy of it can be answered.
    PackageTimer->SetEnabled(false);
    ResendAfterSilence = false;
  }
  ResentAfterTimeOut = false;
  if (rule_.Due() > 0) HoldUntilQuiet(std::move(fire));
  else TakeAnswer(std::move(fire));
}

int TZerEdeQZ::LineTime(int bytes) const {
  uint32_t baud = DeviceComm ? DeviceComm->GetBaudValue() : 0;
  if (baud < 300) baud = 9600;
  return int((uint64_t(bytes) * 10000 + baud - 1) / baud);
}

// A copy due is the held answer's bytes again: its line time and a turnaround.
int TZerEdeQZ::HoldGuard() const { return LineTime(int(rule_.AnswerSize())) + kTurnaroundMs; }

// No copy's line time: the instrument has every copy before the answer taken
// ends, so a copy's first byte comes within its turnaround (see
// TAnswerRule::CopyWait); its whole line time is waited for only once it has
// begun.
int TZerEdeQZ::CopyStartGuard() const {
  const int64_t wait = rule_.CopyWait(platform::TimerNow(), platform::ScaledInterval(LineTime(RequestLength)),
                                      platform::ScaledInterval(LineTime(int(rule_.AnswerSize()))));
  // Where the line has shown no pace, and never longer than that: a copy's
  // whole line time and a turnaround (a wait the hold's bound allows for).
  if (wait < 0) return HoldGuard();
  return std::clamp(int(std::ceil(double(wait) / platform::TimeScale())), 1, HoldGuard());
}

// The copies' echoes count: two copies of a 51-byte write at 9600 echo for
// 106 ms, longer than twice the guard of a one-byte acknowledgement, so a
// bound of the answers alone ended the hold on a line that only carried
// what it had to (and a resend went out in the middle of an echo).
int TZerEdeQZ::HoldBound() const {
  const int perCopy = int(rule_.AnswerSize()) + (EchoExpected ? RequestLength : 0);
  return 2 * (LineTime(std::max(1, rule_.Due()) * perCopy) + kTurnaroundMs);
}

int TZerEdeQZ::CandidateGuard() const { return LineTime(2) + kTurnaroundMs; }
int TZerEdeQZ::QuickGuard() const { return LineTime(2) + 1; }

// The answer to a request whose copies may still be answered: the copy's
// answer looks exactly like the answer to whatever the caller asks next. So
// the answer waits until the copies due have come, or no byte has arrived
// by the latest a copy's first byte can come (CopyStartGuard). Bytes that
// arrive meanwhile are dropped one at a time, each restarting the wait for
// a copy's whole line time and a turnaround (HoldGuard). Nothing is sent and no event fires during the hold;
// the caller sees the same events in the same order, a little later.
void TZerEdeQZ::HoldUntilQuiet(std::function<void()> fire) {
  heldAnswer_ = std::move(fire);
  holding_ = true;
  PackageTimer->SetEnabled(false);
  TimeOutTimer->SetEnabled(false);
  heldPacketLength_ = DeviceComm ? DeviceComm->GetLengthPacket() : 1;
  SetPacketLength(1);
  SettleTimer->SetInterval(CopyStartGuard());
  SettleTimer->SetEnabled(false);
  SettleTimer->SetEnabled(true);
  HoldLimitTimer->SetInterval(HoldBound());
  HoldLimitTimer->SetEnabled(false);
  HoldLimitTimer->SetEnabled(true);
}

void TZerEdeQZ::LineSettled() {
  std::function<void()> fire = std::move(heldAnswer_);
  heldAnswer_ = nullptr;
  EndHold();
  if (fire) TakeAnswer(std::move(fire));
}

void TZerEdeQZ::NoteRepetition() {
  // A stopped exchange asks nothing again, so whatever still comes (a late
  // frame of another request, a bad sum) is no repetition of it.
  if (BreakFlag) return;
  ++RepetitionCounter;
  if (lineRecheck_) lineRecheck_->Repeated();
  if (OnRepetition) OnRepetition(RepetitionCounter);
}

void TZerEdeQZ::TakeAnswer(std::function<void()> fire) {
  if (!lineRecheck_ || !lineRecheck_->HoldsAnswers()) {
    fire();
    return;
  }
  const int paramCount = RequestLength >= 6 ? RequestLength - 6 : 0;
  if (lineRecheck_->IsQuestion(TransmitBuffer[2], TransmitBuffer + 3, paramCount)) {
    // The caller asked the question itself: its answer is the verdict.
    lineRecheck_->Judge(AnswerBuffer + 2, AnswerBuffer[1], std::move(fire));
    return;
  }
  // The question reuses the answer buffer and the fixed answer's target:
  // the held answer keeps its own until it is handed on.
  struct TKept {
    uint8_t buffer[sizeof AnswerBuffer];
    TReceiveExecuted fixedTarget;
  };
  auto kept = std::make_shared<TKept>();
  std::memcpy(kept->buffer, AnswerBuffer, sizeof AnswerBuffer);
  kept->fixedTarget = FixedTarget;
  // The held frame as it came, header to sum: a late copy of it is never
  // taken for the question's answer.
  const size_t frameLength = std::min<size_t>(size_t(AnswerBuffer[1]) + 5, sizeof AnswerBuffer);
  std::vector<uint8_t> frame(AnswerBuffer, AnswerBuffer + frameLength);
  lineRecheck_->Hold(
      [this, alive = alive_, kept, fire = std::move(fire)] {
        if (!*alive) return;
        std::memcpy(AnswerBuffer, kept->buffer, sizeof AnswerBuffer);
        FixedTarget = kept->fixedTarget;
        fire();
      },
      std::move(frame));
}

bool TZerEdeQZ::WatchJudges() const {
  if (!lineRecheck_) return false;
  if (lineRecheck_->Asking()) return true;
  if (!lineRecheck_->HoldsAnswers()) return false;
  const int paramCount = RequestLength >= 6 ? RequestLength - 6 : 0;
  return lineRecheck_->IsQuestion(TransmitBuffer[2], TransmitBuffer + 3, paramCount);
}

bool TZerEdeQZ::NoAnswerOfTheWatch() const {
  return WatchJudges() && !lineRecheck_->CanAnswer(AnswerBuffer + 2, AnswerBuffer[1]);
}

void TZerEdeQZ::ListenOn() {
  AwaitAnswerAgain();
  if (!BreakFlag) TimeOutTimer->SetEnabled(true);
  // Last: the caller may stop the exchange on the count.
  NoteRepetition();
}

void TZerEdeQZ::AskAgain() {
  // Not a repetition: nothing failed, and the line is what it was.
  if (!Repetition || BreakFlag) return;
  TimeOutTimer->SetEnabled(false);
  PackageTimer->SetEnabled(true);
}

void TZerEdeQZ::AwaitAnswerAgain() {
  readingOn_ = false;
  AnswerFill = 0;
  ReceiveState = 1;
  SetPacketLength(ByBytes ? 1 : HeaderLength);
}

void TZerEdeQZ::AskLine(uint8_t code, const std::vector<uint8_t>& params, int answerLength, bool sumTested,
                        TReceiveExecuted answer) {
  if (!BuildFrame(SlaveNetAddress, code, params.data(), int(params.size()))) return;
  PackageTimer->OnTimer = [this] { TPackage(); };
  askingLine_ = true;
  StartFixedRequest(answerLength, sumTested, std::move(answer), [this](uint8_t* packet) { FixedAnswer(packet); });
  askingLine_ = false;
}

// Bytes kept coming for the whole bound: the answer cannot be told from what
// follows it, so it is not taken. The try counts as a repetition and the
// request goes out again (its answer is held as well), so a line that never
// goes quiet ends in the caller's stop, never in a stall.
void TZerEdeQZ::HoldExpired() {
  HoldLimitTimer->SetEnabled(false);
  if (!holding_) return;
  heldAnswer_ = nullptr;
  EndHold();
  RestartAnswer();
  if (!Repetition) {
    if (OnTimeOut) OnTimeOut(this);
    return;
  }
  NoteRepetition();
  // Whatever answers now may still be followed by the bytes that kept the
  // line busy: the next answer is held as well.
  ResentAfterTimeOut = true;
  if (!BreakFlag) {
    PackageTimer->SetEnabled(true);
    ResendAfterSilence = true;
  }
}

void TZerEdeQZ::EndHold() {
  SettleTimer->SetEnabled(false);
  HoldLimitTimer->SetEnabled(false);
  if (!holding_) return;
  holding_ = false;
  SetPacketLength(heldPacketLength_);
}

bool TZerEdeQZ::NoCopyToSend() {
  if (!handsOutOnce_ || !Repetition || !OnTimeOut) return false;
  // A copy would be handed the next bytes, and this request's answer may
  // still come: the exchange ends as at a time-out.
  BreakTransmit();
  OnTimeOut(this);
  return true;
}

void TZerEdeQZ::BadSum() {
  TimeOutTimer->SetEnabled(false);
  RestartAnswer();
  if (OnFalseCRC) OnFalseCRC(this);
  if (NoCopyToSend()) return;
  if (Repetition) {
    NoteRepetition();
    if (!BreakFlag) PackageTimer->SetEnabled(true);
  }
}

void TZerEdeQZ::DataAnswer(uint8_t* packet, const TReceiveExecuted& target) {
  ScanRoutine = true;
  const int count = DeviceComm ? DeviceComm->GetLengthPacket() : 1;
  // Before the request has left, nothing can be its answer.
  if (SendCount == 0) {
    BeforeTheRequest(packet, count);
    return;
  }
  if (EchoExpected && (ByBytes || Resent() || (ReceiveState == 0 && NotTheEcho(packet, count)))) {
    // The request went again, or what came is not its echo: the copies'
    // echoes and answers, and what is left of the earlier exchange, are told
    // apart a byte at a time.
    ByBytes = true;
    DataBytes(packet, count, target);
    return;
  }
  switch (ReceiveState) {
    case 0:
      if (packet[0] == SlaveNetAddress) {
        ++EchoesSeen;
        ReceiveState = 1;
        SetPacketLength(HeaderLength);
      }
      return;
    case 1:
    case kLengthNext: {
      if (ReceiveState == 1 && packet[0] != MasterNetAddress) {
        for (int i = 0; i < count && packet[i] != MasterNetAddress; ++i) StrayVerdict(packet[i]);
        // Line noise of an odd length before a frame puts the frame's
        // master address last in the header's packet: read from there, so
        // the frame is not lost two bytes at a time (and a candidate before
        // it taken in its place).
        if (count == 2 && packet[1] == MasterNetAddress) {
          ReceiveState = kLengthNext;
          SetPacketLength(1);
        }
        return;
      }
      const int n = ReceiveState == kLengthNext ? packet[0] : packet[1];
      if (ReceiveState == kLengthNext && n > kMaxAnswerData) {
        // The address was noise too: the header is looked for again.
        ReceiveState = 1;
        SetPacketLength(HeaderLength);
        return;
      }
      // Another frame begins: a candidate before it was a duplicate.
      if (candidate_) DropCandidate();
      if (n > kMaxAnswerData) {
        // n + 3 does not fit the body length: the frame cannot be taken.
        BadSum();
        return;
      }
      AnswerBuffer[0] = MasterNetAddress;
      AnswerBuffer[1] = uint8_t(n);
      AnswerCursor = reinterpret_cast<char*>(AnswerBuffer + 2);
      BodyLength = AnswerBodyLength(n);
      SetPacketLength(BodyLength);
      ReceiveState = 2;
      return;
    }
    case kReadOn:
      // The rest of a frame longer than the fixed answer.
      std::memcpy(AnswerBuffer + readOnAt_, packet, size_t(BodyLength + 2 - readOnAt_));
      FinishData(target);
      return;
    default: {
      const int body = BodyLength;
      std::memcpy(AnswerBuffer + 2, packet, body);
      if (FinishData(target)) {
        readOnAt_ = 2 + body;
        ReceiveState = kReadOn;
        SetPacketLength(BodyLength - body);
      }
      return;
    }
  }
}

// After a resend the line may carry, in any order the instrument's stall
// left them, the echo of each copy, the late answer to the first and the
// answer to each copy (or, before this request's echo, what is left of the
// last exchange). Bytes that go on an echo belong to it; the first master
// address after an echo of the request starts the answer; anything else
// before it is dropped. The first good answer is taken (held by
// DeliverAnswer when the request went again); what follows it is the
// copies'.
void TZerEdeQZ::DataBytes(const uint8_t* packet, int count, const TReceiveExecuted& target) {
  for (int i = 0; i < count; ++i) {
    const uint8_t b = packet[i];
    switch (ReceiveState) {
      case 0:
      case 1: {
        // Before the request's echo: what is left of the last exchange. A
        // whole answer there, right behind a candidate, is the late answer
        // of the candidate's request (the echo of the next request can come
        // after it): the line is behind, as a frame before the request left
        // shows it. This request is out, so its own answer still comes and
        // is taken; then the transfer asks again from the candidate's
        // request (as on a Behind verdict). Its bytes are gathered whole,
        // whichever of them look like an echo's.
        const bool gathered = EchoesSeen == 0 && (!stray_.empty() || (EchoAt == 0 && b == MasterNetAddress));
        if (gathered) {
          const bool withinReach = rule_.SinceCandidate() >= 0;
          StrayBytes(&b, 1, false);
          if (withinReach && rule_.SinceCandidate() < 0) retakePending_ = true;
        }
        if (EchoByte(b)) continue;
        if (!gathered && b != MasterNetAddress) StrayVerdict(b);
        if (EchoesSeen == 0) {
          rule_.CopyByte(b);
          continue;
        }
        if (b != MasterNetAddress) continue;
        if (candidate_) DropCandidate();
        AnswerBuffer[0] = b;
        ReceiveState = 3;
        continue;
      }
      case 3:
        if (b > kMaxAnswerData) {
          BadSum();
          return;
        }
        AnswerBuffer[1] = b;
        BodyLength = AnswerBodyLength(b);
        AnswerFill = 0;
        ReceiveState = 2;
        continue;
      case 2:
        AnswerBuffer[2 + AnswerFill] = b;
        if (++AnswerFill < BodyLength) continue;
        // A longer frame than the fixed answer is read on to its end.
        if (FinishData(target)) {
          ReceiveState = 2;
          continue;
        }
        // The packet ended with the frame; a copy dropped left the answer
        // start to wait for, and an answer taken may have started the next
        // request already.
        return;
      default:
        return;
    }
  }
  SetPacketLength(ReceiveState == 2 ? BodyLength - AnswerFill : 1);
}

bool TZerEdeQZ::FinishData(const TReceiveExecuted& target) {
  const uint16_t sum = CRC(AnswerBuffer, BodyLength);
  const uint16_t carried = static_cast<uint16_t>(AnswerBuffer[BodyLength] | (AnswerBuffer[BodyLength + 1] << 8));
  const bool good = sum == carried;
  if (!target) {
    TimeOutTimer->SetEnabled(false);
    ReceiveState = kAnswerTaken;
    return false;
  }
  if (readingOn_) {
    // Read on to the length its length byte names: whole and sound, it is a
    // late answer to an earlier request.
    readingOn_ = false;
    if (!good) {
      rule_.Damaged();
      BadSum();
    } else if (TAnswerRule::Dropped(rule_.Judge(AnswerBuffer, size_t(BodyLength) + 2, platform::TimerNow(), -1))) {
      AwaitAnswerAgain();
    } else {
      TimeOutTimer->SetEnabled(false);
      ListenOn();
    }
    return false;
  }
  const int n = AnswerBuffer[1];
  if (FixedLength >= 0 && n > FixedLength && n <= kMaxAnswerData &&
      (FixedSumTested ? !good && WatchJudges() : true)) {
    // Where the sum cannot tell (none kept, or the watch's question), a
    // longer frame is read whole before it is judged.
    readingOn_ = true;
    BodyLength = AnswerBodyLength(n);
    return true;
  }
  if (!good && FixedSumTested) {
    rule_.Damaged();
    BadSum();
    return false;
  }
  JudgeFrame(target);
  return false;
}

void TZerEdeQZ::JudgeFrame(const TReceiveExecuted& target) {
  const size_t length = std::min<size_t>(size_t(BodyLength) + 2, sizeof AnswerBuffer);
  const int expected = WatchJudges() ? -1 : AnswerLength;
  std::vector<uint8_t> frame(AnswerBuffer, AnswerBuffer + length);
  Judge(frame, expected, false, [this, frame, event = &target](int64_t arrived) {
    std::memcpy(AnswerBuffer, frame.data(), frame.size());
    BodyLength = uint8_t(frame.size() - 2);
    TakeFrame(*event, frame.size(), arrived);
  });
}

void TZerEdeQZ::Judge(const std::vector<uint8_t>& frame, int expected, bool acknowledgement,
                      std::function<void(int64_t arrived)> take) {
  const int64_t now = platform::TimerNow();
  // When the frame came is judged and learned from the earliest it was
  // surely whole, not from when this thread got round to it: a slow moment
  // of the main thread would make the line look slower than it is, and a
  // later answer at the instrument's own pace look too soon. The waits
  // still run from now.
  const int64_t arrived = DeviceComm ? DeviceComm->InputWholeBy(now) : now;
  // A data frame that is not taken leaves the answer's start to wait for;
  // an acknowledgement's bytes are read one at a time anyway.
  auto awaitAgain = [this, acknowledgement] {
    if (!acknowledgement) AwaitAnswerAgain();
  };
  auto verdict = rule_.Judge(frame.data(), frame.size(), arrived, expected);
  // Right after a candidate, later than the line answers: the late answer
  // of the candidate's request or this request's own, which nothing later
  // may tell (see TAnswerRule::LateAfterCandidate). Where the transfer can
  // go back, it is taken as the line shown behind: this request's own
  // answer is waited for (or asked again at the time-out), and the transfer
  // then asks again from the candidate's request.
  if (verdict == TAnswerRule::TVerdict::kAnswer && !acknowledgement &&
      rule_.LateAfterCandidate(frame.data(), frame.size(), arrived) && CanRetake())
    verdict = TAnswerRule::TVerdict::kBehind;
  switch (verdict) {
    case TAnswerRule::TVerdict::kDuplicate:
      if (acknowledgement) {
        // The verdict before's byte again, sooner than the instrument can
        // have answered this write: never taken for its verdict, nor
        // dropped (were it the write's own, the write would go twice). The
        // write's own verdict, up to its time-out, drops it; with none it is
        // taken (a verdict the line's pace misjudged never stops the writes;
        // a late verdict behind it shows it afterwards).
        TimeOutTimer->SetEnabled(false);
        const int64_t waited = int64_t(std::ceil(double(rule_.SinceSent(now)) / platform::TimeScale()));
        HoldCandidate(
            [this, take = std::move(take), arrived] {
              rule_.HeldVerdictTaken(arrived);
              takingCandidate_ = true;
              take(arrived);
            },
            true, int(std::max<int64_t>(QuickGuard(), GetTimeOut() - waited)));
        return;
      }
      [[fallthrough]];
    case TAnswerRule::TVerdict::kCopy:
      // The late copy of the answer before, or its duplicate: this
      // request's answer is still to come, under its own time-out.
      awaitAgain();
      return;
    case TAnswerRule::TVerdict::kAskAgain:
      awaitAgain();
      // A write is never sent again for a frame that may be its own
      // acknowledgement: only its time-out sends it again.
      if (!acknowledgement) HoldCandidate([this] { AskAgain(); }, false);
      return;
    case TAnswerRule::TVerdict::kBehind:
      if (acknowledgement) {
        rule_.Behind();
        // The write before took the verdict before's byte again, and this
        // is its own: no write is sent again to find out, so where the
        // caller listens for a failure the writes end as at a time-out
        // (that write's verdict in doubt); else the byte is dropped and
        // this write's own verdict waited for.
        if (OnTimeOut) VerdictInDoubt(1);
        return;
      }
      // The late answer of the request a candidate was taken on: this
      // request's own answer still comes, under its running time-out, and
      // once it has, the transfer asks again from that request. Where that
      // request went out more than once, its copies' answers (this frame's
      // bytes again) may follow, sooner than this request's own can come:
      // the frame stands as the answer before, so they are no answer of
      // this request either.
      rule_.Behind(frame.data(), frame.size());
      retakePending_ = true;
      awaitAgain();
      return;
    case TAnswerRule::TVerdict::kCandidate: {
      TimeOutTimer->SetEnabled(false);
      const bool inDoubt = !acknowledgement && rule_.InDoubt(arrived, frame.size());
      if (!inDoubt && rule_.AtOnce(arrived, frame.size())) {
        // As late as the clean exchanges: no wait for the latest of them.
        // An instrument answers in order, so the request's own answer may
        // still come right behind a duplicate: where the transfer can ask
        // again from this request, the frame is taken at once (an answer
        // right behind it shows the line behind, one question); else a
        // couple of bytes' quiet tells.
        if (currentPoint_.askAgain) {
          takingCandidate_ = true;
          take(arrived);
        } else {
          HoldCandidate([this, take = std::move(take), arrived] {
                          takingCandidate_ = true;
                          take(arrived);
                        }, true, QuickGuard());
          awaitAgain();
        }
        return;
      }
      // The rule's wait is on the timers' clock, the guard before scaling.
      // A frame sooner than the line has ever answered, or as the request's
      // first frame later, is not taken on quiet alone (nor at once): the
      // request goes again (not a repetition), and its answer tells (see
      // TAnswerRule::InDoubt). A write, a request that hands its
      // data out once, and a caller that has nothing sent again (Repetition
      // off) take it as before.
      HoldCandidate([this, take = std::move(take), arrived, inDoubt, frame] {
                      if (inDoubt && Repetition && !handsOutOnce_ && !BreakFlag) {
                        rule_.PutAside(frame.data(), frame.size(), arrived);
                        AskAgain();
                        return;
                      }
                      takingCandidate_ = true;
                      take(arrived);
                    }, true,
                    QuickGuard() + int(std::ceil(double(rule_.CandidateWait(now, frame.size())) / platform::TimeScale())));
      awaitAgain();
      return;
    }
    case TAnswerRule::TVerdict::kForeign:
      TimeOutTimer->SetEnabled(false);
      ListenOn();
      return;
    case TAnswerRule::TVerdict::kAnswer:
      if (acknowledgement && rule_.OtherVerdictAfterCandidate(frame.data(), frame.size())) {
        // Another verdict right after a write took the one before's byte
        // again: the write's own, or the late verdict of the write before.
        // Later than the line answers, it may as well be the one as the
        // other (this write's own verdict late too, nothing behind it yet):
        // where the caller listens for a failure the writes end as at a
        // time-out, the write before's verdict in doubt. Else it waits as a
        // candidate does; a verdict close behind it (this write's own)
        // shows it was the late one.
        if (OnTimeOut && rule_.PastItsTurn(now, frame.size())) {
          VerdictInDoubt(1);
          return;
        }
        TimeOutTimer->SetEnabled(false);
        HoldCandidate([take = std::move(take), arrived] { take(arrived); }, false,
                      QuickGuard() +
                          int(std::ceil(double(rule_.CandidateWait(now, frame.size())) / platform::TimeScale())));
        otherVerdictHeld_ = true;
        return;
      }
      break;
  }
  if (!acknowledgement && NoAnswerOfTheWatch()) {
    TimeOutTimer->SetEnabled(false);
    ListenOn();
    return;
  }
  take(arrived);
}

void TZerEdeQZ::TakeFrame(const TReceiveExecuted& target, size_t length, int64_t arrived) {
  TimeOutTimer->SetEnabled(false);
  const bool candidate = std::exchange(takingCandidate_, false);
  rule_.Take(AnswerBuffer, length, arrived, candidate);
  // While the transfer is about to go back to the request a candidate was
  // taken on, an answer taken as a candidate (the bytes of the late answer
  // that showed the line behind) is handed on to no one: the point to go
  // back to stays that request's.
  if (candidate && !retakePending_) candidatePoint_ = currentPoint_;
  takenTarget_ = &target;
  ++answersTaken_;
  // Whatever follows on this request is a copy's: dropped a byte at a time,
  // never read as another answer to it (nor left half read for the next
  // request).
  ReceiveState = kAnswerTaken;
  SetPacketLength(1);
  if (std::exchange(retakePending_, false) && (CanRetake() || OnTimeOut)) {
    // The line is one answer behind: this answer is its request's own, but
    // what the transfer took before it was not.
    DeliverAnswer([this] { Retake(); });
    return;
  }
  DeliverAnswer([this, event = &target] {
    // A copy keeps the handler alive when it replaces itself.
    const TReceiveExecuted handler = *event;
    if (handler) handler(static_cast<int16_t>(AnswerBuffer[1]), reinterpret_cast<char*>(AnswerBuffer + 2));
  });
}

void TZerEdeQZ::SetRewindPoint(uint64_t run, std::function<void()> askAgainFromHere) {
  std::shared_ptr<const TRewindPoint> outer;
  if (rewindNext_.askAgain && rewindNext_.run != run)
    outer = std::make_shared<const TRewindPoint>(std::move(rewindNext_));
  else if (rewindNext_.run == run)
    outer = rewindNext_.outer;
  else if (currentPoint_.run == run)
    outer = currentPoint_.outer;
  rewindNext_ = {run, std::move(askAgainFromHere), std::move(outer)};
}

const TZerEdeQZ::TRewindPoint* TZerEdeQZ::RetakePoint() const {
  if (!currentPoint_.askAgain) return nullptr;
  for (const TRewindPoint* c = &candidatePoint_; c && c->askAgain; c = c->outer.get())
    for (const TRewindPoint* p = &currentPoint_; p && p->askAgain; p = p->outer.get())
      if (c->run == p->run) return c;
  return nullptr;
}

bool TZerEdeQZ::CanRetake() const { return RetakePoint() != nullptr; }

void TZerEdeQZ::Retake() {
  retakePending_ = false;
  TKeptAnswer keep = std::exchange(keptNext_, {});
  kept_ = {};
  // Stopped, and no request started since: the transfer does not go on.
  if (BreakFlag && !PackageTimer->Enabled()) return;
  const TRewindPoint* found = RetakePoint();
  const bool rewinds = found != nullptr;
  const std::function<void()> askAgain = found ? found->askAgain : nullptr;
  keep.run = found ? found->run : 0;
  candidatePoint_ = {};
  TimeOutTimer->SetEnabled(false);
  PackageTimer->SetEnabled(false);
  ResendAfterSilence = false;
  heldAnswer_ = nullptr;
  EndHold();
  CandidateTimer->SetEnabled(false);
  candidate_ = nullptr;
  stray_.clear();
  // A run's hand-on waiting: the run goes back instead, and hands on again.
  StopHandingOn();
  if (rewinds) {
    if (keep.target) kept_ = std::move(keep);
    rule_.WentBack();
    askAgain();
    // Counted: a line that keeps answering behind ends in the caller's stop.
    NoteRepetition();
    return;
  }
  // The transfer cannot step back: its exchange ends (nothing more of it is
  // handed on) and it fails rather than end shifted.
  BreakTransmit();
  if (OnTimeOut) OnTimeOut(this);
}

void TZerEdeQZ::HandOn(uint64_t run, std::function<void()> handOn, std::function<void()> cutOff) {
  if (!handOn) return;
  // The last write took the verdict before's byte again: its own verdict,
  // were that byte a duplicate, comes by the latest the line's clean
  // verdicts came (the instrument answers in order).
  const bool verdict = !BreakFlag && rule_.VerdictTakenAsCandidate();
  const int since = rule_.SinceCandidate();
  if (!verdict && (BreakFlag || since < 0 || candidatePoint_.run != run || !CanRetake())) {
    handOn();
    return;
  }
  if (!verdict && since == 0) {
    // The candidate was the last answer before the hand-on: its request
    // asked again settles it (what else the line carries for it is its
    // own answer).
    rule_.ForgetCandidate();
    TRewindPoint point = std::move(candidatePoint_);
    candidatePoint_ = {};
    point.askAgain();
    return;
  }
  // The last request's own answer, where the answer taken was another's,
  // comes by the latest the line has answered it and the frame's line time
  // after (the instrument answers in order): the wait, the time-out at most.
  handingOn_ = {run, std::move(handOn), nullptr};
  handingOnCutOff_ = std::move(cutOff);
  const size_t size = rule_.AnswerSize();
  const int latest = int(std::ceil(double(rule_.CandidateWait(platform::TimerNow(), size)) / platform::TimeScale()));
  HandOnTimer->SetInterval(std::clamp(latest + LineTime(int(size)) + QuickGuard(), 1, std::max(1, GetTimeOut())));
  HandOnTimer->SetEnabled(false);
  HandOnTimer->SetEnabled(true);
}

void TZerEdeQZ::StopHandingOn() {
  HandOnTimer->SetEnabled(false);
  handingOn_ = {};
  handingOnCutOff_ = nullptr;
}

void TZerEdeQZ::VerdictInDoubt(int taken) {
  answersInDoubt_ = taken;
  candidatePoint_ = {};
  Retake();
}

void TZerEdeQZ::StrayVerdict(uint8_t b) {
  if (HeaderLength != 1 && rule_.OtherVerdictAfterCandidate(&b, 1)) verdictShownInDoubt_ = true;
}

void TZerEdeQZ::GapVerdicts(const uint8_t* bytes, int count) {
  for (int i = 0; i < count; ++i) {
    const uint8_t b = bytes[i];
    if (gapFrameLeft_ < 0 && b <= kMaxAnswerData) {
      gapFrameLeft_ = b + 3;  // the data, the address and the sum
      continue;
    }
    if (gapFrameLeft_ > 0) {
      --gapFrameLeft_;
      continue;
    }
    // A length no frame has: the byte before it began none.
    gapFrameLeft_ = 0;
    if (b == MasterNetAddress) gapFrameLeft_ = -1;
    else StrayVerdict(b);
  }
}

void TZerEdeQZ::BeforeTheRequest(const uint8_t* bytes, int count) {
  GapVerdicts(bytes, count);
  if (StrayBytes(bytes, count, true)) return;
  // A byte at a time, so a frame of any length comes whole before the send
  // (the answer start is set again as it leaves).
  if (!strayBytewise_) {
    strayBytewise_ = true;
    strayPacketLength_ = DeviceComm ? DeviceComm->GetLengthPacket() : 1;
    SetPacketLength(1);
  }
  // The instrument is still talking: the request waits for the line to be
  // quiet, for as long as the longest frame and a turnaround take.
  if (!PackageTimer->Enabled()) return;
  const int64_t now = platform::TimerNow();
  if (strayFrom_ == 0) strayFrom_ = now;
  if (now - strayFrom_ > platform::ScaledInterval(LineTime(kMaxFrame) + kTurnaroundMs)) return;
  PackageTimer->SetEnabled(false);
  PackageTimer->SetEnabled(true);
}

bool TZerEdeQZ::StrayBytes(const uint8_t* bytes, int count, bool goesOn) {
  for (int i = 0; i < count; ++i) {
    const uint8_t b = bytes[i];
    if (stray_.empty() && b != MasterNetAddress) continue;
    stray_.push_back(b);
    if (stray_.size() == 2 && b > kMaxAnswerData) {
      stray_.clear();
      continue;
    }
    if (stray_.size() < 2 || stray_.size() < size_t(stray_[1]) + 5) continue;
    std::vector<uint8_t> frame;
    frame.swap(stray_);
    const size_t n = frame.size();
    const bool good = CRC(frame.data(), uint8_t(n - 2)) == uint16_t(frame[n - 2] | (frame[n - 1] << 8));
    if (!good || !rule_.ShowsBehind(frame.data(), n)) continue;
    // The bytes of the one answer taken after the candidate again, more
    // often than its request went out: either that request was answered
    // twice, or the answer taken was the candidate's request's own, late,
    // and this is the request's own behind it. Its answer is these bytes
    // either way; only the candidate's request is in doubt.
    const bool keep = rule_.SinceCandidate() == 1 && rule_.LastAnswer() == frame && takenTarget_;
    TKeptAnswer kept{0, takenTarget_, rule_.LastRequest(), frame, 0};
    // A whole answer where none was awaited, of other bytes than the one
    // taken last, shortly after a candidate: the candidate was a duplicate.
    rule_.Behind(frame.data(), n);
    if (!goesOn || !(CanRetake() || OnTimeOut)) continue;
    if (keep) keptNext_ = std::move(kept);
    Retake();
    return true;
  }
  return false;
}

bool TZerEdeQZ::TakeKept() {
  if (!kept_.target || kept_.starts != 2) return false;
  TKeptAnswer kept = std::exchange(kept_, {});
  // The same question of the same run, right after the candidate's request
  // was answered again (the watch's question is no step of it).
  if (askingLine_ || currentPoint_.run != kept.run || kept.answer.size() > sizeof AnswerBuffer ||
      !std::equal(kept.request.begin(), kept.request.end(), TransmitBuffer, TransmitBuffer + RequestLength))
    return false;
  std::memcpy(AnswerBuffer, kept.answer.data(), kept.answer.size());
  BodyLength = uint8_t(kept.answer.size() - 2);
  TakeFrame(*kept.target, kept.answer.size(), platform::TimerNow());
  return true;
}

void TZerEdeQZ::HoldCandidate(std::function<void()> take, bool aFrame, int guard) {
  candidate_ = std::move(take);
  otherVerdictHeld_ = false;
  candidateIsFrame_ = aFrame;
  CandidateTimer->SetInterval(guard > 0 ? guard : CandidateGuard());
  CandidateTimer->SetEnabled(false);
  CandidateTimer->SetEnabled(true);
}

void TZerEdeQZ::DropCandidate() {
  CandidateTimer->SetEnabled(false);
  candidate_ = nullptr;
  if (candidateIsFrame_) rule_.Superseded();
  // The frame that follows has a time-out of its own to come whole in.
  if (!BreakFlag) TimeOutTimer->SetEnabled(true);
}

void TZerEdeQZ::ReceivedData(uint8_t* packet) { DataAnswer(packet, OnReceiveExecuted); }
void TZerEdeQZ::VarReceivedData(uint8_t* packet) { DataAnswer(packet, OnVarReceiveExecuted); }

bool TZerEdeQZ::EchoByte(uint8_t b) {
  if (EchoAt > 0) {
    if (b == TransmitBuffer[EchoAt]) {
      if (++EchoAt >= EchoLength) {
        EchoAt = 0;
        ++EchoesSeen;
      }
      return true;
    }
    EchoAt = 0;  // not an echo after all: the byte stands on its own
  }
  if (EchoesSeen < SendCount && b == TransmitBuffer[0]) {
    if (EchoLength > 1) EchoAt = 1;
    else ++EchoesSeen;
    return true;
  }
  return false;
}

bool TZerEdeQZ::IsWholeEcho(const uint8_t* packet, int count) const {
  return count == EchoLength && std::memcmp(packet, TransmitBuffer, EchoLength) == 0;
}

bool TZerEdeQZ::NotTheEcho(const uint8_t* packet, int count) const {
  if (IsWholeEcho(packet, count)) return false;
  // After a request that went out more than once the echo must be this
  // request's; else any echo is taken, but a frame (the master's address
  // where the echo should begin: a late answer, an instrument's second one)
  // is none.
  return EchoChecked || (count > 0 && packet[0] == MasterNetAddress && packet[0] != TransmitBuffer[0]);
}

void TZerEdeQZ::OnlyTransmit(uint8_t* packet) {
  AcknowledgementAnswer(packet, [this](uint8_t verdict) {
    const TReceiveExecuted handler = OnReceiveExecuted;
    if (handler) {
      AnswerBuffer[0] = verdict;
      handler(1, reinterpret_cast<char*>(AnswerBuffer));
    }
  });
}

void TZerEdeQZ::AcknowledgementAnswer(uint8_t* packet, const TAcknowledgementTake& take) {
  ScanRoutine = true;
  const int count = DeviceComm ? DeviceComm->GetLengthPacket() : 1;
  // Before the request has left, nothing can be its acknowledgement.
  if (SendCount == 0) {
    BeforeTheRequest(packet, count);
    return;
  }
  // The bytes after the echo, one at a time, until one is taken (the
  // caller may have started its next request from it).
  const int answered = answersTaken_;
  auto answerBytes = [&](int from) {
    for (int i = from; i < count; ++i) {
      if (ByBytes && ackFrameAt_ == 0 && EchoByte(packet[i])) continue;
      if (ByBytes && EchoesSeen == 0) {
        // Before the request's echo: what is left of the last exchange.
        rule_.CopyByte(packet[i]);
        continue;
      }
      AcknowledgementByte(packet[i], take);
      if (answersTaken_ != answered) return;
    }
    SetPacketLength(1);
  };
  if (!EchoExpected) {
    // Nothing comes back of the request: the bytes are the answer's.
    answerBytes(0);
    return;
  }
  if (!ByBytes && !Resent()) {
    if (ReceiveState != 0) {
      answerBytes(0);
      return;
    }
    if (!NotTheEcho(packet, count)) {
      // Whatever the echo holds, unless the last request went out more than
      // once: then it must be this request's.
      ReceiveState = 1;
      ++EchoesSeen;
      SetPacketLength(HeaderLength);
      return;
    }
  }
  // The request went again, or, after one that did, what came is not its
  // echo. A stalled instrument may answer every copy, and on an echoing line
  // the echoes and acknowledgements of the copies mix (echo, echo, FF, FF;
  // echo, FF, echo, FF; FF, echo, FF); what is left of the last exchange may
  // come before this request's echo. Taken by whole packets, a late FF would
  // shift the next echo and a byte of it would pass for a refusal. So every
  // byte is looked at: a byte that goes on an echo of the request belongs to
  // that echo, a byte before the first whole echo is an earlier exchange's,
  // and the other bytes are the answer's (the copies' after it are dropped
  // by the hold, or once it is taken).
  ByBytes = true;
  answerBytes(0);
}

// A byte that is the master address may begin the frame of another request
// (a late answer): the bytes are gathered, and a whole frame with a good sum
// is judged as a frame, never taken for the acknowledgement. Anything else
// (no frame follows within a turnaround, a length no frame has, a sum that
// fails) leaves the first byte as the verdict.
void TZerEdeQZ::AcknowledgementByte(uint8_t b, const TAcknowledgementTake& take) {
  if (ackFrameAt_ > 0) {
    AnswerBuffer[ackFrameAt_++] = b;
    const bool noFrame = ackFrameAt_ == 2 && b > kMaxAnswerData;
    const bool whole = ackFrameAt_ >= 2 && ackFrameAt_ == AnswerBuffer[1] + 5;
    if (!noFrame && !whole) {
      HoldCandidate(candidate_);
      return;
    }
    CandidateTimer->SetEnabled(false);
    candidate_ = nullptr;
    const int length = ackFrameAt_;
    ackFrameAt_ = 0;
    const uint8_t first = AnswerBuffer[0];
    if (whole && CRC(AnswerBuffer, uint8_t(length - 2)) ==
                     uint16_t(AnswerBuffer[length - 2] | (AnswerBuffer[length - 1] << 8))) {
      // Another request's frame: no verdict, and no failure of the write
      // either (the instrument talks). The verdict is waited for on under
      // the write's running time-out; counted as a repetition, it would
      // have a caller send the write again while its own verdict comes.
      rule_.Judge(AnswerBuffer, size_t(length), platform::TimerNow(), -1);
      return;
    }
    JudgeAcknowledgement(first, take);
    return;
  }
  // Noise sooner than the write's own verdict can come (a late frame of
  // another request behind it, say) shows nothing: dropped, the verdict
  // waited for under the running time-out.
  if (b != MasterNetAddress) {
    const int64_t now = platform::TimerNow();
    if (rule_.NoiseBeforeItsTurn(b, DeviceComm ? DeviceComm->InputWholeBy(now) : now)) return;
  }
  // A byte after a candidate verdict: the candidate was a duplicate; after
  // another verdict held, that one was the write before's, late.
  if (candidate_ && otherVerdictHeld_) {
    VerdictInDoubt(1);
    return;
  }
  if (candidate_) DropCandidate();
  if (b == MasterNetAddress) {
    AnswerBuffer[0] = b;
    ackFrameAt_ = 1;
    HoldCandidate([this, take] {
      ackFrameAt_ = 0;
      JudgeAcknowledgement(AnswerBuffer[0], take);
    });
    return;
  }
  JudgeAcknowledgement(b, take);
}

void TZerEdeQZ::JudgeAcknowledgement(uint8_t verdict, const TAcknowledgementTake& take) {
  Judge({verdict}, -1, true, [this, verdict, take](int64_t arrived) { TakeAcknowledgement(verdict, take, arrived); });
}

void TZerEdeQZ::TakeAcknowledgement(uint8_t verdict, const TAcknowledgementTake& take, int64_t arrived) {
  TimeOutTimer->SetEnabled(false);
  rule_.Take(&verdict, 1, arrived, std::exchange(takingCandidate_, false));
  ++answersTaken_;
  // A write has one verdict: what follows is its copies', a duplicate's or
  // a late one's, never a verdict more.
  ReceiveState = kAnswerTaken;
  SetPacketLength(1);
  DeliverAnswer([take, verdict] { take(verdict); });
}

uint8_t TZerEdeQZ::AnswerBodyLength(int n) const {
  // A fixed-length answer is taken at its length whatever its length byte
  // (unless it is being read on as a longer frame).
  return static_cast<uint8_t>((FixedLength >= 0 && !readingOn_ ? FixedLength : n) + 3);
}

void TZerEdeQZ::ReceivedIDDevice(uint8_t* packet) { FixedAnswer(packet); }

void TZerEdeQZ::ReciveMC(uint8_t* packet) { FixedAnswer(packet); }

void TZerEdeQZ::StartFixedRequest(int dataLength, bool sumTested, TReceiveExecuted deliver,
                                  TAnswerRoutine routine) {
  FixedTarget = std::move(deliver);
  StartRequest(2, std::move(routine));
  FixedLength = dataLength;
  FixedSumTested = sumTested;
}

void TZerEdeQZ::StartModuleCount(const TReceiveModuleCounter& event, TAnswerRoutine routine) {
  StartFixedRequest(
      1, false,
      [&event](int16_t, char* data) {
        const TReceiveModuleCounter handler = event;
        if (handler) handler(static_cast<int32_t>(static_cast<int8_t>(data[0])));
      },
      std::move(routine));
}

std::string TZerEdeQZ::GetDeviceTypeStr(uint16_t type) const { return devicetexts::TypeText(type); }
std::string TZerEdeQZ::GetDeviceConditionStr(uint16_t condition) const {
  return devicetexts::ConditionText(condition);
}

bool TZerEdeQZ::IncludeDevices(uint16_t type) { return (type >> 8) == 0x08; }

bool TZerEdeQZ::Multic(uint16_t type) {
  const int high = type >> 8;
  return high == 0x10 || high == 0x14 || high == 0x0B;
}
