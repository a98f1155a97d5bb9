/*
 * Turns raw archive bytes into typed records, one Read per record kind. Each checks the length
 * first, then loads the fields from fixed offsets in the order the struct declares them, because
 * the braces fill members by position. Bytes past the record's size are ignored.
 */
#include "arcpull/Records0701.h"

#include "platform/ByteOrder.h"

using platform::LoadLe32;
using platform::LoadLeF32;

std::optional<SFormatHoure_K470701> SFormatHoure_K470701::Read(std::span<const uint8_t> bytes) {
  if (bytes.size() < kSize) return std::nullopt;
  const uint8_t* p = bytes.data();
  // The pressure and temperature word is kept packed here; PackedPT splits it when asked.
  return SFormatHoure_K470701{LoadLe32(p), LoadLe32(p + 4), LoadLe32(p + 8),
                              LoadLe32(p + 12), LoadLe32(p + 16), PackedPT{LoadLe32(p + 20)},
                              LoadLeF32(p + 24)};
}

std::optional<SFormatDay_K470701> SFormatDay_K470701::Read(std::span<const uint8_t> bytes) {
  if (bytes.size() < kSize) return std::nullopt;
  const uint8_t* p = bytes.data();
  // Twelve 4-byte words fill bytes 0 to 47, and the two single-byte counters at 48 and 49 complete
  // the 50.
  return SFormatDay_K470701{LoadLe32(p),      LoadLe32(p + 4),  LoadLe32(p + 8),
                            LoadLe32(p + 12), LoadLe32(p + 16), LoadLe32(p + 20),
                            LoadLe32(p + 24), PackedPT{LoadLe32(p + 28)},
                            LoadLe32(p + 32), LoadLe32(p + 36), LoadLe32(p + 40),
                            LoadLe32(p + 44), p[48], p[49]};
}

std::optional<SFormatEdit_K470701> SFormatEdit_K470701::Read(std::span<const uint8_t> bytes) {
  if (bytes.size() < kSize) return std::nullopt;
  const uint8_t* p = bytes.data();
  // Copying the bytes straight over the struct would not do: alignment pads it past the 14 stored
  // bytes.
  return SFormatEdit_K470701{LoadLe32(p), LoadLe32(p + 4), LoadLe32(p + 8), p[12], p[13]};
}

std::optional<SFormatError_K470701> SFormatError_K470701::Read(std::span<const uint8_t> bytes) {
  if (bytes.size() < kSize) return std::nullopt;
  const uint8_t* p = bytes.data();
  // After the two single bytes the words go on at 10, 14 and 18, off any 4-byte boundary, so they
  // are loaded by offset up to byte 22.
  return SFormatError_K470701{LoadLe32(p), LoadLe32(p + 4), p[8], p[9],
                              LoadLe32(p + 10), LoadLe32(p + 14), LoadLe32(p + 18)};
}

std::optional<SFormatUser_K470701> SFormatUser_K470701::Read(std::span<const uint8_t> bytes) {
  if (bytes.size() < kSize) return std::nullopt;
  const uint8_t* p = bytes.data();
  return SFormatUser_K470701{LoadLe32(p), LoadLe32(p + 4), LoadLe32(p + 8),
                             PackedPT{LoadLe32(p + 12)}};
}
