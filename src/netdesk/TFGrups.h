#pragma once
// The groups dialog and the groups file ZazudID.ini in the network database
// folder: three sections rebuilt from the device folders (all devices, the
// network database, the logger database, named in the current language) and
// the operator's own groups, each a copy of entries of the all-devices
// section (key: serial number, value: the registry file it came from).
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "netdesk/TDeskDialog.h"

class QComboBox;
class QListWidget;
class QPushButton;
class QSplitter;

namespace platform {
class TIniFile;
class TIniText;
}

namespace netdesk {

class TFGrups : public TDeskDialog {
 public:
  explicit TFGrups(QWidget* parent = nullptr);
  ~TFGrups() override;

  void FormShow() override;
  void ApplyLanguage();
  // The all-devices, network and logger sections from the folders, in one
  // write when they changed: 0, or the errno of the write that failed (the
  // earlier file then stays as it was). A file that cannot be read is not
  // rebuilt: its read error, nothing written.
  int RebuildGroupsFile();
  // RebuildGroupsFile, and what the operator is told when it failed (empty
  // when it did not): the file not read and why, or not written and why.
  std::string RebuildGroupsFileNotice();
  // "The file "<path>" could not be read: <reason>." and what the desk does
  // without its groups, in the windows' language.
  static std::string GroupsUnreadText(const std::string& path, int error);
  void FillLists();
  void BitBtn2Click();  // add the ticked devices to the group
  void Button1Click();  // remove ticked members, or ticked groups
  void GrupsClick();    // the left list shows the group names
  void CBGrups1Change();

  // Serial number of a device folder; folder becomes the registry file it
  // was read from. The text is made safe to stand as an ini key.
  static std::string DeviceKey(std::string& folder);

  // The groups file as the operator's change left it, in one write; a file
  // that cannot be written is said in a box, the earlier one kept.
  void WriteGroups(const platform::TIniText& text);

  // Section name the combo's text stands for (what the file can hold).
  std::string GroupName() const;

  platform::TIniFile* GroupsIniFile() const { return GroupsIni.get(); }

  QComboBox* CBGrups1;
  QListWidget* GLBGrups;   // members of the group, or the group names
  QListWidget* GLBGrups1;  // every device (keys of the all-devices section)
  QPushButton* BitBtn2;    // "<"
  QPushButton* Button1;    // ">"
  QPushButton* Grups;
  QSplitter* Splitter1;

  std::unique_ptr<platform::TIniFile> GroupsIni;
  std::unique_ptr<platform::TIniFile> DeviceIni;
  std::unique_ptr<platform::TIniFile> NetIni;
  std::string NetFolder;
  std::string LogerFolder;
  // The device folders of each database that the main window's last scan
  // holds: the rebuilt sections list these only. Unset (the dialog used on
  // its own), each database's folders are listed.
  struct TScannedFolders {
    std::vector<std::string> Net, Loger;
  };
  std::optional<TScannedFolders> Scanned;

 private:
  // Opens ZazudID.ini of NetFolder, again when NetFolder has moved.
  void OpenGroupsFile();
  // Key and registry file of each folder, read once for every section the
  // folder is written into.
  std::vector<std::pair<std::string, std::string>> FolderEntries(const std::string& database,
                                                                 const std::vector<std::string>* scanned);
};

}  // namespace netdesk
