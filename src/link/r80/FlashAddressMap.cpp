/*
 * Holds the two process-wide flash address tables and the functions that reset them or fill them
 * from a meter's layout record. One group list drives both the built-in defaults and the filling,
 * so an area has the same entries and spacing either way. Both tables start as separate copies of
 * the defaults.
 */
#include "link/r80/FlashAddressMap.h"

#include <cstddef>

namespace {

// A run of map entries whose first area comes from one field of SDevR80;
// the others follow at the stride (whole rings of 264-byte flash pages).
struct AreaGroup {
  int entry;
  int count;
  uint32_t stride;
  uint32_t firstDefault;
  std::size_t devOffset;
};

// The groups cover entries 32 to 173 without gap or overlap. The first gives entry 32 = 17424,
// entry 33 = 19800 and so on to entry 37 = 17424 + 5 x 2376 = 29304.
constexpr AreaGroup kGroups[] = {
    {32, 6, 2376, 17424, 4},    {38, 6, 4488, 31680, 8},    {44, 6, 4488, 58608, 12},
    {50, 6, 4488, 85536, 16},   {56, 6, 4488, 112464, 20},  {62, 6, 4488, 139392, 24},
    {68, 6, 4488, 166320, 28},  {74, 6, 4488, 193248, 32},  {80, 6, 4488, 220176, 36},
    {86, 6, 4488, 247104, 40},  {92, 6, 1320, 272976, 56},  {98, 6, 2376, 280896, 60},
    {104, 6, 2376, 295152, 64}, {110, 6, 2376, 309408, 68}, {116, 6, 2376, 323664, 72},
    {122, 6, 2376, 337920, 76}, {128, 6, 2376, 352176, 80}, {134, 6, 2376, 366432, 84},
    {140, 6, 2376, 380688, 88}, {146, 6, 2376, 394944, 92}, {152, 2, 4488, 409728, 48},
    {154, 2, 2376, 418704, 100}, {156, 1, 0, 423456, 0},    {157, 1, 0, 427936, 52},
    {158, 8, 2376, 430312, 44}, {166, 8, 2376, 449320, 96},
};

constexpr TFlashAddressMap MakeDefaults() {
  TFlashAddressMap m{};
  m[0] = 0;
  m[1] = 1;
  m[2] = 16;
  m[3] = 256;
  for (int i = 0; i < 6; ++i) m[4 + i] = 768 + 512 * i;
  for (int i = 0; i < 7; ++i) m[10 + i] = 3840 + 32 * i;
  m[17] = 4096;
  m[18] = 4224;
  m[19] = 4608;
  for (int i = 0; i < 6; ++i) m[20 + i] = 5120 + 512 * i;
  m[26] = 8192;
  m[27] = 8448;
  m[28] = 9472;
  m[29] = 10240;
  m[30] = 10496;
  m[31] = 10752;
  for (const AreaGroup& g : kGroups)
    for (int i = 0; i < g.count; ++i) m[g.entry + i] = g.firstDefault + g.stride * i;
  m[174] = 468328;
  m[175] = 476248;
  m[176] = 872448;
  m[177] = 917504;
  return m;
}

constexpr TFlashAddressMap kDefaults = MakeDefaults();

// Assembles the number byte by byte, low byte first, so neither the field's alignment nor the
// host's byte order matters. The offset is not checked: four bytes must lie within the record from
// there.
uint32_t FieldU32(const SDevR80& dev, std::size_t offset) {
  const auto* p = reinterpret_cast<const uint8_t*>(&dev) + offset;
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

// Copied from a compile-time constant, so both tables are filled before any constructor of a
// global object runs.
TFlashAddressMap FlashAddressMap = kDefaults;
TFlashAddressMap FlashAddressMap2618 = kDefaults;

const TFlashAddressMap& DefaultFlashAddresses() { return kDefaults; }

void RestoreFlashAddresses(TFlashAddressMap& map, int lastEntry) {
  // The second condition keeps a too large lastEntry inside the table; a negative one restores
  // nothing.
  for (int i = 0; i <= lastEntry && i < kFlashMapEntries; ++i)
    if (i != 29) map[i] = kDefaults[i];
}

void FillFlashAddresses(TFlashAddressMap& map, const SDevR80& dev, int errorEntry, int editEntry) {
  const uint32_t base = dev.BaseOffset;
  for (const AreaGroup& g : kGroups) {
    // Fields are relative to the base: a field of 17424 with base 1000 gives entry 32 = 18424 and
    // entry 33 = 20800.
    const uint32_t first = FieldU32(dev, g.devOffset) + base;
    for (int i = 0; i < g.count; ++i) map[g.entry + i] = first + g.stride * i;
  }
  map[3] = base;
  // Both entry numbers index the table unchecked, so they must be from 0 to 177.
  map[errorEntry] = uint32_t(dev.ErrorLogArea) + base;
  map[editEntry] = uint32_t(dev.EditLogArea) + base;
}
