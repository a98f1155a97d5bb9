#pragma once
// Byte offsets of the fields the viewer and the reports read in the rows of
// a 0B01 module's archive tables (the layouts of devfeed/ArchiveTables0B01),
// and little-endian reads at those offsets. Rows are unaligned byte runs.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace basebrowse {

inline uint32_t U32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline float F32(const uint8_t* p) {
  float f;
  std::memcpy(&f, p, sizeof f);
  return f;
}

// Hour rows: NumberRecord, Date, the five counters, PT, K, the status word.
namespace hour {
constexpr size_t Number = 0, Date = 4, Counters = 8, PT = 28, K = 32, Status = 36;
}
// Day and month rows: the same start, then the four durations and the edit counts.
namespace day {
constexpr size_t Number = 0, Date = 4, Counters = 8, PT = 28, Durations = 32, Operator = 48,
                 Admin = 49;
}
// DayErr rows: Date, five volumes (VolQmax, VolPmax, VolTmin, VolTmax,
// VolPmin), four times (TimeTmax, TimeTmin, TimePmax, TimePmin).
namespace dayerr {
constexpr size_t Date = 4, Volumes = 8, Times = 28;
}
// Alarm and edit rows.
namespace journal {
constexpr size_t Date = 4, Data = 8;
constexpr size_t ErrorCode = 12, ErrorVw = 14, ErrorTime = 18;
constexpr size_t EditOld = 12, EditCode = 16;
}

// Vk_Global, Vw_Global, Vc_Global, Aw_Period, Ac_Period of an hour, day or
// month row, in tenths of a cubic metre.
using TCounters = std::array<int32_t, 5>;
inline TCounters Counters(const uint8_t* row) {
  TCounters c{};
  for (size_t i = 0; i < c.size(); ++i) c[i] = int32_t(U32(row + hour::Counters + 4 * i));
  return c;
}

}  // namespace basebrowse
