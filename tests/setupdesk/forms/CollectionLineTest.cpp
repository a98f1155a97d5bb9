// A collection across a lost line, against simulated correctors on a
// pseudo-terminal reached through a name of their own (a link that points to
// whichever pty the corrector has now): the simulator goes away and comes
// back under the same name. The loss is said once and the return once, the
// port is opened again at each period in between, and the collection goes
// on writing the same file; a corrector that is not the one read stops the
// collection with both named, and nothing of its answers is written.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "components/EditDigital.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

#include "setupdesk/exchange/ConfiguratorProtocol.h"
#include "setupdesk/forms/LineDeskFixture.h"
#include "setupdesk/forms/SpeedButton.h"
#include "sim/K470701Model.h"
#include "sim/K47v4Models.h"
#include "sim/PtyDevice.h"

namespace {

constexpr size_t kHeader = 12, kRecord = 76;
constexpr int kPeriodMs = 600;  // 0,01 minutes, before scaling

struct CollectionLine : desktest::LineDesk {
  std::string path = currentDir.File("poll.cnl");

  void StartCollecting(setupdesk::TUserForm& f) {
    f.PathLog->setText(QString::fromStdString(path));
    f.TimeRepeat->setText("0,01");
    f.SaveToFile->setChecked(true);
    f.Start->Click();
  }
  setupdesk::TUserForm& Collecting() {
    auto& f = ReadThrough();
    StartCollecting(f);
    EXPECT_TRUE(Records(1));
    return f;
  }
  size_t Size() const { return testsupport::ReadFileBytes(path).size(); }
  bool Records(size_t n) {
    return testsupport::WaitUntil([&] { return Size() >= kHeader + n * kRecord; }, 30000);
  }
};

const std::string kLost = " Линия потеряна; сбор данных повторит опрос через период: ";
const std::string kBack = " Линия восстановлена, сбор данных продолжен: ";

TEST_F(CollectionLine, ALostLineIsSaidOnceReopenedAtEachPeriodAndTheSameFileGoesOn) {
  Plug(Corrector());
  auto& f = Collecting();
  Unplug();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Count(kLost) == 1; }, 30000));
  const size_t before = Size();
  // Periods pass with the line away: not a line more in the log.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(testsupport::WaitPastTimer(kPeriodMs));
  EXPECT_EQ(Count(kLost), 1u);
  EXPECT_EQ(Count(" Текущие значения не опрошены"), 0u);
  EXPECT_EQ(Count(" Ошибка порта"), 0u);
  EXPECT_TRUE(f.Start->Down());
  // The same corrector back under the same name: said once, and the file grows.
  Plug(Corrector());
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Count(kBack) == 1; }, 30000));
  EXPECT_EQ(Messages()[Messages().size() - 1].rfind(kBack, 0), 0u);
  const size_t records = (Size() - kHeader) / kRecord;
  ASSERT_TRUE(Records(records + 2));
  EXPECT_EQ(Count(kBack), 1u);
  EXPECT_EQ(Count(kLost), 1u);
  f.Stop->Click();
  // Every request sent has been answered, and an answer still on its way
  // has been taken or has timed out.
  ASSERT_TRUE(device->Drain());
  ASSERT_TRUE(testsupport::WaitPastTimer(f.ZerEdeQZ_K471->GetTimeOut()));
  EXPECT_GT(Size(), before);
  EXPECT_EQ((Size() - kHeader) % kRecord, 0u);
}

// The corrector read first, then `other` on the line that came back: the
// collection stops naming both (`answers`: how the log names the other),
// and nothing more is asked or written.
void AnotherCorrectorStopsTheCollection(CollectionLine& t, std::shared_ptr<sim::InstrumentModel> other,
                                        const std::string& answers) {
  auto& device = t.device;
  t.Plug(CollectionLine::Corrector());
  auto& f = t.Collecting();
  t.Unplug();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return t.Count(kLost) == 1; }, 30000));
  const size_t before = t.Size();
  t.Plug(other);
  const std::string stopped = " Отвечает другой прибор, сбор данных остановлен: прочитан K47 v.";
  ASSERT_TRUE(testsupport::WaitUntil([&] { return t.Count(stopped) == 1; }, 30000));
  const auto lines = t.Messages();
  const std::string said = *std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(stopped, 0) == 0; });
  EXPECT_NE(said.find(answers), std::string::npos) << said;
  EXPECT_FALSE(f.Start->Down());
  EXPECT_TRUE(f.Stop->Down());
  EXPECT_FALSE(f.TimerRepeatInfo.Enabled());
  // Periods pass: nothing polls, nothing is written.
  ASSERT_TRUE(device->Drain());
  const size_t asked = device->Slave().Frames(sim::LogEntry::kFromMaster).size();
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(testsupport::WaitPastTimer(kPeriodMs));
  ASSERT_TRUE(device->Drain());
  EXPECT_EQ(device->Slave().Frames(sim::LogEntry::kFromMaster).size(), asked);
  EXPECT_EQ(t.Size(), before);
}

TEST_F(CollectionLine, AnotherCorrectorOnTheLineThatCameBackStopsTheCollectionNamingBoth) {
  AnotherCorrectorStopsTheCollection(*this, sim::MakeK470701ArchiveModel(setupdesk::kCorrectorAddress, 2, 800000000),
                                     ", отвечает K47 ver. < 4.xx v.");
}

// The same kind and firmware with another serial number is another corrector.
TEST_F(CollectionLine, ACorrectorOfTheSameKindWithAnotherSerialStopsTheCollectionToo) {
  auto other = Corrector();
  other->SerialDevice += 1000;
  AnotherCorrectorStopsTheCollection(*this, other, ", отвечает K47 v.");
  const auto lines = Messages();
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [&](const std::string& l) {
                           return l.find("№" + std::to_string(int32_t(other->SerialDevice))) != std::string::npos;
                         }),
            lines.end());
}

// A corrector below 4.xx keeps no current-values record: the start of a
// collection makes that firmware's own pass (its read from the second half
// of its image on, never a 4.xx poll), writes no record, and the collection
// ends saying why instead of looking as if it polled on.
TEST_F(CollectionLine, ACollectionOnACorrectorBelow4xxMakesOnePassWritesNoRecordAndStopsSayingWhy) {
  Plug(sim::MakeK470701ArchiveModel(setupdesk::kCorrectorAddress, 2, 800000000));
  auto& f = ReadThrough(26);
  ASSERT_TRUE(device->Drain());
  const size_t read = device->Slave().Frames(sim::LogEntry::kFromMaster).size();
  StartCollecting(f);
  const std::string said = " Корректор версии ниже 4.xx не даёт текущих значений для сбора; сбор данных остановлен";
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Count(said) == 1; }, 30000));
  EXPECT_FALSE(f.Start->Down());
  EXPECT_TRUE(f.Stop->Down());
  EXPECT_FALSE(f.TimerRepeatInfo.Enabled());
  ASSERT_TRUE(device->Drain());
  const std::vector<sim::Bytes> frames = device->Slave().Frames(sim::LogEntry::kFromMaster);
  ASSERT_GT(frames.size(), read);
  // The pass: RAM 0x2B5 (the image's second half), then that firmware's records.
  const sim::Bytes& first = frames[read];
  EXPECT_EQ(first[2], 0x10);
  EXPECT_EQ(first[3] | first[4] << 8, 0x2B5);
  for (size_t i = read; i < frames.size(); ++i)
    EXPECT_FALSE(frames[i][2] == 0x10 && (frames[i][3] | frames[i][4] << 8) == 4608) << "a 4.xx poll, frame " << i;
  // Periods pass: nothing polls, and the file holds its header only.
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(testsupport::WaitPastTimer(kPeriodMs));
  ASSERT_TRUE(device->Drain());
  EXPECT_EQ(device->Slave().Frames(sim::LogEntry::kFromMaster).size(), frames.size());
  EXPECT_EQ(Size(), kHeader);
  EXPECT_EQ(Count(said), 1u);
}

}  // namespace

namespace {

const std::string kSilence = " Корректор не отвечает дольше периода сбора данных; опрос повторяется через период: ";
const std::string kAnswersAgain = " Корректор снова отвечает; перед следующей записью он будет опознан";

// The line goes silent behind the open port (the corrector answers nothing)
// for longer than a period: said once, asked again at each period rather than
// resent without end, and when the same corrector answers again it is asked
// who it is before the next record, then the file goes on.
TEST_F(CollectionLine, ASilenceLongerThanThePeriodIsSaidOnceAndTheCorrectorIsKnownAgainBeforeTheNextRecord) {
  Plug(Corrector());
  auto& f = Collecting();
  device->Slave().InjectFault(sim::Fault::Drop(1000));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Count(kSilence) == 1; }, 30000)) << [&] {
    std::string all;
    for (const auto& l : Messages()) all += l + "\n";
    return all + f.L1->text().toStdString();
  }();
  // The poll gives up within the period: the line is not asked again before the next one.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return f.ExchangeStep == 0xFFFF; }, 30000));
  ASSERT_TRUE(device->Drain());
  device->Slave().ClearLog();
  const size_t records = (Size() - kHeader) / kRecord;
  device->Slave().ClearFaults();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Count(kAnswersAgain) == 1; }, 30000));
  ASSERT_TRUE(Records(records + 2));
  EXPECT_EQ(Count(kSilence), 1u);
  EXPECT_EQ(Count(kAnswersAgain), 1u);
  EXPECT_TRUE(f.Start->Down());
  // The first request that was answered after the silence asked who answers.
  ASSERT_TRUE(device->Drain());
  const auto frames = device->Slave().Frames(sim::LogEntry::kFromMaster);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.front()[2], 0x0F);
  f.Stop->Click();
  // An answer still on its way has been taken or has timed out.
  ASSERT_TRUE(device->Drain());
  ASSERT_TRUE(testsupport::WaitPastTimer(f.ZerEdeQZ_K471->GetTimeOut()));
  EXPECT_EQ((Size() - kHeader) % kRecord, 0u);
}

// Another corrector answers behind the open port after the silence (a cable
// moved): its answers are never written, and the collection stops naming both.
void AnotherCorrectorAfterASilenceStopsTheCollection(CollectionLine& t, std::shared_ptr<sim::InstrumentModel> other,
                                                    const std::string& answers) {
  t.Plug(CollectionLine::Corrector());
  auto& f = t.Collecting();
  t.device->Slave().InjectFault(sim::Fault::Drop(1000));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return t.Count(kSilence) == 1; }, 30000));
  const size_t before = t.Size();
  t.device->Slave().ReplaceModel(0, other);
  t.device->Slave().ClearFaults();
  const std::string stopped = " Отвечает другой прибор, сбор данных остановлен: прочитан K47 v.";
  ASSERT_TRUE(testsupport::WaitUntil([&] { return t.Count(stopped) == 1; }, 30000));
  EXPECT_NE(t.First(stopped).find(answers), std::string::npos) << t.First(stopped);
  EXPECT_FALSE(f.Start->Down());
  EXPECT_FALSE(f.TimerRepeatInfo.Enabled());
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(testsupport::WaitPastTimer(kPeriodMs));
  EXPECT_EQ(t.Size(), before);
}

TEST_F(CollectionLine, ACorrectorOfTheSameKindSwappedBehindTheOpenPortStopsTheCollection) {
  auto other = Corrector();
  other->SerialDevice = 2002;
  AnotherCorrectorAfterASilenceStopsTheCollection(*this, other, ", отвечает K47 v.");
  EXPECT_NE(First(" Отвечает другой прибор").find("№2002"), std::string::npos);
}

TEST_F(CollectionLine, AnOlderCorrectorSwappedBehindTheOpenPortStopsTheCollection) {
  AnotherCorrectorAfterASilenceStopsTheCollection(
      *this, sim::MakeK470701ArchiveModel(setupdesk::kCorrectorAddress, 2, 800000000), ", отвечает K47 ver. < 4.xx v.");
}

}  // namespace

namespace {

// A poll loses one request inside a period longer than the time-out, and
// the copy the window sends is answered by another corrector of the same
// kind and address (a cable moved on while the line was silent). Nothing of
// that poll is shown or written: the collection asks who answers, stops
// naming both, and the file keeps its header alone.
TEST_F(CollectionLine, APollWhoseLostRequestAnotherCorrectorAnswersWritesNothingAndStops) {
  Plug(Corrector());
  auto& f = ReadThrough();
  ASSERT_TRUE(f.DeviceDataRead);
  auto other = Corrector();
  other->SerialDevice = 2002;
  // The third request of the poll goes unanswered; its copy meets the other.
  device->Slave().InjectFault(sim::Fault::SilenceThen(other, 1).After(2));
  f.PathLog->setText(QString::fromStdString(path));
  f.TimeRepeat->setText("2");  // two minutes: longer than the time-out
  f.SaveToFile->setChecked(true);
  f.Start->Click();
  const std::string stopped = " Отвечает другой прибор, сбор данных остановлен: прочитан K47 v.";
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Count(stopped) == 1; }, 30000));
  EXPECT_NE(First(stopped).find(", отвечает K47 v."), std::string::npos) << First(stopped);
  EXPECT_NE(First(stopped).find("№2002"), std::string::npos) << First(stopped);
  EXPECT_FALSE(f.Start->Down());
  EXPECT_FALSE(f.TimerRepeatInfo.Enabled());
  ASSERT_TRUE(device->Drain());
  ASSERT_TRUE(testsupport::WaitPastTimer(f.ZerEdeQZ_K471->GetTimeOut()));
  EXPECT_EQ(Size(), kHeader);
}

}  // namespace
