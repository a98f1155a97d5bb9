// The collection of current values on a line that answers late but always
// answers: one answer in eight comes 0.6-1.4 s after its request, the
// time-out 1 s, the period 3 s, for two and a half minutes on the test's
// clock, a wired line with echo at 9600 baud. A late line is no silent one:
// every period gives its record, the silence is never said, and nothing
// says a poll was missed. Nor is a line that sends the corrector's late
// identification before a chunk's answer: the poll drops it and goes on.
#include <gtest/gtest.h>

#include <algorithm>

#include "link/LineSettled.h"
#include "link/LinkTestSupport.h"
#include "platform/Timer.h"
#include "setupdesk/sequencer/SequencerFixture.h"
#include "setupdesk/sequencer/WriteStepsFixture.h"
#include "setupdesk/texts/TextRecord.h"

namespace {

constexpr int kTimeOutMs = 1000;
constexpr int kPeriodMs = 3000;
constexpr int64_t kRunMs = 150000;

const std::string kSilence = " Корректор не отвечает дольше периода сбора данных; опрос повторяется через период: ";
const std::string kPollMissed = " Текущие значения не опрошены";

struct LateCollection : seqtest::Sequencer {
  linktest::DrivenClock clock;
  // The window's period timer: started by the sequencer when a poll ends,
  // it starts the next poll.
  platform::TTimer period{kPeriodMs, false};
  int polls = 0;

  // The line unpaced: the clock is the test's, and two and a half minutes
  // of polls run in a few seconds.
  LateCollection() : Sequencer(DefaultModel(), true) {
    ReadFirmware4xxCorrector(kTimeOutMs);
    view.periodMs = kPeriodMs;
    view.down["Start"] = true;
    view.onRepeatTimer = [this] {
      period.SetEnabled(false);
      period.SetEnabled(true);
    };
    period.OnTimer = [this] {
      period.SetEnabled(false);
      ++polls;
      state.ExchangeStep = seq->CollectionPollStep();
      seq->Begin();
    };
    clock.Follow([this] { return Slave().NextDue(); }, [this](int64_t t) { Slave().ReachTime(t); });
  }
};

TEST_F(LateCollection, ALateLineKeepsItsPeriodAndItsRecordsAndIsNeverSaidSilent) {
  // One answer in eight late, by 0.6 to 1.4 s in turn.
  // One answer in eight late (copies and questions too), by 0.6 to 1.4 s,
  // at random: now and then two or three in a row. A fault applies to the
  // request its count of passed requests names; the faults before it that
  // applied were not counted down by their own requests.
  uint32_t seed = 12345;
  auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int request = 0, k = 0; request < 4000; ++request) {
    if (next() % 8 != 0) continue;
    Slave().InjectFault(sim::Fault::LateBy(600 + int(next() % 801)).After(request - k));
    ++k;
  }
  const auto settled = [&] { return linktest::LineSettled(link, *device); };
  const int64_t start = clock.Now();
  ++polls;
  state.ExchangeStep = 10;
  seq->Begin();
  clock.RunUntil([&] { return clock.Now() - start >= kRunMs; }, settled, kRunMs + kPeriodMs, 120000);
  EXPECT_EQ(Said(kSilence), 0u) << LogText();
  EXPECT_EQ(Said(kPollMissed), 0u) << LogText();
  // Every poll started gave its record, but the one under way.
  EXPECT_GE(view.viewCurrentDataRepeat, polls - 1) << LogText();
  // A period and a poll's own time apart (a poll that meets late answers
  // takes a few seconds): never slower than one poll in three periods.
  EXPECT_GE(polls, int(kRunMs / (3 * kPeriodMs)));
  EXPECT_TRUE(view.IsDown("Start"));
}

// A late identification (14 bytes) 40 ms before a poll's chunk, now and then
// for 36 s: no poll is stopped as a bad answer and skipped, every period
// gives its record.
TEST_F(LateCollection, ALateIdentificationBeforeAChunkStopsNoPoll) {
  constexpr int64_t kForeignRunMs = 36000;
  // A poll asks 16 RAM chunks: an identification before one chunk of every
  // other poll or so, at another chunk each time.
  for (int k = 0; k < 6; ++k)
    Slave().InjectFault(sim::Fault::OtherAnswerFirst(0x0F, {}, 40).ForCode(0x10).After(3 + 25 * k));
  const int64_t start = clock.Now();
  ++polls;
  state.ExchangeStep = 10;
  seq->Begin();
  clock.RunUntil([&] { return clock.Now() - start >= kForeignRunMs; },
                 [&] { return linktest::LineSettled(link, *device); }, kForeignRunMs + kPeriodMs, 120000);
  EXPECT_EQ(Said(" Неверный ответ"), 0u) << LogText();
  EXPECT_EQ(Said(kPollMissed), 0u) << LogText();
  EXPECT_GE(polls, int(kForeignRunMs / (2 * kPeriodMs)));
  EXPECT_GE(view.viewCurrentDataRepeat, polls - 1) << LogText();
  EXPECT_TRUE(view.IsDown("Start"));
}

// The sequencer's own view of a late line: a repetition, then the answer of
// a copy that comes when no request waits for it (dropped), then one it
// holds until the corrector is known again: each is an answer of the
// corrector, so the repetitions around them never add up to a silence said;
// a line that stays silent for the period is said silent once.
TEST_F(LateCollection, AnAnswerDroppedOrHeldAsLateIsNoSilence) {
  const std::vector<uint8_t> late(16, 0x11);
  seq->Begin();  // the poll's first request leaves
  seq->SpeedButton7Click();
  view.log.clear();
  clock.Advance(kTimeOutMs);
  seq->Repetition(1);
  clock.Advance(kTimeOutMs);
  seq->Repetition(2);
  // Nobody waits for it: dropped, but the corrector answered.
  seq->ReceiveExecuted(int(late.size()), late.data());
  clock.Advance(kTimeOutMs);
  seq->Repetition(3);
  clock.Advance(kTimeOutMs);
  seq->Repetition(4);
  EXPECT_EQ(Said(kSilence), 0u) << LogText();
  // Silent from here on: three repetitions over the period are a silence.
  for (int r = 5; r <= 8; ++r) {
    clock.Advance(kTimeOutMs);
    seq->Repetition(r);
  }
  EXPECT_EQ(Said(kSilence), 1u) << LogText();
}

// Repetitions that come quicker than the time-out (frames of another length
// the protocol drops as no answer of the request: the corrector sends
// something) are no silence for the period either: the silence is said only
// once the period has passed without an answer.
TEST_F(LateCollection, RepetitionsQuickerThanThePeriodAreNoSilence) {
  seq->Begin();
  seq->SpeedButton7Click();
  view.log.clear();
  for (int r = 1; r <= 4; ++r) {
    clock.Advance(200);
    seq->Repetition(r);
  }
  EXPECT_EQ(Said(kSilence), 0u) << LogText();
  clock.Advance(kPeriodMs);
  seq->Repetition(5);
  EXPECT_EQ(Said(kSilence), 1u) << LogText();
}

// A line answering every request 1 s late (the time-out 3 s), and the
// break (or, for a collection, its Start released) at each step of a read,
// of a collection's poll and of the administrator's page write, the answer
// on its way: nothing goes out after it, whatever comes, and nothing of the
// answer lands in the window (no field, no record, no log line) or in the
// corrector. A write stopped so leaves the port free: the page written
// again afterwards runs whole.
TEST_F(LateCollection, ABreakAtAnyStepOfALateLineTakesNothingAfterIt) {
  const auto settled = [&] { return linktest::LineSettled(link, *device); };
  enum class Kind { Read, Poll, PollReleased, Write };
  struct Step {
    const char* what;
    Kind kind;
    size_t nth;  // the break comes once the nth frame has gone out
  };
  const Step steps[] = {
      {"read, before the identification's answer", Kind::Read, 1},
      {"read, after it", Kind::Read, 2},
      {"read, mid-read", Kind::Read, 6},
      {"poll, at its first request", Kind::Poll, 1},
      {"poll, mid-poll", Kind::Poll, 3},
      {"poll, Start released mid-poll", Kind::PollReleased, 3},
      {"write, at its first text", Kind::Write, 1},
      {"write, mid-write", Kind::Write, 3},
      {"write, at DN", Kind::Write, 6},
  };
  writetest::Screen screen;
  view.controls = &screen;
  const auto type = [&](const std::string& tail) {
    screen.texts["adv_counter_str"] = "G25" + tail;
    screen.texts["adv_boss_str"] = "Иванов" + tail;
    screen.texts["adv_user_str"] = "Петров" + tail;
    screen.texts["adv_name_object_str"] = "Горгаз" + tail;
    screen.texts["adv_addr_object_str"] = "Ленина, 1" + tail;
    screen.texts["adv_dn_set"] = "80";
  };
  const auto commands = [&] {
    size_t n = 0;
    model->Change([&] { n = model->Commands.size(); });
    return n;
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    Slave().ClearFaults();
    Slave().InjectFault(sim::Fault::LateBy(1000).Times(1000000));
    ReadFirmware4xxCorrector(3000);
    const size_t before = FramesSent();
    if (step.kind == Kind::Read) {
      view.down["Start"] = false;
      seq->adv_reloadClick();
    } else if (step.kind == Kind::Write) {
      view.down["Start"] = false;
      view.texts["passwdText"] = "12345";
      type(" " + std::to_string(step.nth));
      state.ExchangeStep = 1050;
      seq->Begin();
    } else {
      view.down["Start"] = true;
      state.ExchangeStep = seq->CollectionPollStep();
      seq->Begin();
    }
    const auto atStep = [&] { return FramesSent() >= before + step.nth && Slave().NextDue() >= 0; };
    ASSERT_TRUE(clock.RunUntil(atStep, [&] { return settled() && !atStep(); }, 600000, 60000)) << LogText();
    if (step.kind == Kind::PollReleased) {
      view.down["Start"] = false;
      seq->CollectionStopped();
    } else {
      seq->SpeedButton7Click();
    }
    period.SetEnabled(false);
    view.onRepeatTimer = nullptr;
    const size_t sent = FramesSent();
    const auto texts = view.texts;
    const auto log = view.log;
    const int records = view.viewCurrentDataRepeat + view.viewCurrentData;
    const size_t received = commands();
    const auto tally = state.WriteTally.Fields;
    ASSERT_TRUE(clock.RunUntilIdle(settled, 600000, 60000));
    EXPECT_EQ(FramesSent(), sent);
    EXPECT_EQ(view.texts, texts);
    EXPECT_EQ(view.log, log) << LogText();
    EXPECT_EQ(view.viewCurrentDataRepeat + view.viewCurrentData, records);
    EXPECT_EQ(commands(), received);
    EXPECT_EQ(state.WriteTally.Fields, tally);
    if (step.kind != Kind::Write) continue;
    // The page written again: every text and DN, each once, in order, and
    // the write says so.
    type(" again");
    const size_t logged = view.log.size();
    state.ExchangeStep = 1050;
    seq->Begin();
    ASSERT_TRUE(clock.RunUntil([&] { return state.ExchangeStep != 1050 && Said(" Описание записано ") > 0; },
                               settled, 600000, 60000))
        << LogText();
    ASSERT_TRUE(clock.RunUntilIdle(settled, 600000, 60000));
    EXPECT_EQ(std::count(view.log.begin() + long(logged), view.log.end(), " Описание записано "), 1) << LogText();
    std::vector<std::pair<uint8_t, uint8_t>> written;  // variable, text record
    model->Change([&] {
      for (size_t k = received; k < model->Commands.size(); ++k) {
        const auto& c = model->Commands[k];
        if (c.code != 0x95) continue;
        EXPECT_TRUE(c.accepted);
        written.emplace_back(c.variable, c.variable == 248 && !c.value.empty() ? c.value[0] : 0);
      }
      const auto want = setupdesk::PassportTextValue(setupdesk::kGasMeterTypeText, "G25 again");
      EXPECT_EQ(model->TextRecords[254], sim::Bytes(want.begin(), want.end()));
    });
    EXPECT_EQ(written, (std::vector<std::pair<uint8_t, uint8_t>>{
                           {248, 254}, {248, 252}, {248, 253}, {248, 250}, {248, 251}, {55, 0}}))
        << LogText();
  }
}

}  // namespace
