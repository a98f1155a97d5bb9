#pragma once
// The little-endian parameter bytes of one request frame, composed in order.
// Room for the largest frame; bytes beyond it are not stored and Overflow()
// tells so (the frame is then refused by the caller).
#include <cstdint>
#include <cstring>

class FrameParams {
 public:
  static constexpr int kCapacity = 512;

  FrameParams& U8(uint8_t v) {
    if (n_ < kCapacity) b_[n_] = v;
    else overflow_ = true;
    ++n_;
    return *this;
  }
  FrameParams& U16(uint16_t v) { return U8(static_cast<uint8_t>(v)).U8(static_cast<uint8_t>(v >> 8)); }
  FrameParams& U32(uint32_t v) { return U16(static_cast<uint16_t>(v)).U16(static_cast<uint16_t>(v >> 16)); }
  FrameParams& Data(const void* data, int count) {
    if (count <= 0) return *this;
    if (!data || count > kCapacity - n_) {
      overflow_ = true;
    } else {
      std::memcpy(b_ + n_, data, static_cast<size_t>(count));
    }
    n_ += count;
    return *this;
  }
  const uint8_t* bytes() const { return b_; }
  uint8_t* bytes() { return b_; }
  int size() const { return n_; }
  bool Overflow() const { return overflow_; }

 private:
  uint8_t b_[kCapacity] = {};
  int n_ = 0;
  bool overflow_ = false;
};
