#pragma once
// The archive viewer window of one module of a 0B01 corrector: a page per
// table of the module's set (Current, Hour, Day, Month, the user page over
// DayErr, Error, Edit), each showing the records of its own period. The
// tables are opened read-only for one fill and closed after it, so an update
// can append between two fills; the window holds only texts, periods and the
// last current-data block.
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "basebrowse/PeriodRecords.h"
#include "components/DateTimeQZ.h"
#include "components/VQCustomTable.h"
#include "devfeed/ArchiveTables0B01.h"

class QDateEdit;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTextEdit;
class QToolButton;
class TFormStatus;
class TR80M_DataModule;
class TStringGrid;

// One page's period: seconds since 2000 and the records found for it, with
// the time of each record of the page's table as the search read them (in
// one pass; 0: a record no device wrote, which belongs to no period and
// shows no row).
struct PagePeriod {
  uint32_t BeginSeconds = 0;
  uint32_t EndSeconds = 0;
  basebrowse::TRecordTimes Times;
  basebrowse::TRecordRange Found;
};

// The values of a page's rows as its fill read them, one element per grid
// row (the title and totals rows hold zeros), for the printed reports:
// Columns[0..4] the counter increments, [5] the raw pressure, [6] the
// temperature in hundredths of a degree (user page: its nine fields).
struct TPageRowValues {
  std::array<std::vector<int32_t>, 9> Columns;
  std::vector<double> Factor;
  std::vector<int16_t> Status;
  std::array<std::vector<int32_t>, 4> Durations;
  std::vector<int32_t> OperatorEdits;
  std::vector<int32_t> AdminEdits;
  std::vector<uint32_t> Dates;
  std::vector<uint8_t> HasTemperature;
  // The hour, day and month pages: the index of each row's record in the
  // page's table (-1 for the title and totals rows).
  std::vector<int32_t> Records;
  // Every page but the current one: each row's key, where the period search
  // placed its record (basebrowse/PeriodRecords.h: its own time, or for a
  // reset clock's record the close of the period it counts in), by which a
  // report names its period; 0 for the title and totals rows.
  std::vector<int64_t> Keys;
  void Resize(int rows);
  void Clear() { Resize(0); }
};

class TFViewBaza0B01 : public QWidget {
  Q_OBJECT

 public:
  // Page order of Periods and of the tabs.
  enum TPage { pgCurrent, pgHour, pgDay, pgMonth, pgUser, pgError, pgEdit, kPageCount };
  static constexpr size_t kCurrentBlockSize = 1574;

  explicit TFViewBaza0B01(QWidget* parent = nullptr);
  ~TFViewBaza0B01() override;

  // Components.
  QWidget* Panel1;
  QPushButton* Button1;
  QTabWidget* PageControl1;
  std::array<QWidget*, kPageCount> TabSheets{};
  TStringGrid* GridCurrent;
  QSplitter* Splitter1;
  QTextEdit* adv_AllDataText;
  QWidget* Panel2;
  QToolButton* SpeedButton1;
  TStringGrid *GridHour, *GridDay, *GridMonth, *GridUser, *GridError, *GridEdit;
  QWidget *Panel3, *Panel4, *Panel5, *Panel6, *Panel7, *Panel8;
  QLineEdit *MEHBegin, *MEHLast, *MEDBegin, *MEDLast, *MEMonthBegin, *MEMonthLast;
  QLineEdit *MEUserBegin, *MEUserLast, *MEErrBegin, *MEErrLast, *MEEditBegin, *MEEditLast;
  QToolButton *SpeedButton2, *SpeedButton3, *SpeedButton4, *SpeedButton5, *SpeedButton6,
      *SpeedButton7, *SpeedButton8, *SpeedButton9, *SpeedButton10, *SpeedButton11,
      *SpeedButton13, *SpeedButton14;
  QPushButton *Button2, *Button3, *Button4, *Button5, *Button6, *Button7;
  QWidget* ToolBar2;
  QDateEdit *DateTimePicker2, *DateTimePicker3;
  QToolButton *SpeedButton12, *SpeedButton15;
  TDateTimeQZ DateTimeQZ1;
  TFormStatus* FormStatus1;
  TVQCustomTable VQCurrent, VQHour, VQDay, VQMonth, VQUser, VQError, VQEdit;

  // The module shown; the caller's record, which outlives the window.
  TR80M_DataModule* Module = nullptr;
  // The library's language (0 English, 1 Russian, 2 Ukrainian), taken when
  // the texts are set.
  int Language = 0;
  std::array<PagePeriod, kPageCount> Periods{};
  // The last current-data block read (zeros until one is).
  std::array<uint8_t, kCurrentBlockSize> CurrentBlock{};
  int ContractHour = 0;
  // What the counter and user pages' rows hold, as their fills read it.
  std::array<TPageRowValues, kPageCount> RowValues;

  // Opens each table whose files lie in the module folder (read-only, the
  // serial as key); a table already open stays as it is, one that failed is
  // not tried again before CloseTables, and one whose layout is not the
  // set's is closed and reported.
  void OpenTables();
  void CloseTables();
  // The module's entry in the current-data block (0 or 1), whatever the
  // registry holds.
  int ModuleIndex() const;
  int EntryIndex(uint8_t code) const;

  void FormShow();
  void FormClose();
  void Button1Click();

  // Period selection and page commands.
  void DateTimePicker2Change();  // the Begin masks (also on enter)
  void DateTimePicker3Change();  // the Last masks
  void SpeedButton12Click();     // one period for every page
  void SpeedButton15Click();     // chart of the active page
  // Enter (key 13) in either mask of a page takes its period; other keys
  // change nothing.
  void MaskKeyUp(TPage page, int key);
  void SpeedButton1Click();  // print the current-data sheet
  // Print (ReportType0B01), chart and export of a page.
  void PrintPage(int reportType);
  void ShowGraph(TPage page);
  void ExportPage(TPage page);
  // The sheet of the Current record shown in row `row` (from 1) of GridCurrent.
  void GridCurrentClick(int row);
  // The sheet of CurrentBlock in one language, into adv_AllDataText.
  void ViewMemoEN();
  void ViewMemoRU();
  void ViewMemoUA();
  std::string MemoCommentEditLog(uint8_t code) const;
  std::string MemoDataEditLog(uint8_t code, uint32_t value) const;
  TStringGrid* GridOf(TPage page) const;

  // Pages.
  void SetTexts();
  void FindPeriodRecords();
  void FillCurrentPage();
  void FillHourPage();
  void FillDayPage();
  void FillMonthPage();
  void FillUserPage();
  void FillErrorPage();
  void FillEditPage();
  void FillAllPages();

  // Value texts, in the form's language where they depend on it.
  std::string ViewHMS(uint64_t seconds) const;
  std::string TenthsText(int64_t tenths) const;
  std::string TenthsDigitText(int64_t tenths) const;
  std::string TemperatureText(uint32_t packedPT) const;
  std::string HundredthsText(int64_t hundredths) const;
  std::string PressureText(uint32_t packedPT) const;
  std::string DayPeriodText(uint32_t seconds) const;
  std::string HourPeriodText(uint32_t seconds) const;
  std::string DateTimeText(uint32_t seconds) const;
  std::string StatusText(uint16_t status) const;
  std::string CommentEditLog(uint8_t code) const;
  std::string DataEditLog(uint8_t code, uint32_t value);
  std::string CommentErrorLog(uint8_t code);
  std::string DataErrorLog(uint8_t code, uint32_t value);
  std::string PwTwText(uint8_t code, uint32_t value) const;

  // A period end as the masks hold it: "dd.mm.yy.hh" with the contract hour.
  std::string PeriodText(const SDeviceDateTime& date) const;
  TVQCustomTable& Table(TPage page);
  // Record i of an open table, unscrambled; null past the `count` records
  // held when the caller began (the shared lock keeps writers out).
  static const uint8_t* RecordAt(TVQCustomTable& table, int i, int count);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void ConnectCommands();
  // Seconds of a mask's text: its date, at its hour when `withHour`.
  uint32_t MaskSeconds(const QLineEdit* mask, bool withHour) const;
  void RefillPage(TPage page);
  void WriteSheet(int language);
  void FillCounterPage(TPage page, TStringGrid* grid, bool hourly);
  std::array<bool, kPageCount> failed_{};
};
