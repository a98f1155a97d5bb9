// An exchange that met a silence asks who answers before it takes anything
// more. Here that question is answered late, never, or by another
// corrector: a stop while it is out leaves nothing to go out, and its answer
// coming after the stop starts no read of whoever sent it; a question never
// answered ends the read or write saying so in the window's language, as
// another corrector does, and a read stopped either way leaves no line in
// the report pane that says it is reading. Both firmware generations, on a
// line with echo, its timers on the test's clock.
#include <array>
#include <cctype>
#include <functional>
#include <ostream>
#include <tuple>

#include "link/LineSettled.h"
#include "link/LinkTestSupport.h"
#include "setupdesk/exchange/ConfiguratorProtocol.h"
#include "setupdesk/sequencer/SequencerFixture.h"
#include "sim/K470701Model.h"

namespace {

using sim::Bytes;
using setupdesk::sequencer::TSequencer;

constexpr uint8_t kIdentify = 0x0F;
constexpr uint32_t kRead = 1001, kOther = 2002;
constexpr int kTimeOutMs = 2000;

struct Generation {
  const char* name;
  uint16_t type;
  uint16_t firmware;
  uint8_t clockCode;  // the command that carries a clock write
};
const Generation kGenerations[] = {
    {"Firmware4xx", 0x0B01, 412, 0x8D},
    {"Below4xx", 0x0701, 701, 0x92},
};
void PrintTo(const Generation& g, std::ostream* out) { *out << g.name; }

std::shared_ptr<sim::InstrumentModel> CorrectorOf(uint16_t type, uint32_t serial) {
  std::shared_ptr<sim::InstrumentModel> m;
  if (type == 0x0701) {
    auto v3 = sim::MakeK470701ArchiveModel(setupdesk::kCorrectorAddress, 2, 800000000);
    v3->ConfiguratorPassword = 12345;
    m = v3;
  } else {
    m = seqtest::Sequencer::DefaultModel();
  }
  m->SerialDevice = serial;
  return m;
}

// The sequencer on a corrector read before (serial 1001), reading it again
// from its identification on, in Russian unless a test says otherwise.
struct QuestionAfterSilence : seqtest::Sequencer {
  explicit QuestionAfterSilence(const Generation& g)
      : Sequencer(CorrectorOf(g.type, kRead), g.type != 0x0701), generation(g) {
    state.DeviceIdentity.TypeDevice = g.type;
    state.DeviceIdentity.VersionDevice = g.firmware;
    state.DeviceIdentity.SerialDevice = kRead;
    state.Language = 1;
    view.texts["adv_TimeOut"] = std::to_string(kTimeOutMs);
    view.texts["passwdText"] = "12345";
    other = CorrectorOf(g.type, kOther);
  }
  testsupport::DecimalSeparatorScope point{'.'};
  const Generation& generation;
  std::shared_ptr<sim::InstrumentModel> other;
  linktest::DrivenClock clock;

  bool Settled() { return linktest::LineSettled(link, *device); }
  // Runs the line on the test's clock until `cond` holds; each look at it
  // follows a drain, so a request counts once the corrector has it.
  bool RunUntil(const std::function<bool()>& cond) {
    return clock.RunUntil([&] { return device->Drain() && cond(); }, [&] { return Settled(); });
  }
  bool RunUntilIdle() { return clock.RunUntilIdle([&] { return Settled(); }); }
  std::vector<Bytes> Frames() {
    EXPECT_TRUE(device->Drain());
    return Slave().Frames(sim::LogEntry::kFromMaster);
  }
  size_t Identifications() {
    size_t n = 0;
    for (const Bytes& f : Frames()) n += f[2] == kIdentify;
    return n;
  }
  size_t Said(const std::string& line) const {
    size_t n = 0;
    for (const std::string& l : view.log) n += l == line;
    return n;
  }
  std::string Log() const {
    std::string all;
    for (const std::string& l : view.log) all += l + "\n";
    return all;
  }
  // A read pressed: the fourth request of the read goes unanswered once.
  void ReadWithFourthSilent(sim::Fault silence) {
    Slave().InjectFault(silence.After(3));
    seq->StartRead();
  }
};

// --- a stop while the question is out ---

struct StopWhileAsking : QuestionAfterSilence, ::testing::WithParamInterface<Generation> {
  StopWhileAsking() : QuestionAfterSilence(GetParam()) {}
};

// Another corrector took the line during the silence; the question goes
// out, the operator presses Stop before its answer, and the answer comes
// after all: nothing goes out after the stop, and the other corrector is
// not taken for the one read (no read of it starts).
TEST_P(StopWhileAsking, NothingGoesOutAfterTheStopAndTheLateAnswerStartsNoRead) {
  // The read's own identification is answered, the question's is held.
  Slave().InjectFault(sim::Fault::Late().ForCode(kIdentify).After(1));
  ReadWithFourthSilent(sim::Fault::SilenceThen(other, 1));
  ASSERT_TRUE(RunUntil([&] { return Identifications() == 2; })) << Log();
  const std::vector<Bytes> asked = Frames();
  ASSERT_EQ(asked[asked.size() - 2], asked[asked.size() - 3]) << "the silent request and its copy";

  seq->SpeedButton7Click();
  const size_t sent = Frames().size();
  const size_t answers = Slave().Count(sim::LogEntry::kToMaster);
  device->SendLate();
  ASSERT_EQ(Slave().Count(sim::LogEntry::kToMaster), answers + 1) << "the late answer is on the line";
  ASSERT_TRUE(RunUntilIdle());
  // Several time-outs later: nothing, not a copy.
  clock.Advance(3 * kTimeOutMs);
  ASSERT_TRUE(RunUntilIdle());

  EXPECT_EQ(Frames().size(), sent) << Log();
  EXPECT_EQ(state.FactoryNumber(), kRead);
  EXPECT_EQ(state.ExchangeStep, 0xFFFF);
  EXPECT_FALSE(state.DeviceDataRead);
  ASSERT_FALSE(view.report.empty());
  EXPECT_EQ(view.report.back(), "        Прервано пользователем....  ");
}

// The module count asked (firmware 4.xx), Stop pressed, its answer late: no
// read goes on.
struct StopWhileCounting : QuestionAfterSilence {
  StopWhileCounting() : QuestionAfterSilence(kGenerations[0]) {}
};

TEST_F(StopWhileCounting, ALateModuleCountAfterTheStopStartsNothing) {
  Slave().InjectFault(sim::Fault::Late().ForCode(0x08));
  seq->StartRead();
  ASSERT_TRUE(RunUntil([&] { return Frames().size() == 2; }));
  seq->SpeedButton7Click();
  device->SendLate();
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(Frames().size(), 2u);
  EXPECT_EQ(state.ExchangeStep, 0xFFFF);
}

INSTANTIATE_TEST_SUITE_P(, StopWhileAsking, ::testing::ValuesIn(kGenerations),
                         [](const ::testing::TestParamInfo<Generation>& info) {
                           return std::string(info.param.name);
                         });

// --- a read that cannot go on after the silence ---

struct Outcome {
  const char* name;
  // The silence, and what the question after it meets.
  std::function<void(QuestionAfterSilence&)> arrange;
  // The line said, in English, Russian and Ukrainian.
  std::array<const char*, 3> said;
  // Questions asked after the silence.
  size_t asked;
};
void PrintTo(const Outcome& o, std::ostream* out) { *out << o.name; }

const Outcome kOutcomes[] = {
    {"NeverAnswered",
     [](QuestionAfterSilence& t) {
       t.Slave().InjectFault(sim::Fault::Drop(100).ForCode(kIdentify).After(1));
       t.ReadWithFourthSilent(sim::Fault::Drop(1));
     },
     {" The corrector does not answer who it is after a repetition, the exchange is stopped; "
      "what was read is not taken, read the corrector before writing",
      " Корректор не отвечает на опознание после повтора, обмен остановлен; "
      "прочитанное не принято, прочитайте корректор перед записью",
      " Коректор не відповідає на впізнання після повтору, обмін зупинено; "
      "прочитане не прийнято, прочитайте коректор перед записом"},
     1 + TSequencer::kMaxAsksAgain},
    {"AnotherCorrector",
     [](QuestionAfterSilence& t) { t.ReadWithFourthSilent(sim::Fault::SilenceThen(t.other, 1)); },
     {" Another instrument answers, the exchange is stopped: read {read}, answers {other}; "
      "what was read is not taken, read the corrector before writing",
      " Отвечает другой прибор, обмен остановлен: прочитан {read}, отвечает {other}; "
      "прочитанное не принято, прочитайте корректор перед записью",
      " Відповідає інший прилад, обмін зупинено: прочитано {read}, відповідає {other}; "
      "прочитане не прийнято, прочитайте коректор перед записом"},
     1},
};

const char* const kNotWhole[] = {"        The read is stopped, the corrector is not read whole",
                                 "        Чтение остановлено, корректор не прочитан полностью",
                                 "        Читання припинено, коректор не прочитано повністю"};
const char* const kDataNotRead[] = {" data not read ", " необходимо прочитать данные корректора ",
                                    " потрібно прочітати данні коректора"};

using ReadCase = std::tuple<Generation, Outcome, int>;

struct ReadCut : QuestionAfterSilence, ::testing::WithParamInterface<ReadCase> {
  ReadCut() : QuestionAfterSilence(std::get<0>(GetParam())) {}
  // As the window names an instrument: kind, firmware, serial.
  std::string Named(uint32_t serial) const {
    const int v = other->VersionDevice;
    return std::string(generation.type == 0x0701 ? "K47 ver. < 4.xx" : "K47") + " v." + std::to_string(v / 100) +
           "." + (v % 100 < 10 ? "0" : "") + std::to_string(v % 100) + " №" + std::to_string(serial);
  }
  std::string Filled(std::string line) const {
    for (auto [key, value] : {std::pair<std::string, std::string>{"{read}", Named(kRead)}, {"{other}", Named(kOther)}}) {
      const size_t at = line.find(key);
      if (at != std::string::npos) line.replace(at, key.size(), value);
    }
    return line;
  }
};

// The read ends at once, said in the window's language; nothing more goes
// out; the report pane says the read stopped, not that it reads; and the
// promise holds: a write is refused until the corrector is read whole.
TEST_P(ReadCut, TheReadEndsSayingWhyAndLetsNoWriteOut) {
  const Outcome& outcome = std::get<1>(GetParam());
  const int language = std::get<2>(GetParam());
  state.Language = uint16_t(language);
  view.down["adv_reload"] = true;
  outcome.arrange(*this);
  const std::string said = Filled(outcome.said[size_t(language)]);
  ASSERT_TRUE(RunUntil([&] { return Said(said) == 1; })) << Log();
  const size_t sent = Frames().size();
  clock.Advance(3 * kTimeOutMs);
  ASSERT_TRUE(RunUntilIdle());

  const std::vector<Bytes> frames = Frames();
  EXPECT_EQ(frames.size(), sent) << "nothing after the stop";
  EXPECT_EQ(Identifications(), 1 + outcome.asked) << "the read's own and the questions after the silence";
  EXPECT_EQ(frames.back()[2], kIdentify);
  EXPECT_EQ(state.ExchangeStep, 0xFFFF);
  EXPECT_FALSE(state.DeviceDataRead);
  EXPECT_FALSE(view.down["adv_reload"]);
  EXPECT_FALSE(view.gaugeVisible);
  EXPECT_EQ(view.report, std::vector<std::string>{kNotWhole[language]});
  EXPECT_EQ(state.FactoryNumber(), kRead);

  // A clock correction pressed now goes nowhere.
  state.ExchangeStep = 1150;
  seq->Begin();
  EXPECT_EQ(view.log.back(), kDataNotRead[language]);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(Frames().size(), sent);
}

std::string ReadCaseName(const ::testing::TestParamInfo<ReadCase>& info) {
  static const char* const kLanguage[] = {"English", "Russian", "Ukrainian"};
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name + "_" +
         kLanguage[std::get<2>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(, ReadCut,
                         ::testing::Combine(::testing::ValuesIn(kGenerations), ::testing::ValuesIn(kOutcomes),
                                            ::testing::Values(0, 1, 2)),
                         ReadCaseName);

// --- a write whose question is never answered ---

struct WriteUnanswered : QuestionAfterSilence, ::testing::WithParamInterface<Generation> {
  WriteUnanswered() : QuestionAfterSilence(GetParam()) {}
};

// The clock write meets a silence and the question after it is never
// answered: asked a few times, then the write ends saying so; the write
// itself went out once, and nothing after the last question.
TEST_P(WriteUnanswered, TheWriteEndsSayingTheCorrectorDoesNotAnswerWhoItIs) {
  state.CorrectedClock = state.DeviceClock = 800000000;
  Slave().InjectFault(sim::Fault::Drop(1).ForCode(GetParam().clockCode));
  Slave().InjectFault(sim::Fault::Drop(100).ForCode(kIdentify));
  state.ExchangeStep = 1150;
  seq->Transf();
  const std::string said =
      " Корректор не отвечает на опознание после повтора, обмен остановлен; введённые значения сохранены";
  ASSERT_TRUE(RunUntil([&] { return Said(said) == 1; })) << Log();
  clock.Advance(3 * kTimeOutMs);
  ASSERT_TRUE(RunUntilIdle());
  const std::vector<Bytes> frames = Frames();
  ASSERT_EQ(frames.size(), 2u + TSequencer::kMaxAsksAgain) << Log();
  EXPECT_EQ(frames[0][2], GetParam().clockCode);
  for (size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i][2], kIdentify) << "frame " << i;
  EXPECT_EQ(state.ExchangeStep, 0xFFFF);
  EXPECT_TRUE(view.enabled["adv_cort_buttom"]);
}

INSTANTIATE_TEST_SUITE_P(, WriteUnanswered, ::testing::ValuesIn(kGenerations),
                         [](const ::testing::TestParamInfo<Generation>& info) {
                           return std::string(info.param.name);
                         });

// --- the collection's stop ---

using CollectionStop = seqtest::Sequencer;

// The collection's Stop while a poll goes unanswered: its copies stop.
TEST_F(CollectionStop, TheCollectionsStopEndsTheCopiesOfAnUnansweredPoll) {
  linktest::DrivenClock clock;
  const auto settled = [&] { return linktest::LineSettled(link, *device); };
  proto.SetTimeOut(kTimeOutMs);
  state.DeviceIdentity.TypeDevice = 0x0B01;
  Slave().InjectFault(sim::Fault::Drop(100));
  view.down["Start"] = true;
  state.ExchangeStep = 10;
  seq->Transf();
  ASSERT_TRUE(clock.RunUntil([&] { return device->Drain() && FramesSent() == 2; }, settled));
  view.down["Start"] = false;
  state.ExchangeStep = 0xFFFF;
  seq->CollectionStopped();
  clock.Advance(5 * kTimeOutMs);
  ASSERT_TRUE(clock.RunUntilIdle(settled));
  EXPECT_EQ(FramesSent(), 2u);
}

}  // namespace
