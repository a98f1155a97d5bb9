/*
 * Reads correctors through the copies an adapter keeps of their memory, using the same records and
 * the same Reads_ mechanism as direct reading, with addresses shifted to the image. The count and
 * module information come from the adapter's own commands, the rest from its flash. Pointer,
 * information and current-data reads take the image address as Base, while log reads use pFlash
 * and WorkLOGinFlash. No method here fills those two: the caller sets them from the module
 * information and both pointer blocks before reading logs.
 */
#include "link/k47/ZerEdeQZ_LK47V4.h"

#include <algorithm>
#include <cstring>

#include "link/k47/K47v4CurrentDataPlan.h"
#include "link/protocol/AnswerTable.h"

using k47v4::LogKind;

namespace {
constexpr uint8_t kModuleCountCommand = 0x80;
constexpr uint8_t kModuleInfoCommand = 0x81;
constexpr uint8_t kDataAnswerHeader = 2;

// Adapter commands whose answer length the base class is not asked for; TableAnswerLength looks
// here first.
constexpr answertable::TEntry kAdapterAnswers[] = {
    answertable::Fixed(kModuleInfoCommand, int(sizeof(SModuleInfoRAM))),  // GetModuleInfoRAM: entry
};
}  // namespace

TZerEdeQZ_LK47V4::TZerEdeQZ_LK47V4(void* Owner)
    : TZerEdeQZ(Owner), Reads_(*this, StatusControl, kDayErrRecords) {}

// A negative length means the code is not in the adapter's table and the base class decides; 0
// would count as a valid length. Command 0x81 gives the size of SModuleInfoRAM, while 0x80 goes on
// to the base.
int TZerEdeQZ_LK47V4::TableAnswerLength(uint8_t code, const uint8_t* params, int count) const {
  const int length = answertable::DataLength(kAdapterAnswers, code, params, count);
  return length >= 0 ? length : TZerEdeQZ::TableAnswerLength(code, params, count);
}

TZerEdeQZ_LK47V4::~TZerEdeQZ_LK47V4() = default;

void TZerEdeQZ_LK47V4::ReadModuleCouter() {
  // Without a frame StartModuleCount is not reached, so no count is awaited.
  if (!BuildFrame(SlaveNetAddress, kModuleCountCommand, nullptr, 0)) return;
  StartModuleCount(OnReceiveModuleCounter, [this](uint8_t* packet) { ReceivedModuleCounter(packet); });
}

void TZerEdeQZ_LK47V4::GetModuleInfoRAM(uint8_t Module) {
  Reads_.Begin(AnswerStep(this, &TZerEdeQZ_LK47V4::ReceivedModuleInfoRAM));
  infoEntry_ = Module;
  // Asked once, outside the lambda, because Differs also changes state: entry 0 clears its memory
  // of repeats. The captured result gives a repeated request the same expectation. After a
  // non-blank entry 0, entry 1 normally yields true; asking entry 1 again once it was taken yields
  // false.
  const bool differs = infoAnew_.Differs(Module);
  Reads_.Asking([this, Module, differs] {
    uint8_t entry = Module;
    // The expectation has to be set before the frame goes out, as it concerns the answer to that
    // frame.
    if (differs) ExpectAnswerAnew();
    SendFrame(SlaveNetAddress, kModuleInfoCommand, &entry, 1, kDataAnswerHeader,
              [this](uint8_t* packet) { ReceivedData(packet); });
  });
}

void TZerEdeQZ_LK47V4::ReceivedModuleInfoRAM(int16_t Length, char* Buffer) {
  // Only the whole record, and not a late copy of the answer before it (an
  // entry's count or the previous entry's information): the entry is asked
  // again rather than an entry of zeros or of another corrector made up.
  if (!Reads_.Own(Length, Buffer, sizeof ModuleInfo_)) return;
  TK47v4Reads::memory_copy_adv(&ModuleInfo_, Buffer, uint16_t(sizeof ModuleInfo_));
  // Recorded before the event, since a handler may ask the next entry at once; that call
  // overwrites infoEntry_ and compares against the information stored here.
  infoAnew_.Took(infoEntry_, &ModuleInfo_, sizeof ModuleInfo_);
  // Ends this read before the event fires, so that a read begun by the handler is not the one
  // ended.
  Reads_.End();
  FireEvent(OnModuleInfoRAM, &ModuleInfo_);
}

// Shared by both pointer-block reads. The block and the event are kept as pointers until the read
// completes, so both must outlive it; the callers pass members of this object.
void TZerEdeQZ_LK47V4::ReadPointerBlock(uint32_t address, SLOGinFlash_K47v4xx* block,
                                        const std::function<void(SLOGinFlash_K47v4xx*)>* event,
                                        TReceiveExecuted step) {
  k47v4::Piece p;
  p.address = address;
  p.length = sizeof(SLOGinFlash_K47v4xx);
  // Unlike the other block reads here, this one puts the caller's OnReceiveExecuted back before
  // the event fires, so the handler already finds it restored.
  Reads_.ReadBlock(
      {p}, block, sizeof *block, [block, event] { FireEvent(*event, block); },
      TK47v4Reads::Order::RestoreThenFire, std::move(step));
}

// The result stays in AdapterPointers_ and does not reach WorkLOGinFlash; the caller merges it
// with the block from GetFPointerLOGinFlash, which lies directly behind it in the image.
void TZerEdeQZ_LK47V4::GetFPointerLogInAdapter(uint32_t Base) {
  ReadPointerBlock(Base + k47v4::image::AdapterPointers, &AdapterPointers_, &OnPointerLogInAdapter,
                   AnswerStep(this, &TZerEdeQZ_LK47V4::ReceivedFPointerLoginFlash));
}

void TZerEdeQZ_LK47V4::GetFPointerLOGinFlash(uint32_t Base) {
  ReadPointerBlock(Base + k47v4::image::CorrectorPointers, &CorrectorPointers_,
                   &OnPointerLOGinFlash,
                   AnswerStep(this, &TZerEdeQZ_LK47V4::ReceivedFPointerLOGinFlash));
}

void TZerEdeQZ_LK47V4::GetK47Info1(uint32_t Base) {
  Reads_.ReadBlock(
      k47v4::Info1ImagePlan(Base), &Info1_, sizeof Info1_,
      [this] { FireEvent(OnReadInfo1, &Info1_); }, TK47v4Reads::Order::FireThenRestore,
      AnswerStep(this, &TZerEdeQZ_LK47V4::ReceiveInfo1));
}

void TZerEdeQZ_LK47V4::GetK47Info(int Module, uint32_t Base) {
  if (Module != 0 && Module != 1) return;
  InfoModule = Module;
  SDeviceInfo_K47v4xx* info = &DeviceInfo_[Module];
  // For Module 1 the block starts at Base + 3118 + 372 = Base + 3490.
  Reads_.ReadBlock(
      k47v4::DeviceInfoPlan(Base + k47v4::image::DeviceInfoAt(Module)), info, sizeof *info,
      [this, info] { FireEvent(OnReadInfo, info); }, TK47v4Reads::Order::FireThenRestore,
      AnswerStep(this, &TZerEdeQZ_LK47V4::ReceiveInfo));
}

void TZerEdeQZ_LK47V4::GetK47LogHour(unsigned Module, unsigned Last, int Count) {
  // The record type is spelled out because the nullptr given for the per-record event cannot
  // supply it. With pFlash 100000 and AddrHour 5000, slot 0 of the ring is at 105000.
  Reads_.ReadLog<STEMPHoureInFlash_K47v4xx>(
      LogKind::Hour, WorkLOGinFlash, pFlash, Module, Last, Count, nullptr, &OnReadLOGHour,
      AnswerStep(this, &TZerEdeQZ_LK47V4::ReceiveArrayLogHour));
}

void TZerEdeQZ_LK47V4::GetK47LogDay(unsigned Module, unsigned Last, int Count) {
  Reads_.ReadLog<STEMPDayInFlash_K47v4xx>(LogKind::Day, WorkLOGinFlash, pFlash, Module, Last, Count,
                                          nullptr, &OnReadLOGDay,
                                          AnswerStep(this, &TZerEdeQZ_LK47V4::ReceiveArrayLogDay));
}

void TZerEdeQZ_LK47V4::GetK47LogMonth(unsigned Module, unsigned Last, int Count) {
  Reads_.ReadLog<STEMPDayInFlash_K47v4xx>(
      LogKind::Month, WorkLOGinFlash, pFlash, Module, Last, Count, nullptr, &OnReadLOGMonth,
      AnswerStep(this, &TZerEdeQZ_LK47V4::ReceiveArrayLogMonth));
}

void TZerEdeQZ_LK47V4::GetK47LogUser(unsigned Module, unsigned Last, int Count) {
  Reads_.ReadLog<STEMPDayERRORSInFlash_K47v4xx>(
      LogKind::DayErr, WorkLOGinFlash, pFlash, Module, Last, Count, nullptr, &OnReadLOGDayErr,
      AnswerStep(this, &TZerEdeQZ_LK47V4::ReceiveArrayLogUser));
}

void TZerEdeQZ_LK47V4::GetK47LogError(unsigned Module, unsigned Last, int Count) {
  // Module picks one of the corrector's two alarm rings, not an entry of the adapter; the
  // corrector itself is chosen through pFlash.
  Reads_.ReadLog<SFormatError_K47v4xx>(LogKind::Error, WorkLOGinFlash, pFlash, Module, Last, Count,
                                       nullptr, &OnReadLOGError,
                                       AnswerStep(this, &TZerEdeQZ_LK47V4::ReceiveArrayLogError));
}

void TZerEdeQZ_LK47V4::GetK47LogEdit(unsigned Module, unsigned Last, int Count) {
  Reads_.ReadLog<SFormatEdit_K47v4xx>(LogKind::Edit, WorkLOGinFlash, pFlash, Module, Last, Count,
                                      nullptr, &OnReadLOGEdit,
                                      AnswerStep(this, &TZerEdeQZ_LK47V4::ReceiveArrayLogEdit));
}

void TZerEdeQZ_LK47V4::GetCurrentLog(int Module, uint32_t Base) {
  CurrentModule = Module;
  CurrentDataBase = Base;
  // Only the sources differ from the direct variant: they point into the image at Base, so pFlash
  // and WorkLOGinFlash need not be set for this read. The event fires once, for the whole
  // assembled block.
  Reads_.ReadBlock(
      k47v4::CurrentDataPlan(k47v4::ImageCurrentDataSources(Module, Base)), &CurrentData_,
      sizeof CurrentData_, [this] { FireEvent(OnCurrentData, &CurrentData_); },
      TK47v4Reads::Order::FireThenRestore,
      AnswerStep(this, &TZerEdeQZ_LK47V4::ReceiveArrayLogCurrent));
}
