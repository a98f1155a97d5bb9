#pragma once
// What an adapter or logger tells about one of its modules (the corrector it
// collected): identity, and where the module's memory image begins in the
// adapter's flash.
#include <cstddef>
#include <cstdint>

#include "link/k47/K47v4Records.h"

#pragma pack(push, 1)

struct SModuleInfoRAM {
  uint16_t TypeDevice;
  uint16_t VersionDevice;  // firmware version x 100
  uint32_t IDDevice;
  uint32_t SerialDevice;
  uint16_t ConditionDevice;
  uint32_t pFlash;       // start of the module's image in the adapter's flash
  uint8_t ReadNotDone;   // nonzero while the adapter is still reading the corrector
  uint8_t NetAddress;    // the corrector's network address
};

#pragma pack(pop)

static_assert(sizeof(SModuleInfoRAM) == 20);
static_assert(offsetof(SModuleInfoRAM, pFlash) == 14);

// The 08.01 logger hands out the same 20 bytes under this name.
using SModuleInfoRAMOld = SModuleInfoRAM;

// Layout of one K47 V4 module image in an adapter's flash, offsets from the
// module's pFlash.
namespace k47v4::image {

constexpr uint32_t AdapterPointers = 0;     // SLOGinFlash_K47v4xx, ring addresses relative to pFlash
constexpr uint32_t CorrectorPointers = 92;  // the corrector's own SLOGinFlash_K47v4xx
constexpr uint32_t Configuration = 184;     // 578 bytes
constexpr uint32_t Info1 = 762;             // SF149_K47v4xx
constexpr uint32_t DeviceInfo = 3118;       // 2 x SDeviceInfo_K47v4xx
constexpr uint32_t AlarmDates = 4766;       // + 280 x module, 40 bytes
constexpr uint32_t DeviceInfoAt(int module) {
  return DeviceInfo + uint32_t(sizeof(SDeviceInfo_K47v4xx)) * uint32_t(module);
}
constexpr uint32_t AlarmDatesAt(int module) { return AlarmDates + 280u * uint32_t(module); }

}  // namespace k47v4::image
