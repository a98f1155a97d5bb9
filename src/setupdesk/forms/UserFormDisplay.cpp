// The parameter display after a finished read: the blocks of the selected
// module turned into the texts, choices and check marks of the setting
// controls, the report of the read, and the mark that a settings write may
// follow. The controls are loaded in a fixed order, because some handlers run
// on the way read what was loaded before them (the method's rules read the
// density, Xa and Xy).
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <cmath>

#include "platform/Convert.h"
#include "setupdesk/exchange/DeviceTime.h"
#include "setupdesk/forms/SpeedButton.h"
#include "setupdesk/forms/UserForm.h"

namespace setupdesk {

namespace {

constexpr uint32_t kNoMoment = 0xFFFFFFFF;
constexpr double kKelvinOffset = 273.15;
// The method list holds NX19 mod., GERG-91 mod. and AGA8-92DC.
constexpr int kMethods = 3;
constexpr const char* kNoMethod = "-----------";
constexpr uint16_t kType0701 = 0x0701;

// The settings only firmware 4.xx has (the 0701 computes by one method);
// the older firmware's display disables them.
constexpr const char* kOnlyV4xx[] = {
    "adv_method",      "StringGrid1",        "adv_errwait_text",         "adv_errwait",
    "adv_savelogQmin", "TimeQStop",          "TimeAntiContact",          "adv_TimeAntiContact_text",
    "adv_TimeQStop_text", "adv_control_text", "adv_langv",               "adv_langv_text"};

// The constant-pressure label: the measured pressure is replaced by the
// constant (Pw) when the module has no pressure sensor.
constexpr Text3 kConstPressureNoSensor = {"Const pressure, MPa (Pw)", "Константа давления, МПа (Pw)",
                                          "Константа тиска, МПа (Pw)"};
constexpr Text3 kConstPressure = {"Const pressure, MPa (Pa)", "Константа давления, МПа (Pa)",
                                  "Константа тиска, МПа (Pa)"};

std::string Fixed(double value, int digits) { return platform::FloatToStrFixed(value, 8, digits); }

// Item 1 of a two-item switch when the bit is set.
int BitItem(uint32_t flags, uint32_t bit) { return (flags & bit) ? 1 : 0; }

// A text into an edit or label of the window by its name.
void ShowText(const TUserForm& form, const char* name, const std::string& text) {
  QObject* o = form.Named(name);
  if (auto* edit = qobject_cast<QLineEdit*>(o)) {
    edit->setText(QString::fromStdString(text));
  } else if (auto* label = qobject_cast<QLabel*>(o)) {
    label->setText(QString::fromStdString(text));
  }
}

void EnableNamed(const TUserForm& form, const char* name, bool on) {
  if (auto* w = qobject_cast<QWidget*>(form.Named(name))) w->setEnabled(on);
}

// The two summer/winter boxes: both unchecked; with both switch moments off
// only switching on is offered, otherwise only switching off.
void ShowSummerWinter(const TUserForm& form, uint32_t summer, uint32_t winter) {
  auto* enable = qobject_cast<QCheckBox*>(form.Named("SUMWINEnabled"));
  auto* disable = qobject_cast<QCheckBox*>(form.Named("TimeSUMWINDisable"));
  enable->setChecked(false);
  disable->setChecked(false);
  const bool off = summer == kNoMoment && winter == kNoMoment;
  disable->setEnabled(!off);
  enable->setEnabled(off);
}

}  // namespace

void TUserForm::ViewCurrentData() {
  // 1. The clock button; the switches show no choice until they are loaded.
  adv_cort_buttom->setEnabled(true);
  for (QComboBox* box : {adv_typefm, adv_savelogQmin, adv_viewt, adv_viewp, adv_langv}) box->setCurrentIndex(-1);
  // An older corrector read before this one left the settings it lacks
  // disabled; this one has them.
  for (const std::string& name : DisabledForV3xx) EnableNamed(*this, name.c_str(), true);
  DisabledForV3xx.clear();

  // 2. The module buttons the corrector has.
  const SSetupRAM_K47& setup = Blocks.SetupRam;
  auto* select1 = qobject_cast<QWidget*>(Named("SelectDev1"));
  auto* select2 = qobject_cast<QWidget*>(Named("SelectDev2"));
  select1->setEnabled(false);
  select2->setEnabled(false);
  if (setup.ModuleCount == 1) {
    select1->setEnabled(true);
    ModuleIndex = 0;
  } else if (setup.ModuleCount == 2) {
    select1->setEnabled(true);
    select2->setEnabled(true);
  }
  const int m = ModuleIndex & 1;
  const SModuleSetup_K47& counter = setup.Setup[m];
  const SModuleLimits_K47& limits = setup.Limits[m];
  const SModuleTotals_K47& totals = Blocks.CurrentRam.Totals[m];
  const SModuleState_K47& state = Blocks.CurrentRam.State[m];

  // 3. The report in the window's language (none for another value).
  const std::function<void()>* report = Language == 0   ? &ViewMemoEN
                                        : Language == 1 ? &ViewMemoRU
                                        : Language == 2 ? &ViewMemoUA
                                                        : nullptr;
  if (report && *report) (*report)();

  // 4. The parameter controls.
  ShowText(*this, "adv_ro", Fixed(state.Ro, 5));
  ShowText(*this, "adv_xa", Fixed(state.Xa, 4));
  ShowText(*this, "adv_xy", Fixed(state.Xy, 4));
  ShowText(*this, "adv_errwait", std::to_string(counter.ErrorWait));
  ShowText(*this, "adv_pre_ro", Fixed(limits.DeferredRo, 5));
  ShowText(*this, "adv_pre_xa", Fixed(limits.DeferredXa, 4));
  ShowText(*this, "adv_pre_xy", Fixed(limits.DeferredXy, 4));
  adv_exe->setChecked(false);
  adv_exeClick();  // the deferred edits follow the box
  const SDeviceDateTime deferred = SecToDateTime_adv(limits.DeferredMoment);
  ShowText(*this, "adv_pre_hour", std::to_string(deferred.Hour));
  // The date of a pending entry, so that writing it back keeps the moment.
  if (limits.DeferredMoment != 0 && limits.DeferredMoment != kNoMoment) {
    if (auto* date = findChild<QDateEdit*>("adv_pre_date"))
      date->setDate(QDate(2000 + deferred.Year, deferred.Month, deferred.Day));
  }
  ShowText(*this, "adv_cycle", std::to_string(setup.Cycle));
  ShowText(*this, "adv_contract", std::to_string(setup.ContractHour));
  {
    // The method's rules run once everything is loaded (below), not here.
    const QSignalBlocker quiet(adv_method);
    adv_method->setCurrentIndex(-1);
    if (limits.Method < kMethods) {
      adv_method->setCurrentIndex(limits.Method);
      adv_method->setPlaceholderText(QString());
    } else {
      adv_method->setPlaceholderText(kNoMethod);
    }
  }
  for (const char* name : {"adv_cimp", "adv_qmin", "adv_qmax"}) EnableNamed(*this, name, true);
  adv_typefm->setEnabled(true);
  ShowText(*this, "adv_cimp", Fixed(counter.PulsesPerM3, 3));
  // A factor of 0 means the pulse value is not set: it has no reciprocal.
  const long double perPulse = 1.0L / counter.PulsesPerM3;
  ShowText(*this, "adv_cimp2",
           counter.PulsesPerM3 != 0 && std::isfinite(perPulse) ? platform::FloatToStrExponent(perPulse, 8, 3) : "");
  ShowText(*this, "adv_qmin", Fixed(counter.Qmin * 0.001, 2));
  ShowText(*this, "adv_qmax", Fixed(counter.Qmax * 0.001, 1));
  adv_typefm->setCurrentIndex(BitItem(totals.Flags, k47flags::kContactNormallyOpen));
  ShowText(*this, "adv_pmin", Fixed(limits.Pmin, 3));
  ShowText(*this, "adv_pmax", Fixed(limits.Pmax, 3));
  ShowText(*this, "adv_pmax_sensor", Fixed(setup.PmaxSensor[m], 3));
  ShowText(*this, "adv_tmin", Fixed(limits.Tmin - kKelvinOffset, 1));
  ShowText(*this, "adv_tmax", Fixed(limits.Tmax - kKelvinOffset, 1));
  ShowText(*this, "adv_netaddr", std::to_string(Blocks.CurrentRam.NetAddress));
  ShowText(*this, "adv_ta", Fixed(limits.Ta - kKelvinOffset, 2));
  ShowText(*this, "adv_pa", Fixed(state.Pa, 4));
  adv_viewt->setCurrentIndex(BitItem(totals.Flags, k47flags::kShowKelvin));
  adv_viewp->setCurrentIndex(BitItem(totals.Flags, k47flags::kShowMPa));
  adv_savelogQmin->setCurrentIndex(BitItem(totals.Flags, k47flags::kQminNotLogged));

  // 5. The method's rules and the calorific values of the loaded gas.
  adv_methodChange();
  VievHminmaxClick();

  // 6. The mode boxes from the mode word. Bit 0x0001 is loaded too: its box
  // is disabled, and a settings write rebuilds the word from the boxes, so an
  // unloaded box would clear the bit in the corrector on every write.
  for (int bit = 0; bit < 16; ++bit)
    if (ModeBox[bit]) ModeBox[bit]->setChecked((setup.ModeWord >> bit) & 1u);
  adv_bit0x2Click();
  adv_bit0x4Click();
  adv_bit0x8Click();
  adv_bit0x10Click();
  adv_bit0x40Click();
  adv_bit0x80Click();
  adv_bit0x100Click();
  adv_bit0x200Click();
  adv_bit0x400Click();
  adv_bit0x800Click();  // shared with the 0x1000 box
  adv_bit0x4000Click();

  // 7. The contact filter's frequency.
  const uint16_t divisor = counter.AntiBounceDivisor;
  ShowText(*this, "TimeAntiContact", divisor == 0 ? "0" : std::to_string(4096 / divisor));

  // 8. The constant-pressure label.
  const Text3& pa = limits.NoPressureSensor != 0 ? kConstPressureNoSensor : kConstPressure;
  const char* caption = Language == 0 ? pa.en : Language == 1 ? pa.ru : Language == 2 ? pa.ua : nullptr;
  if (caption) ShowText(*this, "adv_pa_text", caption);

  // 9. The live values of the collection page.
  ViewCurrentDataRepeat();

  // 10.
  DeviceDataRead = true;

  // 11.
  ShowSummerWinter(*this, setup.SummerSwitch, setup.WinterSwitch);

  // What the operator sees now is the corrector's own: a write sends only
  // what is changed from it.
  RememberShownSettings();
}

void TUserForm::ViewCurrentDataV3xx() {
  const SSetupV3xx_K47& v = Blocks.SetupV3xx;
  // 1. This firmware computes by GERG-91 mod. only and has none of these
  // settings.
  {
    const QSignalBlocker quiet(adv_method);
    adv_method->setPlaceholderText(QString());
    adv_method->setCurrentIndex(1);
  }
  for (const char* name : kOnlyV4xx) {
    auto* w = qobject_cast<QWidget*>(Named(name));
    if (!w || !w->isEnabled()) continue;
    w->setEnabled(false);
    DisabledForV3xx.push_back(name);
  }
  adv_cort_buttom->setEnabled(true);

  // 2. The report, appended to the pane.
  const std::function<void()>* report = Language == 0   ? &ViewMemoENV3xx
                                        : Language == 1 ? &ViewMemoRUV3xx
                                        : Language == 2 ? &ViewMemoUAV3xx
                                                        : nullptr;
  if (report && *report) (*report)();

  // 3.
  adv_savedata->SetDown(false);

  // 4. The controls.
  ShowText(*this, "adv_ro", Fixed(v.Ro, 5));
  ShowText(*this, "adv_xa", Fixed(v.Xa, 4));
  ShowText(*this, "adv_xy", Fixed(v.Xy, 4));
  ShowText(*this, "adv_pre_ro", Fixed(v.DeferredRo, 5));
  ShowText(*this, "adv_pre_xa", Fixed(v.DeferredXa, 4));
  ShowText(*this, "adv_pre_xy", Fixed(v.DeferredXy, 4));
  ShowText(*this, "adv_cycle", std::to_string(v.Cycle));
  ShowText(*this, "adv_contract", std::to_string(v.ContractHour));
  // This firmware keeps the pulse value (m3 per pulse x 1000).
  ShowText(*this, "adv_cimp", Fixed(v.PulseValue1000 * 0.001, 3));
  ShowText(*this, "adv_qmin", Fixed(v.Qmin * 0.001, 2));
  ShowText(*this, "adv_qmax", Fixed(v.Qmax * 0.001, 1));
  ShowText(*this, "adv_pmin", Fixed(v.Pmin, 3));
  ShowText(*this, "adv_pmax", Fixed(v.Pmax, 3));
  ShowText(*this, "adv_tmin", Fixed(v.Tmin - kKelvinOffset, 1));
  ShowText(*this, "adv_tmax", Fixed(v.Tmax - kKelvinOffset, 1));
  ShowText(*this, "adv_netaddr", std::to_string(v.NetAddress));
  ShowText(*this, "adv_userlog", std::to_string(v.UserLogInterval));
  ShowText(*this, "adv_ta", Fixed(v.Ta - kKelvinOffset, 2));
  ShowText(*this, "adv_pa", Fixed(v.Pa, 4));
  adv_typefm->setCurrentIndex(BitItem(v.Flags, k47flags::kContactNormallyOpen));
  adv_viewt->setCurrentIndex(BitItem(v.Flags, k47flags::kShowKelvin));
  adv_viewp->setCurrentIndex(BitItem(v.Flags, k47flags::kShowMPa));
  ShowText(*this, "adv_control_press", (v.AlarmBitsA & 0x01) ? "Error" : "Ok");
  ShowText(*this, "adv_control_temper", (v.AlarmBitsA & 0x02) ? "Error" : "Ok");
  ShowText(*this, "adv_control_adc", std::to_string(v.AdcErrors));
  ShowText(*this, "adv_control_flash", std::to_string(v.FlashState));

  // 5.
  DeviceDataRead = true;

  // 6.
  ShowSummerWinter(*this, v.SummerSwitch, v.WinterSwitch);

  // 7. The newer firmware's mode word image: this firmware does not treat the
  // method's temperature range as an alarm.
  if (DeviceIdentity.TypeDevice == kType0701) Blocks.SetupRam.ModeWord |= k47mode::kNoMethodTemperatureRange;

  RememberShownSettings();
}

}  // namespace setupdesk
