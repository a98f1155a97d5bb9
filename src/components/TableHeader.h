#pragma once
// The fixed head of a table description file (*.VQD), little-endian:
//   0  32  signature "VQBazaFile V1.00", 15 blanks, one NUL
//  32   4  ListLength: characters of the field list, its NUL not counted
//  36   2  TableType at creation (0 binary, 1 text), informational only
//  38  58  reserved, zero
//  96      the upper-cased field list (cp1251), then one NUL
#include <array>
#include <cstdint>
#include <string_view>

inline constexpr std::string_view kVQTableSignature{"VQBazaFile V1.00               \0", 32};

#pragma pack(push, 1)
struct STableHeader {
  int32_t ListLength;
  int16_t TableType;
  int32_t Reserved1;
  uint8_t Reserved2[54];
};
#pragma pack(pop)
static_assert(sizeof(STableHeader) == 64, "STableHeader is 64 bytes on disk");

inline constexpr size_t kVQListOffset = kVQTableSignature.size() + sizeof(STableHeader);

// Explicit little-endian form of the header, whatever the host order.
std::array<uint8_t, sizeof(STableHeader)> EncodeTableHeader(const STableHeader& header);
STableHeader DecodeTableHeader(const uint8_t* bytes);
