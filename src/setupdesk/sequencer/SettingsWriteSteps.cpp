#include "setupdesk/sequencer/SettingsWriteSteps.h"

#include <cmath>

#include "link/protocol/ZerEdeQZ_K47.h"
#include "setupdesk/exchange/DeviceTime.h"
#include "setupdesk/forms/EntryNumbers.h"
#include "setupdesk/sequencer/StepValues.h"
#include "setupdesk/texts/MenuTextTable.h"
#include "setupdesk/texts/TextRecord.h"

namespace setupdesk {

using namespace writes;

namespace {

constexpr uint16_t kEnd = 173;

// The mode boxes by bit; 0x20 has none and keeps the image's value.
constexpr uint16_t kBoxedModeBits[] = {0x0001, 0x0002, 0x0004, 0x0008, 0x0010, 0x0040, 0x0080, 0x0100,
                                       0x0200, 0x0400, 0x0800, 0x1000, 0x2000, 0x4000, 0x8000};

std::string ModeBoxName(uint16_t bit) {
  char name[24];
  std::snprintf(name, sizeof name, "adv_bit0x%x", bit);
  return name;
}

// The label and edit of the steps whose log line is the installed line.
struct Installed {
  uint16_t step;
  const char* label;
  const char* edit;
};
constexpr Installed kInstalled[] = {
    {151, "adv_typefm_text", "adv_typefm"}, {152, "adv_qmin_text", "adv_qmin"},
    {153, "adv_qmax_text", "adv_qmax"},     {154, "adv_pmin_text", "adv_pmin"},
    {155, "adv_pmax_text", "adv_pmax"},     {156, "adv_tmin_text", "adv_tmin"},
    {157, "adv_tmax_text", "adv_tmax"},     {158, "adv_contract_text", "adv_contract"},
    {159, "adv_cycle_text", "adv_cycle"},   {160, "adv_set_vk_text", "adv_set_vk"},
    {161, "adv_set_vw_text", "adv_set_vw"}, {162, "adv_set_vc_text", "adv_set_vc"},
    {168, "adv_pmax_sensor_text", "adv_pmax_sensor"},
};
const Installed* InstalledOf(uint16_t step) {
  for (const Installed& i : kInstalled)
    if (i.step == step) return &i;
  return nullptr;
}

const char* LabelOf(uint16_t step) {
  if (const Installed* i = InstalledOf(step)) return i->label;
  switch (step) {
    case 103: return "adv_netaddr_text";
    case 105: return "adv_userpassword_text";
    case 106: return "adv_adminpasswd_text";
    case 150: return "adv_cimp_text";
    case 164: return "TimeQStop_text";
    case 165: return "adv_errwait_text";
    case 167: return "TimeAntiContact_text";
    default: return "";
  }
}

// The next settings step after `step` (107 leads to 150).
uint16_t NextStep(uint16_t step) { return step == 101 ? 102 : step == 107 ? 150 : uint16_t(step + 1); }

// Whether an f32 differs from the image: exact, an unordered pair counts as equal.
bool Differs(float a, float b) { return a < b || a > b; }

// The line that ends a settings write says what the write did: all set
// only when something went and nothing the operator typed stayed behind.
void LogEnd(WriteStepHost& host) {
  SettingsWriteTally& tally = host.Tally();
  const bool refusedOrLeft = tally.EntriesPutBack > 0 || tally.Left > 0;
  if (tally.Written == 0 && !refusedOrLeft)
    host.Log({" Nothing written: the corrector already holds every value shown",
              " Ничего не записано: корректор уже хранит все показанные значения",
              " Нічого не записано: коректор вже зберігає всі показані значення"});
  else if (tally.Written == 0)
    host.Log({" Nothing written: what was refused is said above", " Ничего не записано: отклонённое названо выше",
              " Нічого не записано: відхилене названо вище"});
  else if (refusedOrLeft)
    host.Log({" Not everything written: only the values logged above as installed are set",
              " Записано не всё: установлены только значения, названные выше установленными",
              " Записано не все: встановлені лише значення, названі вище встановленими"});
  else
    host.Log({" New setting is installed", " Все данные установлены", " всі данні встановлені"});
  // Said once: the next write counts afresh.
  tally = SettingsWriteTally{};
}

}  // namespace

size_t SettingsWriteSteps::MenuRecords(WriteStepHost& host) const {
  MenuLanguage language{};
  if (!MenuLanguageOfItem(host.Controls().ItemIndex("adv_langv"), language)) return 0;
  return MenuTableFor(host.FirmwareVersion(), language).size();
}

StepRequest SettingsWriteSteps::MenuRequest(WriteStepHost& host) {
  uint16_t& step = host.Step();
  const int item = host.Controls().ItemIndex("adv_langv");
  // Only a language picked after this corrector's read is uploaded; each
  // accepted record marks the list written, so this is asked at the first.
  if (item < 0 || (MenuTextIndex == 0 && host.Controls().Untouched("adv_langv"))) {
    step = 105;
    return StepRequest::kSkipped;
  }
  if (MenuTextIndex == 0) host.Log({" Start save menu", " Запись текстового меню ", " Запис текстового меню"});
  MenuLanguage language{};
  if (!MenuLanguageOfItem(item, language)) {
    step = 105;
    return StepRequest::kSkipped;
  }
  const auto& table = MenuTableFor(host.FirmwareVersion(), language);
  // The corrector keeps its own records past the table: never send more.
  if (MenuTextIndex >= table.size()) {
    step = 105;
    return StepRequest::kSkipped;
  }
  SendVariable(host, kTextRecordVariable, MenuRecordValue(MenuTextIndex, table[MenuTextIndex]));
  return StepRequest::kSent;
}

void SettingsWriteSteps::MenuReply(WriteStepHost& host) {
  WriteControls& c = host.Controls();
  ++MenuTextIndex;
  c.SetPosition("adv_save_lagv", MenuTextIndex);
  c.MarkWritten("adv_langv");
  if (MenuTextIndex >= MenuRecords(host)) {
    LogAround(host, {" Installed  ", " Установлен ", " Встановлений "}, c.Text("adv_langv"),
              {" language of menu", " язык меню корректора", " язик меню корректора"});
    host.Step() = 105;
  }
}

StepRequest SettingsWriteSteps::Request(WriteStepHost& host) {
  uint16_t& step = host.Step();
  WriteControls& c = host.Controls();
  const int m = host.ModuleIndex() & 1;
  SSetupRAM_K47& setup = host.Images().SetupRam;
  SCurrentRAM_K47& live = host.Images().CurrentRam;
  const uint16_t flags = live.Totals[m].Flags;
  const SModuleSetup_K47& counter = setup.Setup[m];
  const SModuleLimits_K47& limits = setup.Limits[m];

  auto skip = [&] {
    step = NextStep(step);
    return StepRequest::kSkipped;
  };
  auto send = [&](uint8_t variable, const Value& value) {
    SendVariable(host, variable, value);
    return StepRequest::kSent;
  };
  auto bad = [&](const char* edit) { return StopOnBadNumber(host, LabelOf(step), edit); };
  // A control still showing what the display put there after the read is
  // no change: its text is the corrector's value rounded or converted for
  // the eye, and sending it would change the corrector's own.
  auto untouched = [&](const char* control) { return c.Untouched(control); };
  // A combo's item against a flag bit.
  auto flagStep = [&](const char* box, uint16_t bit, uint8_t variable) {
    if (untouched(box)) return skip();
    const uint8_t v = uint8_t(c.ItemIndex(box));
    if (v == ((flags & bit) ? 1 : 0)) return skip();
    return send(variable, Value{v});
  };
  // A float edit against an image value compared after scaling.
  auto scaledFloat = [&](const char* edit, double offset, float image, double scale, uint8_t variable) {
    if (untouched(edit)) return skip();
    const auto x = NumberOf(c, edit);
    if (!x) return bad(edit);
    const float value = float(*x + offset);
    if (Scaled(value, scale) == Scaled(image, scale)) return skip();
    return send(variable, BytesOf(value));
  };
  // A thousandths edit against a u32 image value.
  auto thousandths = [&](const char* edit, uint32_t image, uint8_t variable) {
    if (untouched(edit)) return skip();
    const auto x = NumberOf(c, edit);
    if (!x) return bad(edit);
    const uint32_t value = uint32_t(Scaled(*x, 1000));
    if (value == image) return skip();
    return send(variable, BytesOf(value));
  };
  // A whole-number edit sent as its low byte, against an image byte.
  auto lowByte = [&](const char* edit, uint8_t image, uint8_t variable) {
    if (untouched(edit)) return skip();
    const auto x = IntegerOf(c, edit);
    if (!x) return bad(edit);
    const uint8_t value = uint8_t(*x);
    if (value == image) return skip();
    return send(variable, Value{value});
  };
  // A volume preset, sent whenever its edit holds text.
  auto volume = [&](const char* edit, uint8_t variable) {
    if (c.Text(edit).empty()) return skip();
    const auto x = NumberOf(c, edit);
    if (!x) return bad(edit);
    return send(variable, BytesOf(double(*x)));
  };
  auto seasonSwitch = [&](const char* box, uint8_t variable, uint32_t value) {
    if (!c.Checked(box)) return skip();
    return send(variable, BytesOf(value));
  };

  switch (step) {
    case 100:
    case 101:
      return flagStep("adv_viewt", k47flags::kShowKelvin, 46);
    case 102:
      return flagStep("adv_viewp", k47flags::kShowMPa, 47);
    case 103: {
      MenuTextIndex = 0;
      if (untouched("adv_netaddr")) return skip();
      const auto x = IntegerOf(c, "adv_netaddr");
      if (!x) return bad("adv_netaddr");
      if (uint8_t(*x) == live.NetAddress) return skip();
      // The program talks to 1..238 only: another address would lose the corrector.
      if (*x < 1 || *x > 238) {
        host.Log({" Network address outside 1..238, nothing written: ", " Сетевой адрес вне 1..238, запись остановлена: ",
                  " Мережева адреса поза 1..238, запис зупинено: "},
                 c.Text("adv_netaddr"));
        StopWrite(host);
        return StepRequest::kNone;
      }
      return send(50, Value{uint8_t(*x)});
    }
    case 104:
      return MenuRequest(host);
    case 105:
    case 106: {
      if (step == 105) c.SetItemIndex("adv_langv", 0);
      const char* edit = step == 105 ? "adv_userpassword" : "adv_adminpasswd";
      if (c.Text(edit).empty()) return skip();
      const auto x = ReadEntryU32(c.Text(edit));
      if (!x) return bad(edit);
      return send(step == 105 ? 35 : 36, BytesOf(*x));
    }
    case 107:
      return skip();
    case 150:
      if (c.ItemIndex("TypeCimp") == 0) {
        if (untouched("adv_cimp")) return skip();
        const auto x = NumberOf(c, "adv_cimp");
        if (!x) return bad("adv_cimp");
        const float value = float(*x);
        if (!Differs(value, counter.PulsesPerM3)) return skip();
        return send(15, BytesOf(value));
      }
      return thousandths("adv_cimp2", counter.M3PerPulse1000, 78);
    case 151:
      return flagStep("adv_typefm", k47flags::kContactNormallyOpen, 16);
    case 152:
      return thousandths("adv_qmin", counter.Qmin, 17);
    case 153:
      return thousandths("adv_qmax", counter.Qmax, 18);
    case 154:
      return scaledFloat("adv_pmin", 0, limits.Pmin, 1000, 19);
    case 155:
      return scaledFloat("adv_pmax", 0, limits.Pmax, 1000, 20);
    case 156:
      return scaledFloat("adv_tmin", 273.15, limits.Tmin, 100, 21);
    case 157:
      return scaledFloat("adv_tmax", 273.15, limits.Tmax, 100, 22);
    case 158:
      return lowByte("adv_contract", setup.ContractHour, 25);
    case 159:
      return lowByte("adv_cycle", setup.Cycle, 23);
    case 160:
      return volume("adv_set_vk", 26);
    case 161:
      return volume("adv_set_vw", 45);
    case 162:
      return volume("adv_set_vc", 44);
    case 163:
      return flagStep("adv_savelogQmin", k47flags::kQminNotLogged, 63);
    case 164: {
      if (untouched("TimeQStop")) return skip();
      const auto x = IntegerOf(c, "TimeQStop");
      if (!x) return bad("TimeQStop");
      const uint32_t value = uint32_t(*x);
      if (value == counter.PulseWaitTime) return skip();
      return send(65, BytesOf(value));
    }
    case 165:
      return lowByte("adv_errwait", counter.ErrorWait, 72);
    case 166: {
      NewModeFlags = setup.ModeWord;
      for (uint16_t bit : kBoxedModeBits) {
        if (c.Checked(ModeBoxName(bit)))
          NewModeFlags |= bit;
        else
          NewModeFlags &= uint16_t(~bit);
      }
      NewModeFlags &= uint16_t(~k47mode::kClearedOnWrite);
      if (NewModeFlags == setup.ModeWord) return skip();
      return send(48, BytesOf(NewModeFlags));
    }
    case 167: {
      // The frequency shown is 4096 / divisor: an untouched one would come
      // back as another divisor.
      if (untouched("TimeAntiContact")) return skip();
      const auto x = IntegerOf(c, "TimeAntiContact");
      if (!x) return bad("TimeAntiContact");
      const uint16_t v = uint16_t(*x);
      const uint16_t value = v != 0 ? uint16_t(4096 / v) : 0;
      if (value == counter.AntiBounceDivisor) return skip();
      return send(73, BytesOf(value));
    }
    case 168: {
      if (host.FirmwareVersion() <= 410) return skip();
      return scaledFloat("adv_pmax_sensor", 0, setup.PmaxSensor[m], 1000, 84);
    }
    case 169:
      return seasonSwitch("TimeSUMWINDisable", 42, 0xFFFFFFFFu);
    case 170:
      return seasonSwitch("TimeSUMWINDisable", 43, 0xFFFFFFFFu);
    case 171:
    case 172: {
      const bool summer = step == 171;
      auto next = summer ? SetNextSummerTime : SetNextWinterTime;
      uint32_t t = next(host.DeviceClock(), 0);
      if (t < host.DeviceClock()) t = next(host.DeviceClock(), 1);
      return seasonSwitch("SUMWINEnabled", summer ? 42 : 43, t);
    }
    case kEnd:
      for (const char* box : {"TimeSUMWINDisable", "SUMWINEnabled"}) {
        c.SetChecked(box, false);
        c.SetEnabled(box, false);
      }
      host.ReleaseWriteButton();
      LogEnd(host);
      return StepRequest::kNone;
    default:
      return StepRequest::kNone;
  }
}

void SettingsWriteSteps::Reply(WriteStepHost& host, int length, const uint8_t* data) {
  if (length < 1 || data[0] != 0xFF) {
    host.ErrorMessage();
    return;
  }
  ++host.Tally().Written;
  uint16_t& step = host.Step();
  WriteControls& c = host.Controls();
  const int m = host.ModuleIndex() & 1;
  SSetupRAM_K47& setup = host.Images().SetupRam;
  SCurrentRAM_K47& live = host.Images().CurrentRam;
  uint16_t& flags = live.Totals[m].Flags;
  SModuleSetup_K47& counter = setup.Setup[m];
  SModuleLimits_K47& limits = setup.Limits[m];
  auto setFlag = [&](const char* box, uint16_t bit) {
    if (c.ItemIndex(box) != 0)
      flags |= bit;
    else
      flags &= uint16_t(~bit);
    c.MarkWritten(box);
  };
  auto number = [&](const char* edit) { return NumberOf(c, edit).value_or(0); };
  auto integer = [&](const char* edit) { return IntegerOf(c, edit).value_or(0); };
  if (const Installed* i = InstalledOf(step)) LogInstalled(host, i->label, i->edit);

  switch (step) {
    case 100:
    case 101:
      host.Log({"  is installed indication temperature", " Индикация температуры установлена",
                " Встановлений індикація температури"});
      setFlag("adv_viewt", k47flags::kShowKelvin);
      break;
    case 102:
      host.Log({"  is installed indication of pressure", " Индикация давления установлена",
                " Встановлена індикація тиску "});
      setFlag("adv_viewp", k47flags::kShowMPa);
      break;
    case 103: {
      const uint8_t address = uint8_t(integer("adv_netaddr"));
      live.NetAddress = address;
      host.Protocol().SetSlaveNetAddress(address);
      c.SetText("adv_netaddr", std::to_string(host.Protocol().GetSlaveNetAddress()));
      // The frames go to the new address from here on: the window shows it.
      c.SetText("adv_net_adr", std::to_string(host.Protocol().GetSlaveNetAddress()));
      c.MarkWritten("adv_netaddr");
      host.Log({"  is installed network addres = ", " Сетевой адрес установлен = ", " Встановлений мережева адреса = "},
               c.Text("adv_netaddr"));
      break;
    }
    case 104:
      MenuReply(host);
      return;
    case 105:
    case 106: {
      const char* edit = step == 105 ? "adv_userpassword" : "adv_adminpasswd";
      if (step == 105)
        host.Log({" New password of Operator is installed", " Новый пароль Оператора установлен",
                  " Новий пароль Оператора встановлений"});
      else
        host.Log({" New password of manager is installed", " Новый пароль администратора установлен",
                  " Новий пароль адміністратора встановлений"});
      c.SetText(edit, "");
      c.MarkWritten(edit);
      break;
    }
    case 150: {
      if (c.ItemIndex("TypeCimp") == 0)
        LogInstalled(host, "adv_cimp_text", "adv_cimp");
      else
        LogInstalled(host, "adv_cimp2_text", "adv_cimp2");
      if (auto x = NumberOf(c, "adv_cimp")) counter.PulsesPerM3 = float(*x);
      if (auto x = NumberOf(c, "adv_cimp2")) counter.M3PerPulse1000 = uint32_t(Scaled(*x, 1000));
      c.MarkWritten("adv_cimp");
      c.MarkWritten("adv_cimp2");
      break;
    }
    case 151:
      setFlag("adv_typefm", k47flags::kContactNormallyOpen);
      break;
    case 152:
      counter.Qmin = uint32_t(Scaled(number("adv_qmin"), 1000));
      c.MarkWritten("adv_qmin");
      break;
    case 153:
      counter.Qmax = uint32_t(Scaled(number("adv_qmax"), 1000));
      c.MarkWritten("adv_qmax");
      break;
    case 154:
      limits.Pmin = float(number("adv_pmin"));
      c.MarkWritten("adv_pmin");
      break;
    case 155:
      limits.Pmax = float(number("adv_pmax"));
      c.MarkWritten("adv_pmax");
      break;
    case 156:
      limits.Tmin = float(number("adv_tmin") + 273.15);
      c.MarkWritten("adv_tmin");
      break;
    case 157:
      limits.Tmax = float(number("adv_tmax") + 273.15);
      c.MarkWritten("adv_tmax");
      break;
    case 158:
      setup.ContractHour = uint8_t(integer("adv_contract"));
      c.MarkWritten("adv_contract");
      break;
    case 159:
      setup.Cycle = uint8_t(integer("adv_cycle"));
      c.MarkWritten("adv_cycle");
      break;
    case 160:
      // An accepted working volume is written: the next write must not set
      // the meter's counter back to it.
      c.SetText("adv_set_vk", "");
      break;
    case 161:
      c.SetText("adv_set_vw", "");
      c.SetText("adv_set_vk", "");
      break;
    case 162:
      c.SetText("adv_set_vc", "");
      break;
    case 163:
      host.Log({" Installed  ", " Установлен ", " Встановлений "}, c.Text("adv_savelogQmin"));
      setFlag("adv_savelogQmin", k47flags::kQminNotLogged);
      break;
    case 164:
      host.Log({" New time QStop  is installed", " Новое время остановки счетчика установлено",
                " Новий час зупинки лічільника встановлено"});
      c.MarkWritten("TimeQStop");
      break;
    case 165:
      host.Log({" New time wait error is installed", " Новое время простоя ошибки установлено",
                " Новий час раегуванная на помилку встановлено"});
      counter.ErrorWait = uint8_t(integer("adv_errwait"));
      c.MarkWritten("adv_errwait");
      break;
    case 166:
      host.Log({" New setting is installed", " Новые настройки установлены", " Нова конфігурація встановлена"});
      setup.ModeWord = NewModeFlags;
      break;
    case 167:
      host.Log({" New time Time out contact is installed", " Новое антидребезга счетчика установлено",
                " Нове значення захисту контакту лічільника встановлено"});
      c.MarkWritten("TimeAntiContact");
      break;
    case 168:
      setup.PmaxSensor[m] = float(number("adv_pmax_sensor"));
      c.MarkWritten("adv_pmax_sensor");
      break;
    case 169:
      host.Log({" time autocorrect disable ",
                " автоматический  переход на летнее время отключен, до системного сброса",
                " автоматический  переход на летнее время отключен, до системного сброса"});
      break;
    case 170:
      host.Log({" time autocorrect disable ",
                " автоматический  переход на зимнее время отключен, до системного сброса",
                " автоматический  переход на зимнее время отключен, до системного сброса"});
      break;
    case 171:
      host.Log({" time autocorrect enable ", " автоматический  переход на летнее время включен ",
                " автоматический  переход на летнее время включен "});
      break;
    case 172:
      host.Log({" time autocorrect enable ", " автоматический  переход на зимнее время включен ",
                " автоматический  переход на зимнее время включен "});
      break;
    default:
      return;
  }
  step = NextStep(step);
}

}  // namespace setupdesk
