#pragma once
// Records of the R80M heat-meter family as the meters (and the loggers that
// keep copies of them) store them: packed, little-endian. The protocol
// classes move these bytes; they give most fields no meaning of their own.
#include <cstdint>

#pragma pack(push, 1)

// The meter's own description of its flash layout, handed to
// SetFlashAddress. Only its first 120 bytes are read.
struct SDevR80 {
  uint32_t Area156;          // +0: area of map entry 156
  uint32_t GroupsA[10];      // +4..+40: first areas of the groups of six at 32, 38 .. 86
  uint32_t GroupOf8A;        // +44: first area of the group of eight at 158
  uint32_t Pair152;          // +48: first area of the pair at 152
  uint32_t Area157;          // +52: area of map entry 157
  uint32_t GroupsB[10];      // +56..+92: first areas of the groups of six at 92, 98 .. 146
  uint32_t GroupOf8B;        // +96: first area of the group of eight at 166
  uint32_t Pair154;          // +100: first area of the pair at 154
  uint32_t BaseOffset;       // +104: added to every area, stored itself in entry 3
  uint8_t NotRead[8];        // +108
  uint16_t ErrorLogArea;     // +116
  uint16_t EditLogArea;      // +118
};
static_assert(sizeof(SDevR80) == 120);

// RAM addresses of the meter's live blocks (flash map entry 2).
struct SPointerRAM {
  uint16_t Word[17];
};
static_assert(sizeof(SPointerRAM) == 34);

// The extended pointer table of the 2618 meters: its first 17 words are
// SPointerRAM.
struct SPointerRAM_2618 {
  uint16_t Word[47];
};
static_assert(sizeof(SPointerRAM_2618) == 94);

// Archive counters (flash map entry 30): every record the meter ever wrote
// into each ring; counter % capacity is the slot written next.
struct SArhives {
  uint32_t NotInterpreted;
  uint32_t HourCounter;
  uint32_t DayCounter;
};
static_assert(sizeof(SArhives) == 12);

// A log head is a run of u16 counters (8 for the common error-log head, 6 or
// 5 for a module head, 1 for an edit counter); events hand its first word.
using SHead = uint16_t;

struct SErrorRecord {
  uint32_t Word0;
  uint32_t Word1;
};
static_assert(sizeof(SErrorRecord) == 8);

struct SErrorRecordV2 {
  uint32_t Word0;
  uint32_t Word1;
  uint16_t Half2;
};
static_assert(sizeof(SErrorRecordV2) == 10);

struct SEventRecord {
  uint8_t Byte[4];
  uint32_t Word[3];
};
static_assert(sizeof(SEventRecord) == 16);

struct SEventRecordV2 {
  uint8_t Byte[4];
  uint32_t Word[3];
  uint16_t Half3;
};
static_assert(sizeof(SEventRecordV2) == 18);

struct SLastMeasure {
  uint8_t Data[152];
};
static_assert(sizeof(SLastMeasure) == 152);

struct SDeviceFlagsDWord {
  uint8_t Data[24];
};
static_assert(sizeof(SDeviceFlagsDWord) == 24);

// The first 14 of the 16 bytes of the flags-bytes RAM block.
struct S6x6FlagsByte {
  uint8_t Data[14];
};
static_assert(sizeof(S6x6FlagsByte) == 14);

struct SStopTimeBlock {
  uint8_t Data[16];
};
static_assert(sizeof(SStopTimeBlock) == 16);

// The module-sums RAM block, read in 160 + 88 bytes.
struct UModuleSumHoure {
  uint8_t Data[248];
};
static_assert(sizeof(UModuleSumHoure) == 248);

// The same RAM block, read in 100 + 100 + 48 bytes.
struct SModuleSumALLM {
  uint8_t Data[248];
};
static_assert(sizeof(SModuleSumALLM) == 248);

// The all-sums flash area (map entry 28).
struct SAllSumm {
  uint8_t Data[560];
};
static_assert(sizeof(SAllSumm) == 560);

// Parameters of a FIFO signal capture, written to the meter unchanged.
struct SAnalogParametrFifo {
  uint8_t Data[44];
};
static_assert(sizeof(SAnalogParametrFifo) == 44);

// Head of a meter's image in a logger's flash: bytes 108..127 are ten u16
// offsets from the image address to the stored blocks.
struct SPointerLoginFlash {
  uint8_t NotInterpreted[108];
  uint16_t DeviceStruct;    // 108
  uint16_t FlagsBytes;      // 110
  uint16_t AllSumm;         // 112
  uint16_t LastMeasure;     // 114
  uint16_t NotUsed116;      // 116
  uint16_t NotUsed118;      // 118
  uint16_t Arhives;         // 120
  uint16_t DeviceFlags;     // 122
  uint16_t ModuleSum;       // 124
  uint16_t StopTime;        // 126
};
static_assert(sizeof(SPointerLoginFlash) == 128);

// The device structure a logger keeps of a meter, handed over whole.
struct SDeviceStructFIFO {
  uint8_t Data[402];
};
static_assert(sizeof(SDeviceStructFIFO) == 402);

#pragma pack(pop)
