// The main window's device scan, tree, group filter and the dialogs that
// change the device folders.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QAction>
#include <QApplication>
#include <QStyle>

#include <unistd.h>

#include "netdesk/DeviceFolders.h"
#include "netdesk/ModuleCount.h"
#include "netdesk/NetDeskSettings.h"
#include "netdesk/NetDeskTexts.h"
#include "netdesk/TFGrups.h"
#include "netdesk/TFR80K47MMain.h"
#include "platform/FileAside.h"
#include "platform/FileAsideReport.h"
#include "platform/FileErrorReason.h"
#include "platform/IniFile.h"
#include "platform/LazyStandardIcon.h"
#include "platform/Paths.h"
#include "platform/TextUtil.h"
#include "registry/K47NetWork.h"
#include "registry/Langvige.h"
#include "registry/R80M_DataDevice.h"
#include "registry/R80M_DataModule.h"
#include "registry/RegistryFiles.h"

namespace netdesk {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
constexpr int kKindRole = Qt::UserRole;
constexpr int kObjectRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;

void SetNodeObject(QTreeWidgetItem* node, TNodeKind kind, void* object) {
  node->setData(0, kKindRole, int(kind));
  node->setData(0, kObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(object)));
}
// The tree's images: 0 the root, 1 a direct link, 2 a modem, 3 IrDA.
QIcon ImageList1(int index) {
  static const QStyle::StandardPixmap kImages[] = {QStyle::SP_DirIcon, QStyle::SP_ComputerIcon,
                                                   QStyle::SP_DriveNetIcon, QStyle::SP_DriveFDIcon};
  return platform::LazyStandardIcon(kImages[index & 3]);
}

// A folder not read, as the scan names it: "<folder> (<file>: <why>)".
std::string UnreadFolderText(const std::string& folder, const std::string& file, int error, int language) {
  return folder + " (" + file.substr(file.find_last_of('/') + 1) + ": " + platform::FileErrorReason(error, language) +
         ")";
}

template <class T>
T* NodeObject(const QTreeWidgetItem* node) {
  return reinterpret_cast<T*>(node->data(0, kObjectRole).value<quintptr>());
}
}  // namespace

int TFR80K47MMain::NodeImage(const QTreeWidgetItem* node) {
  return node ? node->data(0, kImageRole).toInt() : 0;
}

TNodeKind TFR80K47MMain::NodeKind(const QTreeWidgetItem* node) {
  return node ? static_cast<TNodeKind>(node->data(0, kKindRole).toInt()) : nkNone;
}

void TFR80K47MMain::ScanDatabase(const std::string& database, int& i, TScanResult& result,
                                 std::vector<std::string>& taken) {
  const TNetDeskSettings& s = Settings();
  for (const std::string& folder : ListDeviceFolders(database)) {
    if (i >= kNetworkSlots) {
      // Both arrays are bounded; what does not fit is listed, not read.
      result.Beyond.push_back(folder);
      continue;
    }
    // A registry file that cannot be read is no record of another kind:
    // the folder is left out and named with why.
    if (const registry::TRecordFault fault = registry::RecordReadFault(folder); fault.Error) {
      result.Unread.push_back(UnreadFolderText(folder, fault.Path, fault.Error, s.Language));
      if (result.FirstUnreadable.empty()) result.FirstUnreadable = result.Unread.back();
      continue;
    }
    std::unique_ptr<TR80M_DataDevice> device;
    std::unique_ptr<TK47NetWork> network;
    try {
      device = std::make_unique<TR80M_DataDevice>(database, folder, s.PathLib, LStatus, ShowDataArhive);
      network = std::make_unique<TK47NetWork>(folder, Catalogue.get(), LStatus, s.PathLib);
    } catch (const std::exception&) {
      result.Unread.push_back(folder);
      continue;
    }
    if (network->TypeDevice != Catalogue->GetMes(7)) {
      // A type that is not a number is a damaged file, as any malformed
      // number is: the folder is left out and named, never shown as some
      // other instrument whose library an update would look for.
      long long type = 0;
      if (!platform::ParseInt(network->TypeDevice, &type) || type < 0 || type > 0xFFFF) {
        result.Unread.push_back(folder);
        continue;
      }
      device->TypeDevice = static_cast<std::uint16_t>(type);
      device->SerialText = network->SerialDevice;
    }
    // A module file that cannot be read names no type: the module is shown
    // without one, and said.
    for (const TR80M_DataModule* m : device->Modules)
      if (m && m->ReadFault())
        result.ModulesUnread.push_back(UnreadFolderText(m->ModuleFolder, m->IniFile->FileName(), m->ReadFault(), s.Language));
    Devices[i] = device.get();
    Networks[i] = network.get();
    deviceRecords_.push_back(std::move(device));
    networkRecords_.push_back(std::move(network));
    taken.push_back(folder);
    ++i;
  }
}

std::string ScanListFilePath() {
  return platform::JoinPath(platform::ProgramFolder(), kScanListFileName);
}

void TFR80K47MMain::ReportScan(const TScanResult& result) {
  scanNotice_.clear();
  const std::string list = ScanListFilePath();
  if (result.Beyond.empty() && result.Unread.empty() && result.ModulesUnread.empty()) {
    ::unlink(list.c_str());
    return;
  }
  // The status says how many, in one line; the file beside the settings
  // names every folder, however many there are.
  std::string text, counts;
  auto add = [&](const TTextTriple& title, const std::vector<std::string>& folders) {
    if (folders.empty()) return;
    const std::string heading = Tr(title) + std::to_string(folders.size());
    counts += (counts.empty() ? "" : "; ") + heading;
    // The first folder not read for a file that could not be read shows in
    // the line too, with why.
    if (&folders == &result.Unread && !result.FirstUnreadable.empty()) counts += ", " + result.FirstUnreadable;
    if (&folders == &result.ModulesUnread) counts += ", " + folders.front();
    text += heading + "\n";
    for (const std::string& f : folders) text += f + "\n";
  };
  add(txt::TooManyFolders, result.Beyond);
  add(txt::FolderSkipped, result.Unread);
  add(txt::ModuleFilesUnread, result.ModulesUnread);
  scanNotice_ = counts;
  // The list of an earlier scan that found the same is left as it stands.
  std::string standing;
  const bool listed = platform::ReadWholeFile(list, &standing) && standing == text;
  if (listed || platform::WriteFileAside(list, text)) scanNotice_ += " (" + Tr(txt::ScanList) + list + ")";
  ShowStatus(scanNotice_);
}

int TFR80K47MMain::ScanDevices() {
  const TNetDeskSettings& s = Settings();
  int i = 0;
  TScanResult result;
  TFGrups::TScannedFolders taken;
  ScanDatabase(s.PathBazaNet, i, result, taken.Net);
  if (s.PathBazaLoger != s.PathBazaNet) ScanDatabase(s.PathBazaLoger, i, result, taken.Loger);
  ReportScan(result);
  FGrups->NetFolder = s.PathBazaNet;
  FGrups->LogerFolder = s.PathBazaLoger;
  FGrups->Scanned = std::move(taken);
  // A groups file that cannot be read or written is said in the status line
  // (a start or rescan waits on no box).
  if (const std::string why = FGrups->RebuildGroupsFileNotice(); !why.empty()) {
    scanNotice_ = (scanNotice_.empty() ? "" : scanNotice_ + "; ") + why;
    ShowStatus(scanNotice_);
  }
  return i;
}

void TFR80K47MMain::RescanAndFill() {
  {
    platform::TIniReadPass pass;  // each registry file once, as at start
    DeviceCount = ScanDevices();
  }
  FillTree();
}

void TFR80K47MMain::OpenGroupsIni() {
  const std::string path = GroupsFilePath(Settings().PathBazaNet);
  // Reopened when the network database has moved (settings reset).
  if (!GroupsIni || GroupsIni->FileName() != path) GroupsIni = std::make_unique<platform::TIniFile>(path);
}

std::string TFR80K47MMain::ShownGroupSection() const {
  const platform::TTextForm form = GroupsIni ? GroupsIni->Text().Form() : platform::TTextForm{};
  return platform::TIniFile::CleanSection(CBGrups1->currentText().toStdString(), form);
}

bool TFR80K47MMain::InShownGroup(const std::string& serialText) const {
  if (!GroupsIni) return false;
  return GroupsIni->ValueExists(ShownGroupSection(), platform::TIniFile::CleanKey(serialText));
}

bool TFR80K47MMain::ReadGroupNames() {
  OpenGroupsIni();
  const int error = GroupsIni->ReadError();
  if (error) {
    // The operator's groups are still in the file: the list keeps what it
    // shows, and why they cannot be chosen now is said.
    const std::string why = TFGrups::GroupsUnreadText(GroupsIni->FileName(), error);
    if (scanNotice_.find(why) == std::string::npos) scanNotice_ = (scanNotice_.empty() ? "" : scanNotice_ + "; ") + why;
    ShowStatus(scanNotice_);
    return false;
  }
  if (!platform::FileExists(GroupsIni->FileName())) return false;
  QSignalBlocker block(CBGrups1);
  CBGrups1->clear();
  for (const std::string& name : GroupsIni->ReadSections()) CBGrups1->addItem(Q(name));
  return true;
}

void TFR80K47MMain::LoadGroupNames() {
  QSignalBlocker block(CBGrups1);
  CBGrups1->clear();
  ReadGroupNames();
  CBGrups1->setCurrentIndex(CBGrups1->count() > 0 ? 0 : -1);
  CBGrups1->setEditText(Q(Tr(txt::All)));
  GroupFilter = 0;
}

namespace {
// What follows a node's serial number: the last read's date in brackets, the
// operator's comment and the firm's name, each where the record asks for it.
std::string NodeDetails(int viewDate, const std::string& date, int viewComment, const std::string& comment,
                        int viewFirm, const std::string& firm) {
  std::string text = viewDate != 0 ? "[" + date + "]" : "";
  text += " ";
  if (viewComment != 0) text += comment;
  text += " ";
  if (viewFirm != 0) text += firm;
  return text;
}

// What a data library writes into the registry file as its read ends.
template <class Record>
void ReloadReadResult(Record& record, const char* file) {
  platform::TIniFile ini(platform::JoinPath(record.DeviceFolder, file));
  record.UserDateRead = ini.ReadString(registry::kSectionDeviceInfo, "UserDateRead", record.UserDateRead);
  record.NameFirm = ini.ReadString(registry::kSectionDeviceInfo, "NameFirm", record.NameFirm);
}
}  // namespace

namespace {
// A device as the notices name it: its serial number, or its folder's name
// when the file gives none.
std::string DeviceName(const TR80M_DataDevice& d) {
  if (!d.SerialText.empty()) return d.SerialText;
  const size_t slash = d.DeviceFolder.find_last_of('/');
  return slash == std::string::npos ? d.DeviceFolder : d.DeviceFolder.substr(slash + 1);
}
}  // namespace

std::string TFR80K47MMain::DeviceNodeText(const TR80M_DataDevice& d) {
  const bool meter = d.TypeDevice == 0x1000 || d.TypeDevice == 0x1400;
  return (meter ? Tr(txt::DeviceR80) : Tr(txt::K47)) + d.SerialText + " " + (d.Loger ? "(K47A) " : "") +
         NodeDetails(d.ViewDataRead, d.UserDateRead, d.ViewUserComment, d.UserNameComment, d.ViewNameK47,
                     d.NameFirm);
}

std::string TFR80K47MMain::NetworkNodeText(const TK47NetWork& n) {
  return Tr(txt::K47) + n.SerialDevice + " " +
         NodeDetails(n.ViewDataRead, n.UserDateRead, n.ViewUserComment, n.UserComment, n.ViewNameK47, n.NameFirm);
}

void TFR80K47MMain::RefreshReadDates() {
  QTreeWidgetItem* root = TreeView1->topLevelItem(0);
  if (!root) return;
  for (int i = 0; i < root->childCount(); ++i) {
    QTreeWidgetItem* node = root->child(i);
    std::string text;
    bool selected = false;
    if (NodeKind(node) == nkDevice) {
      TR80M_DataDevice* d = NodeObject<TR80M_DataDevice>(node);
      ReloadReadResult(*d, registry::kDeviceFile);
      text = DeviceNodeText(*d);
      selected = SelectedDevice.Device == d;
    } else if (NodeKind(node) == nkNetwork) {
      TK47NetWork* n = NodeObject<TK47NetWork>(node);
      ReloadReadResult(*n, registry::kNetworkFile);
      text = NetworkNodeText(*n);
      selected = SelectedDevice.Network == n;
    } else {
      continue;
    }
    if (node->text(0) == Q(text)) continue;
    node->setText(0, Q(text));
    // The caption names the selected node with its text.
    if (selected && !GroupMode) setWindowTitle(Q(Tr(txt::Title) + " (" + text + ")"));
  }
}

void TFR80K47MMain::FillTree() {
  TreeView1->clear();
  // Each image is made once a fill and shared by its nodes: the style loads
  // it from its files once, when the tree first paints it.
  const QIcon images[4] = {ImageList1(0), ImageList1(1), ImageList1(2), ImageList1(3)};
  auto* root = new QTreeWidgetItem(TreeView1);
  root->setText(0, CBGrups1->currentText());
  root->setData(0, kImageRole, 0);
  root->setIcon(0, images[0]);
  // The nodes go into the tree together, the last made first, as one
  // insertion each would place them.
  QList<QTreeWidgetItem*> nodes;
  const std::string filter = Edit1->text().toStdString();
  std::vector<std::string> overCounted, unusableCounts, notShown;
  for (int j = 0; j < DeviceCount; ++j) {
    TR80M_DataDevice* d = Devices[j];
    TK47NetWork* n = Networks[j];
    if (!d || !n) continue;
    if (GroupFilter && !InShownGroup(d->SerialText)) continue;
    d->Language = Settings().Language;
    const bool network = d->TypeDevice < 0x0702;
    const std::string text = network ? NetworkNodeText(*n) : DeviceNodeText(*d);
    if (!filter.empty() && text.find(filter) == std::string::npos) continue;
    auto* node = new QTreeWidgetItem;
    node->setText(0, Q(text));
    if (network)
      SetNodeObject(node, nkNetwork, n);
    else
      SetNodeObject(node, nkDevice, d);
    const int kind = d->Modem ? 2 : d->IrDA ? 3 : 1;
    node->setData(0, kImageRole, kind);
    node->setIcon(0, images[kind]);
    nodes.prepend(node);
    if (network) continue;
    // The module count comes from the file; only the records present count,
    // and a count that cannot be used, or a folder not shown, is said.
    int records = 0;
    while (records < registry::kModuleSlots && d->Modules[records]) ++records;
    const TModuleCountCheck check = CheckModuleCount(d->AllModulesCounterText, records, d->ModuleFoldersFound);
    const std::string name = DeviceName(*d);
    if (check.CountUnusable && d->ModuleFoldersFound > 0)
      unusableCounts.push_back(name + " (AllModulesCounter=" + d->AllModulesCounterText + ")");
    if (check.CountAboveFound) overCounted.push_back(name);
    if (check.NotShown > 0) notShown.push_back(name + " (" + std::to_string(check.NotShown) + ")");
    const int count = check.Shown;
    for (int k = 0; k < count; ++k) {
      TR80M_DataModule* m = d->Modules[k];
      if (!m) break;
      std::string mtext = Tr(txt::Module) + std::to_string(k + 1) + " ";
      if (m->ReadFault())
        mtext += "(" + Tr(txt::ModuleUnread) + platform::FileErrorReason(m->ReadFault(), Settings().Language) + ")";
      if (m->ModuleType < 255) {
        mtext += Tr(txt::ModuleType) + " ";
        if (m->ModuleType == 0) mtext += "P";
        if (m->ModuleType == 1) mtext += "T";
      }
      mtext += " " + m->UserNameComment;
      m->Language = Settings().Language;
      auto* child = new QTreeWidgetItem(node);
      child->setText(0, Q(mtext));
      SetNodeObject(child, nkModule, m);
    }
  }
  root->addChildren(nodes);
  TreeView1->sortItems(0, Qt::AscendingOrder);
  // The root open, every device closed (new nodes are).
  root->setExpanded(true);
  std::string notice = scanNotice_;
  auto say = [&notice](const TTextTriple& title, const std::vector<std::string>& devices) {
    if (devices.empty()) return;
    std::string names;
    for (const std::string& s : devices) names += (names.empty() ? "" : ", ") + s;
    notice += (notice.empty() ? "" : "; ") + Tr(title) + names;
  };
  say(txt::ModuleCountUnusable, unusableCounts);
  say(txt::TooManyModules, overCounted);
  say(txt::ModulesNotShown, notShown);
  if (notice != scanNotice_) ShowStatus(notice);
}

void TFR80K47MMain::SetCommandsForNode(QTreeWidgetItem* node) {
  View1->setVisible(false);
  SBView->setEnabled(false);
  Print1->setVisible(true);
  SBPrint->setEnabled(true);
  Remove1->setVisible(false);
  UpDateBaza1->setVisible(true);
  SBUpDateBaza->setEnabled(true);
  Setup1->setVisible(false);
  SBSetup->setEnabled(false);
  SetParametrK47->setVisible(false);
  const TNodeKind kind = NodeKind(node);
  if (kind == nkDevice || kind == nkNetwork) {
    TRecordRef ref;
    if (kind == nkDevice)
      ref.Device = NodeObject<TR80M_DataDevice>(node);
    else
      ref.Network = NodeObject<TK47NetWork>(node);
    SelectedDevice = SelectedNetwork = SelectedRecord = ref;
    SelectedIsDevice = 1;
    GroupMode = 0;
    Remove1->setVisible(true);
    Setup1->setVisible(true);
    SBSetup->setEnabled(true);
    Print1->setVisible(false);
    SBPrint->setEnabled(false);
    if (ref.Device) {
      const bool offered = !ref.Device->Loger;
      UpDateBaza1->setVisible(offered);
      SBUpDateBaza->setEnabled(offered);
      for (const std::string& line : ref.Device->Notes) Memo1->appendPlainText(Q(line));
    } else {
      View1->setVisible(true);
      SBView->setEnabled(true);
      Print1->setVisible(true);
      SBPrint->setEnabled(true);
    }
  } else if (kind == nkModule) {
    TR80M_DataModule* m = NodeObject<TR80M_DataModule>(node);
    SelectedModule = m;
    SelectedIsDevice = 0;
    GroupMode = 0;
    View1->setVisible(true);
    SBView->setEnabled(true);
    Print1->setVisible(true);
    SBPrint->setEnabled(true);
    Setup1->setVisible(true);
    SBSetup->setEnabled(true);
    UpDateBaza1->setVisible(false);
    SBUpDateBaza->setEnabled(false);
    Remove1->setVisible(false);
    if (!m->Loger)
      for (const std::string& line : m->Notes) Memo1->appendPlainText(Q(line));
  }
}

void TFR80K47MMain::TreeView1MouseDown(QTreeWidgetItem* node) {
  const std::string title = Tr(txt::Title);
  Memo1->clear();
  GroupMode = 1;
  SelectedDevice.Clear();
  SelectedModule = nullptr;
  SelectedNetwork.Clear();
  SetCommandsForNode(node);
  if (node && NodeKind(node) != nkNone && !node->text(0).isEmpty())
    setWindowTitle(Q(title + " (") + node->text(0) + ")");
  else
    setWindowTitle(Q(title));
}

void TFR80K47MMain::Edit1KeyPress(int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) FillTree();
}

void TFR80K47MMain::CBGrups1Change() {
  QSignalBlocker block(CBGrups1);
  const QString text = CBGrups1->currentText();
  const int index = CBGrups1->currentIndex();
  if (ReadGroupNames()) {
    CBGrups1->setCurrentIndex(index < CBGrups1->count() ? index : -1);
    CBGrups1->setEditText(text);
    GroupFilter = text.toStdString() == Tr(txt::All) ? 0 : 1;
  } else {
    CBGrups1->setEditText(Q(Tr(txt::All)));
    GroupFilter = 0;
  }
  FillTree();
}

void TFR80K47MMain::Grups1Click() {
  FGrups->NetFolder = Settings().PathBazaNet;
  FGrups->LogerFolder = Settings().PathBazaLoger;
  FGrups->ShowModal();
  CBGrups1Change();
}

void TFR80K47MMain::NewConnect1Click() {
  // The new-connection dialog registers instruments into PathBazaNet; the
  // tree follows the folders it wrote.
  if (ShowNewConnect) ShowNewConnect();
  RescanAndFill();
}

void TFR80K47MMain::Setup1Click() {
  if (ShowSetupDevice) ShowSetupDevice();
  RescanAndFill();
}

void TFR80K47MMain::Remove1Click() {
  if (SelectedDevice.Empty()) return;
  if (ShowRemoveDevice) ShowRemoveDevice();
  RescanAndFill();
}

}  // namespace netdesk
