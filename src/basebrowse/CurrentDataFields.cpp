/*
 * Decodes fields at fixed byte offsets of a block it does not own, so the block must outlive the
 * object. The constructor settles the readable length once (0 for a null block, at most
 * kBlockSize), and Text and U32 check against it. F32 and Correction are built on U32, so the
 * named accessors need no checks of their own.
 */
#include "basebrowse/CurrentDataFields.h"

#include <algorithm>
#include <cstring>

#include "platform/Cp1251.h"

namespace basebrowse {
namespace {

constexpr size_t kFirm = 0, kAddress = 85, kGasMeter = 170, kTextsEnd = 280;
constexpr size_t kPressureSensor = 280, kDN = 284, kContractHour = 287;
constexpr size_t kPmax = 456, kModuleStride = 40;
constexpr size_t kDensity = 1192, kNitrogen = 1208, kCarbonDioxide = 1224;

}  // namespace

TCurrentDataFields::TCurrentDataFields(const void* block, size_t size)
    : block_(static_cast<const uint8_t*>(block)), size_(block ? std::min(size, kBlockSize) : 0) {}

std::string TCurrentDataFields::Text(size_t from, size_t to) const {
  // Clips the field to the bytes present; a field that starts past them gives an empty text.
  to = std::min(to, size_);
  if (from >= to) return {};
  const char* begin = reinterpret_cast<const char*>(block_ + from);
  const void* zero = std::memchr(begin, 0, to - from);
  const size_t length = zero ? size_t(static_cast<const char*>(zero) - begin) : to - from;
  return platform::FromCp1251(std::string_view(begin, length));
}

uint32_t TCurrentDataFields::U32(size_t offset) const {
  uint32_t v = 0;
  // Assembled low byte first, whatever the host's byte order; bytes past the end stay zero, so a
  // value cut in half keeps its low bytes.
  for (size_t i = 0; i < 4; ++i)
    if (offset + i < size_) v |= uint32_t(block_[offset + i]) << (8 * i);
  return v;
}

float TCurrentDataFields::F32(size_t offset) const {
  const uint32_t bits = U32(offset);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

std::string TCurrentDataFields::FirmName() const { return Text(kFirm, kAddress); }
std::string TCurrentDataFields::Address() const { return Text(kAddress, kGasMeter); }
std::string TCurrentDataFields::GasMeter() const { return Text(kGasMeter, kTextsEnd); }
int32_t TCurrentDataFields::PressureSensor() const { return int32_t(U32(kPressureSensor)); }
uint16_t TCurrentDataFields::DN() const { return uint16_t(U32(kDN) & 0xFFFFu); }
// The byte at 287 alone counts; the three after it are read and masked away.
uint8_t TCurrentDataFields::ContractHour() const { return uint8_t(U32(kContractHour) & 0xFFu); }

float TCurrentDataFields::Pmax(int moduleNumber) const {
  // Reads offset 456 for module 0 and 496 for module 1.
  const size_t m = moduleNumber == 1 ? 1 : 0;
  return F32(kPmax + kModuleStride * m);
}

// Twelve bytes in a row: the time, the new value, the old value.
TCurrentDataFields::TCorrection TCurrentDataFields::Correction(size_t offset) const {
  return {U32(offset), F32(offset + 4), F32(offset + 8)};
}
TCurrentDataFields::TCorrection TCurrentDataFields::Density() const { return Correction(kDensity); }
TCurrentDataFields::TCorrection TCurrentDataFields::Nitrogen() const { return Correction(kNitrogen); }
TCurrentDataFields::TCorrection TCurrentDataFields::CarbonDioxide() const {
  return Correction(kCarbonDioxide);
}

}  // namespace basebrowse
