/*
 * Exercises opening, appending to and reopening the 07.01 archive tables on real files in a
 * temporary folder, and the reading of the archive switches. Each table test goes through the
 * fixture's Open, which fills one shared table set; the tests then append through that set and
 * check both the live tables and the bytes on disk. A reopen has to follow CloseTables, since the
 * same set is used again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "arcpull/ArchiveTables0701.h"
#include "components/TableFiles.h"
#include "platform/IniFile.h"
#include "support/TempDir.h"

using namespace ArchiveTables0701;

namespace {

class ArchiveTables0701Test : public ::testing::Test {
 protected:
  TOpenResult0701 Open(bool viewerOpen = false) {
    return OpenTables(set, dir.Path(), [viewerOpen] { return viewerOpen; });
  }
  // Declared before the set, so the tables are destroyed first, while their folder object still
  // exists.
  testsupport::TempDir dir;
  TTableSet0701 set;
};

TEST_F(ArchiveTables0701Test, AnEmptyFolderGetsTheSixTables) {
  const TOpenResult0701 r = Open();
  EXPECT_TRUE(r.Started);
  EXPECT_TRUE(r.Unopened.empty());
  // The size is the data field plus 8 bytes for the ring tables (Day: 50 + 8 = 58), but Current
  // holds only its two listed fields, 4 + 240 = 244.
  struct Expected {
    TTable0701 t;
    const char* fields;
    int size;
  } expected[] = {
      {TTable0701::Current, "DATETIMEPC,C,4,0,TRUE,SYSTEM,C,240,0,FALSE", 244},
      {TTable0701::Day, "FORMATDAY,C,50", 58},
      {TTable0701::Houre, "FORMATHOURE,C,28", 36},
      {TTable0701::Event, "FORMATERROR,C,22", 30},
      {TTable0701::Edit, "FORMATEDIT,C,14", 22},
      {TTable0701::User, "FORMATUSER,C,16", 24},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(TableName(e.t));
    EXPECT_EQ(TableFilesIn(dir.Path(), TableName(e.t)), TTableFiles::Both);
    EXPECT_NE(testsupport::ReadFileBytes(dir.File(std::string(TableName(e.t)) + ".VQD")).find(e.fields),
              std::string::npos);
    EXPECT_TRUE(set[e.t].GetActive());
    EXPECT_EQ(set[e.t].GetRecordSize(), e.size);
    EXPECT_EQ(set[e.t].GetRecordsCount(), 0);
    EXPECT_FALSE(set[e.t].XOR);
  }
  CloseTables(set);
  for (TTable0701 t : kTables) EXPECT_FALSE(set[t].GetActive());
}

TEST_F(ArchiveTables0701Test, RowsAppendAndTheLastMarkerIsFound) {
  ASSERT_TRUE(Open().Started);
  TVQCustomTable& day = set[TTable0701::Day];
  // An empty table gives no marker at all, not 0, so a caller can tell the two apart.
  EXPECT_FALSE(LastMarker(day, TTable0701::Day).has_value());
  std::vector<uint8_t> record(50, 0xAB);
  ASSERT_TRUE(AppendRing(day, TTable0701::Day, 86400, record, 1000));
  ASSERT_TRUE(AppendRing(day, TTable0701::Day, 172800, record, 1001));
  // One byte short of Day's 50: the append is refused and marker 1002 must not become the last
  // one.
  EXPECT_FALSE(AppendRing(day, TTable0701::Day, 1, std::vector<uint8_t>(49), 1002));
  EXPECT_EQ(LastMarker(day, TTable0701::Day), 1001u);
  ASSERT_TRUE(AppendCurrent(set[TTable0701::Current], 60, std::vector<uint8_t>(240, 7)));
  EXPECT_FALSE(AppendCurrent(set[TTable0701::Current], 60, std::vector<uint8_t>(80)));
  CloseTables(set);

  // A second open keeps what the tables hold.
  ASSERT_TRUE(Open().Started);
  // Two and one: the refused appends left no partial record behind.
  EXPECT_EQ(set[TTable0701::Day].GetRecordsCount(), 2);
  EXPECT_EQ(set[TTable0701::Current].GetRecordsCount(), 1);
  const std::string bytes = testsupport::ReadFileBytes(dir.File("Day.VQB"));
  // Two records of 58 bytes with no file header. This is an ASSERT because the next checks index
  // bytes 112 and 113.
  ASSERT_EQ(bytes.size(), 116u);
  // The second record starts at 58 and its marker fills the last four bytes, from offset 54; 1001
  // is 0x03E9, so E9 comes first.
  EXPECT_EQ(static_cast<uint8_t>(bytes[58 + 54]), 0xE9);  // 1001 little-endian
  EXPECT_EQ(static_cast<uint8_t>(bytes[58 + 55]), 0x03);
}

// Only the table's own two files make a table: a stray "Day.bak" does not,
// and a table missing one file is damaged, named and never written over.
TEST_F(ArchiveTables0701Test, StrayAndHalfTables) {
  testsupport::WriteFileBytes(dir.File("Day.bak"), "old");
  testsupport::WriteFileBytes(dir.File("Edit.VQD"), "half a table");
  const TOpenResult0701 r = Open();
  EXPECT_TRUE(r.Started);
  EXPECT_TRUE(set[TTable0701::Day].GetActive());
  EXPECT_EQ(testsupport::ReadFileBytes(dir.File("Day.bak")), "old");
  EXPECT_EQ(r.Unopened, std::vector<std::string>{"Edit"});
  EXPECT_EQ(testsupport::ReadFileBytes(dir.File("Edit.VQD")), "half a table");
  EXPECT_EQ(TableFilesIn(dir.Path(), "Edit"), TTableFiles::DescriptionOnly);
  // A table left unopened refuses even a record of the right size.
  EXPECT_FALSE(AppendRing(set[TTable0701::Edit], TTable0701::Edit, 0,
                          std::vector<uint8_t>(14), 0));
}

TEST_F(ArchiveTables0701Test, TheViewerHoldingTheTablesStopsTheOpen) {
  const TOpenResult0701 r = Open(true);
  EXPECT_FALSE(r.Started);
  // Current is created before the viewer stops the open, and Day is never reached.
  EXPECT_EQ(TableFilesIn(dir.Path(), "Current"), TTableFiles::Both);
  EXPECT_EQ(TableFilesIn(dir.Path(), "Day"), TTableFiles::None);
  for (TTable0701 t : kTables) EXPECT_FALSE(set[t].GetActive());
}

TEST_F(ArchiveTables0701Test, ArchiveSwitches) {
  platform::TIniFile reestr(dir.File("K47Reestr.ini"));
  TArchiveSwitches0701 all = ReadSwitches(reestr);  // no file: every archive
  EXPECT_EQ(all.ReadLogHoure + all.ReadLogDay + all.ReadLogError + all.ReadLogEdit +
                all.ReadLogUser,
            5);
  reestr.WriteInteger("DeviceInfo", "ReadLogUser", 0);
  reestr.WriteInteger("DeviceInfo", "ReadLogError", 2);
  const TArchiveSwitches0701 s = ReadSwitches(reestr);
  EXPECT_EQ(s.ReadLogUser, 0);
  // The 2 comes back as stored, not reduced to 1.
  EXPECT_EQ(s.ReadLogError, 2);
  EXPECT_EQ(s.ReadLogHoure, 1);
}

}  // namespace
