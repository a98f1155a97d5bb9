// The window's side of the corrector writes: the controls the write steps
// report into, the passport-text button, and the module upload's timer.
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>

#include <QAbstractButton>

#include "platform/SafeCall.h"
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
  auto* sumWinOff = new QCheckBox(adminPage);
  sumWinOff->setObjectName("TimeSUMWINDisable");
  sumWinOff->setEnabled(false);
  Timer2.OnTimer = [this] { platform::SafeCall("Timer2", [this] { Timer2Timer(); }); };
  if (auto* button = findChild<QAbstractButton*>("adv_seve_str"))
    QObject::connect(button, &QAbstractButton::clicked, this,
                     [this] { platform::SafeCall("adv_seve_str", [this] { adv_seve_strClick(); }); });
}

void TUserForm::Timer2Timer() { ++UploadSeconds; }

void TUserForm::adv_seve_strClick() {
  ExchangeStep = 1050;
  if (Transf) Transf();
}

}  // namespace setupdesk
