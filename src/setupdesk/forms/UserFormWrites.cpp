// The controls the corrector writes report into.
#include <QLineEdit>
#include <QProgressBar>

#include "setupdesk/forms/UserForm.h"

namespace setupdesk {

void TUserForm::CreateWriteControls(QWidget* installPage, QWidget* adminPage) {
  // The menu upload counts its records; the module upload its bytes (the
  // bar's scale is larger than a module).
  auto* menuBar = new QProgressBar(adminPage);
  menuBar->setObjectName("adv_save_lagv");
  menuBar->setRange(0, 150);
  menuBar->setValue(0);
  auto* moduleBar = new QProgressBar(installPage);
  moduleBar->setObjectName("ProgressBarLoadMethod");
  moduleBar->setRange(0, 10752);
  moduleBar->setValue(0);
  // The corrector's control sum read back after a module upload.
  auto* crc = new QLineEdit(installPage);
  crc->setObjectName("LabeledEdit2");
  crc->hide();
}

}  // namespace setupdesk
