// The display of a poll: volumes against the channel's baseline, the value
// texts, the ten-line logs, the alarm labels, the chart, and the record
// appended to the data file.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>

#include "forms/chart/TChart.h"
#include "setupdesk/forms/DeskFixture.h"
#include "setupdesk/forms/FontColor.h"
#include "setupdesk/forms/LabeledEdit.h"
#include "setupdesk/forms/SpeedButton.h"
#include "support/Packed.h"

namespace {

struct CollectionDisplay : desktest::StillDesk {
  std::string Now(const char* name) const {
    QObject* o = form->Named(name);
    if (auto* l = dynamic_cast<setupdesk::TLabeledEdit*>(o)) return l->Edit->text().toStdString();
    return qobject_cast<QLineEdit*>(o)->text().toStdString();
  }
  void Poll(double vw, uint8_t alarmsA = 0) {
    for (auto& t : form->Blocks.CurrentRam.Totals) {
      t.VolumeWorking = vw;
      t.VolumeTotal = vw + 0.25;
      t.WorkingFlow = 12345;
      t.AlarmBitsA = alarmsA;
    }
    for (auto& s : form->Blocks.CurrentRam.State) s.Pn = 0.3512f, s.Tn = 283.25f, s.Cf = 3.41f, s.K = 0.99321f;
    form->ViewCurrentDataRepeat();
  }
};

TEST_F(CollectionDisplay, VolumesAgainstTheBaselineAcrossStopAndStart) {
  auto& f = StartStill();
  f.Timer1.SetEnabled(false);
  Poll(100);
  EXPECT_EQ(Now("Vw1_now"), "100,000 м3 ( --- )");
  EXPECT_EQ(Now("Vs2_now"), "100,250 м3 ( --- )");
  Poll(112.5);
  EXPECT_EQ(Now("Vw1_now"), "112,500 м3 ( 12,500 м3 )");
  EXPECT_EQ(Now("Vs1_now"), "112,750 м3 ( 12,50000 м3 )");
  EXPECT_EQ(Now("ADD_Vw2_now"), Now("Vw2_now"));
  // After a stop the first display still counts from the old baseline and
  // takes the new one; the next counts from there.
  f.StopClick();
  Poll(120);
  EXPECT_EQ(Now("Vw1_now"), "120,000 м3 ( 20,000 м3 )");
  Poll(121);
  EXPECT_EQ(Now("Vw1_now"), "121,000 м3 ( 1,000 м3 )");
  EXPECT_EQ(Now("Qw1_now"), "12,345");
  EXPECT_EQ(Now("Qc2_now"), "42,096");
  EXPECT_EQ(Now("Pn1_now"), "0,35120 МПа ( 351,20 kПа )");
  EXPECT_EQ(Now("Tn2_now"), "283,250 К ( 10,100 `C )");
  EXPECT_EQ(Now("Cf1_now"), "3,410000");
  EXPECT_EQ(Now("K1_now"), "0,9932100");
  EXPECT_EQ(f.Chart1->PointCount(0), 4);
}

TEST_F(CollectionDisplay, TenLineLogsWrapAndTheBarRestarts) {
  auto& f = StartStill();
  f.ProgressBarTimeRepeat->setValue(5);
  for (int i = 0; i < 11; ++i) Poll(100 + i);
  EXPECT_EQ(f.ProgressBarTimeRepeat->value(), 0);
  EXPECT_EQ(f.LogDev1->count(), 10);
  EXPECT_EQ(f.LogDev1->currentRow(), 0);  // the eleventh display overwrote the first line
  EXPECT_NE(f.LogDev1->item(0)->text().indexOf("  Tn = 283,250 К"), -1);
  EXPECT_EQ(f.LogDev2->item(1)->text().toStdString().find("  Tn = "), platform::DateTimeToStr(platform::Now()).size());
}

TEST_F(CollectionDisplay, AlarmLabelsAndValueColours) {
  auto& f = StartStill();
  f.langang_menuClick();
  Poll(100, 0x44);  // pressure below and above its set limits: the last bit wins
  EXPECT_EQ(f.StatLabel[0][0]->text().toStdString(), "above Max set limit ");
  EXPECT_EQ(setupdesk::FontColor(f.StatLabel[0][0]), QColor(Qt::red));
  EXPECT_EQ(setupdesk::FontColor(dynamic_cast<setupdesk::TLabeledEdit*>(f.Named("Pn1_now"))->Edit), QColor(Qt::red));
  EXPECT_EQ(f.StatLabel[1][1]->text().toStdString(), "no error");
  Poll(100, 0x01);  // the sensor failure changes only the text
  EXPECT_EQ(f.StatLabel[0][0]->text().toStdString(), "error sensor");
  EXPECT_EQ(setupdesk::FontColor(f.StatLabel[0][0]), QColor(Qt::darkGreen));
  EXPECT_EQ(setupdesk::FontColor(dynamic_cast<setupdesk::TLabeledEdit*>(f.Named("Pn1_now"))->Edit), QColor(Qt::black));
}

TEST_F(CollectionDisplay, RecordsGrowTheFileOnlyWhenAsked) {
  auto& f = StartStill();
  const std::string path = currentDir.File("poll.cnl");
  f.PathLog->setText(QString::fromStdString(path));
  f.Start->Click();
  ASSERT_EQ(testsupport::ReadFileBytes(path).size(), 12u);
  Poll(100);  // SaveToFile clear
  EXPECT_EQ(testsupport::ReadFileBytes(path).size(), 12u);
  f.SaveToFile->setChecked(true);
  Poll(101);
  EXPECT_EQ(testsupport::ReadFileBytes(path).size(), 88u);
  EXPECT_EQ(f.L1->text().toStdString(), "ЗАПИСЬ ДАННЫХ В ФАЙЛ ВЫПОЛНЕНА: " + path);
  Poll(102);
  EXPECT_EQ(testsupport::ReadFileBytes(path).size(), 164u);
  setupdesk::SCurrentValuesRec last;
  std::memcpy(&last, testsupport::ReadFileBytes(path).data() + 88, sizeof last);
  EXPECT_EQ(testsupport::Copy(last.Vw), 102.0);
  // A name that names no file: the collection that would record nothing
  // does not start, and a record that finds no file names it.
  f.Stop->Click();
  const std::string none = currentDir.File("sub/none.cnl");
  f.PathLog->setText(QString::fromStdString(none));
  f.Start->Click();
  EXPECT_FALSE(f.CollectionRunning);
  ASSERT_FALSE(Messages().empty()) << "the refusal was not said";
  EXPECT_EQ(Messages().back(), " Сбор данных не начат: файл данных не создан \"" + none + "\": файл или его папка не существует");
  Poll(103);
  EXPECT_EQ(f.L1->text().toStdString(), "Файл для записи не существует: " + none);
}

// What the status bar says of each record is in the window's language.
TEST_F(CollectionDisplay, TheRecordsStatusIsInTheWindowsLanguage) {
  auto& f = StartStill();
  const std::string path = currentDir.File("poll.cnl");
  const std::string none = currentDir.File("sub/none.cnl");
  struct Case {
    void (setupdesk::TUserForm::*click)();
    const char* written;
    const char* missing;
  };
  const Case cases[] = {
      {&setupdesk::TUserForm::langang_menuClick, "DATA WRITTEN TO THE FILE ", "The file to write to does not exist: "},
      {&setupdesk::TUserForm::langua_menuClick, "ДАНІ ЗАПИСАНО У ФАЙЛ ", "Файл для запису не існує: "},
      {&setupdesk::TUserForm::langru_menuClick, "ЗАПИСЬ ДАННЫХ В ФАЙЛ ВЫПОЛНЕНА: ", "Файл для записи не существует: "},
  };
  f.SaveToFile->setChecked(true);
  for (const Case& c : cases) {
    (f.*c.click)();
    SCOPED_TRACE(f.Language);
    f.PathLog->setText(QString::fromStdString(path));
    f.Start->Click();
    Poll(100);
    EXPECT_EQ(f.L1->text().toStdString(), c.written + path);
    f.Stop->Click();
    f.PathLog->setText(QString::fromStdString(none));
    f.Start->Click();
    Poll(101);
    EXPECT_EQ(f.L1->text().toStdString(), c.missing + none);
    f.Stop->Click();
  }
}

}  // namespace
