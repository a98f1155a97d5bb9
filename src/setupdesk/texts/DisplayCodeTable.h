#pragma once
// The corrector's display has its own character generator: a cp1251 text
// byte must be turned into the code of the same (or the nearest) character
// before it goes into a display menu record.
#include <array>
#include <cstdint>

namespace setupdesk {

// Indexed by a cp1251 byte; the entry is the display's character code.
extern const std::array<uint8_t, 256> DisplayCodeTable;

}  // namespace setupdesk
