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

// The one rule of "the same instrument": the same serial number, and the
// same identifier and type where the known record names them (0: not kept;
// a data library's device record keeps no type, the configurator's record of
// a corrector below 4.xx no identifier). Every exchange that knows its
// instrument again (the data libraries, the recheck of the line, the
// configurator) asks it.
inline bool SameInstrument(const SIDDevice& known, const SIDDevice& answered) {
  return known.SerialDevice == answered.SerialDevice &&
         (known.IDDevice == 0 || known.IDDevice == answered.IDDevice) &&
         (known.TypeDevice == 0 || known.TypeDevice == answered.TypeDevice);
}

// The record of an instrument known by its identifier and serial (and type).
inline SIDDevice KnownInstrument(uint32_t id, uint32_t serial, uint16_t type = 0) {
  SIDDevice d{};
  d.TypeDevice = type;
  d.IDDevice = id;
  d.SerialDevice = serial;
  return d;
}
static_assert(sizeof(SNextTime) == 20, "clock record is 20 bytes");
