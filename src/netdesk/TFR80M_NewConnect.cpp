#include "netdesk/TFR80M_NewConnect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cerrno>
#include <utility>

#include "components/EditDigital.h"
#include "link/protocol/NewDevCom.h"
#include "link/protocol/SIDDevice.h"
#include "link/protocol/ZerEdeQZ.h"
#include "link/serial/DialString.h"
#include "link/serial/PortErrorTexts.h"
#include "link/serial/VQComErr.h"
#include "link/serial/VQRS232_Modem.h"
#include "link/r80/ZerEdeQZ_6x6.h"
#include "netdesk/ConnectTexts.h"
#include "netdesk/NumberField.h"
#include "netdesk/NetDeskSettings.h"
#include "netdesk/PortReopen.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/LibraryLoader.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/SafeCall.h"
#include "platform/StandardButton.h"
#include "platform/TextUtil.h"
#include "registry/RegistryFiles.h"
#include "registry/WholeRegistration.h"

namespace netdesk {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Highest address the automatic search asks; the last one is tried too.
constexpr int kLastSearchAddress = 201;
constexpr int kIrdaAddress = 201;
// The addresses the frame protocol takes; it keeps the previous one for others.
constexpr int kFirstAddress = TZerEdeQZ::kSlaveAddressMin;
constexpr int kLastAddress = TZerEdeQZ::kSlaveAddressMax;
}  // namespace

TFR80M_NewConnect::TFR80M_NewConnect(QWidget* parent)
    : TDeskDialog(parent), ZerEdeQZ6x6(std::make_unique<TZerEdeQZ_6x6>(this)) {
  setObjectName("FR80M_NewConnect");
  resize(234, 235);
  auto* top = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  ChBModem = new QCheckBox(this);
  ChBIrDA = new QCheckBox(this);
  form->addRow(ChBModem, ChBIrDA);
  LModemString = new QLabel(this);
  Edit1 = new QLineEdit(this);
  form->addRow(LModemString, Edit1);
  LPortName = new QLabel(this);
  CB1 = new QComboBox(this);
  CB1->setEditable(true);
  CB1->setEditText("COM1");
  form->addRow(LPortName, CB1);
  RadioButton1 = new QRadioButton("4800", this);
  RadioButton2 = new QRadioButton("9600", this);
  RadioButton1->setChecked(true);
  form->addRow(RadioButton1, RadioButton2);
  ChBAutoSearch = new QCheckBox(this);
  form->addRow(ChBAutoSearch);
  LNetAddress = new QLabel(this);
  EditDigital1 = new TEditDigital(this);
  EditDigital1->setText("201");
  // Typed whole and checked at Start: a range kept at each key would keep
  // "25" of "256" and search that address.
  form->addRow(LNetAddress, EditDigital1);
  top->addLayout(form);
  LStatus = new QLabel(this);
  LStatus->setWordWrap(true);  // long texts (a port's path and reason) stay whole
  top->addWidget(LStatus);
  auto* buttons = new QHBoxLayout;
  SB1 = new QToolButton(this);
  SB1->setCheckable(true);
  BitBtn1 = new platform::TStandardButton(QDialogButtonBox::Close, this);
  buttons->addWidget(SB1);
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  top->addLayout(buttons);

  connect(SB1, &QToolButton::clicked, this, [this] { platform::SafeCall("SB1Click", [this] { SB1Click(); }); });
  connect(BitBtn1, &QPushButton::clicked, this,
          [this] { platform::SafeCall("BitBtn1Click", [this] { BitBtn1Click(); }); });
  connect(ChBIrDA, &QCheckBox::clicked, this,
          [this] { platform::SafeCall("ChBIrDAClick", [this] { ChBIrDAClick(); }); });
  connect(ChBModem, &QCheckBox::clicked, this,
          [this] { platform::SafeCall("ChBModemClick", [this] { ChBModemClick(); }); });

  TZerEdeQZ& p = *ZerEdeQZ6x6;
  p.SetMasterNetAddress(240);
  p.SetSlaveNetAddress(5);
  p.SetTimeOut(1000);
  p.SetTimePackage(1);
  p.NullByteEnabled = false;
  p.OnTimeOut = [this](void*) { platform::SafeCall("ZerEdeQZ6x6TimeOut", [this] { ZerEdeQZ6x6TimeOut(); }); };
  p.OnReceiveExecuted = [this](int16_t, char*) {
    platform::SafeCall("ZerEdeQZ6x6ReceiveExecuted", [this] { ZerEdeQZ6x6ReceiveExecuted(); });
  };
  p.OnReceivedIDDevice = [this](SIDDevice* id) {
    const SIDDevice copy = *id;  // the answer lives in the link's buffer
    platform::SafeCall("ZerEdeQZ6x6ReceivedIDDevice", [&] { ZerEdeQZ6x6ReceivedIDDevice(copy); });
  };
  p.OnPortError = [this](const std::string& reason) {
    platform::SafeCall("ZerEdeQZ6x6PortError", [&] { ZerEdeQZ6x6PortError(reason); });
  };
  // The link and its port keep copies of the modem handlers beyond any one
  // exchange: they reach the dialog only while it exists.
  p.OnModemConnect = [self = QPointer<TFR80M_NewConnect>(this)](void*) {
    if (self) platform::SafeCall("ZerEdeQZ6x6ModemConnect", [&] { self->ZerEdeQZ6x6ModemConnect(); });
  };
  p.OnModemDisconnect = [self = QPointer<TFR80M_NewConnect>(this)](void*) {
    if (self) platform::SafeCall("ZerEdeQZ6x6ModemDisconnect", [&] { self->ZerEdeQZ6x6ModemDisconnect(); });
  };

  Timer1.OnTimer = [this] { platform::SafeCall("Timer1Timer", [this] { Timer1Timer(); }); };
  Timer2.OnTimer = [this] { platform::SafeCall("Timer2Timer", [this] { Timer2Timer(); }); };
  Timer3.OnTimer = [this] { platform::SafeCall("Timer3Timer", [this] { Timer3Timer(); }); };
  Timer4.OnTimer = [this] { platform::SafeCall("Timer4Timer", [this] { Timer4Timer(); }); };
}

TFR80M_NewConnect::~TFR80M_NewConnect() {
  // A library that never reported has not completed its registration:
  // libraryRegistration_ undoes it as it goes.
  // The link may be gone already (the window's links go before its child
  // dialogs); the handlers it still holds check that the dialog lives.
  if (ZerEdeQZ6x6) ZerEdeQZ6x6->BreakTransmit();
}

void TFR80M_NewConnect::FormShow() {
  ApplyLanguage();
  LStatus->clear();
  SB1->setText(Q(Tr(dlgtxt::Start)));
}

void TFR80M_NewConnect::ApplyLanguage() {
  setWindowTitle(Q(Tr(txt::NewConnect)));
  ChBModem->setText(Q(Tr(dlgtxt::Modem)));
  ChBIrDA->setText(Q(Tr(dlgtxt::IrDA)));
  LPortName->setText(Q(Tr(txt::ConnectCOM)));
  LModemString->setText(Q(Tr(dlgtxt::TelephonNumber)));
  ChBAutoSearch->setText(Q(Tr(dlgtxt::AutoSearch)));
  LNetAddress->setText(Q(Tr(dlgtxt::NetAddress)));
}

void TFR80M_NewConnect::ChBIrDAClick() {
  if (ChBIrDA->isChecked()) ChBModem->setChecked(false);
  ChBModem->setEnabled(!ChBIrDA->isChecked());
}

void TFR80M_NewConnect::ChBModemClick() {
  if (ChBModem->isChecked()) ChBIrDA->setChecked(false);
  ChBIrDA->setEnabled(!ChBModem->isChecked());
}

void TFR80M_NewConnect::SetStatus(const std::string& text) { LStatus->setText(Q(text)); }

void TFR80M_NewConnect::ReleaseSB1() { SB1->setChecked(false); }

void TFR80M_NewConnect::Attention(const std::string& text) {
  platform::MessageBox(text, Tr(dlgtxt::Attention), platform::mbOK);
}

void TFR80M_NewConnect::SB1Click() {
  if (SB1->isChecked()) Start();
  else Stop();
}

void TFR80M_NewConnect::BitBtn1Click() { Close(); }

void TFR80M_NewConnect::reject() {
  platform::SafeCall("reject", [this] { Close(); });
}

int TFR80M_NewConnect::AddressInUse() const { return ZerEdeQZ6x6->GetSlaveNetAddress(); }

bool TFR80M_NewConnect::WaitPortOpen() {
  for (int i = 0; i < 10; ++i) {
    if (Link->GetOpen()) return true;
    platform::Sleep(100);
  }
  if (Link->GetOpen()) return true;
  const int error = Link->GetOpenError();
  SetStatus(Tr(dlgtxt::PortNotOpen) + PortFailureText(Link->GetCommNet(), error > 0 ? error : EIO));
  return false;
}

void TFR80M_NewConnect::PulseDTR(int pauseMs) {
  if (!Link || !Link->GetOpen()) return;
  Link->SetDTR(false);
  platform::Sleep(pauseMs);
  Link->SetDTR(true);
}

void TFR80M_NewConnect::done(int result) {
  closed_ = true;
  TDeskDialog::done(result);
}

void TFR80M_NewConnect::Start() {
  closed_ = false;
  const std::string portName = CB1->currentText().toStdString();
  // Every start looks the port up afresh: a name that matches no slot must
  // not fall back on the port of an earlier start.
  Link = FindPortSlot(Ports, portName, &LinkSlot);
  if (!Link) {
    Attention(Tr(dlgtxt::PortNotOpen) + portName);
    ReleaseSB1();
    return;
  }
  // A port that lost its line (unplugged, perhaps back under its name) or
  // did not open at start is opened again; what fails names it and why on
  // the status line, as a port that fails under the search does.
  if (const std::string why = ReopenPortOrSayWhy(*Link, portName, Tr(dlgtxt::PortNotOpen)); !why.empty()) {
    SetStatus(why);
    ReleaseSB1();
    return;
  }
  Link->SetTransmitEnabled(true);
  const bool modem = ChBModem->isChecked();
  const bool irda = ChBIrDA->isChecked();
  const std::string number = Edit1->text().toStdString();
  // The number goes into the dial command: a ";" or "&W" would be a modem
  // command of its own. It is checked whenever it would be stored (also
  // without "Modem": the scheduler dials what the registry file holds).
  if ((modem || !platform::Trim(number).empty()) && !IsDialString(number)) {
    Attention(Tr(dlgtxt::BadTelephonNumber) + DialStringFaultText(number, Settings().Language));
    ReleaseSB1();
    return;
  }

  long long typedAddress = 0;
  if (!ChBAutoSearch->isChecked() && !irda) {
    // Before the port is taken, naming the field: an address the protocol
    // refuses would leave the previous one in use, and that one would be
    // asked and registered.
    const auto address = TakeWholeNumber(EditDigital1->text(), Tr(dlgtxt::NetAddress), kFirstAddress, kLastAddress);
    if (!address) {
      ReleaseSB1();
      return;
    }
    typedAddress = *address;
  }

  // The port can fail at any step (the device is gone): the search then ends
  // as when it fails under an exchange, with the reason and without a box.
  try {
    BeginSearch(modem, irda, number, typedAddress);
  } catch (const EVQDeviceError& e) {
    ZerEdeQZ6x6PortError(e.what());
  }
}

void TFR80M_NewConnect::BeginSearch(bool modem, bool irda, const std::string& number, long long typedAddress) {
  TZerEdeQZ& p = *ZerEdeQZ6x6;
  SetStatus(Tr(dlgtxt::FindDevice));
  p.SetDeviceComm(Link);
  p.NullByteEnabled = false;
  const bool slow = RadioButton1->isChecked();
  Link->SetBaudRate(slow ? br4800 : br9600);
  Link->SetBaudValue(slow ? 4800 : 9600);
  p.SetTimeOut(IdentifyTimeOut);
  p.Repetition = false;
  SB1->setText(Q(Tr(dlgtxt::Stop)));
  Link->Busy = 1;

  // The port is closed and opened again for the line's settings: a port
  // that is gone by then ends the search, named with the reason.
  bool open = true;
  if (irda) {
    p.WorkType = wtIrDA;
    p.Receiving_back = false;
    Link->SetOpen(false);
    p.Initialization();
    Link->SetOpen(true);
    open = WaitPortOpen();
  } else {
    p.WorkType = slow ? wtNet4800 : wtNet9600;
    Link->SetBaudValue(slow ? 4800 : 9600);
    p.Receiving_back = true;
    open = WaitPortOpen();
    if (open && !modem) {
      Link->SetOpen(false);
      p.Initialization();
      platform::Sleep(100);
      Link->SetOpen(true);
      open = WaitPortOpen();
    }
  }
  if (!open) {
    ReleaseSB1();
    Stop();
    return;
  }

  if (ChBAutoSearch->isChecked()) {
    p.SetSlaveNetAddress(1);
    EditDigital1->setText("1");
  } else if (irda) {
    p.SetSlaveNetAddress(kIrdaAddress);
  } else {
    p.SetSlaveNetAddress(static_cast<uint8_t>(typedAddress));
  }

  platform::Sleep(100);
  if (Link->GetOpen() && Link->GetPort()) Link->GetPort()->ToggleDTR(brSet);
  platform::Sleep(100);
  if (Link->GetOpen() && Link->GetPort()) Link->GetPort()->ToggleRTS(brSet);
  RepetitionCount = 0;

  if (modem) {
    ModemConnected = 0;
    Link->OnModemConnect = p.OnModemConnect;
    Link->OnModemDisconnect = p.OnModemDisconnect;
    Link->SetReceiveType(rtAll);
    p.SetTimeOut(ModemIdentifyTimeOut);
    Link->OnAllReceive = [self = QPointer<TFR80M_NewConnect>(this)](uint8_t* buf, int32_t size) {
      if (self) platform::SafeCall("ModemReply", [&] { self->ModemReply(buf, size); });
    };
    p.NullByteEnabled = false;
    platform::Sleep(100);
    ModemParser.Reset();
    ModemAnswer.clear();
    SetStatus(Tr(txt::ModemInit));
    p.ModemCommand("ATD" + number);  // the link ends the line with a carriage return
    if (Link->Busy == 0) return;      // the port refused it: the attempt has ended
    Timer3.SetEnabled(true);
    Link->ClearBuf();
    platform::Sleep(1000);
  } else {
    p.GetDeviceID();
  }
}

void TFR80M_NewConnect::StopExchange() {
  // The library's registration first (it reports it failed, and what it
  // wrote is undone), then the dialog's own requests and its timers: no
  // answer that comes after goes on, no box and no file.
  if (const TBreakTransmitProc stop = std::exchange(libraryStop_, nullptr)) stop();
  ZerEdeQZ6x6->BreakTransmit();
  Timer1.SetEnabled(false);
  Timer2.SetEnabled(false);
}

void TFR80M_NewConnect::Stop() {
  StopExchange();
  Timer3.SetEnabled(false);
  Timer4.SetEnabled(false);
  SB1->setText(Q(Tr(dlgtxt::Start)));
  if (Link) Link->Busy = 0;
}

void TFR80M_NewConnect::Close() {
  StopExchange();
  Timer3.SetEnabled(false);
  Timer4.SetEnabled(false);
  if (Link) {
    Link->Busy = 0;
    PulseDTR(500);
  }
  ReleaseSB1();
  TDeskDialog::reject();
}

void TFR80M_NewConnect::ZerEdeQZ6x6ReceivedIDDevice(const SIDDevice& id) {
  Found.Take(id, *ZerEdeQZ6x6);
  const std::string text = Tr(dlgtxt::FoundDevice) + ":\n" + Tr(dlgtxt::DeviceType) + ": " + Found.TypeText +
                           "\n" + Tr(dlgtxt::DeviceSerial) + ": №" + Found.SerialText + "\n" +
                           Tr(dlgtxt::DeviceVersion) + ": №" + Found.VersionText() + "\n" +
                           Tr(dlgtxt::DeviceCondition) + ": " + Found.ConditionText + "\n\n" +
                           Tr(dlgtxt::AddBaza) + "?";
  if (platform::MessageBox(text, "", platform::mbOKCancel) == platform::mrOk) {
    // The tree is filtered to the device once it is registered, never to
    // one a failed registration left out (an empty tree under "OK").
    if (Found.Type >= 0x0B00) Timer1.SetEnabled(true);
    else Timer2.SetEnabled(true);
    SetStatus(Tr(dlgtxt::FindDevice));
    return;
  }
  if (ChBAutoSearch->isChecked() && AddressInUse() <= kLastSearchAddress - 1) {
    ZerEdeQZ6x6->SetSlaveNetAddress(static_cast<uint8_t>(AddressInUse() + 1));
    EditDigital1->setText(QString::number(AddressInUse()));
    ZerEdeQZ6x6->GetDeviceID();
    return;
  }
  Attention(Tr(dlgtxt::SearchCompleted));
  Close();
}

void TFR80M_NewConnect::ZerEdeQZ6x6TimeOut() {
  ++RepetitionCount;
  SetStatus(Tr(dlgtxt::Repetition) + std::to_string(RepetitionCount));
  if (RepetitionCount < RepetitionLimit) {
    ZerEdeQZ6x6->GetDeviceID();
    return;
  }
  RepetitionCount = 0;
  if (!ChBAutoSearch->isChecked()) {
    Attention(Tr(txt::DeviceNotFound));
    Close();
    return;
  }
  NextAddressOrEnd();
}

void TFR80M_NewConnect::NextAddressOrEnd() {
  if (AddressInUse() >= kLastSearchAddress) {
    Attention(Tr(dlgtxt::SearchCompleted));
    Close();
    return;
  }
  ZerEdeQZ6x6->SetSlaveNetAddress(static_cast<uint8_t>(AddressInUse() + 1));
  EditDigital1->setText(QString::number(AddressInUse()));
  ZerEdeQZ6x6->GetDeviceID();
}

void TFR80M_NewConnect::ZerEdeQZ6x6PortError(const std::string& reason) {
  Timer3.SetEnabled(false);
  SetStatus(vqcomerr::PortReasonInLanguage(reason, Settings().Language));
  ReleaseSB1();
  Stop();
}

void TFR80M_NewConnect::ZerEdeQZ6x6ReceiveExecuted() { Timer3.SetEnabled(false); }

void TFR80M_NewConnect::ModemReply(const uint8_t* Buf, int32_t Size) {
  const std::vector<TModemOutcome> outcomes = ModemParser.Feed(Buf, Size);
  ModemAnswer = ModemParser.Answer();
  for (TModemOutcome o : outcomes) {
    switch (o) {
      case TModemOutcome::Connect:
        Timer3.SetEnabled(false);
        ModemParser.Reset();
        ModemAnswer.clear();
        ZerEdeQZ6x6ModemConnect();
        return;
      case TModemOutcome::NoCarrier:
      case TModemOutcome::NoDialTone:
        ModemParser.Reset();
        ModemAnswer.clear();
        Timer3.SetEnabled(false);
        SetStatus(Tr(txt::ModemNoCarrier));
        ReleaseSB1();
        Stop();
        return;
      case TModemOutcome::Busy:
        Timer3.SetEnabled(false);
        SetStatus(Tr(txt::ModemBusy));
        ReleaseSB1();
        Stop();
        return;
    }
  }
}

void TFR80M_NewConnect::ZerEdeQZ6x6ModemConnect() {
  if (ModemConnected == 1) return;
  ModemConnected = 1;
  SetStatus(Tr(txt::ModemConnect));
  Timer4.SetEnabled(true);
}

void TFR80M_NewConnect::Timer4Timer() {
  Timer4.SetEnabled(false);
  ZerEdeQZ6x6->GetDeviceID();
}

void TFR80M_NewConnect::Timer3Timer() {
  Timer3.SetEnabled(false);
  SetStatus(Tr(txt::DeviceNotFound));
  ReleaseSB1();
  PulseDTR(500);
  Stop();
}

void TFR80M_NewConnect::ZerEdeQZ6x6ModemDisconnect() {
  if (closed_) return;
  SetStatus(Tr(txt::ModemClosed));
  Close();
  if (MainStatus) MainStatus->setText(LStatus->text());
}

std::string TFR80M_NewConnect::MakeDeviceFolder(registry::TWholeRegistration& registration) {
  const std::string folder = FoundDeviceFolder(BaseFolder, Found.Serial, Found.Id);
  if (!registration.MakeFolder(folder))
    platform::MessageBox(dlgtxt::kCannotCreate + folder, dlgtxt::kCannotCreateCaption, platform::mbOK);
  return folder;
}

void TFR80M_NewConnect::Timer2Timer() {
  using registry::kSectionDeviceConnect;
  using registry::kSectionDeviceInfo;
  Timer2.SetEnabled(false);
  // Both files or neither: a file refused undoes the folder or, for a
  // device registered before, puts its earlier files back.
  registry::TWholeRegistration registration;
  const std::string folder = MakeDeviceFolder(registration);
  const bool modem = ChBModem->isChecked();
  const std::string number = Edit1->text().toStdString();
  const std::string portName = CB1->currentText().toStdString();
  // The address the instrument answered on (IrDA always uses 201), so the
  // polls reach it where it was found.
  const std::string address = std::to_string(AddressInUse());

  // Each file's keys go into one text, written once (a key at a time rewrote
  // and synced the file for each). A file that cannot be written is said
  // and the dialog ends without the device registered.
  DeviceIniFile.reset();
  DeviceIniFile = std::make_unique<platform::TIniFile>(platform::JoinPath(folder, registry::kDeviceFile));
  platform::TIniText d = DeviceIniFile->Text();
  d.WriteInteger(kSectionDeviceInfo, "TypeDevice", Found.Type);
  d.WriteInteger(kSectionDeviceInfo, "Version", Found.Version);
  d.WriteInteger(kSectionDeviceInfo, "Speed4800", RadioButton1->isChecked() ? 1 : 0);
  d.WriteString(kSectionDeviceInfo, "IDDevice", Found.IdText);
  d.WriteString(kSectionDeviceInfo, "SerialDevice", Found.SerialText);
  d.WriteInteger(kSectionDeviceInfo, "Loger", 0);
  d.WriteInteger(kSectionDeviceInfo, "AllModulesCounter", 1);
  d.WriteInteger(kSectionDeviceConnect, "Modem", modem ? 1 : 0);
  d.WriteInteger(kSectionDeviceConnect, "IrDA", ChBIrDA->isChecked() ? 1 : 0);
  d.WriteString(kSectionDeviceConnect, "TelephonNumber", number);
  d.WriteString(kSectionDeviceConnect, "PortName", portName);
  d.WriteInteger(kSectionDeviceConnect, "PortNumber", LinkSlot);
  d.WriteString(kSectionDeviceConnect, "NetAddress", address);
  if (!WriteRegistryOrSay(registration, *DeviceIniFile, d)) {
    registration.Undo();
    Close();
    return;
  }

  NetIniFile = std::make_unique<platform::TIniFile>(platform::JoinPath(folder, registry::kNetworkFile));
  platform::TIniText n = NetIniFile->Text();
  n.WriteInteger(kSectionDeviceConnect, "Modem", modem ? 1 : 0);
  n.WriteString(kSectionDeviceConnect, "ModemString", number);
  n.WriteString(kSectionDeviceConnect, "PortName", portName);
  n.WriteString(kSectionDeviceConnect, "NetAddress", address);
  n.WriteInteger(kSectionDeviceConnect, "Auto", 0);
  n.WriteInteger(kSectionDeviceConnect, "Interval", 0);
  n.WriteInteger(kSectionDeviceInfo, "TypeDevice", Found.Type);
  n.WriteInteger(kSectionDeviceInfo, "VersionDevice", Found.Version / 100);
  n.WriteString(kSectionDeviceInfo, "IDDevice", Found.IdText);
  n.WriteString(kSectionDeviceInfo, "SerialDevice", Found.SerialText);
  n.WriteString(kSectionDeviceInfo, "ConditionDevice", Found.ConditionText);
  for (const char* key : {"ReadInfo", "ReadLogHoure", "ReadLogDay", "ReadLogError", "ReadLogEdit", "ReadLogUser"})
    n.WriteInteger(kSectionDeviceInfo, key, 1);
  n.WriteInteger(kSectionDeviceInfo, "ViewUserComment", 0);
  n.WriteInteger(kSectionDeviceInfo, "ViewDataRead", 1);
  n.WriteInteger(kSectionDeviceInfo, "ViewNameK47", 1);
  n.WriteString(kSectionDeviceInfo, "UserComment", "");
  n.WriteString(kSectionDeviceInfo, "UserDateRead", "--/--/-- --:--");
  n.WriteInteger(kSectionDeviceConnect, "ReadDataTimeOut", modem ? 4500 : 1500);
  if (!WriteRegistryOrSay(registration, *NetIniFile, n)) {
    registration.Undo();
    Close();
    return;
  }
  registration.Keep();
  ShowRegisteredInTree();

  SetStatus(Tr(txt::K47) + ": №" + Found.SerialText);
  PulseDTR(1000);
  if (Link) Link->Busy = 0;
  ReleaseSB1();
  accept();
}

void TFR80M_NewConnect::Timer1Timer() {
  using registry::kSectionDeviceInfo;
  Timer1.SetEnabled(false);
  // The library is looked for before anything is written: a folder with
  // only the three keys would show as a device that nothing can read.
  const std::string path = LibraryPath(Settings().PathLib, DevfeedLibraryName(Found.Type));
  platform::TLibHandle library = nullptr;
  auto entry = reinterpret_cast<TGetDeviceInfoProc>(BindLibraryEntry(path, entry::GetDeviceInfo, &library));
  if (!entry) return;

  // The library completes the registration this one begins; it stands only
  // when the library has not reported a failure. One whose library never
  // reported is undone.
  EndLibraryRegistration(kResultError);
  libraryRegistration_ = std::make_unique<registry::TWholeRegistration>();
  const std::string folder = MakeDeviceFolder(*libraryRegistration_);
  DeviceIniFile.reset();
  DeviceIniFile = std::make_unique<platform::TIniFile>(platform::JoinPath(folder, registry::kDeviceFile));
  // The three keys in one write; a file that cannot be written is said and
  // the dialog ends before the library is called.
  platform::TIniText keys = DeviceIniFile->Text();
  keys.WriteString(kSectionDeviceInfo, "TypeDevice", std::to_string(Found.Type));
  keys.WriteString(kSectionDeviceInfo, "Version", std::to_string(Found.Version));
  keys.WriteString(kSectionDeviceInfo, "Speed4800", RadioButton1->isChecked() ? "1" : "0");
  if (!WriteRegistryOrSay(*libraryRegistration_, *DeviceIniFile, keys)) {
    EndLibraryRegistration(kResultError);
    Close();
    return;
  }

  TZerEdeQZ& p = *ZerEdeQZ6x6;
  Request = TDeviceInfoRequest{};
  Request.Protocol = &p;
  Request.AdapterLink = nullptr;
  Request.BaseFolder = BaseFolder;
  Request.StatusLabel = LStatus;
  Request.Language = Settings().Language;
  Request.Modem = ChBModem->isChecked() ? 1 : 0;
  Request.IrDA = ChBIrDA->isChecked() ? 1 : 0;
  Request.TelephonNumber = Edit1->text().toStdString();
  Request.PortName = CB1->currentText().toStdString();
  Request.NetAddress = AddressInUse();
  Request.PortNumber = LinkSlot;
  Request.EntryCount = 0;
  Request.ThroughAdapter = 0;
  Request.WorkType = p.WorkType;
  Request.BaudValue = Link ? Link->GetBaudValue() : 0;
  Request.ReadDataTimeOut = ReadDataTimeOut;
  // The library registers the instrument the operator accepted, or none.
  Request.FoundID = Found.Id;
  Request.FoundSerial = Found.Serial;
  // Close stops the registration in the library.
  libraryStop_ = reinterpret_cast<TBreakTransmitProc>(platform::GetProcAddress(library, entry::BreakTransmit));
  entry(&Request, TDllResultEvent{&TFR80M_NewConnect::OnDeviceInfoDone, this},
        TDllResultEvent{&TFR80M_NewConnect::OnDeviceInfoError, this});
}

void TFR80M_NewConnect::EndLibraryRegistration(uint8_t code) {
  if (!libraryRegistration_) return;
  // A walk's end (10) leaves what it registered; a failure (1) nothing.
  if (code == kResultError) {
    libraryRegistration_->Undo();
  } else {
    libraryRegistration_->Keep();
    ShowRegisteredInTree();
  }
  libraryRegistration_.reset();
}

void TFR80M_NewConnect::ShowRegisteredInTree() {
  if (MainSearchEdit) MainSearchEdit->setText(Q(Found.SerialText));
}

void TFR80M_NewConnect::OnDeviceInfoDone(void* context, uint8_t code) {
  auto* self = static_cast<TFR80M_NewConnect*>(context);
  platform::SafeCall("OnDeviceInfoDone", [self, code] {
    // The report of a registration the dialog stopped (Close, Stop) only
    // undoes it: the dialog is ending already.
    const bool stopped = !self->libraryStop_;
    self->libraryStop_ = nullptr;
    self->EndLibraryRegistration(code);
    if (stopped) return;
    self->RepetitionCount = 1000;
    if (self->ChBAutoSearch->isChecked()) self->ZerEdeQZ6x6TimeOut();
    else self->Close();
  });
}

void TFR80M_NewConnect::OnDeviceInfoError(void* context, uint8_t) {
  auto* self = static_cast<TFR80M_NewConnect*>(context);
  platform::SafeCall("OnDeviceInfoError", [self] { self->EndLibraryRegistration(kResultError); });
}

}  // namespace netdesk
