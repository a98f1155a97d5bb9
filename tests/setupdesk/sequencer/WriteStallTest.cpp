// A corrector that stalls during a write: one request of the write is
// answered only after the time-out, so the request goes out again and the
// late answer and the answer to the copy both come. Whichever request
// of a write stalls (a settings value, a passport text, a display-menu
// record, a piece of the calculation module), every request still goes out
// in order, each accepted once, with no refusal said and nothing skipped.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "WriteScreens.h"
#include "setupdesk/exchange/DeviceVariables.h"
#include "setupdesk/sequencer/CalculationModules.h"
#include "setupdesk/sequencer/ModuleUploadSteps.h"
#include "setupdesk/sequencer/PassportTextSteps.h"
#include "setupdesk/sequencer/SettingsWriteSteps.h"
#include "setupdesk/sequencer/WriteHeadSteps.h"
#include "support/Scopes.h"
#include "support/TempDir.h"

namespace {

using namespace writetest;
using Command = sim::K47v4CorrectorModel::Command;

// The stalled request is answered only once it has gone out again, the late
// answer and the copy's together (sim::Fault::Late): one resend per stalled
// request, whatever the machine's speed. Every other answer has a time no
// stall of a loaded machine outlasts, so no other request goes out again.
constexpr int kTimeOutMs = 1000;

// A module file of the test's own for AGA8-92DC.
void PutAgaModule(const std::string& folder) {
  const Bytes b = SyntheticModule(setupdesk::MethodControlSum(2));
  std::ofstream(folder + "/" + setupdesk::CalculationModuleFile(2), std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

bool SameRequest(const Command& a, const Command& b) {
  return a.code == b.code && a.variable == b.variable && a.module == b.module && a.address == b.address &&
         a.value == b.value;
}

struct WriteStall : ::testing::Test {
  testsupport::TempDir folder;
  testsupport::ProgramDirScope programDir{folder.Path()};
  Host host;
  setupdesk::WriteHeadSteps head;
  setupdesk::ModuleUploadSteps upload;
  setupdesk::SettingsWriteSteps settings;
  setupdesk::PassportTextSteps passport;

  explicit WriteStall(uint32_t lineRate = 115200) : host(lineRate) {
    host.groups = {GroupOf(head), GroupOf(upload), GroupOf(settings), GroupOf(passport)};
    PutAgaModule(folder.Path());
  }

  // The screen as a read left it, then the write's changes; the write runs
  // from `first` with `fault` on the line (if any). The requests the
  // corrector got come back.
  std::vector<Command> Write(uint16_t first, const std::function<void(Host&)>& change,
                             const std::optional<sim::Fault>& fault) {
    KnownSettings(host);
    ShowImages(host);
    host.model->Change([&] { host.model->TextRecords.clear(); });
    change(host);
    host.NewCommands();
    host.log.clear();
    host.errorMessages = 0;
    host.proto.SetRepetitionCounter(0);
    host.device->Slave().ClearFaults();
    if (fault) host.device->Slave().InjectFault(*fault);
    EXPECT_TRUE(host.Run(first));
    return host.NewCommands();
  }
};

void ChooseAga8(Host& h, bool withModule) {
  h.images.SetupRam.Limits[0].Method = 1;
  h.screen.items["adv_method"] = 2;
  h.screen.texts["adv_method"] = "AGA8-92DC";
  h.screen.checked["LoadMethod"] = withModule;
}

void ChangeMethodWithModule(Host& h) { ChooseAga8(h, true); }

// Every changed value of the head and the settings, the method among them.
void ChangeEverySetting(Host& h) {
  Screen& s = h.screen;
  s.texts["adv_ro"] = "0,7";
  s.texts["adv_xa"] = "2";
  s.texts["adv_xy"] = "1";
  s.checked["adv_exe"] = true;
  s.texts["adv_pre_ro"] = "0,72";
  s.texts["adv_pre_hour"] = "6";
  s.texts["adv_ta"] = "15";
  s.texts["adv_pa"] = "0,2";
  ChooseAga8(h, false);
  s.items["adv_viewt"] = 1 - s.items["adv_viewt"];
  s.items["adv_viewp"] = 1 - s.items["adv_viewp"];
  s.texts["adv_qmin"] = "0,5";
  s.texts["adv_qmax"] = "250";
  s.texts["adv_tmin"] = "-20";
  s.texts["adv_contract"] = "7";
  s.texts["adv_set_vk"] = "100";
  s.texts["adv_userpassword"] = "1234";
  s.texts["TimeAntiContact"] = "3";
  s.checked["adv_bit0x8"] = !s.checked["adv_bit0x8"];
}

void ChangeMenu(Host& h) {
  h.screen.items["adv_langv"] = 2;
  h.screen.texts["adv_langv"] = "Русский";
}

void ChangePassportTexts(Host& h) {
  h.screen.texts["adv_counter_str"] = "G16";
  h.screen.texts["adv_boss_str"] = "Иванов";
  h.screen.texts["adv_user_str"] = "Петров";
  h.screen.texts["adv_name_object_str"] = "Котельная №3";
  h.screen.texts["adv_addr_object_str"] = "ул. Садовая, 1";
  h.screen.texts["adv_dn_set"] = "50";
}

// One kind of write and which of its requests stall.
struct Stall {
  const char* what;
  uint16_t first;
  void (*change)(Host&);
  uint8_t code;              // the command the stalled request carries
  std::vector<int> stalled;  // which of the write's requests of that command stall; empty: each
};

void PrintTo(const Stall& s, std::ostream* out) { *out << s.what; }

struct WriteStallAt : WriteStall, ::testing::WithParamInterface<Stall> {};

TEST_P(WriteStallAt, EveryRequestGoesOutInOrderOnceAcceptedWhicheverStalls) {
  const Stall& c = GetParam();
  host.proto.SetTimeOut(3000);
  const std::vector<Command> clean = Write(c.first, c.change, std::nullopt);
  ASSERT_FALSE(clean.empty());
  for (const Command& k : clean) ASSERT_TRUE(k.accepted);
  const uint16_t end = host.step;
  std::vector<int> stalled = c.stalled;
  if (stalled.empty()) {
    int n = 0;
    for (const Command& k : clean)
      if (k.code == c.code) stalled.push_back(n++);
  }
  host.proto.SetTimeOut(kTimeOutMs);
  int repeated = 0;
  for (int at : stalled) {
    SCOPED_TRACE("stalled request " + std::to_string(at));
    const auto sent = Write(c.first, c.change, sim::Fault::Late().ForCode(c.code).After(at));
    // The copies of a repeated request are one request.
    std::vector<Command> once;
    for (const Command& k : sent) {
      if (!once.empty() && SameRequest(once.back(), k)) {
        ++repeated;
        continue;
      }
      once.push_back(k);
    }
    if (once.size() != clean.size()) {
      // What went out and what the log said, to tell how the write ended.
      std::string trace;
      for (const Command& k : sent)
        trace += " " + std::to_string(k.code) + "/" + std::to_string(k.variable) + (k.accepted ? "+" : "-");
      for (const auto& l : host.log) trace += " |" + l;
      ADD_FAILURE() << trace;
    }
    ASSERT_EQ(once.size(), clean.size());
    for (size_t i = 0; i < clean.size(); ++i) {
      EXPECT_TRUE(SameRequest(once[i], clean[i])) << "request " << i;
      EXPECT_TRUE(once[i].accepted) << "request " << i;
    }
    EXPECT_EQ(host.errorMessages, 0);
    EXPECT_FALSE(host.Logged("No access"));
    EXPECT_EQ(host.step, end);
  }
  // Each stall made the link ask again.
  EXPECT_GE(repeated, int(stalled.size()));
}

// The corrector on a 9600 baud echoing line stalls once, 2.5 s, on the fourth
// display-menu record, past the time-out: it echoes the record, stalls, then
// acknowledges it and only then takes in the copy the time-out sent
// (echo(r), then FF(r), echo(r'), FF(r') in one burst). Each record is still
// written once in order, and the copy's echo and acknowledgement are never
// taken for the next record's.
struct SlowLineStall : WriteStall {
  SlowLineStall() : WriteStall(9600) {}

  std::vector<Command> clean;  // the upload on a line that never stalls
  uint16_t end = 0;            // the step it ended on
  void SetUp() override {
    // What the upload sends does not hang on the line's pace: the clean
    // upload runs at a fast one, and the 9600 baud line is kept for the
    // stalled upload (each is seconds at 9600, several times that on a
    // loaded machine).
    host.device->SetLineRate(115200);
    host.proto.SetTimeOut(3000);
    clean = Write(100, ChangeMenu, std::nullopt);
    host.device->SetLineRate(9600);
    ASSERT_GT(clean.size(), 5u);
    end = host.step;
    host.proto.SetTimeOut(kTimeOutMs);
  }

  // The upload with `fault` on the line: every record goes out in order as
  // on the clean line, each accepted once, and nothing is refused or
  // skipped. What went out, each request once, and a trace of it and of the
  // log for the failures.
  struct Upload {
    std::vector<Command> sent, once;
    std::string trace;
  };
  Upload UploadWith(const sim::Fault& fault) {
    Upload u;
    u.sent = Write(100, ChangeMenu, fault);
    for (const Command& k : u.sent) {
      u.trace += " " + std::to_string(k.code) + "/" + std::to_string(k.variable) + (k.accepted ? "+" : "-");
      if (!u.once.empty() && SameRequest(u.once.back(), k)) continue;
      u.once.push_back(k);
    }
    for (const auto& l : host.log) u.trace += " |" + l;
    EXPECT_EQ(u.once.size(), clean.size()) << u.trace;
    if (u.once.size() != clean.size()) return u;
    for (size_t i = 0; i < clean.size(); ++i) {
      EXPECT_TRUE(SameRequest(u.once[i], clean[i])) << "request " << i << u.trace;
      EXPECT_TRUE(u.once[i].accepted) << "request " << i;
    }
    EXPECT_EQ(host.errorMessages, 0) << u.trace;
    EXPECT_FALSE(host.Logged("No access")) << u.trace;
    EXPECT_EQ(host.step, end);
    return u;
  }
};

TEST_F(SlowLineStall, AMenuUploadStalledOnARecordPastTheTimeOutEndsWithEveryRecordWrittenOnce) {
  const Upload u = UploadWith(sim::Fault::Delay(2500).ForCode(0x95).After(3));
  // The stall made the link send the record again, and the corrector took the copy in.
  EXPECT_GT(u.sent.size(), u.once.size()) << u.trace;
  EXPECT_GE(host.proto.GetRepetitionCounter(), 1);
}

// The same upload with the stall's orders given exactly (sim::Fault::Order):
// the reported one, and the copy's answer and the late answer later than
// the wait after the resend, when the next record has gone out. One test
// each: a 9600 baud upload is long enough on a loaded machine.
struct StallOrder {
  const char* name;
  const char* order;
};

void PrintTo(const StallOrder& o, std::ostream* out) { *out << o.order; }

struct SlowLineStallOrder : SlowLineStall, ::testing::WithParamInterface<StallOrder> {};

TEST_P(SlowLineStallOrder, AMenuUploadEndsWithEveryRecordWrittenOnceWhateverTheOrderAfterTheStall) {
  const Upload u = UploadWith(sim::Fault::Order(GetParam().order).ForCode(0x95).After(3));
  EXPECT_EQ(u.sent.size(), clean.size() + 1) << u.trace;
}

INSTANTIATE_TEST_SUITE_P(
    Orders, SlowLineStallOrder,
    ::testing::Values(StallOrder{"LateAnswerThenTheCopyAnswered", "e1 | a1 e2 a2"},
                      StallOrder{"LateAnswerWithTheNextRecord", "e1 | e2 a2 | a1 e3 a3"},
                      StallOrder{"CopysAnswerWithTheNextRecord", "e1 | a1 e2 | a2 e3 a3"}),
    [](const ::testing::TestParamInfo<StallOrder>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Writes, WriteStallAt,
    ::testing::Values(Stall{"HeadAndSettings", 1000, ChangeEverySetting, 0x95, {}},
                      Stall{"ModulePieces", 1000, ChangeMethodWithModule, 0x20, {0, 1, 52, 103}},
                      Stall{"PassportTexts", 1050, ChangePassportTexts, 0x95, {}},
                      Stall{"MenuRecords", 100, ChangeMenu, 0x95, {0, 1, 67, 133, 134}}),
    [](const ::testing::TestParamInfo<Stall>& info) { return std::string(info.param.what); });

}  // namespace
