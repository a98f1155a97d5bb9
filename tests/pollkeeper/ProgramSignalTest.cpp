// The scheduler stopped by the system (kill -TERM) closes as its window does
// (the tree saved, the exchange stopped) and ends normally.
#include <gtest/gtest.h>

#include <QFile>
#include <csignal>

#include "support/ChildProcess.h"
#include "support/EventLoop.h"
#include "support/TempDir.h"

namespace {

TEST(ProgramSignalTest, TermClosesTheWindowAndEndsNormally) {
  testsupport::TempDir program;
  const QString log = QString::fromStdString(program.File("VQLogK47.vq_log"));
  testsupport::TChildProcess child;
  ASSERT_TRUE(child.Start("pollkeeper", {}, {{"SUITE_PROGRAM_DIR", QString::fromStdString(program.Path())}},
                          QString::fromStdString(program.Path())));
  // The start opens the log file.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return QFile::exists(log); }, 60000));
  const QString tree = QString::fromStdString(program.File("ConfTreeDefault.vqtree"));
  QFile::remove(tree);
  ASSERT_TRUE(child.Signal(SIGTERM));
  ASSERT_TRUE(child.WaitForEnd());
  EXPECT_EQ(child.Process().exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.Process().exitCode(), 0);
  // The close saved the tree again.
  EXPECT_TRUE(QFile::exists(tree));
}

}  // namespace
