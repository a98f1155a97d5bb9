// The exchange log on disk and in the memo.
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Cp1251.h"
#include "platform/MessageService.h"
#include "pollkeeper/LogMemo.h"
#include "pollkeeper/PollFixture.h"
#include "pollkeeper/PollTexts.h"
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

TEST_F(LogTest, ALogThatDoesNotOpenKeepsTheMemoGoingAndSaysSoOnce) {
  ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);  // no file can be opened there
  pollkeeper::TForm1 form;
  form.FormShow();
  EXPECT_FALSE(form.Log->IsOpen());
  EXPECT_FALSE(form.OtherCopyRuns());
  form.Log->AddLine("Открываем порт.");
  const QString memo = form.Memo1->toPlainText();
  // Said with the file and why, in the memo and the status line.
  const QString said = QString::fromStdString(std::string(pollkeeper::texts::kLogNotOpened) + path) +
                       QString::fromUtf8(": это папка, а не файл");
  EXPECT_EQ(memo.count(said), 1) << memo.toStdString();
  EXPECT_EQ(form.LStatus->text(), said);
  EXPECT_TRUE(memo.contains("Открываем порт."));
  EXPECT_TRUE(form.SBStartStop->isEnabled());
  EXPECT_TRUE(testsupport::DialogRecorder::Instance().Requests().empty());
}

// The file size limit of the process for one test: a write that crosses it
// is cut short, as on a disk that fills up under the line, and the next
// one fails.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, old_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldSignal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*oldSignal_)(int) = nullptr;
};

// A full disk: the line the disk took in part is cut off again, the fault
// is said once in the status line (and the memo), the lines go on in the
// memo, and once there is room the next line starts whole.
TEST_F(LogTest, AFullDiskLeavesNoTornLineAndIsSaidOnce) {
  pollkeeper::TForm1 form;
  form.FormShow();
  const std::string before = ReadFileBytes(path);
  ASSERT_FALSE(before.empty());
  {
    FileSizeLimit full(before.size() + 10);  // room for part of the next line only
    form.Log->AddLine("Открываем порт.");
    form.Log->AddLine("Порт COM3 открыт.");
    form.Log->AddLine("Попытка установить соединение.555");
  }
  EXPECT_EQ(ReadFileBytes(path), before);
  const std::string said = form.LStatus->text().toStdString();
  EXPECT_EQ(said.rfind("Запись в файл лога не удалась: ", 0), 0u) << said;
  const QString memo = form.Memo1->toPlainText();
  EXPECT_EQ(memo.count("Запись в файл лога не удалась"), 1);
  EXPECT_TRUE(memo.contains("Попытка установить соединение.555"));
  form.Log->AddLine("Связь модемов установлена.");
  EXPECT_EQ(ReadFileBytes(path), before + platform::ToCp1251("#10.03.2026 15:04:05#   Связь модемов установлена.\r"));
}

TEST_F(LogTest, NewLogEmptiesOnlyAFileItCanHold) {
  testsupport::WriteFileBytes(path, "kept");
  pollkeeper::TVQ_Log holder, second;
  ASSERT_TRUE(holder.OpenLog(path));
  EXPECT_FALSE(second.NewLog(path));
  EXPECT_EQ(ReadFileBytes(path), "kept");
  EXPECT_FALSE(second.OpenLog(dir.File("missing.vq_log")));
}

// Every writer of the log (the library's complaints with a path after a line
// break, boxes' texts) gets one entry per carriage return and memo line.
TEST_F(LogTest, LineBreaksInAMessageStayOnItsLine) {
  pollkeeper::TForm1 form;
  form.FormShow();
  const std::string before = ReadFileBytes(path);
  for (const char* text : {"NotLIB\n/opt/Lib/devfeed0B00.so", "a\r\nb", "a\rb", "\nlead and trail\r"}) {
    SCOPED_TRACE(text);
    form.Log->AddLine(text);
  }
  form.Log->Prefix = "two\nlines";
  form.Log->AddLine("prefix");
  const std::string added = ReadFileBytes(path).substr(before.size());
  EXPECT_EQ(added, platform::ToCp1251("#10.03.2026 15:04:05#   NotLIB /opt/Lib/devfeed0B00.so\r"
                                      "#10.03.2026 15:04:05#   a b\r"
                                      "#10.03.2026 15:04:05#   a b\r"
                                      "#10.03.2026 15:04:05#    lead and trail \r"
                                      "#10.03.2026 15:04:05# two lines  prefix\r"));
  EXPECT_EQ(form.Memo1->document()->blockCount(), 6);
}

// A box a library shows without waiting, during an exchange, is that
// exchange's line even when the exchange has ended before the event loop
// comes round (a library's give-up as the scheduler's time-out stops it).
TEST_F(LogTest, AModelessBoxNamesTheExchangeItWasShownIn) {
  pollkeeper::TForm1 form;
  form.FormShow();
  platform::SetUnattended(true);
  form.Log->Prefix = "Котельная";
  platform::ShowMessageModeless("Обновление не выполнено: № 1001", "Обновление данных");
  form.Log->Prefix.clear();
  QCoreApplication::processEvents();
  platform::SetUnattended(false);
  const QString memo = form.Memo1->toPlainText();
  EXPECT_TRUE(memo.endsWith("# Котельная  Обновление не выполнено: № 1001")) << memo.toStdString();
}

// A box shown while no one is at the screen reaches the log with its own
// text: a library's "Error" captioned "Error" is one "Error", a failed
// update's caption is not put before the text that names the update, a
// caption that says more stays in front of the text.
TEST_F(LogTest, ABoxReachesTheLogWithItsOwnText) {
  testsupport::DialogRecorder::Instance().Clear();
  pollkeeper::TForm1 form;
  form.FormShow();
  const std::string before = ReadFileBytes(path);
  platform::SetUnattended(true);
  platform::ShowMessageModeless("Error", "Error");  // shown from the event loop
  EXPECT_TRUE(testsupport::WaitUntil([&] { return ReadFileBytes(path).size() > before.size(); }));
  platform::MessageBox("NotLIB\n/opt/Lib/devfeed0B00.so", "Error");
  platform::MessageBox("Порт не открыт COM9", "Ошибка");
  platform::MessageBox("", "Ошибка");
  // A failed update's box: its caption says no more than its text.
  platform::MessageBox("Обновление не выполнено: № 1001\nОтветил другой прибор: № 2002 (1001)", "Обновление данных");
  platform::MessageBox("The update failed: № 1001\nAnother device answered: № 2002 (1001)", "Update");
  platform::SetUnattended(false);
  EXPECT_EQ(ReadFileBytes(path).substr(before.size()),
            platform::ToCp1251("#10.03.2026 15:04:05#   Error\r"
                               "#10.03.2026 15:04:05#   Error: NotLIB /opt/Lib/devfeed0B00.so\r"
                               "#10.03.2026 15:04:05#   Ошибка: Порт не открыт COM9\r"
                               "#10.03.2026 15:04:05#   Ошибка\r"
                               "#10.03.2026 15:04:05#   Обновление не выполнено: № 1001 Ответил другой прибор: № 2002 (1001)\r"
                               "#10.03.2026 15:04:05#   The update failed: № 1001 Another device answered: № 2002 (1001)\r"));
  EXPECT_TRUE(testsupport::DialogRecorder::Instance().Requests().empty());
}

// A window small enough that the lines are wider than the memo.
struct MemoTest : LogTest {
  pollkeeper::TForm1 form;
  QScrollBar* bar = nullptr;
  void SetUp() override {
    form.FormShow();
    form.resize(300, 400);
    form.show();
    bar = form.Memo1->verticalScrollBar();
  }
  void Lines(int n, const std::string& text = "line") {
    for (int i = 0; i < n; ++i) form.Log->AddLine(text + " " + std::to_string(i));
    QCoreApplication::processEvents();
  }
};

TEST_F(MemoTest, FollowsTheNewestLineUntilTheOperatorScrollsUp) {
  Lines(50);
  Lines(3, std::string(400, 'w'));  // wider than the memo
  Lines(50);
  ASSERT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum());
  bar->setValue(10);  // the operator reads older lines
  Lines(20);
  EXPECT_EQ(bar->value(), 10);
  bar->setValue(bar->maximum());  // back at the bottom: it follows again
  Lines(20, std::string(400, 'x'));
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_TRUE(form.Memo1->document()->lastBlock().text().contains("x 19"));
}

TEST_F(MemoTest, KeepsOnlyTheNewestLinesWhileTheFileKeepsAll) {
  Lines(pollkeeper::kLogMemoLines + 100);
  EXPECT_EQ(form.Memo1->document()->blockCount(), pollkeeper::kLogMemoLines);
  EXPECT_TRUE(form.Memo1->document()->firstBlock().text().endsWith("line 100"));
  EXPECT_EQ(bar->value(), bar->maximum());
  const std::string bytes = ReadFileBytes(path);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), pollkeeper::kLogMemoLines + 101);
}

}  // namespace
