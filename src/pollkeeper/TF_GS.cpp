/*
 * Writes one set of read flags and one schedule to each element of Group, leaving their ports,
 * telephones, addresses and times as they were.
 */
#include "pollkeeper/TF_GS.h"

#include "pollkeeper/VQ_Group.h"

namespace pollkeeper {

TF_GS::TF_GS(QWidget* parent) : TScheduleDialog(parent) {
  setWindowTitle("Настройка группы");
  DisableElementFields();
}

void TF_GS::FormShow() { LError->clear(); }

void TF_GS::BitBtn1Click() {
  LError->clear();
  // A null QDate matches no date in the picker, so a group has no past date to keep.
  if (!Date(QDate())) return;  // nothing taken, the dialog stays open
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
