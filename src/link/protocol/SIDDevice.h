#pragma once
// Records of the common commands: the identification answer and the clock
// record. Packed, integers little-endian (the byte order of the wire).
#include <cstdint>

#pragma pack(push, 1)
// The data of the identification answer from its third byte on.
struct SIDDevice {
  uint16_t TypeDevice;       // high byte selects the model text
  uint16_t VersionDevice;    // firmware version x 100 (112 means 1.12)
  uint32_t IDDevice;
  uint32_t SerialDevice;
  uint16_t ConditionDevice;  // high byte selects the condition text
  uint8_t NetAddress;        // address byte of the answer frame
};

// The device clock as SetTime sends it: 20 bytes in their order. Only the
// length and byte order are fixed by the wire; the first six bytes follow the
// instruments' date-time order.
struct SNextTime {
  uint8_t Day;
  uint8_t Month;
  uint8_t Year;   // years since 2000
  uint8_t Hour;
  uint8_t Minute;
  uint8_t Second;
  uint8_t Reserved[14];
};
#pragma pack(pop)

static_assert(sizeof(SIDDevice) == 15, "identification record is 15 bytes");
static_assert(sizeof(SNextTime) == 20, "clock record is 20 bytes");
