// The task tree and its file: section names, group numbers, every element
// key through a save and a load, deletions, stale sections, the limits and
// the due search.
#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTreeWidget>
#include <functional>

#include "platform/Cp1251.h"
#include "platform/MemIniFile.h"
#include "platform/TestSeams.h"
#include "pollkeeper/PollFixture.h"
#include "pollkeeper/TreeDates.h"
#include "pollkeeper/VQ_Group.h"
#include "pollkeeper/VQ_Tree.h"
#include "platform/WallClock.h"

using pollkeeper::TVQ_Componentry;
using pollkeeper::TVQ_Tree;

namespace {

// What the first save of the fixture writes ("<dir>" for the test's folder).
const char* const kFirstSave =
    "[main]\r\n"
    "MaxGroupNomber=2\r\n"
    "\r\n"
    "[0_2817_5&1]\r\n"
    "NextUpHour=7\r\n"
    "\r\n"
    "[Global]\r\n"
    "DataSave=10.03.2026 15:00:00\r\n"
    "\r\n"
    "[groups]\r\n"
    "Count=2\r\n"
    "group0=Котельные\r\n"
    "group1=Склады\r\n"
    "\r\n"
    "[group0]\r\n"
    "Count=2\r\n"
    "Number=0\r\n"
    "GroupNumber=1\r\n"
    "Componentry_0_0=Котельная №1\r\n"
    "Componentry_0_1=the same device\r\n"
    "\r\n"
    "[Componentry_0_0]\r\n"
    "Section=1_2817_4242&99\r\n"
    "\r\n"
    "[1_2817_4242&99]\r\n"
    "PortName=COM3\r\n"
    "TelephonNumber=55504242\r\n"
    "NetAddress=7\r\n"
    "ReadInfo=0\r\n"
    "ReadLogHoure=0\r\n"
    "ReadLogDay=0\r\n"
    "ReadLogError=0\r\n"
    "ReadLogEdit=0\r\n"
    "ReadLogUser=0\r\n"
    "PathDeviceBaza=<dir>/baza/4242&99/\r\n"
    "AllModulesCounter=2\r\n"
    "Auto=0\r\n"
    "Interval=0\r\n"
    "NextUpDate=10.03.2026 00:00:00\r\n"
    "NextUpHour=12\r\n"
    "NextUpMinute=6\r\n"
    "TimeReachError=60000\r\n"
    "TimeUpDateError=3600000\r\n"
    "QuantityAttempt=3\r\n"
    "PathBaza=/db\r\n"
    "PathLib=/lib\r\n"
    "\r\n"
    "[Componentry_0_1]\r\n"
    "Section=1_2817_4242&99\r\n"
    "\r\n"
    "[group1]\r\n"
    "Count=1\r\n"
    "Number=1\r\n"
    "GroupNumber=2\r\n"
    "Componentry_1_0=Склад  2\r\n"
    "\r\n"
    "[Componentry_1_0]\r\n"
    "Section=2_2817_77&1\r\n"
    "\r\n"
    "[2_2817_77&1]\r\n"
    "PortName=COM3\r\n"
    "TelephonNumber=8-029-555\r\n"
    "NetAddress=7\r\n"
    "ReadInfo=0\r\n"
    "ReadLogHoure=0\r\n"
    "ReadLogDay=0\r\n"
    "ReadLogError=0\r\n"
    "ReadLogEdit=0\r\n"
    "ReadLogUser=0\r\n"
    "PathDeviceBaza=<dir>/baza/77&1/\r\n"
    "AllModulesCounter=2\r\n"
    "Auto=0\r\n"
    "Interval=0\r\n"
    "NextUpDate=10.03.2026 00:00:00\r\n"
    "NextUpHour=12\r\n"
    "NextUpMinute=0\r\n"
    "TimeReachError=60000\r\n"
    "TimeUpDateError=3600000\r\n"
    "QuantityAttempt=3\r\n"
    "PathBaza=/db\r\n"
    "PathLib=/lib\r\n";

struct TreeTest : ::testing::Test {
  testsupport::TempDir dir;
  testsupport::FixedNow now{QDateTime(QDate(2026, 3, 10), QTime(15, 0))};
  std::string treePath = dir.File("ConfTreeDefault.vqtree");
  QTreeWidget view;

  std::unique_ptr<TVQ_Tree> NewTree() {
    auto t = std::make_unique<TVQ_Tree>();
    t->View = &view;
    t->PathBazaNet = "/db";
    t->PathLib = "/lib";
    return t;
  }
  std::string Device(const std::string& serial, const std::string& id = "99") {
    return polltest::WriteDevice(dir.File("baza"), serial + "&" + id, 2817, serial, id);
  }
  QTreeWidgetItem* GroupNode(int i) { return view.topLevelItem(i); }
  int MaxGroupNomber() { return platform::TIniFile(treePath).ReadInteger("main", "MaxGroupNomber", -1); }
};

TEST_F(TreeTest, ElementSectionIsGroupTypeSerialAndId) {
  auto tree = NewTree();
  tree->LoadFromFile(treePath);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(tree->AddGroup("G" + std::to_string(i), pollkeeper::kNewGroupNumber));
  tree->RefreshView();
  EXPECT_EQ(tree->Groups[4]->Number, 5);
  ASSERT_TRUE(tree->AddElement(GroupNode(4), "E", Device("1234")));
  const TVQ_Componentry& e = *tree->Groups[4]->Elements[0];
  EXPECT_EQ(e.Section, "5_2817_1234&99");
  EXPECT_EQ(e.PathDeviceBaza, dir.File("baza/1234&99") + "/");
  // A new element waits for its settings: not automatic, due at 12:00 today.
  EXPECT_FALSE(e.Auto);
  EXPECT_EQ(e.NextUpDate, pollkeeper::TTreeDate(QDate(2026, 3, 10)));
  EXPECT_EQ(e.NextUpHour, 12);
  EXPECT_EQ(e.QuantityAttempt(), 3);
  EXPECT_EQ(e.TimeReachError, 60000);
  EXPECT_EQ(e.TimeUpDateError, 3600000);
  EXPECT_FALSE(tree->AddElement(view.topLevelItem(4)->child(0), "on an element", Device("1")));
}

TEST_F(TreeTest, MaxGroupNomberGrowsWithNewGroupsAndWithLoading) {
  platform::TIniFile(treePath).WriteInteger("main", "MaxGroupNomber", 0);  // as start-up makes it
  auto tree = NewTree();
  tree->LoadFromFile(treePath);
  EXPECT_EQ(MaxGroupNomber(), 0);
  tree->AddGroup("A", pollkeeper::kNewGroupNumber);
  EXPECT_EQ(MaxGroupNomber(), 1);  // on disk at once
  tree->AddGroup("B", pollkeeper::kNewGroupNumber);
  tree->AddGroup("C", pollkeeper::kNewGroupNumber);
  ASSERT_TRUE(tree->SaveToFile(treePath));
  EXPECT_EQ(MaxGroupNomber(), 3);
  auto again = NewTree();
  again->LoadFromFile(treePath);
  EXPECT_EQ(again->TreeFile->ReadInteger("main", "MaxGroupNomber", -1), 6);
  EXPECT_EQ(MaxGroupNomber(), 3);  // loading writes nothing
  again->AddGroup("D", pollkeeper::kNewGroupNumber);
  EXPECT_EQ(again->Groups[3]->Number, 7);
  EXPECT_EQ(MaxGroupNomber(), 7);
}

// Without the stored number, elements added to loaded groups all got "0_"
// sections and two of one device overwrote each other's schedule.
TEST_F(TreeTest, GroupNumbersSurviveASaveAndALoad) {
  auto tree = NewTree();
  tree->LoadFromFile(treePath);
  tree->AddGroup("A", pollkeeper::kNewGroupNumber);
  tree->AddGroup("B", pollkeeper::kNewGroupNumber);
  ASSERT_TRUE(tree->SaveToFile(treePath));
  auto loaded = NewTree();
  loaded->LoadFromFile(treePath);
  loaded->RefreshView();
  EXPECT_EQ(loaded->Groups[0]->Number, 1);
  EXPECT_EQ(loaded->Groups[1]->Number, 2);
  const std::string dev = Device("77");
  ASSERT_TRUE(loaded->AddElement(GroupNode(0), "in A", dev));
  ASSERT_TRUE(loaded->AddElement(GroupNode(1), "in B", dev));
  EXPECT_EQ(loaded->Groups[0]->Elements[0]->Section, "1_2817_77&99");
  EXPECT_EQ(loaded->Groups[1]->Elements[0]->Section, "2_2817_77&99");
  loaded->Groups[0]->Elements[0]->NextUpHour = 3;
  loaded->Groups[1]->Elements[0]->NextUpHour = 21;
  ASSERT_TRUE(loaded->SaveToFile(treePath));
  auto third = NewTree();
  third->LoadFromFile(treePath);
  EXPECT_EQ(third->Groups[0]->Elements[0]->NextUpHour, 3);
  EXPECT_EQ(third->Groups[1]->Elements[0]->NextUpHour, 21);
}

TEST_F(TreeTest, AFileWithoutGroupNumbersLoadsAsBeforeAndKeepsItsSections) {
  {
    platform::TIniFile f(treePath);
    f.WriteInteger("groups", "Count", 1);
    f.WriteString("groups", "group0", "Old");
    f.WriteInteger("group0", "Count", 1);
    f.WriteInteger("group0", "Number", 0);
    f.WriteString("group0", "Componentry_0_0", "Old element");
    f.WriteString("Componentry_0_0", "Section", "0_2817_5&1");
    f.WriteString("0_2817_5&1", "NextUpHour", "7");
    f.WriteString("0_2817_5&1", "NextUpDate", "05/03/26");  // another machine's short date
  }
  auto tree = NewTree();
  tree->LoadFromFile(treePath);
  ASSERT_EQ(tree->Count(), 1);
  EXPECT_EQ(tree->Groups[0]->Number, 0);
  const TVQ_Componentry& e = *tree->Groups[0]->Elements[0];
  EXPECT_EQ(e.Section, "0_2817_5&1");
  EXPECT_EQ(e.NextUpHour, 7);
  EXPECT_EQ(e.NextUpDate, pollkeeper::TTreeDate(QDate(2026, 3, 5)));
}

TEST_F(TreeTest, EveryElementKeyComesBackFromTheFile) {
  auto tree = NewTree();
  tree->LoadFromFile(treePath);
  tree->AddGroup("A", pollkeeper::kNewGroupNumber);
  tree->RefreshView();
  ASSERT_TRUE(tree->AddElement(GroupNode(0), "Котельная №1", Device("4242")));
  TVQ_Componentry& e = *tree->Groups[0]->Elements[0];
  e.PortName = "/dev/ttyUSB0";
  e.TelephonNumber = "8-029-555";
  e.NetAddress = 12;
  e.ReadInfo = 1; e.ReadLogHoure = 0; e.ReadLogDay = 1; e.ReadLogError = 0; e.ReadLogEdit = 1; e.ReadLogUser = 1;
  e.AllModulesCounter = 2;
  e.Auto = true;
  e.Interval = true;
  e.NextUpDate = pollkeeper::TTreeDate(QDate(2026, 12, 31));
  e.NextUpHour = 23;
  e.NextUpMinute = 59;
  e.TimeReachError = 90000;
  e.TimeUpDateError = 1800000;
  e.SetQuantityAttempt(5);
  e.SetAttempts(2);
  e.Failed = true;
  e.InExchange = true;
  ASSERT_TRUE(tree->SaveToFile(treePath));
  auto loaded = NewTree();
  loaded->LoadFromFile(treePath);
  const TVQ_Componentry& l = *loaded->Groups[0]->Elements[0];
  struct Key { const char* name; std::string saved, loaded; };
  auto s = [](auto v) { return std::to_string(v); };
  const std::vector<Key> keys = {
      {"Name", e.Name, l.Name}, {"Section", e.Section, l.Section}, {"PortName", e.PortName, l.PortName},
      {"TelephonNumber", e.TelephonNumber, l.TelephonNumber}, {"NetAddress", s(e.NetAddress), s(l.NetAddress)},
      {"ReadInfo", s(e.ReadInfo), s(l.ReadInfo)}, {"ReadLogHoure", s(e.ReadLogHoure), s(l.ReadLogHoure)},
      {"ReadLogDay", s(e.ReadLogDay), s(l.ReadLogDay)}, {"ReadLogError", s(e.ReadLogError), s(l.ReadLogError)},
      {"ReadLogEdit", s(e.ReadLogEdit), s(l.ReadLogEdit)}, {"ReadLogUser", s(e.ReadLogUser), s(l.ReadLogUser)},
      {"PathDeviceBaza", e.PathDeviceBaza, l.PathDeviceBaza},
      {"AllModulesCounter", s(e.AllModulesCounter), s(l.AllModulesCounter)}, {"Auto", s(e.Auto), s(l.Auto)},
      {"Interval", s(e.Interval), s(l.Interval)},
      {"NextUpDate", pollkeeper::TreeDateTimeText(e.NextUpDate), pollkeeper::TreeDateTimeText(l.NextUpDate)},
      {"NextUpHour", s(e.NextUpHour), s(l.NextUpHour)}, {"NextUpMinute", s(e.NextUpMinute), s(l.NextUpMinute)},
      {"TimeReachError", s(e.TimeReachError), s(l.TimeReachError)},
      {"TimeUpDateError", s(e.TimeUpDateError), s(l.TimeUpDateError)},
      {"QuantityAttempt", s(e.QuantityAttempt()), s(l.QuantityAttempt())},
      {"PathBaza", "/db", l.PathBaza}, {"PathLib", "/lib", l.PathLib},
  };
  for (const Key& k : keys) EXPECT_EQ(k.saved, k.loaded) << k.name;
  EXPECT_EQ(l.Attempts(), 0);
  EXPECT_FALSE(l.Failed);
  EXPECT_FALSE(l.InExchange);
  // The date text does not depend on the machine's settings.
  EXPECT_EQ(platform::TIniFile(treePath).ReadString(e.Section, "NextUpDate", ""), "31.12.2026 00:00:00");
}

// A device file whose identifier holds a lone carriage return, a control
// character or brackets: the element's section is named as the tree file
// can hold it, so its settings come back.
TEST_F(TreeTest, AnElementFromADeviceFileWithControlCharactersKeepsItsSettings) {
  const std::string ini = Device("31");
  std::string bytes = testsupport::ReadFileBytes(ini);
  const size_t at = bytes.find("IDDevice=99\r\n");
  ASSERT_NE(at, std::string::npos);
  testsupport::WriteFileBytes(ini, bytes.replace(at, 13, "IDDevice=9\r9\x01[x]\r\n"));
  auto tree = NewTree();
  tree->LoadFromFile(treePath);
  tree->AddGroup("A", pollkeeper::kNewGroupNumber);
  tree->RefreshView();
  ASSERT_TRUE(tree->AddElement(GroupNode(0), "E", ini));
  TVQ_Componentry& e = *tree->Groups[0]->Elements[0];
  EXPECT_EQ(e.Section, "1_2817_31&99x");
  e.NextUpHour = 7;
  e.Auto = true;
  ASSERT_TRUE(tree->SaveToFile(treePath));
  auto loaded = NewTree();
  loaded->LoadFromFile(treePath);
  const TVQ_Componentry& l = *loaded->Groups[0]->Elements[0];
  EXPECT_EQ(l.Section, e.Section);
  EXPECT_EQ(l.NextUpHour, 7);
  EXPECT_TRUE(l.Auto);
}

// An edited MaxGroupNomber is summed without overflow and gives a number in
// range that no group of the tree holds.
TEST_F(TreeTest, AnEditedMaxGroupNomberGivesANumberInRangeThatNoGroupHolds) {
  struct Case { const char* max; int stored; int afterLoad; int next; };
  for (const Case& c : std::vector<Case>{{"7", 3, 8, 9},
                                         {"2147483647", 5, 1, 6},
                                         {"-2147483648", 5, 1, 6},
                                         {"999999999", 5, 1, 6},
                                         {"99999999999", 0, 1, 2},
                                         {"2147483647", 999999999, 1, 1}}) {
    SCOPED_TRACE(std::string(c.max) + " " + std::to_string(c.stored));
    std::remove(treePath.c_str());
    {
      platform::TIniFile f(treePath);
      f.WriteString("main", "MaxGroupNomber", c.max);
      f.WriteInteger("groups", "Count", 1);
      f.WriteString("groups", "group0", "A");
      f.WriteInteger("group0", "Count", 0);
      f.WriteInteger("group0", "GroupNumber", c.stored);
    }
    auto tree = NewTree();
    tree->LoadFromFile(treePath);
    ASSERT_EQ(tree->Count(), 1);
    EXPECT_EQ(tree->Groups[0]->Number, c.stored);
    EXPECT_EQ(tree->TreeFile->ReadInteger("main", "MaxGroupNomber", -1), c.afterLoad);
    ASSERT_TRUE(tree->AddGroup("B", pollkeeper::kNewGroupNumber));
    EXPECT_EQ(tree->Groups[1]->Number, c.next);
    EXPECT_EQ(MaxGroupNomber(), c.next);
  }
}

// A tab or another control character written into the file by hand is
// taken as a typed one is (a blank, none at the ends), so a save and a load
// give the same names back.
TEST_F(TreeTest, ControlCharactersWrittenIntoTheFileAreCleanedAsTypedOnesAre) {
  testsupport::WriteFileBytes(treePath, platform::ToCp1251(
      "[groups]\r\nCount=1\r\ngroup0=Кот\tельные\x01\r\n"
      "[group0]\r\nCount=1\r\nComponentry_0_0=\x01Э\x02лемент\t1\r\n"
      "[Componentry_0_0]\r\nSection=1_2817_5&1\r\n"
      "[1_2817_5&1]\r\nPortName=CO\x1fM3\r\nTelephonNumber=555\t01\r\nNextUpHour=7\r\n"));
  auto tree = NewTree();
  tree->LoadFromFile(treePath);
  ASSERT_EQ(tree->Count(), 1);
  ASSERT_EQ(tree->Groups[0]->Count(), 1);
  const TVQ_Componentry& e = *tree->Groups[0]->Elements[0];
  EXPECT_EQ(tree->Groups[0]->Name, "Кот ельные");
  EXPECT_EQ(e.Name, "Э лемент 1");
  EXPECT_EQ(e.PortName, "CO M3");
  EXPECT_EQ(e.TelephonNumber, "555 01");
  EXPECT_EQ(e.NextUpHour, 7);
  ASSERT_TRUE(tree->SaveToFile(treePath));
  auto loaded = NewTree();
  loaded->LoadFromFile(treePath);
  const TVQ_Componentry& l = *loaded->Groups[0]->Elements[0];
  EXPECT_EQ(loaded->Groups[0]->Name, tree->Groups[0]->Name);
  EXPECT_EQ(l.Name, e.Name);
  EXPECT_EQ(l.PortName, e.PortName);
  EXPECT_EQ(l.TelephonNumber, e.TelephonNumber);
  EXPECT_EQ(testsupport::ReadFileBytes(treePath).find_first_of("\t\x01\x02\x1f"), std::string::npos);
}

// The file's bytes, pinned as the tree has always written them: a first save
// over a file with a stale section, then a second after elements changed,
// two of them one device in one group (they share a section, the later one
// wins), with names the writer cleans and Cyrillic texts.
TEST_F(TreeTest, TheFileKeepsItsBytesSaveAfterSave) {
  platform::TIniFile(treePath).WriteInteger("main", "MaxGroupNomber", 0);
  platform::TIniFile(treePath).WriteString("0_2817_5&1", "NextUpHour", "7");
  auto tree = NewTree();
  tree->LoadFromFile(treePath);
  tree->AddGroup("Котельные", pollkeeper::kNewGroupNumber);
  tree->AddGroup("Склады", pollkeeper::kNewGroupNumber);
  tree->RefreshView();
  const std::string shared = Device("4242");
  ASSERT_TRUE(tree->AddElement(GroupNode(0), "Котельная №1", shared));
  ASSERT_TRUE(tree->AddElement(GroupNode(0), "the same device", shared));
  ASSERT_TRUE(tree->AddElement(GroupNode(1), " Склад\r\n2 ", Device("77", "1")));
  TVQ_Componentry& first = *tree->Groups[0]->Elements[0];
  TVQ_Componentry& twin = *tree->Groups[0]->Elements[1];
  TVQ_Componentry& store = *tree->Groups[1]->Elements[0];
  first.PortName = "/dev/ttyUSB0";
  first.NextUpMinute = 5;
  twin.NextUpMinute = 6;
  store.TelephonNumber = " 8-029-555 ";
  auto text = [&] {
    std::string t = platform::FromCp1251(testsupport::ReadFileBytes(treePath));
    for (size_t at; (at = t.find(dir.Path())) != std::string::npos;) t.replace(at, dir.Path().size(), "<dir>");
    return t;
  };
  ASSERT_TRUE(tree->SaveToFile(treePath));
  EXPECT_EQ(text(), kFirstSave);
  first.NextUpMinute = 30;
  store.Auto = true;
  store.NextUpDate = pollkeeper::TTreeDate(QDate(2027, 1, 2));
  store.Name = "Склад 3";
  ASSERT_TRUE(tree->SaveToFile(treePath));
  // The same with what changed: the name, and the store's section (the
  // first element's minute lost to its twin's, as before).
  std::string second = kFirstSave;
  auto change = [&second](size_t from, const std::string& was, const std::string& is) {
    const size_t at = second.find(was, from);
    ASSERT_NE(at, std::string::npos) << was;
    second.replace(at, was.size(), is);
  };
  change(0, "Componentry_1_0=Склад  2", "Componentry_1_0=Склад 3");
  const size_t section = second.find("[2_2817_77&1]");
  change(section, "Auto=0", "Auto=1");
  change(section, "NextUpDate=10.03.2026", "NextUpDate=02.01.2027");
  EXPECT_EQ(text(), second);
}

// The tree written in full into its file: every key of every section by a
// plain write, in the file's order, the file written when that changed it.
// The save passes over what did not change since; its bytes must be these.
bool FullSave(TVQ_Tree& t) {
  platform::TMemIniFile& f = *t.TreeFile;
  const std::string now = pollkeeper::TreeDateTimeText(platform::Now());
  if (!f.SectionExists("Global")) f.WriteString("Global", "DataSave", now);
  f.WriteInteger("groups", "Count", t.Count());
  for (int i = 0; i < t.Count(); ++i) f.WriteString("groups", "group" + std::to_string(i), t.Groups[i]->Name);
  for (int i = 0; i < t.Count(); ++i) {
    const pollkeeper::TVQ_Group& g = *t.Groups[i];
    const std::string group = "group" + std::to_string(i);
    f.WriteInteger(group, "Count", g.Count());
    f.WriteInteger(group, "Number", i);
    f.WriteInteger(group, "GroupNumber", g.Number);
    for (int j = 0; j < g.Count(); ++j) {
      const TVQ_Componentry& e = *g.Elements[j];
      const std::string key = "Componentry_" + std::to_string(i) + "_" + std::to_string(j);
      f.WriteString(group, key, e.Name);
      f.WriteString(key, "Section", e.Section);
      if (e.Section.empty()) continue;
      const std::string& s = e.Section;
      f.WriteString(s, "PortName", e.PortName);
      f.WriteString(s, "TelephonNumber", e.TelephonNumber);
      f.WriteInteger(s, "NetAddress", e.NetAddress);
      f.WriteInteger(s, "ReadInfo", e.ReadInfo);
      f.WriteInteger(s, "ReadLogHoure", e.ReadLogHoure);
      f.WriteInteger(s, "ReadLogDay", e.ReadLogDay);
      f.WriteInteger(s, "ReadLogError", e.ReadLogError);
      f.WriteInteger(s, "ReadLogEdit", e.ReadLogEdit);
      f.WriteInteger(s, "ReadLogUser", e.ReadLogUser);
      f.WriteString(s, "PathDeviceBaza", e.PathDeviceBaza);
      f.WriteInteger(s, "AllModulesCounter", e.AllModulesCounter);
      f.WriteBool(s, "Auto", e.Auto);
      f.WriteBool(s, "Interval", e.Interval);
      f.WriteString(s, "NextUpDate", pollkeeper::TreeDateTimeText(e.NextUpDate));
      f.WriteInteger(s, "NextUpHour", e.NextUpHour);
      f.WriteInteger(s, "NextUpMinute", e.NextUpMinute);
      f.WriteInteger(s, "TimeReachError", e.TimeReachError);
      f.WriteInteger(s, "TimeUpDateError", e.TimeUpDateError);
      f.WriteInteger(s, "QuantityAttempt", e.QuantityAttempt());
      f.WriteString(s, "PathBaza", t.PathBazaNet);
      f.WriteString(s, "PathLib", t.PathLib);
    }
  }
  if (!f.Modified() && platform::FileExists(f.FileName())) return true;
  f.WriteString("Global", "DataSave", now);
  return f.UpdateFile();
}

// Two trees loaded from one hand-written file take the same edits; after
// each, one is saved as the program saves it, the other in full, twice (the
// clock a minute on each time, so a file written again shows). The files
// stay byte for byte alike: every kind of field, names, sections (two
// elements sharing one, one in a group's own section), the paths, groups
// and elements added, deleted and moved, a reload and a save elsewhere.
TEST_F(TreeTest, TheSaveWritesWhatAFullSaveWritesEditAfterEdit) {
  const std::string savedPath = treePath, fullPath = dir.File("full.vqtree");
  const std::string shared = Device("4242"), store = Device("77", "1");
  const std::string handWritten = platform::ToCp1251(
      "[main]\r\nMaxGroupNomber=1\r\n\r\n"
      "[groups]\r\nCount=2\r\n group0 =  Котельные \r\ngroup1=Склады\r\nGROUP1=a second one, unread\r\n\r\n"
      "[GROUP0]\r\ncount=2\r\nNumber=0\r\nGroupNumber=1\r\nComponentry_0_0=Котельная №1\r\nComponentry_0_1=Twin\r\n"
      "[Componentry_0_0]\r\nSection=1_2817_4242&99\r\n"
      "[componentry_0_1]\r\n section = 1_2817_4242&99\r\n"
      "[group1]\r\nCount=2\r\nNumber=1\r\nGroupNumber=2\r\nComponentry_1_0=Склад\r\nComponentry_1_1=In a group's section\r\n"
      "[Componentry_1_0]\r\nSection=2_2817_77&1\r\n"
      "[Componentry_1_1]\r\nSection=group1\r\n"
      "[1_2817_4242&99]\r\nNextUpMinute=5\r\nPortName =  COM2 \r\nportname=COM9\r\nExtra=kept\r\n"
      "TelephonNumber=55\r5\r\nNextUpDate=05/03/26\r\n"
      "[2_2817_77&1]\r\nAuto=1\r\nNextUpDate=2026-03-05T12:30:15\r\nPathDeviceBaza=" +
      dir.File("baza/77&1") + "/\r\n\r\n[Stale]\r\nKey=old\r\n");
  testsupport::WriteFileBytes(savedPath, handWritten);
  testsupport::WriteFileBytes(fullPath, handWritten);
  QTreeWidget fullView;
  std::unique_ptr<TVQ_Tree> saved, full;
  auto load = [&] {
    saved = NewTree();
    full = NewTree();
    full->View = &fullView;
    saved->LoadFromFile(savedPath);
    full->LoadFromFile(fullPath);
    saved->RefreshView();
    full->RefreshView();
  };
  load();
  using Edit = std::function<void(TVQ_Tree&)>;
  auto at = [](TVQ_Tree& t, int i, int j) -> TVQ_Componentry& { return *t.Groups[i]->Elements[j]; };
  auto field = [&at](int i, int j, std::function<void(TVQ_Componentry&)> change) -> Edit {
    return [=](TVQ_Tree& t) { change(at(t, i, j)); };
  };
  auto renumber = [](TVQ_Tree& t) {
    for (int i = 0; i < t.Count(); ++i) {
      t.Groups[i]->Index = i;
      for (int j = 0; j < t.Groups[i]->Count(); ++j) {
        t.Groups[i]->Elements[j]->GroupIndex = i;
        t.Groups[i]->Elements[j]->ElementIndex = j;
      }
    }
    t.RefreshView();
  };
  struct Step { const char* what; Edit edit; bool changes; };
  const std::vector<Step> steps = {
      {"as loaded", [](TVQ_Tree&) {}, true},
      {"nothing", [](TVQ_Tree&) {}, false},
      {"PortName", field(1, 0, [](auto& e) { e.PortName = "COM4"; }), true},
      {"PortName cleaned", field(1, 0, [](auto& e) { e.PortName = "\tCOM\r\n5 "; }), true},
      {"TelephonNumber", field(1, 0, [](auto& e) { e.TelephonNumber = " 8-029-555 "; }), true},
      {"NetAddress", field(1, 0, [](auto& e) { e.NetAddress = 9; }), true},
      {"ReadInfo", field(1, 0, [](auto& e) { e.ReadInfo = 1; }), true},
      {"ReadLogHoure", field(1, 0, [](auto& e) { e.ReadLogHoure = 1; }), true},
      {"ReadLogDay", field(1, 0, [](auto& e) { e.ReadLogDay = 1; }), true},
      {"ReadLogError", field(1, 0, [](auto& e) { e.ReadLogError = 1; }), true},
      {"ReadLogEdit", field(1, 0, [](auto& e) { e.ReadLogEdit = 1; }), true},
      {"ReadLogUser", field(1, 0, [](auto& e) { e.ReadLogUser = 1; }), true},
      {"PathDeviceBaza", field(1, 0, [](auto& e) { e.PathDeviceBaza = "/elsewhere/"; }), true},
      {"AllModulesCounter", field(1, 0, [](auto& e) { e.AllModulesCounter = 3; }), true},
      {"Auto", field(1, 0, [](auto& e) { e.Auto = !e.Auto; }), true},
      {"Interval", field(1, 0, [](auto& e) { e.Interval = !e.Interval; }), true},
      {"NextUpDate's day", field(1, 0, [](auto& e) { e.NextUpDate = e.NextUpDate.AddDays(1); }), true},
      {"NextUpDate's time", field(1, 0, [](auto& e) {
         e.NextUpDate = pollkeeper::TTreeDate(e.NextUpDate.Date(), e.NextUpDate.Time().addSecs(1));
       }), true},
      {"NextUpDate made anew the same",
       field(1, 0, [](auto& e) { e.NextUpDate = pollkeeper::TTreeDate(e.NextUpDate.Date(), e.NextUpDate.Time()); }),
       false},
      {"NextUpHour", field(1, 0, [](auto& e) { e.NextUpHour = 3; }), true},
      {"NextUpMinute", field(1, 0, [](auto& e) { e.NextUpMinute = 45; }), true},
      {"TimeReachError", field(1, 0, [](auto& e) { e.TimeReachError = 1500; }), true},
      {"TimeUpDateError", field(1, 0, [](auto& e) { e.TimeUpDateError = 2000; }), true},
      {"QuantityAttempt", field(1, 0, [](auto& e) { e.SetQuantityAttempt(7); }), true},
      {"a minute and back", field(1, 0, [](auto& e) { e.NextUpMinute ^= 1; e.NextUpMinute ^= 1; }), false},
      {"a minute", field(1, 0, [](auto& e) { e.NextUpMinute ^= 1; }), true},
      {"and back", field(1, 0, [](auto& e) { e.NextUpMinute ^= 1; }), true},
      {"Name", field(1, 0, [](auto& e) { e.Name = "Склад №2"; }), true},
      {"in a group's section", field(1, 1, [](auto& e) { e.NextUpHour = 4; }), true},
      {"twins apart", field(0, 1, [](auto& e) { e.NextUpMinute = 50; }), true},
      {"twins alike", field(0, 0, [](auto& e) { e.NextUpMinute = 50; }), false},
      {"Section new", field(1, 0, [](auto& e) { e.Section = "2_2817_77&2"; }), true},
      {"Section back", field(1, 0, [](auto& e) { e.Section = "2_2817_77&1"; }), true},
      {"Section empty", field(1, 0, [](auto& e) { e.Section.clear(); }), true},
      {"Section's field while empty", field(1, 0, [](auto& e) { e.NextUpHour = 5; }), false},
      {"Section again", field(1, 0, [](auto& e) { e.Section = "2_2817_77&1"; }), true},
      {"Section with a blank after", field(1, 0, [](auto& e) { e.Section = "2_2817_77&1 "; }), false},
      {"Section in another case", field(1, 1, [](auto& e) { e.Section = "GROUP1"; }), true},
      {"Section of the twins", field(1, 0, [](auto& e) { e.Section = "1_2817_4242&99"; }), true},
      {"Section back and a field", field(1, 0, [](auto& e) { e.Section = "2_2817_77&1"; e.NextUpHour = 6; }), true},
      {"PathBazaNet", [](TVQ_Tree& t) { t.PathBazaNet = "/db2"; }, true},
      {"PathLib", [](TVQ_Tree& t) { t.PathLib = "/lib2"; }, true},
      {"group renamed", [](TVQ_Tree& t) { t.Groups[1]->Name = "Склады и цеха"; }, true},
      {"group added", [](TVQ_Tree& t) { t.AddGroup("Новая", pollkeeper::kNewGroupNumber); t.RefreshView(); }, true},
      {"elements added",
       [&](TVQ_Tree& t) {
         t.AddElement(t.View->topLevelItem(2), "new one", Device("5"));
         t.AddElement(t.View->topLevelItem(0), "and one more", Device("6"));
       },
       true},
      {"first element deleted", [](TVQ_Tree& t) { t.DeleteElement(t.Groups[0]->Elements[0].get()); }, true},
      {"elements swapped",
       [&](TVQ_Tree& t) {
         std::swap(t.Groups[1]->Elements[0], t.Groups[1]->Elements[1]);
         renumber(t);
       },
       true},
      {"element moved to another group",
       [&](TVQ_Tree& t) {
         t.Groups[2]->Elements.push_back(std::move(t.Groups[1]->Elements[0]));
         t.Groups[1]->Elements.erase(t.Groups[1]->Elements.begin());
         renumber(t);
       },
       true},
      {"a field of the moved one", field(2, 1, [](auto& e) { e.NextUpHour = 8; }), true},
      {"group emptied and deleted",
       [](TVQ_Tree& t) {
         while (t.Groups[1]->Count() > 0) t.DeleteElement(t.Groups[1]->Elements[0].get());
         t.DeleteGroup(t.Groups[1].get());
       },
       true},
      {"saved elsewhere",
       [&](TVQ_Tree& t) {
         if (&t == saved.get()) { ASSERT_TRUE(t.SaveToFile(dir.File("elsewhere.vqtree"))); }
       },
       false},
      {"a field after that", field(1, 1, [](auto& e) { e.TelephonNumber = "112"; }), true},
  };
  int minutes = 0;
  auto saveBoth = [&](const std::string& what) {
    platform::SetNow(QDateTime(QDate(2026, 3, 10), QTime(15, 0)).addSecs(60 * ++minutes));
    const bool savedOk = saved->SaveToFile(savedPath);
    EXPECT_EQ(savedOk, FullSave(*full)) << what;
    EXPECT_EQ(testsupport::ReadFileBytes(savedPath), testsupport::ReadFileBytes(fullPath)) << what;
  };
  for (int pass = 0; pass < 2; ++pass) {
    for (const Step& step : steps) {
      const std::string what = std::string(step.what) + (pass ? " (after a reload)" : "");
      const std::string before = testsupport::ReadFileBytes(savedPath);
      step.edit(*saved);
      step.edit(*full);
      saveBoth(what);
      // The edits of the first pass are made to change the file or not.
      if (pass == 0) { EXPECT_EQ(testsupport::ReadFileBytes(savedPath) != before, step.changes) << what; }
      saveBoth(what + ", saved again");
    }
    load();
  }
}

TEST_F(TreeTest, DatesAreReadLeniently) {
  using pollkeeper::TTreeDate;
  struct Case { const char* text; TTreeDate expected; };
  const QDate d(2026, 3, 5);
  const std::vector<Case> cases = {
      {"05.03.2026 00:00:00", TTreeDate(d, QTime(0, 0))},
      {"05.03.2026", TTreeDate(d, QTime(0, 0))},
      {"5.3.26 7:05", TTreeDate(d, QTime(7, 5))},
      {"05/03/26", TTreeDate(d, QTime(0, 0))},
      {"2026-03-05T12:30:15", TTreeDate(d, QTime(12, 30, 15))},
      {"46086.5", TTreeDate(d, QTime(12, 0))},
      {"46086.9999999999", TTreeDate(d.addDays(1), QTime(0, 0))},
      {"31.02.2026", TTreeDate()},
      {"tomorrow", TTreeDate()},
      {"", TTreeDate()},
  };
  for (const Case& c : cases) EXPECT_EQ(pollkeeper::ParseTreeDateTime(c.text), c.expected) << c.text;
}

// Dates are written as "dd.MM.yyyy HH:mm:ss" always was: the same text as
// Qt's formatting of that pattern, at the ends of days, years and the
// four-digit years, milliseconds dropped, and for no date at all.
TEST_F(TreeTest, DateTextsAreThoseOfTheFixedPattern) {
  const std::vector<QDateTime> moments = {
      QDateTime(QDate(2026, 3, 5), QTime(0, 0)),          QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999)),
      QDateTime(QDate(1000, 1, 1), QTime(9, 8, 7)),       QDateTime(QDate(9999, 12, 31), QTime(12, 0, 1)),
      QDateTime(QDate(999, 6, 15), QTime(1, 2, 3)),       QDateTime(QDate(10000, 1, 1), QTime(0, 0)),
      QDateTime(QDate(-44, 3, 15), QTime(10, 0)),         QDateTime(),
      QDateTime(QDate(2030, 1, 1), QTime(0, 0, 0, 500)),
  };
  for (const QDateTime& m : moments)
    EXPECT_EQ(pollkeeper::TreeDateTimeText(m), m.toString("dd.MM.yyyy HH:mm:ss").toStdString()) << m.toString().toStdString();
}

TEST_F(TreeTest, DeletingTheSecondElementTwiceLeavesTheFirst) {
  auto tree = NewTree();
  tree->LoadFromFile(treePath);
  tree->AddGroup("A", pollkeeper::kNewGroupNumber);
  tree->RefreshView();
  for (const char* n : {"first", "second", "third"}) tree->AddElement(GroupNode(0), n, Device(n));
  tree->DeleteElement(tree->Groups[0]->Elements[1].get());
  ASSERT_EQ(tree->Groups[0]->Count(), 2);
  EXPECT_EQ(tree->Groups[0]->Elements[1]->Name, "third");
  EXPECT_EQ(tree->Groups[0]->Elements[1]->ElementIndex, 1);
  tree->DeleteElement(tree->Groups[0]->Elements[1].get());
  ASSERT_EQ(tree->Groups[0]->Count(), 1);
  EXPECT_EQ(tree->Groups[0]->Elements[0]->Name, "first");
  EXPECT_EQ(view.topLevelItem(0)->childCount(), 1);
  EXPECT_FALSE(tree->DeleteGroup(tree->Groups[0].get()));  // still holds an element
}

TEST_F(TreeTest, StaleSectionsOfADeletedGroupAreIgnored) {
  auto tree = NewTree();
  tree->LoadFromFile(treePath);
  tree->AddGroup("A", pollkeeper::kNewGroupNumber);
  tree->AddGroup("B", pollkeeper::kNewGroupNumber);
  tree->RefreshView();
  tree->AddElement(GroupNode(1), "in B", Device("8"));
  ASSERT_TRUE(tree->SaveToFile(treePath));
  tree->DeleteElement(tree->Groups[1]->Elements[0].get());
  ASSERT_TRUE(tree->DeleteGroup(tree->Groups[1].get()));
  ASSERT_TRUE(tree->SaveToFile(treePath));
  platform::TIniFile f(treePath);
  EXPECT_TRUE(f.SectionExists("group1"));  // written over, never emptied
  EXPECT_TRUE(f.SectionExists("2_2817_8&99"));
  auto loaded = NewTree();
  loaded->LoadFromFile(treePath);
  ASSERT_EQ(loaded->Count(), 1);
  EXPECT_EQ(loaded->Groups[0]->Name, "A");
  EXPECT_EQ(loaded->Groups[0]->Count(), 0);
}

TEST_F(TreeTest, FortyNineGroupsAndElementsAtMost) {
  auto tree = NewTree();
  tree->LoadFromFile(treePath);
  for (int i = 0; i < 49; ++i) ASSERT_TRUE(tree->AddGroup("G", pollkeeper::kNewGroupNumber));
  EXPECT_FALSE(tree->AddGroup("one too many", pollkeeper::kNewGroupNumber));
  EXPECT_EQ(MaxGroupNomber(), 49);
  tree->RefreshView();
  const std::string dev = Device("1");
  for (int j = 0; j < 49; ++j) ASSERT_TRUE(tree->AddElement(GroupNode(0), "E", dev));
  EXPECT_FALSE(tree->AddElement(GroupNode(0), "one too many", dev));
  // A file that claims more loads the first 49 of each.
  platform::TIniFile f(treePath);
  ASSERT_TRUE(tree->SaveToFile(treePath));
  f.WriteInteger("groups", "Count", 60);
  f.WriteInteger("group0", "Count", 70);
  auto loaded = NewTree();
  loaded->LoadFromFile(treePath);
  EXPECT_EQ(loaded->Count(), 49);
  EXPECT_EQ(loaded->Groups[0]->Count(), 49);
}

TEST_F(TreeTest, DueSearchTakesTheFirstElementStrictlyPastItsMoment) {
  TVQ_Tree tree;
  tree.AddGroup("A", 1);
  tree.AddGroup("B", 2);
  auto add = [&](int g, const char* name, int hour, bool autoOn) {
    tree.Groups[g]->AddElementByName(name);
    TVQ_Componentry& e = *tree.Groups[g]->Elements.back();
    e.NextUpDate = pollkeeper::TTreeDate(QDate(2026, 3, 10));
    e.NextUpHour = hour;
    e.Auto = autoOn;
    e.SetQuantityAttempt(3);
    return &e;
  };
  TVQ_Componentry* off = add(0, "auto off", 1, false);
  TVQ_Componentry* exact = add(0, "due exactly now", 15, true);
  TVQ_Componentry* bad = add(0, "hour 24", 24, true);
  TVQ_Componentry* second = add(1, "B first", 14, true);
  TVQ_Componentry* third = add(1, "B second", 10, true);
  const QDateTime at(QDate(2026, 3, 10), QTime(15, 0));
  std::vector<std::string> badTimes;
  auto onBad = [&](TVQ_Componentry& e) { badTimes.push_back(e.Name); };
  EXPECT_EQ(tree.FindDue(at, onBad), second);  // tree order, not the earliest moment
  EXPECT_EQ(badTimes, std::vector<std::string>{"hour 24"});
  second->Failed = true;
  EXPECT_EQ(tree.FindDue(at), third);
  EXPECT_EQ(tree.FindDue(at.addSecs(1), onBad), exact);
  // An element that must wait is passed over, the one behind it goes.
  auto waits = [&](const TVQ_Componentry& e) { return &e == third; };
  EXPECT_EQ(tree.FindDue(at, onBad, waits), nullptr);
  EXPECT_EQ(tree.FindDue(at.addSecs(1), onBad, waits), exact);
  (void)off;
  (void)bad;
}

// A time-out that is missing, 0 or below would start no timer, so its wait
// would never end: the loaded element gets the default (60 s to connect, an
// hour to update); a positive value is kept as it stands.
TEST_F(TreeTest, ATimeOutMissingZeroOrNegativeLoadsAsTheDefault) {
  struct Case { const char* reach; const char* update; int32_t expectedReach, expectedUpdate; };
  const std::vector<Case> cases = {
      {nullptr, nullptr, 60000, 3600000},
      {"0", "0", 60000, 3600000},
      {"-5", "-5", 60000, 3600000},
      {"1500", "2000", 1500, 2000},
  };
  {
    platform::TIniFile f(treePath);
    f.WriteInteger("groups", "Count", 1);
    f.WriteString("groups", "group0", "A");
    f.WriteInteger("group0", "Count", int(cases.size()));
    for (size_t j = 0; j < cases.size(); ++j) {
      const std::string section = "1_2817_" + std::to_string(j) + "&1";
      f.WriteString("group0", "Componentry_0_" + std::to_string(j), "E" + std::to_string(j));
      f.WriteString("Componentry_0_" + std::to_string(j), "Section", section);
      if (cases[j].reach) f.WriteString(section, "TimeReachError", cases[j].reach);
      if (cases[j].update) f.WriteString(section, "TimeUpDateError", cases[j].update);
    }
  }
  auto tree = NewTree();
  tree->LoadFromFile(treePath);
  ASSERT_EQ(tree->Groups[0]->Count(), int(cases.size()));
  for (size_t j = 0; j < cases.size(); ++j) {
    SCOPED_TRACE(j);
    const TVQ_Componentry& e = *tree->Groups[0]->Elements[j];
    EXPECT_EQ(e.TimeReachError, cases[j].expectedReach);
    EXPECT_EQ(e.TimeUpDateError, cases[j].expectedUpdate);
  }
}

// The style's icons of the tree are read from its files only when the
// view is painted: a start that never shows a node reads none.
class CountingStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  QIcon standardIcon(StandardPixmap glyph, const QStyleOption* option, const QWidget* widget) const override {
    ++read;
    return QProxyStyle::standardIcon(glyph, option, widget);
  }
  mutable int read = 0;
};

TEST(TreeView, ReadsTheStyleIconsWhenFirstPainted) {
  const QString styleName = QApplication::style()->name();
  auto* style = new CountingStyle(QStyleFactory::create(styleName));
  QApplication::setStyle(style);  // the application owns it from here on
  {
    TVQ_Tree tree;
    QTreeWidget view;
    tree.View = &view;
    tree.AddGroup("Котельные", 1);
    tree.Groups[0]->AddElementByName("Котельная");
    tree.RefreshView();
    tree.RefreshView();
    EXPECT_EQ(style->read, 0);
    view.expandAll();
    view.resize(200, 100);
    (void)view.grab();
    EXPECT_GT(style->read, 0);  // painted as the style's own icons
    EXPECT_FALSE(view.topLevelItem(0)->icon(0).isNull());
  }
  QApplication::setStyle(QStyleFactory::create(styleName));
}

}  // namespace
