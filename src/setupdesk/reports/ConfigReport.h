#pragma once
// The configuration and current-values report of a firmware 4.xx corrector
// (type 0x0B01): identification, configuration, current values, and in the
// full form the deferred input, factors, alarm modes, clock switches, last
// edits and alarm dates; written from the block images into a report pane in
// English, Russian or Ukrainian. It only reads the blocks.
#include <cstdint>
#include <string>

#include "link/protocol/SIDDevice.h"
#include "setupdesk/exchange/CorrectorImages.h"
#include "setupdesk/reports/ReportPane.h"

namespace setupdesk::reports {

struct ConfigReportInput {
  const CorrectorImages* blocks = nullptr;
  SIDDevice identity{};
  // The passport texts as the window's fields show them now.
  std::string enterprise, address, meterType, dn;
  // The representatives as the last read gave them (not the fields' edits).
  std::string supplier, consumer;
  int selectedModule = 0;  // the window's selected module
  // The module the last read read (its edits and alarm dates are in the
  // blocks); -1 when no read told. The report describes this module.
  int moduleRead = -1;
  bool shortReport = false;
  std::string now;  // the creation time's text
};

// What the window needs after a report.
struct ConfigReportOutcome {
  bool written = false;  // false: no report for the language
  int module = 0;        // the module the report describes
  uint32_t qstop = 0;    // its counter-stop wait time
};

ConfigReportOutcome ViewMemoEN(ReportPane& pane, const ConfigReportInput& in);
ConfigReportOutcome ViewMemoRU(ReportPane& pane, const ConfigReportInput& in);
ConfigReportOutcome ViewMemoUA(ReportPane& pane, const ConfigReportInput& in);
// The report of `language` (0, 1, 2); nothing for any other language.
ConfigReportOutcome ViewMemo(ReportPane& pane, const ConfigReportInput& in, int language);

// The module whose pulse input counts the gas meter: always module 0.
int SearchCounter1(int module);
// The second module's index; nothing calls it.
int SearchCounter2();

// The log line of a finished read, by language (after the date and time).
const char* ReadFinishedText(int language);

}  // namespace setupdesk::reports
