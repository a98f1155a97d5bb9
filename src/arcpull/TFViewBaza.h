#pragma once
// The 07.01 archive viewer: one modeless window over the six tables of a
// device folder. The Current tab lists the readings and shows the chosen one
// as the device sheet and as a 47-line parameter grid; the Day, Houre,
// Event, Edit and User tabs show the records of one period (start < time <=
// end), with counter increments and totals on Day and Houre. The window only
// reads its tables, and holds them open from its showing to its close, so a
// read of the same folder waits for the close. Its commands print a report
// of a tab's period through the report form, chart a grid, export a grid to a
// text file, and print, save or re-font the device sheet.
#include <QDate>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "arcpull/ArchiveTables0701.h"
#include "arcpull/report/ReportHandOver0701.h"
#include "registry/LibraryContracts.h"

class QButtonGroup;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TFGraf;
class TUnpackK470701;
class TVQStringGrid;
namespace platform {
class TIniFile;
}

// The five archive tabs, in the order of their tabs and fills.
enum class TViewArchive0701 { Day, Houre, Event, Edit, User };

class TFViewBaza : public QWidget {
 public:
  explicit TFViewBaza(QWidget* parent = nullptr);
  ~TFViewBaza() override;

  std::string BasePath;
  TLangvige* Langvige = nullptr;
  TLabel* StatusLabel = nullptr;  // the caller's; this window never writes it
  std::unique_ptr<TUnpackK470701> Unpacker;
  std::unique_ptr<platform::TIniFile> ReestrIni;
  std::string PmaxText;
  std::string ContractHourText;

  // The report form's runner: it takes the hand-over, runs the print dialog
  // and prints. Without one the print commands of the archive tabs do
  // nothing. The library binds it to its report form.
  std::function<void(const TReportHandOver0701&)> PrintReport;
  // The chart window of the chart commands (not owned); none: they do nothing.
  TFGraf* FGraf = nullptr;

  // The viewer's tables are open while it is shown; a read waits for its close.
  bool TablesOpen() const { return tablesOpen_; }

  // Controls, by their roles.
  QTabWidget* PageControl1 = nullptr;
  TVQStringGrid* StringGrid1 = nullptr;  // the readings
  TVQStringGrid* StringGrid2 = nullptr;  // the parameter sheet
  QPlainTextEdit* adv_AllDataText = nullptr;
  std::array<TVQStringGrid*, 5> Grids{};           // Day .. User
  std::array<QLineEdit*, 5> StartFields{};          // MaskEdit1 .. MaskEdit5
  std::array<QLineEdit*, 5> EndFields{};            // MaskEdit6 .. MaskEdit10
  std::array<QWidget*, 6> TabPanels{};              // Panel1 .. Panel6
  // Above each archive grid: what the grid leaves out of its period when the
  // period holds more records than it shows; hidden otherwise.
  std::array<QLabel*, 5> CutNotes{};
  // Each grid's rows and its period's records as the grid was last filled
  // (equal when it shows them all); the chart of a cut grid says so too.
  std::array<std::pair<int, int>, 5> Cuts{};
  // The hidden per-tab pickers of Day .. Edit (start, end).
  std::array<QDate, 4> StartPickers{};
  std::array<QDate, 4> EndPickers{};
  QWidget* Panel9 = nullptr;   // period bar
  QWidget* Panel10 = nullptr;  // command panel
  QDateTimeEdit* DateTimePicker8 = nullptr;
  QDateTimeEdit* DateTimePicker9 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* BitBtn3 = nullptr;
  QPushButton* BitBtn4 = nullptr;
  QPushButton* BitBtn5 = nullptr;
  // The tab panels' commands: print (Current, Day main and additional,
  // Houre, Event, Edit, User), chart (Day, Houre, User), and the device
  // sheet's save and font.
  QPushButton* SpeedButton4 = nullptr;
  QPushButton* SpeedButton5 = nullptr;
  QPushButton* SpeedButton6 = nullptr;
  QPushButton* SpeedButton7 = nullptr;
  QPushButton* SpeedButton8 = nullptr;
  QPushButton* SpeedButton9 = nullptr;
  QPushButton* SpeedButton10 = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QToolButton* SpeedButton2 = nullptr;
  QToolButton* SpeedButton3 = nullptr;
  QPushButton* adv_save_to_file = nullptr;
  QPushButton* adv_font = nullptr;
  QToolButton* DateLeft = nullptr;
  QToolButton* DateRight = nullptr;
  std::array<QToolButton*, 3> PanelModeButtons{};  // SpeedButton15 .. 17
  // This window's own status line: what a showing could not do.
  QLabel* ViewStatus = nullptr;

  // The whole fill of a showing.
  void FillAll();
  void FillReadingList();
  void ShowReading(uint32_t seconds);
  // Refills one archive grid for start < time <= end. `initial` is the
  // showing's fill (of the table's newest ring's worth of records). A grid
  // shows at most its row limit: the period's latest records in the table,
  // and its note says how many of how many.
  void Fill(TViewArchive0701 archive, uint32_t start, uint32_t end, bool initial);

  // The reading list's row chosen by the operator.
  void StringGrid1Click();
  void PageControl1Change();
  // 0, 1, 2: period bar, command panel, per-tab panels.
  void SetPanelMode(int mode);

  // Applying a tab's pair of period fields to every tab. False (and nothing
  // refilled) when a field does not give an instant.
  bool ApplyPeriod(TViewArchive0701 from);
  // Enter in a field of that pair.
  bool PeriodFieldEnter(TViewArchive0701 from);
  // A Day field's date carried into the period bar.
  void DayFieldChanged(bool endField);
  // A hidden picker's date written into its field.
  void PickerChanged(int tab, bool endField);
  void DateTimePicker8Change();
  void DateTimePicker9Change();
  void BitBtn1Click();
  void DateLeftClick();
  void DateRightClick();
  // Whether the period bar holds a change not yet applied (navy caption).
  bool PeriodBarPending() const { return periodBarPending_; }

  // The report hand-overs: Houre (22), Day (1), Day additional (12), Event
  // (5), User (6), Edit (4); the Current tab's print of the device sheet.
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  // The device sheet report of the reading chosen in the list (or the
  // newest), handed to the report form like the archive reports.
  void PrintSheetReport();
  QPushButton* SheetReportButton = nullptr;
  void Button5Click();
  void Button6Click();
  void Button7Click();
  // The device sheet saved as a rich text document, and its font.
  void adv_save_to_fileClick();
  void adv_fontClick();
  // The chart window over the Day, Houre or User grid.
  void SpeedButton1Click();
  void SpeedButton2Click();
  void SpeedButton3Click();
  // The command panel, by the active tab: print, additional print, export,
  // chart.
  void BitBtn2Click();
  void BitBtn3Click();
  void BitBtn4Click();
  void BitBtn5Click();
  // The open table of an archive tab.
  TVQCustomTable* ArchiveTable(TViewArchive0701 archive);

  // The period bound text of a date at the contract hour, and back.
  std::string BoundText(const QDate& date) const;
  static std::optional<uint32_t> BoundSeconds(const std::string& text);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void BuildCurrentTab();
  void BuildArchiveTab(TViewArchive0701 archive);
  void BuildCommandBar(QWidget* bar);
  void BuildTabCommands();
  void BuildSheetReportCommand();
  void CaptionTabCommands();
  void HandOverReport(int kind, TViewArchive0701 archive);
  void ShowChart(TViewArchive0701 archive);
  void ExportGrid(TVQStringGrid* grid);
  QString PeriodMask() const;
  void FormShow();
  void CloseTables();
  bool OpenTable(ArchiveTables0701::TTable0701 t);
  void FillDefaultPeriod(TViewArchive0701 archive);
  void SetPeriodFields(const std::string& start, const std::string& end);
  void SetBarPending(bool pending);
  void ShowCut(TViewArchive0701 archive, int shown, int held);
  void Status(const std::string& text);
  std::string Text(int index) const;

  ArchiveTables0701::TTableSet0701 tables_;
  bool tablesOpen_ = false;
  bool placed_ = false;  // centred at its first showing
  bool periodBarPending_ = false;
  bool fillStopped_ = false;
};
