// The 0B01 table set: field lists, row layouts per module, the append rule
// and the file side (creation, XOR, last row).
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

#include "components/VQCustomTable.h"
#include "devfeed/AppendRule0B01.h"
#include "devfeed/ArchiveTableStore0B01.h"
#include "devfeed/ArchiveTables0B01.h"
#include "platform/Paths.h"
#include "support/DialogRecorder.h"
#include "support/TempDir.h"

using namespace ArchiveTables0B01;
using k47v4::LogKind;

namespace {

// A device record whose byte i holds i + 1, so every copied byte shows where
// it came from.
std::vector<uint8_t> Numbered(size_t size) {
  // Starting at 1 keeps zero free to mean "not copied", which the row tests rely on for padding
  // bytes. The values wrap after 255, so an offset is only unambiguous in records shorter than 256
  // bytes.
  std::vector<uint8_t> r(size);
  std::iota(r.begin(), r.end(), uint8_t(1));
  return r;
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v;
  // Copied rather than cast because row fields need not be aligned. There is no bounds check: at +
  // 4 must not pass the end of the vector.
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

}  // namespace

TEST(ArchiveTables0B01, FieldListsAndSizes) {
  EXPECT_EQ(FieldList(TTable0B01::Current), "DateTimePC,C,20,0,true,CurrentData,C,1700,0,true,");
  EXPECT_EQ(FieldList(TTable0B01::Hour),
            "NumberRecord,C,4,0,false,Date,C,4,0,true,Vk_Global,C,4,0,true,Vw_Global,C,4,0,true,"
            "Vc_Global,C,4,0,true,Aw_Period,C,4,0,true,Ac_Period,C,4,0,true,PT,C,4,0,true,"
            "K,C,4,0,true,CRC,C,2,0,false");
  // Day and Month must share one layout, so the literal checked next for Day covers Month too.
  EXPECT_EQ(FieldList(TTable0B01::Day), FieldList(TTable0B01::Month));
  EXPECT_EQ(FieldList(TTable0B01::Day),
            "NumberRecord,C,4,0,false,Date,C,4,0,true,Vk_Global,C,4,0,true,Vw_Global,C,4,0,true,"
            "Vc_Global,C,4,0,true,Aw_Period,C,4,0,true,Ac_Period,C,4,0,true,PT,C,4,0,true,"
            "Perror,C,4,0,true,Terror,C,4,0,true,Qerror,C,4,0,true,Qmin,C,4,0,true,"
            "Operator,C,1,0,true,Admin,C,1,0,true,CRC,C,2,0,false");
  EXPECT_EQ(FieldList(TTable0B01::DayErr),
            "NumberRecord,C,4,0,false,Date,C,4,0,true,VolQmax,C,4,0,true,VolPmax,C,4,0,true,"
            "VolTmin,C,4,0,true,VolTmax,C,4,0,true,VolPmin,C,4,0,true,TimeTmax,C,4,0,true,"
            "TimeTmin,C,4,0,true,TimePmax,C,4,0,true,TimePmin,C,4,0,true");
  // Error and Edit spell the column DATE where the other logs have Date. The comparison is exact,
  // so the case matters.
  EXPECT_EQ(FieldList(TTable0B01::Error),
            "NumberRecord,C,4,0,false,DATE,C,4,0,true,DataError,C,4,0,true,CodeError,C,1,0,true,"
            "FreeByte,C,1,0,true,Vw,C,4,0,true,TimeError,C,4,0,true");
  EXPECT_EQ(FieldList(TTable0B01::Edit),
            "NumberRecord,C,4,0,false,DATE,C,4,0,true,DataNew,C,4,0,true,DataOld,C,4,0,true,"
            "CodeEdit,C,1,0,true,FreeByte,C,1,0,true,CRC,C,2,0,false");
  // Each size is the sum of the column widths in the field list. Hour has nine 4-byte columns and
  // a 2-byte CRC, 9 * 4 + 2 = 38; Current is 20 + 1700 = 1720.
  const std::pair<TTable0B01, size_t> sizes[] = {
      {TTable0B01::Current, 1720}, {TTable0B01::Hour, 38}, {TTable0B01::Day, 52},
      {TTable0B01::Month, 52},     {TTable0B01::DayErr, 44}, {TTable0B01::Error, 22},
      {TTable0B01::Edit, 20}};
  for (auto [table, size] : sizes) EXPECT_EQ(RecordSize(table), size) << TableName(table);
}

TEST(ArchiveTables0B01, RowsTakeEachModulesBytes) {
  struct Case {
    LogKind kind;
    int module;
    // (row offset, source offset, count): spans copied unchanged.
    std::vector<std::array<size_t, 3>> spans;
  };
  // Row bytes 0..3 hold the row number, so record byte 0 lands at row offset 4. Hour, Day, Month
  // and DayErr records start with a 4-byte part common to both modules, followed by one block per
  // module: module 1 of Hour starts at 4 + 30 = 34, of Day or Month at 4 + 44 = 48, of DayErr at 4
  // + 32 = 36. The Error and Edit cases copy from the record's start, whichever module is asked
  // for.
  const Case cases[] = {
      {LogKind::Hour, 0, {{4, 0, 4}, {8, 4, 30}}},
      {LogKind::Hour, 1, {{4, 0, 4}, {8, 34, 30}}},
      {LogKind::Day, 0, {{4, 0, 4}, {8, 4, 44}}},
      {LogKind::Month, 1, {{4, 0, 4}, {8, 48, 44}}},
      {LogKind::DayErr, 0, {{4, 0, 4}, {8, 4, 20}, {28, 24, 3}, {32, 27, 3}, {36, 30, 3}, {40, 33, 3}}},
      {LogKind::DayErr, 1, {{4, 0, 4}, {8, 36, 20}, {28, 56, 3}, {32, 59, 3}, {36, 62, 3}, {40, 65, 3}}},
      {LogKind::Error, 1, {{4, 0, 18}}},
      {LogKind::Edit, 0, {{4, 0, 16}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(TableName(TableOf(c.kind))) + " module " + std::to_string(c.module));
    // Two sizes are in play: k47v4::RecordSize is the device's record, while the unqualified
    // RecordSize is the stored table row.
    const auto record = Numbered(k47v4::RecordSize(c.kind));
    const auto row = BuildLogRow(c.kind, 0x01020304u, record.data(), c.module);
    // Fatal on purpose: the spans below are written into a buffer of the row's own size, and a
    // short row would make those copies run past its end.
    ASSERT_EQ(row.size(), RecordSize(TableOf(c.kind)));
    EXPECT_EQ(RowNumber(row.data()), 0x01020304u);
    // Bytes outside the spans stay zero, so the comparison also proves the padding. In DayErr rows
    // these are bytes 31, 35, 39 and 43, the top bytes of the widened times.
    std::vector<uint8_t> expected(row.size(), 0);
    std::memcpy(expected.data(), row.data(), 4);
    for (auto [at, from, n] : c.spans) std::memcpy(expected.data() + at, record.data() + from, n);
    EXPECT_EQ(row, expected);
  }
}

TEST(ArchiveTables0B01, DayErrorTimesAreWidenedPerModule) {
  STEMPDayERRORSInFlash_K47v4xx rec{};
  // The filler makes a value taken from module 0 by mistake visible, as 0xEEEEEE instead of a
  // small number.
  std::memset(&rec, 0xEE, sizeof rec);
  k47v4::SetUint24(rec.Module[1].TimeTmax, 1);
  k47v4::SetUint24(rec.Module[1].TimeTmin, 2);
  k47v4::SetUint24(rec.Module[1].TimePmax, 3);
  // The top bit of the 24-bit value is set, so a sign-extending conversion would give 0xFFABCDEF
  // and fail. As the last of the four times it also shows that nothing behind it is picked up.
  k47v4::SetUint24(rec.Module[1].TimePmin, 0xABCDEF);
  const auto row = BuildLogRow(LogKind::DayErr, 7, reinterpret_cast<const uint8_t*>(&rec), 1);
  EXPECT_EQ(U32(row, 28), 1u);
  EXPECT_EQ(U32(row, 32), 2u);
  EXPECT_EQ(U32(row, 36), 3u);
  EXPECT_EQ(U32(row, 40), 0xABCDEFu);
}

TEST(ArchiveTables0B01, CurrentRowAndWorkingTime) {
  SCurrentData block{};
  std::memset(&block, 0x5A, sizeof block);
  const uint32_t wt = 0x11223344;
  // The working time lies at byte 546 of the block. Its four differing bytes stand out from the
  // 0x5A filler.
  std::memcpy(reinterpret_cast<uint8_t*>(&block) + 546, &wt, 4);
  const auto row = BuildCurrentRow(0xCAFEBABE, block);
  ASSERT_EQ(row.size(), 1720u);
  EXPECT_EQ(U32(row, 0), 0xCAFEBABEu);
  // The stamp fills only 4 bytes of the 20-byte DateTimePC column; the other 16 must be zero.
  for (size_t i = 4; i < 20; ++i) EXPECT_EQ(row[i], 0) << i;
  EXPECT_EQ(std::memcmp(row.data() + 20, &block, 1574), 0);
  // The block covers 1574 of the 1700 bytes of CurrentData, so the last 126 are zero.
  for (size_t i = 20 + 1574; i < row.size(); ++i) ASSERT_EQ(row[i], 0) << i;
  // WorkingTime expects the start of the block, not of the row, hence the 20 bytes skipped.
  EXPECT_EQ(WorkingTime(row.data() + 20), wt);
  // Equal times do not count as newer, so a repeated reading is not taken for a new one.
  EXPECT_FALSE(CurrentIsNewer(0, 0));
  EXPECT_FALSE(CurrentIsNewer(wt, wt));
  EXPECT_TRUE(CurrentIsNewer(0x80000000u, 0x7FFFFFFFu));  // unsigned comparison
}

// The append rule as a table: what is read, which numbers the rows get and
// which table takes which rows.
TEST(ArchiveTables0B01, AppendRule) {
  struct Case {
    const char* what;
    std::vector<uint32_t> lasts;  // last stored number per module table
    uint32_t counter, capacity;
    uint32_t readAfter, first, count;  // first: number of the first row
    // One threshold per module: its table takes only the rows numbered above it.
    std::vector<uint32_t> storeAbove;
    uint32_t limit = UINT32_MAX;  // records one pass of the reader takes
    bool more = false;
  };
  // Reading resumes after the smallest stored number, or after 0 when the counter has fallen below
  // the stored numbers. The count is capped by the ring, which keeps the newest records: with
  // counter 3000 and 1000 slots the first row is 3000 - 1000 + 1 = 2001. The pass limit instead
  // keeps the oldest, so 8760 new records with a limit of 4000 give rows 1..4000 and more = true,
  // and a later pass can continue from there without a gap.
  const Case cases[] = {
      {"first update", {0, 0}, 10, 1000, 0, 1, 10, {0, 0}},
      {"new records", {990}, 1000, 1000, 990, 991, 10, {990}},
      {"more new than the ring holds", {100}, 3000, 1000, 100, 2001, 1000, {100}},
      {"ring exactly full of new ones", {0}, 1000, 1000, 0, 1, 1000, {0}},
      {"nothing new", {500, 500}, 500, 1000, 500, 501, 0, {500, 500}},
      {"restarted counter", {700, 700}, 12, 1000, 0, 1, 12, {0, 0}},
      {"restarted past the ring", {9000}, 2500, 1000, 0, 1501, 1000, {0}},
      {"module 1 lagging module 0", {40, 25}, 50, 1000, 25, 26, 25, {40, 25}},
      {"module 1 lagging past the ring", {990, 5}, 1000, 100, 5, 901, 100, {990, 5}},
      {"empty ring", {0}, 0, 1000, 0, 1, 0, {0}},
      {"ring of no slots", {3}, 9, 0, 3, 10, 0, {3}},
      {"more new than one pass takes: oldest first", {0}, 8760, 9000, 0, 1, 4000, {0}, 4000, true},
      {"the last pass", {8000}, 8760, 9000, 8000, 8001, 760, {8000}, 4000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TAppendPlan plan =
        PlanAppend(c.lasts.data(), int(c.lasts.size()), c.counter, c.capacity, c.limit);
    EXPECT_EQ(plan.readAfter, c.readAfter);
    EXPECT_EQ(plan.more, c.more);
    // runningStart is the number before the first row. With nothing to read the range is simply
    // empty, as in 501 with count 0.
    EXPECT_EQ(plan.runningStart + 1, c.first);
    EXPECT_EQ(plan.count, c.count);
    for (size_t m = 0; m < c.storeAbove.size(); ++m) EXPECT_EQ(plan.storeAbove[m], c.storeAbove[m]);
  }
  // The lagging module takes rows 26..50, the other only 41..50.
  const uint32_t lasts[] = {40, 25};
  const TAppendPlan plan = PlanAppend(lasts, 2, 50, 1000);
  int rows[2] = {0, 0};
  for (uint32_t n = plan.runningStart + 1; n <= plan.runningStart + plan.count; ++n)
    for (int m = 0; m < 2; ++m) rows[m] += RowWanted(n, plan.storeAbove[m]);
  EXPECT_EQ(rows[0], 10);
  EXPECT_EQ(rows[1], 25);
}

class ArchiveTableStore0B01Test : public ::testing::Test {
 protected:
  void SetUp() override {
    // The recorder is shared by the whole process; without clearing it, dialogs of earlier tests
    // would fail the check that none was shown.
    testsupport::DialogRecorder::Instance().Clear();
    for (int m = 0; m < 2; ++m) {
      folders.push_back(platform::JoinPath(dir.Path(), "#" + std::to_string(m)));
      platform::ForceDirectories(folders.back());
    }
  }
  // Members are destroyed in reverse order, so the table goes before the directory whose files it
  // may still hold open.
  testsupport::TempDir dir;
  std::vector<std::string> folders;
  TVQCustomTable table;
};

TEST_F(ArchiveTableStore0B01Test, CreatesOnlyMissingTablesForOneOrTwoModules) {
  // Only one or two modules are accepted. A refused count must leave no table behind, and the
  // fixture has just two folders to index.
  for (int count : {0, 3}) {
    EXPECT_FALSE(CreateMissingTables(table, folders, count, 1));
    EXPECT_FALSE(TableFilesPresent(folders[0], "Current"));
  }
  // An existing table keeps its rows.
  ASSERT_TRUE(CreateMissingTables(table, folders, 1, 77));
  ASSERT_TRUE(OpenTable(table, folders[0], TTable0B01::Hour));
  // One row of Hour's 38 bytes serves as a marker: if the second creation replaced the table, the
  // row count checked at the end would be 0.
  ASSERT_TRUE(AppendRow(table, std::vector<uint8_t>(38, 1)));
  table.SetActive(false);
  ASSERT_TRUE(CreateMissingTables(table, folders, 2, 77));
  for (int m = 0; m < 2; ++m)
    for (auto t : {TTable0B01::Current, TTable0B01::Hour, TTable0B01::Day, TTable0B01::Month,
                   TTable0B01::DayErr, TTable0B01::Error, TTable0B01::Edit}) {
      EXPECT_TRUE(platform::FileExists(TVQCustomTable::DescriptionPath(folders[m], TableName(t))));
      EXPECT_TRUE(platform::FileExists(TVQCustomTable::DataPath(folders[m], TableName(t), ttVQBin)));
    }
  EXPECT_EQ(ReadRows(table, folders[0], TTable0B01::Hour).size(), 1u);
  EXPECT_TRUE(testsupport::DialogRecorder::Instance().Requests().empty());
}

TEST_F(ArchiveTableStore0B01Test, RowsAreScrambledWithTheSerialAndReadBack) {
  const uint32_t serial = 0xA1B2C3D4;
  ASSERT_TRUE(CreateMissingTables(table, folders, 1, serial));
  // A table that opens but has no rows answers 0, which differs from the empty optional of a table
  // that cannot be opened.
  EXPECT_EQ(LastNumber(table, folders[0], TTable0B01::Edit), 0u);
  const auto record = Numbered(16);
  ASSERT_TRUE(OpenTable(table, folders[0], TTable0B01::Edit));
  // Numbers 41 and 42 differ from the row count of 2, so the result must come from the last row's
  // number field.
  for (uint32_t n : {41u, 42u}) ASSERT_TRUE(AppendRow(table, BuildLogRow(LogKind::Edit, n, record.data(), 0)));
  table.SetActive(false);

  EXPECT_EQ(LastNumber(table, folders[0], TTable0B01::Edit), 42u);
  const auto rows = ReadRows(table, folders[0], TTable0B01::Edit);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1], BuildLogRow(LogKind::Edit, 42, record.data(), 0));
  // On disk: each byte XORed with byte (j mod 4) of the key.
  const std::string raw =
      testsupport::ReadFileBytes(TVQCustomTable::DataPath(folders[0], "Edit", ttVQBin));
  // Two rows of 20 bytes and nothing else: the data file has no header, which is why the second
  // row is looked for at byte 20.
  ASSERT_EQ(raw.size(), 40u);
  // The key is applied low byte first: 0xD4, 0xC3, 0xB2, 0xA1, then again from 0xD4. Row number 42
  // starts with 0x2A, stored as 0x2A ^ 0xD4 = 0xFE.
  for (size_t j = 0; j < 20; ++j)
    ASSERT_EQ(uint8_t(raw[20 + j]), uint8_t(rows[1][j] ^ uint8_t(serial >> (8 * (j % 4))))) << j;
}

TEST_F(ArchiveTableStore0B01Test, CurrentWorkingTimeOfTheLastRow) {
  ASSERT_TRUE(CreateMissingTables(table, folders, 1, 5));
  EXPECT_EQ(LastWorkingTime(table, folders[0]), 0u);
  SCurrentData block{};
  for (uint32_t wt : {100u, 250u}) {
    std::memcpy(reinterpret_cast<uint8_t*>(&block) + 546, &wt, 4);
    // This call also leaves the Current table open, and the append below depends on that, as no
    // OpenTable precedes it.
    ASSERT_TRUE(LastWorkingTime(table, folders[0]).has_value());
    // Both rows carry the same stamp, 1, so only their position can make the second one the last.
    ASSERT_TRUE(AppendRow(table, BuildCurrentRow(1, block)));
    table.SetActive(false);
  }
  EXPECT_EQ(LastWorkingTime(table, folders[0]), 250u);
  // The query above has opened the table again, so it is closed here.
  table.SetActive(false);
}

TEST_F(ArchiveTableStore0B01Test, TableThatCannotBeOpenedGivesNoNumber) {
  // Missing files, and a table of another layout under the set's name.
  EXPECT_FALSE(LastNumber(table, folders[0], TTable0B01::Hour).has_value());
  PrepareTable(table, 1);
  table.SetPath(folders[1]);
  table.CreateTable("Hour", "NumberRecord,C,4,0,false");
  // An empty optional, not 0, matters to the append rule: a last number of 0 would mean an empty
  // table and plan every record the ring holds as new.
  EXPECT_FALSE(LastNumber(table, folders[1], TTable0B01::Hour).has_value());
  EXPECT_FALSE(LastWorkingTime(table, folders[1]).has_value());
}
