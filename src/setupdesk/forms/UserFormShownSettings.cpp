// The settings as the parameter display showed them after a read, so that
// a write tells a setting the operator changed from one the display only
// rounded or converted.
#include <QComboBox>
#include <QLineEdit>
#include <optional>

#include "setupdesk/forms/UserForm.h"

namespace setupdesk {

namespace {

// Every control the display fills from the blocks and a write reads back.
constexpr const char* kSettingControls[] = {
    "adv_ro",      "adv_xa",        "adv_xy",         "adv_errwait", "adv_pre_ro",      "adv_pre_xa",
    "adv_pre_xy",  "adv_pre_hour",  "adv_cycle",      "adv_contract", "adv_cimp",       "adv_cimp2",
    "adv_qmin",    "adv_qmax",      "adv_pmin",       "adv_pmax",    "adv_pmax_sensor", "adv_tmin",
    "adv_tmax",    "adv_netaddr",   "adv_ta",         "adv_pa",      "adv_userlog",     "TimeAntiContact",
    "TimeQStop",   "adv_method",    "adv_typefm",     "adv_viewt",   "adv_viewp",       "adv_savelogQmin",
    "adv_langv",
};

// An edit's text, or a list's item as "#item"; nothing for another control.
std::optional<std::string> ShownOf(QObject* o) {
  if (auto* edit = qobject_cast<QLineEdit*>(o)) return edit->text().toStdString();
  if (auto* box = qobject_cast<QComboBox*>(o)) return "#" + std::to_string(box->currentIndex());
  return std::nullopt;
}

}  // namespace

void TUserForm::RememberShownSettings() {
  ShownSettings.clear();
  for (const char* name : kSettingControls)
    if (auto shown = ShownOf(Named(name))) ShownSettings[name] = *shown;
}

void TUserForm::KeepShownSetting(const std::string& name) {
  if (!ShownSettings.count(name)) return;
  if (auto shown = ShownOf(Named(name.c_str()))) ShownSettings[name] = *shown;
}

bool TUserForm::SettingUntouched(const std::string& name) const {
  const auto kept = ShownSettings.find(name);
  if (kept == ShownSettings.end()) return false;
  const auto shown = ShownOf(Named(name.c_str()));
  return shown && *shown == kept->second;
}

}  // namespace setupdesk
