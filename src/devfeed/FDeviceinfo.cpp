#include "devfeed/FDeviceinfo.h"

#include <QLabel>
#include <algorithm>

#include "devfeed/Devfeed0B00Texts.h"
#include "devfeed/EntryRegistryFiles.h"
#include "registry/HandlerGuard.h"
#include "link/protocol/NewDevCom.h"
#include "link/serial/PortErrorTexts.h"
#include "platform/IniFile.h"
#include "platform/LibraryLoader.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "registry/LangText.h"
#include "registry/R80M_DataDevice.h"
#include "registry/R80M_DataModule.h"
#include "registry/RegistryFiles.h"
#include "registry/TableFaultTexts.h"
#include "registry/WholeRegistration.h"

namespace {

// Runs a handler of this form; an exception ends the operation as failed.
template <class F>
void Guarded(TFDeviceinfo* form, const char* where, F&& fn) {
  library::GuardHandler("devfeed0B00", where, fn, [form] { form->Fail(); });
}

// A module count answer above 2 or below 0 is taken as 2.
int ModuleCountOf(int answer) { return (answer > 2 || answer < 0) ? 2 : answer; }

}  // namespace

TFDeviceinfo::TFDeviceinfo() {
  setObjectName("FDeviceinfo");
  ZerEdeQZ_K47V41.SetMasterNetAddress(240);
  ZerEdeQZ_K47V41.SetSlaveNetAddress(7);
  ZerEdeQZ_K47V41.SetTimeOut(1000);
  ZerEdeQZ_K47V41.SetTimePackage(1);
  ZerEdeQZ_LK47V41.SetMasterNetAddress(240);
  ZerEdeQZ_LK47V41.SetSlaveNetAddress(203);
  ZerEdeQZ_LK47V41.SetTimeOut(2000);
  ZerEdeQZ_LK47V41.SetTimePackage(1);
  ZerEdeQZ_K47V41.NullByteEnabled = false;
  ZerEdeQZ_LK47V41.NullByteEnabled = false;

  auto safe = [this](const char* where, auto&& fn) { Guarded(this, where, fn); };
  Timer1.OnTimer = [this, safe] { safe("Timer1", [this] { Timer1Timer(); }); };
  TimerTrans.OnTimer = [this, safe] { safe("TimerTrans", [this] { NextIdentificationStep(); }); };
  TimerDTR.OnTimer = [this, safe] { safe("TimerDTR", [this] { TimerDTRTimer(); }); };

  ZerEdeQZ_K47V41.OnReceivedIDDevice = [this](SIDDevice* id) {
    if (!busy_ || Walking || !id || IdentificationStep != 0) return;
    // The instrument the operator accepted, when the caller names it.
    if (Request->FoundSerial != 0 && !SameInstrument(KnownInstrument(Request->FoundID, Request->FoundSerial), *id)) {
      OtherDevice(id->SerialDevice, Request->FoundSerial);
      return;
    }
    if (!DirectRecheck.Armed())
      DirectRecheck.Arm(TLineRecheck::Identification(id->IDDevice, id->SerialDevice),
                        [this](const TLineFound& found) {
                          Guarded(this, "another device", [&] { OtherDevice(found.Serial, SerialDevice); });
                        });
    TypeDevice = id->TypeDevice;
    Version = id->VersionDevice;
    IDDevice = id->IDDevice;
    SerialDevice = id->SerialDevice;
    Condition = id->ConditionDevice;
    IdentificationStep = 1;
    TimerTrans.SetEnabled(true);
  };
  ZerEdeQZ_K47V41.OnReceiveModuleCounter = [this](int32_t count) {
    if (!busy_ || Walking || IdentificationStep != 1) return;
    ModuleCount = ModuleCountOf(count);
    IdentificationStep = 2;
    TimerTrans.SetEnabled(true);
  };
  ZerEdeQZ_K47V41.OnRepetition = [this](int32_t c) { Repetition(c); };
  ZerEdeQZ_LK47V41.OnRepetition = [this](int32_t c) { Repetition(c); };
  // The port failed under the exchange: it ends now, with the system's reason.
  for (TZerEdeQZ* p : {static_cast<TZerEdeQZ*>(&ZerEdeQZ_K47V41), static_cast<TZerEdeQZ*>(&ZerEdeQZ_LK47V41)})
    p->OnPortError = [this](const std::string& reason) {
      PortError(vqcomerr::PortReasonInLanguage(reason, LangTextLanguage()));
    };
  // A walked entry: its identity and image address from the adapter's list,
  // its module count from the information block of its image.
  ZerEdeQZ_LK47V41.OnModuleInfoRAM = [this](SModuleInfoRAM* info) {
    if (!busy_ || !Walking || !info) return;
    TypeDevice = info->TypeDevice;
    Version = info->VersionDevice;
    IDDevice = info->IDDevice;
    SerialDevice = info->SerialDevice;
    Condition = info->ConditionDevice;
    FlashBase = info->pFlash;
    EntryRecheck.Arm(TLineRecheck::ModuleInformation(uint8_t(WalkIndex), *info),
                     [this](const TLineFound& found) {
                       Guarded(this, "another entry", [&] { OtherDevice(found.Serial, SerialDevice); });
                     });
    ZerEdeQZ_LK47V41.GetK47Info1(FlashBase);
  };
  ZerEdeQZ_LK47V41.OnReadInfo1 = [this](SF149_K47v4xx* info1) {
    if (!busy_ || !Walking || !info1) return;
    ModuleCount = ModuleCountOf(info1->ModuleCount);
    ZerEdeQZ_LK47V41.Repetition = false;
    Timer1.SetEnabled(true);
  };
}

TFDeviceinfo::~TFDeviceinfo() = default;

void TFDeviceinfo::Fail() {
  if (!busy_) return;
  ZerEdeQZ_K47V41.BreakTransmit();
  ZerEdeQZ_LK47V41.BreakTransmit();
  Report(Walking ? kResultWalkFailed : kResultError);
}

void TFDeviceinfo::OtherDevice(uint32_t serial, uint32_t expected) {
  if (!busy_) return;
  if (Request && Request->StatusLabel)
    Request->StatusLabel->setText(QString::fromStdString(library::OtherDeviceText(serial, expected)));
  Fail();
}

void TFDeviceinfo::Report(uint8_t code) {
  busy_ = false;
  DirectRecheck.Disarm();
  EntryRecheck.Disarm();
  updating_ = false;
  for (platform::TTimer* t : {&Timer1, &TimerTrans, &TimerDTR}) t->SetEnabled(false);
  DoneEvent(code);
}

void TFDeviceinfo::PortError(const std::string& reason) {
  if (!busy_) return;
  if (Request && Request->StatusLabel) Request->StatusLabel->setText(QString::fromStdString(reason));
  Fail();
}

void TFDeviceinfo::Repetition(int32_t counter) {
  if (!busy_) return;
  if (Request && Request->StatusLabel)
    Request->StatusLabel->setText(QString::fromStdString(
        std::string(LangText(devfeed0B00::kTextRepetition)) + " " + std::to_string(counter)));
  if (counter >= kRepetitionLimit) {
    // The device does not answer: stop asking and say so, instead of leaving
    // the dialog waiting for ever. A walk cut short is no whole walk: the
    // caller keeps its dialog open on what the status says.
    ZerEdeQZ_K47V41.BreakTransmit();
    ZerEdeQZ_LK47V41.BreakTransmit();
    Report(Walking ? kResultWalkFailed : kResultError);
  }
}

void TFDeviceinfo::GetDeviceInfo(TDeviceInfoRequest* request, TDllResultEvent done) {
  if (busy_) {
    done(kResultError);  // one operation at a time; the running one goes on
    return;
  }
  Request = request;
  DoneEvent = done;
  busy_ = true;
  if (!Request) {
    Report(kResultError);
    return;
  }
  SetLangTextLanguage(Request->Language);
  if (Request->ThroughAdapter == 0) {
    StartDirectIdentification();
  } else {
    WalkCount = Request->EntryCount;
    StartAdapterWalk();
  }
}

void TFDeviceinfo::StartDirectIdentification() {
  Walking = false;
  TZerEdeQZ* source = Request->Protocol;
  TNewDevCom* port = source ? source->GetDeviceComm() : nullptr;
  if (!port) {
    Report(kResultError);
    return;
  }
  auto& p = ZerEdeQZ_K47V41;
  p.SetDeviceComm(port);
  p.Receiving_back = source->Receiving_back;
  p.SetSlaveNetAddress(source->GetSlaveNetAddress());
  p.SetMasterNetAddress(source->GetMasterNetAddress());
  p.WorkType = static_cast<TWorkType>(Request->WorkType);
  port->SetBaudValue(Request->BaudValue);
  // Without a time-out an unanswered request would wait for ever.
  p.SetTimeOut(Request->ReadDataTimeOut > 0 ? Request->ReadDataTimeOut : 1000);
  p.BreakTransmit();
  p.OnReceiveExecuted = [](int16_t, char*) {};
  p.Repetition = true;
  p.SetRepetitionCounter(0);
  // With the accepted instrument named, even the first answer after a
  // repetition is kept only once it has answered the identification again;
  // otherwise from the identification this library gets.
  DirectRecheck.Disarm();
  if (Request->FoundSerial != 0)
    DirectRecheck.Arm(TLineRecheck::Identification(Request->FoundID, Request->FoundSerial),
                      [this](const TLineFound& found) {
                        Guarded(this, "another device", [&] { OtherDevice(found.Serial, Request->FoundSerial); });
                      });
  IdentificationStep = 0;
  TimerTrans.SetEnabled(true);
}

void TFDeviceinfo::NextIdentificationStep() {
  TimerTrans.SetEnabled(false);
  if (!busy_ || Walking) return;
  switch (IdentificationStep) {
    case 0: ZerEdeQZ_K47V41.GetDeviceID(); break;
    case 1: ZerEdeQZ_K47V41.GetModuleCounter(TypeDevice); break;
    case 2: Timer1.SetEnabled(true); break;
    default: break;
  }
}

void TFDeviceinfo::Timer1Timer() {
  Timer1.SetEnabled(false);
  if (!busy_) return;
  // A registry file that cannot be written ends the identification (or the
  // walk) as failed, naming the file; it is never reported as registered.
  const std::string fault = WriteRegistryFiles();
  if (!fault.empty()) {
    devfeed::SayRegistryFault(Request->StatusLabel, fault, RegistryError);
    ZerEdeQZ_K47V41.BreakTransmit();
    ZerEdeQZ_LK47V41.BreakTransmit();
    Report(Walking ? kResultWalkFailed : kResultError);
    return;
  }
  if (!Walking) {
    Report(kResultDone);
    return;
  }
  ++WalkIndex;
  if (WalkIndex < uint32_t(std::max(WalkCount, 0))) {
    AskWalkEntry();
  } else {
    Report(kResultWalkEnd);
  }
}

std::string TFDeviceinfo::WriteRegistryFiles() {
  const TDeviceInfoRequest& r = *Request;
  const std::string folder =
      platform::JoinPath(r.BaseFolder, registry::DeviceFolderName(SerialDevice, IDDevice));
  // The device file and its module files stand together or not at all: a
  // file refused undoes what was written before it.
  registry::TWholeRegistration registration;
  RegistryError = 0;
  devfeed::MakeRegistryFolder(registration, folder);
  const std::string id = std::to_string(IDDevice);
  const std::string serial = std::to_string(SerialDevice);

  const std::string deviceFile = platform::JoinPath(folder, registry::kDeviceFile);
  if (!devfeed::WriteRegistryFile(registration, deviceFile, [&](platform::TIniText& device) {
        devfeed::WriteConnectKeys(device, r);
        device.WriteString(registry::kSectionDeviceInfo, "IDDevice", id);
        device.WriteString(registry::kSectionDeviceInfo, "SerialDevice", serial);
        device.WriteInteger(registry::kSectionDeviceConnect, "ReadDataTimeOut", r.ReadDataTimeOut);
        if (Walking) device.WriteInteger(registry::kSectionDeviceInfo, "pFlash", FlashBase);
        else device.WriteBool(registry::kSectionDeviceInfo, "Loger", false);
        device.WriteInteger(registry::kSectionDeviceInfo, "AllModulesCounter", ModuleCount);
      }, &RegistryError))
    return deviceFile;

  for (int i = 0; i < ModuleCount; ++i) {
    const std::string moduleFolder = platform::JoinPath(folder, registry::ModuleFolderName(i));
    devfeed::MakeRegistryFolder(registration, moduleFolder);
    const std::string moduleFile = platform::JoinPath(moduleFolder, registry::kModuleFile);
    if (!devfeed::WriteRegistryFile(registration, moduleFile, [&](platform::TIniText& module) {
          devfeed::WriteConnectKeys(module, r);
          module.WriteInteger(registry::kSectionDeviceInfo, "TypeDevice", TypeDevice);
          module.WriteInteger(registry::kSectionDeviceInfo, "Version", Version);
          module.WriteString(registry::kSectionDeviceInfo, "IDDevice", id);
          module.WriteString(registry::kSectionDeviceInfo, "SerialDevice", serial);
          module.WriteBool(registry::kSectionDeviceInfo, "Loger", Walking);
          if (Walking) module.WriteInteger(registry::kSectionDeviceInfo, "pFlash", FlashBase);
          module.WriteInteger(registry::kSectionModule, "ModuleNumber", i);
          module.WriteInteger(registry::kSectionModule, "ModuleType", 255);
        }, &RegistryError))
      return moduleFile;
  }
  registration.Keep();
  return {};
}

void TFDeviceinfo::StartAdapterWalk() {
  Walking = true;
  TZerEdeQZ* link = Request->AdapterLink;
  TNewDevCom* port = link ? link->GetDeviceComm() : nullptr;
  if (WalkCount <= 0) {
    Report(kResultWalkEnd);
    return;
  }
  if (!port) {
    // Entries to walk and no line to walk them on.
    if (Request->StatusLabel) Request->StatusLabel->setText(QString::fromUtf8(LangText(library::kTextPortNotOpen)));
    Report(kResultWalkFailed);
    return;
  }
  auto& a = ZerEdeQZ_LK47V41;
  a.SetDeviceComm(port);
  a.Receiving_back = link->Receiving_back;
  a.SetSlaveNetAddress(link->GetSlaveNetAddress());
  a.SetMasterNetAddress(link->GetMasterNetAddress());
  // The request's answer time-out; the adapter component's own 2000 ms
  // when the request gives none.
  a.SetTimeOut(Request->ReadDataTimeOut > 0 ? Request->ReadDataTimeOut : 2000);
  a.BreakTransmit();
  a.Repetition = true;
  a.NullByteEnabled = false;
  a.SetRepetitionCounter(0);
  WalkIndex = 0;
  AskWalkEntry();
}

void TFDeviceinfo::AskWalkEntry() {
  EntryRecheck.Disarm();
  ZerEdeQZ_LK47V41.Repetition = true;
  ZerEdeQZ_LK47V41.GetModuleInfoRAM(uint8_t(WalkIndex));
}

void TFDeviceinfo::UpDadaBaza(TR80M_DataDevice* device, TDllResultEvent done) {
  if (busy_) {
    done(kResultError);
    return;
  }
  Device = device;
  HandOverCount = 0;
  HandOverResult = kResultDone;
  DoneEvent = done;
  busy_ = true;
  updating_ = true;
  if (!Device) {
    Report(kResultError);
    return;
  }
  SetLangTextLanguage(Device->Language);
  HandOver();
}

void TFDeviceinfo::HandOver() {
  if (HandOverCount == 0) {
    if (Device->AllModulesCounter > 0 && Device->Modules[0]) Device->Modules[0]->DevCom = Device->DevCom;
    CallUpdateLibrary();
    return;
  }
  if (!DoneEvent.Assigned()) {
    busy_ = false;
    return;
  }
  // Dropping DTR ends the call of a modem line and resets an adapter; the
  // pulse runs on a timer so nothing waits in the meantime.
  if (Device->DevCom) {
    Device->DevCom->SetDTR(false);
    TimerDTR.SetEnabled(true);
  } else {
    Report(HandOverResult);
  }
}

void TFDeviceinfo::TimerDTRTimer() {
  TimerDTR.SetEnabled(false);
  if (!busy_) return;
  if (Device->DevCom) Device->DevCom->SetDTR(true);
  Report(HandOverResult);
}

std::string TFDeviceinfo::UpdateLibraryPath() const {
  return LibraryPath(Device->LibFolder, Devfeed0B01LibraryName());
}

void TFDeviceinfo::CallUpdateLibrary() {
  const std::string path = UpdateLibraryPath();
  platform::TLibHandle handle = platform::LoadLibrary(path);
  void* proc = handle ? platform::GetProcAddress(handle, entry::UpDadaBaza) : nullptr;
  if (!proc) {
    platform::ShowMessageModeless(std::string(LangText(devfeed0B00::kTextNoLibrary)) + "\n" + path,
                                  LangText(devfeed0B00::kTextNoLibraryCaption));
    Report(kResultError);
    return;
  }
  reinterpret_cast<TUpDadaBazaProc>(proc)(Device, TDllResultEvent{&UpdateDoneProc, this},
                                          TDllResultEvent{&UpdateFailedProc, this});
}

void TFDeviceinfo::UpdateDoneProc(void* form, uint8_t code) {
  auto* self = static_cast<TFDeviceinfo*>(form);
  Guarded(self, "UpdateDone", [&] { self->UpdateDone(code); });
}

void TFDeviceinfo::UpdateFailedProc(void* form, uint8_t code) {
  auto* self = static_cast<TFDeviceinfo*>(form);
  Guarded(self, "UpdateFailed", [&] { self->UpdateFailed(code); });
}

void TFDeviceinfo::UpdateDone(uint8_t) {
  if (!busy_ || HandOverCount != 0) return;
  HandOverCount = 1;
  HandOverResult = kResultDone;
  HandOver();
}

void TFDeviceinfo::BreakTransmit() {
  // An identification or a walk the caller stops ends here as failed: no
  // request goes out after the stop, no registry file is written.
  if (busy_ && !updating_) {
    Fail();
    return;
  }
  // devfeed0B01 has already reported when HandOverCount is 1: the DTR pulse
  // under way ends the update.
  if (!busy_ || !updating_ || HandOverCount != 0) return;
  platform::TLibHandle handle = platform::LoadLibrary(UpdateLibraryPath());
  if (void* proc = handle ? platform::GetProcAddress(handle, entry::BreakTransmit) : nullptr)
    reinterpret_cast<TBreakTransmitProc>(proc)();  // reports to UpdateFailed
  if (busy_ && HandOverCount == 0) {
    // devfeed0B01 could not be told: end here, its late report is ignored.
    HandOverCount = 1;
    HandOverResult = kResultError;
    HandOver();
  }
}

void TFDeviceinfo::UpdateFailed(uint8_t) {
  if (!busy_ || HandOverCount != 0) return;
  // Shown without waiting: an unattended caller must not stop here. It names
  // the device and says why, as devfeed0B01 left it on the status control
  // (the file and why, the port and why, the device that does not answer),
  // in the device record's language.
  const std::string why =
      Device->StatusLabel ? library::StatusReason(Device->StatusLabel->text().toStdString()) : std::string();
  platform::ShowMessageModeless(
      LangText(library::kTextUpdateFailed) + Device->SerialText + (why.empty() ? "" : "\n" + why),
      LangText(library::kTextUpdateFailedCaption));
  HandOverCount = 1;
  HandOverResult = kResultError;
  HandOver();
}
