#pragma once
// Device settings dialog: which archives a poll reads, what the tree shows
// beside the device, the operator's comment and the answer time-out of the
// reads, for the device or corrector network selected in the tree. Accept
// writes them into the record's registry file (DeviceReestr.ini of a device,
// K47Reestr.ini of a corrector network) and the comment also into the
// ModuleReestr.ini of a selected module.
#include <memory>

#include "netdesk/TDeskDialog.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class TK47NetWork;
class TR80M_DataDevice;
class TR80M_DataModule;

namespace platform { class TIniFile; }

namespace netdesk {

class TFSetupDevice : public TDeskDialog {
 public:
  explicit TFSetupDevice(QWidget* parent = nullptr);
  ~TFSetupDevice() override;

  void FormShow() override;
  void ApplyLanguage();
  // Loads the controls from the selected records.
  void LoadControls();
  void Button1Click();  // Accept: writes, the dialog stays open
  void Button2Click();  // Close

  QListWidget* CheckListReadLog;   // 7 items: ReadInfo .. ReadLogMonth
  QListWidget* CheckListViewUser;  // 3 items: ViewUserComment, ViewDataRead, ViewNameK47
  QLabel* LStrInitModem;
  QLineEdit* StrInitModem;         // shown only
  QLabel* LStrComPort;
  QLineEdit* StrComPort;           // shown only
  QLabel* LUserNameComment;
  QLineEdit* UserNameComment;
  QLabel* LLabeledEdit1;
  QLineEdit* LabeledEdit1;         // answer time-out, ms
  QToolButton* CommentInfo;        // disabled, no action
  QPushButton* Button1;
  QPushButton* Button2;

  // Set by the main window before each showing. The selected record is
  // either a device record or a corrector-network record: at most one of
  // SelectedDevice and SelectedNetwork is set.
  TR80M_DataDevice* SelectedDevice = nullptr;
  TK47NetWork* SelectedNetwork = nullptr;
  TR80M_DataModule* SelectedModule = nullptr;

  // The record's and the module's file, replaced at every Accept.
  std::unique_ptr<platform::TIniFile> RecordIni;
  std::unique_ptr<platform::TIniFile> ModuleIni;

 private:
  bool Ticked(QListWidget* list, int index) const;
  void Tick(QListWidget* list, int index, bool on);
};

}  // namespace netdesk
