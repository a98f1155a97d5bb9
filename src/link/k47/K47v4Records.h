#pragma once
// Records of the K47 V4 gas volume corrector as it keeps them in RAM and
// flash. They are the contract between the corrector, the protocol variants
// that read them and the libraries that store them field by field, so every
// record is packed and little-endian exactly as the corrector writes it.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "link/k47/K47CorrectorBlocks.h"

static_assert(std::endian::native == std::endian::little,
              "the device records are read in place as little-endian");

#pragma pack(push, 1)

// Log pointer block: per log the corrector's record counter, the flash
// address of slot 0 of the ring and the ring size in records. The next record
// goes to slot (counter mod size).
struct SLOGinFlash_K47v4xx {
  uint32_t Word0;  // carried unchanged
  uint32_t CountDay;
  uint32_t CountMonth;
  uint32_t CountHour;
  uint32_t CountEdit[2];
  uint32_t CountError[2];
  uint32_t CountDayErr;
  uint32_t AddrDay;
  uint32_t AddrMonth;
  uint32_t AddrHour;
  uint32_t AddrEdit[2];
  uint32_t AddrError[2];
  uint32_t AddrDayErr;
  uint32_t SizeDay;
  uint32_t SizeMonth;
  uint32_t SizeHour;
  uint32_t SizeDayErr;
  uint32_t SizeEdit;   // each of the two edit rings
  uint32_t SizeError;  // each of the two alarm rings
};
static_assert(sizeof(SLOGinFlash_K47v4xx) == 92);
static_assert(offsetof(SLOGinFlash_K47v4xx, AddrDay) == 36);
static_assert(offsetof(SLOGinFlash_K47v4xx, SizeDay) == 68);

// One measuring module's part of an hour record.
struct SHourModule_K47v4xx {
  uint32_t Vk_Global;  // volume counted by the meter, running total
  uint32_t Vw_Global;  // working volume, running total
  uint32_t Vc_Global;  // standard volume, running total
  uint32_t Aw_Period;  // working volume under alarm, running total
  uint32_t Ac_Period;  // standard volume under alarm, running total
  uint32_t PT;         // packed pressure and temperature (UnpackPressure/UnpackTemperature)
  float K;             // correction factor
  uint16_t CRC;        // the corrector's check word, passed on unchanged
};
static_assert(sizeof(SHourModule_K47v4xx) == 30);

struct STEMPHoureInFlash_K47v4xx {
  uint32_t Date;  // seconds since 2000-01-01 00:00:00
  SHourModule_K47v4xx Module[2];
};
static_assert(sizeof(STEMPHoureInFlash_K47v4xx) == 64);

// One measuring module's part of a day or month record.
struct SDayModule_K47v4xx {
  uint32_t Vk_Global;
  uint32_t Vw_Global;
  uint32_t Vc_Global;
  uint32_t Aw_Period;
  uint32_t Ac_Period;
  uint32_t PT;
  uint32_t Perror;  // period's value of the pressure alarm
  uint32_t Terror;  // temperature alarm
  uint32_t Qerror;  // flow alarm
  uint32_t Qmin;    // below-minimum flow state
  uint8_t Operator; // edits made with the operator right in the period
  uint8_t Admin;    // edits made with the administrator right
  uint16_t CRC;
};
static_assert(sizeof(SDayModule_K47v4xx) == 44);
static_assert(offsetof(SDayModule_K47v4xx, Operator) == 40);

// Day log and month log record.
struct STEMPDayInFlash_K47v4xx {
  uint32_t Date;
  SDayModule_K47v4xx Module[2];
};
static_assert(sizeof(STEMPDayInFlash_K47v4xx) == 92);

// One measuring module's part of a day-error record. The four times are
// unsigned 24-bit fields: read them with Uint24.
struct SDayErrorModule_K47v4xx {
  uint32_t VolQmax;
  uint32_t VolPmax;
  uint32_t VolTmin;
  uint32_t VolTmax;
  uint32_t VolPmin;
  uint8_t TimeTmax[3];
  uint8_t TimeTmin[3];
  uint8_t TimePmax[3];
  uint8_t TimePmin[3];
};
static_assert(sizeof(SDayErrorModule_K47v4xx) == 32);
static_assert(offsetof(SDayErrorModule_K47v4xx, TimePmin) == 29);

struct STEMPDayERRORSInFlash_K47v4xx {
  uint32_t Date;
  SDayErrorModule_K47v4xx Module[2];
};
static_assert(sizeof(STEMPDayERRORSInFlash_K47v4xx) == 68);

// Alarm log entry.
struct SFormatError_K47v4xx {
  uint32_t DATE;
  uint32_t DataError;
  uint8_t CodeError;
  uint8_t FreeByte;
  uint32_t Vw;
  uint32_t TimeError;
};
static_assert(sizeof(SFormatError_K47v4xx) == 18);

// Edit log entry; also the five "last edit" entries of the device
// information block and of the current-data block.
struct SFormatEdit_K47v4xx {
  uint32_t DATE;
  uint32_t DataNew;
  uint32_t DataOld;
  uint8_t CodeEdit;
  uint8_t FreeByte;
  uint16_t CRC;
};
static_assert(sizeof(SFormatEdit_K47v4xx) == 16);

// One measuring module's device information block in flash. Texts are cp1251
// and are not NUL-terminated when they fill their field (use FieldText).
struct SDeviceInfo_K47v4xx {
  uint16_t TypeDevice;
  uint16_t VersionDevice;  // firmware version x 100
  uint32_t IDDevice;
  uint32_t SerialDevice;
  uint32_t SerialSensorPressure;
  uint16_t DN;  // nominal pipe diameter
  uint8_t Reserved1[2];
  char NameFirm[80];
  char AddressFirm[80];
  char NameSupplier[20];
  char NameConsumer[20];
  char NameFlowMeter[40];
  SFormatEdit_K47v4xx EditDensity;
  SFormatEdit_K47v4xx EditXa;
  SFormatEdit_K47v4xx EditXy;
  SFormatEdit_K47v4xx EditAdmin;
  SFormatEdit_K47v4xx EditOperator;
  uint8_t Reserved2[32];
};
static_assert(sizeof(SDeviceInfo_K47v4xx) == 372);
static_assert(offsetof(SDeviceInfo_K47v4xx, NameFirm) == 20);
static_assert(offsetof(SDeviceInfo_K47v4xx, NameFlowMeter) == 220);
static_assert(offsetof(SDeviceInfo_K47v4xx, EditDensity) == 260);
static_assert(offsetof(SDeviceInfo_K47v4xx, EditOperator) == 324);

#pragma pack(pop)

// The corrector's RAM information block (RAM 0x1200, 256 bytes): the
// settings block the configurator reads, under the name the archive readers
// know it by.
using SF149_K47v4xx = SSetupRAM_K47;

namespace k47v4 {

// PT word: bits 0..17 pressure in 0.0001 MPa; bits 18..31 temperature as
// hundredths of a degree Celsius plus 4315, raw 0 meaning no temperature.
constexpr uint32_t kPressureBits = 18;
constexpr uint32_t kPressureMask = (1u << kPressureBits) - 1;
constexpr uint32_t kTemperatureOffset = 4315;

constexpr uint32_t PressureRaw(uint32_t pt) { return pt & kPressureMask; }
constexpr uint32_t TemperatureRaw(uint32_t pt) { return pt >> kPressureBits; }
// Pressure in MPa.
double UnpackPressure(uint32_t pt);
// Temperature in degrees Celsius; false (and *celsius untouched) when the
// word carries no temperature.
bool UnpackTemperature(uint32_t pt, double* celsius);
// Packs raw fields; values outside their bits are cut to them.
constexpr uint32_t PackPT(uint32_t pressureRaw, uint32_t temperatureRaw) {
  return (pressureRaw & kPressureMask) | (temperatureRaw << kPressureBits);
}
// Packs MPa and degrees Celsius (rounded to the field's units); a
// temperature below the field's range is stored as "none".
uint32_t PackPT(double pressureMPa, double celsius);

// Unsigned 24-bit little-endian field widened to 32 bits.
constexpr uint32_t Uint24(const uint8_t (&f)[3]) {
  return uint32_t(f[0]) | uint32_t(f[1]) << 8 | uint32_t(f[2]) << 16;
}
constexpr void SetUint24(uint8_t (&f)[3], uint32_t v) {
  f[0] = uint8_t(v);
  f[1] = uint8_t(v >> 8);
  f[2] = uint8_t(v >> 16);
}

// A cp1251 text field of n bytes, ended by its first NUL or by the field's
// end, as UTF-8.
std::string FieldText(const char* field, size_t n);
template <size_t N>
std::string FieldText(const char (&field)[N]) { return FieldText(field, N); }
// Stores UTF-8 text in a cp1251 field, cut to the field and NUL-padded.
void SetFieldText(char* field, size_t n, const std::string& utf8);
template <size_t N>
void SetFieldText(char (&field)[N], const std::string& utf8) { SetFieldText(field, N, utf8); }

// Where the corrector keeps its blocks.
constexpr uint16_t kInfo1RamAddress = 4608;       // SF149_K47v4xx
constexpr uint32_t kLogPointerFlashAddress = 528;  // SLOGinFlash_K47v4xx
constexpr uint32_t kDeviceInfoFlashAddress = 2720;  // + 372 x module
constexpr uint32_t DeviceInfoAddress(int module) {
  return kDeviceInfoFlashAddress + uint32_t(sizeof(SDeviceInfo_K47v4xx)) * uint32_t(module);
}

}  // namespace k47v4
