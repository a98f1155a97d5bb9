#include "link/k47/ZerEdeQZ_LK47_08_01.h"

#include <cstring>

#include "link/k47/K47v4Reads.h"

namespace {
constexpr uint8_t kModuleCountCommand = 0x80;
constexpr uint8_t kModuleInfoCommand = 0x81;
constexpr uint8_t kDataAnswerHeader = 2;
constexpr int kModuleCountLength = 1;
}  // namespace

TZerEdeQZ_LK47_08_01::TZerEdeQZ_LK47_08_01(void* Owner) : TZerEdeQZ(Owner) {}

TZerEdeQZ_LK47_08_01::~TZerEdeQZ_LK47_08_01() = default;

void TZerEdeQZ_LK47_08_01::StartVarRequest(uint8_t code, const uint8_t* parameter, int count, int answerLength,
                                           void (TZerEdeQZ_LK47_08_01::*step)(int16_t, char*)) {
  if (!BuildFrame(SlaveNetAddress, code, parameter, count)) return;
  OnVarReceiveExecuted = [this, step](int16_t Length, char* Buffer) { (this->*step)(Length, Buffer); };
  StartRequest(kDataAnswerHeader, [this](uint8_t* packet) { VarReceivedData(packet); });
  // The frame carries no command: its length tells its request. A late copy
  // of the count (one byte) on the module-information request, or of a
  // module's information on the count, is no answer of it.
  AnswerLength = answerLength;
}

void TZerEdeQZ_LK47_08_01::ReadModuleCouter() {
  StartVarRequest(kModuleCountCommand, nullptr, 0, kModuleCountLength, &TZerEdeQZ_LK47_08_01::ReceivedModuleCounter);
}

void TZerEdeQZ_LK47_08_01::ReadModuleInfoRAM(uint8_t Module) {
  StartVarRequest(kModuleInfoCommand, &Module, 1, int(sizeof(SModuleInfoRAMOld)),
                  &TZerEdeQZ_LK47_08_01::ReceivedInfoRAM);
}

void TZerEdeQZ_LK47_08_01::ReadImage(uint32_t address, uint8_t count) {
  ReadFlashLarge(address, count);
  AnswerLength = count;
}

void TZerEdeQZ_LK47_08_01::ReceivedModuleCounter(int16_t Length, char* Buffer) {
  if (Length != kModuleCountLength) return;  // never: the link waits for one of this length
  FireEvent(OnReceiveModuleCounter, int32_t(static_cast<int8_t>(Buffer[0])));
}

void TZerEdeQZ_LK47_08_01::ReceivedInfoRAM(int16_t Length, char* Buffer) {
  SModuleInfoRAMOld info{};
  if (size_t(Length) != sizeof info) return;  // never: the link waits for one of this length
  std::memcpy(&info, Buffer, sizeof info);
  FireEvent(OnReceiveInfoRAM, &info);
}
