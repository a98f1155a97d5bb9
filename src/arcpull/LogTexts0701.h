#pragma once
// Names of the 07.01 edit-log codes (parameter changes and clock events) and
// event-log codes (alarms, recoveries, restarts) by language (0 English,
// 1 Russian, 2 Ukrainian). A code without a name, or another language,
// gives "".
#include <cstdint>

namespace arcpull {

const char* EditCodeText0701(uint8_t code, int language);
const char* EventCodeText0701(uint8_t code, int language);

// The meter contact setting (edit code 16) by language.
extern const char* const kContactOpenText0701[3];
extern const char* const kContactClosedText0701[3];

}  // namespace arcpull
