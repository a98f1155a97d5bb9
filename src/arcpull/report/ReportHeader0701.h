#pragma once
// The eleven header lines every 07.01 report prints (version and period,
// title, the device's passport from K47Reestr.ini, the gas composition
// corrections) and the signature line under the table.
#include <string>
#include <vector>

class TLangvige;
namespace platform {
class TIniFile;
}

// The library's version as the report pages print it.
extern const char* const kReportVersion0701;

// "Поставщик", 34 underscores, 17 blanks, "Потребитель", 35 underscores; the
// same in every language.
extern const char* const kSignatureLine0701;

struct TReportHeaderInput0701 {
  const TLangvige* Catalogue = nullptr;
  const platform::TIniFile* Reestr = nullptr;  // none: every passport value unknown
  int Kind = 0;                                // ReportKind0701
  std::string FromText;                        // the period fields as written
  std::string ToText;
  std::string PmaxText;
  std::string ContractHourText;
};

// The catalogue text of a report kind's title; -1 for a kind with none.
int ReportTitleText0701(int kind);

std::vector<std::string> ReportHeaderLines0701(const TReportHeaderInput0701& in);
