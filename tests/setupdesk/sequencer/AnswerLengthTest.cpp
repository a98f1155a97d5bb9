// Answers handed to each step that stores or reads them: an answer shorter
// or longer than the step's request asked for ends the exchange as a bad
// answer with nothing stored, and an answer that arrives while no request
// is out (the password or the link check stopped the request) is dropped.
// Both firmware generations and the adapter's settings read; the handlers
// are reached directly, past the protocol, as a late answer would.
#include <cstring>

#include "setupdesk/sequencer/AdapterSteps.h"
#include "setupdesk/sequencer/SequencerFixture.h"
#include "setupdesk/sequencer/SequencerV3xx.h"

namespace {

using setupdesk::sequencer::TSequencer;
using setupdesk::sequencer::TSequencerV3xx;

constexpr uint16_t kIdle = 0xFFFF;

// A step and the length its request asks for.
struct StepSize {
  uint16_t step;
  int size;
};

// The 4.xx read's replies; the RAM chunks of 11 and 14 are held to the
// chunk under way, which only a read on the wire sets up (ReadSteps4xxTest).
const StepSize k4xxSteps[] = {{2, 80},  {3, 80},  {4, 40},  {5, 20},  {6, 20},  {7, 4},  {8, 2},
                              {15, 72}, {16, 16}, {17, 16}, {18, 16}, {19, 16}, {20, 16}, {21, 40}};
// The older firmware's read, verification and write replies.
const StepSize kV3xxSteps[] = {{2, 80},  {3, 80},  {4, 40},  {5, 20},  {6, 20},  {7, 4},   {8, 2},
                               {9, 181}, {10, 181}, {11, 14}, {15, 14}, {16, 32}, {24, 32}, {25, 4},
                               {201, 24}, {100, 1}, {150, 1}, {1150, 1}};

struct AnswerLength : seqtest::Sequencer {
  // Bytes that would show wherever they were copied to.
  uint8_t answer[512];
  AnswerLength() {
    std::memset(answer, 0xEE, sizeof answer);
    view.texts = {{"adv_net_adr", "201"}, {"passwdText", "1"}};
  }
  bool BlocksUntouched() {
    const auto* b = reinterpret_cast<const uint8_t*>(&state.Blocks);
    for (size_t i = 0; i < sizeof state.Blocks; ++i)
      if (b[i] != 0) return false;
    return true;
  }
  // What a step that reads an answer may not leave behind.
  void ExpectNothingTaken(uint16_t step) {
    EXPECT_TRUE(BlocksUntouched()) << step;
    for (const char* control : {"adv_name_object_str", "adv_addr_object_str", "adv_counter_str", "adv_boss_str",
                                "adv_user_str", "adv_dn_set", "adv_test_vc"})
      EXPECT_EQ(view.texts.count(control), 0u) << step << " " << control;
    EXPECT_EQ(view.viewCurrentData + view.viewCurrentDataV3xx, 0) << step;
  }
  void Reset(uint16_t step) {
    state.Blocks = {};
    view.log.clear();
    view.report.clear();
    state.ExchangeStep = step;
  }
};

TEST_F(AnswerLength, EachStepOfTheNewerFirmwareTakesOnlyItsOwnLength) {
  state.DeviceIdentity.TypeDevice = 0x0B01;
  for (const StepSize& s : k4xxSteps) {
    for (int length : {0, s.size - 1, s.size + 1, s.size * 2}) {
      SCOPED_TRACE(std::to_string(s.step) + " / " + std::to_string(length));
      Reset(s.step);
      // A request out whose answer may have any length: the step checks it.
      seq->ExpectAnswer(TSequencer::kAnyLength);
      seq->ReceiveExecuted(length, answer);
      ExpectNothingTaken(s.step);
      EXPECT_EQ(state.ExchangeStep, kIdle);
      ASSERT_EQ(view.log.size(), 1u);
      EXPECT_EQ(view.log[0], " Bad answer, the exchange is stopped: " + std::to_string(length) + " bytes instead of " +
                                 std::to_string(s.size));
    }
  }
}

TEST_F(AnswerLength, AnAnswerWhileNoRequestIsOutIsDropped) {
  state.DeviceIdentity.TypeDevice = 0x0B01;
  for (const StepSize& s : k4xxSteps) {
    SCOPED_TRACE(s.step);
    Reset(s.step);
    // The password stops the request: the step is named, nothing is out
    // (the request before it, the module count's, took any length).
    view.texts["passwdText"] = "not a number";
    seq->ExpectAnswer(TSequencer::kAnyLength);
    seq->Transf();
    view.log.clear();
    for (int length : {s.size, 16, 80}) seq->ReceiveExecuted(length, answer);
    ExpectNothingTaken(s.step);
    EXPECT_EQ(state.ExchangeStep, s.step);
    EXPECT_TRUE(view.log.empty());
    // The link check stops it the same way.
    view.texts["passwdText"] = "1";
    view.portOpen = false;
    seq->ExpectAnswer(TSequencer::kAnyLength);
    seq->Transf();
    for (int length : {s.size, 16, 80}) seq->ReceiveExecuted(length, answer);
    ExpectNothingTaken(s.step);
    EXPECT_EQ(state.ExchangeStep, s.step);
    view.portOpen = true;
  }
  // An answer taken once is not taken again (the closed port keeps the
  // next step's request from going out).
  Reset(16);
  view.portOpen = false;
  seq->ExpectAnswer(16);
  seq->ReceiveExecuted(16, answer);
  ASSERT_EQ(state.ExchangeStep, 17);
  std::memset(&state.Blocks.Edits, 0, sizeof state.Blocks.Edits);
  const uint8_t* edit = reinterpret_cast<const uint8_t*>(&state.Blocks.Edits[1]);
  seq->ReceiveExecuted(16, answer);
  EXPECT_EQ(edit[0], 0);
  EXPECT_EQ(state.ExchangeStep, 17);
}

TEST_F(AnswerLength, EachStepOfTheOlderFirmwareTakesOnlyItsOwnLength) {
  state.DeviceIdentity.TypeDevice = 0x0701;
  TSequencerV3xx& v3 = *TSequencerV3xx::Of(*seq);
  for (const StepSize& s : kV3xxSteps) {
    for (int length : {0, s.size - 1, s.size + 1, s.size * 2}) {
      if (length == 0 && s.size == 1) continue;  // the same as size - 1
      SCOPED_TRACE(std::to_string(s.step) + " / " + std::to_string(length));
      Reset(s.step);
      v3.ExpectAnswer(TSequencer::kAnyLength);
      v3.ReceiveExecutedV3xx(length, answer);
      ExpectNothingTaken(s.step);
      EXPECT_TRUE(view.report.empty());
      EXPECT_EQ(state.ExchangeStep, kIdle);
      ASSERT_EQ(view.log.size(), 1u);
      EXPECT_EQ(view.log[0], " Bad answer, the exchange is stopped: " + std::to_string(length) + " bytes instead of " +
                                 std::to_string(s.size));
    }
    // And while no request is out, nothing at all.
    Reset(s.step);
    view.texts["passwdText"] = "not a number";
    v3.ExpectAnswer(TSequencer::kAnyLength);
    v3.TransfV3xx();
    view.log.clear();
    v3.ReceiveExecutedV3xx(s.size, answer);
    ExpectNothingTaken(s.step);
    EXPECT_EQ(state.ExchangeStep, s.step);
    EXPECT_TRUE(view.log.empty());
    view.texts["passwdText"] = "1";
  }
}

TEST_F(AnswerLength, TheAdapterKeepsItsRecordForAnAnswerOfAnotherLength) {
  state.DeviceIdentity.TypeDevice = 0x0B01;
  for (int length : {0, 17, 19, 36}) {
    SCOPED_TRACE(length);
    Reset(setupdesk::sequencer::kAdapterReadStep);
    view.texts.erase("adv_ro");
    seq->ExpectAnswer(TSequencer::kAnyLength);
    seq->ReceiveExecuted(length, answer);
    EXPECT_EQ(view.texts.count("adv_ro"), 0u);
    EXPECT_EQ(state.ExchangeStep, kIdle);
    ASSERT_EQ(view.log.size(), 1u);
    EXPECT_EQ(view.log[0], " Bad answer, the exchange is stopped: " + std::to_string(length) + " bytes instead of 18");
  }
}

}  // namespace
