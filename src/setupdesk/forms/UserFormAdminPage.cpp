// The administrator's page: the passport texts, the display and the
// language, the preset volumes, the passwords, the clock and its
// correction, the summer/winter switch and the menu upload's gauge.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>

#include "components/EditDigital.h"
#include "setupdesk/forms/FontColor.h"
#include "setupdesk/forms/ListedControls.h"
#include "setupdesk/forms/PageArrangement.h"
#include "setupdesk/forms/PageFlow.h"
#include "setupdesk/forms/UserForm.h"

namespace setupdesk {

void TUserForm::CreateAdminPage(TPageFlow& flow) {
  QWidget* parent = flow.Parent();
  // The drop-down lists whose items a language switch replaces.
  for (auto [name, member] : {std::pair{"adv_viewt", &adv_viewt}, std::pair{"adv_viewp", &adv_viewp},
                              std::pair{"adv_langv", &adv_langv}}) {
    *member = new QComboBox(parent);
    (*member)->setObjectName(name);
    flow.Add(*member);
  }
  CreateListedControls(*this, "TSAdmin", &flow, parent);
  findChild<QWidget*>("adv_cort_buttom")->setEnabled(false);
  // Nothing read: no summer/winter switch to change yet.
  findChild<QWidget*>("SUMWINEnabled")->setEnabled(false);
  findChild<QWidget*>("TimeSUMWINDisable")->setEnabled(false);
  findChild<QWidget*>("adv_set_vw")->setEnabled(false);
  auto* trackBar = new QSlider(Qt::Horizontal, parent);
  trackBar->setObjectName("TrackBar1");
  trackBar->setRange(-15, 15);
  flow.Add(trackBar);
  // The menu upload counts its records.
  auto* menuBar = new QProgressBar(parent);
  menuBar->setObjectName("adv_save_lagv");
  menuBar->setRange(0, 150);
  menuBar->setValue(0);
  for (const char* name : {"adv_save_lagv", "TimeSUMWINDisable"}) flow.Add(findChild<QWidget*>(name));
  // The administrator's lists as wide as their longest item in the
  // language shown: a caption wraps before a list is cut.
  for (QComboBox* list : {adv_viewt, adv_viewp, adv_langv}) {
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    list->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
  }
  FitWidestFields(*parent);
  // Each caption beside its field, each group box around its controls.
  ArrangePage(parent, AdminPageSections());
  TrackBar1 = trackBar;
  adv_cort_buttom = findChild<QPushButton*>("adv_cort_buttom");
  adv_new_time = findChild<QLabel*>("adv_new_time");
  adv_ch_time = findChild<QLabel*>("adv_ch_time");
  adv_set_vk = findChild<TEditDigital*>("adv_set_vk");
  adv_set_vw = findChild<TEditDigital*>("adv_set_vw");
  adv_set_vc = findChild<TEditDigital*>("adv_set_vc");
  adv_userpassword = findChild<TEditDigital*>("adv_userpassword");
  adv_adminpasswd = findChild<TEditDigital*>("adv_adminpasswd");
  for (QLabel* clock : {adv_new_time, adv_ch_time}) {
    QFont bold = clock->font();
    bold.setBold(true);
    clock->setFont(bold);
  }
  SetFontColor(adv_new_time, Qt::darkGreen);
  for (QWidget* w : std::initializer_list<QWidget*>{adv_set_vk, adv_set_vw, adv_set_vc, adv_userpassword,
                                                    adv_adminpasswd})
    SetFontColor(w, Qt::red);
}

}  // namespace setupdesk
