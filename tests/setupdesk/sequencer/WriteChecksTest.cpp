// A write is checked whole before its first frame: every field each write
// kind reads, made bad one at a time in every way it can be (empty, no
// number, outside what the corrector holds, characters or length the
// corrector cannot keep), is named and the write may not start; the fields a
// write does not read as they stand (untouched settings, an empty password
// or preset, the deferred entry while it is not armed) are not held against it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "WriteScreens.h"
#include "setupdesk/sequencer/SettingsWriteSteps.h"
#include "setupdesk/sequencer/WriteChecks.h"
#include "setupdesk/sequencer/WriteHeadSteps.h"

namespace {

using setupdesk::Refusal;
using setupdesk::RefusedFields;
using setupdesk::WriteKind;

// A value each field takes as it is.
std::string GoodText(const std::string& control) {
  if (control == "adv_netaddr") return "201";
  if (control == "adv_pre_hour" || control == "adv_contract") return "5";
  if (control.find("_str") != std::string::npos) return "Котельная";
  return "12";
}

struct Bad {
  std::string text;
  Refusal why;
};

// The ways a field of `control` can be refused.
std::vector<Bad> BadTexts(const std::string& control) {
  if (control.find("_str") != std::string::npos) {
    const size_t length = control == "adv_boss_str" || control == "adv_user_str" ? 20
                          : control == "adv_counter_str"                         ? 40
                                                                                 : 80;
    return {{"Газ ☃", Refusal::kNotStorable}, {std::string(length + 1, 'x'), Refusal::kTooLong}};
  }
  std::vector<Bad> bad = {{"1,2,3", Refusal::kNotANumber}};
  // An empty password or preset is no change; everything else needs a value.
  const bool optional = control.find("passw") != std::string::npos || control.rfind("adv_set_v", 0) == 0;
  if (!optional) bad.push_back({"", Refusal::kEmpty});
  static const std::map<std::string, std::string> outside = {
      {"adv_netaddr", "239"},       {"adv_pre_hour", "24"},        {"adv_contract", "256"},
      {"adv_cycle", "300"},         {"adv_errwait", "256"},        {"TimeAntiContact", "4097"},
      {"adv_userlog", "256"},       {"adv_userpassword", "4294967296"}, {"adv_adminpasswd", "4294967296"},
      {"adv_set_vk", "100000000"},  {"adv_set_vw", "-1"},          {"adv_set_vc", "100000000"},
      {"adv_dn_set", "65536"},      {"adv_qmin", "-1"},            {"adv_qmax", "4294968"},
      {"TimeQStop", "-5"},          {"adv_cimp2", "-0,5"},
  };
  if (auto it = outside.find(control); it != outside.end()) bad.push_back({it->second, Refusal::kOutOfRange});
  return bad;
}

// A screen where every field `kind` reads holds a good value, typed after the read.
writetest::Screen GoodScreen(WriteKind kind, int pulseForm) {
  writetest::Screen s;
  for (const std::string& c : setupdesk::CheckedControls(kind)) s.texts[c] = GoodText(c);
  s.checked["adv_exe"] = true;
  s.items["TypeCimp"] = pulseForm;
  return s;
}

const WriteKind kKinds[] = {WriteKind::kSettings4xx, WriteKind::kSettingsV3xx, WriteKind::kPassport,
                            WriteKind::kAdapter, WriteKind::kMethodCheck};

TEST(WriteChecks, EveryFieldOfEveryWriteIsRefusedAloneInEveryWayItCanBeWrong) {
  for (WriteKind kind : kKinds) {
    for (int pulseForm : {0, 1}) {
      const writetest::Screen good = GoodScreen(kind, pulseForm);
      ASSERT_TRUE(RefusedFields(kind, good, 412).empty()) << int(kind);
      for (const std::string& control : setupdesk::CheckedControls(kind)) {
        // The pulse weight the chosen form does not show is not read.
        if (kind == WriteKind::kSettings4xx && control == (pulseForm == 0 ? "adv_cimp2" : "adv_cimp")) continue;
        for (const Bad& bad : BadTexts(control)) {
          SCOPED_TRACE(std::to_string(int(kind)) + " " + control + " \"" + bad.text + "\"");
          const Refusal expected = bad.why;
          writetest::Screen s = good;
          s.texts[control] = bad.text;
          const auto refused = RefusedFields(kind, s, 412);
          ASSERT_EQ(refused.size(), 1u);
          EXPECT_EQ(refused[0].control, control);
          EXPECT_EQ(int(refused[0].why), int(expected));
          EXPECT_EQ(refused[0].text, bad.text);
        }
      }
    }
  }
}

TEST(WriteChecks, EveryRefusedFieldIsNamedInTheOrderTheWriteReadsThem) {
  writetest::Screen s = GoodScreen(WriteKind::kSettings4xx, 0);
  s.texts["adv_ro"] = "0,70000";
  s.texts["adv_qmin"] = "2,00";
  s.texts["adv_pa"] = "";
  s.texts["adv_netaddr"] = "0";
  s.texts["adv_adminpasswd"] = "12345678901";
  const auto refused = RefusedFields(WriteKind::kSettings4xx, s, 412);
  ASSERT_EQ(refused.size(), 3u);
  EXPECT_EQ(refused[0].control, "adv_pa");
  EXPECT_EQ(refused[1].control, "adv_netaddr");
  EXPECT_EQ(refused[1].detail, "1..238");
  EXPECT_EQ(refused[2].control, "adv_adminpasswd");
}

TEST(WriteChecks, FieldsTheWriteDoesNotReadAsTheyStandAreNotHeldAgainstIt) {
  for (WriteKind kind : {WriteKind::kSettings4xx, WriteKind::kSettingsV3xx}) {
    SCOPED_TRACE(int(kind));
    writetest::Screen s = GoodScreen(kind, 0);
    // Shown by the read and left alone: the corrector's own value, whatever its text.
    s.texts["adv_pa"] = "";
    s.shown["adv_pa"] = s.ShownOf("adv_pa");
    // No new password, no preset.
    s.texts["adv_userpassword"] = s.texts["adv_set_vk"] = "";
    // The deferred entry not armed.
    s.checked["adv_exe"] = false;
    s.texts["adv_pre_ro"] = s.texts["adv_pre_hour"] = "";
    EXPECT_TRUE(RefusedFields(kind, s, 412).empty());
    // Touched again: read, and refused.
    s.texts["adv_pa"] = " ";
    ASSERT_EQ(RefusedFields(kind, s, 412).size(), 1u);
  }
  // The sensor's upper pressure limit exists only above firmware 4.10.
  writetest::Screen s = GoodScreen(WriteKind::kSettings4xx, 0);
  s.texts["adv_pmax_sensor"] = "";
  EXPECT_TRUE(RefusedFields(WriteKind::kSettings4xx, s, 410).empty());
  EXPECT_EQ(RefusedFields(WriteKind::kSettings4xx, s, 411).size(), 1u);
}

// The checks against the steps themselves: a firmware 4.xx settings write
// with every setting touched, every preset and password typed and the
// deferred entry armed, run against the simulated corrector, reads entries
// from the screen; each entry it reads is one the whole-write check covers
// (a field the check forgot would stop that write half-way again). What it
// reads besides are choices from fixed lists and the captions of its log.
struct ReadingHost : writetest::Host {
  struct ReadingScreen : writetest::Screen {
    mutable std::set<std::string> read;
    std::string Text(std::string_view name) const override {
      read.insert(std::string(name));
      return Screen::Text(name);
    }
  } reading;
  setupdesk::WriteControls& Controls() override { return reading; }
};

TEST(WriteChecks, EveryEntryA4xxSettingsWriteReadsIsCheckedBeforeItStarts) {
  const std::set<std::string> choices = {"adv_method", "adv_langv", "adv_savelogQmin"};
  for (int pulseForm : {0, 1}) {
    SCOPED_TRACE(pulseForm);
    ReadingHost host;
    setupdesk::WriteHeadSteps head;
    setupdesk::SettingsWriteSteps settings;
    host.groups = {writetest::GroupOf(head), writetest::GroupOf(settings)};
    writetest::KnownSettings(host);
    writetest::ShowImages(host);
    writetest::Screen& s = host.screen;
    s.items["TypeCimp"] = pulseForm;
    s.checked["adv_exe"] = true;
    for (const char* typed : {"adv_userpassword", "adv_adminpasswd", "adv_set_vk", "adv_set_vw", "adv_set_vc"})
      s.texts[typed] = "7";
    static_cast<writetest::Screen&>(host.reading) = s;
    ASSERT_TRUE(host.Run(1000));
    const std::vector<std::string> checked = setupdesk::CheckedControls(WriteKind::kSettings4xx);
    size_t entries = 0;
    for (const std::string& name : host.reading.read) {
      const bool caption = name.size() > 5 && name.compare(name.size() - 5, 5, "_text") == 0;
      if (caption || choices.count(name)) continue;
      ++entries;
      EXPECT_NE(std::find(checked.begin(), checked.end(), name), checked.end()) << name << " is read unchecked";
    }
    EXPECT_GT(entries, 20u);
  }
}

}  // namespace
