#pragma once
// GUIDs and their 38-character text form ("{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}").
#include <cstdint>
#include <string>

namespace printsvc {

struct TGUID {
  uint32_t D1 = 0;
  uint16_t D2 = 0;
  uint16_t D3 = 0;
  uint8_t D4[8] = {};
  bool operator==(const TGUID&) const = default;
};

inline constexpr TGUID NullGuid{};

// A new random GUID.
TGUID GetGUID();
// Upper-case hexadecimal in the groups 8-4-4-4-12, braces included.
std::string GUIDToString(const TGUID& guid);
// The GUID of a text form; a text that does not parse gives NullGuid.
TGUID StringToGUID(const std::string& text);

}  // namespace printsvc
