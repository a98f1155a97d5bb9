// What the window does before any exchange: one copy per program folder, and
// a tree file that is kept as it is unless the tree changes, or kept aside
// when it does not read as a tree.
#include <sys/stat.h>

#include <QCloseEvent>
#include <QDir>
#include <random>

#include "platform/Cp1251.h"
#include "pollkeeper/PollFixture.h"
#include "pollkeeper/PollTexts.h"
#include "pollkeeper/TForm1.h"
#include "pollkeeper/TreeFileCheck.h"
#include "pollkeeper/VQ_Log.h"
#include "pollkeeper/VQ_Modem_Task.h"
#include "pollkeeper/VQ_Tree.h"

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

namespace {

struct StartUp : ::testing::Test {
  testsupport::TempDir dir;
  testsupport::ProgramDirScope program{dir.Path()};
  testsupport::FixedNow now{QDateTime(QDate(2026, 3, 10), QTime(15, 4, 5))};
  std::string treePath = dir.File("ConfTreeDefault.vqtree");
  std::string logPath = dir.File("VQLogK47.vq_log");

  // A tree of two groups with two elements each, due long ago, saved by a
  // window that is then closed.
  void WriteTree() {
    pollkeeper::TForm1 form;
    form.FormShow();
    for (const char* g : {"Котельные", "ЦТП"}) form.Tree->AddGroup(g, pollkeeper::kNewGroupNumber);
    form.Tree->RefreshView();
    for (int g = 0; g < 2; ++g) {
      for (int e = 0; e < 2; ++e) {
        const std::string serial = std::to_string(100 + g * 10 + e);
        const std::string ini = polltest::WriteDevice(dir.File("baza"), serial + "&1", 2817, serial, "1");
        ASSERT_TRUE(form.Tree->AddElement(form.TreeView1->topLevelItem(g), "E" + serial, ini));
        pollkeeper::TVQ_Componentry& el = *form.Tree->Groups[g]->Elements.back();
        el.Auto = true;
        el.NextUpDate = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
      }
    }
    QCloseEvent close;
    form.FormClose(&close);
    ASSERT_TRUE(close.isAccepted());
  }
  static ino_t Inode(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  }
  std::vector<std::string> DamagedCopies() {
    std::vector<std::string> out;
    for (const QString& f : QDir(QString::fromStdString(dir.Path())).entryList({"*.damaged-*"}, QDir::Files))
      out.push_back(dir.File(f.toStdString()));
    return out;
  }
};

TEST_F(StartUp, ASecondCopyOnTheSameFolderSaysSoRaisesTheFirstAndNeitherExchangesNorSaves) {
  ASSERT_NO_FATAL_FAILURE(WriteTree());
  pollkeeper::TForm1 first;
  first.showMinimized();  // shown: its start-up runs
  ASSERT_TRUE(first.Log && first.Log->IsOpen());
  ASSERT_FALSE(first.OtherCopyRuns());
  const std::string tree = ReadFileBytes(treePath);
  const std::string log = ReadFileBytes(logPath);

  testing::internal::CaptureStderr();
  auto second = std::make_unique<pollkeeper::TForm1>();
  second->FormShow();
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string said = std::string(pollkeeper::texts::kOtherCopy) + dir.Path();
  EXPECT_TRUE(second->OtherCopyRuns());
  EXPECT_NE(err.find(said), std::string::npos) << err;
  EXPECT_TRUE(second->Memo1->toPlainText().contains(QString::fromStdString(said)));
  EXPECT_TRUE(testsupport::WaitUntil([&] { return !first.isMinimized(); }, 5000));
  // It shows the tree but cannot start, edit or save it.
  EXPECT_EQ(second->Tree->Count(), 2);
  EXPECT_FALSE(second->SBStartStop->isEnabled());
  EXPECT_FALSE(second->Button2->isEnabled());
  EXPECT_FALSE(second->N3->isEnabled());
  second->SBStartStop->setChecked(true);
  second->SBStartStopClick();
  EXPECT_EQ(second->CurrentElement, nullptr);
  EXPECT_FALSE(second->ModemTask->Busy());
  second->Tree->Groups[0]->Elements[0]->NextUpHour = 3;
  QCloseEvent close;
  second->FormClose(&close);
  EXPECT_TRUE(close.isAccepted());
  second.reset();
  EXPECT_EQ(ReadFileBytes(treePath), tree);
  EXPECT_EQ(ReadFileBytes(logPath), log);
  EXPECT_TRUE(testsupport::DialogRecorder::Instance().Requests().empty());
}

TEST_F(StartUp, OnceTheFirstCopyHasEndedTheNextOneRuns) {
  {
    pollkeeper::TForm1 first;
    first.FormShow();
  }
  pollkeeper::TForm1 next;
  next.FormShow();
  EXPECT_FALSE(next.OtherCopyRuns());
  EXPECT_TRUE(next.Log->IsOpen());
  EXPECT_TRUE(next.SBStartStop->isEnabled());
}

TEST_F(StartUp, AnUnchangedTreeIsNotWrittenAtStartOrAtClose) {
  ASSERT_NO_FATAL_FAILURE(WriteTree());
  const std::string bytes = ReadFileBytes(treePath);
  const ino_t inode = Inode(treePath);
  now.Set(QDateTime(QDate(2026, 3, 11), QTime(9, 0)));
  {
    pollkeeper::TForm1 form;
    form.FormShow();
    ASSERT_EQ(form.Tree->Count(), 2);
    form.N3Click();  // saving an unchanged tree
    QCloseEvent close;
    form.FormClose(&close);
  }
  EXPECT_EQ(ReadFileBytes(treePath), bytes);
  EXPECT_EQ(Inode(treePath), inode);
  {
    pollkeeper::TForm1 form;
    form.FormShow();
    form.Tree->Groups[1]->Elements[0]->NextUpMinute = 30;
    QCloseEvent close;
    form.FormClose(&close);
  }
  platform::TIniFile saved(treePath);
  EXPECT_EQ(saved.ReadString("Global", "DataSave", ""), "11.03.2026 09:00:00");
  EXPECT_EQ(saved.ReadInteger("2_2817_110&1", "NextUpMinute", -1), 30);
}

// A file of random bytes and one cut short: kept aside byte for byte, said
// in the memo and the log, and the window starts with an empty tree.
TEST_F(StartUp, ATreeFileThatDoesNotReadAsATreeIsKeptAsideAndTheTreeStartsEmpty) {
  ASSERT_NO_FATAL_FAILURE(WriteTree());
  const std::string whole = ReadFileBytes(treePath);
  std::mt19937 random(45);
  std::string noise(3000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  struct Case { const char* what; std::string bytes; };
  for (const Case& c : {Case{"random bytes", noise}, Case{"cut short", whole.substr(0, whole.size() / 2)}}) {
    SCOPED_TRACE(c.what);
    for (const std::string& old : DamagedCopies()) std::remove(old.c_str());
    WriteFileBytes(treePath, c.bytes);
    pollkeeper::TForm1 form;
    form.FormShow();
    EXPECT_EQ(form.Tree->Count(), 0);
    const std::vector<std::string> kept = DamagedCopies();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0], treePath + ".damaged-20260310-150405");
    EXPECT_EQ(ReadFileBytes(kept[0]), c.bytes);
    const std::string said = pollkeeper::texts::kTreeDamaged + kept[0];
    EXPECT_TRUE(form.Memo1->toPlainText().contains(QString::fromStdString(said)));
    EXPECT_NE(ReadFileBytes(logPath).find(platform::ToCp1251(said)), std::string::npos);
    EXPECT_EQ(platform::TIniFile(treePath).ReadInteger("main", "MaxGroupNomber", -1), 0);
    EXPECT_TRUE(pollkeeper::ReadsAsTree(treePath));
  }
}

// A file cut anywhere before its last key is no tree; a second damaged file
// in the same second does not replace the first one kept.
TEST_F(StartUp, ATreeCutAnywhereIsNoTreeAndEveryDamagedCopyIsKept) {
  ASSERT_NO_FATAL_FAILURE(WriteTree());
  const std::string whole = ReadFileBytes(treePath);
  ASSERT_TRUE(pollkeeper::ReadsAsTree(treePath));
  const size_t lastKey = whole.rfind("PathLib=") + 8;
  ASSERT_NE(lastKey, std::string::npos + 8);
  // Cut right after its [main] section, a file holds what a new one does;
  // cut right after a "Section=", the last element is one never filled.
  const size_t mainEnd = whole.find("MaxGroupNomber=2") + 16;
  ASSERT_LT(mainEnd, whole.find("[Global]"));
  const std::string probe = dir.File("probe.vqtree");
  for (size_t cut = 0; cut < lastKey; ++cut) {
    if ((cut >= mainEnd && cut <= mainEnd + 4) || (cut >= 8 && whole.compare(cut - 8, 8, "Section=") == 0)) continue;
    WriteFileBytes(probe, whole.substr(0, cut));
    ASSERT_FALSE(pollkeeper::ReadsAsTree(probe)) << "cut at " << cut << ": ..." << whole.substr(cut > 40 ? cut - 40 : 0, 40);
  }
  WriteFileBytes(probe, "");
  const std::string first = pollkeeper::KeepDamagedTree(probe);
  WriteFileBytes(probe, "x");
  const std::string second = pollkeeper::KeepDamagedTree(probe);
  EXPECT_EQ(first, probe + ".damaged-20260310-150405");
  EXPECT_EQ(second, probe + ".damaged-20260310-150405-2");
  EXPECT_EQ(ReadFileBytes(second), "x");
  EXPECT_FALSE(platform::FileExists(probe));
}

}  // namespace
