// Writes one after another, each sent when the one before has its verdict,
// to a corrector that answers in 200-250 ms: one write's 0xFF answered twice
// (the duplicate 20-200 ms behind), the next write's verdict late (0.5-4 x
// the time-out), a refusal (0x00) among them; echo and not. A write takes
// its own verdict, or the writes end as a failure said as one (OnTimeOut),
// the verdicts the protocol says are in doubt (AnswersInDoubt) aside; never
// another write's verdict, never a verdict more than writes, and no write
// goes again but at a time-out (its repetition).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "link/LateLine.h"
#include "sim/K47v4Models.h"

namespace {

using sim::Bytes;
using sim::Fault;

constexpr int kTimeOut = 800;
constexpr int kWrites = 6;
constexpr uint8_t kWriteRam = 0x20;
constexpr uint16_t kAt = 0x1600;

struct VerdictCase {
  const char* name;
  int twiceOn;   // the write (0-based) answered twice; -1: none
  int dupMs;     // the duplicate behind its verdict
  int latePct;   // the next write's verdict late by this share of the time-out (0: on time)
  std::set<size_t> refused;  // the corrector's refusals, by their place among the writes it got
  bool whole;    // the writes must end whole (each its own verdict, no failure)
  int turnLo = 200, turnHi = 250;  // the corrector's turnaround
  int laterPct = 0;  // the write after the late one late as well, by this share of the time-out
};

void PrintTo(const VerdictCase& c, std::ostream* out) { *out << c.name; }

const VerdictCase kCases[] = {
    {"ADuplicateBeforeItsTurnThenHalfATimeOutLate", 1, 30, 50, {}, false},
    {"ADuplicateAfterItsTurnThenATimeOutAndAHalfLate", 1, 180, 150, {}, false},
    {"ADuplicateThenFourTimeOutsLate", 2, 100, 400, {}, false},
    {"ADuplicateThenARefusalLate", 1, 150, 80, {3}, false},
    {"ADuplicateBeforeItsTurnThenARefusalLate", 1, 40, 120, {3}, false},
    {"ADuplicateThenLateThenARefusal", 1, 60, 200, {4}, false},
    // A quicker corrector: the duplicate after the next write's turn is
    // taken for its verdict; that write's own refusal, a little late, comes
    // before the write after it could be answered.
    {"ADuplicateAfterItsTurnThenARefusalBeforeTheNextsTurn", 1, 100, 15, {3}, false, 60, 80},
    // ... or after it, the next write's own verdict close behind it.
    {"ADuplicateAfterItsTurnThenARefusalAfterTheNextsTurn", 1, 100, 20, {3}, false, 60, 80},
    {"ADuplicateAndTheNextOnTime", 1, 50, 0, {3}, true},
    // The duplicate after the next write's turn, nothing close behind it
    // (that write's own 0xFF late): taken for that write's verdict, which
    // is its own byte; the own 0xFF after it lands on the write after. Every
    // write took, and each is said to: harmless, the writes end whole.
    {"ADuplicateAfterItsTurnThenTheNextsOwnAcceptanceLate", 1, 180, 40, {}, true},
    {"ADuplicateAfterItsTurnThenTheNextsOwnAcceptanceVeryLate", 1, 180, 90, {}, true},
    // ... and a refusal among the writes after it: never taken for a write
    // the corrector took, nor the write before it taken for refused.
    {"ADuplicateAfterItsTurnThenTheNextsOwnAcceptanceLateThenARefusal", 1, 180, 40, {4}, false},
    {"ADuplicateAfterItsTurnThenTheNextsOwnAcceptanceLateThenARefusalLate", 1, 180, 40, {4}, false, 200, 250, 40},
    // The next write refused, its refusal late past the write after's turn,
    // and that write's own verdict late too (nothing close behind the
    // refusal): the refusal is no verdict of the write after, and the
    // duplicate taken before it no acceptance of the refused write.
    {"ADuplicateAfterItsTurnThenARefusalLateThenTheNextLate", 1, 180, 40, {3}, false, 200, 250, 40},
    {"ADuplicateAfterItsTurnThenARefusalVeryLateThenTheNextLate", 1, 180, 90, {3}, false, 200, 250, 90},
    // The duplicate before the next write's turn, held, and that write's
    // own verdict past its time-out: the duplicate is taken at the time-out.
    {"AHeldDuplicateTakenAtTheTimeOut", 1, 40, 120, {}, false},
    {"AHeldDuplicateTakenAtTheTimeOutThenARefusal", 1, 40, 120, {4}, false},
    {"AHeldDuplicateTakenAtTheTimeOutOfARefusal", 1, 40, 120, {3}, false},
    {"AHeldDuplicateTakenAtTheTimeOutOfARefusalThenTheNextLate", 1, 40, 120, {3}, false, 200, 250, 60},
};

struct WriteVerdictLine : ::testing::TestWithParam<std::tuple<VerdictCase, bool>> {};

TEST_P(WriteVerdictLine, AWriteTakesItsOwnVerdictOrTheWritesStopSaid) {
  const VerdictCase& c = std::get<0>(GetParam());
  const bool echo = std::get<1>(GetParam());
  auto model = std::make_shared<sim::K47v4CorrectorModel>(sim::SmallWrappedArchive(), 5);
  model->RefusedWrites = c.refused;
  linktest::LateLine<TZerEdeQZ> line(model, echo, kTimeOut, 0);
  line.proto.SetSlaveNetAddress(5);
  line.device.Slave().SetTurnaround(c.turnLo, c.turnHi, 11);
  if (c.twiceOn >= 0) {
    // Both After(n): request n answered twice, request n + 1 late.
    line.device.Slave().InjectFault(Fault::Twice(c.dupMs).ForCode(kWriteRam).After(c.twiceOn));
    if (c.latePct > 0)
      line.device.Slave().InjectFault(
          Fault::LateBy(kTimeOut * c.latePct / 100).ForCode(kWriteRam).After(c.twiceOn));
    if (c.laterPct > 0)
      line.device.Slave().InjectFault(
          Fault::LateBy(kTimeOut * c.laterPct / 100).ForCode(kWriteRam).After(c.twiceOn));
  }
  auto value = [](int k) { return Bytes{uint8_t(k), uint8_t(k * 3), uint8_t(k * 5), 0x5A}; };
  auto write = [&](int k) {
    const Bytes v = value(k);
    line.proto.WriteRAM(uint16_t(kAt + 4 * k), 4, v.data());
  };
  std::vector<uint8_t> verdicts;
  bool failed = false;
  int inDoubt = 0;
  line.proto.OnReceiveExecuted = [&](int16_t n, char* b) {
    ASSERT_EQ(n, 1);
    verdicts.push_back(uint8_t(b[0]));
    // A refusal ends the writes, as the configurator's do.
    if (uint8_t(b[0]) == 0xFF && int(verdicts.size()) < kWrites) write(int(verdicts.size()));
  };
  line.proto.OnTimeOut = [&](void*) {
    failed = true;
    inDoubt = line.proto.AnswersInDoubt();
  };
  write(0);
  const auto ended = [&] {
    return failed || int(verdicts.size()) >= kWrites || (!verdicts.empty() && verdicts.back() != 0xFF);
  };
  ASSERT_TRUE(line.RunTransfer(ended));
  ASSERT_TRUE(line.RunOut());
  EXPECT_LT(line.repetitions, line.repetitionLimit);

  // The corrector's verdict on each write: on the first copy of it it got.
  std::vector<int> own(kWrites, -1);
  std::vector<int> copies(kWrites, 0);
  for (const auto& cmd : model->Commands) {
    const int k = int(cmd.address - kAt) / 4;
    ASSERT_TRUE(k >= 0 && k < kWrites);
    if (copies[size_t(k)]++ == 0) own[size_t(k)] = cmd.accepted ? 0xFF : 0x00;
  }
  ASSERT_LE(verdicts.size(), size_t(kWrites));
  ASSERT_LE(size_t(inDoubt), verdicts.size());
  const size_t sure = verdicts.size() - size_t(inDoubt);
  for (size_t k = 0; k < sure; ++k) EXPECT_EQ(int(verdicts[k]), own[k]) << "write " << k;
  if (c.whole) {
    EXPECT_FALSE(failed);
    EXPECT_EQ(inDoubt, 0);
  }
  if (!failed) {
    EXPECT_EQ(inDoubt, 0);
    // Ended: at the last write or at a refusal, each verdict its own.
    EXPECT_TRUE(verdicts.size() == size_t(kWrites) || verdicts.back() == 0x00);
  }
  // A write went again only at a time-out (counted as a repetition), never
  // to ask again.
  int again = 0;
  for (int n : copies) again += std::max(0, n - 1);
  EXPECT_LE(again, line.repetitions);
}

// A corrector that answers writes at once but for the first, whose verdict
// comes 150 ms late (the corrector slow once, or a busy machine that ran
// its simulator late): the next verdicts, much sooner than that, are held
// as duplicates to their writes' time-outs and taken. Two in a row, none
// shown a duplicate, and the pace goes: no later verdict is held so. Writes
// whole, each its own verdict, none sent twice, and two time-outs on the
// clock, not one a write.
class SlowFirstVerdict : public ::testing::TestWithParam<bool> {};

TEST_P(SlowFirstVerdict, HoldsNoLaterVerdictToItsTimeOut) {
  auto model = std::make_shared<sim::K47v4CorrectorModel>(sim::SmallWrappedArchive(), 5);
  linktest::LateLine<TZerEdeQZ> line(model, GetParam(), kTimeOut, 0);
  line.proto.SetSlaveNetAddress(5);
  constexpr int kSlowMs = 150;
  line.device.Slave().InjectFault(Fault::LateBy(kSlowMs).ForCode(kWriteRam));
  std::vector<uint8_t> verdicts;
  bool failed = false;
  auto write = [&](int k) {
    const Bytes v{uint8_t(k), 0x11, 0x22, 0x33};
    line.proto.WriteRAM(uint16_t(kAt + 4 * k), 4, v.data());
  };
  line.proto.OnReceiveExecuted = [&](int16_t n, char* b) {
    ASSERT_EQ(n, 1);
    verdicts.push_back(uint8_t(b[0]));
    if (int(verdicts.size()) < kWrites) write(int(verdicts.size()));
  };
  line.proto.OnTimeOut = [&](void*) { failed = true; };
  const int64_t start = line.clock.Now();
  write(0);
  ASSERT_TRUE(line.RunTransfer([&] { return failed || int(verdicts.size()) >= kWrites; }));
  const int64_t took = line.clock.Now() - start;
  ASSERT_TRUE(line.RunOut());
  EXPECT_FALSE(failed);
  EXPECT_EQ(verdicts, std::vector<uint8_t>(kWrites, 0xFF));
  EXPECT_EQ(model->Commands.size(), size_t(kWrites));
  EXPECT_EQ(line.repetitions, 0);
  EXPECT_LT(took, kSlowMs + 3 * kTimeOut);
}

INSTANTIATE_TEST_SUITE_P(Lines, SlowFirstVerdict, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Echo" : "NoEcho"); });

INSTANTIATE_TEST_SUITE_P(Lines, WriteVerdictLine, ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "Echo" : "NoEcho");
                         });

}  // namespace
