#pragma once
// The edit journal of a 0B01 corrector: the text of each one-byte parameter
// code and the text of a record's raw value words. The one definition of
// these codes in the system. Language 0 English, 1 Russian, 2 Ukrainian;
// any other language gives empty code texts and empty language-dependent
// value texts.
#include <cstdint>
#include <string>

namespace basebrowse {

// The code's text, or the fallback followed by the code in decimal.
std::string EditCodeText(uint8_t code, int language);
// The text of one raw value word of a record with `code`; empty for codes
// without a value rule.
std::string EditValueText(uint8_t code, uint32_t value, int language);

}  // namespace basebrowse
