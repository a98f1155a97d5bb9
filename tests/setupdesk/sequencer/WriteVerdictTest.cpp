// A write on a line whose answers come late: the passport texts and DN
// written ("Записать" on the administrator's page), the write's first
// acknowledgement lost, and the identification the sequencer then asks
// answered just past the 1 s time-out, each copy, so the resend's frame
// lands on the next write. The corrector took every write: the window never
// says "Неверен пароль", every text and DN reach the corrector, and the
// write ends saying so; with and without echo, on the test's clock. A
// write that stops midway says which fields the corrector took; a verdict
// the corrector sends twice lends nothing to the next write; line noise
// read in a verdict's place is no refusal.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "link/LineSettled.h"
#include "link/LinkTestSupport.h"
#include "setupdesk/sequencer/SequencerFixture.h"
#include "setupdesk/sequencer/WriteStepsFixture.h"

namespace {

constexpr int kTimeOutMs = 1000;
constexpr uint8_t kIdentify = 0x0F;
const std::string kNoAccess = " Нет доступа: Неверен пароль. ";
const std::string kTextsWritten = " Описание записано ";

// The administrator's page typed, a line with or without echo.
struct AdminPage : seqtest::Sequencer {
  linktest::DrivenClock clock;
  writetest::Screen screen;

  explicit AdminPage(bool echo) {
    Slave().SetEcho(echo);
    proto.Receiving_back = echo;
    ReadFirmware4xxCorrector(kTimeOutMs);
    view.texts["passwdText"] = "12345";
    view.controls = &screen;
    screen.texts["adv_counter_str"] = "G25";
    screen.texts["adv_boss_str"] = "Иванов";
    screen.texts["adv_user_str"] = "Петров";
    screen.texts["adv_name_object_str"] = "Горгаз";
    screen.texts["adv_addr_object_str"] = "Ленина, 1";
    screen.texts["adv_dn_set"] = "80";
    clock.Follow([this] { return Slave().NextDue(); }, [this](int64_t t) { Slave().ReachTime(t); });
  }
  bool RunOut() {
    return clock.RunUntilIdle([&] { return linktest::LineSettled(link, *device); }, 600000, 60000);
  }
  // The accepted variable writes the corrector got, by variable.
  std::vector<uint8_t> AcceptedVariables() {
    std::vector<uint8_t> out;
    model->Change([&] {
      for (const auto& c : model->Commands)
        if (c.accepted) out.push_back(c.variable);
    });
    return out;
  }
  // The corrector's verdicts on the writes it got, in order.
  std::vector<bool> Verdicts() {
    std::vector<bool> out;
    model->Change([&] {
      for (const auto& c : model->Commands) out.push_back(c.accepted);
    });
    return out;
  }
  // The line a stopped write says (empty: none).
  std::string StopLine() const {
    for (const std::string& l : view.log)
      if (l.rfind(" Запись остановлена", 0) == 0) return l;
    return std::string();
  }
};

struct WriteVerdict : AdminPage, ::testing::WithParamInterface<bool> {
  WriteVerdict() : AdminPage(GetParam()) {}
};

TEST_P(WriteVerdict, ALateIdentificationIsNeverTakenForTheWritesVerdict) {
  // The first write's acknowledgement lost; both copies of the
  // identification asked then answered 1.05 s after each came.
  Slave().InjectFault(sim::Fault::Drop());
  Slave().InjectFault(sim::Fault::LateBy(kTimeOutMs + 50).Times(2).ForCode(kIdentify));
  state.ExchangeStep = 1050;
  seq->Begin();
  ASSERT_TRUE(RunOut()) << LogText();
  EXPECT_EQ(Said(kNoAccess), 0u) << LogText();
  EXPECT_EQ(Said(kTextsWritten), 1u) << LogText();
  // Five texts (variable 248, the first possibly twice) and DN (55).
  const std::vector<uint8_t> accepted = AcceptedVariables();
  EXPECT_GE(std::count(accepted.begin(), accepted.end(), 248), 5) << LogText();
  EXPECT_EQ(std::count(accepted.begin(), accepted.end(), 55), 1) << LogText();
}

// A refusal of the fourth text: the write stops saying the refusal and the
// three texts the corrector took before it.
TEST_P(WriteVerdict, AWriteRefusedMidwaySaysWhatTheCorrectorTook) {
  model->Change([&] { model->RefusedWrites = {4}; });
  state.ExchangeStep = 1050;
  seq->Begin();
  ASSERT_TRUE(RunOut()) << LogText();
  EXPECT_EQ(Said(kNoAccess), 1u) << LogText();
  EXPECT_EQ(Said(kTextsWritten), 0u) << LogText();
  EXPECT_EQ(StopLine(), " Запись остановлена; корректор принял только: тип счётчика газа, представитель поставщика, "
                        "представитель потребителя")
      << LogText();
  EXPECT_EQ(state.ExchangeStep, 0xFFFF);
}

// A corrector that answers a write twice: the first text's 0xFF comes again
// 50 ms behind itself, while the second text is on its way, and the
// corrector takes 200-250 ms to answer each request; the third text (the
// consumer's representative) is refused. The duplicate is no verdict of the
// second write: the tally names exactly the two texts the corrector took,
// the refusal is said for the third, and nothing goes out after it (the
// enterprise name is never sent).
TEST_P(WriteVerdict, AWriteAnsweredTwiceLendsNoVerdictToTheNext) {
  constexpr uint8_t kSetVariable = 0x95;
  Slave().SetTurnaround(200, 250, 7);
  Slave().InjectFault(sim::Fault::Twice(50).ForCode(kSetVariable));
  model->Change([&] { model->RefusedWrites = {3}; });
  state.ExchangeStep = 1050;
  seq->Begin();
  ASSERT_TRUE(RunOut()) << LogText();
  EXPECT_EQ(Said(kNoAccess), 1u) << LogText();
  EXPECT_EQ(Said(kTextsWritten), 0u) << LogText();
  EXPECT_EQ(StopLine(), " Запись остановлена; корректор принял только: тип счётчика газа, представитель поставщика")
      << LogText();
  // Three writes, each once: accepted, accepted, refused.
  EXPECT_EQ(Verdicts(), (std::vector<bool>{true, true, false})) << LogText();
  // The duplicate did come, and each write went after the verdict of the
  // one before: the second write's own and the refusal follow it.
  EXPECT_EQ(Slave().Frames(sim::LogEntry::kToMaster), (std::vector<sim::Bytes>{{0xFF}, {0xFF}, {0xFF}, {0x00}}));
  EXPECT_EQ(state.ExchangeStep, 0xFFFF);
}

// The writes stop while a write is out, its verdict not come: the stop
// button pressed as the corrector works on the third text, or the corrector
// silent on it from then on (its copies and the questions between them
// unanswered until the sequencer gives up). The corrector may have taken
// that text, so the stop says it as not confirmed after the two it took, in
// the window's language; never as taken, never left unsaid.
struct StopWithAWriteOutCase {
  const char* name;
  bool button;   // the stop button; else the corrector falls silent
  int language;  // 0 en, 1 ru, 2 uk
  const char* stop;
};

void PrintTo(const StopWithAWriteOutCase& c, std::ostream* out) { *out << c.name; }

const StopWithAWriteOutCase kStopWithAWriteOutCases[] = {
    {"TheStopButton", true, 1,
     " Запись остановлена; корректор принял только: тип счётчика газа, представитель поставщика; не подтверждено: "
     "представитель потребителя"},
    {"TheStopButtonInEnglish", true, 0,
     " The write stopped; the corrector took only: gas meter type, supplier's representative; not confirmed: "
     "consumer's representative"},
    {"TheStopButtonInUkrainian", true, 2,
     " Запис зупинено; коректор прийняв лише: тип лічильника газу, представник постачальника; не підтверджено: "
     "представник споживача"},
    {"ASilence", false, 1,
     " Запись остановлена; корректор принял только: тип счётчика газа, представитель поставщика; не подтверждено: "
     "представитель потребителя"},
};

struct WriteStopOut : AdminPage, ::testing::WithParamInterface<std::tuple<StopWithAWriteOutCase, bool>> {
  WriteStopOut() : AdminPage(std::get<1>(GetParam())) {}
  size_t CommandsGot() {
    size_t n = 0;
    model->Change([&] { n = model->Commands.size(); });
    return n;
  }
};

TEST_P(WriteStopOut, AWriteOutWhenTheWritesStopIsSaidNotConfirmed) {
  const StopWithAWriteOutCase& c = std::get<0>(GetParam());
  Slave().SetTurnaround(200, 250, 7);
  if (!c.button) Slave().InjectFault(sim::Fault::Drop().Times(1000).ForCode(0x95).After(2));
  state.Language = c.language;
  state.ExchangeStep = 1050;
  seq->Begin();
  if (c.button) {
    // The corrector has the third text and answers it in 200-250 ms.
    ASSERT_TRUE(clock.RunUntil([&] { return CommandsGot() == 3; },
                               [&] { return linktest::LineSettled(link, *device); }, 600000, 60000))
        << LogText();
    seq->SpeedButton7Click();
  }
  ASSERT_TRUE(RunOut()) << LogText();
  std::string stop;
  for (const std::string& l : view.log)
    if (l.find(" остановлена") != std::string::npos || l.find(" stopped") != std::string::npos ||
        l.find(" зупинено") != std::string::npos)
      stop = l;
  EXPECT_EQ(stop, c.stop) << LogText();
  EXPECT_EQ(Said(kTextsWritten), 0u) << LogText();
}

// A good frame of another command (the corrector's late identification)
// before a write's verdict, 40 ms ahead of it or right before it in one
// write: it is no verdict and no failure of the write. The write goes once
// and its own verdict decides: the page ends written, or stops at the
// refusal naming the fields taken before it.
struct ForeignBeforeVerdictCase {
  const char* name;
  int before;                // the write (0-based) whose verdict the frame precedes
  int aheadMs;
  std::set<size_t> refused;  // the corrector's places of refused writes
  const char* stop;          // the stop's line (nullptr: the page ends written)
  std::vector<bool> verdicts;
};

void PrintTo(const ForeignBeforeVerdictCase& c, std::ostream* out) { *out << c.name; }

const ForeignBeforeVerdictCase kForeignBeforeVerdictCases[] = {
    {"AheadOfAnAcceptance", 1, 40, {}, nullptr, {true, true, true, true, true, true}},
    {"InOneWriteWithAnAcceptance", 3, 0, {}, nullptr, {true, true, true, true, true, true}},
    {"AheadOfARefusal", 2, 40, {3}, " Запись остановлена; корректор принял только: тип счётчика газа, представитель поставщика",
     {true, true, false}},
};

struct WriteForeignFrame : AdminPage,
                           ::testing::WithParamInterface<std::tuple<ForeignBeforeVerdictCase, bool>> {
  WriteForeignFrame() : AdminPage(std::get<1>(GetParam())) {}
};

TEST_P(WriteForeignFrame, NoWriteGoesTwiceForAFrameThatIsNotItsVerdict) {
  const ForeignBeforeVerdictCase& c = std::get<0>(GetParam());
  // The corrector answers at once; the verdict behind the frame comes
  // `aheadMs` after the frame.
  Slave().InjectFault(sim::Fault::OtherAnswerFirst(kIdentify, {}, c.aheadMs).ForCode(0x95).After(c.before));
  model->Change([&] { model->RefusedWrites = c.refused; });
  state.ExchangeStep = 1050;
  seq->Begin();
  ASSERT_TRUE(RunOut()) << LogText();
  // Each write once, in order, with the corrector's verdict on it.
  EXPECT_EQ(Verdicts(), c.verdicts) << LogText();
  EXPECT_EQ(Said(kTextsWritten), c.stop ? 0u : 1u) << LogText();
  EXPECT_EQ(Said(kNoAccess), c.stop ? 1u : 0u) << LogText();
  EXPECT_EQ(StopLine(), c.stop ? c.stop : "") << LogText();
}

// What a duplicate costs: the page written over and over at 9600 to a
// corrector that answers in 200-250 ms, the second time with its first 0xFF
// answered twice. On the test's clock, the page answered twice takes at
// most one question more than the clean page before it and sends no frame
// more, and the clean pages after it take no turnaround more per write (a
// line that answered twice once is no slower for good).
TEST_P(WriteVerdict, ADuplicateCostsAPageAtMostOneQuestion) {
  constexpr int64_t kQuestionMs = 330;  // one exchange at 9600
  Slave().SetTurnaround(200, 250, 7);
  std::vector<int64_t> took;
  for (int page = 0; page < 4; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    if (page == 1) Slave().InjectFault(sim::Fault::Twice(50).ForCode(0x95));
    const int64_t start = clock.Now();
    const size_t frames = FramesSent();
    state.ExchangeStep = 1050;
    seq->Begin();
    ASSERT_TRUE(clock.RunUntil([&] { return state.ExchangeStep == 1056; },
                               [&] { return linktest::LineSettled(link, *device); }, 600000, 60000))
        << LogText();
    took.push_back(clock.Now() - start);
    EXPECT_EQ(FramesSent() - frames, 6u);
    ASSERT_TRUE(RunOut());
  }
  EXPECT_EQ(Said(kTextsWritten), 4u) << LogText();
  for (size_t page = 1; page < took.size(); ++page) EXPECT_LE(took[page], took[0] + kQuestionMs) << "page " << page;
}

// Line noise right before a write's verdict, in the same burst: the
// configurator reads the first byte as the verdict. Only 0xFF is "taken" and
// the corrector refuses with 0x00; a byte that is neither is no word of the
// corrector, so it is no refusal: the write goes once more and the
// corrector's own verdict decides. A noise byte that is a verdict's byte
// cannot be told from one: 0x00 stops the write as a refusal, and the stop
// names only the fields whose 0xFF came (the corrector took one more, which
// the operator finds by reading it again); never a field the corrector did
// not take.
struct NoiseCase {
  const char* name;
  sim::Bytes noise;
  int before;            // the write (0-based) whose verdict the noise precedes
  std::set<size_t> refused;  // the corrector's places of refused writes
  bool written;          // the page ends written
  const char* stop;      // else the stop's line
  std::vector<bool> verdicts;  // the corrector's verdicts, in order
  size_t noiseSaid;            // lines that say a verdict was taken for noise
  // Else the noise goes before the `questionNoise`th answer to the question
  // of who answers (1: the first), asked while the verdict of write
  // `before` is `lateMs` late.
  int questionNoise = 0;
  int lateMs = 0;
  int turnLo = 60, turnHi = 120;
};

void PrintTo(const NoiseCase& c, std::ostream* out) { *out << c.name; }

const NoiseCase kNoiseCases[] = {
    {"NoiseBeforeAnAcceptance", {0x37}, 0, {}, true, nullptr, {true, true, true, true, true, true, true}, 1},
    {"LongerNoiseBeforeAnAcceptance", {0x37, 0x5A, 0x12, 0x81}, 4, {}, true, nullptr,
     {true, true, true, true, true, true, true}, 1},
    {"NoiseBeforeARefusal", {0x37, 0x12}, 2, {3, 4}, false,
     " Запись остановлена; корректор принял только: тип счётчика газа, представитель поставщика",
     {true, true, false, false}, 1},
    {"ARefusalByteOfNoise", {0x00}, 1, {}, false, " Запись остановлена; корректор принял только: тип счётчика газа",
     {true, true}, 0},
    // A corrector of 242-265 ms whose third verdict comes three time-outs
    // late: the question is asked three times, the first answer taken and
    // the write sent again; the third answer, noise in front of it, comes
    // a few milliseconds after the write left. That noise is no verdict of
    // the write (its own cannot come so soon): the write goes once more
    // only after the question, never twice in a row.
    {"NoiseBeforeALateQuestionsAnswerRightAfterTheWrite", {0x37, 0xD8, 0x0B, 0x7C, 0x63}, 2, {}, true, nullptr,
     {true, true, true, true, true, true, true}, 0, 3, 3180, 242, 265},
};

struct WriteNoise : AdminPage, ::testing::WithParamInterface<std::tuple<NoiseCase, bool>> {
  WriteNoise() : AdminPage(std::get<1>(GetParam())) {}
};

TEST_P(WriteNoise, NoiseIsNoRefusalAndNoFieldIsNamedTheCorrectorDidNotTake) {
  const NoiseCase& c = std::get<0>(GetParam());
  Slave().SetTurnaround(c.turnLo, c.turnHi, 3);
  if (c.questionNoise > 0) {
    Slave().InjectFault(sim::Fault::LateBy(c.lateMs).ForCode(0x95).After(c.before));
    Slave().InjectFault(sim::Fault::Garbage(c.noise).ForCode(kIdentify).After(c.questionNoise - 1));
  } else {
    Slave().InjectFault(sim::Fault::Garbage(c.noise).ForCode(0x95).After(c.before));
  }
  model->Change([&] { model->RefusedWrites = c.refused; });
  state.ExchangeStep = 1050;
  seq->Begin();
  ASSERT_TRUE(RunOut()) << LogText();
  EXPECT_EQ(Said(kTextsWritten), c.written ? 1u : 0u) << LogText();
  EXPECT_EQ(Said(kNoAccess), c.written ? 0u : 1u) << LogText();
  EXPECT_EQ(StopLine(), c.stop ? c.stop : "") << LogText();
  EXPECT_EQ(Verdicts(), c.verdicts) << LogText();
  EXPECT_EQ(Said(" Ответ на запись не является ни согласием корректора (0xFF), ни отказом (0x00)"), c.noiseSaid)
      << LogText();
}

// The administrator's page to a corrector that answers in 200-250 ms: the
// first text's 0xFF answered twice (the duplicate 20-200 ms behind), the
// second text's verdict late (0.5-4 x the time-out, or a little), and a
// refusal among the writes (or a later write answered twice, the one after
// it a little late). The page ends written, or stopped at a refusal,
// or stopped as a failure said as one; its stop line names as taken only
// fields whose own verdict was 0xFF, in order, and a field whose verdict
// the line showed in doubt is said as not confirmed; no write goes again
// but at a time-out.
struct DuplicateLateCase {
  const char* name;
  int dupMs;
  int lateMs;
  std::set<size_t> refused;  // the corrector's places of refused writes
  int turnLo = 200, turnHi = 250;
  bool questionsUnanswered = false;  // the corrector never says who it is
  int after = 0;  // the write answered twice, from 0 (the next one late, where lateMs)
};

void PrintTo(const DuplicateLateCase& c, std::ostream* out) { *out << c.name; }

const DuplicateLateCase kDuplicateLateCases[] = {
    {"DuplicateBeforeItsTurnHalfATimeOutLate", 30, kTimeOutMs / 2, {}},
    {"DuplicateLateTwoTimeOuts", 120, 2 * kTimeOutMs, {}},
    {"DuplicateLateFourTimeOutsRefusalAfter", 180, 4 * kTimeOutMs, {4}},
    {"DuplicateThenTheLateOneRefused", 50, kTimeOutMs * 3 / 4, {2}},
    {"DuplicateThenARefusalLateAfterTheNextTurn", 100, 160, {2}, 60, 80},
    {"DuplicateThenARefusalLateBeforeTheNextTurn", 100, 120, {2}, 60, 80},
    // A quick corrector (32-34 ms): the duplicate comes well past the
    // second write's turn and is taken for its verdict; the second write's
    // own refusal comes two time-outs late, with the third write's 0xFF
    // behind it, while the question of who answers is out (the third
    // write's time-out). The second text was refused: the page neither
    // ends written nor names it taken.
    {"DuplicatePastItsTurnThenARefusalLateWhileAQuestionIsOut", 146, 2190, {2}, 32, 34},
    // The same, the question never answered: the writes stop for it, and
    // the second text is not named taken either.
    {"DuplicatePastItsTurnThenARefusalLateWhileAQuestionGoesUnanswered", 146, 2190, {2}, 32, 34, true},
    // The address's 0xFF answered twice, the duplicate as late as the
    // corrector answers (80 ms) and taken for the last write's (DN)
    // verdict after two bytes' quiet; DN's own refusal comes 10 ms past
    // that, right behind it, with no write after it to show it on. The page
    // ended said written, DN refused.
    {"DuplicateTakenForTheLastWriteItsRefusalRightBehind", 87, 90, {6}, 80, 80, false, 4},
    // The refusal and the third write's 0xFF behind it come sooner: after
    // the third write's time-out, before the question has left (in the
    // few milliseconds it waits to go). They are looked at as the
    // question's own window would: the second text is not named taken.
    {"DuplicatePastItsTurnThenARefusalLateBeforeTheQuestionLeaves", 146, 1152, {2}, 32, 34},
    {"DuplicatePastItsTurnThenARefusalLateBeforeAQuestionThatGoesUnanswered", 146, 1152, {2}, 32, 34, true},
};

struct WriteDuplicateLate : AdminPage, ::testing::WithParamInterface<std::tuple<DuplicateLateCase, bool>> {
  WriteDuplicateLate() : AdminPage(std::get<1>(GetParam())) {}
};

// The page's fields in the order written, as a stop names them.
const std::vector<std::string> kFieldNames = {"тип счётчика газа",       "представитель поставщика",
                                              "представитель потребителя", "предприятие",
                                              "адрес установки",         "условный диаметр DN"};

std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < list.size()) {
    const size_t end = list.find(", ", at);
    out.push_back(list.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 2;
  }
  return out;
}

TEST_P(WriteDuplicateLate, AStopNamesOnlyFieldsWhoseOwnVerdictWasTaken) {
  const DuplicateLateCase& c = std::get<0>(GetParam());
  Slave().SetTurnaround(c.turnLo, c.turnHi, 7);
  // Both After(c.after): that write answered twice, the next late.
  Slave().InjectFault(sim::Fault::Twice(c.dupMs).ForCode(0x95).After(c.after));
  if (c.lateMs > 0) Slave().InjectFault(sim::Fault::LateBy(c.lateMs).ForCode(0x95).After(c.after));
  if (c.questionsUnanswered) Slave().InjectFault(sim::Fault::Drop(1000).ForCode(kIdentify));
  model->Change([&] { model->RefusedWrites = c.refused; });
  int repetitions = 0;
  proto.OnRepetition = [&, chained = proto.OnRepetition](int32_t n) {
    ++repetitions;
    if (chained) chained(n);
  };
  state.ExchangeStep = 1050;
  seq->Begin();
  ASSERT_TRUE(RunOut()) << LogText();
  // The corrector's own verdict on each write: on its first copy (a copy
  // sent again at a time-out follows its write directly).
  std::vector<bool> verdicts;
  size_t commands = 0;
  model->Change([&] {
    commands = model->Commands.size();
    for (size_t i = 0; i < model->Commands.size(); ++i) {
      const auto& cmd = model->Commands[i];
      if (i > 0 && cmd.variable == model->Commands[i - 1].variable && cmd.value == model->Commands[i - 1].value)
        continue;
      verdicts.push_back(cmd.accepted);
    }
  });
  const std::string stop = StopLine();
  if (stop.empty()) {
    // Written whole: every write was taken by the corrector.
    EXPECT_EQ(Said(kTextsWritten), 1u) << LogText();
    EXPECT_EQ(std::count(verdicts.begin(), verdicts.end(), true), 6) << LogText();
    return;
  }
  EXPECT_EQ(Said(kTextsWritten), 0u) << LogText();
  const std::string takenHead = " Запись остановлена; корректор принял только: ";
  const std::string doubtHead = "не подтверждено: ";
  std::vector<std::string> taken, doubt;
  if (stop.rfind(takenHead, 0) == 0) {
    const std::string rest = stop.substr(takenHead.size());
    const size_t semi = rest.find("; ");
    taken = Split(rest.substr(0, semi));
    if (semi != std::string::npos) doubt = Split(rest.substr(semi + 2 + doubtHead.size()));
  } else if (const size_t at = stop.find(doubtHead); at != std::string::npos) {
    doubt = Split(stop.substr(at + doubtHead.size()));
  }
  // Named as taken: the first fields in order, each accepted by the
  // corrector on its own verdict; not confirmed: the ones after them.
  ASSERT_LE(taken.size() + doubt.size(), kFieldNames.size()) << stop;
  for (size_t k = 0; k < taken.size(); ++k) {
    EXPECT_EQ(taken[k], kFieldNames[k]) << stop;
    ASSERT_LT(k, verdicts.size()) << stop;
    EXPECT_TRUE(verdicts[k]) << "field " << k << " named taken, refused: " << stop;
  }
  for (size_t k = 0; k < doubt.size(); ++k) EXPECT_EQ(doubt[k], kFieldNames[taken.size() + k]) << stop;
  // Every field the corrector took is named, as taken or as not confirmed
  // (a write out when the writes stopped among them).
  for (size_t k = 0; k < verdicts.size() && k < kFieldNames.size(); ++k) {
    if (verdicts[k]) {
      EXPECT_LT(k, taken.size() + doubt.size()) << "field " << k << " taken, not named: " << stop;
    }
  }
  // A write the corrector refused before the last named never lets the
  // page go on past it: the first refusal bounds what is named.
  const auto refusal = std::find(verdicts.begin(), verdicts.end(), false);
  EXPECT_LE(taken.size(), size_t(refusal - verdicts.begin())) << LogText();
  // No write went again but at a time-out.
  EXPECT_LE(commands, verdicts.size() + size_t(repetitions)) << LogText();
}

INSTANTIATE_TEST_SUITE_P(Lines, WriteVerdict, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Echo" : "NoEcho"); });
INSTANTIATE_TEST_SUITE_P(Lines, WriteNoise, ::testing::Combine(::testing::ValuesIn(kNoiseCases), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "Echo" : "NoEcho");
                         });

INSTANTIATE_TEST_SUITE_P(Lines, WriteForeignFrame,
                         ::testing::Combine(::testing::ValuesIn(kForeignBeforeVerdictCases), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "Echo" : "NoEcho");
                         });
INSTANTIATE_TEST_SUITE_P(Lines, WriteStopOut,
                         ::testing::Combine(::testing::ValuesIn(kStopWithAWriteOutCases), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "Echo" : "NoEcho");
                         });
INSTANTIATE_TEST_SUITE_P(Lines, WriteDuplicateLate,
                         ::testing::Combine(::testing::ValuesIn(kDuplicateLateCases), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "Echo" : "NoEcho");
                         });

}  // namespace
