#pragma once
// The report form of the single-module printing library: the module's seven
// archive tables, nine report layouts (four of them used: hour, day, alarm
// log, edit log) and the state of one report job. A plain object made by the
// first print and kept until the library is unloaded; only the preview of a
// layout is a window.
//
// One job: open the tables read-only, copy the newest current-data block,
// find the period's records, plan the rows (a "---" row for every period
// without a record), lay the pages out one by one through the layout, close
// the tables, open the preview and report 0 once.
#include <QSize>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "basebrowse/ArchiveRecordFields.h"
#include "basebrowse/PeriodRecords.h"
#include "components/DateTimeQZ.h"
#include "components/VQCustomTable.h"
#include "printsvc/ReportLayout.h"
#include "printsvc/TotalsPages.h"
#include "registry/LibraryContracts.h"

class TUnpackK470701;

namespace sheetout {

// The kind field of a print request.
enum PrintKind0B01 : int16_t { pkHour = 0, pkDay = 1, pkErrorLog = 2, pkEditLog = 3 };

inline constexpr size_t kCurrentBlockSize = 1574;

// The period of one table: its bounds, their texts and the records in it.
struct TTablePeriod {
  uint32_t Start = 0;
  uint32_t End = 0;
  std::string StartText;
  std::string EndText;
  uint32_t First = 0;
  uint32_t Last = 0;
  bool HasRecords = false;  // First..Last hold records of the period
  basebrowse::TRecordRange Found;  // which they are
};

// One row of an hourly or daily page: a record, or a period without one.
struct TPlannedRow {
  bool IsRecord = false;
  uint32_t Index = 0;      // the record's index
  uint32_t PeriodEnd = 0;  // the record's Date, or the end of the empty period
  int64_t Before = -1;     // the record the increments are taken against; -1 none
  // The Day and DayErr records that close the row's contract day (an hourly
  // row), or the DayErr record of the row's Day record (a daily row); -1 none.
  int64_t DayRecord = -1;
  int64_t DayErrRecord = -1;
};

// A table's records from `First` on, copied while the table was open.
struct TRecordCopy {
  bool Taken = false;
  uint32_t TableCount = 0;  // the table's count of records when copied
  uint32_t First = 0;
  size_t Size = 0;  // of a record
  std::vector<uint8_t> Bytes;
  // Record i as read from the table, or null (outside the copy, or unread).
  const uint8_t* At(uint32_t i) const;
};

// What a report's pages are built from, kept while its preview may still be
// open: after the page set-up or the print dialog the report is laid out
// again on the paper and orientation the operator chose, from these alone,
// never from the module record (the desk may have freed it) or its tables.
struct TKeptReport {
  bool Made = false;
  TPrintSelection Selection{};
  int Language = 0;
  std::array<TTablePeriod, 7> TablePeriods;
  uint32_t RangeFirst = 0;
  uint32_t RangeLast = 0;
  bool RangeHasRecords = false;
  std::vector<TPlannedRow> PlannedRows;
  std::vector<std::vector<std::string>> LogRows;
  int ContractHour = 0;  // the hourly pages are cut by its contract days
  // The records the hourly and daily pages read: the period's, the one
  // before it, and the Day and DayErr records that close their days.
  std::array<TRecordCopy, 7> Tables;
  QSize LaidOutMm;  // the printable paper the pages were laid out on
};

// The sums of a daily report's record rows: a page's, or the period's.
struct TDayTotals {
  int Records = 0;   // record rows summed
  int Averaged = 0;  // of them, the rows in the averages (those with a predecessor)
  int WithTemperature = 0;
  int64_t Vk = 0, Vw = 0, Vc = 0, Aw = 0, Ac = 0;
  int64_t Pressure = 0, Temperature = 0;
  std::array<int64_t, 4> Durations{};  // Perror, Terror, Qerror, Qmin
  int64_t Operator = 0, Admin = 0;
  std::array<int64_t, 9> DayErr{};  // as DayErrSums
  void Add(const TDayTotals& t);
};

// Counter readings of a record: Vk_Global, Vw_Global, Vc_Global, Aw_Period,
// Ac_Period, in tenths of a cubic metre: unsigned 32-bit counters.
using TReadings = std::array<uint32_t, 5>;
// The five increments of a row (32-bit counter differences) or a page's sums.
using TIncrements = std::array<int32_t, 5>;
// The five counters of an hour, day or month row.
TReadings ReadCounters(const uint8_t* row);

class TFPrintBaza0B01 {
 public:
  TFPrintBaza0B01();
  ~TFPrintBaza0B01();
  TFPrintBaza0B01(const TFPrintBaza0B01&) = delete;
  TFPrintBaza0B01& operator=(const TFPrintBaza0B01&) = delete;

  TDateTimeQZ DateTimeQZ1;
  TVQCustomTable VQCurrent, VQHour, VQDay, VQMonth, VQUser, VQError, VQEdit;
  printsvc::TVQPrS VQPrSCurrent, VQPrSHour, VQPrSDay, VQPrSDay1, VQPrSMonth, VQPrSMonth1,
      VQPrSUser, VQPrSError, VQPrSEdit;
  std::string Caption;

  // Job state, written anew by every call.
  int RowsOnPage = 0;
  // Rows a page holds above its totals rows: one (RowsPerPage) on every
  // page of a log or an hourly report and on a daily page before the last,
  // two on the last of several daily pages (PageRoom).
  int RowsPerPage = 0;
  printsvc::TTotalsPageRoom PageRoom;
  int PageNumberNext = 1;
  uint32_t NextRecord = 0;
  printsvc::TVQPrS* Layout = nullptr;
  int DetailRows = 0;
  std::array<TTablePeriod, 7> TablePeriods;  // Current, Hour, Day, Month, DayErr, Error, Edit
  uint32_t RangeFirst = 0;
  uint32_t RangeLast = 0;
  bool RangeHasRecords = false;
  basebrowse::TRecordRange RangeRecords;  // the records of the report's period
  uint32_t NextPeriodEnd = 0;
  int ContractHour = 0;
  std::array<uint8_t, kCurrentBlockSize> CurrentBlock{};
  int LeadingPeriods = 0;   // empty periods before the first record of the period
  int TrailingPeriods = 0;  // and after the last one
  int PageTotal = 0;
  TPrintSelection Selection{};
  TDllResultEvent FinishedEvent;
  TDllResultEvent SecondEvent;  // kept, never called
  TR80M_DataModule* Module = nullptr;
  int Language = 0;  // 0 English, 1 Russian, 2 Ukrainian; other values give empty texts
  // The rows of an hourly or daily report, in page order.
  std::vector<TPlannedRow> PlannedRows;
  // Where each page of an hourly or daily report begins among PlannedRows
  // (one entry, 0, for a report without rows: a page of headers).
  std::vector<size_t> PageStarts;
  // The cells of a log's rows, in page order.
  std::vector<std::vector<std::string>> LogRows;

  // Page values of the hourly and daily reports (one page's record rows).
  TReadings BeginReadings{};
  TReadings EndReadings{};
  int64_t SumVk = 0, SumVw = 0, SumVc = 0, SumAw = 0, SumAc = 0;
  int64_t SumPressure = 0, SumTemperature = 0;
  double SumFactor = 0;
  int AverageCount = 0;      // rows in the pressure and K averages
  int TemperatureCount = 0;  // of them, the readings that carry a temperature
  int RecordRowsOnPage = 0;  // of the day, on an hourly page (a day may go on over pages)
  // The readings the next record row of the day takes its increments
  // against, and that record (-1 none): a day goes on over pages with them.
  TReadings DayPrevious{};
  int64_t DayPreviousRow = -1;
  int64_t SumPerror = 0, SumTerror = 0, SumQerror = 0, SumQmin = 0;
  int64_t SumOperator = 0, SumAdmin = 0;
  // The day footer of an hourly page: the Day and DayErr records of the day
  // the page closes.
  bool DayFound = false;
  uint32_t DayPerror = 0, DayTerror = 0, DayQerror = 0, DayQmin = 0;
  int DayOperator = 0, DayAdmin = 0;
  bool DayErrFound = false;
  // VolQmax, VolPmax, VolTmin, VolTmax, VolPmin, TimeTmax, TimeTmin, TimePmax, TimePmin.
  std::array<int64_t, 9> DayErrSums{};
  // The daily report's sums over the pages laid out so far.
  TDayTotals PeriodTotals;
  int64_t VolumeQmin = 0;
  // The times of the table the period was last found in (the hour table's
  // for an hourly report), while the job reads its tables.
  basebrowse::TRecordTimes PeriodTableTimes;

  // Tests and the benchmark build the pages without opening the preview.
  bool ShowPreview = true;

  // The entry point's work; never throws past the caller's guard.
  void PrintBaza(TR80M_DataModule* module, TDllResultEvent finished, TDllResultEvent second,
                 const TPrintSelection* selection);

  void PrepareReport();
  // After the page set-up or the print dialog of the preview of `kind`'s
  // layout: a changed orientation or paper is laid out again.
  void PrinterSetupChanged(int kind);
  // The layout of a kind (null outside the four).
  printsvc::TVQPrS* LayoutOf(int kind);
  void OpenTables();
  void CloseTables();
  void StartReport();
  void ScanPeriod();
  void BuildPages();

  // Rows a page of the report's layout holds (see the .cpp).
  int RowsThatFit(int most, int readingRows, int totalsRows, int footer1Lines, int footer2Lines);

  void SetupHourLayout();
  void SetupDayLayout();
  void SetupErrorLayout();
  void SetupEditLayout();

  // The text of a three-language table in the report's language.
  const char* Text(const char* const table[3]) const;
  // The page line ("Page n from N") and the signature line.
  std::string PageLine() const;
  std::string SignatureLine() const;

  // Record i of an open table, unscrambled; null at or past its count.
  const uint8_t* Record(TVQCustomTable& table, uint32_t index);
  uint32_t Count(TVQCustomTable& table);

  // The widest texts of the columns the hourly and daily reports share
  // (date and readings labels, the five counters, pressure, temperature).
  std::vector<std::vector<std::string>> WidestCounterCells(const std::string& periodText) const;

  // Value texts shared with the 07.01 decoder.
  std::string PressureText(uint32_t packedPT) const;
  std::string ViewHMS(uint32_t seconds) const;

 private:
  TVQCustomTable& Table(int entry);
  void FindRecords(int entry, uint32_t before);
  void ScanHourOrDay(int entry, uint32_t length);
  void ScanLog(int entry);
  void PlanPeriodRows(TVQCustomTable& table, uint32_t length);
  // The Day and DayErr records of the planned rows' days.
  void FindClosingRecords(bool hourly);
  // Page frame.
  void BeginPage();
  void FinishPage(bool dayFrame);
  void ClearColumns();
  // The column heads: the nine counter columns the hourly and daily
  // reports share, then the report's own.
  void SetCounterHeads(const char* const (*head1)[3], const char* const (*head2)[3], int own);
  void AddRow(const std::vector<std::string>& cells);
  // Hourly and daily pages.
  void PlanPeriodPages(bool hourly);
  uint32_t DayCloseOf(size_t row) const;
  bool ClosesItsDay(size_t row) const;
  bool BeginsContractDay(size_t row) const;
  void BuildPeriodPages(bool hourly);
  void FillHourPage(size_t from, size_t to);
  void FillDayPage(size_t from, size_t to);
  bool TakeRecord(TVQCustomTable& table, const TPlannedRow& row, TReadings& counters, bool& known,
                  TReadings& previous, bool firstOnPage, int64_t previousRow);
  // The footer values of the day planned row `row` closes; none for -1.
  void LookUpDay(int64_t row);
  void ResetPageSums();
  TIncrements Increments(const TReadings& counters, const TReadings& previous);
  static std::vector<std::string> CounterCells(const TIncrements& v, bool clampNoAlarm);
  static std::vector<std::string> ReadingCells(const TReadings& r);
  void AddPressureAndTemperature(uint32_t packedPT);
  void HourFooter(bool pageValues);
  void CompleteHourPage();
  void CompleteEmptyHourPage();
  // The page's sums, as the page accumulators hold them.
  TDayTotals PageDayTotals() const;
  // A totals row named `label`; "---" where no record row was summed.
  std::vector<std::string> DayTotalsRow(const char* const (&label)[3], const TDayTotals& t) const;
  void DayFooter(const TDayTotals& t);
  void DayReadingRows(bool records, bool readingsCell3);
  // Logs.
  // Copies what the report's pages read into kept_[kind] and reads from it.
  void KeepReport(int kind);
  // The page count, then the pages, laid out on the layout's paper.
  void LayOut(int kind);
  void SetupLogLayout(printsvc::TVQPrS& layout, const char* title, bool blankAfterTitles);
  void PlanLogRows(bool alarms);
  std::vector<std::string> LogRow(bool alarms, const uint8_t* record) const;
  void BuildLogPages();

  std::unique_ptr<TUnpackK470701> unpack_;
  std::array<TKeptReport, 4> kept_;
  // The kept report the pages read their records from; null while the
  // tables are read.
  const TKeptReport* reading_ = nullptr;
};

}  // namespace sheetout
