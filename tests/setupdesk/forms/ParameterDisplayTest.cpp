// The parameter display after a read, over block images built here: the
// selected module's values in their formats, the switches, the method, the
// mode boxes (and the mode word a write rebuilds from them), the module
// buttons, the report by language, the summer/winter boxes; and the older
// firmware's display.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <map>

#include "setupdesk/exchange/DeviceTime.h"
#include "setupdesk/forms/DeskFixture.h"
#include "setupdesk/forms/LabeledEdit.h"
#include "setupdesk/forms/SpeedButton.h"
#include "support/Packed.h"

namespace {

using setupdesk::TUserForm;

// Fixture that fills the corrector's memory blocks by hand and lets a test run the display
// functions on them, with no read taking place. A test calls Ready, changes the block fields it is
// about, calls ViewCurrentData or ViewCurrentDataV3xx, and then reads the controls back by object
// name through Text, Enabled and Checked. The blocks stay in the form between displays, so one
// test can display many cases in turn, and whatever one case leaves in the controls is the
// starting state of the next.
struct ParameterDisplay : desktest::StillDesk {
  // One tag per report hook called, in call order. Tests that loop over languages clear it before
  // each display, so a report printed twice or in the wrong language shows up in the comparison.
  std::vector<std::string> reports;

  // Starts the form, swaps the six report hooks for recorders and fills the blocks, but displays
  // nothing: the caller does that after its own changes. The hooks have to be replaced before the
  // first display for its report to be recorded.
  TUserForm& Ready() {
    auto& f = StartStill();
    f.ViewMemoEN = [this] { reports.push_back("EN"); };
    f.ViewMemoRU = [this] { reports.push_back("RU"); };
    f.ViewMemoUA = [this] { reports.push_back("UA"); };
    f.ViewMemoENV3xx = [this] { reports.push_back("EN0701"); };
    f.ViewMemoRUV3xx = [this] { reports.push_back("RU0701"); };
    f.ViewMemoUAV3xx = [this] { reports.push_back("UA0701"); };
    // Two modules with different settings; module 1 is the one selected.
    SSetupRAM_K47& s = f.Blocks.SetupRam;
    SCurrentRAM_K47& c = f.Blocks.CurrentRam;
    s.Cycle = 10;
    s.ContractHour = 9;
    s.ModuleCount = 2;
    s.PmaxSensor[0] = 2.5f;
    s.PmaxSensor[1] = 1.6f;
    s.ModeWord = 0x0002;
    s.SummerSwitch = s.WinterSwitch = 0xFFFFFFFF;
    // Nearly every field gets a different value in each module, so a control loaded from module 0
    // by mistake shows a wrong text instead of passing by chance.
    for (int m = 0; m < 2; ++m) {
      SModuleSetup_K47& u = s.Setup[m];
      SModuleLimits_K47& l = s.Limits[m];
      SModuleState_K47& st = c.State[m];
      u.ErrorWait = m ? 7 : 1;
      u.AntiBounceDivisor = m ? 8 : 1;
      u.PulsesPerM3 = m ? 1000.0f : 1.0f;
      u.Qmin = m ? 500 : 1;
      u.Qmax = m ? 16000 : 1;
      l.NoPressureSensor = m;
      l.Method = m ? 0 : 2;
      l.Pmin = m ? 0.08f : 0.5f;
      l.Pmax = m ? 1.2f : 0.5f;
      l.Tmin = m ? 253.15f : 300.0f;
      l.Tmax = m ? 333.15f : 300.0f;
      l.DeferredXa = m ? 2.5f : 9.0f;
      l.DeferredXy = m ? 1.25f : 9.0f;
      l.DeferredRo = m ? 0.7f : 0.9f;
      // The fields run day, month, two-digit year, hour, minute, second: this is 15 March 2013,
      // 06:00, which the display splits into adv_pre_date and adv_pre_hour.
      l.DeferredMoment = m ? setupdesk::DateTimeToSec_adv({15, 3, 13, 6, 0, 0}) : 0;
      l.Ta = m ? 293.15f : 300.0f;
      st.Ro = m ? 0.68123f : 0.9f;
      st.Xa = m ? 1.2345f : 9.0f;
      st.Xy = m ? 0.5678f : 9.0f;
      st.Pa = m ? 0.101325f : 0.9f;
    }
    c.NetAddress = 17;
    c.Totals[0].Flags = 0;
    // The value is 0xD. Bit 0x2 stays clear, which is why adv_viewt is expected at index 0 while
    // adv_typefm, adv_viewp and adv_savelogQmin are expected at 1.
    c.Totals[1].Flags = 0x1 | 0x4 | 0x8;  // normally open, MPa, Qmin not logged
    c.Totals[1].VolumeWorking = 1234.5;
    f.ModuleIndex = 1;
    return f;
  }
  // Reads a control's text whether it is a line edit, a label or a labeled edit, whose text sits
  // in its inner Edit. A name that fits none of these fails the test but lets it run on with an
  // empty string.
  std::string Text(const char* name) const {
    QObject* o = form->Named(name);
    if (auto* e = qobject_cast<QLineEdit*>(o)) return e->text().toStdString();
    if (auto* l = qobject_cast<QLabel*>(o)) return l->text().toStdString();
    if (auto* l = dynamic_cast<setupdesk::TLabeledEdit*>(o)) return l->Edit->text().toStdString();
    ADD_FAILURE() << name;
    return {};
  }
  // Qt reports a widget as disabled when a parent is disabled too, so this gives the effective
  // state and not just the widget's own setting. The name must belong to an existing widget, since
  // the cast result is used directly.
  bool Enabled(const char* name) const { return qobject_cast<QWidget*>(form->Named(name))->isEnabled(); }
  bool Checked(const char* name) const { return qobject_cast<QCheckBox*>(form->Named(name))->isChecked(); }
};

// The expected texts carry the unit conversions: flow limits are stored in thousandths (500 gives
// 0,50 and 16000 gives 16,0), temperatures in kelvin (253.15 gives -20,0), and adv_cimp2 is the
// reciprocal of adv_cimp (1 / 1000 gives 1,0000000E-003).
TEST_F(ParameterDisplay, LoadsTheSelectedModulesControlsInTheirFormats) {
  auto& f = Ready();
  // The deferred entry is armed first, so that the cleared box and the disabled adv_pre_ro checked
  // below have to be the work of the display.
  f.adv_exe->setChecked(true);
  f.adv_exeClick();
  f.ViewCurrentData();
  const std::pair<const char*, const char*> shown[] = {
      {"adv_ro", "0,68123"},     {"adv_xa", "1,2345"},      {"adv_xy", "0,5678"},
      {"adv_errwait", "7"},      {"adv_pre_ro", "0,70000"}, {"adv_pre_xa", "2,5000"},
      {"adv_pre_xy", "1,2500"},  {"adv_pre_hour", "6"},     {"adv_cycle", "10"},
      {"adv_contract", "9"},     {"adv_cimp", "1000,000"},  {"adv_cimp2", "1,0000000E-003"},
      {"adv_qmin", "0,50"},      {"adv_qmax", "16,0"},      {"adv_pmin", "0,080"},
      {"adv_pmax", "1,200"},     {"adv_pmax_sensor", "1,600"}, {"adv_tmin", "-20,0"},
      {"adv_tmax", "60,0"},      {"adv_netaddr", "17"},     {"adv_ta", "20,00"},
      {"adv_pa", "0,1013"},      {"TimeAntiContact", "512"},
  };
  for (auto [name, text] : shown) EXPECT_EQ(Text(name), text) << name;
  EXPECT_EQ(f.ModuleIndex, 1);
  EXPECT_EQ(f.adv_method->currentIndex(), 0);
  EXPECT_EQ(f.adv_typefm->currentIndex(), 1);
  EXPECT_EQ(f.adv_viewt->currentIndex(), 0);
  EXPECT_EQ(f.adv_viewp->currentIndex(), 1);
  EXPECT_EQ(f.adv_savelogQmin->currentIndex(), 1);
  EXPECT_EQ(f.adv_langv->currentIndex(), -1);
  EXPECT_EQ(f.findChild<QDateEdit*>("adv_pre_date")->date(), QDate(2013, 3, 15));
  // The deferred entry is disarmed and its edits follow.
  EXPECT_FALSE(f.adv_exe->isChecked());
  EXPECT_FALSE(Enabled("adv_pre_ro"));
  EXPECT_TRUE(f.adv_cort_buttom->isEnabled());
  EXPECT_TRUE(f.DeviceDataRead);
  // The method's rules ran on the loaded density, Xa and Xy.
  EXPECT_FALSE(f.HminView->text().isEmpty());
  // The selected module has method 0. Module 0 has method 2, which would have enabled the panel.
  EXPECT_FALSE(Enabled("Panel2"));
  // The collection page shows the live values.
  EXPECT_EQ(Text("Vw2_now").rfind("1234,500", 0), 0u) << Text("Vw2_now");
}

TEST_F(ParameterDisplay, PulseFactorAndContactFilter) {
  auto& f = Ready();
  struct Case {
    float factor;
    const char* cimp;
    const char* cimp2;
  } factors[] = {
      {0, "0,000", ""},  // the pulse value is not set: no reciprocal, no "INF"
      {3, "3,000", "3,3333333E-001"},
      {0.25f, "0,250", "4,0000000E+000"},
  };
  for (const Case& c : factors) {
    f.Blocks.SetupRam.Setup[1].PulsesPerM3 = c.factor;
    f.ViewCurrentData();
    EXPECT_EQ(Text("adv_cimp"), c.cimp) << c.factor;
    EXPECT_EQ(Text("adv_cimp2"), c.cimp2) << c.factor;
  }
  // The shown value is 4096 divided by the divisor, fraction dropped: 4096 / 3 gives 1365, and the
  // 8 set in Ready gives 512. A divisor of 0 shows 0 instead of dividing, and one above 4096 comes
  // out as 0.
  const std::pair<uint16_t, const char*> divisors[] = {{3, "1365"}, {0, "0"}, {4096, "1"}, {5000, "0"}};
  for (auto [divisor, text] : divisors) {
    f.Blocks.SetupRam.Setup[1].AntiBounceDivisor = divisor;
    f.ViewCurrentData();
    EXPECT_EQ(Text("TimeAntiContact"), text) << divisor;
  }
}

TEST_F(ParameterDisplay, MethodOutsideTheListShowsDashes) {
  auto& f = Ready();
  // Listed and unlisted methods alternate, so 3 and 255 each arrive while an item is selected and
  // the display has to clear that selection.
  const std::pair<uint8_t, int> methods[] = {{2, 2}, {3, -1}, {1, 1}, {255, -1}, {0, 0}};
  for (auto [method, index] : methods) {
    f.Blocks.SetupRam.Limits[1].Method = method;
    f.ViewCurrentData();
    EXPECT_EQ(f.adv_method->currentIndex(), index) << int(method);
    if (index < 0) {
      EXPECT_EQ(f.adv_method->placeholderText().toStdString(), "-----------");
    } else {
      EXPECT_EQ(f.adv_method->currentText(), f.adv_method->itemText(index));
    }
    // The composition panel follows the loaded method.
    EXPECT_EQ(Enabled("Panel2"), index == 2) << int(method);
  }
}

TEST_F(ParameterDisplay, ModuleButtonsFollowTheModuleCount) {
  auto& f = Ready();
  struct Case {
    uint8_t count;
    uint8_t indexAfter;
    // With a count of 1 the selection falls back from module 1 to module 0. Counts of 0 and 3
    // disable both buttons and leave the selection where it was.
    bool first, second;
  } cases[] = {
      {1, 0, true, false},  // only the first module exists: it is the one shown
      {2, 1, true, true},
      {0, 1, false, false},
      {3, 1, false, false},
  };
  for (const Case& c : cases) {
    // Set again for each case, because the count of 1 moves the selection to 0.
    f.ModuleIndex = 1;
    f.Blocks.SetupRam.ModuleCount = c.count;
    f.ViewCurrentData();
    EXPECT_EQ(f.ModuleIndex, c.indexAfter) << int(c.count);
    EXPECT_EQ(Enabled("SelectDev1"), c.first) << int(c.count);
    EXPECT_EQ(Enabled("SelectDev2"), c.second) << int(c.count);
    // 7 is module 1's value and 1 is module 0's, so the selection has to be corrected before the
    // fields are filled.
    EXPECT_EQ(Text("adv_errwait"), c.indexAfter ? "7" : "1") << int(c.count);
  }
}

TEST_F(ParameterDisplay, ReportAndPressureCaptionByLanguage) {
  auto& f = Ready();
  // The caption ends in Pw when the module has no pressure sensor and in Pa when it has one. The
  // order of the cases matters: language 3 has noSensor 1 yet expects the Pa caption left by the
  // case before it.
  struct Case {
    uint16_t language;
    uint8_t noSensor;
    const char* report;
    const char* caption;
  } cases[] = {
      {0, 1, "EN", "Const pressure, MPa (Pw)"},
      {1, 0, "RU", "Константа давления, МПа (Pa)"},
      {2, 1, "UA", "Константа тиска, МПа (Pw)"},
      {2, 0, "UA", "Константа тиска, МПа (Pa)"},
      {3, 1, nullptr, "Константа тиска, МПа (Pa)"},  // no report, the caption kept
  };
  for (const Case& c : cases) {
    reports.clear();
    f.Language = c.language;
    f.Blocks.SetupRam.Limits[1].NoPressureSensor = c.noSensor;
    // Emptied so that the text found afterwards proves the fields were loaded again, even for
    // language 3, which prints no report.
    f.findChild<QLineEdit*>("adv_ro")->clear();
    f.ViewCurrentData();
    EXPECT_EQ(reports, c.report ? std::vector<std::string>{c.report} : std::vector<std::string>{}) << c.language;
    EXPECT_EQ(Text("adv_pa_text"), c.caption) << c.language;
    EXPECT_EQ(Text("adv_ro"), "0,68123") << c.language;  // everything else is loaded
    EXPECT_TRUE(f.DeviceDataRead);
  }
}

// Bit 0x0001 has a disabled box: the read must load it, or the write, which
// rebuilds the word from the boxes, clears it in the corrector (the write
// side is tested on the simulated corrector in ExchangeWindowTest).
TEST_F(ParameterDisplay, ModeBoxesFromTheWord) {
  auto& f = Ready();
  // 0x0121, for example, must tick the boxes of bits 0, 5 and 8 and untick the rest. The closing
  // 0x0000 has to clear what 0xC001 ticked.
  for (uint16_t word : {0x0001, 0x0121, 0x3F5F, 0xC001, 0x0000}) {
    f.Blocks.SetupRam.ModeWord = word;
    f.ViewCurrentData();
    for (int bit = 0; bit < 16; ++bit) {
      // Some bits have no box; their entries are null and are skipped.
      if (!f.ModeBox[bit]) continue;
      EXPECT_EQ(f.ModeBox[bit]->isChecked(), ((word >> bit) & 1) != 0) << std::hex << word << " bit " << bit;
    }
  }
  EXPECT_FALSE(f.ModeBox[0]->isEnabled());
  // The captions say on or off in the window's language.
  f.Blocks.SetupRam.ModeWord = 0x0100;
  f.ViewCurrentData();
  EXPECT_TRUE(f.ModeBox[8]->text().endsWith(QString::fromUtf8("ВКЛ"))) << f.ModeBox[8]->text().toStdString();
  EXPECT_TRUE(f.ModeBox[1]->text().endsWith(QString::fromUtf8("ВЫКЛ"))) << f.ModeBox[1]->text().toStdString();
}

TEST_F(ParameterDisplay, SummerWinterBoxesOfferTheOtherState) {
  auto& f = Ready();
  // 0xFFFFFFFF stands for a switch that is not set. Enabling is offered only when both are unset;
  // a single set switch, even one holding 0, offers disabling instead.
  struct Case {
    uint32_t summer, winter;
    bool enableOffered, disableOffered;
  } cases[] = {
      {0xFFFFFFFF, 0xFFFFFFFF, true, false},
      {100, 0xFFFFFFFF, false, true},
      {0xFFFFFFFF, 0, false, true},
      {100, 200, false, true},
  };
  for (const Case& c : cases) {
    // Both boxes start ticked, so the display itself has to untick them in every case.
    qobject_cast<QCheckBox*>(f.Named("SUMWINEnabled"))->setChecked(true);
    qobject_cast<QCheckBox*>(f.Named("TimeSUMWINDisable"))->setChecked(true);
    f.Blocks.SetupRam.SummerSwitch = c.summer;
    f.Blocks.SetupRam.WinterSwitch = c.winter;
    f.ViewCurrentData();
    EXPECT_FALSE(Checked("SUMWINEnabled"));
    EXPECT_FALSE(Checked("TimeSUMWINDisable"));
    EXPECT_EQ(Enabled("SUMWINEnabled"), c.enableOffered) << c.summer << " " << c.winter;
    EXPECT_EQ(Enabled("TimeSUMWINDisable"), c.disableOffered) << c.summer << " " << c.winter;
  }
}

TEST_F(ParameterDisplay, OlderFirmwareLoadsItsBlockAndDisablesWhatItLacks) {
  auto& f = Ready();
  f.DeviceIdentity.TypeDevice = 0x0701;
  f.Blocks.SetupRam.ModeWord = 0x0002;
  f.adv_savedata->SetDown(true);
  SSetupV3xx_K47& v = f.Blocks.SetupV3xx;
  v.Ro = 0.7123f;
  v.Xa = 1.5f;
  v.Xy = 0.25f;
  v.DeferredRo = 0.71f;
  v.DeferredXa = 1.0f;
  v.DeferredXy = 2.0f;
  v.Cycle = 20;
  v.ContractHour = 10;
  // Stored in thousandths: 100 / 1000 is shown as 0,100. On this firmware adv_cimp holds volume
  // per pulse, whereas the newer display puts pulses per cubic metre in the same field.
  v.PulseValue1000 = 100;  // 0.1 m3 per pulse
  v.Qmin = 250;
  v.Qmax = 25000;
  v.Pmin = 0.1f;
  v.Pmax = 0.6f;
  v.Tmin = 243.15f;
  v.Tmax = 313.15f;
  v.NetAddress = 5;
  v.UserLogInterval = 15;
  v.Ta = 283.15f;
  v.Pa = 0.2f;
  v.Flags = 0x6;
  // This one bit turns adv_control_temper to Error while adv_control_press stays Ok.
  v.AlarmBitsA = 0x02;
  v.AdcErrors = 3;
  v.FlashState = 1;
  v.SummerSwitch = 5;
  v.WinterSwitch = 6;
  f.Language = 0;
  const char* const lacking[] = {"StringGrid1", "adv_errwait_text", "adv_errwait", "adv_savelogQmin", "TimeQStop",
                                 "TimeAntiContact", "adv_TimeAntiContact_text", "adv_TimeQStop_text",
                                 "adv_control_text", "adv_langv", "adv_langv_text"};
  // Recorded before the older display disables these controls, to compare with their state once a
  // newer corrector is shown.
  std::map<std::string, bool> before;
  for (const char* name : lacking) before[name] = Enabled(name);
  f.ViewCurrentDataV3xx();
  const std::pair<const char*, const char*> shown[] = {
      {"adv_ro", "0,71230"},  {"adv_xa", "1,5000"},      {"adv_xy", "0,2500"},   {"adv_pre_ro", "0,71000"},
      {"adv_pre_xa", "1,0000"}, {"adv_pre_xy", "2,0000"}, {"adv_cycle", "20"},   {"adv_contract", "10"},
      {"adv_cimp", "0,100"},  {"adv_qmin", "0,25"},      {"adv_qmax", "25,0"},   {"adv_pmin", "0,100"},
      {"adv_pmax", "0,600"},  {"adv_tmin", "-30,0"},     {"adv_tmax", "40,0"},   {"adv_netaddr", "5"},
      {"adv_userlog", "15"},  {"adv_ta", "10,00"},       {"adv_pa", "0,2000"},   {"adv_control_press", "Ok"},
      {"adv_control_temper", "Error"}, {"adv_control_adc", "3"}, {"adv_control_flash", "1"},
  };
  for (auto [name, text] : shown) EXPECT_EQ(Text(name), text) << name;
  EXPECT_EQ(reports, std::vector<std::string>{"EN0701"});
  EXPECT_EQ(f.adv_typefm->currentIndex(), 0);
  EXPECT_EQ(f.adv_viewt->currentIndex(), 1);
  EXPECT_EQ(f.adv_viewp->currentIndex(), 1);
  // The newer block still holds method 0 for this module, so index 1 does not come from there; the
  // box is also locked.
  EXPECT_EQ(f.adv_method->currentIndex(), 1);
  EXPECT_FALSE(f.adv_method->isEnabled());
  for (const char* name : lacking) EXPECT_FALSE(Enabled(name)) << name;
  EXPECT_TRUE(f.adv_cort_buttom->isEnabled());
  EXPECT_FALSE(f.adv_savedata->Down());
  EXPECT_TRUE(f.DeviceDataRead);
  EXPECT_FALSE(Enabled("SUMWINEnabled"));
  // The newer block has both switches unset, which would offer the opposite choice, so this shows
  // that the older block's 5 and 6 were used.
  EXPECT_TRUE(Enabled("TimeSUMWINDisable"));
  // The display adds bit 0x0100 to the newer block's mode word and keeps the 0x0002 already there.
  // The packed field is copied first because EXPECT_EQ takes its arguments by reference.
  EXPECT_EQ(testsupport::Copy(f.Blocks.SetupRam.ModeWord), 0x0102);

  // A newer corrector read next has those settings again, as they were.
  f.DeviceIdentity.TypeDevice = 0x0B01;
  f.ViewCurrentData();
  for (const char* name : lacking) {
    if (std::string(name) == "StringGrid1") continue;  // follows the method
    EXPECT_EQ(Enabled(name), before[name]) << name;
  }
  // Checked outright, since the comparison above would also pass if the control had been disabled
  // from the start.
  EXPECT_TRUE(Enabled("adv_langv"));
  EXPECT_TRUE(f.adv_method->isEnabled());
}

TEST_F(ParameterDisplay, OlderFirmwareReportByLanguage) {
  auto& f = Ready();
  f.DeviceIdentity.TypeDevice = 0x0701;
  const std::pair<uint16_t, std::vector<std::string>> cases[] = {
      {1, {"RU0701"}}, {2, {"UA0701"}}, {3, {}}};
  for (const auto& [language, expected] : cases) {
    reports.clear();
    f.Language = language;
    f.ViewCurrentDataV3xx();
    EXPECT_EQ(reports, expected) << language;
  }
}

}  // namespace

namespace {

// Without a test's hooks the displays print the window's own reports into
// the pane.
TEST_F(ParameterDisplay, TheWindowsReportsReachThePane) {
  // StartStill is used instead of Ready, which would replace the report hooks and leave the pane
  // empty.
  auto& f = StartStill();
  f.Language = 0;
  f.Blocks.SetupRam.ModuleCount = 1;
  f.Blocks.SetupRam.Setup[0].PulseWaitTime = 77;
  f.ViewCurrentData();
  EXPECT_FALSE(f.adv_AllDataText->Lines().empty());
  EXPECT_EQ(Text("TimeQStop"), "77");
  // Cleared so that the count below covers the older firmware's report alone. Adding or removing a
  // line in that report changes the expected 55.
  f.adv_AllDataText->Clear();
  f.DeviceIdentity.TypeDevice = 0x0701;
  f.ViewCurrentDataV3xx();
  EXPECT_EQ(f.adv_AllDataText->Lines().size(), 55u);
}

}  // namespace
