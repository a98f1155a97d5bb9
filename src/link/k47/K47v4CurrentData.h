#pragma once
// The current-data block of one measuring module of a K47 V4 corrector: the
// module's texts, the RAM information block, the configuration area (live
// values), the last edits and the latest alarm dates. The libraries store it
// unchanged in the module's Current table; the viewer and the reports decode
// it with the offsets below.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "link/k47/K47v4Records.h"

#pragma pack(push, 1)

struct SCurrentData {
  char NameFirm[80];
  uint8_t NameFirmEnd;  // 0 written after a text that fills its field
  uint8_t Gap0[4];
  char AddressFirm[80];
  uint8_t AddressFirmEnd;
  uint8_t Gap1[4];
  char NameFlowMeter[40];
  uint8_t NameFlowMeterEnd;
  uint8_t Gap2[9];
  char NameSupplier[20];
  uint8_t NameSupplierEnd;
  uint8_t Gap3[9];
  char NameConsumer[20];
  uint8_t NameConsumerEnd;
  uint8_t Gap4[9];
  uint32_t SerialSensorPressure;
  uint16_t DN;
  uint8_t RamData[256];      // the SF149_K47v4xx block (RAM 4608..4863)
  uint8_t Configuration[578];  // RAM 584..1161
  uint8_t Gap5[72];
  SFormatEdit_K47v4xx EditDensity;
  SFormatEdit_K47v4xx EditXa;
  SFormatEdit_K47v4xx EditXy;
  SFormatEdit_K47v4xx EditOperator;
  SFormatEdit_K47v4xx EditAdmin;
  uint8_t Gap6[240];
  uint32_t AlarmDates[10];  // seconds since 2000-01-01; readers show [1]..[9]
  uint8_t Gap7[22];
};

#pragma pack(pop)

static_assert(sizeof(SCurrentData) == 1574);
static_assert(offsetof(SCurrentData, AddressFirm) == 85);
static_assert(offsetof(SCurrentData, NameFlowMeter) == 170);
static_assert(offsetof(SCurrentData, NameSupplier) == 220);
static_assert(offsetof(SCurrentData, NameConsumer) == 250);
static_assert(offsetof(SCurrentData, SerialSensorPressure) == 280);
static_assert(offsetof(SCurrentData, DN) == 284);
static_assert(offsetof(SCurrentData, RamData) == 286);
static_assert(offsetof(SCurrentData, Configuration) == 542);
static_assert(offsetof(SCurrentData, Gap5) == 1120);
static_assert(offsetof(SCurrentData, EditDensity) == 1192);
static_assert(offsetof(SCurrentData, EditOperator) == 1240);
static_assert(offsetof(SCurrentData, EditAdmin) == 1256);
static_assert(offsetof(SCurrentData, AlarmDates) == 1512);

// Offsets inside SCurrentData of the values the viewer and the reports read;
// m is the measuring module (0 or 1).
namespace k47v4::cd {

constexpr size_t MeasurementCycle = 286;  // u8, seconds
constexpr size_t ContractHour = 287;      // u8
constexpr size_t AlarmModeFlags = 384;    // u8, bits 6 and 7
constexpr size_t OptionFlags = 385;       // u8, bits 0..2
constexpr size_t ContactTimeOutCode(int m) { return 402 + 24 * m; }  // u16, 4096/code Hz
constexpr size_t ConversionFactor(int m) { return 404 + 24 * m; }    // float, pulses per m3
constexpr size_t PulseValue(int m) { return 408 + 24 * m; }          // u32, 0.001 m3
constexpr size_t Qmin(int m) { return 412 + 24 * m; }                // u32, 0.001 m3/h
constexpr size_t Qmax(int m) { return 416 + 24 * m; }                // u32, 0.001 m3/h
constexpr size_t NoPressureSensor(int m) { return 450 + 40 * m; }    // u8
constexpr size_t CalculationMethod(int m) { return 451 + 40 * m; }   // u8: 0 NX19, 1 GERG-91, 2 AGA8
constexpr size_t Pmin(int m) { return 452 + 40 * m; }                // float MPa
constexpr size_t Pmax(int m) { return 456 + 40 * m; }
constexpr size_t Tmin(int m) { return 460 + 40 * m; }                // float K
constexpr size_t Tmax(int m) { return 464 + 40 * m; }
constexpr size_t DeferredXa(int m) { return 468 + 40 * m; }          // float %
constexpr size_t DeferredXy(int m) { return 472 + 40 * m; }
constexpr size_t DeferredDensity(int m) { return 476 + 40 * m; }     // float kg/m3
constexpr size_t DeferredDate(int m) { return 480 + 40 * m; }        // u32, 0 = none
constexpr size_t AlarmTemperature(int m) { return 484 + 40 * m; }   // float K
constexpr size_t SummerSwitch = 528;     // u32 date-time
constexpr size_t WinterSwitch = 532;     // u32 date-time
constexpr size_t CurrentDateTime = 542;  // u32 date-time
constexpr size_t WorkingTime = 546;      // u32; grows between two stored blocks
constexpr size_t DisplayWorkingTime = 550;
constexpr size_t VolumeWorking(int m) { return 554 + 130 * m; }        // double m3
constexpr size_t VolumeWorkingQmin(int m) { return 562 + 130 * m; }
constexpr size_t VolumeStandard(int m) { return 570 + 130 * m; }
constexpr size_t VolumeWorkingAlarm(int m) { return 578 + 130 * m; }
constexpr size_t VolumeStandardAlarm(int m) { return 586 + 130 * m; }
constexpr size_t WorkingFlow(int m) { return 594 + 130 * m; }          // u32, 0.001 m3/h
constexpr size_t OperatorEdits(int m) { return 598 + 130 * m; }        // u16
constexpr size_t AdminEdits(int m) { return 600 + 130 * m; }           // u16
constexpr size_t ContactFlags(int m) { return 602 + 130 * m; }         // u8
constexpr size_t AlarmTime(int m) { return 660 + 130 * m; }            // u32
constexpr size_t MeasurementErrors(int m) { return 676 + 130 * m; }    // u8
constexpr size_t WorkTemperature(int m) { return 814 + 76 * m; }       // float K
constexpr size_t WorkPressure(int m) { return 818 + 76 * m; }          // float MPa
constexpr size_t CurrentPressure(int m) { return 822 + 76 * m; }
constexpr size_t CurrentTemperature(int m) { return 826 + 76 * m; }
constexpr size_t CorrectionFactor(int m) { return 830 + 76 * m; }
constexpr size_t Compressibility(int m) { return 834 + 76 * m; }
constexpr size_t Xa(int m) { return 874 + 76 * m; }
constexpr size_t Xy(int m) { return 878 + 76 * m; }
constexpr size_t Density(int m) { return 882 + 76 * m; }
constexpr size_t PressureConstant(int m) { return 886 + 76 * m; }

// The current-data block carries the configurator's RAM blocks unchanged:
// the named offsets above are the blocks' fields.
static_assert(sizeof(SCurrentData::RamData) == sizeof(SSetupRAM_K47));
static_assert(sizeof(SCurrentData::Configuration) == sizeof(SCurrentRAM_K47));
static_assert(sizeof(SCurrentData::EditDensity) == sizeof(SGasEditRec_K47));
static_assert(sizeof(SCurrentData::AlarmDates) == sizeof(SEventDates_K47));
constexpr size_t kSetupRam = offsetof(SCurrentData, RamData);
constexpr size_t kCurrentRam = offsetof(SCurrentData, Configuration);
constexpr size_t SetupField(size_t field) { return kSetupRam + field; }
constexpr size_t ModuleSetupField(int m, size_t field) {
  return kSetupRam + offsetof(SSetupRAM_K47, Setup) + sizeof(SModuleSetup_K47) * m + field;
}
constexpr size_t ModuleLimitsField(int m, size_t field) {
  return kSetupRam + offsetof(SSetupRAM_K47, Limits) + sizeof(SModuleLimits_K47) * m + field;
}
constexpr size_t TotalsField(int m, size_t field) {
  return kCurrentRam + offsetof(SCurrentRAM_K47, Totals) + sizeof(SModuleTotals_K47) * m + field;
}
constexpr size_t StateField(int m, size_t field) {
  return kCurrentRam + offsetof(SCurrentRAM_K47, State) + sizeof(SModuleState_K47) * m + field;
}
static_assert(MeasurementCycle == SetupField(offsetof(SSetupRAM_K47, Cycle)));
static_assert(ContractHour == SetupField(offsetof(SSetupRAM_K47, ContractHour)));
static_assert(AlarmModeFlags == SetupField(offsetof(SSetupRAM_K47, ModeWord)));
static_assert(SummerSwitch == SetupField(offsetof(SSetupRAM_K47, SummerSwitch)));
static_assert(WinterSwitch == SetupField(offsetof(SSetupRAM_K47, WinterSwitch)));
static_assert(CurrentDateTime == kCurrentRam + offsetof(SCurrentRAM_K47, Clock));
static_assert(WorkingTime == kCurrentRam + offsetof(SCurrentRAM_K47, WorkingTime));
static_assert(DisplayWorkingTime == kCurrentRam + offsetof(SCurrentRAM_K47, DisplayTime));
static_assert(ContactTimeOutCode(1) == ModuleSetupField(1, offsetof(SModuleSetup_K47, AntiBounceDivisor)));
static_assert(ConversionFactor(1) == ModuleSetupField(1, offsetof(SModuleSetup_K47, PulsesPerM3)));
static_assert(PulseValue(1) == ModuleSetupField(1, offsetof(SModuleSetup_K47, M3PerPulse1000)));
static_assert(Qmin(1) == ModuleSetupField(1, offsetof(SModuleSetup_K47, Qmin)));
static_assert(Qmax(1) == ModuleSetupField(1, offsetof(SModuleSetup_K47, Qmax)));
static_assert(NoPressureSensor(1) == ModuleLimitsField(1, offsetof(SModuleLimits_K47, NoPressureSensor)));
static_assert(CalculationMethod(1) == ModuleLimitsField(1, offsetof(SModuleLimits_K47, Method)));
static_assert(Pmin(1) == ModuleLimitsField(1, offsetof(SModuleLimits_K47, Pmin)));
static_assert(Tmax(1) == ModuleLimitsField(1, offsetof(SModuleLimits_K47, Tmax)));
static_assert(DeferredXa(1) == ModuleLimitsField(1, offsetof(SModuleLimits_K47, DeferredXa)));
static_assert(DeferredDate(1) == ModuleLimitsField(1, offsetof(SModuleLimits_K47, DeferredMoment)));
static_assert(AlarmTemperature(1) == ModuleLimitsField(1, offsetof(SModuleLimits_K47, Ta)));
static_assert(VolumeWorking(1) == TotalsField(1, offsetof(SModuleTotals_K47, VolumeWorking)));
static_assert(VolumeStandardAlarm(1) == TotalsField(1, offsetof(SModuleTotals_K47, VolumeStandardAlarm)));
static_assert(WorkingFlow(1) == TotalsField(1, offsetof(SModuleTotals_K47, WorkingFlow)));
static_assert(OperatorEdits(1) == TotalsField(1, offsetof(SModuleTotals_K47, OperatorEdits)));
static_assert(AdminEdits(1) == TotalsField(1, offsetof(SModuleTotals_K47, AdminEdits)));
static_assert(ContactFlags(1) == TotalsField(1, offsetof(SModuleTotals_K47, Flags)));
static_assert(AlarmTime(1) == TotalsField(1, offsetof(SModuleTotals_K47, AlarmTime)));
static_assert(MeasurementErrors(1) == TotalsField(1, offsetof(SModuleTotals_K47, AlarmBitsA)));
static_assert(WorkTemperature(1) == StateField(1, offsetof(SModuleState_K47, Tw)));
static_assert(CurrentPressure(1) == StateField(1, offsetof(SModuleState_K47, Pn)));
static_assert(Compressibility(1) == StateField(1, offsetof(SModuleState_K47, K)));
static_assert(Xa(1) == StateField(1, offsetof(SModuleState_K47, Xa)));
static_assert(Density(1) == StateField(1, offsetof(SModuleState_K47, Ro)));
static_assert(PressureConstant(1) == StateField(1, offsetof(SModuleState_K47, Pa)));

// Reads a little-endian value of type T at a block offset; an offset whose
// value would pass the block's end reads as 0.
template <class T>
T Value(const SCurrentData& block, size_t offset) {
  T v{};
  if (offset <= sizeof(SCurrentData) && sizeof(T) <= sizeof(SCurrentData) - offset)
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(&block) + offset, sizeof(T));
  return v;
}

}  // namespace k47v4::cd
