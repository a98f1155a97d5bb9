#pragma once
// What the viewer's print commands hand the report form: the inputs of one
// report, the period as the tab's two fields show it.
#include <string>

class TLangvige;
class TVQCustomTable;
namespace platform {
class TIniFile;
}

struct TReportHandOver0701 {
  int ReportKind = 0;
  TLangvige* Langvige = nullptr;
  TVQCustomTable* Table = nullptr;  // the viewer's open table of the tab
  std::string PmaxText;
  std::string ContractHourText;
  platform::TIniFile* ReestrIni = nullptr;
  std::string StartText;  // dd.mm.yy.hh
  std::string EndText;
  // The device sheet's reading: a record of the Current table; -1 the newest.
  int SheetRecord = -1;
};
