// The settings writes of a firmware 4.xx corrector against the simulated
// corrector on a pty: only what differs from the image is sent, each as one
// variable with the values the corrector expects; the image and the screen
// follow each accepted write; refusals, bad entries and a lost address stop
// the write with nothing more sent.
#include <gtest/gtest.h>

#include "WriteScreens.h"
#include "setupdesk/exchange/DeviceTime.h"
#include "setupdesk/sequencer/SettingsWriteSteps.h"
#include "setupdesk/texts/MenuTextTable.h"
#include "setupdesk/texts/TextRecord.h"
#include "support/Packed.h"

namespace {

using namespace writetest;

struct SettingsWrites : ::testing::Test {
  Host host;
  setupdesk::SettingsWriteSteps steps;
  SettingsWrites() {
    host.groups.push_back(GroupOf(steps));
    KnownSettings(host);
    ShowImages(host);
  }
  // The variables and values sent.
  std::vector<std::pair<int, Bytes>> Sent() {
    std::vector<std::pair<int, Bytes>> out;
    for (const auto& c : host.NewCommands()) out.emplace_back(c.variable, c.value);
    return out;
  }
};

TEST_F(SettingsWrites, AnUnchangedScreenSendsNothing) {
  ASSERT_TRUE(host.Run(100));
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(host.step, 173);
  // Nothing went: the end says so, and not that the settings were set.
  EXPECT_TRUE(host.Logged(" Nothing written: the corrector already holds every value shown"));
  EXPECT_FALSE(host.Logged(" New setting is installed"));
  EXPECT_FALSE(host.screen.Checked("adv_savedata"));
  EXPECT_FALSE(host.screen.enabled["SUMWINEnabled"]);
  // From 150 on, the same in one go.
  ASSERT_TRUE(host.Run(150));
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(host.step, 173);
}

// The line that ends the write says what it did, in the window's language:
// all set only when something went and no entry the operator typed was
// refused and put back before it.
TEST_F(SettingsWrites, TheEndLineSaysWhatTheWriteDid) {
  const struct Case {
    const char* what;
    bool changed;  // Qmin typed anew
    int putBack;   // entries the window refused and put back before the write
    const char* line[3];
  } cases[] = {
      {"nothing to write", false, 0,
       {" Nothing written: the corrector already holds every value shown",
        " Ничего не записано: корректор уже хранит все показанные значения",
        " Нічого не записано: коректор вже зберігає всі показані значення"}},
      {"every entry refused", false, 2,
       {" Nothing written: what was refused is said above", " Ничего не записано: отклонённое названо выше",
        " Нічого не записано: відхилене названо вище"}},
      {"some refused", true, 1,
       {" Not everything written: only the values logged above are set",
        " Записано не всё: установлены лишь значения, названные выше",
        " Записано не все: встановлені лише значення, названі вище"}},
      {"none refused", true, 0, {" New setting is installed", " Все данные установлены", " всі данні встановлені"}},
  };
  for (const Case& c : cases) {
    for (int language = 0; language < 3; ++language) {
      SCOPED_TRACE(std::string(c.what) + " language " + std::to_string(language));
      KnownSettings(host);
      ShowImages(host);
      host.log.clear();
      host.language = language;
      host.tally.EntriesPutBack = c.putBack;
      if (c.changed) host.screen.texts["adv_qmin"] = "0,5";
      ASSERT_TRUE(host.Run(100));
      const auto sent = Sent();
      if (c.changed) {
        EXPECT_EQ(sent, (std::vector<std::pair<int, Bytes>>{{17, U32(500)}}));
      } else {
        EXPECT_TRUE(sent.empty());
      }
      ASSERT_FALSE(host.log.empty());
      EXPECT_EQ(host.log.back(), c.line[language]);
      // Said once: the next write counts afresh.
      EXPECT_EQ(host.tally.EntriesPutBack, 0);
      EXPECT_EQ(host.tally.Written, 0);
    }
  }
}

// One changed control: exactly its variable goes out, with the corrector's bytes.
TEST_F(SettingsWrites, EachChangedValueOnTheWire) {
  const struct Case {
    const char* what;
    std::function<void(Screen&)> change;
    int variable;
    Bytes value;
    uint16_t firmware = 412;
  } cases[] = {
      {"Tmin -20 C", [](Screen& s) { s.texts["adv_tmin"] = "-20"; }, 21, F32(253.15f)},
      {"Qmin 0.5", [](Screen& s) { s.texts["adv_qmin"] = "0,5"; }, 17, U32(500)},
      {"anti-bounce 0", [](Screen& s) { s.texts["TimeAntiContact"] = "0"; }, 73, U16(0)},
      {"anti-bounce 3", [](Screen& s) { s.texts["TimeAntiContact"] = "3"; }, 73, U16(1365)},
      {"contact type", [](Screen& s) { s.items["adv_typefm"] = 1; }, 16, Bytes{1}},
      {"temperature in K", [](Screen& s) { s.items["adv_viewt"] = 1; }, 46, Bytes{1}},
      {"pulse volume", [](Screen& s) { s.items["TypeCimp"] = 1; s.texts["adv_cimp2"] = "0.01"; }, 78, U32(10)},
      {"pulse factor", [](Screen& s) { s.texts["adv_cimp"] = "100"; s.texts["adv_cimp2"] = "7"; }, 15, F32(100.f)},
      {"sensor Pmax on 4.11", [](Screen& s) { s.texts["adv_pmax_sensor"] = "2.5"; }, 84, F32(2.5f), 411},
      {"mode word", [](Screen& s) { s.checked["adv_bit0x8"] = true; s.checked["adv_bit0x4000"] = true; }, 48,
       U16(0x002A)},
      {"contract hour", [](Screen& s) { s.texts["adv_contract"] = "7"; }, 25, Bytes{7}},
      {"operator password", [](Screen& s) { s.texts["adv_userpassword"] = "1234"; }, 35, U32(1234)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KnownSettings(host);
    ShowImages(host);
    host.firmware = c.firmware;
    c.change(host.screen);
    ASSERT_TRUE(host.Run(100));
    EXPECT_EQ(host.step, 173);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, c.variable);
    EXPECT_EQ(sent[0].second, c.value);
    // The image now holds it: the same screen again sends nothing more,
    // except the two values whose replies leave the image as it was.
    ASSERT_TRUE(host.Run(100));
    if (c.variable != 73) { EXPECT_TRUE(Sent().empty()); }
    host.NewCommands();
  }
  // Bits of the flags word and the mode word that were not asked for stay.
  EXPECT_TRUE(host.images.CurrentRam.Totals[0].Flags & k47flags::kShowMPa);
  EXPECT_EQ(host.screen.Text("adv_userpassword"), "");
}

// The pressure limits are compared in thousandths of MPa, each side truncated:
// a change below a hundredth still goes out, one below a thousandth does not.
TEST_F(SettingsWrites, PressureLimitsCompareInThousandths) {
  const struct {
    const char* edit;
    const char* text;
    bool sent;
  } cases[] = {
      {"adv_pmin", "0.105", true},  {"adv_pmin", "0.1004", false},
      {"adv_pmax", "1.005", true},  {"adv_pmax", "1.0004", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.edit) + " " + c.text);
    KnownSettings(host);
    host.images.SetupRam.Limits[0].Pmin = 0.1f;
    host.images.SetupRam.Limits[0].Pmax = 1.0f;
    ShowImages(host);
    host.screen.texts[c.edit] = c.text;
    ASSERT_TRUE(host.Run(150));
    EXPECT_EQ(Sent().size(), c.sent ? 1u : 0u);
  }
}

TEST_F(SettingsWrites, ContactTypeAndModeWordKeepTheirOtherBits) {
  host.screen.items["adv_typefm"] = 1;
  host.screen.checked["adv_bit0x4000"] = true;
  host.screen.checked["adv_bit0x2"] = false;
  ASSERT_TRUE(host.Run(100));
  EXPECT_EQ(testsupport::Copy(host.images.CurrentRam.Totals[0].Flags), k47flags::kShowMPa | k47flags::kContactNormallyOpen);
  EXPECT_EQ(testsupport::Copy(host.images.SetupRam.ModeWord), 0x0020);  // 0x20 kept, 0x4000 never sent
  EXPECT_TRUE(host.screen.written.count("adv_typefm"));
}

TEST_F(SettingsWrites, SensorPmaxOnlyAbove410) {
  host.screen.texts["adv_pmax_sensor"] = "2.5";
  host.firmware = 410;
  ASSERT_TRUE(host.Run(100));
  EXPECT_TRUE(Sent().empty());
  host.firmware = 411;
  ASSERT_TRUE(host.Run(100));
  EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(SettingsWrites, VolumesAreSentWhileTheirEditsHoldText) {
  // An accepted Vw empties its edit: a second write must not set the counter back.
  host.screen.texts["adv_set_vk"] = "100.25";
  ASSERT_TRUE(host.Run(100));
  auto sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], std::make_pair(26, F64(100.25)));
  EXPECT_EQ(host.screen.Text("adv_set_vk"), "");
  ASSERT_TRUE(host.Run(100));
  EXPECT_TRUE(Sent().empty());

  // Vs empties both edits; Vc its own.
  host.screen.texts["adv_set_vw"] = "1234.5";
  host.screen.texts["adv_set_vc"] = "99";
  ASSERT_TRUE(host.Run(100));
  sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], std::make_pair(45, F64(1234.5)));
  EXPECT_EQ(sent[1], std::make_pair(44, F64(99)));
  EXPECT_EQ(host.screen.Text("adv_set_vw"), "");
  EXPECT_EQ(host.screen.Text("adv_set_vc"), "");
}

TEST_F(SettingsWrites, NetworkAddress) {
  host.screen.texts["adv_netaddr"] = "17";
  ASSERT_TRUE(host.Run(100));
  EXPECT_EQ(Sent(), (std::vector<std::pair<int, Bytes>>{{50, Bytes{17}}}));
  EXPECT_EQ(host.proto.GetSlaveNetAddress(), 17);
  EXPECT_EQ(host.images.CurrentRam.NetAddress, 17);
  EXPECT_EQ(host.step, 173);  // the corrector answered at its new address

  // An address the program cannot talk to is never sent.
  for (const char* bad : {"239", "0", "257"}) {
    host.log.clear();
    host.screen.texts["adv_netaddr"] = bad;
    host.screen.checked["adv_savedata"] = true;
    ASSERT_TRUE(host.Run(100));
    EXPECT_TRUE(Sent().empty()) << bad;
    EXPECT_EQ(host.step, 0xFFFF);
    EXPECT_FALSE(host.screen.Checked("adv_savedata"));
    EXPECT_TRUE(host.Logged("outside 1..238")) << bad;
  }
  EXPECT_EQ(host.proto.GetSlaveNetAddress(), 17);
}

TEST_F(SettingsWrites, TextThatIsNotANumberStopsTheWrite) {
  host.screen.texts["adv_qmin"] = "0.5";  // changed, sent first
  host.screen.texts["adv_pmin"] = "abc";
  host.screen.texts["adv_tmin"] = "-30";  // never reached
  ASSERT_TRUE(host.Run(100));
  EXPECT_EQ(Sent(), (std::vector<std::pair<int, Bytes>>{{17, U32(500)}}));
  EXPECT_EQ(host.step, 0xFFFF);
  EXPECT_FALSE(host.screen.Checked("adv_savedata"));
  EXPECT_TRUE(host.Logged("abc"));
}

TEST_F(SettingsWrites, ARefusalMidwayStopsTheWrite) {
  host.screen.texts["adv_qmin"] = "0.5";
  host.screen.texts["adv_qmax"] = "70";
  host.screen.texts["adv_pmin"] = "0.09";
  host.model->Change([&] { host.model->RefusedWrites = {2}; });
  ASSERT_TRUE(host.Run(100));
  const auto commands = host.NewCommands();
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_TRUE(commands[0].accepted);
  EXPECT_FALSE(commands[1].accepted);
  EXPECT_EQ(host.errorMessages, 1);
  EXPECT_EQ(host.step, 0xFFFF);
  EXPECT_EQ(testsupport::Copy(host.images.SetupRam.Setup[0].Qmin), 500u);   // accepted before: kept
  EXPECT_EQ(testsupport::Copy(host.images.SetupRam.Setup[0].Qmax), 65000u);  // refused: the image as read
  EXPECT_EQ(host.screen.written.count("adv_qmax"), 0u);
}

TEST_F(SettingsWrites, SummerAndWinterSwitches) {
  host.screen.checked["TimeSUMWINDisable"] = true;
  host.screen.checked["SUMWINEnabled"] = true;
  host.deviceClock = setupdesk::SetNextSummerTime(800000000, 0) + 10;  // this year's has passed
  ASSERT_TRUE(host.Run(100));
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0], std::make_pair(42, U32(0xFFFFFFFF)));
  EXPECT_EQ(sent[1], std::make_pair(43, U32(0xFFFFFFFF)));
  EXPECT_EQ(sent[2], std::make_pair(42, U32(setupdesk::SetNextSummerTime(host.deviceClock, 1))));
  EXPECT_EQ(sent[3], std::make_pair(43, U32(setupdesk::SetNextWinterTime(host.deviceClock, 0))));
  EXPECT_FALSE(host.screen.Checked("SUMWINEnabled"));
  EXPECT_FALSE(host.screen.Checked("TimeSUMWINDisable"));
}

TEST_F(SettingsWrites, MenuLanguage) {
  // No item: no upload and no line.
  ASSERT_TRUE(host.Run(100));
  EXPECT_FALSE(host.Logged("Start save menu"));
  // The empty item: the line, no record, and the list back on the empty item.
  host.screen.items["adv_langv"] = 0;
  ASSERT_TRUE(host.Run(100));
  EXPECT_TRUE(host.Logged(" Start save menu"));
  EXPECT_TRUE(Sent().empty());

  // A full upload stops at the table's end: the corrector keeps its records past it.
  const struct {
    uint16_t firmware;
    int item;
    setupdesk::MenuLanguage language;
    size_t records;
  } uploads[] = {{412, 2, setupdesk::MenuLanguage::Russian, 135}, {410, 3, setupdesk::MenuLanguage::English, 116}};
  for (const auto& u : uploads) {
    host.firmware = u.firmware;
    host.screen.items["adv_langv"] = u.item;
    host.screen.texts["adv_langv"] = "X";
    host.model->Change([&] { host.model->TextRecords.clear(); });
    ASSERT_TRUE(host.Run(100));
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), u.records);
    const auto& table = setupdesk::MenuTableFor(u.firmware, u.language);
    for (size_t k = 0; k < sent.size(); ++k) {
      EXPECT_EQ(sent[k].first, 248);
      EXPECT_EQ(sent[k].second, setupdesk::MenuRecordValue(uint8_t(k), table[k])) << k;
    }
    EXPECT_EQ(host.model->TextRecords.size(), u.records);
    EXPECT_EQ(host.screen.positions["adv_save_lagv"], int(u.records));
    EXPECT_EQ(host.screen.ItemIndex("adv_langv"), 0);
    EXPECT_TRUE(host.Logged(" Installed  X language of menu"));
    EXPECT_EQ(host.step, 173);
  }

  // A language the list showed at the read (chosen for another corrector)
  // is no choice for this one: nothing of the menu goes out.
  host.screen.items["adv_langv"] = 2;
  host.screen.shown["adv_langv"] = host.screen.ShownOf("adv_langv");
  host.log.clear();
  ASSERT_TRUE(host.Run(100));
  EXPECT_TRUE(Sent().empty());
  EXPECT_FALSE(host.Logged("Start save menu"));
  EXPECT_EQ(host.step, 173);
}

}  // namespace
