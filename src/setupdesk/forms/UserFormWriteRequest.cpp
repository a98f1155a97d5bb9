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
#include "platform/Cp1251.h"
#include "platform/SafeCall.h"
#include "setupdesk/forms/EntryNumbers.h"
#include "setupdesk/forms/SpeedButton.h"
#include "setupdesk/forms/UserForm.h"
#include "setupdesk/gas/CalorificValues.h"

namespace setupdesk {

namespace {

constexpr Text3 kDataNotRead = {" data not read ", " необходимо прочитать данные корректора ",
                                " потрібно прочітати данні коректора"};
constexpr Text3 kNotCp1251 = {" Characters the corrector cannot hold, nothing written: ",
                              " Символы, которых корректор не хранит, ничего не записано: ",
                              " Символи, яких коректор не зберігає, нічого не записано: "};
constexpr Text3 kInputPassword = {" input password ", " введите пароль ", " введіть пароль "};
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

void TUserForm::adv_savedataClick() {
  auto refuse = [this](const Text3& message, int frequency) {
    Log(message);
    platform::Beep(frequency, 100);
    adv_savedata->SetDown(false);
  };
  InputError = 0;
  if (!DeviceDataRead) {
    refuse(kDataNotRead, 70);
    return;
  }
  // The corrector takes a 32-bit password: a longer number would reach it
  // cut to its low bits, another password than the one typed.
  const std::string password = findChild<QLineEdit*>("passwdText")->text().toStdString();
  if (password.empty() || !ReadEntryU32(password)) {
    refuse(kInputPassword, 70);
    return;
  }
  if (Adapter->Down()) {
    // The adapter's record: none of the corrector's checks apply.
    ExchangeStep = 901;
    if (Transf) Transf();
    return;
  }

  for (void (TUserForm::*check)() :
       {&TUserForm::adv_roExit, &TUserForm::adv_xaExit, &TUserForm::adv_xyExit, &TUserForm::adv_taExit,
        &TUserForm::adv_paExit, &TUserForm::adv_pminExit, &TUserForm::adv_pmaxExit, &TUserForm::adv_tminExit,
        &TUserForm::adv_tmaxExit, &TUserForm::adv_contractExit, &TUserForm::adv_cycleExit})
    (this->*check)();
  const int pulseForm = findChild<QComboBox*>("TypeCimp")->currentIndex();
  if (pulseForm == 0) adv_cimpExit();
  else if (pulseForm == 1) adv_cimp2Exit();
  for (void (TUserForm::*check)() :
       {&TUserForm::adv_qminExit, &TUserForm::adv_qmaxExit, &TUserForm::TimeQStopExit,
        &TUserForm::TimeAntiContactExit, &TUserForm::adv_set_vkExit, &TUserForm::adv_set_vwExit,
        &TUserForm::adv_set_vcExit, &TUserForm::adv_adminpasswdExit, &TUserForm::adv_userpasswordExit})
    (this->*check)();

  VievHminmaxClick();
  const int method = adv_method->currentIndex();
  const HmaxVerdict verdict = HmaxAgainstMethod(method, Hmax);
  if (verdict != HmaxVerdict::kInRange) {
    refuse(kHmaxMessages[method][verdict == HmaxVerdict::kAbove ? 0 : 1], 100);
    return;
  }
  if (InputError != 0) {
    refuse(kWrongInput, 100);
    return;
  }

  // The button stays down while the write runs; the sequencer releases it.
  // The sequencer hands a corrector of the older firmware to its own.
  if (DeviceType() == sequencer::kTypeCorrectorV3xx) {
    adv_savedata->setEnabled(false);
    adv_st_meth->setEnabled(false);
    ExchangeStep = 100;
  } else {
    ExchangeStep = 1000;
  }
  if (Transf) Transf();
}

void TUserForm::Timer2Timer() { ++UploadSeconds; }

bool TUserForm::PassportTextsStorable() {
  bool storable = true;
  for (const char* name :
       {"adv_counter_str", "adv_boss_str", "adv_user_str", "adv_name_object_str", "adv_addr_object_str"}) {
    auto* edit = qobject_cast<QLineEdit*>(Named(name));
    if (!edit) continue;
    QString missing;
    for (const char32_t cp : edit->text().toUcs4()) {
      if (platform::Cp1251ByteOf(cp) >= 0) continue;
      const QString one = QString::fromUcs4(&cp, 1);
      if (!missing.contains(one)) missing += one;
    }
    if (missing.isEmpty()) continue;
    Log(kNotCp1251, CaptionOf(name) + ": " + missing.toStdString());
    storable = false;
  }
  return storable;
}

void TUserForm::adv_seve_strClick() {
  // A character the corrector cannot hold would go out as '?': nothing is
  // written until the texts can be.
  if (!PassportTextsStorable()) return;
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
