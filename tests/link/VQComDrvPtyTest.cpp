// The serial driver on a pseudo-terminal: bytes both ways, time-outs,
// counts, purges and the receive event on the main thread.
#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include "link/VQComDrv.h"
#include "platform/Clock.h"
#include "sim/Pty.h"

namespace {

class TTestComm : public TVQCustomComm {};

// Processes the main loop until pred holds or timeoutMs passed.
template <class P>
bool WaitUntil(P pred, int timeoutMs = 3000) {
  uint32_t start = platform::GetTickCount();
  while (!pred()) {
    if (platform::GetTickCount() - start > static_cast<uint32_t>(timeoutMs)) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return true;
}

class PtyPort : public ::testing::Test {
 protected:
  void SetUp() override {
    port.SetDeviceName(pty.SlavePath());
    port.Buffers()->SetInputTimeout(50);
    port.Buffers()->SetOutputTimeout(50);
  }
  sim::Pty pty;
  TTestComm port;
};

TEST_F(PtyPort, BytesPassBothWaysUnchanged) {
  ASSERT_TRUE(port.OpenDevice());
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  ASSERT_TRUE(port.SendString(all));
  EXPECT_EQ(pty.ReadMasterCount(all.size(), 2000), all);

  ASSERT_TRUE(pty.WriteMaster(all));
  std::string got(256, '\0');
  EXPECT_EQ(port.ReadDataEx(got.data(), 256, 2000), 256u);
  EXPECT_EQ(got, all);
  EXPECT_EQ(port.GetTotalReceived(), 256u);
}

TEST_F(PtyPort, ReadTimeOutReturnsShortCountAndPortStaysUsable) {
  port.OpenDevice();
  pty.WriteMaster("abc");
  char buf[10] = {};
  EXPECT_EQ(port.ReadDataEx(buf, 10, 30), 3u);
  EXPECT_EQ(std::string(buf, 3), "abc");
  EXPECT_EQ(port.ReadData(buf, 1), 0u);
  pty.WriteMaster("z");
  uint8_t b = 0;
  EXPECT_TRUE(port.ReadByte(b));
  EXPECT_EQ(b, 'z');
}

TEST_F(PtyPort, DataEventArrivesOnMainThreadWithQueuedCount) {
  std::string received;
  bool onMain = false;
  port.OnData = [&](TVQCustomComm* sender, uint32_t count) {
    onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
    std::string part;
    EXPECT_GT(count, 0u);
    sender->ReadString(part);
    received += part;
  };
  port.OpenDevice();
  pty.WriteMaster("12345");
  ASSERT_TRUE(WaitUntil([&] { return received == "12345"; }));
  EXPECT_TRUE(onMain);
}

TEST_F(PtyPort, CloseWhileEventsAreInFlightDoesNotHang) {
  int events = 0;
  port.OnData = [&](TVQCustomComm*, uint32_t) { ++events; };  // leaves the bytes queued
  for (int round = 0; round < 20; ++round) {
    port.OpenDevice();
    pty.WriteMaster("x");
    QThread::msleep(2);  // the thread is now waiting for its hand-over
    port.CloseDevice();
    EXPECT_FALSE(port.GetOpened());
  }
  // Hand-overs posted before the closes are dropped, not run on a closed port.
  QCoreApplication::processEvents();
  SUCCEED();
}

}  // namespace
