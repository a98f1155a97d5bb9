// An R80 meter's archive ring on a line that loses an answer, answers past
// any window, answers twice or sends a good frame of another command first,
// with and without echo, the line's late answers and the timers on the
// test's clock: the flash (V1) and archive-command (V2) reads of the hourly
// ring, over a meter whose records change and one that stood still (records
// of one value from 600 on, the same bytes chunk after chunk). The read ends
// with every record once, in its place: a chunk of another length (the
// archive counters' 12 bytes, an identification's 14) is no chunk, and a
// copy never lands as the next chunk.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "link/LateLine.h"
#include "link/R80Bench.h"
#include "link/r80/FlashAddressMap.h"
#include "link/r80/NetVQ_FIFO.h"
#include "sim/R80MeterModel.h"

namespace {

using sim::Fault;
using sim::R80MeterModel;

constexpr int kTimeOut = 800;
constexpr uint32_t kRingBase = 0x30000;
constexpr int kFlashRead = 0x31, kArchiveRead = 0x90;

struct RingCase {
  const char* name;
  std::function<Fault(int code)> fault;
  bool standing;  // the meter stood still from record 600 on
  bool lost;      // one answer lost: its cost is bounded
  bool foreign = false;  // a frame of another length before the answer
};

const std::vector<RingCase>& RingCases() {
  static const std::vector<RingCase> cases{
      // Request 14 lost, within the records of one value.
      {"LostOverRecordsOfOneValue", [](int c) { return Fault::Drop().ForCode(c).After(13); }, true, true},
      {"LostOverChangingRecords", [](int c) { return Fault::Drop().ForCode(c).After(13); }, false, true},
      // A chunk answered just after its resend left, the resend's answer
      // 2.4 s late.
      {"ResendAnsweredPastTheWindow",
       [](int c) { return Fault::LateBy(kTimeOut + 20).ThenLateBy(2400).ForCode(c).After(5); }, false, false},
      {"ResendAnsweredPastTheWindowOverRecordsOfOneValue",
       [](int c) { return Fault::LateBy(kTimeOut + 20).ThenLateBy(2000).ForCode(c).After(13); }, true, false},
      {"AnswersTwice", [](int c) { return Fault::Twice(50).ForCode(c).After(5); }, false, false},
      {"AnswersTwiceOverRecordsOfOneValue", [](int c) { return Fault::Twice(50).ForCode(c).After(13); }, true, false},
      // The second answer right behind the first, before the next request
      // (and its echo) has left.
      {"AnswersTwiceRightBehind", [](int c) { return Fault::Twice(1).ForCode(c).Times(1000); }, false, false},
      {"AnswersTwiceRightBehindOverRecordsOfOneValue",
       [](int c) { return Fault::Twice(1).ForCode(c).After(13); }, true, false},
      {"IdentificationFirst", [](int c) { return Fault::OtherAnswerFirst(0x0F).ForCode(c).After(5); }, false, false,
       true},
      {"CountersFirst",
       [](int c) {
         // The archive counters' frame (map entry 30 at 10496, 12 bytes).
         return Fault::OtherAnswerFirst(kFlashRead, {0x00, 0x29, 0x00, 0x00, 12}).ForCode(c).After(5);
       },
       false, false, true},
  };
  return cases;
}

struct Ring {
  const char* name;
  int code;
  std::function<void(TNetVQ_FIFO&)> start;
};

const std::vector<Ring>& Rings() {
  static const std::vector<Ring> rings{
      {"FlashV1", kFlashRead, [](TNetVQ_FIFO& p) { p.GetArrayHourLong(kRingBase, 100, 0); }},
      {"ArchiveCommandV2", kArchiveRead, [](TNetVQ_FIFO& p) { p.GetArrayHourLongV2(kRingBase, 100, 4, 0); }},
  };
  return rings;
}

struct Outcome {
  int events = 0;
  std::vector<int32_t> records;
  size_t sent = 0;
  int64_t took = 0;
};

Outcome ReadRing(const Ring& ring, bool standing, const Fault* fault, bool echo) {
  auto model = std::make_shared<R80MeterModel>();
  model->AddRing({kRingBase, 1080, 4, 1500}, standing ? R80MeterModel::StandingFrom(600) : nullptr);
  linktest::LateLine<TNetVQ_FIFO> line(model, echo, kTimeOut, 115200);
  bool counted = false;
  line.proto.OnArhives = [&](SArhives*) { counted = true; };
  line.proto.GetFArhives();
  EXPECT_TRUE(line.Run([&] { return counted; }));
  EXPECT_TRUE(line.RunOut());
  line.device.Slave().ClearLog();
  Outcome out;
  auto take = [&](int n, int32_t* a) {
    ++out.events;
    out.records.assign(a, a + n);
  };
  line.proto.OnArhivesHourLong = take;
  line.proto.OnArhivesV2HourLong = take;
  if (fault) line.device.Slave().InjectFault(*fault);
  const int64_t start = line.clock.Now();
  ring.start(line.proto);
  EXPECT_TRUE(line.RunTransfer([&] { return out.events > 0; }));
  out.took = line.clock.Now() - start;
  EXPECT_TRUE(line.RunOut());
  out.sent = line.RequestsSent();
  return out;
}

class R80LateLine : public ::testing::TestWithParam<std::tuple<size_t, size_t>> {};

TEST_P(R80LateLine, EveryRecordOnceInItsPlace) {
  const Ring& ring = Rings()[std::get<0>(GetParam())];
  const RingCase& c = RingCases()[std::get<1>(GetParam())];
  // Counter 1500 after record 100: the oldest kept is 420.
  std::vector<int32_t> expected;
  const auto value = c.standing ? R80MeterModel::StandingFrom(600) : R80MeterModel::RecordValues();
  for (uint32_t r = 420; r < 1500; ++r)
    expected.push_back(int32_t(value ? value(r) : R80MeterModel::RecordValue(r)));
  for (const bool echo : {false, true}) {
    SCOPED_TRACE(echo ? "echo" : "no echo");
    const Outcome clean = ReadRing(ring, c.standing, nullptr, echo);
    ASSERT_EQ(clean.records, expected);
    const Fault fault = c.fault(ring.code);
    const Outcome o = ReadRing(ring, c.standing, &fault, echo);
    EXPECT_EQ(o.events, 1);
    size_t same = 0;
    while (same < std::min(o.records.size(), expected.size()) && o.records[same] == expected[same]) ++same;
    EXPECT_EQ(o.records, expected) << "first difference at record " << same << " of " << o.records.size();
    if (c.lost) {
      EXPECT_LE(o.sent, clean.sent + 2);
      EXPECT_LE(o.took, clean.took + kTimeOut + 2 * linktest::kQuestionMs9600);
    }
    if (c.foreign) {
      // The frame that cannot be the chunk is never handed on: the chunk
      // behind it is taken, and nothing is asked again.
      EXPECT_EQ(o.sent, clean.sent);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, R80LateLine,
                         ::testing::Combine(::testing::Range<size_t>(0, Rings().size()),
                                            ::testing::Range<size_t>(0, RingCases().size())),
                         [](const auto& info) {
                           return std::string(Rings()[std::get<0>(info.param)].name) +
                                  RingCases()[std::get<1>(info.param)].name;
                         });

// The archive counters answered 3 time-outs late, one answer in five late:
// the counters' own frame, coming while the ring is read, is never stored
// as records (it was, as records 420-422: 0xDEADBEEF-like words, 1500, 600).
TEST(R80LateLineCounters, ALateCountersFrameIsNoChunk) {
  for (const bool echo : {false, true}) {
    SCOPED_TRACE(echo ? "echo" : "no echo");
    auto model = std::make_shared<R80MeterModel>();
    model->AddRing({kRingBase, 1080, 4, 1500});
    linktest::LateLine<TNetVQ_FIFO> line(model, echo, kTimeOut, 9600);
    int events = 0;
    std::vector<int32_t> records;
    line.proto.OnArhivesHourLong = [&](int n, int32_t* a) {
      ++events;
      records.assign(a, a + n);
    };
    // The counters' first copy and its resend 3 time-outs late; the ring is
    // asked from the first counters that arrive.
    line.device.Slave().InjectFault(Fault::LateBy(3 * kTimeOut).Times(3).ForCode(kFlashRead));
    bool started = false;
    line.proto.OnArhives = [&](SArhives*) {
      if (started) return;
      started = true;
      line.proto.GetArrayHourLong(kRingBase, 100, 0);
    };
    line.proto.GetFArhives();
    ASSERT_TRUE(line.RunTransfer([&] { return events > 0; }));
    ASSERT_TRUE(line.RunOut());
    std::vector<int32_t> expected;
    for (uint32_t r = 420; r < 1500; ++r) expected.push_back(int32_t(R80MeterModel::RecordValue(r)));
    EXPECT_EQ(events, 1);
    EXPECT_EQ(records, expected);
  }
}

// A good frame of another command before a block read's answer (the
// identification's 14 bytes, 40 ms ahead of the answer or in one write with
// it): the pointer table, the archive counters, the ring read that starts from them, the last
// measurement (RAM, at the pointer table's word) and the six flash pieces of the all-time sums. Every
// read says its answer's length, so the frame is dropped and the block's own
// answer taken: the counters are the meter's (they were read from the
// identification, 0/1500/600 as 6557696/1/1, and the ring read after them
// stored none of its 1080 records), every block holds the meter's bytes, and
// no request goes out twice.
TEST(R80LateLineBlocks, AnotherCommandsFrameIsNoBlock) {
  const struct {
    const char* name;
    int code;
    int after;
    int aheadMs;
  } cases[] = {
      {"before the pointer table", kFlashRead, 0, 40},
      {"before the counters", kFlashRead, 1, 40},
      {"before the counters, in one write", kFlashRead, 1, 0},
      {"before a ring chunk", kFlashRead, 10, 40},
      {"before the last measurement", 0x10, 0, 40},
      {"before a piece of the sums", kFlashRead, 33, 40},
  };
  std::vector<int32_t> records;
  for (uint32_t r = 420; r < 1500; ++r) records.push_back(int32_t(R80MeterModel::RecordValue(r)));
  const uint32_t countersAt = FlashAddressMap[flashmap::kArchiveCounters];
  const uint32_t sumsAt = FlashAddressMap[flashmap::kAllSumArea];
  for (const bool echo : {false, true}) {
    size_t cleanSent = 0;
    for (int k = -1; k < int(std::size(cases)); ++k) {
      SCOPED_TRACE(std::string(k < 0 ? "clean" : cases[k].name) + (echo ? ", echo" : ", no echo"));
      auto model = std::make_shared<R80MeterModel>();
      model->AddRing({kRingBase, 1080, 4, 1500});
      linktest::LateLine<TNetVQ_FIFO> line(model, echo, kTimeOut, 115200);
      if (k >= 0)
        line.device.Slave().InjectFault(
            Fault::OtherAnswerFirst(0x0F, {}, cases[k].aheadMs).ForCode(cases[k].code).After(cases[k].after));
      int pointers = 0, counted = 0, ring = 0, last = 0, sums = 0;
      std::vector<int32_t> got;
      line.proto.OnPointerRAM = [&](SPointerRAM*) { ++pointers; };
      line.proto.OnArhives = [&](SArhives*) { ++counted; };
      line.proto.OnArhivesHourLong = [&](int n, int32_t* a) {
        ++ring;
        got.assign(a, a + n);
      };
      line.proto.OnLast = [&](SLastMeasure*) { ++last; };
      line.proto.OnFAllSumm = [&](SAllSumm*) { ++sums; };
      // One transfer after the other, each started once the one before
      // has ended, the ring from the counters just read.
      const std::vector<std::pair<std::function<void()>, int*>> steps{
          {[&] { line.proto.GetFPointerRAM(0); }, &pointers},
          {[&] { line.proto.GetFArhives(); }, &counted},
          {[&] { line.proto.GetArrayHourLong(kRingBase, 100, 0); }, &ring},
          {[&] { line.proto.GetLast(); }, &last},
          {[&] { line.proto.GetFAllSumm(); }, &sums},
      };
      for (const auto& [start, events] : steps) {
        start();
        ASSERT_TRUE(line.RunTransfer([&, events = events] { return *events > 0; }));
      }
      ASSERT_TRUE(line.RunOut());
      EXPECT_EQ(pointers, 1);
      EXPECT_EQ(counted, 1);
      EXPECT_EQ(ring, 1);
      EXPECT_EQ(last, 1);
      EXPECT_EQ(sums, 1);
      EXPECT_EQ(r80test::Bytes_(&line.proto.Arhives, 12), model->Flash.Read(countersAt, 12));
      EXPECT_EQ(line.proto.Arhives.HourCounter, 1500u);
      EXPECT_EQ(got, records);
      const uint16_t lastAt = R80MeterModel::PointerWord(6);
      EXPECT_EQ(line.proto.PointerRAM.Word[6], lastAt);
      EXPECT_EQ(r80test::Bytes_(&line.proto.LastMeasure, 152),
                sim::Bytes(model->Ram.begin() + lastAt, model->Ram.begin() + lastAt + 152));
      EXPECT_EQ(r80test::Bytes_(&line.proto.AllSumm, 560), model->Flash.Read(sumsAt, 560));
      if (k < 0) cleanSent = line.RequestsSent();
      else EXPECT_EQ(line.RequestsSent(), cleanSent);
    }
  }
}

}  // namespace
