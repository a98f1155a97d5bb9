#pragma once
// The report form of the 0B01 viewer: turns the grid of one viewer page,
// with the per-row values the viewer hands over, into a report laid out page
// by page on one of nine layouts of the print service, and opens its
// preview. The form itself is never shown; it only carries the layouts and
// the hand-over. One lives per loaded library, made by the first print.
//
// Hand-over (written by the viewer before each ShowReport, read only here):
// the module, the report type, the page's grid, the viewer's date component
// and the row arrays, each holding one element per grid row (element
// [grid row]; the hourly report's day arrays: one per Day record that
// closes a contract day of the page's rows, RowDay naming each row's). An
// array shorter than the grid reads as zeros (RowDayDate and RowDay as -1,
// "no day"; RowDate as 0, "unknown"), so a short hand-over prints empty or
// zero cells, never garbage.
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "basebrowse/CurrentDataFields.h"
#include "components/DateTimeQZ.h"
#include "printsvc/ReportLayout.h"

class TR80M_DataModule;
class TStringGrid;

enum ReportType0B01 : int32_t {
  rtCurrent = 0,
  rtHour = 1,
  rtDay = 2,
  rtDay1 = 3,
  rtMonth = 4,
  rtMonth1 = 5,
  rtUser = 6,
  rtError = 7,
  rtEdit = 8,
};

class TFPreView0B01 : public QWidget {
  Q_OBJECT

 public:
  explicit TFPreView0B01(QWidget* owner = nullptr);
  ~TFPreView0B01() override;

  // The nine layouts.
  printsvc::TVQPrS *VQPrSCurrent, *VQPrSHour, *VQPrSDay, *VQPrSError, *VQPrSEdit, *VQPrSDay1,
      *VQPrSMonth, *VQPrSMonth1, *VQPrSUser;
  TDateTimeQZ DateTimeQZ1;

  // Page assembly state.
  printsvc::TVQPrS* ActiveLayout = nullptr;
  int32_t RowCursor = 0;     // next grid row to print
  int32_t PageRows = 0;      // grid rows on the page being built
  int32_t PageFirstRow = 0;  // grid row of the page's detail row 0
  // The sums of rows: a page's, or the report's.
  struct TRowSums {
    std::array<double, 9> Columns{};
    double Rows = 0;
    double TemperatureSum = 0;  // over the rows that carry a temperature
    double TemperatureRows = 0;
    std::array<int64_t, 4> Durations{};
    int64_t OperatorEdits = 0;
    int64_t AdminEdits = 0;
    void Add(const TRowSums& s);
  };
  TRowSums PageSums;     // the page being drawn
  TRowSums EarlierSums;  // the report's pages before it
  // Whether the report runs to more pages than one (each then closes with
  // its own sum, named as the page's, and the last with the period's total
  // too), and whether the page being drawn is its last.
  bool SeveralPages = false;
  bool LastPage = true;

  // The hand-over.
  TDateTimeQZ* SourceDateTime = nullptr;
  TStringGrid* SourceGrid = nullptr;
  TR80M_DataModule* DeviceModule = nullptr;
  std::array<std::vector<int32_t>, 9> RowColumns;
  std::vector<double> RowFactor;
  std::vector<int16_t> RowStatus;
  std::array<std::vector<int32_t>, 4> RowDurations;
  std::vector<int32_t> RowOperatorEdits;
  std::vector<int32_t> RowAdminEdits;
  std::vector<int32_t> RowDayDate;
  // Per grid row of the hour page: its record's time (the end of its hour,
  // seconds since 2000), by which pages are cut into contract days and each
  // finds its Day record.
  std::vector<uint32_t> RowDate;
  // Per grid row of the hour page: the element of the day arrays holding
  // the Day record that closed the row's contract day, -1 none (the
  // hand-over finds it, basebrowse/ClosingRecords.h).
  std::vector<int32_t> RowDay;
  // Per grid row: 1 when the row's record carries a temperature (hour, day
  // and month reports); temperatures are averaged over those rows only.
  std::vector<uint8_t> RowHasTemperature;
  // Per grid row: its record's key (the viewer's TPageRowValues::Keys), by
  // which the period line names the period the report covers; 0 unknown.
  // Without the keys of the first and the last row the line names their
  // date cells.
  std::vector<int64_t> RowKey;
  // The copy of the newest current-data block that the module's
  // CurrentDataCopy points to while the report is printed and previewed.
  std::vector<uint8_t> CurrentDataBlock;
  int32_t PageNumber = 0;
  int32_t ReportType = rtHour;

  // Builds the whole report the hand-over describes and opens the preview
  // without waiting. It copies what it reads of the module and then lets go
  // of the module, grid and date component it was handed, which belong to
  // the caller and the viewer window.
  void ShowReport();
  // Every page, then the preview.
  void SpeedButton1Click();
  // One page.
  void SpeedButton2Click();
  // The text sections of the active layout for the report type.
  void FillSections();
  void BitBtn1Click();
  void FormResize();

  // Layout events.
  void VQReportHourBeforPrintPage();
  void VQReportHourBeforDetail(int i);
  void VQReportHourBeforSumm1(int);
  void VQReportHourBeforSumm2(int);
  void VQPrSDayBeforPrintPage();
  void VQPrSDayBeforDetail(int i);
  void VQPrSDayBeforSumm1(int);
  void VQPrSDayBeforSumm2(int);
  void VQPrSDay1BeforPrintPage();
  void VQPrSDay1BeforDetail(int i);
  void VQPrSDay1BeforSumm1(int);
  void VQPrSDay1BeforSumm2(int);
  void VQPrSErrorBeforSumm2(int);
  void VQPrSEditBeforSumm2(int);
  void VQPrSCurrentBeforSumm2(int);

  // What the columns of the active report type print at their widest, one
  // or more texts a column (read from the grid for the counter columns).
  std::vector<std::vector<std::string>> WidestCells() const;

  // After the preview's page set-up or print dialog: the paper and
  // orientation the operator chose reach the pages, the report laid out
  // again on them (from the page's grid, while the viewer still holds it).
  void PrinterSetupChanged();

  // The layout of a report type; null outside 0..8.
  printsvc::TVQPrS* LayoutOf(int reportType) const;
  // The grid row printed first: 1 for the logs, 2 for the others.
  int FirstDataRow() const;

 private:
  void BuildLayouts();
  // Cell (column 0, row) of the grid; "" beyond it or without a grid.
  std::string FirstCell(int row) const;
  std::string Cell(int col, int row) const;
  int RowCount() const;
  // The hour at which the interval in an hour-grid date cell begins; the
  // interval that ends at 00:00 shows blanks there and begins at 23.
  int IntervalBeginHour(const std::string& cell) const;
  bool PageEndsAfterRow(int capacity) const;
  // True when grid row `row` begins another contract day than the row
  // before it (a new page of a long hourly report).
  bool BeginsContractDay(int row) const;
  // The element of the day arrays holding the Day record of the contract
  // day the hourly page signs: the day its first closing row closes, or, on
  // a page a gap ended before its closing row (the rows after it belong to
  // a later day), the day its last row belongs to; -1 for none (also the
  // period's last, unfinished day, and hours a clock set back cut off
  // before their day closed).
  int PageDayIndex() const;
  // The rows the page being built holds: with room for the totals rows it
  // prints (printsvc::TotalsPageRows), one on a report's only page and on a
  // page before the last, two on the last of several; the hour report fits
  // one page up to 43 hours, the lists hold 46 rows a page at most.
  int PageCapacity();
  void AppendRowToDetails(int row);
  // The newest current-data block the viewer copied for the module.
  basebrowse::TCurrentDataFields CurrentData() const;
  int ModuleNumber() const;
  uint32_t ReportSerial() const { return reportSerial_; }

  // Sections shared by the layouts.
  std::string PeriodLine() const;
  std::vector<std::string> DeviceBlock() const;
  std::vector<std::string> GasBlock(bool valuesAlways) const;
  std::string SignatureLine() const;
  // The first cell of a totals row: the period's, or a page's own (an
  // hourly page's: its contract day's).
  std::string TotalsLabel(bool period) const;
  void PageNumberFooter();
  void ColumnHeads();
  // The totals rows of the report types, and which sums the page's totals
  // rows show: Summary1 the page's own (a report of several pages),
  // Summary2 the period's (its last page).
  std::vector<std::string> HourTotals(bool period, const TRowSums& s) const;
  std::vector<std::string> DayTotals(bool period, const TRowSums& s) const;
  std::vector<std::string> Day1Totals(bool period, const TRowSums& s) const;
  TRowSums ReportSums() const;
  // PageFooter1 of the day and month types: the durations and edits of the
  // totals row above it.
  std::vector<std::string> DurationFooterOf(const TRowSums& s) const;
  // The four alarm-duration lines, " " and the two edit-count lines.
  std::vector<std::string> DurationFooter(const int64_t durations[4], int64_t operatorEdits,
                                          int64_t adminEdits) const;

  // Bounded reads of the hand-over.
  int32_t ColumnAt(int k, int row) const;
  double FactorAt(int row) const;
  int32_t DurationAt(int k, int index) const;
  int32_t OperatorEditsAt(int index) const;
  int32_t AdminEditsAt(int index) const;
  int32_t DayDateAt(int index) const;
  uint32_t RowDateAt(int row) const;
  int64_t RowKeyAt(int row) const;
  int32_t RowDayAt(int row) const;
  bool HasTemperatureAt(int row) const;

  std::vector<std::unique_ptr<printsvc::TVQPrS>> layouts_;
  // The grid the report was made from, kept to lay it out again; gone with
  // the viewer window. The printable paper it was laid out on.
  QPointer<TStringGrid> reportGrid_;
  QSize laidOutMm_;
  // What the report reads of the module, copied when it starts: the
  // module record and the viewer's block may be gone by the next report.
  std::vector<uint8_t> reportBlock_;
  uint32_t reportSerial_ = 0;
  int reportModule_ = 0;
};

// The library's report form: the one the exported variable holds, made at
// the first call. A library binds its exported variable here when it is
// loaded; without one (a program or test linking this unit) the form is
// kept in a variable of this unit.
TFPreView0B01& LibraryPreviewForm();
void BindLibraryPreviewForm(TFPreView0B01** exported);
