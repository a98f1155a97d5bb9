#pragma once
// The reads every R80 protocol class carries in the same form: the V2
// error and edit logs, the archive request 0x90 and the V2 archive events
// with their record arrays. R80MeterCommands (the meters) and
// TZerEdeQZ_L6x6 (meter data in a logger) build on it; Layout names the
// flash address map and the map entries of the error-log area (E) and the
// edit-log area (D).
//
// A log read whose index lies outside the images (GetErrorH6V2, GetError1V2,
// GetError6V2, GetEditH1V2, GetEditV2 and the meters' forms of them) sends
// nothing and fires its event at once with a NULL pointer: every handler of
// these events must test the pointer before it reads the page. (No caller
// in this suite binds them today.)
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "link/protocol/AnswerTable.h"
#include "link/r80/ArchiveRingRead.h"
#include "link/r80/FlashAddressMap.h"
#include "link/r80/R80LogAreas.h"
#include "link/r80/R80Records.h"
#include "link/r80/R80TransferRuns.h"

class QWidget;

using TR80HeadEvent = std::function<void(SHead* Head)>;
using TR80ErrorV2Event = std::function<void(SErrorRecordV2* Page)>;
using TR80EditV2Event = std::function<void(SEventRecordV2* Page)>;
using TR80ShortArrayEvent = std::function<void(int cout, int16_t* Arrray)>;
using TR80LongArrayEvent = std::function<void(int cout, int32_t* Arrray)>;
using TR80DLongArrayEvent = std::function<void(int cout, int64_t* Arrray)>;
using TR80ModuleSumAllEvent = std::function<void(SModuleSumALLM* Sum)>;

template <class Base, class Layout>
class R80ReadsV2 : public Base {
 public:
  explicit R80ReadsV2(void* Owner) : Base(Owner) {}

  // --- V2 logs (index arguments outside the image sizes are refused: no
  // request, the event fires at once with a null pointer) ---
  void GetErrorH1V2() {
    ReadLog(r80log::CommonHead(E()), 16, ErrorHeadV2, sizeof ErrorHeadV2,
            [this] { Fire(OnErrorH1V2, ErrorHeadV2); });
  }
  void GetErrorH6V2(char module) {
    const int m = module;
    if (!r80log::InRange(m, r80log::kModules)) {
      Refuse(OnErrorH6V2);
      return;
    }
    LogIndex = m;
    ReadLog(r80log::ModuleHeadV2(E(), m), 10, ModuleHeadsV2[m], sizeof ModuleHeadsV2[m],
            [this, m] { Fire(OnErrorH6V2, ModuleHeadsV2[m]); });
  }
  void GetErr1V2(char page) {
    const int p = page;
    if (!r80log::InRange(p, r80log::kCommonPages)) {
      Refuse(OnError1V2);
      return;
    }
    LogPage = p;
    ReadLog(r80log::CommonPageV2(E(), p), 160, ErrorPagesV2[p], sizeof ErrorPagesV2[p],
            [this, p] { Fire(OnError1V2, ErrorPagesV2[p]); }, sizeof(SErrorRecordV2));
  }
  void GetErr6V2(char module, char page) {
    const int m = module, p = page;
    if (!r80log::InRange(m, r80log::kModules) || !r80log::InRange(p, r80log::kModulePagesV2)) {
      Refuse(OnError6V2);
      return;
    }
    LogIndex = m;
    LogPage = p;
    ReadLog(r80log::ModulePageV2(E(), m, p), 160, ModulePagesV2[m][p], sizeof ModulePagesV2[m][p],
            [this, m, p] { Fire(OnError6V2, ModulePagesV2[m][p]); }, sizeof(SErrorRecordV2));
  }
  void GetEditH1V2(char index) {
    const int i = index;
    if (!r80log::InRange(i, r80log::kEditCounters)) {
      Refuse(OnEditH1V2);
      return;
    }
    LogIndex = i;
    ReadLog(r80log::EditCounter(D(), i), 2, &EditH1V2[i], sizeof EditH1V2[i],
            [this, i] { Fire(OnEditH1V2, &EditH1V2[i]); });
  }
  // Two halves of 144 bytes: eight whole 18-byte records each.
  void GetEditV2(char page) {
    const int p = page;
    if (!r80log::InRange(p, r80log::kEditPages)) {
      Refuse(OnReceiveEditV2);
      return;
    }
    LogIndex = p;
    Step = 0;
    const uint32_t at = r80log::EditPageV2(D(), p);
    this->Blocks.Start(this, BlockReadRun::kFlash, EditPagesV2[p], sizeof EditPagesV2[p],
                       {{at, 144, 0}, {at + 144, 144, 8 * sizeof(SEventRecordV2)}},
                       [this, p](size_t) { Fire(OnReceiveEditV2, EditPagesV2[p]); }, sizeof(SEventRecordV2));
  }

  // Command 0x90: [slave][7][0x90][address u32][length][width][master][sum].
  // The answer reaches whatever OnReceiveExecuted is installed.
  void ReadArhiveV2(uint32_t address, uint8_t length, uint8_t width) { SendArchiveRead(address, length, width); }

  // --- events ---
  TR80HeadEvent OnErrorH1V2, OnErrorH6V2, OnEditH1V2;
  TR80ErrorV2Event OnError1V2, OnError6V2;
  TR80EditV2Event OnReceiveEditV2;
  TR80ShortArrayEvent OnArhivesV2HourShort, OnArhivesV2DayShort;
  TR80LongArrayEvent OnArhivesV2HourLong, OnArhivesV2DayLong;
  TR80DLongArrayEvent OnArhivesV2HourDLong, OnArhivesV2DayDLong;
  TR80ModuleSumAllEvent OnV2AllSumm;

  // --- state ---
  uint32_t RecordWidth = 0;  // stored record width of the V2 read in progress
  SModuleSumALLM ModuleSumALLM{};
  uint16_t EditH1V2[r80log::kEditCounters]{};
  SEventRecordV2 EditPagesV2[r80log::kEditPages][r80log::kRecordsPerPage]{};
  uint32_t Step = 0;
  int32_t LogIndex = 0;
  int32_t LogPage = 0;
  // Records of the last archive read, room for the largest ring.
  int32_t LongArray[kMaxRingRecords]{};
  int64_t DLongArray[kMaxRingRecords]{};
  int16_t ShortArray[kMaxRingRecords]{};
  uint16_t ErrorHeadV2[r80log::kCommonHeadWords]{};
  SErrorRecordV2 ErrorPagesV2[r80log::kCommonPages][r80log::kRecordsPerPage]{};
  uint16_t ModuleHeadsV2[r80log::kModules][r80log::kModuleHeadWordsV2]{};
  SErrorRecordV2 ModulePagesV2[r80log::kModules][r80log::kModulePagesV2][r80log::kRecordsPerPage]{};
  // Where ring reads show the remaining count; null = nowhere.
  QWidget* ProgressControl = nullptr;

 protected:
  enum class V2Kind { HourShort, DayShort, HourLong, DayLong, HourDLong, DayDLong };

  // The R80 table of data answers (AnswerTable.h): the archive command
  // answers the bytes it asks, the flash and RAM reads as the common
  // commands; the archive test answers as the meter makes it.
  int TableAnswerLength(uint8_t code, const uint8_t* params, int count) const override {
    static constexpr answertable::TEntry kAnswers[] = {
        answertable::Counted(0x90, 4),  // ReadArhiveV2: address u32, length, width
    };
    const int length = answertable::DataLength(kAnswers, code, params, count);
    return length >= 0 ? length : Base::TableAnswerLength(code, params, count);
  }

  static uint32_t E() { return Layout::Map()[Layout::kErrorEntry]; }
  static uint32_t D() { return Layout::Map()[Layout::kEditEntry]; }

  // Calls a copy: a handler may replace or clear its own event while it runs.
  template <class Ev, class... A>
  static void Fire(const Ev& ev, A... args) {
    if (!ev) return;
    const Ev handler = ev;
    handler(args...);
  }

  // A log read whose index lies outside the images: nothing is asked, and
  // the read's event fires at once with a null page, so a caller waiting
  // for it goes on (and can tell that nothing was read).
  template <class Ev>
  static void Refuse(const Ev& ev) {
    Fire(ev, nullptr);
  }

  void ReadLog(uint32_t address, uint8_t bytes, void* image, size_t imageSize, std::function<void()> fire,
               size_t recordSize = 1) {
    Blocks.Start(this, BlockReadRun::kFlash, image, imageSize, {{address, bytes, 0}},
                 [fire](size_t) { fire(); }, recordSize);
  }

  void SendArchiveRead(uint32_t address, uint8_t length, uint8_t width) {
    const uint8_t p[6] = {uint8_t(address), uint8_t(address >> 8), uint8_t(address >> 16), uint8_t(address >> 24),
                          length, width};
    this->SendFrame(this->SlaveNetAddress, 0x90, p, 6, 2, [this](uint8_t* packet) { this->ReceivedData(packet); });
  }

  void SendArchiveTest(uint8_t a, uint32_t b, uint16_t c) {
    const uint8_t p[7] = {a, uint8_t(b), uint8_t(b >> 8), uint8_t(b >> 16), uint8_t(b >> 24), uint8_t(c),
                          uint8_t(c >> 8)};
    this->SendFrame(this->SlaveNetAddress, 0x91, p, 7, 2, [this](uint8_t* packet) { this->ReceivedData(packet); });
  }

  // A ring read into the array of its output width; `done` fires the event.
  // Each chunk's answer is the bytes it asks, no more and no fewer: the
  // frames name no command, so a good frame of another length on the line
  // (the archive counters' 12 bytes, an identification's 14, a late chunk
  // of another size) is another request's answer, and the protocol, which
  // has the chunk's length from the family's table, does not take it.
  void ReadRing(const RingShape& shape, uint32_t base, uint32_t counter, uint32_t last, uint32_t count,
                RingReadRun::Request request, std::function<void(int)> done) {
    void* array = shape.outWidth == 2   ? static_cast<void*>(ShortArray)
                  : shape.outWidth == 8 ? static_cast<void*>(DLongArray)
                                        : static_cast<void*>(LongArray);
    Ring.Start(this, shape, base, counter, last, count, array, kMaxRingRecords, std::move(request),
               std::move(done), &ProgressControl);
  }

  // A V2 read: requests through 0x90 with the output width of the form.
  void ReadRingV2(V2Kind kind, const RingShape& shape, uint32_t base, uint32_t counter, uint32_t last,
                  uint32_t count) {
    const uint8_t out = uint8_t(shape.outWidth);
    ReadRing(shape, base, counter, last, count,
             [this, out](uint32_t address, uint8_t bytes) { SendArchiveRead(address, bytes, out); },
             [this, kind](int n) { FireV2(kind, n); });
  }

  // A V2 read whose stored width is 0 has no ring to walk: it ends at once,
  // empty, without a request.
  void RefuseV2(V2Kind kind) {
    ReadRing(RingShape{}, 0, 0, 0, 0, [](uint32_t, uint8_t) {}, [this, kind](int n) { FireV2(kind, n); });
  }

  void FireV2(V2Kind kind, int n) {
    switch (kind) {
      case V2Kind::HourShort: Fire(OnArhivesV2HourShort, n, ShortArray); break;
      case V2Kind::DayShort: Fire(OnArhivesV2DayShort, n, ShortArray); break;
      case V2Kind::HourLong: Fire(OnArhivesV2HourLong, n, LongArray); break;
      case V2Kind::DayLong: Fire(OnArhivesV2DayLong, n, LongArray); break;
      case V2Kind::HourDLong: Fire(OnArhivesV2HourDLong, n, DLongArray); break;
      case V2Kind::DayDLong: Fire(OnArhivesV2DayDLong, n, DLongArray); break;
    }
  }

  BlockReadRun Blocks;
  RingReadRun Ring;
};
