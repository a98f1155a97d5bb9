#include "link/k47/ZerEdeQZ_LK47_08_01.h"

#include <algorithm>
#include <cstring>

#include "link/k47/K47v4Reads.h"

namespace {
constexpr uint8_t kModuleCountCommand = 0x80;
constexpr uint8_t kModuleInfoCommand = 0x81;
constexpr uint8_t kDataAnswerHeader = 2;
}  // namespace

TZerEdeQZ_LK47_08_01::TZerEdeQZ_LK47_08_01(void* Owner) : TZerEdeQZ(Owner) {}

TZerEdeQZ_LK47_08_01::~TZerEdeQZ_LK47_08_01() = default;

void TZerEdeQZ_LK47_08_01::StartVarRequest(uint8_t code, const uint8_t* parameter, int count,
                                           void (TZerEdeQZ_LK47_08_01::*step)(int16_t, char*)) {
  if (!BuildFrame(SlaveNetAddress, code, parameter, count)) return;
  OnVarReceiveExecuted = [this, step](int16_t Length, char* Buffer) { (this->*step)(Length, Buffer); };
  StartRequest(kDataAnswerHeader, [this](uint8_t* packet) { VarReceivedData(packet); });
}

void TZerEdeQZ_LK47_08_01::ReadModuleCouter() {
  StartVarRequest(kModuleCountCommand, nullptr, 0, &TZerEdeQZ_LK47_08_01::ReceivedModuleCounter);
}

void TZerEdeQZ_LK47_08_01::ReadModuleInfoRAM(uint8_t Module) {
  StartVarRequest(kModuleInfoCommand, &Module, 1, &TZerEdeQZ_LK47_08_01::ReceivedInfoRAM);
}

void TZerEdeQZ_LK47_08_01::ReceivedModuleCounter(int16_t Length, char* Buffer) {
  // An answer without data bytes tells of no modules.
  const int32_t count = Length >= 1 ? int32_t(static_cast<int8_t>(Buffer[0])) : 0;
  FireEvent(OnReceiveModuleCounter, count);
}

void TZerEdeQZ_LK47_08_01::ReceivedInfoRAM(int16_t Length, char* Buffer) {
  SModuleInfoRAMOld info{};
  const size_t n = Length <= 0 ? 0 : std::min<size_t>(size_t(Length), sizeof info);
  if (n) std::memcpy(&info, Buffer, n);
  FireEvent(OnReceiveInfoRAM, &info);
}
