#pragma once
// The header and title lines the four reports share: the version and period
// line, the corrector's passport lines and the gas-composition lines, from
// the copy of the newest current-data block and the module record, in the
// report's language.
#include <cstdint>
#include <string>

#include "sheetout/TFPrintBaza0B01.h"

namespace sheetout {

class TReportTitles {
 public:
  explicit TReportTitles(const TFPrintBaza0B01& form) : form_(form) {}

  // Version, the period texts and the time the report was made.
  std::string VersionLine() const;
  std::string FirmLine() const;
  std::string AddressLine() const;
  std::string MeterLine() const;  // the gas meter's name only
  // The meter's name with the pulse value (1 / pulses per cubic metre).
  std::string MeterPulseLine() const;
  std::string QminText() const;  // " Qmin " value "m3"
  std::string QmaxText() const;
  // "Gaz Corrector №" and the serial number.
  std::string CorrectorText() const;
  // The pressure sensor part, only for a module with a pressure sensor.
  std::string PressureSensorText() const;
  std::string DnText() const;
  std::string ContractHourText() const;
  std::string MethodText() const;  // " Method of calculation: " and the method
  // Pmin, Pmax, Tmin, Tmax of the module's limits.
  std::string LimitsLine() const;
  std::string CompositionHeading() const;
  // The density, nitrogen and carbon dioxide parts: the last correction
  // (date = new(old)) or the current value.
  std::string DensityPart() const;
  std::string NitrogenPart() const;
  std::string CarbonDioxidePart() const;
  std::string DensityLabel() const;  // "Gaz Ro:"
  std::string DensityUnit() const;   // "кg/m3"
  std::string NitrogenLabel() const;
  std::string CarbonDioxideLabel() const;
  // The same three as the logs print them: the correction's date, and its
  // values only when there was one.
  std::string DensityLogLine() const;
  std::string NitrogenLogLine() const;
  std::string CarbonDioxideLogLine() const;
  const char* Text(const char* const table[3]) const { return form_.Text(table); }

 private:
  uint32_t U32At(size_t offset) const;
  float F32At(size_t offset) const;
  std::string CorrectionValues(size_t at, int decimals, const char* close) const;
  std::string Correction(size_t at, int decimals, const char* close) const;
  int Module() const;
  const TFPrintBaza0B01& form_;
};

}  // namespace sheetout
