#include "pollkeeper/TF_GS.h"

#include "pollkeeper/VQ_Group.h"

namespace pollkeeper {

TF_GS::TF_GS(QWidget* parent) : TScheduleDialog(parent) {
  setWindowTitle("Настройка группы");
  DisableElementFields();
}

void TF_GS::BitBtn1Click() {
  if (Group) {
    const auto flags = ReadFlags();
    for (auto& e : Group->Elements) {
      SetReadFlagsOf(*e, flags);
      ApplySchedule(*e);
    }
  }
  accept();
}

}  // namespace pollkeeper
