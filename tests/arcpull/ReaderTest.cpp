// arcpull_0701's read of a simulated 07.01 corrector: what lands in the six
// tables and in K47Reestr.ini, what goes over the wire, and how each kind
// of end reaches the caller.
#include <QDateTime>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "arcpull/ReadFixture.h"
#include "arcpull/RingPlan0701.h"
#include "arcpull/TFReadBaza.h"
#include "arcpull/UnpackK470701.h"
#include "components/TableFiles.h"
#include "link/LineSettled.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/TestSeams.h"
#include "support/DialogRecorder.h"
#include "support/FaultShim.h"
#include "support/DefinedExports.h"
#include "support/EventLoop.h"
#include "support/Scopes.h"

using ArchiveTables0701::TTable0701;
using sim::Ring0701;

namespace arcpulltest {
namespace {

constexpr uint32_t kNone = 0xFFFFFFFFu;

// The frame's 16-bit sum (its last two bytes) holds for the bytes before it.
bool SumHolds(const sim::Bytes& frame) {
  if (frame.size() < 3) return true;
  uint16_t sum = 0;
  for (size_t i = 0; i + 2 < frame.size(); ++i) sum = uint16_t(sum + frame[i]);
  return sum == uint16_t(frame[frame.size() - 2] | (frame[frame.size() - 1] << 8));
}

std::vector<uint32_t> Range(uint32_t first, uint32_t last) {
  std::vector<uint32_t> v;
  for (uint32_t n = first; n <= last; ++n) v.push_back(n);
  return v;
}

// Appends rows with the given markers to a table of the folder, as an
// earlier read would have left them.
void StoreMarkers(const std::string& folder, TTable0701 t, const std::vector<uint32_t>& markers) {
  ArchiveTables0701::TTableSet0701 set;
  ASSERT_TRUE(ArchiveTables0701::OpenTables(set, folder, [] { return false; }).Started);
  for (uint32_t m : markers)
    ASSERT_TRUE(ArchiveTables0701::AppendRing(set[t], t, m, std::vector<uint8_t>(ArchiveTables0701::DeviceRecordSize(t), 0x5A), m));
  ArchiveTables0701::CloseTables(set);
}

void Fill(sim::K470701CorrectorModel& m, Ring0701 ring, uint32_t counter) {
  std::lock_guard<std::recursive_mutex> lock(m.Mutex);
  m.FillRing(ring, counter, [&](uint32_t n) { return m.MadeUpRecord(ring, n); });
}

class Reader : public ReadFixture {
 protected:
  testsupport::ScaledTime scale{0.05};
};

// A first read stores every record the rings hold, numbered by the device,
// the hour records timed from the header; the current data is one row
// stamped with the PC's minute; the passport and corrections reach the
// registry file; the day ring is asked from 34944 and wraps to 13894.
TEST_F(Reader, FirstReadFillsTheTablesFromTheRings) {
  testsupport::FixedNow now(QDateTime(QDate(2026, 3, 4), QTime(14, 37, 52)));
  auto m = std::make_shared<sim::K470701CorrectorModel>(201);
  m->HeaderTime = 700000000;
  sim::Bytes system(240);
  for (size_t i = 0; i < system.size(); ++i) system[i] = uint8_t(i * 7 + 1);
  m->SetSystem(system);
  m->SetPassport(556677, 80, "Gas firm", "Street 1", "Boss", "User", "Meter G16");
  Fill(*m, Ring0701::Hour, 5);
  Fill(*m, Ring0701::Day, 1000);
  Fill(*m, Ring0701::Edit, 3);
  Fill(*m, Ring0701::Event, 260);
  Connect(m);
  ASSERT_TRUE(RunRead(60000));
  EXPECT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{0, 0}}));
  EXPECT_EQ(link.Busy, 0);
  EXPECT_EQ(Status(), "OK");
  ASSERT_TRUE(testsupport::PastLibrarySteps());
  EXPECT_TRUE(testsupport::DialogRecorder::Instance().Requests().empty());  // a good read shows no box

  const auto hours = Rows(TTable0701::Houre);
  ASSERT_EQ(hours.size(), 6u);
  for (uint32_t n = 0; n < 6; ++n) {
    EXPECT_EQ(hours[n].Marker, n);
    EXPECT_EQ(hours[n].Time, 700000000u + 3600 * n);
    EXPECT_EQ(hours[n].Record, ModelRecord(Ring0701::Hour, n));
  }
  EXPECT_EQ(Markers(TTable0701::Day), Range(421, 1000));
  const auto days = Rows(TTable0701::Day);
  EXPECT_EQ(days.front().Record, ModelRecord(Ring0701::Day, 421));
  EXPECT_EQ(days.back().Record, ModelRecord(Ring0701::Day, 1000));
  EXPECT_EQ(days.front().Time, m->FirstDayClose(700000000) + 86400 * 421);  // the record's own time
  EXPECT_EQ(Markers(TTable0701::Edit), Range(0, 3));
  EXPECT_EQ(Markers(TTable0701::Event), Range(11, 260));
  EXPECT_TRUE(Rows(TTable0701::User).empty());

  const auto current = Rows(TTable0701::Current);
  ASSERT_EQ(current.size(), 1u);
  EXPECT_EQ(current[0].Time, arcpull::MinuteCount(2026, 3, 4, 14, 37));
  EXPECT_EQ(current[0].Record, system);

  const auto reads = FlashPlaces(Slave());
  const auto first = std::find(reads.begin(), reads.end(), 34944u);
  ASSERT_NE(first, reads.end());
  const std::vector<uint32_t> places(first, reads.end());
  ASSERT_GT(places.size(), 159u);
  EXPECT_EQ(places[158], 42844u);  // number 579
  EXPECT_EQ(places[159], 13894u);  // number 580

  EXPECT_EQ(Reestr("SerialSensorPressure"), "556677");
  EXPECT_EQ(Reestr("DN"), "80");
  EXPECT_EQ(Reestr("NameFirm"), "Gas firm");
  EXPECT_EQ(Reestr("AddressFirm"), "Street 1");
  EXPECT_EQ(Reestr("NameBoss"), "Boss");
  EXPECT_EQ(Reestr("NameUser"), "User");
  EXPECT_EQ(Reestr("NameFlowMeter"), "Meter G16");
  EXPECT_EQ(Reestr("UserDateRead"), "04.03.26 14:37:52");
  EXPECT_EQ(Reestr("LastEditOperator4"), "255");  // flash never written
}

// The ring cases of a later read, each from tables an earlier read left:
// only what is new is asked for and stored, with the device's numbers.
TEST_F(Reader, LaterReadsTakeOnlyNewRecords) {
  struct Case {
    const char* name;
    TTable0701 table;
    Ring0701 ring;
    std::vector<uint32_t> stored;
    uint32_t counter;
    std::vector<uint32_t> expected;  // markers after the read
    uint32_t firstAddress;           // of the first ring request; 0: none
  } cases[] = {
      {"three new days", TTable0701::Day, Ring0701::Day, {999, 1000}, 1003, {999, 1000, 1001, 1002, 1003},
       13894 + 421 * 50},
      {"nothing new", TTable0701::Day, Ring0701::Day, {1000}, 1000, {1000}, 0},
      {"more than the ring holds", TTable0701::Day, Ring0701::Day, {100}, 2000, {}, 13894 + (1421 % 580) * 50},
      {"restarted archive", TTable0701::Edit, Ring0701::Edit, {500}, 2, {500, 0, 1, 2}, 4894},
      {"hour zero again", TTable0701::Houre, Ring0701::Hour, {0}, 0, {0}, 0},
      {"empty device", TTable0701::User, Ring0701::User, {}, kNone, {}, 0},
  };
  std::vector<uint32_t> oldAndNewest = Range(1421, 2000);
  oldAndNewest.insert(oldAndNewest.begin(), 100);
  cases[2].expected = oldAndNewest;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeFolder();
    StoreMarkers(folder, c.table, c.stored);
    auto m = std::make_shared<sim::K470701CorrectorModel>(201);
    Fill(*m, c.ring, c.counter);
    Connect(m);
    ASSERT_TRUE(RunRead(60000));
    EXPECT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(Markers(c.table), c.expected);
    const auto reads = FlashPlaces(Slave());
    const auto header = std::find(reads.begin(), reads.end(), 0u);
    ASSERT_NE(header, reads.end());
    if (c.firstAddress) {
      ASSERT_NE(header + 1, reads.end());
      EXPECT_EQ(*(header + 1), c.firstAddress);
    } else {
      EXPECT_EQ(header + 1, reads.end());
    }
  }
}

// With every archive switched off the read ends after the header.
TEST_F(Reader, SwitchedOffArchivesAreNotAsked) {
  platform::TIniFile ini(platform::JoinPath(folder, "K47Reestr.ini"));
  for (const char* key : {"ReadLogHoure", "ReadLogDay", "ReadLogError", "ReadLogEdit", "ReadLogUser"})
    ini.WriteInteger("DeviceInfo", key, 0);
  auto m = std::make_shared<sim::K470701CorrectorModel>(201);
  for (Ring0701 r : {Ring0701::Hour, Ring0701::Day, Ring0701::Edit, Ring0701::Event, Ring0701::User})
    Fill(*m, r, 3);
  Connect(m);
  ASSERT_TRUE(RunRead());
  EXPECT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{0, 0}}));
  const auto reads = FlashReads(Slave());
  ASSERT_FALSE(reads.empty());
  EXPECT_EQ(reads.back(), 0u);
  for (TTable0701 t : {TTable0701::Houre, TTable0701::Day, TTable0701::Edit, TTable0701::Event, TTable0701::User})
    EXPECT_TRUE(Rows(t).empty());
  EXPECT_EQ(Rows(TTable0701::Current).size(), 1u);
}

// Another serial number: the exact status text, one error callback, no
// registry key written and no memory read, the link free.
TEST_F(Reader, AnotherSerialNumberEndsTheReadUntouched) {
  MakeFolder("01234");
  ConnectEmpty();
  ASSERT_TRUE(RunRead());
  EXPECT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{1, 1}}));
  EXPECT_EQ(Status(), "ID_Error №01234 №1234");
  EXPECT_EQ(link.Busy, 0);
  EXPECT_TRUE(FlashReads(Slave()).empty());
  EXPECT_EQ(Reestr("SerialSensorPressure"), "<none>");
  EXPECT_EQ(Reestr("Ro1"), "<none>");
  EXPECT_EQ(Reestr("UserDateRead"), "<none>");
  EXPECT_TRUE(Rows(TTable0701::Current).empty());
}

// A read that ends as failed is said in the catalogue's language twice: the
// status line says why, and a box that does not wait names the corrector and
// repeats it. Here a corrector gone silent after its identification (120
// time-outs end the read with text 338) and one with another serial number.
TEST_F(Reader, AFailedReadIsSaidInABoxNamingTheCorrector) {
  struct Case {
    const char* name;
    int language;
    const char* folderSerial;
    bool silent;
    const char* status;
    const char* box;
    const char* caption;
  } cases[] = {
      {"silent", 1, "1234", true, "Обрыв соединения", "Обновление не выполнено: № 1234\nОбрыв соединения",
       "Обновление данных"},
      {"silent", 0, "1234", true, "Break_Read", "The update failed: № 1234\nBreak_Read", "Update"},
      {"another serial", 2, "01234", false, "не збіг ID №01234 №1234",
       "Оновлення не виконано: № 01234\nне збіг ID №01234 №1234", "Оновлення даних"},
  };
  // Each silent request waits 50 ms (1000 ms scaled).
  SetStatusTag(&status, 1000);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.language));
    testsupport::DialogRecorder::Instance().Clear();
    catalogue.SetLanguage(static_cast<uint8_t>(c.language));
    MakeFolder(c.folderSerial);
    ConnectEmpty();
    if (c.silent) Slave().InjectFault(sim::Fault::Drop(100000).After(1));
    ASSERT_TRUE(RunRead(60000));
    EXPECT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(Status(), c.status);
    ASSERT_TRUE(testsupport::WaitUntil([] { return !testsupport::DialogRecorder::Instance().Requests().empty(); }));
    const auto boxes = testsupport::DialogRecorder::Instance().Requests();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, platform::dkMessageModeless);
    EXPECT_EQ(boxes[0].text, c.box);
    EXPECT_EQ(boxes[0].caption, c.caption);
  }
}

// Once the sensor serial number is known the passport is not read again.
TEST_F(Reader, KnownPassportIsSkipped) {
  platform::TIniFile(platform::JoinPath(folder, "K47Reestr.ini")).WriteInteger("DeviceInfo", "SerialSensorPressure", 77);
  ConnectEmpty();
  ASSERT_TRUE(RunRead());
  const auto reads = FlashPlaces(Slave());
  ASSERT_GE(reads.size(), 2u);
  EXPECT_EQ(reads[0], 684u);
  EXPECT_EQ(reads[1], 0u);
  EXPECT_EQ(Reestr("NameFirm"), "<none>");
}

// Passport texts from the corrector are cleaned: a line break cannot add a
// key, and a field without a NUL stops at the answer's end.
TEST_F(Reader, PassportTextsLandAsOneLine) {
  auto m = std::make_shared<sim::K470701CorrectorModel>(201);
  m->SetPassport(5, 1, "Firm\r\nAutoRead=1", std::string(80, 'A'), "Boss", "User", "Meter");
  Connect(m);
  ASSERT_TRUE(RunRead());
  EXPECT_EQ(Reestr("NameFirm"), "Firm  AutoRead=1");
  EXPECT_EQ(Reestr("AutoRead"), "<none>");
  EXPECT_EQ(Reestr("AddressFirm"), std::string(80, 'A'));
}

// The 25 corrections keys: gas values as the edit-log texts give them,
// the last changes as plain numbers, the date as dd.MM.yy HH:mm.
TEST_F(Reader, CorrectionsBecomeTwentyFiveKeys) {
  sim::Bytes block(70, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) block[at + i] = uint8_t(v >> (8 * i));
  };
  put32(0, 86400 + 3600 * 10 + 60 * 5);  // 02.01.00 10:05
  put32(4, 6820);
  put32(8, 6790);
  block[12] = 21;
  block[13] = 3;
  put32(42 + 4, 0xFFFFFFFFu);
  put32(56, 0);
  put32(56 + 8, 42);
  auto m = std::make_shared<sim::K470701CorrectorModel>(201);
  m->SetCorrections(block);
  Connect(m);
  ASSERT_TRUE(RunRead());
  TUnpackK470701 unpacker;
  EXPECT_EQ(Reestr("Ro1"), "02.01.00 10:05");
  EXPECT_EQ(Reestr("Ro2"), unpacker.DataEditLog(21, 6820));
  EXPECT_EQ(Reestr("Ro3"), unpacker.DataEditLog(21, 6790));
  EXPECT_NE(Reestr("Ro2"), "6820");
  EXPECT_EQ(Reestr("Ro4"), "21");
  EXPECT_EQ(Reestr("Ro5"), "3");
  EXPECT_EQ(Reestr("LastEditAdmin2"), "4294967295");
  EXPECT_EQ(Reestr("LastEditOperator3"), "42");
  EXPECT_EQ(Reestr("Xy4"), "0");
  EXPECT_EQ(Reestr("LastEditOperator1"), "01.01.00 00:00");
}

// Repetitions count within one read: 119 are borne, the 120th stops the
// read (text 338 after the run of "|", automatic reads off, error 1), and
// two reads of 70 each both succeed.
TEST_F(Reader, RepetitionsStopTheReadAtOneHundredTwenty) {
  struct Case {
    std::vector<int> badSums;  // per read
    std::vector<std::pair<int, int>> last;
  } cases[] = {
      {{119}, {{0, 0}}},
      {{120}, {{1, 1}}},
      {{70, 70}, {{0, 0}}},
  };
  // Every bad answer here comes at once; a long answer time keeps a slow
  // machine from adding a time-out repetition of its own to the count. So
  // does a slower clock: the line idles for the wake byte only after a
  // real stall, and the pause behind a wake byte outlasts its late echo
  // (an echo that comes after the pause shifts the answer by one byte).
  testsupport::ScaledTime calmer{0.25};
  SetStatusTag(&status, 20000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.badSums.size() * 1000 + c.badSums[0]);
    int injected = 0;
    for (int bad : c.badSums) injected += bad;
    // A machine so busy that even the port's thread reads an answer late can
    // make the protocol ask a request again of its own accord (a repetition
    // no bad sum caused), which this count is not about. One slow answer of
    // the empty corrector's flash teaches the line a pace that the next
    // answer of the same bytes beats: it is dropped as a duplicate and its
    // request asked again at the time-out. Such a run is seen on the wire
    // and run again: every repetition sends its request again but the one
    // that stops the read (which stops instead), so the read's repetitions
    // are the requests sent again and, where the read stopped, one more;
    // more of them than answers with a bad sum is the machine's own.
    for (int attempt = 0;; ++attempt) {
      MakeFolder();
      platform::TIniFile(platform::JoinPath(folder, "K47Reestr.ini")).WriteInteger("DeviceInfo", "AutoRead", 1);
      ConnectEmpty();
      // Requests sent again within a read (right behind themselves: a bad
      // sum, a time-out; or after later ones: the read going back to where
      // the line showed it behind), and the answers the line sent with a
      // bad sum.
      size_t repetitions = 0;
      size_t badAnswers = 0;
      for (int bad : c.badSums) {
        Slave().InjectFault(sim::Fault::BadSum(bad));
        const size_t before = Slave().Log().size();
        ASSERT_TRUE(RunRead(60000));
        const std::vector<sim::LogEntry> log = Slave().Log();
        std::set<sim::Bytes> seen;
        for (size_t i = before; i < log.size(); ++i) {
          if (log[i].direction == sim::LogEntry::kFromMaster && !seen.insert(log[i].bytes).second) ++repetitions;
          if (log[i].direction == sim::LogEntry::kToMaster && !SumHolds(log[i].bytes)) ++badAnswers;
        }
        if (callbacks.calls == std::vector<std::pair<int, int>>{{1, 1}}) ++repetitions;
      }
      if (repetitions > badAnswers && attempt < 4) {
        std::printf("%zu repetitions for %zu bad sums: the machine's own repetition, run again\n", repetitions,
                    badAnswers);
        continue;
      }
      // The count is the bad sums': every one injected reached the read.
      EXPECT_EQ(badAnswers, size_t(injected));
      EXPECT_EQ(callbacks.calls, c.last);
      EXPECT_EQ(link.Busy, 0);
      if (c.last[0].first == 1) {
        EXPECT_EQ(Status(), "Break_Read");
        EXPECT_EQ(Reestr("AutoRead"), "0");
        ASSERT_TRUE(testsupport::PastLibrarySteps());
        EXPECT_EQ(callbacks.calls.size(), 1u);
      } else {
        EXPECT_EQ(Reestr("AutoRead"), "1");
      }
      break;
    }
  }
}

// An answer of another length than asked is a failed try: counted, asked
// again, and nothing is copied from it.
TEST_F(Reader, AnswersOfAnotherLengthAreAskedAgain) {
  // No time-out is at stake: an answer time no stall of the simulator
  // outlasts, so only the answer of another length makes a second ask.
  SetStatusTag(&status, 20000);
  for (int length : {20, 79, 81, 200}) {
    SCOPED_TRACE(length);
    MakeFolder();
    auto m = std::make_shared<sim::K470701CorrectorModel>(201);
    m->SetPassport(9, 2, "Firm", "Addr", "B", "U", "M");
    Connect(m);
    Slave().InjectFault(sim::Fault::OverLong(length).ForCode(0x31));
    ASSERT_TRUE(RunRead());
    EXPECT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(Reestr("SerialSensorPressure"), "9");
    EXPECT_EQ(Reestr("NameFirm"), "Firm");
    // Asked again, once.
    const auto reads = FlashReads(Slave());
    EXPECT_EQ(std::count(reads.begin(), reads.end(), 436u), 2);
  }
}

// A break in the middle of a ring: no callback, tables closed, the link
// free, automatic reads off, and an answer still on its way not stored.
TEST_F(Reader, BreakMidRingStoresNothingMore) {
  platform::TIniFile(platform::JoinPath(folder, "K47Reestr.ini")).WriteInteger("DeviceInfo", "AutoRead", 1);
  platform::TIniFile(platform::JoinPath(folder, "K47Reestr.ini")).WriteString("DeviceInfo", "UserDateRead",
                                                                             "01.01.26 08:00:00");
  auto m = std::make_shared<sim::K470701CorrectorModel>(201);
  Fill(*m, Ring0701::Day, 300);
  Connect(m);
  callbacks.calls.clear();
  link.Busy = 1;
  read(folder.c_str(), &catalogue, &status, &link, callbacks.DonePair(), callbacks.ErrorPair());
  ASSERT_TRUE(testsupport::WaitUntil([&] { return FlashReads(Slave()).size() >= 40; }, 30000));
  Slave().InjectFault(sim::Fault::Delay(150));
  breakRead();
  EXPECT_EQ(link.Busy, 0);
  EXPECT_EQ(Status(), "Break_Read");
  auto* form = *static_cast<TFReadBaza**>(testsupport::EntryPoint(LibFolder(), "arcpull_0701", entry::FReadBaza));
  ASSERT_NE(form, nullptr);
  for (TTable0701 t : ArchiveTables0701::kTables) EXPECT_FALSE(form->Tables[t].GetActive());
  const size_t stored = Rows(TTable0701::Day).size();
  EXPECT_GT(stored, 0u);
  EXPECT_LT(stored, 301u);
  // The answer delayed past the break has come back and the port has
  // offered it; nothing of the read runs on.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return linktest::LineSettled(link, *pty); }, 30000));
  ASSERT_TRUE(testsupport::PastLibrarySteps());
  EXPECT_TRUE(callbacks.calls.empty());
  EXPECT_TRUE(testsupport::DialogRecorder::Instance().Requests().empty());  // the operator's own break
  EXPECT_EQ(Rows(TTable0701::Day).size(), stored);
  EXPECT_EQ(Reestr("AutoRead"), "0");
  // A broken read is no read: the device keeps the date of its last whole one.
  EXPECT_EQ(Reestr("UserDateRead"), "01.01.26 08:00:00");
  // The next read goes on after the last row stored, and ends whole.
  ASSERT_TRUE(RunRead(60000));
  EXPECT_EQ(Markers(TTable0701::Day), Range(0, 300));
  EXPECT_NE(Reestr("UserDateRead"), "01.01.26 08:00:00");
}

// The viewer holding the tables: the read does not start, the caller hears
// error 1 and the link is free; only the Current table is created.
TEST_F(Reader, OpenViewerRefusesTheRead) {
  ConnectEmpty();
  view(folder.c_str(), &catalogue, &status);
  status.setText("before");
  ASSERT_TRUE(RunRead(2000));
  EXPECT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{1, 1}}));
  EXPECT_EQ(link.Busy, 0);
  // Said, as every refused read is: why in the status line, and a box that
  // names the corrector.
  const std::string why = "the viewer has the device's tables open: close it and update again";
  EXPECT_EQ(Status(), why);
  ASSERT_TRUE(testsupport::WaitUntil([] { return !testsupport::DialogRecorder::Instance().Requests().empty(); }));
  EXPECT_EQ(testsupport::DialogRecorder::Instance().Texts(),
            std::vector<std::string>{"The update failed: № 1234\n" + why});
  EXPECT_EQ(TableFilesIn(folder, "Current"), TTableFiles::Both);
  EXPECT_EQ(TableFilesIn(folder, "Day"), TTableFiles::None);
  EXPECT_TRUE(Slave().Frames(sim::LogEntry::kFromMaster).empty());
  auto* viewer = *static_cast<QWidget**>(testsupport::EntryPoint(LibFolder(), "arcpull_0701", entry::FViewBaza));
  ASSERT_NE(viewer, nullptr);
  viewer->close();
  ASSERT_TRUE(RunRead());
  EXPECT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{0, 0}}));
}

// A table that cannot be opened is named in the status and the read ends
// with error 1 after storing what the other tables take; a stray Day.bak
// is no Day table.
TEST_F(Reader, BrokenTableIsNamedAndTheOthersAreFilled) {
  testsupport::WriteFileBytes(platform::JoinPath(folder, "Event.VQD"), "not a table");
  testsupport::WriteFileBytes(platform::JoinPath(folder, "Day.bak"), "stray");
  auto m = std::make_shared<sim::K470701CorrectorModel>(201);
  Fill(*m, Ring0701::Day, 2);
  Fill(*m, Ring0701::Event, 2);
  Connect(m);
  ASSERT_TRUE(RunRead());
  EXPECT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{1, 1}}));
  EXPECT_EQ(Status(), "Cannot open table (the file or its folder does not exist): " + platform::JoinPath(folder, "Event.VQB"));
  EXPECT_EQ(Markers(TTable0701::Day), Range(0, 2));
  EXPECT_EQ(testsupport::ReadFileBytes(platform::JoinPath(folder, "Event.VQD")), "not a table");
  EXPECT_EQ(link.Busy, 0);
}

// A table that exists and cannot be read (no permission, through the shim
// as the tests run as root) is said once, in the read's box and status,
// with the file and why; it is neither created again nor written, and the
// other tables take their rows.
TEST_F(Reader, AnUnreadableTableIsSaidOnceWithTheFileAndWhy) {
  auto m = std::make_shared<sim::K470701CorrectorModel>(201);
  Fill(*m, Ring0701::Day, 2);
  Fill(*m, Ring0701::Hour, 2);
  Connect(m);
  const std::string hour = platform::JoinPath(folder, "Houre.VQD");
  ASSERT_TRUE(RunRead());  // the tables are made and filled
  const std::string description = testsupport::ReadFileBytes(hour);
  const std::string rows = testsupport::ReadFileBytes(platform::JoinPath(folder, "Houre.VQB"));
  Fill(*m, Ring0701::Day, 3);
  Fill(*m, Ring0701::Hour, 3);
  Connect(m);
  testsupport::DialogRecorder::Instance().Clear();
  {
    faultshim::TArmed unreadable("open", 1, EACCES, hour, true);
    ASSERT_TRUE(RunRead());
  }
  EXPECT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{1, 1}}));
  const std::string said = "Cannot open table (permission denied): " + hour;
  EXPECT_EQ(Status(), said);
  const std::vector<std::string> boxes = testsupport::DialogRecorder::Instance().Texts();
  ASSERT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes);
  EXPECT_NE(boxes[0].find(said), std::string::npos) << boxes[0];
  EXPECT_EQ(testsupport::ReadFileBytes(hour), description);
  EXPECT_EQ(testsupport::ReadFileBytes(platform::JoinPath(folder, "Houre.VQB")), rows);
  EXPECT_EQ(Markers(TTable0701::Day), Range(0, 3));
}

// The end of a read moves the automatic read on (or leaves it), and hangs
// the line up before the caller hears of it.
TEST_F(Reader, FinishMovesTheAutomaticReadAndHangsUpFirst) {
  struct Case {
    const char* name;
    const char* autoRead;  // null: key missing
    int interval, hour;
    const char* next;
    uint32_t expected;  // 0: NextAutoReadTime untouched
  } cases[] = {
      {"every hour", "1", 0, 0, "0", arcpull::MinuteCount(2026, 5, 6, 11, 15)},
      {"planned ahead", "1", 2, 0, "900000000", 900000000u + 7200},
      {"daily at three", "1", 1, 3, "0", arcpull::MinuteCount(2026, 5, 7, 3, 15)},
      {"not a number", "1", 1, 0, "soon", arcpull::MinuteCount(2026, 5, 6, 11, 15)},
      {"automatic reads off", nullptr, 1, 0, "123", 0},
  };
  testsupport::FixedNow now(QDateTime(QDate(2026, 5, 6), QTime(10, 15, 40)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeFolder();
    platform::TIniFile ini(platform::JoinPath(folder, "K47Reestr.ini"));
    if (c.autoRead) ini.WriteString("DeviceInfo", "AutoRead", c.autoRead);
    ini.WriteInteger("DeviceInfo", "IntervalAutoread", c.interval);
    ini.WriteInteger("DeviceInfo", "AutoReadTime", c.hour);
    ini.WriteString("DeviceInfo", "NextAutoReadTime", c.next);
    ConnectEmpty();
    ASSERT_TRUE(RunRead());
    EXPECT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(Reestr("NextAutoReadTime"), c.expected ? std::to_string(c.expected) : c.next);
    EXPECT_EQ(Reestr("UserDateRead"), "06.05.26 10:15:40");
  }
}

// A registry file the read cannot write (a full or failing disk) ends it
// as failed, naming the file, and keeps the file's earlier bytes.
TEST_F(Reader, ARegistryFileThatCannotBeWrittenFailsTheRead) {
  for (const char* op : {"rename", "fsync"}) {
    SCOPED_TRACE(op);
    MakeFolder();
    const std::string file = platform::JoinPath(folder, "K47Reestr.ini");
    platform::TIniFile(file).WriteString("DeviceInfo", "AutoRead", "1");
    const std::string before = testsupport::ReadFileBytes(file);
    ConnectEmpty();
    {
      faultshim::TArmed armed(op, 1, ENOSPC, "K47Reestr.ini", true);
      ASSERT_TRUE(RunRead());
      ASSERT_GE(armed.Calls(), 1);
    }
    EXPECT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{1, 1}}));
    // The file and why, the reason before the path.
    EXPECT_EQ(Status(), "Cannot write the registry file (the disk is full): " + file);
    EXPECT_EQ(testsupport::ReadFileBytes(file), before);
  }
}

// Each step of the passport and the corrections writes its keys in one
// write; a step whose write fails ends the read as failed, naming the file
// and why, and no registry write follows it: the read date does not claim
// the failed read.
TEST_F(Reader, APassportOrCorrectionsStepThatCannotBeWrittenFailsTheRead) {
  // The sensor's serial, the firm's name, its address, the names, the corrections.
  for (int n : {1, 2, 3, 4, 5}) {
    SCOPED_TRACE(n);
    MakeFolder();
    const std::string file = platform::JoinPath(folder, "K47Reestr.ini");
    ConnectEmpty();
    {
      faultshim::TArmed armed("rename", n, EIO, "K47Reestr.ini");
      ASSERT_TRUE(RunRead());
      ASSERT_GE(armed.Calls(), n);
    }
    EXPECT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(Status(), "Cannot write the registry file (input/output error): " + file);
    EXPECT_FALSE(platform::TIniFile(file).ValueExists("DeviceInfo", "UserDateRead"));
  }
}

// A corrector of serial `serial` with a passport naming it and five hours,
// six days, three edits and four events; `mark` is laid over each record's
// bytes after its time (and over the system record), so another corrector
// of the same type and address gives records of its own.
std::shared_ptr<sim::K470701CorrectorModel> Numbered(uint32_t serial, uint8_t mark) {
  auto m = std::make_shared<sim::K470701CorrectorModel>(201);
  m->SerialDevice = serial;
  m->HeaderTime = 700000000;
  m->SetPassport(serial, 80, "Firm of corrector " + std::to_string(serial), "Street", "Boss", "User", "Meter");
  sim::Bytes system(240);
  for (size_t i = 0; i < system.size(); ++i) system[i] = uint8_t(i * 3 + 1) ^ mark;
  m->SetSystem(system);
  std::lock_guard<std::recursive_mutex> lock(m->Mutex);
  for (auto [ring, counter] : {std::pair{Ring0701::Hour, 4u}, std::pair{Ring0701::Day, 5u},
                               std::pair{Ring0701::Edit, 2u}, std::pair{Ring0701::Event, 3u}})
    m->FillRing(ring, counter, [&m, ring, mark](uint32_t n) {
      sim::Bytes r = m->MadeUpRecord(ring, n);
      for (size_t i = 4; i < r.size(); ++i) r[i] ^= mark;
      return r;
    });
  return m;
}

// The line goes silent in the middle of a read and comes back. With another
// corrector of the same type and address on it (an optical head moved on,
// a call that landed elsewhere), the read fails naming both serial numbers
// and keeps nothing the other answered: no row, no Current row made of
// both, no read date; what the first answered before the silence stays.
// With the same corrector back, the read completes with every record once.
TEST_F(Reader, AfterASilenceTheCorrectorOnTheLineIsKnownAgain) {
  struct Case {
    const char* name;
    int after;  // requests answered before the silence
  } cases[] = {
      {"in the passport", 2},      // the firm's name
      {"in the current data", 7},  // the second of its three parts
      {"in the hour ring", 12},    // hour record 2
      {"in the day ring", 17},     // day record 2
  };
  const std::pair<TTable0701, Ring0701> rings[] = {{TTable0701::Houre, Ring0701::Hour},
                                                   {TTable0701::Day, Ring0701::Day},
                                                   {TTable0701::Edit, Ring0701::Edit},
                                                   {TTable0701::Event, Ring0701::Event}};
  for (const Case& c : cases) {
    for (const bool swapped : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (swapped ? ", another corrector" : ", the same corrector"));
      MakeFolder("1001");
      Connect(Numbered(1001, 0));
      const auto first = model;
      const auto other = Numbered(2002, 0xA5);
      // At a step of the read, however often a loaded machine asked a
      // request before it (a resend, the recheck's question after it).
      Slave().InjectFault(swapped ? sim::Fault::SilenceThen(other, 2).AfterSteps(c.after)
                                  : sim::Fault::Drop(2).AfterSteps(c.after));
      ASSERT_TRUE(RunRead(60000));
      // Whatever a table holds is the first corrector's, each record once.
      for (auto [table, ring] : rings) {
        SCOPED_TRACE(ArchiveTables0701::TableName(table));
        const auto rows = Rows(table);
        std::vector<uint32_t> markers;
        for (const Row& r : rows) {
          markers.push_back(r.Marker);
          std::lock_guard<std::recursive_mutex> lock(first->Mutex);
          const sim::Ring0701Place p = first->Place(ring);
          EXPECT_EQ(r.Record, first->Flash.Read(p.Start + (r.Marker % p.Capacity) * p.Size, p.Size))
              << "record " << r.Marker;
        }
        // From the ring's first record on, with no gap: none lost, none twice.
        std::vector<uint32_t> from0;
        for (uint32_t n = 0; n < markers.size(); ++n) from0.push_back(n);
        EXPECT_EQ(markers, swapped ? from0 : Range(0, first->Counter(ring)));
      }
      const auto current = Rows(TTable0701::Current);
      for (const Row& r : current) EXPECT_EQ(r.Record, sim::Bytes(first->Ram.begin() + 0x200, first->Ram.begin() + 0x2F0));
      EXPECT_NE(Reestr("NameFirm"), "Firm of corrector 2002");
      EXPECT_EQ(link.Busy, 0);
      if (swapped) {
        EXPECT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{1, 1}}));
        EXPECT_EQ(Status(), "Another device answered: № 2002 (1001)");
        EXPECT_EQ(Reestr("UserDateRead"), "<none>");
        EXPECT_EQ(Reestr("SerialSensorPressure"), "1001");
      } else {
        EXPECT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{0, 0}}));
        EXPECT_EQ(Status(), "OK");
        EXPECT_EQ(current.size(), 1u);
        EXPECT_EQ(Reestr("NameFirm"), "Firm of corrector 1001");
      }
    }
  }
}

// The read date names the last read that ended whole. A corrector that
// stops answering in the middle of the hour ring (the read ends at its
// 120th repetition, the failure said in a box) and a table that fails both
// end the read as failed with what they stored kept, and the date stays the
// earlier whole read's. Once the line answers again and the table is
// mended, the next read ends whole and dates the device.
TEST_F(Reader, OnlyAReadThatEndsWholeDatesTheDevice) {
  struct Case {
    const char* name;
    bool silent;       // else a table that cannot be opened
    const char* said;  // the status line at the failed end
  } cases[] = {
      {"corrector silent mid ring", true, "Break_Read"},
      {"table that failed", false, nullptr},
  };
  testsupport::FixedNow now(QDateTime(QDate(2026, 3, 4), QTime(14, 37, 52)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each silent request waits 50 ms (1000 ms scaled); where no silence is
    // at stake, an answer time no stall of a loaded machine outlasts.
    SetStatusTag(&status, c.silent ? 1000 : 20000);
    testsupport::DialogRecorder::Instance().Clear();
    MakeFolder("1001");
    const std::string event = platform::JoinPath(folder, "Event.VQD");
    platform::TIniFile(platform::JoinPath(folder, "K47Reestr.ini")).WriteString("DeviceInfo", "UserDateRead",
                                                                               "01.01.26 08:00:00");
    if (!c.silent) testsupport::WriteFileBytes(event, "not a table");
    Connect(Numbered(1001, 0));
    // Identification, passport, corrections, current data and header, then
    // hour records 0 and 1; hour record 2 is never answered. The silence is
    // bound to that request, not to a count of requests: on a loaded machine
    // an answer can come after the short time-out, and the copy sent then
    // counts as a request of its own.
    if (c.silent) {
      std::lock_guard<std::recursive_mutex> lock(model->Mutex);
      const sim::Ring0701Place hour = model->Place(Ring0701::Hour);
      const uint32_t third = hour.Start + 2 * hour.Size;
      Slave().InjectFault(sim::Fault::Drop(100000).ForCode(0x31).ForParams(
          {uint8_t(third), uint8_t(third >> 8), uint8_t(third >> 16), uint8_t(third >> 24)}));
    }
    ASSERT_TRUE(RunRead(60000));
    EXPECT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{1, 1}}));
    if (c.said) EXPECT_EQ(Status(), c.said);
    else EXPECT_EQ(Status(), "Cannot open table (the file or its folder does not exist): " + platform::JoinPath(folder, "Event.VQB"));
    ASSERT_TRUE(testsupport::WaitUntil([] { return !testsupport::DialogRecorder::Instance().Requests().empty(); }));
    EXPECT_EQ(Reestr("UserDateRead"), "01.01.26 08:00:00");
    // What the read stored stays: the current data, the hours it got.
    EXPECT_EQ(Rows(TTable0701::Current).size(), 1u);
    EXPECT_EQ(Markers(TTable0701::Houre), c.silent ? Range(0, 1) : Range(0, 4));
    EXPECT_EQ(link.Busy, 0);

    Slave().ClearFaults();
    SetStatusTag(&status, 20000);
    if (!c.silent)  // the broken table goes, and the next read makes it anew
      for (const auto& f : std::filesystem::directory_iterator(folder))
        if (f.path().stem() == "Event") std::filesystem::remove(f.path());
    ASSERT_TRUE(RunRead(60000));
    EXPECT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{0, 0}})) << Status();
    EXPECT_EQ(Reestr("UserDateRead"), "04.03.26 14:37:52");
    EXPECT_EQ(Markers(TTable0701::Houre), Range(0, 4));
  }
}

TEST_F(Reader, HangUpGoesOutBeforeTheDoneCallback) {
  testsupport::ScaledTime real(1.0);
  ConnectEmpty();
  struct Seen {
    sim::FrameSlave* slave = nullptr;
    std::string noise;
    bool called = false;
  } seen;
  seen.slave = &Slave();
  Slave().SetFrameGap(5);  // bytes that are no frame show as noise at once
  auto done = [](void* s, uint8_t) {
    auto* me = static_cast<Seen*>(s);
    me->called = true;
    // The hang-up's bytes have had 100 ms to reach the corrector.
    for (const sim::LogEntry& e : me->slave->Log())
      if (e.direction == sim::LogEntry::kNoise) me->noise.append(e.bytes.begin(), e.bytes.end());
  };
  link.Busy = 1;
  read(folder.c_str(), &catalogue, &status, &link, {done, &seen}, callbacks.ErrorPair());
  ASSERT_TRUE(testsupport::WaitUntil([&] { return seen.called; }, 20000));
  EXPECT_NE(seen.noise.find("AT+++AT\r"), std::string::npos) << seen.noise;
  EXPECT_NE(seen.noise.find("ATH\r"), std::string::npos) << seen.noise;
  EXPECT_EQ(link.Busy, 0);
  EXPECT_TRUE(link.GetDTR());
}

// The library exports its entry points and its four form pointers, makes
// its forms once, and a break before any read changes nothing.
TEST(ArcpullLibrary, ExportsAndFormsAreMadeOnce) {
  for (const TLibraryExports& lib : kLibraryExports) {
    if (std::string(lib.Library) != "arcpull_0701") continue;
    std::set<std::string> expected;
    for (const char* name : lib.Names)
      if (name) expected.insert(name);
    EXPECT_EQ(testsupport::DefinedExports(SUITE_NM, LibraryPath(LibFolder(), "arcpull_0701")), expected);
  }
  auto* view = reinterpret_cast<TViewArhiveProc>(testsupport::EntryPoint(LibFolder(), "arcpull_0701", entry::ViewArhive));
  QLabel status("unchanged");
  TLangvige catalogue;
  view("/nowhere", &catalogue, &status);
  auto** viewer = static_cast<QWidget**>(testsupport::EntryPoint(LibFolder(), "arcpull_0701", entry::FViewBaza));
  QWidget* first = *viewer;
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  view("/elsewhere", &catalogue, &status);
  EXPECT_EQ(*viewer, first);
  first->close();
  reinterpret_cast<TBreakReadArhiveProc>(testsupport::EntryPoint(LibFolder(), "arcpull_0701", entry::BreakReadArhive))();
  EXPECT_EQ(status.text().toStdString(), "unchanged");
}

}  // namespace
}  // namespace arcpulltest
