// The exchange log on disk and in the memo.
#include <QPlainTextEdit>
#include <fcntl.h>
#include <unistd.h>

#include "platform/Cp1251.h"
#include "pollkeeper/PollFixture.h"
#include "pollkeeper/TForm1.h"
#include "pollkeeper/VQ_Log.h"

using testsupport::ReadFileBytes;

namespace {

struct LogTest : ::testing::Test {
  testsupport::TempDir dir;
  testsupport::ProgramDirScope program{dir.Path()};
  testsupport::FixedNow now{QDateTime(QDate(2026, 3, 10), QTime(15, 4, 5))};
  std::string path = dir.File("VQLogK47.vq_log");
};

TEST_F(LogTest, AFirstStartCreatesTheLogWithItsFirstLine) {
  pollkeeper::TForm1 form;
  form.FormShow();
  EXPECT_EQ(ReadFileBytes(path), platform::ToCp1251("#10.03.2026 15:04:05#   Создание лога.\r"));
  EXPECT_EQ(form.Memo1->toPlainText().toStdString(), "#10.03.2026 15:04:05#   Создание лога.");
}

TEST_F(LogTest, ARestartAppendsAndEveryLineIsOnDiskAtOnce) {
  testsupport::WriteFileBytes(path, "old\r");
  pollkeeper::TForm1 form;
  form.FormShow();
  EXPECT_EQ(ReadFileBytes(path), "old\r");
  form.Log->Prefix = "Котельная";
  form.Log->AddLine("Открываем порт.");
  EXPECT_EQ(ReadFileBytes(path), "old\r" + platform::ToCp1251("#10.03.2026 15:04:05# Котельная  Открываем порт.\r"));
  form.Log->AddLine("two");
  const std::string bytes = ReadFileBytes(path);
  EXPECT_EQ(bytes.find('\n'), std::string::npos);
  EXPECT_EQ(form.Memo1->document()->blockCount(), 2);
}

TEST_F(LogTest, ALogHeldElsewhereKeepsTheMemoGoingAndSaysSoOnce) {
  testsupport::WriteFileBytes(path, "");
  pollkeeper::TVQ_Log other;
  ASSERT_TRUE(other.OpenLog(path));  // another scheduler holds it
  pollkeeper::TForm1 form;
  form.FormShow();
  EXPECT_FALSE(form.Log->IsOpen());
  form.Log->AddLine("Открываем порт.");
  const QString memo = form.Memo1->toPlainText();
  EXPECT_EQ(memo.count("Лог не открыт."), 1);
  EXPECT_TRUE(memo.contains("Открываем порт."));
  EXPECT_EQ(ReadFileBytes(path), "");
  EXPECT_TRUE(testsupport::DialogRecorder::Instance().Requests().empty());
}

TEST_F(LogTest, NewLogEmptiesOnlyAFileItCanHold) {
  testsupport::WriteFileBytes(path, "kept");
  pollkeeper::TVQ_Log holder, second;
  ASSERT_TRUE(holder.OpenLog(path));
  EXPECT_FALSE(second.NewLog(path));
  EXPECT_EQ(ReadFileBytes(path), "kept");
  EXPECT_FALSE(second.OpenLog(dir.File("missing.vq_log")));
}

}  // namespace
