/*
 * Wraps the dynamic loader's open and symbol lookup, and formats numbers as fixed-width hex text.
 */
#include "platform/LibraryLoader.h"

#include <cstdio>
#include <dlfcn.h>

namespace platform {

std::string LibraryFileName(const std::string& baseName) { return baseName + ".so"; }

TLibHandle LoadLibrary(const std::string& path, std::string* error) {
  // Clears an error left by an earlier call, so the text read below belongs to this dlopen.
  dlerror();
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h && error) {
    const char* e = dlerror();
    *error = e ? e : "unknown error";
  }
  return h;
}

void* GetProcAddress(TLibHandle handle, const char* name) {
  if (!handle) return nullptr;
  return dlsym(handle, name);
}

std::string Hex4(unsigned value) {
  char buf[8];
  // The mask caps the width: 0x10B01 gives "0B01".
  std::snprintf(buf, sizeof buf, "%04X", value & 0xFFFFu);
  return buf;
}

std::string Hex2(unsigned value) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02X", value & 0xFFu);
  return buf;
}

}  // namespace platform
