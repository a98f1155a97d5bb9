// A write on a line whose answers come late: the passport texts and DN
// written ("Записать" on the administrator's page), the write's first
// acknowledgement lost, and the identification the sequencer then asks
// answered just past the 1 s time-out, each copy, so the resend's frame
// lands on the next write. The corrector took every write: the window never
// says "Неверен пароль", every text and DN reach the corrector, and the
// write ends saying so; with and without echo, on the test's clock. And a
// write that stops midway says which fields the corrector took.
#include <gtest/gtest.h>

#include <algorithm>

#include "link/LineSettled.h"
#include "link/LinkTestSupport.h"
#include "setupdesk/sequencer/SequencerFixture.h"
#include "setupdesk/sequencer/WriteStepsFixture.h"

namespace {

constexpr int kTimeOutMs = 1000;
constexpr uint8_t kIdentify = 0x0F;
const std::string kNoAccess = " Нет доступа: Неверен пароль. ";
const std::string kTextsWritten = " Описание записано ";

struct WriteVerdict : seqtest::Sequencer, ::testing::WithParamInterface<bool> {
  linktest::DrivenClock clock;
  writetest::Screen screen;

  WriteVerdict() {
    const bool echo = GetParam();
    Slave().SetEcho(echo);
    proto.Receiving_back = echo;
    ReadFirmware4xxCorrector(kTimeOutMs);
    view.texts["passwdText"] = "12345";
    view.controls = &screen;
    screen.texts["adv_counter_str"] = "G25";
    screen.texts["adv_boss_str"] = "Иванов";
    screen.texts["adv_user_str"] = "Петров";
    screen.texts["adv_name_object_str"] = "Горгаз";
    screen.texts["adv_addr_object_str"] = "Ленина, 1";
    screen.texts["adv_dn_set"] = "80";
    clock.Follow([this] { return Slave().NextDue(); }, [this](int64_t t) { Slave().ReachTime(t); });
  }
  bool RunOut() {
    return clock.RunUntilIdle([&] { return linktest::LineSettled(link, *device); }, 600000, 60000);
  }
  // The accepted variable writes the corrector got, by variable.
  std::vector<uint8_t> AcceptedVariables() {
    std::vector<uint8_t> out;
    model->Change([&] {
      for (const auto& c : model->Commands)
        if (c.accepted) out.push_back(c.variable);
    });
    return out;
  }
};

TEST_P(WriteVerdict, ALateIdentificationIsNeverTakenForTheWritesVerdict) {
  // The first write's acknowledgement lost; both copies of the
  // identification asked then answered 1.05 s after each came.
  Slave().InjectFault(sim::Fault::Drop());
  Slave().InjectFault(sim::Fault::LateBy(kTimeOutMs + 50).Times(2).ForCode(kIdentify));
  state.ExchangeStep = 1050;
  seq->Begin();
  ASSERT_TRUE(RunOut()) << LogText();
  EXPECT_EQ(Said(kNoAccess), 0u) << LogText();
  EXPECT_EQ(Said(kTextsWritten), 1u) << LogText();
  // Five texts (variable 248, the first possibly twice) and DN (55).
  const std::vector<uint8_t> accepted = AcceptedVariables();
  EXPECT_GE(std::count(accepted.begin(), accepted.end(), 248), 5) << LogText();
  EXPECT_EQ(std::count(accepted.begin(), accepted.end(), 55), 1) << LogText();
}

// A refusal of the fourth text: the write stops saying the refusal and the
// three texts the corrector took before it.
TEST_P(WriteVerdict, AWriteRefusedMidwaySaysWhatTheCorrectorTook) {
  model->Change([&] { model->RefusedWrites = {4}; });
  state.ExchangeStep = 1050;
  seq->Begin();
  ASSERT_TRUE(RunOut()) << LogText();
  EXPECT_EQ(Said(kNoAccess), 1u) << LogText();
  EXPECT_EQ(Said(kTextsWritten), 0u) << LogText();
  const auto it = std::find_if(view.log.begin(), view.log.end(), [](const std::string& l) {
    return l.rfind(" Запись остановлена; корректор принял только: ", 0) == 0;
  });
  ASSERT_NE(it, view.log.end()) << LogText();
  EXPECT_EQ(*it, " Запись остановлена; корректор принял только: тип счётчика газа, представитель поставщика, "
                 "представитель потребителя");
  EXPECT_EQ(state.ExchangeStep, 0xFFFF);
}

// A corrector that answers a write twice: the first text's 0xFF comes again
// 50 ms behind itself, while the second text is on its way, and the
// corrector takes 200-250 ms to answer each request; the third text (the
// consumer's representative) is refused. The duplicate is no verdict of the
// second write: the tally names exactly the two texts the corrector took,
// the refusal is said for the third, and nothing goes out after it (the
// enterprise name is never sent).
TEST_P(WriteVerdict, AWriteAnsweredTwiceLendsNoVerdictToTheNext) {
  constexpr uint8_t kSetVariable = 0x95;
  Slave().SetTurnaround(200, 250, 7);
  Slave().InjectFault(sim::Fault::Twice(50).ForCode(kSetVariable));
  model->Change([&] { model->RefusedWrites = {3}; });
  state.ExchangeStep = 1050;
  seq->Begin();
  ASSERT_TRUE(RunOut()) << LogText();
  EXPECT_EQ(Said(kNoAccess), 1u) << LogText();
  EXPECT_EQ(Said(kTextsWritten), 0u) << LogText();
  const auto it = std::find_if(view.log.begin(), view.log.end(), [](const std::string& l) {
    return l.rfind(" Запись остановлена; корректор принял только: ", 0) == 0;
  });
  ASSERT_NE(it, view.log.end()) << LogText();
  EXPECT_EQ(*it, " Запись остановлена; корректор принял только: тип счётчика газа, представитель поставщика")
      << LogText();
  // Three writes, each once: accepted, accepted, refused.
  std::vector<bool> verdicts;
  model->Change([&] {
    for (const auto& c : model->Commands) verdicts.push_back(c.accepted);
  });
  EXPECT_EQ(verdicts, (std::vector<bool>{true, true, false})) << LogText();
  // The duplicate did come, and each write went after the verdict of the
  // one before: the second write's own and the refusal follow it.
  EXPECT_EQ(Slave().Frames(sim::LogEntry::kToMaster), (std::vector<sim::Bytes>{{0xFF}, {0xFF}, {0xFF}, {0x00}}));
  EXPECT_EQ(state.ExchangeStep, 0xFFFF);
}

INSTANTIATE_TEST_SUITE_P(Lines, WriteVerdict, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Echo" : "NoEcho"); });

}  // namespace
