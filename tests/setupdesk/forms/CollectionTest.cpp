// The collection page: start creates the data file and hands step 10 to the
// sequencer with the period armed, stop idles everything, the poll timer,
// the data file's name, and the viewer listing a file in the report pane.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>

#include "platform/MessageService.h"
#include "setupdesk/collect/CurrentValuesFile.h"
#include "setupdesk/forms/DeskFixture.h"
#include "setupdesk/forms/SpeedButton.h"

namespace {

struct Collection : desktest::StillDesk {};

TEST_F(Collection, StartCreatesTheFileAndArmsThePeriod) {
  auto& f = StartStill();
  const std::string path = currentDir.File("poll.cnl");
  struct Case {
    const char* period;
    int ms;
  } cases[] = {{"0,5", 30000}, {"1", 60000}, {"2", 120000}, {"0.5", 30000}};
  for (const Case& c : cases) {
    f.PathLog->setText(QString::fromStdString(path));
    f.TimeRepeat->setText(c.period);
    steps.clear();
    f.Start->Click();
    EXPECT_EQ(steps, std::vector<uint16_t>{10}) << c.period;
    EXPECT_EQ(f.TimerRepeatInfo.Interval(), c.ms) << c.period;
    EXPECT_FALSE(f.TimerRepeatInfo.Enabled());  // armed by the delivered poll
    EXPECT_TRUE(f.CollectionRunning);
    EXPECT_EQ(testsupport::ReadFileBytes(path).size(), 12u);
    f.Stop->Click();
    EXPECT_EQ(f.ExchangeStep, 0xFFFF);
    EXPECT_FALSE(f.CollectionRunning);
  }
  // An existing collection is kept as it is; a file that is none (its
  // header is not the collection's) is kept aside and started again.
  const std::string collection = std::string("\0\0\0\0\x64\0\0\0\x05\0\0\0", 12) + std::string(76, 'r');
  testsupport::WriteFileBytes(path, collection);
  f.Start->Click();
  EXPECT_EQ(testsupport::ReadFileBytes(path), collection);
  f.Stop->Click();
  testsupport::WriteFileBytes(path, std::string(12 + 76, 'x'));
  f.Start->Click();
  EXPECT_EQ(testsupport::ReadFileBytes(path), collection.substr(0, 12));
  EXPECT_EQ(testsupport::ReadFileBytes(path + ".damaged"), std::string(12 + 76, 'x'));
  // A period that is no number: logged, nothing started.
  f.Stop->Click();
  f.TimeRepeat->setText("полминуты");
  steps.clear();
  f.Start->Click();
  EXPECT_TRUE(steps.empty());
  EXPECT_FALSE(f.CollectionRunning);
  EXPECT_TRUE(f.Stop->Down());
  EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(Collection, PollTimerRunsOnePollAndStopResetsTheBar) {
  auto& f = StartStill();
  f.TimerRepeatInfo.SetEnabled(true);
  f.TimerRepeatInfoTimer();
  EXPECT_FALSE(f.TimerRepeatInfo.Enabled());
  EXPECT_EQ(steps, std::vector<uint16_t>{10});
  f.CollectionRunning = true;
  f.Timer1Timer();
  EXPECT_EQ(f.ProgressBarTimeRepeat->value(), 1);
  f.StopClick();
  EXPECT_EQ(f.ProgressBarTimeRepeat->value(), 0);
  EXPECT_FALSE(f.BaselineTaken[0] || f.BaselineTaken[1]);
}

TEST_F(Collection, DataFileNameGetsTheViewersExtension) {
  auto& f = StartStill();
  auto& dialogs = testsupport::DialogRecorder::Instance();
  struct Case {
    std::string typed, kept;
  } cases[] = {
      {currentDir.File("day1"), currentDir.File("day1.cnl")},
      {currentDir.File("day2.cnl"), currentDir.File("day2.cnl")},
      {currentDir.File("day3.dat"), currentDir.File("day3.dat")},
  };
  for (const Case& c : cases) {
    dialogs.AnswerText(c.typed);
    f.SpeedButton15Click();
    EXPECT_EQ(f.PathLog->text().toStdString(), c.kept);
    EXPECT_EQ(dialogs.Requests().back().kind, platform::dkSaveFile);
  }
  f.SpeedButton15Click();  // cancelled: the name stays
  EXPECT_EQ(f.PathLog->text().toStdString(), currentDir.File("day3.dat"));
}

TEST_F(Collection, ViewerListsWholeRecordsNumberedFromOne) {
  auto& f = StartStill();
  auto& dialogs = testsupport::DialogRecorder::Instance();
  const std::string path = currentDir.File("poll.cnl");
  ASSERT_TRUE(setupdesk::CreateCurrentValuesFile(path));
  setupdesk::SCurrentValuesRec rec{};
  for (uint32_t t : {5097600u, 5184000u, 0u}) {
    rec.Time = t;
    ASSERT_EQ(setupdesk::AppendCurrentValuesRec(path, rec), setupdesk::AppendResult::kWritten);
  }
  testsupport::WriteFileBytes(path, testsupport::ReadFileBytes(path) + "partial");
  auto view = [&](int answer) {
    dialogs.AnswerText(path);
    dialogs.Answer(answer);
    f.loadfileClick();
    for (int tick = 0; tick < 5 && f.FileView.Enabled(); ++tick) f.FileViewTimer();
  };
  view(platform::mrNo);
  EXPECT_EQ(f.L1->text().toStdString(), "Подключен файл :" + path);
  EXPECT_TRUE(f.adv_AllDataText->toPlainText().isEmpty());
  view(platform::mrYes);
  view(platform::mrYes);  // twice in a row lists it twice
  const QStringList lines = f.adv_AllDataText->toPlainText().split('\n');
  ASSERT_EQ(lines.size(), 6);
  EXPECT_TRUE(lines[0].startsWith("      29/02/00 00:00:00;[1];Vw= 0"));
  EXPECT_TRUE(lines[1].startsWith("      01/03/00 00:00:00;[2];"));
  EXPECT_TRUE(lines[2].startsWith("      --/--/-- --:--:--;[3];"));
  EXPECT_TRUE(lines[3].startsWith("      29/02/00 00:00:00;[1];"));
  EXPECT_TRUE(f.Panel10->isHidden());
  EXPECT_FALSE(f.FileView.Enabled());
  // The partial record at the end is not listed, and the status line says so.
  EXPECT_EQ(f.L1->text().toStdString(), setupdesk::kCurrentValuesTailCut);
  // A file that is not there: nothing asked.
  const size_t asked = dialogs.Requests().size();
  dialogs.AnswerText(currentDir.File("none.cnl"));
  f.loadfileClick();
  EXPECT_EQ(dialogs.Requests().size(), asked + 1);
}

}  // namespace
