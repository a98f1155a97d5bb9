#pragma once
// Texts of a 07.01 device folder that cannot be read as it should, by
// language (0 English, 1 Russian, 2 Ukrainian), for LangText or an index.
#include <string>

namespace arcpull {

// A read refused because the library's viewer has the device's tables open.
extern const char* const kTextViewerHoldsTables[3];

// No contract hour in the Current readings (none read yet, or none whole):
// the viewer's periods start at midnight.
extern const char* const kTextNoContractHour[3];

// The Current table ends in a record cut short (`cutBytes` of `recordBytes`,
// as a power loss during an append leaves one): that reading is not shown.
// Names the table's data file.
std::string CutCurrentText(const std::string& dataFile, int cutBytes, int recordBytes, int language);

}  // namespace arcpull
