#include "setupdesk/forms/PageArrangement.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QVBoxLayout>
#include <QWidget>
#include <set>

namespace setupdesk {

void ArrangePage(QWidget* content, const std::vector<PageSection>& sections) {
  // The page's controls in the order its first layout had them.
  std::vector<QWidget*> order;
  if (QLayout* first = content->layout()) {
    for (int i = 0; i < first->count(); ++i)
      if (QWidget* w = first->itemAt(i)->widget()) order.push_back(w);
    delete first;  // the controls stay; only their places go
  }
  auto named = [content](const char* name) { return *name ? content->findChild<QWidget*>(name) : nullptr; };
  std::set<QWidget*> placed;
  auto* page = new QVBoxLayout(content);
  page->setContentsMargins(2, 2, 2, 2);
  page->setSpacing(3);
  auto* rest = new QGridLayout;
  page->addLayout(rest);
  // Sections side by side in two columns where the page names a right one,
  // so that a page's controls lie within the window's page area unscrolled.
  auto* columns = new QHBoxLayout;
  columns->setSpacing(6);
  page->addLayout(columns);
  // Each column as wide as its controls need and the two halves of the
  // rest: a column's longer captions (which would rather stand on one line)
  // take no width from the other's fields.
  QVBoxLayout* sides[2];
  for (QVBoxLayout*& side : sides) {
    auto* holder = new QWidget(content);
    holder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    side = new QVBoxLayout(holder);
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(3);
    side->setSizeConstraint(QLayout::SetMinimumSize);  // never narrower than its controls
    columns->addWidget(holder, 1);
  }
  auto* across = new QVBoxLayout;
  page->addLayout(across);
  for (const PageSection& section : sections) {
    QVBoxLayout* column = section.column == kAcross ? across : sides[section.column == 1 ? 1 : 0];
    if (section.rows.empty()) {  // a box that lays out its own controls
      if (QWidget* box = named(section.group)) {
        column->addWidget(box);
        placed.insert(box);
      }
      continue;
    }
    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    grid->setVerticalSpacing(1);
    grid->setContentsMargins(0, 0, 0, 0);
    if (auto* box = section.group ? qobject_cast<QGroupBox*>(named(section.group)) : nullptr) {
      grid->setContentsMargins(4, 2, 4, 3);
      box->setLayout(grid);
      column->addWidget(box);
      placed.insert(box);
    } else {
      column->addLayout(grid);
    }
    int row = 0;
    for (const std::vector<const char*>& cells : section.rows) {
      int col = 0;
      for (const char* name : cells) {
        if (QWidget* w = named(name)) {
          // A control alone in its row (a check box, a button) spans the
          // row: its text is not held to the width of the captions.
          if (cells.size() == 1) grid->addWidget(w, row, col, 1, -1);
          else grid->addWidget(w, row, col);
          placed.insert(w);
        }
        ++col;
      }
      ++row;
    }
  }
  int k = 0;
  for (QWidget* w : order)
    if (!placed.count(w)) rest->addWidget(w, k / 3, k % 3), ++k;
  for (QVBoxLayout* side : sides) side->addStretch(1);
  page->addStretch(1);
}

const std::vector<PageSection>& SettingsPageSections() {
  static const std::vector<PageSection> sections = {
      {"adv_gaz_text",
       {{"adv_ro_text", "adv_ro"}, {"adv_xa_text", "adv_xa"}, {"adv_xy_text", "adv_xy"},
        {"adv_method", "HminView", "HmaxView"},
        {"", "ProgressBarLoadMethod"}}},
      {"adv_pre_gaz_text",
       {{"adv_pre_ro_text", "adv_pre_ro"},
        {"adv_pre_xa_text", "adv_pre_xa"},
        {"adv_pre_xy_text", "adv_pre_xy"},
        {"adv_in_text", "adv_pre_date", "adv_pre_hour_text", "adv_pre_hour"},
        {"adv_exe"}}},
      {"adv_error", {{"adv_ta_text", "adv_ta"}, {"adv_pa_text", "adv_pa"}, {"adv_errwait_text", "adv_errwait"}}},
      {"adv_gaz_counter",
       {{"TypeCimp"},
        {"adv_cimp_text", "adv_cimp"},
        {"adv_cimp2_text", "adv_cimp2"},
        {"adv_typefm_text", "adv_typefm"},
        {"adv_qmin_text", "adv_qmin"},
        {"adv_qmax_text", "adv_qmax"},
        {"adv_savelogQmin"},
        {"adv_TimeQStop_text", "TimeQStop"},
        {"adv_TimeAntiContact_text", "TimeAntiContact"}}},
      {"adv_limit",
       {{"adv_pmin_text", "adv_pmin"},
        {"adv_pmax_text", "adv_pmax"},
        {"", "adv_pmax_sensor"},
        {"adv_tmin_text", "adv_tmin"},
        {"adv_tmax_text", "adv_tmax"},
        {"adv_contract_text", "adv_contract"},
        {"adv_cycle_text", "adv_cycle"}}},
  };
  return sections;
}

const std::vector<PageSection>& AdminPageSections() {
  // Two columns and the passport's write button across the page below them,
  // under the passport it writes: every control within the page at the
  // window's default size.
  static const std::vector<PageSection> sections = {
      {"adv_time",
       {{"adv_new_time", "adv_ch_time"},
        {"TrackBar1", "adv_cort_buttom"},
        {"SUMWINEnabled"},
        {"TimeSUMWINDisable"}}},
      {"adv_k47str",
       {{"adv_name_object_text", "adv_name_object_str"},
        {"adv_addr_object_text", "adv_addr_object_str"},
        {"adv_counter_text", "adv_counter_str"},
        {"adv_boss_text", "adv_boss_str"},
        {"adv_user_text", "adv_user_str"},
        {"adv_dn_text", "adv_dn_set"}}},
      {"adv_intf_user",
       {{"adv_viewt_text", "adv_viewt"},
        {"adv_viewp_text", "adv_viewp"},
        {"adv_netaddr_text", "adv_netaddr"},
        {"adv_langv_text", "adv_langv"},
        {"", "adv_save_lagv"},
        {"adv_userlog_text", "adv_userlog"}},
       1},
      {"adv_pre_volume",
       {{"adv_set_vk_text", "adv_set_vk"}, {"adv_set_vw_text", "adv_set_vw"}, {"adv_set_vc_text", "adv_set_vc"}},
       1},
      {nullptr,
       {{"adv_userpassword_text", "adv_userpassword"}, {"adv_adminpasswd_text", "adv_adminpasswd"}},
       1},
      {nullptr, {{"adv_seve_str"}}, kAcross},
  };
  return sections;
}

const std::vector<PageSection>& InfoPageSections() {
  static const std::vector<PageSection> sections = {
      {"adv_diagn",
       {{"adv_control_press_text", "adv_control_press"},
        {"adv_control_temper_text", "adv_control_temper"},
        {"adv_control_flash_text", "adv_control_flash"},
        {"adv_control_adc_text", "adv_control_adc"}}},
      {"adv_control_text", {}},
  };
  return sections;
}

const std::vector<PageSection>& CheckPageSections() {
  static const std::vector<PageSection> sections = {
      {"adv_in",
       {{"adv_in_v", "adv_test_v"},
        {"adv_in_k", "adv_test_t"},
        {"adv_in_p", "adv_test_p"},
        {"adv_et_v", "adv_test_v_etalon"}}},
      {"adv_ch_method",
       {{"adv_out_k", "adv_test_k"},
        {"adv_cf", "adv_test_cf"},
        {"adv_vout", "adv_test_vc"},
        {"adv_out_pogr", "adv_test_pogr"},
        {"adv_st_meth"}},
       1},
  };
  return sections;
}

}  // namespace setupdesk
