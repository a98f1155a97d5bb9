#pragma once
// The requests that assemble one module's SCurrentData, in the order the
// corrector is asked, and where each answer lands in the block.
#include <cstdint>

#include "link/k47/K47v4BlockRead.h"

namespace k47v4 {

// Where the assembly takes its pieces from.
struct CurrentDataSources {
  uint32_t deviceInfo = 0;     // the module's SDeviceInfo_K47v4xx (flash)
  Memory areaMemory = Memory::Ram;
  uint32_t ramData = 0;        // start of the RAM information area (336 bytes read)
  uint32_t configuration = 0;  // start of the configuration area (578 bytes)
  uint32_t alarmDates = 0;     // the module's 40 bytes of alarm dates (flash)
  const char* ramDataClose = " ) ";  // end of the RAM-data progress text
};

// The corrector itself: texts and edits at 2720 + 372 x module, areas in RAM
// at 4608 and 584, alarm dates at 9768 + 280 x module.
CurrentDataSources DirectCurrentDataSources(int module);
// A module image at `base` in an adapter's flash.
CurrentDataSources ImageCurrentDataSources(int module, uint32_t base);

// 43 requests: 7 text and number steps, 11 + 19 area pieces of 32 bytes (the
// last shorter), 5 edit steps and the alarm dates.
PiecePlan CurrentDataPlan(const CurrentDataSources& sources);

}  // namespace k47v4
