#pragma once
// Bounded little-endian reads of a current-data block for the sheets, and
// the number formats they print: every read past the bytes handed over
// gives zeros.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "basebrowse/ArchiveValueTexts.h"
#include "platform/Cp1251.h"

namespace basebrowse::sheet {

class TBlock {
 public:
  TBlock(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}
  uint8_t U8(size_t at) const { return at < size_ ? data_[at] : 0; }
  uint16_t U16(size_t at) const { return uint16_t(U8(at) | U8(at + 1) << 8); }
  uint32_t U32(size_t at) const { return uint32_t(U16(at)) | uint32_t(U16(at + 2)) << 16; }
  int32_t I32(size_t at) const { return int32_t(U32(at)); }
  float F32(size_t at) const {
    const uint32_t bits = U32(at);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  double F64(size_t at) const {
    const uint64_t bits = uint64_t(U32(at)) | uint64_t(U32(at + 4)) << 32;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }
  // A cp1251 text of at most `max` bytes, ended by its first zero byte.
  std::string Text(size_t at, size_t max) const {
    std::string raw;
    for (size_t i = 0; i < max && at + i < size_ && data_[at + i]; ++i) raw += char(data_[at + i]);
    return platform::FromCp1251(raw);
  }

 private:
  const uint8_t* data_;
  size_t size_;
};

// Fixed notation, 8 significant digits, `d` decimals.
inline std::string Fixed(double v, int d) { return FixedText(v, 8, d); }
inline std::string Milli(uint32_t v, int d) { return Fixed(v * 0.001, d); }
inline std::string Celsius(float kelvin, int d) { return Fixed(double(kelvin) - 273.15, d); }
inline std::string KPa(float mpa) { return Fixed(double(mpa) * 1000.0, 2); }
inline std::string Int(int64_t v) { return std::to_string(v); }

// Offsets of the per-module entries for module m.
struct TOffsets {
  explicit TOffsets(int m)
      : setup(400 + 24 * size_t(m)), limits(448 + 40 * size_t(m)), totals(554 + 130 * size_t(m)),
        state(814 + 76 * size_t(m)), kt(288 + 4 * size_t(m)) {}
  size_t setup, limits, totals, state, kt;
};

inline const std::string kSeparator = "        ----------------------------------------------";
inline const std::string kBlankLine = std::string(71, ' ');
inline const std::string kIndent = std::string(8, ' ');

}  // namespace basebrowse::sheet
