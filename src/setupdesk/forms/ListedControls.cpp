#include "setupdesk/forms/ListedControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <map>
#include <string>

#include "components/EditDigital.h"
#include "components/FieldCaption.h"
#include "components/FieldWidth.h"
#include "setupdesk/forms/CaptionSets.h"
#include "setupdesk/forms/LabeledEdit.h"
#include "setupdesk/forms/PageFlow.h"

namespace setupdesk {

namespace {

// Which page a caption-set control without a place of its own lives on.
const char* PageOf(const std::string& name) {
  static const std::map<std::string, const char*> pages = {
      {"adv_ch_method", "TSCheck"}, {"adv_in", "TSCheck"},        {"adv_in_v", "TSCheck"},
      {"adv_in_k", "TSCheck"},      {"adv_in_p", "TSCheck"},      {"adv_et_v", "TSCheck"},
      {"adv_out_k", "TSCheck"},     {"adv_cf", "TSCheck"},        {"adv_vout", "TSCheck"},
      {"adv_out_pogr", "TSCheck"},  {"adv_st_meth", "TSCheck"},   {"adv_diagn", "TSInfo"},
      {"adv_control_press_text", "TSInfo"}, {"adv_control_temper_text", "TSInfo"},
      {"adv_control_flash_text", "TSInfo"}, {"adv_control_adc_text", "TSInfo"},
      {"adv_k47str", "TSAdmin"},    {"adv_dn_text", "TSAdmin"},   {"adv_counter_text", "TSAdmin"}, {"adv_boss_text", "TSAdmin"},
      {"adv_user_text", "TSAdmin"}, {"adv_name_object_text", "TSAdmin"}, {"adv_addr_object_text", "TSAdmin"},
      {"adv_seve_str", "TSAdmin"},  {"adv_intf_user", "TSAdmin"}, {"adv_userlog_text", "TSAdmin"},
      {"adv_viewt_text", "TSAdmin"}, {"adv_viewp_text", "TSAdmin"}, {"adv_netaddr_text", "TSAdmin"},
      {"adv_langv_text", "TSAdmin"}, {"adv_time", "TSAdmin"},     {"adv_userpassword_text", "TSAdmin"},
      {"adv_adminpasswd_text", "TSAdmin"}, {"adv_pre_volume", "TSAdmin"}, {"adv_set_vk_text", "TSAdmin"},
      {"adv_set_vw_text", "TSAdmin"}, {"adv_set_vc_text", "TSAdmin"}, {"adv_control_text", "TSInfo"},
      {"SaveToFile", "AutoUpdate"}, {"RepeatText", "AutoUpdate"}, {"Repeat", "AutoUpdate"},
      {"CondText", "AutoUpdate"},   {"Ptext", "AutoUpdate"},    {"Ttext", "AutoUpdate"},
      {"Qtext", "AutoUpdate"},      {"Start", "AutoUpdate"},    {"Stop", "AutoUpdate"},
      {"B302", "TSInst"},           {"SUMWINEnabled", "TSAdmin"}, {"TimeSUMWINDisable", "TSAdmin"},
      {"PathLogText", "AutoUpdate"}, {"Channel1", "AutoUpdate"}, {"Channel2", "AutoUpdate"},
      {"Channels12", "AutoUpdate"}, {"Cond1Text", "AutoUpdate"}, {"Cond2Text", "AutoUpdate"},
      {"BitBtn4", "AutoUpdate"},    {"BitBtn14", "AutoUpdate"}, {"ViewCH1", "AutoUpdate"},
      {"ViewCH2", "AutoUpdate"},
  };
  auto it = pages.find(name);
  if (it != pages.end()) return it->second;
  if (name.size() > 4 && name.compare(name.size() - 4, 4, "_now") == 0) return "AutoUpdate";
  return "TSInst";
}

// The widest text each field of the administrator's and verification pages
// is to show whole: a number at the widest its format gives; a passport text
// as many letters as it holds, up to 28 (the name and the address hold up to
// 80: a longer one scrolls in its field, which the column widens).
struct FieldWidest {
  const char* field;
  const char* number;  // the widest number; nullptr: a text of `letters` letters
  int letters = 0;
};
const FieldWidest kFieldWidest[] = {
    {"adv_name_object_str", nullptr, 28}, {"adv_addr_object_str", nullptr, 28},
    {"adv_counter_str", nullptr, 28},     {"adv_boss_str", nullptr, 20},
    {"adv_user_str", nullptr, 20},        {"adv_dn_set", "65535"},
    {"adv_netaddr", "255"},               {"adv_set_vk", "99999999,999"},
    {"adv_set_vw", "99999999,999"},       {"adv_set_vc", "99999999,999"},
    {"adv_userpassword", "4294967295"},   {"adv_adminpasswd", "4294967295"},
    // Verification: the working and the reference volume, the temperature
    // in kelvin as the conversion gives it, the pressure in MPa; the
    // results as the check writes them.
    {"adv_test_v", "99999,999"},          {"adv_test_t", "9999,99"},
    {"adv_test_p", "99,999"},             {"adv_test_v_etalon", "99999,999"},
    {"adv_test_k", "0,9999999"},          {"adv_test_cf", "9,999999"},
    {"adv_test_vc", "99999,9999"},        {"adv_test_pogr", "-999,9999"},
};

// The parameter controls of the configurator's settings screens that no
// caption set names: created with the window (their behaviour comes with
// the range checks, mode bits, gas and display code), by page.
struct PlainControl {
  const char* name;
  char kind;  // 'f' float edit, 'd' digits edit, 't' text edit, 'c' combo, 'l' label, 'b' button,
              // 'x' check box
  const char* page;
  const char* text;
};
constexpr PlainControl kPlainControls[] = {
    {"adv_ro", 'f', "TSInst", ""},          {"adv_xa", 'f', "TSInst", ""},
    {"adv_xy", 'f', "TSInst", ""},          {"adv_pre_ro", 'f', "TSInst", ""},
    {"adv_pre_xa", 'f', "TSInst", ""},      {"adv_pre_xy", 'f', "TSInst", ""},
    {"adv_pre_hour", 'd', "TSInst", ""},    {"adv_ta", 'f', "TSInst", ""},
    {"adv_pa", 'f', "TSInst", ""},          {"adv_pmin", 'f', "TSInst", ""},
    {"adv_pmax", 'f', "TSInst", ""},        {"adv_pmax_sensor", 'f', "TSInst", ""},
    {"adv_tmin", 'f', "TSInst", ""},        {"adv_tmax", 'f', "TSInst", ""},
    {"adv_contract", 'd', "TSInst", ""},    {"adv_cycle", 'd', "TSInst", ""},
    {"adv_cimp", 'f', "TSInst", ""},        {"adv_cimp2", 'f', "TSInst", ""},
    {"TypeCimp", 'c', "TSInst", "имп./м3\nм3/имп."},
    {"adv_qmin", 'f', "TSInst", ""},        {"adv_qmax", 'f', "TSInst", ""},
    {"adv_errwait", 'd', "TSInst", ""},     {"TimeQStop", 'f', "TSInst", ""},
    {"TimeAntiContact", 'f', "TSInst", ""}, {"adv_method", 'c', "TSInst", "NX19 мод\nGERG-91 мод\nAGA8-92DC"},
    {"HminView", 'f', "TSInst", ""},        {"HmaxView", 'f', "TSInst", ""},
    {"adv_dn_set", 'd', "TSAdmin", ""},     {"adv_netaddr", 'd', "TSAdmin", ""},
    {"adv_userlog", 'd', "TSAdmin", ""},    {"adv_set_vk", 'f', "TSAdmin", ""},
    {"adv_set_vw", 'f', "TSAdmin", ""},     {"adv_set_vc", 'f', "TSAdmin", ""},
    {"adv_userpassword", 'd', "TSAdmin", ""}, {"adv_adminpasswd", 'd', "TSAdmin", ""},
    {"adv_counter_str", 't', "TSAdmin", ""}, {"adv_boss_str", 't', "TSAdmin", ""},
    {"adv_user_str", 't', "TSAdmin", ""},   {"adv_name_object_str", 't', "TSAdmin", ""},
    {"adv_addr_object_str", 't', "TSAdmin", ""},
    {"adv_new_time", 'l', "TSAdmin", "--/--/-- --:--"}, {"adv_ch_time", 'l', "TSAdmin", "--/--/-- --:--"},
    {"adv_cort_buttom", 'b', "TSAdmin", "0 м"},
    {"adv_control_press", 'l', "TSInfo", ""}, {"adv_control_temper", 'l', "TSInfo", ""},
    {"adv_control_flash", 'l', "TSInfo", ""}, {"adv_control_adc", 'l', "TSInfo", ""},
    {"adv_test_t", 'f', "TSCheck", ""},     {"adv_test_p", 'f', "TSCheck", ""},
    {"adv_test_v", 'f', "TSCheck", ""},     {"adv_test_v_etalon", 'f', "TSCheck", ""},
    {"adv_test_k", 'f', "TSCheck", ""},     {"adv_test_cf", 'f', "TSCheck", ""},
    {"adv_test_vc", 'f', "TSCheck", ""},    {"adv_test_pogr", 'f', "TSCheck", ""},
    {"SelectDev1", 'b', "TSMain", "1"},     {"SelectDev2", 'b', "TSMain", "2"},
    {"passwdText", 'd', "TSMain", ""},      {"LoadMethod", 'x', "TSMain", ""},
    {"BitBtn8", 'b', "TSMain", ""},         {"LoadLogInfo", 'b', "TSInfo", ""},
    {"BitBtn9", 'b', "TSInfo", ""},
};

}  // namespace

void CreateListedControls(QWidget& window, const char* page, TPageFlow* flow, QWidget* fallback) {
  const std::string pageName = page;
  QWidget* parentWidget = flow ? flow->Parent() : fallback;
  for (const CaptionRow& row : CaptionRows()) {
    if (row.kind == TextKind::kTab || row.kind == TextKind::kMenu || row.kind == TextKind::kHint ||
        row.kind == TextKind::kItems || PageOf(row.control) != pageName || window.findChild<QWidget*>(row.control))
      continue;
    QWidget* w = nullptr;
    switch (row.kind) {
      case TextKind::kButton: w = NamedButton(row.control, QString::fromUtf8(row.text[1]), parentWidget); break;
      case TextKind::kGroupBox: w = new QGroupBox(QString::fromUtf8(row.text[1]), parentWidget); break;
      case TextKind::kCheckBox: w = new QCheckBox(QString::fromUtf8(row.text[1]), parentWidget); break;
      case TextKind::kEditLabel: w = new TLabeledEdit(row.control, parentWidget); break;
      default: w = new TFieldCaption(QString::fromUtf8(row.text[1]), parentWidget); break;
    }
    w->setObjectName(row.control);
    if (flow) flow->Add(w, row.kind == TextKind::kGroupBox ? 3 : 1);
  }
  for (const PlainControl& c : kPlainControls) {
    if (pageName != c.page) continue;
    QWidget* w = nullptr;
    const QString text = QString::fromUtf8(c.text);
    switch (c.kind) {
      case 'f':
      case 'd': {
        auto* e = new TEditDigital(parentWidget);
        e->DigitalType = c.kind == 'f' ? deFloat : deSerial;
        w = e;
        break;
      }
      case 't': w = new QLineEdit(parentWidget); break;
      case 'c': {
        auto* combo = new QComboBox(parentWidget);
        combo->addItems(text.split('\n'));
        w = combo;
        break;
      }
      case 'b': w = new QPushButton(text, parentWidget); break;
      case 'x': w = new QCheckBox(text, parentWidget); break;
      default: w = new QLabel(text, parentWidget); break;
    }
    w->setObjectName(c.name);
    if (flow) flow->Add(w);
  }
}

void FitWidestFields(QWidget& page) {
  for (const FieldWidest& f : kFieldWidest) {
    auto* field = page.findChild<QLineEdit*>(f.field);
    if (!field) continue;
    // A letter of middle width for the texts: the field is then no wider
    // than the page allows, and the column gives it the rest.
    const QString widest = f.number ? QString::fromUtf8(f.number) : QString(f.letters, QChar(0x043E));
    components::FitFieldToTexts(*field, {widest, QString(widest).replace(',', '.')});
    // No wider than that unless the column has room to spare: its caption
    // keeps its line.
    field->setSizePolicy(QSizePolicy::Ignored, field->sizePolicy().verticalPolicy());
  }
}

}  // namespace setupdesk
