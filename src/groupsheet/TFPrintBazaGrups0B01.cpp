#include "groupsheet/TFPrintBazaGrups0B01.h"

#include <algorithm>

#include "basebrowse/ArchiveRecordFields.h"
#include "basebrowse/PeriodRecords.h"
#include "basebrowse/ReadingsBefore.h"
#include "basebrowse/ReportPeriod.h"
#include "devfeed/ArchiveTableStore0B01.h"
#include "platform/ByteOrder.h"
#include "platform/FormatSettings.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/WallClock.h"
#include "printsvc/ReportLayout.h"
#include "registry/LangText.h"
#include "registry/R80M_DataDevice.h"
#include "registry/R80M_DataModule.h"
#include "registry/TableFaultTexts.h"

namespace groupsheet {

namespace {

using printsvc::TFont;
using Table = ArchiveTables0B01::TTable0B01;
using Texts = const char* const[3];

constexpr uint32_t kDay = 86400;

Texts kCaption = {"Day ", "Суточный ", "Добові "};
Texts kDecade = {"Report ", "Отчет за декаду", " Звiт за декаду"};
Texts kConsolidated = {"ConsolidatedTable ", "Сводная таблица ", "Зведена таблица "};
Texts kGroup = {"Grup", "Группа", "Група"};
Texts kPage = {"Page ", "Лист ", "Лист "};
Texts kFrom = {" from ", " из ", " із "};
Texts kModuleFaults = {"These modules' rows could not be read; they show \"---\":",
                       "Строки этих модулей не прочитаны, в них \"---\":",
                       "Рядки цих модулів не прочитано, у них \"---\":"};
Texts kModule = {"module", "модуль", "модуль"};
Texts kDayDamaged = {"the Day table is damaged: ", "суточная таблица повреждена: ",
                     "добова таблиця пошкоджена: "};
// Followed by " (<why>): <file>".
Texts kDayUnopened = {"the Day table cannot be opened", "суточную таблицу не удалось открыть",
                      "добову таблицю не вдалося відкрити"};
Texts kDayLayout = {"the Day table holds records of another layout: ",
                    "в суточной таблице записи другого формата: ",
                    "у добовій таблиці записи іншого формату: "};
Texts kNoGroupFile = {"The group file was not found: ", "Не найден файл групп: ",
                      "Не знайдено файл груп: "};
Texts kGroupFileUnread = {"The group file cannot be read", "Файл групп не читается", "Файл груп не читається"};

// The two signature blanks of the footer.
std::string SignatureLine() {
  static Texts supplier = {"Postavka ", "Поставщик ", "Постачальник "};
  static Texts consumer = {"  Potreb ", "  Потребитель ", "  Споживач "};
  const int line = LangTextLanguage() == 0 ? 14 : 19;
  return LangText(supplier) + std::string(line, '_') + std::string(30, ' ') + LangText(consumer) +
         std::string(line, '_') + " ";
}

// Column heads: the two head rows and the width mask (a number of "0").
struct TColumn {
  const char* head1[3];
  const char* head2[3];
  int mask;
};
const TColumn kColumns[kGroupColumns] = {
    {{"Device", "Номер", "Номер"}, {"number", "прибора", "приладу"}, 15},
    {{"Vw,m3", "Vw,м3", "Vw,м3"}, {"count.", "счет. газа", "л. газу"}, 12},
    {{"Vw+V(Qmin)", "Vw+V(Qmin)", "Vw+V(Qmin)"}, {"m3 all", "м3 всего", "м3 всього"}, 13},
    {{"Vw+V(Qmin)", "Vw+V(Qmin)", "Vw+V(Qmin)"}, {"м3 no err.", "м3 без аварии", "м3 без аварій"}, 12},
    {{"Vc, m3", "Vc, м3", "Vc, м3"}, {"при ст.ус.", "при ст.ус.", "при ст.ус."}, 12},
    {{"Aw+V(Qmin)", "Aw+V(Qmin)", "Aw+V(Qmin)"}, {"m3 in error", "м3 аварийн.", "м3 аварійн."}, 11},
    {{"Aс, m3", "Aс, м3", "Aс, м3"}, {"in error", "при аварии", "при аварії"}, 10},
    {{"P, MPa", "P, МПа", "P, МПа"}, {"", "", ""}, 7},
    {{"T, `C", "T, `C", "T, `C"}, {"", "", ""}, 7},
    {{"Error ", "Авария ", "Аварія "}, {"Pmin,Pmax", "Pmin,Pmax", "Pmin,Pmax"}, 10},
    {{"Error ", "Авария ", "Аварія "}, {"Tmin,Tmax", "Tmin,Tmax", "Tmin,Tmax"}, 10},
    {{"Error", "Авария", "Аварія"}, {"Qw>Qmax", "Qw>Qmax", "Qw>Qmax"}, 10},
    {{" ", " ", " "}, {"Qw<Qmin", "Qw<Qmin", "Qw<Qmin"}, 9},
    {{"Count edit", "Кол. ред.", "Кіл. ред."}, {"Operator", "Оператор", "Оператор"}, 9},
    {{"Кол. ред.", "Кол. ред.", "Кіл. ред."}, {"Admin", "Админ.", "Адмін."}, 8},
};

// Day record fields, by byte offset.
namespace day {
constexpr size_t Number = 0, Date = 4, Counters = 8, PT = 28, Durations = 32, Operator = 48,
                 Admin = 49;
}

uint32_t U32(const uint8_t* r, size_t at) { return platform::LoadLe32(r + at); }
int32_t I32(const uint8_t* r, size_t at) { return int32_t(platform::LoadLe32(r + at)); }

}  // namespace

TFPrintBazaGrups0B01::TFPrintBazaGrups0B01() : QWidget(nullptr) {
  setObjectName("FPrintBazaGrups0B01");
  DateTimeQZ1.Century = 0;
  DateTimeQZ1.ShowCentury = false;
  DateTimeQZ1.ShowSecond = true;
  VQPrSDay = std::make_unique<printsvc::TVQPrS>();
  VQPrSDay->OnPrinterSetupChange = [this](printsvc::TVQPrintService*) { PrinterSetupChanged(); };
  SetUpLayout();
}

TFPrintBazaGrups0B01::~TFPrintBazaGrups0B01() { CloseModuleTables(); }

void TFPrintBazaGrups0B01::SetUpLayout() {
  printsvc::TVQPrS& r = *VQPrSDay;
  r.PrinterOrientation = printsvc::poLandscape;
  r.OffsetLeft = 20;
  r.OffsetTop = 10;
  r.OffsetRight = 10;
  r.OffsetBottom = 10;
  const TFont font{"Arial", 8, 0, printsvc::clBlack};
  r.FontPageHeader1 = r.FontTitle1 = r.FontTitle2 = r.FontPageFooter1 = r.FontPageFooter2 =
      r.FontMaska = font;
  r.FontPageHeader2 = TFont{"Arial", 9, printsvc::fsBold, printsvc::clBlack};
  r.AlignPageHeader1 = r.AlignPageHeader2 = printsvc::vqAlign_Center;
  r.AlignColumnHead1 = r.AlignColumnHead2 = printsvc::vqAlign_Center;
  r.AlignSummary2 = r.AlignPageFooter2 = printsvc::vqAlign_Right;
  r.SetPreviewerCaption("Предварительный просмотр");
  r.Maska.clear();
  for (const TColumn& c : kColumns) r.Maska.push_back(std::string(size_t(c.mask), '0'));
}

std::vector<TR80M_DataDevice*> TFPrintBazaGrups0B01::MemberDevices() const {
  std::vector<TR80M_DataDevice*> members;
  if (!GroupFile) return members;
  for (TR80M_DataDevice* d : Devices)
    if (d && GroupFile->ValueExists(GroupName, d->SerialText)) members.push_back(d);
  return members;
}

int TFPrintBazaGrups0B01::RowsOf(const TR80M_DataDevice& device) {
  return std::clamp<int>(device.AllModulesCounter, 0, registry::kModuleSlots);
}

// Pages close after the device that brings them above kRowsPerPage, and
// before a device whose rows would not fit; a page closes only when rows are
// left for another, so a last page never stands empty.
std::vector<std::vector<size_t>> TFPrintBazaGrups0B01::PagePlan() const {
  std::vector<std::vector<size_t>> pages(1);
  int rows = 0;
  for (size_t m = 0; m < Members.size(); ++m) {
    const int n = int(Members[m].Rows.size());
    if (rows > 0 && (rows > kRowsPerPage || rows + n > RowsThatFit)) {
      pages.emplace_back();
      rows = 0;
    }
    pages.back().push_back(m);
    rows += n;
  }
  return pages;
}

int TFPrintBazaGrups0B01::CountPages() const { return int(PagePlan().size()); }

void TFPrintBazaGrups0B01::FindPeriodBounds() {
  SDeviceDateTime start{uint8_t(Selection.StartDay), uint8_t(Selection.StartMonth),
                        uint8_t(Selection.StartYear), 0, 0, 0};
  SDeviceDateTime end{uint8_t(Selection.EndDay), uint8_t(Selection.EndMonth),
                      uint8_t(Selection.EndYear), 0, 0, 0};
  DateTimeQZ1.DateTimeToSec(&start, &PeriodStart);
  DateTimeQZ1.DateTimeToSec(&end, &PeriodEnd);
  PeriodStartText = DateTimeQZ1.DateTimeToText(start);
  PeriodEndText = DateTimeQZ1.DateTimeToText(end);
}

void TFPrintBazaGrups0B01::BuildReport() {
  const std::string groupPath = platform::JoinPath(FirstDevice->RootFolder, "ZazudID.ini");
  if (!platform::FileExists(groupPath)) {
    platform::MessageBox(LangText(kNoGroupFile) + groupPath, "groupsheet0B01", platform::mbOK,
                         platform::miWarning);
    return;
  }
  auto groupFile = std::make_unique<platform::TIniFile>(groupPath);
  // A group file that cannot be read is no group without members.
  if (const int error = groupFile->ReadError()) {
    platform::MessageBox(library::FileFaultText(kGroupFileUnread, groupPath, error, Language), "groupsheet0B01",
                         platform::mbOK, platform::miWarning);
    return;
  }
  GroupFile = std::move(groupFile);
  setWindowTitle(QString::fromUtf8(LangText(kCaption)));

  FindPeriodBounds();
  CreatedText = platform::DateTimeToStr(platform::Now());
  ReadRows();
  ReportModuleFaults();
  // Each report starts on the design's paper; the operator may choose other.
  VQPrSDay->PrinterOrientation = printsvc::poLandscape;
  LayOut();
}

void TFPrintBazaGrups0B01::ReadRows() {
  Members.clear();
  ModuleFaults.clear();
  for (TR80M_DataDevice* device : MemberDevices()) {
    TMemberRows& member = Members.emplace_back();
    member.SerialText = device->SerialText;
    for (int k = 0; k < RowsOf(*device); ++k) {
      const TR80M_DataModule* module = device->Modules[k];
      std::string why;
      if (module && OpenModuleTables(*module, &why)) {
        FindPeriod();
        member.Rows.push_back(ModuleRow(device->SerialText));
      } else {
        member.Rows.push_back(NoDataCells(device->SerialText));  // no Day table to sum
        if (!why.empty()) ModuleFaults.push_back({device->SerialText, k, why});
      }
      CloseModuleTables();
    }
  }
}

void TFPrintBazaGrups0B01::LayOut() {
  printsvc::TVQPrS& r = *VQPrSDay;
  r.Language = Language;
  r.SetPageCount(0);
  r.BeginDoc();
  r.NewPage();
  r.SetColCount(kGroupColumns);
  for (int c = 0; c < kGroupColumns; ++c) r.GetDetailColumn(c).clear();
  RowsOnPage = 0;
  PageNumber = 1;
  FillGroupSections();
  // The sections are the same on every page: they tell how wide the columns
  // are and how many rows fit.
  std::vector<std::string> serials;
  for (const TMemberRows& member : Members) serials.push_back(member.SerialText);
  r.WidestCells = GroupWidestCells(serials);
  r.InitReport();
  RowsThatFit = r.DetailRowsThatFit(false, false, 2, 1);
  const std::vector<std::vector<size_t>> plan = PagePlan();
  PageCount = int(plan.size());

  for (size_t p = 0; p < plan.size(); ++p) {
    if (p > 0) {
      FinishPage();
      ++PageNumber;
      r.NewPage();
      FillGroupSections();
      RowsOnPage = 0;
      for (int c = 0; c < kGroupColumns; ++c) r.GetDetailColumn(c).clear();
    }
    for (size_t m : plan[p])
      for (const std::vector<std::string>& row : Members[m].Rows) {
        ++RowsOnPage;
        AppendRow(row);
      }
  }
  FinishPage();
  r.EndDoc();
  r.SetPageCount(PageNumber);
  r.Preview();
  laidOutMm_ = r.Printer().PrintableMm();
}

void TFPrintBazaGrups0B01::PrinterSetupChanged() {
  printsvc::TVQPrS& r = *VQPrSDay;
  if (!GroupFile) return;  // no report was made
  const int chosen = r.Printer().Orientation();
  if (chosen == r.PrinterOrientation && r.Printer().PrintableMm() == laidOutMm_) return;
  r.PrinterOrientation = chosen;
  SetLangTextLanguage(Language);
  LayOut();
}

void TFPrintBazaGrups0B01::FinishPage() {
  printsvc::TVQPrS& r = *VQPrSDay;
  r.PageFooter1 = {"", LangText(kPage) + std::to_string(PageNumber) + LangText(kFrom) +
                           std::to_string(PageCount)};
  r.PageFooter2 = {SignatureLine()};
  r.DetailBegin = 0;
  r.DetailEnd = static_cast<int>(r.GetDetailColumn(0).size());
  r.InitReport();
  r.DrawPage();
}

void TFPrintBazaGrups0B01::FillGroupSections() {
  printsvc::TVQPrS& r = *VQPrSDay;
  r.PageHeader1 = {" ", " ", " ",
                   basebrowse::PeriodLineText(PeriodStartText, PeriodEndText, CreatedText, LangTextLanguage())};
  const std::string title = LangText(Selection.PrintType != 0 ? kDecade : kConsolidated);
  r.PageHeader2 = {title, " "};
  r.PrintersTitle = title + " ";
  r.Title1 = {LangText(kGroup) + std::string(" ") + GroupName};
  r.Title2 = {" ", " "};
  r.ColumnHead1.clear();
  r.ColumnHead2.clear();
  for (const TColumn& c : kColumns) {
    r.ColumnHead1.push_back(LangText(c.head1));
    r.ColumnHead2.push_back(LangText(c.head2));
  }
}

bool TFPrintBazaGrups0B01::OpenModuleTables(const TR80M_DataModule& module, std::string* why) {
  CloseModuleTables();
  // A key that cannot be known never turns into sums: the module is named.
  if (!module.KeyKnown()) {
    if (why) *why = module.KeyFaultText(Language);
    return false;
  }
  const char* name = ArchiveTables0B01::TableName(Table::Day);
  if (!ArchiveTables0B01::TableFilesPresent(module.ModuleFolder, name)) return false;
  const std::string description = TVQCustomTable::DescriptionPath(module.ModuleFolder, name);
  auto fail = [&](const Texts& text) {
    if (why) *why = LangText(text) + description;
    return false;
  };
  // A description that cannot be read (no permission, an I/O error) is no
  // damaged one: the open below says why.
  int error = 0;
  if (!TVQCustomTable::DescriptionReadable(module.ModuleFolder, name, &error) && error == 0)
    return fail(kDayDamaged);
  ArchiveTables0B01::PrepareTable(VQTableDay, module.SerialDevice);
  VQTableDay.ReadOnly = true;  // the report never writes; other readers may share the table
  VQTableDay.ShowOpenFaults = false;  // said with the others in one box
  VQTableDay.SetPath(module.ModuleFolder);
  VQTableDay.SetTableName(name);
  VQTableDay.SetActive(true);
  if (!VQTableDay.GetActive()) {
    // A missing data file beside a description is damage; anything else is
    // said with the file and why (a lock held elsewhere, the rights, the disk).
    const std::string data = TVQCustomTable::DataPath(module.ModuleFolder, name, ttVQBin);
    if (!platform::FileExists(data)) return fail(kDayDamaged);
    if (why)
      *why = LangText(kDayUnopened) + std::string(" (") + VQTableDay.LastOpenFaultReason(LangTextLanguage()) +
             "): " + VQTableDay.LastOpenFaultPath();
    return false;
  }
  if (size_t(VQTableDay.GetRecordSize()) != ArchiveTables0B01::RecordSize(Table::Day)) {
    VQTableDay.SetActive(false);  // another layout would be read at the wrong offsets
    return fail(kDayLayout);
  }
  tableOpen_ = true;
  return true;
}

void TFPrintBazaGrups0B01::ReportModuleFaults() {
  if (ModuleFaults.empty()) return;
  std::string text = LangText(kModuleFaults);
  for (const TModuleFault& f : ModuleFaults)
    text += "\n" + f.SerialText + ", " + LangText(kModule) + " " + std::to_string(f.Module + 1) + ": " + f.Why;
  platform::MessageBox(text, "groupsheet0B01", platform::mbOK, platform::miWarning);
}

void TFPrintBazaGrups0B01::CloseModuleTables() {
  if (VQTableDay.GetActive()) VQTableDay.SetActive(false);
  tableOpen_ = false;
}

void TFPrintBazaGrups0B01::FindPeriod() {
  // A day record closes its contract day: the records dated from the day
  // after the start date up to the end date, whatever the contract hour
  // (keys, the date less a day, from the start date's midnight to the end
  // date's), the days the daily report of the dates prints. The report of
  // the dates after these begins where this one ends: adjacent reports
  // add up. A record dated after the end date belongs to a later period, and
  // so does what a clock reset logs after it.
  DayTimes = tableOpen_ ? basebrowse::ReadTableTimes(VQTableDay, day::Date) : basebrowse::TRecordTimes();
  Found = DayTimes.Find(kDay, PeriodStart, PeriodEnd);
  FirstRecord = Found.First;
  LastRecord = Found.Last;
}

std::vector<std::string> TFPrintBazaGrups0B01::ModuleRow(const std::string& serialText) {
  TGroupDaySums sums;
  const int count = DayTimes.Count();
  basebrowse::TCounterReadings previous{};
  auto record = [this](int i) -> const uint8_t* {
    VQTableDay.GoToRecBytes(i);
    if (VQTableDay.FieldsPtr.empty() || VQTableDay.GetCurrentIndex() != i) return nullptr;
    return VQTableDay.FieldsPtr[0];
  };
  bool first = true;
  for (int i = FirstRecord; i <= LastRecord && i < count; ++i) {
    // A record no device wrote is no day of the period; the next day's
    // increments are taken against the last record with a time before it.
    if (DayTimes(i) == 0) continue;
    const uint8_t* rec = record(i);
    if (!rec) break;
    // A record of another period (dated ahead or set back, or a reset
    // logged after a record of another period) is passed over: it adds to
    // no sum, and the next day's increments are taken against it.
    if (!Found.Holds(i)) {
      previous = basebrowse::ReadCounterReadings(rec);
      continue;
    }
    // The period's first record: with no record before it that has a time
    // (only zeros a power loss left, or older records gone) it only
    // supplies the counters for the next.
    bool noPredecessor = false;
    if (first) {
      first = false;
      const basebrowse::TReadingsBefore before = basebrowse::ReadingsBefore(
          DayTimes.Before(i), U32(rec, day::Number), record);
      noPredecessor = !before.Known;
      previous = before.Readings;
      if (!(rec = record(i))) break;
    }
    const basebrowse::TCounterReadings counters = basebrowse::ReadCounterReadings(rec);
    if (!noPredecessor)
      for (size_t c = 0; c < counters.size(); ++c)
        sums.Counters[c] += basebrowse::CounterIncrement(counters[c], previous[c]);
    previous = counters;
    for (int d = 0; d < 4; ++d) sums.Durations[d] += I32(rec, day::Durations + 4 * size_t(d));
    sums.OperatorEdits += int8_t(rec[day::Operator]);
    sums.AdminEdits += int8_t(rec[day::Admin]);
    if (!noPredecessor) {
      const uint32_t pt = U32(rec, day::PT);
      ++sums.Readings;
      sums.PressureSum += pt & 0x3FFFFu;
      if (pt >> 18) {
        ++sums.TemperatureReadings;
        sums.TemperatureSum += int64_t(pt >> 18) - 4315;
      }
    }
  }
  return GroupDayCells(serialText, sums);
}

void TFPrintBazaGrups0B01::AppendRow(const std::vector<std::string>& cells) {
  for (int c = 0; c < kGroupColumns; ++c) VQPrSDay->GetDetailColumn(c).push_back(cells[size_t(c)]);
}

}  // namespace groupsheet
