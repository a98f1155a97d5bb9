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
#include <string>
#include <vector>

#include "link/LateLine.h"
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

}  // namespace
