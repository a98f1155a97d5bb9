// The setting controls that are switches, choices, one-shot values and the
// clock: the mode boxes, the per-module switches, the preset volumes, the new
// passwords, the clock correction and the window's one-second tick.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <cmath>

#include "components/EditDigital.h"
#include "platform/Beep.h"
#include "platform/SafeCall.h"
#include "setupdesk/exchange/DeviceTime.h"
#include "setupdesk/forms/CaptionSets.h"
#include "setupdesk/forms/EntryNumbers.h"
#include "setupdesk/forms/FontColor.h"
#include "setupdesk/forms/UserForm.h"

namespace setupdesk {

namespace {
// What each visible mode does, shown as the box's hint in every language.
struct ModeHint {
  int bit;
  const char* hint;
};
constexpr ModeHint kModeHints[] = {
    {1, "Если ВКЛ, то данные Администратора можно изменить только при условии что меню корректора находится в "
        "защищенном режиме"},
    {2, "Если ВКЛ, то данные Оператора можно изменить только при условии что меню корректора находится в "
        "защищенном режиме"},
    {3, "Если ВКЛ, то с удаленной клавиатуры запрещен ввод пароля"},
    {4, "Если ВКЛ, то при работе с удаленной клавиатуры на индикаторе корректора дублируются действия "
        "выполняемые с удаленной клавиатуры"},
    {6, "Если ВКЛ, то  при аварийных ситуациях  для расчета аварийных объемов используются значение лимита за "
        "которое вышел параметр"},
    {7, "Если ВКЛ, то  при аварийных ситуациях для расчета аварийных объемов используются значение константы "
        "установленные администратором"},
    {8, "Если ВКЛ, то  выход за пределы  250...340К не является аварийно ситуацией,  обрабатываются только "
        "пределы установленные администратором"},
    {9, "Если ВКЛ, то  при заполненни архива ведется учёт кол записей в час и при необходимости входы в режим "
        "аварийной ситуации не пишутся в архив. только выходы из аварии "},
    {10, "Если ВКЛ, то  выход за пределы  0,1...12,0МПа не является аварийно ситуацией,  обрабатываются только "
         "пределы установленные администратором"},
    {11, "Если ВКЛ, ввод пароля с клавиатуры корректора запрещен"},
};

// The largest preset the counters take.
constexpr double kMaxPresetVolume = 99999999;

// The clock correction's unit on its button ("+3 м").
constexpr Text3 kMinutes = {" min", " м", " хв"};

constexpr Text3 kOtherHour = {"  moving into another hour, refused, new hour = ",
                              "  переход на другой час, отказано в доступе, новый час  = ",
                              "  перехід на іншу годину, відмовлено, нова година = "};
constexpr Text3 kCurrentHour = {" current hour = ", " текущий час  = ", " поточна година = "};

constexpr Text3 kBadPassword = {" Password not accepted (0 to 4294967295): ",
                                " Пароль не принят (от 0 до 4294967295): ",
                                " Пароль не прийнято (від 0 до 4294967295): "};
}  // namespace

void TUserForm::WireSettingHandlers() {
  for (const ModeHint& h : kModeHints) ModeBox[h.bit]->setToolTip(QString::fromUtf8(h.hint));
  for (int bit : {1, 2, 3, 4}) SetFontColor(ModeBox[bit], kTeal);
  for (int bit : {6, 7, 8, 9, 10, 11}) SetFontColor(ModeBox[bit], Qt::red);
  // A box re-captions itself whenever its state changes, by the operator or
  // by the display of a read. The hidden ADC box re-captions the 0x800 one.
  for (int row = 0; row < kModeRows; ++row) {
    int bit = 0;
    while ((1u << bit) != kModeRowBits[row]) ++bit;
    QObject::connect(ModeBox[bit], &QCheckBox::toggled, this,
                     [this, row] { platform::SafeCall("adv_bit", [this, row] { ModeCaption(row); }); });
  }
  QObject::connect(ModeBox[12], &QCheckBox::toggled, this,
                   [this] { platform::SafeCall("adv_bit0x1000", [this] { adv_bit0x800Click(); }); });

  auto onCombo = [this](QComboBox* box, void (TUserForm::*handler)()) {
    QObject::connect(box, &QComboBox::currentIndexChanged, this,
                     [this, handler] { platform::SafeCall("switch", [this, handler] { (this->*handler)(); }); });
  };
  onCombo(adv_typefm, &TUserForm::adv_typefmChange);
  onCombo(adv_viewt, &TUserForm::adv_viewtChange);
  onCombo(adv_viewp, &TUserForm::adv_viewpChange);
  onCombo(adv_savelogQmin, &TUserForm::adv_savelogQminChange);

  QObject::connect(adv_set_vk, &QLineEdit::textChanged, this,
                   [this] { platform::SafeCall("adv_set_vk", [this] { adv_set_vkChange(); }); });
  auto onExit = [this](QLineEdit* edit, void (TUserForm::*handler)()) {
    QObject::connect(edit, &QLineEdit::editingFinished, this,
                     [this, handler] { platform::SafeCall("exit", [this, handler] { (this->*handler)(); }); });
  };
  onExit(adv_set_vk, &TUserForm::adv_set_vkExit);
  onExit(adv_set_vw, &TUserForm::adv_set_vwExit);
  onExit(adv_set_vc, &TUserForm::adv_set_vcExit);
  onExit(adv_userpassword, &TUserForm::adv_userpasswordExit);
  onExit(adv_adminpasswd, &TUserForm::adv_adminpasswdExit);
  QObject::connect(adv_exe, &QCheckBox::clicked, this,
                   [this] { platform::SafeCall("adv_exe", [this] { adv_exeClick(); }); });

  QObject::connect(TrackBar1, &QSlider::valueChanged, this,
                   [this] { platform::SafeCall("TrackBar1", [this] { TrackBar1Change(); }); });
  QObject::connect(adv_cort_buttom, &QPushButton::clicked, this,
                   [this] { platform::SafeCall("adv_cort_buttom", [this] { adv_cort_buttomClick(); }); });
}

// --- per-module switches ---

void TUserForm::ModuleSwitchColour(QComboBox* box, uint16_t bit, const QColor& differs) {
  const int deviceItem = (Blocks.CurrentRam.Totals[ModuleIndex & 1].Flags & bit) ? 1 : 0;
  // No selection (the items were just refilled) counts as different.
  SetFontColor(box, box->currentIndex() == deviceItem ? QColor(Qt::black) : differs);
}

void TUserForm::adv_typefmChange() { ModuleSwitchColour(adv_typefm, k47flags::kContactNormallyOpen, Qt::red); }
void TUserForm::adv_viewtChange() { ModuleSwitchColour(adv_viewt, k47flags::kShowKelvin, kTeal); }
void TUserForm::adv_viewpChange() { ModuleSwitchColour(adv_viewp, k47flags::kShowMPa, kTeal); }
void TUserForm::adv_savelogQminChange() { ModuleSwitchColour(adv_savelogQmin, k47flags::kQminNotLogged, Qt::red); }

// --- preset volumes and passwords ---

void TUserForm::adv_set_vkChange() {
  // The total volume always takes the working volume's preset.
  if (adv_set_vw->text() != adv_set_vk->text()) adv_set_vw->setText(adv_set_vk->text());
}

void TUserForm::CheckPresetVolume(TEditDigital* edit) {
  const std::string text = edit->text().toStdString();
  if (text.empty()) return;
  const std::optional<double> value = ReadEntryNumber(text);
  if (!value) {
    // Not a number: no preset, and the operator is told.
    LogBadNumber(edit->objectName().toStdString(), text);
    edit->clear();
    return;
  }
  if (*value < 0 || *value > kMaxPresetVolume) {
    // A preset the counters cannot take is refused aloud, as other
    // refused entries are: a silent clear looks like a lost keystroke.
    LogRefusedEntry(edit->objectName().toStdString(), text,
                    "0 .. " + std::to_string(static_cast<long long>(kMaxPresetVolume)));
    edit->clear();
    platform::Beep(100, 100);
  }
}

void TUserForm::adv_set_vkExit() { CheckPresetVolume(adv_set_vk); }
void TUserForm::adv_set_vwExit() { CheckPresetVolume(adv_set_vw); }
void TUserForm::adv_set_vcExit() { CheckPresetVolume(adv_set_vc); }

void TUserForm::CheckPassword(TEditDigital* edit) {
  const std::string text = edit->text().toStdString();
  if (text.empty()) return;
  // The corrector takes the password as an unsigned 32-bit number: anything
  // else is refused, not wrapped into another password.
  const std::optional<uint32_t> value = ReadEntryU32(text);
  if (!value) {
    Log(kBadPassword, text);
    edit->clear();
    return;
  }
  edit->setText(QString::number(*value));
}

void TUserForm::adv_userpasswordExit() { CheckPassword(adv_userpassword); }
void TUserForm::adv_adminpasswdExit() { CheckPassword(adv_adminpasswd); }

void TUserForm::adv_exeClick() {
  const bool on = adv_exe->isChecked();
  for (const char* name : {"adv_pre_ro", "adv_pre_xa", "adv_pre_xy"}) findChild<QWidget*>(name)->setEnabled(on);
}

// --- clock ---

void TUserForm::TrackBar1Change() {
  CorrectedClock = DeviceClock + 60u * static_cast<uint32_t>(TrackBar1->value());
  // Back at 0 the caption keeps the last correction.
  if (CorrectedClock < DeviceClock) ClockShiftShown = std::to_string(TrackBar1->value());
  else if (CorrectedClock > DeviceClock) ClockShiftShown = "+" + std::to_string(TrackBar1->value());
  ShowClockShift(Language);
}

void TUserForm::ShowClockShift(int language) {
  adv_cort_buttom->setText(QString::fromStdString(ClockShiftShown + InLanguage(kMinutes, uint16_t(language))));
}

void TUserForm::adv_cort_buttomClick() {
  const SDeviceDateTime corrected = SecToDateTime_adv(CorrectedClock);
  const SDeviceDateTime device = SecToDateTime_adv(DeviceClock);
  if (corrected.Hour == device.Hour) {
    adv_cort_buttom->setEnabled(false);
    ExchangeStep = 1150;
    if (Transf) Transf();
    return;
  }
  // The corrector's hour archives cannot take a move into another hour.
  Log(kOtherHour, std::to_string(corrected.Hour) + InLanguage(kCurrentHour, Language) + std::to_string(device.Hour),
      false);
  platform::Beep(300, 400);
  SelectLastLogLine();
}

void TUserForm::Timer1Timer() {
  ++CorrectedClock;
  ++DeviceClock;
  adv_ch_time->setText(QString::fromStdString(TimeNormal_adv(CorrectedClock)));
  adv_new_time->setText(QString::fromStdString(TimeNormal_adv(DeviceClock)));
  if (CollectionRunning) {
    ProgressBarTimeRepeat->setMaximum(TimerRepeatInfo.Interval() / 1000);
    ProgressBarTimeRepeat->setValue(ProgressBarTimeRepeat->value() + 1);
  }
  SuperviseGateway();
}

}  // namespace setupdesk
