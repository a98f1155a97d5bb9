// The daily report: one row per contract day of the period on landscape
// pages (a day a clock set back made the corrector close twice, a row per
// closing), the day's counter increments, pressure and temperature, alarm
// durations and edit counts, then the readings at the page's start and end,
// its totals and averages (the page's, named so, when the report has more
// pages; the period's on its last page) and the alarm volumes.
#include <algorithm>

#include "basebrowse/ArchiveValueTexts.h"
#include "basebrowse/WidestCells.h"
#include "sheetout/ReportTexts.h"
#include "sheetout/ReportTitles.h"
#include "sheetout/TFPrintBaza0B01.h"

namespace sheetout {

namespace {

using Triple = const char* const[3];
using basebrowse::TenthsText;
using basebrowse::ReadU32;
namespace day = basebrowse::dayrow;
namespace dayerr = basebrowse::dayerrrow;
using txt::kNA;

const Triple kMonthTitle = {"Report for contract month", "Отчет за контрактний месяц",
                            "Звіт за контрактний місяць"};
const Triple kDaysTitle = {"Report ", "Отчет за декаду", " Звiт за декаду"};
// Columns 9 to 14: the day's alarm durations and edit counts.
const Triple kHead1[6] = {{"Error ", "Авария ", "Аварія "}, {"Error ", "Авария ", "Аварія "},
                          {"Error", "Авария", "Аварія"},    {" ", " ", " "},
                          {"Count edit", "Кол. ред.", "Кіл. ред."}, {"Кол. ред.", "Кол. ред.", "Кіл. ред."}};
const Triple kHead2[6] = {{"Pmin,Pmax", "Pmin,Pmax", "Pmin,Pmax"}, {"Tmin,Tmax", "Tmin,Tmax", "Tmin,Tmax"},
                          {"Qw>Qmax", "Qw>Qmax", "Qw>Qmax"},       {"Qw<Qmin", "Qw<Qmin", "Qw<Qmin"},
                          {"Operator", "Оператор", "Оператор"},    {"Admin", "Админ.", "Адмін."}};
const Triple kQAboveQmax = {" [Q > Qmax] ", " [Q > Qmax] ", " [Q > Qmax] "};

enum { VolQmax, VolPmax, VolTmin, VolTmax, VolPmin, TimeTmax, TimeTmin, TimePmax, TimePmin };

}  // namespace

void TFPrintBaza0B01::SetupDayLayout() {
  const TReportTitles t(*this);
  printsvc::TVQPrS& l = VQPrSDay;
  l.PageHeader1 = {" ", " ", " ", t.VersionLine()};
  const std::string title = Text(Selection.PrintType == 0 ? kMonthTitle : kDaysTitle);
  l.PageHeader2 = {title, " "};
  const std::string corrector = t.CorrectorText();
  l.PrintersTitle = title + " " + corrector;
  l.Title1 = {t.FirmLine(), t.AddressLine(), t.MeterPulseLine() + ", " + t.QminText() + ", " + t.QmaxText(),
              corrector + t.PressureSensorText() + t.DnText() + "  " + t.ContractHourText() + ", " +
                  t.MethodText(),
              t.LimitsLine()};
  l.Title2 = {t.CompositionHeading() + t.DensityLabel() + t.DensityPart() + t.DensityUnit(),
              t.NitrogenLabel() + t.NitrogenPart() + "  " + t.CarbonDioxideLabel() + t.CarbonDioxidePart(),
              " "};
  SetCounterHeads(kHead1, kHead2, 6);
  l.WidestCells = WidestCounterCells(basebrowse::DayPeriodText(basebrowse::WidestMoment()));
  for (int d = 0; d < 4; ++d) l.WidestCells.push_back({ViewHMS(UINT32_MAX), kNA});  // durations
  for (int e = 0; e < 2; ++e) l.WidestCells.push_back({"-128", kNA});             // edit counts
}

void TFPrintBaza0B01::FillDayPage(size_t from, size_t to) {
  ResetPageSums();
  TReadings previous{};
  int64_t previousRow = -1;  // the record of the last record row
  bool endsEmpty = false;
  for (size_t i = from; i < to; ++i) {
    const TPlannedRow& row = PlannedRows[i];
    TReadings counters{};
    bool known = false;
    const uint8_t* rec = nullptr;
    if (row.IsRecord && TakeRecord(VQDay, row, counters, known, previous, RecordRowsOnPage == 0, previousRow))
      rec = Record(VQDay, row.Index);
    ++RowsOnPage;
    endsEmpty = rec == nullptr;
    if (!rec) {
      std::vector<std::string> cells(15, kNA);
      cells[0] = basebrowse::DayPeriodText(row.PeriodEnd);
      AddRow(cells);
      continue;
    }
    ++RecordRowsOnPage;
    const uint32_t date = ReadU32(rec + day::Date);
    const uint32_t pt = ReadU32(rec + day::PT);
    uint32_t durations[4];
    for (size_t d = 0; d < 4; ++d) durations[d] = ReadU32(rec + day::Durations + 4 * d);
    const int operatorEdits = int8_t(rec[day::Operator]), adminEdits = int8_t(rec[day::Admin]);
    std::vector<std::string> cells = {basebrowse::DayPeriodText(date)};
    // A first record with no predecessor in the table shows no increments
    // and adds none: its readings are where the period starts.
    const std::vector<std::string> counts =
        known ? CounterCells(Increments(counters, previous), true) : std::vector<std::string>(6, kNA);
    cells.insert(cells.end(), counts.begin(), counts.end());
    cells.push_back(PressureText(pt));
    cells.push_back(basebrowse::TemperatureText(pt));
    for (uint32_t d : durations) cells.push_back(ViewHMS(d));
    cells.push_back(std::to_string(operatorEdits));
    cells.push_back(std::to_string(adminEdits));
    AddRow(cells);
    if (known) AddPressureAndTemperature(pt);
    SumPerror += durations[0], SumTerror += durations[1], SumQerror += durations[2], SumQmin += durations[3];
    SumOperator += operatorEdits, SumAdmin += adminEdits;
    // The day's alarm volumes and times, from the DayErr record of its closing.
    if (const uint8_t* err = row.DayErrRecord >= 0 ? Record(VQUser, uint32_t(row.DayErrRecord)) : nullptr)
      for (size_t v = 0; v < 9; ++v) DayErrSums[v] += int32_t(ReadU32(err + dayerr::Volumes + 4 * v));
    previous = counters;
    previousRow = row.Index;
    EndReadings = counters;
  }
  const TDayTotals page = PageDayTotals();
  PeriodTotals.Add(page);
  if (from == to) {  // an empty period: the headers alone
    Layout->Summary1.clear();
    Layout->Summary2.clear();
    Layout->PageFooter1.clear();
  } else {
    // A report of more pages than one closes each with the page's own sum,
    // named as the page's, and its last page with the period's total too;
    // the footer's volumes and times are those of the totals row above it.
    const bool several = PageStarts.size() > 1, last = to == PlannedRows.size();
    DayReadingRows(page.Records > 0, endsEmpty);
    if (several) Layout->Summary1 = DayTotalsRow(txt::kSummPage, page);
    else Layout->Summary1.clear();
    if (last) Layout->Summary2 = DayTotalsRow(txt::kSummAll, PeriodTotals);
    else Layout->Summary2.clear();
    DayFooter(last ? PeriodTotals : page);
  }
  FinishPage(true);
}

void TDayTotals::Add(const TDayTotals& t) {
  Records += t.Records, Averaged += t.Averaged, WithTemperature += t.WithTemperature;
  Vk += t.Vk, Vw += t.Vw, Vc += t.Vc, Aw += t.Aw, Ac += t.Ac;
  Pressure += t.Pressure, Temperature += t.Temperature;
  for (size_t d = 0; d < Durations.size(); ++d) Durations[d] += t.Durations[d];
  Operator += t.Operator, Admin += t.Admin;
  for (size_t v = 0; v < DayErr.size(); ++v) DayErr[v] += t.DayErr[v];
}

TDayTotals TFPrintBaza0B01::PageDayTotals() const {
  TDayTotals t;
  t.Records = RecordRowsOnPage, t.Averaged = AverageCount, t.WithTemperature = TemperatureCount;
  t.Vk = SumVk, t.Vw = SumVw, t.Vc = SumVc, t.Aw = SumAw, t.Ac = SumAc;
  t.Pressure = SumPressure, t.Temperature = SumTemperature;
  t.Durations = {SumPerror, SumTerror, SumQerror, SumQmin};
  t.Operator = SumOperator, t.Admin = SumAdmin;
  t.DayErr = DayErrSums;
  return t;
}

// The readings rows of a page: "---" on a page without records. Column 3
// shows Vw without alarms when the page ends with days that have no record.
void TFPrintBaza0B01::DayReadingRows(bool records, bool readingsCell3) {
  auto reading = [&](const Triple& title, const TReadings& r) {
    std::vector<std::string> cells(15, kNA);
    if (records) {
      cells = ReadingCells(r);
      if (!readingsCell3) cells[2].clear();
      cells.insert(cells.begin(), "");
    }
    cells[0] = Text(title);
    AddRow(cells);
  };
  reading(txt::kViewOnBegin, BeginReadings);
  reading(txt::kViewOnEnd, EndReadings);
}

// The sums and averages of the rows summed; durations and edits summed
// too. Only the label where no summed row had a predecessor (no increment,
// no average).
std::vector<std::string> TFPrintBaza0B01::DayTotalsRow(const Triple& label, const TDayTotals& t) const {
  if (t.Records == 0) {
    std::vector<std::string> s(15, kNA);
    s[0] = Text(label);
    return s;
  }
  std::vector<std::string> s = {Text(label)};
  if (t.Averaged == 0) return s;
  const std::vector<std::string> sums =
      CounterCells({int32_t(t.Vk), int32_t(t.Vw), int32_t(t.Vc), int32_t(t.Aw), int32_t(t.Ac)}, true);
  s.insert(s.end(), sums.begin(), sums.end());
  s.push_back(PressureText(uint32_t(t.Pressure / t.Averaged)));
  s.push_back(t.WithTemperature ? basebrowse::HundredthsText(t.Temperature / t.WithTemperature) : kNA);
  for (int64_t d : t.Durations) s.push_back(ViewHMS(uint32_t(d)));
  s.push_back(std::to_string(t.Operator));
  s.push_back(std::to_string(t.Admin));
  return s;
}

void TFPrintBaza0B01::DayFooter(const TDayTotals& t) {
  const std::string na = kNA;
  const bool values = t.Records > 0;
  const auto& e = t.DayErr;
  auto time = [&](int i) { return values ? ViewHMS(uint32_t(e[size_t(i)])) : na; };
  auto volume = [&](int i) { return values ? TenthsText(e[size_t(i)]) : na; };
  const std::string aw = Text(txt::kAw), m3 = Text(txt::kM3);
  Layout->PageFooter1 = {
      Text(txt::kVolumeOnQmin) + (values ? TenthsText(t.Vc + t.Ac) : na),
      Text(txt::kPBelowPmin) + time(TimePmin) + "  " + aw + volume(VolPmin) + m3 + Text(txt::kPAbovePmax) +
          time(TimePmax) + "  " + aw + volume(VolPmax) + m3 + "  " + Text(txt::kTBelowTmin) + time(TimeTmin) +
          "  " + aw + volume(VolTmin) + m3 + Text(txt::kTAboveTmax) + time(TimeTmax) + "  " + aw +
          volume(VolTmax) + m3 + "  " + Text(kQAboveQmax) + aw + volume(VolQmax) + m3};
}

}  // namespace sheetout
