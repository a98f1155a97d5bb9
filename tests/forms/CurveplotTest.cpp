// curveplot's chart window: reading the grid cells, the curves and check
// boxes of a plot, the title, the print preview, the metafile, and the real
// library charting a viewer grid over a fixture module.
#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineSeries>
#include <QPushButton>
#include <QValueAxis>
#include <cmath>
#include <memory>

#include "basebrowse/TFViewBaza0B01.h"
#include "components/StringGrid.h"
#include "fixtures/ArchiveWriter0B01.h"
#include "fixtures/RegistryWriters.h"
#include "forms/chart/PlaceableMetafile.h"
#include "forms/chart/TChart.h"
#include "forms/graph/GridCellValues.h"
#include "forms/graph/TFGraphShow.h"
#include "platform/LibraryLoader.h"
#include "platform/MessageService.h"
#include "platform/TestSeams.h"
#include "registry/LangText.h"
#include "registry/LibraryContracts.h"
#include "registry/R80M_DataModule.h"
#include "sim/K47v4Archive.h"
#include "support/DefinedExports.h"
#include "support/DialogRecorder.h"
#include "support/Pdf.h"
#include "support/TempDir.h"

namespace {

using forms::TFGraphShow;
using testsupport::DialogRecorder;

// A grid of `rows` rows: titles "C1".."C9" in row 0, totals in row 1, and
// the data rows given (column 0 first).
std::unique_ptr<TStringGrid> Grid(const std::vector<std::vector<QString>>& data, int cols = 10) {
  // Cells are addressed column first, then row, so data[0][1] lands in column 1 of row 2, below
  // the titles and totals. A data row shorter than cols leaves its last cells unset.
  auto grid = std::make_unique<TStringGrid>();
  grid->SetColCount(cols);
  grid->SetRowCount(2 + static_cast<int>(data.size()));
  grid->SetCells(0, 0, "Date");
  for (int c = 1; c < cols; ++c) {
    grid->SetCells(c, 0, QString("C%1").arg(c));
    // The totals hold a number that can be read, so a plot that took row 1 for data would show a
    // point of 999 at x = 1.
    grid->SetCells(c, 1, "999 (999) ");
  }
  for (std::size_t r = 0; r < data.size(); ++r)
    for (std::size_t c = 0; c < data[r].size(); ++c)
      grid->SetCells(static_cast<int>(c), static_cast<int>(r) + 2, data[r][c]);
  return grid;
}

// Chart series j's points as (x, y) pairs.
std::vector<std::pair<double, double>> Points(const TFGraphShow& form, int series) {
  std::vector<std::pair<double, double>> out;
  for (int i = 0; i < form.Chart1->PointCount(series); ++i) {
    const QPointF p = form.Chart1->Point(series, i);
    out.emplace_back(p.x(), p.y());
  }
  return out;
}

QList<QCheckBox*> Boxes(QWidget* panel) {
  // Direct children only, so a check box nested deeper in the panel would not be counted.
  return panel->findChildren<QCheckBox*>(QString(), Qt::FindDirectChildrenOnly);
}

class CurveplotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DialogRecorder::Instance().Clear();
    module_.SerialDevice = 1234;
    module_.ModuleType = 1;
    module_.Language = 0;
  }
  // The text language is not held by the fixture, so a test that plots in language 1 or 2 would
  // otherwise pass it on to the next test.
  void TearDown() override { SetLangTextLanguage(0); }

  // Must stay ahead of module_, whose initialiser already asks for the folder's path.
  testsupport::TempDir dir_;
  TR80M_DataModule module_{dir_.Path(), dir_.Path() + "/m", "", nullptr, 0};
  TFGraphShow form_;
};

// ---------------------------------------------------------------------------
// Cells.

TEST(GridCellValues, CounterCellsGiveTheNumberInBrackets) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  // Zero and no value are different results here: an empty cell is 0, while text that cannot be
  // read gives nullopt and so no point. The decimal sign is a comma, and a bracketed number wins
  // over the one before it.
  const Case cases[] = {
      {"", 0.0},                    // an empty counter cell is a point at 0
      {"12 (3)", 3.0},
      {"(-1,5)", -1.5},
      {"1234,5 (0,7) ", 0.7},       // the viewer's own form: reading, increment, blanks
      {"7,5", 7.5},                 // the user grid's plain volumes
      {"12 (x)", std::nullopt},
      {"12 (3", std::nullopt},      // no closing bracket
      {"12 )3(", std::nullopt},
      {"abc", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<double> v = forms::BracketValue(QString::fromUtf8(c.text));
    // Stops at the first mismatch, so the value below is not read from an empty optional on one
    // side.
    ASSERT_EQ(v.has_value(), c.value.has_value());
    if (v) { EXPECT_DOUBLE_EQ(*v, *c.value); }
  }
}

TEST(GridCellValues, PlainCellsAreNumbersOrDurationsInHours) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  // Unlike a counter cell, an empty plain cell has no value. Durations count in hours: 1:30:00 is
  // 1 + 30/60 = 1.5 and 100:00:36 is 100 + 36/3600 = 100.01, so hours may pass 24. Sixty minutes,
  // a duration without seconds and a decimal point are refused.
  const Case cases[] = {
      {"", std::nullopt},        {" ", std::nullopt},       {"3,25", 3.25},
      {"-0,5", -0.5},            {"1:30:00", 1.5},          {"100:00:36", 100.01},
      {"0:00:00", 0.0},          {"1:60:00", std::nullopt}, {"1:30", std::nullopt},
      {"3.25", std::nullopt},    {"x", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<double> v = forms::PlainValue(QString::fromUtf8(c.text));
    ASSERT_EQ(v.has_value(), c.value.has_value());
    // A tolerance, because sixtieths of an hour have no exact binary form in general.
    if (v) { EXPECT_NEAR(*v, *c.value, 1e-9); }
  }
}

// ---------------------------------------------------------------------------
// Plots.

TEST_F(CurveplotTest, TitleRowsAloneGiveEmptyTitledCurvesAndTheirBoxes) {
  for (int curves : {TFGraphShow::kHourCurves, TFGraphShow::kDayCurves}) {
    SCOPED_TRACE(curves);
    auto grid = Grid({});
    form_.ShowGraph(&module_, grid.get(), curves);
    // Series 0 is extra: curves count from 1, like the grid columns they are read from. Boxes
    // count from 0, so curve j has SeriesChecks[j - 1] and carries j in its Tag.
    ASSERT_EQ(form_.Chart1->SeriesCount(), curves + 1);
    const QList<QCheckBox*> boxes = Boxes(form_.Panel3);
    ASSERT_EQ(boxes.size(), curves);
    for (int j = 1; j <= curves; ++j) {
      EXPECT_EQ(form_.Chart1->Series(j)->name(), QString("C%1").arg(j));
      EXPECT_EQ(form_.Chart1->PointCount(j), 0);
      EXPECT_EQ(form_.LineSeries[j], form_.Chart1->Series(j));
      QCheckBox* box = form_.SeriesChecks[j - 1];
      ASSERT_NE(box, nullptr);
      EXPECT_TRUE(box->isChecked());
      EXPECT_EQ(box->text(), QString("C%1").arg(j));
      EXPECT_EQ(box->property("Tag").toInt(), j);
      EXPECT_EQ(box->x(), 5);
      // The boxes stand in one column, 2 pixels apart and 5 from the top: with a height of 20 they
      // start at 5, 27 and 49.
      EXPECT_EQ(box->y(), (box->sizeHint().height() + 2) * (j - 1) + 5);
    }
    EXPECT_EQ(form_.SeriesChecks[curves], nullptr);
  }
}

TEST_F(CurveplotTest, PointsSitAtTheirRowsAndCellsWithoutANumberLeaveHoles) {
  // Row 2: every cell a number; row 3: an empty counter cell (a point at 0)
  // and empty plain cells; row 4: cells that are not numbers.
  auto grid = Grid({
      {"01/03/05", "10 (1,5) ", "20 (2) ", "30 (3) ", "40 (4) ", "50 (5) ", "0,3500", "8,00", "1,25"},
      {"02/03/05", "", "21 (1) ", "31 (1) ", "41 (1) ", "51 (1) ", "", "7,50", ""},
      {"03/03/05", "12 (?) ", "22 (1) ", "32 (1) ", "42 (1) ", "52 (1) ", "n/a", "6,00", "0:30:00"},
  });
  for (int curves : {TFGraphShow::kDayCurves, TFGraphShow::kHourCurves}) {
    SCOPED_TRACE(curves);
    form_.ShowGraph(&module_, grid.get(), curves);
    using P = std::vector<std::pair<double, double>>;
    // x is the grid row, so the first data row is 2. The empty counter cell in row 3 is a point at
    // 0, and "12 (?) " in row 4 gives none.
    EXPECT_EQ(Points(form_, 1), (P{{2, 1.5}, {3, 0}}));
    EXPECT_EQ(Points(form_, 2), (P{{2, 2}, {3, 1}, {4, 1}}));
    // Of the three plain cells in this column only "0,3500" is a number; the empty one and "n/a"
    // leave holes, not zeros.
    EXPECT_EQ(Points(form_, 6), (P{{2, 0.35}}));
    EXPECT_EQ(Points(form_, 7), (P{{2, 8}, {3, 7.5}, {4, 6}}));
    // The label is the date in column 0 of the point's own row: point 1 of curve 7 comes from row
    // 3.
    EXPECT_EQ(form_.Chart1->PointLabel(7, 1), "02/03/05");
    // Curve 8 is checked in the hour plot alone, as the day plot ends at 7. Row 3 is empty, so the
    // points jump from row 2 to row 4, where 0:30:00 is half an hour.
    if (curves == TFGraphShow::kHourCurves) { EXPECT_EQ(Points(form_, 8), (P{{2, 1.25}, {4, 0.5}})); }
    // Every curve is drawn by the chart, not only gathered.
    for (int j = 1; j <= curves; ++j)
      EXPECT_EQ(form_.Chart1->Series(j)->count(), form_.Chart1->PointCount(j)) << j;
  }
}

TEST_F(CurveplotTest, EachPlotReplacesEveryCurveAndBoxOfTheLast) {
  auto grid = Grid({{"01/03/05", "1 (1) ", "2 (2) ", "3 (3) ", "4 (4) ", "5 (5) ", "6", "7", "8"}});
  form_.ShowGraph(&module_, grid.get(), TFGraphShow::kHourCurves);
  form_.SeriesChecks[2]->click();  // a cleared box does not survive the next plot
  const struct {
    // The plots go from hour to day, back to hour and to day again, so the number of curves both
    // shrinks and grows on the same form.
    int curves;
  } steps[] = {{TFGraphShow::kDayCurves}, {TFGraphShow::kHourCurves}, {TFGraphShow::kDayCurves}};
  for (const auto& step : steps) {
    form_.ShowGraph(&module_, grid.get(), step.curves);
    EXPECT_EQ(form_.Chart1->SeriesCount(), step.curves + 1);
    // Asks Qt's own chart as well, since a series dropped from the form's count could still be
    // drawn there.
    EXPECT_EQ(form_.Chart1->chart()->series().size(), step.curves + 1);
    const QList<QCheckBox*> boxes = Boxes(form_.Panel3);
    EXPECT_EQ(boxes.size(), step.curves);
    for (QCheckBox* box : boxes) EXPECT_TRUE(box->isChecked());
    for (int j = 1; j <= step.curves; ++j) {
      EXPECT_TRUE(form_.Chart1->Active(j));
      EXPECT_EQ(form_.Chart1->PointCount(j), 1) << j;
    }
    // Slots beyond the new plot must be null, or they would still point at curves of the larger
    // plot before.
    for (int j = step.curves + 1; j < TFGraphShow::kSlots; ++j) EXPECT_EQ(form_.LineSeries[j], nullptr);
  }
}

TEST_F(CurveplotTest, ACheckBoxShowsAndHidesOnlyItsCurve) {
  auto grid = Grid({{"01/03/05", "1 (1) ", "2 (2) ", "3 (3) ", "4 (4) ", "5 (5) ", "6", "7"}});
  form_.ShowGraph(&module_, grid.get(), TFGraphShow::kDayCurves);
  auto active = [&] {
    std::vector<bool> a;
    // Starts at curve 1, so position 0 of the list is curve 1 and lines up with SeriesChecks.
    for (int j = 1; j <= TFGraphShow::kDayCurves; ++j) a.push_back(form_.Chart1->Active(j));
    return a;
  };
  // Box 3 belongs to curve 4, hence the false at position 3 of the list.
  form_.SeriesChecks[3]->click();
  EXPECT_EQ(active(), (std::vector<bool>{true, true, true, false, true, true, true}));
  EXPECT_FALSE(form_.Chart1->Series(4)->isVisible());
  // Hiding curve 7 and showing curve 4 again proves that a box works both ways and leaves the
  // other curves as they were.
  form_.SeriesChecks[6]->click();
  form_.SeriesChecks[3]->click();
  EXPECT_EQ(active(), (std::vector<bool>{true, true, true, true, true, true, false}));
}

TEST_F(CurveplotTest, TitleNamesTheSerialAndModuleTypeInTheModulesLanguage) {
  const struct {
    int language;
    int type;
    const char* title;
  } cases[] = {
      {0, 0, "№1234  type  0"},
      {1, 1, "№1234  исп.  1"},
      {2, 1, "№1234  викон.  1"},
  };
  auto grid = Grid({});
  for (const auto& c : cases) {
    // The same form is used for the three cases, so the title has to be built anew from the module
    // at each plot.
    module_.Language = c.language;
    module_.ModuleType = c.type;
    form_.ShowGraph(&module_, grid.get(), TFGraphShow::kDayCurves);
    EXPECT_EQ(form_.windowTitle().toStdString(), c.title);
    EXPECT_EQ(form_.Chart1->Title().toStdString(), c.title);
  }
  EXPECT_TRUE(form_.isVisible());
  form_.BitBtn1->click();
  EXPECT_FALSE(form_.isVisible());
  // Close hides the form without destroying it, so its chart can still be asked.
  EXPECT_EQ(form_.Chart1->SeriesCount(), TFGraphShow::kDayCurves + 1);  // the plot stays
}

// The Close button speaks the window's language, and every curve's box shows
// its whole name, also the long Ukrainian ones.
TEST_F(CurveplotTest, CloseFollowsTheLanguageAndCurveNamesStandWhole) {
  // Indexed by the language number, in the same order as the loop below.
  const char* const close[] = {"Close", "Закрыть", "Закрити"};
  for (int language : {0, 1, 2}) {
    SCOPED_TRACE(language);
    module_.Language = language;
    auto grid = Grid({{"01.01.24", "1", "2", "3", "4", "5", "6", "7", "8", "9"}});
    // Replaces the short title "C2" with a long one, so that the width check has something to fail
    // on.
    grid->SetCells(2, 0, "Vw,m3 лічильник");
    form_.ShowGraph(&module_, grid.get(), TFGraphShow::kDayCurves);
    QCoreApplication::processEvents();  // the language change reaches the window
    // Qt marks a button's shortcut letter with an ampersand, which is not part of the word.
    EXPECT_EQ(form_.BitBtn1->text().remove('&').toStdString(), close[language]);
    // A box's geometry is given in its parent's coordinates, so it can be compared with Panel3's
    // contents directly.
    for (QCheckBox* box : Boxes(form_.Panel3))
      EXPECT_LE(box->geometry().right(), form_.Panel3->contentsRect().right()) << box->text().toStdString();
  }
}

// ---------------------------------------------------------------------------
// Print preview and metafile.

TEST_F(CurveplotTest, PrintPreviewPrintsTheChartWhereTheOperatorChose) {
  auto grid = Grid({{"01/03/05", "1 (1) "}, {"02/03/05", "2 (3) "}});
  form_.ShowGraph(&module_, grid.get(), TFGraphShow::kDayCurves);
  const std::string pdf = dir_.Path() + "/chart.pdf";
  // Answers are laid ready before the click, because the dialog is asked for during it.
  DialogRecorder::Instance().AnswerText("");  // closed without printing
  form_.SpeedButton1->click();
  EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf)));
  DialogRecorder::Instance().AnswerText("file=" + pdf);
  form_.SpeedButton1->click();
  const auto& requests = DialogRecorder::Instance().Requests();
  // The preview closed without printing is recorded too, so the one that printed is request 1.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].kind, platform::dkPrintPreview);
  QFile f(QString::fromStdString(pdf));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.read(5) == "%PDF-");
}

// The printed chart fills the page's printable area, laid out at the page's
// proportions (an A4 page upright or across), not a strip at its top.
TEST_F(CurveplotTest, ThePrintedChartFillsThePrintableArea) {
  auto grid = Grid({{"01/03/05", "1 (1) "}, {"02/03/05", "2 (3) "}, {"03/03/05", "5 (8) "}});
  // Much wider than high on purpose. Kept at this shape on an upright A4 page, the chart would be
  // about 210 by 118 mm, some 40% of the 297 mm height, and fail the 75% limit below.
  form_.resize(800, 450);
  form_.ShowGraph(&module_, grid.get(), TFGraphShow::kDayCurves);
  for (const char* orientation : {"portrait", "landscape"}) {
    SCOPED_TRACE(orientation);
    const std::string pdf = dir_.Path() + "/chart-" + orientation + ".pdf";
    DialogRecorder::Instance().AnswerText("file=" + pdf + ";orientation=" + orientation);
    form_.SpeedButton1->click();
    const testsupport::PdfInk ink = testsupport::PdfPageInk(pdf);
    // Without a page height the share of the page below would mean nothing, so the test stops
    // here.
    ASSERT_GT(ink.pageHeight, 0);
    // One comparison serves both turns: upright must be higher than wide, across must not.
    EXPECT_EQ(ink.pageHeight > ink.pageWidth, std::string(orientation) == "portrait");
    // Three quarters leaves room for the page margins and the blank border of the chart.
    EXPECT_GT(ink.y1 - ink.y0, 0.75 * ink.pageHeight) << ink.y0 << ".." << ink.y1 << " of " << ink.pageHeight;
    EXPECT_GT(ink.x1 - ink.x0, 0.75 * ink.pageWidth) << ink.x0 << ".." << ink.x1 << " of " << ink.pageWidth;
  }
}

// The value axis starts at zero when no value lies below it (a volume's
// chart shows no negative volumes), and opens below zero for data that do.
TEST_F(CurveplotTest, TheValueAxisStartsAtZeroUnlessTheDataGoBelow) {
  auto axisMin = [this] {
    const auto axes = form_.Chart1->chart()->axes(Qt::Vertical);
    // NaN equals nothing and is less than nothing, so a chart without a value axis fails both
    // checks below instead of dereferencing a missing axis.
    return axes.isEmpty() ? std::nan("") : qobject_cast<QValueAxis*>(axes.first())->min();
  };
  auto positive = Grid({{"01/03/05", "1000 (100) "}, {"02/03/05", "1500 (26000) "}});
  form_.ShowGraph(&module_, positive.get(), TFGraphShow::kDayCurves);
  EXPECT_EQ(axisMin(), 0.0);
  // The value -20,5 stands in column 7, a plain column, so it is read without brackets.
  auto negative = Grid({{"01/03/05", "1 (1) ", "", "", "", "", "", "-20,5"}, {"02/03/05", "2 (2) ", "", "", "", "", "", "10,0"}});
  form_.ShowGraph(&module_, negative.get(), TFGraphShow::kDayCurves);
  // Strictly below: the axis has to open past the lowest point, not end on it.
  EXPECT_LT(axisMin(), -20.5);
}

// Reads back the parts of a placeable metafile a reader relies on.
struct TMetafile {
  // checksum is what the file states and expected is what its header adds up to; a test compares
  // the two. bitmap stays null when no bitmap record is found or it cannot be decoded.
  uint32_t key = 0;
  int width = 0, height = 0, inch = 0;
  uint16_t checksum = 0, expected = 0;
  uint32_t sizeWords = 0;
  std::vector<uint16_t> functions;
  QImage bitmap;
};

uint16_t U16(const std::string& b, std::size_t at) {
  // Low byte first: 34 12 in the file is 0x1234. The casts to uint8_t keep a char above 0x7F from
  // being sign-extended into the high byte. The caller sees to it that both bytes exist.
  return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}
uint32_t U32(const std::string& b, std::size_t at) { return U16(b, at) | uint32_t(U16(b, at + 2)) << 16; }

TMetafile ReadMetafile(const std::string& b) {
  TMetafile m;
  // 22 bytes of placeable header and 18 of metafile header come before the first record. Shorter
  // input gives an empty result, whose key of 0 fails the tests' first check.
  if (b.size() < 40) return m;
  m.key = U32(b, 0);
  // The frame is stored as left, top, right, bottom in signed words from byte 6, so the sides are
  // differences.
  m.width = int16_t(U16(b, 10)) - int16_t(U16(b, 6));
  m.height = int16_t(U16(b, 12)) - int16_t(U16(b, 8));
  m.inch = U16(b, 14);
  m.checksum = U16(b, 20);
  // The checksum is the exclusive or of the ten words before it, bytes 0 to 19.
  for (std::size_t i = 0; i < 20; i += 2) m.expected ^= U16(b, i);
  // The size stands 6 bytes into the metafile header and counts 16-bit words, without the
  // placeable header.
  m.sizeWords = U32(b, 22 + 6);
  // A record opens with its size in words (4 bytes) and its function (2 bytes); the condition
  // makes sure these six can be read.
  for (std::size_t at = 22 + 18; at + 6 <= b.size();) {
    const uint32_t words = U32(b, at);
    const uint16_t function = U16(b, at + 4);
    m.functions.push_back(function);
    // In this record the bitmap follows 6 bytes of size and function and 22 of parameters, hence
    // the 28.
    if (function == 0x0F43) {
      // A bitmap file is the bitmap with a 14-byte file header before it.
      const std::string dib = b.substr(at + 28, words * 2 - 28);
      std::string bmp = "BM";
      // File size, a reserved zero and the offset of the pixels, low byte first; with "BM" that
      // makes 14 bytes. The offset of 54 assumes a 40-byte info header and no colour table.
      for (uint32_t v : {uint32_t(14 + dib.size()), 0u, uint32_t(14 + 40)})
        for (int k = 0; k < 4; ++k) bmp.push_back(char(v >> (8 * k)));
      bmp += dib;
      m.bitmap = QImage::fromData(reinterpret_cast<const uchar*>(bmp.data()), int(bmp.size()), "BMP");
    }
    // Function 0 ends the file. A size below 3 words cannot cover its own six bytes, and a size of
    // 0 would keep the loop in place for ever.
    if (words < 3 || function == 0) break;
    at += words * 2;
  }
  return m;
}

TEST(PlaceableMetafile, HoldsThePictureAsOneBitmapBehindAValidHeader) {
  // Odd sizes, so rows need padding.
  for (QSize size : {QSize(7, 3), QSize(754, 455)}) {
    SCOPED_TRACE(size.width());
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // Different colours in opposite corners show up a picture that is upside down, mirrored or has
    // red and blue swapped; a plain white one would pass all the same.
    picture.setPixelColor(0, 0, QColor(255, 0, 0));
    picture.setPixelColor(size.width() - 1, size.height() - 1, QColor(0, 0, 255));
    const std::string bytes = forms::PlaceableMetafileBytes(picture);
    const TMetafile m = ReadMetafile(bytes);
    EXPECT_EQ(m.key, 0x9AC6CDD7u);
    EXPECT_EQ(m.checksum, m.expected);
    EXPECT_EQ(m.width, size.width());
    EXPECT_EQ(m.height, size.height());
    // With the frame equal to the pixel size, 96 units to the inch make one unit one pixel at 96
    // dpi.
    EXPECT_EQ(m.inch, 96);
    EXPECT_EQ(m.sizeWords * 2, bytes.size() - 22);
    // The exact list also proves the order and the end record: two settings, one bitmap, then
    // function 0.
    EXPECT_EQ(m.functions, (std::vector<uint16_t>{0x020B, 0x020C, 0x0F43, 0x0000}));
    ASSERT_FALSE(m.bitmap.isNull());
    EXPECT_EQ(m.bitmap.size(), size);
    EXPECT_EQ(m.bitmap.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(m.bitmap.pixelColor(size.width() - 1, size.height() - 1), QColor(0, 0, 255));
    EXPECT_EQ(m.bitmap.pixelColor(1, 1), QColor(Qt::white));
  }
}

TEST_F(CurveplotTest, SavingWritesAMetafileOfTheChartWithTheDefaultExtension) {
  auto grid = Grid({{"01/03/05", "1 (1) "}, {"02/03/05", "2 (3) "}});
  form_.ShowGraph(&module_, grid.get(), TFGraphShow::kDayCurves);
  // A name without an extension gets .wmf and a given one is kept. The extension does not choose
  // the format: the .emf file is read back as the same placeable metafile.
  const struct {
    std::string answer;
    std::string written;
  } cases[] = {
      {dir_.Path() + "/plain", dir_.Path() + "/plain.wmf"},
      {dir_.Path() + "/named.emf", dir_.Path() + "/named.emf"},
  };
  for (const auto& c : cases) {
    DialogRecorder::Instance().AnswerText(c.answer);
    form_.SpeedButton3->click();
    QFile f(QString::fromStdString(c.written));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.written;
    const TMetafile m = ReadMetafile(f.readAll().toStdString());
    EXPECT_EQ(m.key, 0x9AC6CDD7u);
    EXPECT_EQ(m.checksum, m.expected);
    // The picture is taken at the chart's size on screen, one pixel for one pixel.
    EXPECT_EQ(m.bitmap.size(), form_.Chart1->size());
  }
  EXPECT_EQ(DialogRecorder::Instance().Requests()[0].kind, platform::dkSaveFile);
  EXPECT_NE(DialogRecorder::Instance().Requests()[0].extra.find("*.wmf"), std::string::npos);

  // Cancelled: nothing written, nothing said. A folder that is not there:
  // a box naming the file.
  DialogRecorder::Instance().Clear();
  DialogRecorder::Instance().AnswerText("");
  form_.SpeedButton3->click();
  // Just the save dialog was asked for, so no message followed the cancel.
  EXPECT_EQ(DialogRecorder::Instance().Requests().size(), 1u);
  const std::string missing = dir_.Path() + "/no/such/chart.wmf";
  DialogRecorder::Instance().AnswerText(missing);
  form_.SpeedButton3->click();
  // The cancelled dialog, the second dialog and the message box make three; the box comes last, at
  // index 2.
  ASSERT_EQ(DialogRecorder::Instance().Requests().size(), 3u);
  EXPECT_NE(DialogRecorder::Instance().Requests()[2].text.find(missing), std::string::npos);
}

// ---------------------------------------------------------------------------
// The library.

std::string LibFolder() {
  const char* dir = std::getenv("SUITE_LIB_DIR");
  // An unset and an empty variable both fall back to the folder given at build time.
  return dir && *dir ? dir : FORMS_TEST_LIB_DIR;
}

TEST(CurveplotLibrary, ExportsItsEntryPointsAndWindow) {
  for (const TLibraryExports& lib : kLibraryExports) {
    if (std::string(lib.Library) != "curveplot") continue;
    std::set<std::string> expected;
    // The name list has a fixed length, and unused places in it are null.
    for (const char* name : lib.Names)
      if (name) expected.insert(name);
    // Sets are compared whole, so a surplus export fails the test as well as a missing one.
    EXPECT_EQ(testsupport::DefinedExports(SUITE_NM, LibraryPath(LibFolder(), lib.Library)), expected);
  }
}

// The viewer's day and user grids over a fixture module, charted by the
// real library as the viewer's graph buttons hand them over.
TEST(CurveplotLibrary, ChartsTheViewersGridsOfAFixtureModule) {
  testsupport::TempDir dir;
  const std::string folder = dir.Path() + "/module";
  constexpr uint32_t kSerial = 40123;
  fixtures::WriteIni(folder + "/ModuleReestr.ini", "Module", {{"ModuleType", "1"}, {"ModuleNumber", "0"}});
  fixtures::WriteIni(folder + "/ModuleReestr.ini", "DeviceInfo", {{"SerialDevice", std::to_string(kSerial)}});
  // Seconds since 1 January 2000: five years with the leap days of 2000 and 2004, January,
  // February and ten days make 1896 days, or 163814400 seconds.
  constexpr uint32_t kNow = (5u * 365u + 2u + 31u + 28u + 10u) * 86400u;  // 11 March 2005
  // Gets the same serial number as the registry file above, so tables and registry describe one
  // device.
  ASSERT_TRUE(fixtures::WriteModule(folder, kSerial, sim::MakePlausibleArchive(kNow, 12), 0, kNow));
  TR80M_DataModule module(dir.Path(), folder, LibFolder(), nullptr, 0);
  module.Language = 1;
  TFViewBaza0B01 viewer;
  viewer.Module = &module;
  viewer.FormShow();
  for (auto page : {TFViewBaza0B01::pgDay, TFViewBaza0B01::pgUser}) {
    // From zero to a day past the newest possible record, so that the period leaves nothing of the
    // archive out.
    viewer.Periods[page].BeginSeconds = 0;
    viewer.Periods[page].EndSeconds = kNow + 86400;
  }
  // The order matters: records are looked up and the grids filled while the tables are open. After
  // closing, the grids keep their text, which is what the library reads.
  viewer.OpenTables();
  viewer.FindPeriodRecords();
  viewer.FillAllPages();
  viewer.CloseTables();
  // More than five rows means at least four of data below the titles and totals, so the point
  // counts below compare something real.
  ASSERT_GT(viewer.GridDay->RowCount(), 5);
  ASSERT_GT(viewer.GridUser->RowCount(), 5);

  platform::TLibHandle lib = platform::LoadLibrary(LibraryPath(LibFolder(), "curveplot"));
  ASSERT_NE(lib, nullptr);
  auto show2 = reinterpret_cast<TShowGraphProc>(platform::GetProcAddress(lib, entry::ShowGraph2));
  // The export is a variable, so its address is a pointer to the window pointer; it is read again
  // after each call to see what the library put there.
  auto** window = static_cast<QWidget**>(platform::GetProcAddress(lib, entry::FGraphShow));
  ASSERT_NE(show2, nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(*window, nullptr);  // made at the first call
  // A call without a grid must return without making the window.
  show2(0, &module, nullptr);
  EXPECT_EQ(*window, nullptr);

  for (TStringGrid* grid : {viewer.GridDay, viewer.GridUser}) {
    SCOPED_TRACE(grid->objectName().toStdString());
    show2(0, &module, grid);
    ASSERT_NE(*window, nullptr);
    QWidget* shown = *window;
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->windowTitle().toStdString(), "№40123  исп.  1");
    // The window belongs to the library, so its parts are found by object name and plain Qt type.
    auto* chart = shown->findChild<QChartView*>("Chart1");
    ASSERT_NE(chart, nullptr);
    const QList<QAbstractSeries*> series = chart->chart()->series();
    ASSERT_EQ(series.size(), TFGraphShow::kDayCurves + 1);
    // Every data row gives a point on the volume curves, and on the
    // pressure or duration curve.
    const int dataRows = grid->RowCount() - 2;
    // Series j is read from grid column j, so the same number finds the curve and its title in row
    // 0. A count equal to dataRows means no holes.
    for (int j : {1, 5, 6}) {
      auto* line = static_cast<QLineSeries*>(series[j]);
      EXPECT_EQ(line->name(), grid->Cells(j, 0));
      EXPECT_EQ(line->count(), dataRows) << j;
    }
    EXPECT_EQ(Boxes(shown->findChild<QWidget*>("Panel3")).size(), TFGraphShow::kDayCurves);
  }
}

}  // namespace
