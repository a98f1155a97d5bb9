#include "devfeed/ArchiveTableStore0B01.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "components/TableFiles.h"

namespace ArchiveTables0B01 {

void PrepareTable(TVQCustomTable& table, uint32_t serial) {
  table.TableType = ttVQBin;
  table.XOR = true;
  table.ReadOnly = false;
  table.XORData = static_cast<int32_t>(serial);
}

bool TableFilesPresent(const std::string& folder, const std::string& baseName) {
  return TableFilesIn(folder, baseName) != TTableFiles::None;
}

bool EmptyDamagedTable(const std::string& folder, TTable0B01 name) {
  struct stat st {};
  const std::string data = TVQCustomTable::DataPath(folder, TableName(name), ttVQBin);
  if (::lstat(data.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || st.st_size != 0)) return false;
  // A description that exists and cannot be read (no permission, an I/O
  // error) is no damaged one: it is said as it is, never cleared.
  int error = 0;
  if (TVQCustomTable::DescriptionReadable(folder, TableName(name), &error)) return false;
  return error == 0 || error == ENOENT;
}

bool CreateMissingTables(TVQCustomTable& table, const std::vector<std::string>& moduleFolders,
                         int moduleCount, uint32_t serial, TTableCreateFault* fault) {
  PrepareTable(table, serial);
  if (moduleCount != 1 && moduleCount != 2) return false;
  if (moduleFolders.size() < size_t(moduleCount)) return false;
  auto create = [&](const std::string& folder, TTable0B01 name) {
    if (TableFilesPresent(folder, TableName(name))) {
      if (!EmptyDamagedTable(folder, name)) return true;
      // Nothing in it to keep: cleared, so the creation asks nothing.
      ::unlink(TVQCustomTable::DescriptionPath(folder, TableName(name)).c_str());
      ::unlink(TVQCustomTable::DataPath(folder, TableName(name), ttVQBin).c_str());
    }
    table.SetPath(folder);
    const int error = table.CreateTable(TableName(name), FieldList(name));
    if (error == 0) return true;
    // The first table that cannot be made ends the creation: on a full disk
    // every later one would fail the same way.
    if (fault) *fault = {TVQCustomTable::DescriptionPath(folder, TableName(name)), error};
    return false;
  };
  for (int m = 0; m < moduleCount; ++m)
    if (!create(moduleFolders[m], TTable0B01::Current)) return false;
  for (int m = 0; m < moduleCount; ++m)
    for (TTable0B01 name : kLogTables)
      if (!create(moduleFolders[m], name)) return false;
  return true;
}

bool OpenTable(TVQCustomTable& table, const std::string& folder, TTable0B01 name) {
  table.SetPath(folder);
  table.SetTableName(TableName(name));
  table.SetActive(true);
  // A table whose layout is not the set's would take rows at the wrong
  // offsets: treat it as one that cannot be opened.
  if (table.GetActive() && size_t(table.GetRecordSize()) != RecordSize(name)) {
    table.SetActive(false);
  }
  return table.GetActive();
}

std::optional<uint32_t> LastNumber(TVQCustomTable& table, const std::string& folder,
                                   TTable0B01 name) {
  if (!OpenTable(table, folder, name)) return std::nullopt;
  uint32_t last = 0;
  const int32_t count = table.GetRecordsCount();
  if (count > 0) {
    table.GoToRec(count - 1);
    if (!table.FieldsPtr.empty() && table.FieldsPtr[0]) last = RowNumber(table.FieldsPtr[0]);
  }
  table.SetActive(false);
  return last;
}

std::optional<uint32_t> LastWorkingTime(TVQCustomTable& table, const std::string& folder) {
  if (!OpenTable(table, folder, TTable0B01::Current)) return std::nullopt;
  uint32_t stored = 0;
  const int32_t count = table.GetRecordsCount();
  if (count > 0) {
    table.GoToRec(count - 1);
    if (table.FieldsPtr.size() >= 2 && table.FieldsPtr[1]) stored = WorkingTime(table.FieldsPtr[1]);
  }
  return stored;
}

bool AppendRow(TVQCustomTable& table, const std::vector<uint8_t>& row) {
  if (!table.GetActive() || size_t(table.GetRecordSize()) != row.size()) return false;
  table.Insert();
  // The component copies each field from where its pointer points.
  size_t at = 0;
  std::vector<const uint8_t*> fields;
  for (const std::string& width : table.FieldsLength1) {
    fields.push_back(row.data() + at);
    at += size_t(std::stoul(width));
    if (at > row.size()) return false;
  }
  table.FieldsPtr = fields;
  return table.PostBin();
}

std::vector<std::vector<uint8_t>> ReadRows(TVQCustomTable& table, const std::string& folder,
                                           TTable0B01 name) {
  std::vector<std::vector<uint8_t>> rows;
  if (!OpenTable(table, folder, name)) return rows;
  const int32_t count = table.GetRecordsCount();
  const size_t size = RecordSize(name);
  for (int32_t i = 0; i < count; ++i) {
    table.GoToRec(i);
    std::vector<uint8_t> row(size, 0);
    // Fields lie back to back in the record buffer.
    if (!table.FieldsPtr.empty() && table.FieldsPtr[0])
      std::memcpy(row.data(), table.FieldsPtr[0], size);
    rows.push_back(std::move(row));
  }
  table.SetActive(false);
  return rows;
}

}  // namespace ArchiveTables0B01
