#pragma once
// The flash address maps of the R80M protocol classes: process-wide tables of
// 178 flash addresses. Each deliverable links its own copy of this unit and
// so has its own pair of tables, as the meter classes expect. The maps are
// written only by SetFlashAddress / SetFlashAddressDefault (and by the 2618
// constructor), while no read that depends on them runs.
#include <array>
#include <cstdint>

#include "link/r80/R80Records.h"

constexpr int kFlashMapEntries = 178;
using TFlashAddressMap = std::array<uint32_t, kFlashMapEntries>;

// Entries the classes read themselves.
namespace flashmap {
constexpr int kPointerTable = 2;
constexpr int kEditCheckArea = 26;
constexpr int kDaySumArea = 27;
constexpr int kAllSumArea = 28;
constexpr int kArchiveCounters = 30;
constexpr int kErrorLog = 174;
constexpr int kEditLog = 175;
constexpr int kErrorLog2618 = 176;
constexpr int kEditLog2618 = 177;
}  // namespace flashmap

// Shared by every TZerEdeQZ_6x6 and TNetVQ_FIFO object.
extern TFlashAddressMap FlashAddressMap;
// Shared by every TZerEdeQZ_6x6_2618 object and the logger's log reads.
extern TFlashAddressMap FlashAddressMap2618;

// The table as it stands at program start.
const TFlashAddressMap& DefaultFlashAddresses();

// Restores entries 0..28 and 30..lastEntry; entry 29 and the entries above
// lastEntry keep their values.
void RestoreFlashAddresses(TFlashAddressMap& map, int lastEntry);

// Fills the area entries from the meter's layout record; entry 3 takes the
// base offset. The two u16 log areas (plus the base offset) go to
// errorEntry and editEntry. Entries not named keep their values.
void FillFlashAddresses(TFlashAddressMap& map, const SDevR80& dev, int errorEntry, int editEntry);
