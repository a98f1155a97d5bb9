#pragma once
// What the printed reports read of a module's newest current-data block (the
// 1574-byte block the Current table keeps): the device's texts, the pressure
// sensor, DN, the contract hour, a module's Pmax and the last three gas
// corrections. Every read is bounded by the block and by its field, so a
// block that was cut short, or whose text fills its field without a zero
// byte, never runs into the next field or past the end.
#include <cstddef>
#include <cstdint>
#include <string>

namespace basebrowse {

class TCurrentDataFields {
 public:
  static constexpr size_t kBlockSize = 1574;

  // `block` may be null (every field reads as zero or empty); `size` bytes
  // of it are read, the rest of the block counting as zeros.
  explicit TCurrentDataFields(const void* block, size_t size = kBlockSize);

  // cp1251 texts of the device as UTF-8, each ended by its first zero byte
  // or by its field: the firm (bytes 0..84), the installation address
  // (85..169) and the gas meter (170..279).
  std::string FirmName() const;
  std::string Address() const;
  std::string GasMeter() const;
  int32_t PressureSensor() const;
  uint16_t DN() const;
  uint8_t ContractHour() const;
  // Pmax of a module's pressure sensor in MPa; a module number other than
  // 0 or 1 reads module 0 (a corrector has two modules).
  float Pmax(int moduleNumber) const;

  // A gas correction: when it was made (seconds since 2000), the value
  // set and the one before it.
  struct TCorrection {
    uint32_t Time = 0;
    float New = 0;
    float Old = 0;
    // 0 and 0xFFFFFFFF stand for "never corrected".
    bool Made() const { return Time != 0 && Time != 0xFFFFFFFFu; }
  };
  TCorrection Density() const;        // kg/m3
  TCorrection Nitrogen() const;       // N2 (Xa), %
  TCorrection CarbonDioxide() const;  // CO2 (Xy), %

 private:
  std::string Text(size_t from, size_t to) const;
  uint32_t U32(size_t offset) const;
  float F32(size_t offset) const;
  TCorrection Correction(size_t offset) const;
  const uint8_t* block_;
  size_t size_;
};

}  // namespace basebrowse
