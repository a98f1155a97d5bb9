// An R80 transfer on a line where one request is answered twice and the
// next one's own answer is late: the duplicate comes where that answer
// could and is taken for it; the late answer then shows the line one answer
// behind. Each read asks again from the request the duplicate was taken on:
// the archive counters, every ring record, every block piece ends in its
// place, and nothing is said as a failure. Over lateness of 30-300 % of the
// time-out, the meter's turnaround 0 and 200-250 ms, with and without echo,
// over values that change record after record, a meter that stood still
// before the duplicate (the same bytes chunk after chunk) and one that stood
// still from the late chunk on; the line's late answers and the protocol's
// timers go by the test's clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/LateLine.h"
#include "link/R80Bench.h"
#include "link/r80/FlashAddressMap.h"
#include "link/r80/R80LogAreas.h"
#include "link/r80/NetVQ_FIFO.h"
#include "link/r80/ZerEdeQZ_6x6_2618.h"
#include "link/r80/ZerEdeQZ_L6x6.h"
#include "sim/R80LoggerModel.h"
#include "sim/R80MeterModel.h"

namespace {

using r80test::Bytes;
using r80test::Bytes_;
using sim::Fault;
using sim::R80MeterModel;

constexpr int kTimeOut = 800;
constexpr int kFlashRead = 0x31, kRamRead = 0x10, kArchiveRead = 0x90;
constexpr uint32_t kHourBase = 0x30000, kDayBase = 0x40000;
constexpr uint32_t kModule = 0x10000;  // the logger's module image
constexpr uint16_t kStoredCounters = 0x0900, kStoredSums = 0x0500;  // its offsets

enum class Values {
  kChanging,     // every record its own value
  kStillBefore,  // the same bytes chunk after chunk up to the duplicate's chunk
  kStillFrom,    // the same bytes from the late chunk on
};

struct LineCase {
  int percent;     // the late answer's lateness, of the time-out
  int turnaround;  // the meter's turnaround (ms, up to 50 more); 0: at once
  bool echo;
  Values values;
  // The same line without the duplicate: only the late answer (what the
  // duplicate's cost is counted from).
  bool lateOnly = false;
  std::string Name() const {
    return std::to_string(percent) + " % of the time-out late, turnaround " + std::to_string(turnaround) +
           (echo ? ", echo" : ", no echo") +
           (values == Values::kChanging      ? ", changing values"
            : values == Values::kStillBefore ? ", standing values before the duplicate"
                                             : ", standing values from the late chunk on");
  }
};

std::vector<LineCase> Lines() {
  std::vector<LineCase> lines;
  for (const int percent : {30, 100, 300})
    for (const int turnaround : {0, 200})
      for (const bool echo : {false, true})
        for (const Values values : {Values::kChanging, Values::kStillBefore, Values::kStillFrom})
          lines.push_back({percent, turnaround, echo, values});
  return lines;
}

// What a transfer read and what the meter holds.
struct Outcome {
  bool ended = false;  // every step's event fired
  int timeOuts = 0;    // said as a failure
  Bytes got;
  Bytes expected;
  size_t sent = 0;  // requests on the wire, every copy
};

// One step of a transfer: starts a read whose event calls `ended`.
using Step = std::function<void(std::function<void()> ended)>;

// Runs the steps one after the other on the line.
template <class Proto>
void RunSteps(linktest::LateLine<Proto>& line, const std::vector<Step>& steps, Outcome& out) {
  line.proto.OnTimeOut = [&out](void*) { ++out.timeOuts; };
  size_t ended = 0;
  for (size_t k = 0; k < steps.size(); ++k) {
    steps[k]([&ended] { ++ended; });
    if (!line.RunTransfer([&] { return ended > k || out.timeOuts > 0; }) || ended <= k) break;
  }
  EXPECT_TRUE(line.RunOut());
  out.ended = ended == steps.size();
  out.sent = line.RequestsSent();
}

// The line's faults: request `after` of `code` (counted from the first
// step's) answered twice and the next one late.
template <class Proto>
void PutFaults(linktest::LateLine<Proto>& line, const LineCase& c, int code, int after) {
  if (c.turnaround > 0) line.device.Slave().SetTurnaround(c.turnaround, c.turnaround + 50, 3);
  // Both faults count the requests of `code` together: request `after` is
  // answered twice, the one after it late.
  if (c.lateOnly) {
    line.device.Slave().InjectFault(Fault::LateBy(kTimeOut * c.percent / 100).ForCode(code).After(after + 1));
  } else {
    line.device.Slave().InjectFault(Fault::Twice(50).ForCode(code).After(after));
    line.device.Slave().InjectFault(Fault::LateBy(kTimeOut * c.percent / 100).ForCode(code).After(after));
  }
}

template <class Proto>
void Exchange(linktest::LateLine<Proto>& line, const LineCase& c, int code, int after, const std::vector<Step>& steps,
              Outcome& out) {
  PutFaults(line, c, code, after);
  RunSteps(line, steps, out);
}

Bytes Counters(uint32_t hour, uint32_t day) {
  Bytes d(12, 0);
  for (int i = 0; i < 4; ++i) {
    d[4 + i] = uint8_t(hour >> (8 * i));
    d[8 + i] = uint8_t(day >> (8 * i));
  }
  return d;
}

// ------------------------------------------------------------ ring reads

struct RingRead {
  uint32_t base, capacity, width, counter;  // the ring in the meter
  uint32_t last;                            // the read's start: the records after it
  uint32_t outWidth;
  uint32_t dupFirst, lateFirst;             // the first records of the chunks answered twice and late
};

R80MeterModel::RecordValues ValuesOf(Values values, const RingRead& ring) {
  switch (values) {
    case Values::kChanging:
      break;
    case Values::kStillBefore:
      return [first = ring.last, end = ring.dupFirst](uint32_t r) {
        return R80MeterModel::RecordValue(r >= first && r < end ? first : r);
      };
    case Values::kStillFrom:
      return R80MeterModel::StandingFrom(ring.lateFirst);
  }
  return nullptr;
}

// The records after `last` up to the counter as a ring read delivers them.
Bytes Records(const R80MeterModel::RecordValues& value, const RingRead& ring) {
  Bytes out;
  for (uint32_t r = ring.last; r < ring.counter; ++r) {
    const uint64_t v = value ? value(r) : R80MeterModel::RecordValue(r);
    for (uint32_t i = 0; i < ring.outWidth; ++i) out.push_back(i < ring.width && i < 8 ? uint8_t(v >> (8 * i)) : 0);
  }
  return out;
}

// The counters and records read against the meter's.
void TakeRing(const Bytes& counters, const Bytes& records, const R80MeterModel::RecordValues& value,
              const RingRead& ring, Outcome& out) {
  out.got = counters;
  out.got.insert(out.got.end(), records.begin(), records.end());
  out.expected = Counters(ring.counter, ring.counter);
  const Bytes want = Records(value, ring);
  out.expected.insert(out.expected.end(), want.begin(), want.end());
}

// A meter's archive counters, then its ring read from them, on a line
// `faults` sets up. `start` asks the ring and binds its event to `take`.
template <class Proto>
Outcome CountersAndRing(bool echo, const R80MeterModel::RecordValues& value, const RingRead& ring,
                        const std::function<void(Proto&, std::function<void(int, const void*)>)>& start,
                        const std::function<void(linktest::LateLine<Proto>&)>& faults) {
  auto model = std::make_shared<R80MeterModel>();
  model->SetCounters(ring.counter, ring.counter);
  model->AddRing({ring.base, ring.capacity, ring.width, ring.counter}, value);
  linktest::LateLine<Proto> line(model, echo, kTimeOut, 115200);
  Outcome out;
  Bytes counters, records;
  const std::vector<Step> steps{
      [&](std::function<void()> ended) {
        line.proto.OnArhives = [&, ended](SArhives* a) {
          counters = Bytes_(a, 12);
          ended();
        };
        line.proto.GetFArhives();
      },
      [&](std::function<void()> ended) {
        start(line.proto, [&, ended](int n, const void* a) {
          records = Bytes_(a, size_t(n) * ring.outWidth);
          ended();
        });
      },
  };
  faults(line);
  RunSteps(line, steps, out);
  TakeRing(counters, records, value, ring, out);
  return out;
}

template <class Proto>
Outcome ReadCountersAndRing(const LineCase& c, int code, int after, const RingRead& ring,
                            const std::function<void(Proto&, std::function<void(int, const void*)>)>& start) {
  return CountersAndRing<Proto>(c.echo, ValuesOf(c.values, ring), ring, start,
                                [&](linktest::LateLine<Proto>& line) { PutFaults(line, c, code, after); });
}

// The logger keeps the counters in the module's image: its pointer block,
// the counters at the offset it gives, then the ring from them through the
// flash read.
Outcome ReadLoggerRing(const LineCase& c, int after, const RingRead& ring) {
  auto model = std::make_shared<sim::R80LoggerModel>();
  sim::R80LoggerModel::Module module;
  module.pFlash = kModule;
  model->AddModule(module);
  model->Flash.Write(kModule + kStoredCounters, Counters(ring.counter, ring.counter));
  const R80MeterModel::RecordValues value = ValuesOf(c.values, ring);
  model->AddRing({ring.base, ring.capacity, ring.width, ring.counter}, value);
  linktest::LateLine<TZerEdeQZ_L6x6> line(model, c.echo, kTimeOut, 115200);
  Outcome out;
  Bytes counters, records;
  const std::vector<Step> steps{
      [&](std::function<void()> ended) {
        line.proto.OnPointerLoginFlash = [ended](SPointerLoginFlash*) { ended(); };
        line.proto.GetFPointerLoginFlash(kModule);
      },
      [&](std::function<void()> ended) {
        line.proto.OnArhives = [&, ended](SArhives* a) {
          counters = Bytes_(a, 12);
          ended();
        };
        line.proto.GetCurrentInfoArhives(kModule);
      },
      [&](std::function<void()> ended) {
        line.proto.OnArhivesV2HourLong = [&, ended](int n, int32_t* a) {
          records = Bytes_(a, size_t(n) * 4);
          ended();
        };
        line.proto.GetArrayHourLongV2(ring.base, ring.last, 0, 0);
      },
  };
  Exchange(line, c, kFlashRead, after, steps, out);
  TakeRing(counters, records, value, ring, out);
  return out;
}

// ------------------------------------------------------------ block reads

struct BlockRead {
  uint32_t flashAt;  // the block in flash, or
  int ramWord;       // in RAM at this pointer-table word (-1: in flash)
  size_t size;
  size_t dupAt, lateAt;  // where the pieces answered twice and late start
};

// A block read in pieces after the step that makes its address known.
template <class Proto, class Model>
Outcome ReadBlock(const LineCase& c, int code, int after, std::shared_ptr<Model> model, const BlockRead& block,
                  const std::function<void(Proto&, std::function<void()>)>& before,
                  const std::function<void(Proto&, std::function<void()>)>& start,
                  const std::function<Bytes(Proto&)>& image) {
  Bytes expected;
  {
    std::lock_guard<std::recursive_mutex> lock(model->Mutex);
    const uint16_t ramAt = block.ramWord < 0 ? 0 : R80MeterModel::PointerWord(block.ramWord);
    expected = block.ramWord < 0 ? model->Flash.Read(block.flashAt, block.size)
                                 : Bytes(model->Ram.begin() + ramAt, model->Ram.begin() + ramAt + block.size);
    // A meter that stood still: the same bytes piece after piece.
    if (c.values == Values::kStillBefore) std::fill(expected.begin(), expected.begin() + block.dupAt, 0xFF);
    if (c.values == Values::kStillFrom) std::fill(expected.begin() + block.lateAt, expected.end(), 0xFF);
    if (block.ramWord < 0)
      model->Flash.Write(block.flashAt, expected);
    else
      std::copy(expected.begin(), expected.end(), model->Ram.begin() + ramAt);
  }
  linktest::LateLine<Proto> line(model, c.echo, kTimeOut, 115200);
  Outcome out;
  const std::vector<Step> steps{
      [&](std::function<void()> ended) { before(line.proto, std::move(ended)); },
      [&](std::function<void()> ended) { start(line.proto, std::move(ended)); },
  };
  Exchange(line, c, code, after, steps, out);
  out.got = image(line.proto);
  out.expected = expected;
  return out;
}

// ------------------------------------------------------------ the table

struct Transfer {
  const char* name;
  std::function<Outcome(const LineCase&)> run;
  // Lines where the late answer's time alone does not tell the duplicate
  // from the answer (run apart below, by what else shows it).
  std::function<bool(const LineCase&)> unseen;
};

// The late chunk's answer has the bytes of the chunk after it, and the
// meter answers at once: the late answer passes for the next chunk's own.
bool LateAnswerIsTheNextChunks(const LineCase& c) { return c.values == Values::kStillFrom && c.turnaround == 0; }
// The piece after the late one asks another length: at once, the late
// answer passes for a frame of another request.
bool NextPieceOfAnotherLength(const LineCase& c) { return c.turnaround == 0; }
// The duplicate is taken for the read's last request: the read has ended
// when the late answer comes.
bool TakenForTheLast(const LineCase& c) { return c.turnaround == 0; }

// The pointer table, read before a meter's blocks.
void ReadPointerTable(TNetVQ_FIFO& p, std::function<void()> ended) {
  p.OnPointerRAM = [ended](SPointerRAM*) { ended(); };
  p.GetFPointerRAM(0);
}

// A meter's counters and ring read, `start` asking the ring.
template <class Proto>
Transfer MeterRing(const char* name, int code, int after, const RingRead& ring,
                   std::function<void(Proto&, std::function<void(int, const void*)>)> start,
                   bool (*unseen)(const LineCase&) = LateAnswerIsTheNextChunks) {
  return {name, [=](const LineCase& c) { return ReadCountersAndRing<Proto>(c, code, after, ring, start); }, unseen};
}

// A meter's block read after its pointer table; `image` is where it lands.
Transfer MeterBlock(const char* name, int code, int after, const BlockRead& block,
                    std::function<void(TNetVQ_FIFO&, std::function<void()>)> start,
                    std::function<Bytes(TNetVQ_FIFO&)> image, bool (*unseen)(const LineCase&)) {
  return {name,
          [=](const LineCase& c) {
            return ReadBlock<TNetVQ_FIFO, R80MeterModel>(c, code, after, std::make_shared<R80MeterModel>(), block,
                                                         ReadPointerTable, start, image);
          },
          unseen};
}

const std::vector<Transfer>& Transfers() {
  static const std::vector<Transfer> transfers{
      // Flash reads of 40 records a chunk from record 1220; the counters
      // are request 0: chunk 2 answered twice, chunk 3 late.
      MeterRing<TNetVQ_FIFO>("MeterHourRingFlash", kFlashRead, 3, {kHourBase, 1080, 4, 1500, 1220, 4, 1300, 1340},
                             [](TNetVQ_FIFO& p, auto take) {
                               p.OnArhivesHourLong = [take](int n, int32_t* a) { take(n, a); };
                               p.GetArrayHourLong(kHourBase, 1220, 0);
                             }),
      // 2-byte records, 80 a chunk from record 200: chunk 1 twice, chunk 2 late.
      MeterRing<TNetVQ_FIFO>("MeterDayRingFlashShort", kFlashRead, 2, {kDayBase, 550, 2, 600, 200, 2, 280, 360},
                             [](TNetVQ_FIFO& p, auto take) {
                               p.OnArhivesDayShort = [take](int n, int16_t* a) { take(n, a); };
                               p.GetArrayDayShort(kDayBase, 200, 0);
                             }),
      // The archive command (only the chunks count) over the ring's end:
      // records 1000-1079, then 1080-1239 from slot 0; chunk 1 twice, the
      // first chunk after the wrap late.
      MeterRing<TNetVQ_FIFO>("MeterHourRingV2OverTheWrap", kArchiveRead, 1,
                             {kHourBase, 1080, 4, 1240, 1000, 4, 1040, 1080},
                             [](TNetVQ_FIFO& p, auto take) {
                               p.OnArhivesV2HourLong = [take](int n, int32_t* a) { take(n, a); };
                               p.GetArrayHourLongV2(kHourBase, 1000, 4, 0);
                             }),
      // 4-byte records delivered as 8, 20 a chunk from record 400: chunk 2
      // twice, chunk 3 late.
      MeterRing<TNetVQ_FIFO>("MeterDayRingV2DLong", kArchiveRead, 2, {kDayBase, 550, 4, 600, 400, 8, 440, 460},
                             [](TNetVQ_FIFO& p, auto take) {
                               p.OnArhivesV2DayDLong = [take](int n, int64_t* a) { take(n, a); };
                               p.GetArrayDayDLongV2(kDayBase, 400, 4, 0);
                             }),
      // The 2618 ring of 2160 records over its end: 2040-2159, then
      // 2160-2259 from slot 0; the last chunk before the wrap twice, the
      // first after it late.
      MeterRing<TZerEdeQZ_6x6_2618>("Meter2618HourRingV2OverTheWrap", kArchiveRead, 2,
                             {kHourBase, 2160, 4, 2260, 2040, 4, 2120, 2160},
                             [](TZerEdeQZ_6x6_2618& p, auto take) {
                               p.OnArhivesV2HourLong = [take](int n, int32_t* a) { take(n, a); };
                               p.GetArrayHourLongV22618(kHourBase, 2040, 4, 0);
                             }),
      // The pointer block and the counters are requests 0 and 1: chunk 2
      // twice, chunk 3 late.
      {"LoggerHourRing",
       [](const LineCase& c) { return ReadLoggerRing(c, 4, {kHourBase, 1080, 4, 1500, 1220, 4, 1300, 1340}); },
       LateAnswerIsTheNextChunks},
      // The last chunk late (records 1460-1499), the one before it twice.
      MeterRing<TNetVQ_FIFO>("MeterHourRingFlashTheLastChunkLate", kFlashRead, 3,
                             {kHourBase, 1080, 4, 1500, 1340, 4, 1420, 1460},
                             [](TNetVQ_FIFO& p, auto take) {
                               p.OnArhivesHourLong = [take](int n, int32_t* a) { take(n, a); };
                               p.GetArrayHourLong(kHourBase, 1340, 0);
                             },
                             TakenForTheLast),
      // The V2 edit page in two halves of 144 bytes: the first twice, the
      // second late.
      MeterBlock("MeterEditPageV2", kFlashRead, 1,
                 {r80log::EditPageV2(FlashAddressMap[flashmap::kEditLog], 0), -1, 288, 0, 144},
                 [](TNetVQ_FIFO& p, std::function<void()> ended) {
                   p.OnReceiveEditV2 = [ended](SEventRecordV2*) { ended(); };
                   p.GetEditV2(0);
                 },
                 [](TNetVQ_FIFO& p) { return Bytes_(p.EditPagesV2[0], 288); },
                 TakenForTheLast),
      // The all-time sums in six flash pieces after the pointer table:
      // piece 1 twice, piece 2 late.
            MeterBlock("MeterAllSums", kFlashRead, 2, {FlashAddressMap[flashmap::kAllSumArea], -1, 560, 100, 200},
                 [](TNetVQ_FIFO& p, std::function<void()> ended) {
                   p.OnFAllSumm = [ended](SAllSumm*) { ended(); };
                   p.GetFAllSumm();
                 },
                 [](TNetVQ_FIFO& p) { return Bytes_(&p.AllSumm, 560); },
                 LateAnswerIsTheNextChunks),
      // The V2 sums in RAM pieces of 100, 100 and 48 at the pointer
      // table's word 10: piece 0 twice, piece 1 late.
            MeterBlock("MeterV2SumsInRam", kRamRead, 0, {0, 10, 248, 0, 100},
                 [](TNetVQ_FIFO& p, std::function<void()> ended) {
                   p.OnV2AllSumm = [ended](SModuleSumALLM*) { ended(); };
                   p.V2GetAllSumm();
                 },
                 [](TNetVQ_FIFO& p) { return Bytes_(&p.ModuleSumALLM, 248); },
                 NextPieceOfAnotherLength),
      // The logger's stored sums in pieces of 200, 200 and 160 after the
      // pointer block: piece 0 twice, piece 1 late.
      {"LoggerStoredSums",
       [](const LineCase& c) {
         auto model = std::make_shared<sim::R80LoggerModel>();
         sim::R80LoggerModel::Module module;
         module.pFlash = kModule;
         model->AddModule(module);
         return ReadBlock<TZerEdeQZ_L6x6, sim::R80LoggerModel>(
             c, kFlashRead, 1, model, {kModule + kStoredSums, -1, 560, 0, 200},
             [](TZerEdeQZ_L6x6& p, std::function<void()> ended) {
               p.OnPointerLoginFlash = [ended](SPointerLoginFlash*) { ended(); };
               p.GetFPointerLoginFlash(kModule);
             },
             [](TZerEdeQZ_L6x6& p, std::function<void()> ended) {
               p.OnAllSumm = [ended](SAllSumm*) { ended(); };
               p.GetAllSumm(kModule);
             },
             [](TZerEdeQZ_L6x6& p) { return Bytes_(&p.AllSumm, 560); });
       },
       NextPieceOfAnotherLength},
  };
  return transfers;
}

void ExpectInPlace(const Outcome& o) {
  EXPECT_EQ(o.timeOuts, 0);
  EXPECT_TRUE(o.ended);
  ASSERT_EQ(o.got.size(), o.expected.size());
  size_t same = 0;
  while (same < o.got.size() && o.got[same] == o.expected[same]) ++same;
  EXPECT_EQ(same, o.expected.size()) << "first byte out of place: " << same << " of " << o.got.size();
}

class R80AnsweredTwice : public ::testing::TestWithParam<size_t> {};

TEST_P(R80AnsweredTwice, ADuplicateTakenForTheNextRequestIsAskedAgainEveryRecordInPlace) {
  const Transfer& t = Transfers()[GetParam()];
  for (const LineCase& c : Lines()) {
    if (t.unseen(c)) continue;
    SCOPED_TRACE(c.Name());
    ExpectInPlace(t.run(c));
  }
}

INSTANTIATE_TEST_SUITE_P(Transfers, R80AnsweredTwice, ::testing::Range<size_t>(0, Transfers().size()),
                         [](const auto& info) { return std::string(Transfers()[info.param].name); });

// How the transfers' lines below stand: the next piece asks another length,
// and the late answer of the piece the duplicate was taken on comes while
// it is out (the line one answer behind); the duplicate taken for the
// read's last request; or the late answer with the bytes of the next
// chunk's own.
enum class Unseen { kShown, kAtTheEnd, kSameBytes };

Unseen UnseenOf(const Transfer& t) {
  const std::string name = t.name;
  if (name == "MeterV2SumsInRam" || name == "LoggerStoredSums") return Unseen::kShown;
  using Lines = bool (*)(const LineCase&);
  if (const Lines* f = t.unseen.target<Lines>(); f && *f == &TakenForTheLast) return Unseen::kAtTheEnd;
  return Unseen::kSameBytes;
}

std::vector<size_t> TransfersWhere(Unseen which) {
  std::vector<size_t> out;
  for (size_t i = 0; i < Transfers().size(); ++i)
    if (UnseenOf(Transfers()[i]) == which) out.push_back(i);
  return out;
}

void ExpectInPlaceOnUnseenLines(const Transfer& t) {
  for (const LineCase& c : Lines()) {
    if (!t.unseen(c)) continue;
    SCOPED_TRACE(c.Name());
    ExpectInPlace(t.run(c));
  }
}

// The lines below, where the next piece asks another length: the late
// answer of the piece the duplicate was taken on shows the line behind and
// the read asks again from that piece, every byte in place.
class R80AnsweredTwiceShown : public ::testing::TestWithParam<size_t> {};

TEST_P(R80AnsweredTwiceShown, ALateAnswerWhileAPieceOfAnotherLengthIsOutIsAskedAgain) {
  ExpectInPlaceOnUnseenLines(Transfers()[GetParam()]);
}

INSTANTIATE_TEST_SUITE_P(Transfers, R80AnsweredTwiceShown, ::testing::ValuesIn(TransfersWhere(Unseen::kShown)),
                         [](const auto& info) { return std::string(Transfers()[info.param].name); });

// The duplicate taken for the read's last request, the meter answering at
// once: the read has no request left to show it on, and the late answer
// comes after the last one was taken. The read hands its records or its
// page on only once the line lets it: the last request, taken as a
// candidate, is asked again, and whichever of its answers comes is its own
// (the read ended with the duplicate in the last chunk's or half's place).
class R80AnsweredTwiceAtTheEnd : public ::testing::TestWithParam<size_t> {};

TEST_P(R80AnsweredTwiceAtTheEnd, ADuplicateTakenForTheLastRequestIsSettledBeforeTheReadEnds) {
  ExpectInPlaceOnUnseenLines(Transfers()[GetParam()]);
}

INSTANTIATE_TEST_SUITE_P(Transfers, R80AnsweredTwiceAtTheEnd,
                         ::testing::ValuesIn(TransfersWhere(Unseen::kAtTheEnd)),
                         [](const auto& info) { return std::string(Transfers()[info.param].name); });

// The meter answering at once (no turnaround to judge a late answer by),
// the late answer with the bytes the next request's answer has (a meter
// that stood still from there on): the late answer passes for the next
// chunk's own, and the next's own comes right behind it, queued (where no
// answer is awaited, or sooner than the chunk after could be answered). Two
// frames for a request asked once show the line behind, and the read asks
// again from the chunk the duplicate was taken on. It ended as a success
// with the duplicate in the late request's place.
//
// The duplicate costs one question: the chunk after the duplicate's is
// answered by those bytes whichever of its two frames is its own (its
// answer twice, or the late chunk's answer and its own queued behind), so
// only the duplicate's chunk is asked again; the chunk after it, asked
// again next, takes the bytes it was shown. It cost two (both chunks asked
// again). Counted against the same line without the duplicate: a late
// answer past the time-out costs its resends either way.
class R80AnsweredTwiceSameBytes : public ::testing::TestWithParam<size_t> {};

TEST_P(R80AnsweredTwiceSameBytes, TheNextAnswerQueuedBehindTheLateOneShowsTheLineBehind) {
  const Transfer& t = Transfers()[GetParam()];
  for (const LineCase& c : Lines()) {
    if (!t.unseen(c)) continue;
    SCOPED_TRACE(c.Name());
    const Outcome o = t.run(c);
    ExpectInPlace(o);
    LineCase lateOnly = c;
    lateOnly.lateOnly = true;
    const Outcome late = t.run(lateOnly);
    ExpectInPlace(late);
    EXPECT_LE(o.sent, late.sent + 1) << "requests without the duplicate: " << late.sent;
  }
}

INSTANTIATE_TEST_SUITE_P(Transfers, R80AnsweredTwiceSameBytes, ::testing::ValuesIn(TransfersWhere(Unseen::kSameBytes)),
                         [](const auto& info) { return std::string(Transfers()[info.param].name); });


// The ring's first chunk answered late past the time-out, so it goes out
// again (once or twice) and no exchange of the chunks' length is clean,
// then one of its copies answered twice: the duplicate comes after the
// second chunk's request has left and before that chunk's own answer,
// which comes after the meter's turnaround (or later still: late). Nothing of the chunks' length
// has shown the line's pace, but the counters read before have: the meter
// cannot answer the chunk sooner than that. The duplicate was taken for the
// second chunk after a couple of bytes' quiet, every later chunk took the
// answer of the one before, and the read ended as a success from record
// 1260 on one chunk off (a random line's seed 609). Each ends in place, and
// the duplicate costs no question more than the same line without it.
TEST(R80AnsweredTwiceBeforeAPace, ADuplicateOfTheFirstChunkAskedAgainIsNeverTakenForTheNext) {
  const RingRead ring{kHourBase, 1080, 4, 1500, 1220, 4, 1220, 1220};
  const auto start = [](TNetVQ_FIFO& p, std::function<void(int, const void*)> take) {
    p.OnArhivesHourLong = [take](int n, int32_t* a) { take(n, a); };
    p.GetArrayHourLong(kHourBase, 1220, 0);
  };
  const struct {
    int percent;    // the first chunk's lateness, of the time-out
    int copies;     // how often the first chunk goes out by then
    int delay;      // the duplicate behind the answer it repeats (ms)
    int turnaround; // the meter's (ms, up to 50 more)
    int nextLate = 0;  // the second chunk's lateness, of the time-out (0: none)
  } cases[] = {
      {130, 2, 50, 200},  {130, 2, 150, 200},     {130, 2, 190, 200}, {130, 2, 50, 100},
      {230, 3, 110, 230}, {230, 3, 50, 100},      {130, 2, 50, 200, 50}, {130, 2, 190, 200, 50},

  };
  for (const auto& c : cases)
    for (const bool echo : {false, true}) {
      SCOPED_TRACE(std::to_string(c.percent) + " % late, copy " + std::to_string(c.copies) + " answered twice " +
                   std::to_string(c.delay) + " ms apart, turnaround " + std::to_string(c.turnaround) +
                   (c.nextLate ? ", the second chunk " + std::to_string(c.nextLate) + " % late" : "") +
                   (echo ? ", echo" : ""));
      auto read = [&](bool twice) {
        return CountersAndRing<TNetVQ_FIFO>(echo, nullptr, ring, start, [&](linktest::LateLine<TNetVQ_FIFO>& line) {
          line.device.Slave().SetTurnaround(c.turnaround, c.turnaround + 50, 3);
          // The counters are request 0: the first chunk's first copy late,
          // its last copy answered twice (the faults count together).
          line.device.Slave().InjectFault(Fault::LateBy(kTimeOut * c.percent / 100).ForCode(kFlashRead).After(1));
          if (twice) line.device.Slave().InjectFault(Fault::Twice(c.delay).ForCode(kFlashRead).After(c.copies - 1));
          if (c.nextLate)
            line.device.Slave().InjectFault(Fault::LateBy(kTimeOut * c.nextLate / 100)
                                                .ForCode(kFlashRead)
                                                .After(twice ? c.copies - 1 : c.copies));
        });
      };
      const Outcome o = read(true);
      ExpectInPlace(o);
      const Outcome late = read(false);
      ExpectInPlace(late);
      EXPECT_LE(o.sent, late.sent) << "requests without the duplicate: " << late.sent;
    }
}
}  // namespace

namespace {

// The signal capture hands each chunk out of the meter's buffer once, so it
// has no request to ask again from, and every chunk's request is the same
// frame: a duplicate taken for the next chunk and shown by the late chunk
// must stop the capture as at a time-out; it must never report a signal
// with a chunk out of place (a 200-byte signal in chunks of 32: chunk 1
// answered twice, chunk 2 late). The capture reported the signal with
// chunk 2 (from byte 64) a copy of chunk 1, at every turnaround, echo and
// not: the same request again took the answer before's bytes as its own.
// Where the late chunk comes after the time-out (3 x), the chunk's request
// sent again was handed the next chunk and the signal ended from byte 96
// one chunk off: the capture never sends a chunk's request twice.
TEST(R80AnsweredTwiceSignal, ACaptureWithNoPointToAskFromStopsNeverShifted) {
  for (const LineCase& c : Lines()) {
    if (c.values != Values::kChanging) continue;
    SCOPED_TRACE(c.Name());
    auto model = std::make_shared<R80MeterModel>();
    model->Signal.clear();
    for (int i = 0; i < 200; ++i) model->Signal.push_back(uint8_t(i * 7 + 3));
    linktest::LateLine<TNetVQ_FIFO> line(model, c.echo, kTimeOut, 115200);
    Outcome out;
    int reports = 0;
    Bytes got;
    SAnalogParametrFifo parameters{};
    const std::vector<Step> steps{[&](std::function<void()> ended) {
      line.proto.OnGetSignal = [&, ended](char* data, int16_t n) {
        ++reports;
        got.assign(data, data + n);
        ended();
      };
      line.proto.GetSignalFifo(&parameters, 200);
    }};
    Exchange(line, c, 0x82, 1, steps, out);
    EXPECT_LE(reports, 1);
    if (reports == 1) {
      size_t same = 0;
      while (same < std::min(got.size(), model->Signal.size()) && got[same] == model->Signal[same]) ++same;
      EXPECT_EQ(got, model->Signal) << "first byte out of place: " << same << " of " << got.size();
    }
    EXPECT_TRUE(reports == 1 || out.timeOuts > 0) << "the capture neither ended nor failed";
  }
}

}  // namespace

namespace {

// The ADC values: the pointer table, 0x85, then the F values (word 6) and
// the UL values (word 14), 32 bytes each from RAM. The F read answered
// twice and the UL read late: the duplicate can be taken for the UL values,
// the read's last request. The read ends with both halves in place (the UL
// read asked again before the values go on), or fails as at a time-out;
// it ended with the F values in both halves.
TEST(R80AnsweredTwiceAdc, TheValuesEndInPlaceOrTheReadFails) {
  for (const LineCase& c : Lines()) {
    if (c.values != Values::kChanging) continue;
    SCOPED_TRACE(c.Name());
    auto model = std::make_shared<R80MeterModel>();
    Bytes expected;
    {
      std::lock_guard<std::recursive_mutex> lock(model->Mutex);
      for (const int word : {6, 14}) {
        const uint16_t at = R80MeterModel::PointerWord(word);
        expected.insert(expected.end(), model->Ram.begin() + at, model->Ram.begin() + at + 32);
      }
    }
    linktest::LateLine<TNetVQ_FIFO> line(model, c.echo, kTimeOut, 115200);
    Outcome out;
    int deliveries = 0;
    const std::vector<Step> steps{[&](std::function<void()> ended) {
      line.proto.OnReceiveExecuted = [&, ended](int16_t n, char* data) {
        ++deliveries;
        out.got.assign(data, data + n);
        ended();
      };
      line.proto.GetADCData();
    }};
    Exchange(line, c, kRamRead, 0, steps, out);
    EXPECT_LE(deliveries, 1);
    if (deliveries == 1) EXPECT_EQ(out.got, expected);
    else EXPECT_GT(out.timeOuts, 0) << "the read neither ended nor failed";
  }
}

}  // namespace

namespace {

// A chunk's answer damaged or lost: the chunk's request sent again would be
// handed the next chunk (the signal ended one chunk off from there, as a
// success). The capture ends as at a time-out instead, or whole.
TEST(R80SignalChunkNotTaken, TheCaptureStopsRatherThanAskTheBufferAgain) {
  const struct {
    const char* name;
    Fault fault;
  } cases[] = {{"damaged", Fault::BadSum().ForCode(0x82).After(2)}, {"lost", Fault::Drop().ForCode(0x82).After(2)}};
  for (const auto& c : cases) {
    for (const bool echo : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (echo ? ", echo" : ""));
      auto model = std::make_shared<R80MeterModel>();
      model->Signal.clear();
      for (int i = 0; i < 200; ++i) model->Signal.push_back(uint8_t(i * 7 + 3));
      linktest::LateLine<TNetVQ_FIFO> line(model, echo, kTimeOut, 115200);
      int reports = 0, timeOuts = 0;
      Bytes got;
      line.proto.OnTimeOut = [&](void*) { ++timeOuts; };
      line.proto.OnGetSignal = [&](char* data, int16_t n) {
        ++reports;
        got.assign(data, data + n);
      };
      line.device.Slave().InjectFault(c.fault);
      SAnalogParametrFifo parameters{};
      line.proto.GetSignalFifo(&parameters, 200);
      line.RunTransfer([&] { return reports > 0 || timeOuts > 0; });
      EXPECT_TRUE(line.RunOut());
      EXPECT_LE(reports, 1);
      if (reports == 1) EXPECT_EQ(got, model->Signal);
      else EXPECT_EQ(timeOuts, 1) << "the capture neither ended nor failed";
    }
  }
}

}  // namespace

namespace {

// A ring read whose end waits for the line (a meter that stood still for two
// chunks, then moved on: the second of them taken as a candidate, the last
// chunk's answer one after it) while another transfer asks (the archive
// counters, a block read on the same object): the ring read ends failed as
// at a time-out, once, through the listener it had as it ended; its records
// are never handed on as a success, and the counters are read. Through the
// flash read and the archive command, turnaround 0 and 200-250 ms, echo and
// not.
TEST(R80RewindAtTheEnd, ARingReadWhoseEndAnotherTransferCutsOffFailsOnce) {
  const RingRead ring{kHourBase, 1080, 4, 1500, 1220, 4, 0, 0};
  const uint32_t standing = 1380, last = 1460;  // chunks of 40 from 1220
  const struct {
    const char* name;
    std::function<void(TNetVQ_FIFO&, std::function<void()>)> start;
  } reads[] = {
      {"flash read",
       [](TNetVQ_FIFO& p, std::function<void()> ended) {
         p.OnArhivesHourLong = [ended](int, int32_t*) { ended(); };
         p.GetArrayHourLong(kHourBase, 1220, 0);
       }},
      {"archive command",
       [](TNetVQ_FIFO& p, std::function<void()> ended) {
         p.OnArhivesV2HourLong = [ended](int, int32_t*) { ended(); };
         p.GetArrayHourLongV2(kHourBase, 1220, 4, 0);
       }},
  };
  int cut = 0;
  for (const auto& read : reads) {
    for (const int turnaround : {0, 200}) {
      for (const bool echo : {false, true}) {
        SCOPED_TRACE(std::string(read.name) + ", turnaround " + std::to_string(turnaround) +
                     (echo ? ", echo" : ", no echo"));
        auto model = std::make_shared<R80MeterModel>();
        model->SetCounters(ring.counter, ring.counter);
        model->AddRing({ring.base, ring.capacity, ring.width, ring.counter}, [=](uint32_t r) {
          return R80MeterModel::RecordValue(r >= standing && r < last ? standing : r);
        });
        linktest::LateLine<TNetVQ_FIFO> line(model, echo, kTimeOut, 115200);
        if (turnaround > 0) line.device.Slave().SetTurnaround(turnaround, turnaround + 50, 3);
        int timeOuts = 0, counters = 0, ended = 0;
        line.proto.OnTimeOut = [&](void*) { ++timeOuts; };
        line.proto.OnArhives = [&](SArhives*) { ++counters; };
        line.proto.GetFArhives();
        ASSERT_TRUE(line.RunTransfer([&] { return counters > 0 || timeOuts > 0; }));
        ASSERT_EQ(counters, 1);
        read.start(line.proto, [&] { ++ended; });
        // The last chunk's answer taken: the read's end is up to the line.
        bool lastTaken = false;
        const TReceiveExecuted chunk = line.proto.OnReceiveExecuted;
        line.proto.OnReceiveExecuted = [&, chunk](int16_t n, char* data) {
          const uint32_t first = uint32_t(R80MeterModel::RecordValue(last));
          lastTaken = lastTaken || (n >= 4 && std::memcmp(data, &first, 4) == 0);
          chunk(n, data);
        };
        ASSERT_TRUE(line.RunTransfer([&] { return ended > 0 || timeOuts > 0 || lastTaken; }));
        if (ended == 0 && timeOuts == 0) {
          // Its end waits: another transfer asks.
          ++cut;
          line.proto.GetFArhives();
          EXPECT_TRUE(line.RunTransfer([&] { return counters > 1 || timeOuts > 1; }));
          EXPECT_TRUE(line.RunOut());
          EXPECT_EQ(ended, 0) << "the records were handed on as a success";
          EXPECT_EQ(timeOuts, 1);
          EXPECT_EQ(counters, 2);
        } else {
          EXPECT_TRUE(line.RunOut());
          EXPECT_LE(ended + timeOuts, 1);
        }
      }
    }
  }
  // The line made the end wait.
  EXPECT_GT(cut, 0);
}

}  // namespace

namespace {

// The other way one chunk's bytes come twice after a candidate: the meter
// stood still for two chunks (the second taken as a candidate, its own
// answer), and the chunk after them is answered twice, the duplicate right
// behind its answer (the line shows it behind) or 50 ms behind it. Asking
// again from the candidate's chunk, the chunk after it takes the bytes it
// was shown: it must be its own, never put in the candidate's chunk's place
// (its request is asked again first). Every record in place, one question
// more at most, with and without echo.
TEST(R80AnsweredTwiceAfterACandidate, TheChunkAnsweredTwiceKeepsItsOwnBytesAndTheCandidatesChunkItsOwn) {
  const RingRead ring{kHourBase, 1080, 4, 1500, 1220, 4, 0, 0};
  const R80MeterModel::RecordValues value = [](uint32_t r) {
    return R80MeterModel::RecordValue(r >= 1300 && r < 1380 ? 1300 : r);
  };
  const auto read = [&](bool echo, const Fault* fault) {
    return CountersAndRing<TNetVQ_FIFO>(
        echo, value, ring,
        [](TNetVQ_FIFO& p, auto take) {
          p.OnArhivesHourLong = [take](int n, int32_t* a) { take(n, a); };
          p.GetArrayHourLong(kHourBase, 1220, 0);
        },
        [fault](linktest::LateLine<TNetVQ_FIFO>& line) {
          if (fault) line.device.Slave().InjectFault(*fault);
        });
  };
  for (const bool echo : {false, true}) {
    const Outcome clean = read(echo, nullptr);
    ExpectInPlace(clean);
    for (const int behind : {0, 50}) {
      SCOPED_TRACE(std::to_string(behind) + " ms behind" + (echo ? ", echo" : ", no echo"));
      // Requests of 0x31: the counters, then the chunks from 1220: the
      // chunk from 1380 (after the two standing ones) answered twice.
      const Fault twice = Fault::Twice(behind).ForCode(kFlashRead).After(5);
      const Outcome o = read(echo, &twice);
      ExpectInPlace(o);
      EXPECT_LE(o.sent, clean.sent + 1);
    }
  }
}

}  // namespace
