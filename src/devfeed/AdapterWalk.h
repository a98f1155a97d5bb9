#pragma once
// The walk over a K47A adapter's entries that devfeed0E00 and devfeed0C00
// run for the logger-connection dialog. For each entry it asks the module
// information; a K47 V4 entry gets its pointer blocks, information block and
// device information read, its device folder "<serial>&<id>" with
// DeviceReestr.ini and a module folder with ModuleReestr.ini per module
// written, and its archives copied into the 0B01 tables by the update engine
// (adapter transport); devfeed0E00 reads a 07.01 entry's image into the 07.01
// tables and skips other types. An entry that cannot be sound (still being
// copied, erased, its rings outside its image) is skipped before anything of
// it is registered, and a registry file that cannot be written skips its
// entry; the walk goes on with the next. A walk ends in exactly one
// callback: 10 when every entry it met was read, kResultWalkFailed when one
// was not or the walk was cut (the adapter silent, or the line answering
// after the time-out, for 120 repetitions of one entry, the
// port failed, _BreakTransmit, another corrector in the entry's place when
// the line came back after a repetition); the status control then names the
// entries read and not read and why.
//
// Protocol answers only store what came and arm the form's timers, which run
// the next step on the main thread; one request is outstanding at a time.
#include <QObject>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "devfeed/FK47_0B01_UpDateBaza.h"
#include "devfeed/LoggerImageReader.h"
#include "devfeed/WalkOutcome.h"
#include "link/k47/ZerEdeQZ_LK47V4.h"
#include "link/k47/ZerEdeQZ_LK47_08_01.h"
#include "link/protocol/LineRecheck.h"
#include "link/protocol/ModuleInfoRAM.h"
#include "platform/Timer.h"
#include "registry/LibraryContracts.h"

class TR80M_DataDevice;

// How the two libraries' walks differ.
struct TAdapterWalkVariant {
  const char* Library;    // names the library in logs
  bool ReadsImages0701;   // 07.01 entries through the logger image reader
  // devfeed0E00 walks on until it has met WalkCount + 1 entries without a
  // device; devfeed0C00 walks exactly WalkCount entries.
  bool WalkUntilEmptyEntries;
  int HopInterval;        // ms of Timer1 and TimerTrans
  TUpdateTiming UpdateTiming;
  // Repetition text (followed by a blank and the count); null: "|" appended.
  const char* const* RepetitionText;
};

extern const TAdapterWalkVariant kWalk0E00;
extern const TAdapterWalkVariant kWalk0C00;

class TAdapterWalk : public QObject {
 public:
  // The walk ends after this many repetitions of one request.
  static constexpr int kRepetitionLimit = 120;
  // Module slots an entry's device information holds.
  static constexpr int kMaxModules = 2;

  TAdapterWalk(const TAdapterWalkVariant& variant, TFK47_0B01_UpDateBaza& update);
  ~TAdapterWalk() override;

  // --- components ---
  platform::TTimer Timer1;               // registry files, then the module update
  platform::TTimer TimerTrans;           // runs NextInfoStep
  platform::TTimer TimerReceiveInfoRAM{10, false};  // start of a 07.01 entry
  TZerEdeQZ_LK47_08_01 LK47;             // reads 07.01 images on the adapter's port
  TLoggerImageReader Reader;
  // Knows the entry again after a repetition of a 07.01 image read.
  TLineRecheck ImageRecheck{LK47};

  // --- state ---
  TDeviceInfoRequest* Request = nullptr;
  TDllResultEvent DoneEvent;
  TZerEdeQZ_LK47V4* AdapterLink = nullptr;
  int WalkCount = 0;
  int WalkIndex = 0;
  int FoundCount = 0;
  int InfoStep = 0;
  int ModuleCount = 0;
  SModuleInfoRAM ModuleInfo{};
  uint32_t FlashBase = 0;
  SLOGinFlash_K47v4xx AdapterPointers{};
  SLOGinFlash_K47v4xx FlashPointers{};
  SF149_K47v4xx Info1{};
  std::array<SDeviceInfo_K47v4xx, 2> DeviceInfo{};
  std::string DeviceFolder;
  std::unique_ptr<TR80M_DataDevice> UpdateDevice;
  devfeed::TWalkOutcome Outcome;

  bool Walking() const { return busy_; }

  // --- entry points' work ---
  void GetDeviceInfo(TDeviceInfoRequest* request, TDllResultEvent done);
  // Stops a running walk (and the update or image read under it) before it
  // returns: no request of the walk goes out after it and the port is the
  // caller's again. The walk reports kResultWalkFailed.
  void BreakTransmit();

  // --- steps and handlers ---
  void StartAdapterWalk();
  void RequestModuleInfo();
  void ModuleInfoReceived(const SModuleInfoRAM& info);
  void AdapterPointersReceived(SLOGinFlash_K47v4xx* block);
  void FlashPointersReceived(SLOGinFlash_K47v4xx* block);
  void NextInfoStep();
  void Info1Received(const SF149_K47v4xx& info1);
  void DeviceInfoReceived(const SDeviceInfo_K47v4xx& info);
  void Timer1Timer();
  // The entry's registry files, whole or not at all; the path of the one
  // that could not be written (nothing of the registration then stays,
  // RegistryError says why), empty when all were.
  std::string WriteRegistryFiles();
  int RegistryError = 0;
  // A registry file of the entry that could not be written (`error`: an
  // errno value, 0 unknown): the entry is skipped, named with the file and
  // why, and the walk goes on.
  void RegistryFault(const std::string& path, int error = 0);
  void StartModuleUpdate();
  void NextWalkEntry(bool noDevice);
  // The entry was read whole / is left unread for `reason`; the walk goes on.
  void EntryRead();
  void SkipEntry(const std::string& reason);
  void Repetition(int32_t counter);
  // Ends the walk now: the entry under way is not read for `reason`, nor
  // are those after it; kResultWalkFailed. `stopLink` false: the adapter
  // link's exchange is another transfer's by now and stays as it is.
  void Abort(const std::string& reason, bool stopLink = true);

  // The body of a library's _GetDeviceInfo: an exception still ends the
  // walk with its report.
  static void GetDeviceInfoEntry(TAdapterWalk* walk, TDeviceInfoRequest* request, TDllResultEvent done);

  static void UpdateDoneProc(void* walk, uint8_t code);
  static void UpdateFailedProc(void* walk, uint8_t code);

 private:
  void Show(const std::string& text);
  void Report(uint8_t code);
  void InstallHandlers();
  void ModuleEnded(const TLoggerImageReader::TModuleEnd& end);
  // Stops the update, the image read and both links (the adapter link's
  // exchange only with `adapterLink`).
  void StopExchange(bool adapterLink = true);
  // The one final report: 10 when the walk is whole, else the outcome.
  void EndWalk();

  // From the module information of an entry that is read on: after any
  // repetition, on either link, the entry's module information is asked
  // again before an answer is kept; another corrector there (or another
  // adapter on the line) ends the walk.
  void KnowEntry(const SModuleInfoRAM& info);
  void ForgetEntry();
  void OtherEntry(const TLineFound& found);

  // Where the walk asks again from (the adapter link's rewind point, set
  // right before each of the walk's own requests): the line showed that an
  // answer taken was the one before's duplicate. The entry counters, the
  // outcome so far and the entry's information go back to where they stood
  // as the request left, and `send` asks it again; back at a module
  // information request the entry is forgotten (its answer makes it known
  // again). The registry files and the update hand on what cannot be taken
  // back: they set no point. A line out of turn during the walk's own
  // requests with no point to ask from ends the walk as failed (OutOfTurn);
  // during the update the link's give-up is the update's: the update ends
  // failed, said once (TFK47_0B01_UpDateBaza::LinkGaveUp), and the walk
  // names the entry not read and goes on.
  void AskFromHere(bool moduleInformation, std::function<void()> send);
  void OutOfTurn();
  // The walk's end waited for the line and another transfer asked on the
  // adapter link meanwhile (TZerEdeQZ::HandOn): the walk ends failed, said
  // as out of turn, and leaves that transfer's exchange alone.
  void CutOff();
  uint64_t rewindRun_ = 0;

  const TAdapterWalkVariant& variant_;
  TFK47_0B01_UpDateBaza& update_;
  bool busy_ = false;
  // Of the entry's repetitions, those after which the line answered again
  // (the answers the adapter link had taken at the last one): many say a
  // line that answers too late rather than a silent adapter.
  int lateRepetitions_ = 0;
  uint32_t answersAtRepetition_ = 0;
  // The recheck on the caller's adapter link (made for each walk: the link
  // is the caller's).
  std::unique_ptr<TLineRecheck> adapterRecheck_;
};
