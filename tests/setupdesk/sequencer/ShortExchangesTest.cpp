// The short exchanges with a firmware 4.xx corrector, each from its own
// button: the clock correction, the method check, the AGA8-92DC block and
// the passport texts, against the simulated corrector on a pty.
#include <gtest/gtest.h>

#include <cstring>

#include "WriteStepsFixture.h"
#include "platform/Convert.h"
#include "setupdesk/sequencer/Aga8BlockSteps.h"
#include "setupdesk/sequencer/ClockSteps.h"
#include "setupdesk/sequencer/MethodCheckSteps.h"
#include "setupdesk/sequencer/PassportTextSteps.h"

namespace {

using namespace writetest;

// The constructor's order matters: the clock group goes first, and the clock test below reaches it
// through groups.front(). GoogleTest builds a new fixture for each test, so a replaced reply or
// changed screen does not carry over to the next one.
struct ShortExchanges : ::testing::Test {
  Host host;
  setupdesk::ClockSteps clock;
  setupdesk::MethodCheckSteps check;
  setupdesk::Aga8BlockSteps aga8;
  setupdesk::PassportTextSteps passport;
  ShortExchanges() { host.groups = {GroupOf(clock), GroupOf(check), GroupOf(aga8), GroupOf(passport)}; }
};

TEST_F(ShortExchanges, ClockByFirmware) {
  // Firmware 405 and 406 sit on the two sides of a switch: each expects its own command code, and
  // the reply arrives at a different step, while variable and value stay alike.
  const struct {
    uint16_t firmware;
    uint8_t code;
    uint16_t answeredAt;
  } cases[] = {{406, 0x8D, 1151}, {405, 0x95, 1150}};
  for (const auto& c : cases) {
    host.firmware = c.firmware;
    // Differs on each pass (800001006, then 800001005), so a clock left in the model by the first
    // pass cannot satisfy the second.
    host.correctedClock = 800000600 + c.firmware;
    host.screen.positions["TrackBar1"] = 10;
    host.readsStarted = 0;
    uint16_t answeredAt = 0;
    // Wraps the clock's own reply to note the step at which the answer arrives, before the handler
    // can move it on. The lambda refers to this pass's local variable, so it has to be installed
    // anew on each pass.
    host.groups.front().reply = [&](setupdesk::WriteStepHost& h, int n, const uint8_t* b) {
      answeredAt = host.step;
      clock.Reply(h, n, b);
    };
    ASSERT_TRUE(host.Run(1150));
    const auto sent = host.NewCommands();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, c.code);
    EXPECT_EQ(sent[0].variable, 51);
    EXPECT_EQ(sent[0].value, U32(host.correctedClock));
    EXPECT_EQ(answeredAt, c.answeredAt);
    // Read under the model's lock: the simulator's thread set it.
    host.model->Change([&] { EXPECT_EQ(host.model->Clock, U32(host.correctedClock)); });
    EXPECT_EQ(host.screen.positions["TrackBar1"], 0);
    EXPECT_EQ(host.readsStarted, 1);
  }
}

// After a refusal the correction stays at 10, the button is enabled and no read is started, so the
// operator can try again without entering it anew. Both firmwares end at step 1152.
TEST_F(ShortExchanges, ARefusedClockLeavesTheCorrection) {
  for (uint16_t firmware : {405, 406}) {
    host.firmware = firmware;
    host.password = 1;
    host.screen.positions["TrackBar1"] = 10;
    host.language = 1;
    ASSERT_TRUE(host.Run(1150));
    EXPECT_EQ(host.step, 1152);
    EXPECT_EQ(host.screen.positions["TrackBar1"], 10);
    EXPECT_TRUE(host.screen.enabled["adv_cort_buttom"]);
    EXPECT_EQ(host.readsStarted, 0);
    EXPECT_TRUE(host.Logged(" Ошибка установки нового времени"));
  }
}

TEST_F(ShortExchanges, MethodCheck) {
  host.module = 1;
  host.screen.texts = {{"adv_test_t", "270"}, {"adv_test_p", "2,001"}, {"adv_test_v", "200"}};
  ASSERT_TRUE(host.Run(200));
  const auto sent = host.NewCommands();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].variable, 104);
  EXPECT_EQ(sent[0].module, 1);
  // The three entries travel as one value of 12 bytes, in the order temperature, pressure, volume.
  // The pressure is typed with a comma and must still arrive as 2.001.
  Bytes tpv = F32(270.f);
  for (const Bytes& b : {F32(2.001f), F32(200.f)}) tpv.insert(tpv.end(), b.begin(), b.end());
  EXPECT_EQ(sent[0].value, tpv);
  EXPECT_EQ(host.step, 202);
  EXPECT_TRUE(host.Logged(" function of check of method is executed"));
  // The results came from module 1's record.
  EXPECT_EQ(host.screen.Text("adv_test_k"), platform::FloatToStrFixed(host.model->VerificationK, 8, 7));
  EXPECT_EQ(host.screen.Text("adv_test_cf"), platform::FloatToStrFixed(host.model->VerificationCf, 10, 6));
  EXPECT_EQ(host.screen.Text("adv_test_vc"), platform::FloatToStrFixed(host.model->VerificationVc, 10, 4));
  EXPECT_EQ(host.screen.Text("adv_test_pogr"), "");  // no reference, nothing set

  // A reference volume sets the deviation; a reference of 0 shows none.
  const struct {
    // The deviation is relative to the reference, in percent: against 215, a computed volume of
    // 204.25 would give 5. A reference of 0 would divide by zero, so the field is left empty.
    const char* reference;
    std::string deviation;
  } refs[] = {{"215", platform::FloatToStrFixed((215.0 - double(host.model->VerificationVc)) / 215.0 * 100, 10, 4)},
              {"0", ""}};
  for (const auto& r : refs) {
    host.screen.texts["adv_test_v_etalon"] = r.reference;
    // Stale text proves that the run rewrites the field, and clears it when the reference is 0.
    host.screen.texts["adv_test_pogr"] = "old";
    ASSERT_TRUE(host.Run(200));
    EXPECT_EQ(host.screen.Text("adv_test_pogr"), r.deviation) << r.reference;
  }
}

// All three numbers share one command, so a single unreadable entry must stop the exchange before
// anything is sent.
TEST_F(ShortExchanges, MethodCheckEntryThatIsNotANumber) {
  host.screen.texts = {{"adv_test_t", "270"}, {"adv_test_p", "p"}, {"adv_test_v", "200"}};
  ASSERT_TRUE(host.Run(200));
  EXPECT_TRUE(host.NewCommands().empty());
  EXPECT_EQ(host.step, 0xFFFF);
}

TEST_F(ShortExchanges, Aga8Block) {
  auto* block = reinterpret_cast<uint8_t*>(&host.screen.aga8);
  // Neighbouring 64-byte pieces get different contents (they start with 1, 193, 129, 65), so a
  // piece sent from the wrong neighbouring offset shows up.
  for (size_t i = 0; i < sizeof host.screen.aga8; ++i) block[i] = uint8_t(i * 3 + 1);
  const float z0 = 0.9979f;
  // Bytes 148 to 151 lie in the third piece, so this float goes out inside the block and once more
  // by itself as variable 59.
  std::memcpy(block + 148, &z0, 4);
  for (uint8_t module : {0, 1}) {
    host.module = module;
    // The second piece, once (eight writes a run).
    host.model->Change([&] { host.model->RefusedWrites = {module == 0 ? 2u : 10u}; });
    ASSERT_TRUE(host.Run(300));
    const auto sent = host.NewCommands();
    ASSERT_EQ(sent.size(), 8u);
    // Address and offset advance together by 64. The second pair appears twice because the refused
    // piece is repeated in place before the next one goes. The last piece is the remainder: 332 -
    // 5 * 64 = 12 bytes.
    const uint32_t at[] = {10774, 10838, 10838, 10902, 10966, 11030, 11094};
    const size_t offset[] = {0, 64, 64, 128, 192, 256, 320};
    for (size_t k = 0; k < 7; ++k) {
      EXPECT_EQ(sent[k].code, 0x41);
      EXPECT_EQ(sent[k].address, at[k]);
      const size_t n = k == 6 ? 12 : 64;
      EXPECT_EQ(sent[k].value, Bytes(block + offset[k], block + offset[k] + n)) << k;
    }
    EXPECT_FALSE(sent[1].accepted);
    EXPECT_EQ(sent[7].variable, 59);
    EXPECT_EQ(sent[7].module, module);
    EXPECT_EQ(sent[7].value, F32(z0));
    EXPECT_EQ(host.step, 303);
    host.model->Change([&] { EXPECT_EQ(host.model->Flash.Read(10774, 332), Bytes(block, block + 332)); });
  }
}

TEST_F(ShortExchanges, PassportTexts) {
  host.screen.texts = {{"adv_counter_str", std::string(39, 'G')},
                       {"adv_boss_str", ""},
                       {"adv_user_str", "Петров"},
                       {"adv_name_object_str", "Завод"},
                       {"adv_addr_object_str", std::string(79, 'a')},
                       {"adv_dn_set", "50"}};
  ASSERT_TRUE(host.Run(1050));
  const auto sent = host.NewCommands();
  ASSERT_EQ(sent.size(), 6u);
  // Records are listed in sending order, which is not the order of their ids. Each length is 2
  // leading bytes, the text field and 4 closing zeros: 46 = 2 + 40 + 4, and likewise 20 and 80 for
  // the others.
  const struct {
    uint8_t id;
    size_t length;
  } records[] = {{254, 46}, {252, 26}, {253, 26}, {250, 86}, {251, 86}};
  for (size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(sent[k].variable, 248);
    ASSERT_EQ(sent[k].value.size(), records[k].length) << k;
    EXPECT_EQ(sent[k].value[0], records[k].id);
    EXPECT_EQ(sent[k].value[1], 0);
    for (size_t i = records[k].length - 4; i < records[k].length; ++i) EXPECT_EQ(sent[k].value[i], 0) << k;
  }
  // The 39 letters fill bytes 2 to 40, leaving byte 41 as the field's terminating zero: the
  // longest text that still fits with its end mark.
  EXPECT_EQ(sent[0].value[40], 'G');
  EXPECT_EQ(sent[0].value[41], 0);
  // An empty text is still sent, as its id followed by zeros.
  EXPECT_EQ(sent[1].value, Bytes(26, 0) = [] { Bytes b(26, 0); b[0] = 252; return b; }());
  EXPECT_EQ(sent[2].value[2], 0xCF);  // cp1251
  EXPECT_EQ(sent[5].variable, 55);
  EXPECT_EQ(sent[5].value, U16(50));
  EXPECT_EQ(host.step, 1056);
  EXPECT_TRUE(host.Logged(" STR data write - OK "));
}

}  // namespace
