// A program told to stop by a signal closes its window through the event
// loop and ends; a second signal ends it at once. Run on a child process.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <csignal>

#include "support/ChildProcess.h"

namespace {

using testsupport::TChildProcess;

QString Child() { return QCoreApplication::applicationDirPath() + "/signal_close_child"; }

TEST(SignalCloseTest, EachStopSignalClosesTheWindowAndEndsTheLoop) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    TChildProcess child;
    ASSERT_TRUE(child.Start(Child()));
    ASSERT_TRUE(child.WaitForLine("ready"));
    ASSERT_TRUE(child.Signal(signal));
    ASSERT_TRUE(child.WaitForEnd());
    EXPECT_EQ(child.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.Process().exitCode(), 0);
    EXPECT_EQ(child.Output(), "ready\nclose\nended\n");
  }
}

TEST(SignalCloseTest, ASecondSignalEndsAtOnce) {
  TChildProcess child;
  ASSERT_TRUE(child.Start(Child(), {"refuse"}));
  ASSERT_TRUE(child.WaitForLine("ready"));
  ASSERT_TRUE(child.Signal(SIGTERM));
  ASSERT_TRUE(child.WaitForLine("close refused"));
  ASSERT_TRUE(child.Signal(SIGTERM));
  ASSERT_TRUE(child.WaitForEnd());
  EXPECT_EQ(child.Process().exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.Process().exitCode(), 128 + SIGTERM);
  EXPECT_EQ(child.Output(), "ready\nclose refused\n");
}

// A question asked before the event loop runs (the first start's settings)
// does not hold the program: it is answered as Cancel answers it, and the
// program ends once its loop runs.
TEST(SignalCloseTest, AQuestionBeforeTheLoopRunsIsCancelledAndTheProgramEnds) {
  TChildProcess child;
  ASSERT_TRUE(child.Start(Child(), {"ask"}));
  ASSERT_TRUE(child.WaitForLine("asking"));
  ASSERT_TRUE(child.Signal(SIGTERM));
  ASSERT_TRUE(child.WaitForEnd());
  EXPECT_EQ(child.Process().exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.Process().exitCode(), 0);
  const QString out = child.Output();
  // The close is asked while the question's own loop unwinds.
  EXPECT_TRUE(out.startsWith("asking\nclose\nanswered no\n")) << out.toStdString();
  EXPECT_TRUE(out.endsWith("ended\n")) << out.toStdString();
}

}  // namespace
