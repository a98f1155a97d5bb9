// Polls through the real main window: the Hayes simulator on a
// pseudo-terminal as the modem, the stub libraries as the data and archive
// libraries. Time is scaled so the 30-second reply time-out and the
// one-second group step pass quickly.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>

#include "link/protocol/NewDevCom.h"
#include "netdesk/DeskFixture.h"
#include "netdesk/NetDeskSettings.h"
#include "netdesk/NetDeskTexts.h"
#include "netdesk/TFR80K47MMain.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/TestSeams.h"
#include "registry/K47NetWork.h"
#include "registry/Langvige.h"
#include "registry/R80M_DataDevice.h"
#include "sim/FrameSlave.h"
#include "sim/HayesModemSim.h"
#include "sim/K470701Model.h"
#include "sim/Pty.h"
#include "sim/PtyDevice.h"
#include "stubs/StubControl.h"
#include "support/DialogRecorder.h"
#include "support/EventLoop.h"

using netdesk::TFR80K47MMain;

namespace netdesk_test {
namespace {

// The reply time-out (30 s) becomes 1.8 s. The desk empties the port's input
// for up to half a second (unscaled) after it dials, as a real modem's
// answer takes longer than that, so the simulated one answers after 0.9 s.
constexpr double kScale = 0.06;
constexpr int kAnswerMs = 900;

// Sends one command to the simulated modem before the desk opens the port
// and takes its answer off the line.
void ModemCommand(const std::string& path, const std::string& line) {
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  termios t{};
  tcgetattr(fd, &t);
  cfmakeraw(&t);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 1;
  tcsetattr(fd, TCSANOW, &t);
  ASSERT_EQ(::write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  std::string got;
  for (int i = 0; i < 50 && got.find("OK\r\n") == std::string::npos; ++i) {
    char buf[64];
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) got.append(buf, n);
  }
  ::close(fd);
  ASSERT_NE(got.find("OK"), std::string::npos) << got;
}

class PollsTest : public DeskFixture {
 protected:
  void SetUp() override {
    DeskFixture::SetUp();
    setenv("SUITE_STUB_DIR", stubDir_.Path().c_str(), 1);
    platform::SetTimeScale(kScale);
    // Behind the modem: whatever instrument a test puts on the far line.
    remote_.SetEcho(true);
    modem_.OnData = [this](const std::string& bytes) {
      remote_.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    };
    modem_.Start();
    net_ = Path("net");
  }
  void TearDown() override {
    // Reports the stubs posted for later reach this window, not a freed one.
    QCoreApplication::sendPostedEvents();
    window_.reset();
    modem_.Stop();
    platform::SetTimeScale(1);
    unsetenv("SUITE_STUB_DIR");
    DeskFixture::TearDown();
  }
  // The modem's pty in slot `slot` (1 by default); slot 3 an enabled port
  // the system lacks.
  // A library folder of stand-ins with the real library `name` in place of
  // its stand-in.
  std::string StandInsWithReal(const std::string& name) {
    namespace fs = std::filesystem;
    const std::string lib = Path("lib");
    fs::create_directories(lib);
    const std::string file = name + ".so";
    for (const auto& e : fs::directory_iterator(SUITE_STUB_LIB_DIR))
      if (e.path().filename() != file) fs::copy_file(e.path(), lib + "/" + e.path().filename().string());
    const char* built = std::getenv("SUITE_LIB_DIR");
    fs::copy_file(std::string(built && *built ? built : NETDESK_TEST_LIB_DIR) + "/" + file, lib + "/" + file);
    return lib;
  }
  std::string RealArcpullLib() { return StandInsWithReal("arcpull_0701"); }
  // A 07.01 corrector with the serial number of a network.
  static std::shared_ptr<sim::K470701CorrectorModel> Corrector0701(const std::string& serial) {
    auto m = std::make_shared<sim::K470701CorrectorModel>(201);
    m->SerialDevice = uint32_t(std::stoul(serial));
    m->FillRing(sim::Ring0701::Day, 2, [&](uint32_t n) { return m->MadeUpRecord(sim::Ring0701::Day, n); });
    return m;
  }
  std::string UserDateRead(const std::string& serial) {
    return platform::TIniFile(net_ + "/" + serial + "&1/K47Reestr.ini").ReadString("DeviceInfo", "UserDateRead", "");
  }
  TFR80K47MMain& Start(int slot = 1, const std::string& lib = SUITE_STUB_LIB_DIR,
                       const std::string& port = "", int language = 0) {
    const std::string key = "ConnectCOM" + std::to_string(slot);
    WriteSettings(ProgramDir(), lib, net_, net_, language,
                  {{key, "1"}, {key + "_Name", port.empty() ? pty_.SlavePath() : port},
                   {"ConnectCOM3", "1"}, {"ConnectCOM3_Name", "/nonexistent/tty"}});
    window_ = std::make_unique<TFR80K47MMain>();
    window_->FormShow();
    return *window_;
  }
  void Select(TFR80K47MMain& w, const std::string& serial) {
    QTreeWidgetItem* root = w.TreeView1->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i)
      if (root->child(i)->text(0).contains(QString::fromStdString(serial))) {
        w.TreeView1MouseDown(root->child(i));
        return;
      }
    FAIL() << "no node " << serial;
  }
  static DeviceFolderFixture Device(const std::string& serial, bool modem, int port = 0) {
    DeviceFolderFixture d;
    d.Folder = serial + "&1";
    d.Serial = serial;
    d.Modem = modem;
    d.PortNumber = port;
    d.Phone = "555" + serial;
    d.Modules = 1;
    return d;
  }
  void Network(const std::string& serial, bool modem, const std::string& port = "") {
    DeviceFolderFixture d = Device(serial, false);
    d.Type = 0x1000;
    WriteDevice(net_, d);
    WriteNetwork(net_, d.Folder, 1793, serial,
                 {{"PortName", port.empty() ? pty_.SlavePath() : port}, {"Modem", modem ? "1" : "0"},
                  {"ModemString", "777"}});
  }
  std::string Status() { return window_->LStatus->text().toStdString(); }
  static QTreeWidgetItem* Node(TFR80K47MMain& w, const std::string& serial) {
    QTreeWidgetItem* root = w.TreeView1->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i)
      if (root->child(i)->text(0).contains(QString::fromStdString(serial))) return root->child(i);
    return nullptr;
  }
  static std::string NodeText(TFR80K47MMain& w, const std::string& serial) {
    QTreeWidgetItem* node = Node(w, serial);
    return node ? node->text(0).toStdString() : "<no node>";
  }
  bool WaitFor(const std::function<bool()>& done, int ms = 5000) { return QTest::qWaitFor(done, ms); }
  // The boxes shown so far, once the event loop has shown those posted.
  static std::vector<testsupport::RecordedDialog> Boxes() {
    QCoreApplication::sendPostedEvents();
    return testsupport::DialogRecorder::Instance().Requests();
  }
  // The one box a failed update shows: it does not wait, names the device
  // and repeats the status line.
  void ExpectFailureBox(const std::string& serial, const std::string& status) {
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, platform::dkMessageModeless);
    EXPECT_EQ(boxes[0].text, "The update failed: № " + serial + "\n" + status);
    EXPECT_EQ(boxes[0].caption, "Update");
  }

  testsupport::TempDir stubDir_;
  sim::Pty pty_;
  sim::HayesModemSim modem_{pty_.MasterFd(), nullptr};
  sim::FrameSlave remote_{[this](const uint8_t* data, size_t count) {
    modem_.Send(std::string(reinterpret_cast<const char*>(data), count));
  }};
  std::string net_;
  std::unique_ptr<TFR80K47MMain> window_;
};

TEST_F(PollsTest, ModemDeviceConnectsAndStartsItsLibraryOnce) {
  WriteDevice(net_, Device("11", true));
  modem_.SetDialScript({"CONNECT 9600", kAnswerMs});
  TFR80K47MMain& w = Start();
  Select(w, "11");
  w.UpDateBaza1Click();
  ASSERT_TRUE(WaitFor([] { return stubs::Calls("devfeed0B00").size() == 1; }));
  EXPECT_EQ(modem_.DialedNumber(), "55511");
  // The late "done" comes and frees the port; nothing is started twice (a
  // second start would come from the start timer).
  ASSERT_TRUE(WaitFor([&] { return w.Ports[0]->Busy == 0; }));
  ASSERT_TRUE(testsupport::WaitPastTimer(w.TimerModemConnect.Interval()));
  std::vector<std::string> calls = stubs::Calls("devfeed0B00");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(calls[0].find("serial=11"), std::string::npos) << calls[0];
  EXPECT_NE(calls[0].find("language=0"), std::string::npos) << calls[0];
  EXPECT_EQ(w.ModemConnected, 1);
  EXPECT_NE(Status().find(" Подключение №11 "), std::string::npos) << Status();
  EXPECT_EQ(w.Ports[0]->Busy, 0);  // freed by the library's report
}

TEST_F(PollsTest, DialGoesOutAtTheDevicesSpeedAsOneCommandLine) {
  struct Case {
    const char* serial;
    const char* speed4800;
    uint32_t baud;
  };
  for (const Case& c : {Case{"13", "1", 4800}, Case{"14", "0", 9600}}) {
    SCOPED_TRACE(c.serial);
    DeviceFolderFixture d = Device(c.serial, true);
    d.Extra = {{"Speed4800", c.speed4800}};
    WriteDevice(net_, d);
  }
  modem_.SetDialScript({"CONNECT 9600", kAnswerMs});
  TFR80K47MMain& w = Start();
  for (const Case& c : {Case{"13", "1", 4800}, Case{"14", "0", 9600}}) {
    SCOPED_TRACE(c.serial);
    const size_t before = modem_.Received().size();
    const size_t calls = stubs::Calls("devfeed0B00").size();
    Select(w, c.serial);
    w.UpDateBaza1Click();
    ASSERT_TRUE(WaitFor([&] { return stubs::Calls("devfeed0B00").size() == calls + 1; }));
    // No wake byte before the command and one carriage return after it: a
    // second one would reach the modem while it dials and abort the call.
    EXPECT_EQ(modem_.Received().substr(before), "ATD555" + std::string(c.serial) + "\r");
    EXPECT_EQ(w.Ports[0]->GetBaudValue(), c.baud);
    EXPECT_EQ(w.Ports[0]->GetBaudRate(), c.baud == 4800 ? br4800 : br9600);
    EXPECT_EQ(pty_.LineSpeed(), c.baud);
    modem_.DropCarrier();
    ASSERT_TRUE(WaitFor([&] { return !modem_.Online(); }));
    ASSERT_TRUE(WaitFor([&] { return w.Ports[0]->Busy == 0; }));
  }
}

TEST_F(PollsTest, StoredNumberThatIsNotADialStringIsNotDialled) {
  DeviceFolderFixture d = Device("12", true);
  d.Phone = "555;&W";  // would store the modem's profile after dialling
  WriteDevice(net_, d);
  modem_.SetDialScript({"CONNECT 9600", kAnswerMs});
  TFR80K47MMain& w = Start();
  Select(w, "12");
  w.UpDateBaza1Click();  // refused at once
  ASSERT_TRUE(testsupport::WaitPastTimer(w.TimerModemConnect.Interval()));  // a start would have come
  for (const std::string& c : modem_.Commands()) EXPECT_EQ(c.find("ATD"), std::string::npos) << c;
  EXPECT_TRUE(stubs::Calls("devfeed0B00").empty());
  EXPECT_EQ(w.Ports[0]->Busy, 0);
  EXPECT_NE(Status().find("555;&W"), std::string::npos) << Status();
}

TEST_F(PollsTest, DevicePollChecksItsPortFirst) {
  WriteDevice(net_, Device("21", false, 20));  // no such slot
  WriteDevice(net_, Device("22", false, 2));   // slot 3: enabled, but the system lacks it
  WriteDevice(net_, Device("23", false, 0));
  TFR80K47MMain& w = Start();
  EXPECT_FALSE(w.Ports[2]->GetOpen());
  EXPECT_EQ(w.OpenPortNames, std::vector<std::string>{pty_.SlavePath()});

  Select(w, "21");
  w.UpDateBaza1Click();
  EXPECT_NE(Status().find("outside 0..15"), std::string::npos) << Status();
  ExpectFailureBox("21", Status());
  testsupport::DialogRecorder::Instance().Clear();
  Select(w, "22");
  w.UpDateBaza1Click();
  EXPECT_NE(Status().find("not open"), std::string::npos) << Status();
  ExpectFailureBox("22", Status());
  testsupport::DialogRecorder::Instance().Clear();
  // A library already drives the port.
  w.Ports[0]->Busy = 1;
  Select(w, "23");
  w.UpDateBaza1Click();
  EXPECT_EQ(Status(), w.Catalogue->GetMes(31) + " " + pty_.SlavePath());
  ASSERT_TRUE(testsupport::WaitPastTimer(w.TimerModemConnect.Interval()));  // a start would have come
  EXPECT_TRUE(stubs::Calls("devfeed0B00").empty());
  EXPECT_TRUE(Boxes().empty());  // the operator's second start on a port in use, not a failed update

  w.Ports[0]->Busy = 0;
  w.UpDateBaza1Click();
  ASSERT_TRUE(WaitFor([] { return stubs::Calls("devfeed0B00").size() == 1; }));
  EXPECT_EQ(w.Ports[0]->Busy, 1);  // until the library reports
  ASSERT_TRUE(WaitFor([&] { return w.Ports[0]->Busy == 0; }));
}

// A failed update in each of the desk's languages: a device whose port
// will not open, one whose port slot the settings do not tick and a
// corrector network whose port the desk does not have.
// The status line says what and why, and a box that does not wait names the
// device and repeats it, in the window's language.
TEST_F(PollsTest, AFailedUpdateIsSaidInABoxInTheWindowsLanguage) {
  struct Case {
    int language;
    const char* box;      // followed by the serial number, a line end and the status
    const char* caption;
    const char* portNotOpen;
    const char* notTicked;
  } cases[] = {
      {0, "The update failed: № ", "Update", "Port is not open: ", "not ticked in the settings (Setup)"},
      {1, "Обновление не выполнено: № ", "Обновление данных", "Порт не открыт: ", "не отмечен в настройках (Настройка)"},
      {2, "Оновлення не виконано: № ", "Оновлення даних", "Порт не відкритий: ",
       "не позначений у налаштуваннях (Настройка)"},
  };
  WriteDevice(net_, Device("22", false, 2));  // slot 3: enabled, but the system lacks it
  WriteDevice(net_, Device("24", false, 4));  // slot 5: not ticked
  Network("4321", false, "/dev/no-such-port");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    window_.reset();
    TFR80K47MMain& w = Start(1, SUITE_STUB_LIB_DIR, "", c.language);
    testsupport::DialogRecorder::Instance().Clear();
    Select(w, "22");
    w.UpDateBaza1Click();
    EXPECT_EQ(Status().rfind(std::string(c.portNotOpen) + "/nonexistent/tty: ", 0), 0u) << Status();
    const std::string portSaid = Status();
    Select(w, "24");
    w.UpDateBaza1Click();
    const std::string notTickedSaid = c.portNotOpen + std::string("COM5: ") + c.notTicked + " (24)";
    EXPECT_EQ(Status(), notTickedSaid);
    Select(w, "4321");
    w.UpDateBaza1Click();
    const std::string networkSaid = w.Catalogue->GetMes(20) + " /dev/no-such-port (4321)";
    EXPECT_EQ(Status(), networkSaid);
    // The two that do not wait come in their order; the network's box,
    // which waits, is met at once.
    std::vector<testsupport::RecordedDialog> waiting, notWaiting;
    for (const auto& b : Boxes()) (b.kind == platform::dkMessage ? waiting : notWaiting).push_back(b);
    ASSERT_EQ(notWaiting.size(), 2u);
    EXPECT_EQ(notWaiting[0].text, c.box + std::string("22\n") + portSaid);
    EXPECT_EQ(notWaiting[1].text, c.box + std::string("24\n") + notTickedSaid);
    for (const auto& b : notWaiting) {
      EXPECT_EQ(b.kind, platform::dkMessageModeless);
      EXPECT_EQ(b.caption, c.caption);
    }
    // A network whose port the desk does not have is a settings fault to
    // mend before any poll of it: its box waits for the operator.
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].text, w.Catalogue->GetMes(20) + " /dev/no-such-port");
    EXPECT_EQ(waiting[0].caption, w.Catalogue->GetMes(2));
  }
  EXPECT_TRUE(stubs::Calls("devfeed0B00").empty());
  EXPECT_TRUE(stubs::Calls("arcpull_0701").empty());
}

struct DialFailure {
  const char* name;
  const char* result;  // the modem's answer to the dial ("" keeps silent)
  const netdesk::TTextTriple* first;
  const netdesk::TTextTriple* last;  // after the reply time-out, or null
};

class FailedDialTest : public PollsTest, public ::testing::WithParamInterface<DialFailure> {};

TEST_P(FailedDialTest, CallsNothingAndFreesTheLink) {
  const DialFailure& c = GetParam();
  Network("4321", true);
  ModemCommand(pty_.SlavePath(), "ATE0\r");
  modem_.SetDialScript({c.result, kAnswerMs});
  TFR80K47MMain& w = Start();
  Select(w, "4321");
  w.UpDateBaza1Click();
  EXPECT_EQ(w.Ports[0]->Busy, 1);  // set for the network's dial
  const std::string first = netdesk::Tr(*c.first);
  ASSERT_TRUE(WaitFor([&] { return Status() == first; })) << Status();
  EXPECT_EQ(w.Ports[0]->Busy, 0);
  if (c.last) {
    const std::string last = netdesk::Tr(*c.last);
    ASSERT_TRUE(WaitFor([&] { return Status() == last; })) << Status();
  }
  // The reply time-out started with the dial has run out.
  ASSERT_TRUE(testsupport::WaitPastTimer(w.Timer3.Interval()));
  EXPECT_TRUE(stubs::Calls("arcpull_0701").empty());
  EXPECT_EQ(w.ModemConnected, 0);
  // One box for the one failed update, with the first reason.
  ExpectFailureBox("4321", first);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, FailedDialTest,
    ::testing::Values(DialFailure{"NoCarrier", "NO CARRIER", &netdesk::txt::ModemNoCarrier, nullptr},
                      DialFailure{"Busy", "BUSY", &netdesk::txt::ModemBusy, nullptr},
                      DialFailure{"NoDialTone", "NO DIALTONE", &netdesk::txt::ModemNoCarrier, &netdesk::txt::DeviceNotFound},
                      DialFailure{"Silence", "", &netdesk::txt::DeviceNotFound, nullptr}),
    [](const ::testing::TestParamInfo<DialFailure>& info) { return std::string(info.param.name); });

// The modem's port went away after the desk opened it: the update opens it
// again, which fails, and ends at once with the port and the system's
// reason, which stays; a box that does not wait names the device and
// repeats it, nothing is dialled, and the port is free for the next poll.
TEST_F(PollsTest, DialOnAPortThatVanishedFailsWithTheSystemsReason) {
  Network("4321", true);
  TFR80K47MMain& w = Start();
  modem_.Stop();
  pty_.CloseMaster();
  ASSERT_TRUE(WaitFor([&] { return w.Ports[0]->GetLineLost() || !w.Ports[0]->GetOpen(); }));
  Select(w, "4321");
  w.UpDateBaza1Click();
  const std::string said =
      "Port is not open: " + pty_.SlavePath() + ": there is no such port (4321)";
  EXPECT_EQ(Status(), said);
  EXPECT_EQ(w.Ports[0]->Busy, 0);
  // Past the reply time-out a dial would have armed.
  ASSERT_TRUE(testsupport::WaitPastTimer(w.Timer3.Interval()));
  EXPECT_EQ(Status(), said);
  ExpectFailureBox("4321", said);
  EXPECT_TRUE(stubs::Calls("arcpull_0701").empty());
}

// The call is made, then the real library reads the corrector behind the
// modem with the network's time-out, into the network's folder.
TEST_F(PollsTest, ConnectedNetworkDialStartsTheArchiveLibrary) {
  Network("4321", true);
  remote_.AddModel(Corrector0701("4321"));
  modem_.SetDialScript({"CONNECT", kAnswerMs});
  TFR80K47MMain& w = Start(1, RealArcpullLib());
  Select(w, "4321");
  w.UpDateBaza1Click();
  ASSERT_TRUE(WaitFor([&] { return !UserDateRead("4321").empty() && w.Ports[0]->Busy == 0; }, 20000));
  EXPECT_EQ(modem_.DialedNumber(), "777");
  EXPECT_EQ(StatusTag(w.LStatus), 3500);
  const auto requests = remote_.Frames(sim::LogEntry::kFromMaster);
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests[0][0], 201);  // the corrector's address
  EXPECT_EQ(requests[0][2], 0x0F);  // identification first
  EXPECT_EQ(w.LStatus->text().toStdString(), "OK");
}

// A network whose line is the last slot: the real library reads over that
// slot's link, which stays marked until the read has ended.
TEST_F(PollsTest, NetworkOnTheLastSlotIsFound) {
  sim::PtyDevice line(Corrector0701("4321"));
  line.Slave().SetEcho(true);
  Network("4321", false, line.Path());
  TFR80K47MMain& w = Start(16, RealArcpullLib(), line.Path());
  ASSERT_TRUE(w.Ports[15]->GetOpen());
  Select(w, "4321");
  w.UpDateBaza1Click();
  EXPECT_EQ(w.Ports[15]->Busy, 1);
  ASSERT_TRUE(WaitFor([&] { return w.Ports[15]->Busy == 0; }, 20000));
  EXPECT_FALSE(UserDateRead("4321").empty());
  EXPECT_GT(line.Slave().Count(sim::LogEntry::kFromMaster), 0u);
  EXPECT_EQ(w.LStatus->text().toStdString(), "OK");
}

// A 07.01 corrector that falls silent after its identification, updated
// from a Russian window through the real archive library: the read ends
// after its repetitions with the catalogue's Russian text, and a box that
// does not wait names the corrector and repeats it; the port is free. Its
// node beside the box still shows the date of its last whole read.
TEST_F(PollsTest, ASilent0701CorrectorIsSaidInTheWindowsLanguage) {
  sim::PtyDevice line(Corrector0701("4321"));
  line.Slave().SetEcho(true);
  line.Slave().InjectFault(sim::Fault::Drop(100000).After(1));
  DeviceFolderFixture d = Device("4321", false);
  d.Type = 0x1000;
  WriteDevice(net_, d);
  // Each unanswered request waits 60 ms (1000 ms scaled).
  WriteNetwork(net_, d.Folder, 1793, "4321",
               {{"PortName", line.Path()}, {"Modem", "0"}, {"ReadDataTimeOut", "1000"}});
  platform::TIniFile(net_ + "/4321&1/K47Reestr.ini").WriteString("DeviceInfo", "UserDateRead", "01.03.26 09:00:00");
  TFR80K47MMain& w = Start(1, RealArcpullLib(), line.Path(), 1);
  testsupport::DialogRecorder::Instance().Clear();
  Select(w, "4321");
  w.UpDateBaza1Click();
  ASSERT_TRUE(WaitFor([&] { return w.Ports[0]->Busy == 0; }, 60000));
  EXPECT_EQ(Status(), "Обрыв соединения");
  ASSERT_TRUE(WaitFor([] { return !Boxes().empty(); }));
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].kind, platform::dkMessageModeless);
  EXPECT_EQ(boxes[0].text, "Обновление не выполнено: № 4321\nОбрыв соединения");
  EXPECT_EQ(boxes[0].caption, "Обновление данных");
  EXPECT_EQ(UserDateRead("4321"), "01.03.26 09:00:00");
  EXPECT_NE(NodeText(w, "4321").find("[01.03.26 09:00:00]"), std::string::npos) << NodeText(w, "4321");
}

TEST_F(PollsTest, DevicePollOnAPortANetworkReadsIsRefused) {
  Network("4321", false);
  WriteDevice(net_, Device("31", false, 15));
  stubs::Script("arcpull_0701", "_ReadArhive", "never");
  TFR80K47MMain& w = Start(16);
  Select(w, "4321");
  w.UpDateBaza1Click();
  ASSERT_EQ(stubs::Calls("arcpull_0701").size(), 1u);
  Select(w, "31");
  w.UpDateBaza1Click();
  ASSERT_TRUE(testsupport::WaitPastTimer(w.TimerModemConnect.Interval()));  // a start would have come
  EXPECT_TRUE(stubs::Calls("devfeed0B00").empty());
  EXPECT_NE(Status().find(w.Catalogue->GetMes(31)), std::string::npos) << Status();
}

TEST_F(PollsTest, GroupPollStepsThroughItsMembers) {
  // Five devices; the group holds a modem device, a device the adapter
  // holds, a corrector network and a direct device.
  WriteDevice(net_, Device("31", true));
  DeviceFolderFixture held = Device("32", false);
  held.Loger = true;
  WriteDevice(net_, held);
  Network("33", false);
  WriteDevice(net_, Device("34", false));
  WriteDevice(net_, Device("35", false));
  platform::TIniFile groups(net_ + "/ZazudID.ini");
  for (const char* s : {"31", "32", "33", "34"}) groups.WriteString("G", s, "x");
  modem_.SetDialScript({"CONNECT 9600", kAnswerMs});
  remote_.AddModel(Corrector0701("33"));
  TFR80K47MMain& w = Start(1, RealArcpullLib());
  w.CBGrups1->setEditText("G");
  w.TreeView1MouseDown(w.TreeView1->topLevelItem(0));
  ASSERT_EQ(w.GroupMode, 1);
  w.UpDateBaza1Click();
  // The last member's library has reported and the group has ended: past a
  // group step, nothing more is started.
  ASSERT_TRUE(WaitFor(
      [&] { return w.GroupIndex >= w.DeviceCount && !w.TimerUpdataGrups.Enabled() && w.Ports[0]->Busy == 0; }, 8000));
  ASSERT_TRUE(testsupport::WaitPastTimer(w.TimerUpdataGrups.Interval()));
  std::vector<std::string> feed = stubs::Calls("devfeed0B00");
  ASSERT_EQ(feed.size(), 2u);
  EXPECT_NE(feed[0].find("serial=31"), std::string::npos);
  EXPECT_NE(feed[1].find("serial=34"), std::string::npos);
  // The network was read by the real library, over the line the call left up,
  // and its node shows the date of that read without a rebuild of the tree.
  EXPECT_FALSE(UserDateRead("33").empty());
  EXPECT_NE(NodeText(w, "33").find("[" + UserDateRead("33") + "]"), std::string::npos) << NodeText(w, "33");
  const std::string memo = w.Memo1->toPlainText().toStdString();
  EXPECT_NE(memo.find("Up date baza 31"), std::string::npos) << memo;
  EXPECT_NE(memo.find("Held by the adapter, skipped: 32"), std::string::npos) << memo;
  EXPECT_NE(memo.find("Up date baza 33"), std::string::npos) << memo;
  EXPECT_EQ(memo.find("35"), std::string::npos) << memo;
}

// The library writes the read's date and the firm's name into the device's
// registry file as it ends; the node shows them once it reports, the tree
// neither rebuilt nor folded.
TEST_F(PollsTest, AnUpdatedDeviceNodeShowsItsNewReadDate) {
  WriteDevice(net_, Device("51", false));
  WriteDevice(net_, Device("52", false));
  TFR80K47MMain& w = Start();
  QTreeWidgetItem* node = Node(w, "51");
  ASSERT_NE(node, nullptr);
  EXPECT_NE(NodeText(w, "51").find("[--/--/-- --:--]"), std::string::npos) << NodeText(w, "51");
  const std::string other = NodeText(w, "52");
  Select(w, "51");
  node->setExpanded(true);
  platform::TIniFile file(net_ + "/51&1/DeviceReestr.ini");
  file.WriteString("DeviceInfo", "UserDateRead", "14.12.26 20:30:00");
  file.WriteString("DeviceInfo", "NameFirm", "Gasworks");
  w.UpDateBaza1Click();
  ASSERT_TRUE(WaitFor([] { return stubs::Calls("devfeed0B00").size() == 1; }));
  ASSERT_TRUE(WaitFor([&] { return w.Ports[0]->Busy == 0; }));
  EXPECT_EQ(Node(w, "51"), node);
  EXPECT_TRUE(node->isExpanded());
  EXPECT_NE(NodeText(w, "51").find("[14.12.26 20:30:00]"), std::string::npos) << NodeText(w, "51");
  EXPECT_NE(NodeText(w, "51").find("Gasworks"), std::string::npos) << NodeText(w, "51");
  EXPECT_NE(w.windowTitle().toStdString().find("[14.12.26 20:30:00]"), std::string::npos)
      << "the selected node's text in the caption";
  EXPECT_EQ(NodeText(w, "52"), other);
}

TEST_F(PollsTest, GroupPollGoesOnAfterAFailedMember) {
  WriteDevice(net_, Device("41", true));
  DeviceFolderFixture other = Device("42", false);
  other.Type = 0x0E01;  // the real devfeed0E00 has no update entry point
  WriteDevice(net_, other);
  WriteDevice(net_, Device("43", false));
  platform::TIniFile groups(net_ + "/ZazudID.ini");
  for (const char* s : {"41", "42", "43"}) groups.WriteString("G", s, "x");
  ModemCommand(pty_.SlavePath(), "ATE0\r");
  modem_.SetDialScript({"BUSY", kAnswerMs});
  TFR80K47MMain& w = Start(1, StandInsWithReal("devfeed0E00"));
  w.CBGrups1->setEditText("G");
  w.TreeView1MouseDown(w.TreeView1->topLevelItem(0));
  w.UpDateBaza1Click();
  ASSERT_TRUE(WaitFor([] { return stubs::Calls("devfeed0B00").size() == 1; }, 8000));
  EXPECT_NE(stubs::Calls("devfeed0B00")[0].find("serial=43"), std::string::npos);
  const std::string memo = w.Memo1->toPlainText().toStdString();
  EXPECT_NE(memo.find("Not updated: 41"), std::string::npos) << memo;
  EXPECT_NE(memo.find("Not updated: 42"), std::string::npos) << memo;
  // The busy line of 41 in a box that does not wait; the missing entry
  // point of 42's library in the desk's own box.
  std::vector<std::string> boxes = testsupport::DialogRecorder::Instance().Texts();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "The update failed: № 41\n" + netdesk::Tr(netdesk::txt::ModemBusy));
  EXPECT_EQ(boxes[1].rfind("Not function is found \n", 0), 0u) << boxes[1];
  EXPECT_NE(boxes[1].find("devfeed0E00.so"), std::string::npos);
}


// Two runs at once: a corrector network's report must not free the link a
// device library still drives, and each library start goes to the record
// whose poll began it.
TEST_F(PollsTest, EachRunKeepsItsOwnLink) {
  sim::Pty second;
  WriteDevice(net_, Device("51", false, 0));
  DeviceFolderFixture n = Device("52", false, 1);
  n.Type = 0x1000;
  WriteDevice(net_, n);
  WriteNetwork(net_, n.Folder, 1793, "52", {{"PortName", second.SlavePath()}, {"Modem", "0"}});
  WriteSettings(ProgramDir(), SUITE_STUB_LIB_DIR, net_, net_, 0,
                {{"ConnectCOM1", "1"}, {"ConnectCOM1_Name", pty_.SlavePath()},
                 {"ConnectCOM2", "1"}, {"ConnectCOM2_Name", second.SlavePath()}});
  window_ = std::make_unique<TFR80K47MMain>();
  TFR80K47MMain& w = *window_;
  w.FormShow();
  stubs::Script("devfeed0B00", "_UpDadaBaza", "never");  // still exchanging
  Select(w, "51");
  w.UpDateBaza1Click();
  ASSERT_TRUE(WaitFor([] { return stubs::Calls("devfeed0B00").size() == 1; }));
  Select(w, "52");
  w.UpDateBaza1Click();
  ASSERT_EQ(stubs::Calls("arcpull_0701").size(), 1u);
  // The network's report has come: its own link is free again.
  ASSERT_TRUE(WaitFor([&] { return w.Ports[1]->Busy == 0; }));
  EXPECT_EQ(w.Ports[0]->Busy, 1);
  w.Ports[0]->Busy = 0;  // the test's own release: the stub never reports
}

TEST_F(PollsTest, DialledDeviceIsStartedWhateverIsClickedMeanwhile) {
  WriteDevice(net_, Device("61", true));
  WriteDevice(net_, Device("62", false));
  modem_.SetDialScript({"CONNECT 9600", kAnswerMs});
  TFR80K47MMain& w = Start();
  Select(w, "61");
  w.UpDateBaza1Click();
  Select(w, "62");
  w.UpDateBaza1Click();  // refused: the dial is still waiting
  EXPECT_EQ(Status(), w.Catalogue->GetMes(31) + " " + pty_.SlavePath());
  ASSERT_TRUE(WaitFor([] { return stubs::Calls("devfeed0B00").size() == 1; }));
  EXPECT_NE(stubs::Calls("devfeed0B00")[0].find("serial=61"), std::string::npos);
  ASSERT_TRUE(WaitFor([&] { return w.Ports[0]->Busy == 0; }));
}

TEST_F(PollsTest, SinglePollEndingUnderTheRootStartsNoGroupPoll) {
  WriteDevice(net_, Device("71", false));
  WriteDevice(net_, Device("72", false));
  TFR80K47MMain& w = Start();
  Select(w, "71");
  w.UpDateBaza1Click();
  w.TimerModemConnectTimer();  // the library starts; it reports later
  w.TreeView1MouseDown(w.TreeView1->topLevelItem(0));
  ASSERT_EQ(w.GroupMode, 1);
  // The single poll's library reports; past a group step after it, no group
  // member has been started.
  ASSERT_TRUE(WaitFor([&] { return w.Ports[0]->Busy == 0; }));
  ASSERT_TRUE(testsupport::WaitPastTimer(w.TimerUpdataGrups.Interval()));
  EXPECT_EQ(stubs::Calls("devfeed0B00").size(), 1u);
  EXPECT_FALSE(w.TimerUpdataGrups.Enabled());
}

TEST_F(PollsTest, CarrierAfterAFailedDialStartsNothing) {
  WriteDevice(net_, Device("81", true));
  ModemCommand(pty_.SlavePath(), "ATE0\r");
  modem_.SetDialScript({"NO CARRIER", kAnswerMs});
  TFR80K47MMain& w = Start();
  Select(w, "81");
  w.UpDateBaza1Click();
  const std::string noCarrier = netdesk::Tr(netdesk::txt::ModemNoCarrier);
  ASSERT_TRUE(WaitFor([&] { return Status() == noCarrier; })) << Status();
  w.ZerEdeQZ6x6ModemConnect();  // the line's carrier rises after all
  ASSERT_TRUE(testsupport::WaitPastTimer(w.TimerModemConnect.Interval()));  // a start would have come
  EXPECT_TRUE(stubs::Calls("devfeed0B00").empty());
  EXPECT_EQ(w.Ports[0]->Busy, 0);
}

}  // namespace
}  // namespace netdesk_test
