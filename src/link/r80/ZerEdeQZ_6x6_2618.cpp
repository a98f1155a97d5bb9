/*
 * Points the shared meter command set at the 2618 tables and sizes. Construction first redirects
 * the two log entries of the process-wide flash map; after that each read hands its place and size
 * to the inherited block or ring reads, and the block reads fire their event once the image is in.
 */
#include "link/r80/ZerEdeQZ_6x6_2618.h"

TZerEdeQZ_6x6_2618::TZerEdeQZ_6x6_2618(void* Owner)
    : R80MeterCommands<TNetVQ_FIFO, R80Meter2618Layout>(Owner) {
  FlashAddressMap2618[flashmap::kErrorLog] = FlashAddressMap2618[flashmap::kErrorLog2618];
  FlashAddressMap2618[flashmap::kEditLog] = FlashAddressMap2618[flashmap::kEditLog2618];
}

void TZerEdeQZ_6x6_2618::GetPointerRAM_2618(int) {
  Read(BlockReadRun::kFlash, &PointerRAM_2618, sizeof PointerRAM_2618, {{Map()[flashmap::kPointerTable], 94, 0}},
       [this](size_t) { Fire(OnPointerRAM_2618, &PointerRAM_2618); });
}

void TZerEdeQZ_6x6_2618::GetEVh() {
  // The address is word 15 of the pointer table, so that table has to be read first; 48 bytes fill
  // the twelve 32-bit words of EVhBlock.
  Read(BlockReadRun::kRam, EVhBlock, sizeof EVhBlock, {{Ptr(15), 48, 0}},
       [this](size_t) { Fire(OnReceiveEVh, EVhBlock); });
}

void TZerEdeQZ_6x6_2618::GetArrayHourLongV22618(unsigned base, unsigned last, int width, int count) {
  ReadV2(Kind::HourLong, kHourRecords2618, 4, false, base, last, width, count);
}

void TZerEdeQZ_6x6_2618::GetArrayDayLongV22618(unsigned base, unsigned last, int width, int count) {
  ReadV2(Kind::DayLong, kDayRecords2618, 4, false, base, last, width, count);
}

void TZerEdeQZ_6x6_2618::GetArrayHourDLongV22618(unsigned base, unsigned last, int width, int count) {
  ReadV2(Kind::HourDLong, kHourRecords2618, 8, false, base, last, width, count);
}

void TZerEdeQZ_6x6_2618::GetArrayDayDLongV22618(unsigned base, unsigned last, int width, int count) {
  ReadV2(Kind::DayDLong, kDayRecords2618, 8, false, base, last, width, count);
}
