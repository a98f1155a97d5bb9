#pragma once
// The desk's main window: the tool bar, the device tree of both databases
// with its group and text filters, the notes memo and the status label; it
// owns the sixteen port links, the device and network records of the scans
// and the desk's dialogs, and starts polls, views, prints and the zip form.
#include <QMainWindow>
#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "components/DateTimeQZ.h"
#include "netdesk/ModemReplyParser.h"
#include "platform/MadeOnUse.h"
#include "platform/Timer.h"
#include "registry/LibraryContracts.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFormStatus;
class QDateTime;

namespace platform { class TIniFile; }
class TK47NetWork;
class TLangvige;
class TNewDevCom;
class TR80M_DataDevice;
class TR80M_DataModule;
class TZerEdeQZ;

namespace netdesk {

class TFR80MSetup;
class TFGrups;
class TFPrint;
class TFPrintGrup;

constexpr int kDeviceSlots = 256;
constexpr int kNetworkSlots = 200;

// The folders the last scan left out, one per line under a count of each
// kind, beside the settings file.
constexpr const char* kScanListFileName = "NotShownFolders.txt";
std::string ScanListFilePath();

// A device or a corrector-network record (the tree's node objects and the
// poll's selection): at most one of the two is set.
struct TRecordRef {
  TR80M_DataDevice* Device = nullptr;
  TK47NetWork* Network = nullptr;
  bool Empty() const { return !Device && !Network; }
  void Clear() { Device = nullptr; Network = nullptr; }
};

// What a tree node carries.
enum TNodeKind : int { nkNone = 0, nkDevice = 1, nkNetwork = 2, nkModule = 3 };

class TFR80K47MMain : public QMainWindow {
 public:
  explicit TFR80K47MMain(QWidget* parent = nullptr);
  ~TFR80K47MMain() override;

  // Start-up: settings (asking for them at the first start), ports,
  // catalogue, scan and tree. Runs when the window is first shown, and again
  // after Resetting.
  void FormShow();
  void ApplyLanguage();
  void FormClose();
  void Splitter1Moved();
  void ResettingClick();

  // Device scan, tree and groups.
  int ScanDevices();
  void FillTree();
  void RescanAndFill();
  // After an update: the nodes show the read date (and firm name) the
  // libraries wrote into the registry files, without a rescan that would
  // replace the records and fold the tree.
  void RefreshReadDates();
  void TreeView1MouseDown(QTreeWidgetItem* node);
  void Edit1KeyPress(int key);
  void CBGrups1Change();
  void Grups1Click();
  void NewConnect1Click();
  void Setup1Click();
  void Remove1Click();
  // Whether a device is in the group named by CBGrups1.
  bool InShownGroup(const std::string& serialText) const;
  // The section of the group named by CBGrups1, as the groups file keeps it
  // (in its own form: a UTF-8 or UTF-16 file keeps every character).
  std::string ShownGroupSection() const;
  static TNodeKind NodeKind(const QTreeWidgetItem* node);

  // Polls.
  void UpDateBaza1Click();
  void TimerModemConnectTimer();
  void ModemReply(const uint8_t* buf, int size);
  void ZerEdeQZ6x6ModemConnect();
  void ZerEdeQZ6x6ModemDisconnect();
  void Timer3Timer();
  void GroupPollStep();
  void TimerUpdataGrupsTimer();
  // Closes the links whose line is gone while no exchange drives them (a
  // removed device is not held open); the next exchange opens them again.
  void TimerPortWatchTimer();
  // The context a library hands back: the window, and the link the desk
  // marked busy for that library's run (none for a corrector network, whose
  // library frees its link itself). One per port slot, so the report of one
  // run never frees the link another run still drives.
  struct TPollContext {
    TFR80K47MMain* Window = nullptr;
    TNewDevCom* MarkedLink = nullptr;
  };
  static void OnLibraryDone(void* context, std::uint8_t code);
  static void OnLibraryError(void* context, std::uint8_t code);
  TDllResultEvent DonePair();
  TDllResultEvent ErrorPair();

  // Library bindings.
  void View1Click();
  void Print1Click();
  void SBBreakClick();
  void SBLogerClick();
  void SetParametrK47Click();
  static void OnPrintDone(void* context, std::uint8_t code);
  static void OnPrintError(void* context, std::uint8_t code);
  // The zip file for a moment: PathBazaZip + "/" + dd_mm_yy_hh_mm_ss.zip.
  static std::string ZipFileName(const QDateTime& now);

  // The dialogs that register, change or remove device folders and the
  // corrector settings form plug in here; each hands the window's members
  // to its dialog and shows it modally. ShowConnectLoger returns true when
  // the dialog closed with OK; LogerStop then ends its transfer before the
  // rescan, and LogerFollowUp hands it the new device list after it.
  std::function<void()> ShowNewConnect;
  std::function<void()> ShowSetupDevice;
  std::function<void()> ShowRemoveDevice;
  std::function<bool()> ShowConnectLoger;
  std::function<void()> LogerStop;
  std::function<void()> LogerFollowUp;
  std::function<void()> ShowConfigK47;
  // Run at the end of ApplyLanguage (the logger dialog's caption follows the
  // window's language) and after the ports are opened at start-up (the
  // connection dialogs take OpenPortNames and Ports then).
  std::function<void()> LanguageApplied;
  std::function<void()> PortsOpened;
  // Names of the ports opened at start, offered by the connection dialogs.
  std::vector<std::string> OpenPortNames;
  // Why an enabled slot's port did not open at start (the system's error
  // number), 0 for a slot that opened or was not asked to.
  std::array<int, 16> PortOpenErrors{};

  static int NodeImage(const QTreeWidgetItem* node);

  // Where the desk's own messages and the libraries' progress show.
  void ShowStatus(const std::string& text);

  // Components.
  QWidget* Panel2;
  QToolButton* SBNewConnect;
  QToolButton* SBUpDateBaza;
  QToolButton* SBBreak;
  QToolButton* SBView;
  QToolButton* SBLoger;
  QToolButton* SBSetup;
  QToolButton* SBPrint;
  QToolButton* SBGrups;
  QComboBox* CBGrups1;
  QLineEdit* Edit1;
  QSplitter* Splitter1;
  QTreeWidget* TreeView1;
  QPlainTextEdit* Memo1;
  QLabel* LStatus;
  QMenu* PopupMenu1;
  QAction* NewConnect1;
  QAction* UpDateBaza1;
  QAction* View1;
  QAction* Setup1;
  QAction* Print1;
  QAction* Grups1;
  QAction* Remove1;
  QAction* Resetting;
  QAction* SetParametrK47;
  TFormStatus* FormStatus1;
  // Its construction sets the process-wide date and time formats.
  TDateTimeQZ DateTimeQZ1;
  platform::TTimer TimerModemConnect{10};
  platform::TTimer TimerUpdataGrups{1000};
  platform::TTimer Timer3{30000};
  platform::TTimer TimerPortWatch{1000};

  // Dialogs: the groups dialog made with the window (a start rebuilds the
  // groups file through it), the others when first used.
  platform::TMadeOnUse<TFR80MSetup> FR80MSetup{this};
  TFGrups* FGrups;
  platform::TMadeOnUse<TFPrint> FPrint{this};
  platform::TMadeOnUse<TFPrintGrup> FPrintGrup{this};

  std::array<std::unique_ptr<TNewDevCom>, 16> NewDevCom;
  std::unique_ptr<TZerEdeQZ> ZerEdeQZ6x6;

  // Members.
  unsigned char GroupMode = 1;
  int GroupIndex = 0;
  TZipSettings ZipSettings;
  int ShowDataArhive = 0;
  unsigned char SelectedIsDevice = 0;
  std::unique_ptr<platform::TIniFile> GroupsIni;
  unsigned char GroupFilter = 0;
  unsigned char ModemConnected = 0;
  std::unique_ptr<platform::TIniFile> SettingsIni;
  int DeviceCount = 0;
  std::array<TR80M_DataDevice*, kDeviceSlots> Devices{};
  TRecordRef SelectedDevice;
  TR80M_DataModule* SelectedModule = nullptr;
  std::array<TNewDevCom*, 16> Ports{};
  std::array<TK47NetWork*, kNetworkSlots> Networks{};
  std::unique_ptr<TLangvige> Catalogue;
  TRecordRef SelectedNetwork;
  TRecordRef SelectedRecord;
  int ReadDataTimeOut = 1000;
  int ReadDataTimeOutModem = 3000;
  int Amount_of_repetitions = 5;
  std::string ModemAnswer;
  // Why RizAV.ini could not be read at the last start (0: it could, or
  // there was none): the desk then shows and makes nothing of a database.
  int SettingsReadError = 0;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildForm();
  void LoadOrAskSettings();
  // One box naming the numbers of RizAV.ini and the window places the start
  // could not use.
  void SayUnusableNumbers();
  void OpenPorts();
  void LoadGroupNames();
  // The groups file's section names into the group box: true when read. A
  // file that cannot be read leaves the box's list as it is and is said in
  // the status line; a missing one leaves it too.
  bool ReadGroupNames();
  void OpenGroupsIni();
  // What a scan left out: folders past the arrays' bound, folders whose
  // registry files could not be read, and module folders whose module file
  // could not be read (the module is shown with no type, and neither viewed
  // nor printed).
  struct TScanResult {
    std::vector<std::string> Beyond, Unread, ModulesUnread;
    // The first of Unread left out for a registry file that could not be
    // read, as listed: "<folder> (<file>: <why>)".
    std::string FirstUnreadable;
  };
  // Reads the device folders of a database into the arrays from slot i on;
  // taken gets the folders read.
  void ScanDatabase(const std::string& database, int& i, TScanResult& result, std::vector<std::string>& taken);
  // One line in the status, and the full list in the scan list file (removed
  // when the scan left nothing out).
  void ReportScan(const TScanResult& result);
  void SetCommandsForNode(QTreeWidgetItem* node);
  static std::string DeviceNodeText(const TR80M_DataDevice& d);
  static std::string NetworkNodeText(const TK47NetWork& n);
  // False when nothing was started (the reason is shown).
  bool PollNetwork(TK47NetWork* network);
  bool PollDevice(TR80M_DataDevice* device);
  // True (with the reason shown) while a dial waits for its answer or a
  // library start is due.
  bool StartPending();
  void Dial(TNewDevCom* link, bool speed4800, const std::string& number);
  // A dial ended without a connection: the link is freed and a group poll
  // goes on with its next member.
  void DialFailed();
  // The port refused the dial (the device is gone): the reason is shown and
  // the dial fails.
  void DialPortError(const std::string& reason);
  // An update that could not start or whose dial failed: a box that does
  // not wait names the device (`serial`) and repeats the status line.
  void SayUpdateFailed(const std::string& serial);
  // Opens the port again when its line was lost or it did not open at
  // start; false, with the status line and the box saying why, when it
  // will not open.
  bool ReopenForUpdate(TNewDevCom& port, const std::string& serial);
  // A group member could not be updated: logged, and the group goes on.
  void MemberFailed(const TRecordRef& member);
  bool StartDeviceLibrary(TR80M_DataDevice* device, TPollContext* context);
  void ResumeGroupPoll();
  void LibraryEnded(TPollContext* context);
  // Frees a link the desk marked busy for a device library that will not run.
  void ReleaseLink(TNewDevCom* link);
  // The slot of a device's PortNumber when it can take an exchange, or null
  // (with the reason shown).
  TNewDevCom* DevicePort(TR80M_DataDevice* device);
  // Loads a library (keeping the handle in *handle when given) and finds an
  // entry point; shows the given message and returns null when either is
  // missing.
  void* BindLibrary(const std::string& path, platform::TLibHandle* handle, const char* entryName,
                    const std::string& missingEntryText, const std::string& missingLibraryText);
  // False, with a box naming the module's file and why, when that file
  // could not be read: the module is neither viewed nor printed.
  bool ModuleFileReadOrSay(const TR80M_DataModule& m);

  bool shown_ = false;
  std::string scanNotice_;  // what the last scan left out
  std::string settingsNotice_;  // the settings file not read, as the start said it
  std::string portNotice_;      // the ports the start box named as not opened
  std::vector<std::unique_ptr<TR80M_DataDevice>> deviceRecords_;  // every scan's, kept for the run
  std::vector<std::unique_ptr<TK47NetWork>> networkRecords_;
  TModemReplyParser modemParser_;
  TNewDevCom* dialLink_ = nullptr;    // the link of the dial in progress
  bool dialActive_ = false;           // a dial waits for its answer
  TPollContext windowContext_{this, nullptr};
  std::array<TPollContext, 16> slotContexts_{};
  // The record a poll started for: its library is started after the dial or
  // the short start timer, whatever the operator selects meanwhile.
  TRecordRef pollTarget_;
  TPollContext* pollContext_ = nullptr;  // the slot context of a device poll
  // A group poll was started and has not come to its end or been left.
  bool groupPollRunning_ = false;
  std::unique_ptr<std::vector<std::string>> zipMasks_;
};

}  // namespace netdesk
