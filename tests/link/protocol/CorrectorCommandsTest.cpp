// The corrector's command set on an in-memory link: every frame byte for
// byte, the receive set-up each command leaves, the value limits, and the
// scrambled firmware 5.xx command.
#include <gtest/gtest.h>

#include <cstring>

#include "link/LinkTestSupport.h"
#include "link/protocol/K47v5Scrambler.h"
#include "link/protocol/ZerEdeQZ_K47.h"
#include "sim/InstrumentModel.h"

namespace {

using linktest::Bytes;
using linktest::FakeLink;

// The fixture joins the command set to an in-memory link: frames are read from link.sent, and
// replies are handed in with link.Arrive. The scale shortens the protocol's pauses, while the
// master address 240 and slave address 201 set here are the ones Req and the answers in the tests
// must use.
struct Commands : ::testing::Test {
  linktest::ScaledTime scale{0.01};
  FakeLink link;
  TZerEdeQZ_K47 proto;
  std::vector<Bytes> answers;

  Commands() {
    proto.SetDeviceComm(&link);
    proto.NullByteEnabled = false;
    proto.SetMasterNetAddress(240);
    proto.SetSlaveNetAddress(201);
    proto.SetTimeOut(1000);
    proto.SetTimePackage(1);
    // Copies the n delivered bytes, so a test can still compare them after the handler has
    // returned.
    proto.OnReceiveExecuted = [this](int16_t n, char* b) { answers.emplace_back(b, b + n); };
  }
  bool SentCount(size_t count) {
    return linktest::StepUntil([&] { return link.sent.size() >= count; });
  }
  // Sends one command and returns its frame (empty when nothing went out).
  Bytes FrameOf(const std::function<void()>& send) {
    // Emptied first, so that sent[0] below can only be this command's frame.
    link.sent.clear();
    send();
    if (!SentCount(1)) return {};
    Bytes frame = link.sent[0].bytes;
    // Ends the exchange, which would otherwise still be waiting for a reply when the next command
    // starts. The receive set-up outlives the break: the frame test reads packet length and type
    // after this call.
    proto.BreakTransmit();
    return frame;
  }
  // True needs both a wait that really outlasted the send delay and an empty list; a wait that
  // fails gives false, so it can't pass for silence.
  bool NothingSent(const std::function<void()>& send) {
    link.sent.clear();
    send();
    // A frame the command armed would leave when the send delay ends.
    return testsupport::WaitPastTimer(proto.GetTimePackage()) && link.sent.empty();
  }
};

Bytes Req(uint8_t code, Bytes params) { return sim::BuildRequest(201, code, params, 240); }

TEST_F(Commands, EveryCommandFrameByteForByte) {
  const uint8_t six[6] = {1, 2, 3, 4, 5, 6};
  const uint8_t two[2] = {0xAB, 0xCD};
  const float f = 1.5f;  // 00 00 C0 3F
  const uint8_t nine = 0x09;
  // framed tells which reply follows: a frame whose two-byte header is read first, or a bare
  // acknowledgement byte.
  struct Case {
    const char* name;
    std::function<void()> send;
    Bytes expected;
    bool framed;
  };
  // Multi-byte arguments leave low byte first: password 12345 is 0x3039 and goes out as 39 30 00
  // 00. The SetVarNumber row is spelled out whole: address C9, length 09, code 95, eight parameter
  // bytes, master address F0, then the byte sum 0x02E2 as E2 02. The final 0x7788 of RequestK47Bus
  // and SystemCommandBus does not appear in their frames, and SetDataK47Bus sends just the low
  // byte of 0x0301.
  const std::vector<Case> cases = {
      {"ExecFunction", [&] { proto.ExecFunction(40); }, Req(0x91, {40}), false},
      {"SetNewTime", [&] { proto.SetNewTime(six); }, Req(0x92, {1, 2, 3, 4, 5, 6}), false},
      {"Poverka", [&] { proto.Poverka(3, &f); }, Req(0x93, {3, 0x00, 0x00, 0xC0, 0x3F}), false},
      {"PreSetComp", [&] { proto.PreSetComp(7, 8, 9); }, Req(0x90, {7, 8, 9}), false},
      {"InstallDevice", [&] { proto.InstallDevice(six); }, Req(0xDA, {1, 2, 3, 4, 5, 6}), false},
      // Bus module 0, module 0, variable 25, password 12345, value 09.
      {"SetVarNumber", [&] { proto.SetVarNumber(&nine, 1, 12345, 25, 0, 0); },
       {0xC9, 0x09, 0x95, 0x00, 0x00, 0x19, 0x39, 0x30, 0x00, 0x00, 0x09, 0xF0, 0xE2, 0x02}, false},
      {"SetVarNumber second module", [&] { proto.SetVarNumber(two, 2, 0x01020304, 48, 1, 1); },
       Req(0x95, {1, 1, 48, 4, 3, 2, 1, 0xAB, 0xCD}), false},
      {"SetVar", [&] { proto.SetVar(two, 2, 0x0A0B0C0D, 51); }, Req(0x92, {51, 0x0D, 0x0C, 0x0B, 0x0A, 0xAB, 0xCD}),
       false},
      {"SaveStr", [&] { proto.SaveStr("AB", 2, 5); }, Req(0x93, {5, 'A', 'B'}), false},
      {"RequestK47Bus", [&] { proto.RequestK47Bus(1, 2, 0x11223344, 0x5566, 0x7788); },
       Req(0x8E, {1, 2, 0, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11}), true},
      {"SetDataK47Bus", [&] { proto.SetDataK47Bus(two, 2, 7, 51, 1, 0x0301); },
       Req(0x8D, {1, 0x01, 51, 7, 0, 0, 0, 0xAB, 0xCD}), true},
      {"SystemCommandBus", [&] { proto.SystemCommandBus(1, 2, 0x11223344, 0x5566, 0x7788); },
       Req(0xF1, {1, 2, 0, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11}), true},
      {"SystemSetDataBus", [&] { proto.SystemSetDataBus(two, 2, 0x11223344, 5, 6, 0x7788); },
       Req(0xF1, {5, 6, 0, 0x88, 0x77, 0x44, 0x33, 0x22, 0x11, 0xAB, 0xCD}), true},
      {"SystemBusReadMemory", [&] { proto.SystemBusReadMemory(0xA1B2C3D4, 64, 0x11223344, 0x5566); },
       Req(0xF1, {0x6E, 0, 0, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 0xD4, 0xC3, 0xB2, 0xA1, 64}), true},
  };
  for (bool echo : {true, false}) {
    proto.Receiving_back = echo;
    for (const auto& c : cases) {
      EXPECT_EQ(FrameOf(c.send), c.expected) << c.name;
      // The link waits for the echo first, or straight for the answer: one
      // acknowledgement byte or the two-byte answer header.
      const int first = echo ? int(c.expected.size()) : (c.framed ? 2 : 1);
      // For example, the 14-byte SetVarNumber frame expects 14 with echo and 1 without;
      // SetDataK47Bus, which is framed, expects 15 and 2.
      EXPECT_EQ(link.GetLengthPacket(), first) << c.name << " echo " << echo;
      EXPECT_EQ(link.GetReceiveType(), rtPacket) << c.name;
    }
  }
}

TEST_F(Commands, FrameLengthFollowsTheValueAndOverLongValuesAreRefused) {
  // Longer than any tried length, so even the calls one past a limit point at real storage.
  const Bytes value(300, 0x41);
  Bytes frame = FrameOf([&] { proto.SetVarNumber(value.data(), 1, 0, 15, 0, 0); });
  EXPECT_EQ(frame.size(), 14u);
  // The length byte counts the code and parameters: 1 + 3 for the two modules and the variable + 4
  // for the password + 1 value byte = 9. Address, length, master address and the two sum bytes add
  // 5, giving 14. With 86 value bytes it is 94 and 99.
  EXPECT_EQ(frame[1], 9);
  frame = FrameOf([&] { proto.SetVarNumber(value.data(), 86, 0, 248, 0, 0); });
  EXPECT_EQ(frame.size(), 99u);
  EXPECT_EQ(frame[1], 94);

  // The frame length is one byte: the longest value fills 255 bytes, one
  // more is refused and nothing at all goes out.
  struct Limit {
    const char* name;
    std::function<void(int)> send;
    int limit;
  };
  const std::vector<Limit> limits = {
      {"SetVarNumber", [&](int n) { proto.SetVarNumber(value.data(), n, 0, 248, 0, 0); },
       TZerEdeQZ_K47::kMaxSetVarNumberValue},
      {"SetVar", [&](int n) { proto.SetVar(value.data(), n, 0, 248); }, TZerEdeQZ_K47::kMaxSetVarValue},
      {"SaveStr", [&](int n) { proto.SaveStr(value.data(), n, 1); }, TZerEdeQZ_K47::kMaxSaveStrText},
      {"SetDataK47Bus", [&](int n) { proto.SetDataK47Bus(value.data(), n, 0, 51, 0, 1); },
       TZerEdeQZ_K47::kMaxSetDataK47BusValue},
      {"SystemSetDataBus", [&](int n) { proto.SystemSetDataBus(value.data(), n, 0, 0, 0, 0); },
       TZerEdeQZ_K47::kMaxSystemSetDataBusData},
  };
  for (const auto& l : limits) {
    frame = FrameOf([&] { l.send(l.limit); });
    EXPECT_EQ(frame.size(), 255u) << l.name;
    // 255 less the 5 uncounted bytes. SetVarNumber spends 8 of these 250 on code, modules,
    // variable and password, which leaves 242 for the value.
    EXPECT_EQ(frame[1], 250) << l.name;
    EXPECT_TRUE(NothingSent([&] { l.send(l.limit + 1); })) << l.name;
    EXPECT_TRUE(NothingSent([&] { l.send(-1); })) << l.name;
  }
  EXPECT_TRUE(NothingSent([&] { proto.SetNewTime(nullptr); }));
  EXPECT_TRUE(NothingSent([&] { proto.SetVar(nullptr, 4, 0, 15); }));
}

TEST_F(Commands, AcknowledgementIsDeliveredUncheckedAfterTheEcho) {
  proto.Receiving_back = true;
  const uint8_t v = 1;
  // The acknowledgement is one byte with no sum to check, so both verdicts must reach the handler
  // as they are.
  for (uint8_t verdict : {uint8_t(0xFF), uint8_t(0x00)}) {
    answers.clear();
    link.sent.clear();
    proto.SetVarNumber(&v, 1, 0, 16, 0, 0);
    ASSERT_TRUE(SentCount(1));
    link.Arrive(link.sent[0].bytes);  // the echo
    EXPECT_TRUE(answers.empty());
    // Taking in the echo switches the link from the frame's length to the single acknowledgement
    // byte.
    EXPECT_EQ(link.GetLengthPacket(), 1);
    link.Arrive({verdict});
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], Bytes{verdict});
  }
}

TEST_F(Commands, BusWriteAnswerIsFramedAndChecked) {
  proto.Receiving_back = true;
  const uint32_t clock = 0x12345678;
  proto.SetDataK47Bus(&clock, 4, 0, 51, 0, 1);
  ASSERT_TRUE(SentCount(1));
  link.Arrive(link.sent[0].bytes);
  Bytes answer = sim::BuildAnswer(240, {51, 0xFF}, 201);
  answer.back() ^= 1;  // a bad sum is not delivered
  link.Arrive(answer);
  EXPECT_TRUE(answers.empty());
  // The rejected answer makes the protocol repeat the request, so the repeat's own echo has to
  // arrive before the good answer.
  ASSERT_TRUE(SentCount(2));  // resent
  link.Arrive(link.sent[1].bytes);
  link.Arrive(sim::BuildAnswer(240, {51, 0xFF}, 201));
  ASSERT_EQ(answers.size(), 1u);
  // Just the payload is delivered, without the addresses, length and sum around it.
  EXPECT_EQ(answers[0], (Bytes{51, 0xFF}));
}

// A counting source: 0, 1, 2, ...
struct FixedRandom {
  FixedRandom() {
    // The counter sits behind a shared pointer, so copies of the callable go on with one sequence
    // instead of each starting at 0.
    k47v5::SetRandomSource([n = std::make_shared<uint32_t>(0)] { return (*n)++; });
  }
  // The source is shared by the whole scrambler, so it is taken out here even when a failed ASSERT
  // leaves the test early.
  ~FixedRandom() { k47v5::SetRandomSource(nullptr); }
};

TEST_F(Commands, ScrambledCommandLayout) {
  FixedRandom fixed;
  Bytes data(20);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(0xA0 + i);
  const uint32_t key = 0xC0FFEE42;
  const Bytes frame = FrameOf([&] { proto.SetK47_v5xx(data.data(), int(data.size()), key, 0x01020304, 0x77); });
  ASSERT_EQ(frame.size(), 153u);
  EXPECT_EQ(frame[0], 201);
  // 153 - 5, and fixed: 20 and 128 data bytes give the same frame size.
  EXPECT_EQ(frame[1], 148);
  EXPECT_EQ(frame[2], 0xF2);
  EXPECT_EQ(frame[3], 0x77);
  // The first eight draws, sent unscrambled.
  EXPECT_EQ(Bytes(frame.begin() + 4, frame.begin() + 12), (Bytes{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(frame[150], 240);
  // The sum covers offsets 0 to 150, master address included, and follows low byte first.
  const uint16_t sum = sim::FrameSum(frame.data(), 151);
  EXPECT_EQ(frame[151], sum & 0xFF);
  EXPECT_EQ(frame[152], sum >> 8);

  // Works on a copy of the 128 scrambled bytes at offsets 12 to 139, because the frame is compared
  // again below. An index into plain is the frame offset less 12.
  Bytes plain(frame.begin() + 12, frame.begin() + 140);
  k47v5::Unscramble(plain.data(), plain.size(), key);
  EXPECT_NE(plain, Bytes(frame.begin() + 12, frame.begin() + 140)) << "the key changes the bytes";
  EXPECT_EQ(Bytes(plain.begin(), plain.begin() + 4), (Bytes{4, 3, 2, 1}));  // the value, offsets 12-15
  const uint16_t word = uint16_t(plain[4] | plain[5] << 8);
  EXPECT_EQ(word, 8u % k47v5::kRandomWordLimit);  // the ninth draw, in its range
  EXPECT_EQ(plain[6], 0);  // offsets 18-19
  EXPECT_EQ(plain[7], 0);
  EXPECT_EQ(plain[8], 0x77);  // offset 20: the function again
  EXPECT_EQ(plain[9], 9);     // offset 21: a random byte
  EXPECT_EQ(Bytes(plain.begin() + 10, plain.begin() + 30), data);  // the data from offset 22
  // Draw 10 belongs to plain[10], where the data starts. The 20 data bytes use up their draws too,
  // so the first byte after them shows draw 30.
  EXPECT_EQ(plain[30], 10 + 20);  // the area's random filling goes on after the data

  // Another key scrambles differently; the same source gives the same frame.
  k47v5::SetRandomSource([n = std::make_shared<uint32_t>(0)] { return (*n)++; });
  const Bytes again = FrameOf([&] { proto.SetK47_v5xx(data.data(), int(data.size()), key, 0x01020304, 0x77); });
  EXPECT_EQ(again, frame);
  // Counting from 0 again leaves the key as the one difference between the two frames.
  k47v5::SetRandomSource([n = std::make_shared<uint32_t>(0)] { return (*n)++; });
  const Bytes other = FrameOf([&] { proto.SetK47_v5xx(data.data(), int(data.size()), key + 1, 0x01020304, 0x77); });
  EXPECT_NE(Bytes(other.begin() + 12, other.begin() + 140), Bytes(frame.begin() + 12, frame.begin() + 140));

  const Bytes full(128, 0x5A), over(129, 0x5A);
  EXPECT_EQ(FrameOf([&] { proto.SetK47_v5xx(full.data(), 128, key, 0, 1); }).size(), 153u);
  // Data starts at offset 22 and the master address sits at 150, which leaves room for exactly 128
  // bytes.
  EXPECT_TRUE(NothingSent([&] { proto.SetK47_v5xx(over.data(), 129, key, 0, 1); }));
}

TEST(K47v5Scrambler, InverseRestoresEveryByteForManyKeys) {
  Bytes original(128);
  // 37 is odd, so the 128 values all differ modulo 256 and a byte restored to the wrong place
  // shows up.
  for (size_t i = 0; i < original.size(); ++i) original[i] = uint8_t(i * 37 + 11);
  // Key 0 is included: it too must change the data, not pass it through.
  for (uint32_t key : {0u, 1u, 0x9E3779B9u, 0xFFFFFFFFu, 123456789u}) {
    Bytes b = original;
    k47v5::Scramble(b.data(), b.size(), key);
    EXPECT_NE(b, original) << key;
    k47v5::Unscramble(b.data(), b.size(), key);
    EXPECT_EQ(b, original) << key;
  }
}

}  // namespace
