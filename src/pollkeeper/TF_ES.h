#pragma once
// "Настройка элемента": every setting of one element.
#include "pollkeeper/ScheduleDialog.h"

namespace pollkeeper {

class TF_ES : public TScheduleDialog {
 public:
  explicit TF_ES(QWidget* parent = nullptr);
  void FormShow() override;
  void CheckBox1Click();
  void BitBtn1Click() override;

  TVQ_Componentry* Element = nullptr;  // set by the main window before showing
};

}  // namespace pollkeeper
