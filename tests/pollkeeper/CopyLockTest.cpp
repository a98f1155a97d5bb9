// One pollkeeper a program folder whoever starts it: copies of users with
// different rights on the folder (one may only read it) find each other
// whichever starts first, with and without a lock file, and the copy lock
// never makes a registration at work wait.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/FileLock.h"
#include "platform/IniFile.h"
#include "platform/IniText.h"
#include "pollkeeper/CopyLock.h"
#include "pollkeeper/PollFixture.h"
#include "pollkeeper/PollTexts.h"
#include "pollkeeper/TForm1.h"
#include "registry/WholeRegistration.h"
#include "support/FaultShim.h"

using pollkeeper::TCopyLock;
using testsupport::WriteFileBytes;

namespace {

constexpr uid_t kNobody = 65534;

// A copy started by another user (nobody unless told; under its own umask
// when told): a child that gives up root and takes the folder's lock as the
// window does, holding what it took until Release.
class TNobodyCopy {
 public:
  explicit TNobodyCopy(const std::string& lockPath, uid_t user = kNobody, int mask = -1) {
    int toChild[2], fromChild[2];
    if (::pipe(toChild) != 0) return;
    if (::pipe(fromChild) != 0) {
      ::close(toChild[0]);
      ::close(toChild[1]);
      return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(toChild[1]);
      ::close(fromChild[0]);
      if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0) _exit(3);
      if (mask >= 0) ::umask(mode_t(mask));
      TCopyLock lock;
      const char state = char('0' + int(lock.Take(lockPath)));
      if (::write(fromChild[1], &state, 1) != 1) _exit(4);
      char c;
      while (::read(toChild[0], &c, 1) > 0) {
      }
      _exit(0);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    release_ = toChild[1];
    char state = 0;
    if (pid_ > 0 && ::read(fromChild[0], &state, 1) == 1) state_ = TCopyLock::TState(state - '0');
    ::close(fromChild[0]);
  }
  ~TNobodyCopy() { Release(); }
  TNobodyCopy(const TNobodyCopy&) = delete;
  TNobodyCopy& operator=(const TNobodyCopy&) = delete;

  // What its Take gave (none: the child could not give up root).
  std::optional<TCopyLock::TState> State() const { return state_; }
  void Release() {
    if (release_ >= 0) ::close(release_);
    release_ = -1;
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  std::optional<TCopyLock::TState> state_;
};

const char* StateName(std::optional<TCopyLock::TState> s) {
  if (!s) return "no child";
  switch (*s) {
    case TCopyLock::TState::kTaken: return "taken";
    case TCopyLock::TState::kHeldElsewhere: return "held elsewhere";
    case TCopyLock::TState::kFailed: return "failed";
  }
  return "?";
}

// The program folder of one case, under a folder nobody may pass through.
struct ProgramFolder {
  testsupport::TempDir outer;
  std::string path = outer.File("program");
  ProgramFolder() {
    ::chmod(outer.Path().c_str(), 0755);
    std::filesystem::create_directories(path);
  }
  std::string Lock() const { return path + "/pollkeeper.lock"; }
};

// The folder owned by root with mode 755, or by nobody with 555; a read-only
// mount (every open of the lock file that would write or make it refused,
// for both users); the lock file not there, there for all to read, or there
// for its owner only (as a copy under umask 077 leaves it). Root (the
// window) and nobody (a child) start the one after the other, in both
// orders: the first polls, the second finds the folder held, and the
// window that comes second says so.
TEST(CopyLock, OneCopyAFolderWhoeverStartsIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "two users on one folder: a child gives up root for nobody";
  enum class Folder { Root755, Nobody555, ReadOnlyMount };
  enum class LockFile { None, ForAll, OwnerOnly };
  const std::pair<Folder, const char*> folders[] = {{Folder::Root755, "root's folder, 755"},
                                                    {Folder::Nobody555, "nobody's folder, 555"},
                                                    {Folder::ReadOnlyMount, "a read-only mount"}};
  const std::pair<LockFile, const char*> files[] = {{LockFile::None, "no lock file"},
                                                    {LockFile::ForAll, "a lock file of mode 644"},
                                                    {LockFile::OwnerOnly, "a lock file of mode 600"}};
  for (const auto& [folder, folderName] : folders) {
    for (const auto& [file, fileName] : files) {
      for (const bool rootFirst : {true, false}) {
        SCOPED_TRACE(std::string(folderName) + ", " + fileName + (rootFirst ? ", root first" : ", nobody first"));
        ProgramFolder program;
        testsupport::ProgramDirScope scope(program.path);
        testsupport::FixedNow now{QDateTime(QDate(2026, 3, 10), QTime(15, 4, 5))};
        if (file != LockFile::None) {
          WriteFileBytes(program.Lock(), "");
          ::chmod(program.Lock().c_str(), file == LockFile::ForAll ? 0644 : 0600);
        }
        if (folder == Folder::Nobody555) {
          ASSERT_EQ(::chown(program.path.c_str(), kNobody, kNobody), 0);
          ::chmod(program.path.c_str(), 0555);
        }
        std::optional<faultshim::TArmed> readOnly;
        if (folder == Folder::ReadOnlyMount) readOnly.emplace("openwrite", 1, EROFS, "pollkeeper.lock", true);

        pollkeeper::TForm1 window;
        std::optional<TNobodyCopy> nobody;
        testing::internal::CaptureStderr();
        if (rootFirst) {
          window.FormShow();
          nobody.emplace(program.Lock());
        } else {
          nobody.emplace(program.Lock());
          window.FormShow();
        }
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(nobody->State()) << "the child could not give up root";
        EXPECT_EQ(StateName(nobody->State()),
                  std::string(StateName(rootFirst ? TCopyLock::TState::kHeldElsewhere : TCopyLock::TState::kTaken)));
        EXPECT_EQ(window.OtherCopyRuns(), !rootFirst);
        EXPECT_EQ(window.SBStartStop->isEnabled(), rootFirst);
        EXPECT_EQ(window.Memo1->toPlainText().contains(
                      QString::fromStdString(std::string(pollkeeper::texts::kOtherCopy) + program.path)),
                  !rootFirst);
        nobody->Release();
        QCloseEvent close;
        window.FormClose(&close);
      }
    }
  }
}

// Two users, neither root, on a program folder of a third (or of one of
// them): every mode a program folder may have, sticky or not, with and
// without the right to list it; copies under umasks 022, 077 and 002; no
// lock file yet, or one left for its owner only by a copy of an earlier
// version under umask 077; both orders. The first copy runs unless it may
// open neither a lock file nor the folder (then it says so); the second
// never runs beside it: it finds the first, or, opening neither, says so.
TEST(CopyLock, TwoUsersMeetInEveryFolderMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "two users on one folder: children give up root for them";
  constexpr uid_t kOwner = 65532, kUserA = 65533, kUserB = kNobody;
  struct TUser {
    uid_t uid;
    const char* name;
  };
  const std::pair<TUser, TUser> pairs[] = {{{kUserA, "user A"}, {kUserB, "user B"}},
                                           {{kOwner, "the folder's owner"}, {kUserA, "user A"}}};
  const mode_t modes[] = {0777, 0733, 0755, 0711, 01777, 01733};
  const int masks[] = {022, 077, 002};
  // What a user may do in the folder, by its mode's bits for that user.
  auto bits = [&](mode_t mode, uid_t user) { return user == kOwner ? (mode >> 6) & 7 : mode & 7; };
  for (const mode_t mode : modes) {
    for (const bool leftOwnerOnly : {false, true}) {
      for (const int mask : masks) {
        for (const auto& pair : pairs) {
          for (const bool swap : {false, true}) {
            const TUser first = swap ? pair.second : pair.first;
            const TUser second = swap ? pair.first : pair.second;
            char said[160];
            std::snprintf(said, sizeof said, "folder %04o of uid %u, %s, umask %03o, %s first, %s second",
                          unsigned(mode), unsigned(kOwner),
                          leftOwnerOnly ? "a lock file of user A, 600" : "no lock file", unsigned(mask),
                          first.name, second.name);
            SCOPED_TRACE(said);
            ProgramFolder program;
            if (leftOwnerOnly) {
              WriteFileBytes(program.Lock(), "");
              ASSERT_EQ(::chown(program.Lock().c_str(), kUserA, kUserA), 0);
              ::chmod(program.Lock().c_str(), 0600);
            }
            ASSERT_EQ(::chown(program.path.c_str(), kOwner, kOwner), 0);
            ::chmod(program.path.c_str(), mode);
            // Whether a copy of `user` can open anything to lock: a lock file
            // it can open or make, else the folder to read.
            auto canLock = [&](uid_t user, bool fileThere, bool fileForAll) {
              const mode_t b = bits(mode, user);
              const bool fileOpens = fileThere ? fileForAll || user == kUserA : (b & 3) == 3;
              return fileOpens || (b & 4) != 0;
            };
            TNobodyCopy one(program.Lock(), first.uid, mask);
            // A lock file stands after the first for all to read once a copy
            // of its owner (or a copy that made it) has run.
            const bool firstOpens = canLock(first.uid, leftOwnerOnly, false);
            const bool fileThere =
                leftOwnerOnly || (bits(mode, first.uid) & 3) == 3;
            const bool fileForAll = !leftOwnerOnly ? fileThere : first.uid == kUserA;
            TNobodyCopy two(program.Lock(), second.uid, mask);
            ASSERT_TRUE(one.State() && two.State()) << "a child could not give up root";
            EXPECT_EQ(StateName(one.State()),
                      std::string(StateName(firstOpens ? TCopyLock::TState::kTaken : TCopyLock::TState::kFailed)));
            const bool secondOpens = canLock(second.uid, fileThere, fileForAll);
            const TCopyLock::TState expected = !secondOpens ? TCopyLock::TState::kFailed
                                               : firstOpens ? TCopyLock::TState::kHeldElsewhere
                                                            : TCopyLock::TState::kTaken;
            EXPECT_EQ(StateName(two.State()), std::string(StateName(expected)));
            two.Release();
            one.Release();
            // No copy leaves a file of its own beside the lock file.
            size_t files = 0;
            for (const auto& entry : std::filesystem::directory_iterator(program.path)) {
              (void)entry;
              ++files;
            }
            EXPECT_LE(files, 1u);
          }
        }
      }
    }
  }
}

// A registration at work holds the folders of the files it writes, shared
// (registry::TWholeRegistration, a device's folder and its module folders
// in a database), and waits for that hold. The copy that holds the lock
// file holds the program folder shared, so a registration there is granted
// at once; the copy that could open no lock file holds the program folder
// alone, and a database inside it (the folders a registration holds) is
// free.
TEST(CopyLock, ARegistrationNeverWaitsOnTheCopyLock) {
  for (const bool lockFile : {true, false}) {
    SCOPED_TRACE(lockFile ? "the copy holds the lock file" : "the copy holds the folder");
    ProgramFolder program;
    std::optional<faultshim::TArmed> readOnly;
    if (!lockFile) readOnly.emplace("openwrite", 1, EACCES, "pollkeeper.lock", true);
    TCopyLock copy;
    ASSERT_EQ(int(copy.Take(program.Lock())), int(TCopyLock::TState::kTaken));
    readOnly.reset();
    EXPECT_EQ(std::filesystem::exists(program.Lock()), lockFile);

    std::string folder = program.path + "/baza/1234&5";
    if (lockFile) {
      // The program folder itself: asked without waiting first, so a copy
      // that held it exclusively fails here rather than hang the test.
      const int fd = ::open(program.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ASSERT_GE(fd, 0);
      EXPECT_TRUE(platform::TryLockFile(fd, platform::TLockKind::Shared));
      ::close(fd);
      if (HasFailure()) continue;
      folder = program.path;
    }
    registry::TWholeRegistration registration;
    ASSERT_TRUE(registration.MakeFolder(folder));
    platform::TIniFile device(folder + "/DeviceReestr.ini");
    platform::TIniText text;
    text.WriteString("DeviceInfo", "SerialDevice", "1234");
    int error = -1;
    EXPECT_TRUE(registration.Write(device, text, &error)) << error;
    registration.Keep();
    EXPECT_EQ(platform::TIniFile(folder + "/DeviceReestr.ini").ReadString("DeviceInfo", "SerialDevice", ""), "1234");
  }
}

}  // namespace
