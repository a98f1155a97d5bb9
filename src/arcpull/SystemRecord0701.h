#pragma once
// The 240-byte system record of a 07.01 corrector (its RAM from 0x200), as
// table Current keeps it: clock, operating times, volume counters,
// measurements, limits, sensor coefficients, gas composition and settings.
// Floats are unaligned singles; volume counters are six bytes, a signed
// whole part and 16-bit thousandths.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

struct SVolume_K470701 {
  int32_t Whole;        // m3
  uint16_t Thousandths; // 0..999 on a sound device
};

struct SSystem_K470701 {
  static constexpr size_t kSize = 240;

  uint32_t CurrentDateTime;  // corrector's clock, seconds since 2000
  uint32_t WorkTime;         // seconds of operation
  uint32_t TimeWorkLCD;      // seconds the display was on
  SVolume_K470701 Vk;        // working volume (the meter's reading)
  SVolume_K470701 Vw;        // total volume
  SVolume_K470701 Vc;        // volume at standard conditions
  SVolume_K470701 Aw;        // alarm volume, working
  SVolume_K470701 Ac;        // alarm volume, standard
  float Tw;                  // K
  float Pw;                  // MPa
  float Ta;                  // K, alarm temperature setting
  float Pa;                  // MPa, alarm pressure setting
  uint32_t Qmoment;          // 0.001 m3/h, working flow
  float Xa;                  // % N2
  float Xy;                  // % CO2
  float Ro;                  // kg/m3
  float Cf;                  // correction factor
  uint32_t Cimp;             // 0.001 m3 per pulse; 0 = not set
  uint32_t Qmin;             // 0.001 m3/h
  uint32_t Qmax;             // 0.001 m3/h
  float Pmin, Pmax;          // MPa
  float Tmin, Tmax;          // K
  float K1, K2;              // temperature sensor coefficients
  float A_Factor, B_Factor, C_Factor;  // pressure sensor coefficients
  uint16_t ErrorSemaphore;   // state bits, not decoded
  uint16_t Operator;         // edits in operator mode
  uint16_t Admin;            // edits in administrator mode
  float K;                   // compressibility factor
  float Zc;                  // compressibility at standard conditions
  uint32_t TimeChangeGaz;    // when the deferred composition applies; 0 = none
  float ChangeGaz_Xa, ChangeGaz_Xy, ChangeGaz_Ro;
  uint8_t UserLogCycle;      // minutes
  uint8_t NetSlaveAddr;
  uint8_t MeassuringCycle;   // seconds
  uint8_t MethodCalc;        // 0 NX19 mod., 1 GERG-91 mod., 2 AGA8-92DC
  uint8_t Contract_Time;     // hour of the gas day
  uint8_t ConfigFlags;       // bit 0: meter contact normally open
  uint32_t TimeError_Global;
  uint32_t TimeError_TPressure;
  uint32_t TimeError_TTemperature;
  uint32_t TimeError_TQmax;
  uint32_t TimeError_TQmin;
  uint32_t SummerTimeSwitch;  // seconds since 2000
  uint32_t WinterTimeSwitch;
  // The whole record, also the bytes no field above interprets.
  std::array<uint8_t, kSize> Raw;

  static std::optional<SSystem_K470701> Read(std::span<const uint8_t> bytes);
};
