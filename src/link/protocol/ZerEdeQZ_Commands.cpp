// The commands every instrument understands: identification, module count,
// RAM and flash reads and writes, control sums, password, clock, key press,
// display, the F149 flash, raw frames and modem lines.
#include <cstring>

#include "link/protocol/AnswerTable.h"
#include "link/protocol/FrameParams.h"
#include "link/protocol/NewDevCom.h"
#include "link/protocol/SIDDevice.h"
#include "link/protocol/ZerEdeQZ.h"
#include "platform/Timer.h"

namespace {

using Params = FrameParams;

constexpr uint8_t kDataHeader = 2;  // answer start: master, n
constexpr uint8_t kAckHeader = 1;   // one acknowledgement byte
constexpr uint8_t kF149Address = 0xCA;

// The common commands' data answers: the RAM and flash reads answer the
// bytes they ask. (The control sums and the display answer as wide as the
// instrument makes them: their callers check them.)
constexpr answertable::TEntry kCommonAnswers[] = {
    answertable::Counted(0x10, 2),  // ReadRAM: address u16, count
    answertable::Counted(0x30, 2),  // ReadFlash: address u16, count
    answertable::Counted(0x31, 4),  // ReadFlashLarge: address u32, count
};

}  // namespace

int TZerEdeQZ::TableAnswerLength(uint8_t code, const uint8_t* params, int count) const {
  return answertable::DataLength(kCommonAnswers, code, params, count);
}

bool TZerEdeQZ::SendFrame(uint8_t destination, uint8_t code, const void* params, int paramCount,
                          uint8_t headerLength, TAnswerRoutine routine) {
  if (!BuildFrame(destination, code, params, paramCount)) return false;
  StartRequest(headerLength, std::move(routine));
  // Every data request says its answer: a good frame of another length (a
  // late identification, another request's answer) is never taken for it.
  if (headerLength == kDataHeader)
    AnswerLength = TableAnswerLength(code, static_cast<const uint8_t*>(params), paramCount);
  return true;
}

#define ROUTINE(name) [this](uint8_t* packet) { name(packet); }

void TZerEdeQZ::GetDeviceID() {
  if (!BuildFrame(SlaveNetAddress, 0x0F, nullptr, 0)) return;
  PackageTimer->OnTimer = [this] { TPackage(); };
  StartFixedRequest(
      int(sizeof(SIDDevice)) - 1, true,
      [this](int16_t, char* data) {
        const TReceivedIDDevice handler = OnReceivedIDDevice;
        SIDDevice id = IdentificationOf(data);
        if (handler) handler(&id);
      },
      ROUTINE(ReceivedIDDevice));
}

void TZerEdeQZ::GetModuleCounter(uint16_t type) {
  if (!Multic(type)) {
    if (OnReceiveModuleCounter) OnReceiveModuleCounter(0);
    return;
  }
  if (!BuildFrame(SlaveNetAddress, 0x08, nullptr, 0)) return;
  StartModuleCount(OnReceiveModuleCounter, ROUTINE(ReciveMC));
}

void TZerEdeQZ::ReadRAM(uint16_t address, uint8_t count) {
  Params p;
  p.U16(address).U8(count);
  SendFrame(SlaveNetAddress, 0x10, p.bytes(), p.size(), kDataHeader, ROUTINE(ReceivedData));
}

void TZerEdeQZ::WriteRAM(uint16_t address, uint8_t count, const void* data) {
  Params p;
  p.U16(address).U8(count).Data(data, count);
  SendFrame(SlaveNetAddress, 0x20, p.bytes(), p.size(), kAckHeader, ROUTINE(OnlyTransmit));
}

void TZerEdeQZ::ReadFlash(uint16_t address, uint8_t count) {
  Params p;
  p.U16(address).U8(count);
  SendFrame(SlaveNetAddress, 0x30, p.bytes(), p.size(), kDataHeader, ROUTINE(ReceivedData));
}

void TZerEdeQZ::WriteFlash(uint16_t address, uint8_t count, const void* data) {
  Params p;
  p.U16(address).U8(count).Data(data, count);
  SendFrame(SlaveNetAddress, 0x40, p.bytes(), p.size(), kAckHeader, ROUTINE(OnlyTransmit));
}

void TZerEdeQZ::ReadFlashLarge(uint32_t address, uint8_t count) {
  Params p;
  p.U32(address).U8(count);
  SendFrame(SlaveNetAddress, 0x31, p.bytes(), p.size(), kDataHeader, ROUTINE(ReceivedData));
}

void TZerEdeQZ::WriteFlashLarge(uint32_t address, uint8_t count, const void* data) {
  Params p;
  p.U32(address).U8(count).Data(data, count);
  SendFrame(SlaveNetAddress, 0x41, p.bytes(), p.size(), kAckHeader, ROUTINE(OnlyTransmit));
}

void TZerEdeQZ::GetCtrSUM(uint16_t value) {
  Params p;
  p.U16(value);
  SendFrame(SlaveNetAddress, 0x07, p.bytes(), p.size(), kDataHeader, ROUTINE(ReceivedData));
}

void TZerEdeQZ::GetCtrSUM2618(uint32_t address, uint16_t count) {
  Params p;
  p.U8(static_cast<uint8_t>(address)).U8(static_cast<uint8_t>(address >> 8)).U8(static_cast<uint8_t>(address >> 16));
  p.U16(count);
  SendFrame(SlaveNetAddress, 0x0A, p.bytes(), p.size(), kDataHeader, ROUTINE(ReceivedData));
}

void TZerEdeQZ::SetPassword(uint32_t value) {
  Params p;
  p.U32(value);
  SendFrame(SlaveNetAddress, 0x50, p.bytes(), p.size(), kAckHeader, ROUTINE(OnlyTransmit));
}

void TZerEdeQZ::IDCOMAND(uint32_t value) { SetPassword(value); }

void TZerEdeQZ::SetTime(const SNextTime* time) {
  if (!time) return;
  SendFrame(SlaveNetAddress, 0x51, time, sizeof(SNextTime), kAckHeader, ROUTINE(OnlyTransmit));
}

void TZerEdeQZ::KeyPress(uint8_t key) {
  SendFrame(SlaveNetAddress, 0x53, &key, 1, kAckHeader, ROUTINE(OnlyTransmit));
}

void TZerEdeQZ::GetDisplayData() {
  SendFrame(SlaveNetAddress, 0x54, nullptr, 0, kDataHeader, ROUTINE(ReceivedData));
}

void TZerEdeQZ::ClearFlashF149() {
  SendFrame(SlaveNetAddress, 0x55, nullptr, 0, kAckHeader, ROUTINE(OnlyTransmit));
}

void TZerEdeQZ::WriteFlashF149(uint16_t address, uint8_t count, const void* data) {
  Params p;
  p.U8(count).U16(address).Data(data, count);
  SendFrame(kF149Address, 0x5A, p.bytes(), p.size(), kAckHeader, ROUTINE(OnlyTransmit));
}

void TZerEdeQZ::Transmitpackage(uint8_t length, const void* data) {
  if (length > 0 && data) std::memcpy(TransmitBuffer, data, length);
  RequestLength = length;
  StartRequest(kAckHeader, ROUTINE(OnlyTransmit));
}

void TZerEdeQZ::ModemCommand(const std::string& line) {
  if (!DeviceComm) return;
  try {
    WakeByteStep();
    DeviceComm->ModemCommand(line);
  } catch (const std::exception& e) {
    // No exchange runs to count a lost line as a repetition: a caller that
    // does not listen for the port's failure learns it from the error.
    if (!OnPortError) throw;
    PortFailed(e.what());
  }
}

#undef ROUTINE
