// The setting controls that are switches and one-shot values: the mode
// boxes' captions and states, the module switches' colours, the preset
// volumes, the new passwords, the clock correction and the one-second tick.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>

#include "components/EditDigital.h"
#include "setupdesk/exchange/DeviceTime.h"
#include "setupdesk/forms/DeskFixture.h"
#include "setupdesk/forms/FontColor.h"

namespace {

using desktest::Desk;
using setupdesk::TUserForm;

// Device seconds of a day in 2026 at the given time.
uint32_t DeviceSeconds(int hour, int minute, int second) {
  // 2026-03-05: 26 years since 2000 (7 leap years among 2000..2025), 63 days in.
  const uint32_t days = 26 * 365 + 7 + 31 + 28 + 4;
  // The day count is 26 * 365 + 7 + 63 = 9560, so midnight is second 825984000, which fits in 32
  // bits with room for the time of day.
  return days * 86400u + uint32_t(hour * 3600 + minute * 60 + second);
}

// Adds nothing to the still desk. It only gives the tests below a googletest suite of their own,
// each running on a fresh fixture object.
struct SettingControls : desktest::StillDesk {
};

// Each case switches the language through a member pointer, then sets the box. Qt emits nothing
// when setChecked leaves the state as it was, so for a box already in the asked state the caption
// has to come from the language switch alone.
TEST_F(SettingControls, ModeBoxCaptionFollowsStateAndLanguage) {
  auto& f = StartStill();
  struct Case {
    void (TUserForm::*language)();
    int bit;
    bool checked;
    const char* caption;
  } cases[] = {
      {&TUserForm::langang_menuClick, 1, true, "Mode: Lock input data Admin (A) - ON"},
      {&TUserForm::langang_menuClick, 1, false, "Mode: Lock input data Admin (A) - OFF"},
      {&TUserForm::langua_menuClick, 1, true, "Режим: блокувати введення даних Адміністратора (A) - ВВІМКН"},
      {&TUserForm::langru_menuClick, 11, true, "Режим: Блокировать ввод пароля из консоли корректора (LP) - ВКЛ"},
      {&TUserForm::langua_menuClick, 8, false,
       "Режим: Рабочий диапазон температур методу розрахунку 250...340К (TLi) - ВИМК"},
      {&TUserForm::langru_menuClick, 15, false, "Режим: частота 2Гц - ошибка счетчика (E2Hz) - ВЫКЛ"},
  };
  for (const Case& c : cases) {
    (f.*c.language)();
    f.ModeBox[c.bit]->setChecked(c.checked);  // the operator's click re-captions the box
    EXPECT_EQ(f.ModeBox[c.bit]->text().toStdString(), c.caption);
  }
  // A language switch re-captions a checked box in the new language.
  f.ModeBox[1]->setChecked(true);
  // Box 1 has been checked since the third case and the last case left the window in Russian, so
  // the Ukrainian caption expected next can only come from this switch.
  f.langua_menuClick();
  EXPECT_EQ(f.ModeBox[1]->text().toStdString(), "Режим: блокувати введення даних Адміністратора (A) - ВВІМКН");
  // The hidden ADC box re-captions the 0x800 box.
  f.langang_menuClick();
  // Index 11 is the 0x800 box, as 1 << 11 = 0x800. Its signals are blocked so that setting its
  // state cannot run its own handler. The check on box 12 then reaches it from outside.
  f.ModeBox[11]->blockSignals(true);
  f.ModeBox[11]->setChecked(true);
  f.ModeBox[11]->blockSignals(false);
  f.ModeBox[12]->setChecked(true);
  EXPECT_EQ(f.ModeBox[11]->text().toStdString(), "Mode: Disable input password (LP) - ON");
}

TEST_F(SettingControls, ModeBoxStatesHintsAndFonts) {
  auto& f = StartStill();
  // Indices 0, 5 and 12 to 15 are left out because they follow other rules, checked further down.
  // Of the ones listed, 1 to 4 are teal and 6 to 11 red.
  for (int bit : {1, 2, 3, 4, 6, 7, 8, 9, 10, 11}) {
    EXPECT_FALSE(f.ModeBox[bit]->isHidden()) << bit;
    EXPECT_TRUE(f.ModeBox[bit]->isEnabled()) << bit;
    EXPECT_TRUE(f.ModeBox[bit]->toolTip().startsWith(QString::fromUtf8("Если ВКЛ,"))) << bit;
    EXPECT_EQ(setupdesk::FontColor(f.ModeBox[bit]), bit <= 4 ? setupdesk::kTeal : QColor(Qt::red)) << bit;
  }
  EXPECT_EQ(f.ModeBox[3]->toolTip().toStdString(), "Если ВКЛ, то с удаленной клавиатуры запрещен ввод пароля");
  EXPECT_EQ(f.ModeBox[11]->toolTip().toStdString(), "Если ВКЛ, ввод пароля с клавиатуры корректора запрещен");
  for (int bit : {12, 13, 14, 15}) EXPECT_TRUE(f.ModeBox[bit]->isHidden()) << bit;
  EXPECT_FALSE(f.ModeBox[13]->isEnabled());
  EXPECT_FALSE(f.ModeBox[0]->isHidden());
  EXPECT_FALSE(f.ModeBox[0]->isEnabled());
  EXPECT_EQ(f.ModeBox[0]->text().toStdString(), "Режим расчета С");
  // The array keeps a null entry at index 5, so a loop over ModeBox has to test the pointer before
  // using it.
  EXPECT_FALSE(f.ModeBox[5]);  // bit 0x20 has no box
}

TEST_F(SettingControls, ModuleSwitchIsColouredWhenItDiffersFromTheDevice) {
  auto& f = StartStill();
  f.ModuleIndex = 1;
  // For these four switches index 1 stands for a set flag and index 0 for a clear one. With these
  // two flags set, adv_viewt and adv_savelogQmin match the device at index 1, adv_viewp and
  // adv_typefm at index 0. A match is black; a difference is teal for the two view boxes and red
  // for the other two.
  f.Blocks.CurrentRam.Totals[1].Flags = k47flags::kShowKelvin | k47flags::kQminNotLogged;
  struct Case {
    QComboBox* box;
    int index;
    QColor colour;
  } cases[] = {
      {f.adv_viewt, 1, Qt::black},      {f.adv_viewt, 0, setupdesk::kTeal},
      {f.adv_viewp, 1, setupdesk::kTeal}, {f.adv_viewp, 0, Qt::black},
      {f.adv_typefm, 1, Qt::red},       {f.adv_typefm, 0, Qt::black},
      {f.adv_savelogQmin, 0, Qt::red},  {f.adv_savelogQmin, 1, Qt::black},
  };
  // This has to come before the loop: Qt holds an empty combo box at index -1 whatever index is
  // set, and then no case could select anything.
  f.langru_menuClick();  // fills the items
  for (const Case& c : cases) {
    c.box->setCurrentIndex(c.index);
    EXPECT_EQ(setupdesk::FontColor(c.box), c.colour) << c.box->objectName().toStdString() << " " << c.index;
  }
  // No selection counts as different.
  f.adv_viewt->setCurrentIndex(-1);
  EXPECT_EQ(setupdesk::FontColor(f.adv_viewt), setupdesk::kTeal);
  // The module chosen decides: module 0 has no flags set.
  f.ModuleIndex = 0;
  // Going from -1 to 0 is a real index change, so the colour is worked out again, now against
  // module 0. The same index 0 was teal for module 1, whose Kelvin flag is set.
  f.adv_viewt->setCurrentIndex(0);
  EXPECT_EQ(setupdesk::FontColor(f.adv_viewt), QColor(Qt::black));
}

// The limits 0 and 99999999 are themselves accepted, and either decimal separator stays as typed.
// A refused entry empties the edit and its mirror together, so the two never disagree after the
// exit handler.
TEST_F(SettingControls, PresetVolumesMirrorAndRange) {
  auto& f = StartStill();
  struct Case {
    const char* typed;
    const char* kept;
  } cases[] = {
      {"123.5", "123.5"}, {"123,5", "123,5"}, {"99999999", "99999999"}, {"0", "0"},
      {"-1", ""},         {"100000000", ""},  {"1-2", ""},              {"", ""},
  };
  for (const Case& c : cases) {
    f.adv_set_vk->setText(c.typed);
    // The mirror follows the text change, before the exit handler checks anything, so even "1-2"
    // shows up there for a while.
    EXPECT_EQ(f.adv_set_vw->text().toStdString(), c.typed) << "mirrored as typed";
    f.adv_set_vkExit();
    EXPECT_EQ(f.adv_set_vk->text().toStdString(), c.kept) << c.typed;
    EXPECT_EQ(f.adv_set_vw->text().toStdString(), c.kept) << c.typed;
    f.adv_set_vc->setText(c.typed);
    f.adv_set_vcExit();
    EXPECT_EQ(f.adv_set_vc->text().toStdString(), c.kept) << c.typed;
  }
  // Every refusal is logged: the numbers the counters cannot take and the
  // text that is no number, each for both edits.
  const auto messages = Messages();
  // Three refused texts in two edits make six messages; the empty text is cleared without one.
  // They come in case order, two per text, so index 4 is the first message about "1-2".
  ASSERT_EQ(messages.size(), 6u);
  EXPECT_NE(messages[4].find("1-2"), std::string::npos);
  EXPECT_FALSE(f.adv_set_vw->isEnabled());
}

// A preset the counters cannot take is refused aloud, the field named by its
// caption with the values it takes, in the window's language.
TEST_F(SettingControls, PresetRefusalNamesTheFieldAndItsRange) {
  auto& f = StartStill();
  struct Case {
    void (TUserForm::*language)();
    TEditDigital* TUserForm::*edit;
    const char* typed;
    const char* message;
  } cases[] = {
      {&TUserForm::langru_menuClick, &TUserForm::adv_set_vk, "-5",
       " Значение вне допустимых, отклонено: Объем рабочий Vw, м3 = -5 (0 .. 99999999)"},
      {&TUserForm::langang_menuClick, &TUserForm::adv_set_vc, "-5",
       " Entry outside the allowed values, refused: Volume under cl. fell asleep. Vc, m3 = -5 (0 .. 99999999)"},
      {&TUserForm::langua_menuClick, &TUserForm::adv_set_vk, "100000000",
       " Значення поза допустимими, відхилено: Об'єм робочий Vw, м3 = 100000000 (0 .. 99999999)"},
      {&TUserForm::langua_menuClick, &TUserForm::adv_set_vc, "-0,5",
       " Значення поза допустимими, відхилено: Об'єм за ст. умов Vс, м3 = -0,5 (0 .. 99999999)"},
  };
  for (const Case& c : cases) {
    (f.*c.language)();
    // The log and the beeps are emptied for each case, so the checks below prove exactly one
    // message and one beep per refusal.
    f.adv_comment->clear();
    beeps.clear();
    TEditDigital* edit = f.*c.edit;
    edit->setText(c.typed);
    if (edit == f.adv_set_vk) f.adv_set_vkExit();
    else f.adv_set_vcExit();
    // The edit is already empty here while the message still quotes the typed text, so the handler
    // has to take the text before it clears the edit.
    EXPECT_EQ(edit->text().toStdString(), "") << c.typed;
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(beeps.size(), 1u) << c.typed;
  }
}

// Accepted numbers are written back in plain form, so "0012" becomes "12". The largest is 2^32 - 1
// = 4294967295 and the next number is refused. The 23 nines overflow 64 bits as well, so a
// conversion that merely wraps or clips would be caught.
TEST_F(SettingControls, PasswordsAreUnsigned32BitNumbers) {
  auto& f = StartStill();
  struct Case {
    const char* typed;
    const char* kept;
  } cases[] = {
      {"0012", "12"}, {"0", "0"}, {"4294967295", "4294967295"}, {"4294967296", ""},
      {"99999999999999999999999", ""}, {"-5", ""}, {"", ""},
  };
  int refused = 0;
  for (const Case& c : cases) {
    for (TEditDigital* edit : {f.adv_userpassword, f.adv_adminpasswd}) {
      edit->setText(c.typed);
      if (edit == f.adv_userpassword) f.adv_userpasswordExit();
      else f.adv_adminpasswdExit();
      EXPECT_EQ(edit->text().toStdString(), c.kept) << c.typed;
      // Only a text that was typed and then dropped counts as a refusal, and the empty one passes
      // silently. That makes three texts in two edits, six messages.
      if (*c.typed && !*c.kept) ++refused;
    }
  }
  const auto messages = Messages();
  ASSERT_EQ(int(messages.size()), refused);
  EXPECT_EQ(messages[0], " Пароль не принят (от 0 до 4294967295): 4294967296");
}

TEST_F(SettingControls, DeferredCompositionEditsFollowTheExecuteBox) {
  auto& f = StartStill();
  // findChild looks the edits up by object name and returns null for a name it cannot find, so
  // renaming one of these widgets breaks the test here.
  QWidget* edits[] = {f.findChild<QWidget*>("adv_pre_ro"), f.findChild<QWidget*>("adv_pre_xa"),
                      f.findChild<QWidget*>("adv_pre_xy")};
  for (QWidget* e : edits) EXPECT_FALSE(e->isEnabled());
  EXPECT_TRUE(f.adv_exe->isHidden());
  for (bool on : {true, false}) {
    f.adv_exe->setChecked(on);
    // setChecked does not emit clicked, so the click handler is called by hand after the state is
    // set.
    f.adv_exeClick();
    for (QWidget* e : edits) EXPECT_EQ(e->isEnabled(), on);
  }
}

TEST_F(SettingControls, ClockCorrectionCaptionAndHourRule) {
  auto& f = StartStill();
  EXPECT_EQ(f.adv_cort_buttom->text().toStdString(), "0 м");
  EXPECT_FALSE(f.adv_cort_buttom->isEnabled());
  EXPECT_EQ(f.adv_new_time->text().toStdString(), "--/--/-- --:--");
  EXPECT_EQ(f.TrackBar1->minimum(), -15);
  EXPECT_EQ(f.TrackBar1->maximum(), 15);

  struct Case {
    int hour, minute;
    int position;
    const char* caption;
    bool written;
  } cases[] = {
      {12, 10, -15, "-15 м", false},  // 11:55: another hour
      {12, 20, -15, "-15 м", true},   // 12:05
      {12, 50, 9, "+9 м", true},      // 12:59
      {12, 50, 10, "+10 м", false},   // 13:00
      {23, 50, 10, "+10 м", false},   // 00:00 of the next day
  };
  for (const Case& c : cases) {
    // An accepted correction disables the button, so it is enabled again for the next case.
    f.adv_cort_buttom->setEnabled(true);
    // The slider signals only when its value changes, and the first two cases both use -15, so it
    // returns to 0 in between. This comes before the clocks are set, so whatever the return to 0
    // does to CorrectedClock is overwritten.
    f.TrackBar1->setValue(0);
    f.DeviceClock = f.CorrectedClock = DeviceSeconds(c.hour, c.minute, 0);
    f.TrackBar1->setValue(c.position);
    // A negative shift works through unsigned wrap-around: for -15 the cast gives 2^32 - 900, and
    // adding that modulo 2^32 takes 900 seconds off.
    EXPECT_EQ(f.CorrectedClock, f.DeviceClock + uint32_t(60 * c.position));
    EXPECT_EQ(f.adv_cort_buttom->text().toStdString(), c.caption);
    const size_t logBefore = Messages().size();
    beeps.clear();
    steps.clear();
    f.adv_cort_buttomClick();
    if (c.written) {
      EXPECT_EQ(steps, std::vector<uint16_t>{1150}) << c.hour << ":" << c.minute;
      // After an accepted correction the button is off, so a second click cannot send it twice. A
      // refusal leaves it on, and another shift can be tried.
      EXPECT_FALSE(f.adv_cort_buttom->isEnabled());
      EXPECT_TRUE(beeps.empty());
      EXPECT_EQ(Messages().size(), logBefore);
    } else {
      EXPECT_TRUE(steps.empty()) << c.hour << ":" << c.minute;
      EXPECT_TRUE(f.adv_cort_buttom->isEnabled());
      EXPECT_EQ(beeps, (std::vector<std::pair<int, int>>{{300, 400}}));
      ASSERT_EQ(Messages().size(), logBefore + 1);
      EXPECT_EQ(f.adv_comment->currentRow(), f.adv_comment->count() - 1);
    }
  }
  // The refusal names the new hour, then the device's, in the window's language.
  EXPECT_EQ(Messages().front(),
            "  переход на другой час, отказано в доступе, новый час  = 11 текущий час  = 12");
  for (const auto& [language, said] :
       {std::pair{&TUserForm::langang_menuClick, "  moving into another hour, refused, new hour = 11 current hour = 12"},
        std::pair{&TUserForm::langua_menuClick,
                  "  перехід на іншу годину, відмовлено, нова година = 11 поточна година = 12"}}) {
    (f.*language)();
    f.adv_comment->clear();
    f.DeviceClock = DeviceSeconds(12, 30, 0);
    // The clocks are set directly, 40 minutes apart, which the slider's 15 cannot reach. The
    // refusal therefore rests on the hours of the two clocks, 11 against 12, and not on the
    // slider's position.
    f.CorrectedClock = DeviceSeconds(11, 50, 0);
    f.adv_cort_buttomClick();
    EXPECT_EQ(Messages(), std::vector<std::string>{said});
  }
}

TEST_F(SettingControls, CorrectionBackToZeroKeepsTheLastCaption) {
  auto& f = StartStill();
  f.DeviceClock = f.CorrectedClock = DeviceSeconds(10, 0, 0);
  // At position 0 the corrected clock equals the device's again, but the caption stays at the last
  // non-zero shift, here +1.
  for (int position : {3, 2, 1, 0}) f.TrackBar1->setValue(position);
  EXPECT_EQ(f.adv_cort_buttom->text().toStdString(), "+1 м");
  EXPECT_EQ(f.CorrectedClock, f.DeviceClock);
  f.TrackBar1->setValue(3);
  f.TrackBar1->setValue(0);
  EXPECT_EQ(f.adv_cort_buttom->text().toStdString(), "+3 м");
  // The unit in the window's language, the shift kept at a switch.
  f.langang_menuClick();
  // The slider stands at 0 here, so the +3 has to be remembered apart from it for the caption to
  // be rebuilt in another language.
  EXPECT_EQ(f.adv_cort_buttom->text().toStdString(), "+3 min");
  f.langua_menuClick();
  EXPECT_EQ(f.adv_cort_buttom->text().toStdString(), "+3 хв");
  f.TrackBar1->setValue(-2);
  EXPECT_EQ(f.adv_cort_buttom->text().toStdString(), "-2 хв");
  // Near the top of the counter the sum wraps as the corrector's does.
  f.DeviceClock = 0xFFFFFFF0u;
  // 0xFFFFFFF0 is 16 below 2^32, so adding 60 seconds gives 44.
  f.TrackBar1->setValue(1);
  EXPECT_EQ(f.CorrectedClock, 0xFFFFFFF0u + 60u);
}

TEST_F(SettingControls, TickRunsBothClocksAndTheCollectionBar) {
  auto& f = StartStill();
  // The tick is called directly, so no real time passes. The device clock starts at 0, which is
  // midnight of 1 January 2000, and one tick makes it 1.
  f.Timer1Timer();
  EXPECT_EQ(f.DeviceClock, 1u);
  EXPECT_EQ(f.adv_new_time->text().toStdString(), "01/01/00 00:00:01");
  f.DeviceClock = DeviceSeconds(12, 59, 58);
  // The corrected clock is put five minutes behind. One tick moves both by a second and keeps that
  // distance.
  f.CorrectedClock = f.DeviceClock - 300;
  f.Timer1Timer();
  EXPECT_EQ(f.adv_new_time->text().toStdString(), "05/03/26 12:59:59");
  EXPECT_EQ(f.adv_ch_time->text().toStdString(), "05/03/26 12:54:59");
  // The collection's bar moves only while the collection runs.
  EXPECT_EQ(f.ProgressBarTimeRepeat->value(), 0);
  f.CollectionRunning = true;
  // The interval is in milliseconds and the bar counts seconds, one per tick: 30000 gives a
  // maximum of 30, and two ticks give 2.
  f.TimerRepeatInfo.SetInterval(30000);
  f.Timer1Timer();
  f.Timer1Timer();
  EXPECT_EQ(f.ProgressBarTimeRepeat->maximum(), 30);
  EXPECT_EQ(f.ProgressBarTimeRepeat->value(), 2);
}

}  // namespace
