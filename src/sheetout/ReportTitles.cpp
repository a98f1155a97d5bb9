/*
 * Builds header text by joining language-dependent labels with values decoded from the form's raw
 * current-data block. Nothing is cached: each call reads the form again, so the form must outlive
 * this object and have its block, module, language and periods set before a line is asked for.
 * Values sit at byte offsets read through U32At and F32At, and where a field exists per module the
 * offset is picked with Module(). The gas-composition texts first test the time of an edit entry,
 * which decides whether a correction is shown.
 */
#include "sheetout/ReportTitles.h"

#include <cstddef>

#include "basebrowse/ArchiveValueTexts.h"
#include "basebrowse/ReportHeaderTexts.h"
#include "basebrowse/ReportPeriod.h"
#include "link/k47/K47v4CurrentData.h"
#include "link/k47/K47v4Records.h"
#include "platform/FormatSettings.h"
#include "platform/WallClock.h"
#include "registry/R80M_DataModule.h"

namespace sheetout {

namespace {

using Triple = const char* const[3];
using namespace basebrowse::headertext;
namespace cd = k47v4::cd;
using basebrowse::FixedText;

// Entries are in the order of the form's Language: 0 English, 1 Russian, 2 Ukrainian. The blanks
// inside the texts are the separators, since the lines are joined without adding others.
const Triple kPulse = {" Value of pulse = ", " Цена импульса =  ", "  Ціна импульсу =  "};
const Triple kPulseUnit = {" m3/pulse", " м3/имп.", "  м3/имп."};
const Triple kQmin = {" Qmin ", " Qmin ", " Qmin "};
const Triple kQmax = {" Qmax ", " Qmax ", " Qmax "};
const Triple kM3 = {"m3", "м3", "м3"};
const Triple kPmaxSensor = {" Pmax ", " Pmax ", " Pmax "};
const Triple kDn = {" DN ", " DN ", " DN "};
const Triple kMethod = {" Method of calculation: ", " Метод расчета: ", " Метод розрахунку: "};
// The outer index is the method byte of the block, so the order of the rows must not change.
const Triple kMethods[3] = {{"  NX19 mod.  ", " NX19 мод.  ", " NX19 мод. "},
                            {"  GERG-91 mod.  ", " GERG-91 mod.  ", " GERG-91 mod. "},
                            {"  GA8-92DC  ", " GA8-92DC  ", " GA8-92DC "}};
const Triple kPmin = {" Pmin ", " Pmin ", " Pmin "};
const Triple kPmax = {" Pmax ", " Pmax ", " Pmax "};
const Triple kTmin = {" Tmin ", " Tmin ", " Tmin "};
const Triple kTmax = {" Tmax ", " Tmax ", " Tmax "};
const Triple kDegrees = {" 'C ", " 'C ", "  'C "};
const Triple kXa = {"Azot N2 (Xa): ", "Азот N2 (Xa): ", "Азот N2 (Xa): "};

// Each offset is the start of an edit entry and so also the offset of its time.
constexpr size_t kDensityEdit = offsetof(SCurrentData, EditDensity);
constexpr size_t kXaEdit = offsetof(SCurrentData, EditXa);
constexpr size_t kXyEdit = offsetof(SCurrentData, EditXy);
// An edit entry: its time, then the new and the old value.
constexpr size_t kEditNew = 4, kEditOld = 8;

// An all-zero word, as in a block without a Current record, and an all-ones word both mean that no
// correction was logged.
bool ValidTime(uint32_t t) { return t != 0 && t != 0xFFFFFFFFu; }

}  // namespace

// Index for the per-module offsets: any positive module number gives 1; zero, a negative number or
// no module gives 0.
int TReportTitles::Module() const {
  return form_.Module && form_.Module->ModuleNumber > 0 ? 1 : 0;
}

// Offsets count from the start of SCurrentData, because the form copies the block without the PC
// time that precedes it in the table row. The four bytes read must lie inside the block.
uint32_t TReportTitles::U32At(size_t offset) const { return basebrowse::ReadU32(form_.CurrentBlock.data() + offset); }
float TReportTitles::F32At(size_t offset) const { return basebrowse::ReadF32(form_.CurrentBlock.data() + offset); }

std::string TReportTitles::VersionLine() const {
  // Entry 1 serves every kind of report: ScanPeriod writes the start and end texts there only.
  const TTablePeriod& p = form_.TablePeriods[1];
  return basebrowse::PeriodLineText(p.StartText, p.EndText, platform::FormatDateTime("c", platform::Now()),
                                    form_.Language);
}

std::string TReportTitles::FirmLine() const {
  const char* block = reinterpret_cast<const char*>(form_.CurrentBlock.data());
  return Text(kFirm) + k47v4::FieldText(block + offsetof(SCurrentData, NameFirm), 85);
}

std::string TReportTitles::AddressLine() const {
  const char* block = reinterpret_cast<const char*>(form_.CurrentBlock.data());
  return Text(kAddress) + k47v4::FieldText(block + offsetof(SCurrentData, AddressFirm), 85);
}

std::string TReportTitles::MeterLine() const {
  const char* block = reinterpret_cast<const char*>(form_.CurrentBlock.data());
  return Text(kGasMeter) + k47v4::FieldText(block + offsetof(SCurrentData, NameFlowMeter), 50);
}

// A block of zeros (no Current record) has no pulse factor: its value is "---".
std::string TReportTitles::MeterPulseLine() const {
  const float factor = F32At(cd::ConversionFactor(Module()));
  // The factor is inverted to give the volume of one pulse: 10 pulses per m3 print as 0.100000.
  // The zero test keeps the division from giving infinity.
  const std::string value = factor != 0.0f ? FixedText(1.0 / double(factor), 10, 6) : "---";
  return MeterLine() + Text(kPulse) + value + Text(kPulseUnit);
}

std::string TReportTitles::QminText() const {
  // The block holds the flow in thousandths of the printed unit: 16000 prints as 16.00.
  return Text(kQmin) + FixedText(U32At(cd::Qmin(Module())) * 0.001, 8, 2) + Text(kM3);
}

std::string TReportTitles::QmaxText() const {
  return Text(kQmax) + FixedText(U32At(cd::Qmax(Module())) * 0.001, 8, 1) + Text(kM3);
}

std::string TReportTitles::CorrectorText() const {
  return Text(kCorrector) + std::to_string(form_.Module ? form_.Module->SerialDevice : 0);
}

std::string TReportTitles::PressureSensorText() const {
  // The empty result lets a caller append this part without asking about the module type itself.
  if (!form_.Module || form_.Module->ModuleType != 0) return "";
  return Text(kPressure) + std::to_string(U32At(offsetof(SCurrentData, SerialSensorPressure))) +
         Text(kPmaxSensor) + FixedText(F32At(cd::Pmax(Module())), 10, 1) + Text(kMPa);
}

std::string TReportTitles::DnText() const {
  return Text(kDn) + std::to_string(basebrowse::ReadU16(form_.CurrentBlock.data() + offsetof(SCurrentData, DN)));
}

std::string TReportTitles::ContractHourText() const {
  // The byte is promoted to an integer, so hour 9 prints as the digit 9 and not as a control
  // character.
  return Text(kContractHour) + std::to_string(form_.CurrentBlock[cd::ContractHour]);
}

std::string TReportTitles::MethodText() const {
  const uint8_t method = form_.CurrentBlock[cd::CalculationMethod(Module())];
  // The byte is unsigned, so the upper bound alone keeps the index inside kMethods; 3 or more
  // prints question marks.
  return Text(kMethod) + std::string(method <= 2 ? Text(kMethods[method]) : "????????????");
}

std::string TReportTitles::LimitsLine() const {
  const int m = Module();
  // Temperature limits are stored in kelvin and printed in Celsius: 250.15 becomes -23.0.
  // Pressures are printed as stored.
  return Text(kPmin) + FixedText(F32At(cd::Pmin(m)), 8, 2) + Text(kMPa) + ", " + Text(kPmax) +
         FixedText(F32At(cd::Pmax(m)), 8, 1) + Text(kMPa) + ", " + Text(kTmin) +
         FixedText(F32At(cd::Tmin(m)) - 273.15, 8, 1) + Text(kDegrees) + ", " + Text(kTmax) +
         FixedText(F32At(cd::Tmax(m)) - 273.15, 8, 1) + Text(kDegrees);
}

std::string TReportTitles::CompositionHeading() const { return Text(kGasCorrection); }

// `at` is the start of the entry, not of a value. A new 0.7 and an old 0.68 with five decimals
// give 0.70000(0.68000), padding aside; `close` supplies the bracket and any unit after it.
std::string TReportTitles::CorrectionValues(size_t at, int decimals, const char* close) const {
  return " = " + FixedText(F32At(at + kEditNew), 10, decimals) + "(" +
         FixedText(F32At(at + kEditOld), 10, decimals) + close;
}

// Does not test the time, so callers check it with ValidTime first.
std::string TReportTitles::Correction(size_t at, int decimals, const char* close) const {
  return basebrowse::DateTimeText(U32At(at)) + CorrectionValues(at, decimals, close);
}

std::string TReportTitles::DensityPart() const {
  // With a logged correction the number shown comes from the edit entry; the module's own density
  // field is read only without one. The unit is left to DensityUnit, while the nitrogen and carbon
  // dioxide parts carry their percent sign.
  if (ValidTime(U32At(kDensityEdit))) return Correction(kDensityEdit, 5, ")");
  return " " + FixedText(F32At(cd::Density(Module())), 10, 5);
}

std::string TReportTitles::NitrogenPart() const {
  if (ValidTime(U32At(kXaEdit))) return Correction(kXaEdit, 4, ")%");
  return " " + FixedText(F32At(cd::Xa(Module())), 10, 4) + "%";
}

std::string TReportTitles::CarbonDioxidePart() const {
  if (ValidTime(U32At(kXyEdit))) return Correction(kXyEdit, 4, ")%");
  return " " + FixedText(F32At(cd::Xy(Module())), 10, 4) + "%";
}

std::string TReportTitles::DensityLabel() const { return Text(kDensity); }
std::string TReportTitles::DensityUnit() const { return Text(kDensityUnit); }
std::string TReportTitles::NitrogenLabel() const { return Text(kXa); }
std::string TReportTitles::CarbonDioxideLabel() const { return Text(kCarbonDioxide); }

// Unlike DensityPart, this never falls back to the current density: without a valid time the line
// ends after whatever DateTimeText gives for that word, with neither values nor unit.
std::string TReportTitles::DensityLogLine() const {
  std::string line = DensityLabel() + basebrowse::DateTimeText(U32At(kDensityEdit));
  if (ValidTime(U32At(kDensityEdit))) line += CorrectionValues(kDensityEdit, 5, ")") + DensityUnit();
  return line;
}

std::string TReportTitles::NitrogenLogLine() const {
  std::string line = NitrogenLabel() + basebrowse::DateTimeText(U32At(kXaEdit));
  if (ValidTime(U32At(kXaEdit))) line += CorrectionValues(kXaEdit, 4, ")%");
  return line;
}

std::string TReportTitles::CarbonDioxideLogLine() const {
  std::string line = CarbonDioxideLabel() + basebrowse::DateTimeText(U32At(kXyEdit));
  if (ValidTime(U32At(kXyEdit))) line += CorrectionValues(kXyEdit, 4, ")%");
  return line;
}

}  // namespace sheetout
