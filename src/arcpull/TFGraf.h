#pragma once
// The 07.01 viewer's chart window: the hourly, daily or user grid of the
// viewer drawn as up to eight curves against the grid's row labels, each
// with a check box that shows or hides it and a button that re-colours it;
// a print preview and saving the chart as a bitmap. Colours, ticks and
// shown curves persist from one showing to the next. Shown modally through
// ShowModal, which a test replaces with a hook.
#include <QColor>
#include <QDialog>
#include <array>
#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QToolButton;
class TLangvige;
class TVQStringGrid;
namespace forms {
class TChart;
}
namespace platform {
class TIniFile;
}

class TFGraf : public QDialog {
 public:
  explicit TFGraf(QWidget* parent = nullptr);
  ~TFGraf() override;

  // Written by the viewer before each showing; none is owned.
  TVQStringGrid* SourceGrid = nullptr;
  std::string PmaxText;
  TLangvige* Langvige = nullptr;
  platform::TIniFile* DeviceIni = nullptr;
  // A grid that shows only the latest `ShownRecords` of its period's
  // `PeriodRecords` (its note, GridCutText0701): the chart, which plots
  // those rows, says so in the same words (CutNote). Equal (or 0): the
  // whole period, no note.
  int ShownRecords = 0;
  int PeriodRecords = 0;

  static constexpr int kCurves = 8;
  forms::TChart* Chart1 = nullptr;
  std::array<QToolButton*, kCurves> SButtons{};
  std::array<QCheckBox*, kCurves> CheckBoxes{};
  QToolButton* SpeedButton1 = nullptr;  // print preview
  QToolButton* SpeedButton3 = nullptr;  // save as bitmap
  // Above the chart, in the dark red of the grid's note: which of the
  // period's records the chart draws, when they are not all (hidden
  // otherwise); the printed chart carries it above the chart.
  QLabel* CutNote = nullptr;

  // Shows the window modally and returns its result; with a hook set the
  // hook runs in place of the modal loop.
  int ShowModal();
  using TModalHook = std::function<int(TFGraf&)>;
  static void SetModalHook(TModalHook hook);

  void CheckBoxClick(int curve);
  void SButtonClick(int curve);
  void SpeedButton1Click();
  void SpeedButton3Click();
  QColor CurveColour(int curve) const { return colours_[curve]; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  void ShowCurveColour(int curve);
  void SetCommandTexts();
  void FillCurves(int firstRow, const std::array<int, kCurves>& columns, const std::array<bool, kCurves>& bracketed);
  std::string Text(int index) const;

  std::array<QColor, kCurves> colours_;
};
