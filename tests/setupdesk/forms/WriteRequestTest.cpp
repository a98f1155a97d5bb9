// The write button: its stops (no read, no password), the adapter's branch,
// the checks of the whole form, the calorific value against the method, and
// the start of the write the corrector's generation takes; the module-2
// button, the upload's tick and the buttons that only start a step.
#include <QComboBox>
#include <QLineEdit>
#include <cmath>

#include "components/EditDigital.h"
#include "setupdesk/forms/DeskFixture.h"
#include "setupdesk/forms/SpeedButton.h"
#include "setupdesk/gas/CalorificValues.h"

namespace {

using setupdesk::TUserForm;

struct WriteRequest : desktest::ReadDesk {
  // The read shown: the edits hold the device values, the method is NX19
  // mod., a password is typed.
  TUserForm& StartShown() {
    auto& f = StartRead();
    f.adv_ro->setText("0.68000");
    f.adv_xa->setText("0.8858");
    f.adv_xy->setText("0.0668");
    Edit("adv_pmin")->setText("0.100");
    Edit("adv_pmax")->setText("1.000");
    Edit("adv_cycle")->setText("30");
    Edit("adv_contract")->setText("10");
    Edit("TimeQStop")->setText("600");
    f.adv_method->setCurrentIndex(0);
    Edit("passwdText")->setText("12345");
    // As the display leaves them: what the read showed stands as shown.
    f.RememberShownSettings();
    f.DeviceDataRead = true;
    f.langru_menuClick();
    f.adv_comment->clear();
    return f;
  }
  QLineEdit* Edit(const char* name) { return form->findChild<QLineEdit*>(name); }
  // The operator presses the write button.
  void Press() {
    beeps.clear();
    steps.clear();
    form->adv_comment->clear();
    form->adv_savedata->Click();
  }
  bool Down() const { return form->adv_savedata->Down(); }
};

const std::vector<std::pair<int, int>> kLowBeep = {{70, 100}};
const std::vector<std::pair<int, int>> kBeep = {{100, 100}};

TEST_F(WriteRequest, AValidFormStartsTheWriteAndKeepsTheButtonDown) {
  auto& f = StartShown();
  Press();
  EXPECT_EQ(steps, std::vector<uint16_t>{1000});
  EXPECT_TRUE(Down());
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(beeps.empty());
  EXPECT_EQ(f.InputError, 0u);
}

TEST_F(WriteRequest, BeforeAnyReadNothingStartsWhateverThePassword) {
  auto& f = StartStill();
  f.langang_menuClick();
  for (const char* password : {"", "12345"}) {
    Edit("passwdText")->setText(password);
    Press();
    EXPECT_EQ(Messages(), std::vector<std::string>{" data not read "});
    EXPECT_EQ(beeps, kLowBeep);
    EXPECT_TRUE(steps.empty());
    EXPECT_FALSE(Down());
  }
}

TEST_F(WriteRequest, PasswordMustBeTypedAndFitIn32Bits) {
  auto& f = StartShown();
  for (const char* password : {"", "4294967296", "12345678901", "99999999999999999999"}) {
    Edit("passwdText")->setText(password);
    Press();
    // None typed is asked for; one typed that is no 32-bit number is named.
    EXPECT_EQ(Messages(), std::vector<std::string>{*password ? " Пароль - целое число 0..4294967295, ничего не записано: " +
                                                                   std::string(password)
                                                             : " введите пароль "})
        << password;
    EXPECT_EQ(beeps, kLowBeep);
    EXPECT_TRUE(steps.empty());
    EXPECT_FALSE(Down());
  }
  Edit("passwdText")->setText("4294967295");
  Press();
  EXPECT_EQ(steps, std::vector<uint16_t>{1000});
  EXPECT_EQ(f.InputError, 0u);
}

TEST_F(WriteRequest, AdapterKindWritesItsRecordWithoutTheCorrectorsChecks) {
  auto& f = StartShown();
  f.Adapter->SetDown(true);
  Edit("passwdText")->setText("");
  Press();
  EXPECT_EQ(Messages(), std::vector<std::string>{" введите пароль "});
  EXPECT_TRUE(steps.empty());
  Edit("passwdText")->setText("7");
  f.adv_ro->setText("5");           // out of range: not checked here
  Edit("adv_contract")->setText("99");
  Press();
  EXPECT_EQ(steps, std::vector<uint16_t>{901});
  EXPECT_EQ(f.adv_ro->text().toStdString(), "5");
  EXPECT_EQ(f.InputError, 0u);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(WriteRequest, HmaxIsTestedAgainstTheChosenMethod) {
  using setupdesk::HmaxAgainstMethod;
  using V = setupdesk::HmaxVerdict;
  struct Case {
    int method;
    double hmax;
    V verdict;
  } cases[] = {
      {0, 40, V::kInRange},    {0, 32, V::kInRange},   {0, 40.0001, V::kAbove}, {0, 31.99, V::kBelow},
      {1, 48, V::kInRange},    {1, 20, V::kInRange},   {1, 48.01, V::kAbove},   {1, 19.99, V::kBelow},
      {2, 48.01, V::kAbove},   {2, 19.99, V::kBelow},  {0, std::nan(""), V::kBelow},
      {-1, 100, V::kInRange},  {3, 0, V::kInRange},
  };
  for (const Case& c : cases) EXPECT_EQ(HmaxAgainstMethod(c.method, c.hmax), c.verdict) << c.method << " " << c.hmax;
}

TEST_F(WriteRequest, HmaxOutsideTheMethodStopsTheWrite) {
  auto& f = StartShown();
  // Ro 0.9: Hmax about 47.9, above NX19 mod.'s 40, within GERG-91 mod.'s 48.
  f.adv_ro->setText("0.90000");
  Press();
  EXPECT_EQ(Messages(), std::vector<std::string>{" Hmax > Hmax NX 19 mod ( 40 МДж/м3) "});
  EXPECT_EQ(beeps, kBeep);
  EXPECT_TRUE(steps.empty());
  EXPECT_FALSE(Down());
  f.adv_method->setCurrentIndex(1);
  Press();
  EXPECT_EQ(steps, std::vector<uint16_t>{1000});
  // Ro 0.66 with 10 % nitrogen: below the method's lower bound in English.
  f.langang_menuClick();
  f.adv_method->setCurrentIndex(0);
  f.adv_ro->setText("0.66000");
  f.adv_xa->setText("10.0000");
  Press();
  EXPECT_EQ(Messages(), std::vector<std::string>{" Hmax < Hmin NX 19 mod ( 32 MJ/m3) "});
  // No method chosen (a method value above 2 was read): no test.
  f.adv_method->setCurrentIndex(-1);
  Press();
  EXPECT_EQ(steps, std::vector<uint16_t>{1000});
}

TEST_F(WriteRequest, RefusedEntriesStopTheWriteAndReleaseTheButton) {
  auto& f = StartShown();
  // Each refusal is said before the summary, the field named.
  struct Case {
    const char* control;
    const char* typed;
    const char* said;
  } cases[] = {
      {"adv_contract", "24", " Котрактный час 0..23"},  // logged by its check
      {"TimeQStop", "299", "Время ожидания импульса счетчика = 299"},  // named by its caption
      {"TimeQStop", "100", "Время ожидания импульса счетчика = 100"},
      {"TimeAntiContact", "4", "Фильтр дребезга контакта, Гц = 4"},
      {"adv_qmin", "1-2", "Qmin ( минимальный расход ), м3/ч"},  // no number: a refusal, not a latched button
      {"adv_cycle", "20", "Период измерения, сек. = 20"},          // outside the cycles, not the corrector's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    const std::string before = Edit(c.control)->text().toStdString();
    Edit(c.control)->setText(c.typed);
    Press();
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), " введенные данные некоректны ");
    const auto said = Messages();
    EXPECT_NE(std::find_if(said.begin(), said.end() - 1,
                           [&](const std::string& m) { return m.find(c.said) != std::string::npos; }),
              said.end() - 1)
        << testing::PrintToString(said);
    EXPECT_EQ(beeps.back(), std::make_pair(100, 100));
    EXPECT_TRUE(steps.empty());
    EXPECT_FALSE(Down());
    EXPECT_EQ(f.InputError, 1u);
    EXPECT_EQ(f.adv_comment->currentRow(), f.adv_comment->count() - 1);
    Edit(c.control)->setText(QString::fromStdString(before));
  }
}

TEST_F(WriteRequest, EarlierRefusalsDoNotStopAWriteThatChecksEverythingAgain) {
  auto& f = StartShown();
  f.adv_ro->setText("2");
  f.adv_roExit();
  Edit("adv_contract")->setText("30");
  f.adv_contractExit();
  EXPECT_EQ(f.InputError, 2u);
  Press();
  EXPECT_EQ(steps, std::vector<uint16_t>{1000});
  EXPECT_EQ(f.InputError, 0u);
}

TEST_F(WriteRequest, PulseFormChosenDecidesWhichPulseEditIsChecked) {
  auto& f = StartShown();
  auto* typeCimp = f.findChild<QComboBox*>("TypeCimp");
  Edit("adv_cimp")->setText("0");      // refused when checked
  Edit("adv_cimp2")->setText("2000");  // refused when checked
  typeCimp->setCurrentIndex(0);
  Press();
  EXPECT_EQ(f.InputError, 1u);
  typeCimp->setCurrentIndex(-1);
  Edit("adv_cimp")->setText("0");
  Press();
  EXPECT_EQ(steps, std::vector<uint16_t>{1000});
}

TEST_F(WriteRequest, OlderFirmwareStartsItsOwnWrite) {
  auto& f = StartShown();
  f.DeviceIdentity.TypeDevice = 0x0701;
  f.Blocks.SetupV3xx.Ro = 0.68f;
  f.Blocks.SetupV3xx.Cycle = 30;
  f.Blocks.SetupV3xx.ContractHour = 10;
  f.Blocks.SetupV3xx.Pmin = 0.1f;
  f.Blocks.SetupV3xx.Pmax = 1.0f;
  f.Blocks.SetupRam.Setup[0].PulseWaitTime = 0;  // not read from this firmware
  Press();
  EXPECT_EQ(steps, std::vector<uint16_t>{100});  // the sequencer hands it to the older firmware's
  EXPECT_FALSE(f.adv_savedata->isEnabled());
  EXPECT_FALSE(f.adv_st_meth->isEnabled());
  EXPECT_EQ(f.InputError, 0u);
}

TEST_F(WriteRequest, LanguageOutsideTheThreeLogsNothingButRunsTheRest) {
  auto& f = StartShown();
  f.Language = 3;
  Edit("adv_contract")->setText("24");
  Press();
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(beeps, (std::vector<std::pair<int, int>>{{100, 100}, {100, 100}}));
  EXPECT_FALSE(Down());
  Edit("adv_contract")->setText("10");
  Press();
  EXPECT_EQ(steps, std::vector<uint16_t>{1000});
}

TEST_F(WriteRequest, ModuleTwoNeedsItsOwnRead) {
  auto& f = StartShown();
  f.findChild<QComboBox*>("adv_typefm")->setCurrentIndex(1);
  f.HminView->setText("33.40 MJ/m3");
  f.SelectDev2Click();
  EXPECT_EQ(f.ModuleIndex, 1);
  EXPECT_EQ(f.BusModule, 1);
  EXPECT_FALSE(f.DeviceDataRead);
  for (const char* name : {"adv_ro", "adv_cycle", "adv_contract", "TimeQStop", "adv_pmin", "HminView"})
    EXPECT_EQ(Edit(name)->text().toStdString(), "") << name;
  EXPECT_EQ(f.adv_method->currentIndex(), -1);
  EXPECT_EQ(f.findChild<QComboBox*>("adv_typefm")->currentIndex(), -1);
  Press();
  EXPECT_EQ(Messages(), std::vector<std::string>{" необходимо прочитать данные корректора "});
  EXPECT_TRUE(steps.empty());
}

TEST_F(WriteRequest, ButtonsThatOnlyStartAStepAndTheUploadTick) {
  auto& f = StartStill();
  Edit("adv_dn_set")->setText("50");  // the passport write needs its diameter
  f.adv_seve_strClick();
  f.BitBtn8Click();
  f.LoadLogInfoClick();
  f.BitBtn9Click();
  EXPECT_EQ(steps, (std::vector<uint16_t>{1050, 4000, 8100, 8102}));
  EXPECT_TRUE(f.findChild<QWidget*>("BitBtn8")->isHidden());
  EXPECT_FALSE(f.findChild<QWidget*>("LoadLogInfo")->isEnabled());
  EXPECT_FALSE(f.findChild<QWidget*>("BitBtn9")->isEnabled());
  EXPECT_FALSE(f.Timer2.Enabled());
  EXPECT_EQ(f.Timer2.Interval(), 1000);
  f.Timer2Timer();
  f.Timer2Timer();
  EXPECT_EQ(f.UploadSeconds, 2u);
}

}  // namespace
