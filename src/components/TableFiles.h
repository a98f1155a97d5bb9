#pragma once
// Which of a table's two files lie in a folder. A table set creates a table
// only when neither is there: a stray "Day.bak" is no Day table, and a table
// with one file missing is damaged, not absent, so nothing is written over
// the file that is left (its open then fails and is reported).
#include <string>

#include "components/VQCustomTable.h"

enum class TTableFiles { None, Both, DescriptionOnly, DataOnly };

TTableFiles TableFilesIn(const std::string& folder, const std::string& baseName,
                         TVQTableType type = ttVQBin);
