// The shared block and ring readers against the simulated corrector's memory
// images, served in-process: every log and the current data of both modules,
// from the corrector and from an adapter's module image.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "link/k47/K47v4BlockRead.h"
#include "link/k47/K47v4CurrentDataPlan.h"
#include "link/k47/K47v4LogRing.h"
#include "link/protocol/ModuleInfoRAM.h"
#include "sim/K47v4Archive.h"

namespace {

using k47v4::LogKind;

// RAM is a flat 64 KiB array, while flash is a sparse map, so images can sit at far addresses such
// as 0x40000 without allocating the space between. The writers capture this, so the object has to
// stay in place for as long as they are used.
struct Memory {
  std::vector<uint8_t> ram = std::vector<uint8_t>(65536, 0);
  std::map<uint32_t, uint8_t> flash;
  sim::MemoryWriter RamWriter() {
    // There is no bounds check: a + n must not pass 65536.
    return [this](uint32_t a, const void* d, size_t n) { std::memcpy(ram.data() + a, d, n); };
  }
  sim::MemoryWriter FlashWriter() {
    return [this](uint32_t a, const void* d, size_t n) {
      for (size_t i = 0; i < n; ++i) flash[a + uint32_t(i)] = static_cast<const uint8_t*>(d)[i];
    };
  }
  std::vector<uint8_t> Flash(uint32_t a, size_t n) const {
    // Bytes nobody wrote read back as 0xFF, like erased flash, so a read at a wrong address yields
    // 0xFF data and fails the comparison instead of crashing.
    std::vector<uint8_t> out(n, 0xFF);
    for (size_t i = 0; i < n; ++i) {
      auto it = flash.find(a + uint32_t(i));
      if (it != flash.end()) out[i] = it->second;
    }
    return out;
  }
};

// Requests are answered after the reader returns, as on a line.
struct Server {
  Memory& mem;
  // Holds one answer only; a second request made before Run delivers the first would replace it.
  std::vector<uint8_t> pending;
  bool has = false;
  int requests = 0;
  void Ram(uint16_t a, uint8_t n) {
    pending.assign(mem.ram.begin() + a, mem.ram.begin() + a + n);
    has = true;
    ++requests;
  }
  void Flash(uint32_t a, uint8_t n) {
    pending = mem.Flash(a, n);
    has = true;
    ++requests;
  }
  template <class Reader>
  void Run(Reader& r) {
    // Answer may issue the reader's next request through Ram or Flash, which sets has again. The
    // loop ends at the first answer that asks for nothing more.
    while (has) {
      // Cleared before Answer is called; clearing it afterwards would drop the request made inside
      // that call.
      has = false;
      // A copy, because a request made inside Answer reassigns pending while the reader may still
      // be using the data it was handed.
      const std::vector<uint8_t> answer = pending;
      r.Answer(int(answer.size()), answer.data());
    }
  }
};

template <class Record>
void ExpectRecords(const std::vector<Record>& want, int count, const uint8_t* got) {
  // If the read never completed, count is still -1, which converts to a huge size_t and fails
  // here, before the null pointer is used. ASSERT leaves only this helper, so the caller goes on
  // to the next log.
  ASSERT_EQ(size_t(count), want.size());
  for (size_t i = 0; i < want.size(); ++i)
    EXPECT_EQ(std::memcmp(&want[i], got + i * sizeof(Record), sizeof(Record)), 0) << "record " << i;
}

// Rings at base + the block's addresses; the current data from the corrector
// itself (direct) or from the module image at base.
void ReadAll(const SLOGinFlash_K47v4xx& block, uint32_t base, bool direct,
             const sim::K47v4Archive& a, Memory& mem) {
  Server server{mem, {}, false, 0};
  k47v4::TK47v4RingRead reader({[&](uint32_t ad, uint8_t n) { server.Flash(ad, n); }, {}, 0, {}});
  // One buffer serves the logs in turn, so each check has to compare its records before the next
  // Start.
  std::vector<uint8_t> buffer(8000 * 92);
  // want is auto because the record type differs from log to log.
  auto check = [&](LogKind kind, unsigned module, uint32_t last, auto want) {
    // The trace number joins kind and module: kind 3 of module 1 shows as 31.
    SCOPED_TRACE(int(kind) * 10 + int(module));
    const k47v4::LogRing ring = k47v4::RingOf(block, kind, module);
    int count = -1;
    const uint8_t* first = nullptr;
    // Ring addresses in the block are relative to base: 0 when reading the corrector, the image's
    // start when reading a module image.
    reader.Start(k47v4::PlanRingRead(ring.counter, last, 0, ring.size, 4000), base + ring.address,
                 k47v4::RecordSize(kind), k47v4::ProgressLabel(kind), buffer.data(), {},
                 [&](int n, const uint8_t* f) {
                   count = n;
                   first = f;
                 });
    server.Run(reader);
    ExpectRecords(want, count, first);
  };
  // The hour counter is 96 and the ring holds 40, so starting from 0 asks for more than survives
  // and gets the whole ring, while starting from 90 stays within it.
  check(LogKind::Hour, 0, 0, a.hours.After(0));
  check(LogKind::Hour, 0, 90, a.hours.After(90));
  check(LogKind::Day, 0, 0, a.days.After(0));
  check(LogKind::Month, 0, 1, a.months.After(1));
  check(LogKind::DayErr, 0, 0, a.dayErrors.After(0));
  // Errors and edits have a ring for each module; the logs above are read with module 0 only.
  for (unsigned m = 0; m < 2; ++m) {
    check(LogKind::Error, m, 0, a.alarms[m].After(0));
    check(LogKind::Edit, m, 0, a.edits[m].After(0));
  }
  for (int m = 0; m < 2; ++m) {
    SCurrentData block;
    // The comparison below covers the whole block, including ranges no piece writes, so these must
    // hold a known value.
    std::memset(&block, 0, sizeof block);
    bool done = false;
    // RAM requests carry 16-bit addresses and flash requests 32-bit ones, hence two callbacks.
    // Both feed the same server, so Run needn't know which memory was read.
    k47v4::TK47v4BlockRead blockReader({[&](uint16_t ad, uint8_t n) { server.Ram(ad, n); },
                                        [&](uint32_t ad, uint8_t n) { server.Flash(ad, n); }, {}, {}});
    blockReader.Start(k47v4::CurrentDataPlan(direct ? k47v4::DirectCurrentDataSources(m)
                                                   : k47v4::ImageCurrentDataSources(m, base)),
                      reinterpret_cast<uint8_t*>(&block), sizeof block, [&] { done = true; });
    server.Run(blockReader);
    // A read that stalls leaves done false and stops here, before a partly filled block is
    // compared.
    ASSERT_TRUE(done);
    const SCurrentData want = a.ExpectedCurrentData(m);
    EXPECT_EQ(std::memcmp(&want, &block, sizeof block), 0) << "module " << m;
  }
}

TEST(K47v4ArchiveImage, CorrectorImageReadsBackAsTheArchive) {
  const sim::K47v4Archive a = sim::SmallWrappedArchive();
  Memory mem;
  const sim::K47v4RingPlaces places = sim::PackRings(a, 0x20000);
  sim::LayOutCorrector(a, places, mem.RamWriter(), mem.FlashWriter());
  SLOGinFlash_K47v4xx block;
  // The corrector keeps its 92-byte log block at flash address 528.
  const auto raw = mem.Flash(528, 92);
  std::memcpy(&block, raw.data(), 92);
  // 96 hours in a ring of 40 means the ring has wrapped, so the reads cover the split at its end.
  EXPECT_EQ(block.CountHour, 96u);
  EXPECT_EQ(block.CountError[1], 5u);
  ReadAll(block, 0, true, a, mem);
  // A whole-ring read of the hours starts at slot 96 mod 40 = 16.
  EXPECT_EQ(a.hours.After(0).size(), 40u);
  // Of 96 records the last 40 survive, so the oldest is number 96 - 40 = 56, which lies in slot 56
  // mod 40 = 16.
  EXPECT_EQ(a.hours.After(0).front().Date, a.hours.records[56].Date);
}

TEST(K47v4ArchiveImage, ModuleImageReadsBackAsTheArchive) {
  const sim::K47v4Archive a = sim::SmallWrappedArchive();
  Memory mem;
  const uint32_t pFlash = 0x40000;
  // Places are relative to the image: the hour ring at 0x2000 ends up at 0x40000 + 0x2000 =
  // 0x42000 in flash.
  const sim::K47v4RingPlaces places = sim::PackRings(a, 0x2000);
  sim::LayOutModuleImage(a, places, pFlash, mem.FlashWriter());
  SLOGinFlash_K47v4xx own, corrector;
  // Two 92-byte blocks stand back to back at the image's start: the module's own, whose addresses
  // the reads use, then the corrector's.
  std::memcpy(&own, mem.Flash(pFlash, 92).data(), 92);
  std::memcpy(&corrector, mem.Flash(pFlash + 92, 92).data(), 92);
  EXPECT_EQ(own.AddrHour, 0x2000u);
  EXPECT_EQ(corrector.SizeHour, 40u);
  ReadAll(own, pFlash, false, a, mem);
}

}  // namespace

namespace {

// The simulated corrector closes its days at the contract hour its settings
// name (byte 1 of the RAM information block), one record a day, stamped with
// that hour and holding that hour's totals.
TEST(K47v4ArchiveImage, DaysCloseAtTheContractHourOfTheSettings) {
  // Taken modulo 86400 these fall at 23:06:40, 04:06:40 and 12:06:40, so the closing hour is
  // tested from different parts of the day.
  for (const uint32_t now : {850000000u, 850000000u + 5u * 3600u, 850000000u + 13u * 3600u}) {
    SCOPED_TRACE(now);
    const sim::K47v4Archive a = sim::MakePlausibleArchive(now, 6, 2);
    const uint8_t contractHour = reinterpret_cast<const uint8_t*>(&a.info1)[1];
    EXPECT_EQ(contractHour, sim::kContractHour);
    // Keeps the loop below from passing on an empty or nearly empty list.
    ASSERT_GE(a.days.records.size(), 5u);
    EXPECT_EQ(a.days.records.size(), a.dayErrors.records.size());
    // The pointers refer into a.hours.records, which stays unchanged for the whole pass.
    std::map<uint32_t, const STEMPHoureInFlash_K47v4xx*> hours;
    for (const auto& h : a.hours.records) hours[h.Date] = &h;
    uint32_t previous = 0;
    for (const auto& day : a.days.records) {
      EXPECT_EQ(day.Date % 86400u, contractHour * 3600u) << day.Date;
      // Zero marks the first day, which has no predecessor to measure from.
      if (previous) { EXPECT_EQ(day.Date - previous, 86400u); }
      previous = day.Date;
      // Has to come before the lookup below, since operator[] would insert a null pointer for a
      // missing hour and it would then be dereferenced.
      ASSERT_TRUE(hours.count(day.Date));
      EXPECT_EQ(day.Module[0].Vk_Global, hours[day.Date]->Module[0].Vk_Global);
    }
  }
}

}  // namespace
