#pragma once
// Numbers the operator types into the configurator's edits and grid. A
// decimal mark is taken as the point or the comma, whichever the operator's
// system uses, so a text the window wrote itself always reads back.
#include <cstdint>
#include <optional>
#include <string>

namespace setupdesk {

// A finite decimal number with "." or "," as the mark and an optional
// exponent; empty for anything else (two marks, letters, an empty text).
std::optional<double> ReadEntryNumber(const std::string& text);

// Decimal digits only (leading zeros allowed, blanks around ignored), at
// most 4294967295; empty for anything else, a sign included.
std::optional<uint32_t> ReadEntryU32(const std::string& text);

}  // namespace setupdesk

namespace setupdesk {

// A number text the window writes with the comma (its presets and
// defaults), with the decimal mark of the operator's system.
std::string WithDecimalMark(std::string text);

}  // namespace setupdesk
