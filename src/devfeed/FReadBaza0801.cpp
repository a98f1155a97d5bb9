#include "devfeed/FReadBaza0801.h"

#include <QLabel>

#include "devfeed/EntryRegistryFiles.h"
#include "link/k47/ZerEdeQZ_LK47_08_01.h"
#include "link/protocol/LineRecheck.h"
#include "link/protocol/NewDevCom.h"
#include "link/serial/PortErrorTexts.h"
#include "platform/IniFile.h"
#include "registry/HandlerGuard.h"
#include "registry/LangText.h"
#include "registry/Langvige.h"
#include "registry/RegistryFiles.h"
#include "registry/TableFaultTexts.h"

namespace arcpull0801 {

namespace {

constexpr int kTextRepetition = 39;
constexpr int kTextBreakRead = 338;
constexpr int kTextReadOut = 359;

// Alone, before the logger said how many modules it holds; else as the
// module under way's reason.
const char* const kTextLoggerSilent[3] = {"The logger does not answer", "Регистратор не отвечает",
                                          "Реєстратор не відповідає"};
const char* const kTextLoggerSilentReason[3] = {"the logger does not answer", "регистратор не отвечает",
                                                "реєстратор не відповідає"};

const char* const kTextOutOfTurn[3] = {"the logger answered out of turn", "регистратор ответил не в очередь",
                                       "реєстратор відповів не в черзі"};
}  // namespace

TFReadBaza::TFReadBaza() {
  setObjectName("FReadBaza");
  Reader.Variant = TLoggerImageReader::TVariant::Logger;
}

TFReadBaza::~TFReadBaza() = default;

std::string TFReadBaza::Text(int index) const {
  if (!Catalogue) return {};
  try {
    return Catalogue->GetMes(int16_t(index));
  } catch (const std::exception&) {
    return {};
  }
}

void TFReadBaza::Show(const std::string& text) {
  if (StatusControl) StatusControl->setText(QString::fromStdString(text));
}

void TFReadBaza::ClearBusy() {
  if (Link && Link->GetDeviceComm()) Link->GetDeviceComm()->Busy = 0;
}

void TFReadBaza::ReadArhive(const char* folder, TLangvige* catalogue, TLabel* status,
                            TZerEdeQZ_LK47_08_01* link) {
  // A read still running on an earlier call ends here, without storing more.
  Reader.Abandon();
  RootFolder = folder ? folder : "";
  Catalogue = catalogue;
  StatusControl = status;
  Link = link;
  StopFlag = false;
  Outcome.Clear();
  recheck_.reset();
  if (!Link) return;
  recheck_ = std::make_unique<TLineRecheck>(*Link);
  if (Catalogue) SetLangTextLanguage(Catalogue->GetLanguage());
  auto safe = [this](const char* where, auto&& fn) {
    library::GuardHandler("arcpull_0801", where, fn, [this] { Stop("Error"); });
  };
  Link->OnReceiveModuleCounter = [this, safe](int32_t c) {
    safe("module count", [&] { LK47ReceiveModuleCounter(c); });
  };
  Link->OnReceiveInfoRAM = [this, safe](SModuleInfoRAMOld* info) {
    safe("module information", [&] {
      if (info) LK47ReceiveInfoRAM(*info);
    });
  };
  Link->OnRepetition = [this, safe](int32_t c) { safe("repetition", [&] { LK47Repetition(c); }); };
  // The link gave an exchange up: the line answered out of turn where
  // nothing could be asked again. An image block cuts its module short (the
  // walk goes on); the logger's own questions stop the read, said so.
  Link->OnTimeOut = [this, safe](void*) {
    safe("out of turn", [&] {
      if (!Reader.OutOfTurn()) Stop(LangText(kTextOutOfTurn));
    });
  };
  Link->OnPortError = [this, safe](const std::string& reason) {
    safe("port", [&] { Stop(vqcomerr::PortReasonInLanguage(reason, LangTextLanguage())); });
  };
  // A tag of 0 would switch the time-out off and leave a silent logger
  // waited for without end.
  const int tag = StatusTag(StatusControl);
  Link->SetTimeOut(tag > 0 ? tag : kDefaultTimeOut);
  Link->Repetition = true;

  Reader.Link = Link;
  Reader.Catalogue = Catalogue;
  Reader.StatusControl = StatusControl;
  Reader.RootFolder = RootFolder;
  Reader.OnModuleEnd = [this, safe](const TLoggerImageReader::TModuleEnd& end) {
    safe("module end", [&] { ModuleEnded(end); });
  };
  Reader.OnWalkStopped = [this, safe](const std::string& why) { safe("module start", [&] { Stop(why); }); };
  // A module's K47Reestr.ini that cannot be written ends the read, naming it
  // (also in a box).
  Reader.OnRegistryFault = [this, safe](const std::string& path, int error) {
    safe("registry file", [&] {
      Stop(devfeed::RegistryFaultText(path, error));
      devfeed::SayRegistryFault(nullptr, path, error);
    });
  };
  ReadModuleCount();
}

void TFReadBaza::ReadModuleCount() {
  ModuleTotal = 0;
  ModuleIndex = 0;
  Link->SetRepetitionCounter(0);
  Link->ReadModuleCouter();
}

void TFReadBaza::LK47ReceiveModuleCounter(int32_t count) {
  if (StopFlag) return;
  // The count is one unsigned byte: 0x80 and more are counts, not negative.
  ModuleTotal = uint8_t(count);
  if (ModuleTotal != 0) RequestNextModule();
  else FinishRead();
}

void TFReadBaza::RequestNextModule() {
  // 120 repetitions within one module end the read.
  Link->SetRepetitionCounter(0);
  Link->ReadModuleInfoRAM(uint8_t(ModuleIndex));
}

void TFReadBaza::LK47ReceiveInfoRAM(const SModuleInfoRAMOld& info) {
  if (StopFlag) return;
  // An empty or erased slot holds no corrector: no folder of garbage is
  // made for it, the walk goes on.
  if (info.TypeDevice == 0x0000 || info.TypeDevice == 0xFFFF) {
    FinishRead();
    return;
  }
  // Who is on the line is this module's information: the same entry holds
  // the same corrector at the same place. It stays the question until the
  // next module starts, so a repetition of the next module's request is
  // checked against this one.
  moduleSerial_ = info.SerialDevice;
  Outcome.Named(int(ModuleIndex), info.SerialDevice);
  recheck_->Arm(TLineRecheck::ModuleInformation(uint8_t(ModuleIndex), info), [this](const TLineFound& found) {
    library::GuardHandler("arcpull_0801", "line recheck", [&] { AnotherOnTheLine(found.Serial); },
                          [this] { Stop("Error"); });
  });
  Reader.StartModule(info);
}

void TFReadBaza::AnotherOnTheLine(uint32_t serial) {
  if (StopFlag) return;
  Stop(library::OtherDeviceText(serial, moduleSerial_));
}

void TFReadBaza::LK47Repetition(int32_t counter) {
  if (StopFlag) return;
  Show(Text(kTextRepetition) + " " + std::to_string(counter));
  if (counter >= kRepetitionLimit) Stop(LangText(kTextLoggerSilentReason), LangText(kTextLoggerSilent));
}

void TFReadBaza::ModuleEnded(const TLoggerImageReader::TModuleEnd& end) {
  // A module cut short is named at the end with what it lacks; the walk
  // goes on with the next, as the next corrector's image stands alone.
  if (end.Whole) Outcome.Read(int(ModuleIndex));
  else Outcome.NotRead(int(ModuleIndex), end.Shortfall);
  FinishRead();
}

void TFReadBaza::FinishRead() {
  ArchiveTables0701::CloseTables(Reader.Tables);
  if (!StopFlag) {
    ModuleIndex += 1;
    if (ModuleIndex < ModuleTotal) {
      RequestNextModule();
      return;
    }
  }
  if (recheck_) recheck_->Disarm();
  const bool stopped = StopFlag;
  // Nothing of the read goes on after its end (a module cut short may leave
  // a request or a held answer on the link): a late event of the link
  // neither asks on nor replaces the end text.
  StopFlag = true;
  if (Link && !stopped) Link->BreakTransmit();
  ClearBusy();
  // "Read out" only when every module met was read whole.
  if (!stopped) Show(Outcome.Whole() ? Text(kTextReadOut) : Outcome.Text());
}

std::string TFReadBaza::Halt(const std::string& why, bool nameModule) {
  StopFlag = true;
  if (recheck_) recheck_->Disarm();
  const std::string cut = Reader.Cut(why);
  if (Link) {
    Link->BreakTransmit();
    Link->SetRepetitionCounter(0);
  }
  ClearBusy();
  // Before the logger said how many modules it holds there is none to name.
  if (ModuleTotal == 0) return {};
  if (ModuleIndex < ModuleTotal) {
    const std::string named = nameModule ? Outcome.CutReason(int(ModuleIndex), why) : why;
    Outcome.NotRead(int(ModuleIndex), cut.empty() ? named : cut);
    Outcome.NotReached(int(ModuleIndex) + 1, int(ModuleTotal));
  }
  return Outcome.Text();
}

void TFReadBaza::Stop(const std::string& why, const std::string& alone) {
  // A read that has ended keeps its end text: a late event of the link, or
  // a stop after the end, only makes sure the port is free.
  if (StopFlag) {
    ClearBusy();
    return;
  }
  const std::string named = Halt(why);
  Show(!named.empty() ? named : !alone.empty() ? alone : why);
}

void TFReadBaza::BreakRead() {
  if (StopFlag) {
    ClearBusy();
    return;
  }
  // The module being read has its automatic reading switched off; with no
  // module open (before the first, between two) no file is touched.
  const std::string open = Reader.ImageIni() ? Reader.ImageIni()->FileName() : std::string();
  const std::string named = Halt(LangText(devfeed::kTextReadingStopped), true);
  if (!open.empty()) {
    platform::TIniFile ini(open);
    if (!ini.WriteBool(registry::kSectionDeviceInfo, "AutoRead", false)) {
      devfeed::SayRegistryFault(StatusControl, open, platform::TIniFile::LastError());
      return;
    }
  }
  Show(!named.empty() ? named : Text(kTextBreakRead));
}

}  // namespace arcpull0801
