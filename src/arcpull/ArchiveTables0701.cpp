/*
 * Maps each archive to a table name, a field list and sizes, and uses that one layout to create,
 * open, check, append to and read back the tables. OpenTables has to come first, since the appends
 * and LastMarker refuse a table that is inactive or whose row size differs from the layout.
 * AppendRing stores a marker with each ring row, and LastMarker later takes it back from the last
 * one. Nothing is remembered here between calls: the open tables and their current row belong to
 * the caller's TTableSet0701.
 */
#include "arcpull/ArchiveTables0701.h"

#include <cstring>

#include "arcpull/UnpackK470701.h"
#include "components/TableFiles.h"
#include "platform/ByteOrder.h"
#include "platform/IniFile.h"

namespace ArchiveTables0701 {

namespace {

struct TTableLayout {
  const char* Name;
  const char* Fields;
  // Size of the second field in Fields, without the time before it or the marker after it.
  size_t DeviceRecord;
  int Kind;
};

// Indexed by the value of TTable0701, so the rows must stay in the enum's order. DeviceRecord
// repeats the size given for the second field in the list; if the two disagree, OpenTables finds
// an unexpected row size and closes the table.
const TTableLayout kLayouts[] = {
    {"Current", "DateTimePC,C,4,0,true,System,C,240,0,false", 240, rkCurrent},
    {"Day", "DateTimeDevice,C,4,0,true,FormatDay,C,50,0,false,MarkerOld,C,4,0,false", 50, rkDay},
    {"Houre", "DateTimeDevice,C,4,0,true,FormatHoure,C,28,0,false,MarkerOld,C,4,0,false", 28,
     rkHour},
    {"Event", "DateTimeDevice,C,4,0,true,FormatError,C,22,0,false,MarkerOld,C,4,0,false", 22,
     rkEvent},
    {"Edit", "DateTimeDevice,C,4,0,true,FormatEdit,C,14,0,false,MarkerOld,C,4,0,false", 14, rkEdit},
    {"User", "DateTimeDevice,C,4,0,true,FormatUser,C,16,0,false,MarkerOld,C,4,0,false", 16, rkUser},
};

const TTableLayout& Layout(TTable0701 t) { return kLayouts[static_cast<size_t>(t)]; }

}  // namespace

const char* TableName(TTable0701 t) { return Layout(t).Name; }
const char* FieldList(TTable0701 t) { return Layout(t).Fields; }
size_t DeviceRecordSize(TTable0701 t) { return Layout(t).DeviceRecord; }
// Sum of the field sizes in the layout: Current is 4 + 240 = 244 bytes and has no marker, Day is 4
// + 50 + 4 = 58, Houre is 4 + 28 + 4 = 36.
size_t RecordSize(TTable0701 t) {
  return t == TTable0701::Current ? 4 + 240 : 4 + DeviceRecordSize(t) + 4;
}
int RowKind(TTable0701 t) { return Layout(t).Kind; }

// The defaults passed here equal the member initialisers, so an empty DeviceInfo section and a
// default-constructed TArchiveSwitches0701 ask for the same archives.
TArchiveSwitches0701 ReadSwitches(const platform::TIniFile& reestr) {
  TArchiveSwitches0701 s;
  s.ReadLogHoure = reestr.ReadInteger("DeviceInfo", "ReadLogHoure", 1);
  s.ReadLogDay = reestr.ReadInteger("DeviceInfo", "ReadLogDay", 1);
  s.ReadLogError = reestr.ReadInteger("DeviceInfo", "ReadLogError", 1);
  s.ReadLogEdit = reestr.ReadInteger("DeviceInfo", "ReadLogEdit", 1);
  s.ReadLogUser = reestr.ReadInteger("DeviceInfo", "ReadLogUser", 1);
  return s;
}

TOpenResult0701 OpenTables(TTableSet0701& set, const std::string& folder,
                           const std::function<bool()>& viewerHoldsTables) {
  TOpenResult0701 result;
  for (TTable0701 t : kTables) {
    TVQCustomTable& table = set[t];
    table.TableType = ttVQBin;
    table.XOR = false;
    table.ReadOnly = false;
    table.SetPath(folder);
    // Creation is limited to the case where neither file exists, so a lone surviving file is not
    // replaced by an empty table.
    if (TableFilesIn(folder, TableName(t)) == TTableFiles::None)
      table.CreateTable(TableName(t), FieldList(t));
    table.SetTableName(TableName(t));
    // Asked once, after Current has been created if missing and named, but before it is activated.
    // On true the call returns with no table opened by it.
    if (t == TTable0701::Current && viewerHoldsTables && viewerHoldsTables()) return result;
    table.SetActive(true);
    // A table of another layout would take rows at the wrong offsets.
    if (table.GetActive() && size_t(table.GetRecordSize()) != RecordSize(t)) table.SetActive(false);
    if (!table.GetActive()) result.Unopened.push_back(TableName(t));
  }
  // Started is also true when some tables failed to open, so a caller has to look at Unopened as
  // well.
  result.Started = true;
  return result;
}

void CloseTables(TTableSet0701& set) {
  for (TTable0701 t : kTables)
    if (set[t].GetActive()) set[t].SetActive(false);
}

std::optional<uint32_t> LastMarker(TVQCustomTable& table, TTable0701 t) {
  if (t == TTable0701::Current || !table.GetActive()) return std::nullopt;
  if (size_t(table.GetRecordSize()) != RecordSize(t)) return std::nullopt;
  const int32_t count = table.GetRecordsCount();
  if (count <= 0) return std::nullopt;
  // Rows count from 0, so the last is count - 1. This moves the table's position, and a RowTime
  // call afterwards gives the time of that last row.
  table.GoToRec(count - 1);
  // Field 2 is MarkerOld, after the time (0) and the device record (1).
  if (table.FieldsPtr.size() < 3 || table.FieldsPtr[2] == nullptr) return std::nullopt;
  return platform::LoadLe32(table.FieldsPtr[2]);
}

bool AppendRing(TVQCustomTable& table, TTable0701 t, uint32_t deviceTime,
                std::span<const uint8_t> record, uint32_t marker) {
  if (t == TTable0701::Current || record.size() != DeviceRecordSize(t) || !table.GetActive() ||
      size_t(table.GetRecordSize()) != RecordSize(t))
    return false;
  uint8_t time[4], number[4];
  platform::StoreLe32(time, deviceTime);
  platform::StoreLe32(number, marker);
  // The row is begun first, then its fields are pointed at in the order of the field list, and
  // PostBin writes them. The sizes were checked above because the pointers carry no length.
  table.Insert();
  table.FieldsPtr = {time, record.data(), number};
  return table.PostBin();
}

bool AppendCurrent(TVQCustomTable& table, uint32_t pcTime, std::span<const uint8_t> system) {
  if (system.size() != 240 || !table.GetActive() ||
      size_t(table.GetRecordSize()) != RecordSize(TTable0701::Current))
    return false;
  uint8_t time[4];
  platform::StoreLe32(time, pcTime);
  table.Insert();
  table.FieldsPtr = {time, system.data()};
  return table.PostBin();
}

uint32_t RowTime(const TVQCustomTable& table) {
  uint32_t t = 0;
  // Copied with memcpy because a field pointer into a row need not be aligned for a uint32_t.
  if (!table.FieldsPtr.empty() && table.FieldsPtr[0]) std::memcpy(&t, table.FieldsPtr[0], 4);
  return t;
}

std::vector<uint32_t> RowTimes(TVQCustomTable& table) {
  // Every table of the set stores the row's time as its first field.
  return table.ReadU32Column(0);
}

}  // namespace ArchiveTables0701
