#include "link/k47/ZerEdeQZ_K470701.h"

TZerEdeQZ_K470701::TZerEdeQZ_K470701(void* Owner) : TZerEdeQZ(Owner) {}

void TZerEdeQZ_K470701::ReadRecordRAM(uint16_t address, uint8_t count) {
  ReadRAM(address, count);
  AnswerLength = count;
}

void TZerEdeQZ_K470701::ReadRecordFlash(uint32_t address, uint8_t count) {
  ReadFlashLarge(address, count);
  AnswerLength = count;
}
