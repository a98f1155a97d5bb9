/*
 * Lists the requests that fill one measuring module's SCurrentData, either from the corrector
 * itself or from its image in an adapter's flash. The two source functions differ in the
 * addresses, in the memory the two areas are read from and in the end of one progress text;
 * CurrentDataPlan turns either into the same sequence of pieces with the same places in the block.
 * The order matters where the areas overlap: the configuration has to come after the RAM data. No
 * piece covers the structure's gaps, so those bytes keep what the block held before.
 */
#include "link/k47/K47v4CurrentDataPlan.h"

#include <cstddef>
#include <string>

#include "link/k47/K47v4CurrentData.h"
#include "link/k47/K47v4Records.h"
#include "link/protocol/ModuleInfoRAM.h"

namespace k47v4 {

namespace {

// A RAM area is set up by one step (10, 12) that goes on at once as its piece
// step (11, 14), repeated until the area is read.
constexpr uint32_t kConfigurationRam = 584;
constexpr uint32_t kAlarmDatesFlash = 9768;
constexpr uint16_t kRamDataAreaLength = 336;  // reaches into the configuration's place, which is read next
constexpr uint16_t kConfigurationLength = 578;
constexpr uint16_t kAreaPiece = 32;

// Cuts an area into requests of kAreaPiece bytes with the rest last: 578 bytes give 18 pieces of
// 32 and one of 2. They all carry the same step number; the offset in the progress text tells them
// apart.
void AddArea(PiecePlan& plan, int pieceStep, Memory memory, uint32_t start, uint16_t length,
             uint16_t target, const std::string& text, const char* close) {
  for (uint16_t offset = 0; offset < length; offset = uint16_t(offset + kAreaPiece)) {
    Piece p;
    p.step = pieceStep;
    p.memory = memory;
    p.address = start + offset;
    p.length = uint16_t(length - offset < kAreaPiece ? length - offset : kAreaPiece);
    p.target = uint16_t(target + offset);
    p.progress = text + std::to_string(offset) + close;
    plan.push_back(p);
  }
}

}  // namespace

CurrentDataSources DirectCurrentDataSources(int module) {
  CurrentDataSources s;
  s.deviceInfo = DeviceInfoAddress(module);
  s.areaMemory = Memory::Ram;
  s.ramData = kInfo1RamAddress;
  s.configuration = kConfigurationRam;
  // The modules' dates lie 280 bytes apart: 9768 for module 0, 10048 for module 1.
  s.alarmDates = kAlarmDatesFlash + 280u * uint32_t(module);
  s.ramDataClose = " ) ";
  return s;
}

CurrentDataSources ImageCurrentDataSources(int module, uint32_t base) {
  CurrentDataSources s;
  s.deviceInfo = base + image::DeviceInfoAt(module);
  s.areaMemory = Memory::Flash;
  s.ramData = base + image::Info1;
  s.configuration = base + image::Configuration;
  s.alarmDates = base + image::AlarmDatesAt(module);
  s.ramDataClose = "  ) ";
  return s;
}

PiecePlan CurrentDataPlan(const CurrentDataSources& s) {
  PiecePlan plan;
  // Adds one flash request with a fixed progress text. The terminator is an offset in the block,
  // not in the piece: the firm name's 80 bytes go to 0..79 and its 0 byte to 80, so a text that
  // fills its field still ends.
  auto flash = [&](int step, const char* text, uint32_t address, uint16_t length, size_t target,
                   int terminator) {
    Piece p;
    p.step = step;
    p.memory = Memory::Flash;
    p.address = address;
    p.length = length;
    p.target = uint16_t(target);
    p.terminator = terminator;
    p.progress = text;
    plan.push_back(p);
  };
  const uint32_t a = s.deviceInfo;
  flash(2, "Чтение ( Название предприятия ) ", a + offsetof(SDeviceInfo_K47v4xx, NameFirm), 80,
        offsetof(SCurrentData, NameFirm), offsetof(SCurrentData, NameFirmEnd));
  flash(3, "Чтение ( Адрес предприятия ) ", a + offsetof(SDeviceInfo_K47v4xx, AddressFirm), 80,
        offsetof(SCurrentData, AddressFirm), offsetof(SCurrentData, AddressFirmEnd));
  flash(4, "Чтение ( Имя счетчика ) ", a + offsetof(SDeviceInfo_K47v4xx, NameFlowMeter), 40,
        offsetof(SCurrentData, NameFlowMeter), offsetof(SCurrentData, NameFlowMeterEnd));
  flash(5, "Чтение ( Имя Поставщика ) ", a + offsetof(SDeviceInfo_K47v4xx, NameSupplier), 20,
        offsetof(SCurrentData, NameSupplier), offsetof(SCurrentData, NameSupplierEnd));
  flash(6, "Чтение ( Имя Потребителя ) ", a + offsetof(SDeviceInfo_K47v4xx, NameConsumer), 20,
        offsetof(SCurrentData, NameConsumer), offsetof(SCurrentData, NameConsumerEnd));
  flash(7, "Чтение ( ДД ) ", a + offsetof(SDeviceInfo_K47v4xx, SerialSensorPressure), 4,
        offsetof(SCurrentData, SerialSensorPressure), -1);
  flash(8, "Чтение ( DN ) ", a + offsetof(SDeviceInfo_K47v4xx, DN), 2, offsetof(SCurrentData, DN),
        -1);
  AddArea(plan, 11, s.areaMemory, s.ramData, kRamDataAreaLength, offsetof(SCurrentData, RamData),
          "Чтение ( Данные ", s.ramDataClose);
  // Must follow the RAM data: that area runs from 286 up to 622 in the block, while the
  // configuration starts at 542, so this read replaces the 80 bytes that spilled over.
  AddArea(plan, 14, s.areaMemory, s.configuration, kConfigurationLength,
          offsetof(SCurrentData, Configuration), "Чтение ( Конфигурация ", " ) ");
  flash(16, "Чтение ( редакция плотности ) ", a + offsetof(SDeviceInfo_K47v4xx, EditDensity), 16,
        offsetof(SCurrentData, EditDensity), -1);
  flash(17, "Чтение ( редакция Xa ) ", a + offsetof(SDeviceInfo_K47v4xx, EditXa), 16,
        offsetof(SCurrentData, EditXa), -1);
  flash(18, "Чтение ( редакция Xy ) ", a + offsetof(SDeviceInfo_K47v4xx, EditXy), 16,
        offsetof(SCurrentData, EditXy), -1);
  flash(19, "Чтение ( редакция Оператор ) ", a + offsetof(SDeviceInfo_K47v4xx, EditOperator), 16,
        offsetof(SCurrentData, EditOperator), -1);
  flash(20, "Чтение ( редакция Администратор ) ", a + offsetof(SDeviceInfo_K47v4xx, EditAdmin), 16,
        offsetof(SCurrentData, EditAdmin), -1);
  // The 40 bytes are the ten 4-byte entries of AlarmDates. Their address comes ready from the
  // sources, not as an offset from the device information.
  flash(21, "Чтение ( даты аварийных событий ) ", s.alarmDates, 40,
        offsetof(SCurrentData, AlarmDates), -1);
  return plan;
}

}  // namespace k47v4
