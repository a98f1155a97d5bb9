#pragma once
// The K47 corrector's settings and live-value blocks as the configurator
// reads and writes them: packed little-endian byte images of the corrector's
// flash and RAM, stored unconverted. Firmware 4.xx (type 0x0B01) is described
// by the passport, the last-edit records, the alarm dates, the composition
// and the two RAM blocks; the older firmware (type 0x0701) by SSetupV3xx_K47.
//
// The RAM blocks are the same bytes the current-data block of the archive
// libraries carries (SCurrentData::RamData and ::Configuration); the asserts
// at the end keep the two descriptions in step.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// Flash 2732 + 372 x module. Its texts are taken out, not kept as an image.
struct SPassport_K47 {
  uint32_t SerialSensorPressure;  // factory number of the pressure sensor
  uint16_t DN;                    // pipeline diameter
  uint8_t Unused0[2];
  char NameObject[80];    // enterprise name
  char AddressObject[80]; // installation address
  char NameSupplier[20];  // supplier's representative
  char NameConsumer[20];  // consumer's representative
  char NameCounter[40];   // gas meter type
};
static_assert(sizeof(SPassport_K47) == 248);
static_assert(offsetof(SPassport_K47, NameObject) == 8);
static_assert(offsetof(SPassport_K47, AddressObject) == 88);
static_assert(offsetof(SPassport_K47, NameSupplier) == 168);
static_assert(offsetof(SPassport_K47, NameConsumer) == 188);
static_assert(offsetof(SPassport_K47, NameCounter) == 208);

// One last-edit record; five follow the passport in flash (record k at
// 2980 + 372 x module + 16 x k): density, Xa, Xy, administrator, operator.
struct SGasEditRec_K47 {
  uint32_t Moment;    // device seconds
  uint32_t NewValue;  // raw, decoded by the parameter code
  uint32_t OldValue;
  uint8_t Code;       // edit-log parameter code
  uint8_t Unused[3];
};
static_assert(sizeof(SGasEditRec_K47) == 16);
static_assert(offsetof(SGasEditRec_K47, Code) == 12);

// Flash 9768 + 280 x module: moments of the last alarm of each kind.
struct SEventDates_K47 {
  uint32_t Unused;
  uint32_t TemperatureAboveTmax;
  uint32_t TemperatureBelowTmin;
  uint32_t PressureAbovePmax;
  uint32_t PressureBelowPmin;
  uint32_t LowBattery;
  uint32_t FlowBelowQmin;
  uint32_t FlowAboveQmax;
  uint32_t TemperatureSensorFault;
  uint32_t PressureSensorFault;
};
static_assert(sizeof(SEventDates_K47) == 40);
static_assert(offsetof(SEventDates_K47, PressureSensorFault) == 36);

// Flash 3516 + 332 x module: 18 molar fractions (of 1) in the order of the
// composition grid.
struct SGasComposition_K47 {
  float Fraction[18];
};
static_assert(sizeof(SGasComposition_K47) == 72);

// Counter settings of one measuring module.
struct SModuleSetup_K47 {
  uint8_t Unused0;
  uint8_t ErrorWait;           // idle time on error
  uint16_t AntiBounceDivisor;  // contact filter 4096 / D Hz; 0: none
  float PulsesPerM3;           // 0: pulse value not set
  uint32_t M3PerPulse1000;     // m3 per pulse x 1000
  uint32_t Qmin;               // 0.001 m3/h
  uint32_t Qmax;               // 0.001 m3/h
  uint32_t PulseWaitTime;      // counter pulse wait time
};
static_assert(sizeof(SModuleSetup_K47) == 24);
static_assert(offsetof(SModuleSetup_K47, PulsesPerM3) == 4);
static_assert(offsetof(SModuleSetup_K47, M3PerPulse1000) == 8);
static_assert(offsetof(SModuleSetup_K47, PulseWaitTime) == 20);

// Limits, calculation method and deferred composition of one module.
struct SModuleLimits_K47 {
  uint8_t Unused0[2];
  uint8_t NoPressureSensor;   // non-zero: the constant pressure is used
  uint8_t Method;             // 0 NX19 mod., 1 GERG-91 mod., 2 AGA8-92DC
  float Pmin;                 // MPa
  float Pmax;
  float Tmin;                 // K
  float Tmax;
  float DeferredXa;           // %
  float DeferredXy;           // %
  float DeferredRo;           // kg/m3
  uint32_t DeferredMoment;    // device seconds; 0: none pending
  float Ta;                   // constant temperature, K
};
static_assert(sizeof(SModuleLimits_K47) == 40);
static_assert(offsetof(SModuleLimits_K47, Pmin) == 4);
static_assert(offsetof(SModuleLimits_K47, DeferredMoment) == 32);
static_assert(offsetof(SModuleLimits_K47, Ta) == 36);

// RAM 4608: the settings block (336 bytes are read, these 256 kept).
struct SSetupRAM_K47 {
  uint8_t Cycle;         // measurement cycle, s
  uint8_t ContractHour;  // 0..23
  float KT1[6];          // the module's KT is element m of the three tables summed
  float KT2[6];
  float KT3[6];
  float KP[2];
  float PmaxSensor[4];   // upper limit of the pressure sensor, MPa (elements 2, 3 unused)
  uint16_t ModeWord;     // k47mode bits
  uint8_t Unused100[2];
  uint16_t SetupWord2;   // bit 1: study mode of the installed object
  uint8_t Unused104[8];
  uint8_t ModuleCount;   // measuring modules, 1 or 2
  uint8_t Unused113;
  SModuleSetup_K47 Setup[2];
  SModuleLimits_K47 Limits[2];
  uint32_t SummerSwitch;  // device seconds; 0xFFFFFFFF: switching off
  uint32_t WinterSwitch;
  uint8_t Unused250[6];
};
static_assert(sizeof(SSetupRAM_K47) == 256);
static_assert(offsetof(SSetupRAM_K47, KT2) == 26);
static_assert(offsetof(SSetupRAM_K47, KT3) == 50);
static_assert(offsetof(SSetupRAM_K47, KP) == 74);
static_assert(offsetof(SSetupRAM_K47, PmaxSensor) == 82);
static_assert(offsetof(SSetupRAM_K47, ModeWord) == 98);
static_assert(offsetof(SSetupRAM_K47, SetupWord2) == 102);
static_assert(offsetof(SSetupRAM_K47, ModuleCount) == 112);
static_assert(offsetof(SSetupRAM_K47, Setup) == 114);
static_assert(offsetof(SSetupRAM_K47, Limits) == 162);
static_assert(offsetof(SSetupRAM_K47, SummerSwitch) == 242);
static_assert(offsetof(SSetupRAM_K47, WinterSwitch) == 246);

// Volumes, flow, edit counters and alarm bits of one module.
struct SModuleTotals_K47 {
  double VolumeWorking;        // m3, by the meter
  double VolumeTotal;          // meter plus the volume counted at Qmin
  double VolumeStandard;       // converted to standard conditions
  double VolumeWorkingAlarm;
  double VolumeStandardAlarm;
  uint32_t WorkingFlow;        // 0.001 m3/h
  uint16_t OperatorEdits;
  uint16_t AdminEdits;
  uint16_t Flags;              // k47flags bits
  uint8_t Unused50[56];
  uint32_t AlarmTime;          // s
  uint8_t Unused110[4];
  uint32_t TimeAboveQmax;      // s
  uint32_t TimeBelowQmin;      // s
  uint8_t AlarmBitsA;          // 0 pressure sensor, 1 temperature sensor, 2-3 P<Pmin, 4-5 T<Tmin, 6-7 P>Pmax
  uint8_t AlarmBitsB;          // 0-1 T>Tmax, 2 Q>Qmax, 7 Q<Qmin
  uint8_t Unused124[6];
};
static_assert(sizeof(SModuleTotals_K47) == 130);
static_assert(offsetof(SModuleTotals_K47, WorkingFlow) == 40);
static_assert(offsetof(SModuleTotals_K47, Flags) == 48);
static_assert(offsetof(SModuleTotals_K47, AlarmTime) == 106);
static_assert(offsetof(SModuleTotals_K47, TimeAboveQmax) == 114);
static_assert(offsetof(SModuleTotals_K47, AlarmBitsA) == 122);

// Measured and calculated values of one module.
struct SModuleState_K47 {
  float Tw;   // working temperature used in the conversion, K
  float Pw;   // working pressure used in the conversion, MPa
  float Pn;   // measured pressure, MPa
  float Tn;   // measured temperature, K
  float Cf;   // correction factor
  float K;    // compressibility factor
  uint8_t Unused24[12];
  uint32_t TimePressureSensorFault;
  uint32_t TimeTemperatureSensorFault;
  uint32_t TimeAboveTmax;
  uint32_t TimeBelowTmin;
  uint32_t TimeAbovePmax;
  uint32_t TimeBelowPmin;
  float Xa;   // %
  float Xy;   // %
  float Ro;   // kg/m3
  float Pa;   // constant pressure, MPa
};
static_assert(sizeof(SModuleState_K47) == 76);
static_assert(offsetof(SModuleState_K47, TimePressureSensorFault) == 36);
static_assert(offsetof(SModuleState_K47, Xa) == 60);
static_assert(offsetof(SModuleState_K47, Pa) == 72);

// RAM 584: the live values.
struct SCurrentRAM_K47 {
  uint32_t Clock;         // device seconds
  uint32_t WorkingTime;   // s
  uint32_t DisplayTime;   // s
  SModuleTotals_K47 Totals[2];
  SModuleState_K47 State[2];
  uint8_t Unused424[40];
  uint8_t NetAddress;
  uint8_t Unused465[113];
};
static_assert(sizeof(SCurrentRAM_K47) == 578);
static_assert(offsetof(SCurrentRAM_K47, Totals) == 12);
static_assert(offsetof(SCurrentRAM_K47, State) == 272);
static_assert(offsetof(SCurrentRAM_K47, NetAddress) == 464);

// A volume of the older firmware: whole cubic metres and thousandths.
struct SVolumeV3xx_K47 {
  uint32_t Whole;
  uint16_t Thousandths;  // 0..999
};
static_assert(sizeof(SVolumeV3xx_K47) == 6);

// RAM 512..873 of a type 0x0701 corrector (one module).
struct SSetupV3xx_K47 {
  uint32_t Clock;
  uint32_t WorkingTime;
  uint32_t DisplayTime;
  SVolumeV3xx_K47 VolumeWorking;
  SVolumeV3xx_K47 VolumeTotal;
  SVolumeV3xx_K47 VolumeStandard;
  SVolumeV3xx_K47 VolumeWorkingAlarm;
  SVolumeV3xx_K47 VolumeStandardAlarm;
  float Tw;
  float Pw;
  float Ta;
  float Pa;
  uint32_t WorkingFlow;     // 0.001 m3/h
  float Xa;
  float Xy;
  float Ro;
  float Cf;
  uint32_t PulseValue1000;  // m3 per pulse x 1000; 0: not set
  uint32_t Qmin;
  uint32_t Qmax;
  float Pmin;
  float Pmax;
  float Tmin;
  float Tmax;
  float K2;                 // temperature sensor factors
  float K1;
  float A;                  // pressure sensor factors
  float B;
  float C;
  uint8_t AlarmBitsA;
  uint8_t AlarmBitsB;
  uint16_t OperatorEdits;
  uint16_t AdminEdits;
  float K;
  uint8_t Unused136[4];
  uint32_t DeferredMoment;
  float DeferredXa;
  float DeferredXy;
  float DeferredRo;
  uint8_t UserLogInterval;  // minutes
  uint8_t NetAddress;
  uint8_t Cycle;
  uint8_t Unused159;
  uint8_t ContractHour;
  uint8_t Unused161;
  uint8_t Flags;            // bits 0-2 as SModuleTotals_K47::Flags
  uint8_t Unused163;
  uint32_t AlarmTime;
  uint8_t Unused168[12];
  uint32_t TimePressureSensorFault;
  uint32_t TimeTemperatureSensorFault;
  uint32_t TimeAboveQmax;
  uint32_t TimeBelowQmin;
  uint32_t TimeAboveTmax;
  uint32_t TimeBelowTmin;
  uint32_t TimeAbovePmax;
  uint32_t TimeBelowPmin;
  uint32_t SummerSwitch;
  uint32_t WinterSwitch;
  uint8_t Unused220[100];
  uint16_t AdcErrors;
  float PnMeasured;
  float TnMeasured;
  uint8_t Unused330[28];
  uint32_t FlashState;
};
static_assert(sizeof(SSetupV3xx_K47) == 362);
static_assert(offsetof(SSetupV3xx_K47, VolumeWorking) == 12);
static_assert(offsetof(SSetupV3xx_K47, VolumeStandardAlarm) == 36);
static_assert(offsetof(SSetupV3xx_K47, Tw) == 42);
static_assert(offsetof(SSetupV3xx_K47, PulseValue1000) == 78);
static_assert(offsetof(SSetupV3xx_K47, Tmax) == 102);
static_assert(offsetof(SSetupV3xx_K47, C) == 122);
static_assert(offsetof(SSetupV3xx_K47, AlarmBitsA) == 126);
static_assert(offsetof(SSetupV3xx_K47, K) == 132);
static_assert(offsetof(SSetupV3xx_K47, DeferredMoment) == 140);
static_assert(offsetof(SSetupV3xx_K47, UserLogInterval) == 156);
static_assert(offsetof(SSetupV3xx_K47, ContractHour) == 160);
static_assert(offsetof(SSetupV3xx_K47, Flags) == 162);
static_assert(offsetof(SSetupV3xx_K47, AlarmTime) == 164);
static_assert(offsetof(SSetupV3xx_K47, TimePressureSensorFault) == 180);
static_assert(offsetof(SSetupV3xx_K47, SummerSwitch) == 212);
static_assert(offsetof(SSetupV3xx_K47, AdcErrors) == 320);
static_assert(offsetof(SSetupV3xx_K47, PnMeasured) == 322);
static_assert(offsetof(SSetupV3xx_K47, FlashState) == 358);

#pragma pack(pop)

// Bits of SSetupRAM_K47::ModeWord.
namespace k47mode {
constexpr uint16_t kWrittenWithWord = 0x0001;
constexpr uint16_t kAdminProtectedOnly = 0x0002;
constexpr uint16_t kOperatorProtectedOnly = 0x0004;
constexpr uint16_t kNoRemotePassword = 0x0008;
constexpr uint16_t kRemoteStartsDisplay = 0x0010;
constexpr uint16_t kUnnamed0020 = 0x0020;
constexpr uint16_t kAlarmUseLimits = 0x0040;
constexpr uint16_t kAlarmUseConstants = 0x0080;
constexpr uint16_t kNoMethodTemperatureRange = 0x0100;
constexpr uint16_t kAlarmArchiveCheck = 0x0200;
constexpr uint16_t kNoMethodPressureRange = 0x0400;
constexpr uint16_t kNoKeyPassword = 0x0800;
constexpr uint16_t kAdcOff = 0x1000;
constexpr uint16_t kSystem = 0x2000;
constexpr uint16_t kReserved = 0x4000;
constexpr uint16_t kCheck = 0x8000;
// The bits a settings write clears before it sets the chosen ones.
constexpr uint16_t kClearedOnWrite = kReserved | kCheck;
}  // namespace k47mode

// Bits of SModuleTotals_K47::Flags (and SSetupV3xx_K47::Flags, bits 0-2).
namespace k47flags {
constexpr uint16_t kContactNormallyOpen = 0x0001;
constexpr uint16_t kShowKelvin = 0x0002;
constexpr uint16_t kShowMPa = 0x0004;
constexpr uint16_t kQminNotLogged = 0x0008;
}  // namespace k47flags

// Where the configurator reads the blocks.
namespace k47blocks {
constexpr uint32_t PassportAddress(int m) { return 2732 + 372 * uint32_t(m); }
constexpr uint32_t EditRecordAddress(int m, int k) { return 2980 + 372 * uint32_t(m) + 16 * uint32_t(k); }
constexpr uint32_t CompositionAddress(int m) { return 3516 + 332 * uint32_t(m); }
constexpr uint32_t EventDatesAddress(int m) { return 9768 + 280 * uint32_t(m); }
constexpr uint16_t kSetupRamAddress = 4608;
constexpr uint16_t kSetupRamReadLength = 336;  // read, of which the block keeps 256
constexpr uint16_t kCurrentRamAddress = 584;
constexpr uint16_t kSetupV3xxAddress = 512;
constexpr uint16_t kSetupV3xxHalf = 181;       // read in two halves, at 512 and 693

// Where an accepted write of a device variable lands in the RAM blocks.
struct VariablePlace {
  enum Block : uint8_t { kNone, kSetupRam, kCurrentRam } block = kNone;
  uint16_t offset = 0;  // within the block
  uint8_t width = 0;    // bytes of the field
  uint16_t bit = 0;     // a flag bit (width 2): set when the value is non-zero
};
// The field of variable `variable` for module `module` (0 or 1); kNone for a
// variable no RAM block holds (texts, passwords, presets, the clock...).
VariablePlace PlaceOfVariable(uint8_t variable, int module);

// Stores an accepted write into the RAM images, so that a repeated write of
// unchanged values finds nothing to send: the value's bytes at the
// variable's place (cut to the field, zero-filled when short); a flag
// variable sets its bit when the value is non-zero and clears it otherwise.
// The pulse factor (15) and the m3-per-pulse value (78) also set each other's
// field: 1000 / factor with the fraction cut off, and 1000 / value.
// False, and nothing changed, for a variable no RAM block holds.
bool StoreVariable(SSetupRAM_K47& setup, SCurrentRAM_K47& current, int module, uint8_t variable,
                   const void* value, size_t length);
}  // namespace k47blocks
