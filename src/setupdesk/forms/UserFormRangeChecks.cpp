// The range checks of the parameter edits. A check runs when its edit loses
// the focus and again, all of them, when the operator asks for a write. It
// reads the entry, shows it in the parameter's decimals, tests the number it
// shows against the parameter's bounds and then either keeps it (its colour
// telling whether a write would change the corrector) or refuses it: the edit
// gets the device value back and the refusal counts in InputError, which
// keeps the write request from sending anything.
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <algorithm>
#include <cmath>
#include <functional>

#include "components/EditDigital.h"
#include "platform/Beep.h"
#include "platform/Convert.h"
#include "platform/SafeCall.h"
#include "setupdesk/forms/FontColor.h"
#include "setupdesk/forms/UserForm.h"

namespace setupdesk {

namespace {

constexpr int kPrecision = 8;  // significant digits of the shown values
constexpr long double kCelsiusZero = 273.15L;

// Whether the corrector read last is of the older firmware generation,
// whose settings live in one block of its own.
bool OlderFirmware(const TUserForm& f) { return f.DeviceType() == sequencer::kTypeCorrectorV3xx; }

// A device value as the blocks keep it: kelvin for temperatures, a count
// of thousandths for the scaled ones, the number itself otherwise.
struct DeviceValue {
  double value;
  bool thousandths;
};

DeviceValue Plain(float v) { return {v, false}; }
DeviceValue Thousandths(uint32_t count) { return {double(count), true}; }

const SModuleSetup_K47& Setup(const TUserForm& f) { return f.Blocks.SetupRam.Setup[f.ModuleIndex & 1]; }
const SModuleLimits_K47& Limits(const TUserForm& f) { return f.Blocks.SetupRam.Limits[f.ModuleIndex & 1]; }
const SModuleState_K47& State(const TUserForm& f) { return f.Blocks.CurrentRam.State[f.ModuleIndex & 1]; }
const SSetupV3xx_K47& Older(const TUserForm& f) { return f.Blocks.SetupV3xx; }

// How an accepted value is compared with the device value.
enum class Equality {
  kExact,         // the same 32-bit number
  kBothScaled,    // value x 1000 and device value x 1000, each truncated
};

// The bounds of one check; both ends are accepted unless lowOpen.
struct Bounds {
  double low;
  double high;
  bool lowOpen;
  const Text3* log;  // nullptr: refused silently
};

struct DecimalRow {
  const char* control;
  int decimals;   // -1: the entry is not rewritten
  bool celsius;   // typed in degrees Celsius, kept in kelvin
  bool wide;      // kept as a 64-bit number (otherwise 32-bit)
  bool logEntry;  // the log line ends with the entry
  bool teal;      // the changed colour (red otherwise)
  Equality equality;
  Bounds bounds;
  DeviceValue (*device)(const TUserForm&);
  // Bounds that depend on the device: the mode word, the opposite limit.
  Bounds (*adjust)(const TUserForm&, Bounds) = nullptr;
};

constexpr Text3 kRoRange = {" 0.66 < Ro  kg/m3 < 1.05  Ro = ", " 0.66 < Ro  кг/м3 < 1.05 Ro = ",
                            " 0.66 < Ro  кг/м3 < 1.05 Ro = "};
constexpr Text3 kXaRange = {" 0 < Xa  % < 15 Xa = ", " 0 < Xa  % < 15 Xa = ", " 0 < Xa  % < 15 Xa = "};
constexpr Text3 kXyRange = {" 0 < Xy % < 15 Xy = ", " 0 < Xy % < 15 Xy = ", "0 < Xy % < 15 Xy = "};
constexpr Text3 kTaWideRange = {" -40.00`C < Ta < +70.00`C  TLi - Ta = ", " -40.00`C < Ta < +70.00`C  TLi - Ta = ",
                                " -40.00`C < Ta < +70.00`C  TLi - Ta = "};
constexpr Text3 kTaRange = {" -23.15`C < Ta < +66.85`C Ta = ", " -23.15`C < Ta < +66.85`C Ta = ",
                            " -23.15`C < Ta < +66.85`C Ta = "};
constexpr Text3 kPaRange = {" 0.1 MPa < Pa < 12 MPa", " 0.1 МПа < Pa < 12 МПа ", " 0.1 МПа < Pa < 12 МПа "};
constexpr Text3 kPminRange = {" 0.07 MPa < Pmin < 12 MPa", " 0.07 МПа < Pmin < 12 МПа ", " 0.07 МПа < Pmin < 12 МПа "};
constexpr Text3 kPmaxRange = {" 0.07 MPa < Pmax < 12 MPa", " 0.07 МПа < Pmax < 12 МПа ", " 0.07 МПа < Pmax < 12 МПа "};
constexpr Text3 kTminRange = {" -40`C < Tmin < +70`C", " -40`C < Tmin < +70`C", " -40`C < Tmin < +70`C"};
constexpr Text3 kTmaxRange = {" -40`C < Tmax < +70`C", " -40`C < Tmax < +70`C", " -40`C < Tmax < +70`C"};
constexpr Text3 kCimpRange = {" Cimp > 0 .. 1000 ", " Cimp > 0 .. 1000 ", " Cimp > 0 .. 1000 "};
constexpr Text3 kQminRange = {" 0 < Qmin < 1000", " 0 < Qmin < 1000", " 0 < Qmin < 1000"};
constexpr Text3 kQmaxRange = {" 0 < Qmax < 10000", " 0 < Qmax < 10000", " 0 < Qmax < 10000"};
// A refusal whose row has no message of its own names the field.
constexpr Text3 kEntryRefused = {" Entry outside the allowed values, refused: ", " Значение вне допустимых, отклонено: ",
                                 " Значення поза допустимими, відхилено: "};
constexpr Text3 kContractRange = {" Contract time 0..23", " Котрактный час 0..23", " Контрактна година 0..23"};

// The device values, by firmware generation. The older firmware keeps the
// pulse weight as thousandths of m3 per pulse, the value its edit shows.
DeviceValue RoOf(const TUserForm& f) { return Plain(OlderFirmware(f) ? Older(f).Ro : State(f).Ro); }
DeviceValue XaOf(const TUserForm& f) { return Plain(OlderFirmware(f) ? Older(f).Xa : State(f).Xa); }
DeviceValue XyOf(const TUserForm& f) { return Plain(OlderFirmware(f) ? Older(f).Xy : State(f).Xy); }
DeviceValue TaOf(const TUserForm& f) { return Plain(OlderFirmware(f) ? Older(f).Ta : Limits(f).Ta); }
DeviceValue PaOf(const TUserForm& f) { return Plain(OlderFirmware(f) ? Older(f).Pa : State(f).Pa); }
DeviceValue PminOf(const TUserForm& f) { return Plain(OlderFirmware(f) ? Older(f).Pmin : Limits(f).Pmin); }
DeviceValue PmaxOf(const TUserForm& f) { return Plain(OlderFirmware(f) ? Older(f).Pmax : Limits(f).Pmax); }
DeviceValue TminOf(const TUserForm& f) { return Plain(OlderFirmware(f) ? Older(f).Tmin : Limits(f).Tmin); }
DeviceValue TmaxOf(const TUserForm& f) { return Plain(OlderFirmware(f) ? Older(f).Tmax : Limits(f).Tmax); }
DeviceValue CimpOf(const TUserForm& f) {
  return OlderFirmware(f) ? Thousandths(Older(f).PulseValue1000) : Plain(Setup(f).PulsesPerM3);
}
DeviceValue Cimp2Of(const TUserForm& f) {
  return Thousandths(OlderFirmware(f) ? Older(f).PulseValue1000 : Setup(f).M3PerPulse1000);
}
DeviceValue QminOf(const TUserForm& f) { return Thousandths(OlderFirmware(f) ? Older(f).Qmin : Setup(f).Qmin); }
DeviceValue QmaxOf(const TUserForm& f) { return Thousandths(OlderFirmware(f) ? Older(f).Qmax : Setup(f).Qmax); }

// Ta: the corrector's method range, or the wider one when the mode word
// (as last read) says the method's range is not applied.
Bounds TaBounds(const TUserForm& f, Bounds b) {
  if (f.Blocks.SetupRam.ModeWord & k47mode::kNoMethodTemperatureRange) return {233, 344, false, &kTaWideRange};
  return b;
}
// The limits never cross the opposite limit the corrector holds (not the
// other edit, whose entry is not written yet).
Bounds PminBounds(const TUserForm& f, Bounds b) { return {b.low, std::min(b.high, PmaxOf(f).value), false, b.log}; }
Bounds PmaxBounds(const TUserForm& f, Bounds b) { return {std::max(b.low, PminOf(f).value), b.high, false, b.log}; }
Bounds TminBounds(const TUserForm& f, Bounds b) { return {b.low, std::min(b.high, TmaxOf(f).value), false, b.log}; }
Bounds TmaxBounds(const TUserForm& f, Bounds b) { return {std::max(b.low, TminOf(f).value), b.high, false, b.log}; }

// The bounds are compared as 64-bit numbers; those without a fraction are
// the same in 32 bits. Temperatures are in kelvin.
const DecimalRow kDecimalRows[] = {
    {"adv_ro", 5, false, false, true, true, Equality::kExact, {0.66, 1.05, false, &kRoRange}, RoOf},
    {"adv_xa", 4, false, false, true, true, Equality::kExact, {0, 15, false, &kXaRange}, XaOf},
    {"adv_xy", 4, false, false, true, true, Equality::kExact, {0, 15, false, &kXyRange}, XyOf},
    {"adv_ta", 2, true, false, true, false, Equality::kExact, {250, 340, false, &kTaRange}, TaOf, TaBounds},
    {"adv_pa", 4, false, false, false, false, Equality::kExact, {0.1, 12, false, &kPaRange}, PaOf},
    {"adv_pmin", 3, false, false, false, false, Equality::kExact, {0.07, 12, false, &kPminRange}, PminOf, PminBounds},
    {"adv_pmax", 3, false, false, false, false, Equality::kExact, {0.07, 12, false, &kPmaxRange}, PmaxOf, PmaxBounds},
    {"adv_tmin", 1, true, false, false, false, Equality::kExact, {233.14, 343.15, false, &kTminRange}, TminOf,
     TminBounds},
    {"adv_tmax", 1, true, false, false, false, Equality::kExact, {233.15, 343.15, false, &kTmaxRange}, TmaxOf,
     TmaxBounds},
    {"adv_cimp", -1, false, false, false, false, Equality::kBothScaled, {0, 1000, true, &kCimpRange}, CimpOf},
    {"adv_cimp2", 3, false, true, false, false, Equality::kExact, {0, 1000, true, nullptr}, Cimp2Of},
    {"adv_qmin", 2, false, true, false, false, Equality::kExact, {0, 1000, false, &kQminRange}, QminOf},
    {"adv_qmax", 1, false, false, false, false, Equality::kExact, {0, 10000, false, &kQmaxRange}, QmaxOf},
};

// A number of the row's width: 32-bit rows keep a float.
double Narrow(long double v, bool wide) { return wide ? double(v) : double(float(v)); }

// value x 1000 truncated, in the width the value is kept in.
double ScaledThousandths(double v, bool wide) {
  return wide ? std::trunc(v * 1000.0) : std::trunc(double(float(v) * 1000.0f));
}

// The number an edit shows for a kept value (kelvin shown as Celsius).
long double Shown(double kept, bool celsius) { return celsius ? kept - kCelsiusZero : kept; }

// The integer checks: whole decimal numbers, none rewritten when accepted.
struct IntegerRow {
  const char* control;
  bool (*accepts)(const TUserForm&, long long);
  long long (*device)(const TUserForm&);
  std::string (*deviceText)(const TUserForm&);
  const Text3* log;  // nullptr: refused silently
  // The colour of an accepted entry.
  void (*colour)(const TUserForm&, QWidget*, long long);
  bool skippedForOlderFirmware;  // settings the older firmware does not have
};

long long ContractOf(const TUserForm& f) {
  return OlderFirmware(f) ? Older(f).ContractHour : f.Blocks.SetupRam.ContractHour;
}
long long CycleOf(const TUserForm& f) { return OlderFirmware(f) ? Older(f).Cycle : f.Blocks.SetupRam.Cycle; }
long long QStopOf(const TUserForm& f) { return Setup(f).PulseWaitTime; }
long long AntiBounceOf(const TUserForm& f) { return Setup(f).AntiBounceDivisor; }

std::string ContractText(const TUserForm& f) { return std::to_string(ContractOf(f)); }
std::string CycleText(const TUserForm& f) { return std::to_string(CycleOf(f)); }
std::string QStopText(const TUserForm& f) { return std::to_string(QStopOf(f)); }
// The filter frequency as the display shows it: 4096 / D, "0" without one.
std::string AntiBounceText(const TUserForm& f) {
  const long long d = AntiBounceOf(f);
  return std::to_string(d == 0 ? 0 : 4096 / d);
}

bool ContractAccepts(const TUserForm&, long long v) { return v >= 0 && v <= 23; }
// The cycles the corrector offers; the corrector's own cycle also stands,
// since the operator cannot change the shown value.
bool CycleAccepts(const TUserForm& f, long long v) {
  return v == 5 || v == 10 || v == 15 || v == 30 || v == 60 || v == CycleOf(f);
}
bool QStopAccepts(const TUserForm&, long long v) { return v >= 300 && v <= 7200; }
bool AntiBounceAccepts(const TUserForm&, long long v) { return v == 0 || (v >= 5 && v <= 512); }

void RedWhenDiffers(const TUserForm& f, QWidget* edit, long long v, long long (*device)(const TUserForm&)) {
  SetFontColor(edit, v == device(f) ? QColor(Qt::black) : QColor(Qt::red));
}
void ContractColour(const TUserForm& f, QWidget* e, long long v) { RedWhenDiffers(f, e, v, ContractOf); }
void CycleColour(const TUserForm& f, QWidget* e, long long v) { RedWhenDiffers(f, e, v, CycleOf); }
void QStopColour(const TUserForm& f, QWidget* e, long long v) { RedWhenDiffers(f, e, v, QStopOf); }
// A frequency stands for the divisor 4096 / v; 0 (no filter) leaves the
// colour as it was.
void AntiBounceColour(const TUserForm& f, QWidget* e, long long v) {
  if (v == 0) return;
  SetFontColor(e, 4096 / v == AntiBounceOf(f) ? QColor(Qt::black) : QColor(Qt::red));
}

const IntegerRow kIntegerRows[] = {
    {"adv_contract", ContractAccepts, ContractOf, ContractText, &kContractRange, ContractColour, false},
    {"adv_cycle", CycleAccepts, CycleOf, CycleText, nullptr, CycleColour, false},
    {"TimeQStop", QStopAccepts, QStopOf, QStopText, nullptr, QStopColour, true},
    {"TimeAntiContact", AntiBounceAccepts, AntiBounceOf, AntiBounceText, nullptr, AntiBounceColour, true},
};

// The edit's own leaving of the focus (the class library's OnExit): not
// the window losing the activation, not a popup, and not Enter.
class ExitFilter : public QObject {
 public:
  ExitFilter(QWidget* edit, std::function<void()> onExit) : QObject(edit), onExit_(std::move(onExit)) {
    edit->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::FocusOut) {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) onExit_();
    }
    return false;
  }

 private:
  std::function<void()> onExit_;
};

}  // namespace

void TUserForm::WireRangeChecks() {
  const std::pair<const char*, void (TUserForm::*)()> handlers[] = {
      {"adv_ro", &TUserForm::adv_roExit},         {"adv_xa", &TUserForm::adv_xaExit},
      {"adv_xy", &TUserForm::adv_xyExit},         {"adv_ta", &TUserForm::adv_taExit},
      {"adv_pa", &TUserForm::adv_paExit},         {"adv_pmin", &TUserForm::adv_pminExit},
      {"adv_pmax", &TUserForm::adv_pmaxExit},     {"adv_tmin", &TUserForm::adv_tminExit},
      {"adv_tmax", &TUserForm::adv_tmaxExit},     {"adv_contract", &TUserForm::adv_contractExit},
      {"adv_cycle", &TUserForm::adv_cycleExit},   {"adv_cimp", &TUserForm::adv_cimpExit},
      {"adv_cimp2", &TUserForm::adv_cimp2Exit},   {"adv_qmin", &TUserForm::adv_qminExit},
      {"adv_qmax", &TUserForm::adv_qmaxExit},     {"TimeQStop", &TUserForm::TimeQStopExit},
      {"TimeAntiContact", &TUserForm::TimeAntiContactExit},
  };
  for (const auto& [name, handler] : handlers) {
    new ExitFilter(findChild<QWidget*>(name), [this, name = name, handler = handler] {
      platform::SafeCall(name, [this, handler] { (this->*handler)(); });
    });
  }
  // The cycle is checked only by the write request; the other settings
  // here are shown, never entered.
  for (const char* name : {"adv_cycle", "adv_errwait", "adv_pmax_sensor", "adv_userlog"})
    findChild<QWidget*>(name)->setEnabled(false);
  findChild<QWidget*>("adv_userlog")->hide();
  // Nor its caption, which would name nothing.
  findChild<QWidget*>("adv_userlog_text")->hide();
  auto* typeCimp = findChild<QComboBox*>("TypeCimp");
  typeCimp->setCurrentIndex(0);
  QObject::connect(typeCimp, &QComboBox::currentIndexChanged, this,
                   [this] { platform::SafeCall("TypeCimp", [this] { TypeCimpChange(); }); });
  TypeCimpChange();
}

void TUserForm::TypeCimpChange() {
  const bool perM3 = findChild<QComboBox*>("TypeCimp")->currentIndex() == 0;
  for (const char* name : {"adv_cimp", "adv_cimp_text"}) findChild<QWidget*>(name)->setEnabled(perM3);
  for (const char* name : {"adv_cimp2", "adv_cimp2_text"}) findChild<QWidget*>(name)->setEnabled(!perM3);
}

void TUserForm::RunRangeCheck(const char* control) {
  // A setting the operator left as the display showed it is the
  // corrector's own value, rounded for the eye: not an entry to check.
  if (SettingUntouched(control)) return;
  auto* edit = findChild<TEditDigital*>(control);
  const std::string typed = edit->text().toStdString();
  if (typed.empty()) return;  // nothing entered: nothing checked or counted
  auto setText = [edit](const std::string& text) { edit->setText(QString::fromStdString(text)); };
  auto putBack = [&](const std::string& deviceText) {
    setText(deviceText);
    SetFontColor(edit, Qt::black);  // the device value again
    ++InputError;
    ++WriteTally.EntriesPutBack;  // typed and not sent: the write's end line must not say all was set
  };
  auto refuse = [&](const std::string& deviceText, const Text3* log, const std::string& tail) {
    // The line shows the refused entry, so it goes before the device value.
    if (log) Log(*log, tail);
    else LogRefusedEntry(control, typed);
    putBack(deviceText);
    platform::Beep(100, 100);
  };
  // An entry that is no number is a refusal like any other, told as such.
  auto refuseBadEntry = [&](const std::string& deviceText) {
    LogBadNumber(control, typed);
    putBack(deviceText);
    platform::Beep(100, 100);
  };

  for (const IntegerRow& row : kIntegerRows) {
    if (std::string(row.control) != control) continue;
    if (row.skippedForOlderFirmware && OlderFirmware(*this)) return;
    long long v = 0;
    try {
      v = platform::StrToInt(typed);
    } catch (const platform::EConvertError&) {
      refuseBadEntry(row.deviceText(*this));
      return;
    }
    if (!row.accepts(*this, v)) {
      refuse(row.deviceText(*this), row.log, std::string());
      return;
    }
    row.colour(*this, edit, v);
    return;
  }

  for (const DecimalRow& row : kDecimalRows) {
    if (std::string(row.control) != control) continue;
    const DeviceValue device = row.device(*this);
    const long double deviceShown = device.thousandths ? device.value * 0.001L : Shown(device.value, row.celsius);
    const int putBackDecimals = row.decimals >= 0 ? row.decimals : 3;
    const std::string deviceText = platform::FloatToStrFixed(deviceShown, kPrecision, putBackDecimals);
    // The value kept: the entry in the row's width, in kelvin for temperatures.
    auto keep = [&row](const std::string& text) {
      const double v = Narrow(platform::StrToFloat(text), row.wide);
      return row.celsius ? double(float(v + kCelsiusZero)) : v;
    };
    double value = 0;
    try {
      value = keep(typed);
      if (row.decimals >= 0) {
        // The value checked is the one shown: the entry in the row's decimals.
        setText(platform::FloatToStrFixed(Shown(value, row.celsius), kPrecision, row.decimals));
        value = keep(edit->text().toStdString());
      }
    } catch (const platform::EConvertError&) {
      refuseBadEntry(deviceText);
      return;
    }
    const Bounds b = row.adjust ? row.adjust(*this, row.bounds) : row.bounds;
    const bool inRange = (b.lowOpen ? value > b.low : value >= b.low) && value <= b.high;
    if (!inRange) {
      refuse(deviceText, b.log, row.logEntry ? edit->text().toStdString() : std::string());
      return;
    }
    bool equal = false;
    if (device.thousandths)
      equal = ScaledThousandths(value, row.wide) == device.value;
    else if (row.equality == Equality::kBothScaled)
      equal = ScaledThousandths(value, row.wide) == ScaledThousandths(device.value, false);
    else
      equal = float(value) == float(device.value);
    SetFontColor(edit, equal ? QColor(Qt::black) : (row.teal ? kTeal : QColor(Qt::red)));
    if (row.celsius) setText(platform::FloatToStrFixed(Shown(value, true), kPrecision, row.decimals));
    return;
  }
}

void TUserForm::LogRefusedEntry(const std::string& control, const std::string& typed, const std::string& range) {
  Log(kEntryRefused, CaptionOf(control) + " = " + typed + (range.empty() ? std::string() : " (" + range + ")"));
}

void TUserForm::adv_roExit() { RunRangeCheck("adv_ro"); }
void TUserForm::adv_xaExit() { RunRangeCheck("adv_xa"); }
void TUserForm::adv_taExit() { RunRangeCheck("adv_ta"); }
void TUserForm::adv_paExit() { RunRangeCheck("adv_pa"); }
void TUserForm::adv_pminExit() { RunRangeCheck("adv_pmin"); }
void TUserForm::adv_pmaxExit() { RunRangeCheck("adv_pmax"); }
void TUserForm::adv_tminExit() { RunRangeCheck("adv_tmin"); }
void TUserForm::adv_tmaxExit() { RunRangeCheck("adv_tmax"); }
void TUserForm::adv_contractExit() { RunRangeCheck("adv_contract"); }
void TUserForm::adv_cycleExit() { RunRangeCheck("adv_cycle"); }
void TUserForm::adv_qminExit() { RunRangeCheck("adv_qmin"); }
void TUserForm::adv_qmaxExit() { RunRangeCheck("adv_qmax"); }
void TUserForm::TimeQStopExit() { RunRangeCheck("TimeQStop"); }
void TUserForm::TimeAntiContactExit() { RunRangeCheck("TimeAntiContact"); }

void TUserForm::adv_xyExit() {
  const uint32_t refusedBefore = InputError;
  RunRangeCheck("adv_xy");
  // The calorific values follow an accepted content.
  if (InputError == refusedBefore && !adv_xy->text().isEmpty()) VievHminmaxClick();
}

// The two forms of the pulse weight follow each other after an acceptance.
void TUserForm::adv_cimpExit() {
  auto* cimp = findChild<QLineEdit*>("adv_cimp");
  if (SettingUntouched("adv_cimp")) return;  // the other form stays as shown too
  const uint32_t refusedBefore = InputError;
  RunRangeCheck("adv_cimp");
  if (InputError != refusedBefore || cimp->text().isEmpty()) return;
  // m3 per pulse, while three decimals can show them.
  const long double reciprocal = 1.0L / float(platform::StrToFloat(cimp->text().toStdString()));
  if (reciprocal >= 0.001L)
    findChild<QLineEdit*>("adv_cimp2")->setText(
        QString::fromStdString(platform::FloatToStrFixed(reciprocal, kPrecision, 3)));
}

void TUserForm::adv_cimp2Exit() {
  auto* cimp2 = findChild<QLineEdit*>("adv_cimp2");
  if (SettingUntouched("adv_cimp2")) return;
  const uint32_t refusedBefore = InputError;
  RunRangeCheck("adv_cimp2");
  if (InputError != refusedBefore || cimp2->text().isEmpty()) return;
  const double v = double(platform::StrToFloat(cimp2->text().toStdString()));
  if (v != 0)
    findChild<QLineEdit*>("adv_cimp")->setText(QString::fromStdString(platform::FloatToStrFixed(1.0L / v, kPrecision, 3)));
}

}  // namespace setupdesk
