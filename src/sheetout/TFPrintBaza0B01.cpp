#include "sheetout/TFPrintBaza0B01.h"

#include <algorithm>
#include <cstring>

#include "arcpull/UnpackK470701.h"
#include "basebrowse/ClosingRecords.h"
#include "basebrowse/ContractDay.h"
#include "basebrowse/PeriodRecords.h"
#include "basebrowse/ReadingsBefore.h"
#include "devfeed/ArchiveTableStore0B01.h"
#include "devfeed/ArchiveTables0B01.h"
#include "link/k47/K47v4CurrentData.h"
#include "platform/MessageService.h"
#include "platform/QtTranslations.h"
#include "registry/R80M_DataModule.h"
#include "registry/TableFaultTexts.h"
#include "basebrowse/ArchiveRecordFields.h"
#include "basebrowse/ArchiveValueTexts.h"
#include "sheetout/ReportTexts.h"

namespace sheetout {

using ArchiveTables0B01::TTable0B01;
using printsvc::TFont;
using printsvc::TVQPrS;
using basebrowse::ReadU32;
namespace hour = basebrowse::hourrow;
namespace journal = basebrowse::journalrow;

namespace {

using Triple = const char* const[3];

constexpr TTable0B01 kEntries[7] = {TTable0B01::Current, TTable0B01::Hour,   TTable0B01::Day,
                                    TTable0B01::Month,   TTable0B01::DayErr, TTable0B01::Error,
                                    TTable0B01::Edit};

const Triple kCaptions[4] = {{"Hour ", "Часовой ", "Часові "},
                             {"Day ", "Суточный ", "Добові "},
                             {"Error ", "Аварий ", "Аварiй "},
                             {"Edit ", "Редакций ", "Редакцiй "}};
const Triple kPage = {"Page ", "Лист ", "Лист "};
const Triple kFrom = {" from ", " из ", " із "};
const Triple kSupplier = {"Postavka ______________", "Поставщик ___________________",
                          "Постачальник ___________________"};
const Triple kConsumer = {"  Potreb ______________ ", "  Потребитель ___________________ ",
                          "  Споживач ___________________ "};

constexpr uint32_t kHourLength = 3600;
constexpr uint32_t kDayLength = 86400;
// Rows a page holds at most: the log's 36 records; a daily page the days
// the paper holds (a day repeated by a clock set back is a row more, never
// a page more), an hourly page a contract day of any length (25 hours on
// the day a corrector on local time writes the hour of the autumn change
// twice, more after a clock set back). Fewer where the page's headers,
// totals, footers and signature would not fit below them: a day longer than
// that goes on over the next page.
constexpr int kLogRowsPerPage = 36;
constexpr int kHourRowsPerPage = INT32_MAX;
constexpr int kDayRowsPerPage = INT32_MAX;
// Lines of the page footers: the kind's own and the frame's (FinishPage).
constexpr int kHourFooter1Lines = 14 + 3, kHourFooter2Lines = 2;
constexpr int kDayFooter1Lines = 2 + 2, kDayFooter2Lines = 1;
constexpr int kLogFooter1Lines = 3, kLogFooter2Lines = 2;
// The two reading rows under the period rows of an hourly or daily page.
constexpr int kReadingRows = 2;

// The settings every layout of the form shares (8-point Arial sections,
// margins of 20, 10 and 10 mm, centred column heads).
void CommonSettings(TVQPrS& layout) {
  layout.SetPreviewerCaption("Предварительный просмотр");
  const TFont arial{"Arial", 8, 0, printsvc::clBlack};
  layout.FontPageHeader1 = layout.FontPageHeader2 = layout.FontTitle1 = layout.FontTitle2 = arial;
  layout.FontPageFooter1 = layout.FontPageFooter2 = layout.FontMaska = arial;
  layout.AlignColumnHead1 = layout.AlignColumnHead2 = printsvc::vqAlign_Center;
  layout.OffsetLeft = 20;
  layout.OffsetBottom = 10;
  layout.OffsetRight = 10;
}

std::vector<std::string> Masks(std::initializer_list<int> widths) {
  std::vector<std::string> masks;
  for (int w : widths) masks.push_back(std::string(size_t(w), '0'));
  return masks;
}

}  // namespace

TReadings ReadCounters(const uint8_t* row) {
  TReadings c{};
  for (size_t i = 0; i < c.size(); ++i) c[i] = ReadU32(row + hour::Counters + 4 * i);
  return c;
}

TFPrintBaza0B01::TFPrintBaza0B01() : unpack_(std::make_unique<TUnpackK470701>()) {
  DateTimeQZ1.ShowSecond = true;
  for (TVQPrS* l : {&VQPrSCurrent, &VQPrSHour, &VQPrSDay, &VQPrSDay1, &VQPrSMonth, &VQPrSMonth1,
                    &VQPrSUser, &VQPrSError, &VQPrSEdit})
    CommonSettings(*l);

  VQPrSHour.Maska = {"000000000000000", "0000000000000", "0000000000000", "0000000000000",
                     "0000000000000",   "0000000000000", "0000000000000", "0000000",
                     "000000",          "000000000",     "00000000"};
  VQPrSHour.FontMaska.Size = 7;
  VQPrSHour.OffsetTop = 10;
  VQPrSHour.AlignSummary1 = VQPrSHour.AlignSummary2 = printsvc::vqAlign_Right;
  VQPrSHour.AlignPageFooter2 = printsvc::vqAlign_Right;

  VQPrSDay.Maska = Masks({15, 12, 13, 12, 12, 11, 10, 7, 7, 10, 10, 10, 9, 9, 8});
  VQPrSDay.PrinterOrientation = printsvc::poLandscape;
  VQPrSDay.AlignPageHeader1 = VQPrSDay.AlignPageHeader2 = printsvc::vqAlign_Center;
  VQPrSDay.AlignSummary1 = VQPrSDay.AlignSummary2 = VQPrSDay.AlignPageFooter2 = printsvc::vqAlign_Right;
  VQPrSDay.FontPageHeader2.Size = 9;
  VQPrSDay.FontPageHeader2.Style = printsvc::fsBold;
  VQPrSDay.OffsetTop = 2;

  VQPrSError.Maska = Masks({15, 59, 16, 10, 10, 9});
  VQPrSError.FontPageHeader2.Style = printsvc::fsBold;
  VQPrSError.OffsetTop = 10;
  VQPrSError.AlignPageFooter2 = printsvc::vqAlign_Right;

  VQPrSEdit.Maska = Masks({18, 54, 18, 18});
  VQPrSEdit.FontPageHeader2.Style = printsvc::fsBold;
  VQPrSEdit.OffsetTop = 10;
  VQPrSEdit.AlignPageFooter2 = printsvc::vqAlign_Right;

  for (int kind = pkHour; kind <= pkEditLog; ++kind)
    LayoutOf(kind)->OnPrinterSetupChange = [this, kind](printsvc::TVQPrintService*) { PrinterSetupChanged(kind); };
}

const uint8_t* TRecordCopy::At(uint32_t i) const {
  if (!Taken || i < First || Size == 0 || (i - First) >= Bytes.size() / Size) return nullptr;
  return Bytes.data() + size_t(i - First) * Size;
}

printsvc::TVQPrS* TFPrintBaza0B01::LayoutOf(int kind) {
  switch (kind) {
    case pkHour: return &VQPrSHour;
    case pkDay: return &VQPrSDay;
    case pkErrorLog: return &VQPrSError;
    case pkEditLog: return &VQPrSEdit;
    default: return nullptr;
  }
}

TFPrintBaza0B01::~TFPrintBaza0B01() { CloseTables(); }

const char* TFPrintBaza0B01::Text(const char* const table[3]) const {
  return Language >= 0 && Language <= 2 ? table[Language] : "";
}

std::string TFPrintBaza0B01::PageLine() const {
  return std::string(Text(kPage)) + std::to_string(PageNumberNext) + Text(kFrom) +
         std::to_string(PageTotal);
}

std::string TFPrintBaza0B01::SignatureLine() const {
  const std::string supplier = Text(kSupplier);
  return supplier + (supplier.empty() ? "" : std::string(30, ' ')) + Text(kConsumer);
}

std::string TFPrintBaza0B01::PressureText(uint32_t packedPT) const {
  return unpack_->PressureText(packedPT);
}
std::string TFPrintBaza0B01::ViewHMS(uint32_t seconds) const { return unpack_->ViewHMS(seconds); }

TVQCustomTable& TFPrintBaza0B01::Table(int entry) {
  TVQCustomTable* tables[7] = {&VQCurrent, &VQHour, &VQDay, &VQMonth, &VQUser, &VQError, &VQEdit};
  return *tables[entry];
}

uint32_t TFPrintBaza0B01::Count(TVQCustomTable& table) {
  for (int e = 0; reading_ && e < 7; ++e)
    if (&table == &Table(e)) return reading_->Tables[size_t(e)].TableCount;
  if (!table.GetActive()) return 0;
  const int32_t n = table.GetRecordsCount();
  return n > 0 ? uint32_t(n) : 0;
}

const uint8_t* TFPrintBaza0B01::Record(TVQCustomTable& table, uint32_t index) {
  for (int e = 0; reading_ && e < 7; ++e)
    if (&table == &Table(e)) return reading_->Tables[size_t(e)].At(index);
  // A table only grows (an append that fails is cut back to where it
  // began), so a record below a count already read is in the file: its size
  // is asked again, a system call, only for an index at or past that count.
  const int32_t known = table.GetActive() ? table.KnownRecordsCount() : 0;
  if (index >= uint32_t(std::max(known, 0)) && index >= Count(table)) return nullptr;
  table.GoToRecBytes(int32_t(index));
  if (table.FieldsPtr.empty() || table.GetCurrentIndex() != int32_t(index)) return nullptr;
  return table.FieldsPtr[0];
}

// ---------------------------------------------------------------------------
// The job.

void TFPrintBaza0B01::PrintBaza(TR80M_DataModule* module, TDllResultEvent finished,
                                TDllResultEvent second, const TPrintSelection* selection) {
  FinishedEvent = finished;
  SecondEvent = second;
  Module = module;
  Language = module ? module->Language : 0;
  platform::UseQtLanguage(Language);
  Selection = selection ? *selection : TPrintSelection{};
  // The finished event is due once, whatever the report met on its way.
  struct TFinish {
    TFPrintBaza0B01* form;
    ~TFinish() {
      form->CloseTables();
      if (form->FinishedEvent.Assigned()) form->FinishedEvent(kResultDone);
    }
  } finish{this};
  if (!module || !selection) return;
  PrepareReport();
}

void TFPrintBaza0B01::PrepareReport() {
  reading_ = nullptr;  // this job reads its tables
  // A key that cannot be known never turns the tables into figures: the
  // module's file is named and nothing is printed.
  if (!Module->KeyKnown()) {
    platform::MessageBox(Module->KeyFaultText(Language), library::TextIn(library::kTextRegistryFaultCaption, Language),
                         platform::mbOK, platform::miWarning);
    return;
  }
  OpenTables();
  CurrentBlock.fill(0);
  ContractHour = 0;
  const uint32_t count = Count(VQCurrent);
  if (const uint8_t* row = count ? Record(VQCurrent, count - 1) : nullptr) {
    std::memcpy(CurrentBlock.data(), row + ArchiveTables0B01::kDateTimePCSize, kCurrentBlockSize);
    ContractHour = CurrentBlock[k47v4::cd::ContractHour];
  }
  Module->CurrentDataCopy = CurrentBlock.data();
  StartReport();
}

void TFPrintBaza0B01::OpenTables() {
  for (int e = 0; e < 7; ++e) {
    TVQCustomTable& table = Table(e);
    table.SetActive(false);
    const char* name = ArchiveTables0B01::TableName(kEntries[e]);
    if (!ArchiveTables0B01::TableFilesPresent(Module->ModuleFolder, name)) continue;
    ArchiveTables0B01::PrepareTable(table, Module->SerialDevice);
    table.ReadOnly = true;  // a report never writes; readers share the lock
    table.Language = Language;  // a table that does not open says why in the report's language
    table.SetPath(Module->ModuleFolder);
    table.SetTableName(name);
    table.SetActive(true);
    // Rows of another layout would be read at the wrong offsets.
    if (table.GetActive() && (size_t(table.GetRecordSize()) != ArchiveTables0B01::RecordSize(kEntries[e]) ||
                              table.FieldsPtr.empty()))
      table.SetActive(false);
  }
}

void TFPrintBaza0B01::CloseTables() {
  for (int e = 0; e < 7; ++e) Table(e).SetActive(false);
}

void TFPrintBaza0B01::StartReport() {
  PageNumberNext = 1;
  ScanPeriod();
  const int kind = Selection.Kind;
  if (kind < pkHour || kind > pkEditLog) return;  // nothing to print
  Caption = Text(kCaptions[kind]);
  PlannedRows.clear();
  LogRows.clear();
  switch (kind) {
    case pkHour: {
      Layout = &VQPrSHour;
      Layout->SetColCount(11);
      const TTablePeriod& p = TablePeriods[1];
      RangeFirst = p.First, RangeLast = p.Last, RangeHasRecords = p.HasRecords;
      RangeRecords = p.Found;
      NextPeriodEnd = p.Start + kHourLength;
      PlanPeriodRows(VQHour, kHourLength);
      FindClosingRecords(true);
      SetupHourLayout();
      break;
    }
    case pkDay: {
      Layout = &VQPrSDay;
      Layout->SetColCount(15);
      const TTablePeriod& p = TablePeriods[2];
      RangeFirst = p.First, RangeLast = p.Last, RangeHasRecords = p.HasRecords;
      RangeRecords = p.Found;
      NextPeriodEnd = p.Start + kDayLength;
      PlanPeriodRows(VQDay, kDayLength);
      FindClosingRecords(false);
      SetupDayLayout();
      break;
    }
    default: {
      const bool alarms = kind == pkErrorLog;
      Layout = alarms ? &VQPrSError : &VQPrSEdit;
      Layout->SetColCount(alarms ? 5 : 4);
      const TTablePeriod& p = TablePeriods[alarms ? 5 : 6];
      RangeFirst = p.First, RangeLast = p.Last, RangeHasRecords = p.HasRecords;
      RangeRecords = p.Found;
      NextPeriodEnd = p.Start;
      LeadingPeriods = TrailingPeriods = 0;
      PlanLogRows(alarms);
      if (alarms)
        SetupErrorLayout();
      else
        SetupEditLayout();
      break;
    }
  }
  // Each report starts on its design's paper; the operator may choose other.
  Layout->PrinterOrientation = kind == pkDay ? printsvc::poLandscape : printsvc::poPortrait;
  KeepReport(kind);
  LayOut(kind);
}

void TFPrintBaza0B01::KeepReport(int kind) {
  TKeptReport& kept = kept_[size_t(kind)];
  kept = TKeptReport{};
  kept.Made = true;
  kept.Selection = Selection;
  kept.Language = Language;
  kept.TablePeriods = TablePeriods;
  kept.RangeFirst = RangeFirst, kept.RangeLast = RangeLast, kept.RangeHasRecords = RangeHasRecords;
  kept.PlannedRows = PlannedRows;
  kept.LogRows = LogRows;
  kept.ContractHour = ContractHour;
  auto copy = [&](int entry, uint32_t first, uint32_t last) {
    TVQCustomTable& table = Table(entry);
    TRecordCopy& c = kept.Tables[size_t(entry)];
    c.Taken = true;
    c.TableCount = Count(table);
    c.First = first;
    c.Size = table.GetActive() ? size_t(std::max(table.GetRecordSize(), 0)) : 0;
    if (c.TableCount == 0 || c.Size == 0 || first > last) return;
    last = std::min(last, c.TableCount - 1);
    c.Bytes.assign(size_t(last - first + 1) * c.Size, 0);
    for (uint32_t i = first; i <= last; ++i)
      if (const uint8_t* rec = Record(table, i)) std::memcpy(&c.Bytes[size_t(i - first) * c.Size], rec, c.Size);
  };
  if (kind == pkHour || kind == pkDay) {
    // The period's records and the one before the first, whose readings
    // the first increments are taken against; the Day and DayErr records
    // the footers and the daily rows look up by date.
    const int entry = kind == pkHour ? 1 : 2;
    // The rows are planned in table order: the first record row's
    // predecessor is the lowest record a page reads.
    uint32_t from = RangeFirst;
    for (const TPlannedRow& row : PlannedRows)
      if (row.IsRecord) {
        if (row.Before >= 0) from = std::min(from, uint32_t(row.Before));
        break;
      }
    if (RangeHasRecords) copy(entry, from, RangeLast);
    else copy(entry, 1, 0);
    // The Day and DayErr records that close the rows' days: from the first
    // to the last of them, not the years around the period.
    auto copyClosing = [&](int entry, int64_t TPlannedRow::*record) {
      int64_t first = -1, last = -1;
      for (const TPlannedRow& row : PlannedRows)
        if (const int64_t r = row.*record; r >= 0) {
          first = first < 0 ? r : std::min(first, r);
          last = std::max(last, r);
        }
      if (first >= 0) copy(entry, uint32_t(first), uint32_t(last));
      else copy(entry, 1, 0);  // none
    };
    if (kind == pkHour) copyClosing(2, &TPlannedRow::DayRecord);
    copyClosing(4, &TPlannedRow::DayErrRecord);
  }
  reading_ = &kept;
}

void TFPrintBaza0B01::LayOut(int kind) {
  switch (kind) {
    case pkHour:
      // One totals row on every page: the day's.
      RowsPerPage = RowsThatFit(kHourRowsPerPage, kReadingRows, 1, kHourFooter1Lines, kHourFooter2Lines);
      PageRoom = {RowsPerPage, RowsPerPage};
      break;
    case pkDay:
      // One totals row on a page before the last (the page's own) and on a
      // report's only page (the period's); two on the last of several.
      RowsPerPage = RowsThatFit(kDayRowsPerPage, kReadingRows, 1, kDayFooter1Lines, kDayFooter2Lines);
      PageRoom = {RowsPerPage,
                  RowsThatFit(kDayRowsPerPage, kReadingRows, 2, kDayFooter1Lines, kDayFooter2Lines)};
      break;
    default:
      RowsPerPage = RowsThatFit(kLogRowsPerPage, 0, 0, kLogFooter1Lines, kLogFooter2Lines);
      PageRoom = {RowsPerPage, RowsPerPage};
      break;
  }
  // Pages drawn: the planned rows split into pages, and one page of headers
  // when there is no row at all.
  if (kind <= pkDay) {
    PlanPeriodPages(kind == pkHour);
    PageTotal = int(PageStarts.size());
  } else {
    const size_t rows = LogRows.size();
    PageTotal = int(std::max<size_t>(1, (rows + size_t(RowsPerPage) - 1) / size_t(RowsPerPage)));
  }
  PageNumberNext = 1;
  BuildPages();
  kept_[size_t(kind)].LaidOutMm = Layout->Printer().PrintableMm();
}

void TFPrintBaza0B01::PrinterSetupChanged(int kind) {
  printsvc::TVQPrS* layout = LayoutOf(kind);
  if (!layout || !kept_[size_t(kind)].Made) return;
  const TKeptReport& kept = kept_[size_t(kind)];
  printsvc::TPrintDevice& printer = layout->Printer();
  const int chosen = printer.Orientation();
  if (chosen == layout->PrinterOrientation && printer.PrintableMm() == kept.LaidOutMm) return;
  Selection = kept.Selection;
  Language = kept.Language;
  TablePeriods = kept.TablePeriods;
  RangeFirst = kept.RangeFirst, RangeLast = kept.RangeLast, RangeHasRecords = kept.RangeHasRecords;
  PlannedRows = kept.PlannedRows;
  LogRows = kept.LogRows;
  ContractHour = kept.ContractHour;
  Caption = Text(kCaptions[kind]);
  reading_ = &kept;
  Layout = layout;
  Layout->PrinterOrientation = chosen;
  LayOut(kind);
}

// The period or record rows of a page: at most `most`, and no more than the
// layout, its sections as set up, has room for above the bottom margin
// together with the reading rows, the totals rows (0 to 2) and the footer
// lines.
int TFPrintBaza0B01::RowsThatFit(int most, int readingRows, int totalsRows, int footer1Lines, int footer2Lines) {
  Layout->InitReport();
  const int room =
      Layout->DetailRowsThatFit(totalsRows > 1, totalsRows > 0, footer1Lines, footer2Lines) - readingRows;
  return std::clamp(room, 1, std::max(most, 1));
}

// A cell's counter is an int32 in tenths (an increment, a reading); the
// pressure the 18 bits of a packed word, the temperature its lowest code.
// Column 0 holds every totals label, so that a page with the period's total
// is as wide as the pages before it.
std::vector<std::vector<std::string>> TFPrintBaza0B01::WidestCounterCells(const std::string& periodText) const {
  const std::string tenths = basebrowse::TenthsText(INT32_MIN);
  const uint32_t lowest = (1u << 18) | 0x3FFFFu;
  return {{periodText, Text(txt::kViewOnBegin), Text(txt::kViewOnEnd), txt::kNA, Text(txt::kSummAll),
           Text(txt::kSummPage), Text(txt::kSummDay)},
          {tenths}, {tenths}, {tenths}, {tenths}, {tenths}, {tenths},
          {PressureText(lowest), txt::kNA},
          {basebrowse::TemperatureText(lowest), txt::kNA}};
}

// ---------------------------------------------------------------------------
// The period and its records.

void TFPrintBaza0B01::ScanPeriod() {
  LeadingPeriods = TrailingPeriods = 0;
  auto bound = [&](int year, int month, int day, uint32_t& seconds, std::string& text) {
    SDeviceDateTime dt{};
    dt.Day = uint8_t(day);
    dt.Month = uint8_t(month);
    dt.Year = uint8_t(year);
    dt.Hour = uint8_t(ContractHour);
    seconds = 0;
    text = DateTimeQZ1.DateTimeToText(dt);
    return year >= 0 && year <= 255 && DateTimeQZ1.CheckDateTime(&dt) &&
           DateTimeQZ1.DateTimeToSec(&dt, &seconds);
  };
  uint32_t start = 0, end = 0;
  std::string startText, endText;
  const bool valid = bound(Selection.StartYear, Selection.StartMonth, Selection.StartDay, start, startText) &
                     bound(Selection.EndYear, Selection.EndMonth, Selection.EndDay, end, endText);
  // An impossible date gives a period without periods: a page of headers.
  if (!valid) end = start;
  for (TTablePeriod& p : TablePeriods) {
    p = TTablePeriod{};
    p.Start = start;
    p.End = end;
  }
  TablePeriods[1].StartText = startText;
  TablePeriods[1].EndText = endText;
  switch (Selection.Kind) {
    case pkHour: ScanHourOrDay(1, kHourLength); break;
    case pkDay: ScanHourOrDay(2, kDayLength); break;
    case pkErrorLog: ScanLog(5); break;
    case pkEditLog: ScanLog(6); break;
    default: break;
  }
}

// The records of a table whose key less `before` lies in [Start, End), by
// the rule the viewer's pages use (basebrowse/PeriodRecords.h).
void TFPrintBaza0B01::FindRecords(int entry, uint32_t before) {
  TTablePeriod& p = TablePeriods[size_t(entry)];
  // Each record's time is read once; the rows, their predecessors and the
  // records of other periods between them are all known from those times.
  PeriodTableTimes = basebrowse::ReadTableTimes(Table(entry), journal::Date);
  p.Found = PeriodTableTimes.Find(before, p.Start, p.End);
  p.HasRecords = !p.Found.Empty();
  p.First = p.HasRecords ? uint32_t(p.Found.First) : 0;
  p.Last = p.HasRecords ? uint32_t(p.Found.Last) : 0;
}

// A record closes the period that ends at its time, so its period begins
// one period length earlier; the records of the report are those whose
// period begins inside [Start, End).
void TFPrintBaza0B01::ScanHourOrDay(int entry, uint32_t length) {
  FindRecords(entry, length);
  const TTablePeriod& p = TablePeriods[size_t(entry)];
  const uint32_t periods = p.End > p.Start ? (p.End - p.Start) / length : 0;
  if (!p.HasRecords) {
    LeadingPeriods = int(periods);
    return;
  }
  // Keys are signed: a record of a clock reset to 2000 began before 2000.
  const int64_t firstBegin = int64_t(p.Found.Records.front().Time) - length;
  const int64_t lastBegin = int64_t(p.Found.Records.back().Time) - length;
  LeadingPeriods = firstBegin > p.Start ? int((firstBegin - p.Start) / length) : 0;
  const int64_t afterLast = lastBegin + length;
  TrailingPeriods = p.End > afterLast ? int((p.End - afterLast) / length) : 0;
}

void TFPrintBaza0B01::ScanLog(int entry) { FindRecords(entry, 0); }

// Every period of [Start, End) gets a row: the records that close it, in
// table order, or one "---" row when none does. Records whose time lies
// past the last period end (a clock set back and forward) follow at the end,
// so each record of the period is printed once. A record without a time
// or of another period (dated ahead, or a reset logged after another
// period's record) gets no row; the next record's increments are taken
// against the record before it.
void TFPrintBaza0B01::PlanPeriodRows(TVQCustomTable& table, uint32_t length) {
  const TTablePeriod& p = TablePeriods[1];  // every entry has the same bounds
  const uint32_t periods = p.End > p.Start ? (p.End - p.Start) / length : 0;
  const std::vector<basebrowse::TPeriodRecord>& found = RangeRecords.Records;
  const uint32_t count = Count(table);
  size_t next = 0;
  auto more = [&] { return next < found.size() && uint32_t(found[next].Index) < count; };
  auto recordRow = [&](const basebrowse::TPeriodRecord& r) {
    PlannedRows.push_back({true, uint32_t(r.Index), r.Time, r.Before});
  };
  for (uint32_t k = 1; k <= periods; ++k) {
    const uint32_t end = p.Start + k * length;
    bool closed = false;
    while (more()) {
      const uint32_t date = found[next].Time;
      if (date > end) break;
      recordRow(found[next]);
      if (date > end - length) closed = true;
      ++next;
    }
    if (!closed) PlannedRows.push_back({false, 0, end});
  }
  for (; more(); ++next) recordRow(found[next]);
}

// Each hourly row's day is signed by the Day and DayErr records that closed
// it, each daily row's Day record goes with the DayErr record of the same
// closing (basebrowse/ClosingRecords.h): found here, while the tables are
// open, and kept with the rows.
void TFPrintBaza0B01::FindClosingRecords(bool hourly) {
  const basebrowse::TRecordTimes dayErrs = basebrowse::ReadTableTimes(VQUser, basebrowse::dayerrrow::Date);
  if (hourly) {
    std::vector<basebrowse::THourRow> rows;
    for (const TPlannedRow& row : PlannedRows) rows.push_back({row.PeriodEnd, row.IsRecord ? int(row.Index) : -1});
    const std::vector<basebrowse::TDayClosers> closers = basebrowse::ClosersOfRows(
        rows, ContractHour, basebrowse::ReadTableTimes(VQDay, basebrowse::dayrow::Date), &dayErrs,
        [this]() -> const basebrowse::TRecordTimes& { return PeriodTableTimes; });
    for (size_t i = 0; i < PlannedRows.size(); ++i) {
      PlannedRows[i].DayRecord = closers[i].Day;
      PlannedRows[i].DayErrRecord = closers[i].DayErr;
    }
    return;
  }
  std::vector<int> days;
  for (const TPlannedRow& row : PlannedRows)
    if (row.IsRecord) days.push_back(int(row.Index));
  const std::vector<int> errs = basebrowse::DayErrOfDays(days, PeriodTableTimes, dayErrs);
  size_t k = 0;
  for (TPlannedRow& row : PlannedRows)
    if (row.IsRecord) row.DayErrRecord = errs[k++];
}

// ---------------------------------------------------------------------------
// Pages.

void TFPrintBaza0B01::BuildPages() {
  Layout->Language = Language;
  NextRecord = RangeFirst;
  DetailRows = 0;
  RowsOnPage = 0;
  Layout->SetPageCount(0);
  Layout->BeginDoc();
  switch (Selection.Kind) {
    case pkHour: BuildPeriodPages(true); break;
    case pkDay: BuildPeriodPages(false); break;
    default: BuildLogPages(); break;
  }
  Layout->EndDoc();
  Layout->SetPageCount(PageNumberNext - 1);
  if (ShowPreview) Layout->Preview();
}

void TFPrintBaza0B01::ClearColumns() {
  for (int c = 0; c < Layout->ColCount(); ++c) Layout->GetDetailColumn(c).clear();
}

void TFPrintBaza0B01::SetCounterHeads(const char* const (*head1)[3], const char* const (*head2)[3], int own) {
  Layout->ColumnHead1.clear();
  Layout->ColumnHead2.clear();
  for (int c = 0; c < 9; ++c) {
    Layout->ColumnHead1.push_back(Text(txt::kCounterHead1[c]));
    Layout->ColumnHead2.push_back(Text(txt::kCounterHead2[c]));
  }
  for (int c = 0; c < own; ++c) {
    Layout->ColumnHead1.push_back(Text(head1[c]));
    Layout->ColumnHead2.push_back(Text(head2[c]));
  }
}

void TFPrintBaza0B01::BeginPage() {
  Layout->NewPage();
  DetailRows = 0;
  RowsOnPage = 0;
  ClearColumns();
}

void TFPrintBaza0B01::AddRow(const std::vector<std::string>& cells) {
  for (int c = 0; c < Layout->ColCount(); ++c)
    Layout->GetDetailColumn(c).push_back(size_t(c) < cells.size() ? cells[size_t(c)] : "");
  ++DetailRows;
}

void TFPrintBaza0B01::FinishPage(bool dayFrame) {
  if (dayFrame) {
    Layout->PageFooter1.push_back("");
    Layout->PageFooter1.push_back(PageLine());
    Layout->PageFooter2 = {SignatureLine()};
  } else {
    Layout->PageFooter1.push_back(" ");
    Layout->PageFooter1.push_back(" ");
    Layout->PageFooter1.push_back(SignatureLine());
    Layout->PageFooter2 = {"", PageLine()};
  }
  Layout->DetailBegin = 0;
  Layout->DetailEnd = DetailRows;
  Layout->InitReport();
  Layout->DrawPage();
  ++PageNumberNext;
}

// The contract day a planned row belongs to: the moment that closes it.
uint32_t TFPrintBaza0B01::DayCloseOf(size_t row) const {
  return basebrowse::ContractDayClose(PlannedRows[row].PeriodEnd, ContractHour);
}

// Whether a planned row is the one that closes its contract day.
bool TFPrintBaza0B01::ClosesItsDay(size_t row) const {
  return basebrowse::ClosesContractDay(PlannedRows[row].PeriodEnd, ContractHour);
}

// Whether planned row `row` (> 0) begins another contract day than the row
// before it.
bool TFPrintBaza0B01::BeginsContractDay(size_t row) const {
  return basebrowse::BeginsContractDay(PlannedRows[row - 1].PeriodEnd, PlannedRows[row].PeriodEnd, ContractHour);
}

// The pages of the rows: a daily report's are as many rows as a page holds
// with the totals rows it prints (printsvc::TotalsPageRows); an hourly
// report's are its contract days, cut where a row begins another contract
// day (the one rule of the viewer's preview), so a day of 25 hours (an hour
// written twice at the autumn change) or of fewer stays one page with its
// own footer. A day longer than the paper holds goes on over the next page.
void TFPrintBaza0B01::PlanPeriodPages(bool hourly) {
  PageStarts.assign(1, 0);
  const size_t rows = PlannedRows.size();
  size_t onPage = 0, room = size_t(printsvc::TotalsPageRows(PageRoom, int(rows), true));
  for (size_t i = 0; i < rows; ++i, ++onPage)
    if (i > 0 && (onPage == room || (hourly && BeginsContractDay(i)))) {
      PageStarts.push_back(i);
      onPage = 0;
      room = size_t(printsvc::TotalsPageRows(PageRoom, int(rows - i), false));
    }
}

void TFPrintBaza0B01::BuildPeriodPages(bool hourly) {
  PeriodTotals = TDayTotals{};
  for (size_t p = 0; p < PageStarts.size(); ++p) {
    const size_t from = PageStarts[p];
    const size_t to = p + 1 < PageStarts.size() ? PageStarts[p + 1] : PlannedRows.size();
    BeginPage();
    if (hourly)
      FillHourPage(from, to);
    else
      FillDayPage(from, to);
  }
}

// Reads record `index` as a record row of a page: its counters, and the
// readings its increments are taken against. The first record row of a
// page takes the last record with a time before it; with none, the
// device's first record (number 0 or 1) counts from zero, a later one has no
// predecessor here (`known` false). A later row whose predecessor in the
// table is not the row before (`previousRow`, -1 none) takes that
// predecessor too: a record of another period lies between them, and its
// volume belongs to no row of this period.
bool TFPrintBaza0B01::TakeRecord(TVQCustomTable& table, const TPlannedRow& row, TReadings& counters,
                                 bool& known, TReadings& previous, bool firstOnPage, int64_t previousRow) {
  const uint8_t* rec = Record(table, row.Index);
  if (!rec) return false;
  counters = ReadCounters(rec);
  if (!firstOnPage && row.Before >= 0 && row.Before != previousRow) {
    const uint8_t* before = Record(table, uint32_t(row.Before));
    known = before != nullptr;
    if (before) previous = ReadCounters(before);
  } else if (firstOnPage) {
    const basebrowse::TReadingsBefore before = basebrowse::ReadingsBefore(
        row.Before, ReadU32(rec + hour::Number), [this, &table](int i) { return Record(table, uint32_t(i)); });
    known = before.Known;
    previous = before.Readings;
    BeginReadings = known ? previous : counters;
  } else {
    known = true;
  }
  return true;
}

}  // namespace sheetout
