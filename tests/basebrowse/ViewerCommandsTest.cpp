// The viewer's commands over module folders written by the fixture writer:
// period masks and pickers, the print, chart and export buttons, the
// current-data sheet of a clicked record and its printing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QtCharts/QLineSeries>
#include <cstdlib>
#include <memory>

#include "basebrowse/ArchiveValueTexts.h"
#include "basebrowse/TFViewBaza0B01.h"
#include "basebrowse/preview/TFPreView0B01.h"
#include "components/StringGrid.h"
#include "fixtures/ArchiveWriter0B01.h"
#include "fixtures/RegistryWriters.h"
#include "forms/graph/TFGraphShow.h"
#include "platform/LibraryLoader.h"
#include "printsvc/PageSnapshot.h"
#include "printsvc/PrintDevice.h"
#include "support/Pdf.h"
#include "registry/LangText.h"
#include "registry/LibraryContracts.h"
#include "registry/R80M_DataModule.h"
#include "support/DialogRecorder.h"
#include "support/TempDir.h"

namespace {

using TTable = ArchiveTables0B01::TTable0B01;
using fixtures::Row;
using k47v4::LogKind;

// Drives the viewer form as an operator would, through masks, date pickers, buttons and grid
// clicks, and checks the resulting grids, report pages, chart series, message boxes and PDF files.
// The fixture writes a small module folder, then builds a data module and a form over it, so a
// test calls WriteArchive before Open: the form reads the tables while it is shown. The dialog
// recorder, the current printer and the text language are shared by the whole process and are set
// again before a test starts. Expected values follow from the archive's regular steps, such as 72
// hours and three days closing at 9.
constexpr uint32_t kSerial = 40123;
constexpr uint32_t kHour = 3600, kDay = 86400;
// Seconds from 1 January 2000 to 1 March 2005: five years with two leap days (2000 and 2004), then
// January and February, make 1886 days, or 162950400 seconds.
constexpr uint32_t kMarch2005 = (5u * 365u + 2u + 31u + 28u) * kDay;

// An environment variable that is set but empty counts as unset, so the folder built into the test
// is used then too.
std::string LibFolder() {
  const char* dir = std::getenv("SUITE_LIB_DIR");
  return dir && *dir ? dir : BASEBROWSE_TEST_LIB_DIR;
}

class ViewerCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The recorder is one object for the process; boxes left by an earlier test would upset the
    // counts and queued answers here.
    testsupport::DialogRecorder::Instance().Clear();
    SetLangTextLanguage(0);
    // The printer is process-wide as well. The one replaced is kept in previous_ so that TearDown
    // can put it back.
    previous_ = printsvc::SetCurrentPrinter(std::make_unique<printsvc::TVirtualPrintDevice>(600));
    folder_ = dir_.Path() + "/module";
    fixtures::WriteIni(folder_ + "/ModuleReestr.ini", "Module", {{"ModuleType", "1"}, {"ModuleNumber", "0"}});
    // The serial number is the key of the module's tables, so it has to be the same kSerial that
    // AppendRows is given below.
    fixtures::WriteIni(folder_ + "/ModuleReestr.ini", "DeviceInfo", {{"SerialDevice", std::to_string(kSerial)}});
  }
  void TearDown() override { printsvc::SetCurrentPrinter(std::move(previous_)); }

  // Three days of hours from 1 March 2005 01:00, their days, alarms and
  // edits, contract hour 9.
  void WriteArchive() {
    std::vector<Row> hours, days;
    for (uint32_t h = 1; h <= 72; ++h) {
      // The date is the hour's end: h = 1 ends at 01:00 on 1 March and h = 72 at 00:00 on 4 March.
      // Vk rises by a steady 10 from 1010 to 1720.
      STEMPHoureInFlash_K47v4xx r = fixtures::HourRecord(kMarch2005 + h * kHour, 1000 + 10 * h);
      hours.push_back(ArchiveTables0B01::BuildLogRow(LogKind::Hour, h, reinterpret_cast<uint8_t*>(&r), 0));
    }
    for (uint32_t d = 0; d < 3; ++d) {
      STEMPDayInFlash_K47v4xx r = fixtures::DayRecord(kMarch2005 + d * kDay + 9 * kHour, 1000 + 240 * d);
      // A different value for each day (60, 120, 180 s) lets the hour report's footer show which
      // day it was matched with.
      r.Module[0].Perror = 60 * (d + 1);
      days.push_back(ArchiveTables0B01::BuildLogRow(LogKind::Day, d + 1, reinterpret_cast<uint8_t*>(&r), 0));
    }
    ASSERT_TRUE(fixtures::AppendRows(folder_, kSerial, TTable::Hour, hours));
    ASSERT_TRUE(fixtures::AppendRows(folder_, kSerial, TTable::Day, days));
    // The month table takes the day rows as they are; the tests only need records on that page.
    ASSERT_TRUE(fixtures::AppendRows(folder_, kSerial, TTable::Month, days));
    SCurrentData block{};
    // The contract hour is written by its byte offset in the zeroed block. It is the 9 that the
    // days above close at and that the pickers append to the masks.
    reinterpret_cast<uint8_t*>(&block)[k47v4::cd::ContractHour] = 9;
    std::strcpy(block.NameFirm, "Gas Works");
    ASSERT_TRUE(fixtures::AppendRows(folder_, kSerial, TTable::Current,
                                     {ArchiveTables0B01::BuildCurrentRow(kMarch2005 + 80 * kHour, block)}));
  }
  void Open(const std::string& libFolder = LibFolder()) {
    module_ = std::make_unique<TR80M_DataModule>(dir_.Path(), folder_, libFolder, nullptr, 0);
    // The module must be set before FormShow, which reads the archive through it.
    viewer_ = std::make_unique<TFViewBaza0B01>();
    viewer_->Module = module_.get();
    viewer_->FormShow();
  }

  testsupport::TempDir dir_;
  std::string folder_;
  std::unique_ptr<printsvc::TPrintDevice> previous_;
  std::unique_ptr<TR80M_DataModule> module_;
  // Members are destroyed in reverse order, so the viewer goes before the module it points to, and
  // the folder goes last.
  std::unique_ptr<TFViewBaza0B01> viewer_;
};

TEST_F(ViewerCommandsTest, MasksSetTheirPagesPeriod) {
  WriteArchive();
  Open();
  // Hours ending 10:00 on 1 March to 09:00 on 2 March.
  viewer_->MEHBegin->setText("01.03.05.09");
  viewer_->MEHLast->setText("02.03.05.09");
  const int dayRows = viewer_->GridDay->RowCount();
  // Only key 13 or returnPressed applies a mask. The new text alone leaves all 72 hours in the
  // grid, plus the title and totals rows.
  viewer_->MaskKeyUp(TFViewBaza0B01::pgHour, 65);  // not Enter: nothing
  EXPECT_EQ(viewer_->GridHour->RowCount(), 72 + 2);
  emit viewer_->MEHLast->returnPressed();
  // The hours with h = 10 to 33 remain. The one ending at 10:00 on 2 March starts exactly at the
  // period's end and is left out.
  EXPECT_EQ(viewer_->GridHour->RowCount(), 24 + 2);
  EXPECT_EQ(viewer_->GridHour->Cells(0, 2).toStdString(), basebrowse::HourPeriodText(kMarch2005 + 10 * kHour));
  EXPECT_EQ(viewer_->GridDay->RowCount(), dayRows);  // only the hour page
  // The day mask ignores the hour.
  viewer_->MEDBegin->setText("01.03.05.09");
  viewer_->MEDLast->setText("03.03.05.23");
  viewer_->MaskKeyUp(TFViewBaza0B01::pgDay, 13);
  EXPECT_EQ(viewer_->Periods[TFViewBaza0B01::pgDay].BeginSeconds, kMarch2005);
  EXPECT_EQ(viewer_->Periods[TFViewBaza0B01::pgDay].EndSeconds, kMarch2005 + 2 * kDay);
}

TEST_F(ViewerCommandsTest, PickersChangeOnlyTheMasksUntilApplied) {
  WriteArchive();
  Open();
  const int hourRows = viewer_->GridHour->RowCount();
  viewer_->DateTimePicker2->setDate(QDate(2005, 4, 5));
  for (QLineEdit* e : {viewer_->MEHBegin, viewer_->MEDBegin, viewer_->MEMonthBegin, viewer_->MEUserBegin,
                       viewer_->MEErrBegin, viewer_->MEEditBegin})
    EXPECT_EQ(e->text().toStdString(), "05.04.05.09");
  // The grid still has its old rows, although April holds no record: a picker rewrites the mask
  // texts without reading the tables.
  EXPECT_EQ(viewer_->GridHour->RowCount(), hourRows);
  // Entering a picker writes its date again.
  viewer_->MEDLast->setText("01.01.05.01");
  QFocusEvent focus(QEvent::FocusIn);
  QApplication::sendEvent(viewer_->DateTimePicker3, &focus);
  // The hour mask was not touched, so it still holds the picker's date and serves as the expected
  // text.
  EXPECT_EQ(viewer_->MEDLast->text(), viewer_->MEHLast->text());
  EXPECT_NE(viewer_->MEDLast->text().toStdString(), "01.01.05.01");
  // The focus the window hands the picker when it opens or comes to the
  // front is not the operator entering it: the masks keep their period.
  viewer_->MEDLast->setText("01.01.05.01");
  QFocusEvent activation(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(viewer_->DateTimePicker3, &activation);
  EXPECT_EQ(viewer_->MEDLast->text().toStdString(), "01.01.05.01");
  // Apply to all: 2 March 09:00 to 3 March 09:00 on every page.
  viewer_->DateTimePicker2->setDate(QDate(2005, 3, 2));
  viewer_->DateTimePicker3->setDate(QDate(2005, 3, 3));
  viewer_->SpeedButton12->click();
  EXPECT_EQ(viewer_->MEDLast->text().toStdString(), "03.03.05.09");
  EXPECT_EQ(viewer_->GridHour->RowCount(), 24 + 2);
  for (const PagePeriod& p : viewer_->Periods) {
    // Applied to all pages, the contract hour stays in the day page's period too, whereas a typed
    // day mask drops it.
    EXPECT_EQ(p.BeginSeconds, kMarch2005 + kDay + 9 * kHour);
    EXPECT_EQ(p.EndSeconds, kMarch2005 + 2 * kDay + 9 * kHour);
  }
}

TEST_F(ViewerCommandsTest, PrintButtonsHandTheirPageToTheReportForm) {
  WriteArchive();
  Open();
  struct Case {
    QToolButton* button;
    int type;
    TStringGrid* grid;
  } cases[] = {{viewer_->SpeedButton2, rtHour, viewer_->GridHour},   {viewer_->SpeedButton3, rtDay, viewer_->GridDay},
               {viewer_->SpeedButton8, rtDay1, viewer_->GridDay},    {viewer_->SpeedButton4, rtMonth, viewer_->GridMonth},
               {viewer_->SpeedButton9, rtMonth1, viewer_->GridMonth}, {viewer_->SpeedButton2, rtHour, viewer_->GridHour}};
  // The same form object serves all the prints below, so state left by one could show in the next.
  // The order goes from hour to day and month and back to hour to bring that out.
  TFPreView0B01& form = LibraryPreviewForm();
  for (const Case& c : cases) {
    // A new recorder for each case, made before the click, keeps the pages of earlier prints out
    // of the checks.
    printsvc::TPageSnapshotRecorder recorder;
    c.button->click();
    EXPECT_EQ(form.ReportType, c.type);
    ASSERT_FALSE(recorder.Pages().empty()) << c.type;
    // Grid row 2 is the first record, after the titles and the totals.
    EXPECT_EQ(recorder.Pages()[0].DetailRows[0][0], c.grid->Cells(0, 2).toStdString());
    EXPECT_EQ(recorder.Pages()[0].Section("Title1")[0], "Firm name Gas Works");
    // A day print leaves no factors of an earlier hour print.
    EXPECT_EQ(form.RowFactor.empty(), c.type != rtHour) << c.type;
    // The report let go of the viewer's grid and of the module.
    EXPECT_EQ(form.SourceGrid, nullptr);
    EXPECT_EQ(form.DeviceModule, nullptr);
  }
  // The hour report's footers: day 0 closes 1 March 09:00 (Perror 60 s).
  printsvc::TPageSnapshotRecorder recorder;
  viewer_->SpeedButton2->click();
  EXPECT_EQ(recorder.Pages()[0].Section("PageFooter1")[2], "time Pmin,Pmax,PS errors (P)0:01:00");
  // The dates are indexed by grid row, so the title and totals rows have entries as well.
  EXPECT_EQ(form.RowDayDate.size(), size_t(viewer_->GridHour->RowCount()));
  // Logs with no record print nothing.
  printsvc::TPageSnapshotRecorder none;
  viewer_->SpeedButton6->click();
  EXPECT_TRUE(none.Pages().empty());
}

TEST_F(ViewerCommandsTest, ChartButtonsReachCurveplotWithTheirGrid) {
  WriteArchive();
  Open();
  platform::TLibHandle lib = platform::LoadLibrary(LibraryPath(LibFolder(), CurveplotLibraryName()));
  ASSERT_NE(lib, nullptr);
  // The export is the variable that holds the form's pointer, hence the double pointer. Its
  // address is checked before the click, the form itself only after it.
  auto** chart = static_cast<forms::TFGraphShow**>(platform::GetProcAddress(lib, "_FGraphShow"));
  ASSERT_NE(chart, nullptr);
  viewer_->SpeedButton10->click();
  ASSERT_NE(*chart, nullptr);
  EXPECT_TRUE((*chart)->isVisible());
  EXPECT_NE((*chart)->windowTitle().toStdString().find("40123"), std::string::npos);
  ASSERT_NE((*chart)->LineSeries[1], nullptr);
  // One point per record, 72 here; the title and totals rows are not plotted.
  EXPECT_EQ((*chart)->LineSeries[1]->count(), viewer_->GridHour->RowCount() - 2);
  viewer_->SpeedButton11->click();
  EXPECT_EQ((*chart)->LineSeries[1]->count(), viewer_->GridDay->RowCount() - 2);
  EXPECT_TRUE(testsupport::DialogRecorder::Instance().Requests().empty());
}

TEST_F(ViewerCommandsTest, MissingCurveplotIsNamedAndOtherPagesDoNothing) {
  WriteArchive();
  Open(dir_.Path());  // no libraries here
  viewer_->PageControl1->setCurrentIndex(TFViewBaza0B01::pgError);
  viewer_->SpeedButton15->click();
  // The library is missing already, yet no box appears: a page without a chart is turned away
  // before the library is looked for.
  EXPECT_TRUE(testsupport::DialogRecorder::Instance().Requests().empty());
  viewer_->PageControl1->setCurrentIndex(TFViewBaza0B01::pgHour);
  viewer_->SpeedButton15->click();
  ASSERT_EQ(testsupport::DialogRecorder::Instance().Texts().size(), 1u);
  EXPECT_NE(testsupport::DialogRecorder::Instance().Texts()[0].find(
                "Not library is found\n" + LibraryPath(dir_.Path(), CurveplotLibraryName())),
            std::string::npos)
      << testsupport::DialogRecorder::Instance().Texts()[0];
}

TEST_F(ViewerCommandsTest, ClickedRecordShowsItsSheetWhichPrints) {
  WriteArchive();
  Open();
  viewer_->GridCurrentClick(0);  // the title row: nothing
  EXPECT_TRUE(viewer_->adv_AllDataText->toPlainText().isEmpty());
  viewer_->GridCurrentClick(1);
  const QString text = viewer_->adv_AllDataText->toPlainText();
  // The serial number is padded to six digits: 40123 prints as 040123.
  EXPECT_TRUE(text.startsWith("        Corrector of gas K47. fact. num №040123")) << text.toStdString();
  EXPECT_TRUE(text.contains("Enterprise  :  Gas Works"));
  viewer_->GridCurrentClick(2);  // past the records: the sheet stays
  EXPECT_EQ(viewer_->adv_AllDataText->toPlainText(), text);

  const std::string pdf = dir_.Path() + "/sheet.pdf";
  // The answer is queued before the click because the dialog is asked for during it.
  testsupport::DialogRecorder::Instance().AnswerText("file=" + pdf);
  viewer_->SpeedButton1->click();
  ASSERT_TRUE(QFile::exists(QString::fromStdString(pdf)));
  QProcess p;
  // The dash makes pdftotext write to standard output, which is read below.
  p.start("pdftotext", {QString::fromStdString(pdf), "-"});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains("Gas Works"));
  // A cancelled dialog prints nothing.
  QFile::remove(QString::fromStdString(pdf));
  testsupport::DialogRecorder::Instance().AnswerText("");
  viewer_->SpeedButton1->click();
  EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf)));
}

// The sheet on paper: every line whole (its last word on the page, none
// off the paper's edge) and readable, in each language.
TEST_F(ViewerCommandsTest, TheSheetPrintsEveryLineWholeInEveryLanguage) {
  WriteArchive();
  for (const int language : {0, 1, 2}) {
    SCOPED_TRACE("language " + std::to_string(language));
    // Set before Open, so that the form is shown and the sheet composed in this language.
    SetLangTextLanguage(language);
    Open();
    viewer_->GridCurrentClick(1);
    std::vector<std::string> lines;
    for (const QString& line : viewer_->adv_AllDataText->toPlainText().split('\n')) lines.push_back(line.toStdString());
    // Guards the paper checks: with an empty sheet there would be no line to find cut.
    ASSERT_GT(lines.size(), 40u);
    // A file for each language, so that an earlier language's PDF cannot pass for a print that
    // failed.
    const std::string pdf = dir_.Path() + "/sheet-" + std::to_string(language) + ".pdf";
    testsupport::DialogRecorder::Instance().AnswerText("file=" + pdf);
    viewer_->SpeedButton1->click();
    // Comparing with an empty list makes a failure print the faults themselves.
    EXPECT_EQ(testsupport::PdfPageFaults(pdf), std::vector<std::string>{});
    EXPECT_EQ(testsupport::LinesCutOnPaper(pdf, lines), std::vector<std::string>{});
  }
  SetLangTextLanguage(0);
}

}  // namespace
