#pragma once
// The reader of a 07.01 corrector's image that an adapter or an 08.01
// logger keeps in its flash: the module's identity into K47Reestr.ini of its
// folder, then passport, corrections, current record and archive header, and
// the hour, day, edit and event rings from the record after the last one
// stored, into the module folder's 07.01 table set. devfeed0E00 runs it for
// the 07.01 entries of its adapter walk, arcpull_0801 for each logger module.
//
// One request at a time on the link handed in: each step installs its answer
// step as the link's OnReceiveExecuted and reads the flash at the image's
// base + offset; an answer of another length than asked is no answer of it
// (the link waits on for its own). Ring blocks hold at most 240 bytes and
// never cross a ring's end. Every module that starts ends in exactly one
// OnModuleEnd (read, stopped or cut short by a bad answer), except a logger
// module the logger has not finished reading, which ends the logger's walk
// through OnWalkStopped.
// OnModuleEnd says whether the module was read whole (every part and every
// new record stored) and otherwise what was not read and why, in the
// language of LangText. Only a whole module is dated: [DeviceInfo]
// UserDateRead of its K47Reestr.ini, as it ends.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "arcpull/ArchiveTables0701.h"
#include "arcpull/RingPlan0701.h"
#include "arcpull/UnpackK470701.h"
#include "components/DateTimeQZ.h"
#include "link/protocol/ModuleInfoRAM.h"
#include "registry/LibraryContracts.h"

class TLangvige;
class TZerEdeQZ_LK47_08_01;
namespace platform {
class TIniFile;
class TIniText;
}

namespace loggerimage {

// Offsets in a module's image.
inline constexpr uint32_t kHeader = 0;
inline constexpr uint32_t kHeaderSize = 44;
inline constexpr uint32_t kCurrent = 44;
inline constexpr uint32_t kCurrentSize = 240;
inline constexpr uint32_t kPassport = 418;
inline constexpr uint32_t kPassportSize = 248;
inline constexpr uint32_t kCorrections = 666;
inline constexpr uint32_t kCorrectionsSize = 70;
// The rings of the image (record n at Start + (n mod Capacity) x Size).
inline constexpr arcpull::TRing0701 kEditRing{736, 250, 14};
inline constexpr arcpull::TRing0701 kEventRing{4236, 250, 22};
inline constexpr arcpull::TRing0701 kDayRing{9736, 580, 50};
inline constexpr arcpull::TRing0701 kHourRing{38736, 1080, 28};
// A block read asks at most this many bytes.
inline constexpr uint32_t kBlockBytes = 240;

// Records of the next block at `address`: whole records up to 240 bytes, at
// most `left`, and none past the ring's end.
uint32_t BlockRecords(const arcpull::TRing0701& ring, uint32_t address, uint32_t left);

}  // namespace loggerimage

class TLoggerImageReader {
 public:
  // How a module ended.
  struct TModuleEnd {
    bool Whole = false;
    // Not whole: the corrector, what of it was not read and why, in the
    // language of LangText ("№ 4242, 261 of 325 new archive records not read
    // (hour, day, edit, event archives): an answer was not the one asked for").
    std::string Shortfall;
  };

  enum class TVariant {
    Adapter,  // devfeed0E00: an unfinished module is still read
    Logger,   // arcpull_0801: an unfinished module stops the walk
  };

  TLoggerImageReader();
  ~TLoggerImageReader();
  TLoggerImageReader(const TLoggerImageReader&) = delete;
  TLoggerImageReader& operator=(const TLoggerImageReader&) = delete;

  // --- set by the owner before a module starts ---
  TVariant Variant = TVariant::Adapter;
  TZerEdeQZ_LK47_08_01* Link = nullptr;  // reads the flash
  TLangvige* Catalogue = nullptr;     // status texts (null: the reader's own, English)
  TLabel* StatusControl = nullptr;
  std::string RootFolder;             // module folders are made under it
  std::function<void(const TModuleEnd& end)> OnModuleEnd;
  // A logger module the logger has not finished reading: the walk ends,
  // `why` names the corrector (also shown on the status control).
  std::function<void(const std::string& why)> OnWalkStopped;
  // The module's K47Reestr.ini could not be written: the module ends at once
  // as Abandon ends it (no OnModuleEnd) and this gets the file's path and
  // why it was refused (an errno, platform::kNotPlainFile).
  std::function<void(const std::string& path, int error)> OnRegistryFault;

  // --- state of the module being read ---
  uint16_t TypeDevice = 0;
  uint16_t VersionDevice = 0;
  uint32_t IDDevice = 0;
  uint32_t SerialDevice = 0;
  uint16_t ConditionDevice = 0;
  uint8_t ReadNotDone = 0;
  uint8_t NetAddress = 0;
  uint32_t FlashBase = 0;
  std::string ModuleFolder;
  bool StopFlag = false;
  uint32_t HeaderTime = 0;
  uint32_t RingCounters[5] = {};  // header words 1..5
  uint32_t RingAddress = 0;
  uint32_t RingLeft = 0;
  uint32_t BlockRecords = 0;
  uint32_t LastIndex = 0xFFFFFFFFu;
  uint32_t HourTime = 0;
  uint32_t BlocksLeft = 0;

  ArchiveTables0701::TTableSet0701 Tables;
  TDateTimeQZ DateTimeQZ1;
  TUnpackK470701 Decoder;

  // The module start: identity into K47Reestr.ini, tables opened, read.
  void StartModule(const SModuleInfoRAM& info);
  // The stop request: the answer that arrives next is not stored and the
  // module ends there.
  void RequestStop() { StopFlag = true; }
  // Ends the module now without waiting for an answer (tables closed, the
  // link stopped); OnModuleEnd is not called.
  void Abandon();
  // Abandon, for `why`: what of the open module was not read and why, as a
  // module cut short says it ("№ 4242, 36 of 39 new archive records not
  // read (hour archives): " + why); empty when no module was open.
  std::string Cut(const std::string& why);
  bool Running() const { return running_; }
  // The link gave an exchange of the open module up (the line answered out
  // of turn where nothing could be asked again; the owner binds the link's
  // OnTimeOut to it): the module ends cut short, never shifted. False when
  // no module is open (the owner's own request was given up).
  bool OutOfTurn();
  // The module's K47Reestr.ini while a module is open (null otherwise).
  platform::TIniFile* ImageIni() { return imageIni_.get(); }

 private:
  enum class TRingStep { Hour, Day, Edit, Event, Done };
  // The part of the image whose read is out.
  enum class TPart { Passport, Corrections, Current, Header, Rings };
  // Why a module ended before it was read whole.
  enum class TCut { None, Answer, Stop };

  void StartRead();
  // K47Reestr.ini as `fill` changes it, in one write; false (the module
  // ended, OnRegistryFault called) when it could not be written.
  bool WriteImageIni(const std::function<void(platform::TIniText&)>& fill);
  void Read(uint32_t offset, uint32_t length, void (TLoggerImageReader::*step)(int16_t, char*));
  void RequestPassport();
  void ReceivePassport(int16_t length, char* buffer);
  void RequestCorrections();
  void ReceiveCorrections(int16_t length, char* buffer);
  void RequestCurrent();
  void ReceiveCurrent(int16_t length, char* buffer);
  void RequestHeader();
  void ReceiveHeader(int16_t length, char* buffer);
  void StartRing(TRingStep ring);
  void RequestBlock();
  void ReceiveBlock(int16_t length, char* buffer);
  void EndModule(TCut cut);
  // Not whole: what was not read, and `why`.
  std::string Shortfall(const std::string& why) const;
  void Show(const std::string& text);
  std::string Text(int index) const;
  // False (and the module ended) when an answer is not the length asked.
  bool AnswerFits(int16_t length, uint32_t expected);
  // The ring blocks' rewind point (set right before each block request):
  // the line showed that a block taken was the block before's duplicate.
  // The ring counters, what was stored of each ring and the ring tables'
  // rows go back to where they stood as the block was asked (the rows
  // appended since are cut off), and the block is asked again. The
  // passport, corrections, current record and header set none (the files
  // and the current row they hand on stay): a line out of turn there ends
  // the module as cut short by an answer (OutOfTurn).
  void AskBlockFromHere();
  uint64_t rewindRun_ = 0;

  std::unique_ptr<TLangvige> ownCatalogue_;
  std::unique_ptr<platform::TIniFile> imageIni_;
  TRingStep ring_ = TRingStep::Done;
  TPart part_ = TPart::Passport;
  // New records of each ring (hour, day, edit, event) when the header
  // came, and those stored.
  uint32_t ringNew_[4] = {};
  uint32_t ringStored_[4] = {};
  // Whether the ring's next block can repeat the block before (see
  // arcpull::TRingBlockBefore).
  arcpull::TRingBlockBefore blockBefore_;
  bool running_ = false;
};
