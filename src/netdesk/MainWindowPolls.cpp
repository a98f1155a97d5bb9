// The main window's polls: a device through its data library, a corrector
// network through its archive library, a group one member at a time; the
// modem dial with its answer parsing and time-out; the completion callbacks.
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>

#include "link/protocol/NewDevCom.h"
#include "link/protocol/ZerEdeQZ.h"
#include "link/serial/PortErrorTexts.h"
#include "link/serial/DialString.h"
#include "netdesk/ConnectCommon.h"
#include "netdesk/ConnectTexts.h"
#include "netdesk/NetDeskSettings.h"
#include "netdesk/NetDeskTexts.h"
#include "netdesk/PortReopen.h"
#include "netdesk/TFR80K47MMain.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/SafeCall.h"
#include "registry/K47NetWork.h"
#include "registry/Langvige.h"
#include "registry/R80M_DataDevice.h"
#include "registry/TableFaultTexts.h"

namespace netdesk {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

void TFR80K47MMain::ShowStatus(const std::string& text) { LStatus->setText(Q(text)); }

TDllResultEvent TFR80K47MMain::DonePair() { return {&TFR80K47MMain::OnLibraryDone, &windowContext_}; }
TDllResultEvent TFR80K47MMain::ErrorPair() { return {&TFR80K47MMain::OnLibraryError, &windowContext_}; }

void TFR80K47MMain::OnLibraryDone(void* context, std::uint8_t) {
  auto* c = static_cast<TPollContext*>(context);
  platform::SafeCall("OnLibraryDone", [c] { c->Window->LibraryEnded(c); });
}

void TFR80K47MMain::OnLibraryError(void* context, std::uint8_t) {
  auto* c = static_cast<TPollContext*>(context);
  platform::SafeCall("OnLibraryError", [c] { c->Window->LibraryEnded(c); });
}

void TFR80K47MMain::LibraryEnded(TPollContext* context) {
  // The desk marked the device's link busy for this library's run.
  if (context && context->MarkedLink) {
    context->MarkedLink->Busy = 0;
    context->MarkedLink = nullptr;
  }
  RefreshReadDates();
  ResumeGroupPoll();
}

void TFR80K47MMain::ReleaseLink(TNewDevCom* link) {
  if (!link) return;
  link->Busy = 0;
  for (TPollContext& c : slotContexts_)
    if (c.MarkedLink == link) c.MarkedLink = nullptr;
}

void TFR80K47MMain::ResumeGroupPoll() {
  // Only a group poll the operator started goes on: a single poll that ends
  // after the group root was clicked must not start one of its own.
  if (GroupMode != 1) groupPollRunning_ = false;
  if (GroupMode == 1 && groupPollRunning_) TimerUpdataGrups.SetEnabled(true);
}

void TFR80K47MMain::UpDateBaza1Click() {
  if (GroupMode == 1) {
    GroupIndex = 0;
    groupPollRunning_ = true;
    GroupPollStep();
  } else if (SelectedDevice.Network) {
    PollNetwork(SelectedDevice.Network);
  } else if (SelectedDevice.Device) {
    PollDevice(SelectedDevice.Device);
  }
}

void TFR80K47MMain::SayUpdateFailed(const std::string& serial) {
  // The status line says what failed and why; a box that does not wait
  // names the device and repeats it, so an operator who looked away still
  // learns of it, and a group poll goes on behind it.
  const int language = Settings().Language >= 0 && Settings().Language <= 2 ? Settings().Language : 0;
  const std::string said = LStatus->text().toStdString();
  platform::ShowMessageModeless(library::kTextUpdateFailed[language] + serial + (said.empty() ? "" : "\n" + said),
                                library::kTextUpdateFailedCaption[language]);
}

TNewDevCom* TFR80K47MMain::DevicePort(TR80M_DataDevice* device) {
  if (device->PortNumber < 0 || device->PortNumber >= kPortSlots) {
    ShowStatus(Tr(txt::BadPortNumber) + std::to_string(device->PortNumber) + " (" + device->SerialText + ")");
    SayUpdateFailed(device->SerialText);
    return nullptr;
  }
  TNewDevCom* port = Ports[device->PortNumber];
  if (!port) return nullptr;
  if (port->Busy) {
    // Another exchange drives this link; a second one would interleave.
    ShowStatus(Catalogue->GetMes(31) + " " + port->GetCommNet());
    return nullptr;
  }
  // A port that lost its line (unplugged, perhaps back under its name) or
  // did not open at start is opened again before the exchange.
  if (port->GetCommNet().empty()) {
    // A slot the settings do not tick: named as the settings list it.
    const std::string name = device->PortName.empty() ? "COM" + std::to_string(device->PortNumber + 1) : device->PortName;
    ShowStatus(Tr(txt::PortClosed) + name + ": " + Tr(txt::PortNotInSettings) + " (" + device->SerialText + ")");
    SayUpdateFailed(device->SerialText);
    return nullptr;
  }
  return ReopenForUpdate(*port, device->SerialText) ? port : nullptr;
}

bool TFR80K47MMain::ReopenForUpdate(TNewDevCom& port, const std::string& serial) {
  const std::string why = ReopenPortOrSayWhy(port, port.GetCommNet(), Tr(txt::PortClosed), serial);
  if (why.empty()) return true;
  ShowStatus(why);
  SayUpdateFailed(serial);
  return false;
}

bool TFR80K47MMain::StartPending() {
  // One modem component dials and one start timer waits: a second poll
  // begun meanwhile would take over the first one's connection.
  if (!dialActive_ && !TimerModemConnect.Enabled()) return false;
  ShowStatus(Catalogue->GetMes(31) + (dialLink_ ? " " + dialLink_->GetCommNet() : std::string()));
  return true;
}

bool TFR80K47MMain::PollDevice(TR80M_DataDevice* device) {
  if (StartPending()) return false;
  TNewDevCom* port = DevicePort(device);
  if (!port) return false;
  device->DevCom = port;
  port->Busy = 1;
  TPollContext& context = slotContexts_[device->PortNumber];
  context.Window = this;
  context.MarkedLink = port;
  pollTarget_ = TRecordRef{device, nullptr};
  pollContext_ = &context;
  if (device->Modem) {
    Dial(port, device->Speed4800, device->TelephonNumber);
  } else {
    TimerModemConnect.SetEnabled(true);
  }
  return true;
}

bool TFR80K47MMain::PollNetwork(TK47NetWork* network) {
  if (StartPending()) return false;
  TNewDevCom* port = nullptr;
  size_t slot = 0;
  for (size_t i = 0; i < Ports.size(); ++i)
    if (Ports[i] && !network->PortName.empty() && Ports[i]->GetCommNet() == network->PortName) {
      port = Ports[i];
      slot = i;
      break;
    }
  if (!port) {
    // No port of the desk has that name: a settings fault the operator must
    // mend before any poll of this network, so the box waits for him.
    ShowStatus(Catalogue->GetMes(20) + " " + network->PortName + " (" + network->SerialDevice + ")");
    platform::MessageBox(Catalogue->GetMes(20) + " " + network->PortName, Catalogue->GetMes(2), platform::mbOK);
    return false;
  }
  if (port->Busy) {
    ShowStatus(Catalogue->GetMes(31) + " " + port->GetCommNet());
    return false;
  }
  // As for a device: a port whose line was lost or that did not open at
  // start is opened again; what fails is said in a box that does not wait,
  // so a group poll goes on to its next member.
  if (!ReopenForUpdate(*port, network->SerialDevice)) return false;
  network->DevCom = port;
  SetStatusTag(LStatus, network->ReadDataTimeOut);
  if (network->Modem == "1") {
    port->Busy = 1;
    pollTarget_ = TRecordRef{nullptr, network};
    pollContext_ = nullptr;
    Dial(port, true, network->ModemString);
    return true;
  }
  // A direct read drives the link as much as a dialled one: mark it, so a
  // device poll on the same port is refused instead of interleaving, and
  // free it when the archive library reports (the library frees it too).
  port->Busy = 1;
  TPollContext& context = slotContexts_[slot];
  context.Window = this;
  context.MarkedLink = port;
  if (!network->ReadArhive({&TFR80K47MMain::OnLibraryDone, &context},
                           {&TFR80K47MMain::OnLibraryError, &context})) {
    ReleaseLink(port);
    return false;
  }
  return true;
}

void TFR80K47MMain::Dial(TNewDevCom* link, bool speed4800, const std::string& number) {
  ModemConnected = 0;
  dialLink_ = link;
  // The stored number goes into the dial command: a ";" or "&W" in a
  // registry file would become a modem command of its own.
  if (!IsDialString(number)) {
    dialActive_ = true;
    ShowStatus(Tr(dlgtxt::BadTelephonNumber) + DialStringFaultText(number, Settings().Language) + ": " + number);
    DialFailed();
    return;
  }
  ZerEdeQZ6x6->SetDeviceComm(link);
  link->OnModemConnect = [this](void*) { platform::SafeCall("ModemConnect", [this] { ZerEdeQZ6x6ModemConnect(); }); };
  link->OnModemDisconnect = [this](void*) {
    platform::SafeCall("ModemDisconnect", [this] { ZerEdeQZ6x6ModemDisconnect(); });
  };
  link->SetBaudRate(speed4800 ? br4800 : br9600);
  link->SetBaudValue(speed4800 ? 4800 : 9600);
  ZerEdeQZ6x6->Initialization();
  link->SetReceiveType(rtAll);
  ZerEdeQZ6x6->SetTimeOut(ReadDataTimeOutModem);
  platform::Sleep(100);
  // A full reply time-out for this dial: the one of an earlier dial may
  // still run (no dial tone leaves it armed).
  Timer3.SetEnabled(false);
  Timer3.SetEnabled(true);
  dialActive_ = true;
  // The link ends the command line with its carriage return; a second one
  // right behind it would reach the modem while it dials and abort the call.
  ZerEdeQZ6x6->ModemCommand("ATD" + number);
  if (!dialActive_) return;  // the port refused it: the dial has failed
  link->ClearBuf();
  ZerEdeQZ6x6->OnModemConnect = link->OnModemConnect;
  ZerEdeQZ6x6->OnModemDisconnect = link->OnModemDisconnect;
  link->OnAllReceive = [this](uint8_t* buf, int32_t size) {
    platform::SafeCall("ModemReply", [this, buf, size] { ModemReply(buf, size); });
  };
  ShowStatus(Tr(txt::ModemInit));
  modemParser_.Reset();
  ModemAnswer.clear();
}

void TFR80K47MMain::ModemReply(const uint8_t* buf, int size) {
  const std::vector<TModemOutcome> outcomes = modemParser_.Feed(buf, size);
  ModemAnswer = modemParser_.Answer();
  for (TModemOutcome o : outcomes) {
    switch (o) {
      case TModemOutcome::Connect:
        Timer3.SetEnabled(false);
        ZerEdeQZ6x6ModemConnect();
        break;
      case TModemOutcome::NoCarrier:
        Timer3.SetEnabled(false);
        ShowStatus(Tr(txt::ModemNoCarrier));
        DialFailed();
        break;
      case TModemOutcome::NoDialTone:
        // The reply time-out stays armed and reports later as well.
        ShowStatus(Tr(txt::ModemNoCarrier));
        DialFailed();
        break;
      case TModemOutcome::Busy:
        Timer3.SetEnabled(false);
        ShowStatus(Tr(txt::ModemBusy));
        DialFailed();
        break;
    }
  }
}

void TFR80K47MMain::DialFailed() {
  if (!dialActive_) return;
  dialActive_ = false;
  // A failed dial must not leave the link marked busy: the network's viewer
  // and every later poll on this port would be refused until restart.
  ReleaseLink(dialLink_);
  // Nothing is left to start: a carrier that rises later on this line must
  // not hand the freed link to the library.
  const TRecordRef target = pollTarget_;
  pollTarget_.Clear();
  pollContext_ = nullptr;
  if (target.Device) SayUpdateFailed(target.Device->SerialText);
  if (target.Network) SayUpdateFailed(target.Network->SerialDevice);
  MemberFailed(target);
}

void TFR80K47MMain::DialPortError(const std::string& reason) {
  Timer3.SetEnabled(false);
  ShowStatus(vqcomerr::PortReasonInLanguage(reason, Settings().Language));
  DialFailed();
}

void TFR80K47MMain::MemberFailed(const TRecordRef& member) {
  if (GroupMode != 1 || !groupPollRunning_) return;
  std::string serial;
  if (member.Device) serial = member.Device->SerialText;
  if (member.Network) serial = member.Network->SerialDevice;
  Memo1->appendPlainText(Q(Tr(txt::GroupMemberFailed) + serial + " " + LStatus->text().toStdString()));
  TimerUpdataGrups.SetEnabled(true);
}

void TFR80K47MMain::ZerEdeQZ6x6ModemConnect() {
  if (ModemConnected == 1) return;
  ModemConnected = 1;
  dialActive_ = false;
  ShowStatus(Tr(txt::ModemConnect));
  TimerModemConnect.SetEnabled(true);
}

void TFR80K47MMain::ZerEdeQZ6x6ModemDisconnect() { ShowStatus(Tr(txt::ModemClosed)); }

void TFR80K47MMain::Timer3Timer() {
  Timer3.SetEnabled(false);
  ShowStatus(Tr(txt::DeviceNotFound));
  DialFailed();
}

void TFR80K47MMain::TimerModemConnectTimer() {
  TimerModemConnect.SetEnabled(false);
  // The record the poll was started for: the connection was made for its
  // link, whichever node the operator has clicked since.
  const TRecordRef target = pollTarget_;
  TPollContext* context = pollContext_;
  pollTarget_.Clear();
  pollContext_ = nullptr;
  if (target.Empty()) return;
  if (target.Network) {
    if (!target.Network->ReadArhive(DonePair(), ErrorPair())) {
      if (target.Network->DevCom) target.Network->DevCom->Busy = 0;
      MemberFailed(target);
    }
    return;
  }
  if (!StartDeviceLibrary(target.Device, context)) {
    if (context) ReleaseLink(context->MarkedLink);
    MemberFailed(target);
  }
}

bool TFR80K47MMain::StartDeviceLibrary(TR80M_DataDevice* device, TPollContext* context) {
  const std::string path = LibraryPath(Settings().PathLib, DevfeedLibraryName(device->TypeDevice));
  if (!device->DataLibrary) device->DataLibrary = platform::LoadLibrary(path);
  if (!device->DataLibrary) {
    platform::MessageBox(Tr(txt::NoLibrary) + "\n" + path, Tr(txt::ErrorCaption), platform::mbOK);
    return false;
  }
  ShowStatus(" Подключение №" + device->SerialText + " " + device->PortName + " " + device->TelephonNumber);
  auto fn = reinterpret_cast<TUpDadaBazaProc>(platform::GetProcAddress(device->DataLibrary, entry::UpDadaBaza));
  if (!fn) {
    platform::MessageBox(Tr(txt::NoFunction) + "\n" + path, Tr(txt::ErrorCaption), platform::mbOK);
    return false;
  }
  if (!context) context = &windowContext_;
  fn(device, TDllResultEvent{&TFR80K47MMain::OnLibraryDone, context},
     TDllResultEvent{&TFR80K47MMain::OnLibraryError, context});
  return true;
}

void TFR80K47MMain::TimerUpdataGrupsTimer() {
  TimerUpdataGrups.SetEnabled(false);
  GroupPollStep();
}

void TFR80K47MMain::GroupPollStep() {
  if (GroupIndex >= DeviceCount) {
    groupPollRunning_ = false;
    return;
  }
  TR80M_DataDevice* device = Devices[GroupIndex];
  if (!device || !InShownGroup(device->SerialText)) {
    ++GroupIndex;
    TimerUpdataGrups.SetEnabled(true);
    return;
  }
  const bool network = device->TypeDevice < 0x0702;
  if (!network && device->Loger) {
    // Its library would never report, and the group would wait for ever.
    Memo1->appendPlainText(Q(Tr(txt::GroupSkipLoger) + device->SerialText));
    ++GroupIndex;
    TimerUpdataGrups.SetEnabled(true);
    return;
  }
  SelectedDevice = TRecordRef{device, nullptr};
  if (network) {
    SelectedNetwork = TRecordRef{nullptr, Networks[GroupIndex]};
    SelectedDevice = SelectedNetwork;
  }
  Memo1->appendPlainText(Q(Tr(txt::UpDateBaza) + " " + device->SerialText));
  ++GroupIndex;
  const bool started = network ? PollNetwork(SelectedDevice.Network) : PollDevice(device);
  if (!started) MemberFailed(SelectedDevice);
}

}  // namespace netdesk
