// The scan of both databases into records and the tree built from them:
// node texts, images, the text and group filters, the commands each kind of
// node offers, and the bounds on folders and modules.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

#include <sys/stat.h>


#include "netdesk/DeskFixture.h"
#include "netdesk/NetDeskSettings.h"
#include "netdesk/TFR80K47MMain.h"
#include "platform/FileErrorReason.h"
#include "platform/IniFile.h"
#include "registry/K47NetWork.h"
#include "registry/R80M_DataDevice.h"
#include "support/FaultShim.h"
#include "support/FileOpens.h"
#include "support/TempDir.h"

using netdesk::TFR80K47MMain;

namespace netdesk_test {
namespace {

class DeviceTreeTest : public DeskFixture {
 protected:
  void SetUp() override {
    DeskFixture::SetUp();
    net_ = Path("net");
    DeviceFolderFixture meter;
    meter.Folder = "777&1";
    meter.Type = 0x1400;
    meter.Serial = "777";
    meter.Loger = true;
    meter.IrDA = true;
    meter.Modules = 2;
    meter.ModuleTypes = {255, 1};
    meter.ModuleComments = {"boiler", "flat"};
    meter.Extra = {{"ViewDataRead", "1"}, {"ViewUserComment", "0"}, {"ViewNameK47", "1"},
                   {"UserDateRead", "01.02.24 10:00"}, {"NameFirm", "Firm"}, {"UserNameComment", "hidden"}};
    WriteDevice(net_, meter);
    DeviceFolderFixture corrector;
    corrector.Folder = "1234&9";
    corrector.Serial = "1234";
    corrector.Modules = 1;
    corrector.Extra = {{"ViewNameK47", "0"}, {"ViewDataRead", "0"}};
    WriteDevice(net_, corrector);
    DeviceFolderFixture network;
    network.Folder = "net&5";
    network.Type = 0x1000;
    network.Serial = "1";
    network.Modem = true;
    WriteDevice(net_, network);
    WriteNetwork(net_, "net&5", 1793, "4321", {}, {{"ViewDataRead", "0"}, {"UserComment", "gas"},
                                                   {"ViewUserComment", "1"}, {"NameFirm", "Gaz"}});
    WriteSettings(ProgramDir(), Path("lib"), net_, net_);
  }

  QTreeWidgetItem* Root(TFR80K47MMain& w) { return w.TreeView1->topLevelItem(0); }
  QTreeWidgetItem* Node(TFR80K47MMain& w, const std::string& prefix) {
    QTreeWidgetItem* root = Root(w);
    for (int i = 0; i < root->childCount(); ++i)
      if (root->child(i)->text(0).toStdString().rfind(prefix, 0) == 0) return root->child(i);
    return nullptr;
  }
  std::vector<std::string> Texts(QTreeWidgetItem* parent) {
    std::vector<std::string> out;
    for (int i = 0; i < parent->childCount(); ++i) out.push_back(parent->child(i)->text(0).toStdString());
    return out;
  }
  std::string net_;
};

TEST_F(DeviceTreeTest, NodesShowTheRecordsAsTheDeskNamesThem) {
  TFR80K47MMain w;
  w.FormShow();
  ASSERT_EQ(w.DeviceCount, 3);  // one database, scanned once
  EXPECT_EQ(Root(w)->text(0).toStdString(), "All");
  EXPECT_EQ(Texts(Root(w)), (std::vector<std::string>{"Device R80 №777 (K47A) [01.02.24 10:00]  Firm",
                                                      "K47 №1234   ", "K47 №4321  gas Gaz"}));
  QTreeWidgetItem* meter = Node(w, "Device R80");
  EXPECT_EQ(Texts(meter), (std::vector<std::string>{"Module №1  boiler", "Module №2  type  T flat"}));
  EXPECT_EQ(TFR80K47MMain::NodeImage(meter), 3);  // IrDA
  EXPECT_EQ(TFR80K47MMain::NodeImage(Node(w, "K47 №1234")), 1);
  QTreeWidgetItem* network = Node(w, "K47 №4321");
  EXPECT_EQ(TFR80K47MMain::NodeKind(network), netdesk::nkNetwork);
  EXPECT_EQ(network->childCount(), 0);
  EXPECT_EQ(TFR80K47MMain::NodeImage(network), 2);  // the device record's modem
  EXPECT_FALSE(meter->isExpanded());
  EXPECT_TRUE(Root(w)->isExpanded());

  // The network record's type and serial replace the device record's.
  for (int i = 0; i < w.DeviceCount; ++i)
    if (w.Networks[i]->SerialDevice == "4321") {
      EXPECT_EQ(w.Devices[i]->TypeDevice, 0x0701);
      EXPECT_EQ(w.Devices[i]->SerialText, "4321");
    }
}

TEST_F(DeviceTreeTest, TextAndGroupFilters) {
  TFR80K47MMain w;
  w.FormShow();
  w.Edit1->setText("12");
  w.Edit1KeyPress(Qt::Key_Return);
  EXPECT_EQ(Texts(Root(w)), (std::vector<std::string>{"K47 №1234   "}));
  w.Edit1->clear();
  w.Edit1KeyPress(Qt::Key_Return);
  EXPECT_EQ(Root(w)->childCount(), 3);

  platform::TIniFile groups(net_ + "/ZazudID.ini");
  groups.WriteString("Boilers", "777", net_ + "/777&1/DeviceReestr.ini");
  groups.WriteString("Boilers", "4321", net_ + "/net&5/K47Reestr.ini");
  w.CBGrups1->setEditText("Boilers");
  w.CBGrups1Change();
  EXPECT_EQ(w.GroupFilter, 1);
  EXPECT_EQ(Root(w)->text(0).toStdString(), "Boilers");
  EXPECT_EQ(Root(w)->childCount(), 2);
  w.CBGrups1->setEditText("All");
  w.CBGrups1Change();
  EXPECT_EQ(w.GroupFilter, 0);
  EXPECT_EQ(Root(w)->childCount(), 3);
}

TEST_F(DeviceTreeTest, CommandsFollowTheSelectedNode) {
  TFR80K47MMain w;
  w.FormShow();
  // Nothing selected yet: the settings command waits for a node, as after a
  // click on the root (its dialog would show no record and write nothing).
  EXPECT_FALSE(w.SBSetup->isEnabled());
  EXPECT_FALSE(w.Setup1->isVisible());
  struct Expect {
    const char* prefix;  // "" = root; "Module" = first module of the meter
    bool view, print, update, setup, remove;
    unsigned char groupMode;
  };
  const Expect cases[] = {
      {"", false, true, true, false, false, 1},
      {"Device R80", false, false, false, true, true, 0},  // held by the adapter: no update
      {"K47 №1234", false, false, true, true, true, 0},
      {"K47 №4321", true, true, true, true, true, 0},
      {"Module", true, true, false, true, false, 0},
  };
  for (const Expect& e : cases) {
    QTreeWidgetItem* node = Root(w);
    if (std::string(e.prefix) == "Module")
      node = Node(w, "Device R80")->child(0);
    else if (*e.prefix)
      node = Node(w, e.prefix);
    ASSERT_NE(node, nullptr) << e.prefix;
    w.TreeView1MouseDown(node);
    EXPECT_EQ(w.View1->isVisible(), e.view) << e.prefix;
    EXPECT_EQ(w.SBView->isEnabled(), e.view) << e.prefix;
    EXPECT_EQ(w.Print1->isVisible(), e.print) << e.prefix;
    EXPECT_EQ(w.UpDateBaza1->isVisible(), e.update) << e.prefix;
    EXPECT_EQ(w.SBUpDateBaza->isEnabled(), e.update) << e.prefix;
    EXPECT_EQ(w.Setup1->isVisible(), e.setup) << e.prefix;
    EXPECT_EQ(w.SBSetup->isEnabled(), e.setup) << e.prefix;
    EXPECT_EQ(w.Remove1->isVisible(), e.remove) << e.prefix;
    EXPECT_FALSE(w.SetParametrK47->isVisible());
    EXPECT_EQ(w.GroupMode, e.groupMode) << e.prefix;
  }
  w.TreeView1MouseDown(Node(w, "K47 №1234"));
  EXPECT_EQ(w.windowTitle().toStdString(), "NetK47 (K47 №1234   )");
  EXPECT_NE(w.SelectedDevice.Device, nullptr);
  w.TreeView1MouseDown(Root(w));
  EXPECT_EQ(w.windowTitle().toStdString(), "NetK47");
  EXPECT_TRUE(w.SelectedDevice.Empty());
}

TEST_F(DeviceTreeTest, LoggerDatabaseIsScannedAfterTheNetworkOne) {
  const std::string loger = Path("loger");
  DeviceFolderFixture held;
  held.Folder = "55&1";
  held.Serial = "55";
  held.Loger = true;
  WriteDevice(loger, held);
  WriteSettings(ProgramDir(), Path("lib"), net_, loger);
  TFR80K47MMain w;
  w.FormShow();
  ASSERT_EQ(w.DeviceCount, 4);
  EXPECT_EQ(w.Devices[3]->SerialText, "55");
  EXPECT_EQ(platform::TIniFile(net_ + "/ZazudID.ini").ReadSection("Loger K47A"), std::vector<std::string>{"55"});
}

// The start reads each registry file once; what is written to one after it
// (a data library's read date, written by its own code straight to the
// file, the same size, in the same second) is read afresh, by the dates'
// refresh and by a rescan.
TEST_F(DeviceTreeTest, ARegistryFileWrittenAfterTheStartIsReadAfresh) {
  TFR80K47MMain w;
  w.FormShow();
  ASSERT_NE(Node(w, "Device R80 №777 (K47A) [01.02.24 10:00]"), nullptr);
  const std::string file = net_ + "/777&1/DeviceReestr.ini";
  std::string bytes = testsupport::ReadFileBytes(file);
  for (const char* date : {"05.06.26 11:00", "05.06.26 11:01"}) {
    SCOPED_TRACE(date);
    const size_t at = bytes.find("UserDateRead=") + 13;
    bytes.replace(at, 14, date);
    testsupport::WriteFileBytes(file, bytes);
    w.RefreshReadDates();
    EXPECT_NE(Node(w, std::string("Device R80 №777 (K47A) [") + date + "]"), nullptr);
  }
  bytes.replace(bytes.find("NameFirm=Firm"), 13, "NameFirm=Mill");
  testsupport::WriteFileBytes(file, bytes);
  w.RescanAndFill();
  EXPECT_NE(Node(w, "Device R80 №777 (K47A) [05.06.26 11:01]  Mill"), nullptr);
}

// A start opens each registry file of the database once, however many keys
// its record reads, and so does a rescan: seen from outside, in the kernel's
// open events of the database's folders (closes are watched too, so that two
// opens in a row are two events).
TEST_F(DeviceTreeTest, AStartOpensEachRegistryFileOnce) {
  { TFR80K47MMain(nullptr).FormShow(); }  // the first start writes the groups file
  std::vector<std::string> registry;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(net_))
    if (entry.is_regular_file() && entry.path().extension() == ".ini") registry.push_back(entry.path().string());
  ASSERT_EQ(registry.size(), 8u);  // 3 devices, 3 modules, 1 network file, the groups file
  testsupport::FileOpens opens(net_);
  ASSERT_TRUE(opens.Watching());
  TFR80K47MMain w;
  w.FormShow();
  ASSERT_EQ(w.DeviceCount, 3);
  std::map<std::string, int> once;
  for (const std::string& file : registry) once[file] = 1;
  EXPECT_EQ(opens.Take(), once);
  w.RescanAndFill();
  EXPECT_EQ(opens.Take(), once);
}

TEST_F(DeviceTreeTest, DialogsThatChangeFoldersAreFollowedByARescan) {
  TFR80K47MMain w;
  w.FormShow();
  ASSERT_EQ(Root(w)->childCount(), 3);
  w.ShowNewConnect = [this] {
    DeviceFolderFixture d;
    d.Folder = "99&1";
    d.Serial = "99";
    WriteDevice(net_, d);
  };
  w.NewConnect1Click();
  EXPECT_EQ(w.DeviceCount, 4);
  EXPECT_NE(Node(w, "K47 №99"), nullptr);
  EXPECT_EQ(platform::TIniFile(net_ + "/ZazudID.ini").ReadSection("All").size(), 4u);

  // Removal with nothing selected shows nothing and rescans nothing.
  int shown = 0;
  w.ShowRemoveDevice = [&] { ++shown; };
  w.TreeView1MouseDown(Root(w));
  w.Remove1Click();
  EXPECT_EQ(shown, 0);
  w.TreeView1MouseDown(Node(w, "K47 №99"));
  w.ShowRemoveDevice = [&] {
    ++shown;
    std::filesystem::remove_all(net_ + "/99&1");
  };
  w.Remove1Click();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(w.DeviceCount, 3);
}

TEST_F(DeviceTreeTest, LoggerTransferEndsBeforeTheRescan) {
  TFR80K47MMain w;
  w.FormShow();
  std::vector<std::string> order;
  w.ShowConnectLoger = [] { return true; };
  // The transfer's last device folder is written when it stops.
  w.LogerStop = [&] {
    order.push_back("stop");
    DeviceFolderFixture d;
    d.Folder = "55&1";
    d.Serial = "55";
    WriteDevice(net_, d);
  };
  w.LogerFollowUp = [&] { order.push_back("follow-up " + std::to_string(w.DeviceCount)); };
  w.SBLogerClick();
  EXPECT_EQ(order, (std::vector<std::string>{"stop", "follow-up 4"}));
  EXPECT_NE(Node(w, "K47 №55"), nullptr);
}

TEST_F(DeviceTreeTest, FolderAndModuleCountsAreBounded) {
  // More folders than the network array holds, and a module counter that
  // promises more modules than the folder has.
  for (int i = 0; i < 205; ++i) {
    DeviceFolderFixture d;
    d.Folder = "z" + std::to_string(1000 + i);
    d.Serial = std::to_string(1000 + i);
    d.Modules = i == 0 ? 1 : 0;
    d.AllModulesCounter = i == 0 ? 12 : 0;
    WriteDevice(net_, d);
  }
  TFR80K47MMain w;
  w.FormShow();
  EXPECT_EQ(w.DeviceCount, netdesk::kNetworkSlots);
  // The eight left out (the three devices of the fixture sort first) are
  // counted in the status and named in the list.
  const std::string status = w.LStatus->text().toStdString();
  EXPECT_NE(status.find("Device folders beyond the first 200, not shown: 8"), std::string::npos) << status;
  EXPECT_NE(status.find(netdesk::ScanListFilePath()), std::string::npos) << status;
  const std::string list = testsupport::ReadFileBytes(netdesk::ScanListFilePath());
  EXPECT_NE(list.find(net_ + "/z1197\n"), std::string::npos) << list;
  EXPECT_NE(list.find(net_ + "/z1204\n"), std::string::npos) << list;
  EXPECT_EQ(list.find("z1196"), std::string::npos) << list;
  // Only the folders the scan holds are in the groups file.
  const platform::TIniFile groups(net_ + "/ZazudID.ini");
  EXPECT_EQ(groups.ReadSection("All").size(), std::size_t(netdesk::kNetworkSlots));
  EXPECT_EQ(groups.ReadSection("Net").size(), std::size_t(netdesk::kNetworkSlots));
  EXPECT_FALSE(groups.ValueExists("All", "1204"));
  QTreeWidgetItem* first = Node(w, "K47 №1000");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->childCount(), 1);
  // A start that finds the same leaves the list as it stands.
  struct stat before {};
  ASSERT_EQ(::stat(netdesk::ScanListFilePath().c_str(), &before), 0);
  TFR80K47MMain again;
  again.FormShow();
  EXPECT_NE(again.LStatus->text().toStdString().find(netdesk::ScanListFilePath()), std::string::npos);
  EXPECT_EQ(testsupport::ReadFileBytes(netdesk::ScanListFilePath()), list);
  struct stat after {};
  ASSERT_EQ(::stat(netdesk::ScanListFilePath().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
}

// A module count the desk cannot use shows every module folder and names
// the device; a folder the count (or the eight slots) leaves out is named.
TEST_F(DeviceTreeTest, AModuleCountThatCannotBeUsedIsNamedAndNoFolderIsDroppedUnsaid) {
  enum Said { Nothing, Unusable, NotShown, Above };
  struct Case {
    const char* serial;
    const char* count;  // nullptr: no key
    int folders;
    int shown;
    Said said;
  };
  const Case cases[] = {
      {"5001", "1", 2, 1, NotShown},      {"5002", "0", 2, 2, Unusable},
      {"5003", "-5", 2, 2, Unusable},     {"5004", "abc", 2, 2, Unusable},
      {"5005", "2147483648", 2, 2, Unusable}, {"5006", "1e30", 2, 2, Unusable},
      {"5007", "2.5", 2, 2, Unusable},    {"5008", "", 2, 2, Unusable},
      {"5009", nullptr, 2, 2, Unusable},  {"5010", "9", 9, 8, NotShown},
      {"5011", "3", 2, 2, Above},         {"5012", "2", 2, 2, Nothing},
  };
  for (const Case& c : cases) {
    DeviceFolderFixture d;
    d.Folder = std::string(c.serial) + "&1";
    d.Serial = c.serial;
    d.Modules = c.folders;
    WriteDevice(net_, d);
    platform::TIniFile file(net_ + "/" + d.Folder + "/DeviceReestr.ini");
    if (c.count) file.WriteString("DeviceInfo", "AllModulesCounter", c.count);
    else file.DeleteKey("DeviceInfo", "AllModulesCounter");
  }
  TFR80K47MMain w;
  w.FormShow();
  const std::string status = w.LStatus->text().toStdString();
  // The notices, each a title and its devices, apart by "; ".
  auto section = [&status](const char* title) {
    const size_t at = status.find(title);
    if (at == std::string::npos) return std::string();
    const size_t end = status.find("; ", at);
    return status.substr(at, end == std::string::npos ? std::string::npos : end - at);
  };
  const std::string unusable = section("Module count that cannot be used, every module folder shown: ");
  const std::string notShown = section("Module folders not shown (past the module count or the first 8): ");
  const std::string above = section("Module count larger than the modules present: ");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.serial) + " " + (c.count ? c.count : "(no key)"));
    QTreeWidgetItem* node = Node(w, std::string("K47 №") + c.serial);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->childCount(), c.shown);
    EXPECT_EQ(unusable.find(c.serial) != std::string::npos, c.said == Unusable) << status;
    EXPECT_EQ(notShown.find(c.serial) != std::string::npos, c.said == NotShown || c.folders > 8) << status;
    EXPECT_EQ(above.find(c.serial) != std::string::npos, c.said == Above) << status;
  }
  EXPECT_NE(unusable.find("5004 (AllModulesCounter=abc)"), std::string::npos) << status;
  EXPECT_NE(notShown.find("5001 (1)"), std::string::npos) << status;
  EXPECT_NE(notShown.find("5010 (1)"), std::string::npos) << status;
}

// A registry file that exists and cannot be read is no record of another
// kind (an "R80" with no serial, whose module count the status line
// blamed): its folder is counted among those not read and named with the
// file and why, in the list and the status line, and nothing of it is shown,
// so nothing can be updated for it.
TEST_F(DeviceTreeTest, ARegistryFileThatCannotBeReadLeavesItsFolderOutNamingWhy) {
  struct Case {
    const char* file;
    const char* op;  // nullptr: a folder of the file's name (EISDIR), the file emptied or garbage
    int error;
    const char* why;
  };
  for (const Case& c : {Case{"DeviceReestr.ini", "open", EACCES, "permission denied"},
                        Case{"DeviceReestr.ini", "read", EIO, "input/output error"},
                        Case{"K47Reestr.ini", "open", EACCES, "permission denied"},
                        Case{"DeviceReestr.ini", nullptr, EISDIR, "it is a folder, not a file"},
                        Case{"DeviceReestr.ini", nullptr, platform::kEmptyFile, "the file is empty"},
                        Case{"K47Reestr.ini", nullptr, platform::kEmptyFile, "the file is empty"},
                        Case{"DeviceReestr.ini", nullptr, platform::kNoRecord, "the file holds no key: damaged, or a file of another kind"},
                        Case{"K47Reestr.ini", nullptr, platform::kNoRecord, "the file holds no key: damaged, or a file of another kind"}}) {
    SCOPED_TRACE(std::string(c.file) + " " + (c.op ? c.op : "folder"));
    const std::string folder = net_ + "/u5001&1";
    std::filesystem::remove_all(folder);
    DeviceFolderFixture d;
    d.Folder = "u5001&1";
    d.Serial = "5001";
    d.Modules = 1;
    WriteDevice(net_, d);
    if (std::string(c.file) == "K47Reestr.ini") WriteNetwork(net_, d.Folder, 1793, "5001");
    if (!c.op) {
      std::filesystem::remove(folder + "/" + c.file);
      if (c.error == EISDIR)
        std::filesystem::create_directory(folder + "/" + c.file);
      else
        testsupport::WriteFileBytes(folder + "/" + c.file,
                                    c.error == platform::kNoRecord ? testsupport::BinaryGarbage() : "");
    }
    std::optional<faultshim::TArmed> armed;
    if (c.op) armed.emplace(c.op, 1, c.error, "u5001&1/" + std::string(c.file), true);
    TFR80K47MMain w;
    w.FormShow();
    armed.reset();
    EXPECT_EQ(w.DeviceCount, 3);
    EXPECT_EQ(Texts(Root(w)).size(), 3u);
    for (const std::string& text : Texts(Root(w))) EXPECT_EQ(text.find("5001"), std::string::npos) << text;
    const std::string named = folder + " (" + c.file + ": " + c.why + ")";
    const std::string status = w.LStatus->text().toStdString();
    EXPECT_NE(status.find("Device folders not read: 1, " + named), std::string::npos) << status;
    EXPECT_EQ(status.find("AllModulesCounter"), std::string::npos) << status;
    const std::string list = testsupport::ReadFileBytes(netdesk::ScanListFilePath());
    EXPECT_NE(list.find(named + "\n"), std::string::npos) << list;
    EXPECT_FALSE(platform::TIniFile(net_ + "/ZazudID.ini").ValueExists("All", "5001"));
  }
}

// A module file that exists and cannot be read, is empty or holds no key
// (binary garbage) names no type:
// the device is shown, the module under it without a type ("T" is only
// the default) and with why its file was not read, and the scan says it in
// the status line and the list, naming the module folder, the file and why.
TEST_F(DeviceTreeTest, AModuleFileThatCannotBeReadIsShownWithoutATypeAndSaid) {
  struct Case {
    const char* what;
    const char* op;  // the shim's failing call; nullptr: the file made so on disk
    int error;
    const char* why;
  };
  for (const Case& c : {Case{"no permission", "open", EACCES, "permission denied"},
                        Case{"failing disk", "read", EIO, "input/output error"},
                        Case{"a folder in its place", nullptr, EISDIR, "it is a folder, not a file"},
                        Case{"emptied", nullptr, 0, "the file is empty"},
                        Case{"binary garbage", nullptr, platform::kNoRecord, "the file holds no key: damaged, or a file of another kind"}}) {
    SCOPED_TRACE(c.what);
    const std::string folder = net_ + "/m6001&1";
    std::filesystem::remove_all(folder);
    DeviceFolderFixture d;
    d.Folder = "m6001&1";
    d.Serial = "6001";
    d.Modules = 2;
    d.ModuleTypes = {0, 0};
    d.ModuleComments = {"boiler", "flat"};
    WriteDevice(net_, d);
    const std::string file = folder + "/#1/ModuleReestr.ini";
    if (!c.op && c.error == EISDIR) {
      std::filesystem::remove(file);
      std::filesystem::create_directory(file);
    } else if (!c.op) {
      testsupport::WriteFileBytes(file, c.error == platform::kNoRecord ? testsupport::BinaryGarbage() : "");
    }
    std::optional<faultshim::TArmed> armed;
    if (c.op) armed.emplace(c.op, 1, c.error, "m6001&1/#1/ModuleReestr.ini", true);
    TFR80K47MMain w;
    w.FormShow();
    armed.reset();
    EXPECT_EQ(w.DeviceCount, 4);
    QTreeWidgetItem* device = Node(w, "K47 №6001");
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(Texts(device), (std::vector<std::string>{"Module №1 (file not read: " + std::string(c.why) + ") ",
                                                       "Module №2  type  P flat"}));
    const std::string named = folder + "/#1 (ModuleReestr.ini: " + c.why + ")";
    const std::string status = w.LStatus->text().toStdString();
    EXPECT_NE(status.find("Module files not read: 1, " + named), std::string::npos) << status;
    const std::string list = testsupport::ReadFileBytes(netdesk::ScanListFilePath());
    EXPECT_NE(list.find("Module files not read: 1\n" + named + "\n"), std::string::npos) << list;
    // Read, nothing of it was written.
    if (c.op) {
      EXPECT_NE(testsupport::ReadFileBytes(file).find("ModuleType=0"), std::string::npos);
    } else if (c.error == 0) {
      EXPECT_EQ(testsupport::ReadFileBytes(file), "");
    } else if (c.error == platform::kNoRecord) {
      EXPECT_EQ(testsupport::ReadFileBytes(file), testsupport::BinaryGarbage());
    }
  }
}

TEST_F(DeviceTreeTest, LinkedFolderOutsideTheDatabaseIsNotADevice) {
  DeviceFolderFixture outside;
  outside.Folder = "88&1";
  outside.Serial = "88";
  WriteDevice(Path("elsewhere"), outside);
  std::filesystem::create_directory_symlink(Path("elsewhere/88&1"), net_ + "/88&1");
  TFR80K47MMain w;
  w.FormShow();
  EXPECT_EQ(w.DeviceCount, 3);
  EXPECT_EQ(Node(w, "K47 №88"), nullptr);
  EXPECT_FALSE(platform::TIniFile(net_ + "/ZazudID.ini").ValueExists("All", "88"));
}

TEST_F(DeviceTreeTest, NetworkTypeThatIsNotANumberLeavesTheFolderOut) {
  for (const char* type : {"K47", "1793x", "70000"}) {
    SCOPED_TRACE(type);
    const std::string folder = std::string("bad") + (type[0] == 'K' ? "1" : type[1] == '7' ? "2" : "3");
    DeviceFolderFixture d;
    d.Folder = folder;
    d.Type = 0x1000;
    d.Serial = "55";
    WriteDevice(net_, d);
    WriteIni(net_ + "/" + folder + "/K47Reestr.ini", "DeviceInfo", {{"TypeDevice", type}, {"SerialDevice", "66"}});
  }
  TFR80K47MMain w;
  w.FormShow();
  EXPECT_EQ(w.DeviceCount, 3);
  EXPECT_EQ(Node(w, "Device R80 №66"), nullptr);
  EXPECT_EQ(Node(w, "Device R80 №55"), nullptr);
  EXPECT_NE(w.LStatus->text().toStdString().find("Device folders not read: 3"), std::string::npos)
      << w.LStatus->text().toStdString();
  const std::string list = testsupport::ReadFileBytes(netdesk::ScanListFilePath());
  for (const char* folder : {"bad1", "bad2", "bad3"})
    EXPECT_NE(list.find(net_ + "/" + folder + "\n"), std::string::npos) << list;

  // Mended, the folders are read and the list goes.
  for (const char* folder : {"bad1", "bad2", "bad3"})
    std::filesystem::remove(net_ + "/" + folder + "/K47Reestr.ini");
  w.RescanAndFill();
  EXPECT_EQ(w.DeviceCount, 6);
  EXPECT_FALSE(std::filesystem::exists(netdesk::ScanListFilePath()));
}

// Networks past the bound: the window opens at the size it has with a few
// devices, the status stays one line and the tree shows its rows.
TEST_F(DeviceTreeTest, ManyFoldersKeepTheWindowAndTheTree) {
  TFR80K47MMain small;
  small.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&small));
  const QSize size = small.size();
  const int oneLine = small.LStatus->height();
  small.close();
  int written = 3;
  for (const int total : {230, 1000}) {
    SCOPED_TRACE(total);
    // Copies of one device folder: what the desk reads of each is alike.
    if (written == 3) {
      DeviceFolderFixture d;
      d.Folder = "f10003";
      d.Serial = "10003";
      WriteDevice(net_, d);
      ++written;
    }
    for (; written < total; ++written)
      std::filesystem::copy(net_ + "/f10003", net_ + "/f" + std::to_string(10000 + written),
                            std::filesystem::copy_options::recursive);
    TFR80K47MMain w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.DeviceCount, netdesk::kNetworkSlots);
    EXPECT_EQ(w.size(), size);
    EXPECT_EQ(w.LStatus->height(), oneLine);
    const std::string status = w.LStatus->text().toStdString();
    EXPECT_NE(status.find("not shown: " + std::to_string(total - netdesk::kNetworkSlots)), std::string::npos)
        << status;
    // The tree has room for rows: its root and the first devices show.
    QTreeWidgetItem* root = Root(w);
    root->setExpanded(true);
    const int row = w.TreeView1->visualItemRect(root).height();
    ASSERT_GT(row, 0);
    EXPECT_GE(w.TreeView1->viewport()->height(), 5 * row);
    const std::string list = testsupport::ReadFileBytes(netdesk::ScanListFilePath());
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), total - netdesk::kNetworkSlots + 1);
    w.close();
  }
}

}  // namespace
}  // namespace netdesk_test

namespace netdesk_test {
namespace {

TEST_F(DeviceTreeTest, FolderNameWithBackslashIsReadInsideTheDatabase) {
  // On Linux "\" is a character of a name: "net/\88&1" must not become
  // "<parent>/net\88&1", a folder beside the database.
  DeviceFolderFixture inside;
  inside.Folder = "\\88&1";
  inside.Serial = "88";
  WriteDevice(net_, inside);
  DeviceFolderFixture beside;
  beside.Folder = "net\\88&1";
  beside.Serial = "99";
  WriteDevice(ProgramDir(), beside);
  TFR80K47MMain w;
  w.FormShow();
  EXPECT_EQ(w.DeviceCount, 4);
  EXPECT_NE(Node(w, "K47 №88"), nullptr);
  EXPECT_EQ(Node(w, "K47 №99"), nullptr);
}

}  // namespace
}  // namespace netdesk_test
