// The page frame of the 07.01 reports: the common header, the period
// fields, rows per page and page counts, the cell rules, the totals row,
// the print dialog and the print job, print to a file, and the pages as a
// PDF file.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <algorithm>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

#include "arcpull/report/ReportHeader0701.h"
#include "arcpull/report/ReportPage0701.h"
#include "platform/MessageService.h"
#include "support/DialogRecorder.h"

#include "arcpull/RecordBytes.h"
#include "arcpull/ReportFormFixture.h"
#include "platform/TestSeams.h"

namespace arcpulltest {
namespace {

using fixtures::TTable0701;
using testsupport::DialogRecorder;

// A layout of `rows` data rows in two columns, with totals and notes when
// asked, under the form's common header of prDay.
// Page pixels a text keeps from the rules around it.
constexpr int kGap = kReportTextGap0701;

ReportLayout0701 TwoColumns(const TFprView& form, int rows, bool totals, bool notes, int pages = 0) {
  ReportLayout0701 l = form.StartLayout(prDay);
  l.ColumnMasks = {"00000000", "0000"};
  l.HeadRow1 = {"Дата", "V"};
  l.SetColumns(2, totals);
  for (int r = 0; r < rows; ++r) {
    l.Cells[0].push_back("row" + std::to_string(r));
    l.Cells[1].push_back(std::to_string(r));
  }
  for (int p = 0; p < pages; ++p) {
    if (totals) {
      (*l.PageTotals)[0].push_back("");
      (*l.PageTotals)[1].push_back("T" + std::to_string(p + 1));
    }
  }
  if (notes) {
    l.PageNotes.emplace();
    for (int p = 0; p < pages; ++p)
      for (int i = 0; i < 6; ++i) l.PageNotes->push_back("note" + std::to_string(p + 1) + "." + std::to_string(i));
  }
  return l;
}

class ReportFrame : public ReportFormFixture {
 protected:
  void Period(const std::string& from, const std::string& to) { form->SetPeriodTexts(from, to); }
};

TEST(ReportHeader, HoldsElevenLinesFromTheCatalogueAndTheRegistryFile) {
  testsupport::TempDir dir;
  platform::TIniFile ini(dir.File("K47Reestr.ini"));
  for (const char* key : {"NameFirm", "AddressFirm", "NameFlowMeter", "SerialDevice", "SerialSensorPressure", "Ro1",
                          "Ro2", "Ro3", "Xa1", "Xa2", "Xa3", "Xy1", "Xy2", "Xy3"})
    ini.WriteString("DeviceInfo", key, std::string("<") + key + ">");
  TLangvige catalogue;
  catalogue.SetLanguage(1);
  TReportHeaderInput0701 in{&catalogue, &ini, prDay, "01.02.24.10", "01.03.24.10", "1.6000", "10"};
  const std::vector<std::string> day = ReportHeaderLines0701(in);
  ASSERT_EQ(day.size(), 11u);
  EXPECT_EQ(day[0], "Версия ПО 9.000.000 / печать с 01.02.24.10 по 01.03.24.10");
  EXPECT_EQ(day[1], "");
  EXPECT_EQ(day[2], "Ведомость учета потребления газа");
  EXPECT_EQ(day[3], "Название предприятия: <NameFirm>");
  EXPECT_EQ(day[5], "Счетчик газа: <NameFlowMeter>");
  // The DN key is missing: the unknown word follows DN directly.
  EXPECT_EQ(day[6],
            "Корректор газа №0<SerialDevice> Датчик давления №0<SerialSensorPressure> Pmax = 1.6000МПа DNНеизвестно");
  EXPECT_EQ(day[7], "Контрактный час   10");
  EXPECT_EQ(day[8], "Коррекция состава газа Плотность газа  : <Ro1> = <Ro2> ( <Ro3> ) кг/м3");
  EXPECT_EQ(day[9], "Азот N2 (Xa) : <Xa1> = <Xa2> ( <Xa3> ) %");
  EXPECT_EQ(day[10], "Диоксид углерода CO2 (Xy) : <Xy1> = <Xy2> ( <Xy3> ) %");

  // The record-by-record reports set the density one blank off its label.
  in.Kind = prEdit;
  const std::vector<std::string> edit = ReportHeaderLines0701(in);
  EXPECT_EQ(edit[8], "Коррекция состава газа Плотность газа  :  <Ro1> = <Ro2> ( <Ro3> ) кг/м3");
  EXPECT_EQ(edit[2], "Архив изменений");

  struct Title {
    int kind;
    int text;
  };
  for (Title t : {Title{prCurrent, 317}, {prDay, 286}, {prDayEvents, 286}, {prHour, 296}, {prHourMonth, 296},
                  {prEdit, 37}, {prEvent, 36}, {prUser, 38}}) {
    in.Kind = t.kind;
    EXPECT_EQ(ReportHeaderLines0701(in)[2], catalogue.GetMes(static_cast<int16_t>(t.text))) << t.kind;
  }
  EXPECT_EQ(QString::fromUtf8(kSignatureLine0701).size(), 106);
}

TEST_F(ReportFrame, FirstHeaderLineCarriesThePageOfThePages) {
  Period("01.02.24.00", "01.03.24.00");
  const int r = form->PageRoom(TwoColumns(*form, 0, false, false)).OneTotals;
  ReportLayout0701 l = TwoColumns(*form, 2 * r + 1, false, false);
  form->PrintPages(l, {r, r, 1});
  ASSERT_EQ(Pages().size(), 3u);
  const RecordedPage& page2 = Pages()[1];
  ASSERT_FALSE(page2.Texts.empty());
  EXPECT_EQ(page2.Texts[0].Text, "Версия ПО 9.000.000 / печать с 01.02.24.00 по 01.03.24.00 Страница 2 из 3");
  EXPECT_EQ(page2.Texts[0].X, 60);
  EXPECT_EQ(page2.Texts[0].Y, 10);
  // One job titled "MyWork", a new sheet for each further page.
  EXPECT_EQ(Printer().Title(), "MyWork");
  EXPECT_EQ(Printer().Calls(), (std::vector<std::string>{"BeginDoc", "NewPage", "NewPage", "EndDoc"}));
  EXPECT_EQ(Printer().Sheets().size(), 3u);
}

// Each page holds its planned rows: a page before the last (and a report's
// only page) what fits above one totals row, the last of several what fits
// above two, its own totals and the period's; the rows, the totals, the
// notes and the footer of the last page stay on the page.
TEST_F(ReportFrame, PagesHoldTheRowsThatFitWithTheTotalsRowsTheyPrint) {
  struct Case {
    bool totals, notes;
    int pagesFull;  // k pages of the rows above one totals row
    int extra;      // rows beyond them
    std::vector<int> pages;  // in rows above one totals row (r), two (r - 1) or as given
  };
  for (Case c : {Case{false, false, 2, 0, {0, 0}}, Case{true, true, 1, 0, {0}}, Case{true, true, 1, 1, {0, 1}},
                 Case{true, true, 2, 0, {0, -1, 1}}, Case{false, false, 3, 1, {0, 0, 0, 1}}}) {
    recorder.Clear();
    const printsvc::TTotalsPageRoom room = form->PageRoom(TwoColumns(*form, 0, c.totals, c.notes));
    const int r = room.OneTotals;
    ASSERT_GE(r, 2);
    // A second totals row takes a row's room.
    EXPECT_EQ(room.TwoTotals, c.totals ? r - 1 : r);
    const int rows = c.pagesFull * r + c.extra;
    std::vector<int> expected;
    for (int p : c.pages) expected.push_back(p == 0 ? r : p == -1 ? r - 1 : p);
    const std::vector<int> plan = TFprView::PagePlan(room, rows);
    ASSERT_EQ(plan, expected);
    const int pages = static_cast<int>(plan.size());
    form->PrintPages(TwoColumns(*form, rows, c.totals, c.notes, pages), plan);
    ASSERT_EQ(static_cast<int>(Pages().size()), pages);
    int first = 0;
    for (int p = 0; p < pages; ++p) {
      SCOPED_TRACE("page " + std::to_string(p + 1));
      const RecordedPage& page = Pages()[static_cast<size_t>(p)];
      // The rows of the page, by their texts.
      int drawn = 0;
      for (const RecordedText& t : page.Texts)
        if (t.Text.rfind("row", 0) == 0) ++drawn;
      EXPECT_EQ(drawn, plan[static_cast<size_t>(p)]);
      EXPECT_NE(page.Find("row" + std::to_string(first)), nullptr);
      first += plan[static_cast<size_t>(p)];
      // Totals, notes and footer on every page.
      EXPECT_EQ(page.Find("T" + std::to_string(p + 1)) != nullptr, c.totals);
      EXPECT_NE(page.Find(kSignatureLine0701), nullptr);
      // Everything stays on the page.
      for (const RecordedText& t : page.Texts) EXPECT_LT(t.Y, TFprView::kPageHeight) << t.Text;
    }
    const RecordedPage& last = Pages().back();
    EXPECT_NE(last.Find("row" + std::to_string(rows - 1)), nullptr);
    EXPECT_EQ(last.Find("note" + std::to_string(pages) + ".5") != nullptr, c.notes);
  }
}

TEST_F(ReportFrame, RowsPerPageFollowsTheFixedPartsAndIsNeverBelowOne) {
  ReportLayout0701 plain = TwoColumns(*form, 0, false, false);
  ReportLayout0701 full = TwoColumns(*form, 0, true, true);
  full.HeadRow2 = ReportLayout0701::TLines{"a", "b"};
  const int h = TReportSurface0701(form->PageFont).TextHeight("0000");
  // A framed row is its text box and a 4-pixel gap (about a millimetre)
  // above and below; the grid keeps 4 pixels below the header lines.
  const int row = h + 2 * kGap;
  const int usedPlain = 10 + 11 * (h + 1) + kGap + row + 20 + (h + 1);
  EXPECT_EQ(form->PageRoom(plain).OneTotals, (1124 - usedPlain - 10) / (row + 2));
  EXPECT_EQ(form->PageRoom(plain).TwoTotals, (1124 - usedPlain - 10) / (row + 2));
  // Full: a second title row, six notes, and the page's totals; the last of
  // several pages the period's too.
  const int usedFull = usedPlain + row + 6 * h + 6;
  EXPECT_EQ(form->PageRoom(full).OneTotals, (1124 - usedFull - row - 10) / (row + 2));
  EXPECT_EQ(form->PageRoom(full).TwoTotals, (1124 - usedFull - 2 * row - 10) / (row + 2));

  // Fixed parts taller than the page: still one row a page, no division by 0.
  plain.HeaderLines.assign(200, "x");
  EXPECT_EQ(form->PageRoom(plain).OneTotals, 1);
  EXPECT_EQ(form->PageRoom(plain).TwoTotals, 1);
  form->PrintPages(plain, {1, 1});
  EXPECT_EQ(Pages().size(), 2u);
}

TEST_F(ReportFrame, CellsAreFramedAtTheirMaskWidthTitlesCentredTextsRightAligned) {
  ReportLayout0701 l = TwoColumns(*form, 2, true, false, 1);
  form->PrintPages(l, {2});
  ASSERT_EQ(Pages().size(), 1u);
  const RecordedPage& page = Pages()[0];
  const int h = recorder.TextHeight("0");
  // Column 0 is as wide as its mask, or as the totals label standing over
  // it where that is wider.
  // A text keeps kGap pixels (about a millimetre) from the rules around it.
  const int w0 = std::max(recorder.TextWidth("00000000") + 4, recorder.TextWidth("Итого за период : ") + kGap);
  const int w1 = recorder.TextWidth("0000") + 4;
  const int row = h + 2 * kGap;
  // Title row: below the header and its gap; three rules a cell, no bottom rule.
  int y = 10 + 11 * (h + 1) + kGap;
  const int x0 = 60, x1 = 60 + w0, x2 = 60 + w0 + w1;
  EXPECT_TRUE(page.HasLine(x0, y, x1, y));
  EXPECT_TRUE(page.HasLine(x1, y, x1, y + row));
  EXPECT_TRUE(page.HasLine(x0, y, x0, y + row));
  EXPECT_TRUE(page.HasLine(x1, y, x2, y));
  EXPECT_TRUE(page.HasLine(x2, y, x2, y + row));
  const RecordedText* title = page.Find("Дата");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->X, x0 + (w0 - recorder.TextWidth("Дата") - 4) / 2);
  EXPECT_EQ(title->Y, y + kGap);
  // First data row: framed on four sides; its top is the title row's bottom.
  y += row;
  EXPECT_TRUE(page.HasLine(x0, y, x1, y));
  EXPECT_TRUE(page.HasLine(x0, y + row, x1, y + row));
  const RecordedText* cell = page.Find("row0");
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->X, x1 - recorder.TextWidth("row0") - kGap);
  EXPECT_EQ(cell->Y, y + kGap);
  // Totals row after two rows: the label unframed at the left; only the
  // non-empty totals cell framed.
  y += 2 * row;
  const RecordedText* label = page.Find("Итого за период : ");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->X, 60);
  EXPECT_EQ(label->Y, y + kGap);
  EXPECT_TRUE(page.HasLine(x1, y + row, x2, y + row));
  EXPECT_FALSE(page.HasLine(x0, y + row, x1, y + row));
  EXPECT_NE(page.Find("T1"), nullptr);
}

TEST(ReportPeriod, FieldsGiveDateAndHour) {
  EXPECT_EQ(TFprView::PeriodFieldSeconds("05.03.24.07"), ReportSec(2024, 3, 5, 7));
  EXPECT_EQ(TFprView::PeriodFieldSeconds("01.02.24.00"), ReportSec(2024, 2, 1, 0));
  // A field of the date alone: hour 0.
  EXPECT_EQ(TFprView::PeriodFieldSeconds("05.03.24"), ReportSec(2024, 3, 5, 0));
  for (const char* bad : {"", "xx.03.24.07", "31.02.24.00", "05.13.24.07", "05.03.24.24", "05.03.24.  ", "5.3.24"})
    EXPECT_EQ(TFprView::PeriodFieldSeconds(bad), std::nullopt) << bad;
}

// A Current table with three readings, the newest last.
class ReportFrameRun : public ReportFrame {
 protected:
  void SetUp() override {
    std::vector<fixtures::TimedRecord0701> rows;
    for (int i = 0; i < 3; ++i) {
      // WorkTime (value 0 of the sheet, at byte 4) tells the readings apart.
      rows.push_back({ReportSec(2024, 3, 1 + i, 12), RecordBytes(240).U32(4, 3600u * (i + 1)).Bytes()});
    }
    Append(TTable0701::Current, rows);
    Open(TTable0701::Current);
  }
};

TEST_F(ReportFrameRun, CancelledDialogPrintsNothingAndKeepsTheLastPage) {
  Print(prCurrent, "01.02.24.00", "01.03.24.00");
  ASSERT_EQ(Printer().Sheets().size(), 1u);
  const QImage before = form->Image1;
  recorder.Clear();
  Printer().ApplySettings({});
  const size_t calls = Printer().Calls().size();
  Print(prCurrent, "01.02.24.00", "01.03.24.00", "");
  EXPECT_EQ(Printer().Calls().size(), calls);
  EXPECT_TRUE(Pages().empty());
  EXPECT_EQ(form->Image1, before);
  // The period was read before the dialog.
  EXPECT_EQ(form->FromTime, ReportSec(2024, 2, 1, 0));
  EXPECT_EQ(form->ToTime, ReportSec(2024, 3, 1, 0));
}

TEST_F(ReportFrameRun, AFieldThatIsNotADateAsksForNoPrinter) {
  Print(prCurrent, "99.99.99.99", "01.03.24.00");
  EXPECT_TRUE(Printer().Calls().empty());
  bool askedPrinter = false;
  for (const auto& d : DialogRecorder::Instance().Requests()) askedPrinter |= d.kind == platform::dkPrint;
  EXPECT_FALSE(askedPrinter);
  EXPECT_NE(DialogRecorder::Instance().Texts().back().find("99.99.99.99"), std::string::npos);
}

TEST_F(ReportFrameRun, KindsWithoutAReportPrintNothing) {
  for (int kind : {3, 7, 99, -1}) {
    Print(kind, "01.02.24.00", "01.03.24.00");
    EXPECT_TRUE(Printer().Calls().empty()) << kind;
  }
}

TEST_F(ReportFrameRun, PrinterThatCannotStartIsReportedAndNothingDrawn) {
  Printer().FailNextJob = true;
  Print(prCurrent, "01.02.24.00", "01.03.24.00");
  EXPECT_TRUE(Printer().Sheets().empty());
  EXPECT_NE(DialogRecorder::Instance().Texts().back().find("Cannot print"), std::string::npos);
}

TEST_F(ReportFrameRun, PrintToFileWritesTabSeparatedLinesAndNoJob) {
  const std::string path = root.File("sheet.rtf");
  PrintToFile(prCurrent, "01.02.24.00", "01.03.24.00", path);
  EXPECT_TRUE(Printer().Calls().empty());
  // The rules are still drawn, the texts are not.
  ASSERT_EQ(Pages().size(), 1u);
  const std::vector<std::string>& lines = form->FileLines();
  ASSERT_GE(lines.size(), 11u + 2 + 26 + 1);
  EXPECT_EQ(lines[0], "Версия ПО 9.000.000 / печать с 01.02.24.00 по 01.03.24.00 Страница 1 из 1");
  EXPECT_EQ(lines[11], "\tОписание\tЗначение");
  EXPECT_EQ(lines[12], "");  // no second title row
  EXPECT_EQ(lines[13].rfind("\tРабочее Время\t", 0), 0u) << lines[13];
  EXPECT_EQ(lines.back(), kSignatureLine0701);

  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // cp1251 lines ended by CR LF.
  EXPECT_TRUE(bytes.startsWith("\xC2\xE5\xF0\xF1\xE8\xFF \xCF\xCE 9.000.000"));
  EXPECT_EQ(bytes.count("\r\n"), static_cast<qsizetype>(lines.size()));
}

TEST_F(ReportFrameRun, PrintToAFileThatCannotBeWrittenNamesIt) {
  const std::string path = root.File("no/such/folder/sheet.rtf");
  PrintToFile(prCurrent, "01.02.24.00", "01.03.24.00", path);
  EXPECT_NE(DialogRecorder::Instance().Texts().back().find(path), std::string::npos);
}

TEST_F(ReportFrame, PagesPrintIntoAPdfFileAsOneDocument) {
  auto previous = printsvc::SetCurrentPrinter(std::make_unique<printsvc::TQtPrintDevice>());
  Period("01.02.24.00", "01.03.24.00");
  const std::string pdf = root.File("report.pdf");
  platform::TPrinterSettings s = printsvc::CurrentPrinter().Settings();
  s.outputFile = pdf;
  printsvc::CurrentPrinter().ApplySettings(s);
  const printsvc::TTotalsPageRoom room = form->PageRoom(TwoColumns(*form, 0, true, true));
  const int rows = room.OneTotals + 3;
  form->PrintPages(TwoColumns(*form, rows, true, true, 2), TFprView::PagePlan(room, rows));
  printsvc::SetCurrentPrinter(std::move(previous));
  EXPECT_EQ(PdfPages(pdf), 2);
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("Страница 2 из 2"), std::string::npos) << text;
  EXPECT_NE(text.find("Ведомость учета потребления газа"), std::string::npos);
  EXPECT_NE(text.find("row" + std::to_string(rows - 1)), std::string::npos);
  EXPECT_NE(text.find("Поставщик"), std::string::npos);
}

TEST_F(ReportFrame, ZoomScalesTheViewByHalfAndByAThird) {
  form->PreparePages();
  EXPECT_EQ(form->ViewRect.size(), QSize(233, 337));
  form->SpeedButton1Click();
  EXPECT_EQ(form->Panel1->size(), QSize(359, 515));
  EXPECT_EQ(form->ViewRect.size(), QSize(349, 505));
  form->PreparePages();
  form->SpeedButton2Click();
  EXPECT_EQ(form->ViewRect.size(), QSize(155, 224));
  EXPECT_EQ(form->windowTitle().toStdString(), "Просмотр");
  EXPECT_EQ(form->CheckBox1->text().toStdString(), "Печатать в файл");
}

}  // namespace
}  // namespace arcpulltest
