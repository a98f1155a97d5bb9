// The operator's entries into the exchange: the read button, the break and
// the module buttons.
#include "link/protocol/ZerEdeQZ_K47.h"
#include "platform/Convert.h"
#include "setupdesk/exchange/ConfiguratorProtocol.h"
#include "setupdesk/exchange/NetAddress.h"
#include "setupdesk/sequencer/Sequencer.h"

namespace setupdesk::sequencer {

namespace {
constexpr Text3 kBreak{"        Break user mode ....  ", "        Прервано пользователем....  ",
                       "        Припинено користувачем....  "};
constexpr Text3 kStartRead{" Start read data   ", " Запуск чтения данных ", " Старт читання даних "};

// The controls that show a module's settings, emptied when another module
// is chosen.
constexpr const char* kModuleControls[] = {
    "adv_counter_str", "adv_boss_str", "adv_user_str", "adv_name_object_str", "adv_addr_object_str",
    "HminView",        "HmaxView",     "TimeQStop",    "TimeAntiContact",     "adv_ro",
    "adv_xa",          "adv_xy",       "adv_errwait",  "adv_pre_ro",          "adv_pre_xa",
    "adv_pre_xy",      "adv_pre_hour", "adv_cycle",    "adv_contract",        "adv_method",
    "adv_cimp",        "adv_cimp2",    "adv_qmin",     "adv_qmax",            "adv_typefm",
    "adv_pmin",        "adv_pmax",     "adv_pmax_sensor", "adv_tmin",         "adv_tmax",
    "adv_netaddr",     "adv_userlog",  "adv_ta",       "adv_pa",
};

// What the operator types for a write and the read does not fill: pending
// until a write sends it. Each read clears it, so that nothing typed for one
// corrector reaches another.
constexpr const char* kPendingEdits[] = {
    "adv_userpassword", "adv_adminpasswd", "adv_set_vk", "adv_set_vw", "adv_set_vc",
};
// The passport texts and the diameter: the read fills them again.
constexpr const char* kPassportEdits[] = {
    "adv_counter_str", "adv_boss_str", "adv_user_str", "adv_name_object_str", "adv_addr_object_str", "adv_dn_set",
};
// Choices that arm a write: the menu language (its empty item), the
// summer/winter switch, the deferred entry, the module upload.
constexpr const char* kPendingChoices[] = {"SUMWINEnabled", "TimeSUMWINDisable", "adv_exe", "LoadMethod"};

// The number in an edit, or `fallback` when its text is not a number (the
// connection screen already refuses such texts where they are typed).
int NumberOr(const std::string& text, int fallback) {
  try {
    return platform::StrToInt(text);
  } catch (const platform::EConvertError&) {
    return fallback;
  }
}
}  // namespace

void TSequencer::SpeedButton7Click() {
  NewRun();
  SayWriteStopped();
  state_.ExchangeStep = kIdleStep;
  pendingWrite_ = 0;
  ForgetRepetition();
  proto_.BreakTransmit();
  view_.SetDown("SpeedButton7", false);
  view_.SetDown("adv_reload", false);
  view_.ShowGauge(false);
  Report(kBreak);
}

void TSequencer::adv_reloadClick() {
  pendingWrite_ = 0;
  // An address the frame cannot carry reads nothing: the last address used
  // would read another corrector than the one the window names.
  if (!TakeAddress()) {
    view_.SetDown("adv_reload", false);
    view_.SelectLastLogLine();
    return;
  }
  StartRead();
}

void TSequencer::StartRead() {
  NewRun();
  pendingWrite_ = 0;
  ForgetRepetition();
  view_.ClearReport();
  view_.SetGaugeProgress(0);
  proto_.SetRepetitionCounter(0);
  proto_.SetTimeOut(NumberOr(view_.ControlText("adv_TimeOut"), proto_.GetTimeOut()));
  state_.ExchangeStep = state_.DeviceType() == kTypeCorrectorV3xx ? 1 : 0;
  Log(kStartRead);
  view_.ShowGauge(true);
  // Until this read has ended in the display, the window holds no corrector's
  // data to write against.
  state_.DeviceDataRead = false;
  // The read clears every pending edit: refusals before it are no longer the operator's entries.
  state_.WriteTally = SettingsWriteTally{};
  for (const char* name : kPendingEdits) view_.SetControlText(name, std::string());
  for (const char* name : kPassportEdits) view_.SetControlText(name, std::string());
  view_.SetControlText("adv_langv", std::string());
  for (const char* name : kPendingChoices) view_.SetChecked(name, false);
  if (view_.IsDown("Adapter")) state_.ExchangeStep = 900;
  view_.SetControlText("CommentSet", std::string());
  Transf();
}

bool TSequencer::TakeAddress() {
  int address = kCorrectorAddress;  // the IrDA head answers there whatever the corrector's address
  if (!view_.IsDown("SpeedButton4")) {
    const std::string text = view_.ControlText("adv_net_adr");
    const std::optional<int> shown = NetAddressOf(text);
    if (!shown) {
      Log(kNetAddressRefused, text);
      return false;
    }
    address = *shown;
  }
  if (address != proto_.GetSlaveNetAddress()) {
    proto_.SetSlaveNetAddress(static_cast<uint8_t>(address));
    // Another address may be another corrector.
    identityToConfirm_ = true;
  }
  return true;
}

void TSequencer::ModuleControlsEmptied(uint8_t module) {
  state_.ModuleIndex = module;
  state_.BusModule = module;
  state_.DeviceDataRead = false;
  for (const char* name : kModuleControls) view_.SetControlText(name, std::string());
}

void TSequencer::SelectDev1Click() { ModuleControlsEmptied(0); }

void TSequencer::SelectDev2Click() { ModuleControlsEmptied(1); }

}  // namespace setupdesk::sequencer
