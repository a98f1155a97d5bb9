#pragma once
// The five ring-archive records of a 07.01 corrector and its packed
// pressure/temperature word. The tables keep the device's bytes unchanged;
// these accessors read the fields little-endian at their offsets when a
// record is shown or printed. `Read` gives nothing for a buffer shorter than
// the record, so a damaged table is never read past its field.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// Pressure and temperature of a record in one 32-bit word: bits 0..17 the
// pressure in 0.0001 MPa, bits 18..31 a temperature code t, 0 when the
// record holds no temperature, else t + 23000 hundredths of a kelvin.
struct PackedPT {
  static constexpr int32_t kNoTemperature = -27315;  // shown as -273.15 `C

  uint32_t Word = 0;

  uint32_t Pressure() const { return Word & 0x3FFFFu; }  // 0.0001 MPa
  uint32_t TemperatureCode() const { return Word >> 18; }
  bool HasTemperature() const { return TemperatureCode() != 0; }
  // Hundredths of a degree Celsius; kNoTemperature when there is none.
  int32_t TemperatureHundredths() const {
    return HasTemperature() ? static_cast<int32_t>(TemperatureCode()) - 4315 : kNoTemperature;
  }
};

// One hour of the hour archive (no time of its own: the reader stamps it).
struct SFormatHoure_K470701 {
  static constexpr size_t kSize = 28;
  uint32_t Vk_Global;  // 0.1 m3, the meter's counter
  uint32_t Vw_Global;  // 0.1 m3, working volume plus the volume below Qmin
  uint32_t Vc_Global;  // 0.1 m3 at standard conditions
  uint32_t Aw_Period;  // 0.001 m3, alarm volume of the hour, working
  uint32_t Ac_Period;  // 0.001 m3, alarm volume of the hour, standard
  PackedPT PT;
  float K;             // compressibility factor, any bit pattern
  static std::optional<SFormatHoure_K470701> Read(std::span<const uint8_t> bytes);
};

// One gas day of the day archive.
struct SFormatDay_K470701 {
  static constexpr size_t kSize = 50;
  uint32_t DateTime;   // end of the day, seconds since 2000
  uint32_t Vk_Global;  // 0.1 m3
  uint32_t Vk_Period;  // 0.1 m3
  uint32_t Vw_Period;  // 0.1 m3, with the volume below Qmin
  uint32_t Vc_Period;  // 0.1 m3 at standard conditions
  uint32_t Aw_Period;  // 0.001 m3
  uint32_t Ac_Period;  // 0.001 m3
  PackedPT PT;
  uint32_t Perror;     // seconds of alarm operation: pressure
  uint32_t Terror;     // temperature
  uint32_t Qerror;     // flow above Qmax
  uint32_t Qmin;       // seconds with the flow below Qmin
  uint8_t Operator;    // edits in operator mode that day
  uint8_t Admin;       // edits in administrator mode
  static std::optional<SFormatDay_K470701> Read(std::span<const uint8_t> bytes);
};

// One parameter change or clock event of the edit archive.
struct SFormatEdit_K470701 {
  static constexpr size_t kSize = 14;
  uint32_t DATE;
  uint32_t DataNew;  // read as the code says
  uint32_t DataOld;
  uint8_t CodeEdit;
  uint8_t FreeByte;
  static std::optional<SFormatEdit_K470701> Read(std::span<const uint8_t> bytes);
};

// One event of the event (alarm) archive. Vw and Vc are not aligned.
struct SFormatError_K470701 {
  static constexpr size_t kSize = 22;
  uint32_t DATE;
  uint32_t DataError;  // scaled as the code says
  uint8_t CodeError;
  uint8_t FreeByte;
  uint32_t Vw;         // whole m3
  uint32_t Vc;         // whole m3
  uint32_t TimeError;  // seconds in the alarm state; 0 = no duration
  static std::optional<SFormatError_K470701> Read(std::span<const uint8_t> bytes);
};

// One record of the user archive.
struct SFormatUser_K470701 {
  static constexpr size_t kSize = 16;
  uint32_t DATE;
  uint32_t Vk_Global;  // 0.1 m3
  uint32_t Vc_Global;  // 0.1 m3
  PackedPT PT;
  static std::optional<SFormatUser_K470701> Read(std::span<const uint8_t> bytes);
};
