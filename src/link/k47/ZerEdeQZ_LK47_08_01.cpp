#include "link/k47/ZerEdeQZ_LK47_08_01.h"

#include <cstring>

#include "link/k47/K47v4Reads.h"
#include "link/protocol/AnswerTable.h"

namespace {
constexpr uint8_t kModuleCountCommand = 0x80;
constexpr uint8_t kModuleInfoCommand = 0x81;
constexpr uint8_t kDataAnswerHeader = 2;
constexpr int kModuleCountLength = 1;

// The logger's data answers; its image reads as the common commands'.
constexpr answertable::TEntry kLoggerAnswers[] = {
    answertable::Fixed(kModuleCountCommand, kModuleCountLength),
    answertable::Fixed(kModuleInfoCommand, int(sizeof(SModuleInfoRAMOld))),
};
}  // namespace

int TZerEdeQZ_LK47_08_01::TableAnswerLength(uint8_t code, const uint8_t* params, int count) const {
  const int length = answertable::DataLength(kLoggerAnswers, code, params, count);
  return length >= 0 ? length : TZerEdeQZ::TableAnswerLength(code, params, count);
}

TZerEdeQZ_LK47_08_01::TZerEdeQZ_LK47_08_01(void* Owner) : TZerEdeQZ(Owner) {}

TZerEdeQZ_LK47_08_01::~TZerEdeQZ_LK47_08_01() = default;

void TZerEdeQZ_LK47_08_01::StartVarRequest(uint8_t code, const uint8_t* parameter, int count,
                                           void (TZerEdeQZ_LK47_08_01::*step)(int16_t, char*)) {
  OnVarReceiveExecuted = [this, step](int16_t Length, char* Buffer) { (this->*step)(Length, Buffer); };
  // The frame carries no command: its length, from the table, tells its
  // request. A late copy of the count (one byte) on the module-information
  // request, or of a module's information on the count, is no answer of it.
  SendFrame(SlaveNetAddress, code, parameter, count, kDataAnswerHeader,
            [this](uint8_t* packet) { VarReceivedData(packet); });
}

void TZerEdeQZ_LK47_08_01::ReadModuleCouter() {
  StartVarRequest(kModuleCountCommand, nullptr, 0, &TZerEdeQZ_LK47_08_01::ReceivedModuleCounter);
}

void TZerEdeQZ_LK47_08_01::ReadModuleInfoRAM(uint8_t Module) {
  infoEntry_ = Module;
  if (infoAnew_.Differs(Module)) ExpectAnswerAnew();
  StartVarRequest(kModuleInfoCommand, &Module, 1, &TZerEdeQZ_LK47_08_01::ReceivedInfoRAM);
}

void TZerEdeQZ_LK47_08_01::ReceivedModuleCounter(int16_t Length, char* Buffer) {
  if (Length != kModuleCountLength) return;  // never: the link waits for one of this length
  FireEvent(OnReceiveModuleCounter, int32_t(static_cast<int8_t>(Buffer[0])));
}

void TZerEdeQZ_LK47_08_01::ReceivedInfoRAM(int16_t Length, char* Buffer) {
  SModuleInfoRAMOld info{};
  if (size_t(Length) != sizeof info) return;  // never: the link waits for one of this length
  std::memcpy(&info, Buffer, sizeof info);
  infoAnew_.Took(infoEntry_, &info, sizeof info);
  FireEvent(OnReceiveInfoRAM, &info);
}
