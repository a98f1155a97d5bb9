// ZazudID.ini: the rebuilt sections, the operator's groups and the dialog's
// add and remove commands.
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>
#include <cerrno>
#include <filesystem>
#include <functional>

#include <sys/stat.h>

#include "netdesk/DeskFixture.h"
#include "netdesk/NetDeskSettings.h"
#include "netdesk/TFGrups.h"
#include "netdesk/TFR80K47MMain.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "support/DialogRecorder.h"
#include "support/FaultShim.h"
#include "support/TempDir.h"

using netdesk::Settings;
using netdesk::TFGrups;

namespace netdesk_test {
namespace {

class GroupsFileTest : public DeskFixture {
 protected:
  void SetUp() override {
    DeskFixture::SetUp();
    Settings().Language = 0;  // the dialog's texts and boxes in English
  }
  void AddDevice(const std::string& db, const std::string& folder, const std::string& serial,
                 const char* file = "DeviceReestr.ini") {
    WriteIni(Path(db + "/" + folder + "/" + file), "DeviceInfo", {{"SerialDevice", serial}});
  }
  platform::TIniFile Groups(const std::string& db = "net") { return platform::TIniFile(Path(db + "/ZazudID.ini")); }
  void Tick(QListWidget* list, const std::string& text) {
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->text().toStdString() == text) list->item(i)->setCheckState(Qt::Checked);
  }
  std::vector<std::string> Items(QListWidget* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
    return out;
  }
  void Show(TFGrups& g, const std::string& net = "net", const std::string& loger = "net") {
    g.NetFolder = Path(net);
    g.LogerFolder = Path(loger);
    g.FormShow();
  }
  void SetGroup(TFGrups& g, const std::string& name) { g.CBGrups1->setEditText(QString::fromStdString(name)); }
  // A write the file could not take: one box naming the file with `said`,
  // the file's earlier bytes, and no temporary beside it.
  static void ExpectRefusedAndKept(const std::string& file, const std::string& said, const std::string& before) {
    const auto texts = testsupport::DialogRecorder::Instance().Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("\"" + file + "\" " + said), std::string::npos) << texts[0];
    EXPECT_EQ(testsupport::ReadFileBytes(file), before);
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(file).parent_path()))
      EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  }
};

TEST_F(GroupsFileTest, RebuildListsNetAndLoggerFolders) {
  AddDevice("net", "b&1", "222");
  AddDevice("net", "A&1", "111");
  // No serial in DeviceReestr.ini: the corrector network's file gives it.
  AddDevice("net", "c&1", "", "DeviceReestr.ini");
  AddDevice("net", "c&1", "1234", "K47Reestr.ini");
  AddDevice("log", "x&9", "999");
  TFGrups g;
  Show(g, "net", "log");

  platform::TIniFile ini = Groups();
  EXPECT_EQ(ini.ReadSection("All"), (std::vector<std::string>{"111", "222", "1234", "999"}));
  EXPECT_EQ(ini.ReadSection("Net"), (std::vector<std::string>{"111", "222", "1234"}));
  EXPECT_EQ(ini.ReadSection("Loger K47A"), (std::vector<std::string>{"999"}));
  EXPECT_EQ(ini.ReadString("All", "1234", ""), Path("net/c&1/K47Reestr.ini"));
  EXPECT_EQ(ini.ReadString("All", "111", ""), Path("net/A&1/DeviceReestr.ini"));
  EXPECT_EQ(Items(g.GLBGrups1), (std::vector<std::string>{"111", "222", "1234", "999"}));

  // The same folder for both databases: no logger section.
  TFGrups same;
  Show(same, "log", "log");
  EXPECT_EQ(Groups("log").ReadSections(), (std::vector<std::string>{"All", "Net"}));
}

// The rebuild writes the file once, and leaves the bytes the write of each
// key through the ini layer always left: the operator's groups and comments
// where they were, a repeated serial number's later folder in its first
// place, a folder without a serial number under the empty key, blank lines
// between sections.
TEST_F(GroupsFileTest, RebuildLeavesTheBytesOfKeyByKeyWrites) {
  const std::string heating = "\xCE\xF2\xEE\xEF\xEB\xE5\xED\xE8\xE5";  // cp1251
  std::filesystem::create_directories(Path("net"));
  testsupport::WriteFileBytes(Path("net/ZazudID.ini"),
                              "; boiler houses\r\n[Boiler]\r\n111=/old/DeviceReestr.ini\r\n\r\n[All]\r\n"
                              "999=stale\r\n; note\r\n[Net]\r\n999=stale\r\n\r\n[" +
                                  heating + "]\r\n222=x\r\n");
  AddDevice("net", "a", "111");
  AddDevice("net", "b", "222");
  AddDevice("net", "c", "");
  AddDevice("net", "c", "333", "K47Reestr.ini");
  AddDevice("net", "d", "111");
  std::filesystem::create_directories(Path("net/e"));
  AddDevice("log", "x", "444");
  TFGrups g;
  g.NetFolder = Path("net");
  g.LogerFolder = Path("log");
  g.RebuildGroupsFile();
  const std::string n = Path("net"), l = Path("log");
  EXPECT_EQ(testsupport::ReadFileBytes(Path("net/ZazudID.ini")),
            "; boiler houses\r\n[Boiler]\r\n111=/old/DeviceReestr.ini\r\n\r\n[" + heating +
                "]\r\n222=x\r\n\r\n"
                "[All]\r\n111=" + n + "/d/DeviceReestr.ini\r\n222=" + n + "/b/DeviceReestr.ini\r\n333=" + n +
                "/c/K47Reestr.ini\r\n=" + n + "/e/K47Reestr.ini\r\n444=" + l + "/x/DeviceReestr.ini\r\n\r\n"
                "[Net]\r\n111=" + n + "/d/DeviceReestr.ini\r\n222=" + n + "/b/DeviceReestr.ini\r\n333=" + n +
                "/c/K47Reestr.ini\r\n=" + n + "/e/K47Reestr.ini\r\n\r\n"
                "[Loger K47A]\r\n444=" + l + "/x/DeviceReestr.ini\r\n");

  // The main window's scan hands the folders it holds: only those are listed.
  g.Scanned = TFGrups::TScannedFolders{{Path("net/b")}, {}};
  g.RebuildGroupsFile();
  EXPECT_EQ(Groups().ReadSection("All"), (std::vector<std::string>{"222"}));
  EXPECT_EQ(Groups().ReadSection("Net"), (std::vector<std::string>{"222"}));
  EXPECT_FALSE(Groups().SectionExists("Loger K47A"));
  EXPECT_EQ(Groups().ReadSection("Boiler"), (std::vector<std::string>{"111"}));

  // Nothing to write and no file: none is made.
  TFGrups empty;
  empty.NetFolder = empty.LogerFolder = Path("none");
  empty.RebuildGroupsFile();
  EXPECT_FALSE(std::filesystem::exists(Path("none/ZazudID.ini")));
}

TEST_F(GroupsFileTest, LanguageChangeLeavesOldSectionsAsGroups) {
  AddDevice("net", "a", "1");
  TFGrups g;
  Show(g);
  Settings().Language = 1;
  g.RebuildGroupsFile();
  EXPECT_EQ(Groups().ReadSections(), (std::vector<std::string>{"All", "Net", "Все", "Сеть"}));
}

// A start that finds the folders as they were leaves the groups file byte
// for byte (not renamed over itself either): with the operator's groups
// after the rebuilt sections, in LF or with its last line without its end.
TEST_F(GroupsFileTest, ARebuildThatFindsTheFoldersAsTheyWereLeavesTheFileAsItStands) {
  AddDevice("net", "a", "111");
  AddDevice("net", "b", "222");
  AddDevice("log", "x", "444");
  const std::string file = Path("net/ZazudID.ini");
  {
    TFGrups g;
    Show(g, "net", "log");
  }
  const std::string rebuilt = testsupport::ReadFileBytes(file);
  ASSERT_NE(rebuilt.find("[Loger K47A]\r\n"), std::string::npos) << rebuilt;
  const std::string withGroup = rebuilt + "\r\n[Boiler]\r\n111=" + Path("net/a/DeviceReestr.ini") + "\r\n";
  std::string lf = withGroup;
  for (size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.replace(at, 2, "\n");
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"an operator's group after the rebuilt sections", withGroup},
      {"its last line without its end", withGroup.substr(0, withGroup.size() - 2)},
      {"LF", lf},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::WriteFileBytes(file, c.bytes);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    TFGrups g;
    Show(g, "net", "log");
    EXPECT_EQ(testsupport::ReadFileBytes(file), c.bytes);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
  }
}

TEST_F(GroupsFileTest, AddRemoveAndEraseGroups) {
  for (auto [f, s] : {std::pair{"a", "11"}, {"b", "22"}, {"c", "33"}}) AddDevice("net", f, s);
  TFGrups g;
  Show(g);

  // Adding while "All" is shown does nothing.
  Tick(g.GLBGrups1, "11");
  g.BitBtn2Click();
  EXPECT_EQ(Groups().ReadSections().size(), 2u);

  SetGroup(g, "Boiler ]house\r\n[x]");
  Tick(g.GLBGrups1, "11");
  Tick(g.GLBGrups1, "33");
  g.BitBtn2Click();
  // The typed name cannot open a section of its own in the file.
  const std::string group = "Boiler housex";
  EXPECT_EQ(g.GroupName(), group);
  EXPECT_EQ(Groups().ReadSection(group), (std::vector<std::string>{"11", "33"}));
  EXPECT_EQ(Groups().ReadString(group, "33", ""), Path("net/c/DeviceReestr.ini"));
  EXPECT_EQ(Items(g.GLBGrups), (std::vector<std::string>{"11", "33"}));
  EXPECT_EQ(Groups().ReadSections().size(), 3u);

  Tick(g.GLBGrups, "11");
  g.Button1Click();
  EXPECT_EQ(Groups().ReadSection(group), (std::vector<std::string>{"33"}));

  SetGroup(g, "Second");
  Tick(g.GLBGrups1, "22");
  g.BitBtn2Click();

  // The list of groups: the first one is never erased, even ticked.
  g.GrupsClick();
  EXPECT_EQ(g.CBGrups1->currentText().toStdString(), "Grups");
  EXPECT_EQ(Items(g.GLBGrups), (std::vector<std::string>{"All", "Net", group, "Second"}));
  Tick(g.GLBGrups, "All");
  Tick(g.GLBGrups, "Second");
  g.Button1Click();
  EXPECT_EQ(Groups().ReadSections(), (std::vector<std::string>{"All", "Net", group}));
  EXPECT_EQ(Items(g.GLBGrups), (std::vector<std::string>{"All", "Net", group}));

  // Removing while "All" is shown does nothing.
  SetGroup(g, "All");
  g.FillLists();
  Tick(g.GLBGrups, "11");
  g.Button1Click();
  EXPECT_EQ(Groups().ReadSection("All").size(), 3u);
}

// A change of the groups the file cannot take (a full or failing disk):
// a box names the file, the file keeps its earlier bytes with no temporary
// beside it, and the lists show what the file holds.
TEST_F(GroupsFileTest, AChangeTheFileCannotTakeIsSaidAndTheFileStays) {
  for (auto [f, s] : {std::pair{"a", "11"}, {"b", "22"}}) AddDevice("net", f, s);
  TFGrups g;
  Show(g);
  SetGroup(g, "Boiler");
  Tick(g.GLBGrups1, "11");
  g.BitBtn2Click();
  const std::string file = g.GroupsIniFile()->FileName();
  struct Case {
    const char* what;
    const char* op;
    int error;
    std::function<void()> change;
  };
  const std::vector<Case> cases = {
      {"an entry added", "write", ENOSPC, [&] { SetGroup(g, "Boiler"); Tick(g.GLBGrups1, "22"); g.BitBtn2Click(); }},
      {"an entry removed", "fsync", EIO, [&] { SetGroup(g, "Boiler"); Tick(g.GLBGrups, "11"); g.Button1Click(); }},
      {"a group erased", "rename", EIO, [&] { g.GrupsClick(); Tick(g.GLBGrups, "Boiler"); g.Button1Click(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = testsupport::ReadFileBytes(file);
    testsupport::DialogRecorder::Instance().Clear();
    {
      faultshim::TArmed armed(c.op, 1, c.error, std::filesystem::path(file).filename().string());
      c.change();
      ASSERT_GE(armed.Calls(), 1) << "the fault was never reached";
    }
    ASSERT_NO_FATAL_FAILURE(ExpectRefusedAndKept(file, "was not written", before));
  }
  EXPECT_EQ(Groups().ReadSection("Boiler"), (std::vector<std::string>{"11"}));
}

// The rebuild at a scan or at the dialog's opening that the file cannot
// take: the earlier file stays byte for byte with no temporary beside it,
// the errno is returned, and the dialog says it in a box naming the file.
TEST_F(GroupsFileTest, ARebuildTheFileCannotTakeKeepsItAndIsSaid) {
  AddDevice("net", "a", "11");
  TFGrups g;
  Show(g);
  const std::string file = g.GroupsIniFile()->FileName();
  const std::string name = std::filesystem::path(file).filename().string();
  const std::string before = testsupport::ReadFileBytes(file);
  AddDevice("net", "b", "22");  // the rebuild has something to write
  {
    faultshim::TArmed armed("rename", 1, ENOSPC, name);
    EXPECT_EQ(g.RebuildGroupsFile(), ENOSPC);
  }
  EXPECT_EQ(testsupport::ReadFileBytes(file), before);
  testsupport::DialogRecorder::Instance().Clear();
  {
    faultshim::TArmed armed("fsync", 1, EIO, name);
    g.FormShow();
    ASSERT_GE(armed.Calls(), 1);
  }
  ASSERT_NO_FATAL_FAILURE(ExpectRefusedAndKept(file, "was not written: input/output error", before));
  EXPECT_EQ(g.RebuildGroupsFile(), 0);
  EXPECT_EQ(Groups().ReadSection("All"), (std::vector<std::string>{"11", "22"}));
}

// A groups file that exists and cannot be read holds the operator's groups
// all the same: wherever it is read it is said as not read, with why (not
// as a file that was not written), it is never written over, and the
// groups the list shows stay in it.
TEST_F(GroupsFileTest, AGroupsFileThatCannotBeReadIsSaidAndKept) {
  AddDevice("net", "a&1", "11");
  AddDevice("net", "b&1", "22");
  WriteSettings(ProgramDir(), Path("lib"), Path("net"), Path("net"));
  const std::string file = Path("net/ZazudID.ini");
  const std::string bytes = "[All]\r\n11=" + Path("net/a&1/DeviceReestr.ini") + "\r\n22=" +
                            Path("net/b&1/DeviceReestr.ini") + "\r\n\r\n[Net]\r\n11=x\r\n22=x\r\n\r\n"
                            "[Boilers]\r\n11=" + Path("net/a&1/DeviceReestr.ini") + "\r\n";
  testsupport::WriteFileBytes(file, bytes);
  const std::string notRead = "The file \"" + file + "\" could not be read: permission denied.";
  auto expectSaid = [&](const std::string& text) {
    EXPECT_NE(text.find(notRead), std::string::npos) << text;
    EXPECT_EQ(text.find("was not written"), std::string::npos) << text;
  };
  auto tree = [](netdesk::TFR80K47MMain& w) { return w.TreeView1->topLevelItem(0)->childCount(); };

  // The start: said in the status line, waiting on no box.
  {
    faultshim::TArmed armed("open", 1, EACCES, "ZazudID.ini", true);
    netdesk::TFR80K47MMain w;
    w.FormShow();
    expectSaid(w.LStatus->text().toStdString());
    EXPECT_TRUE(testsupport::DialogRecorder::Instance().Texts().empty());
    EXPECT_EQ(tree(w), 2);
  }
  EXPECT_EQ(testsupport::ReadFileBytes(file), bytes);

  // Read at the start, unreadable at a rescan and a choice of group: the
  // list keeps the operator's group, the tree is not filtered by what could
  // not be read, and why is said.
  netdesk::TFR80K47MMain w;
  w.FormShow();
  ASSERT_EQ(w.CBGrups1->count(), 3);
  const std::string rebuilt = testsupport::ReadFileBytes(file);  // read, the start rebuilt it
  {
    faultshim::TArmed armed("open", 1, EACCES, "ZazudID.ini", true);
    w.RescanAndFill();
    expectSaid(w.LStatus->text().toStdString());
    const int boilers = w.CBGrups1->findText("Boilers");
    ASSERT_GE(boilers, 0);
    w.CBGrups1->setCurrentIndex(boilers);
    w.CBGrups1Change();
    EXPECT_EQ(w.CBGrups1->count(), 3);
    EXPECT_EQ(w.CBGrups1->itemText(boilers).toStdString(), "Boilers");
    EXPECT_EQ(tree(w), 2);
    expectSaid(w.LStatus->text().toStdString());
  }
  EXPECT_EQ(testsupport::ReadFileBytes(file), rebuilt);

  // The groups dialog: its opening and a change each say it in a box.
  TFGrups g;
  testsupport::DialogRecorder::Instance().Clear();
  {
    faultshim::TArmed armed("open", 1, EACCES, "ZazudID.ini", true);
    Show(g);
    SetGroup(g, "Boilers");
    g.BitBtn2Click();
  }
  const std::vector<std::string> boxes = testsupport::DialogRecorder::Instance().Texts();
  ASSERT_EQ(boxes.size(), 2u);
  for (const std::string& box : boxes) expectSaid(box);
  EXPECT_NE(boxes[0].find("the groups do not filter the tree"), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[1].find("The file is left as it is."), std::string::npos) << boxes[1];
  EXPECT_EQ(testsupport::ReadFileBytes(file), rebuilt);
}

TEST_F(GroupsFileTest, FolderWithoutSerialIsEnteredWithAnEmptyKey) {
  AddDevice("net", "a&1", "11");
  ASSERT_TRUE(platform::ForceDirectories(Path("net/bare")));
  TFGrups g;
  Show(g);
  EXPECT_EQ(Groups().ReadSection("All"), (std::vector<std::string>{"11", ""}));
  EXPECT_EQ(Groups().ReadSection("Net"), (std::vector<std::string>{"11", ""}));
  EXPECT_EQ(Groups().ReadString("All", "", "?"), Path("net/bare/K47Reestr.ini"));
  // It can be put into a group like any other entry.
  EXPECT_EQ(Items(g.GLBGrups1), (std::vector<std::string>{"11", ""}));
  SetGroup(g, "Boilers");
  Tick(g.GLBGrups1, "");
  g.BitBtn2Click();
  EXPECT_EQ(Groups().ReadSection("Boilers"), std::vector<std::string>{""});
}

TEST_F(GroupsFileTest, GroupNameTheFileCannotHoldIsRefused) {
  AddDevice("net", "a&1", "11");
  TFGrups g;
  Show(g);
  SetGroup(g, "Net✓");
  Tick(g.GLBGrups1, "11");
  g.BitBtn2Click();
  EXPECT_EQ(testsupport::DialogRecorder::Instance().Texts().size(), 1u);
  EXPECT_EQ(Groups().ReadSections(), (std::vector<std::string>{"All", "Net"}));
}

// A name that is no group's (blanks, the list of all devices, the list of
// groups, in any case) is said, naming the field, and nothing is written.
TEST_F(GroupsFileTest, ANameThatIsNoGroupsIsSaid) {
  AddDevice("net", "a&1", "11");
  for (const char* name : {"   ", "All", "all", " Grups ", "GRUPS"}) {
    SCOPED_TRACE(name);
    TFGrups g;
    Show(g);
    SetGroup(g, name);
    Tick(g.GLBGrups1, "11");
    testsupport::DialogRecorder::Instance().Clear();
    g.BitBtn2Click();
    EXPECT_EQ(testsupport::DialogRecorder::Instance().Texts(),
              std::vector<std::string>{"Grups: \"" + std::string(name) +
                                       "\" - a group needs a name of its own, not blank and none of \"All\", "
                                       "\"Grups\""});
    EXPECT_EQ(Groups().ReadSections(), (std::vector<std::string>{"All", "Net"}));
  }
}

TEST_F(GroupsFileTest, SerialTextsBecomeSafeKeys) {
  AddDevice("net", "a", "12=5\r\n[Net]");
  TFGrups g;
  Show(g);
  EXPECT_EQ(Groups().ReadSections(), (std::vector<std::string>{"All", "Net"}));
  std::vector<std::string> keys = Groups().ReadSection("All");
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].find_first_of("=[\r\n"), std::string::npos) << keys[0];
}

TEST_F(GroupsFileTest, GroupsFileFollowsTheNetworkFolder) {
  AddDevice("net", "a", "11");
  AddDevice("net2", "b", "22");
  TFGrups g;
  Show(g);
  // The settings were reset to another network database.
  Show(g, "net2", "net2");
  SetGroup(g, "G");
  Tick(g.GLBGrups1, "22");
  g.BitBtn2Click();
  EXPECT_EQ(Groups("net2").ReadSection("G"), (std::vector<std::string>{"22"}));
  EXPECT_FALSE(Groups("net").SectionExists("G"));
}

}  // namespace
}  // namespace netdesk_test
