// Every archive ring read (meter V1 and V2, 2618, logger) against a meter
// that answers one chunk with a valid frame holding too little: no data, less
// than one record, or a few whole records and a part. The frames name no
// command, so a frame of another length than the chunk is no chunk (it may be
// another request's answer: the archive counters' 12 bytes are three whole
// records): nothing of it is taken, the chunk is asked again and counted as a
// repetition, and the read ends with the whole archive. A meter that keeps
// answering empty ends where the caller stops its repetitions.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "link/R80Bench.h"
#include "link/r80/ZerEdeQZ_6x6.h"
#include "link/r80/ZerEdeQZ_6x6_2618.h"
#include "link/r80/ZerEdeQZ_L6x6.h"
#include "sim/R80LoggerModel.h"

namespace {

using namespace r80test;

constexpr uint32_t kBase = 0x30000;
constexpr int kFlashRead = 0x31;
constexpr int kArchiveRead = 0x90;

// What a read did: its events, the records of the last, the records the
// meter holds for it, the requests it sent and the repetitions counted.
struct Outcome {
  int events = 0;
  std::vector<int64_t> got, expected;
  std::vector<Bytes> requests;
  int repetitions = 0;
};

template <class Proto, class Model>
Outcome RunRead(Bench<Proto, Model>& b, const std::function<void(Proto&)>& start, uint32_t firstRecord,
                uint32_t records, const sim::Fault& fault) {
  Outcome o;
  for (uint32_t r = firstRecord; r < firstRecord + records; ++r)
    o.expected.push_back(int64_t(sim::R80MeterModel::RecordValue(r)));
  RingCatch<Proto> ring;
  ring.Arm(b.proto);
  b.repetitions = 0;
  // The chunk answered short is waited for until the time-out, then asked
  // again.
  b.proto.SetTimeOut(1500);
  const size_t before = b.RequestCount();
  b.dev.Slave().InjectFault(fault);
  start(b.proto);
  EXPECT_TRUE(b.Wait([&] { return ring.events >= 1; })) << "the read never ended";
  // Whatever the read would still send has left and reached the meter.
  EXPECT_TRUE(testsupport::WaitPastTimer(b.proto.GetTimePackage()));
  EXPECT_TRUE(b.dev.Drain());
  o.events = ring.events;
  o.got = ring.got;
  const auto all = b.Requests();
  o.requests.assign(all.begin() + long(before), all.end());
  o.repetitions = b.repetitions;
  b.ExpectCallerHandlerBack();
  return o;
}

// A meter object (V1, V2 or 2618) on the simulated meter: counters read first.
template <class Proto>
std::function<Outcome(const sim::Fault&)> MeterRead(std::function<void(Proto&, uint32_t base)> start, bool hourly,
                                                    uint32_t capacity, uint32_t storedWidth, uint32_t counter,
                                                    uint32_t firstRecord, uint32_t records) {
  return [=](const sim::Fault& fault) {
    Bench<Proto> b;
    b.model->SetCounters(hourly ? counter : 5, hourly ? 5 : counter);
    b.model->AddRing({kBase, capacity, storedWidth, counter});
    ReadCounters(b);
    return RunRead<Proto>(b, [&](Proto& p) { start(p, kBase); }, firstRecord, records, fault);
  };
}

// The logger object, with its own counters set.
std::function<Outcome(const sim::Fault&)> LoggerRead(std::function<void(TZerEdeQZ_L6x6&, uint32_t base)> start,
                                                     bool hourly, uint32_t capacity, uint32_t storedWidth,
                                                     uint32_t counter, uint32_t firstRecord, uint32_t records) {
  return [=](const sim::Fault& fault) {
    Bench<TZerEdeQZ_L6x6, sim::R80LoggerModel> b(std::make_shared<sim::R80LoggerModel>());
    b.model->AddRing({kBase, capacity, storedWidth, counter});
    b.proto.HourCounter = hourly ? counter : 0;
    b.proto.DayCounter = hourly ? 0 : counter;
    return RunRead<TZerEdeQZ_L6x6>(b, [&](TZerEdeQZ_L6x6& p) { start(p, kBase); }, firstRecord, records, fault);
  };
}

struct RingRead {
  const char* name;
  int code;           // the command of its chunk requests
  uint32_t outWidth;  // bytes of one delivered record
  std::function<Outcome(const sim::Fault&)> run;
};

using M = TZerEdeQZ_6x6;
using M2618 = TZerEdeQZ_6x6_2618;
using L = TZerEdeQZ_L6x6;

const std::vector<RingRead>& Reads() {
  static const std::vector<RingRead> reads{
      {"V1HourLong", kFlashRead, 4,
       MeterRead<M>([](M& p, uint32_t a) { p.GetArrayHourLong(a, 100, 0); }, true, 1080, 4, 1500, 420, 1080)},
      {"V1DayLong", kFlashRead, 4,
       MeterRead<M>([](M& p, uint32_t a) { p.GetArrayDayLong(a, 0, 0); }, false, 550, 4, 300, 0, 300)},
      {"V1HourShort", kFlashRead, 2,
       MeterRead<M>([](M& p, uint32_t a) { p.GetArrayHourShort(a, 0, 0); }, true, 1080, 2, 400, 0, 400)},
      {"V1DayShort", kFlashRead, 2,
       MeterRead<M>([](M& p, uint32_t a) { p.GetArrayDayShort(a, 100, 0); }, false, 550, 2, 700, 150, 550)},
      {"V2HourShort", kArchiveRead, 2,
       MeterRead<M>([](M& p, uint32_t a) { p.GetArrayHourShortV2(a, 0, 3, 0); }, true, 1080, 2, 400, 0, 400)},
      {"V2DayShort", kArchiveRead, 2,
       MeterRead<M>([](M& p, uint32_t a) { p.GetArrayDayShortV2(a, 0, 3, 0); }, false, 550, 3, 300, 0, 300)},
      {"V2HourLong", kArchiveRead, 4,
       MeterRead<M>([](M& p, uint32_t a) { p.GetArrayHourLongV2(a, 0, 4, 0); }, true, 1080, 4, 1500, 421, 1079)},
      {"V2DayLong", kArchiveRead, 4,
       MeterRead<M>([](M& p, uint32_t a) { p.GetArrayDayLongV2(a, 10, 4, 0); }, false, 550, 4, 300, 10, 290)},
      {"V2HourDLong", kArchiveRead, 8,
       MeterRead<M>([](M& p, uint32_t a) { p.GetArrayHourDLongV2(a, 1, 6, 0); }, true, 1080, 6, 100, 1, 99)},
      {"V2DayDLong", kArchiveRead, 8,
       MeterRead<M>([](M& p, uint32_t a) { p.GetArrayDayDLongV2(a, 10, 3, 0); }, false, 550, 3, 100, 10, 90)},
      {"R2618HourLong", kArchiveRead, 4,
       MeterRead<M2618>([](M2618& p, uint32_t a) { p.GetArrayHourLongV22618(a, 0, 3, 0); }, true, 2160, 3, 3000,
                        840, 2160)},
      {"R2618DayLong", kArchiveRead, 4,
       MeterRead<M2618>([](M2618& p, uint32_t a) { p.GetArrayDayLongV22618(a, 0, 4, 0); }, false, 1100, 4, 1500,
                        400, 1100)},
      {"R2618HourDLong", kArchiveRead, 8,
       MeterRead<M2618>([](M2618& p, uint32_t a) { p.GetArrayHourDLongV22618(a, 40, 5, 0); }, true, 2160, 5, 100,
                        40, 60)},
      {"R2618DayDLong", kArchiveRead, 8,
       MeterRead<M2618>([](M2618& p, uint32_t a) { p.GetArrayDayDLongV22618(a, 0, 4, 0); }, false, 1100, 4, 100, 0,
                        100)},
      {"LoggerHourShort", kArchiveRead, 2,
       LoggerRead([](L& p, uint32_t a) { p.GetArrayHourShortV2(a, 5, 3, 0); }, true, 1080, 2, 400, 5, 395)},
      {"LoggerDayShort", kArchiveRead, 2,
       LoggerRead([](L& p, uint32_t a) { p.GetArrayDayShortV2(a, 0, 3, 0); }, false, 550, 3, 300, 0, 300)},
      {"LoggerHourLong", kFlashRead, 4,
       LoggerRead([](L& p, uint32_t a) { p.GetArrayHourLongV2(a, 0, 9, 0); }, true, 1080, 4, 1500, 420, 1080)},
      {"LoggerDayLong", kFlashRead, 4,
       LoggerRead([](L& p, uint32_t a) { p.GetArrayDayLongV2(a, 0, 9, 0); }, false, 550, 4, 300, 0, 300)},
      {"LoggerHourDLong", kFlashRead, 8,
       LoggerRead([](L& p, uint32_t a) { p.GetArrayHourDLongV2(a, 0, 0, 0); }, true, 1080, 8, 100, 0, 100)},
      {"LoggerDayDLong", kFlashRead, 8,
       LoggerRead([](L& p, uint32_t a) { p.GetArrayDayDLongV2(a, 0, 3, 0); }, false, 550, 8, 100, 0, 100)},
  };
  return reads;
}

// How the third chunk request of the read is answered.
struct ChunkAnswer {
  const char* name;
  std::function<int(uint32_t outWidth)> dataBytes;
  bool askedAgain;  // no whole record: the same chunk goes out again
};

const std::vector<ChunkAnswer>& Answers() {
  static const std::vector<ChunkAnswer> answers{
      {"NoData", [](uint32_t) { return 0; }, true},
      {"LessThanARecord", [](uint32_t w) { return int(w) - 1; }, true},
      {"TwoRecordsAndAPart", [](uint32_t w) { return 2 * int(w) + 1; }, true},
      {"ThreeWholeRecords", [](uint32_t w) { return 3 * int(w); }, true},
  };
  return answers;
}

class RingChunkAnswers : public ::testing::TestWithParam<std::tuple<size_t, size_t>> {};

TEST_P(RingChunkAnswers, TheReadStillEndsWithTheWholeArchive) {
  const RingRead& read = Reads()[std::get<0>(GetParam())];
  const ChunkAnswer& answer = Answers()[std::get<1>(GetParam())];
  const Outcome o = read.run(sim::Fault::ShortData(answer.dataBytes(read.outWidth)).ForCode(read.code).After(2));
  EXPECT_EQ(o.events, 1);
  EXPECT_EQ(o.got.size(), o.expected.size()) << "a short archive reported as whole";
  EXPECT_EQ(o.got, o.expected);
  ASSERT_GE(o.requests.size(), 4u);
  if (answer.askedAgain) {
    EXPECT_EQ(o.requests[3], o.requests[2]) << "the chunk is not asked again";
    EXPECT_GE(o.repetitions, 1);
  } else {
    EXPECT_NE(o.requests[3], o.requests[2]);
    EXPECT_EQ(o.repetitions, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Reads, RingChunkAnswers,
                         ::testing::Combine(::testing::Range<size_t>(0, Reads().size()),
                                            ::testing::Range<size_t>(0, Answers().size())),
                         [](const auto& info) {
                           return std::string(Reads()[std::get<0>(info.param)].name) +
                                  Answers()[std::get<1>(info.param)].name;
                         });

// Hourly Long V1 ring, every chunk from the third on answered with no data.
struct EmptyMeter {
  Bench<TZerEdeQZ_6x6> b;
  int events = 0;

  EmptyMeter() {
    b.model->AddRing({kBase, 1080, 4, 1500});
    ReadCounters(b);
    b.proto.SetTimeOut(1500);
    b.proto.OnArhivesHourLong = [this](int, int32_t*) { ++events; };
    b.dev.Slave().InjectFault(sim::Fault::ShortData(0).ForCode(kFlashRead).After(2).Times(1000));
  }
  // Sent requests once the meter has taken in everything sent.
  size_t Settled() {
    EXPECT_TRUE(testsupport::WaitPastTimer(b.proto.GetTimePackage()));
    EXPECT_TRUE(b.dev.Drain());
    return b.RequestCount();
  }
};

TEST(RingChunkAnswers, MeterThatKeepsAnsweringEmptyEndsInTheCallersBreak) {
  EmptyMeter m;
  int repetitions = 0;
  m.b.proto.OnRepetition = [&](int32_t n) {
    repetitions = n;
    if (n >= 3) m.b.proto.BreakTransmit();
  };
  const size_t before = m.b.RequestCount();
  m.b.proto.GetArrayHourLong(kBase, 100, 0);
  ASSERT_TRUE(m.b.Wait([&] { return repetitions >= 3; }));
  const size_t sent = m.Settled();
  // Two chunks, then the empty one asked again until the caller's break:
  // nothing after it.
  ASSERT_GE(sent - before, 4u);
  const auto r = m.b.Requests();
  for (size_t i = before + 3; i < sent; ++i) EXPECT_EQ(r[i], r[before + 2]) << i;
  EXPECT_EQ(m.Settled(), sent);
  EXPECT_EQ(m.events, 0) << "an unfinished read reported as complete";
}

TEST(RingChunkAnswers, WithoutRepetitionAnEmptyChunkIsReportedAsNotAnswered) {
  EmptyMeter m;
  m.b.proto.Repetition = false;
  int timeOuts = 0;
  m.b.proto.OnTimeOut = [&](void*) { ++timeOuts; };
  const size_t before = m.b.RequestCount();
  m.b.proto.GetArrayHourLong(kBase, 100, 0);
  ASSERT_TRUE(m.b.Wait([&] { return timeOuts == 1; }));
  // Not asked again: the empty frame is no chunk, and the chunk's answer
  // never came.
  EXPECT_EQ(m.Settled() - before, 3u);
  EXPECT_EQ(m.events, 0);
}

}  // namespace
