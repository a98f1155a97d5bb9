#include "netdesk/TFR80M_NewConnectLoger.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "link/protocol/NewDevCom.h"
#include "link/protocol/SIDDevice.h"
#include "link/r80/ZerEdeQZ_L6x6.h"
#include "link/k47/ZerEdeQZ_LK47V4.h"
#include "link/k47/ZerEdeQZ_LK47_08_01.h"
#include "netdesk/ConnectTexts.h"
#include "netdesk/PortReopen.h"
#include "netdesk/NetDeskSettings.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "platform/SafeCall.h"
#include "platform/StandardButton.h"
#include "registry/Langvige.h"
#include "registry/R80M_DataDevice.h"

namespace netdesk {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

constexpr uint8_t kLoggerAddress = 203;
// The status of a dialog no exchange has run in.
constexpr char kIdleStatus[] = "OK";
// Loggers before firmware 1.12 cannot tell their modules.
constexpr uint16_t kFirstModuleFirmware = 112;

void SetUpAdapterComponent(TZerEdeQZ& p, int timeOut) {
  p.SetMasterNetAddress(240);
  p.SetSlaveNetAddress(kLoggerAddress);
  p.SetTimeOut(timeOut);
  p.SetTimePackage(1);
  p.NullByteEnabled = false;
}
}  // namespace

TFR80M_NewConnectLoger::TFR80M_NewConnectLoger(QWidget* parent)
    : TDeskDialog(parent),
      LK47(std::make_unique<TZerEdeQZ_LK47_08_01>(this)),
      ZerEdeQZ_LK47V41(std::make_unique<TZerEdeQZ_LK47V4>(this)),
      ZerEdeQZ_L6x61(std::make_unique<TZerEdeQZ_L6x6>(this)),
      Catalogue(std::make_unique<TLangvige>()) {
  setObjectName("FR80M_NewConnectLoger");
  resize(300, 73);
  auto* top = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  CB1 = new QComboBox(this);
  CB1->setEditable(true);
  CB1->setEditText("COM1");
  ChBIrDA = new QCheckBox("IrDA", this);
  SB1 = new QToolButton(this);
  SB1->setCheckable(true);
  // The connect button is known by its picture (any text it takes shows
  // beside it).
  SB1->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  SB1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  BitBtn1 = new platform::TStandardButton(QDialogButtonBox::Close, this);
  row->addWidget(CB1);
  row->addWidget(ChBIrDA);
  row->addWidget(SB1);
  row->addWidget(BitBtn1);
  top->addLayout(row);
  LStatus = new QLabel(kIdleStatus, this);
  LStatus->setWordWrap(true);  // long library texts stay whole
  top->addWidget(LStatus);

  connect(SB1, &QToolButton::clicked, this, [this] { platform::SafeCall("SB1Click", [this] { SB1Click(); }); });
  connect(BitBtn1, &QPushButton::clicked, this,
          [this] { platform::SafeCall("BitBtn1Click", [this] { BitBtn1Click(); }); });

  SetUpAdapterComponent(*LK47, 1000);
  SetUpAdapterComponent(*ZerEdeQZ_LK47V41, 2000);
  SetUpAdapterComponent(*ZerEdeQZ_L6x61, 2000);
  TZerEdeQZ_LK47V4& v = *ZerEdeQZ_LK47V41;
  v.OnRepetition = [this](int32_t c) {
    platform::SafeCall("ZerEdeQZ_LK47V41Repetition", [&] { ZerEdeQZ_LK47V41Repetition(c); });
  };
  v.OnPortError = [this](const std::string& reason) {
    platform::SafeCall("ZerEdeQZ_LK47V41PortError", [&] { ZerEdeQZ_LK47V41PortError(reason); });
  };
  v.OnReceivedIDDevice = [this](SIDDevice* id) {
    const SIDDevice copy = *id;
    platform::SafeCall("ZerEdeQZ_L6x61ReceivedIDDevice", [&] { ZerEdeQZ_L6x61ReceivedIDDevice(copy); });
  };
  v.OnReceiveModuleCounter = [this](int32_t n) {
    platform::SafeCall("ZerEdeQZ_L6x61ReceiveModuleCounter", [&] { ZerEdeQZ_L6x61ReceiveModuleCounter(n); });
  };
  Timer1.OnTimer = [this] { platform::SafeCall("Timer1Timer", [this] { Timer1Timer(); }); };
  ReadWatch.OnTimer = [this] { platform::SafeCall("ReadWatchTimer", [this] { ReadWatchTimer(); }); };
}

TFR80M_NewConnectLoger::~TFR80M_NewConnectLoger() {
  // The library holds this dialog's components and status label.
  StopWalk();
  LK47->BreakTransmit();
  ZerEdeQZ_LK47V41->BreakTransmit();
  ZerEdeQZ_L6x61->BreakTransmit();
}

void TFR80M_NewConnectLoger::SetStatus(const std::string& text) { LStatus->setText(Q(text)); }

void TFR80M_NewConnectLoger::ReleaseSB1() { SB1->setChecked(false); }

void TFR80M_NewConnectLoger::FormShow() {
  if (!HandedOver) SetStatus(kIdleStatus);
  ReleaseSB1();
  SB1->setText(QString());
}

void TFR80M_NewConnectLoger::SB1Click() {
  // Releasing the button does nothing: only Close stops the exchange.
  if (!SB1->isChecked()) {
    SB1->setChecked(true);
    return;
  }
  const std::string portName = CB1->currentText().toStdString();
  Link = FindPortSlot(Ports, portName, &LinkSlot);
  if (!Link) {
    platform::MessageBox(Tr(dlgtxt::PortNotOpen) + portName, Tr(dlgtxt::Attention), platform::mbOK);
    ReleaseSB1();
    return;
  }
  // A port that lost its line or did not open at start is opened again;
  // what fails names the port and why on the status line, as a port that
  // fails under the exchange does.
  if (const std::string why = ReopenPortOrSayWhy(*Link, portName, Tr(dlgtxt::PortNotOpen)); !why.empty()) {
    SetStatus(why);
    ReleaseSB1();
    return;
  }
  HandedOver = false;
  SetStatus(Tr(dlgtxt::FindDevice));
  TZerEdeQZ_LK47V4& v = *ZerEdeQZ_LK47V41;
  v.SetDeviceComm(Link);
  v.Repetition = true;
  LK47->SetDeviceComm(Link);
  LK47->Repetition = true;
  SB1->setText(Q(Tr(dlgtxt::Stop)));
  Link->Busy = 1;
  platform::Sleep(100);
  Link->SetDTR(true);
  if (ChBIrDA->isChecked()) {
    v.WorkType = wtIrDA;
    v.Receiving_back = false;
    Link->SetOpen(false);
    v.Initialization();
    Link->SetOpen(true);
  }
  v.GetDeviceID();
}

void TFR80M_NewConnectLoger::ZerEdeQZ_L6x61ReceivedIDDevice(const SIDDevice& id) {
  Found.Take(id, *ZerEdeQZ_LK47V41);
  if (Found.Version >= kFirstModuleFirmware) {
    ZerEdeQZ_LK47V41->ReadModuleCouter();
    return;
  }
  platform::MessageBox(dlgtxt::kNeedFirmware, dlgtxt::kErrorCaption, platform::mbOK);
  BitBtn1Click();
}

void TFR80M_NewConnectLoger::ZerEdeQZ_L6x61ReceiveModuleCounter(int32_t count) {
  ModuleCount = count;
  const std::string text = Tr(dlgtxt::FoundDevice) + ":\n" + Tr(dlgtxt::DeviceType) + ": " + Found.TypeText +
                           "\n" + Tr(dlgtxt::DeviceVersion) + ": №" + Found.VersionText() + "\n" +
                           Tr(dlgtxt::DeviceCondition) + ": " + Found.ConditionText + "\n" +
                           Tr(dlgtxt::ModulesInArchive) + ": " + std::to_string(count) + "\n" +
                           Tr(dlgtxt::AddBaza) + "?";
  if (platform::MessageBox(text, "", platform::mbOKCancel) != platform::mrOk) return;
  // The count answer carries no checked sum: a count of none, a negative
  // one or garbage must not start a walk over modules that are not there.
  if (count < 1 || count > kMaxModules) {
    platform::MessageBox(Tr(dlgtxt::ModulesInArchive) + ": " + std::to_string(count), Tr(txt::ErrorCaption),
                         platform::mbOK);
    return;
  }
  ModuleIndex = 0;
  ModuleFolders.clear();
  ZerEdeQZ_LK47V41->OnModuleInfoRAM = [this](SModuleInfoRAM* info) {
    const SModuleInfoRAM copy = *info;
    platform::SafeCall("ZerEdeQZ_L6x61ModuleInfoRAM", [&] { ZerEdeQZ_L6x61ModuleInfoRAM(copy); });
  };
  rewindRun_ = ZerEdeQZ_LK47V41->NewRewindRun();
  AskModuleInfo();
}

void TFR80M_NewConnectLoger::AskModuleInfo() {
  ZerEdeQZ_LK47V41->SetRewindPoint(rewindRun_, [this, index = ModuleIndex] {
    Timer1.SetEnabled(false);
    ModuleIndex = index;
    ModuleFolders.resize(size_t(index));
    AskModuleInfo();
  });
  ZerEdeQZ_LK47V41->GetModuleInfoRAM(static_cast<uint8_t>(ModuleIndex));
}

void TFR80M_NewConnectLoger::ZerEdeQZ_L6x61ModuleInfoRAM(const SModuleInfoRAM& info) {
  const std::string folder = FoundDeviceFolder(BaseFolder, info.SerialDevice, info.IDDevice);
  if (ModuleIndex + 1 < ModuleCount) {
    ModuleFolders.push_back(folder);
    ++ModuleIndex;
    AskModuleInfo();
    return;
  }
  // The walk is whole once the line lets it end (it may still show an
  // answer taken lately was another module's: the walk then asks again).
  // No cut-off: only this dialog asks on this object, and nothing while
  // the walk's end waits (Close stops the walk, the port freed).
  ZerEdeQZ_LK47V41->HandOn(rewindRun_, [this, folder] {
    ModuleFolders.push_back(folder);
    ++ModuleIndex;
    Timer1.SetEnabled(true);
  });
}

void TFR80M_NewConnectLoger::ZerEdeQZ_LK47V41Repetition(int32_t counter) {
  SetStatus(Tr(dlgtxt::Repetition) + " " + std::to_string(counter));
}

TZerEdeQZ* TFR80M_NewConnectLoger::AdapterComponentFor(uint16_t type) {
  if ((type & 0xFF00) != 0x0B00) return ZerEdeQZ_LK47V41.get();
  // devfeed0B00 walks its adapter as an R80 logger: it gets a component of
  // that class, on the same link and in the same link mode.
  TZerEdeQZ_L6x6& l = *ZerEdeQZ_L6x61;
  l.SetDeviceComm(Link);
  l.WorkType = ZerEdeQZ_LK47V41->WorkType;
  l.Receiving_back = ZerEdeQZ_LK47V41->Receiving_back;
  l.Repetition = true;
  return &l;
}

void TFR80M_NewConnectLoger::Timer1Timer() {
  Timer1.SetEnabled(false);
  if (Found.Type == kArchiveLogger) {
    ReadLoggerArchive();
    return;
  }
  const std::string path = LibraryPath(Settings().PathLib, DevfeedLibraryName(Found.Type));
  platform::TLibHandle library = nullptr;
  auto entry = reinterpret_cast<TGetDeviceInfoProc>(BindLibraryEntry(path, entry::GetDeviceInfo, &library));
  if (!entry) return;
  // Close must be able to stop the walk: a library without a stop is not
  // started.
  auto stop = reinterpret_cast<TBreakTransmitProc>(platform::GetProcAddress(library, entry::BreakTransmit));
  if (!stop) {
    platform::MessageBox(Tr(txt::NoFunction) + entry::BreakTransmit + "\n" + path, Tr(txt::ErrorCaption),
                         platform::mbOK);
    return;
  }
  Request = TDeviceInfoRequest{};
  Request.Protocol = nullptr;
  Request.AdapterLink = AdapterComponentFor(Found.Type);
  Request.BaseFolder = BaseFolder;
  Request.StatusLabel = LStatus;
  Request.Language = Settings().Language;
  Request.PortName = CB1->currentText().toStdString();
  Request.NetAddress = ZerEdeQZ_LK47V41->GetSlaveNetAddress();
  Request.PortNumber = LinkSlot;
  Request.EntryCount = ModuleCount;
  Request.ThroughAdapter = 1;
  WalkBreak = stop;
  WalkEnded = true;  // from here on entries may be registered
  HandedOver = true;
  entry(&Request, TDllResultEvent{&TFR80M_NewConnectLoger::OnDeviceInfoDone, this},
        TDllResultEvent{&TFR80M_NewConnectLoger::OnDeviceInfoError, this});
}

void TFR80M_NewConnectLoger::OnDeviceInfoDone(void* context, uint8_t code) {
  auto* self = static_cast<TFR80M_NewConnectLoger*>(context);
  platform::SafeCall("OnDeviceInfoDone", [self, code] { self->WalkReport(code); });
}

void TFR80M_NewConnectLoger::WalkReport(uint8_t code) {
  // A report after Close stopped the walk, or of a call that never started
  // one while another runs, is not this dialog's to act on.
  if (!WalkBreak) return;
  WalkBreak = nullptr;
  if (code == kResultWalkEnd) {
    WalkEnded = false;
    ZerEdeQZ_LK47V41->BreakTransmit();
    ReleaseSB1();
    accept();
    return;
  }
  // Not every entry was read, or no walk ran: the dialog stays open with
  // what the library said (the entries read and not read, and why), and
  // the port is free for another try.
  EndExchange();
  if (code != kResultWalkFailed) SetStatus(Tr(dlgtxt::WalkNotRun) + " (" + std::to_string(code) + ")");
}

void TFR80M_NewConnectLoger::OnDeviceInfoError(void*, uint8_t) {}

void TFR80M_NewConnectLoger::ReadLoggerArchive() {
  const std::string path = LibraryPath(Settings().PathLib, ArcpullLibraryName(Found.Type));
  auto entry = reinterpret_cast<TReadArhive0801Proc>(BindLibraryEntry(path, entry::ReadArhive, &ArchiveLibrary));
  if (!entry) return;
  // Close must be able to stop the read: a library without a stop is not
  // started.
  auto stop = reinterpret_cast<TBreakReadArhiveProc>(platform::GetProcAddress(ArchiveLibrary, entry::BreakReadArhive));
  if (!stop) {
    platform::MessageBox(Tr(txt::NoFunction) + entry::BreakReadArhive + "\n" + path, Tr(txt::ErrorCaption),
                         platform::mbOK);
    return;
  }
  // The library's texts (its end, a break) in the window's language.
  Catalogue->SetLanguage(static_cast<std::uint8_t>(Settings().Language));
  WalkBreak = stop;
  WalkEnded = true;  // from here on modules may be read into their folders
  HandedOver = true;
  ReadWatch.SetEnabled(true);
  entry(BaseFolder.c_str(), Catalogue.get(), LStatus, LK47.get());
}

void TFR80M_NewConnectLoger::ReadWatchTimer() {
  // The read tells its end only by freeing the port (its text is on the
  // status line by then).
  if (WalkBreak && Link && Link->Busy) return;
  ReadWatch.SetEnabled(false);
  if (!WalkBreak) return;
  WalkBreak = nullptr;
  EndExchange();
}

void TFR80M_NewConnectLoger::StopWalk() {
  ReadWatch.SetEnabled(false);
  const TBreakTransmitProc stop = WalkBreak;
  WalkBreak = nullptr;
  // The library stops its requests, timers and the update or read under
  // the walk before it returns.
  if (stop) stop();
}

void TFR80M_NewConnectLoger::EndExchange() {
  // Whatever runs on the port stops before the port is freed: a library's
  // walk or read, a hand-over not yet made.
  StopWalk();
  Timer1.SetEnabled(false);
  ZerEdeQZ_LK47V41->BreakTransmit();
  ZerEdeQZ_L6x61->BreakTransmit();
  LK47->BreakTransmit();
  if (Link) Link->Busy = 0;
  ReleaseSB1();
  SB1->setText(QString());
}

void TFR80M_NewConnectLoger::ZerEdeQZ_LK47V41PortError(const std::string& reason) {
  EndExchange();
  SetStatus(reason);
}

void TFR80M_NewConnectLoger::BitBtn1Click() {
  EndExchange();
  // A walk or logger read that ended short (or was stopped) may have
  // registered entries or read modules: OK, so the main window shows them.
  const bool registered = WalkEnded;
  WalkEnded = false;
  if (registered) TDeskDialog::accept();
  else TDeskDialog::reject();
}

void TFR80M_NewConnectLoger::reject() {
  platform::SafeCall("reject", [this] { BitBtn1Click(); });
}

void TFR80M_NewConnectLoger::UpdateNextModule() {
  if (!Devices || ModuleIndex < 0 || ModuleIndex >= static_cast<int>(ModuleFolders.size())) return;
  const std::string& folder = ModuleFolders[static_cast<size_t>(ModuleIndex)];
  TR80M_DataDevice* match = nullptr;
  // Only the records the scan filled: the array holds nothing valid past
  // DeviceCount.
  for (int i = 0; i < DeviceCount && i < 256; ++i) {
    TR80M_DataDevice* d = Devices[i];
    if (!d) break;
    if (d->DeviceFolder == folder) {
      match = d;
      break;
    }
  }
  if (!match) return;
  // A record without a port slot has no link to be updated on.
  if (!Ports || match->PortNumber < 0 || match->PortNumber >= kConnectPortSlots) return;
  CurrentDevice = match;
  const std::string path = LibraryPath(Settings().PathLib, DevfeedLibraryName(Found.Type));
  platform::TLibHandle handle = platform::LoadLibrary(path);
  match->DataLibrary = handle;
  auto entry = reinterpret_cast<TUpDadaBazaProc>(BindLibraryEntry(path, entry::UpDadaBaza, &handle));
  if (!entry) return;
  match->DevCom = (*Ports)[static_cast<size_t>(match->PortNumber)];
  entry(match, TDllResultEvent{&TFR80M_NewConnectLoger::OnUpdateDone, this},
        TDllResultEvent{&TFR80M_NewConnectLoger::OnUpdateError, this});
}

void TFR80M_NewConnectLoger::OnUpdateDone(void* context, uint8_t) {
  auto* self = static_cast<TFR80M_NewConnectLoger*>(context);
  platform::SafeCall("OnUpdateDone", [self] {
    ++self->ModuleIndex;
    if (self->ModuleIndex < self->ModuleCount) self->UpdateNextModule();
  });
}

void TFR80M_NewConnectLoger::OnUpdateError(void*, uint8_t) {}

}  // namespace netdesk
