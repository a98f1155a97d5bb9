// The range checks of the parameter edits: each entry shown in its
// parameter's decimals, tested against its bounds and the device's opposite
// limit, coloured against the device value when accepted, and on refusal
// given the device value back, counted, and (for most) logged with a beep.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <map>

#include "components/EditDigital.h"
#include "setupdesk/forms/DeskFixture.h"
#include "setupdesk/forms/FontColor.h"

namespace {

using setupdesk::TUserForm;

using Handler = void (TUserForm::*)();
// Ties each edit's object name to the check that runs when the operator leaves it. Enter() looks
// the handler up here and calls it directly, so most tests need neither a shown window nor real
// focus. The empty-edit test walks the whole map, so a check added here is covered there at once.
// A control missing here makes at() throw instead of passing unchecked.
const std::map<std::string, Handler> kHandlers = {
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

// Works on a desk whose device blocks are already filled, because the checks compare entries with
// the device's values and hand those back on refusal.
struct RangeChecks : desktest::ReadDesk {
  QLineEdit* EditOf(const std::string& control) { return form->findChild<QLineEdit*>(control.c_str()); }
  // The operator's entry and leaving of the edit; the log, beeps and count
  // start empty.
  void Enter(const std::string& control, const char* text) {
    // The checks add to InputError and append to the log. Without this reset a second refusal
    // would count 2, and the comparisons of the whole log and beep list would fail.
    form->adv_comment->clear();
    beeps.clear();
    form->InputError = 0;
    // Setting the text does not run the check, so the handler is called by hand. The ->* operator
    // needs the raw pointer, hence form.get().
    EditOf(control)->setText(QString::fromUtf8(text));
    (form.get()->*kHandlers.at(control))();
  }
  std::string Shown(const std::string& control) { return EditOf(control)->text().toStdString(); }
};

// Compared with the whole list of beeps, so a second beep or other values fail as surely as none
// at all.
const std::vector<std::pair<int, int>> kOneBeep = {{100, 100}};

TEST_F(RangeChecks, DecimalAndIntegerChecksAsTheOperatorMeetsThem) {
  auto& f = StartRead();
  // Were this text taken as the upper limit for Pmin, the row that types 1.001 would be accepted
  // instead of refused.
  f.findChild<QLineEdit*>("adv_pmax")->setText("5.000");  // typed, not yet written
  // Black marks an entry equal to the device value. An accepted entry that differs is teal for Ro,
  // Xa and Xy and red for the others. The last colour is default-constructed and so invalid, which
  // tells the loop not to look at the colour.
  const QColor black(Qt::black), red(Qt::red), teal = setupdesk::kTeal, any;
  // One entry and its whole expected outcome. The typed and shown texts differ where the check
  // rewrites the entry in the parameter's decimals, or where a refusal puts the device value back.
  struct Case {
    const char* control;
    const char* typed;
    const char* shown;
    bool refused;
    const char* logged;  // nullptr: no line and no beep
    QColor colour;
  } cases[] = {
      {"adv_ro", "0.66", "0.66000", false, nullptr, teal},
      {"adv_ro", "1.05", "1.05000", false, nullptr, teal},
      {"adv_ro", "0.68", "0.68000", false, nullptr, black},
      {"adv_ro", "0.659994", "0.68000", true, " 0.66 < Ro  кг/м3 < 1.05 Ro = 0.65999", black},
      {"adv_ro", "1.2", "0.68000", true, " 0.66 < Ro  кг/м3 < 1.05 Ro = 1.20000", black},
      {"adv_xa", "15.00004", "15.0000", false, nullptr, teal},
      {"adv_xa", "15.0001", "0.8858", true, " 0 < Xa  % < 15 Xa = 15.0001", any},
      {"adv_xy", "-0.00001", "0.0000", false, nullptr, teal},
      {"adv_xy", "-0.0001", "0.0668", true, " 0 < Xy % < 15 Xy = -0.0001", any},
      // Ta with the method's range (mode bit 0x100 clear).
      {"adv_ta", "-23.15", "-23.15", false, nullptr, red},
      {"adv_ta", "66.85", "66.85", false, nullptr, red},
      {"adv_ta", "20", "20.00", false, nullptr, black},
      {"adv_ta", "-23.16", "20.00", true, " -23.15`C < Ta < +66.85`C Ta = -23.16", black},
      {"adv_pa", "0.1", "0.1000", false, nullptr, red},
      {"adv_pa", "12.00004", "12.0000", false, nullptr, red},
      {"adv_pa", "0.09994", "0.5000", true, " 0.1 МПа < Pa < 12 МПа ", any},
      // Pmin against the device's Pmax (1.0), not the edit's 5.000.
      {"adv_pmin", "1", "1.000", false, nullptr, red},
      {"adv_pmin", "0.07", "0.070", false, nullptr, red},
      {"adv_pmin", "0.1", "0.100", false, nullptr, black},
      {"adv_pmin", "1.001", "0.100", true, " 0.07 МПа < Pmin < 12 МПа ", any},
      {"adv_pmin", "0.0695", "0.100", true, " 0.07 МПа < Pmin < 12 МПа ", any},
      {"adv_pmax", "0.1", "0.100", false, nullptr, red},
      {"adv_pmax", "12", "12.000", false, nullptr, red},
      {"adv_pmax", "0.0994", "1.000", true, " 0.07 МПа < Pmax < 12 МПа ", any},
      // 12.0005 as a float is 12.00049972...: shown, and checked, as 12.000.
      {"adv_pmax", "12.0005", "12.000", false, nullptr, red},
      {"adv_pmax", "12.0006", "1.000", true, " 0.07 МПа < Pmax < 12 МПа ", any},
      // The temperature limits' kelvin bounds: -40.0 is 233.15 K rounded
      // below 233.15 in 32 bits.
      {"adv_tmin", "-40.0", "-40.0", false, nullptr, black},
      {"adv_tmin", "70.0", "70.0", false, nullptr, red},
      {"adv_tmin", "-40.1", "-40.0", true, " -40`C < Tmin < +70`C", any},
      {"adv_tmax", "-40.0", "70.0", true, " -40`C < Tmax < +70`C", any},
      {"adv_tmax", "-39.9", "-39.9", false, nullptr, red},
      {"adv_tmax", "70.0", "70.0", false, nullptr, black},
      {"adv_tmax", "70.1", "70.0", true, " -40`C < Tmax < +70`C", any},
      // Pulses per m3: not rewritten; the other form follows.
      {"adv_cimp", "0", "10.000", true, " Cimp > 0 .. 1000 ", any},
      {"adv_cimp", "1000.5", "10.000", true, " Cimp > 0 .. 1000 ", any},
      {"adv_cimp", "1000", "1000", false, nullptr, red},
      {"adv_cimp", "10", "10", false, nullptr, black},
      {"adv_cimp2", "0", "0.100", true, " Значение вне допустимых, отклонено: Цена импульса, м3/имп. = 0", any},
      {"adv_cimp2", "1000.0004", "1000.000", false, nullptr, red},
      {"adv_cimp2", "0.1", "0.100", false, nullptr, black},
      {"adv_qmin", "0", "0.00", false, nullptr, red},
      {"adv_qmin", "1000", "1000.00", false, nullptr, red},
      {"adv_qmin", "1000.004", "1000.00", false, nullptr, red},
      {"adv_qmin", "0.5", "0.50", false, nullptr, black},
      {"adv_qmin", "1000.006", "0.50", true, " 0 < Qmin < 1000", any},
      {"adv_qmax", "10000", "10000.0", false, nullptr, red},
      {"adv_qmax", "100", "100.0", false, nullptr, black},
      {"adv_qmax", "10000.1", "100.0", true, " 0 < Qmax < 10000", any},
      {"adv_qmax", "-0.1", "100.0", true, " 0 < Qmax < 10000", any},
      // Whole numbers: never rewritten when accepted.
      {"adv_contract", "23", "23", false, nullptr, red},
      {"adv_contract", "10", "10", false, nullptr, black},
      {"adv_contract", "24", "10", true, " Котрактный час 0..23", any},
      {"adv_contract", "256", "10", true, " Котрактный час 0..23", any},
      {"adv_cycle", "60", "60", false, nullptr, red},
      {"adv_cycle", "5", "5", false, nullptr, red},
      {"adv_cycle", "30", "30", false, nullptr, black},
      {"adv_cycle", "20", "30", true, " Значение вне допустимых, отклонено: Период измерения, сек. = 20", any},
      {"TimeQStop", "300", "300", false, nullptr, red},
      {"TimeQStop", "7200", "7200", false, nullptr, red},
      {"TimeQStop", "600", "600", false, nullptr, black},
      {"TimeQStop", "299", "600", true, " Значение вне допустимых, отклонено: Время ожидания импульса счетчика = 299", any},
      {"TimeQStop", "7201", "600", true, " Значение вне допустимых, отклонено: Время ожидания импульса счетчика = 7201", any},
      {"TimeQStop", "-1", "600", true, " Значение вне допустимых, отклонено: Время ожидания импульса счетчика = -1", any},
      {"TimeQStop", "100", "600", true, " Значение вне допустимых, отклонено: Время ожидания импульса счетчика = 100", any},
      {"TimeAntiContact", "5", "5", false, nullptr, red},
      {"TimeAntiContact", "512", "512", false, nullptr, black},
      {"TimeAntiContact", "4", "512", true, " Значение вне допустимых, отклонено: Фильтр дребезга контакта, Гц = 4", any},
      {"TimeAntiContact", "513", "512", true, " Значение вне допустимых, отклонено: Фильтр дребезга контакта, Гц = 513", any},
      {"TimeAntiContact", "65541", "512", true, " Значение вне допустимых, отклонено: Фильтр дребезга контакта, Гц = 65541", any},
      // Entries that are no number: refused, told (the field by its caption)
      // and beeped, whatever the row.
      {"adv_ro", "-", "0.68000", true, " Не число, ввод отклонен: Плотность, кг/м3 \"-\"", black},
      {"adv_qmin", "1-2", "0.50", true, " Не число, ввод отклонен: Qmin ( минимальный расход ), м3/ч \"1-2\"", any},
      {"adv_cycle", "1-2", "30", true, " Не число, ввод отклонен: Период измерения, сек. \"1-2\"", any},
      {"TimeQStop", "300.5", "600", true, " Не число, ввод отклонен: Время ожидания импульса счетчика \"300.5\"", any},
      {"TimeAntiContact", "99999999999", "512", true, " Не число, ввод отклонен: Фильтр дребезга контакта, Гц \"99999999999\"",
       any},
  };
  // The expected log texts in the table are the Russian ones, so the language is chosen before the
  // first row.
  f.langru_menuClick();
  f.adv_comment->clear();
  // The rows share one read because an accepted entry changes the edit and not the device block.
  // After 70.0 is accepted for Tmin, the refused -40.1 still brings back the device's -40.0.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.control) + " " + c.typed);
    Enter(c.control, c.typed);
    EXPECT_EQ(Shown(c.control), c.shown);
    EXPECT_EQ(f.InputError, c.refused ? 1u : 0u);
    if (c.logged) {
      // The whole log is compared, so the refusal must leave exactly one line, and that line must
      // be the selected one.
      EXPECT_EQ(Messages(), std::vector<std::string>{c.logged});
      EXPECT_EQ(beeps, kOneBeep);
      EXPECT_EQ(f.adv_comment->currentRow(), 0);
    } else {
      EXPECT_TRUE(Messages().empty());
      EXPECT_TRUE(beeps.empty());
    }
    // Rows with the invalid colour skip this comparison.
    if (c.colour.isValid()) { EXPECT_EQ(setupdesk::FontColor(EditOf(c.control)), c.colour); }
  }
}

// The range for Ta comes from the mode word in the device block. The entry -23.16, refused in the
// table above, is accepted here, and so are -40.15 and 70.85, the outermost values of the wider
// range.
TEST_F(RangeChecks, TaTakesTheWiderRangeWhenTheModeWordSaysSo) {
  auto& f = StartRead();
  // The word is assigned whole, so this flag is the only one set, whatever the read had put there.
  f.Blocks.SetupRam.ModeWord = k47mode::kNoMethodTemperatureRange;
  // With the box unticked, a check that looked at the box instead of the block would fall back to
  // the narrow range and refuse -40.15.
  f.ModeBox[8]->setChecked(false);  // the box's state does not matter
  f.langang_menuClick();
  for (const char* accepted : {"-40.15", "70.85", "-23.16"}) {
    Enter("adv_ta", accepted);
    EXPECT_EQ(f.InputError, 0u) << accepted;
  }
  // Each value lies one hundredth outside an accepted one, which pins the bounds to the last
  // decimal shown.
  for (const char* refused : {"-40.16", "70.86"}) {
    Enter("adv_ta", refused);
    EXPECT_EQ(f.InputError, 1u) << refused;
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string(" -40.00`C < Ta < +70.00`C  TLi - Ta = ") + refused});
    EXPECT_EQ(Shown("adv_ta"), "20.00");
  }
}

// Without a read the opposite limits are zero. A Pmin of 0.5 lies inside 0.07 to 12 but above a
// Pmax of 0, so it is refused and the block's own zero is shown.
TEST_F(RangeChecks, BeforeAnyReadTheLimitsRefuseAndShowZero) {
  auto& f = StartStill();
  f.langang_menuClick();
  Enter("adv_pmin", "0.5");
  EXPECT_EQ(f.InputError, 1u);
  EXPECT_EQ(Shown("adv_pmin"), "0.000");
  EXPECT_EQ(Messages(), std::vector<std::string>{" 0.07 MPa < Pmin < 12 MPa"});
  // Zero degrees is 273.15 K, above a Tmax of 0 K, so this is refused too. The value put back is 0
  // K shown in degrees.
  Enter("adv_tmin", "0");
  EXPECT_EQ(Shown("adv_tmin"), "-273.1");  // 0 - 273.15 is -273.1499999... in binary
  // Whole numbers: 0 stands for what the blocks hold.
  Enter("TimeAntiContact", "4");
  EXPECT_EQ(Shown("TimeAntiContact"), "0");
  Enter("adv_contract", "24");
  EXPECT_EQ(Shown("adv_contract"), "0");
}

// An empty edit is not treated as an entry that is no number: "-" is refused and counted, while
// empty text stays empty and keeps its colour.
TEST_F(RangeChecks, EmptyEditsAreLeftAlone) {
  auto& f = StartRead();
  for (const auto& [control, handler] : kHandlers) {
    // Blue is none of the colours the checks use, so any recolouring of an empty edit would show.
    setupdesk::SetFontColor(EditOf(control), Qt::blue);
    Enter(control, "");
    EXPECT_EQ(Shown(control), "") << control;
    EXPECT_EQ(setupdesk::FontColor(EditOf(control)), QColor(Qt::blue)) << control;
  }
  EXPECT_EQ(f.InputError, 0u);
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(beeps.empty());
}

TEST_F(RangeChecks, RefusalsAddUpUntilTheWriteRequestClearsThem) {
  auto& f = StartRead();
  f.InputError = 0;
  for (const char* control : {"adv_ro", "adv_qmax"}) {
    // The handlers are called without Enter(), which would set the count back to zero between the
    // two. The entry -5 is out of range for both edits, so the count must reach 2.
    EditOf(control)->setText("-5");
    (f.*kHandlers.at(control))();
  }
  EXPECT_EQ(f.InputError, 2u);
}

// The two edits hold one quantity as reciprocals, pulses per m3 and m3 per pulse. Typing 3 in the
// first gives 1/3, shown as 0.333, and typing 0.003 in the second gives 333.333. The type box
// decides which of them can be edited.
TEST_F(RangeChecks, PulseWeightFormsFollowEachOther) {
  auto& f = StartRead();
  auto* typeCimp = f.findChild<QComboBox*>("TypeCimp");
  EXPECT_EQ(typeCimp->currentIndex(), 0);
  EXPECT_TRUE(EditOf("adv_cimp")->isEnabled());
  EXPECT_FALSE(EditOf("adv_cimp2")->isEnabled());
  EXPECT_FALSE(f.findChild<QWidget*>("adv_cimp2_text")->isEnabled());
  // The order of the rows matters: the last one is refused, and the text it expects in the other
  // edit is the 0.003 typed by the row before it.
  struct Case {
    const char* control;
    const char* typed;
    const char* other;  // the other form's text afterwards
  } cases[] = {
      {"adv_cimp", "3", "0.333"},     {"adv_cimp", "500", "0.002"},   {"adv_cimp", "1000", "0.001"},
      {"adv_cimp2", "0.01", "100.000"}, {"adv_cimp2", "0.003", "333.333"},
      // A refusal changes neither: the other form keeps its last text.
      {"adv_cimp", "0", "0.003"},
  };
  for (const Case& c : cases) {
    // The edit to inspect is the one not typed into, since only the handler can have changed it.
    const std::string other = std::string(c.control) == "adv_cimp" ? "adv_cimp2" : "adv_cimp";
    Enter(c.control, c.typed);
    EXPECT_EQ(Shown(other), c.other) << c.control << " " << c.typed;
  }
  // Changing the type swaps the enabled edit, and the caption of the disabled form is greyed with
  // it.
  typeCimp->setCurrentIndex(1);
  EXPECT_FALSE(EditOf("adv_cimp")->isEnabled());
  EXPECT_FALSE(f.findChild<QWidget*>("adv_cimp_text")->isEnabled());
  EXPECT_TRUE(EditOf("adv_cimp2")->isEnabled());
}

// An older device type makes the same handlers take their values from the V3xx block. The test
// changes only the identity and that block after an ordinary read, so values still taken from the
// newer block would show up as wrong texts or colours.
TEST_F(RangeChecks, OlderFirmwareChecksItsOwnBlock) {
  auto& f = StartRead();
  f.DeviceIdentity.TypeDevice = 0x0701;
  auto& older = f.Blocks.SetupV3xx;
  older.Ro = 0.7f;
  older.PulseValue1000 = 250;  // 0.25 m3 per pulse, as its edit shows it
  older.Cycle = 20;            // outside the cycles offered
  // This is in kelvin: 300 K is 26.85 degrees. The 30 typed for Tmin below is 303.15 K, refused
  // because of this limit although it is well under the general bound of 70.
  older.Tmax = 300.0f;
  Enter("adv_ro", "2");
  EXPECT_EQ(Shown("adv_ro"), "0.70000");
  // On this firmware the edit holds m3 per pulse, not pulses per m3. The entry 0.25 equals the 250
  // thousandths in the block, so it counts as unchanged and is black.
  Enter("adv_cimp", "0.25");
  EXPECT_EQ(setupdesk::FontColor(EditOf("adv_cimp")), QColor(Qt::black));
  Enter("adv_cimp", "0");
  EXPECT_EQ(Shown("adv_cimp"), "0.250");
  Enter("adv_tmin", "30");  // above the older block's Tmax
  EXPECT_EQ(f.InputError, 1u);
  // The corrector's own cycle stands, and stays as it is.
  Enter("adv_cycle", "20");
  // The same 20 is refused on the newer firmware, where the device holds 30. Here it equals the
  // device's own value, and that is enough to accept it.
  EXPECT_EQ(f.InputError, 0u);
  EXPECT_EQ(Shown("adv_cycle"), "20");
  // This firmware has no pulse wait nor contact filter: nothing to check.
  for (const char* control : {"TimeQStop", "TimeAntiContact"}) {
    // On the newer firmware 1 would be refused in both edits, being below 300 and below 5, so
    // acceptance here shows that no check ran.
    Enter(control, "1");
    EXPECT_EQ(f.InputError, 0u) << control;
    EXPECT_EQ(Shown(control), "1");
  }
}

// Only the log line depends on the language. The refusal still counts, beeps and puts the device
// value back when there is no text for the language.
TEST_F(RangeChecks, LanguageOutsideTheThreeCountsWithoutALine) {
  auto& f = StartRead();
  f.Language = 3;
  Enter("adv_contract", "24");
  EXPECT_EQ(f.InputError, 1u);
  EXPECT_EQ(Shown("adv_contract"), "10");
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(beeps, kOneBeep);
}

TEST_F(RangeChecks, AcceptedContentShowsTheCalorificValues) {
  auto& f = StartRead();
  f.langang_menuClick();
  // The other two contents are filled in directly, so all three edits hold known entries when the
  // check of Xy runs.
  f.adv_ro->setText("0.68000");
  f.adv_xa->setText("0.8858");
  Enter("adv_xy", "0.0668");
  EXPECT_EQ(f.HmaxView->text().toStdString(), "37.07 MJ/m3");
  // Cleared first, so that an empty view after the refused 16 shows that a refusal computes
  // nothing.
  f.HmaxView->clear();
  Enter("adv_xy", "16");
  EXPECT_EQ(f.HmaxView->text().toStdString(), "");
}

// Here the real focus change drives the check, unlike the tests that call the handlers. Qt's
// editingFinished signal also comes on Return, so a check connected to it would fail the first
// half.
TEST_F(RangeChecks, ACheckRunsWhenTheEditLosesTheFocusNotOnEnter) {
  auto& f = StartRead();
  f.show();
  // Focus events reach only the widgets of an active window, so without this and the wait after
  // it, moving the focus would run no check.
  QApplication::setActiveWindow(&f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  f.langang_menuClick();
  f.adv_ro->setFocus();
  f.adv_comment->clear();
  f.InputError = 0;
  f.adv_ro->setText("1.2");
  QTest::keyClick(f.adv_ro, Qt::Key_Return);
  EXPECT_EQ(f.InputError, 0u);
  EXPECT_EQ(Shown("adv_ro"), "1.2");
  // Moving the focus to another edit makes the first one lose it, and its check has run by the
  // time this call returns.
  f.adv_xa->setFocus();
  EXPECT_EQ(f.InputError, 1u);
  EXPECT_EQ(Messages(), std::vector<std::string>{" 0.66 < Ro  kg/m3 < 1.05  Ro = 1.20000"});
  EXPECT_EQ(Shown("adv_ro"), "0.68000");
}

}  // namespace
