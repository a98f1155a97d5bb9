#pragma once
// The archive table set of one module folder of a 0B01 corrector: seven
// tables, their field lists and record layouts, and how one device record
// becomes one table row per measuring module. The rows keep the device's
// bytes unchanged behind a running record number; the viewer and the reports
// decode them, so the layouts here are the contract between the writers and
// every reader.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "link/k47/K47v4CurrentData.h"
#include "link/k47/K47v4LogRing.h"

namespace ArchiveTables0B01 {

enum class TTable0B01 { Current, Hour, Day, Month, DayErr, Error, Edit };

// In the order a missing set is created after Current.
inline constexpr std::array<TTable0B01, 6> kLogTables = {
    TTable0B01::Error, TTable0B01::Edit, TTable0B01::Hour,
    TTable0B01::Day,   TTable0B01::DayErr, TTable0B01::Month};

struct TFieldDef {
  const char* name;
  int width;
};

// "Current", "Hour", "Day", "Month", "DayErr", "Error", "Edit".
const char* TableName(TTable0B01 table);
const std::vector<TFieldDef>& Fields(TTable0B01 table);
// The text CreateTable takes: "name,C,width,0,visible," per field; only the
// Current list keeps the comma after its last field.
std::string FieldList(TTable0B01 table);
// Bytes of one row (the sum of the field widths).
size_t RecordSize(TTable0B01 table);
// Byte offset of each field in a row.
std::vector<size_t> FieldOffsets(TTable0B01 table);

// The table a device log is stored in.
TTable0B01 TableOf(k47v4::LogKind kind);

// One table row of `module` (0 or 1) from one device record of `kind`
// (k47v4::RecordSize(kind) bytes), numbered `number`. The alarm and edit logs
// are per module: their record is copied whole whatever `module` is.
std::vector<uint8_t> BuildLogRow(k47v4::LogKind kind, uint32_t number, const uint8_t* record,
                                 int module);

// The NumberRecord of a stored row (its first four bytes).
uint32_t RowNumber(const uint8_t* row);

// Current rows.
inline constexpr size_t kDateTimePCSize = 20;
inline constexpr size_t kCurrentDataSize = 1700;
inline constexpr size_t kCurrentRowSize = kDateTimePCSize + kCurrentDataSize;
// The working-time counter of a current-data block; decides whether a new
// Current row is written.
uint32_t WorkingTime(const uint8_t* currentData);
// A Current row: the PC's clock in seconds since 2000 then 16 zero bytes,
// the 1574-byte block then zeros.
std::vector<uint8_t> BuildCurrentRow(uint32_t pcSeconds, const SCurrentData& block);
// True when a block with `fresh` working time is to be stored after a last
// row with `stored` (0 for an empty table).
inline bool CurrentIsNewer(uint32_t fresh, uint32_t stored) { return fresh > stored; }

}  // namespace ArchiveTables0B01
