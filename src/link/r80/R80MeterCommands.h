#pragma once
// The R80M meter command set, written once for the two meter classes that
// carry it: TZerEdeQZ_6x6 (on FlashAddressMap) and TZerEdeQZ_6x6_2618,
// which repeats the whole set on a map and a state of its own. Layout says
// which map, which entries hold the log areas, how far SetFlashAddressDefault
// restores, and which form the pointer-table read takes.
//
// Every Get/Read operation is a transfer (the caller's OnReceiveExecuted is
// silent while it runs and back at its end); the single service commands
// leave OnReceiveExecuted alone and the answer goes to whatever is
// installed. Out-of-range log indexes are refused: nothing is sent and the
// read's event fires at once with a null pointer.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

#include "link/r80/FlashAddressMap.h"
#include "link/r80/R80LogAreas.h"
#include "link/r80/R80ReadsV2.h"
#include "link/r80/R80Records.h"

using TR80PointerRAMEvent = std::function<void(SPointerRAM* Pointers)>;
using TR80DeviceFDWEvent = std::function<void(SDeviceFlagsDWord* Flags)>;
using TR80ModuleSumHoureEvent = std::function<void(UModuleSumHoure* Sum)>;
using TR80LastEvent = std::function<void(SLastMeasure* Last)>;
using TR80AllSummEvent = std::function<void(SAllSumm* Sum)>;
using TR80StopTimeEvent = std::function<void(SStopTimeBlock* Block)>;
using TR80ArhivesEvent = std::function<void(SArhives* Counters)>;
using TR80CharEvent = std::function<void(char Data)>;
using TR80ErrorEvent = std::function<void(SErrorRecord* Page)>;
using TR80EditEvent = std::function<void(SEventRecord* Page)>;
using TR80FlagsByteEvent = std::function<void(S6x6FlagsByte* Flags)>;

// The meter's own map: log areas at 174/175, the pointer table read into
// PointerBlock with the caller's length.
struct R80MeterLayout {
  static TFlashAddressMap& Map() { return FlashAddressMap; }
  static constexpr int kErrorEntry = flashmap::kErrorLog;
  static constexpr int kEditEntry = flashmap::kEditLog;
  static constexpr int kRestoreLast = 175;
  static constexpr bool kPointerBlock = true;
};

// The 2618 map: log areas at 176/177, entries 174..177 never restored, the
// pointer table always read as 38 bytes into SPointerRAM.
struct R80Meter2618Layout {
  static TFlashAddressMap& Map() { return FlashAddressMap2618; }
  static constexpr int kErrorEntry = flashmap::kErrorLog2618;
  static constexpr int kEditEntry = flashmap::kEditLog2618;
  static constexpr int kRestoreLast = 173;
  static constexpr bool kPointerBlock = false;
};

template <class Base, class Layout>
class R80MeterCommands : public R80ReadsV2<Base, Layout> {
 protected:
  using V2 = R80ReadsV2<Base, Layout>;
  using Kind = typename V2::V2Kind;

 public:
  explicit R80MeterCommands(void* Owner) : V2(Owner) { std::memset(ZeroBlock, 0, sizeof ZeroBlock); }

  static constexpr uint32_t kHourRecords = 1080;
  static constexpr uint32_t kDayRecords = 550;

  // ------------------------------------------------ flash map
  void SetFlashAddressDefault() { RestoreFlashAddresses(Map(), Layout::kRestoreLast); }
  void SetFlashAddress(SDevR80* dev) {
    if (dev) FillFlashAddresses(Map(), *dev, Layout::kErrorEntry, Layout::kEditEntry);
  }

  // ------------------------------------------------ pointers and counters
  void GetFPointerRAM(int length) {
    ReadPointerTable(length, [this](SPointerRAM* pointers) { V2::Fire(OnPointerRAM, pointers); });
  }
  void GetFArhives() {
    Read(BlockReadRun::kFlash, &Arhives, sizeof Arhives, {{Map()[flashmap::kArchiveCounters], 12, 0}},
         [this](size_t) { V2::Fire(OnArhives, &Arhives); });
  }

  // ------------------------------------------------ archive rings
  void GetArrayHourLong(unsigned base, unsigned last, int count) {
    ReadV1(RingShape{kHourRecords, 4, 4}, base, Arhives.HourCounter, last, count,
           [this](int n) { V2::Fire(OnArhivesHourLong, n, this->LongArray); });
  }
  void GetArrayDayLong(unsigned base, unsigned last, int count) {
    ReadV1(RingShape{kDayRecords, 4, 4}, base, Arhives.DayCounter, last, count,
           [this](int n) { V2::Fire(OnArhivesDayLong, n, this->LongArray); });
  }
  void GetArrayHourShort(unsigned base, unsigned last, int count) {
    ReadV1(RingShape{kHourRecords, 2, 2}, base, Arhives.HourCounter, last, count,
           [this](int n) { V2::Fire(OnArhivesHourShort, n, this->ShortArray); });
  }
  void GetArrayDayShort(unsigned base, unsigned last, int count) {
    ReadV1(RingShape{kDayRecords, 2, 2}, base, Arhives.DayCounter, last, count,
           [this](int n) { V2::Fire(OnArhivesDayShort, n, this->ShortArray); });
  }
  // The hourly Short V2 ring counts in 2-byte records whatever the width.
  void GetArrayHourShortV2(unsigned base, unsigned last, int width, int count) {
    this->RecordWidth = uint32_t(width);
    this->ReadRingV2(Kind::HourShort, RingShape{kHourRecords, 2, 2}, base, Arhives.HourCounter, last, uint32_t(count));
  }
  void GetArrayDayShortV2(unsigned base, unsigned last, int width, int count) {
    ReadV2(Kind::DayShort, kDayRecords, 2, false, base, last, width, count);
  }
  void GetArrayHourLongV2(unsigned base, unsigned last, int width, int count) {
    ReadV2(Kind::HourLong, kHourRecords, 4, true, base, last, width, count);
  }
  void GetArrayDayLongV2(unsigned base, unsigned last, int width, int count) {
    ReadV2(Kind::DayLong, kDayRecords, 4, true, base, last, width, count);
  }
  void GetArrayHourDLongV2(unsigned base, unsigned last, int width, int count) {
    ReadV2(Kind::HourDLong, kHourRecords, 8, true, base, last, width, count);
  }
  void GetArrayDayDLongV2(unsigned base, unsigned last, int width, int count) {
    ReadV2(Kind::DayDLong, kDayRecords, 8, true, base, last, width, count);
  }
  // Command 0x91: [slave][8][0x91][a][b u32][c u16][master][sum].
  void TestArhiveV2(uint8_t a, uint32_t b, uint16_t c) { this->SendArchiveTest(a, b, c); }

  // ------------------------------------------------ RAM blocks and sums
  void GetLast() {
    Read(BlockReadRun::kRam, &LastMeasure, sizeof LastMeasure, {{Ptr(6), 152, 0}},
         [this](size_t) { V2::Fire(OnLast, &LastMeasure); });
  }
  void GetDeviceFDW() {
    Read(BlockReadRun::kRam, &DeviceFlags, sizeof DeviceFlags, {{Ptr(2), 24, 0}},
         [this](size_t) { V2::Fire(OnDeviceFDW, &DeviceFlags); });
  }
  void GetFB_6x6() {
    Read(BlockReadRun::kRam, &FlagsByte, sizeof FlagsByte, {{Ptr(3), 16, 0}},
         [this](size_t) { V2::Fire(OnFB6x6, &FlagsByte); });
  }
  void GetStopTimeHour() {
    Read(BlockReadRun::kRam, &StopTime, sizeof StopTime, {{Ptr(16), 16, 0}},
         [this](size_t) { V2::Fire(OnStopTimeHour, &StopTime); });
  }
  void GetModuleSumHour() {
    this->Step = 0;
    Read(BlockReadRun::kRam, &ModuleSumHoure, sizeof ModuleSumHoure, {{Ptr(10), 160, 0}, {Ptr(10) + 160u, 88, 160}},
         [this](size_t) { V2::Fire(OnModuleSumHoure, &ModuleSumHoure); });
  }
  void V2GetAllSumm() {
    this->Step = 0;
    const uint32_t p = Ptr(10);
    Read(BlockReadRun::kRam, &this->ModuleSumALLM, sizeof this->ModuleSumALLM,
         {{p, 100, 0}, {p + 100, 100, 100}, {p + 200, 48, 200}},
         [this](size_t) { V2::Fire(this->OnV2AllSumm, &this->ModuleSumALLM); });
  }
  void GetFAllSumm() {
    this->Step = 0;
    const uint32_t a = Map()[flashmap::kAllSumArea];
    Read(BlockReadRun::kFlash, &AllSumm, sizeof AllSumm,
         {{a, 100, 0}, {a + 100, 100, 100}, {a + 200, 100, 200}, {a + 300, 100, 300}, {a + 400, 100, 400},
          {a + 500, 60, 500}},
         [this](size_t) { V2::Fire(OnFAllSumm, &AllSumm); });
  }

  // ------------------------------------------------ V1 logs
  void GetErrorH1() {
    this->ReadLog(r80log::CommonHead(this->E()), 16, ErrorHead, sizeof ErrorHead,
                  [this] { V2::Fire(OnErrorH1, ErrorHead); });
  }
  void GetErrorH6(char module) {
    const int m = module;
    if (!r80log::InRange(m, r80log::kModules)) {
      V2::Refuse(OnErrorH6);
      return;
    }
    this->LogIndex = m;
    this->ReadLog(r80log::ModuleHeadV1(this->E(), m), 12, ModuleHeads[m], sizeof ModuleHeads[m],
                  [this, m] { V2::Fire(OnErrorH6, ModuleHeads[m]); });
  }
  void GetErr1(char page) {
    const int p = page;
    if (!r80log::InRange(p, r80log::kCommonPages)) {
      V2::Refuse(OnError1);
      return;
    }
    this->LogPage = p;
    this->ReadLog(r80log::CommonPageV1(this->E(), p), 128, ErrorPages[p], sizeof ErrorPages[p],
                  [this, p] { V2::Fire(OnError1, ErrorPages[p]); }, sizeof(SErrorRecord));
  }
  void GetErr6(char module, char page) {
    const int m = module, p = page;
    if (!r80log::InRange(m, r80log::kModules) || !r80log::InRange(p, r80log::kModulePagesV1)) {
      V2::Refuse(OnError6);
      return;
    }
    this->LogIndex = m;
    this->LogPage = p;
    this->ReadLog(r80log::ModulePageV1(this->E(), m, p), 128, ModulePages[m][p], sizeof ModulePages[m][p],
                  [this, m, p] { V2::Fire(OnError6, ModulePages[m][p]); }, sizeof(SErrorRecord));
  }
  void GetEditH1(char index) {
    const int i = index;
    if (!r80log::InRange(i, r80log::kEditCounters)) {
      V2::Refuse(OnEditH1);
      return;
    }
    this->LogIndex = i;
    this->ReadLog(r80log::EditCounter(this->D(), i), 2, &EditH1[i], sizeof EditH1[i],
                  [this, i] { V2::Fire(OnEditH1, &EditH1[i]); });
  }
  // Two halves of 128 bytes: eight whole 16-byte records each.
  void GetEdit(char page) {
    const int p = page;
    if (!r80log::InRange(p, r80log::kEditPages)) {
      V2::Refuse(OnReceiveEdit);
      return;
    }
    this->LogIndex = p;
    this->Step = 0;
    const uint32_t at = r80log::EditPageV1(this->D(), p);
    Read(BlockReadRun::kFlash, EditPages[p], sizeof EditPages[p], {{at, 128, 0}, {at + 128, 128, 128}},
         [this, p](size_t) { V2::Fire(OnReceiveEdit, EditPages[p]); }, sizeof(SEventRecord));
  }

  // ------------------------------------------------ clearing
  void ClearAllSumm() {
    const uint32_t a = Map()[flashmap::kAllSumArea];
    Clear({{a, 100}, {a + 100, 100}, {a + 200, 100}, {a + 300, 100}, {a + 400, 100}, {a + 500, 60}},
          [this](char) { V2::Fire(OnClearAllSumm, char(0xFF)); });
  }
  void ClearSummDay() {
    const uint32_t a = Map()[flashmap::kDaySumArea];
    Clear({{a, 100}, {a + 100, 100}, {a + 200, 100}, {a + 300, 28}},
          [this](char) { V2::Fire(OnClearSummDay, char(0xFF)); });
  }
  void ClearSetChecEditCounter() {
    Clear({{Map()[flashmap::kEditCheckArea], 28}}, [this](char ack) { V2::Fire(OnClearSetChecEditCounter, ack); });
  }
  // Zeroes the common error head, thirty-three 12-byte blocks from E + 1040
  // (past the six module heads, into log pages: see ClearHeadWrites) and
  // the 16 bytes of edit counters at D: 35 writes.
  void ClearHead() {
    Clear(r80log::ClearHeadWrites(this->E(), this->D()), [this](char) { V2::Fire(OnClearHead, char(0)); });
  }

  // ------------------------------------------------ service, analog and calculation
  void SaveData(uint8_t v) { Command(0x80, &v, 1, false); }
  void AnalogStart(uint8_t v) { Command(0x81, &v, 1, false); }
  void AnalogRead(uint16_t address, uint8_t count) {
    const uint8_t p[3] = {uint8_t(address), uint8_t(address >> 8), count};
    Command(0x82, p, 3, true);
  }
  void AnalogEnd() { Command(0x83, nullptr, 0, false); }
  void StartFlowCalculation(uint8_t v) { Command(0x84, &v, 1, false); }
  void StartTermCalculation() { Command(0x85, nullptr, 0, false); }
  void GetADCPressData() { Command(0x86, nullptr, 0, true); }

  // Pointer table (34 bytes), 0x85, the F values at word 6 and the UL values
  // at word 14 (32 bytes each); ends by calling the caller's own
  // OnReceiveExecuted once with (64, ADCData). The reads are block reads
  // (their rewind points, their end handed on once the line lets it), so
  // the values never end shifted; the 0x85 between them is no point: going
  // back never starts a calculation twice.
  void GetADCData() {
    Read(BlockReadRun::kFlash, ADCPointers, sizeof ADCPointers, {{Map()[flashmap::kPointerTable], 34, 0}},
         [this](size_t) {
           adcStep_ = this->InstallStep(0, [this](int16_t, char*) {
             this->PutBackStep(adcStep_);
             Read(BlockReadRun::kRam, ADCData, sizeof ADCData, {{ADCPointers[6], 32, 0}, {ADCPointers[14], 32, 32}},
                  [this](size_t) {
                    const TReceiveExecuted caller = this->OnReceiveExecuted;
                    if (caller) caller(64, ADCData);
                  });
           });
           StartTermCalculation();
         });
  }

  // ------------------------------------------------ events
  TR80PointerRAMEvent OnPointerRAM;
  TR80DeviceFDWEvent OnDeviceFDW;
  TR80ModuleSumHoureEvent OnModuleSumHoure;
  TR80LastEvent OnLast;
  TR80AllSummEvent OnFAllSumm;
  TR80StopTimeEvent OnStopTimeHour;
  TR80ArhivesEvent OnArhives;
  TR80LongArrayEvent OnArhivesHourLong, OnArhivesDayLong;
  TR80ShortArrayEvent OnArhivesHourShort, OnArhivesDayShort;
  TR80CharEvent OnClearAllSumm, OnClearSummDay, OnClearHead, OnClearSetChecEditCounter;
  TR80HeadEvent OnErrorH1, OnErrorH6, OnEditH1;
  TR80ErrorEvent OnError1, OnError6;
  TR80EditEvent OnReceiveEdit;
  TR80FlagsByteEvent OnFB6x6;

  // ------------------------------------------------ state
  uint16_t EditH1[r80log::kEditCounters]{};
  SEventRecord EditPages[r80log::kEditPages][r80log::kRecordsPerPage]{};
  SPointerRAM PointerRAM{};
  UModuleSumHoure ModuleSumHoure{};
  SLastMeasure LastMeasure{};
  SAllSumm AllSumm{};
  S6x6FlagsByte FlagsByte{};
  SStopTimeBlock StopTime{};
  SDeviceFlagsDWord DeviceFlags{};
  uint16_t ErrorHead[r80log::kCommonHeadWords]{};
  SErrorRecord ErrorPages[r80log::kCommonPages][r80log::kRecordsPerPage]{};
  uint16_t ModuleHeads[r80log::kModules][r80log::kModuleHeadWordsV1]{};
  SErrorRecord ModulePages[r80log::kModules][r80log::kModulePagesV1][r80log::kRecordsPerPage]{};
  uint8_t ZeroBlock[1000];
  // GetADCData's step for the calculation's acknowledgement.
  uint64_t adcStep_ = 0;
  uint16_t PointerBlock[1000]{};  // the raw pointer-table answer at its start
  SArhives Arhives{};
  uint16_t ADCPointers[16]{};
  char ADCData[64]{};

 protected:
  static TFlashAddressMap& Map() { return Layout::Map(); }
  uint32_t Ptr(int word) const { return PointerRAM.Word[word]; }

  // The pointer table read of GetFPointerRAM, its end going to `then`
  // (OnPointerRAM's, or a transfer's that reads the table as its first step:
  // a transfer cut off there leaves no handler of its own in the event).
  void ReadPointerTable(int length, std::function<void(SPointerRAM*)> then) {
    if constexpr (Layout::kPointerBlock) {
      const uint8_t n = uint8_t(length == 0 ? 70 : length);
      Read(BlockReadRun::kFlash, PointerBlock, sizeof PointerBlock, {{Map()[flashmap::kPointerTable], n, 0}},
           [this, then = std::move(then)](size_t got) {
             std::memcpy(&PointerRAM, PointerBlock, std::min<size_t>(got, sizeof PointerRAM) / 2 * 2);
             then(reinterpret_cast<SPointerRAM*>(PointerBlock));
           });
    } else {
      (void)length;
      Read(BlockReadRun::kFlash, &PointerRAM, sizeof PointerRAM, {{Map()[flashmap::kPointerTable], 38, 0}},
           [this, then = std::move(then)](size_t) { then(&PointerRAM); });
    }
  }
  void Read(BlockReadRun::Memory memory, void* image, size_t size, std::vector<BlockReadRun::Piece> pieces,
            BlockReadRun::Done done, size_t recordSize = 1) {
    this->Blocks.Start(this, memory, image, size, std::move(pieces), std::move(done),
                       recordSize);
  }
  void Clear(std::vector<ZeroWriteRun::Write> writes, ZeroWriteRun::Done done) {
    Zeros.Start(this, ZeroBlock, std::move(writes), std::move(done));
  }

  void ReadV1(const RingShape& shape, unsigned base, uint32_t counter, unsigned last, int count,
              std::function<void(int)> done) {
    this->ReadRing(shape, base, counter, last, uint32_t(count),
                   [this](uint32_t address, uint8_t bytes) { this->ReadFlashLarge(address, bytes); }, std::move(done));
  }

  // A V2 read of a ring of `capacity` records of `width` bytes in flash,
  // delivered `outWidth` bytes each; a width of 0 is refused.
  void ReadV2(Kind kind, uint32_t capacity, uint32_t outWidth, bool skipOldest, unsigned base, unsigned last,
              int width, int count) {
    this->RecordWidth = uint32_t(width);
    if (width <= 0) {
      this->RefuseV2(kind);
      return;
    }
    const bool hour = kind == Kind::HourShort || kind == Kind::HourLong || kind == Kind::HourDLong;
    this->ReadRingV2(kind, RingShape{capacity, uint32_t(width), outWidth, skipOldest}, base,
                     hour ? Arhives.HourCounter : Arhives.DayCounter, last, uint32_t(count));
  }

  // A single service command: acknowledged (header 1) or answered (header
  // 2, its length as the family's table says).
  void Command(uint8_t code, const uint8_t* params, int count, bool answered) {
    if (answered)
      this->SendFrame(this->SlaveNetAddress, code, params, count, 2,
                      [this](uint8_t* packet) { this->ReceivedData(packet); });
    else
      this->SendFrame(this->SlaveNetAddress, code, params, count, 1,
                      [this](uint8_t* packet) { this->OnlyTransmit(packet); });
  }

  ZeroWriteRun Zeros;
};
