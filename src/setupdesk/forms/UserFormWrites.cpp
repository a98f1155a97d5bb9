// The controls the corrector writes report into.
#include <QLineEdit>
#include <QProgressBar>

#include "setupdesk/forms/UserForm.h"

namespace setupdesk {

void TUserForm::CreateWriteControls(QWidget* installPage) {
  // The module upload counts its bytes (the bar's scale is larger than a
  // module).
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
