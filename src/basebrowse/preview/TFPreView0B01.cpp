// The report form: its nine layouts, the report start and the page assembly.
#include "basebrowse/preview/TFPreView0B01.h"

#include <algorithm>

#include "basebrowse/ContractDay.h"
#include "components/StringGrid.h"
#include "printsvc/PrintDevice.h"
#include "printsvc/TotalsPages.h"
#include "registry/LangText.h"
#include "registry/R80M_DataModule.h"

using namespace printsvc;

namespace {

using Triple = const char* const[3];

// One report type's design. BuildLayouts turns it into a layout once, while ShowReport reads
// Columns and Caption again at each report start.
struct TLayoutSpec {
  int Columns;
  Triple Caption;
  std::vector<int> Masks;  // "0" characters per column
  bool BoldTitle;
  int MaskFontSize;  // points
  bool CentrePageHeaders;
  bool CentrePageHeader1;
  bool RightSummary1;
  bool RightSummary2;
};

// Indexed by ReportType0B01.
const TLayoutSpec kLayouts[9] = {
    {5, {"Current ", "Текущие ", "Поточні "}, {18, 18, 11, 18, 18}, false, 8, false, true, false, false},
    {10, {"Hour ", "Часовой ", "Часові "}, {16, 17, 17, 15, 16, 16, 7, 6, 9, 8}, true, 7, false, false, true, true},
    {8, {"Day ", "Суточный ", "Добові "}, {15, 15, 15, 15, 12, 15, 7, 7}, true, 7, true, true, false, true},
    {8, {"Day ", "Суточный ", "Добові "}, {17, 17, 12, 12, 10, 10, 12, 12}, true, 8, false, false, false, true},
    {8, {"Month", "Месячный", "Місячний"}, {17, 17, 17, 17, 10, 10, 8, 7}, true, 8, false, false, false, true},
    {8, {"Month", "Месячный", "Місячний"}, {17, 17, 12, 12, 10, 10, 12, 12}, true, 8, false, false, false, true},
    {10, {"User", "Пользовательский", "Для користувача"}, {15, 13, 13, 13, 10, 10, 10, 10, 10, 10}, true, 8, false, false, false, true},
    {5, {"Error ", "Аварий ", "Аварiй "}, {15, 53, 15, 11, 11, 9}, true, 8, false, false, false, false},
    {4, {"Edit ", "Редакций ", "Редакцiй "}, {18, 54, 18, 18}, true, 8, false, false, false, false},
};

// Lines of the page footers the layouts' summary events write, for the
// room a page keeps for them: the hourly contract-day block, the duration
// footer of the day and month reports, " " and the signature otherwise.
constexpr int kFooter1Lines[9] = {0, 12, 12, 12, 12, 12, 2, 2, 2};
// PageCapacity keeps room for totals rows only where this is true, so it must agree with the
// summary events: the current-data, error and edit layouts write a page number and no totals.
constexpr bool kHasTotals[9] = {false, true, true, true, true, true, true, false, false};

// The hour grid's column 0: "dd/mm/yy hh-hh:mm", the first hour at 9.
constexpr size_t kIntervalHour = 9;

// Holds the form when no library has bound a slot of its own.
TFPreView0B01* gUnitPreviewForm = nullptr;
TFPreView0B01** gLibraryPreviewSlot = nullptr;

}  // namespace

// The form is made on the first call and reused afterwards. The slot is taken by reference so that
// the new pointer lands in the bound variable itself, where the library's export shows it.
TFPreView0B01& LibraryPreviewForm() {
  TFPreView0B01*& slot = gLibraryPreviewSlot ? *gLibraryPreviewSlot : gUnitPreviewForm;
  if (!slot) slot = new TFPreView0B01(nullptr);
  return *slot;
}

// Bind before the first LibraryPreviewForm call: a form already made in the unit's own slot would
// stay there and a second one would be made in the bound slot. Calling this from another unit's
// static initializer works because the slot pointer is constant-initialized to null before any
// such code runs.
void BindLibraryPreviewForm(TFPreView0B01** exported) { gLibraryPreviewSlot = exported; }

// The form only carries the layouts and the report's state, so it is kept off the screen; the
// operator sees the active layout's preview.
TFPreView0B01::TFPreView0B01(QWidget* owner) : QWidget(owner) {
  setAttribute(Qt::WA_DontShowOnScreen);
  BuildLayouts();
}

TFPreView0B01::~TFPreView0B01() = default;

// Builds the nine layouts in the order of the report types, since LayoutOf uses the type as an
// index. layouts_ owns them, and the named VQPrS pointers only refer to them.
void TFPreView0B01::BuildLayouts() {
  for (int t = 0; t < 9; ++t) {
    const TLayoutSpec& spec = kLayouts[t];
    auto layout = std::make_unique<TVQPrS>(this);
    const TFont plain{"Arial", 8, 0, clBlack};
    layout->FontPageHeader1 = layout->FontTitle1 = layout->FontTitle2 = plain;
    layout->FontPageFooter1 = layout->FontPageFooter2 = plain;
    layout->FontPageHeader2 = TFont{"Arial", 8, uint8_t(spec.BoldTitle ? fsBold : 0), clBlack};
    layout->FontMaska = TFont{"Arial", spec.MaskFontSize, 0, clBlack};
    // A mask is as many zeros as the column is to have characters: 7 gives "0000000".
    for (int mask : spec.Masks) layout->Maska.push_back(std::string(size_t(mask), '0'));
    layout->OffsetLeft = 20;
    layout->OffsetTop = 10;
    layout->OffsetRight = 10;
    layout->OffsetBottom = 10;
    layout->PrinterOrientation = poPortrait;
    // All nine layouts share this handler, so a change reported by one that is not on show must
    // not lay out the current report again.
    layout->OnPrinterSetupChange = [this](printsvc::TVQPrintService* sender) {
      if (sender == ActiveLayout) PrinterSetupChanged();
    };
    layout->SetPreviewerCaption("Предварительный просмотр");
    layout->AlignColumnHead1 = layout->AlignColumnHead2 = vqAlign_Center;
    if (spec.CentrePageHeader1) layout->AlignPageHeader1 = vqAlign_Center;
    if (spec.CentrePageHeaders) layout->AlignPageHeader2 = vqAlign_Center;
    if (spec.RightSummary1) layout->AlignSummary1 = vqAlign_Right;
    if (spec.RightSummary2) layout->AlignSummary2 = vqAlign_Right;
    layouts_.push_back(std::move(layout));
  }
  VQPrSCurrent = layouts_[rtCurrent].get();
  VQPrSHour = layouts_[rtHour].get();
  VQPrSDay = layouts_[rtDay].get();
  VQPrSDay1 = layouts_[rtDay1].get();
  VQPrSMonth = layouts_[rtMonth].get();
  VQPrSMonth1 = layouts_[rtMonth1].get();
  VQPrSUser = layouts_[rtUser].get();
  VQPrSError = layouts_[rtError].get();
  VQPrSEdit = layouts_[rtEdit].get();

  VQPrSCurrent->OnBeforSumm2 = [this](int i) { VQPrSCurrentBeforSumm2(i); };
  VQPrSHour->OnBeforPrintPage = [this](TVQPrS*) { VQReportHourBeforPrintPage(); };
  VQPrSHour->OnBeforDetail = [this](int i) { VQReportHourBeforDetail(i); };
  VQPrSHour->OnBeforSumm1 = [this](int i) { VQReportHourBeforSumm1(i); };
  VQPrSHour->OnBeforSumm2 = [this](int i) { VQReportHourBeforSumm2(i); };
  // These three share their handlers, which tell the reports apart by ReportType: the user archive
  // has nine value columns, the daily and monthly reports seven.
  for (TVQPrS* l : {VQPrSDay, VQPrSMonth, VQPrSUser}) {
    l->OnBeforPrintPage = [this](TVQPrS*) { VQPrSDayBeforPrintPage(); };
    l->OnBeforDetail = [this](int i) { VQPrSDayBeforDetail(i); };
    l->OnBeforSumm1 = [this](int i) { VQPrSDayBeforSumm1(i); };
    l->OnBeforSumm2 = [this](int i) { VQPrSDayBeforSumm2(i); };
  }
  for (TVQPrS* l : {VQPrSDay1, VQPrSMonth1}) {
    l->OnBeforPrintPage = [this](TVQPrS*) { VQPrSDay1BeforPrintPage(); };
    l->OnBeforDetail = [this](int i) { VQPrSDay1BeforDetail(i); };
    l->OnBeforSumm1 = [this](int i) { VQPrSDay1BeforSumm1(i); };
    l->OnBeforSumm2 = [this](int i) { VQPrSDay1BeforSumm2(i); };
  }
  VQPrSError->OnBeforSumm2 = [this](int i) { VQPrSErrorBeforSumm2(i); };
  VQPrSEdit->OnBeforSumm2 = [this](int i) { VQPrSEditBeforSumm2(i); };
}

// Null for a type outside 0 to 8; callers test for it before they print.
TVQPrS* TFPreView0B01::LayoutOf(int reportType) const {
  return reportType >= 0 && reportType < 9 ? layouts_[size_t(reportType)].get() : nullptr;
}

// The error and edit grids have one row above their data, the other grids two. Row counts and the
// period line start from here.
int TFPreView0B01::FirstDataRow() const { return ReportType == rtError || ReportType == rtEdit ? 1 : 2; }

// ---------------------------------------------------------------------------
// Report and pages.

void TFPreView0B01::ShowReport() {
  // The caller sets ReportType and the hand-over (SourceGrid, DeviceModule and the row arrays)
  // before the call. Numbering and cursor restart here because the form is reused from report to
  // report.
  PageNumber = 1;
  RowCursor = 2;
  // A type outside the nine has no layout: nothing is printed for it.
  TVQPrS* layout = LayoutOf(ReportType);
  if (!layout) return;
  setWindowTitle(QString::fromUtf8(LangText(kLayouts[ReportType].Caption)));
  ActiveLayout = layout;
  ActiveLayout->SetColCount(kLayouts[ReportType].Columns);
  if (ReportType == rtError || ReportType == rtEdit) RowCursor = 1;
  // Needs SourceGrid, whose cells give the widths of the counter columns, so it has to run before
  // the hand-over is cleared below.
  ActiveLayout->WidestCells = WidestCells();
  const uint8_t* block = DeviceModule ? static_cast<const uint8_t*>(DeviceModule->CurrentDataCopy) : nullptr;
  // The device block, serial and module number are copied because DeviceModule is cleared at the
  // end, while a later change of printer setup lays the report out again. Without a block the
  // fields read zeros.
  reportBlock_.assign(basebrowse::TCurrentDataFields::kBlockSize, 0);
  if (block) std::copy(block, block + reportBlock_.size(), reportBlock_.begin());
  reportSerial_ = DeviceModule ? DeviceModule->SerialDevice : 0;
  reportModule_ = DeviceModule ? DeviceModule->ModuleNumber : 0;
  // Each report starts on the design's paper; the operator may choose other.
  ActiveLayout->PrinterOrientation = poPortrait;
  // Kept for PrinterSetupChanged, which puts it back into SourceGrid for the time of a new layout.
  reportGrid_ = SourceGrid;
  SpeedButton1Click();
  // The printable size this layout was made for; PrinterSetupChanged compares against it.
  laidOutMm_ = printsvc::CurrentPrinter().PrintableMm();
  SourceGrid = nullptr;
  SourceDateTime = nullptr;
  DeviceModule = nullptr;
}

// Lays the report on show out again when the operator turns the paper or picks another size. An
// unchanged orientation and printable area return early, as the pages would come out the same.
void TFPreView0B01::PrinterSetupChanged() {
  printsvc::TPrintDevice& printer = printsvc::CurrentPrinter();
  if (!ActiveLayout || !reportGrid_) return;
  const int chosen = printer.Orientation();
  if (chosen == ActiveLayout->PrinterOrientation && printer.PrintableMm() == laidOutMm_) return;
  ActiveLayout->PrinterOrientation = chosen;
  SourceGrid = reportGrid_;
  // The page loop leaves PageNumber one past the last page, so without this a report of three
  // pages would be numbered from 4 the second time.
  PageNumber = 1;
  RowCursor = FirstDataRow();
  ActiveLayout->WidestCells = WidestCells();
  SpeedButton1Click();
  laidOutMm_ = printer.PrintableMm();
  SourceGrid = nullptr;
}

// Lays out the whole report page by page and opens the preview. It sets the cursor itself for the
// types before rtError; for the error and edit reports the callers have put it at row 1.
void TFPreView0B01::SpeedButton1Click() {
  if (ReportType < rtError) RowCursor = 2;
  if (!ActiveLayout || LayoutOf(ReportType) != ActiveLayout) return;
  ActiveLayout->SetPageCount(0);
  ActiveLayout->BeginDoc();
  int pages = 0;
  // Cleared on every run, or a second layout would add the first one's sums to the period's
  // totals.
  EarlierSums = TRowSums{};
  // The test stands at the end, so even a grid without data rows gets one page.
  do {
    ActiveLayout->NewPage();
    ++pages;
    // A blank page returns before its layout's events run. Without this reset it would still hold
    // the previous page's sums, and they would be added twice.
    PageSums = TRowSums{};
    SpeedButton2Click();
    // Only after the page is drawn: its period totals are EarlierSums plus PageSums, and an
    // earlier addition would count this page double.
    EarlierSums.Add(PageSums);
    ++PageNumber;
  } while (RowCursor < RowCount());
  ActiveLayout->EndDoc();
  ActiveLayout->SetPageCount(pages);
  ActiveLayout->Preview();
}

// Lays out one page from RowCursor and leaves the cursor on the first row of the next.
// PageFirstRow lets the detail events turn a row of the page into a grid row: with PageFirstRow
// 26, detail 3 is row 29.
void TFPreView0B01::SpeedButton2Click() {
  if (!ActiveLayout) return;
  if (RowCursor >= RowCount()) RowCursor = FirstDataRow();
  PageRows = 0;
  PageFirstRow = RowCursor;
  // A row without a date leaves its page blank (it keeps its number).
  if (FirstCell(RowCursor).empty()) {
    ++RowCursor;
    return;
  }
  const int columns = std::min(SourceGrid ? SourceGrid->ColCount() : 0, kMaxColumns);
  for (int c = 0; c < std::max(columns, ActiveLayout->ColCount()); ++c)
    ActiveLayout->GetDetailColumn(c).clear();
  // The sections do not depend on the page's rows; filled first, they tell
  // how many rows the page has room for.
  FillSections();
  // Runs here with the sections filled and the details empty, ahead of the room calculation, and
  // again below once the rows are in.
  ActiveLayout->InitReport();
  const int capacity = PageCapacity();
  // RowCursor has already moved on when the page end is tested, so it names the next row. The test
  // follows the append, so a page takes at least one row and the page loop advances even if the
  // capacity is zero.
  for (int j = RowCursor; j < RowCount(); ++j) {
    AppendRowToDetails(j);
    ++RowCursor;
    ++PageRows;
    if (PageEndsAfterRow(capacity)) break;
  }
  // Set before the page is drawn, because the summary events read it to decide on the period's
  // totals.
  LastPage = RowCursor >= RowCount();
  ActiveLayout->DetailBegin = 0;
  ActiveLayout->DetailEnd = PageRows;
  ActiveLayout->InitReport();
  ActiveLayout->DrawPage();
}

// Returns how many rows the coming page may take and sets SeveralPages, which the page totals and
// the cut into contract days depend on. The sections must be filled first.
int TFPreView0B01::PageCapacity() {
  const int t = std::clamp(int(ReportType), 0, 8);
  // The hourly report fits one page up to 43 hours; a list at most 46 rows a page.
  const int most = ReportType == rtHour ? 43
                   : ReportType == rtUser || ReportType == rtError || ReportType == rtEdit ? 46
                                                                                              : INT32_MAX;
  printsvc::TTotalsPageRoom room;
  // Room on a page with a single totals row. The closing 2 stands for the two lines
  // PageNumberFooter writes.
  room.OneTotals = std::min(most, ActiveLayout->DetailRowsThatFit(false, kHasTotals[t], kFooter1Lines[t], 2));
  room.TwoTotals =
      kHasTotals[t] ? std::min(most, ActiveLayout->DetailRowsThatFit(true, true, kFooter1Lines[t], 2)) : room.OneTotals;
  // Compares the whole report, not the rest of it, so the answer holds from the first page on.
  // With room for 43 hours, a grid of 52 rows has 50 data rows and takes several pages.
  SeveralPages = RowCount() - FirstDataRow() > room.OneTotals;
  return printsvc::TotalsPageRows(room, RowCount() - RowCursor, RowCursor <= FirstDataRow());
}

bool TFPreView0B01::PageEndsAfterRow(int capacity) const {
  if (PageRows >= capacity) return true;  // the page is full
  // An hour grid that does not fit one page is cut into contract days.
  return ReportType == rtHour && SeveralPages && BeginsContractDay(RowCursor);
}

// True when the row opens a new contract day compared with the row above it. A time of 0 means
// that the row has none.
bool TFPreView0B01::BeginsContractDay(int row) const {
  const int hour = CurrentData().ContractHour();
  const uint32_t before = RowDateAt(row - 1), at = RowDateAt(row);
  // Without the records' times the grid's text decides: an interval that
  // begins at the contract hour begins a day.
  if (before == 0 || at == 0) return IntervalBeginHour(FirstCell(row)) == hour;
  return basebrowse::BeginsContractDay(before, at, hour);
}

// Gives the index of the day record whose durations and edits the hourly footer prints, or -1 for
// none. DayDateAt answers -1 for that index too, and the footer then leaves the day's lines out.
int TFPreView0B01::PageDayIndex() const {
  const int hour = CurrentData().ContractHour();
  const int last = PageFirstRow + PageRows - 1;
  int signing = -1;  // the row whose day the page signs
  for (int r = PageFirstRow; r <= last && signing < 0; ++r)
    if (const uint32_t t = RowDateAt(r); t != 0 && basebrowse::ClosesContractDay(t, hour)) signing = r;
  // A page without its closing row: a gap ended the day before the hour
  // that would have closed it, and the rows after it belong to a later
  // day. A page that ends inside its day (the last of the period, a page
  // too short for the day, or one the clock was set back after before its
  // day closed) signs no day.
  if (signing < 0 && RowDateAt(last) != 0 && last + 1 < RowCount() && RowDateAt(last + 1) != 0 &&
      basebrowse::ContractDayClose(RowDateAt(last + 1), hour) > basebrowse::ContractDayClose(RowDateAt(last), hour))
    signing = last;
  return signing < 0 ? -1 : RowDayAt(signing);
}

int TFPreView0B01::IntervalBeginHour(const std::string& cell) const {
  // Two blanks where the hour should stand mean 23. The length test keeps both positions within
  // the cell, which must have at least 11 characters.
  if (cell.size() > kIntervalHour + 1 && cell[kIntervalHour] == ' ' && cell[kIntervalHour + 1] == ' ')
    return 23;
  SDeviceDateTime dt{};
  (SourceDateTime ? SourceDateTime : &DateTimeQZ1)->TextToDateTime(cell, &dt);
  return dt.Hour;
}

// Maps grid columns to the layout's columns. The day and month grids are wider than a page, so the
// main report prints columns 0 to 7 and the continuation the rest.
void TFPreView0B01::AppendRowToDetails(int row) {
  auto add = [&](int detail, int gridColumn) {
    ActiveLayout->GetDetailColumn(detail).push_back(Cell(gridColumn, row));
  };
  const int gridColumns = SourceGrid ? std::min(SourceGrid->ColCount(), kMaxColumns) : 0;
  switch (ReportType) {
    case rtDay:
    case rtMonth:
      for (int c = 0; c <= 7; ++c) add(c, c);
      break;
    case rtDay1:
    case rtMonth1:
      add(0, 0);
      add(1, 1);
      // Grid columns 2 to 7 are skipped, as the main report has them. With 14 grid columns c runs
      // from 2 to 7 and reads columns 8 to 13; with 8 or fewer nothing is added.
      for (int c = 2; c <= gridColumns - 7; ++c) add(c, c + 6);
      break;
    case rtUser:
      for (int c = 0; c <= 9; ++c) add(c, c);
      break;
    default:
      for (int c = 0; c < gridColumns; ++c) add(c, c);
      break;
  }
}

void TFPreView0B01::BitBtn1Click() { close(); }
void TFPreView0B01::FormResize() {}

// ---------------------------------------------------------------------------
// The hand-over, read within its bounds.

int TFPreView0B01::RowCount() const { return SourceGrid ? SourceGrid->RowCount() : 0; }

std::string TFPreView0B01::Cell(int col, int row) const {
  return SourceGrid ? SourceGrid->Cells(col, row).toStdString() : std::string();
}

std::string TFPreView0B01::FirstCell(int row) const { return Cell(0, row); }

namespace {
// An index outside the array gives the caller's "none" value, so a hand-over array may be shorter
// than the grid, or empty, and -1 is a valid way to ask for nothing.
template <class T>
T At(const std::vector<T>& v, int i, T none) {
  return i >= 0 && size_t(i) < v.size() ? v[size_t(i)] : none;
}
}  // namespace

int32_t TFPreView0B01::ColumnAt(int k, int row) const {
  return k >= 0 && k < 9 ? At(RowColumns[size_t(k)], row, 0) : 0;
}
double TFPreView0B01::FactorAt(int row) const { return At(RowFactor, row, 0.0); }
int32_t TFPreView0B01::DurationAt(int k, int index) const {
  return k >= 0 && k < 4 ? At(RowDurations[size_t(k)], index, 0) : 0;
}
int32_t TFPreView0B01::OperatorEditsAt(int index) const { return At(RowOperatorEdits, index, 0); }
int32_t TFPreView0B01::AdminEditsAt(int index) const { return At(RowAdminEdits, index, 0); }
// The default is -1 and not 0, since the hourly footer takes -1 as the sign that there is no day
// record.
int32_t TFPreView0B01::DayDateAt(int index) const { return At(RowDayDate, index, -1); }
uint32_t TFPreView0B01::RowDateAt(int row) const { return At(RowDate, row, 0u); }
// With a key of 0 on the first or last row, PeriodLine falls back to the text of the date cells.
int64_t TFPreView0B01::RowKeyAt(int row) const { return At(RowKey, row, int64_t(0)); }
int32_t TFPreView0B01::RowDayAt(int row) const { return At(RowDay, row, -1); }
// A row without an entry counts as having no temperature and so stays out of the mean.
bool TFPreView0B01::HasTemperatureAt(int row) const { return At(RowHasTemperature, row, uint8_t(0)) != 0; }

// Reads the copy ShowReport made, so it still answers after DeviceModule has been cleared.
basebrowse::TCurrentDataFields TFPreView0B01::CurrentData() const {
  return basebrowse::TCurrentDataFields(reportBlock_.data(), reportBlock_.size());
}

int TFPreView0B01::ModuleNumber() const { return reportModule_; }
