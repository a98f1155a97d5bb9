#pragma once
// "Настройка группы": the archive kinds and the schedule of every element of
// a group at once. It keeps what it showed last; showing it only clears the
// reason a last OK was refused.
#include "pollkeeper/ScheduleDialog.h"

namespace pollkeeper {

class TVQ_Group;

class TF_GS : public TScheduleDialog {
 public:
  explicit TF_GS(QWidget* parent = nullptr);
  void FormShow() override;
  void BitBtn1Click() override;

  TVQ_Group* Group = nullptr;  // set by the main window before showing
};

}  // namespace pollkeeper
