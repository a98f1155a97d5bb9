/*
 * Keeps the RAM images of the corrector in step with accepted writes. PlaceOfVariable turns a
 * variable number and module into a block, byte offset and width, or into a flag bit.
 * StoreVariable writes the value there and, for the two forms of the pulse factor, recomputes the
 * partner field. The offsets come from the packed structs, so a layout change there moves the
 * places too.
 */
#include "link/k47/K47CorrectorBlocks.h"

#include <algorithm>
#include <cstring>

namespace k47blocks {

namespace {
constexpr uint16_t kSetup = offsetof(SSetupRAM_K47, Setup);
constexpr uint16_t kLimits = offsetof(SSetupRAM_K47, Limits);
constexpr uint16_t kTotals = offsetof(SCurrentRAM_K47, Totals);
constexpr uint16_t kState = offsetof(SCurrentRAM_K47, State);

VariablePlace Setup(uint16_t offset, uint8_t width) { return {VariablePlace::kSetupRam, offset, width, 0}; }
VariablePlace Current(uint16_t offset, uint8_t width) { return {VariablePlace::kCurrentRam, offset, width, 0}; }
VariablePlace FlagBit(uint16_t offset, uint16_t bit) { return {VariablePlace::kCurrentRam, offset, 2, bit}; }
}  // namespace

// A per-module offset is the array's start plus module times record size plus the field: variable
// 15 of module 1 lies at 114 + 24 + 4 = 142 in the settings block.
VariablePlace PlaceOfVariable(uint8_t variable, int module) {
  // The images hold two module records. StoreVariable also relies on this check when it indexes
  // Setup by module.
  if (module < 0 || module > 1) return {};
  const uint16_t m = static_cast<uint16_t>(module);
  const uint16_t setup = kSetup + m * sizeof(SModuleSetup_K47);
  const uint16_t limits = kLimits + m * sizeof(SModuleLimits_K47);
  const uint16_t totals = kTotals + m * sizeof(SModuleTotals_K47);
  const uint16_t state = kState + m * sizeof(SModuleState_K47);
  switch (variable) {
    case 15: return Setup(setup + offsetof(SModuleSetup_K47, PulsesPerM3), 4);
    // Variables 16, 46, 47 and 63 share one 16-bit word per module, at 12 + 130 + 48 = 190 for
    // module 1, and differ only in the bit.
    case 16: return FlagBit(totals + offsetof(SModuleTotals_K47, Flags), k47flags::kContactNormallyOpen);
    case 17: return Setup(setup + offsetof(SModuleSetup_K47, Qmin), 4);
    case 18: return Setup(setup + offsetof(SModuleSetup_K47, Qmax), 4);
    case 19: return Setup(limits + offsetof(SModuleLimits_K47, Pmin), 4);
    case 20: return Setup(limits + offsetof(SModuleLimits_K47, Pmax), 4);
    case 21: return Setup(limits + offsetof(SModuleLimits_K47, Tmin), 4);
    case 22: return Setup(limits + offsetof(SModuleLimits_K47, Tmax), 4);
    // Device-wide fields like this one give the same place for either module.
    case 23: return Setup(offsetof(SSetupRAM_K47, Cycle), 1);
    case 24:
    // Two variable numbers lead to the same method byte, so a write of either replaces the other's
    // value.
    case 82: return Setup(limits + offsetof(SModuleLimits_K47, Method), 1);
    case 25: return Setup(offsetof(SSetupRAM_K47, ContractHour), 1);
    case 27: return Current(state + offsetof(SModuleState_K47, Xa), 4);
    case 28: return Current(state + offsetof(SModuleState_K47, Xy), 4);
    case 29: return Current(state + offsetof(SModuleState_K47, Ro), 4);
    case 33: return Current(state + offsetof(SModuleState_K47, Pa), 4);
    case 34: return Setup(limits + offsetof(SModuleLimits_K47, Ta), 4);
    case 38: return Setup(limits + offsetof(SModuleLimits_K47, DeferredMoment), 4);
    case 39: return Setup(limits + offsetof(SModuleLimits_K47, DeferredXa), 4);
    case 40: return Setup(limits + offsetof(SModuleLimits_K47, DeferredXy), 4);
    case 41: return Setup(limits + offsetof(SModuleLimits_K47, DeferredRo), 4);
    case 42: return Setup(offsetof(SSetupRAM_K47, SummerSwitch), 4);
    case 43: return Setup(offsetof(SSetupRAM_K47, WinterSwitch), 4);
    case 46: return FlagBit(totals + offsetof(SModuleTotals_K47, Flags), k47flags::kShowKelvin);
    case 47: return FlagBit(totals + offsetof(SModuleTotals_K47, Flags), k47flags::kShowMPa);
    case 48: return Setup(offsetof(SSetupRAM_K47, ModeWord), 2);
    case 50: return Current(offsetof(SCurrentRAM_K47, NetAddress), 1);
    case 63: return FlagBit(totals + offsetof(SModuleTotals_K47, Flags), k47flags::kQminNotLogged);
    case 65: return Setup(setup + offsetof(SModuleSetup_K47, PulseWaitTime), 4);
    case 72: return Setup(setup + offsetof(SModuleSetup_K47, ErrorWait), 1);
    case 73: return Setup(setup + offsetof(SModuleSetup_K47, AntiBounceDivisor), 2);
    case 78: return Setup(setup + offsetof(SModuleSetup_K47, M3PerPulse1000), 4);
    // One float per module: offset 82 for module 0 and 86 for module 1.
    case 84: return Setup(offsetof(SSetupRAM_K47, PmaxSensor) + 4 * m, 4);
    case 88: return Setup(offsetof(SSetupRAM_K47, SetupWord2), 2);
    default: return {};
  }
}

}  // namespace k47blocks

namespace k47blocks {

namespace {
// m3 per pulse x 1000 of a pulse factor, its fraction cut off; 0 when unset.
uint32_t Thousandths(double pulsesPerM3) {
  // The negated test also turns away NaN, which a plain comparison with <= 0 would let through.
  if (!(pulsesPerM3 > 0)) return 0;
  const double v = 1000.0 / pulsesPerM3;
  // A tiny factor gives a quotient beyond 32 bits, whose conversion would be undefined, so it is
  // held at the maximum.
  return v >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(v);
}
}  // namespace

bool StoreVariable(SSetupRAM_K47& setup, SCurrentRAM_K47& current, int module, uint8_t variable,
                   const void* value, size_t length) {
  const VariablePlace place = PlaceOfVariable(variable, module);
  if (place.block == VariablePlace::kNone) return false;
  uint8_t* base = place.block == VariablePlace::kSetupRam ? reinterpret_cast<uint8_t*>(&setup)
                                                           : reinterpret_cast<uint8_t*>(&current);
  // Eight bytes cover the widest field, which is 4. A null or short value leaves zeros here, so a
  // null value clears the field or flag.
  uint8_t bytes[8] = {};
  if (value) std::memcpy(bytes, value, std::min(length, sizeof bytes));
  if (place.bit) {
    bool on = false;
    // Looks at up to eight supplied bytes, not just the two of the flag word, so 00 00 01 00 still
    // counts as on.
    for (size_t i = 0; i < std::min(length, sizeof bytes); ++i) on = on || bytes[i] != 0;
    uint16_t word;
    std::memcpy(&word, base + place.offset, 2);
    // The other flags of the word are kept: 0x0005 with bit 0x0002 switched on becomes 0x0007, and
    // switched off again 0x0005.
    word = on ? uint16_t(word | place.bit) : uint16_t(word & ~place.bit);
    std::memcpy(base + place.offset, &word, 2);
    return true;
  }
  std::memcpy(base + place.offset, bytes, place.width);
  SModuleSetup_K47& s = setup.Setup[module];
  if (variable == 15) {
    // A factor of 3 gives 333 here, while writing 333 as variable 78 gives a factor of about
    // 3.003, so the pair does not convert back exactly. Zero in one sets the other to zero.
    s.M3PerPulse1000 = Thousandths(s.PulsesPerM3);
  } else if (variable == 78) {
    s.PulsesPerM3 = s.M3PerPulse1000 ? static_cast<float>(1000.0 / s.M3PerPulse1000) : 0.0f;
  }
  return true;
}

}  // namespace k47blocks
