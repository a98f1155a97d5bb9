#include "netdesk/TFGrups.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "netdesk/DeviceFolders.h"
#include "netdesk/ConnectTexts.h"
#include "platform/FileAside.h"
#include "platform/FileAsideReport.h"
#include "platform/FileHoldsText.h"
#include "platform/FileNotRead.h"
#include "platform/IniFile.h"
#include "platform/IniText.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/SafeCall.h"
#include "platform/TextUtil.h"

namespace netdesk {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

void FillCheckList(QListWidget* list, const std::vector<std::string>& items) {
  list->clear();
  for (const std::string& s : items) {
    auto* item = new QListWidgetItem(Q(s), list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  FitListToItems(list);
}
}  // namespace

TFGrups::TFGrups(QWidget* parent) : TDeskDialog(parent) {
  setObjectName("FGrups");
  auto* top = new QVBoxLayout(this);
  CBGrups1 = new QComboBox(this);
  CBGrups1->setEditable(true);
  CBGrups1->setInsertPolicy(QComboBox::NoInsert);
  top->addWidget(CBGrups1);

  Splitter1 = new QSplitter(this);
  GLBGrups = new QListWidget(Splitter1);
  auto* middle = new QWidget(Splitter1);
  auto* buttons = new QVBoxLayout(middle);
  BitBtn2 = new QPushButton("<", middle);
  Button1 = new QPushButton(">", middle);
  Grups = new QPushButton(middle);
  buttons->addWidget(BitBtn2);
  buttons->addWidget(Button1);
  buttons->addWidget(Grups);
  buttons->addStretch();
  GLBGrups1 = new QListWidget(Splitter1);
  top->addWidget(Splitter1);

  connect(BitBtn2, &QPushButton::clicked, this,
          [this] { platform::SafeCall("BitBtn2Click", [this] { BitBtn2Click(); }); });
  connect(Button1, &QPushButton::clicked, this,
          [this] { platform::SafeCall("Button1Click", [this] { Button1Click(); }); });
  connect(Grups, &QPushButton::clicked, this,
          [this] { platform::SafeCall("GrupsClick", [this] { GrupsClick(); }); });
  connect(CBGrups1, &QComboBox::currentTextChanged, this,
          [this] { platform::SafeCall("CBGrups1Change", [this] { CBGrups1Change(); }); });
}

TFGrups::~TFGrups() = default;

void TFGrups::FormShow() {
  ApplyLanguage();
  if (const std::string why = RebuildGroupsFileNotice(); !why.empty())
    platform::MessageBox(why, platform::SaveCaption(), platform::mbOK, platform::miError);
  FillLists();
}

std::string TFGrups::GroupsUnreadText(const std::string& path, int error) {
  return platform::FileNotReadText(path, error) + Tr(txt::GroupsUnread);
}

std::string TFGrups::RebuildGroupsFileNotice() {
  OpenGroupsFile();
  if (const int error = GroupsIni->ReadError()) return GroupsUnreadText(GroupsIni->FileName(), error);
  const int error = RebuildGroupsFile();
  return error ? platform::FileNotSavedText(GroupsIni->FileName(), error) : std::string();
}

void TFGrups::ApplyLanguage() {
  setWindowTitle(Q(Tr(txt::Grups)));
  QSignalBlocker block(CBGrups1);
  CBGrups1->clear();
  CBGrups1->addItem(Q(Tr(txt::All)));
  CBGrups1->setCurrentIndex(0);
  CBGrups1->setEditText(Q(Tr(txt::All)));
  Grups->setText(Q(Tr(txt::Grups)));
}

void TFGrups::OpenGroupsFile() {
  const std::string path = GroupsFilePath(NetFolder);
  if (!GroupsIni || GroupsIni->FileName() != path) GroupsIni = std::make_unique<platform::TIniFile>(path);
}

std::string TFGrups::DeviceKey(std::string& folder) {
  const std::string base = folder;
  folder = platform::JoinPath(base, "DeviceReestr.ini");
  std::string serial = platform::TIniFile(folder).ReadString("DeviceInfo", "SerialDevice", "");
  if (serial.empty()) {
    folder = platform::JoinPath(base, "K47Reestr.ini");
    serial = platform::TIniFile(folder).ReadString("DeviceInfo", "SerialDevice", "");
  }
  return platform::TIniFile::CleanKey(serial);
}

std::vector<std::pair<std::string, std::string>> TFGrups::FolderEntries(const std::string& database,
                                                                      const std::vector<std::string>* scanned) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (std::string folder : scanned ? *scanned : ListDeviceFolders(database)) {
    DeviceIni = std::make_unique<platform::TIniFile>(platform::JoinPath(folder, "DeviceReestr.ini"));
    NetIni = std::make_unique<platform::TIniFile>(platform::JoinPath(folder, "K47Reestr.ini"));
    std::string key = DeviceKey(folder);
    entries.emplace_back(std::move(key), std::move(folder));
  }
  return entries;
}

int TFGrups::RebuildGroupsFile() {
  OpenGroupsFile();
  const std::string all = Tr(txt::All), net = Tr(txt::Net), loger = Tr(txt::LogerK47A);
  // The sections are rebuilt in memory and the file written once: a write
  // per key would read and replace the whole file for every device. A file
  // that cannot be read holds the operator's groups all the same: it is
  // left alone.
  int readError = 0;
  platform::TIniText text = GroupsIni->Text(&readError);
  if (readError) return readError;
  const platform::TIniText before = text;
  bool changed = false;
  for (const std::string& section : {all, net, loger}) changed |= text.EraseSection(section);
  auto write = [&](const std::string& section, const std::vector<std::pair<std::string, std::string>>& entries) {
    for (const auto& [key, file] : entries) changed |= text.WriteString(section, key + " ", file);
  };
  const auto netEntries = FolderEntries(NetFolder, Scanned ? &Scanned->Net : nullptr);
  write(all, netEntries);
  write(net, netEntries);
  if (LogerFolder != NetFolder) {
    const auto logerEntries = FolderEntries(LogerFolder, Scanned ? &Scanned->Loger : nullptr);
    write(all, logerEntries);
    write(loger, logerEntries);
  }
  // A start or rescan that finds the folders as they were leaves the file
  // alone (no write, no flush to the disk), wherever the operator's groups
  // put these sections and whatever form an editor gave the file; a start's
  // read pass learns of a write.
  if (!changed) return 0;
  auto asBefore = [&](const std::string& section) {
    return before.SectionExists(section) == text.SectionExists(section) &&
           before.Entries(section) == text.Entries(section);
  };
  if (asBefore(all) && asBefore(net) && asBefore(loger)) return 0;
  int error = 0;
  return GroupsIni->WriteText(text, &error) ? 0 : error;
}

void TFGrups::WriteGroups(const platform::TIniText& text) {
  // Nothing changed: no write, no flush to the disk.
  platform::WriteTextOrSay(*GroupsIni, text);
}

std::string TFGrups::GroupName() const {
  // As the groups file keeps it: a file an editor saved as UTF-8 or UTF-16
  // keeps every character of the name.
  const platform::TTextForm form = GroupsIni ? GroupsIni->Text().Form() : platform::TTextForm{};
  return platform::TIniFile::CleanSection(CBGrups1->currentText().toStdString(), form);
}

void TFGrups::FillLists() {
  OpenGroupsFile();
  QSignalBlocker block(CBGrups1);
  const QString text = CBGrups1->currentText();
  const int index = CBGrups1->currentIndex();
  CBGrups1->clear();
  for (const std::string& s : GroupsIni->ReadSections()) CBGrups1->addItem(Q(s));
  FillCheckList(GLBGrups1, GroupsIni->ReadSection(Tr(txt::All)));
  CBGrups1->setCurrentIndex(index < CBGrups1->count() ? index : -1);
  CBGrups1->setEditText(text);
  FillCheckList(GLBGrups, GroupsIni->ReadSection(GroupName()));
}

void TFGrups::BitBtn2Click() {
  const std::string text = CBGrups1->currentText().toStdString();
  const std::string group = GroupName();
  // Blanks, the list of all devices and the list of groups are no group's
  // name (sections are found without regard to case): said, not ignored.
  auto is = [&group](const TTextTriple& name) {
    return QString::fromStdString(group).compare(Q(platform::Trim(Tr(name))), Qt::CaseInsensitive) == 0;
  };
  if (group.empty() || is(txt::All) || is(txt::Grups)) {
    platform::MessageBox(Tr(txt::Grups) + ": \"" + text + "\" - " + Tr(txt::GroupNameRefused) + "\"" +
                             platform::Trim(Tr(txt::All)) + "\", \"" + platform::Trim(Tr(txt::Grups)) + "\"",
                         Tr(dlgtxt::Attention), platform::mbOK);
    return;
  }
  OpenGroupsFile();
  // A name the groups file cannot hold would get a section its own name
  // never matches.
  if (!platform::FileHoldsOrSay(CBGrups1->currentText().toStdString(), GroupsIni->FileName(), Tr(txt::Grups))) return;
  const std::string all = Tr(txt::All);
  // The ticked entries in one write; a file that cannot be written is said.
  platform::TIniText groups = GroupsIni->Text();
  for (int i = 0; i < GLBGrups1->count(); ++i) {
    const QListWidgetItem* item = GLBGrups1->item(i);
    if (item->checkState() != Qt::Checked) continue;
    const std::string key = item->text().toStdString();
    std::string file;
    groups.Value(all, key, &file);
    groups.WriteString(group, key, file);
  }
  WriteGroups(groups);
  FillLists();
}

void TFGrups::Button1Click() {
  const std::string text = CBGrups1->currentText().toStdString();
  if (text == Tr(txt::All)) return;
  OpenGroupsFile();
  if (text != Tr(txt::Grups)) {
    const std::string group = GroupName();
    platform::TIniText groups = GroupsIni->Text();
    for (int i = 0; i < GLBGrups->count(); ++i) {
      const QListWidgetItem* item = GLBGrups->item(i);
      if (item->checkState() == Qt::Checked) groups.DeleteKey(group, item->text().toStdString());
    }
    WriteGroups(groups);
    FillLists();
    return;
  }
  // The first group of the list is never erased, ticked or not.
  platform::TIniText groups = GroupsIni->Text();
  for (int i = 1; i < GLBGrups->count(); ++i) {
    const QListWidgetItem* item = GLBGrups->item(i);
    if (item->checkState() == Qt::Checked) groups.EraseSection(item->text().toStdString());
  }
  WriteGroups(groups);
  {
    QSignalBlocker block(CBGrups1);
    CBGrups1->clear();
    for (const std::string& s : GroupsIni->ReadSections()) CBGrups1->addItem(Q(s));
  }
  GrupsClick();
}

void TFGrups::GrupsClick() {
  std::vector<std::string> names;
  for (int i = 0; i < CBGrups1->count(); ++i) names.push_back(CBGrups1->itemText(i).toStdString());
  FillCheckList(GLBGrups, names);
  QSignalBlocker block(CBGrups1);
  CBGrups1->setEditText(Q(Tr(txt::Grups)));
}

void TFGrups::CBGrups1Change() {
  if (CBGrups1->currentText().isEmpty()) return;
  FillLists();
  if (QLineEdit* edit = CBGrups1->lineEdit()) edit->setCursorPosition(edit->text().size());
}

}  // namespace netdesk
