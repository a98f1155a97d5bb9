#pragma once
// TZerEdeQZ_6x6_2618: the R80M meters of the 2618 hardware. The whole meter
// command set again, on FlashAddressMap2618 and on a state and events of its
// own (they hide the inherited ones of the same names), with rings of 2160
// hourly and 1100 daily records for the V2 Long and DLong reads, the
// extended pointer table and the EVh block. The FIFO operations inherited
// from TNetVQ_FIFO keep acting on the inherited meter state.
#include <cstdint>
#include <functional>

#include "link/r80/NetVQ_FIFO.h"
#include "link/r80/R80MeterCommands.h"

class TZerEdeQZ_6x6_2618 : public R80MeterCommands<TNetVQ_FIFO, R80Meter2618Layout> {
 public:
  // Also copies FlashAddressMap2618 entries 176/177 into 174/175, for every
  // user of that table (the logger's log reads among them).
  explicit TZerEdeQZ_6x6_2618(void* Owner = nullptr);

  static constexpr uint32_t kHourRecords2618 = 2160;
  static constexpr uint32_t kDayRecords2618 = 1100;

  // The 47-word pointer table (94 bytes at entry 2); the argument is not used.
  void GetPointerRAM_2618(int unused = 0);
  // 48 bytes of RAM at pointer-table word 15.
  void GetEVh();
  void ReadArhiveV22618(uint32_t address, uint8_t length, uint8_t width) { SendArchiveRead(address, length, width); }
  void TestArhiveV22618(uint8_t a, uint32_t b, uint16_t c) { SendArchiveTest(a, b, c); }
  // V2 rings of the 2618 size; the start never skips a record.
  void GetArrayHourLongV22618(unsigned base, unsigned last, int width, int count);
  void GetArrayDayLongV22618(unsigned base, unsigned last, int width, int count);
  void GetArrayHourDLongV22618(unsigned base, unsigned last, int width, int count);
  void GetArrayDayDLongV22618(unsigned base, unsigned last, int width, int count);

  // The meter-sized Long/DLong V2 reads are not redefined here: these names
  // run the inherited meter operations.
  using TZerEdeQZ_6x6::GetArrayDayDLongV2;
  using TZerEdeQZ_6x6::GetArrayDayLongV2;
  using TZerEdeQZ_6x6::GetArrayHourDLongV2;
  using TZerEdeQZ_6x6::GetArrayHourLongV2;

  std::function<void(SPointerRAM_2618* Pointers)> OnPointerRAM_2618;
  std::function<void(int32_t* Arrray)> OnReceiveEVh;

  SPointerRAM_2618 PointerRAM_2618{};
  int32_t EVhBlock[12]{};
};
