// The sequencer's frame on a simulated line: Transf's dispatch and checks,
// the identification dispatch by type, the module count, repetitions and
// the break, a refused write, and a step group of a test's own.
#include <cstring>

#include "setupdesk/sequencer/SequencerFixture.h"
#include "sim/InstrumentModel.h"
#include "support/EventLoop.h"

namespace seqtest {
namespace {

using setupdesk::sequencer::TReplyEnd;
using setupdesk::sequencer::TRequestEnd;
using setupdesk::sequencer::TSequencer;
using setupdesk::sequencer::TStepGroup;

constexpr uint8_t kIdentify = 0x0F, kModuleCount = 0x08, kFlash = 0x31;

TEST_F(Sequencer, StepsWithoutARequestSendNothing) {
  struct Case {
    uint16_t step, after;
  } cases[] = {{0xFFFF, 0xFFFF}, {9, 0xFFFF},    {13, 0xFFFF},   {55555, 0xFFFF}, {22, 22},
               {23, 0xFFFF},     {108, 0xFFFF},  {4000, 0xFFFF}, {8100, 0xFFFF},  {8102, 0xFFFF}};
  for (const Case& c : cases) {
    view.status = "old status";
    proto.OnReceiveExecuted = nullptr;
    const int selects = view.selects;
    state.ExchangeStep = c.step;
    seq->Transf();
    EXPECT_EQ(state.ExchangeStep, c.after) << c.step;
    EXPECT_EQ(view.status, "") << c.step;
    EXPECT_EQ(view.selects, selects + 1) << c.step;
    EXPECT_TRUE(bool(proto.OnReceiveExecuted)) << c.step;
  }
  Settle(200);
  EXPECT_TRUE(Requests().empty());
  EXPECT_TRUE(view.log.empty());
}

TEST_F(Sequencer, PasswordIsTakenAfreshBeforeEachRequest) {
  state.ExchangeStep = 22;
  seq->Transf();
  EXPECT_EQ(state.AccessPassword, 0u);  // nothing typed: 0, never an undefined value
  struct Case {
    const char* text;
    uint32_t password;
  } cases[] = {{"12345", 12345u}, {"-1", 0xFFFFFFFFu}, {"4294967297", 1u}, {"", 1u}};
  for (const Case& c : cases) {
    view.texts["passwdText"] = c.text;
    seq->Transf();
    EXPECT_EQ(state.AccessPassword, c.password) << c.text;
  }
  EXPECT_TRUE(view.log.empty());
}

TEST_F(Sequencer, PasswordThatIsNotANumberSendsNothingAndKeepsTheStep) {
  view.texts["passwdText"] = "12a4";
  state.AccessPassword = 77;
  state.ExchangeStep = 0;
  EXPECT_NO_THROW(seq->Transf());
  EXPECT_EQ(state.ExchangeStep, 0);
  EXPECT_EQ(state.AccessPassword, 77u);
  ASSERT_EQ(view.log.size(), 1u);
  EXPECT_EQ(view.log[0], " The password is not a number, nothing is sent: 12a4");
  Settle(200);
  EXPECT_TRUE(Requests().empty());
}

TEST_F(Sequencer, ClosedLinkKeepsTheStepAndNamesTheLink) {
  struct Case {
    bool gateway;
    uint16_t language;
    const char* line;
  } cases[] = {{true, 0, " DEV not open"},           {true, 1, " DEV не открыт"},
               {true, 2, " DEV не вiдкритий"},        {false, 0, " COM port not open"},
               {false, 1, " COM порт не открыт"},     {false, 2, " COM порт не вiдкритий"},
               {false, 3, nullptr}};
  view.gatewayState = 3;
  view.portOpen = false;
  for (const Case& c : cases) {
    view.log.clear();
    view.status = "old status";
    view.down["Internet"] = c.gateway;
    proto.Receiving_back = true;
    state.Language = c.language;
    state.ExchangeStep = 2;
    seq->Transf();
    EXPECT_EQ(state.ExchangeStep, 2);
    EXPECT_EQ(view.log, c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
    EXPECT_EQ(view.status, "old status");
    EXPECT_EQ(proto.Receiving_back, !c.gateway);
  }
  Settle(200);
  EXPECT_TRUE(Requests().empty());
}

TEST_F(Sequencer, GatewayLostBetweenStepsStopsWithTheStepKept) {
  Slave().SetEcho(false);  // the gateway takes the echo off the line
  view.down["Internet"] = true;
  // The connection drops while the identification answer is handled.
  view.onReport = [this](const std::string&) { view.gatewayState = 0; };
  state.ExchangeStep = 0;
  seq->Transf();
  ASSERT_TRUE(WaitStep(1));
  Settle(300);
  EXPECT_EQ(state.ExchangeStep, 1);
  ASSERT_FALSE(view.log.empty());
  EXPECT_EQ(view.log.back(), " DEV not open");
  EXPECT_EQ(Requests(), (std::vector<Sent>{{kIdentify, 0, 0}}));
  // The connection back, the same sequence goes on.
  view.gatewayState = 1;
  seq->Transf();
  ASSERT_TRUE(WaitRequests(2));
  EXPECT_EQ(Requests()[1].code, kModuleCount);
  seq->SpeedButton7Click();
}

// The identification answer of each kind of device.
struct IdentifyCase {
  uint16_t type;
  uint16_t language;
  std::vector<std::string> report;  // {serial} and {id} stand for the numbers
  uint16_t step;                    // ExchangeStep afterwards
  bool stored;                      // the identity is kept
  bool v3xx;                        // handed to the older firmware's sequencer
};

struct Identify : Sequencer, ::testing::WithParamInterface<IdentifyCase> {
  Identify() : Sequencer(std::shared_ptr<sim::InstrumentModel>(sim::MakeModel(GetParam().type, 201)), false) {}
};

std::string Filled(std::string line, uint16_t type) {
  auto put = [&](const std::string& key, const std::string& value) {
    const size_t at = line.find(key);
    if (at != std::string::npos) line.replace(at, key.size(), value);
  };
  put("{serial}", std::to_string(100000u + type));
  put("{id}", std::to_string(0x1000u + type));
  return line;
}

TEST_P(Identify, DispatchesByTypeWithItsTexts) {
  testsupport::DecimalSeparatorScope comma(',');
  const IdentifyCase& c = GetParam();
  int v3xxCalls = 0;
  seq->TransfV3xx = [&] { ++v3xxCalls; };
  state.Language = c.language;
  state.ExchangeStep = 0;
  seq->Transf();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !view.report.empty() || v3xxCalls > 0; }, 5000));
  Settle(300);
  std::vector<std::string> expected;
  for (const std::string& line : c.report) expected.push_back(Filled(line, c.type));
  EXPECT_EQ(view.report, expected);
  EXPECT_EQ(state.ExchangeStep, c.step);
  EXPECT_EQ(state.DeviceType(), c.stored ? c.type : 0);
  EXPECT_EQ(v3xxCalls, c.v3xx ? 1 : 0);
  EXPECT_EQ(view.visible["Panel10"], false);
  EXPECT_EQ(view.enabled["adv_port"], false);
  // Only the identification went out: the others stop or get a count of 0
  // without asking, a 0701 corrector goes to its own sequencer.
  EXPECT_EQ(Requests(), (std::vector<Sent>{{kIdentify, 0, 0}}));
  if (c.step == 0xFFFF) { EXPECT_EQ(view.log, std::vector<std::string>{" модулей не найдено "}); }
}

const std::string kPad = "        ";
INSTANTIATE_TEST_SUITE_P(
    Types, Identify,
    ::testing::Values(
        IdentifyCase{0x1000, 0,
                     {kPad + "Found R80  зав. номер №0{serial}", kPad + "Identificator: {id} v.1,00",
                      kPad + "Stopped! Not supported "},
                     0, false, false},
        IdentifyCase{0x1400, 1,
                     {kPad + "Найден R80M  зав. номер №0{serial}", kPad + "Идентификатор: {id} v.1,00",
                      kPad + "Чтение остановлено! Не поддерживается."},
                     0, false, false},
        IdentifyCase{0x2203, 2,
                     {kPad + "Знайден  Корректор газу K47. фабр. номер №0{serial}", kPad + "Iдентифiкатор: {id} v.1,03", kPad + "Викон. читання данних...  "}, 0xFFFF,
                     true, false},
        // Cleared twice: none of the found lines remain.
        IdentifyCase{0x0701, 0, {}, 2, true, true}));

TEST_F(Sequencer, CorrectorIdentificationClearsThePaneAndAsksTheModuleCount) {
  testsupport::DecimalSeparatorScope comma(',');
  const std::string id = std::to_string(int32_t(model->IDDevice));
  const std::string serial = std::to_string(int32_t(model->SerialDevice));
  const std::string version = std::to_string(model->VersionDevice / 100) + "," +
                              (model->VersionDevice % 100 < 10 ? "0" : "") + std::to_string(model->VersionDevice % 100);
  struct Case {
    uint16_t language;
    std::vector<std::string> report;
  } cases[] = {
      {0, {kPad + "Identificator: " + id + " v." + version, kPad + "Reading...  "}},
      {1,
       {kPad + "Найден  Корректор газа K47. зав. номер №0" + serial, kPad + "Идентификатор: " + id + " v." + version,
        kPad + "Выполняется  чтение данных...  "}},
  };
  // No module answers, so each read ends after the count.
  model->Change([&] { model->ModuleCount = 0; });
  for (const Case& c : cases) {
    Slave().ClearLog();
    view.report = {"old line"};
    state.Language = c.language;
    state.ExchangeStep = 0;
    seq->Transf();
    ASSERT_TRUE(WaitIdle(5000));
    EXPECT_EQ(view.report, c.report);
    ASSERT_EQ(Requests().size(), 2u);
    EXPECT_EQ(Requests()[1].code, kModuleCount);
  }
  EXPECT_EQ(state.DeviceType(), 0x0B01);
  EXPECT_EQ(state.FactoryNumber(), model->SerialDevice);
}

TEST_F(Sequencer, ModuleCountPicksTheModuleOrAsksAgain) {
  struct Case {
    int8_t count;
    uint8_t module;     // ModuleIndex afterwards (module 1 was chosen)
    Sent next;          // the request after the count
  } cases[] = {{1, 0, {kFlash, 2740, 80}}, {2, 1, {kFlash, 2740 + 372, 80}}, {3, 1, {kModuleCount, 0, 0}}};
  state.DeviceIdentity.TypeDevice = 0x0B01;
  for (const Case& c : cases) {
    model->Change([&] { model->ModuleCount = c.count; });
    Slave().ClearLog();
    view.enabled.clear();
    view.down.clear();
    state.ModuleIndex = state.BusModule = 1;
    state.ExchangeStep = 1;
    seq->Transf();
    ASSERT_TRUE(WaitRequests(2)) << int(c.count);
    seq->SpeedButton7Click();
    Settle(200);
    EXPECT_EQ(Requests()[1], c.next) << int(c.count);
    EXPECT_EQ(state.ModuleIndex, c.module) << int(c.count);
    EXPECT_EQ(state.BusModule, c.module) << int(c.count);
    if (c.count == 1) {
      EXPECT_FALSE(view.enabled.at("SelectDev2"));
      EXPECT_TRUE(view.down.at("SelectDev1"));
    }
    if (c.count == 2) { EXPECT_TRUE(view.enabled.at("SelectDev2")); }
  }
  // None: the read ends.
  model->Change([&] { model->ModuleCount = 0; });
  Slave().ClearLog();
  state.ExchangeStep = 1;
  seq->Transf();
  ASSERT_TRUE(WaitIdle(5000));
  Settle(200);
  EXPECT_EQ(view.log.back(), " модулей не найдено ");
  EXPECT_EQ(Requests().size(), 1u);
}

TEST_F(Sequencer, BreakStopsTheRepetitionsAndALateAnswerSendsNothing) {
  proto.SetTimeOut(60);
  Slave().InjectFault(sim::Fault::Drop(1000));
  state.Language = 1;
  state.DeviceIdentity.TypeDevice = 0x0B01;
  view.down["SpeedButton7"] = view.down["adv_reload"] = view.gaugeVisible = true;
  state.ExchangeStep = 2;
  seq->Transf();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return view.status.find(" повтор сетевого запроса ") != std::string::npos; }));
  ASSERT_TRUE(WaitFrames(2));  // repeated
  seq->SpeedButton7Click();
  // A request sent just before the break may still be crossing the line:
  // what went out is counted once the corrector has taken in all of it.
  // Copies count here: a repetition after the break is the fault.
  ASSERT_TRUE(LineDrained());
  const size_t sent = FramesSent();
  // Several time-outs: a repetition would have been sent after each.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(testsupport::WaitPastTimer(proto.GetTimeOut()));
  ASSERT_TRUE(LineDrained());
  EXPECT_EQ(FramesSent(), sent);
  EXPECT_EQ(state.ExchangeStep, 0xFFFF);
  EXPECT_FALSE(view.down["SpeedButton7"]);
  EXPECT_FALSE(view.down["adv_reload"]);
  EXPECT_FALSE(view.gaugeVisible);
  EXPECT_EQ(view.report.back(), "        Прервано пользователем....  ");
  // The answer of the broken request arrives after all.
  uint8_t late[80] = {};
  seq->ReceiveExecuted(80, late);
  EXPECT_EQ(state.ExchangeStep, 0);
  Settle(200);
  EXPECT_EQ(FramesSent(), sent);
}

// A write step of a test's own, on a step number no registered group owns:
// how a step group is added and tested.
constexpr uint16_t kProbeStep = 9150;
class WriteProbe : public TStepGroup {
 public:
  bool OwnsRequest(uint16_t step) const override { return step == kProbeStep; }
  bool OwnsReply(uint16_t step) const override { return step == kProbeStep; }
  TRequestEnd Request(TSequencer& seq) override {
    const float value = 250.0f;
    seq.Proto().SetVarNumber(&value, 4, seq.State().AccessPassword, 15, seq.State().BusModule,
                             seq.State().ModuleIndex);
    seq.ExpectAnswer(1);
    return TRequestEnd::Sent;
  }
  TReplyEnd Reply(TSequencer& seq, int, const uint8_t* data) override {
    if (data[0] != 0xFF) {
      seq.ErrorMessage();
    } else {
      seq.State().ExchangeStep = kProbeStep + 1;  // nobody's: the sequence ends idle
    }
    return TReplyEnd::Continue;
  }
};

TEST_F(Sequencer, RefusedWriteSaysNoAccessAndReleasesTheWriteButton) {
  seq->Add(std::make_unique<WriteProbe>());
  state.DeviceIdentity.TypeDevice = 0x0B01;
  struct Case {
    const char* password;
    bool accepted;
  } cases[] = {{"12345", true}, {"999", false}};
  for (const Case& c : cases) {
    view.log.clear();
    view.down["adv_savedata"] = true;
    view.texts["passwdText"] = c.password;
    state.ExchangeStep = kProbeStep;
    seq->Transf();
    ASSERT_TRUE(WaitIdle(5000));
    sim::ConfiguratorCommand last;  // under the model's lock: its line thread records it
    model->Change([&] { last = model->Commands.back(); });
    EXPECT_EQ(last.password, uint32_t(std::stoul(c.password)));
    EXPECT_EQ(last.accepted, c.accepted);
    EXPECT_EQ(view.log, c.accepted ? std::vector<std::string>{} : std::vector<std::string>{" No access: Invalid password."});
    EXPECT_EQ(view.down["adv_savedata"], c.accepted);
  }
}

TEST_F(Sequencer, ModuleButtonsChooseTheModuleAndEmptyItsControls) {
  state.DeviceDataRead = true;
  view.texts["adv_name_object_str"] = "Котельная";
  view.texts["adv_method"] = "GERG-91 мод";
  view.texts["passwdText"] = "12345";
  seq->SelectDev2Click();
  EXPECT_EQ(state.ModuleIndex, 1);
  EXPECT_EQ(state.BusModule, 1);
  EXPECT_FALSE(state.DeviceDataRead);
  EXPECT_EQ(view.texts["adv_name_object_str"], "");
  EXPECT_EQ(view.texts["adv_method"], "");
  EXPECT_EQ(view.texts["adv_pa"], "");
  EXPECT_EQ(view.texts["passwdText"], "12345");
  state.DeviceDataRead = true;
  seq->SelectDev1Click();
  EXPECT_EQ(state.ModuleIndex, 0);
  EXPECT_EQ(state.BusModule, 0);
  EXPECT_FALSE(state.DeviceDataRead);
  Settle(100);
  EXPECT_TRUE(Requests().empty());  // the operator reads the module with the read button
}

TEST_F(Sequencer, ReadEntrySetsTheLinkUpAndStartsWithTheIdentification) {
  struct Case {
    bool irda, adapter;
    uint16_t type;
    uint16_t step;    // the first step
    uint8_t address;  // the slave address
  } cases[] = {{false, false, 0, 0, 7}, {true, false, 0x0B01, 0, 201}, {false, true, 0, 900, 7},
               {false, false, 0x0701, 1, 7}};
  for (const Case& c : cases) {
    view.log.clear();
    view.report = {"old"};
    view.gauge = 5;
    view.checked["LoadMethod"] = true;
    view.texts = {{"adv_net_adr", "7"}, {"adv_TimeOut", "2000"}, {"CommentSet", "Example"}};
    view.down = {{"SpeedButton4", c.irda}, {"Adapter", c.adapter}, {"Start", false}};
    state.DeviceIdentity.TypeDevice = c.type;
    int v3xx = 0;
    seq->TransfV3xx = [&] { ++v3xx; };
    proto.SetRepetitionCounter(9);
    // Nothing goes out: the port is "closed", so the step shows what was picked.
    view.portOpen = false;
    seq->adv_reloadClick();
    EXPECT_EQ(state.ExchangeStep, c.step);
    EXPECT_EQ(proto.GetSlaveNetAddress(), c.address);
    EXPECT_EQ(proto.GetTimeOut(), 2000);
    EXPECT_EQ(proto.GetRepetitionCounter(), 0);
    EXPECT_TRUE(view.report.empty());
    EXPECT_EQ(view.gauge, 0);
    EXPECT_TRUE(view.gaugeVisible);
    EXPECT_FALSE(view.checked["LoadMethod"]);
    EXPECT_EQ(view.texts["CommentSet"], "");
    EXPECT_EQ(view.log.front(), " Start read data   ");
    EXPECT_EQ(v3xx, c.type == 0x0701 ? 1 : 0);
  }
}

}  // namespace
}  // namespace seqtest
