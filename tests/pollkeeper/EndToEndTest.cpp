// The whole road unattended: the scheduler's window finds a due element,
// dials the simulated modem, and the real devfeed0B00 and devfeed0B01 read a
// simulated K47 V4 corrector behind it into the module tables; then it hangs
// up and schedules the next day.
#include "components/VQCustomTable.h"
#include "devfeed/ArchiveTableStore0B01.h"
#include "pollkeeper/PollFixture.h"
#include "pollkeeper/TForm1.h"
#include "pollkeeper/VQ_Log.h"
#include "pollkeeper/VQ_Modem_Task.h"
#include "pollkeeper/VQ_Tree.h"
#include "sim/K47v4Models.h"

using ArchiveTables0B01::TTable0B01;
using k47v4::LogKind;

namespace {

sim::K47v4Archive Archive() {
  sim::K47v4Archive a = sim::SmallWrappedArchive(4);
  for (auto& info : a.deviceInfo) {
    info.SerialDevice = 3102;
    info.IDDevice = 12;
  }
  return a;
}

// The rows devfeed0B01 writes for a log: numbered as the corrector counts
// its records.
template <class Record>
std::vector<std::vector<uint8_t>> Expected(LogKind kind, const sim::K47v4Log<Record>& log, int module) {
  std::vector<std::vector<uint8_t>> rows;
  const auto records = log.After(0);
  for (size_t i = 0; i < records.size(); ++i)
    rows.push_back(ArchiveTables0B01::BuildLogRow(
        kind, log.Counter() - uint32_t(records.size()) + uint32_t(i) + 1,
        reinterpret_cast<const uint8_t*>(&records[i]), module));
  return rows;
}

TEST(EndToEnd, AnUnattendedExchangeFillsTheTablesOfACorrectorBehindTheModem) {
  testsupport::TempDir dir;
  testsupport::ProgramDirScope program{dir.Path()};
  testsupport::FixedNow now{QDateTime(QDate(2026, 3, 10), QTime(15, 0))};
  testsupport::ScaledTime scale{0.04};
  testsupport::UnattendedScope unattended;
  const sim::K47v4Archive archive = Archive();
  polltest::ModemRig rig(std::make_shared<sim::K47v4CorrectorModel>(archive, 7), 200);
  const std::string baza = dir.File("baza");
  fixtures::WriteSettings(dir.Path(), polltest::RealLibFolder(), baza, baza);
  const std::string ini = polltest::WriteDevice(baza, "3102&12", 0x0B01, "3102", "12", {{"ReadDataTimeOut", "20000"}});

  pollkeeper::TForm1 form;
  form.FormShow();
  rig.Wire(*form.ModemTask->Port());
  form.Tree->AddGroup("Котельные", pollkeeper::kNewGroupNumber);
  form.Tree->RefreshView();
  ASSERT_TRUE(form.Tree->AddElement(form.TreeView1->topLevelItem(0), "Котельная 3102", ini));
  pollkeeper::TVQ_Componentry& e = *form.Tree->Groups[0]->Elements[0];
  e.PortName = rig.Path();
  e.Auto = true;
  e.Interval = true;
  e.ReadInfo = e.ReadLogHoure = e.ReadLogDay = e.ReadLogError = 1;
  form.SBStartStop->setChecked(true);
  form.SBStartStopClick();
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] { return e.NextUpDate.date() == QDate(2026, 3, 11) && !form.ModemTask->Busy(); }, 90000))
      << form.Memo1->toPlainText().toStdString();

  EXPECT_EQ(rig.modem.DialedNumber(), "55503102");
  EXPECT_FALSE(form.ModemTask->Port()->GetOpened());
  EXPECT_EQ(e.Attempts(), 0);
  const QString memo = form.Memo1->toPlainText();
  EXPECT_TRUE(memo.contains("Котельная 3102  Данные успешно обновлены.")) << memo.toStdString();
  EXPECT_FALSE(memo.contains("Ошибка обновления данных."));
  for (int m : {0, 1}) {
    SCOPED_TRACE(m);
    TVQCustomTable table;
    ArchiveTables0B01::PrepareTable(table, 3102);
    const std::string folder = baza + "/3102&12/#" + std::to_string(m + 1);
    EXPECT_EQ(ArchiveTables0B01::ReadRows(table, folder, TTable0B01::Hour),
              Expected(LogKind::Hour, archive.hours, m));
    EXPECT_EQ(ArchiveTables0B01::ReadRows(table, folder, TTable0B01::Day),
              Expected(LogKind::Day, archive.days, m));
    EXPECT_EQ(ArchiveTables0B01::ReadRows(table, folder, TTable0B01::Current).size(), 1u);
  }
  EXPECT_TRUE(testsupport::DialogRecorder::Instance().Requests().empty());
}

}  // namespace
