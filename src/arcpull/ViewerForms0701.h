#pragma once
// The report form of arcpull_0701, as far as the viewer's print commands
// need it: the inputs they write and the two calls they make. The reports
// themselves are not built here. The viewer window is TFViewBaza, the chart
// window TFGraf.
#include <QWidget>
#include <cstdint>
#include <string>

#include "arcpull/TFGraf.h"
#include "arcpull/TFViewBaza.h"

class QLineEdit;

// The report form: hidden, driven by the viewer.
class TFprView : public QWidget {
 public:
  explicit TFprView(QWidget* parent = nullptr);

  TLangvige* Langvige = nullptr;
  TVQCustomTable* Table = nullptr;
  int ReportKind = 0;
  uint32_t FromTime = 0;
  uint32_t ToTime = 0;
  std::string PmaxText;
  std::string ContractHourText;
  platform::TIniFile* ReestrIni = nullptr;
  QLineEdit* MaskEdit1 = nullptr;  // period start, dd.mm.yy.hh
  QLineEdit* MaskEdit2 = nullptr;  // period end

  void PreparePages();
  void Button1Click();
};
