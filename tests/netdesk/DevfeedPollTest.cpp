// The main road end to end: a group poll in the real main window updates two
// simulated K47 V4 correctors, one on a direct line and one behind the
// simulated modem, through the real devfeed0B00 and devfeed0B01, and two
// 07.01 corrector networks the same way through the real arcpull_0701; a
// second poll appends only the new records; a line that goes away and comes
// back under the same name is opened again by the next update.
#include <unistd.h>

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

#include "arcpull/ArchiveTables0701.h"
#include "components/VQCustomTable.h"
#include "devfeed/ArchiveTableStore0B01.h"
#include "link/protocol/NewDevCom.h"
#include "netdesk/DeskFixture.h"
#include "netdesk/NetDeskSettings.h"
#include "netdesk/NetDeskTexts.h"
#include "netdesk/TFR80K47MMain.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/TestSeams.h"
#include "sim/FrameSlave.h"
#include "sim/HayesModemSim.h"
#include "sim/K470701Model.h"
#include "sim/K47v4Models.h"
#include "sim/Pty.h"
#include "sim/PtyDevice.h"
#include "support/EventLoop.h"

using netdesk::TFR80K47MMain;
using ArchiveTables0B01::TTable0B01;
using k47v4::LogKind;

namespace netdesk_test {
namespace {

constexpr double kScale = 0.04;
// The longest pace of the update libraries' own step timers (an adapter's
// copy of the corrector update, 100 ms before scaling).
constexpr int kLibraryStepMs = 100;

std::string LibFolder() {
  // Test programs are built next to the bin folder; the libraries are in its Lib folder.
  return platform::NormalPath(QCoreApplication::applicationDirPath().toStdString() + "/../bin/Lib");
}

sim::K47v4Archive Archive(uint32_t serial, uint32_t id, uint32_t seed) {
  sim::K47v4Archive a = sim::SmallWrappedArchive(seed);
  for (auto& info : a.deviceInfo) {
    info.SerialDevice = serial;
    info.IDDevice = id;
  }
  return a;
}

// New hours and alarms, written into the model's memory in place.
void Grow(sim::K47v4Archive& a, sim::K47v4CorrectorModel& model, int hours) {
  for (int i = 0; i < hours; ++i) {
    auto r = a.hours.records.back();
    r.Date += 3600;
    r.Module[0].Vk_Global += 77;
    a.hours.records.push_back(r);
  }
  auto alarm = a.alarms[0].records.back();
  alarm.DATE += 60;
  a.alarms[0].records.push_back(alarm);
  std::lock_guard<std::recursive_mutex> lock(model.Mutex);
  sim::LayOutCorrector(
      a, model.Places(),
      [&](uint32_t address, const void* data, size_t count) {
        std::memcpy(model.Ram.data() + address, data, count);
      },
      [&](uint32_t address, const void* data, size_t count) {
        model.Flash.Write(address, static_cast<const uint8_t*>(data), count);
      });
}

template <class Record>
std::vector<std::vector<uint8_t>> Expected(LogKind kind, const sim::K47v4Log<Record>& log, int module) {
  std::vector<std::vector<uint8_t>> rows;
  const auto records = log.After(0);
  for (size_t i = 0; i < records.size(); ++i)
    rows.push_back(ArchiveTables0B01::BuildLogRow(
        kind, log.Counter() - uint32_t(records.size()) + uint32_t(i) + 1,
        reinterpret_cast<const uint8_t*>(&records[i]), module));
  return rows;
}

// Runs the event loop as the program does (nothing sleeps between events)
// until `done` holds or `ms` pass.
bool RunUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  QTimer tick;  // wakes the loop to look at `done`
  tick.start(5);
  while (!done() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return done();
}

class DevfeedPollTest : public DeskFixture {
 protected:
  void SetUp() override {
    DeskFixture::SetUp();
    platform::SetTimeScale(kScale);
    net_ = Path("net");
    // Behind the modem: the corrector answers what comes through the call.
    modemSlave_ = std::make_unique<sim::FrameSlave>(
        [this](const uint8_t* data, size_t count) { modem_.Send(std::string(reinterpret_cast<const char*>(data), count)); });
    modemSlave_->AddModel(remote_);
    modemSlave_->SetEcho(true);
    modem_.OnData = [this](const std::string& bytes) {
      modemSlave_->Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    };
    modem_.SetDialScript({"CONNECT 9600", 700});
    modem_.Start();
    direct_.Slave().SetEcho(true);
  }
  void TearDown() override {
    // What the libraries still have armed runs before the window goes.
    ASSERT_TRUE(testsupport::WaitPastTimer(kLibraryStepMs));
    window_.reset();
    modem_.Stop();
    platform::SetTimeScale(1);
    DeskFixture::TearDown();
  }
  void WriteCorrector(const std::string& serial, const std::string& id, bool modem, int port) {
    DeviceFolderFixture d;
    d.Folder = serial + "&" + id;
    d.Serial = serial;
    d.Modem = modem;
    d.PortNumber = port;
    d.Phone = "555" + serial;
    d.Modules = 2;
    d.Extra = {{"IDDevice", id}};
    WriteDevice(net_, d);
    platform::TIniFile ini(net_ + "/" + d.Folder + "/DeviceReestr.ini");
    ini.WriteInteger("DeviceConnect", "NetAddress", 7);
    ini.WriteInteger("DeviceConnect", "ReadDataTimeOut", 20000);
  }
  // The call ends: the modem has dropped its carrier and is back in command
  // mode, ready for the next dial.
  void CallEnds() {
    modem_.DropCarrier();
    ASSERT_TRUE(RunUntil([&] { return !modem_.Online(); }, 10000));
  }
  void GroupPoll() {
    window_->CBGrups1->setEditText("G");
    window_->TreeView1MouseDown(window_->TreeView1->topLevelItem(0));
    ASSERT_EQ(window_->GroupMode, 1);
    window_->UpDateBaza1Click();
    ASSERT_TRUE(RunUntil(
        [&] { return window_->GroupIndex >= window_->DeviceCount && !window_->TimerUpdataGrups.Enabled() &&
                     window_->Ports[0]->Busy == 0 && window_->Ports[1]->Busy == 0; },
        60000));
    // Past a group step, nothing more is started.
    ASSERT_TRUE(testsupport::WaitPastTimer(window_->TimerUpdataGrups.Interval()));
  }
  std::vector<std::vector<uint8_t>> Rows(const std::string& folder, uint32_t serial, int module,
                                         TTable0B01 table) {
    TVQCustomTable component;
    ArchiveTables0B01::PrepareTable(component, serial);
    return ArchiveTables0B01::ReadRows(component, net_ + "/" + folder + "/#" + std::to_string(module + 1), table);
  }

  std::string net_;
  sim::K47v4Archive localArchive_ = Archive(3101, 11, 3);
  sim::K47v4Archive remoteArchive_ = Archive(3102, 12, 4);
  std::shared_ptr<sim::K47v4CorrectorModel> local_ =
      std::make_shared<sim::K47v4CorrectorModel>(localArchive_, 7);
  std::shared_ptr<sim::K47v4CorrectorModel> remote_ =
      std::make_shared<sim::K47v4CorrectorModel>(remoteArchive_, 7);
  sim::PtyDevice direct_{local_};
  sim::Pty modemPty_;
  sim::HayesModemSim modem_{modemPty_.MasterFd(), nullptr};
  std::unique_ptr<sim::FrameSlave> modemSlave_;
  std::unique_ptr<TFR80K47MMain> window_;
};

TEST_F(DevfeedPollTest, GroupPollFillsBothCorrectorsAndTheNextAppendsOnlyNewRows) {
  WriteCorrector("3101", "11", false, 1);
  WriteCorrector("3102", "12", true, 0);
  platform::TIniFile groups(net_ + "/ZazudID.ini");
  for (const char* s : {"3101", "3102"}) groups.WriteString("G", s, "x");
  WriteSettings(ProgramDir(), LibFolder(), net_, net_, 0,
                {{"ConnectCOM1", "1"}, {"ConnectCOM1_Name", modemPty_.SlavePath()},
                 {"ConnectCOM2", "1"}, {"ConnectCOM2_Name", direct_.Path()}});
  window_ = std::make_unique<TFR80K47MMain>();
  window_->FormShow();
  ASSERT_TRUE(window_->Ports[0]->GetOpen());
  ASSERT_TRUE(window_->Ports[1]->GetOpen());

  GroupPoll();
  EXPECT_EQ(modem_.DialedNumber(), "5553102");
  struct Device {
    const char* folder;
    uint32_t serial;
    const sim::K47v4Archive* archive;
  };
  for (const Device& d : {Device{"3101&11", 3101, &localArchive_}, Device{"3102&12", 3102, &remoteArchive_}}) {
    SCOPED_TRACE(d.folder);
    for (int m : {0, 1}) {
      EXPECT_EQ(Rows(d.folder, d.serial, m, TTable0B01::Hour), Expected(LogKind::Hour, d.archive->hours, m));
      EXPECT_EQ(Rows(d.folder, d.serial, m, TTable0B01::Day), Expected(LogKind::Day, d.archive->days, m));
      EXPECT_EQ(Rows(d.folder, d.serial, m, TTable0B01::Error),
                Expected(LogKind::Error, d.archive->alarms[size_t(m)], m));
      EXPECT_EQ(Rows(d.folder, d.serial, m, TTable0B01::Current).size(), 1u);
    }
  }

  // A while later: new hours and an alarm in both correctors; the call has ended.
  std::map<std::string, size_t> before;
  for (const Device& d : {Device{"3101&11", 3101, &localArchive_}, Device{"3102&12", 3102, &remoteArchive_}})
    for (int m : {0, 1}) {
      before[d.folder + std::to_string(m)] = Rows(d.folder, d.serial, m, TTable0B01::Hour).size();
      before[std::string(d.folder) + "alarms"] = Rows(d.folder, d.serial, 0, TTable0B01::Error).size();
    }
  Grow(localArchive_, *local_, 3);
  Grow(remoteArchive_, *remote_, 5);
  CallEnds();
  GroupPoll();
  for (const auto& [d, added] : {std::pair{Device{"3101&11", 3101, &localArchive_}, 3},
                                 std::pair{Device{"3102&12", 3102, &remoteArchive_}, 5}}) {
    SCOPED_TRACE(d.folder);
    for (int m : {0, 1}) {
      const auto rows = Rows(d.folder, d.serial, m, TTable0B01::Hour);
      ASSERT_EQ(rows.size(), before[d.folder + std::to_string(m)] + size_t(added));
      const auto want = Expected(LogKind::Hour, d.archive->hours, m);
      EXPECT_EQ(decltype(want)(rows.end() - added, rows.end()), decltype(want)(want.end() - added, want.end()));
      EXPECT_EQ(Rows(d.folder, d.serial, m, TTable0B01::Current).size(), 1u);
    }
    // The one new alarm, after the rows the ring has meanwhile dropped.
    const auto alarms = Rows(d.folder, d.serial, 0, TTable0B01::Error);
    ASSERT_EQ(alarms.size(), before[std::string(d.folder) + "alarms"] + 1);
    EXPECT_EQ(alarms.back(), Expected(LogKind::Error, d.archive->alarms[0], 0).back());
  }
}

// Two 07.01 corrector networks, one on the direct line and one behind the
// modem (each line shared with a K47 V4 corrector on another address).
TEST_F(DevfeedPollTest, CorrectorNetworksAreReadAndTheNextPollAppendsOnlyNewRows) {
  using ArchiveTables0701::TTable0701;
  using sim::Ring0701;
  struct Network {
    const char* serial;
    std::shared_ptr<sim::K470701CorrectorModel> model;
    bool modem;
  } networks[] = {{"4701", std::make_shared<sim::K470701CorrectorModel>(201), false},
                  {"4702", std::make_shared<sim::K470701CorrectorModel>(201), true}};
  auto fill = [](sim::K470701CorrectorModel& m, uint32_t hours, uint32_t days) {
    std::lock_guard<std::recursive_mutex> lock(m.Mutex);
    m.FillRing(Ring0701::Hour, hours, [&](uint32_t n) { return m.MadeUpRecord(Ring0701::Hour, n); });
    m.FillRing(Ring0701::Day, days, [&](uint32_t n) { return m.MadeUpRecord(Ring0701::Day, n); });
  };
  platform::TIniFile groups(net_ + "/ZazudID.ini");
  for (Network& n : networks) {
    n.model->SerialDevice = uint32_t(std::stoul(n.serial));
    n.model->HeaderTime = 800000000;
    fill(*n.model, 30, 2);
    if (n.modem) modemSlave_->AddModel(n.model);
    else direct_.Slave().AddModel(n.model);
    DeviceFolderFixture d;
    d.Folder = std::string(n.serial) + "&1";
    d.Serial = n.serial;
    d.Type = 0x1000;
    d.Modules = 1;
    WriteDevice(net_, d);
    WriteNetwork(net_, d.Folder, 0x0701, n.serial,
                 {{"PortName", n.modem ? modemPty_.SlavePath() : direct_.Path()},
                  {"Modem", n.modem ? "1" : "0"}, {"ModemString", "5554702"}});
    groups.WriteString("G", n.serial, "x");
  }
  WriteSettings(ProgramDir(), LibFolder(), net_, net_, 0,
                {{"ConnectCOM1", "1"}, {"ConnectCOM1_Name", modemPty_.SlavePath()},
                 {"ConnectCOM2", "1"}, {"ConnectCOM2_Name", direct_.Path()}});
  window_ = std::make_unique<TFR80K47MMain>();
  window_->FormShow();
  auto rows = [&](const char* serial, TTable0701 t) {
    TVQCustomTable table;
    table.TableType = ttVQBin;
    table.SetPath(net_ + "/" + serial + "&1");
    table.SetTableName(ArchiveTables0701::TableName(t));
    table.SetActive(true);
    std::vector<uint32_t> markers;  // MarkerOld; the time for Current
    for (int32_t i = 0; i < table.GetRecordsCount(); ++i) {
      table.GoToRec(i);
      const uint8_t* f = table.FieldsPtr[t == TTable0701::Current ? 0 : 2];
      markers.push_back(f[0] | (f[1] << 8) | (f[2] << 16) | (uint32_t(f[3]) << 24));
    }
    table.SetActive(false);
    return markers;
  };
  auto range = [](uint32_t first, uint32_t last) {
    std::vector<uint32_t> v;
    for (uint32_t n = first; n <= last; ++n) v.push_back(n);
    return v;
  };

  GroupPoll();
  EXPECT_EQ(modem_.DialedNumber(), "5554702");
  for (const Network& n : networks) {
    SCOPED_TRACE(n.serial);
    EXPECT_EQ(rows(n.serial, TTable0701::Houre), range(0, 30));
    EXPECT_EQ(rows(n.serial, TTable0701::Day), range(0, 2));
    EXPECT_EQ(rows(n.serial, TTable0701::Current).size(), 1u);
  }

  for (Network& n : networks) fill(*n.model, 34, 3);
  CallEnds();
  GroupPoll();
  for (const Network& n : networks) {
    SCOPED_TRACE(n.serial);
    EXPECT_EQ(rows(n.serial, TTable0701::Houre), range(0, 34));
    EXPECT_EQ(rows(n.serial, TTable0701::Day), range(0, 3));
    EXPECT_EQ(rows(n.serial, TTable0701::Current).size(), 2u);
    platform::TIniFile reestr(net_ + "/" + n.serial + "&1/K47Reestr.ini");
    EXPECT_NE(reestr.ReadString("DeviceInfo", "UserDateRead", ""), "");
  }
}

// The line of a K47 V4 corrector (3101, address 7) and a 07.01 network
// (4701, address 201) is reached through a name of its own that leads to
// the simulator's pty (a USB adapter's name); the simulator goes away and
// comes back under that name: absent at start, pulled while idle, or pulled
// in the middle of an update, for single updates and a group one. While it
// is away the desk holds no removed device open and every update says the
// port and why in the window's language; once it is back the next update
// opens it again and reads both whole.
enum class Away { AtStart, Idle, MidUpdate };
struct PortReturn {
  const char* name;
  Away away;
  bool group;
};

class PortReturnTest : public DevfeedPollTest, public ::testing::WithParamInterface<PortReturn> {
 protected:
  void SetUp() override {
    DevfeedPollTest::SetUp();
    name_ = Path("ttyUSB0");
    network_->SerialDevice = 4701;
    network_->HeaderTime = 800000000;
    std::lock_guard<std::recursive_mutex> lock(network_->Mutex);
    network_->FillRing(sim::Ring0701::Hour, 30, [&](uint32_t n) { return network_->MadeUpRecord(sim::Ring0701::Hour, n); });
    network_->FillRing(sim::Ring0701::Day, 2, [&](uint32_t n) { return network_->MadeUpRecord(sim::Ring0701::Day, n); });
  }
  void TearDown() override {
    DevfeedPollTest::TearDown();
    line_.reset();
  }
  void Plug() {
    line_ = std::make_unique<sim::PtyDevice>(local_);
    line_->Slave().AddModel(network_);
    line_->Slave().SetEcho(true);
    std::remove(name_.c_str());
    ASSERT_EQ(symlink(line_->Path().c_str(), name_.c_str()), 0);
  }
  // The far side closes (a hang-up at the port) and the name leads nowhere.
  void Unplug() {
    line_.reset();
    std::remove(name_.c_str());
  }
  size_t Asked() const { return line_ ? line_->Slave().Frames(sim::LogEntry::kFromMaster).size() : 0; }
  TNewDevCom& Link() { return *window_->Ports[1]; }
  void StartWindow() {
    WriteCorrector("3101", "11", false, 1);
    DeviceFolderFixture d;
    d.Folder = "4701&1";
    d.Serial = "4701";
    d.Type = 0x1000;
    d.Modules = 1;
    WriteDevice(net_, d);
    WriteNetwork(net_, d.Folder, 0x0701, "4701", {{"PortName", name_}, {"Modem", "0"}});
    platform::TIniFile groups(net_ + "/ZazudID.ini");
    for (const char* s : {"3101", "4701"}) groups.WriteString("G", s, "x");
    WriteSettings(ProgramDir(), LibFolder(), net_, net_, 1, {{"ConnectCOM2", "1"}, {"ConnectCOM2_Name", name_}});
    window_ = std::make_unique<TFR80K47MMain>();
    window_->FormShow();
  }
  void Select(const std::string& serial) {
    QTreeWidgetItem* root = window_->TreeView1->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i)
      if (root->child(i)->text(0).contains(QString::fromStdString(serial))) {
        window_->TreeView1MouseDown(root->child(i));
        return;
      }
    FAIL() << "no node " << serial;
  }
  // A single update of the node; true when it was started. It has ended
  // once the link is free.
  bool StartSingle(const std::string& serial) {
    Select(serial);
    window_->UpDateBaza1Click();
    return Link().Busy == 1;
  }
  bool Ended() {
    return RunUntil([&] { return Link().Busy == 0 && !window_->TimerModemConnect.Enabled(); }, 60000);
  }
  void StartGroup() {
    window_->CBGrups1->setEditText("G");
    window_->TreeView1MouseDown(window_->TreeView1->topLevelItem(0));
    window_->UpDateBaza1Click();
  }
  bool GroupEnded() {
    return RunUntil(
        [&] { return window_->GroupIndex >= window_->DeviceCount && !window_->TimerUpdataGrups.Enabled() &&
                     Link().Busy == 0; },
        60000);
  }
  std::string Status() const { return window_->LStatus->text().toStdString(); }
  std::string Memo() const { return window_->Memo1->toPlainText().toStdString(); }
  std::string Away(const std::string& serial) const {
    return "Порт не открыт: " + name_ + ": такого порта нет (" + serial + ")";
  }
  std::vector<uint32_t> NetworkHours() {
    TVQCustomTable table;
    table.TableType = ttVQBin;
    table.SetPath(net_ + "/4701&1");
    table.SetTableName(ArchiveTables0701::TableName(ArchiveTables0701::TTable0701::Houre));
    table.SetActive(true);
    std::vector<uint32_t> markers;
    for (int32_t i = 0; i < table.GetRecordsCount(); ++i) {
      table.GoToRec(i);
      const uint8_t* f = table.FieldsPtr[2];
      markers.push_back(f[0] | (f[1] << 8) | (f[2] << 16) | (uint32_t(f[3]) << 24));
    }
    table.SetActive(false);
    return markers;
  }

  std::string name_;
  std::shared_ptr<sim::K470701CorrectorModel> network_ = std::make_shared<sim::K470701CorrectorModel>(201);
  std::unique_ptr<sim::PtyDevice> line_;
};

TEST_P(PortReturnTest, TheNextUpdateOpensThePortAgain) {
  const PortReturn& c = GetParam();
  if (c.away != Away::AtStart) Plug();
  StartWindow();
  EXPECT_EQ(Link().GetOpen(), c.away != Away::AtStart);
  if (c.away == Away::Idle) Unplug();
  if (c.away == Away::MidUpdate) {
    if (c.group) StartGroup();
    else ASSERT_TRUE(StartSingle("3101"));
    ASSERT_TRUE(RunUntil([&] { return Asked() >= 3; }, 60000));
    // Nothing runs between the look and the pull: the corrector's update is
    // under way.
    ASSERT_EQ(Link().Busy, 1);
    ASSERT_EQ(window_->GroupIndex, c.group ? 1 : 0);
    Unplug();
    ASSERT_TRUE(c.group ? GroupEnded() : Ended());
  }
  // The removed device is let go once no exchange drives its link.
  ASSERT_TRUE(RunUntil([&] { return !Link().GetOpen(); }, 30000));

  // While it is away every update says the port and why.
  if (c.group) {
    window_->Memo1->clear();
    StartGroup();
    ASSERT_TRUE(GroupEnded());
    EXPECT_NE(Memo().find(Away("3101")), std::string::npos) << Memo();
    EXPECT_NE(Memo().find(Away("4701")), std::string::npos) << Memo();
  } else {
    for (const char* serial : {"3101", "4701"}) {
      EXPECT_FALSE(StartSingle(serial));
      EXPECT_EQ(Status(), Away(serial));
    }
  }
  EXPECT_FALSE(Link().GetOpen());

  // Back under the same name: the next update opens it and reads both whole.
  Plug();
  if (c.group) {
    StartGroup();
    ASSERT_TRUE(GroupEnded());
  } else {
    for (const char* serial : {"3101", "4701"}) {
      ASSERT_TRUE(StartSingle(serial)) << Status();
      ASSERT_TRUE(Ended());
    }
  }
  EXPECT_TRUE(Link().GetOpen());
  EXPECT_GT(Asked(), 0u);
  for (int m : {0, 1}) {
    EXPECT_EQ(Rows("3101&11", 3101, m, TTable0B01::Hour), Expected(LogKind::Hour, localArchive_.hours, m));
    EXPECT_EQ(Rows("3101&11", 3101, m, TTable0B01::Day), Expected(LogKind::Day, localArchive_.days, m));
  }
  std::vector<uint32_t> hours;
  for (uint32_t n = 0; n <= 30; ++n) hours.push_back(n);
  EXPECT_EQ(NetworkHours(), hours);
}

INSTANTIATE_TEST_SUITE_P(
    Line, PortReturnTest,
    ::testing::Values(PortReturn{"AbsentAtStartSingle", Away::AtStart, false},
                      PortReturn{"AbsentAtStartGroup", Away::AtStart, true},
                      PortReturn{"PulledIdleSingle", Away::Idle, false},
                      PortReturn{"PulledIdleGroup", Away::Idle, true},
                      PortReturn{"PulledMidUpdateSingle", Away::MidUpdate, false},
                      PortReturn{"PulledMidUpdateGroup", Away::MidUpdate, true}),
    [](const ::testing::TestParamInfo<PortReturn>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace netdesk_test
