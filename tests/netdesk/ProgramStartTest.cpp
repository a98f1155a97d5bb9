// The netdesk program itself starts on a fresh machine (no settings file:
// it waits in the settings dialog) and with a settings file and an empty
// database (it shows its main window), without failing; what its close
// leaves of the window places.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QFile>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "netdesk/DeskFixture.h"
#include "support/ChildProcess.h"
#include "support/EventLoop.h"
#include "support/TempDir.h"

namespace netdesk_test {
namespace {

class ProgramStartTest : public DeskFixture {
 protected:
  // True when the program is still running after a second.
  bool RunsFor1s() {
    // The programs lie in bin next to the tests' folder.
    const char* binEnv = std::getenv("SUITE_BIN_DIR");
    const QString bin = binEnv ? QString(binEnv) : QCoreApplication::applicationDirPath() + "/../bin";
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SUITE_PROGRAM_DIR", QString::fromStdString(ProgramDir()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(bin + "/netdesk", {});
    if (!p.waitForStarted(5000)) {
      ADD_FAILURE() << p.errorString().toStdString();
      return false;
    }
    const bool ended = p.waitForFinished(1000);
    if (ended) ADD_FAILURE() << "exit " << p.exitCode() << ": " << p.readAllStandardError().toStdString();
    if (!ended) {
      p.kill();
      p.waitForFinished(5000);
    }
    return !ended;
  }
  // Settings and a database of one device.
  void OneDeviceDesk() {
    WriteSettings(ProgramDir(), Path("lib"), Path("net"), Path("net"));
    DeviceFolderFixture d;
    d.Folder = "1&1";
    d.Serial = "1";
    WriteDevice(Path("net"), d);
  }
  // Starts the desk, waits until its window is up (the scan at start writes
  // the groups file) and stops it with kill -TERM; it ends as its close does.
  void StartThenTerm() {
    std::remove(Path("net/ZazudID.ini").c_str());
    testsupport::TChildProcess child;
    ASSERT_TRUE(child.Start("netdesk", {}, {{"SUITE_PROGRAM_DIR", QString::fromStdString(ProgramDir())}}));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return QFile::exists(QString::fromStdString(Path("net/ZazudID.ini"))); },
                                       60000));
    ASSERT_TRUE(child.Signal(SIGTERM));
    ASSERT_TRUE(child.WaitForEnd());
    EXPECT_EQ(child.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.Process().exitCode(), 0);
  }
};

TEST_F(ProgramStartTest, FreshMachineAndEmptyDatabase) {
  EXPECT_TRUE(RunsFor1s());
  WriteSettings(ProgramDir(), Path("lib"), Path("net"), Path("net"));
  EXPECT_TRUE(RunsFor1s());
}

// Stopped by the system (kill -TERM), the desk closes as its window does:
// the window's size and place are saved, and the program ends.
TEST_F(ProgramStartTest, TermClosesTheWindowAsItsOwnCloseDoes) {
  OneDeviceDesk();
  ASSERT_NO_FATAL_FAILURE(StartThenTerm());
  EXPECT_NE(testsupport::ReadFileBytes(Path("netdesk_SP.ini")).find("[FR80K47MMain]"), std::string::npos);
}

// The window places as an operator spelled them ("Left = 100", a comment
// line among them), the values those the desk keeps: a start and a close
// with nothing moved leave the file byte for byte, on its inode. It used to
// be written again, every line respelled "Left=100".
TEST_F(ProgramStartTest, WindowPlacesSpelledByHandKeepTheirBytesWhenNothingMoved) {
  OneDeviceDesk();
  const std::string places = Path("netdesk_SP.ini");
  ASSERT_NO_FATAL_FAILURE(StartThenTerm());
  const std::string written = testsupport::ReadFileBytes(places);
  ASSERT_NE(written.find("[FR80K47MMain]"), std::string::npos);
  std::string byHand;
  size_t from = 0;
  for (size_t nl; (nl = written.find("\r\n", from)) != std::string::npos; from = nl + 2) {
    const std::string line = written.substr(from, nl - from);
    const size_t eq = line.find('=');
    byHand += (eq == std::string::npos ? line : line.substr(0, eq) + " = " + line.substr(eq + 1)) + "\r\n";
    if (!line.empty() && line[0] == '[') byHand += "; placed by hand\r\n";
  }
  byHand += written.substr(from);
  ASSERT_NE(byHand, written);
  testsupport::WriteFileBytes(places, byHand);
  struct stat before {};
  ASSERT_EQ(::stat(places.c_str(), &before), 0);
  ASSERT_NO_FATAL_FAILURE(StartThenTerm());
  EXPECT_EQ(testsupport::ReadFileBytes(places), byHand);
  struct stat after {};
  ASSERT_EQ(::stat(places.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
}

}  // namespace
}  // namespace netdesk_test
