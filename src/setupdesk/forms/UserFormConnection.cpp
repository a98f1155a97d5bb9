// The connection panel: the seven connection kinds, the port change, the
// modem search that follows it, and the road to a device behind a TCP
// gateway with its two one-second tests and the supervision; the panel
// itself with its modem group.
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "components/EditDigital.h"
#include "link/serial/VQRS232_Modem.h"
#include "platform/Beep.h"
#include "platform/Convert.h"
#include "platform/SafeCall.h"
#include "setupdesk/exchange/ConfiguratorProtocol.h"
#include "link/serial/PortErrorTexts.h"
#include "link/serial/PortNames.h"
#include "setupdesk/exchange/NetAddress.h"
#include "setupdesk/forms/PageFlow.h"
#include "setupdesk/forms/SpeedButton.h"
#include "setupdesk/forms/UserForm.h"

namespace setupdesk {

namespace {
// Each text holds English, Russian and Ukrainian in that order, the same 0, 1, 2 that Language
// takes in the handlers below.
constexpr Text3 kBadTimeOut{" Invalid time-out: ", " Неверное время ожидания: ", " Невірний час очікування: "};
constexpr Text3 kPortOpened{" - open ", " - Открыт ", " - Відкрито "};
constexpr Text3 kPortClosed{" - closed ", " - Закрыт ", " - Закрито "};
constexpr Text3 kBadDevice{" Invalid device number: ", " Неверный номер устройства: ", " Невірний номер пристрою: "};

// A whole decimal number from an edit; false (and a log line) otherwise.
bool WholeNumber(TUserForm& form, const QString& text, const Text3& complaint, int* value) {
  // StrToInt throws before the assignment, so on a bad entry *value keeps what the caller put
  // there. The callers below start it at 0 and use it only when the result is true; otherwise a
  // mistyped field would send that 0 on as a setting.
  try {
    *value = platform::StrToInt(text.toStdString());
    return true;
  } catch (const platform::EConvertError&) {
    form.Log(complaint, text.toStdString());
    return false;
  }
}
}  // namespace

// Builds the panel with its starting texts and states. Only the port box's width and the address
// check are connected here. Widgets hidden here are still created and placed, because the handlers
// use them without testing for null.
void TUserForm::CreateConnectionPanel(QWidget* central, QVBoxLayout* column) {
  Panel10 = new QWidget(central);
  Panel10->setObjectName("Panel10");
  auto* conn = new QGridLayout(Panel10);
  adv_port = new QComboBox(Panel10);
  adv_port->setObjectName("adv_port");
  // Editable, so that a device path can be typed where the list offers only COM names.
  adv_port->setEditable(true);
  for (int i = 1; i <= 16; ++i) adv_port->addItem(QString("COM%1").arg(i));
  adv_port->setEditText("COM2");
  // Wide enough for the widest port name it lists or holds (a device path
  // such as /dev/ttyUSB0 is longer than COM16), taken from the address and
  // time-out fields' spare room rather than theirs.
  auto fitPort = [this] {
    // The minimum width is frame and arrow, plus the widest text, plus one average character to
    // spare. With listed names 50 wide and a size hint of 80 the chrome is 30; a typed path 100
    // wide and a 7-wide average character then give 30 + 100 + 7 = 137.
    const QFontMetrics metrics(adv_port->font());
    int listed = 0;
    for (int i = 0; i < adv_port->count(); ++i) listed = std::max(listed, metrics.horizontalAdvance(adv_port->itemText(i)));
    const int widest = std::max(listed, metrics.horizontalAdvance(adv_port->currentText()));
    // The box's frame and arrow: what its own size holds beyond its items.
    const int chrome = adv_port->sizeHint().width() - listed;
    adv_port->setMinimumWidth(chrome + widest + metrics.averageCharWidth());
  };
  fitPort();
  // The line edit's own signal: the settings set the port with the box's
  // signals blocked.
  connect(adv_port->lineEdit(), &QLineEdit::textChanged, this, fitPort);
  auto* netText = new QLabel("Сетевой адрес", Panel10);
  netText->setObjectName("adv_net_adr_text");
  adv_net_adr = new TEditDigital(Panel10);
  adv_net_adr->setObjectName("adv_net_adr");
  adv_net_adr->setText("201");
  // editingFinished comes on Enter or when the field loses the focus, so the address is judged as
  // a whole and not after each digit.
  connect(adv_net_adr, &QLineEdit::editingFinished, this,
          [this] { platform::SafeCall("adv_net_adr", [this] { NetAddressTyped(); }); });
  adv_TimeOut = NamedEdit("adv_TimeOut", "2000", Panel10);
  SpeedButton6 = new TSpeedButton("SpeedButton6", "4800 bps", 12, Panel10);
  SpeedButton5 = new TSpeedButton("SpeedButton5", "9600 bps", 12, Panel10);
  SpeedButton4 = new TSpeedButton("SpeedButton4", "IrDA COM", 12, Panel10);
  SpeedButton16 = new TSpeedButton("SpeedButton16", "IrDA  USB", 12, Panel10);
  Adapter = new TSpeedButton("Adapter", "K47A", 12, Panel10);
  Internet = new TSpeedButton("Internet", "TCP/IP", 12, Panel10);
  SpeedButton2 = new TSpeedButton("SpeedButton2", "", 12, Panel10);
  SpeedButton6->SetDown(true);
  Internet->hide();
  SpeedButton2->hide();
  Server = NamedEdit("Server", "", Panel10);
  Label6 = new QLabel("№", Panel10);
  Label6->setObjectName("Label6");
  Dev = NamedEdit("Dev", "1", Panel10);
  ConnectDev = NamedButton("ConnectDev", "Подключить", Panel10);
  DisConnectDev = NamedButton("DisConnectDev", "Отключить", Panel10);
  for (QWidget* w : std::initializer_list<QWidget*>{Server, Label6, Dev, ConnectDev, DisConnectDev}) w->hide();
  // Eight widgets a row, hidden ones counted too: the tenth, Internet, has c = 9 and lands in row
  // 1, column 1. The sixteen fill rows 0 and 1 exactly; a seventeenth would fall into row 2, which
  // the modem group spans below.
  int c = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{adv_port, netText, adv_net_adr, adv_TimeOut, SpeedButton6,
                                                    SpeedButton5, SpeedButton4, SpeedButton16, Adapter, Internet,
                                                    SpeedButton2, Server, Label6, Dev, ConnectDev, DisConnectDev})
    conn->addWidget(w, c / 8, c % 8), ++c;

  // The modem group.
  GroupBoxModem = new QGroupBox(Panel10);
  GroupBoxModem->setObjectName("GroupBoxModem");
  auto* modem = new QGridLayout(GroupBoxModem);
  ModemInitString = NamedEdit("ModemInitString", "ATD", GroupBoxModem);
  comment = NamedEdit("comment", "comment", GroupBoxModem);
  AddModemName = new TSpeedButton("AddModemName", "+", 0, GroupBoxModem);
  DelModemName = new TSpeedButton("DelModemName", "-", 0, GroupBoxModem);
  PhoneListBox = new QListWidget(GroupBoxModem);
  PhoneListBox->setObjectName("PhoneListBox");
  BeginModem = new TSpeedButton("BeginModem", "AT >> ", 3, GroupBoxModem);
  SpeedButton10 = new TSpeedButton("SpeedButton10", "", 3, GroupBoxModem);
  SpeedButton10->SetDown(true);
  SpeedButton10->hide();
  ComboBox1 = new QComboBox(GroupBoxModem);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->addItems({"Прямое соединение", "GSM modem", "LINE модем"});
  ComboBox1->hide();
  SpeedButton12 = new TSpeedButton("SpeedButton12", "GSM", 14, GroupBoxModem);
  SpeedButton13 = new TSpeedButton("SpeedButton13", "ACORP", 14, GroupBoxModem);
  SpeedButton12->hide();
  SpeedButton13->hide();
  modem->addWidget(ModemInitString, 0, 0);
  modem->addWidget(BeginModem, 0, 1);
  modem->addWidget(comment, 1, 0);
  modem->addWidget(AddModemName, 1, 1);
  modem->addWidget(DelModemName, 1, 2);
  // The list beside the two edits, as high as they are: the open
  // connection panel leaves the pages below their lines.
  modem->addWidget(PhoneListBox, 0, 3, 2, 1);
  modem->setColumnStretch(0, 1);
  modem->setColumnStretch(3, 2);
  // With its height hint ignored the list cannot stretch the two rows it spans; the edits and
  // buttons beside it set their height.
  PhoneListBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  // The four widgets of this row are all hidden above, and a hidden widget takes no room in the
  // layout.
  modem->addWidget(SpeedButton10, 3, 0);
  modem->addWidget(ComboBox1, 3, 1);
  modem->addWidget(SpeedButton12, 3, 2);
  modem->addWidget(SpeedButton13, 3, 3);
  conn->addWidget(GroupBoxModem, 2, 0, 1, 8);
  column->addWidget(Panel10);
}

bool TUserForm::SerialOpen() const { return NewDevCom1->GetOpen(); }

// The common end of the serial kinds' click handlers: closes what is open, applies the port name
// and time-out, opens again, reports the result and arms the modem search. A caller sets WorkType
// and Receiving_back first, so that the port opens with the new kind already chosen.
void TUserForm::adv_portChange() {
  ++PortChanges;
  // The gateway road is given up before the serial port is touched; the two share NewDevCom1.
  NewDevCom1->SetServerConnect(false);
  if (NewDevCom1->GetOpen()) {
    // The exchange is broken off first, while the port it runs on is still open.
    ZerEdeQZ_K471->BreakTransmit();
    NewDevCom1->SetOpen(false);
  }
  const std::string port = adv_port->currentText().toStdString();
  NewDevCom1->SetCommNet(port);
  int timeOut = 0;
  // A time-out that is no whole number keeps the previous one.
  if (WholeNumber(*this, adv_TimeOut->text(), kBadTimeOut, &timeOut)) ZerEdeQZ_K471->SetTimeOut(timeOut);
  const bool open = OpenSerialPort();
  // With the port closed these controls are of no use. The port box is not among them, so another
  // name can still be chosen, and a successful open enables them again.
  for (QWidget* w : std::initializer_list<QWidget*>{BitBtn6, SpeedButton11, adv_st_meth, SpeedButton4, SpeedButton5,
                                                    SpeedButton6, Adapter})
    w->setEnabled(open);
  // A port that stays closed says why, when the system said. A COM name
  // leads nowhere while the alias table cannot be read: that file is why.
  const int error = open || !NewDevCom1->GetPort() ? 0 : NewDevCom1->GetPort()->OpenErrno();
  // Only a name without a slash is looked up in the alias table: "COM2" may be blamed on it,
  // "/dev/ttyUSB0" never.
  const std::string aliasFault =
      open || port.find('/') != std::string::npos ? std::string() : PortAliasFaultText(Language);
  // An alias fault goes before the system's error, since the name then never led to a real device.
  // With neither, the reason stays empty and the log line goes without brackets.
  const std::string why = !aliasFault.empty() ? aliasFault
                          : error > 0         ? vqcomerr::PortErrorText(error, Language)
                                              : std::string();
  // For COM2 in English with a reason this gives " COM2 - closed (reason)". Where Pick returns
  // null, nothing is logged.
  if (const char* state = Pick(open ? kPortOpened : kPortClosed, Language))
    LogSame(" " + port + state + (why.empty() ? std::string() : "(" + why + ")"));
  // The modem found on the former port no longer counts; an empty name also makes
  // SpeedButton8Click search again. Reload stays disabled until SearchModemTimer has run, and that
  // timer is armed only when the port opened.
  ModemName.clear();
  adv_reload->setEnabled(false);
  if (open) SearchModem.SetEnabled(true);
  if (!SpeedButton4->Down()) {
    NetAddressTyped();
  } else if (ZerEdeQZ_K471->GetSlaveNetAddress() != kCorrectorAddress) {
    // The IrDA head answers at 201 whatever the corrector's own address.
    ZerEdeQZ_K471->SetSlaveNetAddress(kCorrectorAddress);
    if (Sequencer) Sequencer->LineChanged();
  }
  adv_reload->SetDown(false);
  adv_savedata->SetDown(false);
  SelectLastLogLine();
}

// Runs when the field is left and again at each port change outside the IrDA head. A valid address
// goes to the protocol; a refused one leaves the protocol's address as it was.
void TUserForm::NetAddressTyped() {
  const std::string text = adv_net_adr->text().toStdString();
  if (const std::optional<int> address = NetAddressOf(text)) {
    // Another address may be another corrector: known again before a write.
    if (*address != ZerEdeQZ_K471->GetSlaveNetAddress() && Sequencer) Sequencer->LineChanged();
    ZerEdeQZ_K471->SetSlaveNetAddress(static_cast<uint8_t>(*address));
    return;
  }
  // Refused where typed: the field shows the address the frames went to last.
  Log(kNetAddressRefused, text);
  SelectLastLogLine();
  platform::Beep(100, 100);
  // Setting the text from code does not emit editingFinished, so this does not call the check
  // again.
  adv_net_adr->setText(QString::number(ZerEdeQZ_K471->GetSlaveNetAddress()));
}

// Opens the port under the name and settings already given and returns whether it is open. Both
// control lines are set after the opening: low while SpeedButton4 is down, high otherwise.
bool TUserForm::OpenSerialPort() {
  ZerEdeQZ_K471->Initialization();
  // Whoever answers on a port opened again is known again before a record or a write.
  if (Sequencer) Sequencer->LineChanged();
  NewDevCom1->SetOpen(true);
  const bool lines = !SpeedButton4->Down();
  NewDevCom1->SetDTR(lines);
  NewDevCom1->SetRTS(lines);
  return NewDevCom1->GetOpen();
}

// For the collection's timer, which retries a lost line at each period. Unlike adv_portChange it
// keeps the port name and time-out, writes no log line of its own and starts no modem search.
bool TUserForm::ReopenSerialPort() {
  ZerEdeQZ_K471->BreakTransmit();
  if (NewDevCom1->GetOpen()) NewDevCom1->SetOpen(false);
  return OpenSerialPort();
}

// Runs once for each arming by adv_portChange. The port may have closed since then, hence the
// test; reload is enabled again either way.
void TUserForm::SearchModemTimer() {
  if (SerialOpen()) ModemSearchClick();
  SearchModem.SetEnabled(false);
  adv_reload->setEnabled(true);
}

// Undoes the gateway kind's hold on the panel: its two device buttons go off and the port box,
// which InternetClick disabled, can be used again.
void TUserForm::SerialKindStart() {
  ConnectDev->setEnabled(false);
  DisConnectDev->setEnabled(false);
  adv_port->setEnabled(true);
}

void TUserForm::SpeedButton6Click() {
  SerialKindStart();
  ZerEdeQZ_K471->WorkType = wtNet4800;
  ZerEdeQZ_K471->Receiving_back = true;
  ConnectionKind = "4800";
  NewDevCom1->SetDTR(true);
  NewDevCom1->SetRTS(false);
  adv_portChange();
}

void TUserForm::SpeedButton5Click() {
  SerialKindStart();
  ZerEdeQZ_K471->WorkType = wtNet9600;
  ZerEdeQZ_K471->Receiving_back = true;
  ConnectionKind = "9600";
  adv_portChange();
}

void TUserForm::SpeedButton11Click() {
  ZerEdeQZ_K471->WorkType = wtNet115200;
  ZerEdeQZ_K471->Receiving_back = true;
  ConnectionKind = "115k";
  adv_portChange();
}

void TUserForm::SpeedButton4Click() {
  SerialKindStart();
  ZerEdeQZ_K471->WorkType = wtIrDA;
  ZerEdeQZ_K471->Receiving_back = false;
  ConnectionKind = "Irda";
  NewDevCom1->SetDTR(false);
  NewDevCom1->SetRTS(false);
  adv_portChange();
}

// Shares the work type and kind name of SpeedButton4 but sets Receiving_back. While SpeedButton4
// is up, adv_portChange takes the address from the field instead of the fixed one.
void TUserForm::SpeedButton16Click() {
  SerialKindStart();
  ZerEdeQZ_K471->WorkType = wtIrDA;
  ZerEdeQZ_K471->Receiving_back = true;
  ConnectionKind = "Irda";
  NewDevCom1->SetDTR(false);
  NewDevCom1->SetRTS(false);
  adv_portChange();
}

// The 4800 work type as with SpeedButton6, but with Receiving_back off.
void TUserForm::AdapterClick() {
  SerialKindStart();
  ZerEdeQZ_K471->WorkType = wtNet4800;
  ZerEdeQZ_K471->Receiving_back = false;
  adv_portChange();
}

// Only requests the connection; the outcome is read later by TimerTestConnectTimer. Until then
// both device buttons stay disabled, so no device can be asked for through a server that has not
// answered.
void TUserForm::InternetClick() {
  adv_port->setEnabled(false);
  if (NewDevCom1->GetOpen()) NewDevCom1->SetOpen(false);
  NewDevCom1->SetServerPort(GatewayPort);
  int device = 0;
  // A device number that is no whole number keeps the previous one.
  if (WholeNumber(*this, Dev->text(), kBadDevice, &device)) NewDevCom1->SetDevAddrName(device);
  // Server port, device number and name are all handed over before the connection is switched on
  // in the next step.
  NewDevCom1->SetServerName(Server->text().toStdString());
  NewDevCom1->SetServerConnect(true);
  ZerEdeQZ_K471->Receiving_back = false;
  TimerTestConnect.SetEnabled(true);
  ConnectDev->setEnabled(false);
  DisConnectDev->setEnabled(false);
  ConnectionKind = "INTERNET";
}

// One test for each arming, which comes from InternetClick, DisConnectDevClick or
// SuperviseGateway. A server that is up only enables ConnectDev; the device itself is a second
// step with its own test.
void TUserForm::TimerTestConnectTimer() {
  TimerTestConnect.SetEnabled(false);
  DisConnectDev->setEnabled(false);
  const std::string server = Server->text().toStdString();
  if (NewDevCom1->GetServerConnect()) {
    ConnectDev->setEnabled(true);
    Log({" CONNECT TO SERVER ", " Установлено соединение с сервером ", " Встановленний звязок з сервером "}, server,
        false);
  } else {
    ConnectDev->setEnabled(false);
    DisConnectDev->setEnabled(false);
    SpeedButton7->SetDown(true);
    // SpeedButton2 is a hidden button made with the same 12 as Internet; pressing it lets Internet
    // come up, and SuperviseGateway then stops arming this test.
    SpeedButton2->SetDown(true);
    ZerEdeQZ_K471->BreakTransmit();
    if (Language == 0) LogSame(" ERROR CONNECT TO SERVER " + server, false);
    else if (Language == 1) LogSame(" Соединение с сервером " + server + " отсутствует", false);
    else if (Language == 2) LogSame(" Звязок з сервером " + server + " відсутній", false);
  }
  SelectLastLogLine();
}

// Asks for the device only over a live server connection and leaves the verdict to
// TimerTestConnectDEVTimer. Without a server nothing is requested: the failure is logged with a
// beep.
void TUserForm::ConnectDevClick() {
  if (NewDevCom1->GetServerConnect()) {
    NewDevCom1->SetDevTCPConnect(1);
    TimerTestConnectDEV.SetEnabled(true);
    return;
  }
  const std::string server = Server->text().toStdString();
  if (Language == 0) LogSame(" ERROR CONNECT TO SERVER " + server);
  else if (Language == 1) LogSame(" Соединение с сервером " + server + " не установлена");
  else if (Language == 2) LogSame(" Звязок з сервером " + server + " не встановлений");
  SelectLastLogLine();
  platform::Beep(100, 100);
}

// Status 1 means the device is connected; any other value counts as failure.
void TUserForm::TimerTestConnectDEVTimer() {
  TimerTestConnectDEV.SetEnabled(false);
  const std::string number = Dev->text().toStdString();
  if (NewDevCom1->GetStatusDevTCPConnect() == 1) {
    DisConnectDev->setEnabled(true);
    ConnectDev->setEnabled(false);
    if (Language == 0) LogSame(" CONNECT TO DEV " + number + " Successfully");
    else if (Language == 1) LogSame(" Соединение с устройством №" + number + " выполнено успешно");
    else if (Language == 2) LogSame(" Звязок з  №" + number + " виконано вдачно");
    SelectLastLogLine();
    platform::Beep(100, 100);
    adv_reload->setEnabled(true);
    // The device now behind the gateway may be another corrector, so it has to be known again, as
    // after a serial port is opened.
    Sequencer->LineChanged();
    return;
  }
  adv_reload->setEnabled(false);
  DisConnectDev->setEnabled(false);
  // The server connection is left as it is, so the operator can simply try the device again.
  ConnectDev->setEnabled(true);
  ZerEdeQZ_K471->BreakTransmit();
  if (Language == 0) LogSame(" CONNECT TO DEV " + number + " ERRROR");
  else if (Language == 1) LogSame(" Соединение с устройством №" + number + " не установлено");
  else if (Language == 2) LogSame(" Звязок з  №" + number + " не встановлено");
  SelectLastLogLine();
}

// Drops the connection to the server, not just to the device. The armed test then finds it down,
// logs that and releases the gateway kind.
void TUserForm::DisConnectDevClick() {
  if (!NewDevCom1->GetServerConnect()) return;
  NewDevCom1->SetServerConnect(false);
  TimerTestConnect.SetEnabled(true);
}

void TUserForm::SuperviseGateway() {
  // While the gateway kind is chosen, a connection that is not up is tested
  // (and reported once: the failing test releases the kind).
  if (Internet->Down() && !NewDevCom1->GetServerConnect() && !TimerTestConnect.Enabled())
    TimerTestConnect.SetEnabled(true);
}

void TUserForm::SpeedButton8Click() {
  // isHidden asks for the panel's own state, so a panel inside a window not on screen still counts
  // as open. The panel may also have been hidden by loadfileClick; this button brings it back.
  if (!Panel10->isHidden()) {
    Panel10->hide();
    adv_port->setEnabled(false);
  } else {
    Panel10->show();
    adv_port->setEnabled(true);
  }
  // Runs whether the panel was just opened or closed, as long as no modem name is known.
  if (ModemName.empty()) ModemSearchClick();
}

}  // namespace setupdesk
