#pragma once
// The hidden reader form of arcpull_0701: it reads a K47 corrector of the
// older generation (type 0x0701) over the caller's link into the device
// folder's 07.01 table set. The read is a chain of single requests, each
// started from the answer of the one before, all on the main thread:
// identification and serial check, passport (until the sensor serial is
// known) and corrections into K47Reestr.ini, three RAM reads into one
// Current row, the archive header, the five rings (only the records the
// tables do not hold yet), then the end of the read.
//
// After any repetition (a silence, a bad answer) the corrector on the line
// is asked for again (TLineRecheck) before an answer to the resent request
// is kept: the same one, and the step goes on where it stood; another, and
// the read ends there as failed.
//
// Every read that starts ends in exactly one callback, `done` with 0 or
// `error` with 1 (tables unopenable or held by the viewer, another
// instrument, 120 repetitions within this read, a table that failed), except
// a read the caller breaks, which ends with no callback. The tables are
// closed and the link's Busy byte cleared before the callback; a finished
// read hangs the line up before it reports.
#include <QObject>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "arcpull/ArchiveTables0701.h"
#include "arcpull/RingPlan0701.h"
#include "components/DateTimeQZ.h"
#include "link/protocol/LineRecheck.h"
#include "link/k47/ZerEdeQZ_K470701.h"
#include "platform/Timer.h"
#include "registry/LibraryContracts.h"

class TUnpackK470701;
namespace platform {
class TIniFile;
}

class TFReadBaza : public QObject {
 public:
  TFReadBaza();
  ~TFReadBaza() override;

  // The read stops at this many repetitions of requests within one read.
  static constexpr int kRepetitionLimit = 120;
  // Progress texts of the steps (the corrector's own language).
  static constexpr const char kTextDeviceInfo[] = "[ Чтение информации о приборе ]";
  static constexpr const char kTextCorrections[] = "[ Чтение информации о коррекциях ]";
  static constexpr const char kTextCurrent[] = "[ чтение текуших данных ]";

  // --- components ---
  ArchiveTables0701::TTableSet0701 Tables;  // Current, Day, Houre, Event, Edit, User
  TZerEdeQZ_K470701 ZerEdeQZ1;
  // After a repetition the corrector on the line is asked for again before
  // an answer is kept: armed once the serial check has passed.
  TLineRecheck LineRecheck{ZerEdeQZ1};
  TDateTimeQZ DateTimeQZ1;
  // Paces the hang-up at the end of a read (100 ms between its steps).
  platform::TTimer HangUpTimer{100, false};

  // --- state of a read ---
  std::unique_ptr<TUnpackK470701> Unpacker;
  TDllResultEvent DoneEvent;
  TDllResultEvent ErrorEvent;
  std::array<uint32_t, 11> ArchiveHeader{};
  uint32_t RingAddress = 0;
  uint32_t RingLeft = 0;
  uint32_t RingStart = 0;
  uint32_t RingEnd = 0;
  uint32_t RecordSize = 0;
  TNewDevCom* Port = nullptr;
  uint32_t LastIndex = 0xFFFFFFFFu;
  uint32_t HourTime = 0;
  uint32_t BlockRecords = 0;
  ArchiveTables0701::TArchiveSwitches0701 Switches;
  std::array<uint8_t, 240> CurrentBuffer{};
  std::unique_ptr<platform::TIniFile> Reestr;
  TLabel* StatusLabel = nullptr;
  TLangvige* Langvige = nullptr;
  bool StopFlag = false;

  // Tells whether the library's viewer holds the tables (set by the
  // library; none: never).
  std::function<bool()> ViewerHoldsTables;

  // True from the start of a read until its end (callback, break).
  bool Running() const { return running_; }

  // The entry point's work: opens the tables and starts the read, or ends
  // it at once with the error callback.
  void ReadArhive(const std::string& folder, TLangvige* catalogue, TLabel* status, TNewDevCom* link,
                  TDllResultEvent done, TDllResultEvent error);
  // False when the read cannot start (the viewer holds the tables); a
  // table that cannot be opened is noted and takes no rows.
  bool OpenTables(const std::string& folder);
  void CloseTables();
  void StartRead(const std::string& folder, TLangvige* catalogue, TLabel* status, TNewDevCom* link);
  // Stops a running read: no callback, automatic reading switched off, the
  // read date left as the last whole read wrote it.
  void BreakRead();
  void FinishRead();
  // Ends a running read as failed (an unexpected fault): tables closed,
  // Busy cleared, then the error callback.
  void FailRead();

  // --- handlers and steps ---
  void ZerEdeQZ1Repetition(int32_t count);
  void ZerEdeQZ1ReceivedIDDevice(const SIDDevice* id);
  // Another corrector answered after a repetition: the read ends as failed,
  // naming both, and nothing more of the line is kept.
  void AnotherOnTheLine(uint32_t serial);
  void ReadSensorSerial();
  void ReceiveSensorSerial(std::span<const uint8_t> data);
  void ReadNameFirm();
  void ReceiveNameFirm(std::span<const uint8_t> data);
  void ReadAddressFirm();
  void ReceiveAddressFirm(std::span<const uint8_t> data);
  void ReadNames();
  void ReceiveNames(std::span<const uint8_t> data);
  void ReadCorrections();
  void ReceiveCorrections(std::span<const uint8_t> data);
  void ReadCurrent1();
  void ReadCurrent2();
  void ReadCurrent3();
  void ReceiveCurrent1(std::span<const uint8_t> data);
  void ReceiveCurrent2(std::span<const uint8_t> data);
  void ReceiveCurrent3(std::span<const uint8_t> data);
  void ReadHeader();
  void ReceiveHeader(std::span<const uint8_t> data);
  // The ring archives in reading order: 0 hour, 1 day, 2 edit, 3 event, 4 user.
  void StartArchive(int index);
  void ReceiveArchive(std::span<const uint8_t> data);

  // The 25 corrections keys of one 70-byte block, in writing order (key,
  // value text); the value texts come from `unpacker`'s edit-log texts.
  static std::vector<std::pair<std::string, std::string>> CorrectionKeys(
      std::span<const uint8_t> block, TUnpackK470701& unpacker, const TDateTimeQZ& clock);

 private:
  enum class TMemory { Flash, Ram };
  using TAnswer = void (TFReadBaza::*)(std::span<const uint8_t>);
  // Sends one request; its answer goes to `answer` when it has exactly
  // `count` data bytes (any other length is a failed try, counted and
  // asked again).
  // Every request is a point the read asks again from (the link's rewind
  // point): when the line shows that an answer taken was the one before's
  // duplicate, the ring counters and buffers go back to where they stood as
  // the request left, the rows appended since are cut off the tables, and
  // the request goes out again; the registry keys written since are written
  // again by the same steps. A table that cannot be cut back fails the read.
  void Ask(TMemory memory, uint32_t address, uint8_t count, TAnswer answer);
  uint64_t rewindRun_ = 0;
  // The link gave an exchange up (out of turn, nothing to ask again from):
  // the read fails, said so.
  void OutOfTurn();
  void Resend();
  void Answered(int16_t length, const char* buffer);
  // A step that finds the read stopped ends it instead of asking.
  bool Stopped();
  void ShowStatus(const std::string& text);
  std::string CatalogueText(int index) const;
  std::string Progress() const;  // catalogue text 40
  uint32_t NowMinutes() const;
  // The read date: now, written only by a read that ends whole (never by a
  // break, the repetition limit or a failed table). False when the registry
  // file could not be written.
  bool WriteUserDateRead();
  void NoteTableFault(const char* table, bool writeFailed);
  // A table the component could not open: the file and why, as it says them.
  void NoteOpenFault(const TVQCustomTable& table, const char* name);
  // The registry file could not be written (why: an errno): the read ends
  // as failed and writes no more of the registry, so no later key (the read
  // date above all) claims a read that failed.
  void NoteRegistryFault(int error);
  // Keys of the registry file's information section, in one write; a file
  // that cannot be written is noted (the read then ends as failed). Nothing
  // is written once a registry write of this read failed; false then.
  bool WriteRegistryKeys(const std::vector<std::pair<std::string, std::string>>& keys);
  // Ends the read (tables closed, Busy cleared), then the one callback.
  void EndRead();
  void HangUpStep();
  void BindEvents();
  // A read that ends as failed is said in a box that does not wait (the
  // caller, a group poll or the scheduler, goes on): it names the corrector
  // of `folder` and repeats why, as the status line holds it, or `why`
  // (then also shown in the status line). Then the caller's error callback.
  void ReportFailed(const std::string& folder, const std::string& why = {});
  static void ReadFailedProc(void* self, uint8_t code);

  TDllResultEvent callerError_;  // the caller's error callback, reached through ReportFailed
  bool running_ = false;
  bool hangingUp_ = false;
  int hangUpStep_ = 0;
  int archive_ = 0;  // the ring being read
  // Whether the ring's next record can repeat the record before.
  arcpull::TRingBlockBefore blockBefore_;
  std::string folder_;
  std::string tableFault_;
  const char* const* tableFaultText_ = nullptr;
  int tableFaultError_ = 0;      // why, where known (an errno)
  std::string tableFaultSaid_;   // a table's open fault, said whole
  bool registryFault_ = false;   // a registry write of this read failed
  uint32_t serial_ = 0;          // the corrector's serial, once it answered
  struct TPending {
    TMemory Memory = TMemory::Flash;
    uint32_t Address = 0;
    uint8_t Count = 0;
    TAnswer Answer = nullptr;
  } pending_;
};
