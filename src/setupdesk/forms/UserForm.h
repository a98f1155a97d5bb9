#pragma once
// TUserForm: the configurator's one window. Every screen is a page or panel
// of it, and the configurator's parts share its fields. This header holds
// the controls and fields; the behaviour is split by role:
//   UserForm.cpp            construction of the controls, the menu
//   UserFormStartup.cpp     FormShow / FormClose, the settings files
//   UserFormLanguage.cpp    the caption sets, menus, about box, mode captions
//   UserFormConnection.cpp  the connection kinds, port change, gateway road
//   UserFormModem.cpp       the modem console and the telephone list
//
// Operator messages go to the log list adv_comment: the date and time, then
// the message (which begins with a blank) in the window's Language; no line
// for a language other than 0, 1, 2.
#include <QMainWindow>
#include <array>
#include <memory>
#include <string>

#include "link/protocol/ZerEdeQZ_K47.h"
#include "platform/IniFile.h"
#include "platform/Timer.h"
#include "setupdesk/exchange/CorrectorImages.h"
#include "setupdesk/exchange/NewTCPCom.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;
class TEditDigital;

namespace setupdesk {

class TSpeedButton;
class TLabeledEdit;

// Three texts of one message: English, Russian, Ukrainian.
struct Text3 {
  const char* en;
  const char* ru;
  const char* ua;
};

class TUserForm : public QMainWindow {
  Q_OBJECT

 public:
  explicit TUserForm(QWidget* parent = nullptr);
  ~TUserForm() override;

  // --- start-up and close ---
  void FormShow();
  void FormClose();
  // The settings file's path (next to the program).
  static std::string SettingsPath();
  static std::string GasSetPath();

  // --- languages, menus, about box ---
  void SetLanguageEN();
  void SetLanguageRU();
  void SetLanguageUA();
  void langua_menuClick();
  void langru_menuClick();
  void langang_menuClick();
  void reload_menuClick();
  void print_menuClick();
  void save_menuClick();
  void font_menuClick();
  void SpeedButton14Click();
  // Caption handlers of the mode check boxes (their ModeCaptions row and
  // the on/off suffix of Language).
  void ModeCaption(int row);
  std::string Add_ENABLED() const;
  std::string Add_DISABLED() const;
  // Filled by the report issue: the report of the blocks last read, by language.
  std::function<void()> ViewMemoEN, ViewMemoRU, ViewMemoUA;
  // The read button's action (the sequencer's; empty until it is built).
  std::function<void()> adv_reloadClick;

  // --- connection screens ---
  void adv_portChange();
  void SpeedButton6Click();
  void SpeedButton5Click();
  void SpeedButton11Click();
  void SpeedButton4Click();
  void SpeedButton16Click();
  void AdapterClick();
  void InternetClick();
  void ConnectDevClick();
  void DisConnectDevClick();
  void TimerTestConnectTimer();
  void TimerTestConnectDEVTimer();
  void SearchModemTimer();
  void SpeedButton8Click();
  void connect_menuClick() { SpeedButton8Click(); }
  // The part of the one-second tick that supervises the gateway connection.
  void Timer1Timer();

  // --- modem console ---
  void NewDevCom1AllReceive(const uint8_t* buffer, int count);
  void ZerEdeQZ_K471ModemConnect();
  void ZerEdeQZ_K471ModemDisconnect();
  // Enter in the console: the caret's line is sent.
  void term_commentKeyPress(QChar key);
  void BeginModemClick();
  void EndModemClick();
  void ModemSearchClick();
  void BitBtn6Click();
  void InfoModemTimer();
  void BitBtn2Click();
  void WC1306ModemInitTimer();
  void SpeedButton12Click();
  void SpeedButton13Click();
  void ComboBox1Change();
  void AddModemNameClick();
  void DelModemNameClick();
  void PhoneListBoxClick();
  void ModemInitStringChange();
  void commentChange();
  void commentClick() { commentChange(); }
  void BitBtn3Click();
  void BitBtn5Click();

  // Adds a log line in Language (after the date and time) and selects it.
  void Log(const Text3& text, const std::string& tail = std::string(), bool select = true);
  // The same text in every language.
  void LogSame(const std::string& text, bool select = true);
  void SelectLastLogLine();

  // --- fields shared by the configurator's parts ---
  uint16_t Language = 0;
  std::string ConnectionKind;
  std::string ModemName;
  std::string ModemQueryCommand;
  std::string ModemReplyLine;
  std::string LastTypedCommand;
  int32_t ModemStep = 0;
  uint16_t ModemLineCount = 0;
  // The gateway's port (tests use a port of their own).
  int GatewayPort = 7778;
  double ReferenceTemperature = 0;  // K
  double ReferencePressure = 0;     // MPa
  CorrectorImages Blocks;
  std::unique_ptr<platform::TIniFile> SettingsIni;
  std::unique_ptr<platform::TIniFile> GasSetIni;

  // --- components ---
  std::unique_ptr<TNewTCPCom> NewDevCom1;
  std::unique_ptr<TZerEdeQZ_K47> ZerEdeQZ_K471;
  platform::TTimer Timer1{1000, false};
  platform::TTimer SearchModem{2000, false};
  platform::TTimer TimerTestConnect{1000, false};
  platform::TTimer TimerTestConnectDEV{1000, false};
  platform::TTimer InfoModem{1000, false};
  platform::TTimer WC1306ModemInit{1000, false};

  // --- controls ---
  QTabWidget* PageControl1 = nullptr;
  QPlainTextEdit* adv_AllDataText = nullptr;
  QListWidget* adv_comment = nullptr;
  QPlainTextEdit* term_comment = nullptr;
  QTableWidget* StringGrid1 = nullptr;
  QWidget* Panel10 = nullptr;
  QComboBox* adv_port = nullptr;
  TEditDigital* adv_net_adr = nullptr;
  QLineEdit* adv_TimeOut = nullptr;
  TSpeedButton* SpeedButton6 = nullptr;
  TSpeedButton* SpeedButton5 = nullptr;
  TSpeedButton* SpeedButton4 = nullptr;
  TSpeedButton* SpeedButton16 = nullptr;
  TSpeedButton* Adapter = nullptr;
  TSpeedButton* SpeedButton11 = nullptr;
  TSpeedButton* Internet = nullptr;
  TSpeedButton* SpeedButton2 = nullptr;
  TSpeedButton* SpeedButton8 = nullptr;
  TSpeedButton* SpeedButton7 = nullptr;
  TSpeedButton* adv_reload = nullptr;
  TSpeedButton* adv_savedata = nullptr;
  TSpeedButton* SpeedButton14 = nullptr;
  QLineEdit* Server = nullptr;
  QLabel* Label6 = nullptr;
  QLineEdit* Dev = nullptr;
  QWidget* ConnectDev = nullptr;
  QWidget* DisConnectDev = nullptr;
  QWidget* adv_st_meth = nullptr;
  QWidget* BitBtn6 = nullptr;
  QWidget* BitBtn2 = nullptr;
  QWidget* BitBtn3 = nullptr;
  QWidget* BitBtn5 = nullptr;
  QWidget* ModemSearch = nullptr;
  QGroupBox* GroupBoxModem = nullptr;
  QLineEdit* ModemInitString = nullptr;
  QLineEdit* comment = nullptr;
  TSpeedButton* AddModemName = nullptr;
  TSpeedButton* DelModemName = nullptr;
  QListWidget* PhoneListBox = nullptr;
  TSpeedButton* BeginModem = nullptr;
  TSpeedButton* SpeedButton10 = nullptr;
  TSpeedButton* EndModem = nullptr;
  QComboBox* ComboBox1 = nullptr;
  TSpeedButton* SpeedButton12 = nullptr;
  TSpeedButton* SpeedButton13 = nullptr;
  QLineEdit* PathLog = nullptr;
  QLineEdit* TimeRepeat = nullptr;
  QCheckBox* SaveToFile = nullptr;
  QComboBox* adv_viewt = nullptr;
  QComboBox* adv_viewp = nullptr;
  QComboBox* adv_langv = nullptr;
  QComboBox* adv_typefm = nullptr;
  QComboBox* adv_savelogQmin = nullptr;
  // Mode check boxes by bit number (bit 5, 0x20, has none).
  std::array<QCheckBox*, 16> ModeBox{};

  // A control, menu item or page by its name (nullptr when none).
  QObject* Named(const char* name) const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void CreateControls();
  void CreateMenu();
  void WireHandlers();
  void ApplyCaptionSet(int language);
  void ShowSettingsError(const std::string& what);
  bool SerialOpen() const;
  void ReleaseBeginModem();
  // The start of a serial kind: gateway buttons off, port box on.
  void SerialKindStart();
  void LogPortNotOpen(bool select);
  // Sends a Hayes command line on the serial port (never the gateway); a
  // port that refuses (closed) is logged.
  void SendModemCommand(const std::string& line);
  bool shown_ = false;
};

// The window's fixed caption.
extern const char* const kWindowCaption;

}  // namespace setupdesk
