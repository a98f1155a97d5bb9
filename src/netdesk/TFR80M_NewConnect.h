#pragma once
// The new-connection dialog: finds one instrument on a port of the desk
// (chosen speed, optionally IrDA or a modem, one address or a search over
// addresses 1..201), shows what answered and, when the operator agrees,
// registers it: types below 0x0B00 by writing the device folder,
// DeviceReestr.ini and K47Reestr.ini itself, the others through the
// identification entry point of the device's data library. A registration
// stands whole or leaves nothing: what the dialog wrote is undone when a
// file is refused or the library reports a failure.
#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>

#include "netdesk/ConnectCommon.h"
#include "netdesk/ModemReplyParser.h"
#include "netdesk/TDeskDialog.h"
#include "platform/Timer.h"
#include "registry/LibraryContracts.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TEditDigital;
class TNewDevCom;
class TZerEdeQZ_6x6;
struct SIDDevice;
namespace registry {
class TWholeRegistration;
}

namespace platform {
class TIniFile;
class TIniText;
}  // namespace platform

namespace netdesk {

class TFR80M_NewConnect : public TDeskDialog {
 public:
  explicit TFR80M_NewConnect(QWidget* parent = nullptr);
  ~TFR80M_NewConnect() override;

  void FormShow() override;
  void ApplyLanguage();
  void SB1Click();  // start when SB1 is down, stop when it is up
  void BitBtn1Click();
  // Escape and the title bar's close end the search as Close does, so the
  // port is never left busy with requests going on behind a hidden dialog.
  void reject() override;
  void done(int result) override;
  void ChBIrDAClick();
  void ChBModemClick();

  // Protocol and link handlers.
  void ZerEdeQZ6x6ReceivedIDDevice(const SIDDevice& id);
  void ZerEdeQZ6x6TimeOut();
  void ZerEdeQZ6x6ReceiveExecuted();
  void ZerEdeQZ6x6ModemConnect();
  void ZerEdeQZ6x6ModemDisconnect();
  // The port failed under the search (the device is gone): the search ends
  // with the system's reason in the status, and the port is freed.
  void ZerEdeQZ6x6PortError(const std::string& reason);
  void ModemReply(const uint8_t* Buf, int32_t Size);

  void Timer1Timer();  // registration through the data library
  void Timer2Timer();  // registration by the dialog
  void Timer3Timer();  // 60 s without a modem result
  void Timer4Timer();  // pause between CONNECT and the identification

  // Library callbacks (context: the dialog).
  static void OnDeviceInfoDone(void* context, uint8_t code);
  static void OnDeviceInfoError(void* context, uint8_t code);

  // The address the identification requests go to.
  int AddressInUse() const;

  // Components.
  QCheckBox* ChBModem;
  QCheckBox* ChBIrDA;
  QLabel* LModemString;
  QLineEdit* Edit1;  // telephone number
  QLabel* LPortName;
  QComboBox* CB1;
  QRadioButton* RadioButton1;  // 4800
  QRadioButton* RadioButton2;  // 9600
  QCheckBox* ChBAutoSearch;
  QLabel* LNetAddress;
  TEditDigital* EditDigital1;
  QLabel* LStatus;
  QToolButton* SB1;
  QPushButton* BitBtn1;
  std::unique_ptr<TZerEdeQZ_6x6> ZerEdeQZ6x6;
  platform::TTimer Timer1{1};
  platform::TTimer Timer2{1};
  platform::TTimer Timer3{60000};
  platform::TTimer Timer4{5000};

  // Members (set by the main window: the time-outs, the limit and the port
  // slots at start; MainSearchEdit, BaseFolder and MainStatus before each
  // showing).
  QPointer<QLineEdit> MainSearchEdit;
  int RepetitionLimit = 5;
  std::string ModemAnswer;
  int IdentifyTimeOut = 1000;
  int ModemIdentifyTimeOut = 1000;
  int ReadDataTimeOut = 3000;
  std::unique_ptr<platform::TIniFile> NetIniFile;
  TDeviceInfoRequest Request;
  const TPortSlots* Ports = nullptr;
  TNewDevCom* Link = nullptr;
  int LinkSlot = -1;  // index of Link among the port slots
  int RepetitionCount = 0;
  uint8_t ModemConnected = 0;
  TFoundDevice Found;
  std::unique_ptr<platform::TIniFile> DeviceIniFile;
  std::string BaseFolder;
  QPointer<QLabel> MainStatus;

 private:
  // Set when the dialog closes, cleared by a start. The dialog hangs the
  // modem up after a registration; the end of that call reaches a dialog
  // that has closed, whose port may be another user's by then: no news.
  bool closed_ = false;
  void Start();
  void Stop();
  // Stops the exchange in the library and in the dialog (Stop and Close).
  void StopExchange();
  // The stop of the library running the registration (_BreakTransmit);
  // null when none runs.
  TBreakTransmitProc libraryStop_ = nullptr;
  // Sets the port and the protocol up and sends the first request or the dial.
  void BeginSearch(bool modem, bool irda, const std::string& number, long long typedAddress);
  void Close();
  void SetStatus(const std::string& text);
  void ReleaseSB1();
  void Attention(const std::string& text);
  // Waits up to ten times 100 ms for the port to report open; false (the
  // port and why on the status line) when it does not.
  bool WaitPortOpen();
  void PulseDTR(int pauseMs);
  // Next address of an automatic search, or the end of the search.
  void NextAddressOrEnd();
  // Creates the device folder of the answer as a part of the registration
  // (reporting a failure) and returns it.
  std::string MakeDeviceFolder(registry::TWholeRegistration& registration);
  // The registration the data library completes: kept when it reports
  // anything but a failure, undone otherwise.
  void EndLibraryRegistration(uint8_t code);
  // The main window's filter set to the device just registered.
  void ShowRegisteredInTree();
  std::unique_ptr<registry::TWholeRegistration> libraryRegistration_;
  TModemReplyParser ModemParser;
};

}  // namespace netdesk
