#pragma once
// The 07.01 archive viewer: one modeless window over the six tables of a
// device folder. The Current tab lists the readings and shows the chosen one
// as the device sheet and as a 47-line parameter grid; the Day, Houre,
// Event, Edit and User tabs show the records of one period (start < time <=
// end), with counter increments and totals on Day and Houre. The window only
// reads its tables, and holds them open from its showing to its close, so a
// read of the same folder waits for the close.
#include <QDate>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "arcpull/ArchiveTables0701.h"
#include "registry/LibraryContracts.h"

class QButtonGroup;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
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
  // showing's fill (the newest records, up to the ring's size).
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
  void FormShow();
  void CloseTables();
  bool OpenTable(ArchiveTables0701::TTable0701 t);
  void FillDefaultPeriod(TViewArchive0701 archive);
  void SetPeriodFields(const std::string& start, const std::string& end);
  void SetBarPending(bool pending);
  void Status(const std::string& text);
  std::string Text(int index) const;

  ArchiveTables0701::TTableSet0701 tables_;
  bool tablesOpen_ = false;
  bool periodBarPending_ = false;
  bool fillStopped_ = false;
};
