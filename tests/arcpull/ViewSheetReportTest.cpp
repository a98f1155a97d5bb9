// The device sheet report reached from the viewer's Current tab: the reading
// chosen in the list, else the newest; and the viewer of the real library
// printing the sheet and the daily report into PDF files.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "arcpull/TFViewBaza.h"
#include "components/VQStringGrid.h"
#include "platform/Paths.h"
#include "support/DialogRecorder.h"
#include "support/LibraryCalls.h"
#include "support/Pdf.h"

#include "arcpull/ReadFixture.h"
#include "arcpull/RecordBytes.h"
#include "arcpull/ReportFormFixture.h"

namespace arcpulltest {
namespace {

using fixtures::TTable0701;
using testsupport::DialogRecorder;

class SheetFromTheViewer : public ReportFormFixture {
 protected:
  void SetUp() override {
    std::vector<fixtures::TimedRecord0701> rows;
    // WorkTime (byte 4) of reading i: i + 1 hours.
    for (int i = 0; i < 3; ++i)
      rows.push_back({ReportSec(2024, 3, 1 + i, 12), RecordBytes(240).U32(4, 3600u * (i + 1)).Bytes()});
    Append(TTable0701::Current, rows);
    view.PrintReport = [this](const TReportHandOver0701& order) { form->Print(order); };
    view.BasePath = folder;
    view.Langvige = &catalogue;
    view.show();
  }
  void TearDown() override { view.close(); }
  // The work time the last printed sheet shows.
  std::string PrintedWorkTime() {
    if (Pages().empty()) return "<no page>";
    const RecordedText* t = Pages().back().Find("Рабочее Время");
    return t ? Pages().back().Row(t->Y).back() : "<no row>";
  }

  TFViewBaza view;
};

TEST_F(SheetFromTheViewer, PrintsTheChosenReadingOrElseTheNewest) {
  ASSERT_NE(view.SheetReportButton, nullptr);
  EXPECT_EQ(view.SheetReportButton->text().toStdString(), "Протокол текущих значений");
  view.StringGrid1->setCurrentCell(-1, -1);
  DialogRecorder::Instance().AnswerText("ok");
  view.SheetReportButton->click();
  EXPECT_EQ(PrintedWorkTime(), "3:00:00");
  view.StringGrid1->setCurrentCell(1, 0);
  DialogRecorder::Instance().AnswerText("ok");
  view.SheetReportButton->click();
  EXPECT_EQ(PrintedWorkTime(), "1:00:00");
  // The header carries the viewer's period.
  EXPECT_NE(Pages().back().Texts[0].Text.find(view.StartFields[0]->text().toStdString()), std::string::npos);
  // Cancelled: nothing more printed.
  const size_t pages = Pages().size();
  DialogRecorder::Instance().AnswerText("");
  view.SheetReportButton->click();
  EXPECT_EQ(Pages().size(), pages);
}

// The real library, printing through its own printer into PDF files.
TEST(ViewerReports, TheLibraryPrintsTheSheetAndTheDailyReportIntoPdfFiles) {
  testsupport::DecimalSeparatorScope sep{'.'};
  testsupport::FixedNow now{QDateTime(QDate(2026, 3, 15), QTime(12, 0))};
  testsupport::TempDir dir;
  DialogRecorder::Instance().Clear();
  const std::string pdf = dir.File("report.pdf");
  // The library's own printer: Qt's, made at its first print; the print
  // dialog's answer points it at the file.
  unsetenv("SUITE_PRINTER");
  const std::string toFile = "file=" + pdf;
  const uint32_t read = ReportSec(2026, 3, 14, 12);
  auto model = sim::MakeK470701ArchiveModel(201, 60, read);
  const std::string folder = platform::JoinPath(dir.Path(), "dev");
  platform::ForceDirectories(folder);
  ASSERT_TRUE(fixtures::WriteFolder0701(folder, *model, read, "777"));
  using TViewArhiveProc = void (*)(const char*, TLangvige*, TLabel*);
  auto* viewArhive =
      reinterpret_cast<TViewArhiveProc>(testsupport::EntryPoint(LibFolder(), "arcpull_0701", "_ViewArhive"));
  auto** window = static_cast<QWidget**>(testsupport::EntryPoint(LibFolder(), "arcpull_0701", "_FViewBaza"));
  TLangvige catalogue;
  catalogue.SetLanguage(1);
  QLabel status;
  viewArhive(folder.c_str(), &catalogue, &status);
  ASSERT_NE(*window, nullptr);

  auto* sheet = (*window)->findChild<QPushButton*>("SheetReportButton");
  ASSERT_NE(sheet, nullptr);
  DialogRecorder::Instance().AnswerText(toFile);
  sheet->click();
  EXPECT_EQ(testsupport::PdfPageCount(pdf), 1);
  const std::string sheetText = testsupport::PdfText(pdf);
  EXPECT_NE(sheetText.find("Протокол текущих значений"), std::string::npos) << sheetText;
  EXPECT_NE(sheetText.find("Страница 1 из 1"), std::string::npos);
  EXPECT_EQ(testsupport::PdfTitle(pdf), "MyWork");

  // February's days, from the Day tab's own print button.
  auto* day = (*window)->findChild<QPushButton*>("SpeedButton5");
  ASSERT_NE(day, nullptr);
  DialogRecorder::Instance().AnswerText(toFile);
  day->click();
  const std::string dayText = testsupport::PdfText(pdf);
  EXPECT_NE(dayText.find("Ведомость учета потребления газа"), std::string::npos) << dayText;
  EXPECT_NE(dayText.find("Итого за период"), std::string::npos);
  EXPECT_NE(dayText.find("Ошибка давления"), std::string::npos);
  (*window)->close();
}

}  // namespace
}  // namespace arcpulltest
