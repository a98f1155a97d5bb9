// The configurator stopped by the system (kill -TERM) closes as its window
// does: the port choice of its first start reaches the settings file, and
// the telephone list is written.
#include <gtest/gtest.h>

#include <QFile>
#include <csignal>

#include "support/ChildProcess.h"
#include "support/EventLoop.h"
#include "support/TempDir.h"

namespace {

TEST(ProgramSignalTest, TermClosesTheWindowAndSavesTheSettings) {
  testsupport::TempDir program, current;
  const std::string settings = program.File("ConfK47U.ini");
  testsupport::TChildProcess child;
  ASSERT_TRUE(child.Start("setupdesk", {}, {{"SUITE_PROGRAM_DIR", QString::fromStdString(program.Path())}},
                          QString::fromStdString(current.Path())));
  // The first start writes the settings file (Port=COM2, the box shows COM1).
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] { return testsupport::ReadFileBytes(settings).find("DevName=1") != std::string::npos; }, 60000));
  ASSERT_TRUE(child.Signal(SIGTERM));
  ASSERT_TRUE(child.WaitForEnd());
  EXPECT_EQ(child.Process().exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.Process().exitCode(), 0);
  EXPECT_NE(testsupport::ReadFileBytes(settings).find("Port=COM1\r\n"), std::string::npos)
      << testsupport::ReadFileBytes(settings);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(current.File("modem-phone.txt"))));
}

}  // namespace
