// The viewer's hand-over to the report form over module folders written by
// the fixture writer: the row arrays as the report types read them, the
// contract days of the hourly report, the widest values of every column on
// the pages, and a report printed into a PDF file.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <vector>
#include <string>

#include "basebrowse/AlarmCodes.h"
#include "basebrowse/ArchiveValueTexts.h"
#include "basebrowse/EditJournalCodes.h"
#include "basebrowse/PreviewHandOver.h"
#include "basebrowse/TFViewBaza0B01.h"
#include "basebrowse/preview/TFPreView0B01.h"
#include "components/StringGrid.h"
#include "fixtures/ArchiveWriter0B01.h"
#include "fixtures/RegistryWriters.h"
#include "platform/FormatSettings.h"
#include "printsvc/PageSnapshot.h"
#include "printsvc/PrintDevice.h"
#include "registry/LangText.h"
#include "registry/R80M_DataModule.h"
#include "registry/RegistryFiles.h"
#include "support/Scopes.h"
#include "support/TempDir.h"

namespace {

constexpr uint32_t kSerial = 40123;
// 10 March 2005 12:00 in seconds since 2000.
constexpr uint32_t kNow = (5u * 365u + 2u + 31u + 28u + 9u) * 86400u + 12u * 3600u;

constexpr uint32_t kExtremes[] = {0, 0xFFFFFFFFu, 0x80000000u, 0xFF7FFFFFu, 0x7F7FFFFFu, 0x7FFFFFFFu};
// The highest pressure and the lowest temperature a packed word holds.
constexpr uint32_t kExtremePT = (1u << 18) | 0x3FFFFu;

// Counters alternating between 2^31 tenths and 0, so that every reading
// prints as the unsigned 214748364,8 and every increment as -214748364,8.
template <class Module>
void ExtremeCounters(Module& m, size_t i) {
  const uint32_t v = i % 2 == 0 ? 0x80000000u : 0u;
  m.Vk_Global = m.Vw_Global = m.Vc_Global = m.Aw_Period = m.Ac_Period = v;
  m.PT = kExtremePT;
}

sim::K47v4Archive ExtremeArchive() {
  sim::K47v4Archive a = sim::MakePlausibleArchive(kNow, 3, 5);
  for (size_t i = 0; i < a.hours.records.size(); ++i) {
    auto& m = a.hours.records[i].Module[0];
    ExtremeCounters(m, i);
    m.K = -99.99999f;
    m.CRC = 0xAAFF;  // the status word: every letter, the Hmax alarm's H last
  }
  for (auto* log : {&a.days, &a.months})
    for (size_t i = 0; i < log->records.size(); ++i) {
      auto& m = log->records[i].Module[0];
      ExtremeCounters(m, i);
      m.Perror = m.Terror = m.Qerror = m.Qmin = UINT32_MAX;
      m.Operator = m.Admin = 0x80;  // -128
    }
  for (auto& r : a.dayErrors.records) {
    auto& m = r.Module[0];
    m.VolQmax = m.VolPmax = m.VolTmin = m.VolTmax = m.VolPmin = 0x80000000u;
    for (auto* t : {&m.TimeTmax, &m.TimeTmin, &m.TimePmax, &m.TimePmin}) k47v4::SetUint24(*t, 0xFFFFFF);
  }
  const uint32_t start = a.hours.records.front().Date;
  a.alarms[0].records.clear();
  a.edits[0].records.clear();
  for (uint32_t code = 0; code <= 255; ++code) {
    SFormatError_K47v4xx e{};
    e.DATE = start + code * 60;
    e.CodeError = uint8_t(code);
    e.DataError = kExtremes[code % 6];
    e.Vw = 0x80000000u;
    e.TimeError = kExtremes[(code + 1) % 6];
    a.alarms[0].records.push_back(e);
    SFormatEdit_K47v4xx d{};
    d.DATE = start + code * 60;
    d.CodeEdit = uint8_t(code);
    d.DataNew = kExtremes[code % 6];
    d.DataOld = kExtremes[(code + 1) % 6];
    a.edits[0].records.push_back(d);
  }
  SFormatEdit_K47v4xx flags{};  // every configuration flag of code 48, both values
  flags.DATE = start + 256 * 60;
  flags.CodeEdit = 48;
  flags.DataNew = flags.DataOld = 0xFFFFFFFFu;
  a.edits[0].records.push_back(flags);
  a.alarms[0].size = a.edits[0].size = 512;
  return a;
}

class PreviewHandOverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = printsvc::SetCurrentPrinter(std::make_unique<printsvc::TVirtualPrintDevice>(600));
    SetLangTextLanguage(0);
    folder_ = dir_.Path() + "/module1";
    fixtures::WriteIni(folder_ + "/ModuleReestr.ini", "Module", {{"ModuleType", "1"}, {"ModuleNumber", "0"}});
    fixtures::WriteIni(folder_ + "/ModuleReestr.ini", "DeviceInfo", {{"SerialDevice", std::to_string(kSerial)}});
  }
  void TearDown() override { printsvc::SetCurrentPrinter(std::move(previous_)); }

  // Three days of records, closing at the simulated corrector's contract
  // hour, hours 10 to 12 of the archive without a temperature.
  void WriteArchive() {
    archive_ = sim::MakePlausibleArchive(kNow, 3, 5);
    fixtures::DropTemperatures(archive_, 10, 3);
    ASSERT_TRUE(fixtures::WriteModule(folder_, kSerial, archive_, 0, kNow, int(sim::kContractHour)));
  }
  void Open() {
    module_ = std::make_unique<TR80M_DataModule>(dir_.Path(), folder_, "", nullptr, 0);
    viewer_ = std::make_unique<TFViewBaza0B01>();
    viewer_->Module = module_.get();
    viewer_->FormShow();
  }
  // The pages of a report type handed over from the open viewer; none when
  // the hand-over fails.
  std::vector<printsvc::TPageSnapshot> PagesOf(int type) {
    if (!basebrowse::HandOverToPreview(*viewer_, form_, type)) return {};
    printsvc::TPageSnapshotRecorder recorder;
    form_.ShowReport();
    return recorder.Pages();
  }

  testsupport::TempDir dir_;
  std::string folder_;
  sim::K47v4Archive archive_;
  std::unique_ptr<printsvc::TPrintDevice> previous_;
  std::unique_ptr<TR80M_DataModule> module_;
  std::unique_ptr<TFViewBaza0B01> viewer_;
  TFPreView0B01 form_;
};

TEST_F(PreviewHandOverTest, HourArraysFollowTheGridAndTheContractDays) {
  WriteArchive();
  Open();
  ASSERT_TRUE(basebrowse::HandOverToPreview(*viewer_, form_, rtHour));
  TStringGrid* grid = viewer_->GridHour;
  EXPECT_EQ(form_.SourceGrid, grid);
  EXPECT_EQ(module_->CurrentDataCopy, form_.CurrentDataBlock.data());
  ASSERT_EQ(form_.RowColumns[0].size(), size_t(grid->RowCount()));
  const auto& hours = archive_.hours.records;
  // Grid row 2 is the archive's first hour (its record is number 1, so its
  // increment is taken against zero).
  const int offset = int(hours.size()) + 2 - grid->RowCount();
  for (int row = 2; row < grid->RowCount(); ++row) {
    const int index = row - 2 + offset;
    const auto& rec = hours[size_t(index)];
    const uint32_t before = index > 0 ? hours[size_t(index - 1)].Module[0].Vk_Global : 0;
    ASSERT_EQ(grid->Cells(0, row).toStdString(), basebrowse::HourPeriodText(rec.Date));
    EXPECT_EQ(form_.RowColumns[0][size_t(row)], int32_t(rec.Module[0].Vk_Global - before)) << row;
    EXPECT_EQ(form_.RowColumns[5][size_t(row)], int32_t(rec.Module[0].PT & 0x3FFFF));
    EXPECT_EQ(form_.RowHasTemperature[size_t(row)], (rec.Module[0].PT >> 18) != 0 ? 1 : 0) << row;
    EXPECT_FLOAT_EQ(float(form_.RowFactor[size_t(row)]), rec.Module[0].K);
  }
  // The day arrays: every Day record dated within the page's hours, in
  // table order; -1 after them.
  const uint32_t first = hours[size_t(offset)].Date, last = hours.back().Date;
  size_t k = 0;
  for (const auto& day : archive_.days.records) {
    if (day.Date < first || day.Date > last) continue;
    EXPECT_EQ(form_.RowDayDate[k], int32_t(day.Date));
    EXPECT_EQ(form_.RowDurations[3][k], int32_t(day.Module[0].Qmin));
    EXPECT_EQ(form_.RowOperatorEdits[k], day.Module[0].Operator);
    ++k;
  }
  ASSERT_GE(k, 2u);
  EXPECT_EQ(form_.RowDayDate[k], -1);
  EXPECT_EQ(form_.RowDate[2], first);
  EXPECT_EQ(form_.RowDate[size_t(grid->RowCount() - 1)], last);

  // The pages: each contract day's footer names its own day.
  printsvc::TPageSnapshotRecorder recorder;
  form_.ShowReport();
  const auto& pages = recorder.Pages();
  ASSERT_GE(pages.size(), 3u);
  EXPECT_EQ(pages[0].Section("PageFooter1")[1], basebrowse::DayPeriodText(uint32_t(form_.RowDayDate[0])));
  EXPECT_EQ(pages[1].Section("PageFooter1")[1], basebrowse::DayPeriodText(uint32_t(form_.RowDayDate[1])));
  EXPECT_EQ(pages.back().Section("PageFooter1").size(), 4u);  // the unfinished day
}

TEST_F(PreviewHandOverTest, EachReportTypeTakesItsPageAndArrays) {
  WriteArchive();
  Open();
  struct Case {
    int type;
    TStringGrid* grid;
  } cases[] = {{rtDay, viewer_->GridDay},     {rtDay1, viewer_->GridDay},   {rtMonth, viewer_->GridMonth},
               {rtMonth1, viewer_->GridMonth}, {rtUser, viewer_->GridUser}, {rtError, viewer_->GridError},
               {rtEdit, viewer_->GridEdit}};
  for (const Case& c : cases) {
    ASSERT_TRUE(basebrowse::HandOverToPreview(*viewer_, form_, c.type)) << c.type;
    EXPECT_EQ(form_.SourceGrid, c.grid);
    EXPECT_EQ(form_.ReportType, c.type);
    const TPageRowValues& values = viewer_->RowValues[c.grid == viewer_->GridMonth ? TFViewBaza0B01::pgMonth
                                                      : c.grid == viewer_->GridUser ? TFViewBaza0B01::pgUser
                                                                                     : TFViewBaza0B01::pgDay];
    if (c.type == rtDay1 || c.type == rtMonth1) {
      // [0] the counter increment, [1..4] the durations, [5], [6] the edits.
      EXPECT_EQ(form_.RowColumns[0], values.Columns[0]);
      for (size_t d = 0; d < 4; ++d) EXPECT_EQ(form_.RowColumns[1 + d], values.Durations[d]);
      EXPECT_EQ(form_.RowColumns[5], values.OperatorEdits);
      EXPECT_EQ(form_.RowColumns[6], values.AdminEdits);
    } else if (c.type == rtUser) {
      for (size_t k = 0; k < 9; ++k) EXPECT_EQ(form_.RowColumns[k], values.Columns[k]);
      const auto& first = archive_.dayErrors.records[1].Module[0];
      EXPECT_EQ(form_.RowColumns[1][3], int32_t(first.VolPmax));
    }
    printsvc::TPageSnapshotRecorder recorder;
    form_.ShowReport();
    EXPECT_FALSE(recorder.Pages().empty()) << c.type;
  }
  // Nothing to hand over for an unknown type.
  EXPECT_FALSE(basebrowse::HandOverToPreview(*viewer_, form_, 9));
}

// A Day file begun at a power loss: record 0 is zeros on disk, the device's
// records follow from its number 501. The daily report and its continuation
// print what the Day page shows: the first record only gives the readings
// the next day counts from.
TEST_F(PreviewHandOverTest, AFileBegunAtAPowerLossPrintsTheDaysAfterItsFirstRecord) {
  testsupport::DecimalSeparatorScope point('.');
  const uint32_t kMarch2005 = kNow - 9u * 86400u - 12u * 3600u;
  ASSERT_TRUE(fixtures::AppendZeroFill(folder_, kSerial, ArchiveTables0B01::TTable0B01::Day, 1));
  const uint32_t vk[] = {1817959, 1818969, 1820000, 1822222, 1825000};
  std::vector<fixtures::Row> rows;
  for (uint32_t i = 0; i < 5; ++i) {
    STEMPDayInFlash_K47v4xx d = fixtures::DayRecord(kMarch2005 + 86400 * (i + 1), vk[i]);
    d.Module[0].Perror = 60;
    rows.push_back(ArchiveTables0B01::BuildLogRow(k47v4::LogKind::Day, 501 + i, reinterpret_cast<uint8_t*>(&d), 0));
  }
  ASSERT_TRUE(fixtures::AppendRows(folder_, kSerial, ArchiveTables0B01::TTable0B01::Day, rows));
  Open();
  viewer_->Periods[TFViewBaza0B01::pgDay].BeginSeconds = kMarch2005;
  viewer_->Periods[TFViewBaza0B01::pgDay].EndSeconds = kMarch2005 + 10 * 86400;
  viewer_->OpenTables();
  viewer_->FindPeriodRecords();
  viewer_->FillAllPages();
  viewer_->CloseTables();
  // Vk, Vw 1010 + 1031 + 2222 + 2778, Vc four times that, Aw and Ac 101 +
  // 104 + 222 + 278 tenths; the four days' Perror.
  const auto day = PagesOf(rtDay);
  ASSERT_EQ(day.size(), 1u);
  EXPECT_EQ(day[0].DetailRows.size(), 4u);
  EXPECT_EQ(day[0].Section("Summary2"),
            (std::vector<std::string>{"Summ all", "704.1", "704.1", "2816.4", "70.5", "70.5", "0.3500", "8.00"}));
  const auto continuation = PagesOf(rtDay1);
  ASSERT_EQ(continuation.size(), 1u);
  const auto& totals = continuation[0].Section("Summary2");
  ASSERT_GE(totals.size(), 3u);
  EXPECT_EQ(totals[1], "704.1");
  EXPECT_EQ(totals[2], "0:04:00");
}

TEST_F(PreviewHandOverTest, EmptyTablePrintsNothing) {
  ASSERT_TRUE(fixtures::CreateModuleTables(folder_, kSerial));
  Open();
  form_.ReportType = rtEdit;
  EXPECT_FALSE(basebrowse::HandOverToPreview(*viewer_, form_, rtHour));
  EXPECT_EQ(form_.ReportType, rtEdit);  // untouched
  EXPECT_EQ(form_.SourceGrid, nullptr);
}

TEST_F(PreviewHandOverTest, HourlyReportPrintsIntoAPdfFile) {
  WriteArchive();
  Open();
  const std::string pdf = dir_.Path() + "/hour report.pdf";
  auto printer = std::make_unique<printsvc::TQtPrintDevice>();
  platform::TPrinterSettings settings = printer->Settings();
  settings.outputFile = pdf;
  printer->ApplySettings(settings);
  printsvc::SetCurrentPrinter(std::move(printer));
  ASSERT_TRUE(basebrowse::HandOverToPreview(*viewer_, form_, rtHour));
  form_.ShowReport();
  printsvc::TVQPrS& layout = *form_.VQPrSHour;
  const int pages = layout.PageCount();
  ASSERT_GE(pages, 3);
  layout.FromPage = 1;
  layout.ToPage = pages;
  layout.PrintRange();
  QProcess info;
  info.start("pdfinfo", {QString::fromStdString(pdf)});
  ASSERT_TRUE(info.waitForFinished(60000));
  const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
  EXPECT_TRUE(infoText.contains(QRegularExpression(QString("Pages:\\s+%1\\n").arg(pages)))) << infoText.toStdString();
  QProcess text;
  text.start("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
  ASSERT_TRUE(text.waitForFinished(60000));
  const std::string body = text.readAllStandardOutput().toStdString();
  EXPECT_NE(body.find("Summ all"), std::string::npos) << body;
  EXPECT_NE(body.find("Log`s contract day"), std::string::npos);
  EXPECT_NE(body.find("Page " + std::to_string(pages)), std::string::npos);
  EXPECT_NE(body.find("time Pmin,Pmax,PS errors (P)"), std::string::npos);
}

// The demo database's correctors write what correctors write: Day records
// at their contract hour only, hour status words with alarm flags, a gap of
// five hours and one of more than a day, logs with every alarm and edit code
// the texts know. Its hourly report, over both gaps, signs every page with
// the Day record of the page's own contract day.
TEST_F(PreviewHandOverTest, DemoCorrectorsCloseTheirDaysAndTheHourReportSignsThem) {
  const char* bin = std::getenv("SUITE_BIN_DIR");
  const std::string database = dir_.Path() + "/BazaNet";
  ASSERT_EQ(QProcess::execute(QString::fromStdString(std::string(bin && *bin ? bin : BASEBROWSE_TEST_BIN_DIR) + "/demodb"),
                              {QString::fromStdString(database), "30", "2"}),
            0);
  const QStringList devices = QDir(QString::fromStdString(database)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  ASSERT_EQ(devices.size(), 2);
  std::set<int> contractHours;
  for (const QString& device : devices) {
    SCOPED_TRACE(device.toStdString());
    folder_ = database + "/" + device.toStdString() + "/" + registry::ModuleFolderName(1);
    Open();
    for (auto& period : viewer_->Periods) period = PagePeriod{0, 0xFFFFFFF0u, {}, {}};
    viewer_->OpenTables();
    viewer_->FindPeriodRecords();
    viewer_->FillAllPages();
    viewer_->CloseTables();
    ASSERT_TRUE(basebrowse::HandOverToPreview(*viewer_, form_, rtHour));
    const int hour = form_.CurrentDataBlock.at(287);
    contractHours.insert(hour);

    // The hours: gaps of five hours and of more than a day; flags now and then.
    const TStringGrid& hours = *viewer_->GridHour;
    std::map<std::string, uint32_t> timeOfRow;
    std::vector<uint32_t> steps;
    int flagged = 0;
    for (int row = 2; row < hours.RowCount(); ++row) {
      const uint32_t t = form_.RowDate.at(size_t(row));
      timeOfRow[hours.Cells(0, row).toStdString()] = t;
      if (row > 2) steps.push_back(t - form_.RowDate.at(size_t(row - 1)));
      if (hours.Cells(9, row).trimmed().size() > 0) ++flagged;
    }
    EXPECT_EQ(std::count(steps.begin(), steps.end(), 6u * 3600u), 1);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), 31u * 3600u), 1);
    EXPECT_GT(flagged, 20);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), 3600u), long(steps.size()) - 2);

    // Day records: at the contract hour, each at an hour record's time.
    std::set<uint32_t> dayTimes;
    const TPageRowValues& days = viewer_->RowValues[TFViewBaza0B01::pgDay];
    for (int row = 2; row < viewer_->GridDay->RowCount(); ++row) {
      const uint32_t t = days.Dates.at(size_t(row));
      EXPECT_EQ(int(t % 86400 / 3600), hour) << basebrowse::DateTimeText(t);
      EXPECT_EQ(t % 3600, 0u);
      dayTimes.insert(t);
    }
    EXPECT_GE(dayTimes.size(), 25u);

    // The logs: every code the texts know.
    auto cells = [](const TStringGrid& g) {
      std::vector<std::string> texts;
      for (int row = 1; row < g.RowCount(); ++row) texts.push_back(g.Cells(1, row).toStdString());
      return texts;
    };
    const std::vector<std::string> alarms = cells(*viewer_->GridError), edits = cells(*viewer_->GridEdit);
    const std::string unknownAlarm = basebrowse::AlarmCodeText(255, 0), unknownEdit = basebrowse::EditCodeText(255, 0);
    for (int code = 0; code < 256; ++code) {
      const std::string alarm = basebrowse::AlarmCodeText(uint8_t(code), 0);
      if (alarm != unknownAlarm.substr(0, unknownAlarm.size() - 3) + std::to_string(code)) {
        EXPECT_TRUE(std::any_of(alarms.begin(), alarms.end(), [&](const std::string& c) { return c.rfind(alarm, 0) == 0; }))
            << "alarm " << code;
      }
      const std::string edit = basebrowse::EditCodeText(uint8_t(code), 0);
      if (edit != unknownEdit.substr(0, unknownEdit.size() - 3) + std::to_string(code)) {
        EXPECT_NE(std::find(edits.begin(), edits.end(), edit), edits.end()) << "edit " << code;
      }
    }

    // The report: a page per contract day, signed by that day's record.
    auto dayOf = [&](uint32_t t) { return (t - uint32_t(hour) * 3600u + 86400u - 1u) / 86400u; };
    printsvc::TPageSnapshotRecorder recorder;
    form_.ShowReport();
    const auto& pages = recorder.Pages();
    ASSERT_GT(pages.size(), 20u);
    int signedPages = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
      const uint32_t day = dayOf(timeOfRow.at(pages[p].DetailRows.front()[0]));
      for (const auto& row : pages[p].DetailRows) EXPECT_EQ(dayOf(timeOfRow.at(row[0])), day) << "page " << p + 1;
      const uint32_t close = day * 86400u + uint32_t(hour) * 3600u;
      const auto& footer = pages[p].Section("PageFooter1");
      // The last page is signed too when the archive ends after its day
      // closed: demodb writes up to the moment it runs.
      if (dayTimes.count(close)) {
        ASSERT_GT(footer.size(), 1u) << "page " << p + 1;
        EXPECT_EQ(footer[1], basebrowse::DayPeriodText(close)) << "page " << p + 1;
        ++signedPages;
      } else {
        EXPECT_EQ(footer.size(), 4u) << "page " << p + 1;
      }
    }
    EXPECT_GE(signedPages, int(pages.size()) - 3);
  }
  EXPECT_EQ(contractHours, (std::set<int>{7, 9}));
}

// The report form's pages hold their figures: over a module whose records
// carry the widest value of every column (counters and increments at the
// int32 extreme, the highest pressure and lowest temperature, every status
// letter, the longest durations, edit counts of -128, every journal code
// with its values at their extremes), every page of every report kind, in
// each language, draws each text whole, inside its cell and on the paper.
TEST_F(PreviewHandOverTest, EveryReportKindHoldsItsWidestValues) {
  const sim::K47v4Archive archive = ExtremeArchive();
  ASSERT_TRUE(fixtures::WriteModule(folder_, kSerial, archive, 0, kNow, 7));
  const std::string widestCounter = basebrowse::CounterCellText(0x80000000u, INT32_MIN);
  ASSERT_EQ(widestCounter.rfind("214748364", 0), 0u);
  for (int language : {0, 1, 2}) {
    SetLangTextLanguage(language);
    Open();
    // The grids carry what the pages must hold.
    ASSERT_EQ(viewer_->GridHour->Cells(1, 2).toStdString(), widestCounter);
    ASSERT_EQ(viewer_->GridHour->Cells(9, 2).toStdString(), basebrowse::StatusText(0xAAFF));
    ASSERT_EQ(viewer_->GridDay->Cells(12, 2).toStdString(), "-128");
    for (int type : {rtHour, rtDay, rtDay1, rtMonth, rtMonth1, rtUser, rtError, rtEdit}) {
      SCOPED_TRACE("language " + std::to_string(language) + ", report type " + std::to_string(type));
      const std::vector<printsvc::TPageSnapshot> pages = PagesOf(type);
      ASSERT_FALSE(pages.empty());
      bool reading = false;
      for (const printsvc::TPageSnapshot& page : pages) {
        EXPECT_EQ(printsvc::TextsCutOrOutsideTheirCells(page), std::vector<std::string>{});
        EXPECT_EQ(printsvc::DrawnOffThePage(page), std::vector<std::string>{});
        for (const auto& row : page.DetailRows) reading = reading || (row.size() > 1 && row[1] == widestCounter);
      }
      // The hour and day reports print the grid's readings, unsigned.
      if (type == rtHour || type == rtDay || type == rtMonth) { EXPECT_TRUE(reading); }
    }
  }
}

// K of a hundred and more (the methods reach 120 to 140 at 12 MPa) and of a
// thousand and more (a damaged record) print whole in their cells, the
// totals row's mean too, and leave the temperature beside them alone.
TEST_F(PreviewHandOverTest, FactorsOfAHundredAndMoreStayInTheirCells) {
  sim::K47v4Archive archive = sim::MakePlausibleArchive(kNow, 3, 5);
  const float factors[] = {100.0f, 150.5f, 1234.5678f};
  for (size_t i = 0; i < archive.hours.records.size(); ++i) archive.hours.records[i].Module[0].K = factors[i % 3];
  ASSERT_TRUE(fixtures::WriteModule(folder_, kSerial, archive, 0, kNow, 7));
  for (int language : {0, 1, 2}) {
    SCOPED_TRACE("language " + std::to_string(language));
    SetLangTextLanguage(language);
    Open();
    const std::vector<printsvc::TPageSnapshot> pages = PagesOf(rtHour);
    ASSERT_FALSE(pages.empty());
    bool widest = false;
    for (const printsvc::TPageSnapshot& page : pages) {
      EXPECT_EQ(printsvc::TextsCutOrOutsideTheirCells(page), std::vector<std::string>{});
      EXPECT_EQ(printsvc::DrawnOffThePage(page), std::vector<std::string>{});
      for (const auto& row : page.DetailRows) widest = widest || (row.size() > 8 && row[8].rfind("1234", 0) == 0);
    }
    EXPECT_TRUE(widest) << "no page printed K = 1234.5678";
  }
  SetLangTextLanguage(0);
}

// The journals print in their layout's type: their widest texts are the
// rows' own, not the longest text any code could give.
TEST_F(PreviewHandOverTest, JournalsPrintInTheirLayoutsTypeWhenTheirRowsFit) {
  ASSERT_TRUE(fixtures::WriteModule(folder_, kSerial, sim::MakePlausibleArchive(kNow, 3, 5), 0, kNow, 7));
  for (int language : {0, 1, 2}) {
    SetLangTextLanguage(language);
    Open();
    for (int type : {rtError, rtEdit}) {
      SCOPED_TRACE("language " + std::to_string(language) + ", report type " + std::to_string(type));
      const std::vector<printsvc::TPageSnapshot> pages = PagesOf(type);
      ASSERT_FALSE(pages.empty());
      for (const printsvc::TPageSnapshot& page : pages) {
        ASSERT_FALSE(page.DetailRows.empty());
        EXPECT_EQ(printsvc::TextsCutOrOutsideTheirCells(page), std::vector<std::string>{});
        const std::string& cell = page.DetailRows[0][1];
        int size = 0;
        for (const printsvc::TDecodedObject& o : page.Objects())
          if (o.Kind == 3 && o.Text == cell) size = o.FontSize;
        EXPECT_EQ(size, 8) << cell;
      }
    }
  }
  SetLangTextLanguage(0);
}

// A clock set back one day (contract hour 0, no current data), once or
// twice: the Day table holds 2 March 00:00 twice (or three times), each
// later one written a day later. Through the viewer's Hour page and its
// hand-over, each Day record signs the page of the day it closes, whatever
// day the page's period begins with, also one whose first record was
// written between the closings; the hours logged before the clock went
// back, their day unclosed, sign none. A period holds the records of its
// dates: the repeated day belongs to the period of 1 March, the hour of 2
// March written again to that of 2 March.
TEST_F(PreviewHandOverTest, EachDayRecordSignsTheDayItClosesAfterAClockSetBack) {
  constexpr uint32_t kHour = 3600, kDay = 86400;
  const uint32_t march1 = kNow - 9 * kDay - 12 * kHour;
  struct Case {
    const char* name;
    std::vector<std::pair<uint32_t, uint32_t>> hours;  // runs of hours from 1 March 00:00, both ends in
    std::vector<uint32_t> days;                         // the days the Day records close, in table order
    uint32_t firstDay;                                  // the period: from this day to 4 March
    // Rows of each page and the operator edits of the Day record signing
    // it (Day record k has k + 1; 0: none).
    std::vector<std::pair<size_t, int>> pages;
  } const cases[] = {
      {"set back once at 14:30, the period from 1 March", {{0, 38}, {15, 72}}, {1, 1, 2, 3}, 0,
       {{24, 1}, {14, 0}, {10, 2}, {24, 3}, {24, 4}}},
      {"set back once at 01:30, the period from 1 March", {{0, 25}, {2, 72}}, {1, 1, 2, 3}, 0,
       {{24, 1}, {1, 0}, {23, 2}, {24, 3}, {24, 4}}},
      {"set back once at 01:30, the period from 2 March", {{0, 25}, {2, 72}}, {1, 1, 2, 3}, 1, {{25, 3}, {24, 4}}},
      {"set back twice at 01:30, the period from 1 March", {{0, 25}, {2, 25}, {2, 72}}, {1, 1, 1, 2, 3}, 0,
       {{24, 1}, {1, 0}, {23, 2}, {1, 0}, {23, 3}, {24, 4}, {24, 5}}},
      {"set back twice at 01:30, the period from 2 March", {{0, 25}, {2, 25}, {2, 72}}, {1, 1, 1, 2, 3}, 1,
       {{26, 4}, {24, 5}}},
      // Set back 2 h at 01:30 twice, landing in the hour before the
      // contract hour: 2 March 00:00 closed three times, each closing
      // signed by its own record.
      {"set back 2 h at 01:30 twice, onto the contract hour", {{0, 25}, {24, 25}, {24, 72}}, {1, 1, 1, 2, 3}, 0,
       {{24, 1}, {1, 0}, {1, 2}, {1, 0}, {1, 3}, {24, 4}, {24, 5}}},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    folder_ = dir_.Path() + "/setback" + std::to_string(++k);
    fixtures::WriteIni(folder_ + "/ModuleReestr.ini", "Module", {{"ModuleType", "1"}, {"ModuleNumber", "0"}});
    fixtures::WriteIni(folder_ + "/ModuleReestr.ini", "DeviceInfo", {{"SerialDevice", std::to_string(kSerial)}});
    std::vector<fixtures::Row> hours, days;
    for (const auto& [from, to] : c.hours)
      for (uint32_t h = from; h <= to; ++h) {
        STEMPHoureInFlash_K47v4xx r = fixtures::HourRecord(march1 + h * kHour, 1000 + 10 * uint32_t(hours.size()));
        hours.push_back(ArchiveTables0B01::BuildLogRow(k47v4::LogKind::Hour, uint32_t(hours.size() + 1),
                                                       reinterpret_cast<uint8_t*>(&r), 0));
      }
    for (uint32_t d : c.days) {
      STEMPDayInFlash_K47v4xx r = fixtures::DayRecord(march1 + d * kDay, 1000);
      r.Module[0].Operator = int8_t(days.size() + 1);
      days.push_back(ArchiveTables0B01::BuildLogRow(k47v4::LogKind::Day, uint32_t(days.size() + 1),
                                                    reinterpret_cast<uint8_t*>(&r), 0));
    }
    ASSERT_TRUE(fixtures::AppendRows(folder_, kSerial, ArchiveTables0B01::TTable0B01::Hour, hours));
    ASSERT_TRUE(fixtures::AppendRows(folder_, kSerial, ArchiveTables0B01::TTable0B01::Day, days));
    Open();
    viewer_->Periods[TFViewBaza0B01::pgHour] = PagePeriod{march1 + c.firstDay * kDay, march1 + 3 * kDay, {}, {}};
    viewer_->OpenTables();
    viewer_->FindPeriodRecords();
    viewer_->FillAllPages();
    viewer_->CloseTables();
    const auto pages = PagesOf(rtHour);
    ASSERT_EQ(pages.size(), c.pages.size());
    for (size_t p = 0; p < pages.size(); ++p) {
      SCOPED_TRACE("page " + std::to_string(p + 1));
      EXPECT_EQ(pages[p].DetailRows.size(), c.pages[p].first);
      const auto& footer = pages[p].Section("PageFooter1");
      if (c.pages[p].second == 0) {
        EXPECT_EQ(footer.size(), 4u) << (footer.size() > 1 ? footer[1] : "");
        continue;
      }
      ASSERT_GT(footer.size(), 7u);
      EXPECT_EQ(footer[7], "User edits (O)" + std::to_string(c.pages[p].second));
    }
  }
}

// A clock reset to 01.01.2000 or set a year ahead, then set right: the
// printed daily report of the Day page holds every day of the period whose
// record is there, each with its own day's volume, and the period's total.
TEST_F(PreviewHandOverTest, AWrongClockHidesNoDayAfterItOnPaper) {
  const uint32_t dayEnd0 = kNow - 30 * 86400;
  int k = 0;
  for (const fixtures::TWrongClockDays& c : fixtures::WrongClockDays(dayEnd0)) {
    SCOPED_TRACE(c.Name);
    folder_ = dir_.Path() + "/clock" + std::to_string(++k);
    fixtures::WriteIni(folder_ + "/ModuleReestr.ini", "Module", {{"ModuleType", "1"}, {"ModuleNumber", "0"}});
    fixtures::WriteIni(folder_ + "/ModuleReestr.ini", "DeviceInfo", {{"SerialDevice", std::to_string(kSerial)}});
    std::vector<fixtures::Row> rows;
    for (const fixtures::TDatedVk& r : c.Records) {
      STEMPDayInFlash_K47v4xx d = fixtures::DayRecord(r.Date, r.Vk);
      rows.push_back(ArchiveTables0B01::BuildLogRow(k47v4::LogKind::Day, uint32_t(rows.size() + 1),
                                                    reinterpret_cast<uint8_t*>(&d), 0));
    }
    ASSERT_TRUE(fixtures::AppendRows(folder_, kSerial, ArchiveTables0B01::TTable0B01::Day, rows));
    Open();
    viewer_->Periods[TFViewBaza0B01::pgDay] = PagePeriod{dayEnd0, dayEnd0 + 20 * 86400, {}, {}};
    viewer_->OpenTables();
    viewer_->FindPeriodRecords();
    viewer_->FillAllPages();
    viewer_->CloseTables();
    ASSERT_TRUE(basebrowse::HandOverToPreview(*viewer_, form_, rtDay));
    int64_t vk = 0;
    int days = 0;
    for (size_t r = 2; r < form_.RowColumns[0].size(); ++r, ++days) {
      EXPECT_EQ(form_.RowColumns[0][r], 100) << r;
      vk += form_.RowColumns[0][r];
    }
    EXPECT_EQ(days, c.Rows);
    EXPECT_EQ(vk, c.VkTenths);
    printsvc::TPageSnapshotRecorder recorder;
    form_.ShowReport();
    ASSERT_FALSE(recorder.Pages().empty());
    int printed = 0;
    for (const auto& page : recorder.Pages())
      for (const auto& row : page.DetailRows) {
        ASSERT_GE(row.size(), 2u);
        ++printed;
        EXPECT_NE(row[1].find("(10,0)"), std::string::npos) << row[0] << " " << row[1];
      }
    EXPECT_EQ(printed, c.Rows);
  }
}

}  // namespace
