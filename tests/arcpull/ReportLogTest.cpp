// The log reports (edit log, alarm and event log, user archive): which
// records of the period are listed and in what order, their columns and
// title rows in each language, the pages they fill, and a print from the
// library's viewer to a PDF file.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QTabWidget>
#include <QPushButton>

#include "arcpull/RecordBytes.h"
#include "arcpull/ReadFixture.h"
#include "arcpull/ReportFilePages.h"
#include "arcpull/ReportFormFixture.h"
#include "arcpull/ViewerRecords.h"
#include "arcpull/report/ReportHeader0701.h"
#include "platform/Paths.h"
#include "registry/LibraryContracts.h"
#include "support/DialogRecorder.h"
#include "support/LibraryCalls.h"
#include "support/Pdf.h"
#include "support/Scopes.h"

namespace arcpulltest {
namespace {

using fixtures::TimedRecord0701;
using fixtures::TTable0701;

TimedRecord0701 EditRecord(uint32_t time, uint8_t code, uint32_t now, uint32_t was) {
  return {time, RecordBytes(14).U32(0, time).U32(4, now).U32(8, was).U8(12, code).Bytes()};
}

TimedRecord0701 EventRecord(uint32_t time, uint32_t vw = 0, uint32_t vc = 0, uint32_t duration = 0) {
  return {time, RecordBytes(22).U32(0, time).U8(8, 11).U32(10, vw).U32(14, vc).U32(18, duration).Bytes()};
}

TimedRecord0701 UserRecord(uint32_t time, uint32_t vkTenths) {
  return {time, RecordBytes(16).U32(0, time).U32(4, vkTenths).U32(8, vkTenths / 2).U32(12, PT(12345, 1520)).Bytes()};
}

class LogReport : public ReportFormFixture {
 protected:
  testsupport::DecimalSeparatorScope sep{'.'};
  // The pages of a log report printed to a file.
  std::vector<ReportFilePage> PrintedPages(int kind, const std::string& from, const std::string& to) {
    PrintToFile(kind, from, to, root.File("report.txt"));
    const auto pages = ReportFilePages(form->FileLines(), false);
    for (const ReportFilePage& p : pages) EXPECT_EQ(p.Footer, kSignatureLine0701);
    return pages;
  }
};

// start < time <= end, every record tested in table order: one stamped
// after a set-back of the device clock is listed where the table holds it.
TEST_F(LogReport, ListsEveryRecordOfThePeriodInTableOrder) {
  const uint32_t from = ReportSec(2024, 3, 1, 10);
  const uint32_t to = ReportSec(2024, 3, 2, 10);
  struct Case {
    int kind;
    TTable0701 table;
    std::function<TimedRecord0701(uint32_t)> record;
  } cases[] = {
      {prEvent, TTable0701::Event, [](uint32_t t) { return EventRecord(t); }},
      {prEdit, TTable0701::Edit, [](uint32_t t) { return EditRecord(t, 1, 2, 3); }},
      {prUser, TTable0701::User, [](uint32_t t) { return UserRecord(t, 100); }},
  };
  for (const Case& c : cases)
    Append(c.table, {c.record(from - 60), c.record(from), c.record(from + 1), c.record(to), c.record(to + 1),
                     c.record(to + 3600), c.record(from + 7200)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Open(c.table);
    const auto pages = PrintedPages(c.kind, "01.03.24.10", "02.03.24.10");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(ReportFileColumn(pages, 0),
              (std::vector<std::string>{"01/03/24 10:00:01", "02/03/24 10:00:00", "01/03/24 12:00:00"}));
    EXPECT_TRUE(pages[0].Header[0].ends_with("печать с 01.03.24.10 по 02.03.24.10 Страница 1 из 1"))
        << pages[0].Header[0];
  }
}

// Columns, title rows and the report's title, by kind and language.
TEST_F(LogReport, ColumnsAndTitleRowsFollowTheKindAndTheCatalogue) {
  Append(TTable0701::Edit, {EditRecord(ReportSec(2024, 3, 1, 12), 1, 2, 3)});
  Append(TTable0701::Event, {EventRecord(ReportSec(2024, 3, 1, 12), 15, 7, 3725), EventRecord(ReportSec(2024, 3, 1, 13))});
  Append(TTable0701::User, {UserRecord(ReportSec(2024, 3, 1, 12), 1234)});
  struct Case {
    int kind;
    TTable0701 table;
    int language;
    const char* title;
    std::vector<std::string> head1, head2;
  } cases[] = {
      {prEdit, TTable0701::Edit, 0, "EditArhive", {"Edit_DATE", "Edit_CodeEdit", "Edit_DataNew", "Edit_DataOld"}, {}},
      {prEdit, TTable0701::Edit, 1, "Архив изменений", {"Дата ред.", "Сообщение", "Новое значение", "Старое значение"}, {}},
      {prEvent, TTable0701::Event, 1, "Аварийный архив",
       {"Дата события", "Сообщение", "Значение", "Vw, м3", "Vс, м3", "Интервал"}, {}},
      {prUser, TTable0701::User, 0, "UserArhive",
       {"Cap1_User_Data", "Cap1_User_Global_Vk", "Cap1_User_Global_Vc", "Cap1_User_P", "Cap1_User_T"},
       {"Cap2_User_Data", "Cap2_User_Global_Vk", "Cap2_User_Global_Vc", "Cap2_User_P", "Cap2_User_T"}},
      {prUser, TTable0701::User, 1, "Пользовательский архив", {"Дата", "Vw, м3", "Vc, м3", "P, МПа", "T, `C"},
       {" ", " ", " ", " ", " "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    catalogue.SetLanguage(c.language);
    Open(c.table);
    const auto pages = PrintedPages(c.kind, "01.03.24.10", "02.03.24.10");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].Header[2], c.title);
    EXPECT_EQ(pages[0].Head1, c.head1);
    EXPECT_EQ(pages[0].Head2, c.head2);
    for (const auto& row : pages[0].Rows) EXPECT_EQ(row.size(), c.head1.size());
  }
  // The event's duration as hours, minutes and seconds; none: an empty cell.
  catalogue.SetLanguage(1);
  Open(TTable0701::Event);
  const auto events = PrintedPages(prEvent, "01.03.24.10", "02.03.24.10");
  ASSERT_EQ(events.size(), 1u);
  ASSERT_EQ(events[0].Rows.size(), 2u);
  EXPECT_EQ(events[0].Rows[0][3], "15");
  EXPECT_EQ(events[0].Rows[0][4], "7");
  EXPECT_EQ(events[0].Rows[0][5], "1:02:05");
  EXPECT_EQ(events[0].Rows[1][5], "");
  Open(TTable0701::User);
  const auto user = PrintedPages(prUser, "01.03.24.10", "02.03.24.10");
  ASSERT_EQ(user.size(), 1u);
  EXPECT_EQ(user[0].Rows[0], (std::vector<std::string>{"01/03/24 12:00:00", "123.4", "61.7", "1.2345", "15.20"}));
}

// k pages of R rows each for k x R records, a last page of one row for one
// more; no record of the period gives no print job.
TEST_F(LogReport, FullPagesGiveNoEmptyPageAndOneMoreRecordAPageOfItsOwn) {
  QFont big = form->PageFont;
  big.setPixelSize(40);
  form->PageFont = big;
  const uint32_t first = ReportSec(2024, 3, 1, 12);
  std::vector<TimedRecord0701> many;
  for (uint32_t i = 0; i < 60; ++i) many.push_back(EventRecord(first + 60 * i));
  Append(TTable0701::Event, many);
  Open(TTable0701::Event);
  const auto all = PrintedPages(prEvent, "01.03.24.10", "02.03.24.10");
  ASSERT_GE(all.size(), 3u);
  const size_t r = all[0].Rows.size();
  EXPECT_EQ(ReportFileColumn(all, 0).size(), 60u);
  form->CheckBox1->setChecked(false);
  // The period's end takes 2 x R records, then 2 x R + 1.
  for (size_t n : {2 * r, 2 * r + 1}) {
    SCOPED_TRACE(n);
    recorder.Clear();
    form->ReportEvent(&table, first - 1, first + 60 * static_cast<uint32_t>(n - 1));
    ASSERT_EQ(Pages().size(), n == 2 * r ? 2u : 3u);
    EXPECT_NE(Pages().back().Find(kSignatureLine0701), nullptr);
    auto stamp = [](size_t i) {
      char text[32];
      std::snprintf(text, sizeof text, "01/03/24 12:%02d:00", static_cast<int>(i));
      return std::string(text);
    };
    EXPECT_NE(Pages().back().Find(stamp(n - 1)), nullptr);
    EXPECT_EQ(Pages().back().Find(stamp(n - 2)) != nullptr, n == 2 * r);
  }
  // No record of the period: no page, no job.
  recorder.Clear();
  const size_t calls = Printer().Calls().size();
  form->ReportEvent(&table, ReportSec(2025, 1, 1, 0), ReportSec(2025, 2, 1, 0));
  EXPECT_TRUE(Pages().empty());
  EXPECT_EQ(Printer().Calls().size(), calls);
}

// The library's viewer prints the Event tab's report through the real
// report form: one PDF page with the period's event.
TEST(LogReportFromTheViewer, TheEventTabPrintsItsPeriodToAPdfFile) {
  testsupport::DecimalSeparatorScope sep{'.'};
  testsupport::FixedNow now{At(2026, 3, 15, 12)};
  testsupport::TempDir dir;
  const std::string folder = dir.File("dev");
  platform::ForceDirectories(folder);
  fixtures::WriteReestr0701(folder, "70101");
  ASSERT_TRUE(fixtures::AppendRows0701(folder, TTable0701::Current, {Reading(Sec(2026, 3, 14, 12), 10)}));
  ASSERT_TRUE(fixtures::AppendRows0701(
      folder, TTable0701::Event,
      {EventRecord(Sec(2026, 2, 10, 8, 30), 15, 7, 3725), EventRecord(Sec(2026, 3, 10, 8, 30), 16, 8, 60)}));
  auto* viewArhive =
      reinterpret_cast<TViewArhiveProc>(testsupport::EntryPoint(LibFolder(), "arcpull_0701", "_ViewArhive"));
  auto** window = static_cast<QWidget**>(testsupport::EntryPoint(LibFolder(), "arcpull_0701", "_FViewBaza"));
  TLangvige catalogue;
  catalogue.SetLanguage(1);
  QLabel status;
  viewArhive(folder.c_str(), &catalogue, &status);
  ASSERT_NE(*window, nullptr);
  auto* tabs = (*window)->findChild<QTabWidget*>("PageControl1");
  auto* print = (*window)->findChild<QPushButton*>("SpeedButton8");
  ASSERT_TRUE(tabs && print);
  tabs->setCurrentIndex(3);
  const std::string pdf = dir.File("events.pdf");
  testsupport::DialogRecorder::Instance().Clear();
  testsupport::DialogRecorder::Instance().AnswerText("file=" + pdf);
  print->click();
  (*window)->close();
  ASSERT_TRUE(platform::FileExists(pdf));
  EXPECT_EQ(testsupport::PdfPageCount(pdf), 1);
  const std::string text = testsupport::PdfText(pdf);
  EXPECT_NE(text.find("Аварийный архив"), std::string::npos) << text;
  EXPECT_NE(text.find("10/02/26 08:30:00"), std::string::npos) << text;
  EXPECT_EQ(text.find("10/03/26 08:30:00"), std::string::npos);
  EXPECT_NE(text.find("01.02.26.10"), std::string::npos);
}

}  // namespace
}  // namespace arcpulltest
