#pragma once
// Test records built byte by byte at the offsets the corrector uses,
// independently of the production accessors, so a wrong offset there shows.
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace arcpulltest {

class RecordBytes {
 public:
  explicit RecordBytes(size_t size) : bytes_(size, 0) {}
  RecordBytes& U8(size_t at, uint8_t v) {
    bytes_.at(at) = v;
    return *this;
  }
  RecordBytes& U16(size_t at, uint16_t v) { return U8(at, v & 0xFF).U8(at + 1, v >> 8); }
  RecordBytes& U32(size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) U8(at + i, static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  RecordBytes& F32(size_t at, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return U32(at, bits);
  }
  std::span<const uint8_t> Span() const { return bytes_; }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// The four bytes of a device time.
inline RecordBytes Time(uint32_t seconds) { return RecordBytes(4).U32(0, seconds); }

}  // namespace arcpulltest
