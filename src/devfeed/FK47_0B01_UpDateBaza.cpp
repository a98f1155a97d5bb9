#include "devfeed/FK47_0B01_UpDateBaza.h"

#include <QDateTime>
#include <QLabel>
#include <cstdio>
#include <exception>

#include "devfeed/ArchiveTableStore0B01.h"
#include "registry/DeviceText.h"
#include "devfeed/Devfeed0B01Texts.h"
#include "registry/HandlerGuard.h"
#include "registry/TableFaultTexts.h"
#include "link/protocol/NewDevCom.h"
#include "platform/FormatSettings.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/WallClock.h"
#include "registry/LangText.h"
#include "link/serial/PortErrorTexts.h"
#include "registry/R80M_DataDevice.h"
#include "registry/R80M_DataModule.h"
#include "registry/RegistryFiles.h"

using namespace ArchiveTables0B01;
using k47v4::LogKind;

namespace {

const char* const* LogText(LogKind kind) {
  switch (kind) {
    case LogKind::Hour: return devfeed0B01::kTextHour;
    case LogKind::Day: return devfeed0B01::kTextDay;
    case LogKind::Month: return devfeed0B01::kTextMonth;
    case LogKind::DayErr: return devfeed0B01::kTextUser;
    case LogKind::Error:
    case LogKind::Edit: return devfeed0B01::kTextError;
  }
  return devfeed0B01::kTextError;
}

}  // namespace

// The logs in reading order: state, log, module.
const TFK47_0B01_UpDateBaza::TLogStep TFK47_0B01_UpDateBaza::kLogSteps[8] = {
    {1, LogKind::Hour, 0},  {2, LogKind::Day, 0},   {3, LogKind::Month, 0}, {4, LogKind::DayErr, 0},
    {5, LogKind::Error, 0}, {6, LogKind::Error, 1}, {7, LogKind::Edit, 0},  {8, LogKind::Edit, 1}};

TFK47_0B01_UpDateBaza::TFK47_0B01_UpDateBaza() {
  setObjectName("FK47_0B01_UpDateBaza");
  DateTimeQZ1.Century = 0;
  DateTimeQZ1.ShowCentury = false;
  DateTimeQZ1.ShowSecond = true;
  for (TVQCustomTable* t : {&VQTable1, &VQTable2}) {
    t->XOR = true;
    t->TableType = ttVQBin;
    // A table that does not open is said once, with the file and why, by
    // the update's end (its status line and the caller's box), not by a box
    // of the table's own before it.
    t->ShowOpenFaults = false;
  }
  ZerEdeQZ_K47V41.SetMasterNetAddress(240);
  ZerEdeQZ_K47V41.SetSlaveNetAddress(7);
  ZerEdeQZ_K47V41.SetTimeOut(1000);
  ZerEdeQZ_K47V41.SetTimePackage(1);
  // No wake-up byte: every line this library drives answers without one.
  ZerEdeQZ_K47V41.NullByteEnabled = false;
  BindEvents();
}

TFK47_0B01_UpDateBaza::~TFK47_0B01_UpDateBaza() = default;

void TFK47_0B01_UpDateBaza::BindEvents() {
  // An exception in a handler ends the update as failed.
  auto guard = [this](const char* where, auto&& fn) {
    library::GuardHandler("devfeed0B01", where, fn, [this] { Finish(false); });
  };
  BeginEndArhivesTimer.OnTimer = [this, guard] { guard("step", [this] { BeginEndArhivesTimerTimer(); }); };
  ConvertError.OnTimer = [this, guard] { guard("end", [this] { ConvertErrorTimer(); }); };
  TimerConvertCurrent.OnTimer = [this, guard] { guard("current", [this] { TimerConvertCurrentTimer(); }); };
  BeginReadCurrent.OnTimer = [this, guard] { guard("current", [this] { BeginReadCurrentTimer(); }); };

  auto& p = ZerEdeQZ_K47V41;
  p.OnRepetition = [this, guard](int32_t c) { guard("repetition", [&] { ZerEdeQZ_K47V41Repetition(c); }); };
  // The port failed under the update: it ends at once, the reason in the
  // status; the rows stored so far stay.
  p.OnPortError = [this, guard](const std::string& reason) {
    guard("port", [&] {
      if (!running_) return;
      NoteFailure(library::PortFaultText(Device ? Device->PortName : std::string(),
                                         vqcomerr::PortReasonInLanguage(reason, LangTextLanguage())));
      Finish(false);
    });
  };
  // The link gave an exchange of the update up (the line answered out of
  // turn where nothing could be asked again, or a log read could not go
  // back): it has stopped, so the update ends failed, said so, not dated;
  // the rows stored so far stay.
  p.OnTimeOut = [this, guard](void*) { guard("out of turn", [&] { LinkGaveUp(); }); };
  p.OnReceivedIDDevice = [this, guard](SIDDevice* id) { guard("identity", [&] { ZerEdeQZ_K47V41ReceivedIDDevice(id); }); };
  p.OnReadLOGinFlash = [this, guard](SLOGinFlash_K47v4xx* b) { guard("pointers", [&] { ZerEdeQZ_K47V41ReadLOGinFlash(b); }); };
  p.OnCurrentData = [this, guard](SCurrentData* b) { guard("current", [&] { ZerEdeQZ_K47V41CurrentData(b); }); };

  auto chunk = [this, guard](int n, const void* r) {
    guard("records", [&] { LogRecords(n, static_cast<const uint8_t*>(r)); });
  };
  auto end = [this, guard](bool edit) { guard("log end", [&] { LogEnd(edit); }); };
  p.OnReadLOGHourRec = [chunk](int n, STEMPHoureInFlash_K47v4xx* r) { chunk(n, r); };
  p.OnReadLOGDayRec = [chunk](int n, STEMPDayInFlash_K47v4xx* r) { chunk(n, r); };
  p.OnReadLOGMonthRec = [chunk](int n, STEMPDayInFlash_K47v4xx* r) { chunk(n, r); };
  p.OnReadLOGDayErrRec = [chunk](int n, STEMPDayERRORSInFlash_K47v4xx* r) { chunk(n, r); };
  p.OnReadLOGErrorRec = [chunk](int n, SFormatError_K47v4xx* r) { chunk(n, r); };
  p.OnReadLOGEditRec = [chunk](int n, SFormatEdit_K47v4xx* r) { chunk(n, r); };
  p.OnReadLOGHour = [end](int, STEMPHoureInFlash_K47v4xx*) { end(false); };
  p.OnReadLOGDay = [end](int, STEMPDayInFlash_K47v4xx*) { end(false); };
  p.OnReadLOGMonth = [end](int, STEMPDayInFlash_K47v4xx*) { end(false); };
  p.OnReadLOGDayErr = [end](int, STEMPDayERRORSInFlash_K47v4xx*) { end(false); };
  p.OnReadLOGError = [end](int, SFormatError_K47v4xx*) { end(false); };
  p.OnReadLOGEdit = [end](int, SFormatEdit_K47v4xx*) { end(true); };
}

void TFK47_0B01_UpDateBaza::LinkGaveUp() {
  if (!running_) return;
  NoteFailure(library::OutOfTurnText(Device ? Device->SerialText : std::string(),
                                     Device ? Device->PortName : std::string()));
  Finish(false);
}

int TFK47_0B01_UpDateBaza::ModuleCount() const { return Device ? Device->AllModulesCounter : 0; }

std::string TFK47_0B01_UpDateBaza::ModuleFolder(int module) const {
  if (!Device || module < 0 || module >= registry::kModuleSlots || !Device->Modules[module]) return {};
  return Device->Modules[module]->ModuleFolder;
}

void TFK47_0B01_UpDateBaza::ShowStatus(const std::string& text) {
  if (Device && Device->StatusLabel) Device->StatusLabel->setText(QString::fromStdString(text));
}

void TFK47_0B01_UpDateBaza::ApplyTiming(const TUpdateTiming& timing) {
  BeginEndArhivesTimer.SetInterval(timing.LogStep);
  BeginReadCurrent.SetInterval(timing.ReadCurrent);
  TimerConvertCurrent.SetInterval(timing.ConvertCurrent);
  ConvertError.SetInterval(timing.Finish);
}

void TFK47_0B01_UpDateBaza::Begin(TR80M_DataDevice* device, TZerEdeQZ_LK47V4* adapterLink,
                                   uint32_t flashBase, const TUpdateTiming& timing,
                                   TDllResultEvent done, TDllResultEvent error) {
  AdapterLink = adapterLink;
  FlashBase = flashBase;
  ApplyTiming(timing);
  Device = device;
  DoneEvent = done;
  ErrorEvent = error;
  running_ = true;
  tableFault_.clear();
  tableFaultSaid_.clear();
  tableFaultError_ = 0;
  registryFault_ = false;
  failure_.clear();
  repeatLog_ = false;
  ArchiveState = 0;
}

void TFK47_0B01_UpDateBaza::UpDadaBaza(TR80M_DataDevice* device, TDllResultEvent done,
                                        TDllResultEvent error) {
  if (running_) {
    // One update at a time: the running one keeps the form.
    error(1);
    return;
  }
  Begin(device, nullptr, 0, kDirectTiming, done, error);
  if (Device) SetLangTextLanguage(Device->Language);
  if (!Device || !CreateMissingTables()) {
    Finish(false);
    return;
  }
  StartExchange();
}

void TFK47_0B01_UpDateBaza::StartUpdate(TR80M_DataDevice* device, TZerEdeQZ_LK47V4* adapterLink,
                                         const SLOGinFlash_K47v4xx& pointers, uint32_t flashBase,
                                         const TUpdateTiming& timing, TDllResultEvent done,
                                         TDllResultEvent error) {
  if (running_) {
    error(1);
    return;
  }
  Begin(device, adapterLink, flashBase, timing, done, error);
  // A module count other than 1 or 2 creates nothing and reads nothing; the
  // walk still hears of it, so it goes on with its next entry.
  if (Device) SetLangTextLanguage(Device->Language);
  if (!Device || !AdapterLink || !CreateMissingTables()) {
    Finish(false);
    return;
  }
  // HookAdapterLink: the identity was checked by the walk, the pointer block
  // is the one it merged; after a repetition the walk's recheck on the
  // adapter link asks the entry's module information again.
  CurrentModule = 0;
  LogPointers = pointers;
  AdapterLink->StatusControl = Device->StatusLabel;
  AdapterLink->NullByteEnabled = false;
  BindAdapterEvents();
  BeginDataSteps();
}

void TFK47_0B01_UpDateBaza::BeginDataSteps() {
  // The current data first when asked for, then the logs.
  if (Device->ReadInfo) {
    BeginReadCurrent.SetEnabled(true);
  } else {
    ArchiveState = 0;
    BeginEndArhivesTimer.SetEnabled(true);
  }
}

void TFK47_0B01_UpDateBaza::BindAdapterEvents() {
  auto guard = [this](const char* where, auto&& fn) {
    library::GuardHandler("devfeed", where, fn, [this] { Finish(false); });
  };
  auto& a = *AdapterLink;
  a.OnCurrentData = [this, guard](SCurrentData* b) { guard("current", [&] { ZerEdeQZ_K47V41CurrentData(b); }); };
  // Through an adapter a log's records come with its end event, at most the
  // count asked (the log's capacity in the link): a larger ring is read in
  // further passes, as a direct update reads it.
  auto end = [this, guard](int n, const void* r, bool edit) {
    guard("log end", [&] {
      LogRecords(n, static_cast<const uint8_t*>(r));
      LogEnd(edit);
    });
  };
  a.OnReadLOGHour = [end](int n, STEMPHoureInFlash_K47v4xx* r) { end(n, r, false); };
  a.OnReadLOGDay = [end](int n, STEMPDayInFlash_K47v4xx* r) { end(n, r, false); };
  a.OnReadLOGMonth = [end](int n, STEMPDayInFlash_K47v4xx* r) { end(n, r, false); };
  a.OnReadLOGDayErr = [end](int n, STEMPDayERRORSInFlash_K47v4xx* r) { end(n, r, false); };
  a.OnReadLOGError = [end](int n, SFormatError_K47v4xx* r) { end(n, r, false); };
  a.OnReadLOGEdit = [end](int n, SFormatEdit_K47v4xx* r) { end(n, r, true); };
}

void TFK47_0B01_UpDateBaza::RequestCurrent(int module) {
  if (AdapterLink) AdapterLink->GetCurrentLog(module, FlashBase);
  else ZerEdeQZ_K47V41.GetCurrentLog(module);
}

uint32_t TFK47_0B01_UpDateBaza::LogCapacity(k47v4::LogKind kind) {
  return AdapterLink ? AdapterLink->Reads().Capacity(kind) : ZerEdeQZ_K47V41.Reads().Capacity(kind);
}

void TFK47_0B01_UpDateBaza::StopLink() {
  // A late answer of the last request, still to come, continues no read:
  // nothing goes out after the update's end.
  if (AdapterLink) {
    AdapterLink->BreakTransmit();
    AdapterLink->Reads().Stop();
  } else {
    ZerEdeQZ_K47V41.BreakTransmit();
    ZerEdeQZ_K47V41.Reads().Stop();
  }
}

bool TFK47_0B01_UpDateBaza::CreateMissingTables() {
  platform::FormatSettings().ShortDateFormat = "dd/MM/yy";
  const int count = ModuleCount();
  std::vector<std::string> folders;
  for (int m = 0; m < count && m < 2; ++m) {
    if (ModuleFolder(m).empty()) break;
    folders.push_back(ModuleFolder(m));
  }
  if ((count != 1 && count != 2) || int(folders.size()) < count) {
    NoteFailure(LangText(library::kTextModuleCount) + std::to_string(count) + " (" +
                std::to_string(folders.size()) + ")");
    return false;
  }
  PrepareTable(VQTable2, Device->SerialDevice);
  ArchiveTables0B01::TTableCreateFault fault;
  if (ArchiveTables0B01::CreateMissingTables(VQTable1, folders, count, Device->SerialDevice, &fault)) return true;
  if (!fault.Path.empty() && tableFault_.empty()) {
    tableFault_ = fault.Path;
    tableFaultText_ = library::kTextTableCreateFault;
    tableFaultError_ = fault.Error;
  }
  return false;
}

void TFK47_0B01_UpDateBaza::StartExchange() {
  TNewDevCom* port = Device->DevCom;
  if (!port) {
    NoteFailure(library::PortFaultText(Device->PortName, LangText(library::kTextPortNotOpen)));
    Finish(false);
    return;
  }
  auto& p = ZerEdeQZ_K47V41;
  p.SetDeviceComm(port);
  if (Device->IrDA) {
    p.WorkType = wtIrDA;
    p.Receiving_back = false;
    port->SetOpen(false);
    p.Initialization();
    port->SetOpen(true);
  } else {
    p.Receiving_back = true;
  }
  p.SetSlaveNetAddress(Device->NetAddress);
  p.StatusControl = Device->StatusLabel;
  p.NullByteEnabled = false;
  p.SetTimeOut(Device->ReadDataTimeOut);
  if (Device->Loger) {
    // A logger's copy of the device is read by the logger's library, not
    // here: say so at once rather than leave the caller waiting.
    p.Receiving_back = false;
    NoteFailure(LangText(library::kTextHeldByAdapter) + Device->SerialText);
    Finish(false);
    return;
  }
  p.Receiving_back = !Device->IrDA;
  if (Device->Speed4800) {
    p.WorkType = wtNet4800;
    port->SetBaudValue(4800);
  } else {
    p.WorkType = wtNet9600;
    port->SetBaudValue(9600);
  }
  p.Initialization();
  p.SetRepetitionCounter(0);
  // From the first request on, an answer after a repetition is kept only
  // once the record's corrector has answered the identification again.
  LineRecheck.Arm(TLineRecheck::Identification(Device->IDDevice, Device->SerialDevice),
                  [this](const TLineFound& found) { OtherDevice(found.Serial, found.ID); });
  p.GetDeviceID();
}

void TFK47_0B01_UpDateBaza::OtherDevice(uint32_t serial, uint32_t id) {
  if (!running_) return;
  NoteFailure(library::OtherDeviceText(serial, id, Device->SerialDevice, Device->IDDevice));
  Finish(false);
}

void TFK47_0B01_UpDateBaza::ZerEdeQZ_K47V41Repetition(int32_t counter) {
  if (!running_) return;
  if (Device && Device->StatusLabel) Device->StatusLabel->setText(Device->StatusLabel->text() + "|");
  if (counter >= kRepetitionLimit) {
    NoteFailure(library::NoAnswerText(Device ? Device->SerialText : std::string(),
                                      Device ? Device->PortName : std::string()));
    Finish(false);
  }
}

void TFK47_0B01_UpDateBaza::ZerEdeQZ_K47V41ReceivedIDDevice(SIDDevice* id) {
  if (!running_ || !id) return;
  // The update's own identity check: the record's identifier and serial
  // number both, as they stand. A record's identifier 0 is an identifier
  // like any other here (not "not kept", as the rule of the same instrument
  // reads it): a corrector of the same serial number with another
  // identifier is another instrument, and nothing of it is stored.
  if (id->IDDevice != Device->IDDevice || id->SerialDevice != Device->SerialDevice) {
    OtherDevice(id->SerialDevice, id->IDDevice);
    return;
  }
  ZerEdeQZ_K47V41.GedK47LOGinFlash();
}

void TFK47_0B01_UpDateBaza::ZerEdeQZ_K47V41ReadLOGinFlash(SLOGinFlash_K47v4xx* block) {
  if (!running_ || !block) return;
  LogPointers = *block;
  CurrentModule = 0;
  // The day-error log is read with the day log's counter.
  LogPointers.CountDayErr = LogPointers.CountDay;
  ZerEdeQZ_K47V41.LOGinFlash.CountDayErr = LogPointers.CountDay;
  BeginDataSteps();
}

void TFK47_0B01_UpDateBaza::BeginReadCurrentTimer() {
  BeginReadCurrent.SetEnabled(false);
  if (!running_) return;
  ShowStatus(std::string(LangText(devfeed0B01::kTextCurrent)) + " " + std::to_string(CurrentModule + 1));
  RequestCurrent(CurrentModule);
}

void TFK47_0B01_UpDateBaza::ZerEdeQZ_K47V41CurrentData(SCurrentData* block) {
  if (!running_ || !block) return;
  CurrentBlocks[CurrentModule == 1 ? 1 : 0] = *block;
  TimerConvertCurrent.SetEnabled(true);
}

void TFK47_0B01_UpDateBaza::TimerConvertCurrentTimer() {
  TimerConvertCurrent.SetEnabled(false);
  if (!running_) return;
  const QDateTime now = QDateTime::currentDateTime();
  SDeviceDateTime dt{uint8_t(now.date().day()), uint8_t(now.date().month()),
                     uint8_t(now.date().year() - 2000), uint8_t(now.time().hour()),
                     uint8_t(now.time().minute()), uint8_t(now.time().second())};
  uint32_t pcSeconds = 0;
  DateTimeQZ1.DateTimeToSec(&dt, &pcSeconds);
  ShowStatus(LangText(devfeed0B01::kTextHour));

  const int m = CurrentModule == 1 ? 1 : 0;
  const std::string folder = ModuleFolder(m);
  const SCurrentData& block = CurrentBlocks[m];
  const auto stored = LastWorkingTime(VQTable1, folder);
  // A Current table that cannot be opened reads as empty: it takes no row,
  // but the device's registry values are still refreshed from the block.
  if (!stored) NoteOpenFault(VQTable1, folder, TableName(TTable0B01::Current));
  if (CurrentIsNewer(WorkingTime(reinterpret_cast<const uint8_t*>(&block)), stored.value_or(0))) {
    const auto* first = reinterpret_cast<const uint8_t*>(&CurrentBlocks[0]);
    WriteRegistryKeys(platform::JoinPath(folder, registry::kModuleFile),
                      {{"ModuleType", std::to_string(first[k47v4::cd::NoPressureSensor(m)])}},
                      registry::kSectionModule);
    WriteRegistryKeys(platform::JoinPath(Device->DeviceFolder, registry::kDeviceFile),
                      {{"NameFirm", library::SanitizedDeviceText(CurrentBlocks[0].NameFirm,
                                                                 sizeof CurrentBlocks[0].NameFirm)}},
                      registry::kSectionDeviceInfo);
    if (stored && !AppendRow(VQTable1, BuildCurrentRow(pcSeconds, block)))
      NoteTableFault(folder, TableName(TTable0B01::Current), true);
  }
  VQTable1.SetActive(false);
  // Each module's block is compared with its own last row.
  if (ModuleCount() == 2 && m == 0) {
    CurrentModule = 1;
    BeginReadCurrent.SetEnabled(true);
  } else {
    ArchiveState = 0;
    BeginEndArhivesTimer.SetEnabled(true);
  }
}

void TFK47_0B01_UpDateBaza::BeginEndArhivesTimerTimer() {
  BeginEndArhivesTimer.SetEnabled(false);
  NextArchiveStep();
}

bool TFK47_0B01_UpDateBaza::LogEnabled(const TLogStep& step) const {
  if (step.module == 1 && ModuleCount() != 2) return false;
  switch (step.kind) {
    case LogKind::Hour: return Device->ReadLogHoure != 0;
    case LogKind::Day: return Device->ReadLogDay != 0;
    case LogKind::Month: return Device->ReadLogMonth != 0;
    case LogKind::DayErr: return Device->ReadLogUser != 0;
    case LogKind::Error: return Device->ReadLogError != 0;
    case LogKind::Edit: return Device->ReadLogEdit != 0;
  }
  return false;
}

void TFK47_0B01_UpDateBaza::NextArchiveStep() {
  if (!running_ || ArchiveState < 0 || ArchiveState > 8) return;
  // A log with more new records than one read takes is read again from
  // where the last pass ended.
  const int from = repeatLog_ ? ArchiveState : ArchiveState + 1;
  if (!repeatLog_) logRead_ = 0;
  repeatLog_ = false;
  for (const TLogStep& step : kLogSteps) {
    if (step.state >= from && LogEnabled(step)) {
      StartLog(step);
      return;
    }
  }
  ArchiveState = 100;
  ConvertError.SetEnabled(true);
}

void TFK47_0B01_UpDateBaza::StartLog(const TLogStep& step) {
  ShowStatus(LangText(LogText(step.kind)));
  log_ = step;
  LogModule = step.module;
  const TTable0B01 table = TableOf(step.kind);
  // Target tables: the module's own for the alarm and edit logs; module 0's
  // (and module 1's on a two-module device) for the others.
  const bool perModule = k47v4::PerModule(step.kind);
  const int targets = perModule ? 1 : (ModuleCount() == 2 ? 2 : 1);
  uint32_t lasts[2] = {0, 0};
  uint32_t okLasts[2] = {0, 0};
  int ok = 0;
  const k47v4::LogRing ring = k47v4::RingOf(LogPointers, step.kind, step.module);
  for (int t = 0; t < 2; ++t) {
    target_[t] = false;
    if (t >= targets) continue;
    const std::string folder = ModuleFolder(perModule ? int(step.module) : t);
    TVQCustomTable& component = t == 0 ? VQTable1 : VQTable2;
    const auto last = LastNumber(component, folder, table);
    if (!last) {
      NoteOpenFault(component, folder, TableName(table));
      continue;
    }
    target_[t] = true;
    lasts[t] = *last;
    okLasts[ok++] = *last;
  }
  ArchiveState = step.state;
  if (ok == 0) {
    // Nothing could take the rows: the log is left for a later update.
    BeginEndArhivesTimer.SetEnabled(true);
    return;
  }
  const uint32_t limit = LogCapacity(step.kind);
  plan_ = PlanAppend(okLasts, ok, ring.counter, ring.size, limit);
  for (int t = 0; t < 2; ++t) plan_.storeAbove[t] = EffectiveLast(lasts[t], ring.counter);
  RunningNumber = plan_.runningStart;
  repeatLog_ = plan_.more;
  delivered_ = 0;
  logFault_ = false;
  try {
    CallReader(step, plan_.readAfter, int(limit));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "devfeed0B01: log read not started: %s\n", e.what());
    repeatLog_ = false;
    BeginEndArhivesTimer.SetEnabled(true);
  }
}

void TFK47_0B01_UpDateBaza::CallReader(const TLogStep& step, uint32_t after, int count) {
  if (AdapterLink) {
    // The image's rings: the walk's pointer block and flash base.
    auto& a = *AdapterLink;
    a.WorkLOGinFlash = LogPointers;
    a.pFlash = FlashBase;
    switch (step.kind) {
      case LogKind::Hour: a.GetK47LogHour(step.module, after, count); break;
      case LogKind::Day: a.GetK47LogDay(step.module, after, count); break;
      case LogKind::Month: a.GetK47LogMonth(step.module, after, count); break;
      case LogKind::DayErr: a.GetK47LogUser(step.module, after, count); break;
      case LogKind::Error: a.GetK47LogError(step.module, after, count); break;
      case LogKind::Edit: a.GetK47LogEdit(step.module, after, count); break;
    }
    return;
  }
  auto& p = ZerEdeQZ_K47V41;
  switch (step.kind) {
    case LogKind::Hour: p.GetK47LogHour(step.module, after, count); break;
    case LogKind::Day: p.GetK47LogDay(step.module, after, count); break;
    case LogKind::Month: p.GetK47LogMonth(step.module, after, count); break;
    case LogKind::DayErr: p.GetK47LogUser(step.module, after, count); break;
    case LogKind::Error: p.GetK47LogError(step.module, after, count); break;
    case LogKind::Edit: p.GetK47LogEdit(step.module, after, count); break;
  }
}

void TFK47_0B01_UpDateBaza::LogRecords(int count, const uint8_t* records) {
  if (!running_ || !records) return;
  const uint32_t size = k47v4::RecordSize(log_.kind);
  for (int i = 0; i < count; ++i) AppendLogRecord(records + size_t(i) * size);
}

void TFK47_0B01_UpDateBaza::AppendLogRecord(const uint8_t* record) {
  ++RunningNumber;
  ++delivered_;
  const bool perModule = k47v4::PerModule(log_.kind);
  const TTable0B01 table = TableOf(log_.kind);
  for (int t = 0; t < 2; ++t) {
    if (!target_[t] || !RowWanted(RunningNumber, plan_.storeAbove[t])) continue;
    TVQCustomTable& component = t == 0 ? VQTable1 : VQTable2;
    const int module = perModule ? int(log_.module) : t;
    const std::string folder = ModuleFolder(module);
    const bool opened = OpenTable(component, folder, table);
    const bool written =
        opened && AppendRow(component, BuildLogRow(log_.kind, RunningNumber, record, module));
    component.SetActive(false);
    if (!written) {
      // Later rows would leave a gap the next update could not fill: this
      // table takes no more rows in this update.
      target_[t] = false;
      if (opened) NoteTableFault(folder, TableName(table), true);
      else NoteOpenFault(component, folder, TableName(table));
    }
  }
}

void TFK47_0B01_UpDateBaza::LogEnd(bool editLog) {
  if (!running_) return;
  // A pass that did not store all it planned is not repeated: the next
  // update continues after its last row.
  if (logFault_ || delivered_ != plan_.count) repeatLog_ = false;
  // The passes of one log never read more records than its ring holds.
  logRead_ += delivered_;
  if (logRead_ >= k47v4::RingOf(LogPointers, log_.kind, log_.module).size) repeatLog_ = false;
  if (editLog) BeginEndArhivesTimer.SetInterval(100);
  BeginEndArhivesTimer.SetEnabled(true);
}

void TFK47_0B01_UpDateBaza::NoteTableFault(const std::string& folder, const char* table,
                                           bool writeFailed) {
  logFault_ = true;
  if (!tableFault_.empty()) return;
  tableFault_ = platform::JoinPath(folder, table);
  tableFaultText_ = writeFailed ? library::kTextTableWriteFault : library::kTextTableFault;
}

void TFK47_0B01_UpDateBaza::NoteOpenFault(const TVQCustomTable& component, const std::string& folder,
                                          const char* table) {
  // A table that opened with another layout has no open fault of its own.
  if (component.LastOpenFaultPath().empty()) return NoteTableFault(folder, table);
  logFault_ = true;
  if (!tableFault_.empty()) return;
  tableFault_ = component.LastOpenFaultPath();
  tableFaultSaid_ = library::TableOpenFaultText(component, LangTextLanguage());
}

void TFK47_0B01_UpDateBaza::NoteRegistryFault(const std::string& file, int error) {
  registryFault_ = true;
  if (!tableFault_.empty()) return;
  tableFault_ = file;
  tableFaultText_ = library::RegistryRefusalText(file);
  tableFaultError_ = error;
}

void TFK47_0B01_UpDateBaza::NoteFailure(const std::string& reason) {
  if (failure_.empty()) failure_ = reason;
}

bool TFK47_0B01_UpDateBaza::WriteRegistryKeys(const std::string& path,
                                               const std::vector<std::pair<std::string, std::string>>& keys,
                                               const char* section) {
  if (registryFault_) return false;
  platform::TIniFile file(path);
  platform::TIniText text = file.Text();
  for (const auto& [key, value] : keys) text.WriteString(section, key, value);
  int error = 0;
  if (file.WriteText(text, &error)) return true;
  NoteRegistryFault(path, error);
  return false;
}

void TFK47_0B01_UpDateBaza::ConvertErrorTimer() {
  ConvertError.SetEnabled(false);
  if (!running_) return;
  // Every log read and every row stored: only now may the device record
  // call this update its last read, dated as it ends (as a 07.01 read is).
  // A silence, a break or a failed table after the current data leaves the
  // date of the last whole update.
  if (tableFault_.empty())
    WriteRegistryKeys(platform::JoinPath(Device->DeviceFolder, registry::kDeviceFile),
                      {{"UserDateRead", platform::DateTimeToStr(platform::Now())}}, registry::kSectionDeviceInfo);
  Finish(tableFault_.empty());
}

void TFK47_0B01_UpDateBaza::Stop() {
  running_ = false;
  for (platform::TTimer* t : {&BeginEndArhivesTimer, &ConvertError, &TimerConvertCurrent, &BeginReadCurrent})
    t->SetEnabled(false);
  LineRecheck.Disarm();
  StopLink();
  VQTable1.SetActive(false);
  VQTable2.SetActive(false);
}

void TFK47_0B01_UpDateBaza::Abandon() {
  if (running_) Stop();
}

void TFK47_0B01_UpDateBaza::Finish(bool ok) {
  if (!running_) return;
  Stop();
  if (ok) {
    ShowStatus(LangText(devfeed0B01::kTextOK));
    DoneEvent(0);
  } else {
    // Said once, in the library's language: the file and why, else the cause.
    if (!tableFaultSaid_.empty()) ShowStatus(tableFaultSaid_);
    else if (!tableFault_.empty()) ShowStatus(library::FileFaultText(tableFaultText_, tableFault_, tableFaultError_));
    else if (!failure_.empty()) ShowStatus(failure_);
    ErrorEvent(1);
  }
}
