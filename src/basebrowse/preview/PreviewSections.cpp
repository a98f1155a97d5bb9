// The text sections every layout shares: the period line, the report title,
// the device and gas-composition blocks, the signature line and the page
// number; and the duration lines of the hourly and daily footers.
#include <algorithm>
#include <cmath>
#include <string>

#include "basebrowse/ArchiveValueTexts.h"
#include "basebrowse/ReportHeaderTexts.h"
#include "basebrowse/ReportPeriod.h"
#include "basebrowse/ReportTotalsTexts.h"
#include "basebrowse/preview/TFPreView0B01.h"
#include "components/StringGrid.h"
#include "platform/FormatSettings.h"
#include "platform/WallClock.h"
#include "registry/LangText.h"
#include "registry/R80M_DataModule.h"

namespace {

using Triple = const char* const[3];
using namespace basebrowse::headertext;

const Triple kTitles[9] = {
    {"", "", ""},
    {"Log`s contract day", "Отчет за контрактный день", "Звіт за контрактну добу"},
    {"Report for contract month", "Отчет за контрактний месяц", "Звіт за контрактний місяць"},
    {"Report for contract month (add)", "Отчет за контрактний месяц (продолжение)",
     "Звіт за контрактний місяць (продовження)"},
    {"Month arhive ", "Отчет месячных значений", "Звіт місячних значень"},
    {"Month arhive (add)", "Отчет месячных значений(продолжение)", "Звіт місячних значень (продовження)"},
    {"User arhive ", "Пользовательский архив ", " Архів для користувача "},
    {"Protocol error event`s", "Протокол аварийных ситуаций", "Протокол аварійних ситуацій"},
    {"Protocol interference in work corrector", "Протокол про вмешательство в работу корректора",
     "Протокол про втручання в роботу коректора"},
};




// The signature line: supplier and consumer, each with a line to sign on.
const std::string kSupplierTexts[3] = {
    "Postavka " + std::string(14, '_') + std::string(30, ' '),
    "Поставщик " + std::string(19, '_') + std::string(30, ' '),
    "Постачальник " + std::string(19, '_') + std::string(30, ' '),
};
const std::string kConsumerTexts[3] = {
    "  Potreb " + std::string(14, '_') + " ",
    "  Потребитель " + std::string(19, '_') + " ",
    "  Споживач " + std::string(19, '_') + " ",
};
const Triple kSupplier = {kSupplierTexts[0].c_str(), kSupplierTexts[1].c_str(), kSupplierTexts[2].c_str()};
const Triple kConsumer = {kConsumerTexts[0].c_str(), kConsumerTexts[1].c_str(), kConsumerTexts[2].c_str()};
const Triple kPage = {"Page ", "Лист ", "Лист "};

const Triple kDurations[4] = {
    {"time Pmin,Pmax,PS errors (P)", "время аварийной работы Pmin,Pmax,PS (P)",
     "час аварійної роботи Pmin,Pmax,PS (P)"},
    {"time Tmin,Tmax,TS errors (T)", "время аварийной работы Tmin,Tmax,TS (T)",
     "час аварійної роботи Tmin,Tmax,TS (T)"},
    {"time errors Q > Qmax с. (Q)", "время аварийной работы Q > Qmax сч. (Q)",
     "час аварійної роботи Q > Qmax л (Q)"},
    {"qv < qmin с.", "время работы при Q < Qmin сч. ", "час роботи Q < Qmin л "},
};
const Triple kOperatorEdits = {"User edits (O)", "Редакций в режиме 'Оператор' (O): ",
                               "Редакцій в режимі 'Оператор'(O): "};
const Triple kAdminEdits = {"Admin edits (A)", "Редакций в режиме 'Админ.' (A): ",
                            "Редакцій в режимі 'Адмін.' (A): "};

std::string L(const Triple& t) { return LangText(t); }

// Fixed notation with precision 10; a value that is no number (a block of
// garbage) prints as a dash rather than "nan".
std::string Fixed(float value, int decimals) {
  return std::isfinite(value) ? basebrowse::FixedText(value, 10, decimals) : std::string("-");
}

}  // namespace

void TFPreView0B01::FillSections() {
  printsvc::TVQPrS& l = *ActiveLayout;
  l.Summary1.clear();
  l.Summary2.clear();
  l.PageFooter2.clear();
  if (ReportType == rtCurrent) {
    l.PageHeader1 = {"Весия ПО", " "};
    l.PageHeader2.clear();
    l.Title1.clear();
    l.Title2.clear();
    l.PageFooter1.clear();
  } else {
    l.PageHeader1 = {PeriodLine(), " "};
    l.PageHeader2 = {L(kTitles[std::clamp(int(ReportType), 0, 8)]), " "};
    std::vector<std::string> device = DeviceBlock();
    if (ReportType == rtMonth1) device.resize(3);
    l.Title1 = device;
    l.Title2 = GasBlock(ReportType == rtError);
    l.PageFooter1 = {" ", SignatureLine()};
  }
  ColumnHeads();
}

// From the beginning of the first row's period to the close of the last
// row's, found from their records' keys: a row a reset clock logged is dated
// in 2000, and its date cell names no moment of the period it counts in.
std::string TFPreView0B01::PeriodLine() const {
  const int first = FirstDataRow(), last = RowCount() - 1;
  std::string begin = Cell(0, first), end = Cell(0, last);
  const int64_t firstKey = RowKeyAt(first), lastKey = RowKeyAt(last);
  if (firstKey != 0 && lastKey != 0) {
    using basebrowse::TPeriodKind;
    const TPeriodKind kind = ReportType == rtHour                          ? TPeriodKind::Hours
                             : ReportType == rtMonth || ReportType == rtMonth1 ? TPeriodKind::Months
                             : ReportType == rtError || ReportType == rtEdit   ? TPeriodKind::Moments
                                                                               : TPeriodKind::Days;
    const basebrowse::TReportPeriod period = basebrowse::ReportPeriodOfRows(kind, firstKey, lastKey);
    begin = basebrowse::PeriodMomentText(period.Begin, DateTimeQZ1);
    end = basebrowse::PeriodMomentText(period.End, DateTimeQZ1);
  }
  return basebrowse::PeriodLineText(begin, end, platform::DateTimeToStr(platform::Now()), LangTextLanguage());
}

std::vector<std::string> TFPreView0B01::DeviceBlock() const {
  const basebrowse::TCurrentDataFields cd = CurrentData();
  const uint32_t serial = ReportSerial();
  return {
      L(kFirm) + cd.FirmName(),
      L(kAddress) + cd.Address(),
      L(kGasMeter) + cd.GasMeter(),
      L(kCorrector) + std::to_string(serial) + L(kPressure) + std::to_string(cd.PressureSensor()) + " Pmax " +
          Fixed(cd.Pmax(ModuleNumber()), 1) + L(kMPa) + " DN " + std::to_string(cd.DN()),
      L(kContractHour) + std::to_string(cd.ContractHour()),
  };
}

std::vector<std::string> TFPreView0B01::GasBlock(bool valuesAlways) const {
  const basebrowse::TCurrentDataFields cd = CurrentData();
  auto line = [&](const std::string& head, const basebrowse::TCurrentDataFields::TCorrection& c, int decimals,
                  const std::string& unit) {
    std::string text = head + basebrowse::DateTimeText(c.Time);
    if (valuesAlways || c.Made())
      text += " = " + Fixed(c.New, decimals) + "(" + Fixed(c.Old, decimals) + ")" + unit;
    return text;
  };
  return {
      line(L(kGasCorrection) + L(kDensity), cd.Density(), 5, L(kDensityUnit)),
      line("Azot N2 (Xa): ", cd.Nitrogen(), 4, "%"),
      line(L(kCarbonDioxide), cd.CarbonDioxide(), 4, "%"),
      " ",
  };
}

std::string TFPreView0B01::SignatureLine() const { return L(kSupplier) + L(kConsumer); }

// The printed reports' names: a page of the hourly report is a contract
// day, and its sum is the day's.
std::string TFPreView0B01::TotalsLabel(bool period) const {
  using namespace basebrowse::totalstext;
  return L(period ? kSummAll : ReportType == rtHour ? kSummDay : kSummPage);
}

void TFPreView0B01::PageNumberFooter() {
  ActiveLayout->PageFooter2 = {" ", L(kPage) + std::to_string(PageNumber)};
}

std::vector<std::string> TFPreView0B01::DurationFooter(const int64_t durations[4], int64_t operatorEdits,
                                                       int64_t adminEdits) const {
  std::vector<std::string> lines;
  for (int k = 0; k < 4; ++k)
    lines.push_back(L(kDurations[k]) + basebrowse::ViewHMS(uint64_t(std::max<int64_t>(0, durations[k]))));
  lines.push_back(" ");
  lines.push_back(L(kOperatorEdits) + std::to_string(operatorEdits));
  lines.push_back(L(kAdminEdits) + std::to_string(adminEdits));
  return lines;
}

// The three layouts without totals close each page with its number only.
void TFPreView0B01::VQPrSErrorBeforSumm2(int) { PageNumberFooter(); }
void TFPreView0B01::VQPrSEditBeforSumm2(int) { PageNumberFooter(); }
void TFPreView0B01::VQPrSCurrentBeforSumm2(int) { PageNumberFooter(); }
