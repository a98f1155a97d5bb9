#pragma once
// The file side of the 0B01 table set: creating the missing tables of a
// device's module folders, reading the last stored row of a table and
// appending rows. Tables are opened for one write or one read and closed
// again, so a viewer can open them between two steps of an update.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "components/VQCustomTable.h"
#include "devfeed/ArchiveTables0B01.h"

namespace ArchiveTables0B01 {

// Sets the table component up for the set: binary, XOR with the device's
// serial number.
void PrepareTable(TVQCustomTable& table, uint32_t serial);

// True when the table's description or data file lies in `folder`: a table
// with one of them missing is damaged, not absent, and is never created over
// while it may hold records (see EmptyDamagedTable).
bool TableFilesPresent(const std::string& folder, const std::string& baseName);

// True when a table holds no record (its data file is missing or empty)
// and its description is missing or is no description: what a crash
// during its creation leaves. Such a pair may be created again; a pair with
// records never is, nor one whose description cannot be read (no
// permission, an I/O error).
bool EmptyDamagedTable(const std::string& folder, TTable0B01 name);

// A table that could not be made: its description file and why (an errno).
struct TTableCreateFault {
  std::string Path;
  int Error = 0;
};

// Creates in each of the first `moduleCount` folders the tables that are
// missing or empty and damaged (Current first in every folder, then the six
// log tables); any other table is left as it is. A count other than 1 or 2
// creates nothing and gives false. The first table that cannot be made
// stops the creation with false, named in `fault` (none is left half made).
bool CreateMissingTables(TVQCustomTable& table, const std::vector<std::string>& moduleFolders,
                         int moduleCount, uint32_t serial, TTableCreateFault* fault = nullptr);

// Opens `name` in `folder` (the component keeps its key). False when the
// table cannot be opened.
bool OpenTable(TVQCustomTable& table, const std::string& folder, TTable0B01 name);

// The NumberRecord of the last row, 0 for an empty table; nothing when the
// table cannot be opened. The table is closed again.
std::optional<uint32_t> LastNumber(TVQCustomTable& table, const std::string& folder,
                                   TTable0B01 name);

// The working time of the last Current row, 0 for an empty table; nothing
// when the table cannot be opened. The table stays open on success, so the
// caller can append the new row and close it.
std::optional<uint32_t> LastWorkingTime(TVQCustomTable& table, const std::string& folder);

// Appends one row (RecordSize bytes) to the open table. True when it reached
// the file.
bool AppendRow(TVQCustomTable& table, const std::vector<uint8_t>& row);

// Reads every row of a table, unscrambled (for checks and readers).
std::vector<std::vector<uint8_t>> ReadRows(TVQCustomTable& table, const std::string& folder,
                                           TTable0B01 name);

}  // namespace ArchiveTables0B01
