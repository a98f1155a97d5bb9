#pragma once
// The archive table set of a 07.01 corrector: six tables in its device
// folder, Current (one row per read of the current data) and one per ring
// archive (hour, day, event, edit, user). Rows keep the device's bytes
// unchanged, XOR off. A ring row is the record's device time, the record and
// `MarkerOld`, the record's number in the device's sequence of that archive,
// from which the next read goes on. Written by the 07.01 readers, read by the
// viewer and the reports through TUnpackK470701.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "components/VQCustomTable.h"

namespace platform {
class TIniFile;
}

namespace ArchiveTables0701 {

enum class TTable0701 { Current, Day, Houre, Event, Edit, User };

// In the order the set is created, opened and closed.
inline constexpr std::array<TTable0701, 6> kTables = {TTable0701::Current, TTable0701::Day,
                                                      TTable0701::Houre,   TTable0701::Event,
                                                      TTable0701::Edit,    TTable0701::User};

const char* TableName(TTable0701 t);
// The field list given to CreateTable.
const char* FieldList(TTable0701 t);
size_t RecordSize(TTable0701 t);   // the whole table row
size_t DeviceRecordSize(TTable0701 t);  // the device's record inside it
// The decoder's row kind of the table (RecordKind0701).
int RowKind(TTable0701 t);

// Which ring archives a read takes (K47Reestr.ini, DeviceInfo; 0 leaves an
// archive out, a missing key reads it).
struct TArchiveSwitches0701 {
  int ReadLogHoure = 1;
  int ReadLogDay = 1;
  int ReadLogError = 1;
  int ReadLogEdit = 1;
  int ReadLogUser = 1;
};
TArchiveSwitches0701 ReadSwitches(const platform::TIniFile& reestr);

// One table component per table of the set.
struct TTableSet0701 {
  std::array<TVQCustomTable, 6> Tables;
  TVQCustomTable& operator[](TTable0701 t) { return Tables[static_cast<size_t>(t)]; }
};

struct TOpenResult0701 {
  bool Started = false;                // false: the viewer holds the tables
  std::vector<std::string> Unopened;   // tables that could not be opened
};

// Creates the tables of the set that are missing in `folder` (neither of
// their two files there) and opens the six. When `viewerHoldsTables` says
// so after Current, stops there with Started false: Day to User are then
// neither created nor opened. A table that cannot be opened (damaged, one
// of its files missing, locked) is named in Unopened; rows are then not
// appended to it.
TOpenResult0701 OpenTables(TTableSet0701& set, const std::string& folder,
                           const std::function<bool()>& viewerHoldsTables);
void CloseTables(TTableSet0701& set);

// MarkerOld of the open table's last row; nothing for an empty or closed
// table or a row of another layout.
std::optional<uint32_t> LastMarker(TVQCustomTable& table, TTable0701 t);

// Appends one ring row (time, the device record, marker) to the open table.
// False when the record has not the table's size or the row did not reach
// the file.
bool AppendRing(TVQCustomTable& table, TTable0701 t, uint32_t deviceTime,
                std::span<const uint8_t> record, uint32_t marker);
// The time stamp of the row the open table is positioned on (device time,
// or the PC's for Current); 0 when there is none.
uint32_t RowTime(const TVQCustomTable& table);
// The time stamps of every row of the open table, in table order, read in
// one pass over its blocks without going to a row (a few instructions a
// row); 0 for a row stored as zeros; none for a closed table.
std::vector<uint32_t> RowTimes(TVQCustomTable& table);

// Appends one Current row: the PC's time and the 240-byte system record.
bool AppendCurrent(TVQCustomTable& table, uint32_t pcTime, std::span<const uint8_t> system);

}  // namespace ArchiveTables0701
