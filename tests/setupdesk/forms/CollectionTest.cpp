// The collection page: start creates the data file and hands step 10 to the
// sequencer with the period armed, stop idles everything, the poll timer,
// the data file's name, and the viewer listing a file in the report pane.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>

#include "platform/MessageService.h"
#include "setupdesk/collect/CurrentValuesFile.h"
#include "setupdesk/forms/DeskFixture.h"
#include "setupdesk/forms/MainconfGlobals.h"
#include "setupdesk/forms/SpeedButton.h"
#include "support/FaultShim.h"
#include "support/FileSizeLimit.h"

#include <cerrno>
#include <QDir>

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
  // One that cannot be read: said where the viewer speaks, with why, in the
  // window's language; nothing listed.
  f.adv_AllDataText->clear();
  const struct {
    void (setupdesk::TUserForm::*language)();
    const char* said;
  } languages[] = {{&setupdesk::TUserForm::langang_menuClick, "The file was not read (permission denied): "},
                   {&setupdesk::TUserForm::langru_menuClick, "Файл не прочитан (доступ запрещён): "},
                   {&setupdesk::TUserForm::langua_menuClick, "Файл не прочитано (доступ заборонено): "}};
  for (const auto& l : languages) {
    (f.*l.language)();
    faultshim::TArmed denied("open", 1, EACCES, "poll.cnl", true);
    view(platform::mrYes);
    EXPECT_EQ(f.L1->text().toStdString(), l.said + path);
    EXPECT_TRUE(f.adv_AllDataText->toPlainText().isEmpty());
    EXPECT_FALSE(f.FileView.Enabled());
  }
}

// A period the timer cannot run is refused before anything starts or is
// made, naming the field by its caption and the range: 0 polled once and
// then never again, 35792 minutes overflowed the timer's milliseconds.
TEST_F(Collection, APeriodTheTimerCannotRunIsRefusedBeforeAnythingStartsOrIsMade) {
  auto& f = StartStill();
  const std::string path = currentDir.File("poll.cnl");
  f.PathLog->setText(QString::fromStdString(path));
  f.SaveToFile->setChecked(true);
  struct Case {
    const char* period;
    const char* why;
  } refused[] = {{"0", " минут вне пределов "},     {"0,001", " минут вне пределов "},
                 {"35792", " минут вне пределов "}, {"-1", " минут вне пределов "},
                 {"abc", " не число минут "},       {"", " не число минут "}};
  for (const Case& c : refused) {
    f.TimeRepeat->setText(c.period);
    steps.clear();
    f.Start->Click();
    EXPECT_TRUE(steps.empty()) << c.period;
    EXPECT_FALSE(f.CollectionRunning) << c.period;
    EXPECT_TRUE(f.Stop->Down()) << c.period;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path))) << c.period;
    ASSERT_FALSE(Messages().empty()) << c.period << ": the refusal was not said";
    EXPECT_EQ(Messages().back(), std::string(" Сбор данных не начат: Период опроса узла учета \"") + c.period + "\"" +
                                     c.why + "(0,01 .. 35791)")
        << c.period;
  }
  // The bounds themselves run.
  for (const auto& [period, ms] : {std::pair{"0,01", 600}, std::pair{"35791", 35791 * 60000}}) {
    f.TimeRepeat->setText(period);
    f.Start->Click();
    EXPECT_TRUE(f.CollectionRunning) << period;
    EXPECT_EQ(f.TimerRepeatInfo.Interval(), ms) << period;
    f.Stop->Click();
  }
  // A refused period is not kept for the next start.
  f.TimeRepeat->setText("0");
  f.FormClose();
  EXPECT_EQ(Settings().find("FileLogPeriod=0\r\n"), std::string::npos);
}

// A data file that cannot be made is said once, with the file and why, and
// the collection asked to record every poll does not start.
TEST_F(Collection, ADataFileThatCannotBeMadeIsSaidWithWhyAndTheCollectionDoesNotStart) {
  auto& f = StartStill();
  const std::string path = currentDir.File("poll.cnl");
  f.TimeRepeat->setText("1");
  f.SaveToFile->setChecked(true);
  f.PathLog->setText(QString::fromStdString(path));
  struct Case {
    int error;
    const char* why;
  } cases[] = {{ENOSPC, "диск заполнен"}, {EACCES, "доступ запрещён"}, {EROFS, "диск только для чтения"},
               {EIO, "ошибка ввода-вывода"}};
  for (const Case& c : cases) {
    f.adv_comment->clear();
    steps.clear();
    {
      faultshim::TArmed full("write", 1, c.error, "poll.cnl", true);
      f.Start->Click();
    }
    EXPECT_TRUE(steps.empty()) << c.why;
    EXPECT_FALSE(f.CollectionRunning) << c.why;
    EXPECT_TRUE(f.Stop->Down()) << c.why;
    EXPECT_FALSE(f.TimerRepeatInfo.Enabled()) << c.why;
    EXPECT_EQ(Messages(), std::vector<std::string>{" Сбор данных не начат: файл данных не создан \"" + path + "\": " + c.why});
  }
  // A folder in the file's place.
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path)));
  f.adv_comment->clear();
  f.Start->Click();
  EXPECT_FALSE(f.CollectionRunning);
  EXPECT_EQ(Messages(), std::vector<std::string>{" Сбор данных не начат: файл данных не создан \"" + path +
                                                 "\": это не обычный файл (папка, устройство или канал)"});
  // Without a record asked for, the polls go on whatever the file.
  f.SaveToFile->setChecked(false);
  f.Start->Click();
  EXPECT_TRUE(f.CollectionRunning);
  f.Stop->Click();
}

// Each record's word in the status bar names the file, and why it was not written.
TEST_F(Collection, EachRecordsWordNamesTheFile) {
  auto& f = StartStill();
  const std::string path = currentDir.File("poll.cnl");
  f.SaveToFile->setChecked(true);
  setupdesk::CurrentValuesDataPath = path;
  f.ViewCurrentDataRepeat();
  EXPECT_EQ(f.L1->text().toStdString(), "Файл для записи не существует: " + path);
  ASSERT_TRUE(setupdesk::CreateCurrentValuesFile(path));
  f.ViewCurrentDataRepeat();
  EXPECT_EQ(f.L1->text().toStdString(), "ЗАПИСЬ ДАННЫХ В ФАЙЛ ВЫПОЛНЕНА: " + path);
  {
    testsupport::FileSizeLimit full(20);
    f.ViewCurrentDataRepeat();
  }
  const std::string failed = "ОШИБКА ЗАПИСИ ДАННЫХ В ФАЙЛ " + path + ": ";
  EXPECT_EQ(f.L1->text().toStdString().rfind(failed, 0), 0u) << f.L1->text().toStdString();
  EXPECT_GT(f.L1->text().size(), QString::fromStdString(failed).size());
  EXPECT_EQ(testsupport::ReadFileBytes(path).size(), 12u + 76u);
}

}  // namespace

// A collection left running writes a line now and then for weeks: the log
// list keeps the newest lines and lets the oldest go, the newest still
// last and selected.
TEST_F(Collection, TheLogListKeepsTheNewestLinesOnly) {
  auto& f = Start();
  f.adv_comment->clear();
  const int extra = 25;
  for (int i = 0; i < setupdesk::TUserForm::kLogLines + extra; ++i) f.LogSame(" line " + std::to_string(i));
  ASSERT_EQ(f.adv_comment->count(), setupdesk::TUserForm::kLogLines);
  EXPECT_TRUE(f.adv_comment->item(0)->text().endsWith(QString(" line %1").arg(extra)));
  EXPECT_TRUE(f.adv_comment->item(f.adv_comment->count() - 1)
                  ->text()
                  .endsWith(QString(" line %1").arg(setupdesk::TUserForm::kLogLines + extra - 1)));
  EXPECT_EQ(f.adv_comment->currentRow(), f.adv_comment->count() - 1);
}
