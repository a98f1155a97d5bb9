// The hourly report: one page per contract day, its hour rows, the counter
// readings at the start and the end of the page, the day's totals and
// averages (named as the day's: the report's period holds more days), and
// the day's alarm and edit summary from the day archives.
#include <algorithm>

#include "basebrowse/ArchiveRecordFields.h"
#include "basebrowse/ArchiveValueTexts.h"
#include "basebrowse/WidestCells.h"
#include "sheetout/ReportTexts.h"
#include "sheetout/ReportTitles.h"
#include "sheetout/TFPrintBaza0B01.h"

namespace sheetout {

namespace {

using Triple = const char* const[3];
using basebrowse::TenthsText;
using basebrowse::ReadU16;
using basebrowse::ReadU32;
using basebrowse::ReadF32;
namespace hour = basebrowse::hourrow;
namespace day = basebrowse::dayrow;
namespace dayerr = basebrowse::dayerrrow;

const Triple kTitle = {"Log`s contract day", "Отчет за контрактный день", "Звіт за контрактну добу"};

// Columns 9 and 10: the compressibility factor and the status letters.
const Triple kHead1[2] = {{"K", "K", "K"}, {"Status", "Статус", "Статус"}};
const Triple kHead2[2] = {{"    ", "сжим", "стиск"}, {"", "", ""}};

using txt::kNA;
using txt::kViewOnBegin;
using txt::kViewOnEnd;
using txt::kSummDay;
const Triple& kFA = txt::kVolumeOnQmin;
const Triple& kFC = txt::kPBelowPmin;
const Triple& kFD = txt::kPAbovePmax;
const Triple& kFE = txt::kAw;
const Triple& kFF = txt::kM3;
const Triple& kFH = txt::kTBelowTmin;
const Triple& kFI = txt::kTAboveTmax;
const Triple kFB = {"Emergencies", "Аварийные ситуации", "Аварійні ситуації"};
const Triple kFG = {"time Pmin,Pmax,PS errors (P)", "время аварийной работы Pmin,Pmax,PS (P)",
                    "час аварійної роботи Pmin,Pmax,PS (P)"};
const Triple kFJ = {"time Tmin,Tmax,TS errors (T)", "время аварийной работы Tmin,Tmax,TS (T)",
                    "час аварійної роботи Tmin,Tmax,TS (T)"};
const Triple kFK = {"time errors Q > Qmax с. (Q)", "время аварийной работы Q > Qmax сч. (Q)",
                    "час аварійної роботи Q > Qmax л (Q)"};
const Triple kFL = {"qv < qmin с.", "время работы при Q < Qmin сч. ", "час роботи Q < Qmin л "};
const Triple kFM = {" V(Qmin) = ", " V(Qmin) = ", " V(Qmin) = "};
const Triple kFN = {"User edits (O)", "Редакций в режиме 'Оператор' (O): ", "Редакцій в режимі 'Оператор'(O): "};
const Triple kFO = {"Admin edits (A)", "Редакций в режиме 'Админ.' (A): ", "Редакцій в режимі 'Адмін.' (A): "};
const Triple kFP = {"(K) - Error K, (H) - Error Hmax MJ/m3",
                    "(K) - авария К сжимаемости, (H) - авария диапазона Hmax МДж/м3",
                    "(K) - аварiя К стискання, (H) - аварiя дiапазона Hmax МДж/м3"};

// DayErrSums entries.
enum { VolQmax, VolPmax, VolTmin, VolTmax, VolPmin, TimeTmax, TimeTmin, TimePmax, TimePmin };

}  // namespace

void TFPrintBaza0B01::SetupHourLayout() {
  const TReportTitles t(*this);
  printsvc::TVQPrS& l = VQPrSHour;
  l.PageHeader1 = {t.VersionLine(), " "};
  l.PageHeader2 = {Text(kTitle)};
  l.PrintersTitle = std::string(Text(kTitle)) + " ";
  l.PageHeader2.push_back(" ");
  const std::string corrector = t.CorrectorText();
  l.PrintersTitle += corrector;
  l.Title1 = {t.FirmLine(),
              t.AddressLine(),
              t.MeterPulseLine(),
              t.QminText() + ", " + t.QmaxText(),
              corrector + t.PressureSensorText() + t.DnText() + ", " + t.MethodText(),
              t.LimitsLine(),
              t.ContractHourText()};
  l.Title2 = {t.CompositionHeading(), t.DensityLabel() + t.DensityPart() + t.DensityUnit(),
              t.NitrogenLabel() + t.NitrogenPart(), t.CarbonDioxideLabel() + t.CarbonDioxidePart(),
              " "};
  l.PageFooter2.clear();
  SetCounterHeads(kHead1, kHead2, 2);
  l.WidestCells = WidestCounterCells(basebrowse::HourPeriodText(basebrowse::WidestMoment()));
  // K: the corrector's methods work up to 12 MPa, where K reaches 120 to
  // 140, so it is declared at three whole digits (negative at two); a K the
  // period's records hold beyond that (a damaged record) is listed as it
  // prints. The page's mean lies within the rows' extremes.
  std::vector<std::string> factors = {basebrowse::FixedText(999.99999, 10, 5),
                                      basebrowse::FixedText(-99.99999, 10, 5), kNA};
  for (const TPlannedRow& row : PlannedRows)
    if (const uint8_t* rec = row.IsRecord ? Record(VQHour, row.Index) : nullptr)
      factors.push_back(basebrowse::FixedText(ReadF32(rec + hour::K), 10, 5));
  l.WidestCells.push_back(basebrowse::TextShapes(factors));
  l.WidestCells.push_back({basebrowse::StatusText(0xAAFF)});              // every status letter
}

void TFPrintBaza0B01::ResetPageSums() {
  BeginReadings = EndReadings = TReadings{};
  SumVk = SumVw = SumVc = SumAw = SumAc = 0;
  SumPressure = SumTemperature = 0;
  SumFactor = 0;
  AverageCount = TemperatureCount = RecordRowsOnPage = 0;
  SumPerror = SumTerror = SumQerror = SumQmin = SumOperator = SumAdmin = 0;
  DayErrSums.fill(0);
}

// The five increments of a record row against the readings before it.
TIncrements TFPrintBaza0B01::Increments(const TReadings& counters, const TReadings& previous) {
  TIncrements d{};
  for (size_t c = 0; c < d.size(); ++c) d[c] = basebrowse::CounterIncrement(counters[c], previous[c]);
  SumVk += d[0], SumVw += d[1], SumVc += d[2], SumAw += d[3], SumAc += d[4];
  return d;
}

// Counter cells 1 to 6 of a row of increments or sums: Vk, Vw, Vw without
// the alarm volume (never below 0 when `clampNoAlarm`), Vc, Aw, Ac.
std::vector<std::string> TFPrintBaza0B01::CounterCells(const TIncrements& v, bool clampNoAlarm) {
  const int32_t noAlarm = basebrowse::CounterIncrement(uint32_t(v[1]), uint32_t(v[3]));
  return {TenthsText(v[0]), TenthsText(v[1]), TenthsText(clampNoAlarm ? std::max<int32_t>(0, noAlarm) : noAlarm),
          TenthsText(v[2]), TenthsText(v[3]), TenthsText(v[4])};
}

// The same cells of a "view on begin" or "view on end" row: the counters as
// the unsigned readings they are. Vw less Aw is a counter difference like
// any other: of readings past 2^31 tenths it is still the reading of the
// volume without alarms.
std::vector<std::string> TFPrintBaza0B01::ReadingCells(const TReadings& r) {
  using basebrowse::CounterReadingText;
  return {CounterReadingText(r[0]), CounterReadingText(r[1]), CounterReadingText(r[1] - r[3]),
          CounterReadingText(r[2]), CounterReadingText(r[3]), CounterReadingText(r[4])};
}

void TFPrintBaza0B01::AddPressureAndTemperature(uint32_t pt) {
  ++AverageCount;
  SumPressure += basebrowse::PressureRaw(pt);
  if (basebrowse::HasTemperature(pt)) {
    SumTemperature += basebrowse::TemperatureHundredths(pt);
    ++TemperatureCount;
  }
}

// The rows of a contract day, or of the part of it a page holds. A day
// longer than the paper holds goes on over the next page: the pages before
// its last carry its rows alone, and the last one its readings, its totals
// and its footer, over all its rows.
void TFPrintBaza0B01::FillHourPage(size_t from, size_t to) {
  const bool continuesDay = from > 0 && from < to && !BeginsContractDay(from);
  const bool dayGoesOn = to < PlannedRows.size() && from < to && !BeginsContractDay(to);
  if (!continuesDay) {
    ResetPageSums();
    DayPrevious = TReadings{};
    DayPreviousRow = -1;
  }
  TReadings& previous = DayPrevious;
  int64_t& previousRow = DayPreviousRow;  // the record of the last record row
  for (size_t i = from; i < to; ++i) {
    const TPlannedRow& row = PlannedRows[i];
    TReadings counters{};
    bool known = false;
    const uint8_t* rec = nullptr;
    if (row.IsRecord && TakeRecord(VQHour, row, counters, known, previous, RecordRowsOnPage == 0, previousRow))
      rec = Record(VQHour, row.Index);
    ++RowsOnPage;
    if (!rec) {
      std::vector<std::string> cells(11, kNA);
      cells[0] = basebrowse::HourPeriodText(row.PeriodEnd);
      AddRow(cells);
      continue;
    }
    ++RecordRowsOnPage;
    const uint32_t pt = ReadU32(rec + hour::PT);
    const float k = ReadF32(rec + hour::K);
    std::vector<std::string> cells = {basebrowse::HourPeriodText(ReadU32(rec + hour::Date))};
    // A first record with no predecessor in the table shows no increments
    // and adds nothing: its readings are where the page starts.
    const std::vector<std::string> counts =
        known ? CounterCells(Increments(counters, previous), true) : std::vector<std::string>(6, kNA);
    cells.insert(cells.end(), counts.begin(), counts.end());
    cells.push_back(PressureText(pt));
    cells.push_back(basebrowse::TemperatureText(pt));
    cells.push_back(basebrowse::FixedText(k, 10, 5));
    cells.push_back(basebrowse::StatusText(ReadU16(rec + hour::Status)));
    AddRow(cells);
    if (known) {
      AddPressureAndTemperature(pt);
      SumFactor += k;
    }
    previous = counters;
    previousRow = row.Index;
    EndReadings = counters;
  }
  if (from == to || dayGoesOn) {  // no period at all, or a day the next page goes on with
    Layout->Summary2.clear();
    Layout->PageFooter1.clear();
  } else {
    // The footer is the day's that the page closes: the page holds the
    // row that closes it, or the rows after it belong to a later day (a
    // gap ended the day before its closing hour). A page the clock was
    // set back after, before its day closed, signs none: its day closes
    // on a later page, and its Day record signs that one.
    const bool signs = to == PlannedRows.size() || ClosesItsDay(to - 1) || DayCloseOf(to) > DayCloseOf(to - 1);
    LookUpDay(signs ? int64_t(to - 1) : -1);
    if (RecordRowsOnPage > 0)
      CompleteHourPage();
    else
      CompleteEmptyHourPage();
  }
  FinishPage(false);
}

// The Day and DayErr records that closed the day of planned row `row`
// (FindClosingRecords).
void TFPrintBaza0B01::LookUpDay(int64_t row) {
  DayFound = DayErrFound = false;
  DayErrSums.fill(0);
  if (row < 0) return;
  const TPlannedRow& r = PlannedRows[size_t(row)];
  if (const uint8_t* rec = r.DayRecord >= 0 ? Record(VQDay, uint32_t(r.DayRecord)) : nullptr) {
    DayFound = true;
    DayPerror = ReadU32(rec + day::Durations);
    DayTerror = ReadU32(rec + day::Durations + 4);
    DayQerror = ReadU32(rec + day::Durations + 8);
    DayQmin = ReadU32(rec + day::Durations + 12);
    DayOperator = int8_t(rec[day::Operator]);
    DayAdmin = int8_t(rec[day::Admin]);
  }
  if (const uint8_t* rec = r.DayErrRecord >= 0 ? Record(VQUser, uint32_t(r.DayErrRecord)) : nullptr) {
    DayErrFound = true;
    for (size_t v = 0; v < 9; ++v) DayErrSums[v] = int32_t(ReadU32(rec + dayerr::Volumes + 4 * v));
  }
}

void TFPrintBaza0B01::CompleteHourPage() {
  auto reading = [&](const Triple& title, const TReadings& r) {
    std::vector<std::string> cells = {Text(title)};
    const std::vector<std::string> counts = ReadingCells(r);
    cells.insert(cells.end(), counts.begin(), counts.end());
    AddRow(cells);
  };
  reading(kViewOnBegin, BeginReadings);
  reading(kViewOnEnd, EndReadings);
  std::vector<std::string>& s = Layout->Summary2;
  s = {Text(kSummDay), TenthsText(SumVk), TenthsText(SumVw), TenthsText(std::max<int64_t>(0, SumVw - SumAw)),
       TenthsText(SumVc), TenthsText(SumAw), TenthsText(SumAc)};
  // Averages over the rows summed; the temperature over the readings that carry one.
  s.push_back(AverageCount ? PressureText(uint32_t(SumPressure / AverageCount)) : kNA);
  s.push_back(TemperatureCount ? basebrowse::HundredthsText(SumTemperature / TemperatureCount) : kNA);
  s.push_back(AverageCount ? basebrowse::FixedText(SumFactor / AverageCount, 10, 5) : kNA);
  s.push_back("");
  VolumeQmin = SumVw - SumVk;
  HourFooter(true);
}

void TFPrintBaza0B01::CompleteEmptyHourPage() {
  for (const Triple* title : {&kViewOnBegin, &kViewOnEnd}) {
    std::vector<std::string> cells(11, kNA);
    cells[0] = Text(*title);
    AddRow(cells);
  }
  Layout->Summary2.assign(11, kNA);
  Layout->Summary2[0] = Text(kSummDay);
  HourFooter(false);
}

// The fourteen footer lines: the page's own values when it holds records,
// the day's alarm times and volumes and edit counts when its Day and DayErr
// records were found, "---" for whatever is missing.
void TFPrintBaza0B01::HourFooter(bool pageValues) {
  const std::string na = kNA;
  auto t = [&](int64_t v) { return pageValues ? TenthsText(v) : na; };
  auto dayTime = [&](uint32_t v) { return DayFound ? ViewHMS(v) : na; };
  auto dayCount = [&](int v) { return DayFound ? std::to_string(v) : na; };
  auto errTime = [&](int i) { return DayErrFound ? ViewHMS(uint32_t(DayErrSums[size_t(i)])) : na; };
  auto errVol = [&](int64_t v) { return DayErrFound ? TenthsText(v) : na; };
  const auto& e = DayErrSums;
  const std::string aw = Text(kFE), m3 = Text(kFF);
  Layout->PageFooter1 = {
      " ",
      Text(kFA) + t(SumVc + SumAc),
      " ",
      Text(kFB),
      Text(kFC) + errTime(TimePmin) + "  " + aw + errVol(e[VolPmin]) + m3 + Text(kFD) + errTime(TimePmax) +
          "  " + aw + errVol(e[VolPmax]) + m3,
      "-     " + std::string(Text(kFG)) + dayTime(DayPerror) + aw + errVol(e[VolPmax] + e[VolPmin]) + m3,
      Text(kFH) + errTime(TimeTmin) + "  " + aw + errVol(e[VolTmin]) + m3 + Text(kFI) + errTime(TimeTmax) +
          "  " + aw + errVol(e[VolTmax]) + m3,
      "-     " + std::string(Text(kFJ)) + dayTime(DayTerror) + aw + errVol(e[VolTmax] + e[VolTmin]) + m3,
      "-     " + std::string(Text(kFK)) + dayTime(DayQerror) + aw + errVol(e[VolQmax]) + m3,
      "-     " + std::string(Text(kFL)) + dayTime(DayQmin) + Text(kFM) + t(VolumeQmin) + m3,
      " ",
      Text(kFN) + dayCount(DayOperator),
      Text(kFO) + dayCount(DayAdmin),
      Text(kFP)};
}

}  // namespace sheetout
