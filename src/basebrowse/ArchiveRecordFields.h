#pragma once
// Byte offsets of the fields the viewer and the reports read in the rows of
// a 0B01 module's tables (each row: the running record number, then the
// device record's bytes for the module), and little-endian readers.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "components/DeviceCounter.h"

namespace basebrowse {

namespace hourrow {
constexpr size_t Number = 0, Date = 4, Counters = 8, PT = 28, K = 32, Status = 36;
}
namespace dayrow {
constexpr size_t Number = 0, Date = 4, Counters = 8, PT = 28, Durations = 32, Operator = 48,
                 Admin = 49;
}
namespace dayerrrow {
constexpr size_t Date = 4, Volumes = 8, Times = 28;
}
namespace journalrow {
constexpr size_t Date = 4, Data = 8;
constexpr size_t ErrorCode = 12, ErrorVw = 14, ErrorTime = 18;
constexpr size_t EditOld = 12, EditCode = 16;
}

inline uint32_t ReadU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline float ReadF32(const uint8_t* p) {
  float f;
  std::memcpy(&f, p, sizeof f);
  return f;
}

// The one way a counter difference is taken, by every page and report (the
// alarm volumes beside the counters wrap alike): see components/DeviceCounter.h.
using components::CounterIncrement;

}  // namespace basebrowse
