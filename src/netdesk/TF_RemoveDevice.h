#pragma once
// Removal form: deletes the selected device's or corrector network's folder
// (its files and module subfolders) and the device's entries in every
// section of the groups file.
#include <memory>
#include <string>

#include "netdesk/TDeskDialog.h"

class QLabel;
class QListWidget;
class QPushButton;
class TK47NetWork;
class TR80M_DataDevice;

namespace platform { class TIniFile; }

namespace netdesk {

class TF_RemoveDevice : public TDeskDialog {
 public:
  explicit TF_RemoveDevice(QWidget* parent = nullptr);
  ~TF_RemoveDevice() override;

  void FormShow() override;
  void ApplyLanguage();
  void ShowDevice();
  void BitBtn1Click();  // delete, then close
  void BitBtn2Click();  // close

  // Deletes folder F: the files of F and of its direct subfolders that are
  // plain writable files, then each subfolder, then F. Anything that stays
  // keeps its folder; nothing is reported. Refuses (and touches nothing)
  // unless F is a real folder directly inside one of the two database
  // folders. True when F is gone.
  bool DeleteDeviceFolder(const std::string& folder);
  bool DeleteNetworkFolder(const std::string& folder);

  QLabel* Lb_Serial;
  QListWidget* ListBox1;  // hidden scratch list of section names
  QLabel* LbStatus;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;

  std::unique_ptr<platform::TIniFile> GroupsIni;  // opened on the first removal, kept
  std::string BaseFolder;                         // PathBazaNet, set before each showing
  // The selected record: a device record or a corrector-network record (at
  // most one set), as the main window's selection holds it.
  TR80M_DataDevice* SelectedDevice = nullptr;
  TK47NetWork* SelectedNetwork = nullptr;

 private:
  bool DeleteFolder(const std::string& folder);
};

}  // namespace netdesk
