#pragma once
// The print dialog of one device module: archive kind, period (a contract
// month or a number of days from a date), and the edit and error logs to
// print in addition.
#include "components/DateTimeQZ.h"
#include "netdesk/TPrintDialogBase.h"

class QCheckBox;

namespace netdesk {

class TFPrint : public TPrintDialogBase {
 public:
  explicit TFPrint(QWidget* parent = nullptr);

  void FormShow() override;
  void ApplyLanguage();
  void ShowPeriod();
  void DateTimePicker2Change();
  void CBPrinttypeChange();
  void CS_DMChange();
  void CBArhivtypeChange();
  void Button1Click();

  QLabel* Label5;  // the period
  QLabel* Label6;
  QCheckBox* ChBEdit;
  QCheckBox* ChBError;
  TDateTimeQZ DateTimeQZ1;

  // Days since 30 December 1899 of the picker's last change; 0 = never.
  double PickedDate = 0;
};

}  // namespace netdesk
