#pragma once
// The report form of arcpull_0701: a hidden worker that prints the reports
// of a 07.01 corrector's tables. The viewer writes its inputs (catalogue,
// table, kind, period texts, Pmax and contract hour), calls PreparePages and
// then Button1Click: the period is read from the two fields, the print
// dialog runs, and the kind's report fills a ReportLayout0701 that
// PrintPages draws, page by page, straight onto the printer as one job.
//
// Each report routine lives in a file of its own and starts from
// StartLayout (common header, signature line); PageRoom, PagePlan and PrintPages
// are the only way to paper.
#include <QFont>
#include <QImage>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "arcpull/report/ReportHandOver0701.h"
#include "arcpull/report/ReportLayout0701.h"
#include "arcpull/report/ReportPage0701.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class TLangvige;
class TUnpackK470701;
class TVQCustomTable;
class TReportSurface0701;
namespace platform {
class TIniFile;
}
namespace printsvc {
class TPrintDevice;
}

class TFprView : public QWidget {
 public:
  using TTexts = std::vector<std::string>;

  explicit TFprView(QWidget* parent = nullptr);
  ~TFprView() override;

  // Inputs, written by the viewer before every report.
  TLangvige* Langvige = nullptr;
  TVQCustomTable* Table = nullptr;
  int ReportKind = -1;  // ReportKind0701
  uint32_t FromTime = 0;
  uint32_t ToTime = 0;
  std::string PmaxText;
  std::string ContractHourText;
  platform::TIniFile* ReestrIni = nullptr;  // the viewer's, not owned
  // The Current record the device sheet prints (the reading chosen in the
  // viewer); -1, or an index past the table, prints the newest.
  int SheetRecord = -1;

  // The form's own decoder, and copies of what it last gave a report.
  std::unique_ptr<TUnpackK470701> Unpacker;
  TTexts UnpackedValues;
  TTexts UnpackedTitles;
  TTexts UnpackedMasks;

  QRect PageRect{0, 0, kPageWidth, kPageHeight};
  QRect ViewRect;
  QRect PrinterRect;
  int MarginTop = kReportMarginTop0701;
  int MarginLeft = kReportMarginLeft0701;
  int MarginBottom = kReportMarginBottom0701;
  int MarginRight = kReportMarginRight0701;
  printsvc::TPrintDevice* ReportPrinter = nullptr;

  // The page image (the last page drawn) and its scaled view.
  QImage Image1;
  QLabel* ViewImage = nullptr;

  // Controls.
  QScrollArea* ScrollBox1 = nullptr;
  QWidget* Panel1 = nullptr;
  QWidget* Panel2 = nullptr;
  QToolButton* SpeedButton1 = nullptr;  // "+"
  QToolButton* SpeedButton2 = nullptr;  // "-"
  QLineEdit* MaskEdit1 = nullptr;       // period start, dd.mm.yy.hh
  QLineEdit* MaskEdit2 = nullptr;       // period end
  QPushButton* Button1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;       // print to a file

  // The font of the pages (the page image's default unless set).
  QFont PageFont;
  // The type the report being made counts its rows in (PageFont until
  // PageRoom chooses).
  QFont LayoutFont;
  // Every page is also drawn on this surface when set (tests record pages).
  TReportSurface0701* PageRecorder = nullptr;
  // The text of the last print to a file, one entry per line.
  const TTexts& FileLines() const { return fileLines_; }

  // The viewer's hand-over of its period fields: the 11-character mask
  // (day, month, year, hour) and the two texts.
  void SetPeriodTexts(const std::string& from, const std::string& to);

  // A report handed over by the viewer: the inputs written, PreparePages,
  // Button1Click.
  void Print(const TReportHandOver0701& order);

  void PreparePages();
  // Period, print dialog, the report of ReportKind, view refresh.
  void Button1Click();

  // Data rows a page of this layout holds (at least 1) above one totals row
  // and above two (ReportPageRoom0701), counted in the type its titles and
  // masks leave the table in (FittingFont from PageFont), which becomes the
  // type PrintPages starts from.
  printsvc::TTotalsPageRoom PageRoom(const ReportLayout0701& layout);
  // The rows of each page of a report of `rows` rows at that room; none
  // for no rows (a report without rows prints no page).
  static std::vector<int> PagePlan(const printsvc::TTotalsPageRoom& room, int rows);
  // Draws the pages, `pageRows` data rows each, onto the printer as one job
  // "MyWork" (or, with CheckBox1 ticked, into a text saved after the last
  // page).
  void PrintPages(const ReportLayout0701& layout, const std::vector<int>& pageRows);

  // The largest type from `from` down, a pixel at a time to 7 pixels, in
  // which the columns of what the layout prints fit between the margins.
  QFont FittingFont(const ReportLayout0701& layout, const QFont& from) const;

  // A layout holding the common header of a kind and the signature line.
  ReportLayout0701 StartLayout(int kind) const;
  // Catalogue text of the caller's catalogue; empty without one.
  std::string Mes(int index) const;

  // The report routines, one per kind.
  void ReportCurrent(TVQCustomTable* table, uint32_t fromTime, uint32_t toTime);
  void ReportDay(TVQCustomTable* table, uint32_t fromTime, uint32_t toTime);
  void ReportHour(TVQCustomTable* table, uint32_t fromTime, uint32_t toTime);
  void ReportHourMonth(TVQCustomTable* table, uint32_t fromTime, uint32_t toTime);
  void ReportEdit(TVQCustomTable* table, uint32_t fromTime, uint32_t toTime);
  void ReportEvent(TVQCustomTable* table, uint32_t fromTime, uint32_t toTime);
  void ReportUser(TVQCustomTable* table, uint32_t fromTime, uint32_t toTime);
  void ReportDayEvents(TVQCustomTable* table, uint32_t fromTime, uint32_t toTime);

  // A period field's instant: dd.mm.yy at places 0-7, the hour at places
  // 9-10 (hour 0 when the text ends before it), minutes and seconds 0.
  // Nothing for a text that is not such a date.
  static std::optional<uint32_t> PeriodFieldSeconds(const std::string& text);

  // Handlers of a shown form.
  void SpeedButton1Click();
  void SpeedButton2Click();
  void MaskEdit1KeyUp(int key);
  void MaskEdit2KeyUp(int key);

  static constexpr int kPageWidth = 778;
  static constexpr int kPageHeight = 1124;

 protected:
  void showEvent(QShowEvent* event) override;   // FormShow
  void closeEvent(QCloseEvent* event) override; // FormClose
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RunReport();
  // The hourly report; with increments the counter cells carry them.
  void PrintHourReport(TVQCustomTable* table, uint32_t fromTime, uint32_t toTime, bool increments);
  void Zoom(double factor);
  void PlaceView(int panelWidth, int panelHeight);
  void RefreshView();
  void SaveFileText();
  TReportPageTexts0701 PageTexts() const;

  TTexts fileLines_;
};
