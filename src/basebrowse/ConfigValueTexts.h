#pragma once
// The texts of the edit records the current-data block keeps (the last gas
// composition edits, the last operator and administrator edits): narrower
// than the edit journal's, they know the codes 2 to 72 only and have no
// fallback text. Language 0 English, 1 Russian, 2 Ukrainian; any other
// gives empty language-dependent texts.
#include <cstdint>
#include <string>

namespace basebrowse {

std::string ConfigCodeText(uint8_t code, int language);
std::string ConfigValueText(uint8_t code, uint32_t value, int language);

}  // namespace basebrowse
