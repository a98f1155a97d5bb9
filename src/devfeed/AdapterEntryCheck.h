#pragma once
// Whether an adapter entry can be sound before anything of it is read or
// registered. An entry the adapter has not finished copying, an erased or
// garbage copy (every byte 0xFF, or random bytes) would otherwise register a
// folder named after garbage and send the log reads through rings of up to
// four thousand million records: the walk would never reach the next entry.
#include <cstdint>
#include <string>

#include "link/k47/K47v4LogRing.h"
#include "link/k47/K47v4Records.h"
#include "link/protocol/ModuleInfoRAM.h"

namespace devfeed {

enum class TEntryFault {
  None,
  ReadNotDone,     // the adapter is still copying the corrector
  ErasedIdentity,  // serial number or identifier erased (all ones)
  RingOutside,     // a ring's slots lie outside the image or on another ring
  CounterOutside,  // the copy counts more records than the corrector wrote
};

struct TEntryVerdict {
  TEntryFault fault = TEntryFault::None;
  k47v4::LogKind log = k47v4::LogKind::Hour;  // the ring at fault
  bool Sound() const { return fault == TEntryFault::None; }
};

// The entry's module information alone: unfinished or erased.
TEntryVerdict CheckModuleInfo(const SModuleInfoRAM& info);

// A K47 V4 image at `flashBase`: the identity of its first module's device
// information, and each ring the update will read (`modules` 1 or 2) of
// `merged` (the adapter's counters and ring places, the corrector's sizes)
// against `corrector` (the corrector's own block): every ring lies after the
// image's fixed part, inside the 32-bit flash and on no other ring, and
// holds no more records than the corrector wrote. A ring of no slots holds
// nothing and is sound.
TEntryVerdict CheckImage(const SDeviceInfo_K47v4xx& first, const SLOGinFlash_K47v4xx& merged,
                         const SLOGinFlash_K47v4xx& corrector, uint32_t flashBase, int modules);

// What is wrong, in the library's language (LangText): "the adapter has not
// finished reading it", ... naming the ring where one is at fault.
std::string EntryFaultText(const TEntryVerdict& verdict);

}  // namespace devfeed
