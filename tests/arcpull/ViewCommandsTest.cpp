// The 07.01 viewer's commands over fixture folders: what each print button
// hands the report form, the command panel's dispatch by tab, the chart
// window's grid, the export of a grid to a text file, and the device sheet's
// print, rich text save and font.
#include <gtest/gtest.h>

#include <QFile>
#include <QFont>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>
#include <vector>

#include "arcpull/TFGraf.h"
#include "arcpull/TFViewBaza.h"
#include "arcpull/ViewerRecords.h"
#include "components/VQStringGrid.h"
#include "platform/Cp1251.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/TestSeams.h"
#include "registry/Langvige.h"
#include "support/DialogRecorder.h"
#include "support/Pdf.h"
#include "support/Scopes.h"
#include "support/TempDir.h"

namespace arcpulltest {
namespace {

using fixtures::TTable0701;
using testsupport::DialogRecorder;

std::vector<std::string> CrLfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(bytes.substr(at, end - at));
  EXPECT_EQ(at, bytes.size()) << "the last line ends with CRLF";
  return lines;
}

class ViewCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    DialogRecorder::Instance().Clear();
    folder = dir.File("dev");
    platform::ForceDirectories(folder);
    fixtures::WriteReestr0701(folder, "70101");
    Write(TTable0701::Current, {Reading(Sec(2026, 3, 14, 12), 10)});
    view.PrintReport = [this](const TReportHandOver0701& order) { orders.push_back(order); };
    view.FGraf = &graf;
  }
  void TearDown() override {
    TFGraf::SetModalHook({});
    view.close();
  }
  void Write(TTable0701 t, const std::vector<fixtures::TimedRecord0701>& rows) {
    ASSERT_TRUE(fixtures::AppendRows0701(folder, t, rows));
  }
  void Show() {
    view.close();
    view.BasePath = folder;
    view.Langvige = &catalogue;
    view.show();
  }
  void OnTab(int tab) {
    view.PageControl1->setCurrentIndex(tab);
    view.SetPanelMode(1);
  }
  // The export of the active tab, answered with that name; the bytes of the
  // file written.
  std::string Export(const std::string& answer, const std::string& written) {
    DialogRecorder::Instance().AnswerText(answer);
    view.BitBtn4->click();
    EXPECT_TRUE(platform::FileExists(written)) << written;
    return testsupport::ReadFileBytes(written);
  }

  testsupport::DecimalSeparatorScope sep{'.'};
  testsupport::FixedNow now{At(2026, 3, 15, 12)};
  testsupport::TempDir dir;
  std::string folder;
  TLangvige catalogue;
  TFGraf graf;
  TFViewBaza view;
  std::vector<TReportHandOver0701> orders;
};

// Each print button hands over its kind, its tab's table and its tab's own
// fields as they stand (edited without Enter), with the viewer's texts.
TEST_F(ViewCommands, EachPrintButtonHandsOverItsKindTableAndFields) {
  Show();
  for (int i = 0; i < 5; ++i) {
    view.StartFields[i]->setText(QString("0%1.02.26.10").arg(i + 1));
    view.EndFields[i]->setText(QString("0%1.03.26.10").arg(i + 1));
  }
  struct Case {
    QPushButton* button;
    int kind;
    TViewArchive0701 archive;
  } cases[] = {
      {view.SpeedButton5, 1, TViewArchive0701::Day},    {view.SpeedButton6, 12, TViewArchive0701::Day},
      {view.SpeedButton7, 22, TViewArchive0701::Houre}, {view.SpeedButton8, 5, TViewArchive0701::Event},
      {view.SpeedButton9, 4, TViewArchive0701::Edit},   {view.SpeedButton10, 6, TViewArchive0701::User},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    orders.clear();
    c.button->click();
    ASSERT_EQ(orders.size(), 1u);
    const TReportHandOver0701& o = orders[0];
    const int tab = static_cast<int>(c.archive);
    EXPECT_EQ(o.ReportKind, c.kind);
    EXPECT_EQ(o.Table, view.ArchiveTable(c.archive));
    EXPECT_EQ(o.StartText, "0" + std::to_string(tab + 1) + ".02.26.10");
    EXPECT_EQ(o.EndText, "0" + std::to_string(tab + 1) + ".03.26.10");
    EXPECT_EQ(o.Langvige, &catalogue);
    EXPECT_EQ(o.PmaxText, view.PmaxText);
    EXPECT_EQ(o.ContractHourText, "10");
    EXPECT_EQ(o.ReestrIni, view.ReestrIni.get());
  }
  EXPECT_EQ(view.ArchiveTable(TViewArchive0701::Houre)->GetTableName(), "Houre");
  EXPECT_FALSE(view.PmaxText.empty());
}

// The command panel acts on the active tab: print on each archive tab hands
// over that tab's report, the additional print only on the Day tab.
TEST_F(ViewCommands, TheCommandPanelPrintsTheActiveTabsReport) {
  Show();
  // The period applied on the Houre tab reaches every tab.
  view.StartFields[1]->setText("01.02.26.10");
  view.EndFields[1]->setText("01.03.26.10");
  ASSERT_TRUE(view.PeriodFieldEnter(TViewArchive0701::Houre));
  struct Case {
    int tab;
    std::vector<int> print, more;  // kinds handed over by BitBtn2, BitBtn3
  } cases[] = {{1, {1}, {12}}, {2, {22}, {}}, {3, {5}, {}}, {4, {4}, {}}, {5, {6}, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    OnTab(c.tab);
    orders.clear();
    view.BitBtn2->click();
    std::vector<int> kinds;
    for (const auto& o : orders) kinds.push_back(o.ReportKind);
    EXPECT_EQ(kinds, c.print);
    ASSERT_FALSE(orders.empty());
    EXPECT_EQ(orders[0].Table, view.ArchiveTable(static_cast<TViewArchive0701>(c.tab - 1)));
    EXPECT_EQ(orders[0].StartText, "01.02.26.10");
    EXPECT_EQ(orders[0].EndText, "01.03.26.10");
    orders.clear();
    view.BitBtn3Click();  // also where the button is disabled
    kinds.clear();
    for (const auto& o : orders) kinds.push_back(o.ReportKind);
    EXPECT_EQ(kinds, c.more);
  }
  // The Current tab's print is the sheet's, not a report.
  OnTab(0);
  orders.clear();
  DialogRecorder::Instance().AnswerText("");
  view.BitBtn2->click();
  EXPECT_TRUE(orders.empty());
  ASSERT_EQ(DialogRecorder::Instance().Requests().size(), 1u);
  EXPECT_EQ(DialogRecorder::Instance().Requests()[0].kind, platform::dkPrint);
}

TEST_F(ViewCommands, TheChartCommandsShowTheirGridAndNoneElsewhere) {
  Show();
  std::vector<TVQStringGrid*> shown;
  TFGraf::SetModalHook([&shown, this](TFGraf& g) {
    shown.push_back(g.SourceGrid);
    EXPECT_EQ(g.PmaxText, view.PmaxText);
    EXPECT_EQ(g.Langvige, &catalogue);
    EXPECT_EQ(g.DeviceIni, view.ReestrIni.get());
    return 0;
  });
  view.SpeedButton1->click();
  view.SpeedButton2->click();
  view.SpeedButton3->click();
  EXPECT_EQ(shown, (std::vector<TVQStringGrid*>{view.Grids[0], view.Grids[1], view.Grids[4]}));
  shown.clear();
  for (int tab = 0; tab < 6; ++tab) {
    OnTab(tab);
    view.BitBtn5Click();
  }
  EXPECT_EQ(shown, (std::vector<TVQStringGrid*>{view.Grids[0], view.Grids[1], view.Grids[4]}));
}

// Titles, totals and two rows: four lines, every cell followed by ";", in
// cp1251 with CRLF; the proposed name and the filter; the extension added.
TEST_F(ViewCommands, ADayGridExportsEveryRowWithASemicolonAfterEveryCell) {
  Write(TTable0701::Day, {Day(Sec(2026, 2, 2, 10), 125), Day(Sec(2026, 2, 3, 10), 150)});
  Show();
  OnTab(1);
  const std::string bytes = Export(dir.File("days"), dir.File("days.txt"));
  const std::vector<std::string> lines = CrLfLines(bytes);
  ASSERT_EQ(lines.size(), 4u);
  for (const std::string& line : lines) EXPECT_EQ(std::count(line.begin(), line.end(), ';'), 15) << line;
  EXPECT_EQ(lines[1].substr(0, 7), "\xC8\xF2\xEE\xE3\xEE\x3A;");
  EXPECT_NE(lines[2].find(";12.5 (   );"), std::string::npos) << lines[2];
  EXPECT_NE(lines[3].find(";15.0 (2.5);"), std::string::npos) << lines[3];
  EXPECT_EQ(lines[0], platform::ToCp1251(platform::FromCp1251(lines[0])));
  EXPECT_EQ(platform::FromCp1251(lines[0]).substr(0, view.Grids[0]->Cells(0, 0).toStdString().size() + 1),
            view.Grids[0]->Cells(0, 0).toStdString() + ";");
  const auto& requests = DialogRecorder::Instance().Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].kind, platform::dkSaveFile);
  EXPECT_EQ(requests[0].text, platform::JoinPath(platform::ProgramFolder(), "K47.txt"));
  EXPECT_EQ(requests[0].caption, "Записать");
  EXPECT_NE(requests[0].extra.find("(*.txt)"), std::string::npos) << requests[0].extra;
}

TEST_F(ViewCommands, AnEmptyUserGridExportsItsTitlesAndOneEmptyRow) {
  Show();
  OnTab(5);
  const std::vector<std::string> lines = CrLfLines(Export(dir.File("user.txt"), dir.File("user.txt")));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(std::count(lines[0].begin(), lines[0].end(), ';'), 5);
  EXPECT_EQ(lines[1], ";;;;;");
}

// Only a cell holding the separator or a line break is quoted.
TEST_F(ViewCommands, ACellThatWouldSplitIsQuotedAndTheOthersStandAsTheyAre) {
  Show();
  OnTab(4);
  view.Grids[3]->SetCells(1, 1, "a;b");
  view.Grids[3]->SetCells(2, 1, "two\nlines");
  view.Grids[3]->SetCells(3, 1, "1.5 (0.5)");
  const std::vector<std::string> lines = CrLfLines(Export(dir.File("edit.txt"), dir.File("edit.txt")));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], ";\"a;b\";\"two\nlines\";1.5 (0.5);");
}

TEST_F(ViewCommands, AnExportThatIsCancelledOrCannotBeWrittenLeavesNoFile) {
  Show();
  OnTab(2);
  DialogRecorder::Instance().AnswerText("");
  view.BitBtn4->click();
  const std::string missing = dir.File("none/hours.txt");
  DialogRecorder::Instance().AnswerText(missing);
  view.BitBtn4->click();
  EXPECT_FALSE(platform::FileExists(missing));
  const auto texts = DialogRecorder::Instance().Texts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_NE(texts[2].find("The file \"" + missing + "\" was not written"), std::string::npos) << texts[2];
  // The Current tab has no grid: no dialog, no file.
  OnTab(0);
  DialogRecorder::Instance().Clear();
  view.BitBtn4Click();
  EXPECT_TRUE(DialogRecorder::Instance().Requests().empty());
}

TEST_F(ViewCommands, TheSheetPrintsAsOneJobTitledPrintReportK47) {
  Show();
  view.adv_AllDataText->setPlainText("Корректор газа K47\nVc = 15.0");
  const std::string pdf = dir.File("sheet.pdf");
  DialogRecorder::Instance().AnswerText("");
  view.SpeedButton4->click();
  EXPECT_FALSE(platform::FileExists(pdf));
  DialogRecorder::Instance().AnswerText("file=" + pdf);
  view.SpeedButton4->click();
  ASSERT_TRUE(platform::FileExists(pdf));
  EXPECT_EQ(testsupport::PdfTitle(pdf), "Print report K47");
  EXPECT_EQ(testsupport::PdfPageCount(pdf), 1);
  EXPECT_NE(testsupport::PdfText(pdf).find("Vc = 15.0"), std::string::npos);
}

// The device sheet on paper: every line whole (its last word on the page,
// none off the paper's edge) and readable, in each language.
TEST_F(ViewCommands, TheDeviceSheetPrintsEveryLineWholeInEveryLanguage) {
  for (const int language : {0, 1, 2}) {
    SCOPED_TRACE("language " + std::to_string(language));
    catalogue.SetLanguage(uint8_t(language));
    Show();
    std::vector<std::string> lines;
    for (const QString& line : view.adv_AllDataText->toPlainText().split('\n')) lines.push_back(line.toStdString());
    ASSERT_GT(lines.size(), 20u);
    const std::string pdf = dir.File("sheet-" + std::to_string(language) + ".pdf");
    DialogRecorder::Instance().AnswerText("file=" + pdf);
    view.SpeedButton4->click();
    EXPECT_EQ(testsupport::PdfPageFaults(pdf), std::vector<std::string>{});
    EXPECT_EQ(testsupport::LinesCutOnPaper(pdf, lines), std::vector<std::string>{});
  }
}

// The sheet saved as rich text: the bytes of a short sheet, the chosen
// font in the document, the extension added to a bare name.
TEST_F(ViewCommands, TheSheetSavesAsRichTextInTheChosenFont) {
  Show();
  view.adv_AllDataText->setPlainText("Тест {1}\n\na\\b\tc");
  DialogRecorder::Instance().AnswerText(QFont("Courier New", 14).toString().toStdString());
  view.adv_font->click();
  EXPECT_EQ(view.adv_AllDataText->font().pointSize(), 14);
  DialogRecorder::Instance().AnswerText("");
  view.adv_font->click();
  EXPECT_EQ(view.adv_AllDataText->font().pointSize(), 14);

  DialogRecorder::Instance().Clear();
  DialogRecorder::Instance().AnswerText(dir.File("sheet"));
  view.adv_save_to_file->click();
  const std::string expected =
      "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049{\\fonttbl{\\f0\\fnil\\fcharset204 Courier New;}}\r\n"
      "\\viewkind4\\uc1\\pard\\f0\\fs28 \\'d2\\'e5\\'f1\\'f2 \\{1\\}\\par\r\n"
      "\\par\r\n"
      "a\\\\b\\tab c\\par\r\n"
      "}\r\n";
  EXPECT_EQ(testsupport::ReadFileBytes(dir.File("sheet.wri")), expected);
  const auto& requests = DialogRecorder::Instance().Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].text, platform::JoinPath(platform::ProgramFolder(), "K47#"));
  EXPECT_EQ(requests[0].caption, "Записать текущие значения");

  // Cancelled: nothing written.
  DialogRecorder::Instance().AnswerText("");
  view.adv_save_to_file->click();
  EXPECT_FALSE(platform::FileExists(dir.File("K47#.wri")));
  EXPECT_FALSE(platform::FileExists(dir.File("K47#")));
}

TEST_F(ViewCommands, TheTabPrintCaptionsFollowTheCatalogue) {
  catalogue.SetLanguage(1);
  Show();
  EXPECT_EQ(view.SpeedButton5->text(), "Печать основной");
  EXPECT_EQ(view.SpeedButton6->text(), "Печать дополнительный");
  EXPECT_EQ(view.SpeedButton7->text(), "Печать");
}

}  // namespace
}  // namespace arcpulltest
