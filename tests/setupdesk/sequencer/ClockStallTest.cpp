// A clock write to a corrector that stalls: it stays silent past the
// time-out, so after every 2 s of silence the window asks who answers and,
// the corrector read answering, writes the time again, built afresh; it
// takes one at last. A copy of the first frame would carry the time of the
// press, and the window's clock went on meanwhile. Once the corrector has
// said yes, its clock must be within a second of the window's, on both
// firmware generations and whatever the length of the stall. Time runs on
// the test's clock, with the window's one-second tick on it as on the screen.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <tuple>

#include "link/LineSettled.h"
#include "link/LinkTestSupport.h"
#include "platform/ByteOrder.h"
#include "platform/Timer.h"
#include "setupdesk/exchange/ConfiguratorProtocol.h"
#include "setupdesk/sequencer/SequencerFixture.h"
#include "sim/K470701Model.h"

namespace {

using sim::Bytes;

constexpr uint32_t kNow = 800000000;
constexpr int kTimeOutMs = 2000;

struct Generation {
  const char* name;
  uint16_t type;
  uint16_t firmware;
  uint8_t code;  // the command that carries the clock
};
const Generation kGenerations[] = {
    {"4.05", 0x0B01, 405, 0x95},  // a device variable
    {"4.12", 0x0B01, 412, 0x8D},  // through the module bus
    {"07.01", 0x0701, 701, 0x92},
};

struct Stall {
  const char* name;
  std::optional<sim::Fault> fault;
  int silentTimeOuts;  // time-outs the corrector lets pass: writes the window sends again
};
const Stall kStalls[] = {
    {"none", std::nullopt, 0},
    // Answers the write only once the next frame has come, both answers together.
    {"late answer", sim::Fault::Late(), 1},
    // Silent to the write and to the first ones again, then answers one.
    {"2 s", sim::Fault::Drop(1), 1},
    {"4 s", sim::Fault::Drop(2), 2},
    {"6 s", sim::Fault::Drop(3), 3},
};

void PrintTo(const Generation& g, std::ostream* out) { *out << g.name; }
void PrintTo(const Stall& s, std::ostream* out) { *out << s.name; }

using Case = std::tuple<Generation, Stall>;

std::shared_ptr<sim::InstrumentModel> CorrectorOf(const Generation& g) {
  if (g.type == 0x0701) {
    auto c = sim::MakeK470701ArchiveModel(setupdesk::kCorrectorAddress, 2, kNow);
    c->ConfiguratorPassword = 12345;
    return c;
  }
  return seqtest::Sequencer::DefaultModel();
}

struct ClockStall : seqtest::Sequencer, ::testing::WithParamInterface<Case> {
  ClockStall() : Sequencer(CorrectorOf(std::get<0>(GetParam())), std::get<0>(GetParam()).type != 0x0701) {
    const Generation& g = std::get<0>(GetParam());
    state.DeviceIdentity.TypeDevice = g.type;
    state.DeviceIdentity.VersionDevice = g.firmware;
    view.texts["passwdText"] = "12345";
    v3xx = std::dynamic_pointer_cast<sim::K470701CorrectorModel>(Slave().Model());
  }
  std::shared_ptr<sim::K470701CorrectorModel> v3xx;

  // The times the corrector was sent, copies included, in order.
  std::vector<uint32_t> ClockWrites() {
    std::vector<uint32_t> out;
    auto take = [&](const std::vector<sim::ConfiguratorCommand>& commands) {
      for (const auto& c : commands)
        if (c.variable == 51 && c.value.size() == 4) out.push_back(platform::LoadLe32(c.value.data()));
    };
    if (v3xx) v3xx->Change([&] { take(v3xx->Commands); });
    else model->Change([&] { take(model->Commands); });
    return out;
  }
  // The log lines that say a correction is done.
  int TimesWrittenSaid() const {
    int said = 0;
    for (const std::string& line : view.log)
      if (line.find("The new time is written") != std::string::npos) ++said;
    return said;
  }
  // The log lines that say the corrector answers no write within the time-out.
  int TimeOutSaid() const {
    int said = 0;
    for (const std::string& line : view.log)
      if (line.find("not the request within the time-out") != std::string::npos) ++said;
    return said;
  }
  // The corrector's clock as the write left it.
  uint32_t CorrectorClock() {
    uint32_t clock = 0;
    if (v3xx) v3xx->Change([&] { clock = platform::LoadLe32(&v3xx->Ram[0x200]); });
    else model->Change([&] { clock = platform::LoadLe32(model->Clock.data()); });
    return clock;
  }
};

TEST_P(ClockStall, TheCorrectorsClockEndsWithinASecondOfTheWindowsOnceItSaidYes) {
  const Generation& g = std::get<0>(GetParam());
  const Stall& stall = std::get<1>(GetParam());
  linktest::DrivenClock clock;
  proto.SetTimeOut(kTimeOutMs);
  // The window's tick: both clocks advance every second, whatever the line does.
  state.DeviceClock = kNow;
  state.CorrectedClock = kNow + 300;
  platform::TTimer tick(1000);
  tick.OnTimer = [&] {
    ++state.DeviceClock;
    ++state.CorrectedClock;
  };
  tick.SetEnabled(true);
  if (stall.fault) {
    sim::Fault fault = *stall.fault;
    Slave().InjectFault(fault.ForCode(g.code));
  }
  const uint32_t pressed = state.CorrectedClock;

  state.ExchangeStep = 1150;
  seq->Transf();
  const auto settled = [&] { return linktest::LineSettled(link, *device); };
  ASSERT_TRUE(clock.RunUntil([&] { return state.ExchangeStep != 1150 && state.ExchangeStep != 1151; }, settled,
                             60000));
  tick.SetEnabled(false);

  // The stall lasted: the window's clock went on by the time-outs it let pass.
  EXPECT_GE(state.CorrectedClock - pressed, uint32_t(stall.silentTimeOuts * kTimeOutMs / 1000));
  const int64_t behind = int64_t(state.CorrectedClock) - int64_t(CorrectorClock());
  EXPECT_LE(std::abs(behind), 1) << "the corrector's clock is " << behind << " s behind the window's";
  // No copy of a frame with the time of the press: after each silence the
  // corrector is asked who it is, then the time goes again as the window's
  // clock shows it then.
  const std::vector<uint32_t> sent = ClockWrites();
  ASSERT_EQ(sent.size(), size_t(stall.silentTimeOuts) + 1);
  EXPECT_EQ(sent[0], pressed);
  for (size_t i = 1; i < sent.size(); ++i)
    EXPECT_GE(sent[i], pressed + uint32_t(i) * uint32_t(kTimeOutMs / 1000)) << "write " << i;
  // On the wire every write after the first follows the question who answers.
  const std::vector<sim::Bytes> frames = Slave().Frames(sim::LogEntry::kFromMaster);
  size_t writes = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    if (frames[i][2] != g.code) continue;
    if (writes++ > 0) {
      EXPECT_EQ(frames[i - 1][2], 0x0F) << "frame " << i;
    }
  }
  EXPECT_EQ(writes, sent.size());
  // Said once, and the correction is done: the read that follows has begun.
  EXPECT_EQ(TimesWrittenSaid(), 1);
}

// A corrector that stalls on every clock write: the time goes out again a
// few times at most, each after the corrector said who it is, then the
// correction ends saying the corrector answers no write within the time-out.
using ClockStallEveryWrite = ClockStall;

TEST_P(ClockStallEveryWrite, GetsTheTimeAgainAFewTimesAtMostAndTheCorrectionEnds) {
  const Generation& g = std::get<0>(GetParam());
  linktest::DrivenClock clock;
  proto.SetTimeOut(kTimeOutMs);
  state.CorrectedClock = kNow;
  Slave().InjectFault(sim::Fault::Late().ForCode(g.code).Times(100));
  state.ExchangeStep = 1150;
  seq->Transf();
  const auto settled = [&] { return linktest::LineSettled(link, *device); };
  ASSERT_TRUE(clock.RunUntil([&] { return state.ExchangeStep != 1150 && state.ExchangeStep != 1151; }, settled,
                             60000));
  // The first and three more, none a copy.
  EXPECT_EQ(ClockWrites().size(), 1u + setupdesk::sequencer::TSequencer::kMaxWritesAgain);
  EXPECT_EQ(TimesWrittenSaid(), 0);
  EXPECT_EQ(TimeOutSaid(), 1);
  EXPECT_EQ(state.ExchangeStep, 0xFFFF);
}

// Two corrections while the program runs, both to a corrector that stalls
// on every clock write: the second gets its own few writes again, not what
// the first left of them.
TEST_P(ClockStallEveryWrite, ASecondStalledCorrectionGetsItsOwnWritesAgain) {
  const Generation& g = std::get<0>(GetParam());
  linktest::DrivenClock clock;
  proto.SetTimeOut(kTimeOutMs);
  state.CorrectedClock = kNow;
  Slave().InjectFault(sim::Fault::Late().ForCode(g.code).Times(100));
  const auto settled = [&] { return linktest::LineSettled(link, *device); };
  size_t before = 0;
  for (int correction = 1; correction <= 2; ++correction) {
    SCOPED_TRACE(correction);
    state.ExchangeStep = 1150;
    seq->Transf();
    ASSERT_TRUE(clock.RunUntil([&] { return state.ExchangeStep != 1150 && state.ExchangeStep != 1151; },
                               settled, 60000));
    ASSERT_TRUE(clock.RunUntil(settled, settled, 60000));
    const size_t writes = ClockWrites().size();
    EXPECT_EQ(writes - before, 1u + setupdesk::sequencer::TSequencer::kMaxWritesAgain);
    before = writes;
  }
  EXPECT_EQ(TimeOutSaid(), 2);
}

// The corrector stalled on the time, said who it is, and the time could not
// go out again: the exchange stopped there (the password edit held no
// number by then). The next correction the window starts is a new one,
// with its own writes again, not what the cut one left of them.
TEST_P(ClockStallEveryWrite, ACorrectionStartedAfterOneCutShortGetsItsOwnWritesAgain) {
  const Generation& g = std::get<0>(GetParam());
  linktest::DrivenClock clock;
  proto.SetTimeOut(kTimeOutMs);
  state.CorrectedClock = kNow;
  view.texts["adv_net_adr"] = "201";
  // The stall's repetitions make the window ask who answers before the next
  // write: the corrector read, so the write goes on.
  state.DeviceIdentity.SerialDevice = Slave().Model()->SerialDevice;
  Slave().InjectFault(sim::Fault::Late().ForCode(g.code).Times(100));
  const auto settled = [&] { return linktest::LineSettled(link, *device); };

  state.ExchangeStep = 1150;
  seq->Begin();
  ASSERT_TRUE(state.ExchangeStep == 1150 || state.ExchangeStep == 1151) << "the clock write is out";
  view.texts["passwdText"] = "x";
  ASSERT_TRUE(clock.RunUntilIdle(settled, 60000));
  ASSERT_EQ(ClockWrites().size(), 1u) << "the write; no copy, and the time again never left";
  EXPECT_EQ(TimesWrittenSaid(), 0);

  view.texts["passwdText"] = "12345";
  state.ExchangeStep = 1150;
  seq->Begin();
  ASSERT_TRUE(clock.RunUntil([&] { return TimeOutSaid() == 1; }, settled, 60000));
  // The first and three more.
  EXPECT_EQ(ClockWrites().size() - 1, 1u + setupdesk::sequencer::TSequencer::kMaxWritesAgain);
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name = std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(, ClockStall,
                         ::testing::Combine(::testing::ValuesIn(kGenerations), ::testing::ValuesIn(kStalls)),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(, ClockStallEveryWrite,
                         ::testing::Combine(::testing::ValuesIn(kGenerations), ::testing::Values(kStalls[1])),
                         CaseName);

}  // namespace
