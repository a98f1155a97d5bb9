#pragma once
// The print dialog of a group report: the day archive over a contract month
// (from the first of the month) or a number of days from a date.
#include "netdesk/TPrintDialogBase.h"

namespace netdesk {

class TFPrintGrup : public TPrintDialogBase {
 public:
  explicit TFPrintGrup(QWidget* parent = nullptr);

  void FormShow() override;
  void ApplyLanguage();
  void DateTimePicker2Change();
  void CBPrinttypeChange();
  void Button1Click();
};

}  // namespace netdesk
