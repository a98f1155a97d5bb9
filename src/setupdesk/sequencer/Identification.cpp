// The identification answer and its dispatch by device type, the module
// count and the repetition notice.
#include "link/protocol/ZerEdeQZ_K47.h"
#include "platform/Clock.h"
#include "platform/Convert.h"
#include "platform/FormatSettings.h"
#include "platform/WallClock.h"
#include "setupdesk/sequencer/Sequencer.h"
#include "setupdesk/sequencer/WriteStepHost.h"

namespace setupdesk::sequencer {

namespace {
constexpr Text3 kFound{"        Found ", "        Найден ", "        Знайден  "};
constexpr Text3 kFactoryNumber{"  зав. номер №0", "  зав. номер №0", "  фабр. номер №0"};
constexpr Text3 kIdentifier{"        Identificator: ", "        Идентификатор: ", "        Iдентифiкатор: "};
constexpr Text3 kStop{"        Stopped! Not supported ", "        Чтение остановлено! Не поддерживается.",
                      "        Читання припинено!  Не підтримуться."};
constexpr Text3 kDevice{nullptr, "        Найден  Корректор газа K47. зав. номер №0",
                        "        Знайден  Корректор газу K47. фабр. номер №0"};
constexpr Text3 kReading{"        Reading...  ", "        Выполняется  чтение данных...  ",
                         "        Викон. читання данних...  "};
constexpr const char* kV3xxStopLine = "        ------------------------";
constexpr Text3 kRepeat{" repeat network ", " повтор сетевого запроса ", " повтор запиту "};

constexpr Text3 kOtherCorrector{" Another instrument answers, the collection is stopped: read ",
                                " Отвечает другой прибор, сбор данных остановлен: прочитан ",
                                " Відповідає інший прилад, збір даних зупинено: прочитано "};
constexpr Text3 kAnswers{", answers ", ", отвечает ", ", відповідає "};
constexpr Text3 kOtherRefusesWrite{" Another instrument answers, nothing written: read ",
                                   " Отвечает другой прибор, ничего не записано: прочитан ",
                                   " Відповідає інший прилад, нічого не записано: прочитано "};
constexpr Text3 kTypedKept{"; the typed values are kept, read the corrector before writing",
                           "; введённые значения сохранены, прочитайте корректор перед записью",
                           "; введені значення збережено, прочитайте коректор перед записом"};
constexpr Text3 kSilence{" The corrector has not answered for longer than the collection's period; asked again at each period: ",
                         " Корректор не отвечает дольше периода сбора данных; опрос повторяется через период: ",
                         " Коректор не відповідає довше за період збору даних; опитування повторюється через період: "};
constexpr Text3 kSilenceEnded{" The corrector answers again; it is known again before the next record",
                              " Корректор снова отвечает; перед следующей записью он будет опознан",
                              " Коректор знову відповідає; перед наступним записом його буде впізнано"};
constexpr Text3 kRepetitions{" repetitions", " повторов", " повторів"};
constexpr Text3 kOtherStopsExchange{" Another instrument answers, the exchange is stopped: read ",
                                    " Отвечает другой прибор, обмен остановлен: прочитан ",
                                    " Відповідає інший прилад, обмін зупинено: прочитано "};
constexpr Text3 kReadNotTaken{"; what was read is not taken, read the corrector before writing",
                              "; прочитанное не принято, прочитайте корректор перед записью",
                              "; прочитане не прийнято, прочитайте коректор перед записом"};
constexpr Text3 kUnidentified{" The corrector does not answer who it is after a repetition, the exchange is stopped",
                              " Корректор не отвечает на опознание после повтора, обмен остановлен",
                              " Коректор не відповідає на впізнання після повтору, обмін зупинено"};
constexpr Text3 kOutOfTurn{" The corrector answered out of turn, the exchange is stopped",
                           " Корректор ответил не в очередь, обмен остановлен",
                           " Коректор відповів не в черзі, обмін зупинено"};
constexpr Text3 kTypedKeptOnly{"; the typed values are kept", "; введённые значения сохранены",
                               "; введені значення збережено"};
// The report pane of a read that stopped before its end: the lines that said
// it is reading give way to this one.
constexpr Text3 kReadNotWhole{"        The read is stopped, the corrector is not read whole",
                              "        Чтение остановлено, корректор не прочитан полностью",
                              "        Читання припинено, коректор не прочитано повністю"};
constexpr Text3 kNoAnswerInTime{
    " The corrector answers who it is but not the request within the time-out, the exchange is stopped: "
    "raise the time-out",
    " Корректор отвечает на опознание, но не на запрос за время ожидания, обмен остановлен: "
    "увеличьте время ожидания",
    " Коректор відповідає на впізнання, але не на запит за час очікування, обмін зупинено: "
    "збільште час очікування"};

// Requests that only read: the read's (below 100; the collection's poll
// among them), the method check's result (201) and the module's control
// sum (1012). A copy of one changes nothing in any corrector.
bool OnlyReads(uint16_t step) { return step < 100 || step == 201 || step == 1012; }
// The adapter's own exchanges, at the adapter's address.
bool AdapterStep(uint16_t step) { return step >= 900 && step < 1000; }

std::string Signed(uint32_t value) { return std::to_string(static_cast<int32_t>(value)); }

// An instrument as the identification names it: its kind, firmware and serial.
std::string Named(const SIDDevice& id) {
  const char* kind = id.TypeDevice == kTypeR80              ? "R80"
                     : id.TypeDevice == kTypeR80M           ? "R80M"
                     : id.TypeDevice == kTypeCorrectorV3xx  ? "K47 ver. < 4.xx"
                     : id.TypeDevice == kTypeCorrector4xx   ? "K47"
                                                            : "???????????";
  return std::string(kind) + " v." + platform::FloatToStrFixed(id.VersionDevice / 100.0L, 8, 2) + " №" +
         Signed(id.SerialDevice);
}

// The corrector read and the instrument that answers in its place, and the
// tail of the line (`tail`), in `language`.
std::string ReadAndAnswering(const SIDDevice& read, const SIDDevice& id, uint16_t language, const Text3& tail) {
  const char* answers = Pick(kAnswers, language);
  const char* end = Pick(tail, language);
  return Named(read) + (answers ? answers : "") + Named(id) + (end ? end : "");
}
constexpr Text3 kNoTail{"", "", ""};

}  // namespace

bool TSequencer::ConfirmWriteIdentity(const SIDDevice& id) {
  if (pendingWrite_ == 0 || state_.ExchangeStep != IdentificationStep()) return false;
  const uint16_t write = pendingWrite_;
  pendingWrite_ = 0;
  const SIDDevice& read = state_.DeviceIdentity;
  if (SameInstrument(read, id)) {
    identityToConfirm_ = false;
    state_.ExchangeStep = write;
    Transf();
    return true;
  }
  // Nothing typed for the corrector read goes to another: the write ends
  // before its first frame, the typed values stay for the operator, and
  // the next write asks again.
  Log(kOtherRefusesWrite, ReadAndAnswering(read, id, state_.Language, kTypedKept));
  state_.ExchangeStep = kIdleStep;
  ReleaseWriteButtons();
  view_.ShowGauge(false);
  view_.SelectLastLogLine();
  return true;
}

void TSequencer::ReleaseWriteButtons() {
  view_.SetDown("adv_savedata", false);
  for (const char* button : {"adv_savedata", "adv_st_meth", "adv_cort_buttom"}) view_.SetEnabled(button, true);
}

bool TSequencer::AsksAfterRepetition(uint16_t step) const {
  // No corrector read yet: none to compare with. The identification is the
  // question itself; the adapter is no corrector.
  return state_.DeviceType() != 0 && step != kIdleStep && step != IdentificationStep() && !AdapterStep(step);
}

void TSequencer::ForgetRepetition() {
  sentStep_ = kIdleStep;
  repeated_ = false;
  asking_ = false;
  held_ = nullptr;
  writesAgain_ = 0;
  asksAgain_ = 0;
}

bool TSequencer::AnswerHeld(std::function<void()> take) {
  if (!repeated_) {
    // The request's own answer, with no repetition before it: taken.
    writesAgain_ = 0;
    return false;
  }
  held_ = std::move(take);
  AskWhoAnswers();
  return true;
}

void TSequencer::AskWhoAnswers() {
  asking_ = true;
  asksAgain_ = 0;
  // Its answer comes to ReceivedIDDevice; no other answer is taken meanwhile.
  proto_.GetDeviceID();
}

bool TSequencer::ConfirmAfterRepetition(const SIDDevice& id) {
  if (!asking_) return false;
  asking_ = false;
  repeated_ = false;
  // The line answers again: the repetition's notice no longer stands.
  view_.SetStatusText(std::string());
  std::function<void()> take = std::move(held_);
  held_ = nullptr;
  const SIDDevice& read = state_.DeviceIdentity;
  if (!SameInstrument(read, id)) {
    StopForAnother(id);
    return true;
  }
  // The corrector read: the step goes on where it stood.
  if (take) {
    take();
    return true;
  }
  if (proto_.VerdictShownInDoubt()) {
    // A verdict came while the question was out that may have been the
    // write before's own: the one taken for it was no sure one. Nothing
    // more is written on it; the stop says that field not confirmed.
    LineOutOfTurn();
    return true;
  }
  if (++writesAgain_ > kMaxWritesAgain) {
    // Known each time, answering never: resent without end it would never stop.
    Log(kNoAnswerInTime);
    SayWriteStopped();
    ForgetRepetition();
    state_.ExchangeStep = kIdleStep;
    ReleaseWriteButtons();
    view_.ShowGauge(false);
    view_.SelectLastLogLine();
    return true;
  }
  // The write goes out again, built afresh (a clock as it stands now).
  state_.ExchangeStep = sentStep_;
  Transf();
  return true;
}

void TSequencer::StopForAnother(const SIDDevice& id) {
  const SIDDevice& read = state_.DeviceIdentity;
  if (view_.IsDown("Start")) {
    // The collection's poll: nothing of it is shown or written.
    ForgetRepetition();
    state_.ExchangeStep = kIdleStep;
    expected_ = kNothingPending;
    pendingWrite_ = 0;
    view_.ShowGauge(false);
    Log(kOtherCorrector, ReadAndAnswering(read, id, state_.Language, kNoTail));
    lineLost_ = false;
    view_.StopCollection();
    view_.SelectLastLogLine();
    return;
  }
  StopExchange(kOtherStopsExchange, ReadAndAnswering(read, id, state_.Language, kNoTail), kTypedKept);
}

void TSequencer::StopUnidentified() {
  // Its copies would go on without end.
  proto_.BreakTransmit();
  identityToConfirm_ = true;
  StopExchange(kUnidentified, std::string(), kTypedKeptOnly);
}

void TSequencer::LineOutOfTurn() {
  const uint16_t step = sentStep_ != kIdleStep ? sentStep_ : state_.ExchangeStep;
  if (step == kIdleStep) return;
  NewRun();
  identityToConfirm_ = true;
  if (view_.IsDown("Start")) {
    // The collection's poll: nothing of it is written; the next period
    // polls again.
    Log(kOutOfTurn);
    ForgetRepetition();
    state_.ExchangeStep = kIdleStep;
    expected_ = kNothingPending;
    view_.ShowGauge(false);
    view_.EnableRepeatTimer();
    view_.SelectLastLogLine();
    return;
  }
  sentStep_ = step;
  // A write's verdict the line showed in doubt is said as not confirmed.
  UnconfirmVerdictsInDoubt();
  StopExchange(kOutOfTurn, std::string(), kTypedKeptOnly);
}

void TSequencer::StopExchange(const Text3& why, const std::string& detail, const Text3& writeTail) {
  const uint16_t step = sentStep_;
  ForgetRepetition();
  state_.ExchangeStep = kIdleStep;
  expected_ = kNothingPending;
  pendingWrite_ = 0;
  view_.ShowGauge(false);
  if (step < 100) {
    // What the read put into the window is not the corrector's read: no
    // write goes out until one ends, and the pane no longer says it reads.
    const char* tail = Pick(kReadNotTaken, state_.Language);
    Log(why, detail + (tail ? tail : ""));
    state_.DeviceDataRead = false;
    readCut_ = true;
    view_.SetDown("adv_reload", false);
    view_.ClearReport();
    Report(kReadNotWhole);
  } else {
    const char* tail = Pick(writeTail, state_.Language);
    Log(why, detail + (tail ? tail : ""));
    SayWriteStopped();
    ReleaseWriteButtons();
    if (WriteControls* controls = view_.ParameterControls()) controls->RunUploadTimer(false);
  }
  view_.SelectLastLogLine();
}

bool TSequencer::ConfirmCollectionIdentity(const SIDDevice& id) {
  if (!identityToConfirm_ || !view_.IsDown("Start")) return false;
  identityToConfirm_ = false;
  const SIDDevice& read = state_.DeviceIdentity;
  if (SameInstrument(read, id)) {
    state_.ExchangeStep = 10;  // the poll
    Transf();
    return true;
  }
  // Another instrument's answers are no figures of this one: nothing of them
  // is written, and the collection ends saying who was read and who answers.
  Log(kOtherCorrector, ReadAndAnswering(read, id, state_.Language, kNoTail));
  state_.ExchangeStep = kIdleStep;
  lineLost_ = false;
  view_.StopCollection();
  view_.SelectLastLogLine();
  return true;
}

bool TSequencer::IdentificationAwaited() const {
  return asking_ || (sentStep_ == IdentificationStep() && state_.ExchangeStep == sentStep_);
}

void TSequencer::ReceivedIDDevice(const SIDDevice& id) {
  // Awaited or not, the corrector answers.
  AnswerArrived();
  // After a stop (or a copy of an answer already taken) nobody waits for
  // it: taken, it would start a read of whoever answered.
  if (!IdentificationAwaited()) return;
  if (ConfirmAfterRepetition(id)) return;
  // Taken once: a second copy is awaited by nobody.
  sentStep_ = kIdleStep;
  if (ConfirmWriteIdentity(id) || ConfirmCollectionIdentity(id)) return;
  view_.SetVisible("Panel10", false);
  view_.SetEnabled("adv_port", false);
  view_.SetDown("SpeedButton8", false);

  const uint16_t type = id.TypeDevice;
  const uint16_t language = state_.Language;
  std::string name = "???????????";
  const char* stop = Pick(kStop, language);
  if (type == kTypeR80) {
    name = "R80";
  } else if (type == kTypeR80M) {
    name = "R80M";
  } else if (type == kTypeCorrectorV3xx) {
    name = "K47 ver. < 4.xx";
    stop = kV3xxStopLine;
  }
  const std::string identifier =
      Signed(id.IDDevice) + " v." + platform::FloatToStrFixed(id.VersionDevice / 100.0L, 8, 2);
  const std::string factory = Signed(id.SerialDevice);
  if (type != kTypeCorrector4xx && language <= 2) {
    Report(kFound, name + Pick(kFactoryNumber, language) + factory);
    Report(kIdentifier, identifier);
    view_.AddReportLine(stop);
  }
  if (type == kTypeR80 || type == kTypeR80M) return;

  view_.ClearReport();
  if (language == 1 || language == 2) Report(kDevice, factory);
  Report(kIdentifier, identifier);
  Report(kReading);

  state_.DeviceIdentity.IDDevice = id.IDDevice;
  state_.DeviceIdentity.SerialDevice = id.SerialDevice;
  state_.DeviceIdentity.TypeDevice = id.TypeDevice;
  state_.DeviceIdentity.VersionDevice = id.VersionDevice;
  state_.DeviceIdentity.ConditionDevice = id.ConditionDevice;
  // The read starts from this answer: the corrector on the line is the one read.
  identityToConfirm_ = false;

  if (type == kTypeCorrectorV3xx) {
    view_.ClearReport();
    state_.ExchangeStep = 2;
    if (TransfV3xx) TransfV3xx();
    return;
  }
  // A type that is not a two-module corrector gets a module count of 0 from
  // the protocol and the read ends there.
  state_.ExchangeStep = 1;
  Transf();
}

void TSequencer::ReceiveModuleCounter(int count) {
  AnswerArrived();
  // Only the read's module-count step waits for it (not after a stop).
  if (state_.ExchangeStep != 1 || state_.DeviceType() == kTypeCorrectorV3xx) return;
  if (AnswerHeld([this, count] { ReceiveModuleCounter(count); })) return;
  if (count == 1) {
    state_.ExchangeStep = 2;
    view_.SetEnabled("SelectDev2", false);
    view_.SetDown("SelectDev1", true);
    state_.ModuleIndex = 0;
    state_.BusModule = 0;
    Transf();
  } else if (count == 2) {
    state_.ExchangeStep = 2;
    view_.SetEnabled("SelectDev2", true);
    Transf();
  } else if (count != 0) {
    Transf();  // asks for the count again
  } else {
    view_.AddLogLine(" модулей не найдено ");
    view_.SelectLastLogLine();
    state_.ExchangeStep = kIdleStep;
  }
}

void TSequencer::Repetition(int) {
  // A silence long enough to need a repetition may hide a change of
  // corrector: the next record or write asks who answers.
  identityToConfirm_ = true;
  // A late frame of the repeated request may still come: a refusal byte
  // from here on is not sure (ErrorMessage).
  verdictInDoubt_ = true;
  ++silentTries_;
  if (const char* text = Pick(kRepeat, state_.Language))
    view_.SetStatusText(platform::DateTimeToStr(platform::Now()) + text);
  // A running collection says a silence longer than its period once, and
  // stops asking again within the period: resent without end, a poll
  // would never end. Its next period asks who answers first. A silence is
  // one: the repetitions since the corrector last answered anything (an
  // answer taken, dropped as late or held) span the period, and nothing of
  // it has come for the period. A line whose answers come late is no
  // silent one.
  const int period = view_.CollectionPeriodMs();
  const bool silentForPeriod =
      int64_t(silentTries_) * proto_.GetTimeOut() >= period &&
      platform::TimerNow() - heardAt_ >= platform::ScaledInterval(period);
  if (view_.IsDown("Start") && period > 0 && silentForPeriod) {
    if (!silenceSaid_) {
      silenceSaid_ = true;
      const char* repetitions = Pick(kRepetitions, state_.Language);
      Log(kSilence, std::to_string(silentTries_) + (repetitions ? repetitions : ""));
      view_.SelectLastLogLine();
    }
    proto_.BreakTransmit();
    state_.ExchangeStep = kIdleStep;
    expected_ = kNothingPending;
    ForgetRepetition();
    view_.EnableRepeatTimer();
    return;
  }
  // The identification asked after a repetition goes out again as it is, a
  // few times: a corrector that never says who it is ends the exchange (a
  // running collection stops asking at its period, above).
  if (asking_) {
    if (++asksAgain_ > kMaxAsksAgain && !view_.IsDown("Start")) StopUnidentified();
    return;
  }
  if (!AsksAfterRepetition(sentStep_)) return;
  repeated_ = true;
  // A read's copy goes out; its answer waits for the identification (AnswerHeld).
  if (OnlyReads(sentStep_)) return;
  // A write's copy would reach whoever is on the line now: who it is is
  // asked first, and the copy never leaves.
  proto_.BreakTransmit();
  AskWhoAnswers();
}

void TSequencer::AnswerArrived() {
  silentTries_ = 0;
  heardAt_ = platform::TimerNow();
  if (!silenceSaid_) return;
  silenceSaid_ = false;
  Log(kSilenceEnded);
  view_.SelectLastLogLine();
}

}  // namespace setupdesk::sequencer
