#pragma once
// TZerEdeQZ_K47V4: the protocol variant for a K47 V4 gas volume corrector
// read directly. It reads the corrector's RAM information block, the device
// information block of each measuring module, the log pointer block, the six
// archive rings (hour, day, month, day-error, alarm and edit logs) and the
// current-data block, and hands each result to its owner through a typed
// event. Every operation starts a chunked transfer and returns at once; one
// operation runs at a time, and the next is started after the completion
// event has returned (the caller's OnReceiveExecuted is put back after it).
// Event pointers point into the object and stay valid until the same kind of
// read runs again (the day and month logs share one buffer).
#include <cstdint>
#include <functional>

#include "link/k47/K47v4AnswerSteps.h"
#include "link/k47/K47v4CurrentData.h"
#include "link/k47/K47v4Reads.h"
#include "link/k47/K47v4Records.h"
#include "link/protocol/ZerEdeQZ.h"

class QWidget;

class TZerEdeQZ_K47V4 : public TZerEdeQZ, public TK47v4AnswerSteps<TZerEdeQZ_K47V4> {
 public:
  explicit TZerEdeQZ_K47V4(void* Owner = nullptr);
  ~TZerEdeQZ_K47V4() override;

  // --- events ---
  std::function<void(SF149_K47v4xx* pInfo1)> OnReadInfo1;
  std::function<void(SDeviceInfo_K47v4xx* pInfo)> OnReadInfo;
  std::function<void(SLOGinFlash_K47v4xx* pLOGinFlash)> OnReadLOGinFlash;
  // Completion of a log read: records delivered, the first of them.
  TK47LogEvent<STEMPHoureInFlash_K47v4xx> OnReadLOGHour;
  TK47LogEvent<STEMPDayInFlash_K47v4xx> OnReadLOGDay;
  TK47LogEvent<STEMPDayERRORSInFlash_K47v4xx> OnReadLOGDayErr;
  TK47LogEvent<STEMPDayInFlash_K47v4xx> OnReadLOGMonth;
  TK47LogEvent<SFormatError_K47v4xx> OnReadLOGError;
  TK47LogEvent<SFormatEdit_K47v4xx> OnReadLOGEdit;
  // One record has arrived (RecordCounter 1).
  TK47LogEvent<STEMPHoureInFlash_K47v4xx> OnReadLOGHourRec;
  TK47LogEvent<STEMPDayInFlash_K47v4xx> OnReadLOGDayRec;
  TK47LogEvent<STEMPDayERRORSInFlash_K47v4xx> OnReadLOGDayErrRec;
  TK47LogEvent<STEMPDayInFlash_K47v4xx> OnReadLOGMonthRec;
  TK47LogEvent<SFormatError_K47v4xx> OnReadLOGErrorRec;
  TK47LogEvent<SFormatEdit_K47v4xx> OnReadLOGEditRec;
  std::function<void(SCurrentData* pCurrentDataLog)> OnCurrentData;

  // --- operations ---
  // RAM information block: RAM 4608, 256 bytes in three pieces.
  void GetK47Info1();
  // Device information block of Module (0 or 1; any other value sends nothing).
  void GedK47Info(int Module);
  // Log pointer block: flash 528, 92 bytes, into LOGinFlash.
  void GedK47LOGinFlash();
  // Log reads: the records after counter value Last (Count above 0: at most
  // that many, 0: all new ones), oldest first, from the rings LOGinFlash
  // describes. Module selects the alarm or edit ring (0 or 1; others are
  // refused: nothing is sent, no event fires) and is not used by the others.
  void GetK47LogHour(unsigned Module, unsigned Last, int Count);
  void GetK47LogDay(unsigned Module, unsigned Last, int Count);
  void GetK47LogMonth(unsigned Module, unsigned Last, int Count);
  void GetK47LogUser(unsigned Module, unsigned Last, int Count);  // the day-error log
  void GetK47LogError(unsigned Module, unsigned Last, int Count);
  void GetK47LogEdit(unsigned Module, unsigned Last, int Count);
  // Current-data block of measuring module Module: 43 requests.
  void GetCurrentLog(int Module);

  // Answer step of GedK47LOGinFlash (the others and TransfCurrent come from
  // TK47v4AnswerSteps).
  void ReceiveLOGinFlash(int16_t Length, char* Buffer) { Piece(Length, Buffer); }

  // The pointer block the log reads work from; callers may adjust it.
  SLOGinFlash_K47v4xx LOGinFlash{};
  // Progress texts of log reads and of the current-data assembly; null = none.
  QWidget* StatusControl = nullptr;

  // Last results.
  const SF149_K47v4xx& Info1() const { return Info1_; }
  const SDeviceInfo_K47v4xx& DeviceInfo(int module) const { return DeviceInfo_[module == 1 ? 1 : 0]; }
  const SCurrentData& CurrentData() const { return CurrentData_; }
  TK47v4Reads& Reads() { return Reads_; }

 private:
  SF149_K47v4xx Info1_{};
  SDeviceInfo_K47v4xx DeviceInfo_[2]{};
  int InfoModule = 0;
  int CurrentModule = 0;
  SCurrentData CurrentData_{};
  TK47v4Reads Reads_;
};
