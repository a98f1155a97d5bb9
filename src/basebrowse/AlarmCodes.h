#pragma once
// The alarm journal of a 0B01 corrector: the text of each one-byte alarm
// code, the text of a record's value word with its unit, and the working
// pressure or temperature some alarms state. The one definition of these
// codes in the system. Language 0 English, 1 Russian, 2 Ukrainian; any other
// language gives empty texts, except codes 53 and 54, which read the same in
// every language.
#include <cstdint>
#include <string>

namespace basebrowse {

// The alarm's text, or the fallback followed by the code in decimal.
std::string AlarmCodeText(uint8_t code, int language);
// The value word as a measured value, limit or quantity with its unit.
std::string AlarmValueText(uint8_t code, uint32_t value, int language);
// " Pw = ..." for codes 1, 15 and 16, " Tw = ..." for 2, 17 and 18, else "".
std::string WorkingValueText(uint8_t code, uint32_t value, int language);

}  // namespace basebrowse
