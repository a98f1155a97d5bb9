#include "devfeed/AdapterWalk.h"

#include <QLabel>

#include "devfeed/AdapterEntryCheck.h"
#include "devfeed/Devfeed0B00Texts.h"
#include "devfeed/EntryRegistryFiles.h"
#include "link/protocol/NewDevCom.h"
#include "link/serial/PortErrorTexts.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/SafeCall.h"
#include "registry/HandlerGuard.h"
#include "registry/LangText.h"
#include "registry/R80M_DataDevice.h"
#include "registry/R80M_DataModule.h"
#include "registry/RegistryFiles.h"
#include "registry/TableFaultTexts.h"
#include "registry/WholeRegistration.h"

namespace {

constexpr uint16_t kTypeK47V4 = 0x0B01;
constexpr uint16_t kType0701 = 0x0701;

const char* const kTextAdapterSilent[3] = {"the adapter does not answer", "адаптер не отвечает",
                                           "адаптер не відповідає"};
const char* const kTextLineLate[3] = {"the line answers too late", "линия отвечает слишком поздно",
                                      "лінія відповідає надто пізно"};
const char* const kTextNoPort[3] = {"the adapter's port is not open", "порт адаптера не открыт",
                                    "порт адаптера не відкрито"};
const char* const kTextUpdateFailed[3] = {"its archives were not read whole", "его архивы прочитаны не полностью",
                                          "його архіви прочитано не повністю"};
const char* const kText0701NotRead[3] = {"a 07.01 corrector, not read through this adapter type",
                                         "корректор 07.01: через адаптер этого типа не читается",
                                         "коректор 07.01: через адаптер цього типу не читається"};
const char* const kTextError[3] = {"error", "ошибка", "помилка"};

// An erased or empty adapter entry.
bool EmptyEntry(uint16_t type) { return type == 0x0000 || type == 0xFFFF; }

std::string ErrorText() { return LangText(kTextError); }

}  // namespace

const TAdapterWalkVariant kWalk0E00{"devfeed0E00", true, true, 1, kAdapterTiming0E00, nullptr};
const TAdapterWalkVariant kWalk0C00{"devfeed0C00", false, false, 10, kAdapterTiming0C00,
                                    devfeed0B00::kTextRepetition};

TAdapterWalk::TAdapterWalk(const TAdapterWalkVariant& variant, TFK47_0B01_UpDateBaza& update)
    : Timer1(variant.HopInterval, false),
      TimerTrans(variant.HopInterval, false),
      variant_(variant),
      update_(update) {
  LK47.SetMasterNetAddress(240);
  LK47.SetSlaveNetAddress(203);
  LK47.SetTimeOut(1000);
  LK47.SetTimePackage(1);
  LK47.NullByteEnabled = false;
  LK47.OnReceiveExecuted = [](int16_t, char*) {};
  Reader.Variant = TLoggerImageReader::TVariant::Adapter;
  Reader.Link = &LK47;

  auto safe = [this](const char* where, auto&& fn) {
    library::GuardHandler(variant_.Library, where, fn, [this] { Abort(ErrorText()); });
  };
  Timer1.OnTimer = [this, safe] { safe("Timer1", [this] { Timer1Timer(); }); };
  TimerTrans.OnTimer = [this, safe] { safe("TimerTrans", [this] { NextInfoStep(); }); };
  TimerReceiveInfoRAM.OnTimer = [this, safe] {
    safe("TimerReceiveInfoRAM", [this] {
      TimerReceiveInfoRAM.SetEnabled(false);
      if (!busy_) return;
      // The image is read with this library's own logger component on the
      // adapter's port, at the adapter's address.
      TNewDevCom* port = AdapterLink->GetDeviceComm();
      LK47.SetDeviceComm(port);
      LK47.Receiving_back = AdapterLink->Receiving_back;
      LK47.SetSlaveNetAddress(AdapterLink->GetSlaveNetAddress());
      LK47.SetTimeOut(1000);
      LK47.Repetition = true;
      LK47.SetRepetitionCounter(0);
      Reader.StatusControl = Request->StatusLabel;
      Reader.RootFolder = Request->BaseFolder;
      Reader.StartModule(ModuleInfo);
    });
  };
  LK47.OnRepetition = [this, safe](int32_t c) { safe("repetition", [&] { Repetition(c); }); };
  // The image read's link gave an exchange up (out of turn): the module is
  // cut short and the walk goes on.
  LK47.OnTimeOut = [this, safe](void*) {
    safe("out of turn", [&] {
      if (!Reader.OutOfTurn()) OutOfTurn();
    });
  };
  LK47.OnPortError = [this, safe](const std::string& reason) {
    safe("port", [&] { Abort(vqcomerr::PortReasonInLanguage(reason, LangTextLanguage())); });
  };
  Reader.OnModuleEnd = [this, safe](const TLoggerImageReader::TModuleEnd& end) {
    safe("module end", [&] { ModuleEnded(end); });
  };
  Reader.OnRegistryFault = [this, safe](const std::string& path, int error) {
    safe("registry file", [&] { RegistryFault(path, error); });
  };
}

TAdapterWalk::~TAdapterWalk() = default;

void TAdapterWalk::Show(const std::string& text) {
  if (Request && Request->StatusLabel) Request->StatusLabel->setText(QString::fromStdString(text));
}

void TAdapterWalk::Report(uint8_t code) {
  busy_ = false;
  ForgetEntry();
  for (platform::TTimer* t : {&Timer1, &TimerTrans, &TimerReceiveInfoRAM}) t->SetEnabled(false);
  DoneEvent(code);
}

void TAdapterWalk::StopExchange(bool adapterLink) {
  update_.Abandon();
  Reader.Abandon();
  if (AdapterLink && adapterLink) {
    AdapterLink->BreakTransmit();
    // A late answer of the last request continues nothing.
    AdapterLink->Reads().Stop();
  }
  LK47.BreakTransmit();
}

void TAdapterWalk::Abort(const std::string& reason, bool stopLink) {
  if (!busy_) return;
  ForgetEntry();
  StopExchange(stopLink);
  Outcome.NotRead(WalkIndex, Outcome.CutReason(WalkIndex, reason));
  Outcome.NotReached(WalkIndex + 1, WalkCount);
  EndWalk();
}

void TAdapterWalk::EndWalk() {
  if (Outcome.Whole()) {
    Report(kResultWalkEnd);
    return;
  }
  Show(Outcome.Text());
  Report(kResultWalkFailed);
}

void TAdapterWalk::GetDeviceInfo(TDeviceInfoRequest* request, TDllResultEvent done) {
  if (busy_) {
    done(kResultError);  // one walk at a time; the running one goes on
    return;
  }
  Request = request;
  DoneEvent = done;
  busy_ = true;
  Outcome.Clear();
  WalkIndex = 0;
  if (!Request) {
    Report(kResultWalkEnd);
    return;
  }
  SetLangTextLanguage(Request->Language);
  WalkCount = Request->EntryCount;
  StartAdapterWalk();
}

void TAdapterWalk::GetDeviceInfoEntry(TAdapterWalk* walk, TDeviceInfoRequest* request,
                                      TDllResultEvent done) {
  platform::GuardEntry("_GetDeviceInfo", [&] {
    try {
      walk->GetDeviceInfo(request, done);
    } catch (...) {
      walk->Abort(ErrorText());
      throw;
    }
  });
}

void TAdapterWalk::BreakTransmit() { Abort(LangText(devfeed::kTextReadingStopped)); }

void TAdapterWalk::InstallHandlers() {
  auto safe = [this](const char* where, auto&& fn) {
    library::GuardHandler(variant_.Library, where, fn, [this] { Abort(ErrorText()); });
  };
  auto& a = *AdapterLink;
  a.OnModuleInfoRAM = [this, safe](SModuleInfoRAM* info) {
    safe("module information", [&] {
      if (busy_ && info) ModuleInfoReceived(*info);
    });
  };
  a.OnReceiveExecuted = [](int16_t, char*) {};
  a.OnRepetition = [this, safe](int32_t c) { safe("repetition", [&] { Repetition(c); }); };
  // The link gave an exchange up: it answered out of turn where nothing
  // could be asked again (see AskFromHere), and the exchange has stopped.
  // During the update it was the update's: the update ends failed, said
  // once, and the walk goes on with its next entry (UpdateFailedProc);
  // else the walk ends failed.
  a.OnTimeOut = [this, safe](void*) {
    safe("out of turn", [&] {
      if (update_.Running()) update_.LinkGaveUp();
      else OutOfTurn();
    });
  };
  a.OnPortError = [this, safe](const std::string& reason) {
    safe("port", [&] { Abort(vqcomerr::PortReasonInLanguage(reason, LangTextLanguage())); });
  };
  a.OnPointerLogInAdapter = [this, safe](SLOGinFlash_K47v4xx* b) {
    safe("pointers", [&] { AdapterPointersReceived(b); });
  };
  a.OnPointerLOGinFlash = [this, safe](SLOGinFlash_K47v4xx* b) {
    safe("pointers", [&] { FlashPointersReceived(b); });
  };
  a.OnReadInfo = [this, safe](SDeviceInfo_K47v4xx* i) {
    safe("device information", [&] {
      if (busy_ && i) DeviceInfoReceived(*i);
    });
  };
  a.OnReadInfo1 = [this, safe](SF149_K47v4xx* i) {
    safe("information block", [&] {
      if (busy_ && i) Info1Received(*i);
    });
  };
}

void TAdapterWalk::StartAdapterWalk() {
  // The dialog hands this library the adapter component it drives.
  AdapterLink = static_cast<TZerEdeQZ_LK47V4*>(Request->AdapterLink);
  if (WalkCount <= 0) {
    Report(kResultWalkEnd);
    return;
  }
  if (!AdapterLink || !AdapterLink->GetDeviceComm()) {
    SetLangTextLanguage(Request->Language);
    Abort(LangText(kTextNoPort));
    return;
  }
  AdapterLink->BreakTransmit();
  InstallHandlers();
  adapterRecheck_ = std::make_unique<TLineRecheck>(*AdapterLink);
  AdapterLink->Repetition = true;
  AdapterLink->NullByteEnabled = false;
  rewindRun_ = AdapterLink->NewRewindRun();
  SetLangTextLanguage(Request->Language);
  WalkIndex = 0;
  FoundCount = 0;
  RequestModuleInfo();
}

void TAdapterWalk::RequestModuleInfo() {
  // Entries go out as one byte: past 255 the walk would ask entry 0 again.
  if (WalkIndex > 255) {
    EndWalk();
    return;
  }
  // 120 repetitions within one entry end the walk.
  AdapterLink->SetRepetitionCounter(0);
  lateRepetitions_ = 0;
  answersAtRepetition_ = AdapterLink->Reads().AnswersTaken();
  AskFromHere(true, [this] { RequestModuleInfo(); });
  AdapterLink->GetModuleInfoRAM(uint8_t(WalkIndex));
}

void TAdapterWalk::AskFromHere(bool moduleInformation, std::function<void()> send) {
  if (!AdapterLink) return;
  AdapterLink->SetRewindPoint(rewindRun_, [this, moduleInformation, send = std::move(send),
                                           walkIndex = WalkIndex, foundCount = FoundCount, outcome = Outcome,
                                           infoStep = InfoStep, moduleCount = ModuleCount, info = ModuleInfo,
                                           flashBase = FlashBase] {
    if (!busy_) return;
    for (platform::TTimer* t : {&Timer1, &TimerTrans, &TimerReceiveInfoRAM}) t->SetEnabled(false);
    WalkIndex = walkIndex;
    FoundCount = foundCount;
    Outcome = outcome;
    InfoStep = infoStep;
    ModuleCount = moduleCount;
    ModuleInfo = info;
    FlashBase = flashBase;
    if (moduleInformation) ForgetEntry();
    // The point may run during a block read the walk asked a step through
    // (its run inside the walk's): that read goes, its handler given back.
    AdapterLink->Reads().Stop();
    send();
  });
}

void TAdapterWalk::OutOfTurn() {
  if (!busy_) return;
  Abort(LangText(devfeed0B00::kTextOutOfTurn));
}

void TAdapterWalk::ModuleInfoReceived(const SModuleInfoRAM& info) {
  ModuleInfo = info;
  FlashBase = info.pFlash;
  const uint16_t type = info.TypeDevice;
  // devfeed0E00 reads K47 V4 and 07.01 entries; devfeed0C00 reads every
  // entry that holds something as a K47 V4 entry, but for a 07.01 one, whose
  // image has no K47 V4 pointer blocks, and an erased or empty one, which
  // would only give a folder of garbage.
  const bool read0701 = variant_.ReadsImages0701 && type == kType0701;
  const bool readK47 = variant_.ReadsImages0701 ? type == kTypeK47V4 : !EmptyEntry(type) && type != kType0701;
  if (!variant_.ReadsImages0701 && type == kType0701) {
    SkipEntry(LangText(kText0701NotRead));
    return;
  }
  if (!read0701 && !readK47) {
    NextWalkEntry(true);
    return;
  }
  // An entry still being copied, or with an erased identity, is left
  // before anything of it is read.
  const devfeed::TEntryVerdict verdict = devfeed::CheckModuleInfo(info);
  if (!verdict.Sound()) {
    SkipEntry(devfeed::EntryFaultText(verdict));
    return;
  }
  KnowEntry(info);
  if (read0701) TimerReceiveInfoRAM.SetEnabled(true);
  else {
    AskFromHere(false, [this] { AdapterLink->GetFPointerLogInAdapter(FlashBase); });
    AdapterLink->GetFPointerLogInAdapter(FlashBase);
  }
}

void TAdapterWalk::KnowEntry(const SModuleInfoRAM& info) {
  Outcome.Named(WalkIndex, info.SerialDevice);
  const auto other = [this](const TLineFound& found) {
    library::GuardHandler(variant_.Library, "another entry", [&] { OtherEntry(found); },
                          [this] { Abort(ErrorText()); });
  };
  const TLineQuestion question = TLineRecheck::ModuleInformation(uint8_t(WalkIndex), info);
  if (adapterRecheck_) adapterRecheck_->Arm(question, other);
  ImageRecheck.Arm(question, other);
  // The module information itself came after a repetition (a late answer
  // of its first copy, taken after the resend): the line may have changed
  // right after it. It is not known yet: the next answer of the entry is
  // kept only once the entry has answered its module information again.
  if (AdapterLink && AdapterLink->GetRepetitionCounter() > 0) {
    if (adapterRecheck_) adapterRecheck_->Repeated();
    ImageRecheck.Repeated();
  }
}

void TAdapterWalk::ForgetEntry() {
  if (adapterRecheck_) adapterRecheck_->Disarm();
  ImageRecheck.Disarm();
}

void TAdapterWalk::OtherEntry(const TLineFound& found) {
  if (!busy_) return;
  // Not the adapter or the entry that was walked: nothing more of this line
  // is read or registered.
  Abort(library::OtherDeviceText(found.Serial, found.ID, ModuleInfo.SerialDevice, ModuleInfo.IDDevice));
}

void TAdapterWalk::AdapterPointersReceived(SLOGinFlash_K47v4xx* block) {
  if (!busy_ || !block) return;
  // The day-error log runs with the day log's counter.
  block->CountDayErr = block->CountDay;
  AdapterPointers = *block;
  AskFromHere(false, [this] { AdapterLink->GetFPointerLOGinFlash(FlashBase); });
  AdapterLink->GetFPointerLOGinFlash(FlashBase);
}

void TAdapterWalk::FlashPointersReceived(SLOGinFlash_K47v4xx* block) {
  if (!busy_ || !block) return;
  block->CountDayErr = block->CountDay;
  FlashPointers = *block;
  // The adapter's counters and addresses, the corrector's ring sizes and
  // first word.
  AdapterPointers.Word0 = FlashPointers.Word0;
  AdapterPointers.SizeDay = FlashPointers.SizeDay;
  AdapterPointers.SizeMonth = FlashPointers.SizeMonth;
  AdapterPointers.SizeHour = FlashPointers.SizeHour;
  AdapterPointers.SizeDayErr = FlashPointers.SizeDayErr;
  AdapterPointers.SizeEdit = FlashPointers.SizeEdit;
  AdapterPointers.SizeError = FlashPointers.SizeError;
  InfoStep = 2;
  NextInfoStep();
}

void TAdapterWalk::NextInfoStep() {
  TimerTrans.SetEnabled(false);
  if (!busy_) return;
  if (InfoStep < 2 || InfoStep > 4 || (InfoStep == 4 && ModuleCount != 2)) return;
  AskFromHere(false, [this] { NextInfoStep(); });
  switch (InfoStep) {
    case 2: AdapterLink->GetK47Info1(FlashBase); break;
    case 3: AdapterLink->GetK47Info(0, FlashBase); break;
    case 4: AdapterLink->GetK47Info(1, FlashBase); break;
    default: break;
  }
}

void TAdapterWalk::Info1Received(const SF149_K47v4xx& info1) {
  Info1 = info1;
  // The device information holds two modules: a larger count is taken as 2.
  ModuleCount = std::min<int>(Info1.ModuleCount, kMaxModules);
  InfoStep += 1;
  TimerTrans.SetEnabled(true);
}

void TAdapterWalk::DeviceInfoReceived(const SDeviceInfo_K47v4xx& info) {
  const int module = InfoStep == 3 ? 0 : 1;
  DeviceInfo[module] = info;
  // The entry's type and version stand for both modules.
  DeviceInfo[module].TypeDevice = ModuleInfo.TypeDevice;
  DeviceInfo[module].VersionDevice = ModuleInfo.VersionDevice;
  if (module == 0) {
    InfoStep += 1;
    if (ModuleCount == 2) TimerTrans.SetEnabled(true);
    else Timer1.SetEnabled(true);
  } else {
    Timer1.SetEnabled(true);
  }
}

void TAdapterWalk::Timer1Timer() {
  Timer1.SetEnabled(false);
  if (!busy_) return;
  // Nothing of an entry that cannot be sound is registered or read: its
  // rings would send the update through records that are not there.
  const devfeed::TEntryVerdict verdict =
      devfeed::CheckImage(DeviceInfo[0], AdapterPointers, FlashPointers, FlashBase, ModuleCount);
  if (!verdict.Sound()) {
    SkipEntry(devfeed::EntryFaultText(verdict));
    return;
  }
  // A registry file that cannot be written skips the entry, naming the
  // file: an entry is never updated into a folder its registry does not
  // describe.
  const std::string fault = WriteRegistryFiles();
  if (!fault.empty()) {
    RegistryFault(fault, RegistryError);
    return;
  }
  StartModuleUpdate();
}

void TAdapterWalk::RegistryFault(const std::string& path, int error) {
  if (!busy_) return;
  devfeed::SayRegistryFault(nullptr, path, error);
  // A 07.01 entry's read stops here; the adapter link takes its port back.
  Reader.Abandon();
  LK47.BreakTransmit();
  if (TNewDevCom* port = AdapterLink->GetDeviceComm()) AdapterLink->SetDeviceComm(port);
  SkipEntry(devfeed::RegistryFaultText(path, error));
}

std::string TAdapterWalk::WriteRegistryFiles() {
  using registry::kSectionDeviceInfo;
  const TDeviceInfoRequest& r = *Request;
  const SDeviceInfo_K47v4xx& first = DeviceInfo[0];
  // Digits only: the folder is a direct child of the database folder.
  RegistryError = 0;
  DeviceFolder = platform::JoinPath(r.BaseFolder,
                                    registry::DeviceFolderName(first.SerialDevice, first.IDDevice));
  // The device file and its module files stand together or not at all: a
  // file refused undoes what was written before it (a new device leaves no
  // folder, one registered before keeps its earlier files).
  registry::TWholeRegistration registration;
  devfeed::MakeRegistryFolder(registration, DeviceFolder);
  const std::string deviceFile = platform::JoinPath(DeviceFolder, registry::kDeviceFile);
  if (!devfeed::WriteRegistryFile(registration, deviceFile, [&](platform::TIniText& device) {
        devfeed::WriteConnectKeys(device, r);
        device.WriteString(kSectionDeviceInfo, "IDDevice", std::to_string(first.IDDevice));
        device.WriteString(kSectionDeviceInfo, "SerialDevice", std::to_string(first.SerialDevice));
        device.WriteInteger(kSectionDeviceInfo, "pFlash", int32_t(FlashBase));
        device.WriteInteger(kSectionDeviceInfo, "AllModulesCounter", ModuleCount);
        device.WriteInteger(kSectionDeviceInfo, "TypeDevice", first.TypeDevice);
        device.WriteBool(kSectionDeviceInfo, "Loger", true);
      }, &RegistryError))
    return deviceFile;
  for (int n = 0; n < ModuleCount; ++n) {
    const SDeviceInfo_K47v4xx& d = DeviceInfo[n];
    const std::string folder = platform::JoinPath(DeviceFolder, registry::ModuleFolderName(n));
    devfeed::MakeRegistryFolder(registration, folder);
    const std::string moduleFile = platform::JoinPath(folder, registry::kModuleFile);
    if (!devfeed::WriteRegistryFile(registration, moduleFile, [&](platform::TIniText& module) {
          devfeed::WriteConnectKeys(module, r);
          module.WriteInteger(kSectionDeviceInfo, "TypeDevice", d.TypeDevice);
          module.WriteInteger(kSectionDeviceInfo, "Version", d.VersionDevice);
          module.WriteString(kSectionDeviceInfo, "IDDevice", std::to_string(d.IDDevice));
          module.WriteString(kSectionDeviceInfo, "SerialDevice", std::to_string(d.SerialDevice));
          module.WriteBool(kSectionDeviceInfo, "Loger", true);
          module.WriteInteger(kSectionDeviceInfo, "pFlash", int32_t(FlashBase));
          module.WriteInteger(registry::kSectionModule, "ModuleNumber", n);
          module.WriteInteger(registry::kSectionModule, "ModuleType", 255);
        }, &RegistryError))
      return moduleFile;
  }
  registration.Keep();
  return {};
}

void TAdapterWalk::StartModuleUpdate() {
  if (ModuleCount == 0) {
    // Registered, but nothing to update: the walk goes on and still ends
    // with its one final report.
    EntryRead();
    return;
  }
  UpdateDevice = std::make_unique<TR80M_DataDevice>(DeviceFolder, DeviceFolder, std::string(),
                                                    Request->StatusLabel, 0);
  TNewDevCom* port = AdapterLink->GetDeviceComm();
  UpdateDevice->DevCom = port;
  if (UpdateDevice->Modules[0]) UpdateDevice->Modules[0]->DevCom = port;
  UpdateDevice->AllModulesCounter = ModuleCount;
  UpdateDevice->Language = LangTextLanguage();
  // HandOverUpdate: the image's pointer block and base go into the link too.
  AdapterLink->WorkLOGinFlash = AdapterPointers;
  AdapterLink->pFlash = FlashBase;
  update_.StartUpdate(UpdateDevice.get(), AdapterLink, AdapterPointers, FlashBase,
                      variant_.UpdateTiming, TDllResultEvent{&UpdateDoneProc, this},
                      TDllResultEvent{&UpdateFailedProc, this});
}

void TAdapterWalk::UpdateDoneProc(void* walk, uint8_t) {
  auto* self = static_cast<TAdapterWalk*>(walk);
  library::GuardHandler(self->variant_.Library, "update done", [self] {
    if (self->busy_) self->EntryRead();
  }, [self] { self->Abort(ErrorText()); });
}

void TAdapterWalk::UpdateFailedProc(void* walk, uint8_t) {
  auto* self = static_cast<TAdapterWalk*>(walk);
  library::GuardHandler(self->variant_.Library, "update failed", [self] {
    if (!self->busy_) return;
    // The rows written so far stay and the walk goes on; the entry is named
    // at the end with what the update said (a table it could not write, the
    // link that gave its exchange up).
    const std::string fault = self->update_.TableFault();
    const std::string said = self->Request && self->Request->StatusLabel
                                 ? self->Request->StatusLabel->text().toStdString()
                                 : std::string();
    const std::string failure = self->update_.Failure();
    if (!fault.empty() && !said.empty()) self->SkipEntry(said);
    else self->SkipEntry(failure.empty() ? LangText(kTextUpdateFailed) : failure);
  }, [self] { self->Abort(ErrorText()); });
}

void TAdapterWalk::ModuleEnded(const TLoggerImageReader::TModuleEnd& end) {
  if (!busy_) return;
  // The adapter component takes its port back for the next entry.
  if (TNewDevCom* port = AdapterLink->GetDeviceComm()) AdapterLink->SetDeviceComm(port);
  // Only an image read whole was dated (by the reader) and counts as read.
  if (end.Whole) EntryRead();
  else SkipEntry(end.Shortfall);
}

void TAdapterWalk::EntryRead() {
  if (!busy_) return;
  Outcome.Read(WalkIndex);
  NextWalkEntry(false);
}

void TAdapterWalk::SkipEntry(const std::string& reason) {
  if (!busy_) return;
  Show(devfeed::TWalkOutcome::EntryName(WalkIndex) + ": " + reason);
  Outcome.NotRead(WalkIndex, reason);
  // It holds something: it counts as a device against the walk's limit.
  NextWalkEntry(false);
}

void TAdapterWalk::NextWalkEntry(bool noDevice) {
  if (!busy_) return;
  ForgetEntry();
  if (!noDevice) FoundCount += 1;
  WalkIndex += 1;
  const bool more = variant_.WalkUntilEmptyEntries ? WalkIndex <= WalkCount + FoundCount
                                                   : WalkIndex < WalkCount;
  if (more) {
    RequestModuleInfo();
    return;
  }
  // The walk's report is for good: once the line lets it (the last entry
  // taken may be the one before's duplicate, the walk then going back).
  if (!AdapterLink) {
    EndWalk();
    return;
  }
  // Another exchange that took the adapter's line meanwhile ends the walk
  // (CutOff), its report said as one.
  AdapterLink->HandOn(rewindRun_, [this] { if (busy_) EndWalk(); }, [this] {
    library::GuardHandler(variant_.Library, "cut off", [this] { CutOff(); }, [this] { Abort(ErrorText(), false); });
  });
}

void TAdapterWalk::CutOff() {
  if (!busy_) return;
  Abort(LangText(devfeed0B00::kTextOutOfTurn), false);
}

void TAdapterWalk::Repetition(int32_t counter) {
  if (!busy_) return;
  if (variant_.RepetitionText) {
    Show(std::string(LangText(variant_.RepetitionText)) + " " + std::to_string(counter));
  } else if (Request && Request->StatusLabel) {
    Request->StatusLabel->setText(Request->StatusLabel->text() + "|");
  }
  // A repetition after which an answer came again: the line answers, late.
  const uint32_t answers = AdapterLink ? AdapterLink->Reads().AnswersTaken() : answersAtRepetition_;
  if (answers != answersAtRepetition_) ++lateRepetitions_;
  answersAtRepetition_ = answers;
  // A line that went on answering, after the time-out, for more than a
  // quarter of the repetitions is said as the line: neither the adapter nor
  // the entry's records are at fault.
  if (counter >= kRepetitionLimit)
    Abort(LangText(4 * lateRepetitions_ > counter ? kTextLineLate : kTextAdapterSilent));
}
