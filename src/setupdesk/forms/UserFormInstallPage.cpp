// The installation page: the composition panel, the gas and the counter's
// settings, the calculation-module upload's gauge.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

#include "components/EditDigital.h"
#include "setupdesk/forms/ListedControls.h"
#include "setupdesk/forms/PageArrangement.h"
#include "setupdesk/forms/PageFlow.h"
#include "platform/FormatSettings.h"
#include "setupdesk/forms/UserForm.h"

namespace setupdesk {

void TUserForm::CreateInstallPage(TPageFlow& flow) {
  QWidget* parent = flow.Parent();
  auto* gasPanel = new QWidget(parent);
  CreateGasControls(gasPanel);
  flow.Add(gasPanel, 3);
  flow.Next();
  // The drop-down lists whose items a language switch replaces.
  for (auto [name, member] : {std::pair{"adv_typefm", &adv_typefm}, std::pair{"adv_savelogQmin", &adv_savelogQmin}}) {
    *member = new QComboBox(parent);
    (*member)->setObjectName(name);
    flow.Add(*member);
  }
  CreateListedControls(*this, "TSInst", &flow, parent);
  for (const char* name : {"adv_pre_ro", "adv_pre_xa", "adv_pre_xy"}) findChild<QWidget*>(name)->setEnabled(false);
  auto* preDate = new QDateEdit(parent);
  preDate->setObjectName("adv_pre_date");
  // Digits in the system's order: a month's name would be in one language
  // whatever the window speaks.
  preDate->setDisplayFormat(platform::ShortDateEditFormat());
  flow.Add(preDate);
  CreateWriteControls(parent);
  flow.Add(findChild<QWidget*>("ProgressBarLoadMethod"));
  // Each caption beside its field, each group box around its controls.
  ArrangePage(parent, SettingsPageSections());
  findChild<QWidget*>("adv_exe")->hide();
  adv_exe = findChild<QCheckBox*>("adv_exe");
  adv_method = findChild<QComboBox*>("adv_method");
  adv_ro = findChild<TEditDigital*>("adv_ro");
  adv_xa = findChild<TEditDigital*>("adv_xa");
  adv_xy = findChild<TEditDigital*>("adv_xy");
  HminView = findChild<QLineEdit*>("HminView");
  HmaxView = findChild<QLineEdit*>("HmaxView");
  HminView->setReadOnly(true);
  HmaxView->setReadOnly(true);
}

}  // namespace setupdesk
