#pragma once
// TZerEdeQZ_K470701: a K47 corrector of the older generation (07.01) read
// directly. Its records are read with the common RAM and large-flash reads,
// and every answer is the bytes its read asked: the frames name no command,
// so a good frame of another length on the line (the late answer of an
// earlier read of another size, the identification's 14 bytes) is another
// request's answer, and the protocol is told not to take it for this read's.
#include <cstdint>

#include "link/protocol/ZerEdeQZ.h"

class TZerEdeQZ_K470701 : public TZerEdeQZ {
 public:
  explicit TZerEdeQZ_K470701(void* Owner = nullptr);

  // ReadRAM and ReadFlashLarge whose answer is `count` data bytes.
  void ReadRecordRAM(uint16_t address, uint8_t count);
  void ReadRecordFlash(uint32_t address, uint8_t count);
};
