// The device link: gathering of units and packets, transmission, IrDA
// wake-up and receive test, modem lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "link/serial/VQRS232_Modem.h"
#include "link/LinkTestSupport.h"
#include "sim/ModemLines.h"
#include "sim/Pty.h"

namespace {

using linktest::Bytes;
using linktest::FakeLink;

struct PacketLink : ::testing::Test {
  FakeLink link;
  std::vector<Bytes> packets;
  void Packets(int length) {
    link.SetLengthPacket(length);
    link.OnReceivePacket = [this](uint8_t* d) { packets.emplace_back(d, d + link.GetLengthPacket()); };
    link.SetReceiveType(rtPacket);
  }
};

TEST_F(PacketLink, LengthIsKeptWithinTheBuffer) {
  for (int bad : {0, -5}) {
    link.SetLengthPacket(bad);
    link.SetReceiveType(rtPacket);
    EXPECT_EQ(link.GetLengthPacket(), 1) << bad;
  }
  link.SetLengthPacket(5000);
  EXPECT_EQ(link.GetLengthPacket(), 1000);
}

TEST_F(PacketLink, MergedAndSplitArrivalsGiveWholePackets) {
  Packets(6);
  Bytes three;
  for (int i = 0; i < 18; ++i) three.push_back(static_cast<uint8_t>(i));
  link.Arrive(three);
  ASSERT_EQ(packets.size(), 3u);
  EXPECT_EQ(packets[2], (Bytes{12, 13, 14, 15, 16, 17}));

  packets.clear();
  link.Arrive({1, 2, 3, 4});
  EXPECT_TRUE(packets.empty());
  link.Arrive({5, 6, 7});
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0], (Bytes{1, 2, 3, 4, 5, 6}));
  link.Arrive({8, 9, 10, 11, 12});
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(packets[1], (Bytes{7, 8, 9, 10, 11, 12}));
}

TEST_F(PacketLink, HandlerChangingTheLengthCutsTheRestOfTheBatch) {
  link.SetLengthPacket(6);
  link.OnReceivePacket = [this](uint8_t* d) {
    packets.emplace_back(d, d + link.GetLengthPacket());
    link.SetLengthPacket(2);
  };
  link.SetReceiveType(rtPacket);
  link.Arrive({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  ASSERT_EQ(packets.size(), 3u);
  EXPECT_EQ(packets[0].size(), 6u);
  EXPECT_EQ(packets[1], (Bytes{7, 8}));
  EXPECT_EQ(packets[2], (Bytes{9, 10}));
  link.Arrive({12});
  ASSERT_EQ(packets.size(), 4u);
  EXPECT_EQ(packets[3], (Bytes{11, 12}));
}

TEST_F(PacketLink, ModeChangedMidBatchTakesEffectWithTheNextEvent) {
  std::vector<char> chars;
  link.OnReceiveChar = [&](char c) { chars.push_back(c); };
  link.SetLengthPacket(2);
  link.OnReceivePacket = [this](uint8_t* d) {
    packets.emplace_back(d, d + 2);
    link.SetReceiveType(rtChar);
  };
  link.SetReceiveType(rtPacket);
  link.Arrive({1, 2, 3, 4, 5});
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(packets[1], (Bytes{3, 4}));
  EXPECT_TRUE(chars.empty());
  link.Arrive({6});
  EXPECT_EQ(chars, (std::vector<char>{5, 6}));
}

TEST_F(PacketLink, LengthLoweredBelowHeldBytesNeverReadsNegative) {
  Packets(10);
  link.Arrive({1, 2, 3, 4, 5, 6, 7});
  link.SetLengthPacket(3);  // as a request start does while bytes are held
  link.Arrive({8});
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(packets[0], (Bytes{1, 2, 3}));
  EXPECT_EQ(packets[1], (Bytes{4, 5, 6}));
  link.Arrive({9, 10});
  ASSERT_EQ(packets.size(), 3u);
  EXPECT_EQ(packets[2], (Bytes{7, 8, 9}));
  EXPECT_TRUE(link.input.empty());
}

TEST_F(PacketLink, TransmitStartsANewGathering) {
  Packets(4);
  link.Arrive({1, 2});
  link.Transmit_Byte(0x55);
  link.Arrive({3, 4, 5, 6});
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0], (Bytes{3, 4, 5, 6}));
}

// A step handler installs the next step's handler while it runs; what it
// captured must live until it returns.
TEST_F(PacketLink, HandlerReplacingItselfStaysAliveUntilItReturns) {
  struct Tracker {
    bool* destroyed;
    ~Tracker() { *destroyed = true; }
  };
  bool destroyed = false;
  bool aliveAfterReplace = false;
  std::shared_ptr<Tracker> tracker(new Tracker{&destroyed});
  link.SetLengthPacket(2);
  link.OnReceivePacket = [this, tracker, &destroyed, &aliveAfterReplace](uint8_t*) {
    link.OnReceivePacket = [](uint8_t*) {};
    aliveAfterReplace = !destroyed;
  };
  tracker.reset();
  link.SetReceiveType(rtPacket);
  link.Arrive({1, 2});
  EXPECT_TRUE(aliveAfterReplace);
  EXPECT_TRUE(destroyed);  // released once the call is over
}

TEST(LinkUnits, ValuesAreLittleEndian) {
  FakeLink link;
  int16_t s = 0;
  int32_t l = 0;
  float f = 0;
  std::vector<char> chars;
  link.OnReceiveShort = [&](int16_t v) { s = v; };
  link.OnReceiveLong = [&](int32_t v) { l = v; };
  link.OnReceiveFloat = [&](float v) { f = v; };
  link.OnReceiveChar = [&](char c) { chars.push_back(c); };
  link.SetReceiveType(rtShort);
  link.Arrive({0x78});
  link.Arrive({0x56});
  EXPECT_EQ(s, 0x5678);
  link.SetReceiveType(rtLong);
  link.Arrive({0x78, 0x56, 0x34, 0x12});
  EXPECT_EQ(l, 0x12345678);
  link.SetReceiveType(rtFloat);
  Bytes fb(4);
  const float pi = 3.25f;
  std::memcpy(fb.data(), &pi, 4);
  link.Arrive(fb);
  EXPECT_EQ(f, pi);
  link.SetReceiveType(rtChar);
  link.Arrive({'a', 'b'});
  EXPECT_EQ(chars, (std::vector<char>{'a', 'b'}));
}

TEST(LinkAll, WithoutHandlerBytesWaitThenComeInSlices) {
  FakeLink link;
  link.SetReceiveType(rtAll);
  link.Arrive(Bytes(600, 1));
  EXPECT_EQ(link.input.size(), 600u);  // nothing read
  std::vector<int> sizes;
  bool zeroBehind = true;
  link.OnAllReceive = [&](uint8_t* buf, int32_t size) {
    sizes.push_back(size);
    zeroBehind = zeroBehind && buf[size] == 0;
  };
  // The next event reports everything queued.
  link.input.insert(link.input.end(), 1000, 2);
  link.GetPort()->OnData(nullptr, 1600);
  EXPECT_EQ(sizes, (std::vector<int>{999, 601}));
  EXPECT_TRUE(zeroBehind);
}

TEST(LinkClear, ClearBufDropsAtMost400BytesAndTheGathering) {
  FakeLink link;
  std::vector<Bytes> packets;
  link.SetLengthPacket(4);
  link.OnReceivePacket = [&](uint8_t* d) { packets.emplace_back(d, d + 4); };
  link.SetReceiveType(rtPacket);
  link.Arrive({1, 2});
  link.input.insert(link.input.end(), 1000, 9);
  link.ClearBuf();
  EXPECT_EQ(link.input.size(), 600u);
  link.input.clear();
  link.Arrive({5, 6, 7, 8});
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0], (Bytes{5, 6, 7, 8}));
}

TEST(LinkLines, LinesOfAClosedPortStayOff) {
  FakeLink link;
  link.SetDTR(true);
  link.SetRTS(true);
  EXPECT_FALSE(link.GetDTR());
  EXPECT_FALSE(link.GetRTS());
  link.SetCommNet("/nonexistent/tty");
  link.SetOpen(true);  // fails: no error reaches us
  EXPECT_FALSE(link.GetOpen());
}

TEST(LinkModem, CommandLineIsGatedByTransmitEnabled) {
  FakeLink link;
  int gateEvents = 0;
  link.OnTransmitEnabled = [&](void* sender) {
    EXPECT_EQ(sender, &link);
    ++gateEvents;
  };
  link.TransmitEnabled = false;
  link.ModemCommand("ATZ");
  EXPECT_TRUE(link.sent.empty());
  EXPECT_EQ(gateEvents, 1);
  EXPECT_EQ(link.GetReceiveType(), rtAll);
  link.SetTransmitEnabled(true);
  link.SetTransmitEnabled(true);
  EXPECT_EQ(gateEvents, 3);  // fires whatever the gate was
  link.ModemCommand("ATZ");
  ASSERT_EQ(link.sent.size(), 1u);
  EXPECT_EQ(link.sent[0].bytes, (Bytes{'A', 'T', 'Z', 0x0D}));
}

TEST(LinkIrda, WakeUpRunsBeforeTheFirstSendWithItsPauses) {
  linktest::ScaledTime scale(0.2);
  FakeLink link;
  link.SetIrda(true);
  uint8_t block[3] = {0xA1, 0xA2, 0xA3};
  const uint32_t start = platform::GetTickCount();
  link.Transmit_Packed(block, 3);
  block[0] = 0;  // the link keeps its own copy
  EXPECT_TRUE(link.sent.empty());
  ASSERT_TRUE(linktest::WaitUntil([&] { return link.sent.size() == 2; }));
  EXPECT_EQ(link.sent[0].bytes, Bytes{0x10});
  EXPECT_EQ(link.sent[1].bytes, (Bytes{0xA1, 0xA2, 0xA3}));
  // Nominal pauses: 10+10+100+1+100+10 before the wake byte, 10+10+1+1 after it.
  EXPECT_GE(static_cast<int>(link.sent[0].tick - start), static_cast<int>(241 * 0.2 * 0.8));
  EXPECT_GE(static_cast<int>(link.sent[1].tick - link.sent[0].tick), static_cast<int>(22 * 0.2 * 0.8));
  EXPECT_TRUE(link.GetIrdaReady());
  EXPECT_EQ(link.GetBaudRate(), br115200);
  // Woken: the next send goes at once.
  link.Transmit_Byte(0x42);
  ASSERT_EQ(link.sent.size(), 3u);
  EXPECT_EQ(link.sent[2].bytes, Bytes{0x42});
  // IrDA set again: asleep again.
  link.SetIrda(true);
  EXPECT_FALSE(link.GetIrdaReady());
}

// An IrDA link gathering 2-byte packets, and the packets it delivered.
// The longest pause between two steps of the wake-up or the receive test:
// past it, a step that was still armed has run.
constexpr int kLongestIrdaPause = 100;

struct IrdaPacketLink {
  FakeLink link;
  std::vector<Bytes> packets;
  IrdaPacketLink() {
    link.SetIrda(true);
    link.SetLengthPacket(2);
    link.OnReceivePacket = [this](uint8_t* d) { packets.emplace_back(d, d + 2); };
    link.SetReceiveType(rtPacket);
  }
  // Starts the receive test and waits until it listens for its probe.
  bool TestAwaitsItsProbe() {
    link.IrDA_TestReceiving();
    return linktest::WaitUntil([&] { return link.GetIrdaStep() == 10; });
  }
};

// What the link does to the device, in order: line toggles, speeds, bytes.
class WakeUpRecorder : public sim::ScriptedLinesBackend {
 public:
  explicit WakeUpRecorder(std::shared_ptr<std::vector<std::string>> log)
      : sim::ScriptedLinesBackend(std::make_shared<sim::ModemLines>()), log_(std::move(log)) {}
  TLineResult Escape(TCommEscape fn) override {
    switch (fn) {
      case ceSetRts: log_->push_back("RTS on"); break;
      case ceClrRts: log_->push_back("RTS off"); break;
      case ceSetDtr: log_->push_back("DTR on"); break;
      case ceClrDtr: log_->push_back("DTR off"); break;
      default: break;
    }
    return sim::ScriptedLinesBackend::Escape(fn);
  }
  bool SetState(const TCommDCB& dcb) override {
    log_->push_back("speed " + std::to_string(dcb.BaudRate));
    return sim::ScriptedLinesBackend::SetState(dcb);
  }
  ssize_t Write(const void* buf, size_t count) override {
    char text[8];
    for (size_t i = 0; i < count; ++i) {
      std::snprintf(text, sizeof text, "send %02X", static_cast<const uint8_t*>(buf)[i]);
      log_->push_back(text);
    }
    return sim::ScriptedLinesBackend::Write(buf, count);
  }

 private:
  std::shared_ptr<std::vector<std::string>> log_;
};

// The adapter's wake-up, step by step on a real port: the lines as the
// adapter needs them, the wake byte at 9600 baud, the data at 115200. A
// change of speed reprograms the line, which (no flow control) also lowers
// DTR and RTS, as it does on every serial port.
TEST(LinkIrda, WakeUpDrivesTheLinesAndSpeedsStepByStep) {
  linktest::ScaledTime scale(0.2);
  sim::Pty pty;
  auto log = std::make_shared<std::vector<std::string>>();
  TNewDevCom link(nullptr);
  link.GetPort()->SetBackend(std::make_unique<WakeUpRecorder>(log));
  link.SetCommNet(pty.SlavePath());
  link.SetBaudRate(br115200);
  link.SetIrda(true);
  link.SetOpen(true);
  ASSERT_TRUE(link.GetOpen());
  log->clear();
  link.Transmit_Byte(0x42);
  ASSERT_TRUE(linktest::WaitUntil([&] { return !log->empty() && log->back() == "send 42"; }));
  const std::vector<std::string> expected = {
      "speed 9600", "DTR off", "RTS off",    // step 0
      "RTS off", "DTR off",                  // 1
      "RTS on",                              // 2
      "RTS on",                              // 3
      "DTR on",                              // 4
      "DTR off", "RTS on",                   // 5
      "send 10",                             // 6: the wake byte, at 9600
      "RTS off", "DTR on",                   // 7
      "speed 115200", "DTR off", "RTS off",  // 8
      "DTR on",                              //
      "send 42"};                            // 9: the data that waited
  EXPECT_EQ(*log, expected);
  EXPECT_EQ(pty.ReadMasterCount(2, 1000), std::string("\x10\x42"));
  link.SetOpen(false);
}

// A send made while the receive test listens for its probe waits for the
// test to end, and then goes.
TEST(LinkIrda, SendDuringTheReceiveTestsLastStepGoesWhenTheTestEnds) {
  linktest::ScaledTime scale(0.2);
  IrdaPacketLink irda;
  FakeLink& link = irda.link;
  ASSERT_TRUE(irda.TestAwaitsItsProbe());
  ASSERT_EQ(link.sent.size(), 2u);  // the wake byte and the probe
  link.Transmit_Byte(0x42);
  ASSERT_TRUE(linktest::WaitUntil([&] { return link.sent.size() == 3; }));
  EXPECT_EQ(link.sent[2].bytes, Bytes{0x42});
  EXPECT_TRUE(link.ReceiveTestDone);
  EXPECT_TRUE(link.GetIrdaReady());
  EXPECT_EQ(link.GetIrdaStep(), 0u);
  // A step or a send still armed would have run by now.
  ASSERT_TRUE(testsupport::WaitPastTimer(kLongestIrdaPause));
  EXPECT_EQ(link.sent.size(), 3u);  // once
  EXPECT_EQ(link.GetIrdaStep(), 0u);
  // The receive handler is back.
  link.Arrive({0x11, 0x22});
  ASSERT_EQ(irda.packets.size(), 1u);
  EXPECT_EQ(irda.packets[0], (Bytes{0x11, 0x22}));
}

TEST(LinkIrda, CloseCuttingTheWakeUpShortStartsItAgainFromTheTop) {
  linktest::ScaledTime scale(0.2);
  FakeLink link;
  link.SetIrda(true);
  link.Transmit_Byte(0x01);
  ASSERT_TRUE(linktest::WaitUntil([&] { return link.GetIrdaStep() >= 4; }));
  link.SetOpen(false);
  EXPECT_EQ(link.GetIrdaStep(), 0u);
  // A step still armed would have run by now: the step count would move on.
  ASSERT_TRUE(testsupport::WaitPastTimer(kLongestIrdaPause));
  EXPECT_TRUE(link.sent.empty());
  EXPECT_EQ(link.GetIrdaStep(), 0u);
  // The next send runs the whole wake-up: every pause before the wake byte.
  const uint32_t start = platform::GetTickCount();
  link.Transmit_Byte(0x02);
  ASSERT_TRUE(linktest::WaitUntil([&] { return link.sent.size() == 2; }));
  EXPECT_EQ(link.sent[0].bytes, Bytes{0x10});
  EXPECT_EQ(link.sent[1].bytes, Bytes{0x02});
  EXPECT_GE(static_cast<int>(link.sent[0].tick - start), static_cast<int>(241 * 0.2 * 0.8));
}

TEST(LinkIrda, CloseDuringTheReceiveTestGivesTheReceiveHandlerBack) {
  linktest::ScaledTime scale(0.05);
  IrdaPacketLink irda;
  FakeLink& link = irda.link;
  ASSERT_TRUE(irda.TestAwaitsItsProbe());
  link.SetOpen(false);
  link.input = {0x11, 0x22};
  link.GetPort()->OnData(nullptr, 2);
  ASSERT_EQ(irda.packets.size(), 1u);
  EXPECT_EQ(irda.packets[0], (Bytes{0x11, 0x22}));
}

TEST(LinkIrda, ReceiveTestSendsTheProbeAndNotesAnAnswer) {
  // Unscaled: the probe's handler stays 10 ms, not half a millisecond that a
  // preempted test thread could miss.
  linktest::ScaledTime scale(1.0);
  FakeLink link;
  link.IrDA_TestReceiving();  // not an IrDA link: nothing
  // The test's first step would have run by now and counted itself.
  ASSERT_TRUE(testsupport::WaitPastTimer(kLongestIrdaPause));
  EXPECT_TRUE(link.sent.empty());
  EXPECT_EQ(link.GetIrdaStep(), 0u);
  link.SetIrda(true);
  link.SetReceiveType(rtPacket);
  link.IrDA_TestReceiving();
  // Back right after the pass that sent the probe, before its window can end.
  ASSERT_TRUE(linktest::StepUntil([&] { return link.sent.size() == 2; }));
  EXPECT_EQ(link.sent[1].bytes, Bytes{0x5A});
  // The adapter answers while the probe's handler is in place.
  link.GetPort()->OnData(nullptr, 1);
  ASSERT_TRUE(linktest::WaitUntil([&] { return link.ReceiveTestDone; }));
  EXPECT_TRUE(link.TestCharReceived);
  EXPECT_TRUE(link.GetIrdaReady());
  // A second run probes again; the test stays done.
  link.IrDA_TestReceiving();
  ASSERT_TRUE(linktest::WaitUntil([&] { return link.sent.size() == 4; }));
  EXPECT_FALSE(link.TestCharReceived);
  EXPECT_TRUE(link.ReceiveTestDone);
}

}  // namespace
