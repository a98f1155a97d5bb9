#pragma once
// The hidden form of arcpull_0801: reads every module of an 08.01 logger
// (the images of the 07.01 correctors it collected) into the module's
// folder under the caller's database folder. It asks the module count
// (0x80), then each module's information (0x81) and hands the module to the
// logger image reader; at the end the port's Busy flag is cleared and the
// status control says "The datas are read out" (text 359) when every module
// was read whole, else which modules were read and, for each that was not,
// what it lacks and why (a module cut short by an answer that was not the
// one asked for, records a table did not take). Each module read whole is
// dated in its K47Reestr.ini as it ends (the reader does it). A read that
// ends early in any way (the logger silent for 120 repetitions,
// _BreakReadArhive, another corrector on the line, the port failing, a
// registry file that cannot be written, a module the logger has not
// finished reading) stops at once, sends nothing more and stores nothing
// of an answer that comes after, and names the same way the modules read
// and those not read: the one under way with what of it is missing and
// why, those after it not reached (before the module count came, the
// reason alone). There is no callback: the caller learns the end from Busy
// and the status text; a stop after the end changes neither. From the first module on, after any repetition the logger on
// the line is asked for the module being read (its module information)
// before an answer is kept: another module there ends the read, naming both
// serial numbers, and nothing it answered is kept.
#include <QObject>
#include <cstdint>
#include <memory>
#include <string>

#include "devfeed/LoggerImageReader.h"
#include "devfeed/WalkOutcome.h"
#include "registry/LibraryContracts.h"

class TLangvige;
class TLineRecheck;

namespace arcpull0801 {

class TFReadBaza : public QObject {
 public:
  static constexpr int kRepetitionLimit = 120;
  // Answer time-out when the status control's tag gives none, ms.
  static constexpr int kDefaultTimeOut = 1000;

  TFReadBaza();
  ~TFReadBaza() override;

  TZerEdeQZ_LK47_08_01* Link = nullptr;
  TLangvige* Catalogue = nullptr;
  TLabel* StatusControl = nullptr;
  std::string RootFolder;
  uint32_t ModuleTotal = 0;
  uint32_t ModuleIndex = 0;
  bool StopFlag = false;
  TLoggerImageReader Reader;
  // The modules of this read: read whole, or not and why.
  devfeed::TWalkOutcome Outcome;

  void ReadArhive(const char* folder, TLangvige* catalogue, TLabel* status,
                  TZerEdeQZ_LK47_08_01* link);
  void BreakRead();

  void ReadModuleCount();
  void LK47ReceiveModuleCounter(int32_t count);
  void RequestNextModule();
  void LK47ReceiveInfoRAM(const SModuleInfoRAMOld& info);
  void LK47Repetition(int32_t counter);
  // The module on the line after a repetition is not the one being read.
  void AnotherOnTheLine(uint32_t serial);
  void ModuleEnded(const TLoggerImageReader::TModuleEnd& end);
  void FinishRead();
  // Ends the read at once for `why`: the link stopped, tables closed, Busy
  // cleared, the modules read and not read shown (`alone`, or `why`, when
  // no module is known yet). Nothing once the read has ended.
  void Stop(const std::string& why, const std::string& alone = {});

 private:
  void ClearBusy();
  // The stop every early end shares: StopFlag, the module abandoned, the
  // link stopped, Busy cleared; the module under way and those after it
  // noted as not read for `why` (with `nameModule`, led by its corrector's
  // number where that is known and no part of it was read: the caller's
  // stop, whose reason names none). Returns the outcome's text, empty when
  // the module count had not come.
  std::string Halt(const std::string& why, bool nameModule = false);
  void Show(const std::string& text);
  std::string Text(int index) const;

  // On the caller's link for the length of a read (made anew with each).
  std::unique_ptr<TLineRecheck> recheck_;
  uint32_t moduleSerial_ = 0;  // the corrector of the module being read
};

}  // namespace arcpull0801
