#pragma once
// TUserForm: the configurator's one window. Every screen is a page or panel
// of it, and the configurator's parts share its fields. This header holds
// the controls and fields; the behaviour is split by role:
//   UserForm.cpp            the window's frame (tool bar, pages, log), the menu;
//                           each page's controls are made in the page's file
//   UserFormInstallPage.cpp, UserFormAdminPage.cpp, UserFormInfoPage.cpp
//                           the installation, administrator and additional
//                           pages' controls
//   UserFormStartup.cpp     FormShow / FormClose, the settings files
//   UserFormLanguage.cpp    the caption sets, menus, about box, mode captions
//   UserFormConnection.cpp  the connection kinds, port change, gateway road
//   UserFormModem.cpp       the modem console and the telephone list
//   UserFormSettings.cpp    mode boxes, module switches, presets, passwords,
//                           the clock correction and the one-second tick
//   UserFormGas.cpp         the composition grid, AGA8-92DC block, calorific
//                           values and the method list
//   UserFormGasTools.cpp    fraction conversion, verification presets,
//                           pressure converter, gas-property sets
//   UserFormCollection.cpp  the collection's start, stop and poll timer, the
//                           data file's name, the current-values file viewer
//   UserFormRangeChecks.cpp the parameter edits' range checks on leaving an
//                           edit, and the two forms of the pulse weight
//   UserFormWriteRequest.cpp the write button's checks and the start of a
//                           write, the upload's tick and
//                           the buttons that only start a step
//   UserFormReports.cpp     the configuration report into the report pane,
//                           the edit-log texts, the two panes' commands
//   UserFormDisplay.cpp     the parameter controls loaded from the blocks of
//                           a finished read (both firmware generations)
//
// Operator messages go to the log list adv_comment: the date and time, then
// the message (which begins with a blank) in the window's Language; no line
// for a language other than 0, 1, 2. The list keeps the newest kLogLines
// lines, so a collection left running for weeks does not fill the memory.
#include <QMainWindow>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "link/protocol/SIDDevice.h"
#include "link/protocol/ZerEdeQZ_K47.h"
#include "platform/IniFile.h"
#include "platform/Timer.h"
#include "setupdesk/collect/CurrentValuesFile.h"
#include "setupdesk/exchange/CorrectorImages.h"
#include "setupdesk/exchange/NewTCPCom.h"
#include "setupdesk/exchange/Text3.h"
#include "setupdesk/forms/ReportEdit.h"
#include "setupdesk/gas/Aga8Block.h"
#include "setupdesk/gas/Aga8Engine.h"
#include "setupdesk/sequencer/Sequencer.h"
#include "setupdesk/sequencer/SequencerState.h"
#include "setupdesk/sequencer/WriteChecks.h"

class QAction;
class QColor;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QTableWidget;
class QVBoxLayout;
class TEditDigital;
namespace components {
class TWrappingTabBar;
}
namespace forms {
class TChart;
}

namespace setupdesk {

class TSpeedButton;
class TLabeledEdit;
class TFormExchangeView;
class TPageFlow;

// The sequencer's state (ExchangeStep, Language, ModuleIndex, BusModule,
// DeviceIdentity, DeviceDataRead, DeviceClock, CorrectedClock,
// AccessPassword, the corrector images Blocks) are fields of the window.
class TUserForm : public QMainWindow, public sequencer::TSequencerState {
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
  // The telephone list's path (in the folder the program runs in).
  static std::string PhoneListPath();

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
  // The report at the end of a 4.xx read, by language: it takes ModuleIndex
  // as the module the read read (ModuleRead). The language menus and the
  // short/full commands rebuild it through ShowReport instead.
  std::function<void()> ViewMemoEN, ViewMemoRU, ViewMemoUA;
  // The report of the older firmware's block, by language (appended to the pane).
  std::function<void()> ViewMemoENV3xx, ViewMemoRUV3xx, ViewMemoUAV3xx;
  // The read button's action (the sequencer's read entry; a test may
  // replace it).
  std::function<void()> adv_reloadClick;
  // Clears the pane and writes the older firmware's report in `language`.
  void ShowReportV3xx(int language);
  // A language switch's rebuild of the report of what was read.
  void RebuildReport();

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
  void SuperviseGateway();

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

  // --- mode boxes and setting controls ---
  void adv_bit0x2Click() { ModeCaption(0); }
  void adv_bit0x4Click() { ModeCaption(1); }
  void adv_bit0x8Click() { ModeCaption(2); }
  void adv_bit0x10Click() { ModeCaption(3); }
  void adv_bit0x40Click() { ModeCaption(4); }
  void adv_bit0x80Click() { ModeCaption(5); }
  void adv_bit0x100Click() { ModeCaption(6); }
  void adv_bit0x200Click() { ModeCaption(7); }
  void adv_bit0x400Click() { ModeCaption(8); }
  void adv_bit0x800Click() { ModeCaption(9); }
  void adv_bit0x4000Click() { ModeCaption(10); }
  void adv_bit0x8000Click() { ModeCaption(11); }
  void adv_typefmChange();
  void adv_viewtChange();
  void adv_viewpChange();
  void adv_savelogQminChange();
  void adv_set_vkChange();
  void adv_set_vkKeyUp() { adv_set_vkChange(); }
  void adv_set_vkExit();
  void adv_set_vwExit();
  void adv_set_vcExit();
  void adv_userpasswordExit();
  void adv_adminpasswdExit();
  void adv_exeClick();
  void TrackBar1Change();
  void adv_cort_buttomClick();
  // Clocks, the collection's progress, the gateway supervision.
  void Timer1Timer();

  // --- parameter range checks ---
  // Each checks its edit when the edit loses the focus, and all run again
  // on a write request: an accepted entry is coloured against the device
  // value, a refused one gets the device value back and counts in InputError.
  void adv_roExit();
  void adv_xaExit();
  void adv_xyExit();
  void adv_taExit();
  void adv_paExit();
  void adv_pminExit();
  void adv_pmaxExit();
  void adv_tminExit();
  void adv_tmaxExit();
  void adv_contractExit();
  void adv_cycleExit();
  void adv_cimpExit();
  void adv_cimp2Exit();
  void adv_qminExit();
  void adv_qmaxExit();
  void TimeQStopExit();
  void TimeAntiContactExit();
  // Pulses per m3 (item 0) or m3 per pulse (item 1): which edit is open.
  void TypeCimpChange();
  // Refused entries since the last write request.
  uint32_t InputError = 0;

  // --- the settings-write request ---
  // The write button: every check of the form, then the write of the
  // corrector's firmware generation (or the adapter's record).
  void adv_savedataClick();
  // The upload's elapsed seconds.
  void Timer2Timer();
  void adv_seve_strClick();
  void BitBtn8Click();
  void LoadLogInfoClick();
  void BitBtn9Click();

  // --- gas composition and AGA8-92DC ---
  // Key handlers of the grid; key 0 means swallowed.
  void StringGrid1KeyPress(QChar& key);
  void StringGrid1KeyDown() { StringGrid1Exit(); }
  void StringGrid1Exit();
  void BitBtn1Click();
  void B302Click();
  void adv_methodChange();
  void VievHminmaxClick();

  // --- gas utilities ---
  void RadioButton1Click();
  void RadioButton2Click();
  void ConvertRtoX();
  void ConvertXtoR();
  void adv_st_methClick();
  void ListBox3Click();
  void SpeedButton9Click();
  void ConvCtoKClick();
  void BitBtn7Click();
  void TypeInChange() { BitBtn7Click(); }
  void TypeOutChange() { BitBtn7Click(); }
  void SpeedButton1Click();

  // --- current-values collection ---
  void StartClick();
  void StopClick();
  void TimerRepeatInfoTimer();
  void SpeedButton15Click();
  void loadfileClick();
  void BitBtn4Click() { loadfileClick(); }
  void FileViewTimer();
  void ShowTXT();
  // Shows both channels of the current-values block and appends the
  // selected channel's record to the data file.
  void ViewCurrentDataRepeat();
  // The alarm states of the values shown last, in `language`.
  void ShowChannelAlarms(int language);
  void ShowChannelValues(int language);
  // The clock correction's button: the last shift and its unit.
  void ShowClockShift(int language);
  std::string ClockShiftShown = "0";
  void BitBtn14Click();

  // --- parameter display after a read ---
  // Firmware 4.xx: every parameter control of the selected module from the
  // settings and live-value blocks, the report, the mode boxes, the module
  // buttons; marks the data as read.
  void ViewCurrentData();
  // Firmware 0701: the controls from its one block; the settings it lacks
  // are disabled.
  void ViewCurrentDataV3xx();
  // The controls the older firmware's display disabled that were enabled
  // before it; a newer corrector's display enables them again.
  std::vector<std::string> DisabledForV3xx;
  // What the display put into each setting's edit (its text) and list (its
  // item) after the last read. A setting whose control still shows it is
  // one the operator left alone: no range check rewrites it and no write
  // sends it, since the shown value is rounded or converted (decimals,
  // Celsius, the filter frequency) and would change the corrector's own.
  std::map<std::string, std::string> ShownSettings;
  // Takes every setting control's present text or item as shown.
  void RememberShownSettings();
  // A written setting: what its control shows now stands as shown.
  void KeepShownSetting(const std::string& name);
  // Whether the control still shows what the display put into it (false
  // for one the display never filled).
  bool SettingUntouched(const std::string& name) const;

  // --- reports and the report panes ---
  // The 4.xx configuration report of `language` from the blocks as they
  // stand (none for a language outside 0..2): the log line, the pane, then
  // the read button released, TimeQStop filled and the gauge hidden.
  void ShowReport(int language);
  static int SearchCounter1(int module);
  static int SearchCounter2();
  // The edit-log texts in Language.
  std::string adv_CommentEditLog(uint8_t code) const;
  std::string adv_DATAEditLog(uint8_t code, uint32_t value) const;
  void adv_printClick();
  void adv_save_to_fileClick();
  void adv_fontClick();
  void ShortView_menuClick();
  void FullView_menuClick();
  void Print1MLClick();
  void Save1MLClick();
  void Font1MLClick();
  void ClearLogInfoTextClick();

  // Adds a log line in Language (after the date and time) and selects it.
  void Log(const Text3& text, const std::string& tail = std::string(), bool select = true);
  // The caption the operator sees beside a control (its page's caption, its
  // "_text" label or its own label, or what messages call a field shown
  // without one), in the window's language; the name itself when it has none.
  std::string CaptionOf(const std::string& control) const;
  // The same text in every language.
  void LogSame(const std::string& text, bool select = true);
  // Lines the log list keeps: the oldest go as new ones come.
  static constexpr int kLogLines = 2000;
  void SelectLastLogLine();

  // --- fields shared by the configurator's parts ---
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
  // The exchange with the corrector: its view of this window and the
  // sequencer (src/setupdesk/sequencer). Entry points set ExchangeStep and
  // call Transf, which is the sequencer's (a test may replace it).
  std::unique_ptr<TFormExchangeView> ExchangeView;
  std::unique_ptr<sequencer::TSequencer> Sequencer;
  std::function<void()> Transf;
  void SpeedButton7Click();
  void SelectDev1Click();
  void SelectDev2Click();
  // The calorific values shown last, MJ/m3 (not a number when the entries
  // give none).
  double Hmin = 0;
  double Hmax = 0;
  uint32_t UploadSeconds = 0;     // seconds of the calculation-module upload
  // The module whose edits and alarm dates the last read read (-1: no read
  // yet); the report describes this module even after a module switch.
  int ModuleRead = -1;
  uint16_t ShortReport = 0;       // 1: the report without its full sections
  bool CollectionRunning = false;  // the periodic collection of current values
  bool BaselineTaken[2] = {};      // per channel: the volumes' baseline is taken
  double Baseline[2][5] = {};      // per channel: Vw, Vs, Vc, Aw, Ac at the baseline
  uint32_t DisplayCounter = 0;     // displays since the program started
  SModuleTotals_K47 ShownTotals[2] = {};  // the channels' totals the collection page shows
  SModuleState_K47 ShownState[2] = {};    // and their states
  double ShownBaseline[2][5] = {};        // the baselines their increases were shown against
  bool ShownFirst = false;                // shown as the first display (no increase)
  double ChartPoints[2] = {};      // x of each channel's next chart point
  // The current-values file viewer: its file, the record read last and its number.
  CurrentValuesReader Viewer;
  SCurrentValuesRec ViewerRecord{};
  uint32_t ViewerCounter = 0;
  // The AGA8-92DC engine and the block the last calculation built (valid
  // only while AGA8BlockReady).
  Aga8Engine AGA8;
  SAGA8Block_K47 AGA8Block{};
  bool AGA8BlockReady = false;
  std::unique_ptr<platform::TIniFile> SettingsIni;
  // Why the telephone list could not be read at the start (0: it could, or
  // there is none): said then, and not written over at the close.
  int phoneListReadError_ = 0;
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
  platform::TTimer TimerRepeatInfo{30000, false};
  platform::TTimer FileView{10, false};
  platform::TTimer Timer2{1000, false};
  // Where the calculation-module files lie ("": the program's folder).
  std::string ModuleFolder;
  // How often the port change handler ran (the start-up runs it once).
  int PortChanges = 0;

  // --- controls ---
  QTabWidget* PageControl1 = nullptr;
  // The page control's tabs, in as many rows as the width needs.
  components::TWrappingTabBar* PageTabs = nullptr;
  // The report pane: the reports write it through its ReportPane side.
  TReportEdit* adv_AllDataText = nullptr;
  // The 60-second log pane on the page TabSheet1, whose tab is hidden.
  TReportEdit* LogInfoText = nullptr;
  // The font dialog's font, shared by both panes' font commands.
  QFont FontDialogFont;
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
  QListWidget* LogDev1 = nullptr;
  QListWidget* LogDev2 = nullptr;
  QLabel* StatLabel[2][3] = {};  // per channel: pressure, temperature, flow (StatP, StatT, StatQ)
  QCheckBox* ViewCH1 = nullptr;
  QCheckBox* ViewCH2 = nullptr;
  forms::TChart* Chart1 = nullptr;
  TSpeedButton* Start = nullptr;
  TSpeedButton* Stop = nullptr;
  QSlider* TrackBar1 = nullptr;
  QPushButton* adv_cort_buttom = nullptr;
  QLabel* adv_new_time = nullptr;
  QLabel* adv_ch_time = nullptr;
  TEditDigital* adv_set_vk = nullptr;
  TEditDigital* adv_set_vw = nullptr;
  TEditDigital* adv_set_vc = nullptr;
  TEditDigital* adv_userpassword = nullptr;
  TEditDigital* adv_adminpasswd = nullptr;
  QCheckBox* adv_exe = nullptr;
  QProgressBar* ProgressBarTimeRepeat = nullptr;
  QWidget* Panel2 = nullptr;
  TEditDigital* Ed301 = nullptr;
  QPushButton* B302 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QComboBox* adv_method = nullptr;
  TEditDigital* adv_ro = nullptr;
  TEditDigital* adv_xa = nullptr;
  TEditDigital* adv_xy = nullptr;
  QLineEdit* HminView = nullptr;
  QLineEdit* HmaxView = nullptr;
  QCheckBox* LoadMethod = nullptr;
  QRadioButton* RadioButton1 = nullptr;
  QRadioButton* RadioButton2 = nullptr;
  QLabel* L1 = nullptr;
  QListWidget* ListBox3 = nullptr;
  TEditDigital* adv_test_t = nullptr;
  TEditDigital* adv_test_p = nullptr;
  TEditDigital* adv_test_v = nullptr;
  TEditDigital* adv_test_v_etalon = nullptr;
  QComboBox* TypeIn = nullptr;
  QComboBox* TypeOut = nullptr;
  QLineEdit* InData = nullptr;
  QLineEdit* OutData = nullptr;
  QLineEdit* CommentSet = nullptr;

  // A control, menu item or page by its name (nullptr when none).
  QObject* Named(const char* name) const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // The window's controls: the tool bar, the connection panel, the pages
  // (each made by its own function in the page's own file) and the log.
  void CreateControls();
  void CreateToolBar(QWidget* central, QVBoxLayout* column);
  void CreateConnectionPanel(QWidget* central, QVBoxLayout* column);  // UserFormConnection.cpp
  void CreateMainPage(QWidget* page, QWidget* central);                // UserFormReports.cpp
  void CreateConsolePage(QWidget* page);                               // UserFormModem.cpp
  void CreateCollectionPage(TPageFlow& flow);                          // UserFormCollection.cpp
  void CreateInstallPage(TPageFlow& flow);                             // UserFormInstallPage.cpp
  void CreateAdminPage(TPageFlow& flow);                               // UserFormAdminPage.cpp
  void CreateInfoPage(TPageFlow& flow);                                // UserFormInfoPage.cpp
  void CreateCheckPage(TPageFlow& flow);                               // UserFormGasTools.cpp
  // The composition panel of the installation page.
  void CreateGasControls(QWidget* installPage);
  // The controls the module upload reports into (its gauge, the control sum
  // read back).
  void CreateWriteControls(QWidget* installPage);
  void WireSettingHandlers();
  void WireGasHandlers();
  void WireCollectionHandlers();
  void WireRangeChecks();
  void WireWriteRequest();
  // The range check of one parameter edit, by the edit's name.
  void RunRangeCheck(const char* control);
  void CreateCollectionControls();
  void CreateReportControls(QWidget* mainPage);
  void WireReportHandlers();
  void PrintPaneOf(bool report);
  void SavePaneOf(bool report);
  void FontOfPane(TReportEdit* pane);
  std::string SaveDialogTitle_;  // the save dialog's title, kept for another language
  // The grid's key and focus events; true when the event is swallowed.
  bool GridEventFilter(QObject* watched, QEvent* event);
  // A module switch's colour: black when the choice matches the flag bit.
  void ModuleSwitchColour(QComboBox* box, uint16_t bit, const QColor& differs);
  // A preset volume's check.
  void CheckPresetVolume(TEditDigital* edit);
  void CheckPassword(TEditDigital* edit);
  // The fraction conversion of the grid (to mole or to volume fractions).
  void ConvertFractions(bool toMole);
  // Logs a number that does not convert.
  void LogBadNumber(const std::string& what, const std::string& text);
  // Logs a fraction of grid row 1..18 that does not convert, naming the gas.
  void LogBadFraction(int row, const std::string& text);
  // Logs an entry refused for its value, naming the field by its caption and,
  // when given, the values it takes ("0 .. 99999999").
  void LogRefusedEntry(const std::string& control, const std::string& typed, const std::string& range = std::string());
  // The fields the write `kind` would read checked before it starts: each
  // refused one logged by its caption; true when all can go.
  bool WriteFieldsSendable(WriteKind kind);
  void CreateMenu();
  void WireHandlers();
  void ApplyCaptionSet(int language);
  // A list's items replaced by `items`, the selected position kept.
  static void ReplaceItems(QComboBox* list, const QStringList& items);
  // The pressure converter's unit lists in `language`.
  void ShowPressureUnits(int language);
  void ShowSettingsError(const std::string& what);
  // The start, by what it reads: the panes, log and gas grid as a start
  // finds them; the settings file that exists (its read error, 0 when read),
  // or the one a first start creates (its write error); the window's place
  // and the connection from the settings; the example gas set.
  void ResetStartState();
  int ReadSettingsFile(const std::string& path);
  int CreateSettingsFile(const std::string& path);
  void PlaceWindow(const platform::TIniFile& ini);
  void ReadConnectionSettings(const platform::TIniFile& ini);
  void CreateExampleGasSet();
  // "<the settings file was not read> (<why>): <path>" in the window's language.
  std::string SettingsNotReadText(const std::string& path, int error) const;
  bool SerialOpen() const;
  // Opens the serial port as chosen (its speed, its lines): true when open.
  bool OpenSerialPort();
  // The network address as typed: one the frame cannot carry is said,
  // naming the field, and the field shows the address used last again.
  void NetAddressTyped();
  // Closes and opens it again (a collection's lost line): true when open.
  bool ReopenSerialPort();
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
