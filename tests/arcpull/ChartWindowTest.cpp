// The 07.01 chart window over viewer grids: which cells become which curve's
// points, the title, the persisting colours and ticks, the preview and the
// saved bitmap.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <cerrno>
#include <filesystem>
#include <QFileInfo>
#include <QImage>
#include <QLineSeries>
#include <QToolButton>

#include "arcpull/TFGraf.h"
#include "components/VQStringGrid.h"
#include "forms/chart/TChart.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/TestSeams.h"
#include "registry/Langvige.h"
#include "support/DialogRecorder.h"
#include "support/EventLoop.h"
#include "support/FaultShim.h"
#include "support/Pdf.h"
#include "support/Scopes.h"
#include "support/TempDir.h"

namespace arcpulltest {
namespace {

using Rows = std::vector<std::vector<QString>>;

class ChartWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::DialogRecorder::Instance().Clear();
    graf.Langvige = &catalogue;
    graf.PmaxText = "0.6000";
  }
  void TearDown() override { graf.close(); }

  // A viewer grid of that name: rows from `first` on, the titles and totals above.
  void MakeGrid(const char* name, int first, const Rows& rows) {
    grid.setObjectName(name);
    grid.SetColCount(15);
    grid.SetRowCount(first + static_cast<int>(rows.size()));
    grid.SetCells(0, 1, first == 2 ? "Итого:" : "");
    grid.SetCells(1, 1, "999.0");
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c) grid.SetCells(static_cast<int>(c), first + static_cast<int>(r), rows[r][c]);
    graf.SourceGrid = &grid;
  }
  void Show() {
    graf.close();
    graf.show();
  }
  std::vector<int> Counts() {
    std::vector<int> n;
    for (int i = 0; i < TFGraf::kCurves; ++i) n.push_back(graf.Chart1->PointCount(i));
    return n;
  }
  std::vector<bool> Slots() {
    std::vector<bool> v;
    for (QCheckBox* b : graf.CheckBoxes) v.push_back(!b->isHidden());
    return v;
  }

  testsupport::DecimalSeparatorScope sep{'.'};
  TLangvige catalogue;
  TVQStringGrid grid;
  TFGraf graf;
};

TEST_F(ChartWindow, EachLayoutDrawsItsColumnsFromItsFirstRow) {
  const QString hourRow[] = {"01/02/26 09-10:00", "100.0 (2.5)", "100.5 (2.0)", "300.0 (8.0)", "0.150",
                             "0.480", "0.997500", "0.3500", "15.00"};
  const QString dayRow[] = {"01-02/02/26 10:00", "120.0 (4.5)", "60.0", "190.0", "61.0", "0.000", "0.000", "0.3000",
                            "20.00", "0:30:00"};
  Rows hours(3, std::vector<QString>(std::begin(hourRow), std::end(hourRow)));
  Rows days(2, std::vector<QString>(std::begin(dayRow), std::end(dayRow)));
  Rows users(4, {"01/02/26 10:00:00", "10.0", "30.0", "0.3500", "15.00"});
  struct Case {
    const char* grid;
    int first;
    Rows rows;
    std::vector<int> counts;
    std::vector<bool> visible;
    const char* caption;
    double curve6y;  // y of curve 6's first point, where it has one
  } cases[] = {
      {"GridHoure", 2, hours, {3, 3, 3, 3, 3, 3, 3, 0}, {1, 1, 1, 1, 1, 1, 1, 0}, "Graf_Houre", 0.35},
      {"GridDay", 2, days, {2, 2, 2, 2, 2, 2, 2, 2}, {1, 1, 1, 1, 1, 1, 1, 1}, "Graf_Day", 0.0},
      {"GridUser", 1, users, {4, 4, 4, 4, 0, 0, 0, 0}, {1, 1, 1, 1, 0, 0, 0, 0}, "Graf_User", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grid);
    MakeGrid(c.grid, c.first, c.rows);
    Show();
    EXPECT_EQ(Counts(), c.counts);
    EXPECT_EQ(Slots(), c.visible);
    EXPECT_EQ(graf.windowTitle(), c.caption);
    EXPECT_EQ(graf.Chart1->TitleLines().value(0), c.caption);
    // x is the grid row, the label column 0.
    EXPECT_EQ(graf.Chart1->Point(0, 0).x(), c.first);
    EXPECT_EQ(graf.Chart1->PointLabel(0, 0), c.rows[0][0]);
    if (c.curve6y >= 0) { EXPECT_DOUBLE_EQ(graf.Chart1->Point(5, 0).y(), c.curve6y); }
  }
  // Hourly: the counters are read in their brackets; K (column 6) is left out.
  MakeGrid("GridHoure", 2, hours);
  Show();
  EXPECT_DOUBLE_EQ(graf.Chart1->Point(0, 0).y(), 2.5);
  EXPECT_DOUBLE_EQ(graf.Chart1->Point(3, 0).y(), 0.15);
  EXPECT_DOUBLE_EQ(graf.Chart1->Point(6, 0).y(), 15.0);
  // Another grid draws nothing.
  MakeGrid("GridEvent", 1, users);
  Show();
  EXPECT_EQ(Counts(), std::vector<int>(8, 0));
}

TEST_F(ChartWindow, CellsWithoutANumberGiveNoPointAndTheRestIsDrawn) {
  MakeGrid("GridDay", 2,
           {{"01-02/02/26 10:00", "12.5 (   )", "60.0"},
            {"02-03/02/26 10:00", "120.0 (4.5)", "x"},
            {"03-04/02/26 10:00", "130.0 (10.0)", "62.0"}});
  Show();
  ASSERT_EQ(graf.Chart1->PointCount(0), 2);
  EXPECT_EQ(graf.Chart1->Point(0, 0), QPointF(3, 4.5));
  EXPECT_EQ(graf.Chart1->Point(0, 1), QPointF(4, 10.0));
  EXPECT_EQ(graf.Chart1->PointCount(1), 2);
  EXPECT_TRUE(testsupport::DialogRecorder::Instance().Requests().empty());
}

TEST_F(ChartWindow, AnEmptyFirstLabelGivesAnEmptyChartWithItsTitle) {
  testsupport::TempDir dir;
  platform::TIniFile ini(platform::JoinPath(dir.Path(), "K47Reestr.ini"));
  ini.WriteString("DeviceInfo", "SerialDevice", "12345");
  ini.WriteString("DeviceInfo", "SerialSensorPressure", "777");
  graf.DeviceIni = &ini;
  catalogue.SetLanguage(1);
  MakeGrid("GridDay", 2, {{"", "120.0 (4.5)"}, {"02-03/02/26 10:00", "121.0 (1.0)"}});
  Show();
  EXPECT_EQ(Counts(), std::vector<int>(8, 0));
  EXPECT_EQ(graf.Chart1->TitleLines(),
            (QStringList{"Суточные графики",
                         "Корректор газа №012345 Датчик давления №0777 Pmax = 0.6000МПа DN" + QString("Неизвестно")}));
  EXPECT_EQ(graf.CheckBoxes[0]->text(), "Vw,м3 счетчик");
}

TEST_F(ChartWindow, ColoursAndTicksPersistBetweenShowings) {
  MakeGrid("GridUser", 1, {{"01/02/26 10:00:00", "10.0", "30.0", "0.3500", "15.00"}});
  Show();
  EXPECT_EQ(graf.CurveColour(2), QColor(Qt::yellow));
  testsupport::DialogRecorder::Instance().AnswerText("#112233");
  graf.SButtons[2]->click();
  testsupport::DialogRecorder::Instance().AnswerText("");  // cancelled: unchanged
  graf.SButtons[3]->click();
  graf.CheckBoxes[1]->click();
  Show();
  EXPECT_EQ(graf.CurveColour(2), QColor("#112233"));
  EXPECT_EQ(graf.Chart1->Series(2)->color(), QColor("#112233"));
  // The colour shows as the swatch on the curve's button; the name stays in
  // the window's dark text, readable whatever the colour.
  EXPECT_EQ(graf.SButtons[2]->icon().pixmap(24, 24).toImage().pixelColor(12, 12), QColor("#112233"));
  EXPECT_EQ(graf.CheckBoxes[2]->palette().color(QPalette::WindowText), graf.palette().color(QPalette::WindowText));
  EXPECT_EQ(graf.CurveColour(3), QColor(Qt::blue));
  EXPECT_FALSE(graf.CheckBoxes[1]->isChecked());
  EXPECT_FALSE(graf.Chart1->Active(1));
  EXPECT_TRUE(graf.Chart1->Active(0));
}

TEST_F(ChartWindow, TheBitmapIsProposedAsK47LogAndLoadsBackAtTheChartsSize) {
  testsupport::TempDir dir;
  MakeGrid("GridDay", 2, {{"01-02/02/26 10:00", "120.0 (4.5)", "60.0"}});
  Show();
  const std::string path = platform::JoinPath(dir.Path(), "chart.bmp");
  testsupport::DialogRecorder::Instance().AnswerText(path);
  graf.SpeedButton3->click();
  const auto& asked = testsupport::DialogRecorder::Instance().Requests();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, platform::dkSaveFile);
  // Proposed in the program's folder (no database set), not the current one.
  EXPECT_EQ(asked[0].text, platform::JoinPath(platform::ProgramFolder(), "K47Log.bmp"));
  const QImage back(QString::fromStdString(path), "BMP");
  ASSERT_FALSE(back.isNull());
  EXPECT_EQ(back.size(), graf.Chart1->size());
  // The preview prints the chart to the file its answer names.
  const std::string pdf = platform::JoinPath(dir.Path(), "chart.pdf");
  testsupport::DialogRecorder::Instance().AnswerText("file=" + pdf);
  graf.SpeedButton1->click();
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(pdf)));
}

// A picture that cannot be written whole (a full or failing disk) keeps the
// earlier one byte for byte, leaves no temporary and is said in a box
// naming the file (it was written straight onto the file, torn on a failed
// write and silent on a failed close).
TEST_F(ChartWindow, ABitmapThatCannotBeWrittenKeepsTheEarlierOneAndIsSaid) {
  struct Fault {
    const char* op;
    int n;
    int error;
  };
  MakeGrid("GridDay", 2, {{"01-02/02/26 10:00", "120.0 (4.5)", "60.0"}});
  Show();
  for (const Fault& f : {Fault{"write", 1, ENOSPC}, Fault{"write", 1, EIO}, Fault{"fsync", 1, EIO},
                         Fault{"close", 1, EIO}, Fault{"rename", 1, ENOSPC}}) {
    SCOPED_TRACE(std::string(f.op) + " #" + std::to_string(f.n));
    testsupport::TempDir dir;
    const std::string path = platform::JoinPath(dir.Path(), "chart.bmp");
    const std::string earlier = "an earlier picture";
    testsupport::WriteFileBytes(path, earlier);
    testsupport::DialogRecorder::Instance().Clear();
    testsupport::DialogRecorder::Instance().AnswerText(path);
    {
      faultshim::TArmed armed(f.op, f.n, f.error, "chart.bmp");
      graf.SpeedButton3->click();
      ASSERT_GE(armed.Calls(), f.n) << "the fault was never reached";
    }
    const auto& asked = testsupport::DialogRecorder::Instance().Requests();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[1].text.find(path), std::string::npos) << asked[1].text;
    EXPECT_EQ(testsupport::ReadFileBytes(path), earlier);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
  }
}

// The chart of a grid that shows only the latest records of its period
// says so above the chart, in the grid note's words (a chart has no
// totals) and the window's language, and the printed chart says it too;
// the chart of a whole period says nothing of the kind.
TEST_F(ChartWindow, TheChartOfACutGridSaysWhichRecordsItDraws) {
  struct Case {
    int language;
    const char* note;
    const char* printed;  // a piece of the note on the printed page
  } const cases[] = {
      {0, "Shown are the latest 3 of the period's 1200 records. To see the others, choose a shorter period.",
       "the period's 1200 records."},
      {1, "Показаны последние 3 из 1200 записей периода. Чтобы увидеть остальные, выберите более короткий период.",
       "1200 записей периода."},
      {2, "Показано останні 3 з 1200 записів періоду. Щоб побачити інші, оберіть коротший період.",
       "1200 записів періоду."},
  };
  const QString hourRow[] = {"01/02/26 09-10:00", "100.0 (2.5)", "100.5 (2.0)", "300.0 (8.0)", "0.150",
                             "0.480", "0.997500", "0.3500", "15.00"};
  MakeGrid("GridHoure", 2, Rows(3, std::vector<QString>(std::begin(hourRow), std::end(hourRow))));
  testsupport::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    catalogue.SetLanguage(static_cast<uint8_t>(c.language));
    graf.ShownRecords = 3;
    graf.PeriodRecords = 1200;
    Show();
    EXPECT_FALSE(graf.CutNote->isHidden());
    EXPECT_EQ(graf.CutNote->text().toStdString(), c.note);
    EXPECT_EQ(graf.Chart1->PointCount(0), 3);
    // Above the chart.
    testsupport::SettleGui();
    EXPECT_LE(graf.CutNote->geometry().bottom(), graf.Chart1->geometry().top());
    const std::string pdf = platform::JoinPath(dir.Path(), "chart-" + std::to_string(c.language) + ".pdf");
    testsupport::DialogRecorder::Instance().AnswerText("file=" + pdf);
    graf.SpeedButton1->click();
    const std::string printed = testsupport::PdfText(pdf);
    EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
    EXPECT_EQ(testsupport::PdfPageFaults(pdf), std::vector<std::string>{});

    // The whole period: no note, none printed.
    graf.ShownRecords = graf.PeriodRecords = 1200;
    Show();
    EXPECT_TRUE(graf.CutNote->isHidden());
    const std::string whole = platform::JoinPath(dir.Path(), "whole-" + std::to_string(c.language) + ".pdf");
    testsupport::DialogRecorder::Instance().AnswerText("file=" + whole);
    graf.SpeedButton1->click();
    EXPECT_EQ(testsupport::PdfText(whole).find("1200"), std::string::npos);
  }
  catalogue.SetLanguage(0);
  graf.ShownRecords = graf.PeriodRecords = 0;
}

TEST_F(ChartWindow, ShowModalRunsTheHookInPlaceOfTheModalLoop) {
  MakeGrid("GridUser", 1, {{"01/02/26 10:00:00", "10.0", "30.0", "0.3500", "15.00"}});
  int points = -1;
  TFGraf::SetModalHook([&points](TFGraf& g) {
    g.show();
    points = g.Chart1->PointCount(0);
    g.close();
    return 1;
  });
  EXPECT_EQ(graf.ShowModal(), 1);
  TFGraf::SetModalHook({});
  EXPECT_EQ(points, 1);
}

}  // namespace
}  // namespace arcpulltest
