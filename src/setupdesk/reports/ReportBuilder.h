#pragma once
// The state of one configuration report being written: the pane, the
// language, the module described and its records in the blocks. The
// sections are members, one file each (ConfigReport.cpp: header,
// configuration, current values, closing lines; FullSections.cpp: the
// sections of the full report).
#include <string>

#include "setupdesk/reports/ConfigReport.h"

namespace setupdesk::reports {

// A line of eight spaces and 46 hyphens.
inline const std::string kSeparator = std::string(8, ' ') + std::string(46, '-');
inline const std::string kBlank71(71, ' ');
inline const std::string kBlank8(8, ' ');

class ReportBuilder {
 public:
  ReportBuilder(ReportPane& pane, const ConfigReportInput& in, int language);
  ConfigReportOutcome Write();

 private:
  void Header();
  void Configuration();
  void CurrentValues();
  void FullSections();
  void DeferredInput();
  void AlarmModes();
  void LastEdits();
  void AlarmDates();
  void Closing();

  void Add(const std::string& line) { pane_.AppendLine(line); }
  // The text of the report's language.
  const char* T(const char* en, const char* ru, const char* ua) const {
    return lang_ == 0 ? en : lang_ == 1 ? ru : ua;
  }
  bool En() const { return lang_ == 0; }
  bool Ru() const { return lang_ == 1; }
  bool Ua() const { return lang_ == 2; }

  ReportPane& pane_;
  const ConfigReportInput& in_;
  const int lang_;
  const int m_;
  const CorrectorImages& b_;
  const SModuleSetup_K47& setup_;
  const SModuleLimits_K47& limits_;
  const SModuleTotals_K47& totals_;
  const SModuleState_K47& state_;
};

}  // namespace setupdesk::reports
