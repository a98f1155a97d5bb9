/*
 * Tests for a table's description and data files separately and folds the two answers into one
 * TTableFiles value; only the data path depends on the type.
 */
#include "components/TableFiles.h"

#include "platform/Paths.h"

TTableFiles TableFilesIn(const std::string& folder, const std::string& baseName,
                         TVQTableType type) {
  const bool description = platform::FileExists(TVQCustomTable::DescriptionPath(folder, baseName));
  const bool data = platform::FileExists(TVQCustomTable::DataPath(folder, baseName, type));
  if (description && data) return TTableFiles::Both;
  if (description) return TTableFiles::DescriptionOnly;
  if (data) return TTableFiles::DataOnly;
  return TTableFiles::None;
}
