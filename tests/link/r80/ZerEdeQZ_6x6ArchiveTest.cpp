// The R80M meter class against the simulated meter: pointer table, archive
// counters, and the V1 and V2 ring reads, on the wire and in the records.
#include <gtest/gtest.h>

#include <QLabel>

#include "link/R80Bench.h"
#include "link/r80/ZerEdeQZ_6x6.h"

namespace {

using namespace r80test;
using Meter = Bench<TZerEdeQZ_6x6>;

// The argument of GetFPointerRAM is a byte count, and 0 asks for the whole table: 70 bytes, or 35
// words, from flash address 16. The full image lands in PointerBlock, while PointerRAM is checked
// for its first 17 words, which is why word 30 is looked up in the block.
TEST(R80MeterPointers, PointerTableAndCounters) {
  Meter b;
  int pointerEvents = 0;
  SPointerRAM* handed = nullptr;
  b.proto.OnPointerRAM = [&](SPointerRAM* p) {
    ++pointerEvents;
    handed = p;
  };
  b.proto.GetFPointerRAM(0);
  ASSERT_TRUE(b.Wait([&] { return pointerEvents == 1; }));
  EXPECT_EQ(b.Requests().back(), FlashRead(16, 70));
  // The event hands out the address of PointerBlock under another type, so the two are compared as
  // plain addresses.
  EXPECT_EQ(static_cast<void*>(handed), static_cast<void*>(b.proto.PointerBlock));
  for (int i = 0; i < 17; ++i) EXPECT_EQ(b.proto.PointerRAM.Word[i], sim::R80MeterModel::PointerWord(i)) << i;
  EXPECT_EQ(b.proto.PointerBlock[30], sim::R80MeterModel::PointerWord(30));

  // A 4-byte read refreshes words 0 and 1 only.
  for (auto& w : b.proto.PointerRAM.Word) w = 0xABCD;
  // Four bytes are two 16-bit words. The pattern written beforehand must still stand in word 2,
  // which shows that a short read leaves the rest of the table as it was.
  b.proto.GetFPointerRAM(4);
  ASSERT_TRUE(b.Wait([&] { return pointerEvents == 2; }));
  EXPECT_EQ(b.Requests().back(), FlashRead(16, 4));
  EXPECT_EQ(b.proto.PointerRAM.Word[1], sim::R80MeterModel::PointerWord(1));
  EXPECT_EQ(b.proto.PointerRAM.Word[2], 0xABCD);

  SArhives* counters = nullptr;
  b.proto.OnArhives = [&](SArhives* a) { counters = a; };
  b.proto.GetFArhives();
  ASSERT_TRUE(b.Wait([&] { return counters != nullptr; }));
  EXPECT_EQ(b.Requests().back(), FlashRead(10496, 12));
  EXPECT_EQ(counters->HourCounter, 1500u);
  EXPECT_EQ(counters->DayCounter, 600u);
  b.ExpectCallerHandlerBack();
}

using RingCase = MeterRingCase<TZerEdeQZ_6x6>;
constexpr uint32_t kBase = 0x30000;

class R80MeterRings : public ::testing::TestWithParam<RingCase> {};

TEST_P(R80MeterRings, ReadsTheNewRecordsInTimeOrder) { RunMeterRingCase(GetParam(), kBase); }

// Each case gives the ring's kind (true for hourly), capacity, stored width and counter, then the
// first record and the number expected, and the first request. A record sits at its number modulo
// the capacity, times the stored width: day record 540 of 550 is at 2160, and only 10 records (40
// bytes) fit before the end, so the other 10 need a second request. A V2 length counts delivered
// bytes: 40 records stored in three bytes but delivered in two ask for 80.
INSTANTIATE_TEST_SUITE_P(
    Rings, R80MeterRings,
    ::testing::Values(
        RingCase{"V1HourLongWrappedPastLast", [](auto& p, uint32_t a) { p.GetArrayHourLong(a, 100, 0); }, true,
                 1080, 4, 1500, 420, 1080, FlashRead(kBase + 1680, 160)},
        RingCase{"V1HourShortTenNew", [](auto& p, uint32_t a) { p.GetArrayHourShort(a, 990, 0); }, true, 1080, 2,
                 1000, 990, 10, FlashRead(kBase + 1980, 20)},
        RingCase{"V1DayLongCrossesTheEnd", [](auto& p, uint32_t a) { p.GetArrayDayLong(a, 540, 0); }, false, 550,
                 4, 560, 540, 20, FlashRead(kBase + 2160, 40)},
        RingCase{"V1DayShortLastAboveCounter", [](auto& p, uint32_t a) { p.GetArrayDayShort(a, 700, 0); }, false,
                 550, 2, 600, 0, 0, {}},
        RingCase{"V1HourLongCount", [](auto& p, uint32_t a) { p.GetArrayHourLong(a, 10, 5); }, true, 1080, 4, 50,
                 10, 5, FlashRead(kBase + 40, 20)},
        RingCase{"V2HourLongLastZeroSkipsOldest", [](auto& p, uint32_t a) { p.GetArrayHourLongV2(a, 0, 4, 0); },
                 true, 1080, 4, 1500, 421, 1079, ArchiveRead(kBase + 421 * 4, 160, 4)},
        RingCase{"V2HourLongLastSet", [](auto& p, uint32_t a) { p.GetArrayHourLongV2(a, 100, 4, 0); }, true, 1080,
                 4, 1500, 420, 1080, ArchiveRead(kBase + 420 * 4, 160, 4)},
        RingCase{"V2DayDLongStoredThree", [](auto& p, uint32_t a) { p.GetArrayDayDLongV2(a, 10, 3, 0); }, false,
                 550, 3, 100, 10, 90, ArchiveRead(kBase + 30, 160, 8)},
        RingCase{"V2DayShortStoredThree", [](auto& p, uint32_t a) { p.GetArrayDayShortV2(a, 0, 3, 0); }, false,
                 550, 3, 40, 0, 40, ArchiveRead(kBase, 80, 2)},
        RingCase{"V2HourShortCountsTwoByteRecords", [](auto& p, uint32_t a) { p.GetArrayHourShortV2(a, 5, 3, 0); },
                 true, 1080, 2, 20, 5, 15, ArchiveRead(kBase + 10, 30, 2)},
        RingCase{"V2HourDLongWidthSix", [](auto& p, uint32_t a) { p.GetArrayHourDLongV2(a, 1, 6, 0); }, true,
                 1080, 6, 30, 1, 29, ArchiveRead(kBase + 6, 160, 8)},
        RingCase{"V2DayLongLastZeroSkipsOldest", [](auto& p, uint32_t a) { p.GetArrayDayLongV2(a, 0, 4, 0); }, false,
                 550, 4, 600, 51, 549, ArchiveRead(kBase + 51 * 4, 160, 4)},
        RingCase{"V2WidthZeroIsRefused", [](auto& p, uint32_t a) { p.GetArrayDayLongV2(a, 0, 0, 0); }, false, 550,
                 4, 100, 0, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(R80MeterRingProgress, RemainingCountsGoToTheControl) {
  Meter b;
  b.model->AddRing({kBase, 1080, 4, 1500});
  // The range of a ring read is worked out from the counters held in the protocol object, so they
  // have to be read before it.
  ReadCounters(b);
  QLabel label;
  QStringList shown;
  b.proto.ProgressControl = &label;
  int events = 0;
  b.proto.OnArhivesHourLong = [&](int, int32_t*) {
    ++events;
    // The label keeps just its latest text, so reading it inside the event catches the last count
    // shown before the read ended. A second event would add a second entry and fail the comparison
    // below.
    shown << label.text();
  };
  b.proto.GetArrayHourLong(kBase, 100, 0);
  ASSERT_TRUE(b.Wait([&] { return events == 1; }));
  // 660 records to the ring's end, then 420 from its start, 40 a request:
  // the last count shown is the 20 records of the final request.
  EXPECT_EQ(shown, QStringList{"20"});
}

// With nothing to read the caller's handler is back before the event, so a
// transfer started from that event runs.
TEST(R80MeterRingEmpty, EventOfAnEmptyReadMayStartTheNextTransfer) {
  Meter b;
  ReadCounters(b);
  bool counters = false;
  b.proto.OnArhivesDayShort = [&](int n, int16_t*) {
    EXPECT_EQ(n, 0);
    b.proto.OnArhives = [&](SArhives*) { counters = true; };
    b.proto.GetFArhives();
  };
  // The day counter stands at 600 here, so a last record of 600 leaves nothing new to ask for.
  b.proto.GetArrayDayShort(kBase, 600, 0);
  ASSERT_TRUE(b.Wait([&] { return counters; }));
  b.ExpectCallerHandlerBack();
}

TEST(R80MeterFlashMap, SetFlashAddressAndRestore) {
  // FlashAddressMap is shared by the whole process, so the test puts this copy back at the end.
  // The checks in between are EXPECT, which carry on after a failure; an ASSERT would return early
  // and leave the changed map to later tests.
  const TFlashAddressMap saved = FlashAddressMap;
  TZerEdeQZ_6x6 meter;
  SDevR80 dev{};
  dev.BaseOffset = 0x100;
  dev.GroupsA[0] = 0x4310;
  dev.ErrorLogArea = 0x1000;
  // Entries 29 and 176 are marked because both calls must leave them alone.
  FlashAddressMap[29] = 7;
  FlashAddressMap[176] = 8;
  meter.SetFlashAddress(&dev);
  // The base offset is added to each address: 0x100 + 0x4310 = 0x4410. One group address fills a
  // run of entries, 2376 bytes apart, so entry 37 is five steps after entry 32.
  EXPECT_EQ(FlashAddressMap[32], 0x4410u);
  EXPECT_EQ(FlashAddressMap[37], 0x4410u + 2376 * 5);
  EXPECT_EQ(FlashAddressMap[174], 0x1100u);
  meter.SetFlashAddressDefault();
  // The default of entry 32 equals what the device block gave (0x4410 is 17424), so it is entry
  // 174, going from 0x1100 back to 468328, that shows the change.
  EXPECT_EQ(FlashAddressMap[32], 17424u);
  EXPECT_EQ(FlashAddressMap[174], 468328u);
  EXPECT_EQ(FlashAddressMap[29], 7u);
  EXPECT_EQ(FlashAddressMap[176], 8u);
  FlashAddressMap = saved;
}

}  // namespace
