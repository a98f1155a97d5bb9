// Column widths of the archive grids: as wide as the widest text, never
// narrower than the design; and where a window without a design place opens.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <vector>

#include "components/GridColumns.h"
#include "components/StringGrid.h"
#include "components/VQStringGrid.h"
#include "components/WindowPlacement.h"

namespace {

TEST(GridColumns, EachColumnShowsItsWidestTextAndKeepsItsDesignWidth) {
  TStringGrid grid;
  grid.SetColCount(3);
  grid.SetRowCount(4);
  grid.SetFixedRows(1);
  const QString longDate = "01/11/26 23-00:00";
  grid.SetCells(0, 0, "Дата");
  grid.SetCells(0, 2, longDate);
  grid.SetCells(1, 0, "Vw+V(Qmin),м3 счетчик");  // the title is the widest text
  grid.SetCells(1, 3, "1.5");
  grid.SetCells(2, 3, "7");  // short texts: the design width stands
  components::FitColumnsToText(grid, {40, 40, 90});
  const QFontMetrics fm(grid.font());
  EXPECT_GT(grid.columnWidth(0), fm.horizontalAdvance(longDate));
  EXPECT_GT(grid.columnWidth(1), fm.horizontalAdvance("Vw+V(Qmin),м3 счетчик"));
  EXPECT_EQ(grid.columnWidth(2), 90);
}

TEST(GridColumns, LongGridsAreMeasuredWhereTheirWidestCountersStand) {
  TVQStringGrid grid;
  grid.SetColCount(1);
  grid.SetRowCount(5000);
  for (int r = 0; r < 5000; ++r) grid.SetCells(0, r, "1");
  grid.SetCells(0, 4999, "123456789012345678901234567890");  // the newest row
  components::FitColumnsToText(grid, {10});
  EXPECT_GT(grid.columnWidth(0), QFontMetrics(grid.font()).horizontalAdvance("123456789012345678901234567890"));
}

TEST(GridColumns, TheFirstFitTakesTheGridsWidthsAsItsDesign) {
  TStringGrid grid;
  grid.SetColCount(2);
  grid.SetRowCount(2);
  grid.setColumnWidth(0, 100);
  grid.setColumnWidth(1, 135);
  grid.SetCells(0, 1, "x");
  components::FitColumnsToText(grid);
  EXPECT_EQ(grid.columnWidth(0), 100);
  EXPECT_EQ(grid.columnWidth(1), 135);
  // A later fill with a wider text widens; one with short texts goes back to the design.
  grid.SetCells(0, 1, QString(60, QChar('8')));
  components::FitColumnsToText(grid);
  EXPECT_GT(grid.columnWidth(0), 100);
  grid.SetCells(0, 1, "x");
  components::FitColumnsToText(grid);
  EXPECT_EQ(grid.columnWidth(0), 100);
}

// Rows whose texts are made when read: what is read, written, cut and
// reshaped behaves as if the texts had been written at once, and a row's
// texts are made once.
TEST(StringGrid, RowsMadeOnReadingReadAsWrittenOnes) {
  TStringGrid grid;
  grid.SetColCount(3);
  grid.SetRowCount(6);
  grid.SetCells(2, 3, "kept");  // a column the rows' maker leaves alone
  std::vector<int> made;
  grid.SetRowTexts(2, 3, [&made](int row, QString* cells, int columns) {
    made.push_back(row);
    for (int c = 0; c < 2 && c < columns; ++c) cells[c] = QString("r%1c%2").arg(row).arg(c);
  });
  EXPECT_TRUE(made.empty());
  EXPECT_EQ(grid.Cells(1, 3), "r3c1");
  EXPECT_EQ(grid.Cells(2, 3), "kept");
  EXPECT_EQ(grid.Cells(0, 3), "r3c0");
  EXPECT_EQ(made, std::vector<int>{3});
  EXPECT_EQ(grid.Cells(0, 1), "");  // outside the made rows
  EXPECT_EQ(grid.Cells(0, 5), "");
  grid.SetCells(0, 2, "written");  // made first, then written over
  EXPECT_EQ(grid.Cells(0, 2), "written");
  EXPECT_EQ(grid.Cells(1, 2), "r2c1");
  EXPECT_EQ(grid.RowTexts(4)[1], "r4c1");
  grid.SetRowCount(4);  // row 4 is gone, rows up to 3 stay
  EXPECT_EQ(grid.RowTexts(4), nullptr);
  EXPECT_EQ(made, (std::vector<int>{3, 2, 4}));
  grid.SetRowTexts(2, 2, [](int row, QString* cells, int) { cells[0] = QString("again %1").arg(row); });
  grid.SetColCount(2);  // every row made before the columns change
  EXPECT_EQ(grid.Cells(0, 2), "again 2");
  EXPECT_EQ(grid.Cells(1, 2), "r2c1");
  EXPECT_EQ(grid.Cells(0, 3), "again 3");
}

// A second call over fewer rows, before anything was read: the rows of the
// first call it does not cover keep the first call's texts (none is left
// unmade or reads empty), the rows it covers take the second's, and each row
// is made once.
TEST(StringGrid, ASecondCallLeavesNoRowOfTheFirstUnmade) {
  TStringGrid grid;
  grid.SetColCount(2);
  grid.SetRowCount(8);
  std::vector<int> first;
  grid.SetRowTexts(1, 6, [&first](int row, QString* cells, int) {
    first.push_back(row);
    cells[0] = QString("first %1").arg(row);
  });
  EXPECT_EQ(grid.Cells(0, 2), "first 2");  // one row read before the second call
  grid.SetRowTexts(3, 2, [](int row, QString* cells, int) { cells[0] = QString("second %1").arg(row); });
  const std::vector<std::string> expected = {"",         "first 1", "first 2", "second 3",
                                             "second 4", "first 5", "first 6", ""};
  for (int row = 0; row < 8; ++row) EXPECT_EQ(grid.Cells(0, row).toStdString(), expected[size_t(row)]) << row;
  EXPECT_EQ(first, (std::vector<int>{2, 1, 5, 6}));
}

TEST(WindowPlacement, AWindowWithoutADesignPlaceOpensCentredAtLeastAtItsDesignSize) {
  QWidget window;
  window.resize(300, 200);
  window.move(0, 0);
  components::PlaceCentred(window, QSize(767, 516));
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(window.size(), QSize(767, 516).boundedTo(area.size()));
  EXPECT_LE(std::abs(window.geometry().center().x() - area.center().x()), 1);
  EXPECT_LE(std::abs(window.geometry().center().y() - area.center().y()), 1);
  // Never larger than the screen.
  components::PlaceCentred(window, area.size() * 2);
  EXPECT_EQ(window.size(), area.size());
}

}  // namespace
