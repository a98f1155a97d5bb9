// The write button: the checks of the whole form in their order, then the
// start of the write the corrector's firmware generation takes (or of the
// adapter's settings record); the upload's one-second tick; and the buttons
// that only start a step of the sequencer.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "components/EditDigital.h"
#include "platform/Beep.h"
#include "setupdesk/forms/FormExchangeView.h"
#include "platform/SafeCall.h"
#include "setupdesk/forms/EntryNumbers.h"
#include "setupdesk/forms/SpeedButton.h"
#include "setupdesk/forms/UserForm.h"
#include "setupdesk/gas/CalorificValues.h"
#include "setupdesk/sequencer/WriteChecks.h"

#include <algorithm>

namespace setupdesk {

namespace {

constexpr Text3 kNotCp1251 = {" Characters the corrector cannot hold, nothing written: ",
                              " Символы, которых корректор не хранит, ничего не записано: ",
                              " Символи, яких коректор не зберігає, нічого не записано: "};
constexpr Text3 kInputPassword = {" input password ", " введите пароль ", " введіть пароль "};
constexpr Text3 kPasswordOutside = {" The password is a whole number of 0..4294967295, nothing written: ",
                                    " Пароль - целое число 0..4294967295, ничего не записано: ",
                                    " Пароль - ціле число 0..4294967295, нічого не записано: "};
constexpr Text3 kEmptyField = {" Empty, nothing written: ", " Поле не заполнено, ничего не записано: ",
                               " Поле не заповнене, нічого не записано: "};
constexpr Text3 kNotNumber = {" Not a number, nothing written: ", " Не число, ничего не записано: ",
                              " Не число, нічого не записано: "};
constexpr Text3 kOutside = {" Outside what the corrector holds, nothing written: ",
                            " Вне допустимых значений, ничего не записано: ",
                            " Поза допустимими значеннями, нічого не записано: "};
constexpr Text3 kTooLong = {" Too long for the corrector, nothing written: ",
                            " Слишком длинный текст для корректора, ничего не записано: ",
                            " Задовгий текст для коректора, нічого не записано: "};
constexpr Text3 kWrongInput = {" not correct input data ", " введенные данные некоректны ",
                               " введені дані помилкові "};

// The messages of a gross calorific value outside the method's range, by
// method: above, then below.
constexpr Text3 kHmaxMessages[3][2] = {
    {{" Hmax > Hmax NX 19 mod ( 40 MJ/m3) ", " Hmax > Hmax NX 19 mod ( 40 МДж/м3) ",
      " Hmax > Hmax NX 19 mod ( 40 МДж/м3) "},
     {" Hmax < Hmin NX 19 mod ( 32 MJ/m3) ", " Hmax < Hmin NX 19 mod ( 32 МДж/м3) ",
      " Hmax < Hmin NX 19 mod ( 32 МДж/м3) "}},
    {{" Hmax > Hmax GERG-91 mod ( 48 MJ/m3) ", " Hmax > Hmax GERG-91 mod ( 48 МДж/м3) ",
      " Hmax > Hmax GERG-91 mod ( 48 МДж/м3) "},
     {" Hmax < Hmin GERG-91 mod ( 20 MJ/m3) ", " Hmax < Hmin GERG-91 mod ( 20 МДж/м3) ",
      " Hmax < Hmin GERG-91 mod ( 20 МДж/м3) "}},
    {{" Hmax > Hmax AGA8-92DC ( 48 MJ/m3) ", " Hmax > Hmax AGA8-92DC ( 48 МДж/м3) ",
      " Hmax > Hmax AGA8-92DC ( 48 МДж/м3) "},
     {" Hmax < Hmin AGA8-92DC ( 20 MJ/m3) ", " Hmax < Hmin AGA8-92DC ( 20 МДж/м3) ",
      " Hmax < Hmin AGA8-92DC ( 20 МДж/м3) "}},
};

}  // namespace

void TUserForm::WireWriteRequest() {
  adv_savedata->OnClick = [this] { adv_savedataClick(); };
  auto onButton = [this](const char* name, void (TUserForm::*handler)()) {
    QObject::connect(findChild<QAbstractButton*>(name), &QAbstractButton::clicked, this,
                     [this, name, handler] { platform::SafeCall(name, [this, handler] { (this->*handler)(); }); });
  };
  onButton("adv_seve_str", &TUserForm::adv_seve_strClick);
  onButton("BitBtn8", &TUserForm::BitBtn8Click);
  onButton("LoadLogInfo", &TUserForm::LoadLogInfoClick);
  onButton("BitBtn9", &TUserForm::BitBtn9Click);
  // The corrector answers nothing to these steps: their buttons stay out
  // of the operator's reach.
  findChild<QWidget*>("BitBtn8")->hide();
  findChild<QWidget*>("LoadLogInfo")->setEnabled(false);
  findChild<QWidget*>("BitBtn9")->setEnabled(false);
  Timer2.OnTimer = [this] { platform::SafeCall("Timer2", [this] { Timer2Timer(); }); };
}

bool TUserForm::WriteFieldsSendable(WriteKind kind) {
  const std::vector<RefusedField> refused =
      RefusedFields(kind, *ExchangeView->ParameterControls(), FirmwareVersion());
  for (const RefusedField& r : refused) {
    const std::string caption = CaptionOf(r.control);
    switch (r.why) {
      case Refusal::kEmpty: Log(kEmptyField, caption, false); break;
      case Refusal::kNotANumber: Log(kNotNumber, caption + " = \"" + r.text + "\"", false); break;
      case Refusal::kOutOfRange: Log(kOutside, caption + " = " + r.text + " (" + r.detail + ")", false); break;
      case Refusal::kNotStorable: Log(kNotCp1251, caption + ": " + r.detail, false); break;
      case Refusal::kTooLong: Log(kTooLong, caption + " (" + r.detail + ")", false); break;
    }
  }
  if (!refused.empty()) SelectLastLogLine();
  InputError += uint32_t(refused.size());
  return refused.empty();
}

void TUserForm::adv_savedataClick() {
  auto refuse = [this](const Text3& message, int frequency, const std::string& tail = std::string()) {
    Log(message, tail);
    platform::Beep(frequency, 100);
    adv_savedata->SetDown(false);
  };
  InputError = 0;
  if (!DeviceDataRead) {
    refuse(sequencer::kDataNotRead, 70);
    return;
  }
  // The corrector takes a 32-bit password: a longer number would reach it
  // cut to its low bits, another password than the one typed.
  const std::string password = findChild<QLineEdit*>("passwdText")->text().toStdString();
  if (password.empty()) {
    refuse(kInputPassword, 70);
    return;
  }
  if (!ReadEntryU32(password)) {
    refuse(kPasswordOutside, 70, password);
    return;
  }
  if (Adapter->Down()) {
    // The adapter's record: none of the corrector's range checks apply,
    // but its three values must be numbers.
    if (!WriteFieldsSendable(WriteKind::kAdapter)) {
      refuse(kWrongInput, 100);
      return;
    }
    ExchangeStep = 901;
    if (Transf) Transf();
    return;
  }

  // Every field the write reads is checked before anything goes out: a
  // field that cannot be sent is named, and so is every entry a range
  // check refuses; one refusal and nothing is written.
  const bool older = DeviceType() == sequencer::kTypeCorrectorV3xx;
  const WriteKind kind = older ? WriteKind::kSettingsV3xx : WriteKind::kSettings4xx;
  const bool sendable = WriteFieldsSendable(kind);
  std::vector<std::string> refusedNames;
  for (const RefusedField& r : RefusedFields(kind, *ExchangeView->ParameterControls(), FirmwareVersion()))
    refusedNames.push_back(r.control);
  const int pulseForm = findChild<QComboBox*>("TypeCimp")->currentIndex();
  const std::pair<const char*, void (TUserForm::*)()> checks[] = {
      {"adv_ro", &TUserForm::adv_roExit},
      {"adv_xa", &TUserForm::adv_xaExit},
      {"adv_xy", &TUserForm::adv_xyExit},
      {"adv_ta", &TUserForm::adv_taExit},
      {"adv_pa", &TUserForm::adv_paExit},
      {"adv_pmin", &TUserForm::adv_pminExit},
      {"adv_pmax", &TUserForm::adv_pmaxExit},
      {"adv_tmin", &TUserForm::adv_tminExit},
      {"adv_tmax", &TUserForm::adv_tmaxExit},
      {"adv_contract", &TUserForm::adv_contractExit},
      {"adv_cycle", &TUserForm::adv_cycleExit},
      {pulseForm == 0 ? "adv_cimp" : "adv_cimp2",
       pulseForm == 0 ? &TUserForm::adv_cimpExit : pulseForm == 1 ? &TUserForm::adv_cimp2Exit : nullptr},
      {"adv_qmin", &TUserForm::adv_qminExit},
      {"adv_qmax", &TUserForm::adv_qmaxExit},
      {"TimeQStop", &TUserForm::TimeQStopExit},
      {"TimeAntiContact", &TUserForm::TimeAntiContactExit},
      {"adv_set_vk", &TUserForm::adv_set_vkExit},
      {"adv_set_vw", &TUserForm::adv_set_vwExit},
      {"adv_set_vc", &TUserForm::adv_set_vcExit},
      {"adv_adminpasswd", &TUserForm::adv_adminpasswdExit},
      {"adv_userpassword", &TUserForm::adv_userpasswordExit},
  };
  for (const auto& [name, check] : checks) {
    // A field already refused above is named once.
    if (!check || std::find(refusedNames.begin(), refusedNames.end(), name) != refusedNames.end()) continue;
    (this->*check)();
  }
  if (!sendable || InputError != 0) {
    refuse(kWrongInput, 100);
    return;
  }

  VievHminmaxClick();
  const int method = adv_method->currentIndex();
  const HmaxVerdict verdict = HmaxAgainstMethod(method, Hmax);
  if (verdict != HmaxVerdict::kInRange) {
    refuse(kHmaxMessages[method][verdict == HmaxVerdict::kAbove ? 0 : 1], 100);
    return;
  }

  // The button stays down while the write runs; the sequencer releases it.
  // The sequencer hands a corrector of the older firmware to its own.
  if (older) {
    adv_savedata->setEnabled(false);
    adv_st_meth->setEnabled(false);
    ExchangeStep = 100;
  } else {
    ExchangeStep = 1000;
  }
  if (Transf) Transf();
}

void TUserForm::Timer2Timer() { ++UploadSeconds; }

void TUserForm::adv_seve_strClick() {
  // A character the corrector cannot hold would go out as '?', a longer text
  // cut: nothing is written until every text and the diameter can be.
  if (!WriteFieldsSendable(WriteKind::kPassport)) return;
  ExchangeStep = 1050;
  if (Transf) Transf();
}

void TUserForm::BitBtn8Click() {
  ExchangeStep = 4000;
  if (Transf) Transf();
}

void TUserForm::LoadLogInfoClick() {
  ExchangeStep = 8100;
  if (Transf) Transf();
}

void TUserForm::BitBtn9Click() {
  ExchangeStep = 8102;
  if (Transf) Transf();
}

}  // namespace setupdesk
