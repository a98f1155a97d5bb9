/*
 * Writes and reads the header fields at fixed offsets, which must be the same in both directions.
 * The offsets count from the end of the 32-byte signature, which is not handled here.
 */
#include "components/TableHeader.h"

#include <cstring>

namespace {

void PutLE(uint8_t* p, uint32_t v, int size) {
  // Lowest byte first: 0x0102 in 2 bytes becomes 02 01.
  for (int i = 0; i < size; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetLE(const uint8_t* p, int size) {
  uint32_t v = 0;
  for (int i = 0; i < size; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return v;
}

}  // namespace

std::array<uint8_t, sizeof(STableHeader)> EncodeTableHeader(const STableHeader& header) {
  std::array<uint8_t, sizeof(STableHeader)> bytes{};
  PutLE(bytes.data() + 0, static_cast<uint32_t>(header.ListLength), 4);
  PutLE(bytes.data() + 4, static_cast<uint16_t>(header.TableType), 2);
  PutLE(bytes.data() + 6, static_cast<uint32_t>(header.Reserved1), 4);
  std::memcpy(bytes.data() + 10, header.Reserved2, sizeof header.Reserved2);
  return bytes;
}

// bytes must hold all 64 bytes of the header.
STableHeader DecodeTableHeader(const uint8_t* bytes) {
  STableHeader header{};
  header.ListLength = static_cast<int32_t>(GetLE(bytes + 0, 4));
  // Narrowed to 16 bits before the sign is read: FF FF gives -1, not 65535.
  header.TableType = static_cast<int16_t>(GetLE(bytes + 4, 2));
  header.Reserved1 = static_cast<int32_t>(GetLE(bytes + 6, 4));
  std::memcpy(header.Reserved2, bytes + 10, sizeof header.Reserved2);
  return header;
}
