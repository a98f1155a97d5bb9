// The older firmware's sequencer (type 0x0701) on a pseudo-terminal to the
// simulated 07.01 corrector: the read with its report lines, the settings
// write step by step, and the three short exchanges, checked on the wire
// (the frames and the decoded variable writes the corrector got), in the
// image and in the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/ByteOrder.h"
#include "setupdesk/exchange/ConfiguratorProtocol.h"
#include "setupdesk/exchange/DeviceTime.h"
#include "setupdesk/exchange/SettingValuesV3xx.h"
#include "setupdesk/sequencer/SequencerFixture.h"
#include "setupdesk/sequencer/SequencerV3xx.h"
#include "setupdesk/sequencer/WriteChecks.h"
#include "setupdesk/texts/MenuTextTable.h"
#include "sim/K470701Model.h"
#include "support/EventLoop.h"
#include "support/Packed.h"

namespace {

using seqtest::Sent;
using setupdesk::sequencer::TSequencerV3xx;
using sim::Bytes;

constexpr uint32_t kNow = 800000000;  // 08/05/25 06:13:20

std::shared_ptr<sim::K470701CorrectorModel> Corrector() {
  auto c = sim::MakeK470701ArchiveModel(setupdesk::kCorrectorAddress, 2, kNow);
  c->ConfiguratorPassword = 12345;
  return c;
}

float F32(const Bytes& b, size_t at = 0) { return platform::LoadLeF32(b.data() + at); }

struct V3xx : seqtest::Sequencer {
  testsupport::DecimalSeparatorScope point{'.'};
  std::shared_ptr<sim::K470701CorrectorModel> corrector;
  explicit V3xx(std::shared_ptr<sim::K470701CorrectorModel> c = Corrector())
      : Sequencer(c, false), corrector(std::move(c)) {
    state.DeviceIdentity.TypeDevice = 0x0701;
    view.texts["passwdText"] = "12345";
    // The display marks where its report would go.
    view.onViewCurrentDataV3xx = [this] { view.report.push_back("<report>"); };
  }
  TSequencerV3xx& V3() { return *TSequencerV3xx::Of(*seq); }
  void Run(uint16_t first) {
    state.ExchangeStep = first;
    seq->Transf();
  }
  // The corrector's decoded variable writes.
  std::vector<sim::ConfiguratorCommand> Writes() {
    std::vector<sim::ConfiguratorCommand> out;
    corrector->Change([&] { out = corrector->Commands; });
    return out;
  }
  std::vector<int> WrittenVariables() {
    std::vector<int> out;
    for (const auto& c : Writes()) out.push_back(c.variable);
    return out;
  }
};

// --- the read ---

TEST_F(V3xx, AReadAsksForPassportImageChangesAndAlarmsAndReportsThem) {
  Run(1);
  ASSERT_TRUE(WaitStep(26));
  Settle(100);
  std::vector<Sent> expected = {{0x0F, 0, 0},      {0x31, 444, 80}, {0x31, 524, 80}, {0x31, 644, 40},
                                {0x31, 604, 20},   {0x31, 624, 20}, {0x31, 436, 4},  {0x31, 440, 2},
                                {0x10, 0x200, 181}, {0x10, 0x2B5, 181}, {0x31, 684, 14}, {0x31, 698, 14},
                                {0x31, 712, 14},   {0x31, 740, 14}, {0x31, 726, 14}};
  for (uint32_t k = 0; k < 9; ++k) expected.push_back({0x31, 1006 + 36 * k, 32});
  expected.push_back({0x10, 0x376, 4});
  EXPECT_EQ(Requests(), expected);

  const std::vector<std::string>& r = view.report;
  ASSERT_EQ(r.size(), 5u + 1 + 5 + 8 + 1 + 4 + 1);
  EXPECT_EQ(r[0], "        Enterprise  :  Gas works");
  EXPECT_EQ(r[1], "        Address of installation :  1 Main street");
  EXPECT_EQ(r[2], "        Counter of gas :  Meter G65");
  EXPECT_EQ(r[3], "        fabr. number of sensor of pressure  №5678");
  EXPECT_EQ(r[4], "        Diameter of pipe line DN80");
  EXPECT_EQ(r[5], "<report>");
  EXPECT_EQ(r[6].substr(0, 12), "        Ro: ");
  EXPECT_EQ(r[6].substr(r[6].size() - 11), " ) кг/м3");
  EXPECT_EQ(r[9].substr(0, 18), "        Operator: ");
  EXPECT_EQ(r[10].substr(0, 23), "               Admin.: ");
  // Qmin: the day before; the pressure sensor's alarm is on (bit 0).
  EXPECT_EQ(r[11], "          Worker a consuption less Qmin: 07/05/25 06:13   - 0:30:05");
  EXPECT_EQ(r[17], "          Mistake of sensor of pressure: 01/05/25 06:13   - 0:00:05  !");
  EXPECT_EQ(r[19], "                 Low voltage of battery: --/--/-- --:--  ");
  EXPECT_EQ(r[24], "        Representative `Supplier`:  Boss         Representative `Consumer`:  User");
  for (int i = 20; i < 24; ++i) EXPECT_EQ(r[size_t(i)], "");

  EXPECT_EQ(view.texts["adv_name_object_str"], "Gas works");
  EXPECT_EQ(view.texts["adv_dn_set"], "80");
  EXPECT_EQ(state.SupplierRep, "Boss");
  EXPECT_EQ(state.ConsumerRep, "User");
  EXPECT_EQ(view.viewCurrentDataV3xx, 1);
  EXPECT_EQ(view.gauge, 23);
  EXPECT_EQ(state.DeviceClock, kNow);
  EXPECT_EQ(state.CorrectedClock, kNow);
  EXPECT_EQ(testsupport::Copy(state.Blocks.SetupV3xx.Clock), kNow);
  EXPECT_EQ(std::memcmp(&state.Blocks.SetupV3xx, &corrector->Ram[0x200], 362), 0);
  EXPECT_FALSE(view.down["adv_reload"]);
  EXPECT_TRUE(view.enabled["adv_savedata"]);
  EXPECT_TRUE(view.enabled["adv_st_meth"]);
}

TEST_F(V3xx, AlarmMarksFollowTheirOwnBitsOnly) {
  const struct {
    uint16_t semaphore;
    size_t marked;  // the alarm line (0 Qmin .. 7 temperature sensor) that ends in "  !"
  } cases[] = {{0x8000, 0}, {0x00C0, 3}, {0x0008, 2}, {0x0200, 5}};
  for (const auto& c : cases) {
    corrector->Change([&] { corrector->PutU16(0x200 + 126, c.semaphore); });
    view.report.clear();
    Run(9);
    ASSERT_TRUE(WaitStep(26));
    for (size_t k = 0; k < 8; ++k) {
      const std::string& line = view.report.at(1 + 5 + k);
      EXPECT_EQ(line.size() > 3 && line.substr(line.size() - 3) == "  !", k == c.marked) << c.semaphore << ": " << line;
    }
  }
}

TEST_F(V3xx, TextsTakeTheirWholeFieldWithoutAZeroAndAlarmsSixteenCharacters) {
  corrector->Change([&] {
    corrector->SetPassport(1, 2, std::string(80, 'F'), "x", "y", "z", std::string(40, 'M'));
    corrector->SetMenuRecord(7, "0123456789ABCDEFGHIJ", "second line");
  });
  Run(2);
  ASSERT_TRUE(WaitStep(26));
  EXPECT_EQ(view.texts["adv_name_object_str"], std::string(80, 'F'));
  EXPECT_EQ(view.texts["adv_counter_str"], std::string(40, 'M'));
  EXPECT_EQ(view.report.at(11).substr(41, 19), "0123456789ABCDEF - ");
}

TEST_F(V3xx, TheCollectionsEntryAppendsBelowTheEarlierRead) {
  Run(2);
  ASSERT_TRUE(WaitStep(26));
  const std::vector<std::string> first = view.report;
  Run(10);
  ASSERT_TRUE(WaitStep(26));
  ASSERT_EQ(view.report.size(), first.size() + 1 + 5 + 9 + 5);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), view.report.begin()));
  EXPECT_EQ(view.report[first.size()], "<report>");
}

// An answer of another length (a good frame of 182 bytes for the image's
// 181) is no answer of the read: the protocol, told the read's length by its
// table, drops it; nothing of it lands in the image, the read is asked again
// at its time-out, and the image half is the corrector's own.
TEST_F(V3xx, AnAnswerOfAnotherLengthIsNoAnswerAndTheReadIsAskedAgain) {
  proto.SetTimeOut(1000);
  Slave().InjectFault(sim::Fault::OverLong(182).ForCode(0x10));
  state.Blocks.SetupV3xx.Clock = 7;
  Run(9);
  ASSERT_TRUE(WaitStep(10, 10000)) << LogText();
  const std::vector<Bytes> frames = Slave().Frames(sim::LogEntry::kFromMaster);
  ASSERT_GE(frames.size(), 2u);
  EXPECT_EQ(frames[1], frames[0]);  // the read asked again
  Bytes half(181);
  corrector->Change([&] { half.assign(corrector->Ram.begin() + 0x200, corrector->Ram.begin() + 0x200 + 181); });
  EXPECT_EQ(Bytes(reinterpret_cast<const uint8_t*>(&state.Blocks.SetupV3xx),
                  reinterpret_cast<const uint8_t*>(&state.Blocks.SetupV3xx) + 181),
            half);
  for (const std::string& line : view.log) EXPECT_EQ(line.find("Bad answer"), std::string::npos) << line;
}

// --- the settings write ---

// A window whose fields show the image as the display fills them.
struct V3xxWrite : V3xx {
  V3xxWrite() {
    corrector->Change([&] { std::memcpy(&state.Blocks.SetupV3xx, &corrector->Ram[0x200], 362); });
    auto& t = view.texts;
    t["adv_ro"] = "0.68000";
    t["adv_xa"] = "1.2000";
    t["adv_xy"] = "0.4000";
    t["adv_pre_ro"] = "0";
    t["adv_pre_xa"] = "0";
    t["adv_pre_xy"] = "0";
    t["adv_userlog"] = "60";
    t["adv_netaddr"] = "201";
    t["adv_ta"] = "20.00";
    t["adv_pa"] = "0.3000";
    t["adv_cimp"] = "0.100";
    t["adv_qmin"] = "1.60";
    t["adv_qmax"] = "160.0";
    t["adv_pmin"] = "0.100";
    t["adv_pmax"] = "1.200";
    t["adv_tmin"] = "-20.0";
    t["adv_tmax"] = "60.0";
    t["adv_contract"] = "10";
    t["adv_cycle"] = "30";
    t["adv_ro_text"] = "Ro, kg/m3";
    t["adv_ta_text"] = "Ta, `C";
    view.items = {{"adv_viewt", 0}, {"adv_viewp", 0}, {"adv_typefm", 0}, {"adv_langv", 0}};
    state.DeviceClock = kNow;
  }
};

// The whole-write check against this firmware's steps: a write with every
// setting touched, every preset and password typed and the deferred entry
// armed reads entries from the window; each is one the check covers (a
// field it forgot would stop that write half-way again). What it reads
// besides are choices and the captions of its log lines.
TEST_F(V3xxWrite, EveryEntryTheWriteReadsIsCheckedBeforeItStarts) {
  for (const char* typed : {"adv_userpassword", "adv_adminpasswd", "adv_set_vk", "adv_set_vw", "adv_set_vc"})
    view.texts[typed] = "7";
  view.checked["adv_exe"] = true;
  view.down["adv_exe"] = true;
  view.texts["adv_pre_hour"] = "6";
  view.dates["adv_pre_date"] = {15, 3, 2026};
  view.texts["adv_pre_ro"] = "0.7";
  view.textsRead.clear();
  Run(100);
  // Generous: on a loaded machine two verdicts can be held to the 5 s
  // time-out (a first verdict run late makes the next look too soon).
  ASSERT_TRUE(WaitStep(169, 60000)) << "step " << state.ExchangeStep << ": " << ::testing::PrintToString(view.log);
  const std::vector<std::string> checked = setupdesk::CheckedControls(setupdesk::WriteKind::kSettingsV3xx);
  // Choices from fixed lists, check boxes and the date picker.
  const std::set<std::string> choices = {"adv_langv", "adv_typefm", "adv_viewp",        "adv_viewt",
                                         "adv_pre_date", "SUMWINEnabled", "TimeSUMWINDisable"};
  size_t entries = 0;
  for (const std::string& name : view.textsRead) {
    if (name.size() > 5 && name.compare(name.size() - 5, 5, "_text") == 0) continue;
    if (name == "passwdText") continue;  // the access password, checked by the write button itself
    if (choices.count(name)) continue;
    ++entries;
    EXPECT_NE(std::find(checked.begin(), checked.end(), name), checked.end()) << name << " is read unchecked";
  }
  EXPECT_GT(entries, 20u);
}

TEST_F(V3xxWrite, NothingChangedWalksToTheEndInOneCallAndLogsOnlyTheEnd) {
  Run(100);
  EXPECT_EQ(state.ExchangeStep, 169);
  Settle(100);
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(view.log, std::vector<std::string>{" Record new given is notorized"});
  EXPECT_FALSE(view.enabled.at("SUMWINEnabled"));
  EXPECT_FALSE(view.checked.at("TimeSUMWINDisable"));
}

TEST_F(V3xxWrite, ValuesGoOutInTheirFormsAndTheImageFollowsTheCorrector) {
  view.texts["adv_ta"] = "20.01";
  view.texts["adv_pmin"] = "0.1009";  // less than 0.001 from 0.1: equal
  view.texts["adv_cimp"] = "0.25";
  view.texts["adv_set_vk"] = "1234.5678";
  view.texts["adv_ro"] = "0.7";
  view.items["adv_viewt"] = 1;
  Run(100);
  ASSERT_TRUE(WaitStep(169));
  const auto writes = Writes();
  ASSERT_EQ(WrittenVariables(), (std::vector<int>{29, 46, 34, 15, 26}));
  EXPECT_EQ(F32(writes[0].value), 0.7f);
  EXPECT_EQ(writes[1].value, Bytes{1});
  EXPECT_EQ(F32(writes[2].value), 293.16f);
  EXPECT_EQ(writes[3].value, (Bytes{250, 0, 0, 0}));
  EXPECT_EQ(writes[4].value, (Bytes{0xD2, 0x04, 0, 0, 0x37, 0x02}));  // 1234 and 567
  for (const auto& w : writes) EXPECT_EQ(w.password, 12345u);
  EXPECT_EQ(testsupport::Copy(state.Blocks.SetupV3xx.Ro), 0.7f);
  EXPECT_EQ(testsupport::Copy(state.Blocks.SetupV3xx.Ta), 293.16f);
  EXPECT_EQ(testsupport::Copy(state.Blocks.SetupV3xx.PulseValue1000), 250u);
  EXPECT_EQ(state.Blocks.SetupV3xx.Flags & 0x02, 0x02);
  EXPECT_EQ(view.texts["adv_set_vk"], "");
  EXPECT_EQ(view.log.front(), " Installed Ro, kg/m3 = 0.7");
  EXPECT_EQ(view.log[2], " Installed  Ta, `C = 20.01");
  EXPECT_EQ(view.log.back(), " Record new given is notorized");
  EXPECT_EQ(view.blackened["adv_ro"], 1);
  // What the corrector now holds is what the image holds: a second write sends nothing.
  Run(100);
  Settle(100);
  EXPECT_EQ(Writes().size(), 5u);
}

TEST_F(V3xxWrite, ARefusedValueStaysOutOfTheImageAndIsSentAgain) {
  view.texts["adv_ro"] = "0.7";
  corrector->Change([&] { corrector->RefusedVariables = {29}; });
  Run(100);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(testsupport::Copy(state.Blocks.SetupV3xx.Ro), 0.68f);
  EXPECT_EQ(view.log.back(), " No access: Invalid password.");
  EXPECT_FALSE(view.down["adv_savedata"]);
  corrector->Change([&] { corrector->RefusedVariables.clear(); });
  Run(100);
  ASSERT_TRUE(WaitStep(169));
  EXPECT_EQ(WrittenVariables(), (std::vector<int>{29, 29}));
  EXPECT_EQ(testsupport::Copy(state.Blocks.SetupV3xx.Ro), 0.7f);
}

TEST_F(V3xxWrite, ARefusedOperatorPasswordStopsBeforeTheRest) {
  view.texts["adv_userpassword"] = "111";
  view.texts["adv_adminpasswd"] = "222";
  view.down["SUMWINEnabled"] = true;
  corrector->Change([&] { corrector->RefusedVariables = {35}; });
  Run(100);
  ASSERT_TRUE(WaitIdle());
  Settle(100);
  EXPECT_EQ(WrittenVariables(), std::vector<int>{35});
  EXPECT_EQ(view.texts["adv_userpassword"], "111");
}

TEST_F(V3xxWrite, SummerSwitchInMayGoesToNextYear) {
  state.DeviceClock = setupdesk::DateTimeToSec_adv({10, 5, 23, 12, 0, 0});
  view.down["SUMWINEnabled"] = true;
  Run(100);
  ASSERT_TRUE(WaitStep(169));
  const auto writes = Writes();
  ASSERT_EQ(WrittenVariables(), (std::vector<int>{42, 43}));
  EXPECT_EQ(setupdesk::TimeNormal_adv(platform::LoadLe32(writes[0].value.data())), "31/03/24 03:00:00");
  EXPECT_EQ(setupdesk::TimeNormal_adv(platform::LoadLe32(writes[1].value.data())), "29/10/23 04:00:00");
  EXPECT_EQ(view.log[0], " переход на летнее включен  ");
}

TEST_F(V3xxWrite, AnAddressWithALanguageSendsNoMenuAndClearsTheLanguage) {
  view.texts["adv_netaddr"] = "17";
  view.texts["adv_langv"] = "English";
  view.items["adv_langv"] = 3;
  Run(100);
  ASSERT_TRUE(WaitStep(169));
  EXPECT_EQ(WrittenVariables(), std::vector<int>{50});
  EXPECT_EQ(proto.GetSlaveNetAddress(), 17);
  EXPECT_EQ(view.texts["adv_net_adr"], "17");
  EXPECT_EQ(view.texts["adv_langv"], "");
  EXPECT_EQ(view.log[0], "  is installed network addres = 17");
}

TEST_F(V3xxWrite, TheMenuUploadSendsTheTableOnceAndStopsAtItsEnd) {
  view.texts["adv_langv"] = "English";
  view.items["adv_langv"] = 3;
  Run(100);
  ASSERT_TRUE(WaitStep(169, 60000));
  const auto writes = Writes();
  ASSERT_EQ(writes.size(), setupdesk::kMenuRecordCount);
  for (size_t n = 0; n < writes.size(); ++n) {
    ASSERT_EQ(writes[n].variable, 248);
    ASSERT_EQ(writes[n].value.size(), 38u);
    ASSERT_EQ(writes[n].value[0], n);
  }
  // Record 0 "Main" in display codes, its control bytes unchanged.
  EXPECT_EQ(corrector->MenuRecord(0)[0], 'M');
  EXPECT_EQ(corrector->MenuRecord(0)[32], 0x06);
  EXPECT_EQ(view.positions["adv_save_lagv"], 116);
  EXPECT_EQ(view.log[0], " Installed  English language of menu");
}

// The list keeps its choice across a read; a language it showed at the read
// (picked for another corrector) is not uploaded to this one.
TEST_F(V3xxWrite, AMenuLanguageTheListShowedAtTheReadIsNotSent) {
  view.texts["adv_langv"] = "Русский";
  view.items["adv_langv"] = 2;
  view.untouched.insert("adv_langv");
  Run(100);
  ASSERT_TRUE(WaitStep(169));
  EXPECT_TRUE(WrittenVariables().empty());
  EXPECT_TRUE(view.log.empty() || view.log.back().find("language of menu") == std::string::npos);
}

TEST_F(V3xxWrite, TheDeferredInputTakesItsDateFromThePickersFields) {
  view.down["adv_exe"] = true;
  view.dates["adv_pre_date"] = {3, 4, 2025};
  view.texts["adv_pre_hour"] = "7";
  view.texts["adv_pre_ro"] = "0.7";
  Run(100);
  ASSERT_TRUE(WaitStep(169));
  const auto writes = Writes();
  ASSERT_EQ(WrittenVariables(), (std::vector<int>{41, 38}));  // Xa and Xy as the image holds them
  EXPECT_EQ(setupdesk::TimeNormal_adv(platform::LoadLe32(writes[1].value.data())), "03/04/25 07:00:00");
  EXPECT_FALSE(view.checked.at("adv_exe"));
}

TEST_F(V3xxWrite, AnEmptyPasswordIsZeroAndATextThatIsNoNumberSendsNothing) {
  view.texts["adv_ro"] = "0.7";
  view.texts["passwdText"] = "";
  Run(100);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Writes().at(0).password, 0u);
  view.texts["passwdText"] = "4294967295";  // beyond a signed 32-bit number
  Run(100);
  Settle(100);
  EXPECT_EQ(Writes().size(), 1u);
  EXPECT_EQ(state.ExchangeStep, 100);
}

// --- verification, passport texts, clock ---

TEST_F(V3xx, VerificationShowsTheResultAndItsDeviation) {
  corrector->Change([&] { corrector->VerificationOutcome = std::array<float, 3>{99.5f, 0.9975f, 1.0f}; });
  view.texts = {{"passwdText", "12345"}, {"adv_test_t", "270"}, {"adv_test_p", "2,001"}, {"adv_test_v", "200"},
                {"adv_test_v_etalon", "100"}};
  Run(200);
  ASSERT_TRUE(WaitStep(202));
  const auto writes = Writes();
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].variable, 104);
  EXPECT_EQ(F32(writes[0].value, 4), 2.001f);
  EXPECT_EQ(Requests().back(), (Sent{0x10, 0x3E4, 24}));
  EXPECT_EQ(view.texts["adv_test_vc"], "99.500");
  EXPECT_EQ(view.texts["adv_test_k"], "0.9975000");
  EXPECT_EQ(view.texts["adv_test_cf"], "1.000000");
  EXPECT_EQ(view.texts["adv_test_pogr"], "0.5000");
  EXPECT_EQ(view.log.back(), " function of check of method is executed");

  view.texts["adv_test_v_etalon"] = "0";
  Run(200);
  ASSERT_TRUE(WaitStep(202));
  EXPECT_EQ(view.texts["adv_test_pogr"], "");
  view.texts["adv_test_v_etalon"] = "";
  view.texts["adv_test_pogr"] = "kept";
  Run(200);
  ASSERT_TRUE(WaitStep(202));
  EXPECT_EQ(view.texts["adv_test_pogr"], "kept");
}

TEST_F(V3xx, PassportTextsAreCutToTheirFieldAndTheDiameterGoesToFlash) {
  view.texts["adv_counter_str"] = "G65";
  view.texts["adv_boss_str"] = "A supplier's representative";  // 27 characters
  view.texts["adv_dn_set"] = "150";
  Run(1050);
  ASSERT_TRUE(WaitStep(1056));
  EXPECT_EQ(WrittenVariables(), (std::vector<int>{248, 248, 248, 248, 248}));
  const auto writes = Writes();
  EXPECT_EQ(writes[1].value.size(), 26u);
  EXPECT_EQ(writes[1].value[0], 252);
  EXPECT_EQ(Bytes(writes[1].value.begin() + 2, writes[1].value.begin() + 22), Bytes(view.texts["adv_boss_str"].begin(), view.texts["adv_boss_str"].begin() + 20));
  EXPECT_EQ(corrector->Flash.Read(440, 2), (Bytes{150, 0}));
  EXPECT_EQ(corrector->Flash.Read(644, 4), (Bytes{'G', '6', '5', 0}));
  EXPECT_EQ(view.log.back(), " String info saved  ");
}

TEST_F(V3xx, ARefusedDiameterStopsAfterTheTexts) {
  view.texts["adv_dn_set"] = "150";
  corrector->Change([&] { corrector->AckByte = 0x00; });
  Run(1050);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Writes().size(), 5u);
  EXPECT_EQ(view.log.back(), " No access: Invalid password.");
}

// --- the collection ---

// What a collection's poll makes this firmware send from its step 10: the
// image's second half, the change and alarm records, the closing read.
std::vector<Sent> CollectionPass() {
  std::vector<Sent> pass = {{0x10, 0x2B5, 181}, {0x31, 684, 14}, {0x31, 698, 14},
                            {0x31, 712, 14},    {0x31, 740, 14}, {0x31, 726, 14}};
  for (uint32_t k = 0; k < 9; ++k) pass.push_back({0x31, 1006 + 36 * k, 32});
  pass.push_back({0x10, 0x376, 4});
  return pass;
}

constexpr const char* kNotCollected =
    " A corrector below 4.xx has no current values to collect; the collection is stopped";

TEST_F(V3xx, ACollectionMakesOnePassWritesNoRecordAndStopsSayingWhy) {
  view.down["Start"] = true;
  ASSERT_EQ(seq->CollectionPollStep(), 10);
  Run(seq->CollectionPollStep());
  ASSERT_TRUE(WaitStep(26));
  Settle(100);
  EXPECT_EQ(Requests(), CollectionPass());
  EXPECT_EQ(view.viewCurrentDataRepeat, 0);
  EXPECT_EQ(view.repeatTimer, 0);
  EXPECT_EQ(view.collectionStops, 1);
  EXPECT_EQ(std::count(view.log.begin(), view.log.end(), kNotCollected), 1);
}

// After a bad answer the corrector is known again before the next poll:
// this firmware's sequencer asks who answers at its step 1 (its step 0 sends
// nothing, and the collection would wait for ever).
TEST_F(V3xx, ACollectionThatMustKnowItsCorrectorAgainAsksWhoAnswersFirst) {
  corrector->Change([&] { state.DeviceIdentity.SerialDevice = corrector->SerialDevice; });
  view.down["Start"] = true;
  seq->BadAnswer(0, 4);
  ASSERT_EQ(seq->CollectionPollStep(), 1);
  Run(seq->CollectionPollStep());
  ASSERT_TRUE(WaitStep(26));
  Settle(100);
  std::vector<Sent> expected = {{0x0F, 0, 0}};
  for (const Sent& s : CollectionPass()) expected.push_back(s);
  EXPECT_EQ(Requests(), expected);
  EXPECT_EQ(view.collectionStops, 1);
  EXPECT_EQ(std::count(view.log.begin(), view.log.end(), kNotCollected), 1);
}

TEST_F(V3xx, AnAcceptedClockStartsANewReadAndARefusedOneFreesTheButton) {
  state.CorrectedClock = kNow + 300;
  view.positions["TrackBar1"] = 5;
  Run(1150);
  ASSERT_TRUE(WaitStep(26));
  EXPECT_EQ(Writes().at(0).variable, 51);
  EXPECT_EQ(corrector->Ram[0x200] | corrector->Ram[0x201] << 8 | corrector->Ram[0x202] << 16 |
                uint32_t(corrector->Ram[0x203]) << 24,
            kNow + 300);
  EXPECT_EQ(Requests().at(1), (Sent{0x0F, 0, 0}));
  EXPECT_EQ(view.positions["TrackBar1"], 0);
  EXPECT_EQ(state.DeviceClock, kNow + 300);

  corrector->Change([&] { corrector->RefusedVariables = {51}; });
  const size_t before = Requests().size();
  Run(1150);
  ASSERT_TRUE(WaitStep(1151));
  Settle(100);
  EXPECT_EQ(Requests().size(), before + 1);
  EXPECT_TRUE(view.enabled["adv_cort_buttom"]);
  EXPECT_EQ(view.log.back(), " Error of setting the new time");
}

}  // namespace
