// The zip window and its folder archiver, on temporary folders, with the
// archives checked by an independent reader (unzip).
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/FileErrorReason.h"
#include "platform/QtTranslations.h"
#include "support/FaultShim.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <utime.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <sstream>
#include <tuple>
#include <grp.h>
#include <sys/wait.h>
#include <csignal>
#include <thread>

#include "forms/zip/FolderZip.h"
#include "forms/zip/TF_packer.h"
#include "platform/LibraryLoader.h"
#include "platform/StandardButton.h"
#include "registry/LibraryContracts.h"
#include "support/DefinedExports.h"
#include "support/ChildProcess.h"
#include "support/DialogRecorder.h"
#include "support/TempDir.h"

namespace {
namespace fs = std::filesystem;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

std::string Run(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int rc = ::pclose(p);
  if (status) *status = rc;
  return out;
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

bool UnzipTestPasses(const std::string& zip) {
  int rc = -1;
  Run("unzip -tq " + Quote(zip) + " 2>&1", &rc);
  return rc == 0;
}

// The entry names of an archive, sorted, as zipinfo lists them.
std::vector<std::string> Names(const std::string& zip) {
  std::vector<std::string> names;
  std::string out = Run("zipinfo -1 " + Quote(zip) + " 2>/dev/null");
  size_t start = 0;
  for (size_t nl; (nl = out.find('\n', start)) != std::string::npos; start = nl + 1)
    names.push_back(out.substr(start, nl - start));
  std::sort(names.begin(), names.end());
  return names;
}

std::string Member(const std::string& zip, const std::string& name) {
  return Run("unzip -p " + Quote(zip) + " " + Quote(name) + " 2>/dev/null");
}

// Every member of an archive as Python's zipfile reads it (after its own
// test of every member's check sum): "name\0content\0" pairs.
std::map<std::string, std::string> PythonMembers(const std::string& zip) {
  int rc = -1;
  const std::string out = Run(
      "python3 -c \"import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "assert z.testzip() is None\n"
      "for i in z.infolist():\n"
      "  sys.stdout.buffer.write(i.filename.encode('utf-8') + b'\\0' + z.read(i) + b'\\0')\" " +
          Quote(zip) + " 2>/dev/null",
      &rc);
  std::map<std::string, std::string> members;
  if (rc != 0) return {{"python3 zipfile failed", out}};
  for (size_t at = 0; at < out.size();) {
    const size_t name = out.find('\0', at);
    const size_t content = out.find('\0', name + 1);
    if (name == std::string::npos || content == std::string::npos) break;
    members[out.substr(at, name - at)] = out.substr(name + 1, content - name - 1);
    at = content + 1;
  }
  return members;
}

// The names in a folder but one.
std::vector<std::string> OthersThan(const std::string& folder, const std::string& keep) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename() != keep) names.push_back(e.path().filename().string());
  return names;
}

class FolderZipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = dir_.File("base");
    fs::create_directories(base_ + "/sub/deeper");
    fs::create_directories(base_ + "/empty");
    WriteFileBytes(base_ + "/DeviceReestr.ini", "[DeviceInfo]\nSerial=1234\n");
    WriteFileBytes(base_ + "/.hidden", "dot");
    WriteFileBytes(base_ + "/sub/deeper/Day.db", std::string(70000, '\x5A') + "tail");
    WriteFileBytes(base_ + "/sub/Котельная.txt", "кириллица");
    zip_ = dir_.File("out.zip");
  }
  testsupport::TempDir dir_;
  std::string base_, zip_;
};

TEST_F(FolderZipTest, ArchivesEveryFileAndFolderWithRelativeNames) {
  std::vector<std::string> progress;
  const forms::TFolderZipResult r =
      forms::ZipFolder(base_, zip_, [&](const std::string& n) { progress.push_back(n); });
  ASSERT_TRUE(r.Ok) << r.Error;
  EXPECT_TRUE(UnzipTestPasses(zip_));
  EXPECT_EQ(Names(zip_), (std::vector<std::string>{".hidden", "DeviceReestr.ini", "empty/", "sub/",
                                                   "sub/deeper/", "sub/deeper/Day.db",
                                                   "sub/Котельная.txt"}));
  EXPECT_EQ(Member(zip_, "sub/deeper/Day.db"), ReadFileBytes(base_ + "/sub/deeper/Day.db"));
  EXPECT_EQ(Member(zip_, "sub/Котельная.txt"), "кириллица");
  EXPECT_EQ(Member(zip_, ".hidden"), "dot");
  EXPECT_EQ(r.Entries, 7);
  EXPECT_EQ(progress.size(), 7u);
  // Deflated: the long run of one byte shrinks.
  EXPECT_LT(fs::file_size(zip_), 5000u);
  EXPECT_FALSE(fs::exists(zip_ + ".part"));
}

TEST_F(FolderZipTest, ASecondRunReplacesTheArchive) {
  ASSERT_TRUE(forms::ZipFolder(base_, zip_).Ok);
  fs::remove(base_ + "/.hidden");
  WriteFileBytes(base_ + "/new.txt", "new");
  ASSERT_TRUE(forms::ZipFolder(base_, zip_).Ok);
  const auto names = Names(zip_);
  EXPECT_EQ(std::count(names.begin(), names.end(), ".hidden"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "new.txt"), 1);
  EXPECT_TRUE(UnzipTestPasses(zip_));
}

TEST_F(FolderZipTest, LinksFifosAndTheArchiveItselfStayOut) {
  const std::string outside = dir_.File("outside");
  fs::create_directories(outside);
  WriteFileBytes(outside + "/secret.txt", "secret");
  fs::create_directory_symlink(outside, base_ + "/linked");
  fs::create_symlink(outside + "/secret.txt", base_ + "/secret-link.txt");
  fs::create_directory_symlink(base_, base_ + "/sub/loop");
  ASSERT_EQ(::mkfifo((base_ + "/pipe").c_str(), 0600), 0);
  // The zip folder lies inside the data folder, with an earlier archive.
  fs::create_directories(base_ + "/zip");
  const std::string inner = base_ + "/zip/1.zip";
  ASSERT_TRUE(forms::ZipFolder(base_, inner).Ok);
  const forms::TFolderZipResult r = forms::ZipFolder(base_, inner);
  ASSERT_TRUE(r.Ok) << r.Error;
  EXPECT_TRUE(UnzipTestPasses(inner));
  for (const std::string& name : Names(inner)) {
    SCOPED_TRACE(name);
    EXPECT_EQ(name.find("secret"), std::string::npos);
    EXPECT_EQ(name.find("linked"), std::string::npos);
    EXPECT_EQ(name.find("loop"), std::string::npos);
    EXPECT_EQ(name.find("pipe"), std::string::npos);
    EXPECT_EQ(name.find(".zip"), std::string::npos);
  }
  const auto names = Names(inner);
  EXPECT_EQ(std::count(names.begin(), names.end(), "zip/"), 1);
  // Each link and the fifo is named in a note (the archives are ours).
  std::vector<std::pair<forms::TZipNote::TKind, std::string>> notes;
  for (const forms::TZipNote& n : r.Notes) notes.emplace_back(n.Kind, n.Stored);
  std::sort(notes.begin(), notes.end());
  EXPECT_EQ(notes, (std::vector<std::pair<forms::TZipNote::TKind, std::string>>{
                       {forms::TZipNote::Link, "linked"},
                       {forms::TZipNote::Link, "secret-link.txt"},
                       {forms::TZipNote::Link, "sub/loop"},
                       {forms::TZipNote::Special, "pipe"}}));
  EXPECT_EQ(r.LeftOut, 4);
  const std::string line = forms::TF_packer::NoteLine(r.Notes[0]);
  EXPECT_NE(line.find("left out"), std::string::npos) << line;
}

// netdesk's defaults put the zip folder and the data folder in one place:
// archives made one after the other hold none of the earlier ones, nor the
// partial files killed runs left; those are removed at the start, while an
// earlier whole archive and a zip among the data elsewhere stay.
TEST_F(FolderZipTest, ArchivesInTheDataFolderHoldNoEarlierArchive) {
  fs::create_directories(base_ + "/other");
  WriteFileBytes(base_ + "/other/kept.zip", "data of the operator's own");
  const std::string stale[] = {base_ + "/01_02_26.zip.part", base_ + "/01_02_26.zip.part.Ab12Cd",
                               base_ + "/OLD.ZIP.part.x9Y8z7"};
  const utimbuf old{::time(nullptr) - 3600, ::time(nullptr) - 3600};
  for (const std::string& s : stale) {
    WriteFileBytes(s, std::string(50000, 'p'));
    ASSERT_EQ(::utime(s.c_str(), &old), 0);
  }
  // A young one may be another window's archive at work: it stays (but is
  // not archived), while this archive's own go whatever their age.
  const std::string young = base_ + "/01_02_26_b.zip.part.Qw3rTy";
  const std::string own = base_ + "/02_02_26.zip.part.Zx5cVb";
  WriteFileBytes(young, "young");
  WriteFileBytes(own, "own");
  // Not of the zip writer's making: stays, and is archived.
  WriteFileBytes(base_ + "/notes.zip.partial", "n");

  const std::string first = base_ + "/02_02_26.zip";
  const std::string second = base_ + "/03_02_26.zip";
  ASSERT_TRUE(forms::ZipFolder(base_, first).Ok);
  for (const std::string& s : stale) EXPECT_FALSE(fs::exists(s)) << s;
  EXPECT_FALSE(fs::exists(own));
  EXPECT_TRUE(fs::exists(young));
  const forms::TFolderZipResult r = forms::ZipFolder(base_, second);
  ASSERT_TRUE(r.Ok) << r.Error;
  EXPECT_TRUE(UnzipTestPasses(first));
  EXPECT_TRUE(UnzipTestPasses(second));
  const auto names = Names(second);
  EXPECT_EQ(Names(first), names);
  EXPECT_EQ(std::count(names.begin(), names.end(), "02_02_26.zip"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "other/kept.zip"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "notes.zip.partial"), 1);
  for (const std::string& name : names) EXPECT_EQ(name.find(".zip.part."), std::string::npos) << name;
  // The second is no bigger for the first lying beside it.
  EXPECT_LE(fs::file_size(second), fs::file_size(first) + 200);
}

// Every kind of name a device folder can hold, copied from a Windows machine
// or made by hand: a name that is not UTF-8 is read as cp1251 and stored as
// UTF-8 with the flag, a backslash becomes "_" and is said, a name that
// cannot be stored is left out with a note while everything else is
// written. unzip tests the archive and Python's zipfile reads the names back.
TEST_F(FolderZipTest, EveryNameKindIsStoredAsUtf8OrLeftOutWithANote) {
  using K = forms::TZipNote;
  struct Case {
    const char* what;
    std::string disk;    // bytes of the name on disk
    std::string stored;  // the UTF-8 name in the archive; empty: left out
    std::vector<K::TKind> notes;
  };
  const std::string deep = std::string(120, 'd') + "/" + std::string(120, 'e');
  const std::vector<Case> cases = {
      {"UTF-8 Cyrillic", "Котельная.txt", "Котельная.txt", {}},
      {"cp1251", "\xCA\xEE\xF2\xE5\xEB.txt", "Котел.txt", {K::Cp1251}},
      {"cp1251 that starts like UTF-8", "\xC0\xB9" "1.txt", "А№1.txt", {K::Cp1251}},
      {"overlong form", "\xC0\xAE" "x.txt", "А®x.txt", {K::Cp1251}},
      {"surrogate", "\xED\xA0\x80.txt", "н\u00A0Ђ.txt", {K::Cp1251}},
      {"above U+10FFFF", "\xF4\x90\x80\x80.txt", "фђЂЂ.txt", {K::Cp1251}},
      {"backslashes", "..\\..\\..\\evil.txt", ".._.._.._evil.txt", {K::Backslash}},
      {"cp1251 with a backslash", "\xC0\\b.txt", "А_b.txt", {K::Cp1251, K::Backslash}},
      {"control character", "bad\x01.txt", "", {K::NotStorable}},
      {"C1 control character", "bad\xC2\x85.txt", "", {K::NotStorable}},
      {"cp1251 byte without a character", "\x98\xC0.txt", "", {K::NotStorable}},
      {"colon", "a:b.txt", "a:b.txt", {K::WindowsName}},
      {"question mark and star", "what?*.txt", "what?*.txt", {K::WindowsName}},
      {"quotes, angles and bar", "\"<a>|b\".txt", "\"<a>|b\".txt", {K::WindowsName}},
      {"trailing dot", "dot.", "dot.", {K::WindowsName}},
      {"trailing blank", "blank ", "blank ", {K::WindowsName}},
      {"a name over 255 UTF-16 units", deep + "/" + std::string(20, 'f'), deep + "/" + std::string(20, 'f'),
       {K::WindowsName}},
  };
  const std::string base = dir_.File("kinds");
  fs::create_directories(base + "/\xCF\xE0\xEF\xEA\xE0");  // "Папка" in cp1251
  WriteFileBytes(base + "/\xCF\xE0\xEF\xEA\xE0/inner.txt", "inner");
  fs::create_directories(base + "/ctl\x02");  // left out with what it holds
  WriteFileBytes(base + "/ctl\x02/in.txt", "x");
  fs::create_directories(base + "/" + deep);
  for (const Case& c : cases) WriteFileBytes(base + "/" + c.disk, c.what);

  const forms::TFolderZipResult r = forms::ZipFolder(base, zip_);
  ASSERT_TRUE(r.Ok) << r.Error;
  EXPECT_TRUE(UnzipTestPasses(zip_));
  int rc = -1;
  const std::string listed = ::Run(
      "python3 -c \"import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "assert z.testzip() is None\n"
      "for i in z.infolist():\n"
      "  sys.stdout.buffer.write(str(int(bool(i.flag_bits & 0x800))).encode() + b' ' + "
      "i.filename.encode('utf-8') + b'\\\\n')\" " +
          Quote(zip_) + " 2>&1",
      &rc);
  ASSERT_EQ(rc, 0) << listed;
  // The flag marks every name that is not plain ASCII.
  std::vector<std::string> expected = {"1 Папка/", "1 Папка/inner.txt", "0 " + std::string(120, 'd') + "/",
                                       "0 " + deep + "/"};
  for (const Case& c : cases)
    if (!c.stored.empty())
      expected.push_back((std::all_of(c.stored.begin(), c.stored.end(), [](char ch) { return ch > 0; }) ? "0 " : "1 ") +
                         c.stored);
  std::vector<std::string> names;
  for (size_t at = 0, nl; (nl = listed.find('\n', at)) != std::string::npos; at = nl + 1)
    names.push_back(listed.substr(at, nl - at));
  std::sort(names.begin(), names.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  EXPECT_EQ(r.Entries, static_cast<int>(expected.size()));

  const auto members = PythonMembers(zip_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.stored.empty()) {
      EXPECT_EQ(Member(zip_, c.stored), c.what);
      EXPECT_EQ(members.count(c.stored) ? members.at(c.stored) : "", c.what);
    }
    std::vector<K::TKind> kinds;
    for (const K& n : r.Notes) {
      if (n.Path != base + "/" + c.disk) continue;
      kinds.push_back(n.Kind);
      if (!c.stored.empty()) { EXPECT_EQ(n.Stored, c.stored); }
      // A box shows no control character, C1 ones included.
      const std::string line = forms::TF_packer::NoteLine(n);
      EXPECT_EQ(line.find('\x01'), std::string::npos);
      EXPECT_EQ(line.find("\xC2\x85"), std::string::npos);
    }
    EXPECT_EQ(kinds, c.notes);
  }
  // The folder is one note; what it holds is left out with it.
  EXPECT_EQ(std::count_if(r.Notes.begin(), r.Notes.end(),
                          [&](const forms::TZipNote& n) { return n.Path.find(base + "/ctl\x02") == 0; }),
            1);

  // Unzipped, the files come back under their UTF-8 names, none outside.
  const std::string out = dir_.File("out");
  fs::create_directories(out);
  ::Run("unzip -q " + Quote(zip_) + " -d " + Quote(out) + " 2>&1", &rc);
  EXPECT_EQ(ReadFileBytes(out + "/Папка/inner.txt"), "inner");
  EXPECT_EQ(ReadFileBytes(out + "/А№1.txt"), "cp1251 that starts like UTF-8");
  EXPECT_FALSE(fs::exists(dir_.Path() + "/evil.txt"));
}

// A cp1251 name and its UTF-8 twin, or a backslash name and the name with
// "_", would be one entry: the name that needs no change keeps it, the
// converted one gets a name of its own, and the notes say which went where.
TEST_F(FolderZipTest, AConvertedNameNeverTakesTheNameAFileAlreadyHas) {
  const std::string base = dir_.File("twins");
  fs::create_directories(base + "/d\\e");
  fs::create_directories(base + "/d_e");
  WriteFileBytes(base + "/\xCA\xEE\xF2\xE5\xEB.txt", "cp1251");  // sorts first
  WriteFileBytes(base + "/Котел.txt", "utf-8");
  WriteFileBytes(base + "/a\\b", "backslash");  // sorts before "a_b"
  WriteFileBytes(base + "/a_b", "underscore");
  WriteFileBytes(base + "/a_b (converted)", "a name like the one made");
  WriteFileBytes(base + "/d\\e/in.txt", "in the backslash folder");
  WriteFileBytes(base + "/d_e/in.txt", "in the underscore folder");
  const forms::TFolderZipResult r = forms::ZipFolder(base, zip_);
  ASSERT_TRUE(r.Ok) << r.Error;
  EXPECT_TRUE(UnzipTestPasses(zip_));
  const std::map<std::string, std::string> expected = {
      {"a_b", "underscore"},
      {"a_b (converted)", "a name like the one made"},
      {"a_b (converted 2)", "backslash"},
      {"d_e/", ""},
      {"d_e/in.txt", "in the underscore folder"},
      {"d_e (converted)/", ""},
      {"d_e (converted)/in.txt", "in the backslash folder"},
      {"Котел.txt", "utf-8"},
      {"Котел (converted).txt", "cp1251"},
  };
  EXPECT_EQ(PythonMembers(zip_), expected);
  for (const auto& [name, content] : expected)
    if (name.back() != '/') { EXPECT_EQ(Member(zip_, name), content) << name; }
  using K = forms::TZipNote;
  std::vector<std::tuple<K::TKind, std::string, std::string, std::string>> notes;
  for (const forms::TZipNote& n : r.Notes) notes.emplace_back(n.Kind, n.Path, n.Stored, n.Other);
  std::sort(notes.begin(), notes.end());
  std::vector<std::tuple<K::TKind, std::string, std::string, std::string>> want = {
      {K::Backslash, base + "/a\\b", "a_b", ""},
      {K::Backslash, base + "/d\\e", "d_e", ""},
      {K::Cp1251, base + "/\xCA\xEE\xF2\xE5\xEB.txt", "Котел.txt", ""},
      {K::Renamed, base + "/a\\b", "a_b (converted 2)", "a_b"},
      {K::Renamed, base + "/d\\e", "d_e (converted)", "d_e"},
      {K::Renamed, base + "/\xCA\xEE\xF2\xE5\xEB.txt", "Котел (converted).txt", "Котел.txt"},
  };
  std::sort(want.begin(), want.end());
  EXPECT_EQ(notes, want);
  // The box says where the file went.
  const auto renamed = std::find_if(r.Notes.begin(), r.Notes.end(), [](const K& n) { return n.Kind == K::Renamed; });
  ASSERT_NE(renamed, r.Notes.end());
  const std::string line = forms::TF_packer::NoteLine(*renamed);
  EXPECT_NE(line.find("\"" + renamed->Other + "\""), std::string::npos) << line;
  EXPECT_NE(line.find(renamed->Stored), std::string::npos) << line;
}

namespace {

// ZipFolder run by a user who cannot read what mode 000 locks: this process
// when it is not root, else a child that gives up root first. Only what the
// tests look at comes back.
struct TZipRun {
  bool ok = false;
  int entries = 0, leftOut = 0;
  std::vector<std::pair<int, std::string>> notes;  // kind, path
};

TZipRun ZipWithoutRoot(const std::string& base, const std::string& zip, std::string* skip) {
  auto pack = [](const forms::TFolderZipResult& r) {
    std::string out = std::to_string(r.Ok) + "\n" + std::to_string(r.Entries) + "\n" + std::to_string(r.LeftOut) + "\n";
    for (const forms::TZipNote& n : r.Notes) out += std::to_string(int(n.Kind)) + " " + n.Path + "\n";
    return out;
  };
  std::string packed;
  if (::geteuid() != 0) {
    packed = pack(forms::ZipFolder(base, zip));
  } else {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(fds[0]);
      if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(3);
      const std::string out = pack(forms::ZipFolder(base, zip));
      const bool written = ::write(fds[1], out.data(), out.size()) == ssize_t(out.size());
      _exit(written ? 0 : 4);
    }
    ::close(fds[1]);
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) packed.append(buf, size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      *skip = "the child could not give up root (exit " + std::to_string(WEXITSTATUS(status)) + ")";
      return {};
    }
  }
  TZipRun run;
  std::istringstream in(packed);
  std::string line;
  std::getline(in, line);
  run.ok = line == "1";
  std::getline(in, line);
  run.entries = std::atoi(line.c_str());
  std::getline(in, line);
  run.leftOut = std::atoi(line.c_str());
  while (std::getline(in, line)) run.notes.emplace_back(std::atoi(line.c_str()), line.substr(line.find(' ') + 1));
  return run;
}

}  // namespace

// A file or folder the program cannot read is left out with a note naming
// it; the rest is archived and replaces the earlier archive whole.
TEST_F(FolderZipTest, AnUnreadableFileOrFolderIsLeftOutWithANote) {
  ASSERT_TRUE(forms::ZipFolder(base_, zip_).Ok);
  const std::string locked = base_ + "/sub/locked.db";
  const std::string closed = base_ + "/closed";
  WriteFileBytes(locked, "x");
  fs::create_directories(closed);
  WriteFileBytes(closed + "/inside.db", "y");
  // The child that gives up root must reach everything else.
  for (const auto& e : fs::recursive_directory_iterator(dir_.Path()))
    fs::permissions(e.path(), e.is_directory() ? fs::perms::all : fs::perms::owner_read | fs::perms::owner_write |
                                                                      fs::perms::group_all | fs::perms::others_all,
                    fs::perm_options::replace);
  fs::permissions(dir_.Path(), fs::perms::all);
  fs::permissions(zip_, fs::perms::all);
  fs::permissions(locked, fs::perms::none);
  fs::permissions(closed, fs::perms::none);
  std::string skip;
  const TZipRun r = ZipWithoutRoot(base_, zip_, &skip);
  fs::permissions(locked, fs::perms::owner_all);
  fs::permissions(closed, fs::perms::owner_all);
  if (!skip.empty()) GTEST_SKIP() << skip;
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.entries, 7);
  EXPECT_EQ(r.leftOut, 2);
  EXPECT_EQ(r.notes, (std::vector<std::pair<int, std::string>>{{forms::TZipNote::Unreadable, closed},
                                                                {forms::TZipNote::Unreadable, locked}}));
  EXPECT_TRUE(UnzipTestPasses(zip_));
  const auto members = PythonMembers(zip_);
  EXPECT_EQ(members.count("sub/locked.db"), 0u);
  EXPECT_EQ(members.count("closed/"), 0u);
  EXPECT_EQ(members.at("sub/deeper/Day.db"), ReadFileBytes(base_ + "/sub/deeper/Day.db"));
  for (const auto& e : fs::directory_iterator(dir_.Path()))
    EXPECT_EQ(e.path().filename().string().find("out.zip."), std::string::npos) << e.path();
}

// A folder that can be listed but not entered (as "chmod -R 644" leaves a
// data folder) is no empty folder: it is left out with a note, and only an
// entry that is gone is passed over without one.
TEST_F(FolderZipTest, AFolderThatCannotBeEnteredIsLeftOutWithANote) {
  const std::string device = base_ + "/Device 0701";
  fs::create_directories(device);
  WriteFileBytes(device + "/Day.db", "days");
  for (const auto& e : fs::recursive_directory_iterator(dir_.Path()))
    fs::permissions(e.path(), e.is_directory() ? fs::perms::all : fs::perms::owner_read | fs::perms::owner_write |
                                                                      fs::perms::group_all | fs::perms::others_all,
                    fs::perm_options::replace);
  fs::permissions(dir_.Path(), fs::perms::all);
  // Listed, not entered: read bits, no search bits.
  fs::permissions(device, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read,
                  fs::perm_options::replace);
  std::string skip;
  const TZipRun r = ZipWithoutRoot(base_, zip_, &skip);
  fs::permissions(device, fs::perms::owner_all);
  if (!skip.empty()) GTEST_SKIP() << skip;
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.notes, (std::vector<std::pair<int, std::string>>{{forms::TZipNote::Unreadable, device}}));
  const auto members = PythonMembers(zip_);
  EXPECT_EQ(members.count("Device 0701/"), 0u);
  EXPECT_EQ(members.count("Device 0701/Day.db"), 0u);
  EXPECT_EQ(members.at("sub/deeper/Day.db"), ReadFileBytes(base_ + "/sub/deeper/Day.db"));
}

// An entry the folder lists but whose name cannot be reached (its full
// path past the system's limit, so its lstat fails with ENAMETOOLONG) is no
// entry that vanished meanwhile: it is left out with a note and its reason.
TEST_F(FolderZipTest, AnEntryThatCannotBeReachedIsNotedNotTakenForVanished) {
  std::string deep = base_ + "/long";
  // A folder whose own name is within the limit, 100 short of it.
  const size_t length = PATH_MAX - 100;
  while (deep.size() + 201 < length) deep += "/" + std::string(200, 'd');
  deep += "/" + std::string(length - deep.size() - 1, 'e');
  fs::create_directories(deep);
  const std::string leaf(200, 'f');  // the folder plus this name is past PATH_MAX
  ASSERT_GE(deep.size() + 1 + leaf.size(), size_t(PATH_MAX));
  const int folder = ::open(deep.c_str(), O_DIRECTORY | O_RDONLY);
  ASSERT_GE(folder, 0);
  const int fd = ::openat(folder, leaf.c_str(), O_CREAT | O_WRONLY, 0644);
  const bool written = fd >= 0 && ::write(fd, "day", 3) == 3;
  if (fd >= 0) ::close(fd);
  const forms::TFolderZipResult r = forms::ZipFolder(base_, zip_);
  // Removed through its folder: the temporary folder's removal reaches
  // every name by its full path.
  ::unlinkat(folder, leaf.c_str(), 0);
  ::close(folder);
  ASSERT_TRUE(written);
  ASSERT_TRUE(r.Ok) << r.Error;
  // (The long folders are noted too, as names Windows cannot unpack.)
  std::vector<forms::TZipNote> unreadable;
  for (const forms::TZipNote& n : r.Notes)
    if (n.Kind == forms::TZipNote::Unreadable) unreadable.push_back(n);
  ASSERT_EQ(unreadable.size(), 1u);
  EXPECT_EQ(unreadable[0].Path, deep + "/" + leaf);
  EXPECT_EQ(unreadable[0].Other, platform::FileErrorReason(ENAMETOOLONG));
  EXPECT_EQ(r.LeftOut, 1);
  EXPECT_EQ(Member(zip_, "sub/deeper/Day.db"), ReadFileBytes(base_ + "/sub/deeper/Day.db"));
}

// Two names that both need converting and convert to one name: the first
// (in sorted order) takes it, the other a name of its own, each noted.
TEST_F(FolderZipTest, TwoConvertedNamesThatMeetEachTakeANameOfTheirOwn) {
  const std::string base = dir_.File("twins");
  fs::create_directories(base);
  WriteFileBytes(base + "/\xC0\\1.txt", "cp1251 and a backslash");  // "А\\1.txt" in cp1251; sorts first
  WriteFileBytes(base + "/А\\1.txt", "utf-8 and a backslash");
  const forms::TFolderZipResult r = forms::ZipFolder(base, zip_);
  ASSERT_TRUE(r.Ok) << r.Error;
  EXPECT_TRUE(UnzipTestPasses(zip_));
  const std::map<std::string, std::string> expected = {
      {"А_1.txt", "cp1251 and a backslash"},
      {"А_1 (converted).txt", "utf-8 and a backslash"},
  };
  EXPECT_EQ(PythonMembers(zip_), expected);
  for (const auto& [name, content] : expected) EXPECT_EQ(Member(zip_, name), content) << name;
  using K = forms::TZipNote;
  std::vector<std::tuple<K::TKind, std::string, std::string, std::string>> notes;
  for (const forms::TZipNote& n : r.Notes) notes.emplace_back(n.Kind, n.Path, n.Stored, n.Other);
  std::sort(notes.begin(), notes.end());
  std::vector<std::tuple<K::TKind, std::string, std::string, std::string>> want = {
      {K::Backslash, base + "/\xC0\\1.txt", "А_1.txt", ""},
      {K::Backslash, base + "/А\\1.txt", "А_1.txt", ""},
      {K::Cp1251, base + "/\xC0\\1.txt", "А_1.txt", ""},
      {K::Renamed, base + "/А\\1.txt", "А_1 (converted).txt", "А_1.txt"},
  };
  std::sort(want.begin(), want.end());
  EXPECT_EQ(notes, want);
}

TEST_F(FolderZipTest, BadFoldersAndNamesAreErrors) {
  struct Case { std::string base, zip, mention; };
  const std::vector<Case> cases = {
      {dir_.File("missing"), zip_, dir_.File("missing")},
      {base_, dir_.File("nofolder/out.zip"), dir_.File("nofolder/out.zip")},
      {base_, dir_.Path() + "/", "no archive file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base + " -> " + c.zip);
    const forms::TFolderZipResult r = forms::ZipFolder(c.base, c.zip);
    EXPECT_FALSE(r.Ok);
    EXPECT_NE(r.Error.find(c.mention), std::string::npos) << r.Error;
  }
  EXPECT_FALSE(fs::exists(dir_.File("nofolder")));
}

// A failure under the archiver (a full disk, a rename refused) is said by
// its reason in the windows' language, never in the archiver's English, and
// no archive is left half written.
TEST_F(FolderZipTest, AFailedWriteIsSaidInTheWindowsLanguage) {
  // The archiver's own rename of its temporary (its writes go through the C
  // library's buffers, which the shim does not see), then the rename that
  // puts the archive in place.
  struct Case {
    int n;
    int error;
  };
  const Case cases[] = {{1, ENOSPC}, {1, EACCES}, {2, EIO}};
  for (int language : {0, 1, 2}) {
    platform::UseQtLanguage(language);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.n) + " " + std::to_string(c.error) + " " + std::to_string(language));
      forms::TFolderZipResult r;
      {
        faultshim::TArmed armed("rename", c.n, c.error, "out.zip");
        r = forms::ZipFolder(base_, zip_);
      }
      EXPECT_FALSE(r.Ok);
      EXPECT_NE(r.Error.find(platform::FileErrorReason(c.error, language)), std::string::npos) << r.Error;
      for (const char* english : {"Renaming", "No space", "Permission", "Input/output"})
        EXPECT_EQ(r.Error.find(english), std::string::npos) << r.Error;
      EXPECT_FALSE(fs::exists(zip_));
      EXPECT_EQ(OthersThan(dir_.Path(), "base"), std::vector<std::string>{});
    }
  }
  platform::UseQtLanguage(0);
}

TEST_F(FolderZipTest, AnEmptyFolderGivesAnEmptyValidArchive) {
  fs::create_directories(dir_.File("none"));
  ASSERT_TRUE(forms::ZipFolder(dir_.File("none"), zip_).Ok);
  EXPECT_EQ(ReadFileBytes(zip_).substr(0, 4), std::string("PK\x05\x06"));
  EXPECT_EQ(fs::file_size(zip_), 22u);
}

class PackerFormTest : public FolderZipTest {
 protected:
  void SetUp() override {
    FolderZipTest::SetUp();
    testsupport::DialogRecorder::Instance().Clear();
  }
  TZipSettings Settings(const std::string& zip, const std::string& base) {
    TZipSettings s;
    s.ZipFileName = zip;
    s.BaseFolder = base;
    s.FileMasks = &masks_;
    return s;
  }
  std::vector<std::string> masks_{"*.*"};
};

TEST_F(PackerFormTest, ShowsTheRecordAndOkWritesTheArchive) {
  forms::TF_packer form;
  form.ShowWith(1, Settings(dir_.File("zip/03_02_26.zip"), base_));
  EXPECT_EQ(form.windowTitle().toStdString(), "Архивирование данных");
  EXPECT_EQ(form.Label2->text().toStdString(), "Путь к Zip архивам");
  EXPECT_EQ(form.LStatus->text().toStdString(), "OK");
  EXPECT_EQ(form.Edit2->text().toStdString(), base_);
  EXPECT_EQ(form.Edit4->text().toStdString(), dir_.File("zip"));
  EXPECT_EQ(form.Edit1->text().toStdString(), "03_02_26.zip");
  fs::create_directories(dir_.File("zip"));
  form.BitBtn1->click();
  EXPECT_TRUE(testsupport::DialogRecorder::Instance().Requests().empty());
  EXPECT_TRUE(UnzipTestPasses(dir_.File("zip/03_02_26.zip")));
  EXPECT_EQ(form.LStatus->text().toStdString(), "готово");
  EXPECT_TRUE(form.isVisible());
  form.BitBtn2->click();
  EXPECT_FALSE(form.isVisible());
}

TEST_F(PackerFormTest, TheCheckBoxEnablesTheEditsAndBrowseButtons) {
  forms::TF_packer form;
  form.ShowWith(0, Settings(zip_, base_));
  const std::vector<QWidget*> guarded = {form.Edit2, form.Edit4, form.Edit1, form.Button1, form.Button3};
  for (QWidget* w : guarded) EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  form.CheckBox1->setChecked(true);
  for (QWidget* w : guarded) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
  testsupport::DialogRecorder::Instance().AnswerText("/chosen/data");
  form.Button3->click();
  EXPECT_EQ(form.Edit2->text().toStdString(), "/chosen/data");
  form.Button1->click();  // cancelled: unchanged
  EXPECT_EQ(form.Edit4->text().toStdString(), dir_.Path());
  form.CheckBox1->setChecked(false);
  for (QWidget* w : guarded) EXPECT_FALSE(w->isEnabled());
}

TEST_F(PackerFormTest, AnEmptyZipNameKeepsTheLastArchiveAndOkReportsTheError) {
  forms::TF_packer form;
  form.ShowWith(0, Settings(zip_, base_));
  form.ShowWith(0, Settings("", ""));
  EXPECT_EQ(form.ArchiveFileName, zip_);
  EXPECT_EQ(form.BaseFolder, base_);
  EXPECT_EQ(form.Edit4->text().toStdString(), "");
  EXPECT_EQ(form.Edit1->text().toStdString(), "");
  form.BitBtn1->click();
  const auto& boxes = testsupport::DialogRecorder::Instance().Requests();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("no archive file name"), std::string::npos) << boxes[0].text;
  EXPECT_FALSE(fs::exists(zip_));
}

TEST_F(PackerFormTest, EachCallReplacesTheMasks) {
  forms::TF_packer form;
  form.ShowWith(0, Settings(zip_, base_));
  form.ShowWith(0, Settings(zip_, base_));
  EXPECT_EQ(form.FileMasks, std::vector<std::string>{"*.*"});
}

TEST(PackerLibrary, ExportsTheEntryAndTheWindowMadeAtTheFirstCall) {
  const std::string path = LibraryPath(FORMS_TEST_LIB_DIR, "packer");
  std::set<std::string> expected{entry::ShowQZFormZip, entry::F_packer};
  EXPECT_EQ(testsupport::DefinedExports(SUITE_NM, path), expected);
  platform::TLibHandle lib = platform::LoadLibrary(path);
  ASSERT_NE(lib, nullptr);
  auto show = reinterpret_cast<TShowQZFormZipProc>(platform::GetProcAddress(lib, entry::ShowQZFormZip));
  auto** window = static_cast<QWidget**>(platform::GetProcAddress(lib, entry::F_packer));
  ASSERT_NE(show, nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(*window, nullptr);
  show(0, nullptr, nullptr, nullptr);  // no record: nothing happens
  EXPECT_EQ(*window, nullptr);
  std::vector<std::string> masks{"*.*"};
  TZipSettings s;
  s.ZipFileName = "/zip/a.zip";
  s.BaseFolder = "/db";
  s.FileMasks = &masks;
  show(2, nullptr, nullptr, &s);
  QWidget* first = *window;
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->windowTitle().toStdString(), "Архивирование данных");
  first->hide();
  show(0, nullptr, nullptr, &s);
  EXPECT_EQ(*window, first);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->windowTitle().toStdString(), "Archiving data");
}

}  // namespace

namespace {

// The "Path" frame's caption stands inside the window and every label and
// control of the frame below it, in the three languages.
// OK and Cancel follow the window's language as Qt's own buttons do.
TEST_F(PackerFormTest, CancelSpeaksTheWindowsLanguage) {
  forms::TF_packer form;
  for (int language : {0, 1, 2}) {
    SCOPED_TRACE(language);
    form.ShowWith(language, Settings(zip_, base_));
    QCoreApplication::sendPostedEvents();  // the translation's change reaches the buttons
    EXPECT_EQ(form.BitBtn2->text(), platform::StandardButtonText(QDialogButtonBox::Cancel));
    if (language != 0) { EXPECT_NE(form.BitBtn2->text().toStdString(), "Cancel"); }
  }
  form.ShowWith(0, Settings(zip_, base_));
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(form.BitBtn2->text().toStdString(), "Cancel");
}

// The box after a zip with notes, in the window's language: the heading,
// one line per note, each marked so a wrapped long name never reads as a
// note of its own, then after a blank line the summary.
TEST_F(PackerFormTest, TheNotesBoxListsEachNoteAndEndsWithTheSummary) {
  fs::create_symlink("sub", base_ + "/linked");
  WriteFileBytes(base_ + "/a\\b.txt", "backslash");
  struct Case {
    int language;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {0,
       {"The archive was written. Notes:", "• left out, a symbolic link: linked",
        "• stored with \"_\" for \"\\\": a_b.txt", "", "Archived: 8; left out: 1."}},
      {1,
       {"Архив записан. Замечания:", "• пропущено, символическая ссылка: linked",
        "• сохранено с \"_\" вместо \"\\\": a_b.txt", "", "В архиве: 8; пропущено: 1."}},
      {2,
       {"Архів записано. Зауваження:", "• пропущено, символьне посилання: linked",
        "• збережено з \"_\" замість \"\\\": a_b.txt", "", "В архіві: 8; пропущено: 1."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    testsupport::DialogRecorder::Instance().Clear();
    fs::remove(zip_);
    forms::TF_packer form;
    form.ShowWith(c.language, Settings(zip_, base_));
    form.BitBtn1->click();
    const auto& boxes = testsupport::DialogRecorder::Instance().Requests();
    ASSERT_EQ(boxes.size(), 1u);
    std::vector<std::string> lines;
    std::string text = boxes[0].text;
    for (size_t at = 0;;) {
      const size_t nl = text.find('\n', at);
      lines.push_back(text.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
      if (nl == std::string::npos) break;
      at = nl + 1;
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_TRUE(UnzipTestPasses(zip_));
  }
}

// The window's close while the zip runs stops it at the next file: the
// earlier archive stays byte for byte and no part file is left.
TEST_F(PackerFormTest, ClosingTheWindowMidZipKeepsTheEarlierArchive) {
  fs::create_directories(dir_.File("zip"));
  const std::string zip = dir_.File("zip/03_02_26.zip");
  ASSERT_TRUE(forms::ZipFolder(base_, zip).Ok);
  const std::string before = ReadFileBytes(zip);
  WriteFileBytes(base_ + "/new.txt", "new");
  forms::TF_packer form;
  form.ShowWith(0, Settings(zip, base_));
  int files = 0;
  form.OnWorkerFile = [&](const std::string&) {
    if (++files != 2) return;
    QMetaObject::invokeMethod(&form, [&form] { form.close(); }, Qt::QueuedConnection);
    // Held until the close is seen, so the zip cannot end first.
    while (!form.StopRequested()) std::this_thread::yield();
  };
  form.BitBtn1->click();
  EXPECT_EQ(files, 2);
  EXPECT_EQ(ReadFileBytes(zip), before);
  EXPECT_EQ(OthersThan(dir_.File("zip"), "03_02_26.zip"), std::vector<std::string>{});
  EXPECT_TRUE(testsupport::DialogRecorder::Instance().Requests().empty());
  EXPECT_NE(form.LStatus->text().toStdString().find("cancelled"), std::string::npos);
  // The next run writes the whole archive again.
  form.OnWorkerFile = nullptr;
  form.ShowWith(0, Settings(zip, base_));
  form.BitBtn1->click();
  EXPECT_EQ(PythonMembers(zip).at("new.txt"), "new");
}

// A stop signal while the zip runs (the program ends as its window's close
// does) stops it at the next file, with the earlier archive kept.
TEST_F(PackerFormTest, AStopSignalMidZipKeepsTheEarlierArchive) {
  fs::create_directories(dir_.File("zip"));
  const std::string zip = dir_.File("zip/03_02_26.zip");
  ASSERT_TRUE(forms::ZipFolder(base_, zip).Ok);
  const std::string before = ReadFileBytes(zip);
  WriteFileBytes(base_ + "/new.txt", "new");
  testsupport::TChildProcess child;
  ASSERT_TRUE(child.Start(QCoreApplication::applicationDirPath() + "/packer_stop_child",
                          {QString::fromStdString(base_), QString::fromStdString(zip)}));
  ASSERT_TRUE(child.WaitForLine("zipping"));
  ASSERT_TRUE(child.Signal(SIGTERM));
  ASSERT_TRUE(child.WaitForEnd());
  EXPECT_EQ(child.Process().exitCode(), 0) << child.Output().toStdString();
  EXPECT_NE(child.Output().toStdString().find("cancelled"), std::string::npos) << child.Output().toStdString();
  EXPECT_EQ(ReadFileBytes(zip), before);
  EXPECT_EQ(OthersThan(dir_.File("zip"), "03_02_26.zip"), std::vector<std::string>{});
}

TEST_F(PackerFormTest, TheFramesCaptionAndLabelsStandClearOfEachOther) {
  forms::TF_packer w;
  for (int language : {0, 1, 2}) {
    SCOPED_TRACE(language);
    w.ShowWith(language, Settings(zip_, base_));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QRect inside = w.GroupBox2->contentsRect();
    EXPECT_GT(inside.top(), 0);
    for (QWidget* child : w.GroupBox2->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      EXPECT_GE(child->geometry().top(), inside.top()) << child->objectName().toStdString();
    // The caption is drawn indented from the frame's left edge.
    EXPECT_GT(inside.left(), 0);
    w.hide();
  }
}

}  // namespace
