#pragma once
// The instruments' six-byte date and time, as they keep it in their records
// and as the archive tables store it. Year counts from 2000.
#include <cstdint>

#pragma pack(push, 1)
struct SDeviceDateTime {
  uint8_t Day;     // 1..31
  uint8_t Month;   // 1..12
  uint8_t Year;    // years since 2000, any value
  uint8_t Hour;    // 0..23
  uint8_t Minute;  // 0..59
  uint8_t Second;  // 0..59
};
#pragma pack(pop)
static_assert(sizeof(SDeviceDateTime) == 6, "SDeviceDateTime is six bytes on the wire and on disk");
