// The five archive grids of the 07.01 viewer and their period: which records
// a fill shows, the counter cells with their increments, the totals row, the
// period fields and the period bar.
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <vector>

#include "arcpull/CounterCell0701.h"
#include "arcpull/GridCutText0701.h"
#include "arcpull/PeriodWalk0701.h"
#include "arcpull/TFViewBaza.h"
#include "arcpull/UnpackK470701.h"
#include "components/DateTimeQZ.h"
#include "components/GridColumns.h"
#include "components/VQStringGrid.h"
#include "platform/Convert.h"
#include "platform/FormatSettings.h"
#include "platform/MessageService.h"
#include "platform/WallClock.h"
#include "registry/Langvige.h"

using ArchiveTables0701::TTable0701;

namespace {

struct TColumnTotal {
  int Column;
  int Digits;
};

// How one archive tab shows its table.
struct TArchiveLayout {
  TTable0701 Table;
  int Kind;
  const char* GridName;
  int Columns;
  int FixedRows;               // 2 with a totals row
  std::vector<int> Widths;
  int InitialRows;             // the ring's size: rows at a showing
  int PeriodRows;              // rows of a period fill
  std::vector<int> Counters;   // counter cells, with their increments
  // A text that is no number adds 0 to a sum, but is left out of an average altogether.
  std::vector<TColumnTotal> Sums;
  std::vector<TColumnTotal> Averages;
  int TemperatureColumn = -1;  // averaged over the rows that carry one
};

// The rows stand in the order of the TViewArchive0701 values, because the value is the index. The
// table is static, so the reference stays valid and Fill can keep one to the widths.
const TArchiveLayout& LayoutOf(TViewArchive0701 a) {
  static const TArchiveLayout kLayouts[5] = {
      {TTable0701::Day, rkDay, "GridDay", 15, 2, {100, 100, 89, 80, 100, 66, 71, 70, 65, 74, 76, 98, 72, 100, 100},
       580, 580, {1}, {{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {13, 0}, {14, 0}}, {{7, 4}, {8, 2}}, 8},
      {TTable0701::Houre, rkHour, "GridHoure", 9, 2, {100, 135, 126, 130, 86, 84, 84, 66, 68},
       1080, 1080, {1, 2, 3}, {{4, 3}, {5, 3}}, {{6, 6}, {7, 4}, {8, 2}}, 8},
      {TTable0701::Event, rkEvent, "GridEvent", 6, 1, {100, 286, 100, 96, 80, 76}, 250, 500, {}, {}, {}},
      {TTable0701::Edit, rkEdit, "GridEdit", 4, 1, {100, 385, 100, 100}, 250, 500, {}, {}, {}},
      {TTable0701::User, rkUser, "GridUser", 5, 1, {100, 100, 100, 100, 100}, 250, 500, {}, {}, {}},
  };
  return kLayouts[static_cast<int>(a)];
}

constexpr const char* kTotalsLabel = "Итого:";

// A cell text as the number it shows; nothing for a text that is no number.
std::optional<long double> CellNumber(const std::string& text) {
  try {
    return platform::StrToFloat(text);
  } catch (const platform::EConvertError&) {
    return std::nullopt;
  }
}

std::string Fixed(long double v, int digits) { return platform::FloatToStrFixed(v, 10, digits); }

}  // namespace

// Stores the tab's widgets in the slots that the other methods index by the same archive number.
// Archives have to be added in enum order behind the Current tab, because later code takes the tab
// index minus one as the archive. Day, index 0, gets TabSheet2, CutNote1, Panel1, MaskEdit1 and
// MaskEdit6.
void TFViewBaza::BuildArchiveTab(TViewArchive0701 archive) {
  const TArchiveLayout& l = LayoutOf(archive);
  const int index = static_cast<int>(archive);
  auto* tab = new QWidget(PageControl1);
  tab->setObjectName(QString("TabSheet%1").arg(index + 2));
  auto* layout = new QVBoxLayout(tab);
  CutNotes[index] = new QLabel(tab);
  CutNotes[index]->setObjectName(QString("CutNote%1").arg(index + 1));
  CutNotes[index]->setWordWrap(true);
  CutNotes[index]->setStyleSheet("color: maroon;");
  CutNotes[index]->hide();
  layout->addWidget(CutNotes[index]);
  TVQStringGrid* grid = new TVQStringGrid(tab);
  grid->setObjectName(l.GridName);
  grid->SetColCount(l.Columns);
  grid->SetRowCount(l.FixedRows + 1);
  grid->SetFixedRows(l.FixedRows);
  grid->SetFixedCols(1);
  for (int c = 0; c < l.Columns; ++c) grid->setColumnWidth(c, l.Widths[c]);
  layout->addWidget(grid, 1);
  Grids[index] = grid;

  auto* panel = new QWidget(tab);
  panel->setObjectName(QString("Panel%1").arg(index + 1));
  auto* row = new QHBoxLayout(panel);
  StartFields[index] = new QLineEdit(panel);
  StartFields[index]->setObjectName(QString("MaskEdit%1").arg(index + 1));
  EndFields[index] = new QLineEdit(panel);
  EndFields[index]->setObjectName(QString("MaskEdit%1").arg(index + 6));
  for (QLineEdit* field : {StartFields[index], EndFields[index]}) {
    row->addWidget(field);
    connect(field, &QLineEdit::returnPressed, this, [this, archive] { PeriodFieldEnter(archive); });
  }
  row->addStretch(1);
  layout->addWidget(panel);
  TabPanels[index] = panel;
  // Of the five tabs, only the Day fields move the period bar's pickers.
  if (archive == TViewArchive0701::Day) {
    connect(StartFields[0], &QLineEdit::textChanged, this, [this] { DayFieldChanged(false); });
    connect(EndFields[0], &QLineEdit::textChanged, this, [this] { DayFieldChanged(true); });
  }
  PageControl1->addTab(tab, QString());
}

TVQCustomTable* TFViewBaza::ArchiveTable(TViewArchive0701 archive) { return &tables_[LayoutOf(archive).Table]; }

// Joins the date, a separator and the contract hour; BoundSeconds reads the date from the first
// eight characters and the hour from offset 9. The year is one byte counted from 2000, so 2024 is
// stored as 24.
std::string TFViewBaza::BoundText(const QDate& date) const {
  TDateTimeQZ qz;
  SDeviceDateTime dt{static_cast<uint8_t>(date.day()), static_cast<uint8_t>(date.month()),
                     static_cast<uint8_t>(date.year() - 2000), 0, 0, 0};
  return qz.DateToText(dt) + platform::FormatSettings().DateSeparator + ContractHourText;
}

// An hour that does not convert leaves as an EConvertError, not as an empty optional, so callers
// dereference the result directly; ApplyPeriod catches the error.
std::optional<uint32_t> TFViewBaza::BoundSeconds(const std::string& text) {
  std::string padded = text;
  // Padding to 11 characters keeps the substr calls in range for short input: "01.03.24" gets
  // three blanks, and its hour is then two blanks. Longer text is cut.
  padded.resize(11, ' ');
  // The hour converts strictly: a blank hour is an error, not hour 0.
  const int hour = platform::StrToInt(padded.substr(9, 2));
  TDateTimeQZ qz;
  SDeviceDateTime dt{};
  qz.TextToDate(padded.substr(0, 8), &dt);
  dt.Hour = static_cast<uint8_t>(hour);
  uint32_t seconds = 0;
  qz.DateTimeToSec(&dt, &seconds);
  return seconds;
}

// The table is opened first, because Fill shows an inactive table as empty. The period runs from
// the first of last month to the first of this one: on 15 March 2024 it is 1 February to 1 March,
// and in January it starts in December of the year before.
void TFViewBaza::FillDefaultPeriod(TViewArchive0701 archive) {
  const TArchiveLayout& l = LayoutOf(archive);
  OpenTable(l.Table);
  TVQStringGrid* grid = Grids[static_cast<int>(archive)];
  const std::vector<std::string> titles = Unpacker->Titles(l.Kind);
  for (size_t c = 0; c < titles.size(); ++c) grid->SetCells(static_cast<int>(c), 0, QString::fromStdString(titles[c]));
  const QDate today = platform::Today();
  const QDate from = QDate(today.year(), today.month(), 1).addMonths(-1);
  const QDate to = from.addMonths(1);
  const std::string startText = BoundText(from);
  const std::string endText = BoundText(to);
  const int index = static_cast<int>(archive);
  StartFields[index]->setText(QString::fromStdString(startText));
  EndFields[index]->setText(QString::fromStdString(endText));
  Fill(archive, *BoundSeconds(startText), *BoundSeconds(endText), true);
}

// Clears the grid, picks the records of the period, writes a row for each while adding up, then
// writes the totals. The table's current record moves along the way. With initial set, only the
// newest InitialRows records are considered and the grid's cursor is left alone.
void TFViewBaza::Fill(TViewArchive0701 archive, uint32_t start, uint32_t end, bool initial) {
  const TArchiveLayout& l = LayoutOf(archive);
  TVQStringGrid* grid = Grids[static_cast<int>(archive)];
  TVQCustomTable& table = tables_[l.Table];
  // Whichever way the fill ends, the columns then show their widest text.
  struct TFitOnExit {
    TVQStringGrid* Grid;
    const std::vector<int>& Widths;
    ~TFitOnExit() { components::FitColumnsToText(*Grid, Widths); }
  } fit{grid, l.Widths};
  // Row 0 keeps its titles; the rows below, the totals row included, are emptied so that no text
  // of the last fill remains.
  for (int r = 1; r < grid->RowCount(); ++r)
    for (int c = 0; c < grid->ColCount(); ++c) grid->SetCells(c, r, QString());
  const bool totals = l.FixedRows == 2;
  if (totals) grid->SetCells(0, 1, kTotalsLabel);
  const int n = table.GetActive() ? table.GetRecordsCount() : 0;
  const int limit = initial ? l.InitialRows : l.PeriodRows;

  std::vector<long double> sums(l.Columns, 0.0L);
  std::vector<long double> averageSums(l.Columns, 0.0L);
  std::vector<int> averageRows(l.Columns, 0);
  // Counter texts of the record before the one in hand, by column.
  std::vector<std::string> before;
  // No record has -2 as its predecessor, so the first row never mistakes the empty before for its
  // own.
  int beforeIndex = -2;
  int shown = 0;
  // Every record of the period, wherever it stands in the table, as the
  // reports print them: records stored after the corrector's clock was reset
  // or set back stand anywhere. A showing looks at the newest ring's worth
  // of the table only. Of more records than the grid holds it shows the
  // latest (the newest readings, what an operator looks for first); its
  // note says how many of how many.
  const std::vector<int> held = table.GetActive() ? PeriodRecords0701(table, start, end) : std::vector<int>();
  // With 1000 records and a ring of 580, a showing starts at record 420; a table shorter than the
  // ring starts at 0.
  const int from = initial ? std::max(0, n - l.InitialRows) : 0;
  // The search needs held in ascending order of record number.
  auto first = std::lower_bound(held.begin(), held.end(), from);
  // Keeps the tail: 700 records against a limit of 580 skip the first 120.
  if (held.end() - first > limit) first = held.end() - limit;
  // The rows made at once: a grid grown a row at a time goes over every
  // cell it holds at each row.
  grid->SetRowCount(l.FixedRows + std::max<int>(1, static_cast<int>(held.end() - first)));
  for (auto at = first; at != held.end(); ++at) {
    const int i = *at;
    // An increment is taken against the record just before in the table, even when that one is
    // outside the period or cut off. It is read only if the last pass did not unpack it: for
    // records 10, 11 and 40 the loop reads 9, reuses 10 and reads 39. This must precede the move
    // to record i, which the next Unpack reads.
    if (!l.Counters.empty() && i > 0 && beforeIndex != i - 1) {
      table.GoToRecBytes(i - 1);
      before = Unpacker->Unpack(&table, l.Kind);
    }
    table.GoToRecBytes(i);
    const std::vector<std::string> texts = Unpacker->Unpack(&table, l.Kind);
    const bool hasTemperature = Unpacker->RowHasTemperature();
    const int row = l.FixedRows + shown;
    for (int c = 0; c < l.Columns && c < static_cast<int>(texts.size()); ++c)
      grid->SetCells(c, row, QString::fromStdString(texts[c]));
    // Replaces the plain counter text written above. Record 0 has no predecessor, so before is not
    // indexed there, where it is still empty.
    for (int c : l.Counters) {
      const TCounterCell0701 cell =
          CounterCell0701(texts[c], i > 0 ? std::optional<std::string>(before[c]) : std::nullopt);
      // The total adds what the cells show.
      if (cell.Increment) sums[c] += CellNumber(*cell.Increment).value_or(0.0L);
      grid->SetCells(c, row, QString::fromStdString(cell.Text));
    }
    for (const TColumnTotal& s : l.Sums) sums[s.Column] += CellNumber(texts[s.Column]).value_or(0.0L);
    for (const TColumnTotal& a : l.Averages) {
      // A row without a temperature would distort the mean: 10 and 20 plus one such row still
      // average 15.
      if (a.Column == l.TemperatureColumn && !hasTemperature) continue;
      if (const auto v = CellNumber(texts[a.Column])) {
        averageSums[a.Column] += *v;
        ++averageRows[a.Column];
      }
    }
    // The unpacked texts are kept, not the cells with increments, because the next increment is
    // worked out from the counter itself.
    before = texts;
    beforeIndex = i;
    ++shown;
  }
  // held.size() counts the whole period, so records left out by the ring as well as by the row
  // limit make the note appear.
  ShowCut(archive, shown, static_cast<int>(held.size()));
  if (!initial && shown > 0) grid->setCurrentCell(l.FixedRows, 0);
  if (!totals) return;
  for (int c : l.Counters) grid->SetCells(c, 1, QString::fromStdString(Fixed(sums[c], 1)));
  for (const TColumnTotal& s : l.Sums) grid->SetCells(s.Column, 1, QString::fromStdString(Fixed(sums[s.Column], s.Digits)));
  if (shown == 0) return;
  for (const TColumnTotal& a : l.Averages) {
    // A column with no usable row keeps a blank average, which also avoids dividing by zero.
    if (averageRows[a.Column] == 0) continue;
    grid->SetCells(a.Column, 1,
                   QString::fromStdString(Fixed(averageSums[a.Column] / averageRows[a.Column], a.Digits)));
  }
}

// Cuts is set before the early return, because ShowChart reads it for an uncut grid too. A fill
// that shows everything also takes down the note of an earlier one.
void TFViewBaza::ShowCut(TViewArchive0701 archive, int shown, int held) {
  Cuts[static_cast<size_t>(archive)] = {shown, held};
  QLabel* note = CutNotes[static_cast<int>(archive)];
  if (shown >= held) {
    note->clear();
    note->hide();
    return;
  }
  const int language = Langvige ? Langvige->GetLanguage() : 0;
  note->setText(QString::fromStdString(
      arcpull::GridCutText0701(shown, held, LayoutOf(archive).FixedRows == 2, language)));
  note->show();
}

// Both bounds are converted before any grid or field changes, so a text that does not convert
// leaves the screen as it was. The tab's own archive is filled first; the other four then get the
// same texts and seconds.
bool TFViewBaza::ApplyPeriod(TViewArchive0701 from) {
  const int index = static_cast<int>(from);
  const std::string startText = StartFields[index]->text().toStdString();
  const std::string endText = EndFields[index]->text().toStdString();
  uint32_t start = 0;
  uint32_t end = 0;
  try {
    start = *BoundSeconds(startText);
    end = *BoundSeconds(endText);
  } catch (const platform::EConvertError& e) {
    platform::ShowMessage(e.what());
    return false;
  }
  Fill(from, start, end, false);
  for (int i = 0; i < 5; ++i) {
    if (i == index) continue;
    StartFields[i]->setText(QString::fromStdString(startText));
    EndFields[i]->setText(QString::fromStdString(endText));
  }
  for (int i = 0; i < 5; ++i)
    if (i != index) Fill(static_cast<TViewArchive0701>(i), start, end, false);
  return true;
}

bool TFViewBaza::PeriodFieldEnter(TViewArchive0701 from) {
  if (!ApplyPeriod(from)) return false;
  // The pickers may have moved since the text was typed, as DateLeftClick moves them without
  // touching the fields; this brings them back to the applied period.
  if (from == TViewArchive0701::Day) {
    DayFieldChanged(false);
    DayFieldChanged(true);
  }
  return true;
}

// Runs on each change of a Day field, so unfinished text has to pass silently: an empty date or an
// hour that is not yet a number returns before the date is judged.
void TFViewBaza::DayFieldChanged(bool endField) {
  const std::string text = (endField ? EndFields[0] : StartFields[0])->text().toStdString();
  std::string padded = text;
  padded.resize(11, ' ');
  const std::string sep(1, platform::FormatSettings().DateSeparator);
  if (padded.substr(0, 8) == "  " + sep + "  " + sep + "  ") return;
  try {
    platform::StrToInt(padded.substr(9, 2));
  } catch (const platform::EConvertError&) {
    return;
  }
  TDateTimeQZ qz;
  SDeviceDateTime dt{};
  qz.TextToDate(padded.substr(0, 8), &dt);
  const QDate date(2000 + dt.Year, std::max<int>(1, dt.Month), dt.Day);
  if (!date.isValid()) {
    platform::ShowMessage("'" + padded.substr(0, 8) + "' is not a valid date");
    return;
  }
  QDateEdit* picker = static_cast<QDateEdit*>(endField ? DateTimePicker9 : DateTimePicker8);
  // Blocked signals keep this move from coming back through the picker's handler, which would
  // rewrite the field and mark the bar as pending.
  QSignalBlocker quiet(picker);
  picker->setDate(date);
}

// tab counts from the Day tab, so the Current tab arrives as -1 and the User tab as 4; both are
// turned away.
void TFViewBaza::PickerChanged(int tab, bool endField) {
  if (tab < 0 || tab > 3) return;
  const QDate date = endField ? EndPickers[tab] : StartPickers[tab];
  (endField ? EndFields[tab] : StartFields[tab])->setText(QString::fromStdString(BoundText(date)));
}

void TFViewBaza::SetBarPending(bool pending) {
  periodBarPending_ = pending;
  BitBtn1->setStyleSheet(pending ? "color: navy;" : "color: black;");
}

void TFViewBaza::DateTimePicker8Change() {
  StartPickers.fill(DateTimePicker8->date());
  SetBarPending(true);
  PickerChanged(PageControl1->currentIndex() - 1, false);
}

void TFViewBaza::DateTimePicker9Change() {
  EndPickers.fill(DateTimePicker9->date());
  SetBarPending(true);
  PickerChanged(PageControl1->currentIndex() - 1, true);
}

// Both texts are taken before any field is written, because writing a Day field moves a picker. On
// the Day, Houre, Event and Edit tabs ApplyPeriod then refills the five grids; on the Current and
// User tabs only fields change.
void TFViewBaza::BitBtn1Click() {
  SetBarPending(false);
  const QString startText = QString::fromStdString(BoundText(DateTimePicker8->date()));
  const QString endText = QString::fromStdString(BoundText(DateTimePicker9->date()));
  for (int i = 0; i < 4; ++i) {
    StartFields[i]->setText(startText);
    EndFields[i]->setText(endText);
  }
  const int tab = PageControl1->currentIndex();
  if (tab >= 1 && tab <= 4) ApplyPeriod(static_cast<TViewArchive0701>(tab - 1));
}

// Shifts by the span in days, not by a calendar month: 1 February to 1 March 2024 is 29 days and
// becomes 3 January to 1 February. With the pickers' signals blocked the fields keep their text;
// BitBtn1Click reads the pickers and applies the shift.
void TFViewBaza::DateLeftClick() {
  const qint64 span = DateTimePicker8->date().daysTo(DateTimePicker9->date());
  const QDate start = DateTimePicker8->date();
  QSignalBlocker quiet8(DateTimePicker8);
  QSignalBlocker quiet9(DateTimePicker9);
  DateTimePicker9->setDate(start);
  DateTimePicker8->setDate(start.addDays(-span));
  SetBarPending(true);
}

// The old end becomes the new start: 1 February to 1 March 2024 becomes 1 to 30 March.
void TFViewBaza::DateRightClick() {
  const qint64 span = DateTimePicker8->date().daysTo(DateTimePicker9->date());
  const QDate end = DateTimePicker9->date();
  QSignalBlocker quiet8(DateTimePicker8);
  QSignalBlocker quiet9(DateTimePicker9);
  DateTimePicker8->setDate(end);
  DateTimePicker9->setDate(end.addDays(span));
  SetBarPending(true);
}
