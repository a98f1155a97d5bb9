#pragma once
// Little-endian values read from and written to byte buffers at any offset,
// whatever the host's byte order or alignment. Device records are read
// through these, never by laying a struct over the bytes.
#include <bit>
#include <cstdint>

namespace platform {

inline uint16_t LoadLe16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t LoadLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// An IEEE single, every bit pattern kept (also infinities and NaNs).
inline float LoadLeF32(const uint8_t* p) { return std::bit_cast<float>(LoadLe32(p)); }

inline void StoreLe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

inline void StoreLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

inline void StoreLeF32(uint8_t* p, float v) { StoreLe32(p, std::bit_cast<uint32_t>(v)); }

}  // namespace platform
