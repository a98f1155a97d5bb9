/*
 * Turns each K47 corrector command into a parameter block and passes it to the inherited
 * SendFrame, which builds the frame and starts the exchange. Commands carrying a caller's value go
 * through SendValue, which checks length and pointer first; the others call SendFrame directly.
 * The header length given there decides how the answer is handled: OnlyTransmit takes an
 * acknowledgement byte, ReceivedData a framed answer whose expected length comes from
 * TableAnswerLength. Nothing here waits for the answer, and a refused value leaves only a line on
 * stderr.
 */
#include "link/protocol/ZerEdeQZ_K47.h"

#include <cstdio>
#include <cstring>

#include "link/protocol/AnswerTable.h"
#include "link/protocol/FrameParams.h"
#include "link/protocol/K47v5Scrambler.h"

namespace {
constexpr uint8_t kDataHeader = 2;  // answer start: master, n
constexpr uint8_t kAckHeader = 1;   // one acknowledgement byte

// Only prints: the caller must return by itself, or the refused frame would still be built.
void Refuse(const char* name, const char* why, int length, int limit) {
  std::fprintf(stderr, "TZerEdeQZ_K47: %s refused: %s (%d bytes, at most %d)\n", name, why, length, limit);
}

// The corrector's data answers beyond the common commands': the bus write
// answers the variable and its verdict. (The bus reads and the scrambled
// command answer what the module behind makes of them: their callers check.)
constexpr answertable::TEntry kCorrectorAnswers[] = {
    answertable::Fixed(0x8D, 2),  // SetDataK47Bus: variable, verdict
};
}  // namespace

int TZerEdeQZ_K47::TableAnswerLength(uint8_t code, const uint8_t* params, int count) const {
  // The corrector's own table is asked first; a negative result means it has no entry for the
  // code, and the common commands' table decides.
  const int length = answertable::DataLength(kCorrectorAnswers, code, params, count);
  return length >= 0 ? length : TZerEdeQZ::TableAnswerLength(code, params, count);
}

#define ROUTINE(name) [this](uint8_t* packet) { name(packet); }

// The limits leave room for the header parameters and the six other bytes of a frame: SetVar has 5
// header bytes, so 5 + 244 + 6 = 255. A zero length passes even with a null pointer, and the
// header then goes out alone.
void TZerEdeQZ_K47::SendValue(const char* name, uint8_t code, const FrameParams& header, const void* value,
                              int length, int limit, bool framed) {
  if (length < 0 || length > limit) {
    Refuse(name, "value does not fit the frame", length, limit);
    return;
  }
  if (length > 0 && !value) {
    Refuse(name, "no value", length, limit);
    return;
  }
  // Works on a copy because Data appends to the block, while the caller's header is const.
  FrameParams p = header;
  p.Data(value, length);
  if (framed) SendFrame(SlaveNetAddress, code, p.bytes(), p.size(), kDataHeader, ROUTINE(ReceivedData));
  else SendFrame(SlaveNetAddress, code, p.bytes(), p.size(), kAckHeader, ROUTINE(OnlyTransmit));
}

void TZerEdeQZ_K47::ExecFunction(uint8_t function) {
  SendFrame(SlaveNetAddress, 0x91, &function, 1, kAckHeader, ROUTINE(OnlyTransmit));
}

void TZerEdeQZ_K47::SetNewTime(const uint8_t* time) {
  // A null pointer is passed on as length -1, so SendValue refuses it before anything is read;
  // otherwise exactly six bytes are taken from the caller.
  SendValue("SetNewTime", 0x92, FrameParams{}, time, time ? 6 : -1, 6, false);
}

void TZerEdeQZ_K47::Poverka(uint8_t selector, const float* value) {
  if (!value) {
    Refuse("Poverka", "no value", -1, 4);
    return;
  }
  FrameParams p;
  p.U8(selector);
  SendValue("Poverka", 0x93, p, value, 4, 4, false);
}

void TZerEdeQZ_K47::PreSetComp(uint8_t a, uint8_t b, uint8_t c) {
  FrameParams p;
  p.U8(a).U8(b).U8(c);
  SendFrame(SlaveNetAddress, 0x90, p.bytes(), p.size(), kAckHeader, ROUTINE(OnlyTransmit));
}

void TZerEdeQZ_K47::InstallDevice(const uint8_t* data) {
  SendValue("InstallDevice", 0xDA, FrameParams{}, data, data ? 6 : -1, 6, false);
}

void TZerEdeQZ_K47::SetVarNumber(const void* value, int length, uint32_t password, uint8_t variable,
                                 uint8_t busModule, uint8_t module) {
  FrameParams p;
  // The sending order differs from the argument order: both module bytes go before the variable.
  // These 7 bytes give the limit: 7 + 242 + 6 = 255.
  p.U8(busModule).U8(module).U8(variable).U32(password);
  SendValue("SetVarNumber", 0x95, p, value, length, kMaxSetVarNumberValue, false);
}

void TZerEdeQZ_K47::SetVar(const void* value, int length, uint32_t password, uint8_t variable) {
  FrameParams p;
  p.U8(variable).U32(password);
  SendValue("SetVar", 0x92, p, value, length, kMaxSetVarValue, false);
}

void TZerEdeQZ_K47::SaveStr(const void* text, int length, uint8_t index) {
  FrameParams p;
  p.U8(index);
  SendValue("SaveStr", 0x93, p, text, length, kMaxSaveStrText, false);
}

namespace {
// The nine-byte start shared by the bus commands. The third byte is a fixed zero, and a4 goes out
// before a3 although it is the later argument.
FrameParams BusBody(uint8_t a1, uint8_t a2, uint32_t a3, uint16_t a4) {
  FrameParams p;
  p.U8(a1).U8(a2).U8(0).U16(a4).U32(a3);
  return p;
}
}  // namespace

void TZerEdeQZ_K47::RequestK47Bus(uint8_t a1, uint8_t a2, uint32_t a3, uint16_t a4, uint16_t) {
  const FrameParams p = BusBody(a1, a2, a3, a4);
  SendFrame(SlaveNetAddress, 0x8E, p.bytes(), p.size(), kDataHeader, ROUTINE(ReceivedData));
}

void TZerEdeQZ_K47::SetDataK47Bus(const void* value, int length, uint32_t password, uint8_t variable,
                                  uint8_t busModule, uint16_t slot) {
  FrameParams p;
  p.U8(busModule).U8(static_cast<uint8_t>(slot)).U8(variable).U32(password);
  // Sent as a framed command, so SendFrame finds code 0x8D through TableAnswerLength and expects
  // two data bytes.
  SendValue("SetDataK47Bus", 0x8D, p, value, length, kMaxSetDataK47BusValue, true);
}

void TZerEdeQZ_K47::SystemCommandBus(uint8_t a1, uint8_t a2, uint32_t a3, uint16_t a4, uint16_t) {
  const FrameParams p = BusBody(a1, a2, a3, a4);
  SendFrame(SlaveNetAddress, 0xF1, p.bytes(), p.size(), kDataHeader, ROUTINE(ReceivedData));
}

void TZerEdeQZ_K47::SystemSetDataBus(const void* data, int length, uint32_t a, uint8_t b, uint8_t c, uint16_t d) {
  // The arguments are reordered for BusBody: b and c become its first two bytes, a the 32-bit
  // number and d the 16-bit one.
  SendValue("SystemSetDataBus", 0xF1, BusBody(b, c, a, d), data, length, kMaxSystemSetDataBusData, true);
}

void TZerEdeQZ_K47::SystemBusReadMemory(uint32_t address, uint8_t count, uint32_t a3, uint16_t a4) {
  FrameParams p = BusBody(0x6E, 0, a3, a4);
  // Address and count follow the nine body bytes, 14 parameter bytes in all.
  p.U32(address).U8(count);
  SendFrame(SlaveNetAddress, 0xF1, p.bytes(), p.size(), kDataHeader, ROUTINE(ReceivedData));
}

void TZerEdeQZ_K47::SetK47_v5xx(const void* data, int length, uint32_t key, uint32_t value, uint8_t function) {
  if (length < 0 || length > kMaxK47v5Data || (length > 0 && !data)) {
    Refuse("SetK47_v5xx", "data does not fit the data area", length, kMaxK47v5Data);
    return;
  }
  const k47v5::RandomSource random = k47v5::CommandRandom();
  auto byte = [&random] { return static_cast<uint8_t>(random()); };
  // The parameters start at frame offset 3; frame offset k is params[k - 3].
  constexpr int kParams = kK47v5FrameLength - 6;  // 147
  // Zeroed first because p[15] and p[16] are not written below and must enter the scrambling as
  // zeros.
  uint8_t p[kParams] = {};
  p[0] = function;
  for (int i = 1; i <= 8; ++i) p[i] = byte();
  std::memcpy(p + 9, &value, 4);  // offsets 12-15
  const uint16_t word = static_cast<uint16_t>(random() % k47v5::kRandomWordLimit);
  std::memcpy(p + 13, &word, 2);  // offsets 16-17; 18-19 stay zero
  p[17] = function;               // offset 20
  p[18] = byte();                 // offset 21
  // Fills the whole data area before the data is copied over its start, so shorter data keeps a
  // random tail: 10 bytes take p[19] to p[28], and p[29] to p[146] stay random.
  for (int i = 19; i < 19 + kMaxK47v5Data; ++i) p[i] = byte();  // offsets 22-149
  if (length > 0) std::memcpy(p + 19, data, static_cast<size_t>(length));
  // Must come after all the fields are in place, since it changes p[9] to p[136] where they stand;
  // the function byte in p[0] and the eight random bytes after it go out as they are.
  k47v5::Scramble(p + 9, 128, key);  // offsets 12-139
  SendFrame(SlaveNetAddress, 0xF2, p, kParams, kDataHeader, ROUTINE(ReceivedData));
}

#undef ROUTINE
