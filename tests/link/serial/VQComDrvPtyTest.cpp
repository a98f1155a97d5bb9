// The serial driver on a pseudo-terminal: bytes both ways, time-outs,
// counts, purges and the receive event on the main thread.
#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <termios.h>
#include <thread>

#include "link/serial/CommEventThread.h"
#include "link/serial/TermiosBackend.h"
#include "link/serial/VQComDrv.h"
#include "link/serial/PortNames.h"
#include "platform/Clock.h"
#include "sim/ModemLines.h"
#include "sim/Pty.h"
#include "support/TempDir.h"
#include "link/LinkTestSupport.h"
#include "link/PortTestUtil.h"
#include "platform/Clock.h"

namespace {

using porttest::WaitUntil;

class TTestComm : public TVQCustomComm {};

// Runs fn and returns the driver error it raised (code -1 when none).
template <class F>
EVQDeviceError Raised(F fn) {
  try {
    fn();
  } catch (const EVQDeviceError& e) {
    return e;
  }
  return EVQDeviceError("", -1);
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
    // The close comes while the thread waits for its hand-over to be handled.
    ASSERT_TRUE(linktest::BlockUntil([&] { return TCommEventThread::HandOverWaiting(port); }, 30000)) << round;
    port.CloseDevice();
    EXPECT_FALSE(port.GetOpened());
    EXPECT_FALSE(TCommEventThread::HandOverWaiting(port));
  }
  // Hand-overs posted before the closes are dropped, not run on a closed port.
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(events, 0);
}

TEST_F(PtyPort, OpenErrorsCarryCodesAndTexts) {
  port.OpenDevice();
  auto twice = Raised([&] { port.OpenDevice(); });
  EXPECT_EQ(twice.ErrorCode, 2);
  EXPECT_STREQ(twice.what(), "Устройство уже открыто.");

  // The port is exclusive: a second component cannot have it.
  TTestComm other;
  other.SetDeviceName(pty.SlavePath());
  auto busy = Raised([&] { other.OpenDevice(); });
  EXPECT_EQ(busy.ErrorCode, 65535);
  EXPECT_EQ(std::string(busy.what()), "Не возможно открыть устройство " + pty.SlavePath());
  EXPECT_FALSE(other.GetOpened());

  port.CloseDevice();
  auto closed = Raised([&] { port.CloseDevice(); });
  EXPECT_EQ(closed.ErrorCode, 1);
  EXPECT_STREQ(closed.what(), "Устройство не открыто.");
  EXPECT_NO_THROW(other.OpenDevice());
}

TEST_F(PtyPort, SendOrReadFromInsideItsOwnHandlerIsRefused) {
  port.OpenDevice();
  EVQDeviceError fromSend("", -1), fromRead("", -1);
  port.OnSend = [&](TVQCustomComm* s) { fromSend = Raised([&] { s->SendByte(1); }); };
  port.OnRead = [&](TVQCustomComm* s) {
    uint8_t b;
    fromRead = Raised([&] { s->ReadByte(b); });
  };
  EXPECT_TRUE(port.SendByte('a'));
  EXPECT_EQ(fromSend.ErrorCode, 5);
  EXPECT_STREQ(fromSend.what(), "Устройство закрыто. Не возможно произвести запись.");
  pty.WriteMaster("b");
  uint8_t b = 0;
  EXPECT_TRUE(port.ReadByte(b));
  EXPECT_EQ(fromRead.ErrorCode, 5);
  EXPECT_STREQ(fromRead.what(), "Устройство закрыто. Не возможно произвести чтение.");
  // The guard is lifted again after the handlers.
  port.OnSend = nullptr;
  port.OnRead = nullptr;
  EXPECT_TRUE(port.SendByte('c'));
  EXPECT_EQ(port.SendDataEx("x", 0, 10), 0u);
}

TEST_F(PtyPort, ReadStringTakesWhatIsQueuedOrExactlyCount) {
  port.OpenDevice();
  std::string s = "unchanged";
  EXPECT_FALSE(port.ReadString(s, 0));
  EXPECT_EQ(s, "unchanged");
  pty.WriteMaster("abcdef");
  ASSERT_TRUE(WaitUntil([&] { return port.GetCount(0) == 6; }));
  EXPECT_FALSE(port.ReadString(s, 7));  // fewer than asked: nothing read
  EXPECT_TRUE(port.ReadString(s, 4));
  EXPECT_EQ(s, "abcd");
  EXPECT_TRUE(port.ReadString(s));
  EXPECT_EQ(s, "ef");
  EXPECT_FALSE(port.ReadString(s));
  EXPECT_EQ(s, "");
}

TEST_F(PtyPort, WaitForStringAcrossSplitArrivalsSilencesDataEvents) {
  int dataEvents = 0;
  port.OnData = [&](TVQCustomComm*, uint32_t) { ++dataEvents; };
  port.OpenDevice();
  // The wait reads a byte at a time; each piece reaches the port only once
  // the wait has taken every byte before it, so they arrive apart.
  std::atomic<size_t> taken{0};
  port.OnRead = [&](TVQCustomComm*) { ++taken; };
  std::thread writer([&] {
    size_t written = 0;
    for (const std::string part : {"xxO", "K", "\r", "yy"}) {
      linktest::BlockUntil([&] { return taken.load() >= written; }, 30000);
      pty.WriteMaster(part);
      written += part.size();
    }
  });
  const std::string list[] = {"ERROR", "OK\r"};
  bool found = port.WaitForString(list, 1, 3000);
  writer.join();
  EXPECT_TRUE(found);
  EXPECT_EQ(dataEvents, 0);
  // HighIndex -1 matches nothing: only the time-out ends it.
  EXPECT_FALSE(port.WaitForString(list, -1, 30));
}

TEST_F(PtyPort, PurgeAndCounts) {
  port.OpenDevice();
  EXPECT_EQ(port.GetTotalReceived(), 0u);
  pty.WriteMaster("12345");
  ASSERT_TRUE(WaitUntil([&] { return port.GetCount(0) == 5; }));
  EXPECT_EQ(port.GetTotalReceived(), 5u);
  EXPECT_TRUE(port.PurgeIn());
  EXPECT_EQ(port.GetCount(0), 0u);
  EXPECT_EQ(port.GetTotalReceived(), 5u);  // purged bytes still count as received
  EXPECT_EQ(port.GetCount(7), 0u);
  EXPECT_TRUE(port.PurgeOut());
  port.CloseDevice();
  EXPECT_EQ(port.GetTotalReceived(), 0u);
  port.OpenDevice();
  EXPECT_EQ(port.GetTotalReceived(), 0u);
}

TEST_F(PtyPort, LineSettingsReachTheDeviceAndReadBack) {
  port.SetBaudRate(brCustom);
  port.SetBaudValue(12345);
  port.DataControl()->SetParity(paMark);
  port.DataControl()->SetStopBits(sb1p5);
  port.DataControl()->SetDataBits(db7);
  port.SetFlowControl(fcSoftware);
  port.OpenDevice();
  termios t{};
  ASSERT_EQ(tcgetattr(pty.MasterFd(), &t), 0);  // the pair shares one line setting
  EXPECT_TRUE(t.c_cflag & CSTOPB);  // one and a half stop bits go out as two
  EXPECT_EQ(port.BaudValue(), 12345u);  // any speed, through termios2
  EXPECT_EQ(port.BaudRate(), brCustom);
  EXPECT_EQ(port.DataControl()->StopBits(), sb1p5);  // kept and reported back
  EXPECT_EQ(port.FlowControl(), fcSoftware);
  // While open the getters read the device: a pseudo-terminal always
  // carries eight bits without parity, whatever was asked.
  EXPECT_EQ(port.DataControl()->DataBits(), db8);
  EXPECT_EQ(port.DataControl()->Parity(), paNone);
  // A change on the open port takes effect at once.
  port.SetBaudRate(br4800);
  EXPECT_EQ(port.BaudValue(), 4800u);
  EXPECT_EQ(port.BaudRate(), br4800);
  // BeginUpdate holds changes until EndUpdate.
  port.BeginUpdate();
  port.DataControl()->SetStopBits(sb1);
  EXPECT_EQ(port.DataControl()->StopBits(), sb1p5);
  EXPECT_TRUE(port.EndUpdate());
  EXPECT_EQ(port.DataControl()->StopBits(), sb1);
  EXPECT_FALSE(port.EndUpdate());
  port.CloseDevice();
  EXPECT_EQ(port.DataControl()->Parity(), paMark);  // closed: the stored values
}

TEST_F(PtyPort, LptNameProgramsNoLine) {
  testsupport::TempDir dir;
  setenv("SUITE_PROGRAM_DIR", dir.Path().c_str(), 1);
  testsupport::WriteFileBytes(dir.File(kPortAliasFile),
                              "[Aliases]\r\nLPT1=" + pty.SlavePath() + "\r\n");
  port.SetDeviceName("LPT1");
  port.SetBaudRate(br300);
  port.OpenDevice();
  EXPECT_EQ(port.CommTimeouts().WriteTotalTimeoutMultiplier, 0u);
  EXPECT_EQ(port.CommTimeouts().WriteTotalTimeoutConstant, 1u);
  EXPECT_NE(port.BaudValue(), 300u);  // the line was left as it was
  port.CloseDevice();
  unsetenv("SUITE_PROGRAM_DIR");
  port.SetDeviceName(pty.SlavePath());
  port.OpenDevice();
  EXPECT_EQ(port.CommTimeouts().WriteTotalTimeoutMultiplier, 1000u);
  EXPECT_EQ(port.CommTimeouts().WriteTotalTimeoutConstant, 1500u);
  EXPECT_EQ(port.BaudValue(), 300u);
}

// A printer port is opened whatever its device is (a parallel port, a file
// standing in for one) and only its line is left alone; a serial name must
// still be a terminal.
TEST_F(PtyPort, LptNameOpensADeviceThatIsNoTerminal) {
  testsupport::TempDir dir;
  setenv("SUITE_PROGRAM_DIR", dir.Path().c_str(), 1);
  const std::string printer = dir.File("printer.out");
  testsupport::WriteFileBytes(printer, "");
  testsupport::WriteFileBytes(dir.File(kPortAliasFile),
                              "[Aliases]\r\nLPT2=" + printer + "\r\nCOM7=" + printer + "\r\n");
  port.SetDeviceName("LPT2");
  ASSERT_TRUE(port.OpenDevice());
  EXPECT_TRUE(port.SendString("PAGE\f"));
  port.CloseDevice();
  EXPECT_EQ(testsupport::ReadFileBytes(printer), "PAGE\f");
  port.SetDeviceName("COM7");
  const EVQDeviceError e = Raised([&] { port.OpenDevice(); });
  EXPECT_EQ(e.ErrorCode, 65535);
  EXPECT_FALSE(port.GetOpened());
  unsetenv("SUITE_PROGRAM_DIR");
}

// Records what the driver asks of the device; can stop taking bytes, as a
// line held by flow control does.
class RecordingBackend : public TTermiosBackend {
 public:
  std::vector<std::string> calls;
  int64_t writable = -1;  // bytes the device still takes; -1: no limit

  bool Purge(bool input, bool output) override {
    calls.push_back(std::string("purge") + (input ? " in" : "") + (output ? " out" : ""));
    return TTermiosBackend::Purge(input, output);
  }
  bool SetupQueues(uint32_t in, uint32_t out) override {
    calls.push_back("queues " + std::to_string(in) + " " + std::to_string(out));
    return TTermiosBackend::SetupQueues(in, out);
  }
  ssize_t Write(const void* buf, size_t count) override {
    if (writable < 0) return TTermiosBackend::Write(buf, count);
    const ssize_t n = TTermiosBackend::Write(buf, std::min<size_t>(count, static_cast<size_t>(writable)));
    if (n > 0) writable -= n;
    return n;
  }
};

TEST_F(PtyPort, QueueSizeChangedOnAnOpenPortPurgesBothQueues) {
  auto* device = new RecordingBackend;
  port.SetBackend(std::unique_ptr<TCommBackend>(device));
  ASSERT_TRUE(port.OpenDevice());
  struct Case {
    const char* name;
    std::function<void()> change;
    std::vector<std::string> calls;  // empty: the queues stay as they are
  };
  const std::vector<Case> cases = {
      {"input size", [&] { port.Buffers()->SetInputSize(1024); }, {"purge in out", "queues 1024 2048"}},
      {"output size", [&] { port.Buffers()->SetOutputSize(4096); }, {"purge in out", "queues 1024 4096"}},
      {"the same size", [&] { port.Buffers()->SetInputSize(1024); }, {}},
      {"a time-out", [&] { port.Buffers()->SetInputTimeout(80); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pty.WriteMaster("12345");
    ASSERT_TRUE(WaitUntil([&] { return port.GetCount(0) == 5; }));
    device->calls.clear();
    c.change();
    EXPECT_EQ(device->calls, c.calls);
    EXPECT_EQ(port.GetCount(0), c.calls.empty() ? 5u : 0u);
    port.PurgeIn();
  }
}

// A line that stops taking bytes: the send gives up after its time-out and
// says how far it got; the port stays usable.
TEST_F(PtyPort, SendThatTimesOutReturnsTheShortCount) {
  auto* device = new RecordingBackend;
  port.SetBackend(std::unique_ptr<TCommBackend>(device));
  ASSERT_TRUE(port.OpenDevice());
  const std::string block(100, 'x');
  device->writable = 40;
  uint32_t start = platform::GetTickCount();
  EXPECT_EQ(port.SendDataEx(block.data(), 100, 60), 40u);
  EXPECT_GE(platform::GetTickCount() - start, 60u);
  EXPECT_EQ(pty.ReadMasterCount(40, 1000), std::string(40, 'x'));
  device->writable = 0;
  start = platform::GetTickCount();
  EXPECT_FALSE(port.SendByte(0x41));  // SendData waits the output time-out (50 ms)
  EXPECT_GE(platform::GetTickCount() - start, 50u);
  device->writable = -1;
  EXPECT_TRUE(port.SendString("ok"));
  EXPECT_EQ(pty.ReadMasterCount(2, 1000), "ok");
}

TEST_F(PtyPort, EventWordsAreFilteredByMonitorEvents) {
  auto lines = std::make_shared<sim::ModemLines>();
  port.SetBackend(std::make_unique<sim::ScriptedLinesBackend>(lines));
  std::vector<TDeviceEvents> shown;
  int data = 0;
  port.OnCommEvent = [&](TVQCustomComm*, TDeviceEvents e) { shown.push_back(e); };
  port.OnData = [&](TVQCustomComm* s, uint32_t n) {
    ++data;
    std::string t;
    EXPECT_EQ(n, 2u);
    s->ReadString(t);
  };
  port.OpenDevice();
  port.HandleEvents(TDeviceEvents{deRing});
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(data, 0);
  pty.WriteMaster("ab");
  ASSERT_TRUE(WaitUntil([&] { return data == 1; }));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], TDeviceEvents{deChar});
  // Line changes come through the event thread as their own events.
  port.MonitorEvents = TDeviceEvents{deRLSD, deDSR};
  lines->Change(MS_RLSD_ON, 0);
  ASSERT_TRUE(WaitUntil([&] { return shown.size() == 2; }));
  EXPECT_EQ(shown[1], TDeviceEvents{deRLSD});
  // Breaks and line errors arrive as their own events.
  port.MonitorEvents = TDeviceEvents{deBreak, deError};
  lines->AddBreak();
  ASSERT_TRUE(WaitUntil([&] { return shown.size() == 3; }));
  EXPECT_EQ(shown[2], TDeviceEvents{deBreak});
  lines->AddError();
  ASSERT_TRUE(WaitUntil([&] { return shown.size() == 4; }));
  EXPECT_EQ(shown[3], TDeviceEvents{deError});
}

TEST_F(PtyPort, LineTogglesOnAPseudoTerminalAreNotAnError) {
  port.OpenDevice();
  EXPECT_NO_THROW(port.ToggleDTR(brSet));
  EXPECT_NO_THROW(port.ToggleRTS(brClear));
  EXPECT_NO_THROW(port.ToggleBreak(brClear));
  EXPECT_NO_THROW(port.ToggleXonXoff(brSet));
  EXPECT_TRUE(port.GetCommStatus().Empty());
  EXPECT_EQ(port.GetMaxBaud(), brCustom);
}

TEST_F(PtyPort, MaxBaudWordMapsToItsRate) {
  auto lines = std::make_shared<sim::ModemLines>();
  auto backend = std::make_unique<sim::ScriptedLinesBackend>(lines);
  auto* scripted = backend.get();
  port.SetBackend(std::move(backend));
  port.OpenDevice();
  // The words as the comm properties report them (one bit per speed).
  const std::pair<uint32_t, TBaudRate> cases[] = {
      {0x00000001, br110},    {0x00000002, br110},    {0x00000004, br110},
      {0x00000008, br110},    {0x00000010, br300},    {0x00000020, br600},
      {0x00000040, br1200},   {0x00000080, br1200},   {0x00000100, br2400},
      {0x00000200, br4800},   {0x00000400, br4800},   {0x00000800, br9600},
      {0x00001000, br14400},  {0x00002000, br19200},  {0x00004000, br38400},
      {0x00008000, br56000},  {0x00010000, br128000}, {0x00020000, br115200},
      {0x00040000, br57600},  {0x10000000, brCustom}, {0, br110}};
  for (auto [word, rate] : cases) {
    scripted->MaxBaudWord = word;
    EXPECT_EQ(port.GetMaxBaud(), rate) << std::hex << word;
  }
}

TEST_F(PtyPort, AdoptedDeviceKeepsItsLine) {
  auto opened = std::make_unique<TTermiosBackend>();
  ASSERT_EQ(opened->Open(pty.SlavePath(), false), 0);
  TCommDCB dcb;
  dcb.BaudRate = 2400;
  ASSERT_TRUE(opened->SetState(dcb));
  port.SetBaudRate(br19200);
  EXPECT_THROW(port.SpontomOpenDevice(nullptr), EVQDeviceError);
  ASSERT_TRUE(port.SpontomOpenDevice(std::move(opened)));
  EXPECT_TRUE(port.GetOpened());
  EXPECT_EQ(port.BaudValue(), 2400u);  // the line as its owner set it
  pty.WriteMaster("hi");
  std::string s;
  ASSERT_TRUE(WaitUntil([&] { return port.GetCount(0) == 2; }));
  EXPECT_TRUE(port.ReadString(s));
  EXPECT_EQ(s, "hi");
  EXPECT_EQ(Raised([&] { port.SpontomOpenDevice(std::make_unique<TTermiosBackend>()); }).ErrorCode, 2);
}

TEST_F(PtyPort, DestroyingAnOpenPortEndsItsThread) {
  auto p = std::make_unique<TTestComm>();
  p->SetDeviceName(pty.SlavePath());
  int events = 0;
  p->OnData = [&](TVQCustomComm*, uint32_t) { ++events; };
  p->OpenDevice();
  pty.WriteMaster("q");
  ASSERT_TRUE(linktest::BlockUntil([&] { return TCommEventThread::HandOverWaiting(*p); }, 30000));
  p.reset();  // must not hang, and the queued hand-over must not reach it
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(events, 0);
  TTestComm again;
  again.SetDeviceName(pty.SlavePath());
  EXPECT_NO_THROW(again.OpenDevice());  // the lock went with the old one
}

}  // namespace
