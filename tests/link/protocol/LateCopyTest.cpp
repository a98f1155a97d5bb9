// Late copies of an earlier answer on a later request: a chunk and its resend
// are both answered late, the first copy's answer right after the resend and
// the resend's while the next chunk is asked. Chunked transfers of a
// corrector (with and without echo) and an R80 meter's ring read, on a
// simulated line whose clock the test drives: every chunk lands once, in
// order, and the wire carries each chunk's request in order.
#include <gtest/gtest.h>

#include <string>

#include "link/LineSettled.h"
#include "link/LinkTestSupport.h"
#include "link/protocol/ZerEdeQZ.h"
#include "link/r80/NetVQ_FIFO.h"
#include "sim/InstrumentModel.h"
#include "sim/PtyDevice.h"
#include "sim/R80MeterModel.h"

namespace {

using linktest::Bytes;
using sim::Fault;
using sim::LogEntry;

// The answer time-out on the test's clock (ms); lateness is given against it.
constexpr int kTimeOut = 800;
// One exchange at most at 9600 baud (a 9-byte request, the longest answer,
// the turnaround): what "one question more" may cost on the clock.
constexpr int kQuestionMs = 330;

// A protocol object on a simulated line whose late answers and timers go by
// the test's clock.
template <class Proto>
struct LateLine {
  linktest::ScaledTime scale{1.0};
  linktest::DrivenClock clock;
  sim::PtyDevice device;
  TNewDevCom link;
  Proto proto;
  int repetitions = 0;

  LateLine(std::shared_ptr<sim::InstrumentModel> model, bool echo) : device(std::move(model)) {
    link.SetCommNet(device.Path());
    proto.SetDeviceComm(&link);
    proto.WorkType = wtNet9600;
    proto.NullByteEnabled = false;
    proto.SetTimeOut(kTimeOut);
    proto.SetTimePackage(1);
    proto.OnRepetition = [this](int32_t c) {
      repetitions = c;
      if (c >= 60) proto.BreakTransmit();  // a caller's limit
    };
    EXPECT_TRUE(proto.Initialization());
    link.SetOpen(true);
    EXPECT_TRUE(link.GetOpen());
    device.Slave().SetEcho(echo);
    proto.Receiving_back = echo;
    clock.Follow([this] { return device.Slave().NextDue(); }, [this](int64_t t) { device.Slave().ReachTime(t); });
  }
  bool Run(const std::function<bool()>& cond) {
    return clock.RunUntil(cond, [&] { return linktest::LineSettled(link, device); });
  }
  bool RunOut() {
    return clock.RunUntilIdle([&] { return linktest::LineSettled(link, device); });
  }
  // The requests on the wire with each run of copies of one request (its
  // resends) as one.
  std::vector<Bytes> RequestsAsked() {
    std::vector<Bytes> out;
    for (const Bytes& f : device.Slave().Frames(LogEntry::kFromMaster))
      if (out.empty() || out.back() != f) out.push_back(f);
    return out;
  }
  size_t RequestsSent() { return device.Slave().Count(LogEntry::kFromMaster); }
};

// How the instrument answers late: `late` requests from the `after`th on,
// each `percent` of the time-out late after its own copy came.
struct Lateness {
  const char* name;
  int percent;
  int after;
  int late;
};

const Lateness kLateness[] = {
    {"one chunk and its resend 0.88 s late", 110, 4, 2},
    {"one chunk and its resend just under the time-out", 95, 4, 2},
    {"one chunk and its resend at the time-out", 100, 4, 2},
    {"one chunk and its resend 1.2 x late", 120, 4, 2},
    {"two chunks and their resends 1.05 x late", 105, 3, 4},
    {"every answer 1.05 x late", 105, 0, 1000},
};

Fault LateFault(const Lateness& l, int code) {
  return Fault::LateBy(kTimeOut * l.percent / 100).Times(l.late).After(l.after).ForCode(code);
}

// --------------------------------------------------------------- corrector

constexpr uint16_t kChunkAt = 0x1000;
constexpr int kChunk = 160;
constexpr int kChunks = 12;

std::shared_ptr<sim::InstrumentModel> Corrector(bool erased) {
  std::shared_ptr<sim::InstrumentModel> m = sim::MakeModel(0x0B01, 7);
  for (int i = 0; i < kChunk * kChunks; ++i)
    m->Ram[kChunkAt + i] = erased ? 0xFF : uint8_t(i * 7 + i / kChunk);
  return m;
}

Bytes ChunkRequest(int k) {
  const uint16_t at = uint16_t(kChunkAt + k * kChunk);
  return sim::BuildRequest(7, 0x10, {uint8_t(at), uint8_t(at >> 8), uint8_t(kChunk)}, 0xF0);
}

// A corrector's memory read chunk after chunk, each asked from the answer
// event of the one before (as the corrector's transfers do).
struct ChunkedRead {
  LateLine<TZerEdeQZ>& line;
  std::vector<Bytes> chunks;
  explicit ChunkedRead(LateLine<TZerEdeQZ>& l) : line(l) {
    line.proto.OnReceiveExecuted = [this](int16_t n, char* b) {
      chunks.emplace_back(b, b + n);
      if (int(chunks.size()) < kChunks) Ask(int(chunks.size()));
    };
  }
  void Ask(int k) { line.proto.ReadRAM(uint16_t(kChunkAt + k * kChunk), kChunk); }
};

struct CorrectorRead {
  std::vector<Bytes> chunks;
  std::vector<Bytes> asked;  // the requests, a run of copies as one
  size_t sent = 0;           // the requests with every copy
  int64_t took = 0;          // ms on the clock from the first request to the last chunk
  Bytes memory;              // what the chunks should hold
};

void ReadChunks(bool echo, bool erased, const Fault* fault, CorrectorRead& out) {
  std::shared_ptr<sim::InstrumentModel> model = Corrector(erased);
  out.memory.assign(model->Ram.begin() + kChunkAt, model->Ram.begin() + kChunkAt + kChunks * kChunk);
  LateLine<TZerEdeQZ> line(model, echo);
  ChunkedRead read(line);
  if (fault) line.device.Slave().InjectFault(*fault);
  const int64_t start = line.clock.Now();
  read.Ask(0);
  ASSERT_TRUE(line.Run([&] { return int(read.chunks.size()) == kChunks || line.repetitions >= 60; }));
  out.took = line.clock.Now() - start;
  ASSERT_TRUE(line.RunOut());
  out.chunks = read.chunks;
  out.asked = line.RequestsAsked();
  out.sent = line.RequestsSent();
}

void ExpectWholeRead(bool erased) {
  std::vector<Bytes> expected;
  for (int k = 0; k < kChunks; ++k) expected.push_back(ChunkRequest(k));
  for (const bool echo : {false, true}) {
    CorrectorRead clean;
    ReadChunks(echo, erased, nullptr, clean);
    ASSERT_EQ(clean.asked, expected);
    for (const Lateness& l : kLateness) {
      SCOPED_TRACE(std::string(l.name) + (echo ? ", echo" : ", no echo") + (erased ? ", erased" : ""));
      const Fault fault = LateFault(l, 0x10);
      CorrectorRead read;
      ReadChunks(echo, erased, &fault, read);
      // Every chunk once, in order, and nothing after the last.
      ASSERT_EQ(read.chunks.size(), size_t(kChunks));
      for (int k = 0; k < kChunks; ++k)
        EXPECT_EQ(read.chunks[k], Bytes(read.memory.begin() + k * kChunk, read.memory.begin() + (k + 1) * kChunk))
            << "chunk " << k;
      // Each chunk asked in its turn: a copy's answer never moved the read on.
      EXPECT_EQ(read.asked, expected);
      if (l.late == 2) {
        // One late chunk costs its resend, its lateness and a time-out (the
        // next chunk's answer comes behind the resend's); where the next
        // chunk is the same bytes, its first answer may be taken for the
        // copy: one question and one time-out more at most.
        const int lateness = kTimeOut * l.percent / 100;
        EXPECT_LE(read.sent, size_t(kChunks + (erased ? 2 : 1)));
        EXPECT_LE(read.took, clean.took + lateness + kTimeOut * (erased ? 2 : 1) + kQuestionMs);
      }
    }
  }
}

TEST(LateCopies, ACorrectorsChunksLandOnceAndInOrder) { ExpectWholeRead(false); }

// Erased memory answers the same bytes chunk after chunk: that is data, and
// the read still completes with every chunk.
TEST(LateCopies, ErasedChunksAreDataNotLateCopies) { ExpectWholeRead(true); }

// A late copy of the last answer on a request of another kind (a read of
// another length after a chunk) is no answer to it either.
TEST(LateCopies, ACopyIsNoAnswerToAnotherRequest) {
  for (const bool echo : {false, true}) {
    SCOPED_TRACE(echo ? "echo" : "no echo");
    std::shared_ptr<sim::InstrumentModel> model = Corrector(false);
    LateLine<TZerEdeQZ> line(model, echo);
    std::vector<Bytes> answers;
    line.proto.OnReceiveExecuted = [&](int16_t n, char* b) {
      answers.emplace_back(b, b + n);
      if (answers.size() == 1) line.proto.ReadRAM(kChunkAt + 2 * kChunk, 8);
    };
    line.device.Slave().InjectFault(Fault::LateBy(kTimeOut * 110 / 100).Times(2));
    line.proto.ReadRAM(kChunkAt, kChunk);
    ASSERT_TRUE(line.Run([&] { return answers.size() == 2; }));
    ASSERT_TRUE(line.RunOut());
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], Bytes(model->Ram.begin() + kChunkAt, model->Ram.begin() + kChunkAt + kChunk));
    EXPECT_EQ(answers[1],
              Bytes(model->Ram.begin() + kChunkAt + 2 * kChunk, model->Ram.begin() + kChunkAt + 2 * kChunk + 8));
    EXPECT_EQ(line.repetitions, 1);
  }
}

// --------------------------------------------------------------- R80 meter

constexpr uint32_t kRingBase = 0x30000;

struct RingRead {
  std::vector<int32_t> records;
  int events = 0;
  std::vector<Bytes> asked;  // the ring requests, a run of copies as one
  size_t sent = 0;           // the ring requests with every copy
};

// The counters, then the hourly Long ring (1080 records, wrapped: 27 chunks
// of 40 records and two of 20), the ring's requests answered as `fault` says.
void ReadRing(bool echo, const Fault* fault, RingRead& out) {
  auto model = std::make_shared<sim::R80MeterModel>();
  model->AddRing({kRingBase, 1080, 4, 1500});
  LateLine<TNetVQ_FIFO> line(model, echo);
  bool counted = false;
  line.proto.OnArhives = [&](SArhives*) { counted = true; };
  line.proto.GetFArhives();
  ASSERT_TRUE(line.Run([&] { return counted; }));
  ASSERT_TRUE(line.RunOut());
  line.device.Slave().ClearLog();
  line.proto.OnArhivesHourLong = [&](int n, int32_t* a) {
    ++out.events;
    out.records.assign(a, a + n);
  };
  if (fault) line.device.Slave().InjectFault(*fault);
  line.proto.GetArrayHourLong(kRingBase, 100, 0);
  ASSERT_TRUE(line.Run([&] { return out.events == 1 || line.repetitions >= 60; }));
  ASSERT_TRUE(line.RunOut());
  out.asked = line.RequestsAsked();
  out.sent = line.RequestsSent();
}

TEST(LateCopies, AnR80RingReadTakesEveryRecordOnceInOrder) {
  std::vector<int32_t> expected;
  for (uint32_t r = 420; r < 1500; ++r) expected.push_back(int32_t(sim::R80MeterModel::RecordValue(r)));
  for (const bool echo : {false, true}) {
    RingRead clean;
    ReadRing(echo, nullptr, clean);
    ASSERT_EQ(clean.records, expected);
    ASSERT_EQ(clean.sent, clean.asked.size());
    for (const Lateness& l : kLateness) {
      SCOPED_TRACE(std::string(l.name) + (echo ? ", echo" : ", no echo"));
      const Fault fault = LateFault(l, 0x31);
      RingRead read;
      ReadRing(echo, &fault, read);
      EXPECT_EQ(read.events, 1);
      size_t same = 0;
      while (same < std::min(read.records.size(), expected.size()) && read.records[same] == expected[same]) ++same;
      EXPECT_EQ(read.records, expected) << "first difference at record " << same;
      // The chunks asked as a read without a late answer asks them: a copy's
      // answer never moved the read on.
      EXPECT_EQ(read.asked, clean.asked);
      if (l.late == 2) {
        EXPECT_LE(read.sent, clean.sent + 1);
      }
    }
  }
}

}  // namespace
