#pragma once
// Texts that come from an instrument (firm names and the like) before they
// are written anywhere: decoded from code page 1251 up to the field's first
// NUL, control characters (line breaks, tabs, escapes) replaced by blanks,
// blanks at both ends removed.
#include <cstddef>
#include <string>

namespace library {

std::string SanitizedDeviceText(const char* field, size_t size);

}  // namespace library
