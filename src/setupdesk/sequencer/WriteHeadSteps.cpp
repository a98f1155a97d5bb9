#include "setupdesk/sequencer/WriteHeadSteps.h"

#include <cstddef>

#include "link/protocol/ZerEdeQZ_K47.h"
#include "platform/ByteOrder.h"
#include "setupdesk/exchange/DeviceTime.h"
#include "setupdesk/exchange/DeviceVariables.h"
#include "setupdesk/sequencer/CalculationModules.h"
#include "setupdesk/sequencer/StepValues.h"

namespace setupdesk {

using namespace writes;

namespace {

// The float steps: control, label, variable, whether the deferred entry arms it.
struct FloatStep {
  uint16_t step;
  const char* edit;
  const char* label;
  uint8_t variable;
  bool deferred;
};
constexpr FloatStep kFloatSteps[] = {
    {1000, "adv_ro", "adv_ro_text", 29, false},         {1001, "adv_xa", "adv_xa_text", 27, false},
    {1002, "adv_xy", "adv_xy_text", 28, false},         {1003, "adv_pre_ro", "adv_pre_ro_text", 41, true},
    {1004, "adv_pre_xa", "adv_pre_xa_text", 39, true},  {1005, "adv_pre_xy", "adv_pre_xy_text", 40, true},
    {1007, "adv_ta", "adv_ta_text", 34, false},         {1008, "adv_pa", "adv_pa_text", 33, false},
};
const FloatStep* FloatStepOf(uint16_t step) {
  for (const FloatStep& f : kFloatSteps)
    if (f.step == step) return &f;
  return nullptr;
}

// Where the image value of a float step lies. The blocks are packed, so a
// field may sit at any address: it is read and written as bytes.
uint8_t* ImageField(WriteStepHost& host, uint16_t step) {
  const int m = host.ModuleIndex() & 1;
  auto* state = reinterpret_cast<uint8_t*>(&host.Images().CurrentRam.State[m]);
  auto* limits = reinterpret_cast<uint8_t*>(&host.Images().SetupRam.Limits[m]);
  switch (step) {
    case 1000: return state + offsetof(SModuleState_K47, Ro);
    case 1001: return state + offsetof(SModuleState_K47, Xa);
    case 1002: return state + offsetof(SModuleState_K47, Xy);
    case 1003: return limits + offsetof(SModuleLimits_K47, DeferredRo);
    case 1004: return limits + offsetof(SModuleLimits_K47, DeferredXa);
    case 1005: return limits + offsetof(SModuleLimits_K47, DeferredXy);
    case 1007: return limits + offsetof(SModuleLimits_K47, Ta);
    default: return state + offsetof(SModuleState_K47, Pa);
  }
}

float ImageValue(WriteStepHost& host, uint16_t step) { return platform::LoadLeF32(ImageField(host, step)); }

void SetImageValue(WriteStepHost& host, uint16_t step, float value) {
  platform::StoreLeF32(ImageField(host, step), value);
}

// The value a float step sends: the substitute temperature goes in kelvin.
float ValueOf(uint16_t step, double x) { return float(step == 1007 ? x + 273.15 : x); }

// Equal as the corrector's image is compared: gas values exactly (an
// unordered pair counts as equal), the temperature in hundredths and the
// pressure in thousandths after truncation.
bool Same(uint16_t step, float value, float image) {
  if (step == 1007) return Scaled(value, 100) == Scaled(image, 100);
  if (step == 1008) return Scaled(value, 1000) == Scaled(image, 1000);
  return !(value < image || value > image);
}

std::string MethodText(WriteStepHost& host) { return host.Controls().Text("adv_method"); }

}  // namespace

StepRequest WriteHeadSteps::Request(WriteStepHost& host) {
  uint16_t& step = host.Step();
  WriteControls& c = host.Controls();
  const int m = host.ModuleIndex() & 1;
  // A settings write starts here: nothing sent or left yet. The entries
  // the window put back before it stay counted.
  if (step == 1000) host.Tally().Written = host.Tally().Left = 0;
  TrackWrite(host);
  if (const FloatStep* f = FloatStepOf(step)) {
    if (f->deferred && !c.Checked("adv_exe")) {
      ++step;
      return StepRequest::kSkipped;
    }
    // The display's rounded text of an untouched edit is not the operator's value.
    if (c.Untouched(f->edit)) {
      ++step;
      return StepRequest::kSkipped;
    }
    const auto x = NumberOf(c, f->edit);
    if (!x) return StopOnBadNumber(host, f->label, f->edit);
    const float value = ValueOf(step, *x);
    if (Same(step, value, ImageValue(host, step))) {
      ++step;
      return StepRequest::kSkipped;
    }
    SendVariable(host, f->variable, BytesOf(value));
    return StepRequest::kSent;
  }
  switch (step) {
    case 1006: {
      if (!c.Checked("adv_exe")) {
        step = 1007;
        return StepRequest::kSkipped;
      }
      const auto hour = IntegerOf(c, "adv_pre_hour");
      if (!hour) return StopOnBadNumber(host, "adv_pre_hour_text", "adv_pre_hour");
      int year = 2000, month = 1, day = 1;
      c.Date("adv_pre_date", year, month, day);
      SDeviceDateTime moment{};
      moment.Day = uint8_t(day);
      moment.Month = uint8_t(month);
      moment.Year = uint8_t(year - 2000);
      moment.Hour = uint8_t(*hour);
      SendVariable(host, 38, BytesOf(DateTimeToSec_adv(moment)));
      return StepRequest::kSent;
    }
    case 1009: {
      const int method = c.ItemIndex("adv_method");
      // No method chosen is no change: a method byte of 0xFF would stop the corrector's calculation.
      if (method < 0 || c.Untouched("adv_method") || uint8_t(method) == host.Images().SetupRam.Limits[m].Method) {
        step = 100;
        return StepRequest::kSkipped;
      }
      if (c.Checked("LoadMethod")) {
        // The corrector takes the new method at once: without its module it
        // would compute with a method it does not hold. So the module is
        // read and checked before anything of the change goes out; without
        // it the method stays as it is and the other settings go on.
        std::string problem;
        if (!LoadCalculationModule(c.ModuleFolder(), method, problem)) {
          host.Log({" Calculation module missing, the method is not written: ",
                    " Модуль расчета недоступен, метод не записан: ",
                    " Модуль розрахунку недоступний, метод не записано: "},
                   problem);
          ++host.Tally().Left;
          step = 100;
          return StepRequest::kSkipped;
        }
      }
      SendVariable(host, c.Checked("LoadMethod") ? 82 : 24, Value{uint8_t(method), 0, 0, 0});
      return StepRequest::kSent;
    }
    case 1010:
      step = c.Checked("LoadMethod") ? 7000 : 100;
      return StepRequest::kSkipped;
    case 1011:
      SendVariable(host, 83, BytesOf(MethodControlSum(c.ItemIndex("adv_method"))));
      return StepRequest::kSent;
    case 1012:
      host.Protocol().GetCtrSUM(0);
      return StepRequest::kSent;
    default:
      return StepRequest::kNone;
  }
}

void WriteHeadSteps::Reply(WriteStepHost& host, int length, const uint8_t* data) {
  uint16_t& step = host.Step();
  WriteControls& c = host.Controls();
  const bool accepted = length >= 1 && data[0] == 0xFF;
  if (step == 1012) {
    uint32_t sum = 0;
    for (int i = 0; i < 4 && i < length; ++i) sum |= uint32_t(data[i]) << (8 * i);
    c.SetText("LabeledEdit2", std::to_string(sum));
    const std::string line = " Контрольная сумма считана  = " + std::to_string(sum);
    host.Log({line.c_str(), line.c_str(), line.c_str()});
    step = 100;
    return;
  }
  if (step == 1011) {
    // A module the corrector finds damaged is reported, and the write goes on.
    if (accepted) {
      host.Log({" Installed  ", " Установлен ", " Встановлений "}, MethodText(host));
    } else {
      host.ErrorMessage();
      host.Log({" Error CRC  ", " Ошибка  CRC ", " Помилка  CRC "}, MethodText(host));
      ++host.Tally().Left;
    }
    step = 1012;
    return;
  }
  if (!accepted) {
    host.ErrorMessage();
    return;
  }
  ++host.Tally().Written;
  NoteWritten(host, Field(host, step));
  if (const FloatStep* f = FloatStepOf(step)) {
    const Text3 installed = step <= 1001 ? Text3{" Installed ", " Установлен ", " Встановлений "}
                                         : Text3{" Installed  ", " Установлен ", " Встановлений "};
    host.Log(installed, c.Text(f->label) + " = " + c.Text(f->edit));
    if (const auto x = NumberOf(c, f->edit)) SetImageValue(host, step, ValueOf(step, *x));
    c.MarkWritten(f->edit);
    step = step == 1008 ? 1009 : uint16_t(step + 1);
    return;
  }
  switch (step) {
    case 1006:
      host.Log({" Date preset is installed", " Дата отложенного ввода установлена",
                " Встановлений дата відложенного вводу"});
      c.SetChecked("adv_exe", false);
      step = 1007;
      break;
    case 1009:
      host.Log({" Installed  ", " Установлен ", " Встановлений "}, MethodText(host));
      host.Images().SetupRam.Limits[host.ModuleIndex() & 1].Method = uint8_t(c.ItemIndex("adv_method"));
      c.MarkWritten("adv_method");
      step = 1010;
      break;
    default:
      break;
  }
}

std::string WriteHeadSteps::Field(WriteStepHost& host, uint16_t step) {
  const uint16_t language = uint16_t(host.Language());
  if (const FloatStep* f = FloatStepOf(step)) return host.Controls().Text(f->label);
  if (step == 1006) return InLanguage({"date of the deferred entry", "дата отложенного ввода", "дата відкладеного вводу"}, language);
  if (step == 1009) return InLanguage({"calculation method", "метод расчёта", "метод розрахунку"}, language);
  return std::string();
}

}  // namespace setupdesk
