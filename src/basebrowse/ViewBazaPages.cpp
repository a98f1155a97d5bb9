// The viewer's pages: texts, the record range of each page's period, and the
// fills of the seven grids from their tables.
#include <QPushButton>
#include <QString>
#include <QTabWidget>
#include <QToolButton>
#include <memory>
#include <vector>

#include "basebrowse/AlarmCodes.h"
#include "basebrowse/ArchiveRecordFields.h"
#include "basebrowse/ArchiveValueTexts.h"
#include "basebrowse/EditJournalCodes.h"
#include "basebrowse/PeriodRecords.h"
#include "basebrowse/ReadingsBefore.h"
#include "basebrowse/TFViewBaza0B01.h"
#include "components/GridColumns.h"
#include "components/StringGrid.h"
#include "registry/LangText.h"

using ArchiveTables0B01::TTable0B01;

namespace {

using Triple = const char* const[3];

QString Q(const std::string& s) { return QString::fromStdString(s); }
QString Q(const char* s) { return QString::fromUtf8(s); }

using basebrowse::ReadF32;
using basebrowse::ReadU16;
using basebrowse::ReadU32;
uint32_t U32(const uint8_t* p) { return ReadU32(p); }
uint16_t U16(const uint8_t* p) { return ReadU16(p); }
float F32(const uint8_t* p) { return ReadF32(p); }

namespace hour = basebrowse::hourrow;
namespace day = basebrowse::dayrow;
namespace dayerr = basebrowse::dayerrrow;
namespace journal = basebrowse::journalrow;

// The pointer leads into the table's current record. Another read through the same table can
// change what lies behind it, so take the values needed before reading on.
const uint8_t* Record(TVQCustomTable& table, int i, int count) {
  return TFViewBaza0B01::RecordAt(table, i, count);
}

// A closed table counts as 0 records, and with that count RecordAt turns down whatever index it is
// given.
int Count(TVQCustomTable& table) { return table.GetActive() ? table.GetRecordsCount() : 0; }

// Where each page's table keeps a record's time, and the length of the
// period a record closes (its key is its time less that).
struct TTimeField {
  // In bytes from the start of the record, where the time is a 32-bit number of seconds.
  size_t offset;
  // In seconds. An hour record stamped 10:00 has the key 10:00 - 3600 s = 9:00, so it falls in a
  // period that starts at 9:00 and not in one that starts at 10:00.
  uint32_t length;
};
// Indexed by TPage, so the entries must stay in the order of the pages: current, hour, day, month,
// user, error, edit. The current page and the two journals have length 0, as their records mark a
// moment and close no period.
const TTimeField kTimeFields[TFViewBaza0B01::kPageCount] = {
    {0, 0},          {hour::Date, 3600},   {day::Date, 86400}, {day::Date, 86400},
    {dayerr::Date, 86400}, {journal::Date, 0}, {journal::Date, 0}};

const Triple kSumma = {"Summa :", "Итого :", "Всього :"};

// Columns 0 to 7 of the hour, day and month grids. The order must match the cells that
// CounterRowTexts and FillCounterTotals write.
const Triple kCounterTitles[8] = {
    {"Date/Time", "Дата/Время", "Дата/Час"},
    {"Vw,m3 calulator", "Vw,m3 счетчик", "Vw,m3 лічильник"},
    {"Vw+V(Qmin),m3", "Vw+V(Qmin),м3", "Vw+V(Qmin),м3"},
    {"Vc,m3", "Vc,м3", "Vc,м3"},
    {"Aw+V(Qmin),m3", "Aw+V(Qmin),м3", "Aw+V(Qmin)м3"},
    {"Ac, m3", "Ac, м3", "Ac, м3"},
    {"P, MPa", "P, МПа", "P, МПа"},
    {"T, `C", "T, `C", "T, `C"},
};
// These follow the eight shared titles, in columns 8 and 9 of the hour grid.
const Triple kHourTitles[2] = {{"K", "K", "K"}, {"Status", "Статус", "Статус"}};
// These follow the eight shared titles in the day and month grids: four durations in columns 8 to
// 11, then the two edit counts in 12 and 13.
const Triple kDayTitles[6] = {
    {"Error P", "Авария P", "Аварія P"},
    {"Error T", "Авария T", "Аварія T"},
    {"Error Qw>Qmax", "Авария Qw>Qmax", "Аварія Qw>Qmax"},
    {" Qw<Qmin ", " Qw<Qmin ", " Qw<Qmin "},
    {"Operator", "Оператор", "Оператор"},
    {"Admin", "Админ.", "Адмін."},
};
// Time, five volumes, four durations: FillUserPage writes its cells in this order, at columns 0, 1
// to 5 and 6 to 9.
const Triple kUserTitles[10] = {
    {"Date/Time", "Дата/Время", "Дата/Час"},
    {"in Qmax,m3", "при Qmax,м3", "при Qmax,м3"},
    {"in Pmax,m3", "при Pmax,м3", "при Pmax,м3"},
    {"in Tmin,m3", "при Tmin,м3", "при Tmin,м3"},
    {"in Tmax,m3", "при Tmax,м3", "при Tmax,м3"},
    {"in Pmin,m3", "при Pmin,м3", "при Pmin,м3"},
    {"Time Tmax", "время Tmax", "час Tmax"},
    {"Time Tmin", "время Tmin", "час Tmin"},
    {"Time Pmax", "время Pmax", "час Pmax"},
    {"Time Pmin", "время Pmin", "час Pmin"},
};
const Triple kErrorTitles[5] = {
    {"Date/Time", "Дата/Время", "Дата/Час"},
    {"Сообщение", "Сообщение", " Повідомлення "},
    {"Volume", "Значение", "Значення"},
    {"Vw,m3 calulator", "Vw,m3 счетчик", "Vw,m3 лічильник"},
    {"Interval", "Интервал", "Інтервал"},
};
const Triple kEditTitles[4] = {
    {"Date/Time", "Дата/Время", "Дата/Час"},
    {"Сообщение", "Сообщение", " Повідомлення "},
    {"Новое значение", "Новое значение", "Нове значення"},
    {"Старое значение", "Старое значение", "Старе значення"},
};
const Triple kTabs[7] = {
    {"Current ", "Текущие ", "Поточні "}, {"Hour ", "Часовой ", "Часові "},
    {"Day ", "Суточный ", "Добові "},     {"Month", "Месячный", "Місячний"},
    {"User", "Пользовательский", "Для користувача"},
    {"Error ", "Аварий ", "Аварiй "},     {"Edit ", "Редакций ", "Редакцiй "},
};

// What a row of the hour, day or month page shows, kept for its texts.
struct TCounterRow {
  int index = -1;  // the record's, in its table
  uint32_t date = 0;
  uint32_t counters[5] = {};
  int32_t increments[5] = {};
  // One word carries both pressure and temperature; PressureRaw, HasTemperature and
  // TemperatureHundredths each take their part out of it.
  uint32_t pt = 0;
  // Filled for the hour page only, like the status below; the durations and edit counts are filled
  // for the day and month pages only.
  float k = 0;
  uint16_t status = 0;
  uint32_t durations[4] = {};
  int8_t op = 0, admin = 0;
};

// The grid's row count, titles and totals rows included.
void Rows(TStringGrid* grid, int rows) { grid->SetRowCount(rows); }

// The record pass of the hour, day or month page: a row for each record of
// the range, its readings and their increments against the record before
// (the last one with a time before the range, when there is one). A first
// record with none before it that is not the device's first only gives the
// readings the next increments are taken against. A record without a time
// is passed over: it shows no row and the next increments are taken against
// the record before it. A record of another period between the period's
// records shows no row and adds to no total; the next increments are taken
// against it. Ends at a record that cannot be read.
std::vector<TCounterRow> ReadCounterRows(TVQCustomTable& table, const basebrowse::TRecordRange& r, bool hourly,
                                         const basebrowse::TRecordTimes& times) {
  std::vector<TCounterRow> rows;
  if (r.Empty()) return rows;
  // An upper bound: records that the range does not hold take up room here but give no row.
  rows.reserve(size_t(r.Count()));
  const int held = Count(table);
  // ReadingsBefore reads through this same table, so a call to it can move the table off the
  // record being worked on.
  const basebrowse::TRecordBytes record = [&table, held](int i) { return Record(table, i, held); };
  basebrowse::TCounterReadings previous{};
  bool first = true;
  for (int i = r.First; i <= r.Last; ++i) {
    const bool passed = !r.Holds(i);
    if (passed && times(i) == 0) continue;
    const uint8_t* rec = record(i);
    if (!rec) break;
    if (passed) {
      previous = basebrowse::ReadCounterReadings(rec);
      continue;
    }
    // Only the first held record has to look for its predecessor; later ones find it in
    // `previous`, left there by the pass before.
    if (first) {
      first = false;
      // The search starts from the last timed record before i, and the record's own number goes
      // along so that the device's first record can be told from one whose predecessor is lost.
      const basebrowse::TReadingsBefore before =
          basebrowse::ReadingsBefore(times.Before(i), U32(rec + hour::Number), record);
      // ReadingsBefore may have moved the table, so the record is read again before its bytes are
      // used.
      if (!(rec = record(i))) break;
      // With records 5, 6 and 7 held and nothing known before 5, rows appear for 6 and 7 only.
      // Showing 5 would need an increment against readings that nobody has.
      if (!before.Known) {
        previous = basebrowse::ReadCounterReadings(rec);
        continue;
      }
      previous = before.Readings;
    }
    const basebrowse::TCounterReadings counters = basebrowse::ReadCounterReadings(rec);
    // The row is added once its record has been read, so a failed read ends the list without a
    // half-filled row.
    TCounterRow& x = rows.emplace_back();
    x.index = i;
    // The hour offsets of Date and Number serve the day and month records too, so the two layouts
    // must keep these fields in the same place. The fields that differ are chosen by `hourly`
    // below.
    x.date = U32(rec + hour::Date);
    for (size_t c = 0; c < counters.size(); ++c) {
      x.counters[c] = counters[c];
      x.increments[c] = basebrowse::CounterIncrement(counters[c], previous[c]);
    }
    x.pt = U32(rec + (hourly ? hour::PT : day::PT));
    if (hourly) {
      x.k = F32(rec + hour::K);
      x.status = U16(rec + hour::Status);
    } else {
      // Four 32-bit durations lie one after another: the last, d = 3, starts 12 bytes after the
      // first.
      for (int d = 0; d < 4; ++d) x.durations[d] = U32(rec + day::Durations + 4 * size_t(d));
      x.op = int8_t(rec[day::Operator]);
      x.admin = int8_t(rec[day::Admin]);
    }
    previous = counters;
  }
  return rows;
}

// The value pass: what each row shows as numbers, for the reports, at its
// grid row (the rows start below the titles and the totals).
void KeepCounterValues(const std::vector<TCounterRow>& rows, bool hourly, const basebrowse::TRecordRange& range,
                       TPageRowValues& values) {
  // `values` must already be sized for rows.size() + 2 entries, since nothing here grows it;
  // FillCounterPage sees to that before the call.
  for (size_t i = 0; i < rows.size(); ++i) {
    const TCounterRow& x = rows[i];
    // Row 0 holds the titles and row 1 the totals, so the first record goes to index 2 and the
    // tenth to 11.
    const size_t row = i + 2;
    for (int c = 0; c < 5; ++c) values.Columns[size_t(c)][row] = x.increments[c];
    values.Dates[row] = x.date;
    values.Records[row] = x.index;
    // The record's key by the range it was found with, so that a row can be tied to its period and
    // not just to its place in the table.
    values.Keys[row] = range.KeyOf(x.index);
    // Columns 0 to 4 hold the increments, 5 the raw pressure and 6 the temperature in hundredths.
    // This numbering is one less than the grid's, whose column 0 is the time.
    values.Columns[5][row] = int32_t(basebrowse::PressureRaw(x.pt));
    values.Columns[6][row] = basebrowse::TemperatureHundredths(x.pt);
    // Kept beside the temperature because a number alone cannot say that the record had none.
    values.HasTemperature[row] = basebrowse::HasTemperature(x.pt);
    if (hourly) {
      values.Factor[row] = x.k;
      values.Status[row] = int16_t(x.status);
    } else {
      for (int d = 0; d < 4; ++d) values.Durations[size_t(d)][row] = int32_t(x.durations[d]);
      values.OperatorEdits[row] = x.op;
      values.AdminEdits[row] = x.admin;
    }
  }
}

// The texts of a row, into its `columns` cells.
void CounterRowTexts(const TCounterRow& x, bool hourly, QString* cells, int columns) {
  // Texts beyond the given number of columns are dropped, so the function never writes past the
  // end of `cells`.
  auto set = [cells, columns](int c, const std::string& text) {
    if (c < columns) cells[c] = QString::fromStdString(text);
  };
  set(0, hourly ? basebrowse::HourPeriodText(x.date) : basebrowse::DayPeriodText(x.date));
  // A counter cell is made from two figures, the reading and its increment; the totals row below
  // the titles shows the summed increments alone.
  for (int c = 0; c < 5; ++c) set(1 + c, basebrowse::CounterCellText(x.counters[c], x.increments[c]));
  set(6, basebrowse::PressureText(x.pt));
  set(7, basebrowse::TemperatureText(x.pt));
  if (hourly) {
    set(8, basebrowse::FixedText(x.k, 10, 6));
    set(9, basebrowse::StatusText(x.status));
  } else {
    for (int d = 0; d < 4; ++d) set(8 + d, basebrowse::ViewHMS(x.durations[d]));
    set(12, std::to_string(x.op));
    set(13, std::to_string(x.admin));
  }
}

// The totals row (row 1) of rows that are not none: the increments summed,
// the pressure, temperature (of the readings that have one) and factor
// averaged, the durations and edit counts summed.
void FillCounterTotals(TStringGrid* g, const std::vector<TCounterRow>& rows, bool hourly) {
  // The divisor of the averages, so `rows` must not be empty; FillCounterPage calls this only when
  // there is at least one row.
  const int64_t count = int64_t(rows.size());
  // The sums are 64 bits wide, as a few large 32-bit values would already overflow a sum of their
  // own width.
  int64_t sums[5] = {0, 0, 0, 0, 0};
  uint64_t pressureSum = 0, durationSums[4] = {0, 0, 0, 0};
  int64_t temperatureSum = 0, operatorSum = 0, adminSum = 0;
  int temperatureCount = 0;
  double kSum = 0;
  for (const TCounterRow& x : rows) {
    for (int c = 0; c < 5; ++c) sums[c] += x.increments[c];
    pressureSum += basebrowse::PressureRaw(x.pt);
    // A record without a temperature enters neither the sum nor the count. With 20.00, none and
    // 22.00 the average is 4200 / 2 = 2100 hundredths, not 4200 / 3.
    if (basebrowse::HasTemperature(x.pt)) {
      temperatureSum += basebrowse::TemperatureHundredths(x.pt);
      ++temperatureCount;
    }
    kSum += x.k;
    for (int d = 0; d < 4; ++d) durationSums[d] += x.durations[d];
    operatorSum += x.op;
    adminSum += x.admin;
  }
  g->SetCells(0, 1, Q(LangText(kSumma)));
  for (int c = 0; c < 5; ++c)
    g->SetCells(1 + c, 1, Q(c < 3 ? basebrowse::TenthsText(sums[c]) : basebrowse::TenthsDigitText(sums[c])));
  // Whole-number division drops the fraction: raw values 500 and 501 average to 500. The result
  // goes to PressureText as if it were a record's packed word, so it relies on PressureRaw leaving
  // the pressure where that word has it.
  g->SetCells(6, 1, Q(basebrowse::PressureText(uint32_t(pressureSum / uint64_t(count)))));
  // The cell stays blank when no row had a temperature, which also avoids a division by zero.
  g->SetCells(7, 1, temperatureCount ? Q(basebrowse::HundredthsText(temperatureSum / temperatureCount)) : QString());
  if (hourly) {
    // A status cannot be summed or averaged, so column 9 of the totals row is left as the caller
    // cleared it.
    g->SetCells(8, 1, Q(basebrowse::FixedText(kSum / double(count), 10, 6)));
  } else {
    for (int d = 0; d < 4; ++d) g->SetCells(8 + d, 1, Q(basebrowse::ViewHMS(durationSums[d])));
    g->SetCells(12, 1, Q(std::to_string(operatorSum)));
    g->SetCells(13, 1, Q(std::to_string(adminSum)));
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Value texts.

std::string TFViewBaza0B01::ViewHMS(uint64_t s) const { return basebrowse::ViewHMS(s); }
std::string TFViewBaza0B01::TenthsText(int64_t v) const { return basebrowse::TenthsText(v); }
std::string TFViewBaza0B01::TenthsDigitText(int64_t v) const { return basebrowse::TenthsDigitText(v); }
std::string TFViewBaza0B01::TemperatureText(uint32_t w) const { return basebrowse::TemperatureText(w); }
std::string TFViewBaza0B01::HundredthsText(int64_t v) const { return basebrowse::HundredthsText(v); }
std::string TFViewBaza0B01::PressureText(uint32_t w) const { return basebrowse::PressureText(w); }
std::string TFViewBaza0B01::DayPeriodText(uint32_t s) const { return basebrowse::DayPeriodText(s); }
std::string TFViewBaza0B01::HourPeriodText(uint32_t s) const { return basebrowse::HourPeriodText(s); }
std::string TFViewBaza0B01::DateTimeText(uint32_t s) const { return basebrowse::DateTimeText(s); }
std::string TFViewBaza0B01::StatusText(uint16_t status) const { return basebrowse::StatusText(status); }
// Uses Language as it was last stored and, being const, does not refresh it. SetTexts and the
// non-const text methods below store it.
std::string TFViewBaza0B01::CommentEditLog(uint8_t code) const {
  return basebrowse::EditCodeText(code, Language);
}
std::string TFViewBaza0B01::DataEditLog(uint8_t code, uint32_t value) {
  Language = LangTextLanguage();
  return basebrowse::EditValueText(code, value, Language);
}
std::string TFViewBaza0B01::CommentErrorLog(uint8_t code) {
  Language = LangTextLanguage();
  return basebrowse::AlarmCodeText(code, Language);
}
std::string TFViewBaza0B01::DataErrorLog(uint8_t code, uint32_t value) {
  Language = LangTextLanguage();
  return basebrowse::AlarmValueText(code, value, Language);
}
// Like CommentEditLog, this works in the language last stored and does not ask for the current
// one.
std::string TFViewBaza0B01::PwTwText(uint8_t code, uint32_t value) const {
  return basebrowse::WorkingValueText(code, value, Language);
}

// ---------------------------------------------------------------------------
// Texts and periods.

void TFViewBaza0B01::SetTexts() {
  // Stored first, because the const text methods read this member later, when the grids are
  // filled.
  Language = LangTextLanguage();
  static const Triple kClose = {"Close ", "Закрыть ", "Закрити "};
  static const Triple kCurrentTitle = {"Date/Time PC", "Дата/Время PC", "Дата/Час PC"};
  Button1->setText(Q(LangText(kClose)));
  // Tabs, pages and kTabs share one order, so a page added in TPage needs its entry in kTabs at
  // the same place.
  for (int i = 0; i < kPageCount; ++i) PageControl1->setTabText(i, Q(LangText(kTabs[i])));
  GridCurrent->SetCells(0, 0, Q(LangText(kCurrentTitle)));
  // Only the title row is written here. Texts in the rows below keep the language they were made
  // in until the page is filled again.
  for (TStringGrid* g : {GridHour, GridDay, GridMonth})
    for (int c = 0; c < 8; ++c) g->SetCells(c, 0, Q(LangText(kCounterTitles[c])));
  for (int c = 0; c < 2; ++c) GridHour->SetCells(8 + c, 0, Q(LangText(kHourTitles[c])));
  for (TStringGrid* g : {GridDay, GridMonth})
    for (int c = 0; c < 6; ++c) g->SetCells(8 + c, 0, Q(LangText(kDayTitles[c])));
  for (int c = 0; c < 10; ++c) GridUser->SetCells(c, 0, Q(LangText(kUserTitles[c])));
  for (int c = 0; c < 5; ++c) GridError->SetCells(c, 0, Q(LangText(kErrorTitles[c])));
  for (int c = 0; c < 4; ++c) GridEdit->SetCells(c, 0, Q(LangText(kEditTitles[c])));
  // The hints of the picture buttons.
  static const Triple kPrintHint = {"Print the page's report", "Печать отчета страницы", "Друк звіту сторінки"};
  static const Triple kPrintMoreHint = {"Print the report's continuation sheet", "Печать продолжения отчета",
                                        "Друк продовження звіту"};
  static const Triple kChartHint = {"Chart of the page", "График страницы", "Графік сторінки"};
  static const Triple kExportHint = {"Export the page to a CSV file", "Экспорт страницы в файл CSV",
                                     "Експорт сторінки у файл CSV"};
  static const Triple kSheetPrintHint = {"Print the current-data report", "Печать протокола текущих значений",
                                         "Друк протоколу поточних значень"};
  static const Triple kApplyHint = {"Apply the period to every page", "Принять период для всех страниц",
                                    "Прийняти період для всіх сторінок"};
  static const Triple kActiveChartHint = {"Chart of the shown page", "График открытой страницы",
                                          "Графік відкритої сторінки"};
  SpeedButton1->setToolTip(Q(LangText(kSheetPrintHint)));
  for (QToolButton* b : {SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton6, SpeedButton7})
    b->setToolTip(Q(LangText(kPrintHint)));
  for (QToolButton* b : {SpeedButton8, SpeedButton9}) b->setToolTip(Q(LangText(kPrintMoreHint)));
  for (QToolButton* b : {SpeedButton10, SpeedButton11, SpeedButton13, SpeedButton14})
    b->setToolTip(Q(LangText(kChartHint)));
  for (QPushButton* b : {Button2, Button3, Button4, Button5, Button6, Button7}) b->setToolTip(Q(LangText(kExportHint)));
  SpeedButton12->setToolTip(Q(LangText(kApplyHint)));
  SpeedButton15->setToolTip(Q(LangText(kActiveChartHint)));
}

// Each record's time read once, in one pass over the table's blocks, as the
// reports read them: a month's search on a ten-year table costs a few
// instructions for each record of the years around it.
void TFViewBaza0B01::FindPeriodRecords() {
  for (int p = 0; p < kPageCount; ++p) {
    PagePeriod& period = Periods[size_t(p)];
    // The times are kept with the period because ReadCounterRows needs them after the search: to
    // pass over records without a time and to find the one before the range.
    period.Times = basebrowse::ReadTableTimes(Table(TPage(p)), kTimeFields[p].offset);
    // The begin and end seconds must be set before this call; Found then stays as it is until the
    // next search, even if they change.
    period.Found = period.Times.Find(kTimeFields[p].length, period.BeginSeconds, period.EndSeconds);
  }
}

// The fills take their ranges from Periods, so FindPeriodRecords must have run for the wanted
// period first.
void TFViewBaza0B01::FillAllPages() {
  FillCurrentPage();
  FillHourPage();
  FillDayPage();
  FillMonthPage();
  FillUserPage();
  FillErrorPage();
  FillEditPage();
}

// ---------------------------------------------------------------------------
// Fills.

const uint8_t* TFViewBaza0B01::RecordAt(TVQCustomTable& table, int i, int count) {
  // The index is checked against the caller's count, taken once before its loop, so the table is
  // not asked for its size at each record.
  if (!table.GetActive() || i < 0 || i >= count) return nullptr;
  table.GoToRec(i);
  // The position is compared after the move, so that a move that did not succeed cannot pass off
  // another record's bytes as those of i.
  if (table.FieldsPtr.empty() || table.GetCurrentIndex() != i) return nullptr;  // torn or gone
  // The first field's pointer is used as the start of the whole record: callers add the record's
  // byte offsets to it.
  return table.FieldsPtr[0];
}

void TPageRowValues::Resize(int rows) {
  // A negative row count is treated as 0; cast directly to size_t it would become a huge size.
  const size_t n = size_t(std::max(rows, 0));
  for (auto& c : Columns) c.resize(n);
  Factor.resize(n);
  Status.resize(n);
  for (auto& d : Durations) d.resize(n);
  OperatorEdits.resize(n);
  AdminEdits.resize(n);
  Dates.resize(n);
  HasTemperature.resize(n);
  // -1 marks a row with no record set, such as the titles and totals, since 0 is a valid index.
  // Resizing keeps the entries already there, so a new fill calls Clear first.
  Records.resize(n, -1);
  Keys.resize(n);
}

void TFViewBaza0B01::FillCurrentPage() {
  TStringGrid* g = GridCurrent;
  g->BeginUpdate();
  const basebrowse::TRecordRange& r = Periods[pgCurrent].Found;
  const int count = Count(VQCurrent);
  // Room for the titles and at least one row, sized for the full range. Records passed over leave
  // some of it unused: 5 in the range with 2 not held ask for 6 rows here and end with 4 after the
  // second call.
  Rows(g, std::max(2, r.Count() + 1));
  // Without this an empty period would still show the first row of the fill before.
  g->ClearRow(1);
  int row = 1;
  for (int i = r.First; i <= r.Last; ++i) {
    if (!r.Holds(i)) continue;  // no device wrote it, or of another period
    const uint8_t* rec = Record(VQCurrent, i, count);
    // A record that cannot be read ends the list; the rows already written stay.
    if (!rec) break;
    const uint32_t pc = U32(rec);
    SDeviceDateTime dt{};
    DateTimeQZ1.SecToDateTime(&pc, &dt);
    g->SetCells(0, row++, Q(DateTimeQZ1.DateTimeToText(dt)));
  }
  Rows(g, std::max(2, row));
  g->EndUpdate();
  components::FitColumnsToText(*g);
}

// The hour, day and month pages: readings with their increments against the
// record before, averages and a totals row. The rows' texts are made when a
// row is first read.
void TFViewBaza0B01::FillCounterPage(TPage page, TStringGrid* g, bool hourly) {
  TVQCustomTable& table = Table(page);
  g->BeginUpdate();
  // Shared because the grid's text function below keeps using the rows after this method has
  // returned. They are const, so the texts always match the values and totals taken from them
  // here.
  auto rows = std::make_shared<const std::vector<TCounterRow>>(
      ReadCounterRows(table, Periods[size_t(page)].Found, hourly, Periods[size_t(page)].Times));
  const int count = int(rows->size());
  // Titles, totals and at least one row, blank if there are no records. The count is exact, as the
  // records have been read by now, so no trimming follows.
  Rows(g, std::max(3, count + 2));
  TPageRowValues& values = RowValues[size_t(page)];
  values.Clear();  // no value of an earlier fill stays
  values.Resize(g->RowCount());
  // Blanks the totals and the first record row, which nothing below writes when the period has no
  // rows.
  g->ClearRow(1);
  g->ClearRow(2);
  KeepCounterValues(*rows, hourly, Periods[size_t(page)].Found, values);
  // The function is given the grid's row number, so 2 is taken off: with 24 records, grid rows 2
  // to 25 map to entries 0 to 23.
  g->SetRowTexts(2, count, [rows, hourly](int row, QString* cells, int columns) {
    CounterRowTexts((*rows)[size_t(row - 2)], hourly, cells, columns);
  });
  if (count > 0) FillCounterTotals(g, *rows, hourly);
  g->EndUpdate();
  components::FitColumnsToText(*g);
}

// The flag picks the record layout and the columns after the eighth; it must fit the table behind
// the page.
void TFViewBaza0B01::FillHourPage() { FillCounterPage(pgHour, GridHour, true); }
void TFViewBaza0B01::FillDayPage() { FillCounterPage(pgDay, GridDay, false); }
// The month table has the day layout, so its records are read and shown in the same way as those
// of the day page.
void TFViewBaza0B01::FillMonthPage() { FillCounterPage(pgMonth, GridMonth, false); }

void TFViewBaza0B01::FillUserPage() {
  TStringGrid* g = GridUser;
  g->BeginUpdate();
  const basebrowse::TRecordRange& r = Periods[pgUser].Found;
  const int count = Count(VQUser);
  Rows(g, std::max(3, r.Count() + 2));
  TPageRowValues& values = RowValues[pgUser];
  values.Clear();
  values.Resize(g->RowCount());
  g->ClearRow(1);
  g->ClearRow(2);
  // A closed or empty table leaves the totals row blank. A table with records goes on to write it,
  // even when none of them falls in the period.
  if (count == 0) {
    g->EndUpdate();
    components::FitColumnsToText(*g);
    return;
  }
  int64_t volumes[5] = {0, 0, 0, 0, 0};
  uint64_t times[4] = {0, 0, 0, 0};
  // Moves on only after a record is written, so records passed over leave no gap in the grid.
  int row = 2;
  for (int i = r.First; i <= r.Last; ++i) {
    if (!r.Holds(i)) continue;  // no device wrote it, or of another period
    const uint8_t* rec = Record(VQUser, i, count);
    if (!rec) break;
    g->SetCells(0, row, Q(DateTimeText(U32(rec + dayerr::Date))));
    values.Dates[size_t(row)] = U32(rec + dayerr::Date);
    values.Keys[size_t(row)] = r.KeyOf(i);
    for (int c = 0; c < 5; ++c) {
      // Volumes are read as signed tenths: -15 stands for -1.5 and lowers the total.
      const int32_t v = int32_t(U32(rec + dayerr::Volumes + 4 * size_t(c)));
      g->SetCells(1 + c, row, Q(TenthsDigitText(v)));
      volumes[c] += v;
      values.Columns[size_t(c)][size_t(row)] = v;
    }
    for (int c = 0; c < 4; ++c) {
      const uint32_t s = U32(rec + dayerr::Times + 4 * size_t(c));
      g->SetCells(6 + c, row, Q(ViewHMS(s)));
      times[c] += s;
      // Columns 0 to 4 hold the volumes, so the four times, in seconds, go to 5 to 8.
      values.Columns[size_t(5 + c)][size_t(row)] = int32_t(s);
    }
    ++row;
  }
  Rows(g, std::max(3, row));
  // Cuts the kept values to the trimmed grid, so that both have the same number of rows.
  values.Resize(g->RowCount());
  g->SetCells(0, 1, Q(LangText(kSumma)));
  for (int c = 0; c < 5; ++c) g->SetCells(1 + c, 1, Q(TenthsDigitText(volumes[c])));
  for (int c = 0; c < 4; ++c) g->SetCells(6 + c, 1, Q(ViewHMS(times[c])));
  g->EndUpdate();
  components::FitColumnsToText(*g);
}

void TFViewBaza0B01::FillErrorPage() {
  TStringGrid* g = GridError;
  g->BeginUpdate();
  const basebrowse::TRecordRange& r = Periods[pgError].Found;
  const int count = Count(VQError);
  Rows(g, std::max(2, r.Count() + 1));
  TPageRowValues& values = RowValues[pgError];
  values.Clear();
  values.Resize(g->RowCount());
  g->ClearRow(1);
  // This log has no totals row, so its records start right below the titles.
  int row = 1;
  for (int i = r.First; i <= r.Last; ++i) {
    if (!r.Holds(i)) continue;  // no device wrote it, or of another period
    const uint8_t* rec = Record(VQError, i, count);
    if (!rec) break;
    const uint8_t code = rec[journal::ErrorCode];
    // One word with two uses: PwTwText takes it as the working value for the message, and the last
    // column shows it as a duration for codes 100 to 151.
    const uint32_t time = U32(rec + journal::ErrorTime);
    g->SetCells(0, row, Q(DateTimeText(U32(rec + journal::Date))));
    g->SetCells(1, row, Q(CommentErrorLog(code) + PwTwText(code, time)));
    g->SetCells(2, row, Q(DataErrorLog(code, U32(rec + journal::Data))));
    // Printed as a plain signed whole number, not in tenths as the volumes of the user page are.
    g->SetCells(3, row, Q(std::to_string(int32_t(U32(rec + journal::ErrorVw)))));
    // Only the ends of conditions carry how long they lasted.
    g->SetCells(4, row, code >= 100 && code <= 151 ? Q(ViewHMS(time)) : QString());
    values.Keys[size_t(row)] = r.KeyOf(i);
    ++row;
  }
  Rows(g, std::max(2, row));
  values.Resize(g->RowCount());
  g->EndUpdate();
  components::FitColumnsToText(*g);
}

void TFViewBaza0B01::FillEditPage() {
  TStringGrid* g = GridEdit;
  g->BeginUpdate();
  const basebrowse::TRecordRange& r = Periods[pgEdit].Found;
  const int count = Count(VQEdit);
  Rows(g, std::max(2, r.Count() + 1));
  TPageRowValues& values = RowValues[pgEdit];
  values.Clear();
  values.Resize(g->RowCount());
  g->ClearRow(1);
  int row = 1;
  for (int i = r.First; i <= r.Last; ++i) {
    if (!r.Holds(i)) continue;  // no device wrote it, or of another period
    const uint8_t* rec = Record(VQEdit, i, count);
    if (!rec) break;
    // The code chooses the message and also how both values are written, so the new and the old
    // value are shown in the same form.
    const uint8_t code = rec[journal::EditCode];
    g->SetCells(0, row, Q(DateTimeText(U32(rec + journal::Date))));
    g->SetCells(1, row, Q(CommentEditLog(code)));
    g->SetCells(2, row, Q(DataEditLog(code, U32(rec + journal::Data))));
    g->SetCells(3, row, Q(DataEditLog(code, U32(rec + journal::EditOld))));
    values.Keys[size_t(row)] = r.KeyOf(i);
    ++row;
  }
  // Trims the rows that passed-over records left unused, but keeps one blank row under the titles
  // when nothing was written.
  Rows(g, std::max(2, row));
  values.Resize(g->RowCount());
  g->EndUpdate();
  components::FitColumnsToText(*g);
}
