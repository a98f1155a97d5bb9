// A transfer cut off before its end, and the next exchange on the same
// protocol object (one window's, one poll's): the owner stops the exchange,
// or closes the port and opens it again, before the first answer or in the
// middle of a read; then the caller asks a read of its own (the chunk the
// cut read was waiting for, so a handler of the cut read would take it).
// The caller's own handler hears the answer, the wire carries only the
// caller's request after the cut, nothing of the cut read's image changes
// and no event of it fires; and the same read asked again afterwards ends
// whole, the caller's handler back in place after it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "link/R80Bench.h"
#include "link/k47/ZerEdeQZ_K47V4.h"
#include "link/r80/ZerEdeQZ_6x6.h"
#include "sim/K47v4Models.h"

namespace {

using r80test::Bench;
using r80test::Bytes;
using r80test::Bytes_;
using sim::Fault;

constexpr uint32_t kRingBase = 0x30000;
constexpr uint8_t kFlashRead = 0x31, kRamRead = 0x10;

enum class Cut {
  kStop,    // the owner stops the exchange (BreakTransmit)
  kReopen,  // the owner closes the port and opens it again
};

// One read of a family: what is asked before it (counters, pointers), how
// it starts, what it has stored so far and whether its event fired.
template <class Proto, class Model>
struct ReadCase {
  const char* name;
  std::function<void(Bench<Proto, Model>&)> prepare;
  std::function<void(Bench<Proto, Model>&)> start;
  std::function<Bytes(Bench<Proto, Model>&)> stored;
  // Events of the read (its completion and any per-record one) so far.
  std::function<int()> events;
  // Its completions so far.
  std::function<int()> done;
};

// A read request of RAM or flash: its code, address and count.
struct Asked {
  uint8_t code = 0;
  uint32_t address = 0;
  uint8_t count = 0;
};

Asked ReadOf(const Bytes& frame) {
  if (frame.size() >= 8 && frame[2] == kFlashRead)
    return {kFlashRead, uint32_t(frame[3] | frame[4] << 8 | frame[5] << 16 | uint32_t(frame[6]) << 24), frame[7]};
  if (frame.size() >= 6 && frame[2] == kRamRead) return {kRamRead, uint32_t(frame[3] | frame[4] << 8), frame[5]};
  ADD_FAILURE() << "not a read of memory";
  return {};
}

// The read of `c` cut after `answers` answers in the way `cut` says, the
// caller's own read after it, then the read again whole (`whole`: what a
// clean read stores).
template <class Proto, class Model>
void CutThenAsk(const ReadCase<Proto, Model>& c, std::shared_ptr<Model> model, int answers, Cut cut,
                const Bytes& whole) {
  SCOPED_TRACE(std::string(c.name) + (cut == Cut::kStop ? ", stopped" : ", port closed and opened") +
               " after " + std::to_string(answers) + " answers");
  Bench<Proto, Model> b(model);
  if (c.prepare) c.prepare(b);
  const size_t before = b.RequestCount();
  // The request after `answers` answers is never answered: the read waits.
  b.dev.Slave().InjectFault(Fault::Drop().After(answers));
  const int eventsAtStart = c.events();
  c.start(b);
  ASSERT_TRUE(b.Wait([&] { return b.RequestCount() == before + size_t(answers) + 1; }));
  const Bytes waitedFor = b.Requests().back();
  const Bytes storedAtCut = c.stored(b);
  const int eventsAtCut = c.events();
  EXPECT_EQ(eventsAtCut, eventsAtStart);
  if (cut == Cut::kStop) {
    b.proto.BreakTransmit();
  } else {
    b.link.SetOpen(false);
    b.link.SetOpen(true);
    ASSERT_TRUE(b.link.GetOpen());
  }
  EXPECT_EQ(b.proto.StepsStanding(), cut == Cut::kStop ? 0u : 1u);

  // The caller's own read of the chunk the cut read waited for.
  const Asked asked = ReadOf(waitedFor);
  const bool flash = asked.code == kFlashRead;
  const size_t requestsAtCut = b.RequestCount();
  if (flash) b.proto.ReadFlashLarge(asked.address, asked.count);
  else b.proto.ReadRAM(uint16_t(asked.address), asked.count);
  ASSERT_TRUE(b.Wait([&] { return !b.callerAnswers.empty(); })) << "the caller's answer went elsewhere";
  EXPECT_EQ(b.callerAnswers[0],
            flash ? b.Flash(asked.address, asked.count) : b.Ram(uint16_t(asked.address), asked.count));
  b.Wait([] { return false; }, 100);
  EXPECT_EQ(b.callerAnswers.size(), 1u);
  const auto requests = b.Requests();
  ASSERT_EQ(requests.size(), requestsAtCut + 1) << "the cut read asked on";
  EXPECT_EQ(requests.back(), flash ? r80test::FlashRead(asked.address, asked.count)
                                   : r80test::RamRead(uint16_t(asked.address), asked.count));
  EXPECT_EQ(c.stored(b), storedAtCut) << "the cut read stored the caller's answer";
  EXPECT_EQ(c.events(), eventsAtCut);
  EXPECT_EQ(b.proto.StepsStanding(), 0u);

  // The next exchange of the read's own: whole, its event once, and the
  // caller's handler back after it.
  b.callerAnswers.clear();
  const int doneBefore = c.done();
  c.start(b);
  ASSERT_TRUE(b.Wait([&] { return c.done() > doneBefore; }));
  b.Wait([] { return false; }, 50);
  EXPECT_EQ(c.stored(b), whole);
  b.ExpectCallerHandlerBack();
}

template <class Proto, class Model>
void RunCases(const std::vector<ReadCase<Proto, Model>>& cases,
              const std::function<std::shared_ptr<Model>()>& makeModel) {
  for (const auto& c : cases) {
    // What the read stores on a clean line.
    Bytes whole;
    {
      Bench<Proto, Model> clean(makeModel());
      if (c.prepare) c.prepare(clean);
      const int before = c.done();
      c.start(clean);
      ASSERT_TRUE(clean.Wait([&] { return c.done() > before; })) << c.name;
      clean.Wait([] { return false; }, 50);
      whole = c.stored(clean);
    }
    for (const Cut cut : {Cut::kStop, Cut::kReopen})
      for (const int answers : {0, 2}) CutThenAsk(c, makeModel(), answers, cut, whole);
  }
}

TEST(CutOffTransfer, AnR80ReadCutOffLeavesTheNextExchangeToItsCaller) {
  using Meter = Bench<TZerEdeQZ_6x6, sim::R80MeterModel>;
  int events = 0;
  const std::vector<ReadCase<TZerEdeQZ_6x6, sim::R80MeterModel>> cases = {
      {"block read of the sums", nullptr,
       [&](Meter& b) {
         b.proto.OnFAllSumm = [&](SAllSumm*) { ++events; };
         b.proto.GetFAllSumm();
       },
       [](Meter& b) { return Bytes_(&b.proto.AllSumm, sizeof b.proto.AllSumm); }, [&] { return events; },
       [&] { return events; }},
      {"hour ring read",
       [](Meter& b) { r80test::ReadCounters(b); },
       [&](Meter& b) {
         b.proto.OnArhivesHourLong = [&](int, int32_t*) { ++events; };
         b.proto.GetArrayHourLong(kRingBase, 100, 0);
       },
       [](Meter& b) { return Bytes_(b.proto.LongArray, sizeof b.proto.LongArray); }, [&] { return events; },
       [&] { return events; }},
  };
  RunCases<TZerEdeQZ_6x6, sim::R80MeterModel>(cases, [] {
    auto model = std::make_shared<sim::R80MeterModel>();
    model->AddRing({kRingBase, 1080, 4, 1500});
    return model;
  });
}

TEST(CutOffTransfer, AK47V4ReadCutOffLeavesTheNextExchangeToItsCaller) {
  using Corrector = Bench<TZerEdeQZ_K47V4, sim::K47v4CorrectorModel>;
  int events = 0, done = 0;
  const auto pointers = [](Corrector& b) {
    bool read = false;
    b.proto.OnReadLOGinFlash = [&](SLOGinFlash_K47v4xx*) { read = true; };
    b.proto.GedK47LOGinFlash();
    ASSERT_TRUE(b.Wait([&] { return read; }));
  };
  const std::vector<ReadCase<TZerEdeQZ_K47V4, sim::K47v4CorrectorModel>> cases = {
      {"hour log read", pointers,
       [&](Corrector& b) {
         b.proto.OnReadLOGHourRec = [&](int, STEMPHoureInFlash_K47v4xx*) { ++events; };
         b.proto.OnReadLOGHour = [&](int, STEMPHoureInFlash_K47v4xx*) {
           ++events;
           ++done;
         };
         b.proto.GetK47LogHour(0, 0, 0);
       },
       [](Corrector& b) {
         return Bytes_(b.proto.Reads().HourBuffer(), sizeof(STEMPHoureInFlash_K47v4xx) * TK47v4Reads::kHourRecords);
       },
       [&] { return events; }, [&] { return done; }},
      {"block read of the current data", pointers,
       [&](Corrector& b) {
         b.proto.OnCurrentData = [&](SCurrentData*) {
           ++events;
           ++done;
         };
         b.proto.GetCurrentLog(0);
       },
       [](Corrector& b) { return Bytes_(&b.proto.CurrentData(), sizeof(SCurrentData)); }, [&] { return events; },
       [&] { return done; }},
  };
  RunCases<TZerEdeQZ_K47V4, sim::K47v4CorrectorModel>(
      cases, [] { return std::make_shared<sim::K47v4CorrectorModel>(sim::SmallWrappedArchive(), 7); });
}

}  // namespace
