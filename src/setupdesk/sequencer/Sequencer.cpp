#include "setupdesk/sequencer/Sequencer.h"

#include <cstdio>

#include "link/protocol/ZerEdeQZ_K47.h"
#include "platform/Clock.h"
#include "platform/Convert.h"
#include "setupdesk/sequencer/StepValues.h"

namespace setupdesk::sequencer {

namespace {
constexpr Text3 kDevNotOpen{" DEV not open", " DEV не открыт", " DEV не вiдкритий"};
constexpr Text3 kPortNotOpen{" COM port not open", " COM порт не открыт", " COM порт не вiдкритий"};
constexpr Text3 kNoAccess{" No access: Invalid password.", " Нет доступа: Неверен пароль. ",
                          " Нема доступу: невiрный пароль."};
constexpr Text3 kPasswordNotNumber{" The password is not a number, nothing is sent: ",
                                   " Пароль не является числом, ничего не отправлено: ",
                                   " Пароль не є числом, нічого не надіслано: "};
constexpr Text3 kBadAnswer{" Bad answer, the exchange is stopped: ",
                           " Неверный ответ, обмен остановлен: ",
                           " Невірна відповідь, обмін зупинено: "};
constexpr Text3 kBadAnswerBytes{" bytes instead of ", " байт вместо ", " байт замість "};
constexpr Text3 kPortFailed{" The port failed, the exchange is stopped: ", " Ошибка порта, обмен остановлен: ",
                            " Помилка порту, обмін зупинено: "};
constexpr Text3 kPollMissed{" Current values not polled; the collection polls again at its period",
                            " Текущие значения не опрошены; сбор данных повторит опрос через период",
                            " Поточні значення не опитано; збір даних повторить опитування через період"};
constexpr Text3 kLineLost{" The line is lost; the collection polls again at its period: ",
                          " Линия потеряна; сбор данных повторит опрос через период: ",
                          " Лінію втрачено; збір даних повторить опитування через період: "};
constexpr Text3 kVerdictInDoubt{" The write's answer came after a repetition on the line and is not taken for a refusal; the write is sent once more",
                                 " Ответ на запись пришёл после повтора на линии и не принят за отказ; запись отправлена ещё раз",
                                 " Відповідь на запис надійшла після повтору на лінії і не прийнята за відмову; запис надіслано ще раз"};
constexpr Text3 kNoVerdict{" The write's answer is neither the corrector's acceptance (0xFF) nor its refusal (0x00) and is taken for line noise; the write is sent once more: ",
                            " Ответ на запись не является ни согласием корректора (0xFF), ни отказом (0x00) и принят за помеху на линии; запись отправлена ещё раз: ",
                            " Відповідь на запис не є ні згодою коректора (0xFF), ні відмовою (0x00) і прийнята за заваду на лінії; запис надіслано ще раз: "};
constexpr Text3 kLineBack{" The line is back, the collection goes on: ", " Линия восстановлена, сбор данных продолжен: ",
                          " Лінію відновлено, збір даних продовжено: "};
}  // namespace

TSequencer::TSequencer(TSequencerState& state, TExchangeView& view, TZerEdeQZ_K47& proto)
    : state_(state), view_(view), proto_(proto) {
  proto_.OnReceivedIDDevice = [this](SIDDevice* id) {
    if (id) ReceivedIDDevice(*id);
  };
  proto_.OnReceiveModuleCounter = [this](int32_t count) { ReceiveModuleCounter(count); };
  proto_.OnRepetition = [this](int32_t counter) { Repetition(counter); };
  proto_.OnPortError = [this](const std::string& reason) { PortError(reason); };
  // Only a line that answered out of turn where no step can be asked again
  // ends an exchange so (the sequencer's requests repeat on a silence).
  proto_.OnTimeOut = [this](void*) { LineOutOfTurn(); };
  NewRun();
}

TSequencer::~TSequencer() {
  proto_.OnReceivedIDDevice = nullptr;
  proto_.OnReceiveModuleCounter = nullptr;
  proto_.OnRepetition = nullptr;
  proto_.OnPortError = nullptr;
  proto_.OnTimeOut = nullptr;
  proto_.OnReceiveExecuted = nullptr;
}

void TSequencer::Add(std::unique_ptr<TStepGroup> group) { groups_.push_back(std::move(group)); }

TStepGroup* TSequencer::RequestOwner(uint16_t step) const {
  for (const auto& g : groups_)
    if (g->OwnsRequest(step)) return g.get();
  return nullptr;
}

TStepGroup* TSequencer::ReplyOwner(uint16_t step) const {
  for (const auto& g : groups_)
    if (g->OwnsReply(step)) return g.get();
  return nullptr;
}

void TSequencer::Log(const Text3& text, const std::string& tail) {
  if (const char* chosen = Pick(text, state_.Language)) view_.AddLogLine(chosen + tail);
}

void TSequencer::Report(const Text3& text, const std::string& tail) {
  if (const char* chosen = Pick(text, state_.Language)) view_.AddReportLine(chosen + tail);
}

void TSequencer::GaugeStep() { view_.SetGaugeProgress(view_.GaugeProgress() + 1); }

void TSequencer::ReadRam(uint16_t address, uint8_t count) { proto_.ReadRAM(address, count); }

void TSequencer::ReadFlash(uint32_t address, uint8_t count) { proto_.ReadFlashLarge(address, count); }

void TSequencer::NewRun() { rewindRun_ = proto_.NewRewindRun(); }

// No cut-off: the one read step that hands on (the 07.01 image's display)
// never waits for the line. Its two image halves are the read's only
// requests of their length and its last two, so a candidate within reach
// of its end is its last answer, asked again at once (TZerEdeQZ::HandOn).
// A run of writes' end waits at most a verdict's pace and a couple of
// bytes, while the sequencer asks nothing more.
void TSequencer::HandOn(std::function<void()> handOn) { proto_.HandOn(rewindRun_, std::move(handOn)); }

void TSequencer::SetReadPoint(TStepGroup& group, uint16_t step, std::function<void()> again) {
  std::function<void()> groupBack = group.ReadRewind(step);
  if (!groupBack) return;
  const int gauge = view_.GaugeProgress();
  const int report = view_.ReportLines();
  proto_.SetRewindPoint(rewindRun_, [this, step, gauge, report, groupBack = std::move(groupBack),
                                     again = std::move(again)] {
    // What the answers taken since put in the images is overwritten as the
    // steps are read again; what they printed and counted is taken back.
    groupBack();
    state_.ExchangeStep = step;
    view_.SetGaugeProgress(gauge);
    view_.CutReport(report);
    again();
  });
}

int TSequencer::AnswerAwaited() const {
  const int length = proto_.ExpectedAnswer();
  return length >= 0 ? length : kAnyLength;
}

bool TSequencer::TakePassword() {
  const std::string text = view_.ControlText("passwdText");
  if (text.empty()) return true;
  try {
    state_.AccessPassword = static_cast<uint32_t>(platform::StrToInt64(text));
    return true;
  } catch (const platform::EConvertError&) {
    Log(kPasswordNotNumber, text);
    view_.SelectLastLogLine();
    return false;
  }
}

bool TSequencer::LinkReady() {
  if (view_.IsDown("Internet")) {
    // The gateway takes the echo off the line itself.
    proto_.Receiving_back = false;
    if (view_.GatewayState() != 1) {
      Log(kDevNotOpen);
      PollMissed();
      return false;
    }
    return true;
  }
  if (!view_.PortOpen()) {
    identityToConfirm_ = true;
    if (!CollectionLineFailed(kPortNotOpen, std::string())) {
      Log(kPortNotOpen);
      PollMissed();
    }
    return false;
  }
  return true;
}

bool TSequencer::CollectionLineFailed(const Text3& text, const std::string& reason) {
  if (!view_.IsDown("Start")) return false;
  // One line when the line goes, none at each period while it stays away.
  if (!lineLost_) {
    const char* said = Pick(text, state_.Language);
    Log(kLineLost, !reason.empty() ? reason : said ? std::string(said + 1) : std::string());
  }
  lineLost_ = true;
  identityToConfirm_ = true;
  view_.EnableRepeatTimer();
  return true;
}

uint16_t TSequencer::CollectionPollStep() const {
  // No corrector read yet: none to know again.
  if (!identityToConfirm_ || state_.DeviceType() == 0) return 10;
  return state_.DeviceType() == kTypeCorrectorV3xx ? 1 : 0;
}

void TSequencer::CollectionStopped() {
  lineLost_ = false;
  silenceSaid_ = false;
  ForgetRepetition();
  expected_ = kNothingPending;
  proto_.BreakTransmit();
}

void TSequencer::CollectionLineBack(const std::string& port) {
  lineLost_ = false;
  identityToConfirm_ = true;
  Log(kLineBack, port);
  view_.SelectLastLogLine();
}

// The port refused a send or a read under the exchange (the protocol has
// stopped it): the reason is said in the log and the status bar, and the
// exchange ends as a failed one, with its buttons released.
void TSequencer::PortError(const std::string& reason) {
  // Whatever answers once the port is back may be another corrector.
  identityToConfirm_ = true;
  pendingWrite_ = 0;
  ForgetRepetition();
  const bool collection = CollectionLineFailed(kPortFailed, reason);
  if (!collection) Log(kPortFailed, reason);
  SayWriteStopped();
  const char* failed = Pick(kPortFailed, state_.Language);
  view_.SetStatusText(failed ? std::string(failed + 1) + reason : reason);
  state_.ExchangeStep = kIdleStep;
  expected_ = kNothingPending;
  view_.SetDown("adv_reload", false);
  view_.SetDown("adv_savedata", false);
  view_.ShowGauge(false);
  if (!collection) PollMissed();
  view_.SelectLastLogLine();
}

// A running collection whose poll could not be made says so and polls again
// at its next period, so it goes on once the port is back and never looks
// running while it has stopped.
void TSequencer::PollMissed() {
  if (!view_.IsDown("Start")) return;
  Log(kPollMissed);
  view_.EnableRepeatTimer();
}

namespace {
// Steps that start a write to the corrector: its settings, passwords and
// module (100, 1000), the method check (200), the composition block (300),
// the passport texts (1050), the clock (1150), and the rest of the
// window's write buttons. The reads (below 100), the adapter's own
// exchanges (900..999) and the read's end mark are not.
bool StartsCorrectorWrite(uint16_t step) {
  return step >= 100 && (step < 900 || step >= 1000) && step != kReadDoneStep && step != kIdleStep;
}
}  // namespace

uint16_t TSequencer::IdentificationStep() const { return state_.DeviceType() == kTypeCorrectorV3xx ? 1 : 0; }

void TSequencer::Begin() {
  NewRun();
  for (const auto& g : groups_) g->ExchangeStarted();
  // A silence is counted from the exchange's first request on.
  heardAt_ = platform::TimerNow();
  pendingWrite_ = 0;
  verdictInDoubt_ = false;
  verdictsAgain_ = 0;
  fieldsBeforeVerdict_ = SIZE_MAX;
  ForgetRepetition();
  const uint16_t step = state_.ExchangeStep;
  if (StartsCorrectorWrite(step) && readCut_) {
    // The last read was stopped for another corrector: what the window
    // shows is no read of this one, so nothing is written against it.
    Log(kDataNotRead);
    state_.ExchangeStep = kIdleStep;
    ReleaseWriteButtons();
    view_.SelectLastLogLine();
    return;
  }
  if (step != kIdleStep && !TakeAddress()) {
    state_.ExchangeStep = kIdleStep;
    ReleaseWriteButtons();
    PollMissed();
    view_.SelectLastLogLine();
    return;
  }
  if (StartsCorrectorWrite(step) && identityToConfirm_ && state_.DeviceType() != 0) {
    // Asked first; the answer decides (ConfirmWriteIdentity).
    pendingWrite_ = step;
    state_.ExchangeStep = IdentificationStep();
  } else if (step == 10 && view_.IsDown("Start")) {
    state_.ExchangeStep = CollectionPollStep();
  }
  Transf();
}

void TSequencer::Transf() {
  if (state_.DeviceType() == kTypeCorrectorV3xx) {
    if (TransfV3xx) TransfV3xx();
    return;
  }
  // The other sequencer binds its own handler; every call takes the event back.
  proto_.OnReceiveExecuted = [this](int16_t length, char* buffer) {
    ReceiveExecuted(length, reinterpret_cast<const uint8_t*>(buffer));
  };
  // Until a request goes out below, no answer is awaited, whatever step
  // ExchangeStep names already.
  expected_ = kNothingPending;
  for (;;) {
    if (!TakePassword() || !LinkReady()) return;
    view_.SetStatusText(std::string());
    const uint16_t step = state_.ExchangeStep;
    if (step == kIdleStep || step == kStayStep) break;
    TStepGroup* group = RequestOwner(step);
    if (!group) {
      state_.ExchangeStep = kIdleStep;
      break;
    }
    expected_ = kAnyLength;
    SetReadPoint(*group, step, [this] { Transf(); });
    const TRequestEnd end = group->Request(*this);
    if (end == TRequestEnd::Sent) {
      RequestOut(step);
      expected_ = AnswerAwaited();
    } else {
      expected_ = kNothingPending;
    }
    if (end == TRequestEnd::Again && state_.ExchangeStep != step) continue;
    // A skip that names its own step again would never end: idle instead.
    if (end == TRequestEnd::NoRequest || end == TRequestEnd::Again) state_.ExchangeStep = kIdleStep;
    break;
  }
  view_.SelectLastLogLine();
}

void TSequencer::ReceiveExecuted(int length, const uint8_t* data) {
  // Whatever it answers, the corrector answers: the line is late, not
  // silent.
  AnswerArrived();
  // An answer to no request (late, repeated, or after a request that was
  // never sent) is no step's answer: dropped.
  if (expected_ == kNothingPending) return;
  if (AnswerHeld([this, length, bytes = std::vector<uint8_t>(data, data + (data && length > 0 ? length : 0))] {
        ReceiveExecuted(length, bytes.data());
      }))
    return;
  view_.SetStatusText(std::string());
  TStepGroup* group = ReplyOwner(state_.ExchangeStep);
  if (!group) {
    expected_ = kNothingPending;
    state_.ExchangeStep = 0;
  } else if (length < 0 || (expected_ >= 0 && length != expected_)) {
    BadAnswer(length, expected_);
    view_.SelectLastLogLine();
    return;
  } else if (NoiseForVerdict(length, data)) {
    // The write goes once more; its own verdict decides.
    Transf();
    view_.SelectLastLogLine();
    return;
  } else {
    expected_ = kNothingPending;  // this answer is taken: a second one is not
    if (length == 1 && StartsCorrectorWrite(state_.ExchangeStep)) {
      fieldsBeforeVerdict_ = state_.WriteTally.Fields.size();
      // Its verdict came: the write is no longer out.
      state_.WriteTally.Sending.clear();
    }
    if (group->Reply(*this, length, data) == TReplyEnd::Return) return;
  }
  if (state_.ExchangeStep != 0) Transf();
  view_.SelectLastLogLine();
}

// An answer of another length than the request asked for is not the
// answer to it: nothing of it is stored and the sequence stops, so no image
// takes bytes from the wrong place. A running collection polls again at its
// next tick.
void TSequencer::BadAnswer(int length, int expected) {
  Log(kBadAnswer, std::to_string(length) + (Pick(kBadAnswerBytes, state_.Language)
                                                ? Pick(kBadAnswerBytes, state_.Language)
                                                : "") +
                      std::to_string(expected));
  SayWriteStopped();
  state_.ExchangeStep = kIdleStep;
  expected_ = kNothingPending;
  pendingWrite_ = 0;
  ForgetRepetition();
  view_.SetDown("adv_reload", false);
  view_.ShowGauge(false);
  // Perhaps another instrument answers: known again before the next record
  // or write.
  identityToConfirm_ = true;
  if (view_.IsDown("Start")) view_.EnableRepeatTimer();
}

bool TSequencer::NoiseForVerdict(int length, const uint8_t* data) {
  // The corrector says 0xFF for a value taken and 0x00 for one refused; line
  // noise that came just before the verdict is read in its place. Taken
  // for a refusal, it would stop the write saying the corrector refused a
  // value it may hold, so the write goes once more (a value written again
  // is the same value), a few times at most within the exchange.
  if (expected_ != 1 || length != 1 || !StartsCorrectorWrite(state_.ExchangeStep)) return false;
  if (data[0] == 0xFF || data[0] == 0x00 || verdictsAgain_ >= kMaxVerdictsAgain) return false;
  ++verdictsAgain_;
  char byte[8];
  std::snprintf(byte, sizeof byte, "0x%02X", data[0]);
  Log(kNoVerdict, byte);
  return true;
}

void TSequencer::ErrorMessage() {
  if (verdictInDoubt_ && verdictsAgain_ < kMaxVerdictsAgain) {
    verdictInDoubt_ = false;
    ++verdictsAgain_;
    Log(kVerdictInDoubt);
    return;
  }
  Log(kNoAccess);
  SayWriteStopped();
  state_.ExchangeStep = kIdleStep;
  view_.SetDown("adv_savedata", false);
}

void TSequencer::UnconfirmVerdictsInDoubt() {
  // The protocol tells at most the last verdict taken in doubt (the write
  // before took the verdict before's byte, its own came after it).
  SettingsWriteTally& tally = state_.WriteTally;
  const bool doubted = proto_.AnswersInDoubt() > 0 || proto_.VerdictShownInDoubt();
  if (!doubted || fieldsBeforeVerdict_ >= tally.Fields.size()) return;
  tally.Unconfirmed.assign(tally.Fields.begin() + long(fieldsBeforeVerdict_), tally.Fields.end());
  tally.Fields.resize(fieldsBeforeVerdict_);
}

void TSequencer::SayWriteStopped() {
  // A stop while the question after a write's time-out is out (the
  // corrector silent on it, the break): the verdict the line showed in
  // doubt meanwhile is no sure one either.
  if (proto_.VerdictShownInDoubt()) UnconfirmVerdictsInDoubt();
  writes::SayWriteStopped(state_.WriteTally, [this](const Text3& text, const std::string& tail) { Log(text, tail); });
}

}  // namespace setupdesk::sequencer
