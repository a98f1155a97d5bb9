// The 2618 meter class: its own map (and the constructor's copy of the log
// areas, seen by every user of that map), its own state, the extended
// pointer table, the EVh block and the larger V2 rings.
#include <gtest/gtest.h>

#include <cstdlib>

#include "link/R80Bench.h"
#include "link/r80/ZerEdeQZ_6x6_2618.h"
#include "link/r80/ZerEdeQZ_L6x6.h"
#include "sim/R80LoggerModel.h"

namespace {

using namespace r80test;
using M2618 = Bench<TZerEdeQZ_6x6_2618>;
using sim::R80MeterModel;

// A logger's V2 log read goes to the meter's layout until a 2618 object is
// made, and to the 2618 layout after. Exits 0 when all of it holds.
void LogAreasFollowThe2618Constructor() {
  // Holds only while no 2618 object has been built in this process, since the constructor
  // overwrites both entries.
  bool ok = FlashAddressMap2618[174] == 468328 && FlashAddressMap2618[175] == 476248;
  {
    Bench<TZerEdeQZ_L6x6, sim::R80LoggerModel> b(std::make_shared<sim::R80LoggerModel>());
    int events = 0;
    b.proto.OnErrorH1V2 = [&](SHead*) { ++events; };
    b.proto.GetErrorH1V2();
    ok = ok && b.Wait([&] { return events == 1; }) && b.Requests().back() == FlashRead(468328, 16, 203);
    { TZerEdeQZ_6x6_2618 meter; }
    // The meter object is already destroyed here. The map is global, so the addresses its
    // constructor wrote outlive it, and the logger bench opened earlier reads from them on its
    // next call.
    ok = ok && FlashAddressMap2618[174] == 872448 && FlashAddressMap2618[175] == 917504;
    ok = ok && FlashAddressMap[174] == 468328;
    b.proto.GetErrorH1V2();
    ok = ok && b.Wait([&] { return events == 2; }) && b.Requests().back() == FlashRead(872448, 16, 203);
  }
  // std::exit does not destroy local objects, so the inner block has to end the bench before this
  // point.
  std::exit(ok ? 0 : 1);
}

// Runs in a process of its own, so no earlier test has built a 2618 object.
TEST(Map2618DeathTest, ConstructingOneMovesTheLogAreasForEveryUser) {
  // The threadsafe style starts the test binary afresh for the child. A plain fork would inherit
  // maps already changed by earlier tests, and the first check in the child would fail.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(LogAreasFollowThe2618Constructor(), ::testing::ExitedWithCode(0), "");
}

// Three reads on one object. The short table is 38 bytes, 19 two-byte words, so word 16 lies
// inside it. The wide table starts at the same flash address but takes 94 bytes, which are the 47
// words the loop compares. The last read goes to RAM at the address held in pointer word 15 and
// brings 48 bytes, twelve int32 values.
TEST(R80Meter2618, PointerTablesAndEVh) {
  M2618 b;
  SPointerRAM* pointers = nullptr;
  b.proto.OnPointerRAM = [&](SPointerRAM* p) { pointers = p; };
  b.proto.GetFPointerRAM(0);
  ASSERT_TRUE(b.Wait([&] { return pointers != nullptr; }));
  EXPECT_EQ(b.Requests().back(), FlashRead(16, 38));
  EXPECT_EQ(pointers, &b.proto.PointerRAM);
  EXPECT_EQ(b.proto.PointerRAM.Word[16], R80MeterModel::PointerWord(16));

  SPointerRAM_2618* wide = nullptr;
  b.proto.OnPointerRAM_2618 = [&](SPointerRAM_2618* p) { wide = p; };
  b.proto.GetPointerRAM_2618(5);
  ASSERT_TRUE(b.Wait([&] { return wide != nullptr; }));
  EXPECT_EQ(b.Requests().back(), FlashRead(16, 94));
  for (int i = 0; i < 47; ++i) EXPECT_EQ(wide->Word[i], R80MeterModel::PointerWord(i)) << i;

  int32_t* evh = nullptr;
  b.proto.OnReceiveEVh = [&](int32_t* a) { evh = a; };
  b.proto.GetEVh();
  ASSERT_TRUE(b.Wait([&] { return evh != nullptr; }));
  EXPECT_EQ(b.Requests().back(), RamRead(R80MeterModel::PointerWord(15), 48));
  EXPECT_EQ(Bytes_(evh, 48), b.Ram(R80MeterModel::PointerWord(15), 48));
  b.ExpectCallerHandlerBack();
}

using Ring2618Case = MeterRingCase<TZerEdeQZ_6x6_2618>;
constexpr uint32_t kBase = 0x40000;

class R80Meter2618Rings : public ::testing::TestWithParam<Ring2618Case> {};

TEST_P(R80Meter2618Rings, ReadsTheLargerRings) {
  RunMeterRingCase<TZerEdeQZ_6x6_2618>(GetParam(), kBase, [](TZerEdeQZ_6x6_2618& p) {
    // The inherited meter state saw nothing of it.
    EXPECT_EQ(p.TZerEdeQZ_6x6::Arhives.HourCounter, 0u);
  });
}

// The first record is the counter minus the capacity once the ring has wrapped: 3000 - 2160 = 840,
// stored 3 bytes wide, so the read starts at 840 * 3 = 2520. The archive command is still asked
// for 4-byte records, 160 bytes or 40 records at a time. Before wrapping, the start argument
// rules: from 40 to 100 gives 60 records at 40 * 5 = 200. A stored width of 0 sends nothing and
// yields no records.
INSTANTIATE_TEST_SUITE_P(
    Rings, R80Meter2618Rings,
    ::testing::Values(
        Ring2618Case{"HourLongFromTheOldestSlot", [](auto& p, uint32_t a) { p.GetArrayHourLongV22618(a, 0, 3, 0); },
                     true, 2160, 3, 3000, 840, 2160, ArchiveRead(kBase + 2520, 160, 4)},
        Ring2618Case{"DayLongWrappedNoSkip", [](auto& p, uint32_t a) { p.GetArrayDayLongV22618(a, 0, 4, 0); }, false,
                     1100, 4, 1500, 400, 1100, ArchiveRead(kBase + 1600, 160, 4)},
        Ring2618Case{"HourDLongNewRecords", [](auto& p, uint32_t a) { p.GetArrayHourDLongV22618(a, 40, 5, 0); }, true,
                     2160, 5, 100, 40, 60, ArchiveRead(kBase + 200, 160, 8)},
        Ring2618Case{"DayDLongWidthZeroRefused", [](auto& p, uint32_t a) { p.GetArrayDayDLongV22618(a, 0, 0, 0); },
                     false, 1100, 4, 100, 0, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(R80Meter2618, ArchiveRequestsAreTheMetersOnes) {
  M2618 b;
  b.proto.ReadArhiveV22618(0x01020304, 8, 4);
  ASSERT_TRUE(b.Wait([&] { return b.callerAnswers.size() == 1; }));
  b.proto.TestArhiveV22618(0x11, 0x01020304, 0x0506);
  // The second command is sent only after the first answer, which fixes the order of the two
  // frames compared below.
  ASSERT_TRUE(b.Wait([&] { return b.callerAnswers.size() == 2; }));
  EXPECT_EQ(b.Requests(), (std::vector<Bytes>{{7, 7, 0x90, 4, 3, 2, 1, 8, 4, 0xF0, 0xA4, 0x01},
                                              {7, 8, 0x91, 0x11, 4, 3, 2, 1, 6, 5, 0xF0, 0xB6, 0x01}}));
}

TEST(R80Meter2618, ClearHeadOnItsOwnLayout) {
  M2618 b;
  std::vector<int> events;
  b.proto.OnClearHead = [&](char d) { events.push_back(d); };
  b.proto.ClearHead();
  ASSERT_TRUE(b.Wait([&] { return !events.empty(); }));
  EXPECT_EQ(b.RequestCount(), 35u);
  EXPECT_EQ(b.Flash(872448, 16), Bytes(16, 0));
  EXPECT_EQ(b.Flash(917504, 16), Bytes(16, 0));
  // The log head at the meter map's address must survive: clearing through the wrong map would
  // zero it.
  EXPECT_NE(b.Flash(468328, 16), Bytes(16, 0));
  EXPECT_EQ(events, std::vector<int>{0});
}

TEST(R80Meter2618, LogsAndFlashMapAreItsOwn) {
  // Both copies are taken before the object is built, because its constructor already writes
  // entries 174 and 175. The maps are global, so they are put back at the end for the tests that
  // follow.
  const TFlashAddressMap saved = FlashAddressMap, saved2618 = FlashAddressMap2618;
  M2618 b;
  int events = 0;
  b.proto.OnErrorH6 = [&](SHead*) { ++events; };
  b.proto.GetErrorH6(1);
  ASSERT_TRUE(b.Wait([&] { return events == 1; }));
  EXPECT_EQ(b.Requests().back(), FlashRead(872448 + 1052, 12));
  EXPECT_EQ(Bytes_(b.proto.ModuleHeads[1], 12), b.Flash(872448 + 1052, 12));

  SDevR80 dev{};
  dev.ErrorLogArea = 0x1000;
  dev.EditLogArea = 0x2000;
  // A marker value: entry 29 must still be 3 after the defaults are set, which shows that
  // SetFlashAddressDefault writes selected entries and not the whole map.
  FlashAddressMap2618[29] = 3;
  b.proto.SetFlashAddress(&dev);
  EXPECT_EQ(FlashAddressMap2618[176], 0x1000u);
  EXPECT_EQ(FlashAddressMap2618[177], 0x2000u);
  // SetFlashAddress on a 2618 object changes that class's map alone; the meter's entry stays as
  // saved.
  EXPECT_EQ(FlashAddressMap[176], saved[176]);
  b.proto.SetFlashAddressDefault();
  EXPECT_EQ(FlashAddressMap2618[32], 17424u);
  EXPECT_EQ(FlashAddressMap2618[29], 3u);
  EXPECT_EQ(FlashAddressMap2618[176], 0x1000u);  // 174..177 keep their values
  EXPECT_EQ(FlashAddressMap2618[174], 872448u);
  FlashAddressMap = saved;
  FlashAddressMap2618 = saved2618;
}

TEST(R80Meter2618, AdcReadsTheOwnMapsPointerTable) {
  const TFlashAddressMap saved2618 = FlashAddressMap2618;
  M2618 b;
  // With 20 here and 16 in the other map, the address of the first request tells which map
  // GetADCData used.
  FlashAddressMap2618[2] = 20;  // the meter map keeps 16
  b.proto.GetADCData();
  ASSERT_TRUE(b.Wait([&] { return !b.callerAnswers.empty(); }));
  EXPECT_EQ(b.Requests().front(), FlashRead(20, 34));
  FlashAddressMap2618 = saved2618;
}

}  // namespace
