// The viewer window over module folders written by the fixture writer: the
// entry point and its exports, the window's show steps and the pages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "basebrowse/ArchiveValueTexts.h"
#include "basebrowse/ExportStringGrid.h"
#include "basebrowse/TFViewBaza0B01.h"
#include "components/StringGrid.h"
#include "fixtures/ArchiveWriter0B01.h"
#include "fixtures/RegistryWriters.h"
#include "platform/LibraryLoader.h"
#include "registry/LangText.h"
#include "registry/LibraryContracts.h"
#include "registry/R80M_DataModule.h"
#include "support/DefinedExports.h"
#include "support/FaultShim.h"
#include "support/DialogRecorder.h"
#include "support/Scopes.h"
#include "support/TempDir.h"

namespace {

using k47v4::LogKind;
using TTable = ArchiveTables0B01::TTable0B01;
using fixtures::Row;

constexpr uint32_t kSerial = 40123;
// 1 March 2005 00:00 in seconds since 2000.
constexpr uint32_t kMarch2005 = (5u * 365u + 2u + 31u + 28u) * 86400u;

std::string LibFolder() {
  const char* dir = std::getenv("SUITE_LIB_DIR");
  return dir && *dir ? dir : BASEBROWSE_TEST_LIB_DIR;
}

std::string Cell(TStringGrid* g, int col, int row) { return g->Cells(col, row).toStdString(); }

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::DialogRecorder::Instance().Clear();
    SetLangTextLanguage(0);
  }

  // A module folder with its registry file; `type` is the module kind.
  std::string Folder(const std::string& name, int type = 1) {
    const std::string folder = dir_.Path() + "/" + name;
    fixtures::WriteIni(folder + "/ModuleReestr.ini", "Module",
                       {{"ModuleType", std::to_string(type)}, {"ModuleNumber", "0"}});
    fixtures::WriteIni(folder + "/ModuleReestr.ini", "DeviceInfo",
                       {{"SerialDevice", std::to_string(kSerial)}});
    return folder;
  }
  std::unique_ptr<TR80M_DataModule> Module(const std::string& folder, int period = 0) {
    return std::make_unique<TR80M_DataModule>(dir_.Path(), folder, LibFolder(), nullptr, period);
  }
  // A form of this test's own over the module, shown as the entry point shows it.
  std::unique_ptr<TFViewBaza0B01> Show(TR80M_DataModule& module) {
    auto form = std::make_unique<TFViewBaza0B01>();
    form->Module = &module;
    form->FormShow();
    return form;
  }
  static void Write(const std::string& folder, TTable table, const std::vector<Row>& rows) {
    ASSERT_TRUE(fixtures::AppendRows(folder, kSerial, table, rows));
  }
  static Row HourRow(uint32_t number, uint32_t date, uint32_t vk, uint16_t status = 0xAA00,
                     uint32_t temperatureCode = 4315 + 800) {
    STEMPHoureInFlash_K47v4xx r = fixtures::HourRecord(date, vk);
    r.Module[0].CRC = status;
    r.Module[0].PT = k47v4::PackPT(3500u, temperatureCode);
    return ArchiveTables0B01::BuildLogRow(LogKind::Hour, number, reinterpret_cast<uint8_t*>(&r), 0);
  }
  static Row CurrentRow(uint32_t pc, int contractHour) {
    SCurrentData block{};
    reinterpret_cast<uint8_t*>(&block)[k47v4::cd::ContractHour] = uint8_t(contractHour);
    return ArchiveTables0B01::BuildCurrentRow(pc, block);
  }
  // Refills one page for a period, as a confirmed period does.
  static void Refill(TFViewBaza0B01& f, TFViewBaza0B01::TPage page, uint32_t begin, uint32_t end) {
    f.Periods[page].BeginSeconds = begin;
    f.Periods[page].EndSeconds = end;
    f.OpenTables();
    f.FindPeriodRecords();
    f.FillAllPages();
    f.CloseTables();
  }

  testsupport::TempDir dir_;
};

// ---------------------------------------------------------------------------
// The library.

TEST_F(ViewerTest, LibraryExportsItsEntryPointAndWindowVariables) {
  for (const TLibraryExports& lib : kLibraryExports) {
    if (std::string(lib.Library) != "basebrowse0B01") continue;
    std::set<std::string> expected;
    for (const char* name : lib.Names)
      if (name) expected.insert(name);
    EXPECT_EQ(testsupport::DefinedExports(SUITE_NM, LibraryPath(LibFolder(), lib.Library)), expected);
  }
}

TEST_F(ViewerTest, EachCallReplacesTheWindowWithOneForTheNewModule) {
  platform::TLibHandle lib = platform::LoadLibrary(LibraryPath(LibFolder(), "basebrowse0B01"));
  ASSERT_NE(lib, nullptr);
  auto view = reinterpret_cast<TViewBazaProc>(platform::GetProcAddress(lib, entry::ViewBaza));
  auto** shown = static_cast<TFViewBaza0B01**>(platform::GetProcAddress(lib, entry::FViewBaza0B01));
  ASSERT_NE(view, nullptr);
  ASSERT_NE(shown, nullptr);

  const std::string empty = Folder("empty");
  const std::string filled = Folder("filled", 0);
  Write(filled, TTable::Current, {CurrentRow(kMarch2005, 9)});
  Write(filled, TTable::Hour, {HourRow(1, kMarch2005 + 3600, 1000), HourRow(2, kMarch2005 + 7200, 1012)});
  auto first = Module(empty);
  auto second = Module(filled);
  second->Language = 1;
  view(first.get(), {}, {});
  ASSERT_NE(*shown, nullptr);
  view(second.get(), {}, {});
  ASSERT_NE(*shown, nullptr);
  TFViewBaza0B01& w = **shown;
  EXPECT_EQ(w.Module, second.get());
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.windowTitle().toStdString(), "№40123  исп.  P");
  EXPECT_EQ(w.PageControl1->currentIndex(), int(TFViewBaza0B01::pgError));
  EXPECT_EQ(w.PageControl1->tabText(1).toStdString(), "Часовой ");
  // The tables were opened twice while showing and are closed again; the
  // page holds both hours once.
  EXPECT_FALSE(w.VQHour.GetActive());
  EXPECT_EQ(w.GridHour->RowCount(), 4);
  // The library writes with its own decimal separator (a comma by default).
  EXPECT_EQ(Cell(w.GridHour, 1, 3), "101,2 (1,2) ");
  EXPECT_EQ(w.ContractHour, 9);
  int viewers = 0;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->objectName() == "FViewBaza0B01" && top->isVisible()) ++viewers;
  EXPECT_EQ(viewers, 1);
  EXPECT_TRUE(testsupport::DialogRecorder::Instance().Requests().empty());
  (*shown)->close();
}

// ---------------------------------------------------------------------------
// Showing.

TEST_F(ViewerTest, EmptyFolderShowsTitlesOnly) {
  auto module = Module(Folder("none"));
  auto f = Show(*module);
  EXPECT_EQ(Cell(f->GridHour, 0, 0), "Date/Time");
  EXPECT_EQ(Cell(f->GridHour, 9, 0), "Status");
  EXPECT_EQ(Cell(f->GridDay, 13, 0), "Admin");
  EXPECT_EQ(Cell(f->GridError, 1, 0), "Сообщение");
  EXPECT_EQ(Cell(f->GridCurrent, 0, 0), "Date/Time PC");
  for (TStringGrid* g : {f->GridHour, f->GridDay, f->GridMonth, f->GridUser}) {
    EXPECT_EQ(g->RowCount(), 3);
    for (int c = 0; c < g->ColCount(); ++c) {
      EXPECT_EQ(Cell(g, c, 1), "");  // no totals
      EXPECT_EQ(Cell(g, c, 2), "");
    }
  }
  for (TStringGrid* g : {f->GridCurrent, f->GridError, f->GridEdit}) {
    EXPECT_EQ(g->RowCount(), 2);
    EXPECT_EQ(Cell(g, 0, 1), "");
  }
  EXPECT_EQ(f->ContractHour, 0);
  EXPECT_TRUE(testsupport::DialogRecorder::Instance().Requests().empty());
}

TEST_F(ViewerTest, CaptionByModuleType) {
  struct {
    int type, language;
    const char* caption;
  } cases[] = {{0, 0, "№40123  type  P"}, {1, 2, "№40123  викон.  T"},
               // A kind not known: no bare type word at the end.
               {2, 0, "№40123"}, {255, 1, "№40123"}};
  for (const auto& c : cases) {
    auto module = Module(Folder("t" + std::to_string(c.type), c.type));
    SetLangTextLanguage(c.language);
    auto f = Show(*module);
    EXPECT_EQ(f->windowTitle().toStdString(), c.caption);
  }
}

TEST_F(ViewerTest, PeriodTextsCarryTheContractHour) {
  testsupport::FixedNow now(QDateTime(QDate(2005, 3, 15), QTime(12, 0)));
  const std::string withHour = Folder("hour7");
  Write(withHour, TTable::Current, {CurrentRow(kMarch2005, 3), CurrentRow(kMarch2005 + 60, 7)});
  auto m7 = Module(withHour);
  auto f7 = Show(*m7);
  EXPECT_EQ(f7->ContractHour, 7);  // from the newest Current record
  EXPECT_EQ(f7->MEHBegin->text().toStdString(), "01.01.00.07");
  EXPECT_EQ(f7->MEEditLast->text().toStdString(), "01.01.99.07");
  EXPECT_EQ(f7->DateTimePicker3->date(), QDate(2005, 3, 1));
  EXPECT_EQ(f7->DateTimePicker2->date(), QDate(2005, 1, 29));

  auto m0 = Module(Folder("nohour"));
  auto f0 = Show(*m0);
  EXPECT_EQ(f0->MEHBegin->text().toStdString(), "01.01.00.00");
}

TEST_F(ViewerTest, DefaultPeriodOfEveryPage) {
  testsupport::FixedNow now(QDateTime(QDate(2005, 1, 15), QTime(12, 0)));
  struct {
    QDate today;
    int period;
    const char *begin, *end;
    QDate beginDate, endDate;
  } cases[] = {
      {QDate(2005, 1, 15), 1, "01.12.04.00", "01.01.05.00", QDate(2004, 12, 1), QDate(2005, 1, 1)},
      {QDate(2005, 12, 15), 2, "01.12.05.00", "01.01.06.00", QDate(2005, 12, 1), QDate(2006, 1, 1)},
      {QDate(2005, 12, 15), 0, "01.01.00.00", "01.01.99.00", QDate(2000, 1, 1), QDate(2099, 1, 1)},
  };
  const std::string folder = Folder("period");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.period);
    now.Set(QDateTime(c.today, QTime(12, 0)));
    auto module = Module(folder, c.period);
    auto f = Show(*module);
    for (QLineEdit* e : {f->MEHBegin, f->MEDBegin, f->MEMonthBegin, f->MEUserBegin, f->MEErrBegin, f->MEEditBegin})
      EXPECT_EQ(e->text().toStdString(), c.begin);
    for (QLineEdit* e : {f->MEHLast, f->MEDLast, f->MEMonthLast, f->MEUserLast, f->MEErrLast, f->MEEditLast})
      EXPECT_EQ(e->text().toStdString(), c.end);
    const uint32_t begin = uint32_t(QDateTime(QDate(2000, 1, 1), QTime(0, 0)).secsTo(QDateTime(c.beginDate, QTime(0, 0))));
    const uint32_t end = uint32_t(QDateTime(QDate(2000, 1, 1), QTime(0, 0)).secsTo(QDateTime(c.endDate, QTime(0, 0))));
    for (const PagePeriod& p : f->Periods) {
      EXPECT_EQ(p.BeginSeconds, begin);
      EXPECT_EQ(p.EndSeconds, end);
    }
  }
}

// ---------------------------------------------------------------------------
// Pages.

TEST_F(ViewerTest, HourIncrementsAgainstTheRecordBefore) {
  testsupport::DecimalSeparatorScope point('.');
  const std::string folder = Folder("hours");
  const uint32_t vk[] = {900, 950, 980, 990, 1000, 1012, 1030};
  std::vector<Row> rows;
  for (uint32_t i = 0; i < 7; ++i) rows.push_back(HourRow(i + 1, kMarch2005 + 3600 * (i + 1), vk[i]));
  Write(folder, TTable::Hour, rows);
  auto module = Module(folder);
  auto f = Show(*module);
  // A period from record 5: its increment is taken against record 4.
  Refill(*f, TFViewBaza0B01::pgHour, kMarch2005 + 3600 * 5, kMarch2005 + 86400);
  TStringGrid* g = f->GridHour;
  ASSERT_EQ(g->RowCount(), 4);
  EXPECT_EQ(Cell(g, 1, 2), "101.2 (1.2) ");
  EXPECT_EQ(Cell(g, 1, 3), "103.0 (1.8) ");
  EXPECT_EQ(Cell(g, 0, 1), "Summa :");
  EXPECT_EQ(Cell(g, 1, 1), "3.0");
  EXPECT_EQ(Cell(g, 3, 1), "12.0");  // Vc = 4 * Vk
  EXPECT_EQ(Cell(g, 0, 2), "01/03/05 05-06:00");
  EXPECT_EQ(Cell(g, 6, 2), "0.3500");
  EXPECT_EQ(Cell(g, 7, 2), "8.00");
  EXPECT_EQ(Cell(g, 8, 2), "1.000000");
  EXPECT_EQ(Cell(g, 7, 1), "8.00");
  EXPECT_EQ(Cell(g, 8, 1), "1.000000");
}

TEST_F(ViewerTest, FirstRecordShownOnlyWhenItIsTheDevicesFirst) {
  testsupport::DecimalSeparatorScope point('.');
  for (uint32_t firstNumber : {1u, 2u}) {
    SCOPED_TRACE(firstNumber);
    const std::string folder = Folder("first" + std::to_string(firstNumber));
    Write(folder, TTable::Hour,
          {HourRow(firstNumber, kMarch2005 + 3600, 500), HourRow(firstNumber + 1, kMarch2005 + 7200, 520)});
    auto module = Module(folder);
    auto f = Show(*module);
    TStringGrid* g = f->GridHour;
    if (firstNumber == 1) {
      ASSERT_EQ(g->RowCount(), 4);
      EXPECT_EQ(Cell(g, 1, 2), "50.0 (50.0) ");
      EXPECT_EQ(Cell(g, 1, 3), "52.0 (2.0) ");
      EXPECT_EQ(Cell(g, 1, 1), "52.0");
    } else {
      // Its readings are the start of the next increment, not a period's volume.
      ASSERT_EQ(g->RowCount(), 3);
      EXPECT_EQ(Cell(g, 1, 2), "52.0 (2.0) ");
      EXPECT_EQ(Cell(g, 1, 1), "2.0");
    }
  }
}

TEST_F(ViewerTest, StatusLettersAndTemperatureAverage) {
  testsupport::DecimalSeparatorScope point('.');
  const std::string folder = Folder("status");
  Write(folder, TTable::Hour,
        {HourRow(1, kMarch2005 + 3600, 10, 0xAA05, 4315 + 2000),
         HourRow(2, kMarch2005 + 7200, 20, 0xAA80, 0),  // no temperature
         HourRow(3, kMarch2005 + 10800, 30, 0x5505, 4315 + 2201)});
  auto module = Module(folder);
  auto f = Show(*module);
  TStringGrid* g = f->GridHour;
  ASSERT_EQ(g->RowCount(), 5);
  EXPECT_EQ(Cell(g, 9, 2), "O  P        ");
  EXPECT_EQ(Cell(g, 9, 3), std::string(14, ' ') + "H");
  EXPECT_EQ(Cell(g, 9, 4), "");
  EXPECT_EQ(Cell(g, 7, 3), "0.00");  // the reading keeps its text
  // Averaged over the two readings that carry a temperature, not over three.
  EXPECT_EQ(Cell(g, 7, 1), "21.00");

  // No reading with a temperature: no average.
  Refill(*f, TFViewBaza0B01::pgHour, kMarch2005 + 3600, kMarch2005 + 7200);
  ASSERT_EQ(g->RowCount(), 3);
  EXPECT_EQ(Cell(g, 7, 2), "0.00");
  EXPECT_EQ(Cell(g, 7, 1), "");
}

TEST_F(ViewerTest, PeriodWithoutRecordsShowsNone) {
  const std::string folder = Folder("outside");
  Write(folder, TTable::Hour, {HourRow(1, kMarch2005 + 3600, 10), HourRow(2, kMarch2005 + 7200, 20)});
  SFormatError_K47v4xx alarm{};
  alarm.DATE = kMarch2005 + 100;
  alarm.CodeError = 3;
  Write(folder, TTable::Error,
        {ArchiveTables0B01::BuildLogRow(LogKind::Error, 1, reinterpret_cast<uint8_t*>(&alarm), 0)});
  auto module = Module(folder);
  auto f = Show(*module);
  ASSERT_EQ(f->GridHour->RowCount(), 4);
  ASSERT_EQ(f->GridError->RowCount(), 2);
  const struct {
    uint32_t begin, end;
  } periods[] = {{kMarch2005 + 86400, kMarch2005 + 2 * 86400},  // after the data
                 {0, kMarch2005 - 86400}};                      // before it
  for (const auto& p : periods) {
    for (int page = 0; page < TFViewBaza0B01::kPageCount; ++page)
      f->Periods[size_t(page)] = PagePeriod{p.begin, p.end, {}, {}};
    f->OpenTables();
    f->FindPeriodRecords();
    f->FillAllPages();
    f->CloseTables();
    EXPECT_EQ(f->GridHour->RowCount(), 3);
    EXPECT_EQ(Cell(f->GridHour, 1, 2), "");
    EXPECT_EQ(Cell(f->GridHour, 1, 1), "");
    EXPECT_EQ(f->GridError->RowCount(), 2);
    EXPECT_EQ(Cell(f->GridError, 1, 1), "");
  }
}

TEST_F(ViewerTest, DayPageDurationsAndEditCounts) {
  testsupport::DecimalSeparatorScope point('.');
  const std::string folder = Folder("days");
  std::vector<Row> rows;
  for (uint32_t i = 0; i < 3; ++i) {
    STEMPDayInFlash_K47v4xx d = fixtures::DayRecord(kMarch2005 + 86400 * (i + 1), 1000 + 100 * i);
    d.Module[0].Perror = 3661;
    d.Module[0].Qmin = 60 * i;
    d.Module[0].Operator = uint8_t(i);
    d.Module[0].Admin = uint8_t(-1);
    rows.push_back(ArchiveTables0B01::BuildLogRow(LogKind::Day, i + 1, reinterpret_cast<uint8_t*>(&d), 0));
  }
  Write(folder, TTable::Day, rows);
  auto module = Module(folder);
  auto f = Show(*module);
  TStringGrid* g = f->GridDay;
  ASSERT_EQ(g->RowCount(), 5);
  EXPECT_EQ(Cell(g, 0, 2), "01-02/03/05 00:00");
  EXPECT_EQ(Cell(g, 1, 3), "110.0 (10.0) ");
  EXPECT_EQ(Cell(g, 8, 2), "1:01:01");
  EXPECT_EQ(Cell(g, 13, 2), "-1");
  EXPECT_EQ(Cell(g, 8, 1), "3:03:03");
  EXPECT_EQ(Cell(g, 11, 1), "0:03:00");
  EXPECT_EQ(Cell(g, 12, 1), "3");
  EXPECT_EQ(Cell(g, 13, 1), "-3");
  EXPECT_EQ(Cell(g, 1, 1), "120.0");
}

// Day tables as operators' tables are: a clock reset that logged five days
// of 2000 inside the period, a zero-filled tail and zeros between two days
// (written through the table and left on disk by a power loss), counters
// past 2^31 tenths. The page shows every record of the period once, none
// that no device wrote (they are left out, not marked), and totals that
// are the sums of its rows.
TEST_F(ViewerTest, DayPageOverTablesWhoseDatesDoNotRise) {
  testsupport::DecimalSeparatorScope point('.');
  auto day = [](uint32_t number, uint32_t date, uint32_t vk) {
    STEMPDayInFlash_K47v4xx d = fixtures::DayRecord(date, vk);
    return ArchiveTables0B01::BuildLogRow(LogKind::Day, number, reinterpret_cast<uint8_t*>(&d), 0);
  };
  const Row zero(ArchiveTables0B01::RecordSize(TTable::Day), 0);
  auto at = [](uint32_t d) { return kMarch2005 + d * 86400; };
  struct TCase {
    const char* name;
    std::vector<Row> rows;
    size_t zerosOnDisk;
    int shown;       // rows of the period
    int64_t tenths;  // their Vk total
    int whole;       // rows of the whole archive
  };
  std::vector<TCase> cases;
  {
    TCase c{"reset clock", {}, 0, 24, 2400, 25};
    uint32_t n = 0;
    for (uint32_t d = 1; d <= 10; ++d, ++n) c.rows.push_back(day(n + 1, at(d), 1000 + 100 * n));
    for (uint32_t d = 2; d <= 6; ++d, ++n) c.rows.push_back(day(n + 1, d * 86400 + 9 * 3600, 1000 + 100 * n));
    for (uint32_t d = 11; d <= 20; ++d, ++n) c.rows.push_back(day(n + 1, at(d), 1000 + 100 * n));
    cases.push_back(c);
  }
  {
    TCase c{"zeros between days and behind them", {}, 5, 19, 1900, 20};
    for (uint32_t d = 1; d <= 20; ++d) {
      c.rows.push_back(day(d, at(d), 1000 + 100 * d));
      if (d == 10) c.rows.insert(c.rows.end(), 3, zero);
    }
    c.rows.insert(c.rows.end(), 78, zero);
    cases.push_back(c);
  }
  {
    TCase c{"counters past 2^31", {}, 0, 5, 500, 6};
    for (uint32_t d = 1; d <= 6; ++d) c.rows.push_back(day(d, at(d), 0x80000000u - 250 + 100 * d));
    cases.push_back(c);
  }
  int k = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = Folder("shape" + std::to_string(++k));
    Write(folder, TTable::Day, c.rows);
    if (c.zerosOnDisk) { ASSERT_TRUE(fixtures::AppendZeroFill(folder, kSerial, TTable::Day, c.zerosOnDisk)); }
    auto module = Module(folder);
    auto f = Show(*module);
    // The days closing from the 2nd to the 20th, against the 1st.
    Refill(*f, TFViewBaza0B01::pgDay, at(1), at(21));
    TStringGrid* g = f->GridDay;
    EXPECT_EQ(g->RowCount(), c.shown + 2);
    EXPECT_EQ(Cell(g, 1, 1), std::to_string(c.tenths / 10) + ".0");
    int64_t sum = 0;
    for (int r = 2; r < g->RowCount(); ++r) sum += f->RowValues[TFViewBaza0B01::pgDay].Columns[0][size_t(r)];
    EXPECT_EQ(sum, c.tenths);
    // The whole archive: no row for a record no device wrote.
    Refill(*f, TFViewBaza0B01::pgDay, 0, 0xFFFFFFF0u);
    EXPECT_EQ(g->RowCount(), c.whole + 2);
  }
}

// A Day or Hour file begun at a power loss: record 0 is zeros on disk, the
// device's records follow from its number 501. No record before the first
// has a time, so the first shows no row and only gives the readings the
// next counts from. Zeros between the record before a period and the
// period's first record are no readings either: the first counts from the
// record before them.
TEST_F(ViewerTest, ThePeriodsFirstRecordCountsOnlyFromARecordWithATime) {
  testsupport::DecimalSeparatorScope point('.');
  struct TShape {
    const char* name;
    uint32_t zerosAt;                // how many records precede the zeros
    uint32_t firstNumber;
    std::vector<uint32_t> vk;        // the records' Vk readings, tenths
    uint32_t begin;                  // the period's start, in periods after 1 March 2005
    int shown;                       // rows of the period
    std::vector<std::string> summa;  // Vk, Vw, Vc, Aw, Ac
    std::string firstRow;            // Vk of the first row shown
  };
  // Vk, Vw 1010 + 1031 + 2222 + 2778, Vc four times that, Aw and Ac (a tenth
  // of Vk, rounded down) 101 + 104 + 222 + 278 tenths.
  const TShape shapes[] = {
      {"file begun at a power loss", 0, 501, {1817959, 1818969, 1820000, 1822222, 1825000}, 0, 4,
       {"704.1", "704.1", "2816.4", "70.5", "70.5"}, "181896.9 (101.0) "},
      // Vk 500 + 200, Aw 50 + 20 tenths.
      {"zeros before the period's first record", 1, 1, {1000, 1500, 1700}, 1, 2,
       {"70.0", "70.0", "280.0", "7.0", "7.0"}, "150.0 (50.0) "},
  };
  struct TPage {
    TFViewBaza0B01::TPage page;
    TTable table;
    uint32_t length;
  };
  const TPage pages[] = {{TFViewBaza0B01::pgDay, TTable::Day, 86400}, {TFViewBaza0B01::pgHour, TTable::Hour, 3600}};
  int k = 0;
  for (const TShape& s : shapes)
    for (const TPage& p : pages) {
      SCOPED_TRACE(std::string(s.name) + (p.page == TFViewBaza0B01::pgDay ? ", Day page" : ", Hour page"));
      const std::string folder = Folder("first" + std::to_string(++k));
      std::vector<Row> rows;
      for (uint32_t i = 0; i < s.vk.size(); ++i) {
        const uint32_t number = s.firstNumber + i, date = kMarch2005 + p.length * (i + 1);
        if (p.page == TFViewBaza0B01::pgHour) {
          rows.push_back(HourRow(number, date, s.vk[i]));
        } else {
          STEMPDayInFlash_K47v4xx d = fixtures::DayRecord(date, s.vk[i]);
          rows.push_back(ArchiveTables0B01::BuildLogRow(LogKind::Day, number, reinterpret_cast<uint8_t*>(&d), 0));
        }
      }
      Write(folder, p.table, std::vector<Row>(rows.begin(), rows.begin() + s.zerosAt));
      ASSERT_TRUE(fixtures::AppendZeroFill(folder, kSerial, p.table, s.zerosAt == 0 ? 1 : 2));
      Write(folder, p.table, std::vector<Row>(rows.begin() + s.zerosAt, rows.end()));
      auto module = Module(folder);
      auto f = Show(*module);
      Refill(*f, p.page, kMarch2005 + s.begin * p.length, kMarch2005 + 20 * p.length);
      TStringGrid* g = p.page == TFViewBaza0B01::pgDay ? f->GridDay : f->GridHour;
      ASSERT_EQ(g->RowCount(), s.shown + 2);
      for (int c = 0; c < 5; ++c) EXPECT_EQ(Cell(g, 1 + c, 1), s.summa[size_t(c)]) << c;
      EXPECT_EQ(Cell(g, 1, 2), s.firstRow);
      int64_t sum = 0;
      for (int r = 2; r < g->RowCount(); ++r) sum += f->RowValues[p.page].Columns[0][size_t(r)];
      EXPECT_EQ(std::to_string(sum / 10) + "." + std::to_string(sum % 10), s.summa[0]);
    }
}

// Zeros between two records of the Current, User, Error and Edit tables (on
// disk, as a power loss leaves them, or written through the table) are no
// record: no page shows a row for them, no total takes them.
TEST_F(ViewerTest, RecordsNoDeviceWroteShowOnNoPage) {
  testsupport::DecimalSeparatorScope point('.');
  auto dayErr = [](uint32_t number, uint32_t date, uint32_t volPmax, uint32_t timePmax) {
    STEMPDayERRORSInFlash_K47v4xx d{};
    d.Date = date;
    d.Module[0].VolPmax = volPmax;
    k47v4::SetUint24(d.Module[0].TimePmax, timePmax);
    return ArchiveTables0B01::BuildLogRow(LogKind::DayErr, number, reinterpret_cast<uint8_t*>(&d), 0);
  };
  auto alarm = [](uint32_t number, uint32_t date, uint8_t code) {
    SFormatError_K47v4xx e{};
    e.DATE = date;
    e.CodeError = code;
    e.Vw = 70;
    return ArchiveTables0B01::BuildLogRow(LogKind::Error, number, reinterpret_cast<uint8_t*>(&e), 0);
  };
  auto edit = [](uint32_t number, uint32_t date, uint8_t code) {
    SFormatEdit_K47v4xx e{};
    e.DATE = date;
    e.CodeEdit = code;
    return ArchiveTables0B01::BuildLogRow(LogKind::Edit, number, reinterpret_cast<uint8_t*>(&e), 0);
  };
  for (bool onDisk : {true, false}) {
    SCOPED_TRACE(onDisk ? "zeros on disk" : "zeros written through the table");
    const std::string folder = Folder(onDisk ? "zerosOnDisk" : "zerosWritten");
    auto between = [&](TTable table, const Row& a, const Row& b) {
      Write(folder, table, {a});
      if (onDisk)
        ASSERT_TRUE(fixtures::AppendZeroFill(folder, kSerial, table, 2));
      else
        Write(folder, table, std::vector<Row>(2, Row(ArchiveTables0B01::RecordSize(table), 0)));
      Write(folder, table, {b});
    };
    between(TTable::Current, CurrentRow(kMarch2005 + 3600, 0), CurrentRow(kMarch2005 + 7200, 0));
    between(TTable::DayErr, dayErr(1, kMarch2005 + 86400, 15, 3600), dayErr(2, kMarch2005 + 2 * 86400, 27, 60));
    between(TTable::Error, alarm(1, kMarch2005 + 60, 50), alarm(2, kMarch2005 + 120, 1));
    between(TTable::Edit, edit(1, kMarch2005 + 30, 17), edit(2, kMarch2005 + 90, 18));
    auto module = Module(folder);
    auto f = Show(*module);
    for (auto page : {TFViewBaza0B01::pgCurrent, TFViewBaza0B01::pgUser, TFViewBaza0B01::pgError,
                      TFViewBaza0B01::pgEdit})
      Refill(*f, page, kMarch2005, kMarch2005 + 10 * 86400);
    struct TCell {
      int col, row;
      const char* text;
    };
    struct TSeen {
      const char* page;
      TStringGrid* grid;
      int rows;  // titles and totals included
      std::vector<TCell> cells;
    };
    const TSeen seen[] = {
        {"Current", f->GridCurrent, 3, {{0, 1, "01.03.05 01:00"}, {0, 2, "01.03.05 02:00"}}},
        // Summa: VolPmax 1.5 + 2.7, TimePmax 1:00:00 + 0:01:00.
        {"User", f->GridUser, 4, {{0, 3, "03/03/05 00:00:00"}, {2, 1, "4.2"}, {8, 1, "1:01:00"}, {1, 1, "0.0"}}},
        {"Error", f->GridError, 3, {{0, 2, "01/03/05 00:02:00"}, {3, 2, "70"}}},
        {"Edit", f->GridEdit, 3, {{0, 2, "01/03/05 00:01:30"}}},
    };
    for (const TSeen& p : seen) {
      SCOPED_TRACE(p.page);
      EXPECT_EQ(p.grid->RowCount(), p.rows);
      for (const TCell& c : p.cells) EXPECT_EQ(Cell(p.grid, c.col, c.row), c.text);
    }
  }
}

TEST_F(ViewerTest, AlarmAndEditPages) {
  testsupport::DecimalSeparatorScope point('.');
  const std::string folder = Folder("journals");
  std::vector<Row> alarms;
  const struct {
    uint8_t code;
    uint32_t data, time;
  } records[] = {{50, 0, 3661}, {101, 25000, 3661}, {1, 0, 25000}};
  uint32_t n = 0;
  for (const auto& r : records) {
    SFormatError_K47v4xx e{};
    e.DATE = kMarch2005 + 60 * ++n;
    e.CodeError = r.code;
    e.DataError = r.data;
    e.TimeError = r.time;
    e.Vw = uint32_t(-7);
    alarms.push_back(ArchiveTables0B01::BuildLogRow(LogKind::Error, n, reinterpret_cast<uint8_t*>(&e), 0));
  }
  Write(folder, TTable::Error, alarms);
  SFormatEdit_K47v4xx edit{};
  edit.DATE = kMarch2005 + 30;
  edit.CodeEdit = 17;
  edit.DataNew = 1234;
  edit.DataOld = 1000;
  Write(folder, TTable::Edit,
        {ArchiveTables0B01::BuildLogRow(LogKind::Edit, 1, reinterpret_cast<uint8_t*>(&edit), 0)});
  auto module = Module(folder);
  auto f = Show(*module);
  TStringGrid* g = f->GridError;
  ASSERT_EQ(g->RowCount(), 4);
  EXPECT_EQ(Cell(g, 0, 1), "01/03/05 00:01:00");
  EXPECT_EQ(Cell(g, 1, 1), " Cold ( System )Restart");
  EXPECT_EQ(Cell(g, 2, 1), "");
  EXPECT_EQ(Cell(g, 3, 1), "-7");
  EXPECT_EQ(Cell(g, 4, 1), "");  // a start, not an end: no duration
  EXPECT_EQ(Cell(g, 2, 2), "2.5000, MPa");
  EXPECT_EQ(Cell(g, 4, 2), "1:01:01");
  EXPECT_EQ(Cell(g, 1, 3), " Mistake : sensor of pressure, Pw = 2.5000, MPa");
  TStringGrid* e = f->GridEdit;
  ASSERT_EQ(e->RowCount(), 2);
  EXPECT_EQ(Cell(e, 1, 1), " It Is Installed Qmin, m3/h ");
  EXPECT_EQ(Cell(e, 2, 1), "1.23");
  EXPECT_EQ(Cell(e, 3, 1), "1.00");
}

TEST_F(ViewerTest, UserPageKeepsItsTotalsRowWhenThePeriodIsEmpty) {
  testsupport::DecimalSeparatorScope point('.');
  const std::string folder = Folder("user");
  STEMPDayERRORSInFlash_K47v4xx d{};
  d.Date = kMarch2005 + 86400;
  d.Module[0].VolPmax = 15;
  k47v4::SetUint24(d.Module[0].TimePmax, 3600);
  Write(folder, TTable::DayErr,
        {ArchiveTables0B01::BuildLogRow(LogKind::DayErr, 1, reinterpret_cast<uint8_t*>(&d), 0)});
  auto module = Module(folder);
  auto f = Show(*module);
  TStringGrid* g = f->GridUser;
  ASSERT_EQ(g->RowCount(), 3);
  EXPECT_EQ(Cell(g, 2, 2), "1.5");
  EXPECT_EQ(Cell(g, 8, 2), "1:00:00");
  EXPECT_EQ(Cell(g, 2, 1), "1.5");

  Refill(*f, TFViewBaza0B01::pgUser, kMarch2005 + 10 * 86400, kMarch2005 + 11 * 86400);
  EXPECT_EQ(Cell(g, 0, 1), "Summa :");
  EXPECT_EQ(Cell(g, 1, 1), "0.0");
  EXPECT_EQ(Cell(g, 9, 1), "0:00:00");
  EXPECT_EQ(Cell(g, 0, 2), "");
}

TEST_F(ViewerTest, AnUpdateCanWriteBetweenTwoFills) {
  testsupport::DecimalSeparatorScope point('.');
  const std::string folder = Folder("growing");
  Write(folder, TTable::Hour, {HourRow(1, kMarch2005 + 3600, 10)});
  auto module = Module(folder);
  auto f = Show(*module);
  ASSERT_EQ(f->GridHour->RowCount(), 3);
  // The window holds no table open: the writer gets its lock.
  Write(folder, TTable::Hour, {HourRow(2, kMarch2005 + 7200, 25)});
  Refill(*f, TFViewBaza0B01::pgHour, 0, 0xFFFFFFF0u);
  ASSERT_EQ(f->GridHour->RowCount(), 4);
  EXPECT_EQ(Cell(f->GridHour, 1, 3), "2.5 (1.5) ");
  EXPECT_TRUE(testsupport::DialogRecorder::Instance().Requests().empty());
}

TEST_F(ViewerTest, DamagedOrShortTablesShowWhatCanBeRead) {
  const std::string folder = Folder("damaged");
  Write(folder, TTable::Hour, {HourRow(1, kMarch2005 + 3600, 10), HourRow(2, kMarch2005 + 7200, 20)});
  // A torn last record and a description that is not a table's.
  testsupport::WriteFileBytes(folder + "/Hour.VQB",
                              testsupport::ReadFileBytes(folder + "/Hour.VQB") + std::string(7, 'x'));
  testsupport::WriteFileBytes(folder + "/Edit.VQD", "not a table");
  testsupport::WriteFileBytes(folder + "/Edit.VQB", std::string(40, '\0'));
  auto module = Module(folder);
  auto f = Show(*module);
  EXPECT_EQ(f->GridHour->RowCount(), 4);  // the two whole records
  EXPECT_EQ(f->GridEdit->RowCount(), 2);
  EXPECT_EQ(Cell(f->GridEdit, 0, 1), "");
  // The damaged table is named once, not once per open of the show.
  const auto texts = testsupport::DialogRecorder::Instance().Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("Edit.VQD"), std::string::npos) << texts[0];
}

// A table that exists and cannot be read (no permission, an I/O error;
// through the shim, as the tests run as root) is said once per show, in the
// window's language, with the file and why; its page stays empty, the others
// show, and nothing is written to it.
TEST_F(ViewerTest, AnUnreadableTableIsSaidOnceInTheWindowsLanguageWithTheFileAndWhy) {
  struct Case {
    const char* op;
    int error;
    const char* said[3];
  };
  const Case cases[] = {
      {"open", EACCES,
       {"Cannot open the table's file (permission denied): ", "Невозможно открыть файл таблицы (доступ запрещён): ",
        "Неможливо відкрити файл таблиці (доступ заборонено): "}},
      {"read", EIO,
       {"Cannot open the table's file (input/output error): ",
        "Невозможно открыть файл таблицы (ошибка ввода-вывода): ",
        "Неможливо відкрити файл таблиці (помилка введення-виведення): "}},
  };
  for (const Case& c : cases) {
    for (int language = 0; language < 3; ++language) {
      SCOPED_TRACE(std::string(c.op) + " " + std::to_string(language));
      testsupport::DialogRecorder::Instance().Clear();
      const std::string folder = Folder(std::string("unreadable-") + c.op + std::to_string(language));
      Write(folder, TTable::Hour, {HourRow(1, kMarch2005 + 3600, 10), HourRow(2, kMarch2005 + 7200, 20)});
      Write(folder, TTable::Current, {CurrentRow(kMarch2005, 9)});
      const std::string hour = folder + "/Hour.VQD";
      const std::string description = testsupport::ReadFileBytes(hour);
      const std::string rows = testsupport::ReadFileBytes(folder + "/Hour.VQB");
      auto module = Module(folder);
      SetLangTextLanguage(language);
      std::unique_ptr<TFViewBaza0B01> f;
      {
        faultshim::TArmed unreadable(c.op, 1, c.error, hour, true);
        f = Show(*module);
      }
      EXPECT_EQ(f->GridHour->RowCount(), 3);
      EXPECT_EQ(Cell(f->GridHour, 1, 1), "");
      EXPECT_EQ(f->ContractHour, 9);
      EXPECT_EQ(testsupport::DialogRecorder::Instance().Texts(), std::vector<std::string>{c.said[language] + hour});
      EXPECT_EQ(testsupport::ReadFileBytes(hour), description);
      EXPECT_EQ(testsupport::ReadFileBytes(folder + "/Hour.VQB"), rows);
    }
  }
}

// A module whose ModuleReestr.ini cannot give the key of its tables (an
// empty file, none, no SerialDevice or none that is a number, a file that
// cannot be read) shows nothing of them: key 0 turns them into plausible
// wrong figures. One box names the file and why, in the window's language.
TEST_F(ViewerTest, AModuleWhoseKeyIsUnknownShowsNothingAndNamesItsFile) {
  struct Case {
    const char* name;
    std::function<void(const std::string& ini)> spoil;
    const char* said;  // the English box less the path
  };
  const char* const kNoKey =
      "The module's archives are left out, its registry file holds no serial number (SerialDevice), the key of its "
      "tables: ";
  const std::vector<Case> cases = {
      {"empty", [](const std::string& ini) { testsupport::WriteFileBytes(ini, ""); },
       "The module's archives are left out, its registry file cannot be read (the file is empty): "},
      {"without serial",
       [](const std::string& ini) {
         testsupport::WriteFileBytes(ini, "[Module]\r\nModuleType=1\r\nModuleNumber=0\r\n");
       },
       kNoKey},
      {"no number",
       [](const std::string& ini) { testsupport::WriteFileBytes(ini, "[DeviceInfo]\r\nSerialDevice=4O123\r\n"); },
       kNoKey},
      {"missing", [](const std::string& ini) { std::remove(ini.c_str()); },
       "The module's archives are left out, its registry file cannot be read (the file or its folder does not exist): "},
      {"a folder",
       [](const std::string& ini) {
         std::remove(ini.c_str());
         std::filesystem::create_directory(ini);
       },
       "The module's archives are left out, its registry file cannot be read (it is a folder, not a file): "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::DialogRecorder::Instance().Clear();
    const std::string folder = Folder(std::string("m-") + c.name);
    Write(folder, TTable::Current, {CurrentRow(kMarch2005, 9)});
    Write(folder, TTable::Hour, {HourRow(1, kMarch2005 + 3600, 1000), HourRow(2, kMarch2005 + 7200, 1012)});
    SFormatError_K47v4xx alarm{};
    alarm.DATE = kMarch2005 + 60;
    alarm.CodeError = 50;
    Write(folder, TTable::Error,
          {ArchiveTables0B01::BuildLogRow(LogKind::Error, 1, reinterpret_cast<uint8_t*>(&alarm), 0)});
    const std::string ini = folder + "/ModuleReestr.ini";
    c.spoil(ini);
    auto module = Module(folder);
    auto f = Show(*module);
    EXPECT_EQ(f->windowTitle().toStdString(), folder);
    EXPECT_EQ(f->ContractHour, 0);
    for (TStringGrid* g : {f->GridHour, f->GridDay, f->GridMonth, f->GridUser}) {
      EXPECT_EQ(g->RowCount(), 3);
      for (int col = 0; col < g->ColCount(); ++col) EXPECT_EQ(Cell(g, col, 1) + Cell(g, col, 2), "");
    }
    for (TStringGrid* g : {f->GridCurrent, f->GridError, f->GridEdit}) EXPECT_EQ(Cell(g, 0, 1), "");
    // The commands that read the tables again read nothing either.
    f->OpenTables();
    EXPECT_FALSE(f->VQHour.GetActive());
    f->CloseTables();
    EXPECT_EQ(testsupport::DialogRecorder::Instance().Texts(), std::vector<std::string>{c.said + ini});
  }
  // The window's language.
  const char* const unread[3] = {
      "The module's archives are left out, its registry file cannot be read (permission denied): ",
      "Архивы модуля пропущены, его файл реестра не читается (доступ запрещён): ",
      "Архіви модуля пропущено, його файл реєстру не читається (доступ заборонено): "};
  for (int language = 0; language < 3; ++language) {
    testsupport::DialogRecorder::Instance().Clear();
    const std::string folder = Folder("unread" + std::to_string(language));
    Write(folder, TTable::Hour, {HourRow(1, kMarch2005 + 3600, 1000)});
    std::unique_ptr<TR80M_DataModule> module;
    {
      faultshim::TArmed denied("open", 1, EACCES, folder + "/ModuleReestr.ini", true);
      module = Module(folder);
    }
    EXPECT_EQ(module->KeyError, EACCES);
    SetLangTextLanguage(language);
    auto f = Show(*module);
    EXPECT_EQ(f->GridHour->RowCount(), 3);
    EXPECT_EQ(testsupport::DialogRecorder::Instance().Texts(),
              std::vector<std::string>{unread[language] + folder + "/ModuleReestr.ini"});
  }
}

}  // namespace

namespace {

// Every text of a grid, cell by cell, and a 64-bit digest of them all.
uint64_t Digest(TStringGrid* g) {
  uint64_t h = 1469598103934665603ULL;
  auto add = [&h](const std::string& s) {
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ULL;
    h = (h ^ 0xFF) * 1099511628211ULL;  // the cell's end
  };
  add(std::to_string(g->ColCount()) + "x" + std::to_string(g->RowCount()));
  for (int r = 0; r < g->RowCount(); ++r)
    for (int c = 0; c < g->ColCount(); ++c) add(g->Cells(c, r).toStdString());
  return h;
}

// A clock reset to 01.01.2000 or set a year ahead, then set right: the Day
// page shows every day of the period whose record is there, each with its
// own day's volume; the days ahead are shown in no row and no total.
TEST_F(ViewerTest, AWrongClockHidesNoDayAfterIt) {
  testsupport::DecimalSeparatorScope point('.');
  const uint32_t dayEnd0 = kMarch2005 + 9 * 3600;
  int k = 0;
  for (const fixtures::TWrongClockDays& c : fixtures::WrongClockDays(dayEnd0)) {
    SCOPED_TRACE(c.Name);
    std::vector<Row> rows;
    for (const fixtures::TDatedVk& r : c.Records) {
      STEMPDayInFlash_K47v4xx d = fixtures::DayRecord(r.Date, r.Vk);
      rows.push_back(ArchiveTables0B01::BuildLogRow(LogKind::Day, uint32_t(rows.size() + 1),
                                                    reinterpret_cast<uint8_t*>(&d), 0));
    }
    const std::string folder = Folder("clock" + std::to_string(++k));
    Write(folder, TTable::Day, rows);
    auto module = Module(folder);
    auto f = Show(*module);
    // The days closing from day 1 to day 20 (keys: the date less a day).
    Refill(*f, TFViewBaza0B01::pgDay, dayEnd0, dayEnd0 + 20 * 86400);
    TStringGrid* g = f->GridDay;
    ASSERT_EQ(g->RowCount(), c.Rows + 2);
    EXPECT_EQ(Cell(g, 1, 1), std::to_string(c.VkTenths / 10) + ".0");
    const TPageRowValues& values = f->RowValues[TFViewBaza0B01::pgDay];
    for (int r = 2; r < g->RowCount(); ++r) EXPECT_EQ(values.Columns[0][size_t(r)], 100) << Cell(g, 0, r);
  }
}

// A click on a row of the Current page shows the block of the record that
// row shows: the records between that belong to no period (no time, dated
// ahead) are no rows and are not counted.
TEST_F(ViewerTest, ACurrentRowClickShowsTheRecordOfThatRow) {
  const std::string folder = Folder("current");
  Write(folder, TTable::Current,
        {CurrentRow(kMarch2005 + 3600, 5), CurrentRow(0, 6), CurrentRow(kMarch2005 + 95u * 365u * 86400u, 7),
         CurrentRow(kMarch2005 + 7200, 8)});
  auto module = Module(folder);
  auto f = Show(*module);
  Refill(*f, TFViewBaza0B01::pgCurrent, kMarch2005, kMarch2005 + 86400);
  ASSERT_EQ(f->GridCurrent->RowCount(), 3);
  f->GridCurrentClick(2);
  EXPECT_TRUE(f->adv_AllDataText->toPlainText().contains("Contract hour : 8"))
      << f->adv_AllDataText->toPlainText().toStdString();
}

// An alarm dated 2099 (a clock set ahead, then right) among the period's:
// the alarms after it are shown.
TEST_F(ViewerTest, AnAlarmDatedAheadHidesNoAlarmAfterIt) {
  auto alarm = [](uint32_t number, uint32_t date, uint8_t code) {
    SFormatError_K47v4xx e{};
    e.DATE = date;
    e.CodeError = code;
    return ArchiveTables0B01::BuildLogRow(LogKind::Error, number, reinterpret_cast<uint8_t*>(&e), 0);
  };
  const uint32_t ahead = kMarch2005 + 95u * 365u * 86400u;
  const std::string folder = Folder("alarms");
  Write(folder, TTable::Error, {alarm(1, kMarch2005 + 3600, 1), alarm(2, ahead, 2), alarm(3, kMarch2005 + 7200, 3),
                                alarm(4, kMarch2005 + 10800, 4)});
  auto module = Module(folder);
  auto f = Show(*module);
  Refill(*f, TFViewBaza0B01::pgError, kMarch2005, kMarch2005 + 86400);
  ASSERT_EQ(f->GridError->RowCount(), 4);
  EXPECT_EQ(Cell(f->GridError, 0, 2), basebrowse::DateTimeText(kMarch2005 + 7200));
  EXPECT_EQ(Cell(f->GridError, 0, 3), basebrowse::DateTimeText(kMarch2005 + 10800));
}

// The hour and day pages print the counters as the unsigned readings they
// are, past 2^31 tenths and across the wrap at 2^32 (where every record
// still counts its 10,0); the CSV export writes the cells as they show.
TEST_F(ViewerTest, ReadingsPastTwoToTheThirtyFirstAndAcrossTheWrapShowUnsigned) {
  testsupport::DecimalSeparatorScope point('.');
  struct TCase {
    const char* name;
    uint32_t base;  // Vk of the record before the period
    std::vector<std::string> cells;
  } const cases[] = {
      {"past 2^31", 0x80000000u - 150, {"214748359.8 (10.0) ", "214748369.8 (10.0) ", "214748379.8 (10.0) "}},
      {"across 2^32", 0xFFFFFFFFu - 150, {"429496724.5 (10.0) ", "4.9 (10.0) ", "14.9 (10.0) "}},
  };
  int k = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = Folder("readings" + std::to_string(++k));
    std::vector<Row> hours, days;
    for (uint32_t i = 0; i < 4; ++i) {
      const uint32_t vk = c.base + 100 * i;
      hours.push_back(HourRow(i + 1, kMarch2005 + 3600 * (i + 1), vk));
      STEMPDayInFlash_K47v4xx d = fixtures::DayRecord(kMarch2005 + 86400 * (i + 1), vk);
      days.push_back(ArchiveTables0B01::BuildLogRow(LogKind::Day, i + 1, reinterpret_cast<uint8_t*>(&d), 0));
    }
    Write(folder, TTable::Hour, hours);
    Write(folder, TTable::Day, days);
    auto module = Module(folder);
    auto f = Show(*module);
    Refill(*f, TFViewBaza0B01::pgHour, kMarch2005 + 3600, kMarch2005 + 86400);
    Refill(*f, TFViewBaza0B01::pgDay, kMarch2005 + 86400, kMarch2005 + 5 * 86400);
    for (TStringGrid* g : {f->GridHour, f->GridDay}) {
      ASSERT_EQ(g->RowCount(), 5);
      for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(Cell(g, 1, r + 2), c.cells[size_t(r)]);
        EXPECT_EQ(Cell(g, 2, r + 2), c.cells[size_t(r)]);  // Vw = Vk
      }
      EXPECT_EQ(Cell(g, 1, 1), "30.0");
      EXPECT_NE(basebrowse::GridCsvBytes(*g).find(";" + c.cells[1] + ";"), std::string::npos);
    }
  }
}

}  // namespace

// The texts of every cell of the seven pages over two months of a plausible
// archive with the shapes readers must handle (a gap, a counter restart, a
// negative increment, hours without temperature, status words, every alarm
// and edit code), in the three languages and with both decimal separators:
// pinned by digest as the viewer has always written them (the day, month
// and user pages over days that close at 9, as the module is written).
TEST_F(ViewerTest, EveryCellOfEveryPageKeepsItsText) {
  const uint32_t now = kMarch2005 + 70u * 86400u;
  sim::K47v4Archive a = sim::MakePlausibleArchive(now, 60, 7);
  fixtures::CutHourGap(a, 300, 30);
  fixtures::RestartCounters(a, 700);
  fixtures::NegativeIncrement(a, 900, 25);
  fixtures::DropTemperatures(a, 1000, 12);
  fixtures::AddStatusWords(a, 11);
  fixtures::AddEveryAlarmCode(a, 0, now - 40u * 86400u);
  fixtures::AddEveryEditCode(a, 0, now - 30u * 86400u);
  const std::string folder = Folder("pinned");
  ASSERT_TRUE(fixtures::WriteModule(folder, kSerial, a, 0, now, 9, 24));
  auto module = Module(folder);
  struct Run { int language; char separator; uint64_t digests[7]; };
  const std::vector<Run> runs = {
      {0, '.', {0xb1e339665ca7f4eaULL, 0xc9bf309599a7b2beULL, 0xa599f2b2e5618fb8ULL,
                0xbe3b25884f95b2afULL, 0x6de578088e0af660ULL, 0xafc802dbb4d53d2eULL, 0x4de050604cab0545ULL}},
      {1, ',', {0x488c70070fd21922ULL, 0x47cf5a42dad2a09cULL, 0x3a4272b2bff76b37ULL,
                0x25bed18a1915988eULL, 0xf32f58235142e8f3ULL, 0x550ef46b59ab8368ULL, 0x2606168526dec6a9ULL}},
      {2, ',', {0x910c5ad10d49750dULL, 0x52d46110b30c5650ULL, 0x164ea43e416bc5fbULL,
                0x543c518b9a6782beULL, 0x9f98d9032772fa72ULL, 0x8a8aba17addd0948ULL, 0x5aa1d9dbe1b97b49ULL}},
  };

  for (const Run& run : runs) {
    SetLangTextLanguage(run.language);
    testsupport::DecimalSeparatorScope separator(run.separator);
    auto f = Show(*module);
    for (TFViewBaza0B01::TPage p : {TFViewBaza0B01::pgHour, TFViewBaza0B01::pgDay, TFViewBaza0B01::pgMonth,
                                    TFViewBaza0B01::pgUser, TFViewBaza0B01::pgError, TFViewBaza0B01::pgEdit})
      Refill(*f, p, 0, 0xFFFFFFF0u);
    TStringGrid* grids[7] = {f->GridCurrent, f->GridHour, f->GridDay, f->GridMonth,
                             f->GridUser, f->GridError, f->GridEdit};
    // A temperature limit of 0 K is shown as 0 - 273.15 rounded once:
    // that difference is -273.1499999999999773 in binary, so "-273.1" (a
    // rounding to eight digits first made it "-273.2").
    const std::string zeroKelvin = std::string("-273") + run.separator + "1";
    EXPECT_EQ(grids[6]->Cells(2, 20).toStdString(), zeroKelvin);
    EXPECT_EQ(grids[6]->Cells(3, 21).toStdString(), zeroKelvin);
    for (int g = 0; g < 7; ++g) {
      EXPECT_EQ(Digest(grids[g]), run.digests[g]) << "language " << run.language << " grid " << g;
    }
  }
}
