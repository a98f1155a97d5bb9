#pragma once
// The hidden form of devfeed0B01: it updates the archive tables of a K47 V4
// corrector over the caller's link. The update is a chain of protocol events
// and short timers, all on the main thread: identity check, log pointers,
// the current data of each module, then each enabled log from the record
// after the last one stored. Every update that starts ends in exactly one
// callback: `done` with 0, or `error` with 1 (wrong instrument, the link gave
// up, a device record it cannot serve, a table it could not write).
// After any repetition the corrector is known again before an answer is
// kept (TLineRecheck): another one on the line ends the update as failed,
// keeping nothing it sent.
//
// The same engine updates a corrector from its copy in a K47A adapter's
// flash (devfeed0E00, devfeed0C00): StartUpdate takes the walk's adapter
// link, the pointer block the walk prepared and the entry's flash base; the
// identity is not asked (the walk identified the entry), the current data and
// the logs come from the image, and each log's records arrive with its end
// event. Only the transport and the pace of the steps differ.
#include <QObject>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "components/DateTimeQZ.h"
#include "components/VQCustomTable.h"
#include "devfeed/AppendRule0B01.h"
#include "link/k47/K47v4CurrentData.h"
#include "link/k47/K47v4LogRing.h"
#include "link/k47/ZerEdeQZ_K47V4.h"
#include "link/k47/ZerEdeQZ_LK47V4.h"
#include "link/protocol/LineRecheck.h"
#include "platform/Timer.h"
#include "registry/LibraryContracts.h"

class TR80M_DataDevice;

// The pace of the update's steps, ms: between logs, before the current-data
// request, before its conversion, and before the final report.
struct TUpdateTiming {
  int LogStep;
  int ReadCurrent;
  int ConvertCurrent;
  int Finish;
};
// A corrector on the caller's line.
inline constexpr TUpdateTiming kDirectTiming{10, 10, 10, 1};
// Its copy in an adapter, as devfeed0E00 and devfeed0C00 pace it.
inline constexpr TUpdateTiming kAdapterTiming0E00{100, 100, 100, 100};
inline constexpr TUpdateTiming kAdapterTiming0C00{20, 10, 10, 100};

class TFK47_0B01_UpDateBaza : public QObject {
 public:
  TFK47_0B01_UpDateBaza();
  ~TFK47_0B01_UpDateBaza() override;

  // The protocol gives up after this many repetitions within one update.
  static constexpr int kRepetitionLimit = 120;

  // --- components ---
  platform::TTimer BeginEndArhivesTimer{10, false};
  platform::TTimer ConvertError{1, false};
  platform::TTimer TimerConvertCurrent{10, false};
  platform::TTimer BeginReadCurrent{10, false};
  TDateTimeQZ DateTimeQZ1;
  TVQCustomTable VQTable1;  // module 0's tables, and the alarm and edit tables of module 1
  TVQCustomTable VQTable2;  // module 1's hour, day, month and day-error tables
  TZerEdeQZ_K47V4 ZerEdeQZ_K47V41;
  // Knows the corrector again after a repetition of the direct update (an
  // adapter's copy is known again by the walk's recheck on its link).
  TLineRecheck LineRecheck{ZerEdeQZ_K47V41};

  // --- state of the update ---
  TR80M_DataDevice* Device = nullptr;
  TDllResultEvent DoneEvent;
  TDllResultEvent ErrorEvent;
  int ArchiveState = 0;  // 0 none yet, 1..8 the log started last, 100 finished
  uint32_t RunningNumber = 0;
  uint32_t LogModule = 0;
  SLOGinFlash_K47v4xx LogPointers{};
  int CurrentModule = 0;
  std::array<SCurrentData, 2> CurrentBlocks{};
  // True from the start of an update until its one callback.
  bool Running() const { return running_; }
  // The first table that could not be opened in this update (empty: none).
  const std::string& TableFault() const { return tableFault_; }
  // Why the update failed when no file did (see NoteFailure; empty: none).
  const std::string& Failure() const { return failure_; }

  // The entry point's work: store the caller's record and callbacks, create
  // the missing tables and start the exchange.
  void UpDadaBaza(TR80M_DataDevice* device, TDllResultEvent done, TDllResultEvent error);
  // The adapter's copy: `pointers` is the entry's merged pointer block (its
  // day-error counter already the day counter), `flashBase` the entry's
  // image. The link's progress control becomes the device's status control;
  // its repetitions and port faults stay the walk's.
  void StartUpdate(TR80M_DataDevice* device, TZerEdeQZ_LK47V4* adapterLink,
                   const SLOGinFlash_K47v4xx& pointers, uint32_t flashBase,
                   const TUpdateTiming& timing, TDllResultEvent done, TDllResultEvent error);
  // The module tables of the device; false for a module count other than 1
  // or 2 (nothing is created).
  bool CreateMissingTables();
  void StartExchange();

  // --- handlers ---
  void ZerEdeQZ_K47V41Repetition(int32_t counter);
  void ZerEdeQZ_K47V41ReceivedIDDevice(SIDDevice* id);
  void ZerEdeQZ_K47V41ReadLOGinFlash(SLOGinFlash_K47v4xx* block);
  void BeginReadCurrentTimer();
  void ZerEdeQZ_K47V41CurrentData(SCurrentData* block);
  void TimerConvertCurrentTimer();
  void BeginEndArhivesTimerTimer();
  void NextArchiveStep();
  void ConvertErrorTimer();
  // A chunk of log records and the end of a log.
  void LogRecords(int count, const uint8_t* records);
  void LogEnd(bool editLog);
  // Ends the update (once): timers and protocol stopped, then `done` with 0
  // or `error` with 1. Later events of the same update are ignored.
  void Finish(bool ok);
  // Ends a running update without a callback (the caller ends its own
  // operation): timers and the link stopped, tables closed.
  void Abandon();
  // The link gave an exchange of the update up (OnTimeOut: the line
  // answered out of turn where nothing could be asked again, or a log read
  // could not go back): the exchange has stopped and nothing of the update
  // goes on, so it ends failed, said once (the instrument and the port),
  // not dated; the rows stored so far stay. The direct update's own link
  // calls it; through an adapter the walk, which listens on the adapter's
  // link, hands it on while the update runs.
  void LinkGaveUp();

  // The adapter link of the running adapter update; null for a direct one.
  TZerEdeQZ_LK47V4* AdapterLink = nullptr;
  uint32_t FlashBase = 0;

 private:
  struct TLogStep {
    int state;
    k47v4::LogKind kind;
    unsigned module;
  };
  static const TLogStep kLogSteps[8];

  bool LogEnabled(const TLogStep& step) const;
  void StartLog(const TLogStep& step);
  void CallReader(const TLogStep& step, uint32_t after, int count);
  void AppendLogRecord(const uint8_t* record);
  // A table that could not be opened, or (writeFailed) one that opened but
  // did not take a row; the first fault is what the status names.
  void NoteTableFault(const std::string& folder, const char* table, bool writeFailed = false);
  // A table the component could not open: the file and why, as it says them.
  void NoteOpenFault(const TVQCustomTable& component, const std::string& folder, const char* table);
  // A registry file the update could not write (why: an errno): the update
  // ends as failed and writes no more of the registry, so no later key (the
  // read date above all) claims a read that failed.
  void NoteRegistryFault(const std::string& file, int error);
  // Keys of one section of a registry file, in one write. A file that
  // cannot be written ends the update as failed, naming the file and why
  // (its earlier content stays as it was); from then on the update writes
  // no registry file. False when nothing was written.
  bool WriteRegistryKeys(const std::string& path, const std::vector<std::pair<std::string, std::string>>& keys,
                         const char* section);
  // Why the update failed when no file did (a silent device, another device
  // on the line, the port): the first cause is what the status says at the end.
  void NoteFailure(const std::string& reason);
  // Another corrector (its serial and identifier) answered in place of the
  // record's: the update ends as failed, naming both instruments.
  void OtherDevice(uint32_t serial, uint32_t id);
  void ShowStatus(const std::string& text);
  std::string ModuleFolder(int module) const;
  int ModuleCount() const;
  void BindEvents();
  void BindAdapterEvents();
  void ApplyTiming(const TUpdateTiming& timing);
  // The start both transports share: the record, callbacks and state.
  void Begin(TR80M_DataDevice* device, TZerEdeQZ_LK47V4* adapterLink, uint32_t flashBase,
             const TUpdateTiming& timing, TDllResultEvent done, TDllResultEvent error);
  void BeginDataSteps();
  // The transport: the own protocol component, or the adapter link.
  void RequestCurrent(int module);
  uint32_t LogCapacity(k47v4::LogKind kind);
  void StopLink();
  void Stop();

  bool running_ = false;
  std::string tableFault_;
  const char* const* tableFaultText_ = nullptr;  // what failed, for tableFault_
  int tableFaultError_ = 0;                      // why, where known (an errno)
  std::string tableFaultSaid_;                   // a table's open fault, said whole
  bool registryFault_ = false;                   // a registry write failed
  std::string failure_;                          // see NoteFailure
  // The log being read: its step, plan and target tables.
  TLogStep log_{};
  ArchiveTables0B01::TAppendPlan plan_{};
  bool target_[2] = {false, false};  // module tables that still take rows
  bool repeatLog_ = false;
  bool logFault_ = false;     // a target table failed during this log
  uint32_t delivered_ = 0;    // records of this pass so far
  uint32_t logRead_ = 0;      // records of the log's earlier passes in this update
};
