// What the operator changes in the tree through the window's commands is in
// the tree file at once: a kill right after an add keeps it and another copy
// started meanwhile shows it; an edit or a deletion the same; a save that
// fails is said. A second element for a device the tree already holds is
// refused in its dialog, naming the element that has it.
#include <sys/stat.h>

#include <QCoreApplication>
#include <cerrno>
#include <csignal>
#include <functional>

#include "platform/Cp1251.h"
#include "platform/FileErrorReason.h"
#include "pollkeeper/PollFixture.h"
#include "pollkeeper/PollTexts.h"
#include "platform/WallClock.h"
#include "pollkeeper/TF_ES.h"
#include "pollkeeper/TF_GS.h"
#include "pollkeeper/TF_NE.h"
#include "pollkeeper/TF_NG.h"
#include "pollkeeper/TForm1.h"
#include "pollkeeper/VQ_Log.h"
#include "pollkeeper/VQ_Tree.h"
#include "support/ChildProcess.h"
#include "support/FaultShim.h"

using pollkeeper::TForm1;
using pollkeeper::TVQ_Tree;
using testsupport::ReadFileBytes;

namespace {

struct TreeEdits : ::testing::Test {
  testsupport::TempDir dir;
  testsupport::ProgramDirScope program{dir.Path()};
  testsupport::FixedNow now{QDateTime(QDate(2026, 3, 10), QTime(15, 0))};
  std::string treePath = dir.File("ConfTreeDefault.vqtree");
  // How the next dialog is answered: it gets the dialog, may press OK.
  std::function<void(netdesk::TDeskDialog&)> answer;

  void SetUp() override {
    netdesk::TDeskDialog::SetModalHook([this](netdesk::TDeskDialog& d) {
      d.setResult(QDialog::Rejected);
      if (answer) answer(d);
      return d.result();
    });
  }
  void TearDown() override { netdesk::TDeskDialog::SetModalHook(nullptr); }

  std::string Device(const std::string& serial) {
    return polltest::WriteDevice(dir.File("baza"), serial + "&1", 2817, serial, "1");
  }
  // The tree a restart finds on disk.
  std::unique_ptr<TVQ_Tree> OnDisk() {
    auto t = std::make_unique<TVQ_Tree>();
    t->LoadFromFile(treePath);
    return t;
  }
  void Select(TForm1& form, int group, int element = -1) {
    form.TreeView1->expandAll();
    QTreeWidgetItem* node = form.TreeView1->topLevelItem(group);
    if (node && element >= 0) node = node->child(element);
    form.TreeView1->setCurrentItem(node);
    form.TreeView1Click();
  }
  // "Добавить группу", OK.
  void AddGroup(TForm1& form, const QString& name) {
    answer = [name](netdesk::TDeskDialog& d) {
      auto& ng = dynamic_cast<pollkeeper::TF_NG&>(d);
      ng.Edit1->setText(name);
      ng.BitBtn1Click();
    };
    form.Button2Click();
  }
  // "Добавить элемент" in the group, OK; the dialog's error line.
  QString AddElement(TForm1& form, int group, const QString& name, const std::string& device) {
    QString error;
    answer = [&](netdesk::TDeskDialog& d) {
      auto& ne = dynamic_cast<pollkeeper::TF_NE&>(d);
      ne.Edit1->setText(name);
      ne.Edit2->setText(QString::fromStdString(device));
      ne.BitBtn1Click();
      error = ne.LError->text();
    };
    Select(form, group);
    form.Button5Click();
    return error;
  }
};

QString Child() { return QCoreApplication::applicationDirPath() + "/pollkeeper_tree_child"; }

// The window in a child process adds a group and then an element to it
// through its commands, and is killed: a copy started after the group was
// added finds it in the file, the next start finds both.
TEST_F(TreeEdits, AGroupAndAnElementAddedAreOnDiskWhenTheProgramIsKilled) {
  const std::string device = Device("4242");
  testsupport::TChildProcess child;
  ASSERT_TRUE(child.Start(Child(), {QString::fromStdString(device)},
                          {{"SUITE_PROGRAM_DIR", QString::fromStdString(dir.Path())}}));
  ASSERT_TRUE(child.WaitForLine("group added"));
  {
    SCOPED_TRACE("a second copy while the first runs");
    TForm1 second;
    second.FormShow();
    EXPECT_TRUE(second.OtherCopyRuns());
    ASSERT_EQ(second.Tree->Count(), 1);
    EXPECT_EQ(second.Tree->Groups[0]->Name, "Добавленная группа");
    EXPECT_EQ(second.Tree->Groups[0]->Count(), 0);
  }
  child.Process().write("go on\n");
  ASSERT_TRUE(child.WaitForLine("element added"));
  ASSERT_TRUE(child.Signal(SIGKILL));
  child.WaitForEnd();
  EXPECT_EQ(child.Process().exitStatus(), QProcess::CrashExit);
  TForm1 next;
  next.FormShow();
  EXPECT_FALSE(next.OtherCopyRuns());
  ASSERT_EQ(next.Tree->Count(), 1);
  EXPECT_EQ(next.Tree->Groups[0]->Name, "Добавленная группа");
  ASSERT_EQ(next.Tree->Groups[0]->Count(), 1);
  const pollkeeper::TVQ_Componentry& e = *next.Tree->Groups[0]->Elements[0];
  EXPECT_EQ(e.Name, "Добавленный элемент");
  EXPECT_EQ(e.Section, "1_2817_4242&1");
  EXPECT_EQ(e.TelephonNumber, "55504242");
}

// Each command the operator confirms is on disk before the next one; a
// dialog left with Cancel writes nothing.
TEST_F(TreeEdits, EveryConfirmedEditAndDeletionIsOnDiskAtOnce) {
  TForm1 form;
  form.FormShow();
  AddGroup(form, "Котельные");
  AddGroup(form, "Склады");
  ASSERT_EQ(AddElement(form, 0, "Котельная", Device("11")), "");
  ASSERT_EQ(AddElement(form, 0, "Баня", Device("12")), "");
  ASSERT_EQ(OnDisk()->AllElements().size(), 2u);

  // The element's settings, OK.
  Select(form, 0, 0);
  answer = [](netdesk::TDeskDialog& d) {
    auto& es = dynamic_cast<pollkeeper::TF_ES&>(d);
    es.CheckBox1->setChecked(true);
    es.CheckBox1Click();
    es.CSpinEdit1->setValue(5);
    es.LabeledEdit1->setText("777");
    es.BitBtn1Click();
  };
  form.N1Click();
  {
    auto disk = OnDisk();
    const auto& e = *disk->Groups[0]->Elements[0];
    EXPECT_TRUE(e.Auto);
    EXPECT_EQ(e.NextUpHour, 5);
    EXPECT_EQ(e.TelephonNumber, "777");
  }
  // Cancel: nothing taken, nothing written.
  const std::string before = ReadFileBytes(treePath);
  Select(form, 0, 1);
  answer = [](netdesk::TDeskDialog& d) { dynamic_cast<pollkeeper::TF_ES&>(d).CSpinEdit1->setValue(9); };
  form.N1Click();
  EXPECT_EQ(ReadFileBytes(treePath), before);

  // The group's settings, OK: every element of it.
  Select(form, 0);
  answer = [](netdesk::TDeskDialog& d) {
    auto& gs = dynamic_cast<pollkeeper::TF_GS&>(d);
    gs.CheckBox1->setChecked(true);
    gs.DateTimePicker1->setDate(platform::Today());  // a date before today is refused
    gs.CSpinEdit2->setValue(45);
    gs.RadioButton2->setChecked(true);
    gs.BitBtn1Click();
  };
  form.N1Click();
  {
    // The tree read back owns the elements: it lives while they are looked at.
    auto disk = OnDisk();
    for (const auto* e : disk->AllElements()) {
      EXPECT_EQ(e->NextUpMinute, 45) << e->Name;
      EXPECT_TRUE(e->Interval) << e->Name;
    }
  }

  // "Удалить": an element, then the empty group.
  Select(form, 0, 0);
  form.N2Click();
  {
    auto disk = OnDisk();
    ASSERT_EQ(disk->Groups[0]->Count(), 1);
    EXPECT_EQ(disk->Groups[0]->Elements[0]->Name, "Баня");
  }
  Select(form, 1);
  form.N2Click();
  EXPECT_EQ(OnDisk()->Count(), 1);
  EXPECT_EQ(form.LStatus->text(), "OK");
}

// A save that cannot write the file says so where the operator looks, and
// the next one that can write catches up.
TEST_F(TreeEdits, ASaveThatFailsIsSaidInTheStatusLineAndTheLog) {
  TForm1 form;
  form.FormShow();
  AddGroup(form, "Котельные");
  // The file's name taken by a folder that is not empty: no file can be
  // put in its place.
  ASSERT_EQ(std::remove(treePath.c_str()), 0);
  ASSERT_EQ(::mkdir(treePath.c_str(), 0755), 0);
  testsupport::WriteFileBytes(treePath + "/keep", "x");
  AddGroup(form, "Склады");
  // The file and why: a folder stands in its place.
  const std::string said =
      pollkeeper::texts::kTreeNotSaved + treePath + ": " + platform::FileErrorReason(platform::kNotPlainFile, pollkeeper::texts::kLanguage);
  EXPECT_EQ(form.LStatus->text().toStdString(), said);
  EXPECT_TRUE(form.Memo1->toPlainText().contains(QString::fromStdString(said)));
  EXPECT_NE(ReadFileBytes(dir.File("VQLogK47.vq_log")).find(platform::ToCp1251(said)), std::string::npos);
  std::remove((treePath + "/keep").c_str());
  ASSERT_EQ(::rmdir(treePath.c_str()), 0);
  AddGroup(form, "Цеха");
  EXPECT_EQ(OnDisk()->Count(), 3);
}

// Two elements of one section would overwrite each other's schedule: the
// dialog refuses the second, names the element that has the device, and
// stays open; the tree and its file are left as they were. The same device
// in a group of another number has a section of its own.
TEST_F(TreeEdits, ASecondElementForADeviceTheTreeHoldsIsRefusedInItsDialog) {
  // Two groups of an old file, without their numbers: both number 0, so
  // their elements' sections would be the same.
  testsupport::WriteFileBytes(treePath, platform::ToCp1251(
      "[main]\r\nMaxGroupNomber=0\r\n\r\n[groups]\r\nCount=2\r\ngroup0=Старая\r\ngroup1=Старая вторая\r\n\r\n"
      "[group0]\r\nCount=0\r\n\r\n[group1]\r\nCount=0\r\n"));
  TForm1 form;
  form.FormShow();
  AddGroup(form, "Котельные");
  AddGroup(form, "Склады");
  const std::string a = Device("4242"), b = Device("77");
  ASSERT_EQ(AddElement(form, 2, "Котельная №1", a), "");
  ASSERT_EQ(AddElement(form, 0, "В старой", b), "");
  struct Case { const char* what; int group; std::string device; std::string holder; };
  for (const Case& c : {Case{"the same group", 2, a, "«Котельная №1» в группе «Котельные»"},
                        Case{"another group of the same number", 1, b, "«В старой» в группе «Старая»"}}) {
    SCOPED_TRACE(c.what);
    const std::string file = ReadFileBytes(treePath);
    const size_t elements = form.Tree->AllElements().size();
    const QString error = AddElement(form, c.group, "Второй", c.device);
    EXPECT_EQ(error.toStdString(),
              std::string(pollkeeper::texts::kDeviceInTree) + c.holder + pollkeeper::texts::kNotAdded);
    EXPECT_EQ(form.F_NE->result(), QDialog::Rejected);  // still open
    EXPECT_EQ(form.Tree->AllElements().size(), elements);
    EXPECT_EQ(ReadFileBytes(treePath), file);
  }
  // Elsewhere the device gets a section of its own.
  ASSERT_EQ(AddElement(form, 3, "Котельная на складе", a), "");
  ASSERT_EQ(AddElement(form, 2, "Склад", b), "");
  auto disk = OnDisk();
  ASSERT_EQ(disk->Groups[3]->Count(), 1);
  auto number = [&](int g) { return std::to_string(form.Tree->Groups[g]->Number); };
  EXPECT_EQ(disk->Groups[3]->Elements[0]->Section, number(3) + "_2817_4242&1");
  EXPECT_EQ(disk->Groups[2]->Elements[1]->Section, number(2) + "_2817_77&1");
  EXPECT_NE(number(2), number(3));
}

// A device whose registry file cannot be read is refused in the element
// dialog, naming the file and why: its element would carry another
// device's defaults (section, port) and could never be dialled.
TEST_F(TreeEdits, ADeviceWhoseRegistryFileCannotBeReadIsRefusedInTheElementDialog) {
  TForm1 form;
  form.FormShow();
  AddGroup(form, "Котельные");
  const std::string device = Device("4242");
  const std::string file = ReadFileBytes(treePath);
  QString error;
  {
    faultshim::TArmed armed("open", 1, EACCES, "4242&1/DeviceReestr.ini", true);
    error = AddElement(form, 0, "Котельная", device);
  }
  EXPECT_EQ(error.toStdString(), "Невозможно прочитать файл реестра (доступ запрещён): " + device +
                                     pollkeeper::texts::kElementNotAdded);
  EXPECT_EQ(form.F_NE->result(), QDialog::Rejected);
  EXPECT_TRUE(form.Tree->AllElements().empty());
  EXPECT_EQ(ReadFileBytes(treePath), file);
  // Emptied (0 bytes), it would be an R80 meter without a serial number:
  // refused the same way.
  const std::string emptied = Device("4343");
  testsupport::WriteFileBytes(emptied, "");
  EXPECT_EQ(AddElement(form, 0, "Склад", emptied).toStdString(),
            "Невозможно прочитать файл реестра (файл пуст): " + emptied + pollkeeper::texts::kElementNotAdded);
  EXPECT_TRUE(form.Tree->AllElements().empty());
  EXPECT_EQ(ReadFileBytes(treePath), file);
  // Readable, it is added.
  EXPECT_EQ(AddElement(form, 0, "Котельная", device), "");
  EXPECT_EQ(form.Tree->AllElements().size(), 1u);
}

}  // namespace
