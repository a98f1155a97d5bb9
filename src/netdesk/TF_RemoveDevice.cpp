#include "netdesk/TF_RemoveDevice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "netdesk/ConnectTexts.h"
#include "netdesk/DeviceFolders.h"
#include "netdesk/NetDeskSettings.h"
#include "netdesk/TFGrups.h"
#include "platform/FileAsideReport.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/SafeCall.h"
#include "registry/K47NetWork.h"
#include "registry/R80M_DataDevice.h"

namespace fs = std::filesystem;

namespace netdesk {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The plain files the original removal deleted (attribute "archive" or
// "normal"): regular files the owner may write and that are not hidden. A
// read-only or hidden file stays, and so does its folder.
bool DeletableFile(const fs::directory_entry& e) {
  std::error_code ec;
  if (!e.is_regular_file(ec) || e.is_symlink(ec)) return false;
  if (e.path().filename().string().rfind('.', 0) == 0) return false;
  const fs::perms p = e.symlink_status(ec).permissions();
  return (p & fs::perms::owner_write) != fs::perms::none;
}

void DeleteFiles(const fs::path& folder) {
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    if (DeletableFile(e)) fs::remove(e.path(), ec);
  }
}
}  // namespace

TF_RemoveDevice::TF_RemoveDevice(QWidget* parent) : TDeskDialog(parent) {
  setObjectName("F_RemoveDevice");
  resize(557, 162);
  auto* top = new QVBoxLayout(this);
  Lb_Serial = new QLabel(this);
  ListBox1 = new QListWidget(this);
  ListBox1->hide();
  top->addWidget(Lb_Serial);
  top->addWidget(ListBox1);
  auto* bottom = new QHBoxLayout;
  LbStatus = new QLabel("OK", this);
  BitBtn1 = new QPushButton(this);
  BitBtn2 = new QPushButton(this);
  bottom->addWidget(LbStatus);
  bottom->addStretch();
  bottom->addWidget(BitBtn1);
  bottom->addWidget(BitBtn2);
  top->addLayout(bottom);
  connect(BitBtn1, &QPushButton::clicked, this,
          [this] { platform::SafeCall("BitBtn1Click", [this] { BitBtn1Click(); }); });
  connect(BitBtn2, &QPushButton::clicked, this,
          [this] { platform::SafeCall("BitBtn2Click", [this] { BitBtn2Click(); }); });
}

TF_RemoveDevice::~TF_RemoveDevice() = default;

void TF_RemoveDevice::FormShow() {
  ApplyLanguage();
  ShowDevice();
}

void TF_RemoveDevice::ApplyLanguage() {
  setWindowTitle(Q(Tr(txt::Remove)));
  BitBtn1->setText(Q(Tr(dlgtxt::Delete)));
  BitBtn2->setText(Q(Tr(dlgtxt::Cancel)));
}

void TF_RemoveDevice::ShowDevice() {
  std::string prefix, serial, date, comment, firm;
  if (TK47NetWork* n = SelectedNetwork) {
    prefix = Tr(txt::K47);
    serial = n->SerialDevice;
    if (n->ViewDataRead) date = "[" + n->UserDateRead + "]";
    if (n->ViewUserComment) comment = n->UserComment;
    if (n->ViewNameK47) firm = n->NameFirm;
  } else if (TR80M_DataDevice* d = SelectedDevice) {
    const bool r80 = d->TypeDevice == 0x1000 || d->TypeDevice == 0x1400;
    prefix = Tr(r80 ? txt::DeviceR80 : txt::K47);
    serial = d->SerialText;
    if (d->ViewDataRead) date = "[" + d->UserDateRead + "]";
    if (d->ViewUserComment) comment = d->UserNameComment;
    if (d->ViewNameK47) firm = d->NameFirm;
  } else {
    Lb_Serial->clear();
    return;
  }
  Lb_Serial->setText(Q(prefix + serial + " " + date + " " + comment + " " + firm));
}

bool TF_RemoveDevice::DeleteFolder(const std::string& folder) {
  // The record's own folder, and only when it is a real folder directly
  // inside one of the two databases: a registry text can never steer the
  // deletion elsewhere.
  const bool inDatabase = (!BaseFolder.empty() && platform::IsDirectChildOf(folder, BaseFolder)) ||
                          (!Settings().PathBazaLoger.empty() &&
                           platform::IsDirectChildOf(folder, Settings().PathBazaLoger));
  std::error_code ec;
  const fs::path f = platform::NormalPath(folder);
  if (!inDatabase || fs::is_symlink(fs::symlink_status(f, ec)) || !fs::is_directory(f, ec))
    return false;
  DeleteFiles(f);
  for (const fs::directory_entry& e : fs::directory_iterator(f, ec)) {
    // Subfolders of subfolders are not visited, and a link is never followed.
    if (e.is_symlink(ec) || !e.is_directory(ec)) continue;
    DeleteFiles(e.path());
    fs::remove(e.path(), ec);  // only when empty
  }
  fs::remove(f, ec);  // only when empty
  return !fs::exists(fs::symlink_status(f, ec));
}

bool TF_RemoveDevice::DeleteDeviceFolder(const std::string& folder) { return DeleteFolder(folder); }

bool TF_RemoveDevice::DeleteNetworkFolder(const std::string& folder) { return DeleteFolder(folder); }

void TF_RemoveDevice::BitBtn1Click() {
  std::string serial;
  if (TK47NetWork* n = SelectedNetwork) {
    DeleteNetworkFolder(n->DeviceFolder);
    serial = n->SerialDevice;
  } else if (TR80M_DataDevice* d = SelectedDevice) {
    DeleteDeviceFolder(d->DeviceFolder);
    serial = d->SerialText;
  }
  const std::string groups = GroupsFilePath(BaseFolder);
  if ((SelectedNetwork || SelectedDevice) && platform::FileExists(groups)) {
    if (!GroupsIni) GroupsIni = std::make_unique<platform::TIniFile>(groups);
    // A file that cannot be read keeps the device's entries: said, never
    // written over.
    if (const int error = GroupsIni->ReadError()) {
      platform::MessageBox(TFGrups::GroupsUnreadText(groups, error), Tr(dlgtxt::Attention), platform::mbOK);
      accept();
      return;
    }
    ListBox1->clear();
    for (const std::string& s : GroupsIni->ReadSections()) ListBox1->addItem(Q(s));
    // Entries are keyed as the groups file writes them.
    const std::string key = platform::TIniFile::CleanKey(serial);
    // Out of every group in one write; a file that cannot be written is said.
    platform::TIniText text = GroupsIni->Text();
    bool changed = false;
    for (int i = 0; i < ListBox1->count(); ++i) changed |= text.DeleteKey(ListBox1->item(i)->text().toStdString(), key);
    if (changed) platform::WriteTextOrSay(*GroupsIni, text);
  }
  accept();
}

void TF_RemoveDevice::BitBtn2Click() { reject(); }

}  // namespace netdesk
