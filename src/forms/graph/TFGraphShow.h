#pragma once
// The chart window of the viewer's grids: one line per grid column (eight
// for the hourly grid, seven for the daily, monthly and user grids), a
// check box per line that shows or hides it, a print preview of the chart
// and saving it as a placeable metafile. One window per process, made at
// the first call; every plot replaces the title, the lines and the boxes.
#include <QWidget>

#include "registry/LibraryContracts.h"

class QCheckBox;
class QFrame;
class QLineSeries;
class QPushButton;

namespace forms {

class TChart;

class TFGraphShow : public QWidget {
 public:
  static constexpr int kHourCurves = 8;
  static constexpr int kDayCurves = 7;
  static constexpr int kSlots = 10;

  explicit TFGraphShow(QWidget* parent = nullptr);

  // What both entry points do: keep the grid and module, take the module's
  // language, show the window in front and plot `curves` columns.
  void ShowGraph(TR80M_DataModule* module, TStringGrid* grid, int curves);

  void PlotHourGrid();
  void PlotDayGrid();
  void SpeedButton1Click();  // print preview
  void SpeedButton3Click();  // save as metafile
  void SeriesCheckClick(QCheckBox* box);

  TStringGrid* SourceGrid = nullptr;          // the caller's, read during a call only
  TR80M_DataModule* DeviceModule = nullptr;   // the caller's
  QLineSeries* LineSeries[kSlots] = {};       // slots 1..9: the curves of the plot
  QCheckBox* SeriesChecks[kSlots] = {};       // slot i: the box of curve i + 1

  TChart* Chart1;
  QLineSeries* Series1;  // series 0: a placeholder that draws nothing
  QFrame* Panel1;
  QPushButton* BitBtn1;
  QFrame* Panel2;
  QFrame* Panel3;
  QFrame* Panel4;
  QPushButton* SpeedButton1;
  QPushButton* SpeedButton3;

 private:
  void Plot(int curves);
};

}  // namespace forms
