// The connection panel: the seven connection kinds, the port change, the
// modem search that follows it, and the road to a device behind a TCP
// gateway with its two one-second tests and the supervision.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "components/EditDigital.h"
#include "platform/Beep.h"
#include "platform/Convert.h"
#include "setupdesk/exchange/ConfiguratorProtocol.h"
#include "setupdesk/forms/SpeedButton.h"
#include "setupdesk/forms/UserForm.h"

namespace setupdesk {

namespace {
constexpr Text3 kBadTimeOut{" Invalid time-out: ", " Неверное время ожидания: ", " Невірний час очікування: "};
constexpr Text3 kBadAddress{" Invalid network address: ", " Неверный сетевой адрес: ", " Невірна мережева адреса: "};
constexpr Text3 kBadDevice{" Invalid device number: ", " Неверный номер устройства: ", " Невірний номер пристрою: "};

// A whole decimal number from an edit; false (and a log line) otherwise.
bool WholeNumber(TUserForm& form, const QString& text, const Text3& complaint, int* value) {
  try {
    *value = platform::StrToInt(text.toStdString());
    return true;
  } catch (const platform::EConvertError&) {
    form.Log(complaint, text.toStdString());
    return false;
  }
}
}  // namespace

bool TUserForm::SerialOpen() const { return NewDevCom1->GetOpen(); }

void TUserForm::adv_portChange() {
  ++PortChanges;
  NewDevCom1->SetServerConnect(false);
  if (NewDevCom1->GetOpen()) {
    ZerEdeQZ_K471->BreakTransmit();
    NewDevCom1->SetOpen(false);
  }
  const std::string port = adv_port->currentText().toStdString();
  NewDevCom1->SetCommNet(port);
  int timeOut = 0;
  // A time-out that is no whole number keeps the previous one.
  if (WholeNumber(*this, adv_TimeOut->text(), kBadTimeOut, &timeOut)) ZerEdeQZ_K471->SetTimeOut(timeOut);
  ZerEdeQZ_K471->Initialization();
  NewDevCom1->SetOpen(true);
  const bool lines = !SpeedButton4->Down();
  NewDevCom1->SetDTR(lines);
  NewDevCom1->SetRTS(lines);
  const bool open = NewDevCom1->GetOpen();
  for (QWidget* w : std::initializer_list<QWidget*>{BitBtn6, SpeedButton11, adv_st_meth, SpeedButton4, SpeedButton5,
                                                    SpeedButton6, Adapter})
    w->setEnabled(open);
  LogSame(" " + port + (open ? " - Открыт " : " - Закрыт "));
  ModemName.clear();
  adv_reload->setEnabled(false);
  if (open) SearchModem.SetEnabled(true);
  int address = kCorrectorAddress;
  if (SpeedButton4->Down() || WholeNumber(*this, adv_net_adr->text(), kBadAddress, &address))
    ZerEdeQZ_K471->SetSlaveNetAddress(static_cast<uint8_t>(address < 0 || address > 255 ? 0 : address));
  adv_reload->SetDown(false);
  adv_savedata->SetDown(false);
  SelectLastLogLine();
}

void TUserForm::SearchModemTimer() {
  if (SerialOpen()) ModemSearchClick();
  SearchModem.SetEnabled(false);
  adv_reload->setEnabled(true);
}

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

void TUserForm::SpeedButton16Click() {
  SerialKindStart();
  ZerEdeQZ_K471->WorkType = wtIrDA;
  ZerEdeQZ_K471->Receiving_back = true;
  ConnectionKind = "Irda";
  NewDevCom1->SetDTR(false);
  NewDevCom1->SetRTS(false);
  adv_portChange();
}

void TUserForm::AdapterClick() {
  SerialKindStart();
  ZerEdeQZ_K471->WorkType = wtNet4800;
  ZerEdeQZ_K471->Receiving_back = false;
  adv_portChange();
}

void TUserForm::InternetClick() {
  adv_port->setEnabled(false);
  if (NewDevCom1->GetOpen()) NewDevCom1->SetOpen(false);
  NewDevCom1->SetServerPort(GatewayPort);
  int device = 0;
  // A device number that is no whole number keeps the previous one.
  if (WholeNumber(*this, Dev->text(), kBadDevice, &device)) NewDevCom1->SetDevAddrName(device);
  NewDevCom1->SetServerName(Server->text().toStdString());
  NewDevCom1->SetServerConnect(true);
  ZerEdeQZ_K471->Receiving_back = false;
  TimerTestConnect.SetEnabled(true);
  ConnectDev->setEnabled(false);
  DisConnectDev->setEnabled(false);
  ConnectionKind = "INTERNET";
}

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
    SpeedButton2->SetDown(true);
    ZerEdeQZ_K471->BreakTransmit();
    if (Language == 0) LogSame(" ERROR CONNECT TO SERVER " + server, false);
    else if (Language == 1) LogSame(" Соединение с сервером " + server + " отсутствует", false);
    else if (Language == 2) LogSame(" Звязок з сервером " + server + " відсутній", false);
  }
  SelectLastLogLine();
}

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
    return;
  }
  adv_reload->setEnabled(false);
  DisConnectDev->setEnabled(false);
  ConnectDev->setEnabled(true);
  ZerEdeQZ_K471->BreakTransmit();
  if (Language == 0) LogSame(" CONNECT TO DEV " + number + " ERRROR");
  else if (Language == 1) LogSame(" Соединение с устройством №" + number + " не установлено");
  else if (Language == 2) LogSame(" Звязок з  №" + number + " не встановлено");
  SelectLastLogLine();
}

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
  if (!Panel10->isHidden()) {
    Panel10->hide();
    adv_port->setEnabled(false);
  } else {
    Panel10->show();
    adv_port->setEnabled(true);
  }
  if (ModemName.empty()) ModemSearchClick();
}

}  // namespace setupdesk
