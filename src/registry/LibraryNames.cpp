/*
 * Builds an archive library's base name, so 0x701 gives "arcpull_0701".
 */
#include <cstdio>

#include "registry/LibraryContracts.h"

std::string ArcpullLibraryName(unsigned typeDevice) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%04X", typeDevice);
  return std::string("arcpull_") + digits;
}
