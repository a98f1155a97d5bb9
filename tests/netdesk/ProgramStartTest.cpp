// The netdesk program itself starts on a fresh machine (no settings file:
// it waits in the settings dialog) and with a settings file and an empty
// database (it shows its main window), without failing.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QFile>
#include <csignal>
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
};

TEST_F(ProgramStartTest, FreshMachineAndEmptyDatabase) {
  EXPECT_TRUE(RunsFor1s());
  WriteSettings(ProgramDir(), Path("lib"), Path("net"), Path("net"));
  EXPECT_TRUE(RunsFor1s());
}

// Stopped by the system (kill -TERM), the desk closes as its window does:
// the window's size and place are saved, and the program ends.
TEST_F(ProgramStartTest, TermClosesTheWindowAsItsOwnCloseDoes) {
  WriteSettings(ProgramDir(), Path("lib"), Path("net"), Path("net"));
  DeviceFolderFixture d;
  d.Folder = "1&1";
  d.Serial = "1";
  WriteDevice(Path("net"), d);
  testsupport::TChildProcess child;
  ASSERT_TRUE(child.Start("netdesk", {}, {{"SUITE_PROGRAM_DIR", QString::fromStdString(ProgramDir())}}));
  // The scan at start writes the groups file.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return QFile::exists(QString::fromStdString(Path("net/ZazudID.ini"))); },
                                     60000));
  ASSERT_TRUE(child.Signal(SIGTERM));
  ASSERT_TRUE(child.WaitForEnd());
  EXPECT_EQ(child.Process().exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.Process().exitCode(), 0);
  EXPECT_NE(testsupport::ReadFileBytes(Path("netdesk_SP.ini")).find("[FR80K47MMain]"), std::string::npos);
}

}  // namespace
}  // namespace netdesk_test
