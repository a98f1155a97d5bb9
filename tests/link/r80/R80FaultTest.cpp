// Injected faults against the R80 classes: answers longer than asked,
// dropped, damaged and cut answers, and a meter that stops answering. Every
// read still ends with the right data or stops when the caller says so.
#include <gtest/gtest.h>

#include <functional>

#include "link/r80/NetVQ_FIFO.h"
#include "link/R80Bench.h"
#include "link/r80/ZerEdeQZ_6x6.h"

namespace {

using namespace r80test;
using Fifo = Bench<TNetVQ_FIFO>;
using sim::R80MeterModel;

constexpr uint32_t kBase = 0x30000;

// Counters, then the hourly Long ring with 1400 records after `last`.
std::vector<int32_t> ReadWrappedRing(Fifo& b) {
  b.model->AddRing({kBase, 1080, 4, 1500});
  ReadCounters(b);
  int events = 0;
  std::vector<int32_t> got;
  b.proto.OnArhivesHourLong = [&](int n, int32_t* a) {
    ++events;
    got.assign(a, a + n);
  };
  b.proto.GetArrayHourLong(kBase, 100, 0);
  EXPECT_TRUE(b.Wait([&] { return events == 1; }));
  return got;
}

std::vector<int32_t> Expected() {
  std::vector<int32_t> v;
  for (uint32_t r = 420; r < 1500; ++r) v.push_back(int32_t(R80MeterModel::RecordValue(r)));
  return v;
}

// Answers longer than asked. The FIFO's signal chunks hand out what the
// meter holds, and are taken at most as long as asked. A block read's answer
// is the bytes it asks: a meter that answers every read 40 bytes longer
// gives no answer of it (such a frame may be another request's), so nothing
// of such a frame lands in the image, past its end or in it, no event says
// the block was read, and the read ends where the caller stops its
// repetitions.
TEST(R80Faults, AnswersLongerThanAskedAreCutToTheRequest) {
  Fifo b;
  b.dev.Slave().InjectFault(sim::Fault::OverLong(72).ForCode(0x82).Times(1000));
  int signal = 0;
  int16_t length = 0;
  b.proto.OnGetSignal = [&](char*, int16_t n) {
    ++signal;
    length = n;
  };
  SAnalogParametrFifo params{};
  b.proto.GetSignalFifo(&params, 70);
  ASSERT_TRUE(b.Wait([&] { return signal == 1; }));
  EXPECT_EQ(length, 70);
}

// From here on the meter answers every read 40 bytes longer than asked, and
// the caller stops the exchange at its third repetition: `start` starts the
// read, which must end there.
void ReadLongerAnswersUntilStopped(Fifo& b, const std::function<void()>& start) {
  b.model->Change([&] { b.model->ExtraAnswerBytes = 40; });
  b.proto.SetTimeOut(1500);
  int repetitions = 0;
  b.proto.OnRepetition = [&](int32_t n) {
    repetitions = n;
    if (n >= 3) b.proto.BreakTransmit();
  };
  start();
  ASSERT_TRUE(b.Wait([&] { return repetitions >= 3; }));
  ASSERT_TRUE(testsupport::WaitPastTimer(b.proto.GetTimeOut()));
}

TEST(R80Faults, ABlockAnswerLongerThanAskedIsNoAnswer) {
  Fifo b;
  bool sums = false;
  b.proto.OnFAllSumm = [&](SAllSumm*) { sums = true; };
  ReadLongerAnswersUntilStopped(b, [&] { b.proto.GetFAllSumm(); });
  EXPECT_FALSE(sums);
  EXPECT_EQ(Bytes_(&b.proto.AllSumm, 560), Bytes(560, 0));
}

// A ring chunk is the bytes it asks: a meter that answers every chunk 40
// bytes longer gives no chunk at all (such a frame may be another request's
// answer), and the read takes none of them: it ends where the caller stops
// its repetitions, with no records.
TEST(R80Faults, ARingChunkLongerThanAskedIsNoChunk) {
  Fifo b;
  b.model->AddRing({kBase, 1080, 4, 1500});
  ReadCounters(b);
  int events = 0;
  b.proto.OnArhivesHourLong = [&](int, int32_t*) { ++events; };
  ReadLongerAnswersUntilStopped(b, [&] { b.proto.GetArrayHourLong(kBase, 100, 0); });
  EXPECT_EQ(events, 0) << "records taken from frames that are no chunk";
}

TEST(R80Faults, DroppedDamagedAndCutAnswersAreResent) {
  linktest::ScaledTime fast(0.25);
  Fifo b;
  b.proto.SetTimeOut(2000);
  int repetitions = 0;
  b.proto.OnRepetition = [&](int32_t) { ++repetitions; };
  for (auto kind : {sim::Fault::kDrop, sim::Fault::kBadSum, sim::Fault::kTruncate}) {
    sim::Fault f;
    f.kind = kind;
    f.code = 0x31;
    f.keep = 5;
    b.dev.Slave().InjectFault(f);
  }
  EXPECT_EQ(ReadWrappedRing(b), Expected());
  EXPECT_GE(repetitions, 3);
}

// An answer that comes after the time-out is followed by a second one, to the
// resend. The chunks that follow must still be the chunks asked for: the
// duplicate is never taken for the next chunk's answer.
TEST(R80Faults, LateAnswerAndItsDuplicateDoNotShiftTheRing) {
  linktest::ScaledTime fast(0.25);
  Fifo b;
  // 2 s real: the one time-out is the late answer's, which comes only with
  // the resend's; no stall of the simulator's thread makes a second one.
  b.proto.SetTimeOut(8000);
  b.model->AddRing({kBase, 1080, 4, 1500});
  ReadCounters(b);
  int events = 0;
  std::vector<int32_t> got;
  b.proto.OnArhivesHourLong = [&](int n, int32_t* a) {
    ++events;
    got.assign(a, a + n);
  };
  // The first chunk comes on time, the second after its time-out, with the
  // answer to the resend right behind it.
  b.dev.Slave().InjectFault(sim::Fault::Delay(0).ForCode(0x31));
  b.dev.Slave().InjectFault(sim::Fault::Late().ForCode(0x31));
  const size_t requestsBefore = b.RequestCount();
  const size_t answersBefore = b.dev.Slave().Count(sim::LogEntry::kToMaster);
  b.proto.GetArrayHourLong(kBase, 100, 0);
  ASSERT_TRUE(b.Wait([&] { return events == 1; }, 20000));
  EXPECT_EQ(got, Expected());
  EXPECT_GE(b.repetitions, 1);
  // The instrument answered the late request and its resend: every request
  // on the wire got its answer.
  EXPECT_EQ(b.dev.Slave().Count(sim::LogEntry::kToMaster) - answersBefore, b.RequestCount() - requestsBefore);
}

TEST(R80Faults, SilentMeterStopsWhereTheCallerBreaks) {
  linktest::ScaledTime fast(0.25);
  Fifo b;
  b.proto.SetTimeOut(2000);
  sim::Fault f;
  f.kind = sim::Fault::kDrop;
  f.times = 1000;
  b.dev.Slave().InjectFault(f);
  int repetitions = 0;
  b.proto.OnRepetition = [&](int32_t n) {
    repetitions = n;
    if (n >= 3) b.proto.BreakTransmit();
  };
  int events = 0;
  b.proto.OnClearHead = [&](char) { ++events; };
  b.proto.ClearHead();
  ASSERT_TRUE(b.Wait([&] { return repetitions >= 3; }));
  // Counted once the meter has taken in every send before the break, however
  // late its thread runs; a resend the break missed would leave when the send
  // delay armed with the time-out ends.
  ASSERT_TRUE(b.dev.Drain());
  const size_t sent = b.RequestCount();
  ASSERT_TRUE(testsupport::WaitPastTimer(b.proto.GetTimePackage()));
  ASSERT_TRUE(b.dev.Drain());
  EXPECT_EQ(b.RequestCount(), sent);
  EXPECT_EQ(events, 0);
}

}  // namespace

// A one-shot handler that replaces itself when it runs: the handler object
// must live until it returns, so what it owns (here a token) stays valid.
struct SelfReplacing {
  static inline std::weak_ptr<int> token;
  static inline bool aliveAfterReplace = false;
  static inline int calls = 0;
  template <class Event>
  static void Arm(Event& event) {
    auto owned = std::make_shared<int>(1);
    token = owned;
    aliveAfterReplace = false;
    calls = 0;
    Event* where = &event;
    event = [owned, where](auto...) {
      *where = nullptr;
      aliveAfterReplace = !token.expired();
      ++calls;
    };
  }
};

TEST(R80Faults, HandlerReplacingItselfStaysAliveUntilItReturns) {
  Fifo b;
  SelfReplacing::Arm(b.proto.OnArhives);
  b.proto.GetFArhives();
  ASSERT_TRUE(b.Wait([] { return SelfReplacing::calls == 1; }));
  EXPECT_TRUE(SelfReplacing::aliveAfterReplace) << "block-read event";

  b.model->AddRing({kBase, 1080, 4, 1500});
  SelfReplacing::Arm(b.proto.OnArhivesHourShort);
  b.proto.GetArrayHourShort(kBase, 1490, 0);
  ASSERT_TRUE(b.Wait([] { return SelfReplacing::calls == 1; }));
  EXPECT_TRUE(SelfReplacing::aliveAfterReplace) << "ring event";

  SelfReplacing::Arm(b.proto.OnGetSignal);
  SAnalogParametrFifo params{};
  b.proto.GetSignalFifo(&params, 10);
  ASSERT_TRUE(b.Wait([] { return SelfReplacing::calls == 1; }));
  EXPECT_TRUE(SelfReplacing::aliveAfterReplace) << "signal event";

  SelfReplacing::Arm(b.proto.OnAnalogCommand);
  b.proto.AnalogCommand(1);
  ASSERT_TRUE(b.Wait([] { return SelfReplacing::calls == 1; }));
  EXPECT_TRUE(SelfReplacing::aliveAfterReplace) << "analog command event";
}
