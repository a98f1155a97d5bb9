#pragma once
// The desk's main window: the tool bar, the device tree of both databases
// with its group and text filters, the notes memo and the status label; it
// owns the sixteen port links, the device and network records of the scans
// and the desk's dialogs, and starts polls, views, prints and the zip form.
#include <QMainWindow>
#include <memory>
#include <string>

#include "components/DateTimeQZ.h"
#include "platform/Timer.h"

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

namespace platform { class TIniFile; }

namespace netdesk {

class TFR80MSetup;
class TFGrups;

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

  // Dialogs, created once with the window.
  TFR80MSetup* FR80MSetup;
  TFGrups* FGrups;

  // Members.
  unsigned char GroupMode = 1;
  int GroupIndex = 0;
  int ShowDataArhive = 0;
  unsigned char SelectedIsDevice = 0;
  std::unique_ptr<platform::TIniFile> GroupsIni;
  unsigned char GroupFilter = 0;
  unsigned char ModemConnected = 0;
  std::unique_ptr<platform::TIniFile> SettingsIni;
  int DeviceCount = 0;
  int ReadDataTimeOut = 1000;
  int ReadDataTimeOutModem = 3000;
  int Amount_of_repetitions = 5;
  std::string ModemAnswer;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildForm();
  void LoadOrAskSettings();
  bool shown_ = false;
};

}  // namespace netdesk
