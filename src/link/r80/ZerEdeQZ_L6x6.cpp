/*
 * Reads a meter's data out of the copy a logger keeps in flash. The pointer block at the head of a
 * module's image comes first, since the stored-block reads add its offsets to the image address.
 * The archive counters come next, because the ring reads take their position from them. Stored
 * blocks share one block run and one pointer block, so reads go one after another and another
 * module's image needs its own pointer block read first.
 */
#include "link/r80/ZerEdeQZ_L6x6.h"

#include <algorithm>
#include <cstring>

#include "link/protocol/VQTimer.h"

TZerEdeQZ_L6x6::TZerEdeQZ_L6x6(void* Owner) : R80ReadsV2<TZerEdeQZ, R80LoggerLogLayout>(Owner) {
  SetSlaveNetAddress(kLoggerAddress);
}

// ------------------------------------------------------------ module list

void TZerEdeQZ_L6x6::ReadModuleCouter() {
  // The wait for the module count starts only when the frame could be built.
  if (BuildFrame(SlaveNetAddress, 0x80, nullptr, 0))
    StartModuleCount(OnReceiveModuleCounter, [this](uint8_t* packet) { ReceivedModuleCounter(packet); });
}

// [master][1][count][address][sum], its sum not tested.
void TZerEdeQZ_L6x6::ReceivedModuleCounter(uint8_t* packet) { FixedAnswer(packet); }

int TZerEdeQZ_L6x6::TableAnswerLength(uint8_t code, const uint8_t* params, int count) const {
  // The logger's own data answer; its archive command and flash reads as the
  // meters'. (Its module count is a fixed-length answer of the engine's.)
  static constexpr answertable::TEntry kLoggerAnswers[] = {
      answertable::Fixed(0x81, int(sizeof(SModuleInfoRAM))),  // GetModuleInfoRAM: module index
  };
  const int length = answertable::DataLength(kLoggerAnswers, code, params, count);
  // A negative length means this class's own table has no entry for the code, so the inherited
  // table decides.
  return length >= 0 ? length : R80ReadsV2::TableAnswerLength(code, params, count);
}

void TZerEdeQZ_L6x6::GetModuleInfoRAM(uint8_t Module) {
  infoStep_ = InstallStep(0, [this](int16_t length, char* data) {
    // Clamped at both ends: a negative length copies nothing and a long one stops at the size of
    // ModuleInfo, so the copy stays inside the image.
    AnswerBytesTaken = std::min<size_t>(std::max<int16_t>(length, 0), sizeof ModuleInfo);
    std::memcpy(&ModuleInfo, data, AnswerBytesTaken);
    // The step comes out before the event, so a handler that starts another request does so with
    // the caller's handler already back.
    PutBackStep(infoStep_);
    Fire(OnModuleInfoRAM, &ModuleInfo);
  });
  // With no frame sent no answer would come to take the step out, so it is removed here.
  if (!SendFrame(SlaveNetAddress, 0x81, &Module, 1, 2, [this](uint8_t* packet) { ReceivedData(packet); }))
    PutBackStep(infoStep_);
}

// ------------------------------------------------------------ stored blocks

void TZerEdeQZ_L6x6::ReadStored(unsigned B, uint16_t offset, void* image, size_t size,
                                std::vector<uint8_t> pieces, std::function<void()> fire) {
  // Pieces lie back to back both in flash and in the image. With offset 128 and pieces 200 and
  // 202, the first is read at B + 128 into byte 0 and the second at B + 328 into byte 200, filling
  // 402 bytes. A piece's size is one byte, so larger blocks must be split.
  std::vector<BlockReadRun::Piece> plan;
  uint32_t address = B + offset;
  size_t at = 0;
  for (uint8_t bytes : pieces) {
    plan.push_back({address, bytes, at});
    address += bytes;
    at += bytes;
  }
  Blocks.Start(this, BlockReadRun::kFlash, image, size, std::move(plan),
               [this, fire](size_t taken) {
                 // Set before the event, so its handler sees the count of this read.
                 AnswerBytesTaken = taken;
                 fire();
               });
}

void TZerEdeQZ_L6x6::GetFPointerLoginFlash(unsigned B) {
  ReadStored(B, 0, &PointerLoginFlash, sizeof PointerLoginFlash, {128},
             [this] { Fire(OnPointerLoginFlash, &PointerLoginFlash); });
}

void TZerEdeQZ_L6x6::GetDeviceStruct(unsigned B) {
  ReadStored(B, PointerLoginFlash.DeviceStruct, &DeviceStruct, sizeof DeviceStruct, {200, 202},
             [this] { Fire(OnDeviceStruct, &DeviceStruct); });
}

void TZerEdeQZ_L6x6::Get6x6FlagsByte(unsigned B) {
  ReadStored(B, PointerLoginFlash.FlagsBytes, FlagsBytes, sizeof FlagsBytes, {16},
             [this] { Fire(On6x6FlagsByte, FlagsBytes); });
}

void TZerEdeQZ_L6x6::GetAllSumm(unsigned B) {
  ReadStored(B, PointerLoginFlash.AllSumm, &AllSumm, sizeof AllSumm, {200, 200, 160},
             [this] { Fire(OnAllSumm, &AllSumm); });
}

void TZerEdeQZ_L6x6::GetLastMeasure(unsigned B) {
  ReadStored(B, PointerLoginFlash.LastMeasure, &LastMeasure, sizeof LastMeasure, {152},
             [this] { Fire(OnLastMeasure, &LastMeasure); });
}

void TZerEdeQZ_L6x6::GetCurrentInfoArhives(unsigned B) {
  ReadStored(B, PointerLoginFlash.Arhives, &Arhives, sizeof Arhives, {12}, [this] {
    // Copied before the event, so its handler can start a ring read at once; until this read has
    // run both counters are 0.
    HourCounter = Arhives.HourCounter;
    DayCounter = Arhives.DayCounter;
    Fire(OnArhives, &Arhives);
  });
}

void TZerEdeQZ_L6x6::GetDFDW(unsigned B) {
  ReadStored(B, PointerLoginFlash.DeviceFlags, &DeviceFlags, sizeof DeviceFlags, {24},
             [this] { Fire(OnDeviceFlagsDWord, &DeviceFlags); });
}

void TZerEdeQZ_L6x6::GetModuleSumHoure(unsigned B) {
  ReadStored(B, PointerLoginFlash.ModuleSum, &ModuleSumHoure, sizeof ModuleSumHoure, {100, 100, 48},
             [this] { Fire(OnModuleSumHoure, &ModuleSumHoure); });
}

void TZerEdeQZ_L6x6::GetStopTimeHour(unsigned B) {
  ReadStored(B, PointerLoginFlash.StopTime, &StopTime, sizeof StopTime, {16},
             [this] { Fire(OnStopTimeHour, &StopTime); });
}

// From the all-sums block, not the module sums.
void TZerEdeQZ_L6x6::V2GetAllSumm(unsigned B) {
  // Takes only the first 248 of the 560 bytes that GetAllSumm reads from the same place.
  ReadStored(B, PointerLoginFlash.AllSumm, &ModuleSumALLM, sizeof ModuleSumALLM, {100, 100, 48},
             [this] { Fire(OnV2AllSumm, &ModuleSumALLM); });
}

// ------------------------------------------------------------ V2 archives

void TZerEdeQZ_L6x6::GetArrayHourShortV2(unsigned base, unsigned last, int width, int count) {
  RecordWidth = uint32_t(width);
  // The ring shape is fixed at 2 bytes here; the caller's width only goes into RecordWidth.
  ReadRingV2(V2Kind::HourShort, RingShape{kHourRecords, 2, 2}, base, HourCounter, last, uint32_t(count));
}

void TZerEdeQZ_L6x6::GetArrayDayShortV2(unsigned base, unsigned last, int width, int count) {
  RecordWidth = uint32_t(width);
  // Here the width shapes the ring, so zero or a negative value, which would turn into a huge
  // unsigned one, is refused before anything is asked. RecordWidth has already changed by then.
  if (width <= 0) {
    RefuseV2(V2Kind::DayShort);
    return;
  }
  ReadRingV2(V2Kind::DayShort, RingShape{kDayRecords, uint32_t(width), 2}, base, DayCounter, last,
             uint32_t(count));
}

// The Long and DLong forms read the stored records as they are, with the
// flash read; the width argument plays no part.
void TZerEdeQZ_L6x6::ReadFlashRing(V2Kind kind, uint32_t capacity, uint32_t width, unsigned base,
                                   uint32_t counter, unsigned last, int count) {
  // The same width is given twice, so records land in the array at the size they are stored.
  ReadRing(RingShape{capacity, width, width}, base, counter, last, uint32_t(count),
           [this](uint32_t address, uint8_t bytes) { ReadFlashLarge(address, bytes); },
           [this, kind](int n) { FireV2(kind, n); });
}

void TZerEdeQZ_L6x6::GetArrayHourLongV2(unsigned base, unsigned last, int, int count) {
  // The counter runs on past the capacity and its remainder gives the slot written next: at 1085
  // with 1080 hourly records that is slot 5.
  ReadFlashRing(V2Kind::HourLong, kHourRecords, 4, base, HourCounter, last, count);
}

void TZerEdeQZ_L6x6::GetArrayDayLongV2(unsigned base, unsigned last, int, int count) {
  ReadFlashRing(V2Kind::DayLong, kDayRecords, 4, base, DayCounter, last, count);
}

void TZerEdeQZ_L6x6::GetArrayHourDLongV2(unsigned base, unsigned last, int, int count) {
  ReadFlashRing(V2Kind::HourDLong, kHourRecords, 8, base, HourCounter, last, count);
}

void TZerEdeQZ_L6x6::GetArrayDayDLongV2(unsigned base, unsigned last, int, int count) {
  ReadFlashRing(V2Kind::DayDLong, kDayRecords, 8, base, DayCounter, last, count);
}
