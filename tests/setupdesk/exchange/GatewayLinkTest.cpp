// The gateway link against the simulated gateway on a loopback port: the
// handshake, the echo drop across read events, the status reply, hostile
// input from the network, and a corrector's blocks read and written through
// the gateway.
#include <gtest/gtest.h>

#include <cstring>

#include "link/LinkTestSupport.h"
#include "link/k47/K47v4BlockRead.h"
#include "link/protocol/ZerEdeQZ_K47.h"
#include "setupdesk/exchange/ConfiguratorProtocol.h"
#include "setupdesk/exchange/CorrectorImages.h"
#include "setupdesk/exchange/NewTCPCom.h"
#include "sim/GatewayFront.h"
#include "sim/K47v4Models.h"
#include "support/Packed.h"

namespace {

using sim::Bytes;

std::shared_ptr<sim::K47v4CorrectorModel> Corrector() {
  auto model = std::make_shared<sim::K47v4CorrectorModel>(sim::MakePlausibleArchive(800000000, 2, 1), 201);
  model->ConfiguratorPassword = 12345;
  return model;
}

struct Gateway : ::testing::Test {
  std::shared_ptr<sim::K47v4CorrectorModel> model = Corrector();
  sim::GatewayFront gateway{model};
  TNewTCPCom link;
  TZerEdeQZ_K47 proto;
  std::vector<Bytes> answers;

  Gateway() {
    setupdesk::ApplyProtocolSettings(proto, link);
    // The gateway removes the echo; the protocol expects the answer at once.
    proto.Receiving_back = false;
    proto.OnReceiveExecuted = [this](int16_t n, char* b) { answers.emplace_back(b, b + n); };
    link.SetServerName("127.0.0.1");
    link.SetServerPort(gateway.Port());
  }
  ~Gateway() override { proto.BreakTransmit(); }

  bool Connect(uint32_t device = 1) {
    const size_t before = gateway.ConnectRequests().size();
    link.SetServerConnect(true);
    if (!testsupport::WaitUntil([&] { return link.GetServerConnect(); })) return false;
    link.SetDevAddrName(int(device));
    link.SetDevTCPConnect(1);
    return testsupport::WaitUntil([&] { return gateway.ConnectRequests().size() > before; });
  }
  bool ConnectedDevice() { return Connect() && testsupport::WaitUntil([&] { return link.GetStatusDevTCPConnect() == 1; }); }
  bool Answered(size_t count) {
    return testsupport::WaitUntil([&] { return answers.size() >= count; });
  }
  // Waits until the link has taken every byte the gateway wrote: whatever
  // they do to the status and the answers has been done.
  bool TookAllSent() {
    return testsupport::WaitUntil([&] { return link.BytesTaken() == gateway.BytesSent(); });
  }
};

TEST_F(Gateway, ConnectRequestNamesTheDeviceInEightHexDigits) {
  ASSERT_TRUE(gateway.Listening());
  EXPECT_FALSE(link.GetServerConnect());
  ASSERT_TRUE(Connect(0xABCDEF01));
  EXPECT_EQ(gateway.ConnectRequests(), std::vector<uint32_t>{0xABCDEF01});
  const Bytes received = gateway.Received();
  EXPECT_EQ(std::string(received.begin(), received.end()), "   !ABCDEF01");
  EXPECT_EQ(TNewTCPCom::ConnectRequest(1), "   !00000001");
  ASSERT_TRUE(testsupport::WaitUntil([&] { return link.GetStatusDevTCPConnect() == 1; }));
}

TEST_F(Gateway, StatusFollowsTheReplyCharacter) {
  struct Case {
    char reply;
    int status;
  };
  for (const Case c : {Case{'"', 1}, Case{'#', 2}, Case{'$', 3}, Case{'x', 0}, Case{0, 0}}) {
    gateway.SetStatusReply(c.reply);
    const size_t replies = gateway.StatusReplies();
    ASSERT_TRUE(Connect()) << int(c.reply);
    // The reply is in the link's socket before the loop runs on, however
    // late the gateway's thread wrote it (none comes for 0).
    if (c.reply != 0) {
      ASSERT_TRUE(testsupport::WaitUntil([&] { return gateway.StatusReplies() > replies; })) << int(c.reply);
    }
    ASSERT_TRUE(TookAllSent()) << int(c.reply);
    EXPECT_EQ(link.GetStatusDevTCPConnect(), c.status) << int(c.reply);
  }
  // A short event cannot be a status reply, even when it begins like one.
  EXPECT_EQ(TNewTCPCom::StatusOfReply(reinterpret_cast<const uint8_t*>("   "), 3), 0);
}

TEST_F(Gateway, StatusReplyWithDataInOneEventAndASecondReplyIgnored) {
  gateway.SetStatusTrailer({0x11, 0x22, 0x33});
  ASSERT_TRUE(ConnectedDevice());
  gateway.SendRaw({' ', ' ', ' ', '#'});
  ASSERT_TRUE(TookAllSent());
  EXPECT_EQ(link.GetStatusDevTCPConnect(), 1);
  // The link status resets with a new connection.
  link.SetServerConnect(false);
  EXPECT_EQ(link.GetStatusDevTCPConnect(), 0);
  EXPECT_FALSE(link.GetServerConnect());
}

TEST_F(Gateway, EchoIsDroppedHoweverTheAnswerIsCut) {
  ASSERT_TRUE(ConnectedDevice());
  const uint8_t hour = 9;
  struct Cut {
    const char* name;
    std::vector<int> sizes;
  };
  // One write of echo and acknowledgement; the echo in 10 and 4 bytes, the
  // answer third; every byte apart.
  for (const Cut& cut : {Cut{"one write", {}}, Cut{"10, 4, answer", {10, 4}},
                         Cut{"byte by byte", std::vector<int>(14, 1)}}) {
    gateway.SetSegments(cut.sizes, 20);
    answers.clear();
    proto.SetVarNumber(&hour, 1, 12345, 25, 0, 0);
    ASSERT_TRUE(Answered(1)) << cut.name;
    ASSERT_TRUE(TookAllSent()) << cut.name;
    ASSERT_EQ(answers.size(), 1u) << cut.name;
    EXPECT_EQ(answers[0], Bytes{0xFF}) << cut.name;
  }
  ASSERT_EQ(model->Commands.size(), 3u);
  const auto& c = model->Commands[0];
  EXPECT_EQ(c.code, 0x95);
  EXPECT_EQ(c.variable, 25);
  EXPECT_EQ(c.password, 12345u);
  EXPECT_EQ(c.value, Bytes{9});
  // The wire: the frame went through the gateway unchanged.
  const auto frames = gateway.Slave().Frames(sim::LogEntry::kFromMaster);
  EXPECT_EQ(frames.back(), (Bytes{0xC9, 0x09, 0x95, 0x00, 0x00, 0x19, 0x39, 0x30, 0x00, 0x00, 0x09, 0xF0, 0xE2, 0x02}));
}

TEST_F(Gateway, WrongPasswordIsRefusedAndFramedAnswersArriveWhole) {
  ASSERT_TRUE(ConnectedDevice());
  const uint32_t clock = 0x11223344;
  proto.SetDataK47Bus(&clock, 4, 999, 51, 0, 1);
  ASSERT_TRUE(Answered(1));
  EXPECT_EQ(answers[0], (Bytes{51, 0x00}));
  proto.SetDataK47Bus(&clock, 4, 12345, 51, 0, 1);
  ASSERT_TRUE(Answered(2));
  EXPECT_EQ(answers[1], (Bytes{51, 0xFF}));
  Bytes stored;  // under the model's lock: its line thread stored it
  model->Change([&] { stored = model->Variables[std::make_pair(0, 51)]; });
  EXPECT_EQ(stored, (Bytes{0x44, 0x33, 0x22, 0x11}));
}

TEST_F(Gateway, FloodsBurstsAndFragmentsNeverStallTheLink) {
  gateway.SetStatusReply(0);
  ASSERT_TRUE(Connect());
  // Two bytes that look like the start of a status reply: no status.
  gateway.SendRaw({' ', ' '});
  ASSERT_TRUE(TookAllSent());
  EXPECT_EQ(link.GetStatusDevTCPConnect(), 0);
  // A burst larger than one read piece.
  gateway.SendRaw(Bytes(1200, 0x5A));
  ASSERT_TRUE(TookAllSent());
  // 1,500 bytes after the echo, before the next transmit.
  gateway.Slave().InjectFault(sim::Fault::Extra(Bytes(1500, 0x00)));
  proto.Repetition = false;
  proto.ReadRAM(4608, 4);
  ASSERT_TRUE(Answered(1));
  ASSERT_TRUE(TookAllSent());
  // The link still works: the next request is answered.
  answers.clear();
  proto.ReadRAM(4608, 4);
  ASSERT_TRUE(Answered(1));
  EXPECT_EQ(answers[0], Bytes(model->Ram.begin() + 4608, model->Ram.begin() + 4612));
}

TEST_F(Gateway, ModemCommandsNeverGoThroughTheGateway) {
  ASSERT_TRUE(ConnectedDevice());
  const size_t before = gateway.Received().size();
  try {
    link.ModemCommand("ATZ");  // the serial port is closed: refused there
  } catch (...) {
  }
  // A frame sent after it reaches the gateway behind anything sent before:
  // the gateway has received the frame and nothing else.
  proto.ReadRAM(4608, 4);
  ASSERT_TRUE(Answered(1));
  const Bytes received = gateway.Received();
  ASSERT_GE(received.size(), before);
  EXPECT_EQ(Bytes(received.begin() + long(before), received.end()),
            gateway.Slave().Frames(sim::LogEntry::kFromMaster).back());
}

// Reads a block with the configurator's plan through the gateway.
bool ReadBlock(TZerEdeQZ_K47& proto, k47v4::PiecePlan plan, void* block, size_t size) {
  bool done = false;
  k47v4::TK47v4BlockRead reader({[&](uint16_t a, uint8_t n) { proto.ReadRAM(a, n); },
                                 [&](uint32_t a, uint8_t n) { proto.ReadFlashLarge(a, n); }, nullptr, nullptr});
  proto.OnReceiveExecuted = [&](int16_t n, char* b) { reader.Answer(n, reinterpret_cast<uint8_t*>(b)); };
  reader.Start(std::move(plan), static_cast<uint8_t*>(block), size, [&] { done = true; });
  return testsupport::WaitUntil([&] { return done; }, 5000);
}

TEST_F(Gateway, SettingsReadKeepsItsBlockAndAnAcceptedWriteShowsOnReRead) {
  gateway.SetSegments({7, 30}, 5);  // answers arrive cut
  ASSERT_TRUE(ConnectedDevice());
  setupdesk::CorrectorImages images;
  std::memset(&images.CurrentRam, 0xEE, sizeof images.CurrentRam);
  ASSERT_TRUE(ReadBlock(proto, setupdesk::SetupRamPlan(), &images.SetupRam, sizeof images.SetupRam));
  EXPECT_EQ(0, std::memcmp(&images.SetupRam, &model->Ram[4608], 256));
  for (size_t i = 0; i < sizeof images.CurrentRam; ++i)
    ASSERT_EQ(reinterpret_cast<const uint8_t*>(&images.CurrentRam)[i], 0xEE) << "byte " << i;
  ASSERT_TRUE(ReadBlock(proto, setupdesk::CurrentRamPlan(), &images.CurrentRam, sizeof images.CurrentRam));
  EXPECT_EQ(0, std::memcmp(&images.CurrentRam, &model->Ram[584], 578));
  // The reads went out in the configurator's chunks: 5 x 64 + 16, then 9 x 64 + 2.
  std::vector<int> counts;
  for (const auto& f : gateway.Slave().Frames(sim::LogEntry::kFromMaster))
    if (f[2] == 0x10) counts.push_back(f[5]);
  EXPECT_EQ(counts, (std::vector<int>{64, 64, 64, 64, 64, 16, 64, 64, 64, 64, 64, 64, 64, 64, 64, 2}));

  // A pulse factor written and accepted: the corrector and the image agree.
  const float factor = 250.0f;
  bool accepted = false;
  proto.OnReceiveExecuted = [&](int16_t n, char* b) { accepted = n == 1 && uint8_t(b[0]) == 0xFF; };
  proto.SetVarNumber(&factor, 4, 12345, 15, 0, 1);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return accepted; }));
  images.StoreAcceptedWrite(1, 15, &factor, 4);
  setupdesk::CorrectorImages reread;
  ASSERT_TRUE(ReadBlock(proto, setupdesk::SetupRamPlan(), &reread.SetupRam, sizeof reread.SetupRam));
  EXPECT_EQ(0, std::memcmp(&reread.SetupRam, &images.SetupRam, sizeof images.SetupRam));
  EXPECT_EQ(testsupport::Copy(reread.SetupRam.Setup[1].PulsesPerM3), 250.0f);
  EXPECT_EQ(testsupport::Copy(reread.SetupRam.Setup[1].M3PerPulse1000), 4u);
}

}  // namespace
