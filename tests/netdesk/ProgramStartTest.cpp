// The netdesk program itself starts on a fresh machine (no settings file:
// it waits in the settings dialog) and with a settings file and an empty
// database (it shows its main window), without failing.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdlib>

#include "netdesk/DeskFixture.h"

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

}  // namespace
}  // namespace netdesk_test
