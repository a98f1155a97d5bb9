// The whole road unattended: the scheduler's window finds a due element,
// dials the simulated modem, and the real libraries read a simulated
// corrector behind it into its tables (devfeed0B00 and devfeed0B01 for a
// K47 V4, arcpull_0701 for a 07.01); then it hangs up and schedules the next
// day.
#include <algorithm>
#include <functional>

#include "arcpull/ArchiveTables0701.h"
#include "components/VQCustomTable.h"
#include "devfeed/ArchiveTableStore0B01.h"
#include "link/k47/K47v4CurrentDataPlan.h"
#include "platform/IniFile.h"
#include "pollkeeper/PollFixture.h"
#include "pollkeeper/TForm1.h"
#include "pollkeeper/VQ_Log.h"
#include "pollkeeper/VQ_Modem_Task.h"
#include "pollkeeper/VQ_Net_Task.h"
#include "pollkeeper/VQ_Tree.h"
#include "sim/K470701Model.h"
#include "sim/K47v4Models.h"

using ArchiveTables0701::TTable0701;
using ArchiveTables0B01::TTable0B01;
using k47v4::LogKind;

namespace {

sim::K47v4Archive Archive(uint32_t serial = 3102, uint32_t id = 12) {
  sim::K47v4Archive a = sim::SmallWrappedArchive(4);
  for (auto& info : a.deviceInfo) {
    info.SerialDevice = serial;
    info.IDDevice = id;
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

// A program folder with the database inside, "now" fixed on 10 March 15:00,
// time scaled, and the unattended mark on.
struct EndToEnd : ::testing::Test {
  testsupport::TempDir dir;
  testsupport::ProgramDirScope program{dir.Path()};
  testsupport::FixedNow now{QDateTime(QDate(2026, 3, 10), QTime(15, 0))};
  testsupport::ScaledTime scale{0.04};
  testsupport::UnattendedScope unattended;
  const std::string baza = dir.File("baza");
};

// Shows the window with one element, due now and daily, for the device file
// `ini` on the rig's line, with the archives `logs` switches on; starts the
// search, waits until the exchange has ended and the next day is due, and
// checks that it ended well: port closed, no failed attempt, success logged.
pollkeeper::TVQ_Componentry* RunOneDueElement(pollkeeper::TForm1& form, polltest::ModemRig& rig,
                                              const std::string& name, const std::string& ini,
                                              const std::function<void(pollkeeper::TVQ_Componentry&)>& logs) {
  form.FormShow();
  rig.Wire(*form.ModemTask->Port());
  form.Tree->AddGroup("Котельные", pollkeeper::kNewGroupNumber);
  form.Tree->RefreshView();
  EXPECT_TRUE(form.Tree->AddElement(form.TreeView1->topLevelItem(0), name, ini));
  if (form.Tree->Groups.empty() || form.Tree->Groups[0]->Elements.empty()) {
    ADD_FAILURE() << "no element";
    return nullptr;
  }
  pollkeeper::TVQ_Componentry& e = *form.Tree->Groups[0]->Elements[0];
  e.PortName = rig.Path();
  e.Auto = true;
  e.Interval = true;
  logs(e);
  form.SBStartStop->setChecked(true);
  form.SBStartStopClick();
  EXPECT_TRUE(testsupport::WaitUntil(
      [&] { return e.NextUpDate.Date() == QDate(2026, 3, 11) && !form.ModemTask->Busy(); }, 90000))
      << form.Memo1->toPlainText().toStdString();
  EXPECT_FALSE(form.ModemTask->Port()->GetOpened());
  EXPECT_EQ(e.Attempts(), 0);
  const QString memo = form.Memo1->toPlainText();
  EXPECT_TRUE(memo.contains(QString::fromStdString(name + "  Данные успешно обновлены."))) << memo.toStdString();
  EXPECT_FALSE(memo.contains("Ошибка обновления данных."));
  EXPECT_TRUE(testsupport::DialogRecorder::Instance().Requests().empty());
  return &e;
}

TEST_F(EndToEnd, AnUnattendedExchangeFillsTheTablesOfACorrectorBehindTheModem) {
  const sim::K47v4Archive archive = Archive();
  polltest::ModemRig rig(std::make_shared<sim::K47v4CorrectorModel>(archive, 7), 200);
  fixtures::WriteSettings(dir.Path(), polltest::RealLibFolder(), baza, baza);
  const std::string ini = polltest::WriteDevice(baza, "3102&12", 0x0B01, "3102", "12", {{"ReadDataTimeOut", "20000"}});

  pollkeeper::TForm1 form;
  pollkeeper::TVQ_Componentry* element = nullptr;
  ASSERT_NO_FATAL_FAILURE(element = RunOneDueElement(form, rig, "Котельная 3102", ini, [](auto& e) {
    e.ReadInfo = e.ReadLogHoure = e.ReadLogDay = e.ReadLogError = 1;
  }));
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(rig.modem.DialedNumber(), "55503102");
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
}

// A 07.01 table's rows: the device's number (MarkerOld) and record of each.
std::vector<std::pair<uint32_t, std::vector<uint8_t>>> Rows0701(const std::string& folder, TTable0701 t) {
  TVQCustomTable table;
  table.TableType = ttVQBin;
  table.SetPath(folder);
  table.SetTableName(ArchiveTables0701::TableName(t));
  table.SetActive(true);
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> rows;
  if (!table.GetActive()) return rows;
  const size_t size = ArchiveTables0701::DeviceRecordSize(t);
  for (int32_t i = 0; i < table.GetRecordsCount(); ++i) {
    table.GoToRec(i);
    const uint8_t* marker = table.FieldsPtr[2];
    rows.push_back({uint32_t(marker[0] | marker[1] << 8 | marker[2] << 16 | uint32_t(marker[3]) << 24),
                    std::vector<uint8_t>(table.FieldsPtr[1], table.FieldsPtr[1] + size)});
  }
  table.SetActive(false);
  return rows;
}

TEST_F(EndToEnd, AnUnattendedExchangeReadsA0701CorrectorIntoItsTables) {
  auto model = std::make_shared<sim::K470701CorrectorModel>(201);
  model->SerialDevice = 1234;
  const std::vector<std::pair<sim::Ring0701, uint32_t>> filled = {
      {sim::Ring0701::Hour, 5}, {sim::Ring0701::Day, 30}, {sim::Ring0701::Edit, 3}, {sim::Ring0701::Event, 12}};
  {
    std::lock_guard<std::recursive_mutex> lock(model->Mutex);
    for (auto [ring, counter] : filled)
      model->FillRing(ring, counter, [&, ring = ring](uint32_t n) { return model->MadeUpRecord(ring, n); });
  }
  polltest::ModemRig rig(model, 200);
  fixtures::WriteSettings(dir.Path(), polltest::RealLibFolder(), baza, baza);
  const std::string ini = polltest::WriteDevice(baza, "1234&1", 0x0701, "1234", "1");
  // Room for a loaded machine: 4 s at the test's scale before a request is asked again.
  fixtures::WriteIni(baza + "/1234&1/K47Reestr.ini", "DeviceConnect",
                     {{"ReadDataTimeOut", "100000"}, {"NetAddress", "201"}, {"Modem", "1"}});

  pollkeeper::TForm1 form;
  pollkeeper::TVQ_Componentry* element = nullptr;
  ASSERT_NO_FATAL_FAILURE(element = RunOneDueElement(form, rig, "Котельная 1234", ini, [](auto& e) {
    e.ReadInfo = e.ReadLogHoure = e.ReadLogDay = e.ReadLogError = e.ReadLogEdit = e.ReadLogUser = 1;
  }));
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(rig.modem.DialedNumber(), "55501234");
  const std::string folder = baza + "/1234&1";
  const std::pair<sim::Ring0701, TTable0701> tables[] = {{sim::Ring0701::Hour, TTable0701::Houre},
                                                         {sim::Ring0701::Day, TTable0701::Day},
                                                         {sim::Ring0701::Edit, TTable0701::Edit},
                                                         {sim::Ring0701::Event, TTable0701::Event}};
  for (auto [ring, table] : tables) {
    SCOPED_TRACE(ArchiveTables0701::TableName(table));
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> expected;
    std::lock_guard<std::recursive_mutex> lock(model->Mutex);
    const sim::Ring0701Place p = model->Place(ring);
    for (uint32_t n = 0; n <= model->Counter(ring); ++n)
      expected.push_back({n, model->Flash.Read(p.Start + (n % p.Capacity) * p.Size, p.Size)});
    EXPECT_EQ(Rows0701(folder, table), expected);
  }
  EXPECT_TRUE(Rows0701(folder, TTable0701::User).empty());
}

// Shows the window with one group holding an element per device file on
// the rig's line, each due now and daily, reading the hour and day archives.
std::vector<pollkeeper::TVQ_Componentry*> ShowWithElements(
    pollkeeper::TForm1& form, polltest::ModemRig& rig,
    const std::vector<std::pair<std::string, std::string>>& namesAndFiles) {
  form.FormShow();
  rig.Wire(*form.ModemTask->Port());
  form.Tree->AddGroup("Котельные", pollkeeper::kNewGroupNumber);
  form.Tree->RefreshView();
  std::vector<pollkeeper::TVQ_Componentry*> elements;
  for (const auto& [name, ini] : namesAndFiles) {
    if (!form.Tree->AddElement(form.TreeView1->topLevelItem(0), name, ini)) break;
    pollkeeper::TVQ_Componentry* e = form.Tree->Groups[0]->Elements.back().get();
    e->PortName = rig.Path();
    e->Auto = e->Interval = true;
    e->ReadLogHoure = e->ReadLogDay = 1;
    elements.push_back(e);
  }
  return elements;
}

// The operator's "Обрыв связи" in the middle of a 07.01 read behind the
// modem: the exchange fails with code 90, the hour table keeps the rows read
// so far, and the corrector keeps the read date of its last whole read. The
// next exchange reads it whole and dates it.
TEST_F(EndToEnd, ABreakInTheMiddleOfA0701ReadLeavesItsReadDate) {
  auto model = std::make_shared<sim::K470701CorrectorModel>(201);
  model->SerialDevice = 1234;
  {
    std::lock_guard<std::recursive_mutex> lock(model->Mutex);
    model->FillRing(sim::Ring0701::Hour, 150, [&](uint32_t n) { return model->MadeUpRecord(sim::Ring0701::Hour, n); });
  }
  polltest::ModemRig rig(model, 200);
  fixtures::WriteSettings(dir.Path(), polltest::RealLibFolder(), baza, baza);
  const std::string ini = polltest::WriteDevice(baza, "1234&1", 0x0701, "1234", "1");
  const std::string reestr = baza + "/1234&1/K47Reestr.ini";
  fixtures::WriteIni(reestr, "DeviceConnect", {{"ReadDataTimeOut", "100000"}, {"NetAddress", "201"}, {"Modem", "1"}});
  platform::TIniFile(reestr).WriteString("DeviceInfo", "UserDateRead", "01.03.26 09:00:00");
  const auto readDate = [&] { return platform::TIniFile(reestr).ReadString("DeviceInfo", "UserDateRead", ""); };

  pollkeeper::TForm1 form;
  const auto elements = ShowWithElements(form, rig, {{"Котельная 1234", ini}});
  ASSERT_EQ(elements.size(), 1u);
  pollkeeper::TVQ_Componentry& e = *elements[0];
  form.SBStartStop->setChecked(true);
  form.SBStartStopClick();
  // Some way into the hour ring: no new search after this exchange.
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    int asked = 0;
    model->Change([&] { asked = model->RequestsAsked; });
    return asked >= 40;
  }, 90000)) << form.Memo1->toPlainText().toStdString();
  form.SBStartStop->setChecked(false);
  form.SBStartStopClick();
  form.SBAbortClick();
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] { return form.Memo1->toPlainText().contains("Ошибка обновления данных.90") && !form.ModemTask->Busy(); },
      90000))
      << form.Memo1->toPlainText().toStdString();
  EXPECT_FALSE(form.Memo1->toPlainText().contains("Данные успешно обновлены."));
  EXPECT_EQ(e.Attempts(), 1);
  const size_t hours = Rows0701(baza + "/1234&1", TTable0701::Houre).size();
  EXPECT_GT(hours, 0u);
  EXPECT_LT(hours, 151u);
  EXPECT_EQ(readDate(), "01.03.26 09:00:00");

  form.SBStartStop->setChecked(true);
  form.SBStartStopClick();
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] { return e.NextUpDate.Date() == QDate(2026, 3, 11) && !form.ModemTask->Busy(); }, 90000))
      << form.Memo1->toPlainText().toStdString();
  EXPECT_TRUE(form.Memo1->toPlainText().contains("Котельная 1234  Данные успешно обновлены."));
  EXPECT_EQ(Rows0701(baza + "/1234&1", TTable0701::Houre).size(), 151u);
  EXPECT_EQ(readDate(), "10.03.26 15:00:00");
}

// A corrector that goes silent in the middle of its update: devfeed0B01
// gives up after its repetitions and devfeed0B00 reports that with done(1).
// The update failed: logged with its code, counted, tried again at the next
// search, and the element keeps its date. Silent before its current data or
// once it has given it: its Day and Hour tables stay empty, and the device
// keeps the read date of its last whole update.
TEST_F(EndToEnd, ACorrectorFrozenMidUpdateIsAFailureAndIsTriedAgain) {
  // The identification and the log pointers; then each module's current data.
  const int currentData = int(k47v4::CurrentDataPlan(k47v4::DirectCurrentDataSources(0)).size() +
                              k47v4::CurrentDataPlan(k47v4::DirectCurrentDataSources(1)).size());
  // Silent once it has given its current data and the first log record
  // (a log read hands its records on only three behind, so that one is
  // never stored). A request asked again right behind itself (a resend on a
  // loaded machine, the last piece of a block asked once more) counts once:
  // counted each time, it took module 2's last block. So does the
  // identification the line's recheck asks after such a resend: counted,
  // it took module 2's first log record, and its current data with it.
  for (const int freezeAfter : {2, 2 + currentData + 1}) {
    SCOPED_TRACE(freezeAfter);
    testsupport::TempDir round;
    const std::string base = round.File("baza");
    testsupport::ProgramDirScope roundProgram{round.Path()};
    testsupport::DialogRecorder::Instance().Clear();
    auto model = std::make_shared<sim::K47v4CorrectorModel>(Archive(), 7);
    model->Change([&] {
      model->FreezeAfter = freezeAfter;
      model->FreezeCountsRepeats = false;
    });
    polltest::ModemRig rig(model, 200);
    fixtures::WriteSettings(round.Path(), polltest::RealLibFolder(), base, base);
    const std::string ini =
        polltest::WriteDevice(base, "3102&12", 0x0B01, "3102", "12", {{"ReadDataTimeOut", "1000"}});
    platform::TIniFile(ini).WriteString("DeviceInfo", "UserDateRead", "01.03.26 09:00:00");

    pollkeeper::TForm1 form;
    const auto elements = ShowWithElements(form, rig, {{"Котельная 3102", ini}});
    ASSERT_EQ(elements.size(), 1u);
    pollkeeper::TVQ_Componentry& e = *elements[0];
    e.ReadInfo = 1;
    e.SetQuantityAttempt(2);
    form.SBStartStop->setChecked(true);
    form.SBStartStopClick();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return e.Failed && !form.ModemTask->Busy(); }, 90000))
        << form.Memo1->toPlainText().toStdString();
    const QString memo = form.Memo1->toPlainText();
    // The library's box: why, without a caption that says the same again.
    EXPECT_EQ(memo.count("Котельная 3102  Обновление не выполнено: № 3102 Прибор не отвечает: № 3102"), 2);
    EXPECT_FALSE(memo.contains("Обновление данных: ")) << memo.toStdString();
    EXPECT_EQ(memo.count("Котельная 3102  Ошибка обновления данных.\n"), 2) << memo.toStdString();
    EXPECT_EQ(memo.count("Котельная 3102  Ошибка обновления данных.01"), 2);
    EXPECT_FALSE(memo.contains("Данные успешно обновлены."));
    EXPECT_EQ(e.Attempts(), 2);
    EXPECT_EQ(e.NextUpDate, pollkeeper::TTreeDate(QDate(2026, 3, 10)));
    const auto commands = rig.modem.Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "ATD55503102"), 2);
    TVQCustomTable table;
    ArchiveTables0B01::PrepareTable(table, 3102);
    for (int m : {0, 1}) {
      SCOPED_TRACE(m);
      const std::string folder = base + "/3102&12/#" + std::to_string(m + 1);
      EXPECT_TRUE(ArchiveTables0B01::ReadRows(table, folder, TTable0B01::Hour).empty());
      EXPECT_TRUE(ArchiveTables0B01::ReadRows(table, folder, TTable0B01::Day).empty());
      EXPECT_EQ(ArchiveTables0B01::ReadRows(table, folder, TTable0B01::Current).size(), freezeAfter > 2 ? 1u : 0u);
    }
    EXPECT_EQ(platform::TIniFile(ini).ReadString("DeviceInfo", "UserDateRead", ""), "01.03.26 09:00:00");
  }
}

// Two correctors on one line behind the modem, both through devfeed0B00. The
// first freezes and its update times out while the library still repeats
// its requests; the library is told to stop and ends the abandoned update
// with its failure, and the second is then really exchanged: its requests
// reach the simulator and its tables fill.
TEST_F(EndToEnd, AfterAnUpdateTimeOutTheNextCorrectorWaitsForTheLibraryAndIsReallyExchanged) {
  auto frozen = std::make_shared<sim::K47v4CorrectorModel>(Archive(), 7);
  frozen->Change([&] { frozen->FreezeAfter = 2; });
  const sim::K47v4Archive healthyArchive = Archive(3103, 13);
  auto healthy = std::make_shared<sim::K47v4CorrectorModel>(healthyArchive, 8);
  polltest::ModemRig rig(frozen, 200);
  rig.device.Slave().AddModel(healthy);
  fixtures::WriteSettings(dir.Path(), polltest::RealLibFolder(), baza, baza);
  const std::string frozenIni =
      polltest::WriteDevice(baza, "3102&12", 0x0B01, "3102", "12", {{"ReadDataTimeOut", "1000"}});
  const std::string healthyIni = polltest::WriteDevice(baza, "3103&13", 0x0B01, "3103", "13",
                                                       {{"ReadDataTimeOut", "20000"}, {"NetAddress", "8"}});

  pollkeeper::TForm1 form;
  const auto elements = ShowWithElements(form, rig, {{"A", frozenIni}, {"C", healthyIni}});
  ASSERT_EQ(elements.size(), 2u);
  pollkeeper::TVQ_Componentry& a = *elements[0];
  pollkeeper::TVQ_Componentry& c = *elements[1];
  a.SetQuantityAttempt(1);
  a.TimeUpDateError = 30000;  // scaled: 1.2 s, well before the library's 120 repetitions end
  form.SBStartStop->setChecked(true);
  form.SBStartStopClick();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return c.NextUpDate.Date() == QDate(2026, 3, 11) && !form.ModemTask->Busy(); },
                                     90000))
      << form.Memo1->toPlainText().toStdString();
  const QString memo = form.Memo1->toPlainText();
  EXPECT_TRUE(a.Failed);
  EXPECT_EQ(memo.count("Ошибка обновления данных.A0"), 1) << memo.toStdString();
  EXPECT_EQ(memo.count("C  Данные успешно обновлены."), 1);
  EXPECT_FALSE(memo.contains("Ошибка обновления данных.01"));
  // The library's give-up after the time-out names its element, and says
  // no repetition marks for a reason.
  EXPECT_EQ(memo.count("A  Обновление не выполнено: № 3102"), 1) << memo.toStdString();
  EXPECT_FALSE(memo.contains("#   Обновление")) << memo.toStdString();
  EXPECT_FALSE(memo.contains("|")) << memo.toStdString();
  EXPECT_EQ(c.Attempts(), 0);
  // The abandoned update ended before C's began.
  EXPECT_EQ(form.ModemTask->NetTask()->AbandonedWaiting(), 0u);
  int asked = 0;
  healthy->Change([&] { asked = healthy->RequestsAsked; });
  EXPECT_GT(asked, 2);
  TVQCustomTable table;
  ArchiveTables0B01::PrepareTable(table, 3103);
  EXPECT_EQ(ArchiveTables0B01::ReadRows(table, baza + "/3103&13/#1", TTable0B01::Hour),
            Expected(LogKind::Hour, healthyArchive.hours, 0));
}

// Behind the modem, the K47 V4 update goes silent after request 40 (the
// logs) and the line comes back with another corrector of the same type and
// address (the call landed elsewhere), or with the same one. Another: the
// update fails with nothing of the other's in the tables, pollkeeper logs the
// failure, counts it and tries again (refused again at once: the other is
// still there), and the element keeps its date. The same: every record once.
TEST_F(EndToEnd, AfterASilenceBehindTheModemOnlyTheSameCorrectorIsKept) {
  const sim::K47v4Archive archive = Archive(1001, 12);
  sim::K47v4Archive otherArchive = sim::SmallWrappedArchive(7);
  for (auto& info : otherArchive.deviceInfo) {
    info.SerialDevice = 2002;
    info.IDDevice = 12;
  }
  for (bool swap : {true, false}) {
    SCOPED_TRACE(swap ? "2002 answers" : "1001 again");
    testsupport::TempDir round;
    const std::string base = round.File("baza");
    polltest::ModemRig rig(std::make_shared<sim::K47v4CorrectorModel>(archive, 7), 200);
    auto other = std::make_shared<sim::K47v4CorrectorModel>(otherArchive, 7);
    rig.device.Slave().InjectFault(swap ? sim::Fault::SilenceThen(other, 2).After(40)
                                        : sim::Fault::Drop(2).After(40));
    testsupport::ProgramDirScope roundProgram{round.Path()};
    fixtures::WriteSettings(round.Path(), polltest::RealLibFolder(), base, base);
    const std::string ini =
        polltest::WriteDevice(base, "1001&12", 0x0B01, "1001", "12", {{"ReadDataTimeOut", "20000"}});
    pollkeeper::TForm1 form;
    const auto elements = ShowWithElements(form, rig, {{"Котельная 1001", ini}});
    ASSERT_EQ(elements.size(), 1u);
    pollkeeper::TVQ_Componentry& e = *elements[0];
    e.SetQuantityAttempt(2);
    form.SBStartStop->setChecked(true);
    form.SBStartStopClick();
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return (e.Failed || e.NextUpDate.Date() == QDate(2026, 3, 11)) && !form.ModemTask->Busy(); }, 90000))
        << form.Memo1->toPlainText().toStdString();
    const QString memo = form.Memo1->toPlainText();
    TVQCustomTable table;
    ArchiveTables0B01::PrepareTable(table, 1001);
    for (int m : {0, 1}) {
      SCOPED_TRACE(m);
      const std::string folder = base + "/1001&12/#" + std::to_string(m + 1);
      const auto hours = ArchiveTables0B01::ReadRows(table, folder, TTable0B01::Hour);
      const auto days = ArchiveTables0B01::ReadRows(table, folder, TTable0B01::Day);
      const auto allHours = Expected(LogKind::Hour, archive.hours, m);
      const auto allDays = Expected(LogKind::Day, archive.days, m);
      if (swap) {
        // 1001's records up to the silence, none of 2002's.
        ASSERT_LE(hours.size(), allHours.size());
        EXPECT_EQ(hours, decltype(hours)(allHours.begin(), allHours.begin() + long(hours.size())));
        ASSERT_LE(days.size(), allDays.size());
        EXPECT_EQ(days, decltype(days)(allDays.begin(), allDays.begin() + long(days.size())));
      } else {
        EXPECT_EQ(hours, allHours);
        EXPECT_EQ(days, allDays);
      }
    }
    if (swap) {
      EXPECT_TRUE(e.Failed);
      EXPECT_EQ(e.Attempts(), 2);
      EXPECT_EQ(e.NextUpDate, pollkeeper::TTreeDate(QDate(2026, 3, 10)));
      EXPECT_EQ(memo.count("Ошибка обновления данных.01"), 2) << memo.toStdString();
      EXPECT_FALSE(memo.contains("Данные успешно обновлены."));
      const auto commands = rig.modem.Commands();
      EXPECT_EQ(std::count(commands.begin(), commands.end(), "ATD55501001"), 2);
    } else {
      EXPECT_EQ(e.Attempts(), 0);
      EXPECT_TRUE(memo.contains("Котельная 1001  Данные успешно обновлены.")) << memo.toStdString();
    }
    testsupport::DialogRecorder::Instance().Clear();
  }
}

}  // namespace
