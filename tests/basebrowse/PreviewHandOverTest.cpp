// The viewer's hand-over to the report form over module folders written by
// the fixture writer: the row arrays as the report types read them, the
// contract days of the hourly report, and a report printed into a PDF file.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <memory>
#include <string>

#include "basebrowse/ArchiveValueTexts.h"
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
#include "support/Scopes.h"
#include "support/TempDir.h"

namespace {

constexpr uint32_t kSerial = 40123;
// 10 March 2005 12:00 in seconds since 2000.
constexpr uint32_t kNow = (5u * 365u + 2u + 31u + 28u + 9u) * 86400u + 12u * 3600u;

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

  // Three days of records, contract hour 0 (the days close at midnight),
  // hours 10 to 12 of the archive without a temperature.
  void WriteArchive() {
    archive_ = sim::MakePlausibleArchive(kNow, 3, 5);
    fixtures::DropTemperatures(archive_, 10, 3);
    ASSERT_TRUE(fixtures::WriteModule(folder_, kSerial, archive_, 0, kNow, 0));
  }
  void Open() {
    module_ = std::make_unique<TR80M_DataModule>(dir_.Path(), folder_, "", nullptr, 0);
    viewer_ = std::make_unique<TFViewBaza0B01>();
    viewer_->Module = module_.get();
    viewer_->FormShow();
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
  // Day k: the Day record of the k-th hour that ends at 00:00.
  size_t k = 0;
  for (int row = 2; row < grid->RowCount(); ++row) {
    const auto& rec = hours[size_t(row - 2 + offset)];
    if (rec.Date % 86400 != 0) continue;
    const auto* day = [&]() -> const STEMPDayInFlash_K47v4xx* {
      for (const auto& d : archive_.days.records)
        if (d.Date == rec.Date) return &d;
      return nullptr;
    }();
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(form_.RowDayDate[k], int32_t(day->Date));
    EXPECT_EQ(form_.RowDurations[3][k], int32_t(day->Module[0].Qmin));
    EXPECT_EQ(form_.RowOperatorEdits[k], day->Module[0].Operator);
    ++k;
  }
  ASSERT_GE(k, 2u);
  EXPECT_EQ(form_.RowDayDate[k], -1);  // after the last closed day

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

}  // namespace
