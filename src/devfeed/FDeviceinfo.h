#pragma once
// The hidden form of devfeed0B00. It identifies a newly connected K47 V4
// corrector and writes its registry files (directly, or for each entry of an
// adapter's list), and hands a device's update on to devfeed0B01, pulsing
// DTR when that library has reported. A direct identification registers
// only the instrument the caller accepted (the request's FoundSerial and
// FoundID, when it names one). All on the main thread: protocol
// answers only store what came and arm a timer; the steps run from timers.
#include <QObject>
#include <cstdint>
#include <string>

#include "link/protocol/LineRecheck.h"
#include "link/protocol/ModuleInfoRAM.h"
#include "link/k47/ZerEdeQZ_K47V4.h"
#include "link/k47/ZerEdeQZ_LK47V4.h"
#include "platform/Timer.h"
#include "registry/LibraryContracts.h"

class TFDeviceinfo : public QObject {
 public:
  TFDeviceinfo();
  ~TFDeviceinfo() override;

  // Identification gives up after this many repetitions of one request.
  static constexpr int kRepetitionLimit = 120;
  // Length of the DTR pulse after an update, ms.
  static constexpr int kDtrPulse = 500;

  // --- components ---
  platform::TTimer Timer1{1, false};      // writes the registry files
  platform::TTimer TimerTrans{1, false};  // runs NextIdentificationStep
  platform::TTimer TimerDTR{kDtrPulse, false};  // ends the DTR pulse
  TZerEdeQZ_K47V4 ZerEdeQZ_K47V41;
  TZerEdeQZ_LK47V4 ZerEdeQZ_LK47V41;
  // After a repetition, the instrument (a walked entry) is known again
  // before an answer is kept: another one ends the operation as failed and
  // nothing of it is registered.
  TLineRecheck DirectRecheck{ZerEdeQZ_K47V41};
  TLineRecheck EntryRecheck{ZerEdeQZ_LK47V41};

  // --- state ---
  TDeviceInfoRequest* Request = nullptr;
  TDllResultEvent DoneEvent;
  uint16_t TypeDevice = 0;
  uint16_t Version = 0;
  uint32_t IDDevice = 0;
  uint32_t SerialDevice = 0;
  uint16_t Condition = 0;
  int ModuleCount = 0;
  uint32_t IdentificationStep = 0;
  uint32_t FlashBase = 0;
  uint32_t WalkIndex = 0;
  int WalkCount = 0;
  bool Walking = false;
  TR80M_DataDevice* Device = nullptr;
  int HandOverCount = 0;
  uint8_t HandOverResult = 0;  // what devfeed0B01 reported

  // --- entry points' work ---
  void GetDeviceInfo(TDeviceInfoRequest* request, TDllResultEvent done);
  void UpDadaBaza(TR80M_DataDevice* device, TDllResultEvent done);

  // --- steps and handlers ---
  void StartDirectIdentification();
  void NextIdentificationStep();
  void Timer1Timer();
  void StartAdapterWalk();
  void HandOver();
  void CallUpdateLibrary();
  void UpdateDone(uint8_t code);
  void UpdateFailed(uint8_t code);
  // The caller abandons a running update: devfeed0B01 stops it and reports
  // its failure, so the update ends as any failed one (DTR pulse, done 1)
  // and the library is free for the next. A running identification or walk
  // ends at once as failed (1, or kResultWalkFailed): nothing more is asked
  // and no registry file written.
  void BreakTransmit();
  void TimerDTRTimer();
  // The update library's callbacks.
  static void UpdateDoneProc(void* form, uint8_t code);
  static void UpdateFailedProc(void* form, uint8_t code);

  // The registry files of the identified device (or walked entry) under the
  // request's database folder.
  // The device's and its modules' registry files; the path of the one that
  // could not be written (the rest are not written), empty when all were.
  std::string WriteRegistryFiles();
  int RegistryError = 0;  // why the file WriteRegistryFiles names was refused
  // Ends the running operation as failed (1; a walk cut short, 11).
  void Fail();

 private:
  void Report(uint8_t code);
  void PortError(const std::string& reason);
  void Repetition(int32_t counter);
  void AskWalkEntry();
  // Another instrument answered (`serial`) in place of `expected`: the
  // status says so and the operation ends as failed.
  void OtherDevice(uint32_t serial, uint32_t expected);
  // devfeed0B01 in the device record's library folder.
  std::string UpdateLibraryPath() const;
  bool busy_ = false;      // an identification or hand-over is under way
  bool updating_ = false;  // ... and it is a hand-over
};
