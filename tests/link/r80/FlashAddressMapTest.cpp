// The meters' flash address map: defaults, filling from the meter's layout
// record, and what a restore leaves alone.
#include <gtest/gtest.h>

#include <cstring>

#include "link/r80/FlashAddressMap.h"

namespace {

// FlashAddressMap is a global that other tests read as well, so a test on this fixture works
// between a saved copy and its return; without that, a filled or restored map would leak into
// whichever test runs next.
class FlashMapFixture : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = FlashAddressMap; }
  void TearDown() override { FlashAddressMap = saved_; }
  TFlashAddressMap saved_;
};

TEST(FlashAddressDefaults, SpotChecks) {
  const TFlashAddressMap& m = DefaultFlashAddresses();
  // Group entries are written as base plus stride times index, so a slip in either shows: entry 37
  // is the sixth of the group at 32, 17424 + 2376 * 5 = 29304, and one more stride gives 31680,
  // where entry 38 starts.
  struct { int entry; uint32_t value; } cases[] = {
      {0, 0}, {2, 16}, {3, 256}, {9, 768 + 512 * 5}, {16, 3840 + 32 * 6}, {19, 4608},
      {25, 5120 + 512 * 5}, {28, 9472}, {29, 10240}, {31, 10752}, {32, 17424}, {37, 17424 + 2376 * 5},
      {38, 31680}, {91, 247104 + 4488 * 5}, {92, 272976}, {97, 272976 + 1320 * 5}, {98, 280896},
      {151, 394944 + 2376 * 5}, {153, 409728 + 4488}, {155, 418704 + 2376}, {156, 423456},
      {157, 427936}, {165, 430312 + 2376 * 7}, {173, 449320 + 2376 * 7}, {174, 468328},
      {175, 476248}, {176, 872448}, {177, 917504}};
  for (const auto& c : cases) EXPECT_EQ(m[c.entry], c.value) << "entry " << c.entry;
}

TEST_F(FlashMapFixture, FillFromLayoutAddsTheBaseOffset) {
  // Value-initialised, so a field left unset is zero and its entry comes out as the bare base,
  // 0x100.
  SDevR80 dev{};
  dev.BaseOffset = 0x100;
  dev.GroupsA[0] = 0x4310;  // +4
  dev.GroupsB[9] = 0x9000;  // +92
  dev.GroupOf8A = 0x2000;   // +44
  dev.Pair152 = 0x3000;
  dev.Area156 = 0x50;
  dev.Area157 = 0x60;
  dev.ErrorLogArea = 0x7000;
  dev.EditLogArea = 0x7100;
  FlashAddressMap[1] = 99;
  // The last two arguments pick the entries for the log areas, here 174 and 175: 0x7000 + 0x100
  // gives 0x7100.
  FillFlashAddresses(FlashAddressMap, dev, flashmap::kErrorLog, flashmap::kEditLog);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(FlashAddressMap[32 + i], 0x4410u + 2376 * i);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(FlashAddressMap[146 + i], 0x9100u + 2376 * i);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(FlashAddressMap[158 + i], 0x2100u + 2376 * i);
  EXPECT_EQ(FlashAddressMap[153], 0x3100u + 4488);
  EXPECT_EQ(FlashAddressMap[156], 0x150u);
  EXPECT_EQ(FlashAddressMap[157], 0x160u);
  EXPECT_EQ(FlashAddressMap[38], 0x100u);  // a zero field still takes the base
  EXPECT_EQ(FlashAddressMap[3], 0x100u);
  EXPECT_EQ(FlashAddressMap[174], 0x7100u);
  EXPECT_EQ(FlashAddressMap[175], 0x7200u);
  EXPECT_EQ(FlashAddressMap[1], 99u);                       // not named: kept
  EXPECT_EQ(FlashAddressMap[176], 872448u);

  // The 2618 form sends the log areas to 176 and 177 and leaves 174/175.
  TFlashAddressMap other = DefaultFlashAddresses();
  FillFlashAddresses(other, dev, flashmap::kErrorLog2618, flashmap::kEditLog2618);
  EXPECT_EQ(other[174], 468328u);
  EXPECT_EQ(other[176], 0x7100u);
  EXPECT_EQ(other[177], 0x7200u);
}

TEST_F(FlashMapFixture, RestoreKeepsEntry29AndTheEntriesAboveTheLast) {
  // 0xDEAD marks an entry the restore did not write.
  for (auto& v : FlashAddressMap) v = 0xDEAD;
  // The second argument is the last entry restored, itself included.
  RestoreFlashAddresses(FlashAddressMap, 175);
  for (int i = 0; i <= 175; ++i)
    if (i != 29) {
      EXPECT_EQ(FlashAddressMap[i], DefaultFlashAddresses()[i]) << i;
    }
  EXPECT_EQ(FlashAddressMap[29], 0xDEADu);
  EXPECT_EQ(FlashAddressMap[176], 0xDEADu);
  EXPECT_EQ(FlashAddressMap[177], 0xDEADu);

  // Marked afresh, since the first restore has put the default into entry 174 and the check for an
  // untouched one would fail.
  for (auto& v : FlashAddressMap) v = 0xDEAD;
  RestoreFlashAddresses(FlashAddressMap, 173);
  EXPECT_EQ(FlashAddressMap[173], DefaultFlashAddresses()[173]);
  EXPECT_EQ(FlashAddressMap[174], 0xDEADu);
}

}  // namespace
