#pragma once
// Run-time binding of the suite's libraries. Libraries are loaded with
// dlopen(RTLD_NOW | RTLD_LOCAL) and never unloaded; loading one that is
// already loaded returns the same handle.
#include <string>

namespace platform {

using TLibHandle = void*;

// The platform's file name of a library: "devfeed0B01" -> "devfeed0B01.so".
std::string LibraryFileName(const std::string& baseName);
// Null on failure; *error (when given) then holds the loader's text.
TLibHandle LoadLibrary(const std::string& path, std::string* error = nullptr);
void* GetProcAddress(TLibHandle handle, const char* name);

// Four upper-case hex digits of a 16-bit value ("0B01").
std::string Hex4(unsigned value);
// Two upper-case hex digits of an 8-bit value ("0B").
std::string Hex2(unsigned value);

}  // namespace platform
