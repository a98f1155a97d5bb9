// The report form's pages, checked through the page snapshot: paging, the
// shared sections, the totals and footers of each report type, and a
// hand-over that is short or wrong.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDateTime>
#include <QDialog>
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "basebrowse/ArchiveValueTexts.h"
#include "basebrowse/ContractDay.h"
#include "basebrowse/preview/TFPreView0B01.h"
#include "components/StringGrid.h"
#include "platform/FormatSettings.h"
#include "platform/MessageService.h"
#include "platform/TestSeams.h"
#include "printsvc/PageSnapshot.h"
#include "printsvc/PrintDevice.h"
#include "registry/LangText.h"
#include "registry/R80M_DataModule.h"
#include "support/DialogRecorder.h"
#include "support/Pdf.h"
#include "support/Scopes.h"
#include "support/TempDir.h"

namespace {

using printsvc::TPageSnapshot;

constexpr uint32_t kHour = 3600, kDay = 86400;
// 1 March 2005 00:00 in seconds since 2000.
constexpr uint32_t kMarch2005 = (5u * 365u + 2u + 31u + 28u) * kDay;

void PutU32(std::vector<uint8_t>& block, size_t offset, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) block[offset + i] = uint8_t(v >> (8 * i));
}
void PutF32(std::vector<uint8_t>& block, size_t offset, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  PutU32(block, offset, bits);
}

class PreviewReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = printsvc::SetCurrentPrinter(std::make_unique<printsvc::TVirtualPrintDevice>(600));
    SetLangTextLanguage(0);
    separator_ = platform::FormatSettings().DecimalSeparator;
    platform::FormatSettings().DecimalSeparator = '.';
    block_.assign(1574, 0);
    std::strcpy(reinterpret_cast<char*>(block_.data()), "Gas Works");
    std::strcpy(reinterpret_cast<char*>(block_.data() + 85), "Main street 1");
    std::strcpy(reinterpret_cast<char*>(block_.data() + 170), "G65");
    PutU32(block_, 280, 5150);
    block_[284] = 100;
    SetContractHour(7);
    PutF32(block_, 456, 1.6f);
    PutF32(block_, 496, 2.5f);
    module_.SerialDevice = 40123;
    module_.ModuleNumber = 0;
    grid_ = std::make_unique<TStringGrid>();
  }
  void TearDown() override {
    platform::FormatSettings().DecimalSeparator = separator_;
    printsvc::SetCurrentPrinter(std::move(previous_));
  }

  void SetContractHour(int hour) { block_[287] = uint8_t(hour); }

  // A grid of `fixed` title rows and the given column-0 texts below them;
  // every other cell names its column and row.
  void Grid(int columns, int fixed, const std::vector<std::string>& dates) {
    grid_->SetColCount(columns);
    grid_->SetRowCount(fixed + int(dates.size()));
    for (int r = 0; r < fixed; ++r)
      for (int c = 0; c < columns; ++c) grid_->SetCells(c, r, "title");
    hourTimes_.clear();
    for (size_t i = 0; i < dates.size(); ++i) {
      const int row = fixed + int(i);
      grid_->SetCells(0, row, QString::fromStdString(dates[i]));
      for (int c = 1; c < columns; ++c) grid_->SetCells(c, row, QString("c%1r%2").arg(c).arg(row));
    }
  }
  // An hour grid of `rows` data rows, hours ending from `first` on.
  void HourGrid(int rows, uint32_t first = kMarch2005 + kHour) {
    std::vector<uint32_t> times;
    for (int i = 0; i < rows; ++i) times.push_back(first + uint32_t(i) * kHour);
    HourGridAt(times);
  }
  // An hour grid of records ending at the given times.
  void HourGridAt(const std::vector<uint32_t>& times) {
    std::vector<std::string> dates;
    for (uint32_t t : times) dates.push_back(basebrowse::HourPeriodText(t));
    Grid(10, 2, dates);
    hourTimes_ = times;
  }
  void DayGrid(int rows, int columns = 14) {
    std::vector<std::string> dates;
    for (int i = 0; i < rows; ++i) dates.push_back(basebrowse::DayPeriodText(kMarch2005 + uint32_t(i) * kDay));
    Grid(columns, 2, dates);
  }
  void LogGrid(int rows, int columns) {
    std::vector<std::string> dates;
    for (int i = 0; i < rows; ++i) dates.push_back(basebrowse::DateTimeText(kMarch2005 + uint32_t(i) * 60));
    Grid(columns, 1, dates);
  }
  // Row arrays sized to the grid, zero.
  void Arrays() {
    const size_t n = size_t(grid_->RowCount());
    for (auto& c : form_.RowColumns) c.assign(n, 0);
    form_.RowFactor.assign(n, 0);
    form_.RowStatus.assign(n, 0);
    for (auto& d : form_.RowDurations) d.assign(n, 0);
    form_.RowOperatorEdits.assign(n, 0);
    form_.RowAdminEdits.assign(n, 0);
    form_.RowDayDate.assign(n, -1);
    form_.RowHasTemperature.assign(n, 1);
    form_.RowDate.assign(n, 0);
    for (size_t i = 0; i < hourTimes_.size() && i + 2 < n; ++i) form_.RowDate[i + 2] = hourTimes_[i];
    form_.RowDay.assign(n, -1);
  }
  // The hand-over's RowDay where each day has one Day record: every hour
  // row names the element of the day arrays dated with its contract day's
  // close (at the block's contract hour).
  void DaysByDate() {
    for (size_t r = 0; r < form_.RowDate.size() && r < form_.RowDay.size(); ++r) {
      if (form_.RowDate[r] == 0) continue;
      const uint32_t close = basebrowse::ContractDayClose(form_.RowDate[r], block_[287]);
      for (size_t k = 0; k < form_.RowDayDate.size(); ++k)
        if (form_.RowDayDate[k] == int32_t(close)) {
          form_.RowDay[r] = int32_t(k);
          break;
        }
    }
  }

  const std::vector<TPageSnapshot>& Print(int type) {
    module_.CurrentDataCopy = block_.data();
    form_.DeviceModule = &module_;
    form_.SourceGrid = grid_.get();
    form_.SourceDateTime = &form_.DateTimeQZ1;
    form_.ReportType = type;
    recorder_.Clear();
    form_.ShowReport();
    return recorder_.Pages();
  }
  static std::vector<int> RowsPerPage(const std::vector<TPageSnapshot>& pages) {
    std::vector<int> rows;
    for (const auto& p : pages) rows.push_back(int(p.DetailRows.size()));
    return rows;
  }

  testsupport::FixedNow now_{QDateTime(QDate(2005, 4, 2), QTime(9, 30, 0))};
  std::unique_ptr<printsvc::TPrintDevice> previous_;
  char separator_ = ',';
  std::vector<uint8_t> block_;
  TR80M_DataModule module_{"", "/nonexistent-module-folder", "", nullptr, 0};
  std::unique_ptr<TStringGrid> grid_;
  std::vector<uint32_t> hourTimes_;  // the hour grid's records, row 2 on
  TFPreView0B01 form_;
  printsvc::TPageSnapshotRecorder recorder_;
};

// ---------------------------------------------------------------------------
// Paging.

// The logs carry what a page holds with their cells' gaps (42 rows), the
// user archive 46.
TEST_F(PreviewReportTest, ListsAndUserArchiveCarryTheirRowsAPage) {
  struct Case {
    int type;
    int columns;
    int fixed;
    int rows;
    std::vector<int> pages;
  } cases[] = {
      {rtError, 5, 1, 42, {42}},      {rtError, 5, 1, 43, {42, 1}},     {rtEdit, 4, 1, 84, {42, 42}},
      {rtEdit, 4, 1, 85, {42, 42, 1}}, {rtUser, 10, 2, 46, {46}},        {rtUser, 10, 2, 47, {46, 1}},
  };
  for (const Case& c : cases) {
    if (c.fixed == 1) LogGrid(c.rows, c.columns);
    else DayGrid(c.rows, c.columns);
    Arrays();
    const auto& pages = Print(c.type);
    EXPECT_EQ(RowsPerPage(pages), c.pages) << "type " << c.type << ", " << c.rows << " rows";
    for (size_t p = 0; p < pages.size(); ++p) {
      EXPECT_EQ(pages[p].Section("Title1").size(), 5u);
      EXPECT_EQ(pages[p].Section("Title2").size(), 4u);
      EXPECT_EQ(pages[p].Section("PageFooter2").back(), "Page " + std::to_string(p + 1));
      EXPECT_NE(pages[p].Section("PageFooter1").back().find("Postavka"), std::string::npos);
    }
    EXPECT_EQ(form_.ActiveLayout->PageCount(), int(c.pages.size()));
  }
}

// A page keeps room for the totals rows it prints and no more: a report
// of one page, and a page before the last, hold the rows that fit above one
// totals row; the last of several those that fit above two (its own sum
// and the period's). On A4 portrait: the day, additional day and month
// types 35 and 34 rows, the additional month type 36 and 35; the user
// archive 46 a page at most.
TEST_F(PreviewReportTest, APageHoldsTheRowsThatFitWithTheTotalsRowsItPrints) {
  struct Case {
    int type;
    int rows;
    std::vector<int> pages;
  } const cases[] = {
      {rtDay, 35, {35}},           {rtDay, 36, {35, 1}},         {rtDay, 69, {35, 34}},
      {rtDay, 70, {35, 34, 1}},    {rtDay1, 69, {35, 34}},       {rtMonth, 36, {35, 1}},
      {rtMonth1, 36, {36}},        {rtMonth1, 71, {36, 35}},     {rtUser, 92, {46, 46}},
      {rtUser, 93, {46, 46, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + ", " + std::to_string(c.rows) + " rows");
    DayGrid(c.rows, c.type == rtUser ? 10 : 14);
    Arrays();
    const auto& pages = Print(c.type);
    EXPECT_EQ(RowsPerPage(pages), c.pages);
    const printsvc::TVQPrS& layout = *form_.ActiveLayout;
    const int bottom = (layout.OffsetTop + layout.AreaHeight) * layout.PixelsPerMmY;
    for (size_t p = 0; p < pages.size(); ++p) {
      SCOPED_TRACE("page " + std::to_string(p + 1));
      EXPECT_EQ(pages[p].Section("Summary1").empty(), pages.size() == 1);
      EXPECT_EQ(pages[p].Section("Summary2").empty(), p + 1 < pages.size());
      int lowest = 0;
      for (const auto& object : pages[p].Objects())
        lowest = std::max(lowest, object.Top + (object.Kind == 1 ? object.Height : 0));
      EXPECT_LT(lowest, bottom);
    }
  }
}

TEST_F(PreviewReportTest, LongHourGridIsCutIntoContractDays) {
  // As many data rows as a page holds (35) stay on one page whatever the
  // hours; one more row cuts the grid into contract days (07-08 is data row 7).
  HourGrid(35);
  Arrays();
  EXPECT_EQ(RowsPerPage(Print(rtHour)), std::vector<int>{35});
  SetContractHour(7);
  HourGrid(36);
  Arrays();
  EXPECT_EQ(RowsPerPage(Print(rtHour)), (std::vector<int>{7, 24, 5}));

  // 46 grid rows: a page ends before every interval that begins at the
  // contract hour. Hours end at 01:00 onward: 07-08 is data row 7.
  struct Case {
    int contractHour;
    std::vector<int> pages;
  } cases[] = {
      {7, {7, 24, 13}},
      {0, {0 + 24, 20}},  // 00-01 begins the day: the first page ends after 23-00 (row 24)
      {23, {23, 21}},     // "  -00:00" begins at 23
  };
  for (const Case& c : cases) {
    SetContractHour(c.contractHour);
    HourGrid(44);
    Arrays();
    const auto& pages = Print(rtHour);
    EXPECT_EQ(RowsPerPage(pages), c.pages) << "contract hour " << c.contractHour;
    for (size_t p = 1; p < pages.size(); ++p) {
      const std::string first = pages[p].DetailRows.front()[0];
      EXPECT_EQ(std::stoi(first.substr(9, 2) == "  " ? "23" : first.substr(9, 2)), c.contractHour) << first;
    }
  }
}

TEST_F(PreviewReportTest, LongDailyReportPaginatesWithinTheMargins) {
  for (int type : {rtDay, rtDay1, rtMonth, rtMonth1}) {
    DayGrid(150);
    Arrays();
    const auto& pages = Print(type);
    ASSERT_GT(pages.size(), 1u) << type;
    int rows = 0;
    const printsvc::TVQPrS& layout = *form_.ActiveLayout;
    const int bottom = (layout.OffsetTop + layout.AreaHeight) * layout.PixelsPerMmY;
    for (const auto& page : pages) {
      rows += int(page.DetailRows.size());
      EXPECT_EQ(page.Section("Title1").size(), type == rtMonth1 ? 3u : 5u);
      EXPECT_EQ(page.Section("Title2").size(), 4u);
      int lowest = 0;
      for (const auto& object : page.Objects()) lowest = std::max(lowest, object.Top + (object.Kind == 1 ? object.Height : 0));
      EXPECT_LT(lowest, bottom) << "type " << type << " page " << page.Page;
    }
    EXPECT_EQ(rows, 150) << type;
    // Each page's totals cover its own rows: the date range restarts.
    EXPECT_EQ(pages[1].DetailRows.front()[0], basebrowse::DayPeriodText(kMarch2005 + uint32_t(pages[0].DetailRows.size()) * kDay));
  }
}

// A report of one page closes with the period's total; one of several
// pages closes each with its own sum, named as the page's (an hourly page's
// as its contract day's, as the printed hourly report names it), and the
// last with the period's total as well; the day and month types' duration
// footer is that of the totals row above it. Every row adds 1,0 m3 and 60 s.
TEST_F(PreviewReportTest, APageTotalIsNamedAsThePagesAndTheLastPageGivesThePeriods) {
  const char* const pageTotal[3] = {"Page total", " Итого за лист: ", " Всього за лист: "};
  const char* const dayTotal[3] = {"Day total", " Итого за сутки: ", " Всього за добу: "};
  const char* const periodTotal[3] = {"Summ all", " Итого за период: ", " Всього за період: "};
  struct Case {
    int type;
    int rows;
    bool several;
  } const cases[] = {
      {rtHour, 30, false}, {rtHour, 60, true},   {rtDay, 20, false},  {rtDay, 150, true}, {rtDay1, 150, true},
      {rtMonth, 150, true}, {rtMonth1, 20, false}, {rtUser, 40, false}, {rtUser, 100, true},
  };
  for (int language : {0, 1, 2})
    for (const Case& c : cases) {
      SCOPED_TRACE("type " + std::to_string(c.type) + ", " + std::to_string(c.rows) + " rows, language " +
                   std::to_string(language));
      SetLangTextLanguage(language);
      if (c.type == rtHour) HourGrid(c.rows);
      else DayGrid(c.rows, c.type == rtUser ? 10 : 14);
      Arrays();
      for (int r = 2; r < 2 + c.rows; ++r) {
        form_.RowColumns[0][size_t(r)] = 10;
        form_.RowDurations[0][size_t(r)] = 60;
      }
      const auto& pages = Print(c.type);
      ASSERT_EQ(pages.size() > 1, c.several);
      const bool durations = c.type != rtHour && c.type != rtUser;
      int rows = 0;
      for (size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const auto& page = pages[p];
        const int own = int(page.DetailRows.size());
        rows += own;
        const bool last = p + 1 == pages.size();
        const auto& mine = page.Section("Summary1");
        const auto& all = page.Section("Summary2");
        if (c.several) {
          ASSERT_GE(mine.size(), 2u);
          EXPECT_EQ(mine[0], (c.type == rtHour ? dayTotal : pageTotal)[language]);
          EXPECT_EQ(mine[1], basebrowse::TenthsText(10 * own));
        } else {
          EXPECT_TRUE(mine.empty());
        }
        EXPECT_EQ(all.empty(), !last);
        if (durations) {
          const std::string hms = basebrowse::ViewHMS(uint64_t(60 * (last ? c.rows : own)));
          const std::string line = page.Section("PageFooter1").at(1);
          EXPECT_EQ(line.substr(line.size() - std::min(line.size(), hms.size())), hms) << line;
        }
      }
      EXPECT_EQ(rows, c.rows);
      const auto& all = pages.back().Section("Summary2");
      ASSERT_GE(all.size(), 2u);
      EXPECT_EQ(all[0], periodTotal[language]);
      EXPECT_EQ(all[1], basebrowse::TenthsText(10 * c.rows));
    }
  SetLangTextLanguage(0);
}

TEST_F(PreviewReportTest, RowWithoutDateLeavesItsPageBlank) {
  LogGrid(50, 5);
  grid_->SetCells(0, 43, "");  // row 43 would begin page 2
  Arrays();
  const auto& pages = Print(rtError);
  // Page 2 stays blank: the third page carries rows 44 to 50 and number 3.
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(form_.ActiveLayout->PageCount(), 3);
  EXPECT_EQ(pages[1].Page, 3);
  EXPECT_EQ(pages[1].DetailRows.size(), 7u);
  EXPECT_EQ(pages[1].Section("PageFooter2").back(), "Page 3");
}

// ---------------------------------------------------------------------------
// Shared sections.

// A hand-over without the rows' keys (the viewer hands them over: its
// tests name the moments) leaves the line naming the first data row's and
// the last row's date cells.
TEST_F(PreviewReportTest, PeriodLineNamesFirstDataRowAndLastRow) {
  struct Case {
    int type;
    int fixed;
  } cases[] = {{rtError, 1}, {rtEdit, 1}, {rtDay, 2}, {rtUser, 2}};
  for (const Case& c : cases) {
    if (c.fixed == 1) LogGrid(5, c.type == rtError ? 5 : 4);
    else DayGrid(5, c.type == rtUser ? 10 : 14);
    Arrays();
    const auto& pages = Print(c.type);
    ASSERT_EQ(pages.size(), 1u);
    const std::string expected = "Vision PO print reports Ver.№7.021.004 / Print with " +
                                 grid_->Cells(0, c.fixed).toStdString() + "  on  " +
                                 grid_->Cells(0, grid_->RowCount() - 1).toStdString() +
                                 "  Created: " + platform::DateTimeToStr(QDateTime(QDate(2005, 4, 2), QTime(9, 30)));
    EXPECT_EQ(pages[0].Section("PageHeader1"), (std::vector<std::string>{expected, " "})) << c.type;
  }
}

TEST_F(PreviewReportTest, DeviceBlockReadsTheCurrentDataWithinItsFields) {
  // Module 1's Pmax; the address field filled to its end without a zero
  // byte stops at the gas meter's field.
  module_.ModuleNumber = 1;
  std::memset(block_.data() + 85, 'A', 85);
  DayGrid(3);
  Arrays();
  auto title = Print(rtDay).at(0).Section("Title1");
  EXPECT_EQ(title[0], "Firm name Gas Works");
  EXPECT_EQ(title[1], "Set address " + std::string(85, 'A'));
  EXPECT_EQ(title[2], "Gaz Calc G65");
  EXPECT_EQ(title[3], "Gaz Corrector №40123 Pressure  №5150 Pmax 2.5 MPa  DN 100");
  EXPECT_EQ(title[4], "Contract hour7");
  // A module number out of range reads module 0; Russian texts.
  module_.ModuleNumber = 9;
  SetLangTextLanguage(1);
  title = Print(rtDay).at(0).Section("Title1");
  EXPECT_EQ(title[3], "Корректор газа №40123 Датчик давления №5150 Pmax 1.6 MПа  DN 100");
  EXPECT_EQ(title[4], "Контрактный час 7");
}

TEST_F(PreviewReportTest, GasLinesShowValuesOnlyForACorrectionMade) {
  const uint32_t made = kMarch2005 + 12 * kHour;
  struct Case {
    int type;
    uint32_t time;
    bool values;
  } cases[] = {
      {rtDay, 0, false},     {rtDay, 0xFFFFFFFFu, false}, {rtDay, made, true},
      {rtEdit, 0, false},    {rtError, 0, true},          {rtError, 0xFFFFFFFFu, true},
      {rtError, made, true},
  };
  for (const Case& c : cases) {
    for (size_t offset : {1192u, 1208u, 1224u}) {
      PutU32(block_, offset, c.time);
      PutF32(block_, offset + 4, 0.6785f);
      PutF32(block_, offset + 8, 0.68f);
    }
    if (c.type == rtDay) DayGrid(2);
    else LogGrid(2, c.type == rtError ? 5 : 4);
    Arrays();
    const auto gas = Print(c.type).at(0).Section("Title2");
    const std::string date = basebrowse::DateTimeText(c.time);
    const std::string density = "Gaz correction ( date new( old data )): Gaz Ro:" + date;
    const std::string nitrogen = "Azot N2 (Xa): " + date;
    const std::string carbon = "C02 (Xy): " + date;
    if (c.values) {
      EXPECT_EQ(gas, (std::vector<std::string>{density + " = 0.67850(0.68000)кg/m3", nitrogen + " = 0.6785(0.6800)%",
                                               carbon + " = 0.6785(0.6800)%", " "}))
          << c.type << " " << c.time;
    } else {
      EXPECT_EQ(gas, (std::vector<std::string>{density, nitrogen, carbon, " "})) << c.type << " " << c.time;
    }
  }
}

TEST_F(PreviewReportTest, PrintingTwiceGivesTheSamePages) {
  HourGrid(50);
  Arrays();
  for (size_t r = 2; r < 52; ++r) {
    form_.RowColumns[0][r] = int32_t(r * 10);
    form_.RowFactor[r] = 0.95;
  }
  form_.RowDayDate[0] = int32_t(kMarch2005 + 7 * kHour);
  DaysByDate();
  auto text = [](const std::vector<TPageSnapshot>& pages) {
    std::string all;
    for (const auto& p : pages) all += p.ToText();
    return all;
  };
  const std::string first = text(Print(rtHour));
  LogGrid(60, 5);  // another report in between
  Print(rtError);
  HourGrid(50);
  const std::string second = text(Print(rtHour));
  EXPECT_EQ(first, second);
  EXPECT_FALSE(first.empty());
}

TEST_F(PreviewReportTest, CurrentLayoutPutsEveryRowOnItsPage) {
  Grid(5, 2, {"01.03.05 10:00", "01.03.05 11:00", "01.03.05 12:00"});
  const auto& pages = Print(rtCurrent);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].Section("PageHeader1"), (std::vector<std::string>{"Весия ПО", " "}));
  EXPECT_TRUE(pages[0].Section("Title1").empty());
  EXPECT_TRUE(pages[0].Section("Summary2").empty());
  EXPECT_EQ(pages[0].Section("ColumnHead1")[0], "Date PC");
  EXPECT_EQ(pages[0].DetailRows.size(), 3u);
  EXPECT_EQ(form_.windowTitle().toStdString(), "Current ");
  EXPECT_EQ(form_.VQPrSCurrent->GetAlignDetailColumn(1), printsvc::vqAlign_Center);
}

TEST_F(PreviewReportTest, UnknownReportTypePrintsNothing) {
  LogGrid(3, 5);
  EXPECT_TRUE(Print(9).empty());
  EXPECT_TRUE(Print(-1).empty());
}

// ---------------------------------------------------------------------------
// The hourly report.

TEST_F(PreviewReportTest, HourTotalsSumVolumesAndAverageTheRest) {
  HourGrid(2);
  Arrays();
  const int32_t volumes[2][5] = {{12, 3, 40, 0, 7}, {8, 2, 60, 5, 3}};
  for (int r = 0; r < 2; ++r) {
    for (int k = 0; k < 5; ++k) form_.RowColumns[size_t(k)][size_t(2 + r)] = volumes[r][k];
    form_.RowColumns[5][size_t(2 + r)] = 3500 + 1000 * r;  // 0.3500 and 0.4500 MPa
  }
  form_.RowFactor[2] = 0.9;
  form_.RowFactor[3] = 1.1;
  // Row 2 carries 12.00 degrees, row 3 none: the average is row 2's own.
  form_.RowColumns[6][2] = 1200;
  form_.RowHasTemperature[3] = 0;
  auto summary = Print(rtHour).at(0).Section("Summary2");
  EXPECT_EQ(summary, (std::vector<std::string>{"Summ all", "2.0", "0.5", "10.0", "0.5", "1.0", "0.4000", "12.00",
                                                "1.000000", ""}));
  // No row with a temperature: the cell stays empty; a one-row page
  // shows that row's own values.
  HourGrid(1);
  Arrays();
  form_.RowColumns[0][2] = 123;
  form_.RowColumns[5][2] = 4321;
  form_.RowFactor[2] = 0.987654;
  form_.RowHasTemperature[2] = 0;
  summary = Print(rtHour).at(0).Section("Summary2");
  EXPECT_EQ(summary, (std::vector<std::string>{"Summ all", "12.3", "0.0", "0.0", "0.0", "0.0", "0.4321", "",
                                                "0.987654", ""}));
}

TEST_F(PreviewReportTest, HourFootersFollowTheirContractDays) {
  HourGrid(44);  // pages of 7, 24 and 13 rows at contract hour 7
  Arrays();
  const uint32_t day0 = kMarch2005 + 7 * kHour, day1 = day0 + kDay;
  form_.RowDayDate[0] = int32_t(day0);
  form_.RowDurations[0][0] = 3661;
  form_.RowOperatorEdits[0] = 2;
  form_.RowAdminEdits[0] = 1;
  form_.RowDayDate[1] = int32_t(day1);
  form_.RowDurations[3][1] = 100 * 3600;
  // Day 2 has no Day record: -1 stays.
  DaysByDate();
  const auto pages = Print(rtHour);
  ASSERT_EQ(pages.size(), 3u);
  const std::string signature = pages[0].Section("PageFooter1").back();
  EXPECT_EQ(pages[0].Section("PageFooter1"),
            (std::vector<std::string>{" ", basebrowse::DayPeriodText(day0), "time Pmin,Pmax,PS errors (P)1:01:01",
                                      "time Tmin,Tmax,TS errors (T)0:00:00", "time errors Q > Qmax с. (Q)0:00:00",
                                      "qv < qmin с.0:00:00", " ", "User edits (O)2", "Admin edits (A)1", " ", " ",
                                      signature}));
  EXPECT_EQ(pages[1].Section("PageFooter1")[1], basebrowse::DayPeriodText(day1));
  EXPECT_EQ(pages[1].Section("PageFooter1")[5], "qv < qmin с.100:00:00");
  EXPECT_EQ(pages[2].Section("PageFooter1"), (std::vector<std::string>{" ", " ", " ", signature}));
  EXPECT_EQ(signature, "Postavka " + std::string(14, '_') + std::string(30, ' ') + "  Potreb " +
                           std::string(14, '_') + " ");

  // A blank first page keeps the days on their pages: the page after it
  // still shows day 0.
  grid_->SetCells(0, 2, "");
  const auto blank = Print(rtHour);
  ASSERT_EQ(blank.size(), 3u);
  EXPECT_EQ(blank[0].Page, 2);
  EXPECT_EQ(blank[0].Section("PageFooter1")[1], basebrowse::DayPeriodText(day0));
  EXPECT_EQ(blank[1].Section("PageFooter1")[1], basebrowse::DayPeriodText(day1));
}

// A gap in the hour archive, at the contract hour or off it, of a few hours
// or of more than a day: every page holds the hours of one contract day and
// signs it with that day's own Day record, or with none when the day has
// no record; the days after the gap keep their own figures.
TEST_F(PreviewReportTest, HourFootersSurviveGapsInTheHourArchive) {
  constexpr int kContractHour = 7;
  // Hours of 1 to 6 March ending at 01:00 onward; row i ends at hour i + 1.
  // The days close at 07:00: rows 6, 30, 54, 78 and 102.
  struct Case {
    const char* what;
    int from, count;             // the hours never recorded
    std::vector<int> missingDays;  // contract days (0: 1 March) without a Day record
  } cases[] = {
      {"no gap", 0, 0, {}},
      {"a few hours, off the contract hour", 35, 4, {}},
      {"a few hours up to the closing hour", 27, 4, {}},
      {"a few hours up to the closing hour, its day unrecorded", 27, 4, {1}},
      {"a few hours from the contract hour on", 31, 4, {}},
      {"more than a day, off the contract hour", 35, 28, {2}},
      {"more than a day up to the closing hour", 28, 27, {}},
      {"more than a day from the contract hour on", 31, 30, {2}},
  };
  // The contract day an hour ending at `t` belongs to: day d closes at
  // 07:00 on 1 + d March and holds the hours ending after 07:00 the day
  // before, up to and with 07:00.
  auto dayOf = [](uint32_t t) { return int((t - kMarch2005 - kContractHour * kHour + kDay - 1) / kDay); };
  auto closeOf = [](int d) { return kMarch2005 + uint32_t(d) * kDay + kContractHour * kHour; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetContractHour(kContractHour);
    std::vector<uint32_t> times;
    for (int i = 0; i < 5 * 24 + 3; ++i)
      if (i < c.from || i >= c.from + c.count) times.push_back(kMarch2005 + uint32_t(i + 1) * kHour);
    HourGridAt(times);
    Arrays();
    // A Day record for every contract day but the missing ones, in time
    // order, each with durations that name it.
    size_t k = 0;
    for (int d = 0; d <= 5; ++d) {
      if (std::find(c.missingDays.begin(), c.missingDays.end(), d) != c.missingDays.end()) continue;
      form_.RowDayDate[k] = int32_t(closeOf(d));
      form_.RowDurations[0][k] = 60 * (d + 1);
      form_.RowOperatorEdits[k] = d + 1;
      ++k;
    }
    DaysByDate();
    std::map<std::string, uint32_t> timeOfRow;
    for (uint32_t t : times) timeOfRow[basebrowse::HourPeriodText(t)] = t;

    const auto& pages = Print(rtHour);
    std::set<int> daysWithRows;
    for (uint32_t t : times) daysWithRows.insert(dayOf(t));
    ASSERT_EQ(pages.size(), daysWithRows.size());
    size_t rows = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
      const auto& page = pages[p];
      rows += page.DetailRows.size();
      const int day = dayOf(timeOfRow.at(page.DetailRows.front()[0]));
      for (const auto& row : page.DetailRows) EXPECT_EQ(dayOf(timeOfRow.at(row[0])), day) << "page " << p + 1;
      const auto& footer = page.Section("PageFooter1");
      const bool recorded =
          std::find(c.missingDays.begin(), c.missingDays.end(), day) == c.missingDays.end();
      const bool closed = p + 1 < pages.size();  // the period's last day is unfinished
      if (recorded && closed) {
        ASSERT_GT(footer.size(), 7u) << "page " << p + 1;
        EXPECT_EQ(footer[1], basebrowse::DayPeriodText(closeOf(day))) << "page " << p + 1;
        EXPECT_EQ(footer[2], "time Pmin,Pmax,PS errors (P)" + basebrowse::ViewHMS(uint32_t(60 * (day + 1))));
        EXPECT_EQ(footer[7], "User edits (O)" + std::to_string(day + 1));
      } else {
        EXPECT_EQ(footer.size(), 4u) << "page " << p + 1 << ": " << (footer.size() > 1 ? footer[1] : "");
      }
    }
    EXPECT_EQ(rows, times.size());
  }
}

// A corrector on local time writes the hour 01-02:00 twice at the autumn
// change and leaves out the hour the spring change skips: the pages are
// still its contract days, of 25 and of 23 rows, each signed with its own
// Day record, as the single-device hourly report cuts them.
TEST_F(PreviewReportTest, AnHourWrittenTwiceOrSkippedKeepsItsContractDayOnOnePage) {
  constexpr int kContractHour = 7;
  SetContractHour(kContractHour);
  std::vector<uint32_t> times;
  for (uint32_t i = 1; i <= 3 * 24 + 7; ++i) {
    const uint32_t t = kMarch2005 + i * kHour;
    if (i == 24 + 3) continue;  // 2 March 02-03:00 skipped
    times.push_back(t);
    if (i == 2 * 24 + 2) times.push_back(t);  // 3 March 01-02:00 written twice
  }
  HourGridAt(times);
  Arrays();
  for (int d = 0; d <= 3; ++d) {
    form_.RowDayDate[size_t(d)] = int32_t(kMarch2005 + uint32_t(d) * kDay + kContractHour * kHour);
    form_.RowOperatorEdits[size_t(d)] = d + 1;
  }
  DaysByDate();
  const auto& pages = Print(rtHour);
  EXPECT_EQ(RowsPerPage(pages), (std::vector<int>{7, 23, 25, 24}));
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_EQ(pages[2].DetailRows[18][0], basebrowse::HourPeriodText(kMarch2005 + (2 * 24 + 2) * kHour));
  EXPECT_EQ(pages[2].DetailRows[19][0], pages[2].DetailRows[18][0]);
  for (size_t p = 0; p < pages.size(); ++p) {
    const auto& footer = pages[p].Section("PageFooter1");
    ASSERT_GT(footer.size(), 7u) << "page " << p + 1;
    EXPECT_EQ(footer[1], basebrowse::DayPeriodText(kMarch2005 + uint32_t(p) * kDay + kContractHour * kHour));
    EXPECT_EQ(footer[7], "User edits (O)" + std::to_string(p + 1));
  }
}

// A clock set back makes the corrector close a contract day twice: two Day
// records of one date in the day arrays, the later written a day (or a few
// hours) later, and the hand-over names for each hour row the record that
// closed its day (the repeated day's rows the later one). Each page signs
// with the record of the day it closes; the hours logged before the clock
// went back, their day unclosed, sign none, whatever record their rows
// name. Contract hour 7; the grid's rows in table order.
TEST_F(PreviewReportTest, EachDayRecordSignsTheDayItClosesAlsoTwoOfOneDate) {
  constexpr int kContractHour = 7;
  auto closeOf = [](int d) { return kMarch2005 + uint32_t(d) * kDay + kContractHour * kHour; };
  struct Run {
    int from, to;  // hours ending at 1 March 00:00 + i h, both ends in
    int day;       // the element of the day arrays the hand-over names for its rows
  };
  struct Case {
    const char* what;
    std::vector<Run> runs;
    std::vector<std::pair<int, int>> pages;  // rows, and the Day row signing (-1 none)
  } const cases[] = {
      {"set back one day at 2 March 11:30", {{8, 31, 0}, {32, 35, 2}, {12, 31, 1}, {32, 55, 2}, {56, 79, 3}},
       {{24, 0}, {4, -1}, {20, 1}, {24, 2}, {24, 3}}},
      {"set back 3 h at 2 March 07:30, across the contract hour", {{8, 31, 0}, {29, 31, 1}, {32, 55, 2}, {56, 79, 3}},
       {{24, 0}, {3, 1}, {24, 2}, {24, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetContractHour(kContractHour);
    std::vector<uint32_t> times;
    std::vector<int> days;
    for (const Run& run : c.runs)
      for (int i = run.from; i <= run.to; ++i) {
        times.push_back(kMarch2005 + uint32_t(i) * kHour);
        days.push_back(run.day);
      }
    HourGridAt(times);
    Arrays();
    for (size_t r = 0; r < days.size(); ++r) form_.RowDay[r + 2] = days[r];
    // Day rows: 2 March 07:00 twice, then 3 and 4 March, each with its own
    // operator edits.
    const uint32_t dates[] = {closeOf(1), closeOf(1), closeOf(2), closeOf(3)};
    for (size_t k = 0; k < 4; ++k) {
      form_.RowDayDate[k] = int32_t(dates[k]);
      form_.RowOperatorEdits[k] = int32_t(k + 1);
    }
    for (int run = 0; run < 2; ++run) {  // printed twice: the same pages
      SCOPED_TRACE(run == 0 ? "first print" : "printed again");
      const auto& pages = Print(rtHour);
      ASSERT_EQ(pages.size(), c.pages.size());
      for (size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        EXPECT_EQ(pages[p].DetailRows.size(), size_t(c.pages[p].first));
        const auto& footer = pages[p].Section("PageFooter1");
        const int day = c.pages[p].second;
        if (day < 0) {
          EXPECT_EQ(footer.size(), 4u) << (footer.size() > 1 ? footer[1] : "");
          continue;
        }
        ASSERT_GT(footer.size(), 7u);
        EXPECT_EQ(footer[1], basebrowse::DayPeriodText(dates[day]));
        EXPECT_EQ(footer[7], "User edits (O)" + std::to_string(day + 1));
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Daily, monthly and user-archive reports.

TEST_F(PreviewReportTest, ContinuationPrintsCounterDurationsAndEdits) {
  DayGrid(2);
  Arrays();
  for (int type : {rtDay1, rtMonth1}) {
    for (size_t r = 2; r < 4; ++r) {
      form_.RowColumns[0][r] = 15;
      form_.RowColumns[1][r] = 50 * 3600;  // Perror, 50 hours a row
      form_.RowColumns[4][r] = 59;
      form_.RowColumns[5][r] = 3;
      form_.RowColumns[6][r] = -1;
      form_.RowDurations[0][r] = 50 * 3600;
      form_.RowOperatorEdits[r] = 3;
      form_.RowAdminEdits[r] = -1;
    }
    const auto page = Print(type).at(0);
    // Grid columns 0, 1 and 8 to 13.
    EXPECT_EQ(page.DetailRows[0], (std::vector<std::string>{grid_->Cells(0, 2).toStdString(), "c1r2", "c8r2", "c9r2",
                                                            "c10r2", "c11r2", "c12r2", "c13r2"}));
    EXPECT_EQ(page.Section("Summary2"),
              (std::vector<std::string>{"Summ all", "3.0", "100:00:00", "0:00:00", "0:00:00", "0:01:58", "6", "-2"}));
    const auto footer = page.Section("PageFooter1");
    ASSERT_EQ(footer.size(), 11u);
    EXPECT_EQ(footer[1], "time Pmin,Pmax,PS errors (P)100:00:00");
    EXPECT_EQ(footer[6], "User edits (O)6");
    EXPECT_EQ(footer[7], "Admin edits (A)-2");
    EXPECT_EQ(page.Section("ColumnHead2")[7], "Admin");
  }
}

// The page set-up's orientation reaches the pages: the report is laid out
// again on landscape paper, every text on it, and printed so, also into a
// PDF file; the next report starts on the design's portrait paper.
TEST_F(PreviewReportTest, ThePageSetUpsOrientationReachesThePages) {
  auto& dialogs = testsupport::DialogRecorder::Instance();
  HourGrid(30);
  Arrays();
  const std::vector<TPageSnapshot> portrait = Print(rtHour);
  ASSERT_FALSE(portrait.empty());
  EXPECT_LT(portrait[0].PageWidth, portrait[0].PageHeight);
  recorder_.Clear();
  dialogs.Clear();
  dialogs.AnswerText("orientation=landscape");
  form_.VQPrSHour->PrinterSetup();
  ASSERT_FALSE(recorder_.Pages().empty()) << "the report was not laid out again";
  for (const TPageSnapshot& page : recorder_.Pages()) {
    EXPECT_GT(page.PageWidth, page.PageHeight);
    EXPECT_EQ(printsvc::DrawnOffThePage(page), std::vector<std::string>{});
    EXPECT_EQ(printsvc::TextsCutOrOutsideTheirCells(page), std::vector<std::string>{});
  }
  // Printed into a PDF file on Qt's printer: landscape sheets.
  testsupport::TempDir dir;
  const std::string pdf = dir.File("landscape.pdf");
  auto virtualPrinter = printsvc::SetCurrentPrinter(std::make_unique<printsvc::TQtPrintDevice>());
  Print(rtHour);
  dialogs.Clear();
  // Qt's own page set-up dialog, on a printer bound for a PDF file.
  platform::SetPrintDialogProbe([](QDialog& dialog) {
    if (auto* landscape = dialog.findChild<QAbstractButton*>("landscape")) landscape->click();
    dialog.accept();
  });
  form_.VQPrSHour->PrinterSetup();
  platform::SetPrintDialogProbe({});
  dialogs.AnswerText("file=" + pdf);
  form_.VQPrSHour->Print();
  const std::vector<testsupport::PdfWord> words = testsupport::PdfWords(pdf);
  ASSERT_FALSE(words.empty());
  EXPECT_GT(words[0].pageWidth, words[0].pageHeight);
  EXPECT_EQ(testsupport::PdfPageFaults(pdf), std::vector<std::string>{});
  printsvc::SetCurrentPrinter(std::move(virtualPrinter));
  // A new report: the design's paper again.
  printsvc::CurrentPrinter().SetOrientation(printsvc::poLandscape);
  const std::vector<TPageSnapshot> next = Print(rtHour);
  ASSERT_FALSE(next.empty());
  EXPECT_LT(next[0].PageWidth, next[0].PageHeight);
  dialogs.Clear();
}

// A damaged table's duration of 2^31 s or more (the record's seconds are
// unsigned) sums and averages as the footer sums it, never as 0:00:00.
TEST_F(PreviewReportTest, DurationsOfTwoToTheThirtyFirstSecondsAndMoreKeepTheirValue) {
  constexpr uint32_t kLong = 3000000000u;
  const std::string sum = basebrowse::ViewHMS(2ull * kLong);
  for (int type : {rtDay1, rtMonth1}) {
    SCOPED_TRACE("report type " + std::to_string(type));
    DayGrid(2);
    Arrays();
    for (size_t r = 2; r < 4; ++r) form_.RowColumns[1][r] = form_.RowDurations[0][r] = int32_t(kLong);
    const auto page = Print(type).at(0);
    EXPECT_EQ(page.Section("Summary2").at(2), sum);
    EXPECT_EQ(page.Section("PageFooter1").at(1), "time Pmin,Pmax,PS errors (P)" + sum);
  }
  DayGrid(2, 10);
  Arrays();
  for (size_t r = 2; r < 4; ++r) form_.RowColumns[5][r] = int32_t(kLong);
  EXPECT_EQ(Print(rtUser).at(0).Section("Summary2").at(6), basebrowse::ViewHMS(kLong));
}

TEST_F(PreviewReportTest, DailyAveragesTruncateTowardZero) {
  DayGrid(2);
  Arrays();
  // -1.01 and -1.00 degrees average to -1.005: "-1.00", not "-1.01".
  form_.RowColumns[6][2] = -101;
  form_.RowColumns[6][3] = -100;
  form_.RowColumns[5][2] = 1;
  form_.RowColumns[5][3] = 2;
  form_.RowColumns[0][2] = -5;
  const auto page = Print(rtDay).at(0);
  EXPECT_EQ(page.Section("Summary2"),
            (std::vector<std::string>{"Summ all", "-0.5", "0.0", "0.0", "0.0", "0.0", "0.0001", "-1.00"}));
  EXPECT_EQ(page.DetailRows[0].size(), 8u);
  EXPECT_EQ(page.DetailRows[0][7], "c7r2");
}

TEST_F(PreviewReportTest, UserArchiveSumsVolumesAndAveragesDurations) {
  DayGrid(3, 10);
  Arrays();
  const int32_t rows[3][9] = {{10, 20, 0, 0, 5, 3600, 0, 60, 1},
                              {30, 0, 0, 0, 5, 0, 7200, 60, 2},
                              {5, 0, 0, 0, 5, 7200, 0, 61, 3}};
  for (size_t r = 0; r < 3; ++r)
    for (size_t k = 0; k < 9; ++k) form_.RowColumns[k][2 + r] = rows[r][k];
  const auto page = Print(rtUser).at(0);
  EXPECT_EQ(page.Section("Summary2"), (std::vector<std::string>{"Summ all", "4.5", "2.0", "0.0", "0.0", "1.5",
                                                                "1:00:00", "0:40:00", "0:01:00", "0:00:02"}));
  EXPECT_EQ(page.Section("PageFooter1").size(), 2u);
  EXPECT_EQ(page.Section("ColumnHead1")[1], "MesVolQmax");
}

TEST_F(PreviewReportTest, ShortHandOverPrintsZerosAndEmptyCells) {
  // Arrays shorter than the grid, or none at all: nothing read past them.
  for (int type : {rtHour, rtDay, rtDay1, rtUser}) {
    if (type == rtHour) HourGrid(60);
    else DayGrid(60, type == rtUser ? 10 : 14);
    Arrays();
    for (auto& c : form_.RowColumns) c.resize(3);
    form_.RowFactor.clear();
    form_.RowHasTemperature.clear();
    form_.RowDayDate.resize(1);
    for (auto& d : form_.RowDurations) d.clear();
    const auto& pages = Print(type);
    ASSERT_FALSE(pages.empty()) << type;
    for (const auto& page : pages)
      for (const char* section : {"Summary1", "Summary2"})
        for (const std::string& cell : page.Section(section)) EXPECT_EQ(cell.find("nan"), std::string::npos);
    // The page's own totals and the period's: no temperature to average.
    if (type == rtHour) {
      EXPECT_EQ(pages[0].Section("Summary1").at(7), "");
      EXPECT_EQ(pages.back().Section("Summary2").at(7), "");
    }
  }
}

}  // namespace
