#pragma once
// The corrector-settings protocol class: the frame protocol with the K47
// corrector's own commands (device variables with a password, the internal
// module bus, device functions, clock, verification, composition preset,
// installation, texts, the system bus, and the scrambled command of firmware
// 5.xx). It adds no fields and no properties of its own.
//
// Each command only builds its frame and starts the transfer (send delay,
// then the frame, then the answer time-out); the answer arrives through
// OnReceiveExecuted: one unchecked byte for the acknowledged commands (255
// accepted, anything else refused; telling them apart is the caller's),
// the checked data bytes for the framed ones.
//
// Value lengths: the frame length is one byte, so a frame holds at most 255
// bytes; a value that would not fit is refused, nothing is sent and a line
// goes to stderr (the limits below). Multi-byte numbers go out little-endian.
#include <cstdint>

#include "link/protocol/ZerEdeQZ.h"

class TZerEdeQZ_K47 : public TZerEdeQZ {
 public:
  explicit TZerEdeQZ_K47(void* Owner = nullptr) : TZerEdeQZ(Owner) {}

  // Largest value of each command whose frame still fits 255 bytes.
  static constexpr int kMaxSetVarNumberValue = 242;
  static constexpr int kMaxSetVarValue = 244;
  static constexpr int kMaxSaveStrText = 248;
  static constexpr int kMaxSetDataK47BusValue = 242;
  static constexpr int kMaxSystemSetDataBusData = 240;
  static constexpr int kMaxK47v5Data = 128;
  static constexpr int kK47v5FrameLength = 153;

  // --- acknowledged commands ---
  void ExecFunction(uint8_t function);                       // 0x91
  void SetNewTime(const uint8_t* time);                      // 0x92, six bytes
  void Poverka(uint8_t selector, const float* value);        // 0x93
  void PreSetComp(uint8_t a, uint8_t b, uint8_t c);          // 0x90
  void InstallDevice(const uint8_t* data);                   // 0xDA, six bytes
  // 0x95: variable of measuring module `module` behind bus module `busModule`.
  void SetVarNumber(const void* value, int length, uint32_t password, uint8_t variable, uint8_t busModule,
                    uint8_t module);
  void SetVar(const void* value, int length, uint32_t password, uint8_t variable);  // 0x92
  void SaveStr(const void* text, int length, uint8_t index);                        // 0x93

  // --- framed commands ---
  // 0x8E; a5 is not sent.
  void RequestK47Bus(uint8_t a1, uint8_t a2, uint32_t a3, uint16_t a4, uint16_t a5);
  // 0x8D; only the low byte of `slot` is sent. Answer: two bytes, the second
  // 255 when accepted.
  void SetDataK47Bus(const void* value, int length, uint32_t password, uint8_t variable, uint8_t busModule,
                     uint16_t slot);
  // 0xF1 with the same body as RequestK47Bus; a5 is not sent.
  void SystemCommandBus(uint8_t a1, uint8_t a2, uint32_t a3, uint16_t a4, uint16_t a5);
  void SystemSetDataBus(const void* data, int length, uint32_t a, uint8_t b, uint8_t c, uint16_t d);  // 0xF1
  void SystemBusReadMemory(uint32_t address, uint8_t count, uint32_t a3, uint16_t a4);               // 0xF1, 0x6E
  // 0xF2, 153 bytes: up to 128 data bytes; the 128 bytes from frame offset 12
  // scrambled with `key` (k47v5::Scramble), the random bytes from
  // k47v5::CommandRandom.
  void SetK47_v5xx(const void* data, int length, uint32_t key, uint32_t value, uint8_t function);

 protected:
  // The corrector's table of data answers (AnswerTable.h): SetDataK47Bus
  // answers two bytes; the rest as the common commands'.
  int TableAnswerLength(uint8_t code, const uint8_t* params, int count) const override;

 private:
  // Sends [header params][value] as `code`, or refuses a value that is
  // negative, missing or longer than `limit`.
  void SendValue(const char* name, uint8_t code, const class FrameParams& header, const void* value, int length,
                 int limit, bool framed);
};
