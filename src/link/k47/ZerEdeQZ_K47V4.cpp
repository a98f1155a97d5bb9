/*
 * Turns each operation into one call on the shared Reads_, giving it what to read, where the bytes
 * go, which event to fire and which answer step of this class takes the pieces. Block reads fill a
 * member and pass its address to the event. Log reads take their counters, addresses and ring
 * sizes from LOGinFlash, which is all zeros at first, so GedK47LOGinFlash or the caller has to
 * fill it before them.
 */
#include "link/k47/ZerEdeQZ_K47V4.h"

#include "link/k47/K47v4CurrentDataPlan.h"

using k47v4::LogKind;

// Reads_ is declared after StatusControl, so StatusControl is already null when it is passed here;
// keep that order. The adapter variant passes its kDayErrRecords, 4000, in the place of 1000.
TZerEdeQZ_K47V4::TZerEdeQZ_K47V4(void* Owner)
    : TZerEdeQZ(Owner), Reads_(*this, StatusControl, 1000) {}

TZerEdeQZ_K47V4::~TZerEdeQZ_K47V4() = default;

void TZerEdeQZ_K47V4::GetK47Info1() {
  // The lambda looks up OnReadInfo1 when the read completes, so a handler assigned after this call
  // is still used.
  Reads_.ReadBlock(
      k47v4::Info1Plan(), &Info1_, sizeof Info1_, [this] { FireEvent(OnReadInfo1, &Info1_); },
      TK47v4Reads::Order::FireThenRestore, AnswerStep(this, &TZerEdeQZ_K47V4::ReceiveInfo1));
}

void TZerEdeQZ_K47V4::GedK47Info(int Module) {
  // Returns before InfoModule or the stored block changes, and OnReadInfo does not fire, so a
  // caller must not wait for it.
  if (Module != 0 && Module != 1) return;
  InfoModule = Module;
  // The pointer is captured by value, so the event reports the element this read filled. Module 1
  // is read from 2720 + 372 = 3092.
  SDeviceInfo_K47v4xx* info = &DeviceInfo_[Module];
  Reads_.ReadBlock(
      k47v4::DeviceInfoPlan(k47v4::DeviceInfoAddress(Module)), info, sizeof *info,
      [this, info] { FireEvent(OnReadInfo, info); }, TK47v4Reads::Order::FireThenRestore,
      AnswerStep(this, &TZerEdeQZ_K47V4::ReceiveInfo));
}

void TZerEdeQZ_K47V4::GedK47LOGinFlash() {
  k47v4::Piece p;
  p.address = k47v4::kLogPointerFlashAddress;
  p.length = sizeof(SLOGinFlash_K47v4xx);
  // The answer lands directly in the public LOGinFlash, so adjustments a caller made there are
  // overwritten and have to be made again.
  Reads_.ReadBlock(
      {p}, &LOGinFlash, sizeof LOGinFlash, [this] { FireEvent(OnReadLOGinFlash, &LOGinFlash); },
      TK47v4Reads::Order::FireThenRestore, AnswerStep(this, &TZerEdeQZ_K47V4::ReceiveLOGinFlash));
}

void TZerEdeQZ_K47V4::GetK47LogHour(unsigned Module, unsigned Last, int Count) {
  // The base is 0 because a corrector's ring addresses are absolute in its own flash; the adapter
  // variant passes pFlash here.
  Reads_.ReadLog(LogKind::Hour, LOGinFlash, 0, Module, Last, Count, &OnReadLOGHourRec,
                 &OnReadLOGHour, AnswerStep(this, &TZerEdeQZ_K47V4::ReceiveArrayLogHour));
}

void TZerEdeQZ_K47V4::GetK47LogDay(unsigned Module, unsigned Last, int Count) {
  // Day and month records have the same type, so only the LogKind and the events tell these two
  // reads apart.
  Reads_.ReadLog(LogKind::Day, LOGinFlash, 0, Module, Last, Count, &OnReadLOGDayRec, &OnReadLOGDay,
                 AnswerStep(this, &TZerEdeQZ_K47V4::ReceiveArrayLogDay));
}

void TZerEdeQZ_K47V4::GetK47LogMonth(unsigned Module, unsigned Last, int Count) {
  Reads_.ReadLog(LogKind::Month, LOGinFlash, 0, Module, Last, Count, &OnReadLOGMonthRec,
                 &OnReadLOGMonth, AnswerStep(this, &TZerEdeQZ_K47V4::ReceiveArrayLogMonth));
}

void TZerEdeQZ_K47V4::GetK47LogUser(unsigned Module, unsigned Last, int Count) {
  Reads_.ReadLog(LogKind::DayErr, LOGinFlash, 0, Module, Last, Count, &OnReadLOGDayErrRec,
                 &OnReadLOGDayErr, AnswerStep(this, &TZerEdeQZ_K47V4::ReceiveArrayLogUser));
}

void TZerEdeQZ_K47V4::GetK47LogError(unsigned Module, unsigned Last, int Count) {
  // Module is passed on unchecked; values other than 0 and 1 are refused inside ReadLog.
  Reads_.ReadLog(LogKind::Error, LOGinFlash, 0, Module, Last, Count, &OnReadLOGErrorRec,
                 &OnReadLOGError, AnswerStep(this, &TZerEdeQZ_K47V4::ReceiveArrayLogError));
}

void TZerEdeQZ_K47V4::GetK47LogEdit(unsigned Module, unsigned Last, int Count) {
  Reads_.ReadLog(LogKind::Edit, LOGinFlash, 0, Module, Last, Count, &OnReadLOGEditRec,
                 &OnReadLOGEdit, AnswerStep(this, &TZerEdeQZ_K47V4::ReceiveArrayLogEdit));
}

void TZerEdeQZ_K47V4::GetCurrentLog(int Module) {
  CurrentModule = Module;
  Reads_.ReadBlock(
      k47v4::CurrentDataPlan(k47v4::DirectCurrentDataSources(Module)), &CurrentData_,
      sizeof CurrentData_, [this] { FireEvent(OnCurrentData, &CurrentData_); },
      TK47v4Reads::Order::FireThenRestore,
      AnswerStep(this, &TZerEdeQZ_K47V4::ReceiveArrayLogCurrent));
}
