#pragma once
// An R80 protocol object talking to a simulated instrument over a
// pseudo-terminal, with what the tests need to check the wire and the
// images: the request frames as the instrument received them, the bytes of
// its memory, and the caller's own OnReceiveExecuted (which every transfer
// must leave silent and put back).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "link/LinkTestSupport.h"
#include "link/protocol/NewDevCom.h"
#include "link/r80/R80Records.h"
#include "sim/InstrumentModel.h"
#include "sim/PtyDevice.h"
#include "sim/R80MeterModel.h"

namespace r80test {

using Bytes = std::vector<uint8_t>;

inline Bytes Request(uint8_t code, const Bytes& params, uint8_t slave = 7) {
  return sim::BuildRequest(slave, code, params, 0xF0);
}
inline Bytes Le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
inline Bytes FlashRead(uint32_t address, uint8_t count, uint8_t slave = 7) {
  Bytes p = Le32(address);
  p.push_back(count);
  return Request(0x31, p, slave);
}
inline Bytes RamRead(uint16_t address, uint8_t count) {
  return Request(0x10, {uint8_t(address), uint8_t(address >> 8), count});
}
inline Bytes ArchiveRead(uint32_t address, uint8_t length, uint8_t width, uint8_t slave = 7) {
  Bytes p = Le32(address);
  p.push_back(length);
  p.push_back(width);
  return Request(0x90, p, slave);
}
inline Bytes Bytes_(const void* p, size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  return Bytes(b, b + n);
}

template <class Proto, class Model = sim::R80MeterModel>
class Bench {
 public:
  explicit Bench(std::shared_ptr<Model> m = std::make_shared<Model>()) : model(m), dev(m) {
    link.SetCommNet(dev.Path());
    link.SetOpen(true);
    proto.SetDeviceComm(&link);
    proto.NullByteEnabled = false;
    // Long enough that a loaded machine never makes a resend (and a
    // duplicate answer) out of a slow one; fault tests set their own.
    proto.SetTimeOut(5000);
    proto.SetTimePackage(1);
    proto.OnReceiveExecuted = [this](int16_t n, char* b) { callerAnswers.emplace_back(b, b + n); };
    proto.OnRepetition = [this](int32_t) { ++repetitions; };
  }
  ~Bench() { link.SetOpen(false); }

  std::vector<Bytes> Requests() { return dev.Slave().Frames(sim::LogEntry::kFromMaster); }
  size_t RequestCount() { return dev.Slave().Count(sim::LogEntry::kFromMaster); }
  static bool Wait(const std::function<bool()>& cond, int ms = 10000) { return linktest::WaitUntil(cond, ms); }
  Bytes Flash(uint32_t address, size_t count) {
    std::lock_guard<std::recursive_mutex> lock(model->Mutex);
    return model->Flash.Read(address, count);
  }
  Bytes Ram(uint16_t address, size_t count) {
    std::lock_guard<std::recursive_mutex> lock(model->Mutex);
    return Bytes(model->Ram.begin() + address, model->Ram.begin() + address + count);
  }
  // The caller's handler was silent and is in place again: a plain read
  // reaches it.
  void ExpectCallerHandlerBack() {
    EXPECT_TRUE(callerAnswers.empty()) << "the caller's handler heard a transfer";
    const size_t before = callerAnswers.size();
    proto.ReadRAM(0, 1);
    EXPECT_TRUE(Wait([&] { return callerAnswers.size() > before; })) << "the caller's handler is not back";
  }

  std::shared_ptr<Model> model;
  sim::PtyDevice dev;
  TNewDevCom link;
  Proto proto;
  std::vector<Bytes> callerAnswers;
  int repetitions = 0;  // resends after a time-out or a bad sum
};

// Catches the archive events of a protocol object: how often one fired and
// the records of the last.
template <class Proto>
struct RingCatch {
  int events = 0;
  std::vector<int64_t> got;

  void Arm(Proto& p) {
    auto take = [this](int n, auto* a) {
      ++events;
      got.assign(a, a + n);
    };
    p.OnArhivesV2HourLong = p.OnArhivesV2DayLong = [take](int n, int32_t* a) { take(n, a); };
    p.OnArhivesV2HourShort = p.OnArhivesV2DayShort = [take](int n, int16_t* a) { take(n, a); };
    p.OnArhivesV2HourDLong = p.OnArhivesV2DayDLong = [take](int n, int64_t* a) { take(n, a); };
    if constexpr (requires { p.OnArhivesHourLong; }) {
      p.OnArhivesHourLong = p.OnArhivesDayLong = [take](int n, int32_t* a) { take(n, a); };
      p.OnArhivesHourShort = p.OnArhivesDayShort = [take](int n, int16_t* a) { take(n, a); };
    }
  }
};

// A ring read of the model's record values: the first request on the wire
// (none when `firstRequest` is empty), records firstRecord.. in time order,
// one event, the caller's handler back.
template <class Proto, class Model>
void ExpectRingRead(Bench<Proto, Model>& b, const std::function<void(Proto&)>& start, uint32_t firstRecord,
                    uint32_t records, const Bytes& firstRequest) {
  RingCatch<Proto> ring;
  ring.Arm(b.proto);
  const size_t before = b.RequestCount();
  start(b.proto);
  ASSERT_TRUE(b.Wait([&] { return ring.events == 1; }));
  std::vector<int64_t> expected;
  for (uint32_t r = firstRecord; r < firstRecord + records; ++r)
    expected.push_back(int64_t(sim::R80MeterModel::RecordValue(r)));
  size_t firstDiff = 0;
  while (firstDiff < std::min(ring.got.size(), expected.size()) && ring.got[firstDiff] == expected[firstDiff])
    ++firstDiff;
  EXPECT_EQ(ring.got, expected) << "first difference at record " << firstDiff << ", resends " << b.repetitions;
  const auto requests = b.Requests();
  if (firstRequest.empty()) {
    EXPECT_EQ(requests.size(), before);
  } else {
    ASSERT_GT(requests.size(), before);
    EXPECT_EQ(requests[before], firstRequest);
  }
  b.Wait([] { return false; }, 20);
  EXPECT_EQ(ring.events, 1);
  b.ExpectCallerHandlerBack();
}

// Reads the archive counters of a meter object.
template <class Proto, class Model>
void ReadCounters(Bench<Proto, Model>& b) {
  bool counted = false;
  b.proto.OnArhives = [&](SArhives*) { counted = true; };
  b.proto.GetFArhives();
  ASSERT_TRUE(b.Wait([&] { return counted; }));
}

// A ring of the meter model read by a meter class: the model's counters and
// ring as the case gives them, then the read.
template <class Proto>
struct MeterRingCase {
  const char* name;
  std::function<void(Proto&, uint32_t base)> start;
  bool hourly;
  uint32_t capacity, storedWidth, counter;
  uint32_t firstRecord, records;
  Bytes firstRequest;  // empty: nothing may be asked
};

template <class Proto>
void RunMeterRingCase(const MeterRingCase<Proto>& c, uint32_t base,
                      const std::function<void(Proto&)>& afterwards = nullptr) {
  Bench<Proto> b;
  b.model->SetCounters(c.hourly ? c.counter : 5, c.hourly ? 5 : c.counter);
  b.model->AddRing({base, c.capacity, c.storedWidth, c.counter});
  ReadCounters(b);
  ExpectRingRead<Proto>(b, [&](Proto& p) { c.start(p, base); }, c.firstRecord, c.records, c.firstRequest);
  if (afterwards) afterwards(b.proto);
}

}  // namespace r80test
