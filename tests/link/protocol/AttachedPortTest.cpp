// The link riding on a port someone else owns and opened: frames go through
// the given port, the link never closes or frees it, and after detaching
// nothing the link does reaches the line.
#include <gtest/gtest.h>

#include <optional>

#include "link/LinkTestSupport.h"
#include "link/protocol/ZerEdeQZ.h"
#include "link/serial/VQRS232_Modem.h"
#include "sim/PtyDevice.h"

namespace {

struct AttachedPort : ::testing::Test {
  linktest::ScaledTime scale{0.05};
  sim::PtyDevice device{sim::MakeModel(0x0B01, 7)};
  TVQRS232_Modem port;  // the owner's port
  std::optional<TNewDevCom> link;
  TZerEdeQZ proto;
  std::optional<SIDDevice> id;

  AttachedPort() {
    port.SetDeviceName(device.Path());
    port.OpenDevice();
    link.emplace();
    proto.SetDeviceComm(&*link);
    proto.WorkType = wtNet9600;
    proto.SetTimeOut(40000);
    proto.SetTimePackage(1);
    proto.OnReceivedIDDevice = [this](SIDDevice* d) { id = *d; };
  }
  ~AttachedPort() override { port.CloseDevice(); }
};

TEST_F(AttachedPort, FramesGoThroughTheGivenPortAndItOutlivesTheLink) {
  bool ownerConnect = false;
  port.OnConnect = [&](TVQCustomComm*) { ownerConnect = true; };
  link->AttachPort(&port);
  EXPECT_TRUE(link->PortAttached());
  EXPECT_EQ(link->GetPort(), &port);
  EXPECT_TRUE(link->GetOpen());
  proto.Initialization();  // on an open port: changes nothing, as a library finds it
  proto.GetDeviceID();
  ASSERT_TRUE(linktest::WaitUntil([&] { return id.has_value(); }, 15000));
  EXPECT_EQ(id->TypeDevice, 0x0B01);
  // A modem line through the link leaves the owner's modem events alone.
  link->ModemCommand("AT");
  ASSERT_TRUE(port.OnConnect);
  port.OnConnect(&port);
  EXPECT_TRUE(ownerConnect);

  link.reset();  // frees its own port only
  EXPECT_TRUE(port.GetOpened());
  EXPECT_FALSE(port.OnData);  // the link's receive hook went with it
  device.Slave().ClearLog();
  const uint8_t probe[] = {0x55};
  EXPECT_EQ(port.SendData(probe, 1), 1u);
}

TEST_F(AttachedPort, AfterDetachingTheLinkSendsNothingAndRaisesNothing) {
  link->AttachPort(&port);
  proto.Initialization();  // on an open port: changes nothing, as a library finds it
  link->DetachPort();
  EXPECT_FALSE(link->PortAttached());
  EXPECT_TRUE(port.GetOpened());
  EXPECT_FALSE(link->GetOpen());
  device.Slave().ClearLog();
  EXPECT_NO_THROW(proto.GetDeviceID());
  EXPECT_NO_THROW(link->Transmit_Byte(0x33));
  // A request sent would be on the line once its send delay is over.
  ASSERT_TRUE(testsupport::WaitPastTimer(proto.GetTimePackage()));
  ASSERT_TRUE(device.Drain());  // anything sent has been taken in by now
  EXPECT_TRUE(device.Slave().Log().empty());
  EXPECT_FALSE(id.has_value());
}

TEST_F(AttachedPort, AttachingASecondPortLeavesTheFirstUnhooked) {
  sim::PtyDevice other{sim::MakeModel(0x0B01, 7)};
  TVQRS232_Modem second;
  second.SetDeviceName(other.Path());
  second.OpenDevice();
  link->AttachPort(&port);
  proto.Initialization();  // on an open port: changes nothing, as a library finds it
  proto.GetDeviceID();     // hooks the first port's data event
  ASSERT_TRUE(linktest::WaitUntil([&] { return id.has_value(); }, 15000));
  EXPECT_TRUE(port.OnData);
  id.reset();
  device.Slave().ClearLog();
  link->AttachPort(&second);
  EXPECT_FALSE(port.OnData);
  EXPECT_TRUE(second.OnData);
  proto.GetDeviceID();
  ASSERT_TRUE(linktest::WaitUntil([&] { return id.has_value(); }, 15000));
  EXPECT_TRUE(device.Slave().Frames(sim::LogEntry::kFromMaster).empty());
  link.reset();
  EXPECT_TRUE(second.GetOpened());
  second.CloseDevice();
}

}  // namespace
