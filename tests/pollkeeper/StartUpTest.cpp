// What the window does before any exchange: one copy per program folder, and
// a tree file that is kept as it is unless the tree changes, read with the
// ini functions' defaults, or kept aside when it cannot be read as a tree.
#include <sys/stat.h>

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <map>
#include <random>
#include <tuple>

#include "netdesk/NetDeskSettings.h"
#include "platform/Cp1251.h"
#include "platform/FileErrorReason.h"
#include "platform/FileNotRead.h"
#include "pollkeeper/PollFixture.h"
#include "pollkeeper/PollTexts.h"
#include "pollkeeper/TForm1.h"
#include "pollkeeper/TreeFileCheck.h"
#include "pollkeeper/VQ_Log.h"
#include "pollkeeper/VQ_Modem_Task.h"
#include "pollkeeper/VQ_Tree.h"
#include "support/FaultShim.h"
#include "support/FileOpens.h"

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
        el.NextUpDate = pollkeeper::TTreeDate(QDate(2026, 1, 1));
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

// The copies find each other through the folder's own lock, not the log's:
// a log that cannot be opened (an unreadable one, one that cannot be made)
// lets no second copy run beside the first, and the first says the log's
// fault with the file and why, in the status line and the memo.
TEST_F(StartUp, ALogThatCannotBeOpenedLetsNoSecondCopyRunAndIsSaidWithItsFileAndWhy) {
  ASSERT_NO_FATAL_FAILURE(WriteTree());
  for (const bool logExists : {true, false}) {
    SCOPED_TRACE(logExists ? "an unreadable log" : "a log that cannot be made");
    if (!logExists) std::remove(logPath.c_str());
    const std::string tree = ReadFileBytes(treePath);
    faultshim::TArmed armed("open", 1, EACCES, "VQLogK47.vq_log", true);
    pollkeeper::TForm1 first;
    first.showMinimized();
    ASSERT_FALSE(first.Log->IsOpen());
    EXPECT_FALSE(first.OtherCopyRuns());
    EXPECT_TRUE(first.SBStartStop->isEnabled());
    const std::string said = std::string(pollkeeper::texts::kLogNotOpened) + logPath + ": доступ запрещён";
    EXPECT_EQ(first.LStatus->text().toStdString(), said);
    EXPECT_TRUE(first.Memo1->toPlainText().contains(QString::fromStdString(said)));

    testing::internal::CaptureStderr();
    auto second = std::make_unique<pollkeeper::TForm1>();
    second->FormShow();
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(second->OtherCopyRuns());
    EXPECT_FALSE(second->SBStartStop->isEnabled());
    EXPECT_FALSE(second->N3->isEnabled());
    EXPECT_TRUE(second->Memo1->toPlainText().contains(
        QString::fromStdString(std::string(pollkeeper::texts::kOtherCopy) + dir.Path())));
    EXPECT_TRUE(testsupport::WaitUntil([&] { return !first.isMinimized(); }, 5000));
    second->Tree->Groups[0]->Elements[0]->NextUpHour = 3;
    QCloseEvent close;
    second->FormClose(&close);
    second.reset();
    EXPECT_EQ(ReadFileBytes(treePath), tree);
    first.close();
  }
}

// A lock file that cannot be taken leaves which copy runs the folder
// unknown: the copy says the file and why, and neither polls nor saves.
TEST_F(StartUp, AFolderLockThatCannotBeTakenIsSaidAndTheCopyNeitherPollsNorSaves) {
  ASSERT_NO_FATAL_FAILURE(WriteTree());
  const std::string tree = ReadFileBytes(treePath);
  const std::string log = ReadFileBytes(logPath);
  testing::internal::CaptureStderr();
  {
    faultshim::TArmed armed("open", 1, EIO, "pollkeeper.lock", true);
    pollkeeper::TForm1 form;
    form.FormShow();
    EXPECT_TRUE(form.OtherCopyRuns());
    EXPECT_FALSE(form.Log->IsOpen());
    EXPECT_FALSE(form.SBStartStop->isEnabled());
    EXPECT_FALSE(form.Button5->isEnabled());
    EXPECT_EQ(form.Tree->Count(), 2);
    const std::string said =
        std::string(pollkeeper::texts::kCopyLockFailed) + form.CopyLockPath() + ": ошибка ввода-вывода";
    EXPECT_EQ(form.LStatus->text().toStdString(), said);
    form.Tree->Groups[0]->Elements[0]->NextUpHour = 3;
    QCloseEvent close;
    form.FormClose(&close);
    EXPECT_TRUE(close.isAccepted());
  }
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(ReadFileBytes(treePath), tree);
  EXPECT_EQ(ReadFileBytes(logPath), log);
}

// The tree file as an editor may give it back (its line ends, its mark, its
// last line without its end): a start and a close with nothing changed
// leave it byte for byte.
TEST_F(StartUp, AnUnchangedTreeKeepsItsBytesWhateverItsForm) {
  ASSERT_NO_FATAL_FAILURE(WriteTree());
  const std::string written = ReadFileBytes(treePath);
  std::string lf = written;
  for (size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.replace(at, 2, "\n");
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"the last line without its end", written.substr(0, written.size() - 2)},
      {"LF", lf},
      {"UTF-8 with its mark, LF, the last line without its end",
       "\xEF\xBB\xBF" + platform::FromCp1251(lf.substr(0, lf.size() - 1))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(treePath, c.bytes);
    const ino_t inode = Inode(treePath);
    {
      pollkeeper::TForm1 form;
      form.FormShow();
      ASSERT_EQ(form.Tree->Count(), 2);
      QCloseEvent close;
      form.FormClose(&close);
    }
    EXPECT_EQ(ReadFileBytes(treePath), c.bytes);
    EXPECT_EQ(Inode(treePath), inode);
  }
}

// A program folder the copy may only read (a read-only mount, a folder of
// another user: every open of the lock file that would write or create it
// refused) while the database is writable: the lock is taken where it can
// be, on the lock file opened to read or, without one, on the folder, so the
// first copy polls and a second stands aside.
TEST_F(StartUp, InAFolderItMayOnlyReadOneCopyPollsAndASecondStandsAside) {
  ASSERT_NO_FATAL_FAILURE(WriteTree());
  const struct {
    const char* name;
    int error;
    bool lockFileThere;
  } cases[] = {
      {"a read-only mount with the lock file", EROFS, true},
      {"a read-only mount without one", EROFS, false},
      {"another user's folder with the lock file", EACCES, true},
      {"another user's folder without one", EACCES, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string lockPath = dir.File("pollkeeper.lock");
    std::remove(lockPath.c_str());
    if (c.lockFileThere) WriteFileBytes(lockPath, "");
    faultshim::TArmed armed("openwrite", 1, c.error, "pollkeeper.lock", true);
    pollkeeper::TForm1 first;
    first.showMinimized();
    EXPECT_FALSE(first.OtherCopyRuns());
    EXPECT_TRUE(first.SBStartStop->isEnabled());
    EXPECT_TRUE(first.Button5->isEnabled());
    EXPECT_FALSE(first.LStatus->text().contains(QString::fromUtf8(pollkeeper::texts::kCopyLockFailed)));
    EXPECT_EQ(QFile::exists(QString::fromStdString(lockPath)), c.lockFileThere);

    testing::internal::CaptureStderr();
    auto second = std::make_unique<pollkeeper::TForm1>();
    second->FormShow();
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(second->OtherCopyRuns());
    EXPECT_FALSE(second->SBStartStop->isEnabled());
    EXPECT_TRUE(second->Memo1->toPlainText().contains(
        QString::fromStdString(std::string(pollkeeper::texts::kOtherCopy) + dir.Path())));
    second.reset();
    first.close();
  }
}

// Where the copy truly cannot tell (neither the lock file nor the folder
// opens), the reason said is the first open's, not that of the read-only
// retry, which finds no lock file in a folder it may not write.
TEST_F(StartUp, ALockThatCannotBeTakenInAFolderItMayOnlyReadSaysTheFirstReason) {
  const std::string gone = dir.File("gone");
  testsupport::ProgramDirScope goneProgram(gone);
  testing::internal::CaptureStderr();
  {
    faultshim::TArmed armed("openwrite", 1, EACCES, "pollkeeper.lock", true);
    pollkeeper::TForm1 form;
    form.FormShow();
    EXPECT_TRUE(form.OtherCopyRuns());
    EXPECT_FALSE(form.SBStartStop->isEnabled());
    const std::string said = std::string(pollkeeper::texts::kCopyLockFailed) + gone + "/pollkeeper.lock: " +
                             platform::FileErrorReason(EACCES, pollkeeper::texts::kLanguage);
    EXPECT_TRUE(form.Memo1->toPlainText().contains(QString::fromStdString(said)));
  }
  testing::internal::GetCapturedStderr();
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

// A start reads its tree file once: the check that it reads as a tree and
// the load work from the same bytes, for a saved tree, a new file and a
// damaged one kept aside; the settings are read once too. Seen from
// outside, in the kernel's open events of the program folder.
TEST_F(StartUp, AStartOpensItsTreeFileAndSettingsOnce) {
  ASSERT_NO_FATAL_FAILURE(WriteTree());
  const std::string saved = ReadFileBytes(treePath);
  const std::string settings = netdesk::SettingsFilePath();
  WriteFileBytes(settings, "[Adjustments Main]\r\nPathBazaNet=" + dir.File("baza") + "\r\nPathLib=" +
                               dir.File("lib") + "\r\n");
  struct Case { const char* what; std::string bytes; bool exists; int groups; };
  for (const Case& c : {Case{"a saved tree", saved, true, 2}, Case{"no tree file", "", false, 0},
                        Case{"a damaged file", "no tree", true, 0}}) {
    SCOPED_TRACE(c.what);
    for (const std::string& old : DamagedCopies()) std::remove(old.c_str());
    if (c.exists) WriteFileBytes(treePath, c.bytes);
    else std::remove(treePath.c_str());
    testsupport::FileOpens opens(dir.Path());
    ASSERT_TRUE(opens.Watching());
    pollkeeper::TForm1 form;
    form.FormShow();
    EXPECT_EQ(form.Tree->Count(), c.groups);
    const std::map<std::string, int> seen = opens.Take();
    const auto tree = seen.find(treePath);
    EXPECT_EQ(tree == seen.end() ? 0 : tree->second, c.exists ? 1 : 0);
    EXPECT_EQ(seen.count(settings), 1u);
    EXPECT_EQ(form.PathBazaNet, dir.File("baza"));
    for (const auto& [file, count] : seen) EXPECT_EQ(count, 1) << file;
    EXPECT_TRUE(pollkeeper::ReadsAsTree(treePath));
  }
}

// A first start whose new tree file cannot be written (a full or failing
// disk) says so in the log and the status line, and leaves no file and no
// temporary behind.
TEST_F(StartUp, ANewTreeFileThatCannotBeWrittenIsSaid) {
  for (const char* op : {"rename", "fsync"}) {
    SCOPED_TRACE(op);
    QFile::remove(QString::fromStdString(treePath));  // the close of the case before saved one
    pollkeeper::TForm1 form;
    {
      faultshim::TArmed armed(op, 1, op == std::string("rename") ? ENOSPC : EIO, "ConfTreeDefault.vqtree");
      form.FormShow();
      ASSERT_GE(armed.Calls(), 1) << "the fault was never reached";
    }
    // With why, in Russian.
    const std::string said = std::string(pollkeeper::texts::kTreeNotSaved) + treePath + ": " +
                             (op == std::string("rename") ? "диск заполнен" : "ошибка ввода-вывода");
    EXPECT_EQ(form.LStatus->text().toStdString(), said);
    EXPECT_NE(form.Memo1->toPlainText().toStdString().find(said), std::string::npos);
    EXPECT_FALSE(platform::FileExists(treePath));
    for (const QString& f : QDir(QString::fromStdString(dir.Path())).entryList(QDir::Files))
      EXPECT_FALSE(f.contains(".tmp")) << f.toStdString();
    QCloseEvent close;
    form.FormClose(&close);
  }
}

// The tree file as text, and edits an operator or an editor makes to it.
std::string Text(const std::string& bytes) { return platform::FromCp1251(bytes); }
std::string WithoutLine(std::string text, const std::string& section, const std::string& key) {
  const size_t from = text.find("[" + section + "]\r\n");
  const size_t at = text.find("\r\n" + key + "=", from);
  EXPECT_NE(from, std::string::npos) << section;
  EXPECT_NE(at, std::string::npos) << key;
  return text.erase(at, text.find("\r\n", at + 2) - at);
}
std::string WithoutSection(std::string text, const std::string& section) {
  const size_t from = text.find("[" + section + "]\r\n");
  EXPECT_NE(from, std::string::npos) << section;
  const size_t next = text.find("\r\n[", from);
  return text.erase(from, next == std::string::npos ? std::string::npos : next + 2 - from);
}
std::string WithLineAfter(std::string text, const std::string& after, const std::string& line) {
  const size_t at = text.find(after);
  EXPECT_NE(at, std::string::npos) << after;
  return text.insert(at + after.size(), line + "\r\n");
}

// A tree file the ini functions read is read with their defaults for what
// is missing, skipping what they skip: nothing is kept aside, nothing said,
// and the close keeps the operator's tree in the file.
TEST_F(StartUp, ATreeFileTheIniFunctionsReadLoadsWithTheirDefaults) {
  ASSERT_NO_FATAL_FAILURE(WriteTree());
  const std::string whole = Text(ReadFileBytes(treePath));
  using Element = pollkeeper::TVQ_Componentry;
  auto second = [](const pollkeeper::TForm1& f) -> const Element& { return *f.Tree->Groups[0]->Elements[1]; };
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<int> elements;  // per group
    std::function<void(const pollkeeper::TForm1&)> check;
  };
  const std::string section = "1_2817_101&1";  // the first group's second element
  const std::string comment = "# правка оператора 14.12";
  const std::vector<Case> cases = {
      {"an element's section without PathLib", platform::ToCp1251(WithoutLine(whole, section, "PathLib")), {2, 2},
       [&](const auto& f) {
         EXPECT_EQ(second(f).PathLib, "");
         EXPECT_EQ(second(f).TelephonNumber, "5550101");
       }},
      {"[Componentry_0_1] without Section", platform::ToCp1251(WithoutLine(whole, "Componentry_0_1", "Section")),
       {2, 2},
       [&](const auto& f) {
         EXPECT_EQ(second(f).Name, "E101");
         EXPECT_EQ(second(f).Section, "");
         EXPECT_EQ(second(f).PortName, "COM1");
         EXPECT_EQ(second(f).TelephonNumber, "");
       }},
      {"[group0] without Count", platform::ToCp1251(WithoutLine(whole, "group0", "Count")), {0, 2}, {}},
      {"an element whose section is missing", platform::ToCp1251(WithoutSection(whole, section)), {2, 2},
       [&](const auto& f) {
         EXPECT_EQ(second(f).Section, section);
         EXPECT_EQ(second(f).TelephonNumber, "");
         EXPECT_EQ(second(f).NetAddress, 7);
         EXPECT_FALSE(second(f).Auto);
       }},
      {"a comment line", platform::ToCp1251(WithLineAfter(whole, "[groups]\r\n", comment)), {2, 2},
       [&](const auto& f) { EXPECT_EQ(second(f).TelephonNumber, "5550101"); }},
      {"a line without \"=\"", platform::ToCp1251(WithLineAfter(whole, "[" + section + "]\r\n", "правка")), {2, 2},
       [&](const auto& f) { EXPECT_EQ(second(f).TelephonNumber, "5550101"); }},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + whole, {2, 2},
       [&](const auto& f) {
         EXPECT_EQ(f.Tree->Groups[0]->Name, "Котельные");
         EXPECT_EQ(f.Tree->Groups[1]->Name, "ЦТП");
         EXPECT_EQ(second(f).TelephonNumber, "5550101");
       }},
      {"without PathLib and with a comment line",
       platform::ToCp1251(WithLineAfter(WithoutLine(whole, section, "PathLib"), "[Global]\r\n", comment)), {2, 2},
       [&](const auto& f) {
         EXPECT_EQ(second(f).PathLib, "");
         EXPECT_TRUE(second(f).Auto);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(treePath, c.bytes);
    EXPECT_TRUE(pollkeeper::ReadsAsTree(treePath));
    {
      pollkeeper::TForm1 form;
      form.FormShow();
      ASSERT_EQ(form.Tree->Count(), 2);
      for (int g = 0; g < 2; ++g) EXPECT_EQ(form.Tree->Groups[g]->Count(), c.elements[g]) << g;
      EXPECT_EQ(form.Tree->Groups[1]->Elements[1]->TelephonNumber, "5550111");
      if (c.check) c.check(form);
      EXPECT_EQ(form.TreeView1->topLevelItemCount(), 2);
      EXPECT_EQ(form.LStatus->text(), "OK");
      EXPECT_FALSE(form.Memo1->toPlainText().contains("повреждён"));
      QCloseEvent close;
      form.FormClose(&close);
    }
    EXPECT_TRUE(DamagedCopies().empty());
    platform::TIniFile saved(treePath);
    EXPECT_EQ(saved.ReadInteger("groups", "Count", -1), 2);
    EXPECT_EQ(saved.ReadString("group1", "Componentry_1_1", ""), "E111");
  }
}

// A section written twice is read as the ini functions read it, the first
// one: an element's hour and port standing only in its repeat, or a repeat
// of [group0] with another count, are not used. The log names each repeat;
// a save after an edit writes the first sections and leaves the repeats'
// lines as they stood, where they stood.
TEST_F(StartUp, ARepeatedSectionIsReadAsItsFirstAndKeptUntouchedBySaves) {
  ASSERT_NO_FATAL_FAILURE(WriteTree());
  const std::string section = "1_2817_101&1";  // the first group's second element
  const std::string elementRepeat = "[" + section + "]\r\n; правка\r\nNextUpHour=5\r\n  PortName = COM9\r\n";
  const std::string groupRepeat = "[GROUP0]\r\nCount=3\r\nComponentry_0_2=Лишний\r\n\r\n";
  std::string text = WithoutLine(WithoutLine(Text(ReadFileBytes(treePath)), section, "NextUpHour"), section, "PortName");
  text.insert(text.find("[group1]\r\n"), elementRepeat + "\r\n" + groupRepeat);
  WriteFileBytes(treePath, platform::ToCp1251(text));
  {
    pollkeeper::TForm1 form;
    form.FormShow();
    ASSERT_EQ(form.Tree->Count(), 2);
    ASSERT_EQ(form.Tree->Groups[0]->Count(), 2);
    pollkeeper::TVQ_Componentry& second = *form.Tree->Groups[0]->Elements[1];
    EXPECT_EQ(second.NextUpHour, 12);
    EXPECT_EQ(second.PortName, "COM1");
    const QString log = form.Memo1->toPlainText();
    EXPECT_TRUE(log.contains(QString::fromStdString(pollkeeper::texts::kTreeRepeatedSection + section + "]"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QString::fromStdString(pollkeeper::texts::kTreeRepeatedSection + std::string("GROUP0]"))));
    second.NextUpMinute = 45;
    form.Tree->Groups[1]->Elements[0]->NextUpMinute = 30;
    QCloseEvent close;
    form.FormClose(&close);
  }
  const std::string saved = Text(ReadFileBytes(treePath));
  EXPECT_NE(saved.find(elementRepeat + "\r\n" + groupRepeat + "[group1]\r\n"), std::string::npos) << saved;
  platform::TIniFile file(treePath);
  EXPECT_EQ(file.ReadInteger(section, "NextUpMinute", -1), 45);
  EXPECT_EQ(file.ReadInteger(section, "NextUpHour", -1), 12);
  EXPECT_EQ(file.ReadInteger("group0", "Count", -1), 2);
  EXPECT_EQ(file.ReadInteger("2_2817_110&1", "NextUpMinute", -1), 30);
  pollkeeper::TForm1 again;
  again.FormShow();
  ASSERT_EQ(again.Tree->Groups[0]->Count(), 2);
  EXPECT_EQ(again.Tree->Groups[0]->Elements[1]->NextUpHour, 12);
  EXPECT_EQ(again.Tree->Groups[0]->Elements[1]->NextUpMinute, 45);
}

// A count the file holds that is no number of groups or elements is read as
// 0, as the ini functions read it, and said (log, status line) with its
// key. What it hid stays in the file, but the first write would leave it
// unread for good: the file is kept aside byte for byte before that write
// (here the close, without any edit), and where is said. A bad count that
// hides nothing keeps nothing.
TEST_F(StartUp, ACountThatIsNoNumberIsSaidAndTheFileIsKeptBeforeItsFirstWrite) {
  ASSERT_NO_FATAL_FAILURE(WriteTree());
  const std::string whole = Text(ReadFileBytes(treePath));
  auto withCount = [&whole](const std::string& section, const std::string& value) {
    std::string t = WithoutLine(whole, section, "Count");
    return WithLineAfter(t, "[" + section + "]\r\n", "Count=" + value);
  };
  struct Case {
    const char* key;  // as said
    std::string text;
    std::vector<int> elements;  // per group as read
    bool kept;
  };
  const std::vector<Case> cases = {
      {"[groups] Count=два", withCount("groups", "два"), {}, true},
      {"[groups] Count=-3", withCount("groups", "-3"), {}, true},
      {"[group0] Count=2.0", withCount("group0", "2.0"), {0, 2}, true},
      {"[group1] Count=", withCount("group1", ""), {2, 0}, true},
      {"[groups] Count=x", "[main]\r\nMaxGroupNomber=0\r\n\r\n[groups]\r\nCount=x\r\n", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    for (const std::string& old : DamagedCopies()) std::remove(old.c_str());
    const std::string bytes = platform::ToCp1251(c.text);
    WriteFileBytes(treePath, bytes);
    const std::string said = pollkeeper::texts::kValueUnread + std::string(c.key);
    {
      pollkeeper::TForm1 form;
      form.FormShow();
      ASSERT_EQ(form.Tree->Count(), static_cast<int>(c.elements.size()));
      for (size_t g = 0; g < c.elements.size(); ++g) EXPECT_EQ(form.Tree->Groups[g]->Count(), c.elements[g]) << g;
      EXPECT_EQ(form.LStatus->text().toStdString(), said);
      EXPECT_EQ(form.Memo1->toPlainText().count(QString::fromStdString(said)), 1);
      EXPECT_EQ(ReadFileBytes(treePath), bytes);  // loading writes nothing
      EXPECT_TRUE(DamagedCopies().empty());
      QCloseEvent close;
      form.FormClose(&close);
      const std::vector<std::string> kept = DamagedCopies();
      ASSERT_EQ(kept.size(), c.kept ? 1u : 0u);
      if (c.kept) {
        EXPECT_EQ(kept[0], treePath + ".damaged-20260310-150405");
        EXPECT_EQ(ReadFileBytes(kept[0]), bytes);
        const std::string keptSaid = pollkeeper::texts::kTreeKeptBeforeSave + kept[0];
        EXPECT_EQ(form.LStatus->text().toStdString(), keptSaid);
        EXPECT_TRUE(form.Memo1->toPlainText().contains(QString::fromStdString(keptSaid)));
      }
    }
    const std::string log = ReadFileBytes(logPath);
    EXPECT_NE(log.find(platform::ToCp1251(said)), std::string::npos);
    // The close wrote the tree it had; a second start neither says nor keeps
    // anything more.
    EXPECT_NE(ReadFileBytes(treePath), bytes);
    pollkeeper::TForm1 again;
    again.FormShow();
    EXPECT_EQ(again.LStatus->text(), "OK");
    QCloseEvent close;
    again.FormClose(&close);
    EXPECT_EQ(DamagedCopies().size(), c.kept ? 1u : 0u);
  }
}

// A date an element's section holds that is no date: taken as today (the
// element is due at once), and said once in the log naming the element and
// the text; the status line shows the first and counts the rest.
TEST_F(StartUp, AnUnreadableDateIsSaidOnceNamingTheElementAndTheText) {
  ASSERT_NO_FATAL_FAILURE(WriteTree());
  std::string text = Text(ReadFileBytes(treePath));
  const std::vector<std::pair<std::string, std::string>> dates = {
      {"1_2817_100&1", "31.02.2026 00:00:00"},
      {"1_2817_101&1", "12/31/2026 10:00:00"},
      {"2_2817_110&1", "завтра"},
      {"2_2817_111&1", "14.12.2026 25:00:00"}};
  for (const auto& [section, date] : dates)
    text = WithLineAfter(WithoutLine(text, section, "NextUpDate"), "[" + section + "]\r\n", "NextUpDate=" + date);
  WriteFileBytes(treePath, platform::ToCp1251(text));
  pollkeeper::TForm1 form;
  form.FormShow();
  const std::vector<std::string> names = {"E100", "E101", "E110", "E111"};
  const auto elements = form.Tree->AllElements();
  ASSERT_EQ(elements.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(dates[i].second);
    const std::string said = pollkeeper::texts::kDateUnread + ("«" + names[i] + "» NextUpDate=" + dates[i].second);
    EXPECT_EQ(form.Memo1->toPlainText().count(QString::fromStdString(said)), 1);
    EXPECT_EQ(elements[i]->NextUpDate, pollkeeper::TTreeDate(QDate(2026, 3, 10)));
    if (i == 0) {
      EXPECT_EQ(form.LStatus->text().toStdString(), said + pollkeeper::texts::kMoreInLog + "3)");
    }
  }
  // Saved, the element holds today's date: the next start says nothing.
  QCloseEvent close;
  form.FormClose(&close);
  pollkeeper::TForm1 again;
  again.FormShow();
  EXPECT_FALSE(again.Memo1->toPlainText().contains(QString::fromUtf8(pollkeeper::texts::kDateUnread)));
}

// A file with a comment line, a section written twice, a duplicated device
// and (in the second case) a count that is no number, opened and closed
// without an edit: left as it is byte for byte, or kept aside byte for byte
// with the reason in the log; the two elements of one section are said.
TEST_F(StartUp, AFileWithEveryOddityOpenedAndClosedIsUntouchedOrKeptWithItsReason) {
  ASSERT_NO_FATAL_FAILURE(WriteTree());
  std::string odd = Text(ReadFileBytes(treePath));
  odd = WithLineAfter(odd, "[groups]\r\n", "; правка оператора");
  // The second element of the first group names the first one's device.
  odd = WithLineAfter(WithoutLine(odd, "Componentry_0_1", "Section"), "[Componentry_0_1]\r\n",
                      "Section=1_2817_100&1");
  odd += "\r\n[2_2817_110&1]\r\nNextUpHour=5\r\nPortName=COM9\r\n";
  std::string badCount = WithLineAfter(WithoutLine(odd, "group1", "Count"), "[group1]\r\n", "Count=2.0");
  for (const auto& [what, text, kept] : {std::tuple{"without a bad count", odd, false},
                                         std::tuple{"with a bad count", badCount, true}}) {
    SCOPED_TRACE(what);
    for (const std::string& old : DamagedCopies()) std::remove(old.c_str());
    const std::string bytes = platform::ToCp1251(text);
    WriteFileBytes(treePath, bytes);
    {
      pollkeeper::TForm1 form;
      form.FormShow();
      QCloseEvent close;
      form.FormClose(&close);
    }
    const std::string log = platform::FromCp1251(ReadFileBytes(logPath));
    EXPECT_NE(log.find(pollkeeper::texts::kSharedSection + std::string("«E100», «E101» [1_2817_100&1]")),
              std::string::npos);
    const std::vector<std::string> copies = DamagedCopies();
    if (!kept) {
      EXPECT_TRUE(copies.empty());
      EXPECT_EQ(ReadFileBytes(treePath), bytes);
      continue;
    }
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadFileBytes(copies[0]), bytes);
    EXPECT_NE(log.find(pollkeeper::texts::kValueUnread + std::string("[group1] Count=2.0")), std::string::npos);
    EXPECT_NE(log.find(pollkeeper::texts::kTreeKeptBeforeSave + copies[0]), std::string::npos);
  }
}

// A file the ini functions cannot read as a tree at all: kept aside byte for
// byte and said where it cannot be missed (the log and its memo, the status
// line, the empty tree view naming the kept file); the window starts with
// an empty tree.
TEST_F(StartUp, ATreeFileThatDoesNotReadAsATreeIsKeptAsideAndSaidEverywhere) {
  ASSERT_NO_FATAL_FAILURE(WriteTree());
  const std::string whole = ReadFileBytes(treePath);
  std::mt19937 random(45);
  std::string noise(3000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  std::string withNul = whole;
  withNul[whole.size() / 2] = '\0';
  struct Case { const char* what; std::string bytes; };
  for (const Case& c : {Case{"random bytes", noise},
                        Case{"a NUL byte", withNul},
                        Case{"no section of a tree", platform::ToCp1251("Котельные\r\nE100=5550100\r\n[DeviceInfo]\r\nTypeDevice=2817\r\n")},
                        Case{"UTF-16", std::string("\xFF\xFE[\0m\0a\0i\0n\0]\0", 14)},
                        Case{"cut inside its first section", whole.substr(0, whole.find("MaxGroupNomber=") + 15)}}) {
    SCOPED_TRACE(c.what);
    for (const std::string& old : DamagedCopies()) std::remove(old.c_str());
    WriteFileBytes(treePath, c.bytes);
    EXPECT_FALSE(pollkeeper::ReadsAsTree(treePath));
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
    EXPECT_EQ(form.LStatus->text().toStdString(), said);
    ASSERT_EQ(form.TreeView1->topLevelItemCount(), 3);
    EXPECT_EQ(form.TreeView1->topLevelItem(0)->text(0).toStdString(), pollkeeper::texts::kTreeEmptyDamaged);
    EXPECT_EQ(form.TreeView1->topLevelItem(1)->text(0).toStdString(), pollkeeper::texts::kTreeKeptAs);
    EXPECT_EQ(form.TreeView1->topLevelItem(2)->text(0).toStdString(), "ConfTreeDefault.vqtree.damaged-20260310-150405");
    // The lines are no group: no tree command acts on them, and the first
    // group the operator adds takes their place.
    form.TreeView1->setCurrentItem(form.TreeView1->topLevelItem(0));
    form.TreeView1Click();
    EXPECT_EQ(form.Tree->GroupOf(form.TreeView1->currentItem()), nullptr);
    form.Tree->AddGroup("Новая", pollkeeper::kNewGroupNumber);
    form.Tree->RefreshView();
    ASSERT_EQ(form.TreeView1->topLevelItemCount(), 1);
    EXPECT_EQ(form.TreeView1->topLevelItem(0)->text(0), "Новая");
    EXPECT_EQ(platform::TIniFile(treePath).ReadInteger("main", "MaxGroupNomber", -1), 1);
    EXPECT_TRUE(pollkeeper::ReadsAsTree(treePath));
  }
}

// Cut inside its first section a file is no tree; cut anywhere after it
// reads (with the defaults for what the cut took). A second damaged file in
// the same second does not replace the first one kept.
TEST_F(StartUp, ATreeCutInItsFirstSectionIsNoTreeAndEveryDamagedCopyIsKept) {
  ASSERT_NO_FATAL_FAILURE(WriteTree());
  const std::string whole = ReadFileBytes(treePath);
  ASSERT_TRUE(pollkeeper::ReadsAsTree(treePath));
  const size_t mainEnd = whole.find("MaxGroupNomber=2") + 16;
  ASSERT_LT(mainEnd, whole.find("[Global]"));
  const std::string probe = dir.File("probe.vqtree");
  for (size_t cut = 0; cut <= whole.size(); ++cut) {
    WriteFileBytes(probe, whole.substr(0, cut));
    ASSERT_EQ(pollkeeper::ReadsAsTree(probe), cut >= mainEnd) << "cut at " << cut << ": ..." << whole.substr(cut > 40 ? cut - 40 : 0, 40);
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

namespace {

// The desk's settings there but not readable (no permission, a failing
// disk, a folder of its name): the library and database folders are
// unknown. Said in the log and the status line, naming the file and why;
// the tree is shown but never polled, edited or saved, so no guessed folder
// is written into its elements.
TEST_F(StartUp, SettingsThatCannotBeReadAreSaidAndTheTreeIsNeitherPolledNorSaved) {
  ASSERT_NO_FATAL_FAILURE(WriteTree());
  const std::string tree = ReadFileBytes(treePath);
  const std::string settings = netdesk::SettingsFilePath();
  struct Case {
    const char* what;
    const char* op;  // nullptr: a folder named RizAV.ini
    int error;
  };
  for (const Case& c : {Case{"no permission", "open", EACCES}, Case{"a failing disk", "read", EIO},
                        Case{"a folder", nullptr, EISDIR}}) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(settings);
    if (c.op) {
      WriteFileBytes(settings, "[Adjustments Main]\r\nPathBazaNet=" + dir.File("baza") + "\r\nPathLib=" +
                                   polltest::StubFolder() + "\r\n");
    } else {
      std::filesystem::create_directory(settings);
    }
    {
      std::optional<faultshim::TArmed> armed;
      if (c.op) armed.emplace(c.op, 1, c.error, "RizAV.ini", true);
      pollkeeper::TForm1 form;
      form.FormShow();
      const std::string said =
          platform::FileNotReadText(settings, c.error, 1) + pollkeeper::texts::kSettingsNotRead;
      EXPECT_EQ(form.LStatus->text().toStdString(), said);
      EXPECT_NE(form.Memo1->toPlainText().toStdString().find(said), std::string::npos);
      EXPECT_EQ(form.SettingsReadError, c.error);
      EXPECT_EQ(form.Tree->Count(), 2);
      EXPECT_FALSE(form.SBStartStop->isEnabled());
      EXPECT_FALSE(form.Button5->isEnabled());
      EXPECT_FALSE(form.N3->isEnabled());
      form.SBStartStop->setChecked(true);
      form.SBStartStopClick();
      EXPECT_EQ(form.CurrentElement, nullptr);
      form.Tree->Groups[0]->Elements[0]->NextUpHour = 3;
      QCloseEvent close;
      form.FormClose(&close);
      EXPECT_TRUE(close.isAccepted());
    }
    EXPECT_EQ(ReadFileBytes(treePath), tree);
    EXPECT_TRUE(testsupport::DialogRecorder::Instance().Requests().empty());
  }
}

// A folder where the tree file should be is a tree that could not be read,
// said so, not a file that could not be saved.
TEST_F(StartUp, AFolderWhereTheTreeFileShouldBeIsSaidAsNotRead) {
  ASSERT_TRUE(std::filesystem::create_directory(treePath));
  pollkeeper::TForm1 form;
  form.FormShow();
  const std::string said = std::string(pollkeeper::texts::kTreeNotRead) + treePath + ": это папка, а не файл";
  EXPECT_EQ(form.LStatus->text().toStdString(), said);
  const std::string memo = form.Memo1->toPlainText().toStdString();
  EXPECT_NE(memo.find(said), std::string::npos) << memo;
  QCloseEvent close;
  form.FormClose(&close);
  EXPECT_EQ(form.Memo1->toPlainText().toStdString().find(pollkeeper::texts::kTreeNotSaved), std::string::npos)
      << form.Memo1->toPlainText().toStdString();
  EXPECT_TRUE(std::filesystem::is_directory(treePath));
}

}  // namespace
