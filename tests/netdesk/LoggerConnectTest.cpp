// Logger-connection dialog against a simulated adapter or logger on a pty:
// identification at 203, the module count and the module walk, the
// hand-over to the right library with the component it drives (the real
// libraries, on models that hold images), and the update run over the
// registered modules (stand-ins).
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "link/r80/ZerEdeQZ_L6x6.h"
#include "link/k47/ZerEdeQZ_LK47V4.h"
#include "link/k47/ZerEdeQZ_LK47_08_01.h"
#include "link/LineSettled.h"
#include "link/LinkTestSupport.h"
#include "netdesk/ConnectFixture.h"
#include "netdesk/NetDeskSettings.h"
#include "netdesk/TFR80M_NewConnectLoger.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "registry/Langvige.h"
#include "registry/LibraryContracts.h"
#include "registry/R80M_DataDevice.h"
#include "sim/DevsimModel.h"
#include "sim/K47v4Models.h"
#include "sim/K470701Model.h"
#include "fixtures/Tables0701.h"
#include "devfeed/ArchiveTableStore0B01.h"
#include "components/VQCustomTable.h"
#include "platform/IniFile.h"
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>
#include "stubs/StubControl.h"
#include "support/DialogRecorder.h"

using netdesk::TFR80M_NewConnectLoger;
using testsupport::DialogRecorder;

namespace netdesk_test {
namespace {

std::string Ptr(const void* p) { return stubs::PointerText(p); }

std::shared_ptr<sim::K47AdapterModel> Logger(uint16_t type, uint16_t version,
                                             std::vector<std::pair<uint32_t, uint32_t>> modules) {
  auto m = std::make_shared<sim::K47AdapterModel>(type, 203);
  m->VersionDevice = version;
  m->SerialDevice = 900;
  m->IDDevice = 9;
  for (const auto& [serial, id] : modules) {
    SModuleInfoRAM info{};
    info.TypeDevice = 0x0B01;
    info.VersionDevice = 412;
    info.SerialDevice = serial;
    info.IDDevice = id;
    info.pFlash = 0x10000;
    info.NetAddress = 1;
    m->AddModule(info);
  }
  return m;
}

// An 08.01 logger with two 07.01 correctors (serials 31 and 32, identifiers
// 1 and 2, two days of archives) that stalls on the first flash read at or
// past `from`: it holds that answer back until `released` (the answer then
// comes after whatever the test did meanwhile), or, `silent`, gives no
// answer to any read from there on while `silent` holds.
struct StallingLogger : sim::K47AdapterModel {
  StallingLogger(uint32_t stallFrom, bool silence) : K47AdapterModel(0x0801, 203), from(stallFrom) {
    VersionDevice = 120;
    silent = silence;
    for (uint32_t k = 0; k < 2; ++k) {
      images.push_back(sim::MakeK470701ArchiveModel(uint8_t(201 + k), 2, 820000000u));
      images.back()->SerialDevice = 31 + k;
      images.back()->IDDevice = 1 + k;
      AddModule0701(sim::ModuleInfoOf(*images.back(), Base(k)), *images.back());
    }
  }
  static uint32_t Base(uint32_t module) { return 0x10000 + 0x20000 * module; }
  std::optional<sim::Reply> Handle(const sim::Request& r) override {
    if (r.code == 0x31 && r.U32(0) >= from) {
      ++stalled;
      if (silent) return sim::Reply::None();
      if (!heldOnce) {
        heldOnce = true;
        held = true;
        // On the simulator's thread; bounded, so a failed test never hangs.
        for (int ms = 0; ms < 30000 && !released; ++ms) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    return K47AdapterModel::Handle(r);
  }
  // New records of module `k`'s rings (hour, day, edit, event).
  uint32_t NewRecords(size_t k) const {
    uint32_t n = 0;
    for (auto ring : {sim::Ring0701::Hour, sim::Ring0701::Day, sim::Ring0701::Edit, sim::Ring0701::Event})
      n += images[k]->Counter(ring) + 1;
    return n;
  }
  std::vector<std::shared_ptr<sim::K470701CorrectorModel>> images;
  uint32_t from;
  bool heldOnce = false;  // on the simulator's thread
  std::atomic<int> stalled{0};
  std::atomic<bool> silent{false}, held{false}, released{false};
};

// Module 0's hour ring from its third block of eight records on.
constexpr uint32_t kThirdHourBlock = 0x10000 + 38736 + 2 * 8 * 28;

// The module's K47Reestr.ini holds a read date.
bool Dated(const std::string& folder) {
  return !platform::TIniFile(platform::JoinPath(folder, "K47Reestr.ini")).ReadString("DeviceInfo", "UserDateRead", "").empty();
}

class LoggerConnectTest : public ConnectFixture {
 protected:
  void SetUp() override {
    ConnectFixture::SetUp();
    netdesk::Settings().Language = 0;
    netdesk::Settings().PathLib = SUITE_STUB_LIB_DIR;
    NewDialog();
  }
  void NewDialog() {
    dlg = std::make_unique<TFR80M_NewConnectLoger>();
    dlg->Ports = &ports_;
    dlg->BaseFolder = Path("log");
    // Room for a loaded machine (5 s at the test's scale): a resend after a
    // time-out would take the late first answer for the next one.
    dlg->ZerEdeQZ_LK47V41->SetTimeOut(100000);
    WatchClose(*dlg);
  }
  void TearDown() override {
    dlg.reset();
    ConnectFixture::TearDown();
  }
  void Connect(int slot = 2) {
    dlg->CB1->setEditText(QString::fromStdString(ports_[slot] ? PortName(slot) : "COM9"));
    dlg->SB1->click();
  }
  // Module information requests (code 0x81) and their module numbers.
  std::vector<int> ModuleInfoRequests(sim::PtyDevice& line) {
    std::vector<int> out;
    for (const sim::Request& r : Requests(line))
      if (r.code == 0x81) out.push_back(r.params.empty() ? -1 : r.params[0]);
    return out;
  }
  size_t CountRequests(sim::PtyDevice& line, uint8_t code) {
    size_t n = 0;
    for (const sim::Request& r : Requests(line)) n += r.code == code;
    return n;
  }
  std::unique_ptr<TFR80M_NewConnectLoger> dlg;
};

// The real libraries of the library folder (devfeed0E00, devfeed0C00,
// devfeed0B00, arcpull_0801, RealLibFolder) on models that hold images.
sim::K47v4Archive Corrector(uint32_t serial, uint32_t id, int modules, uint32_t seed) {
  sim::K47v4Archive a = sim::MakePlausibleArchive(820000000u, 2, seed);
  for (auto& d : a.deviceInfo) {
    d.SerialDevice = serial;
    d.IDDevice = id;
  }
  a.info1.ModuleCount = uint8_t(modules);
  return a;
}

// The hour rows a K47 V4 module's table gets from `log`.
std::vector<std::vector<uint8_t>> HourRows(const sim::K47v4Archive& a, int module) {
  const auto records = a.hours.After(0);
  std::vector<std::vector<uint8_t>> rows;
  const uint32_t counter = a.hours.Counter();
  for (size_t i = 0; i < records.size(); ++i)
    rows.push_back(ArchiveTables0B01::BuildLogRow(k47v4::LogKind::Hour,
                                                  counter - uint32_t(records.size()) + uint32_t(i) + 1,
                                                  reinterpret_cast<const uint8_t*>(&records[i]), module));
  return rows;
}

std::vector<std::vector<uint8_t>> HourRows0701(const sim::K470701CorrectorModel& m) {
  std::vector<std::vector<uint8_t>> rows;
  for (uint32_t n = 0; n <= m.Counter(sim::Ring0701::Hour); ++n)
    rows.push_back(fixtures::Row0701(m.HeaderTime + 3600 * n, m.MadeUpRecord(sim::Ring0701::Hour, n), n));
  return rows;
}

std::vector<std::vector<uint8_t>> Rows0B01(const std::string& folder, uint32_t serial) {
  TVQCustomTable component;
  ArchiveTables0B01::PrepareTable(component, serial);
  return ArchiveTables0B01::ReadRows(component, folder, ArchiveTables0B01::TTable0B01::Hour);
}

// An adapter with two K47 V4 correctors and a 07.01 corrector: the dialog
// finds three modules and hands the walk to devfeed0E00, which registers
// and reads each; its 10 closes the dialog. On the test's clock: the
// library's own time-outs (2 s, 1 s) never run out while an answer is on
// its way, however late a loaded machine runs the simulator, so each
// request goes out once.
TEST_F(LoggerConnectTest, AdapterWithThreeModulesIsWalkedAndHandedToItsLibrary) {
  netdesk::Settings().PathLib = RealLibFolder();
  auto adapter = std::make_shared<sim::K47AdapterModel>(0x0E00, 203);
  adapter->VersionDevice = 412;
  const sim::K47v4Archive one = Corrector(11, 1, 2, 1), two = Corrector(12, 2, 1, 2);
  adapter->AddModule(sim::ModuleInfoOf(one, 0x10000, 1), &one);
  adapter->AddModule(sim::ModuleInfoOf(two, 0x40000, 2), &two);
  auto image = sim::MakeK470701ArchiveModel(201, 2, 820000000u);
  image->SerialDevice = 13;
  image->IDDevice = 3;
  adapter->AddModule0701(sim::ModuleInfoOf(*image, 0x110000), *image);
  sim::PtyDevice& line = Line(adapter, 2, false);
  linktest::DrivenClock clock;
  const auto settled = [&] { return linktest::LineSettled(SlotLink(), line); };
  DialogRecorder::Instance().Answer(platform::mrOk);
  Connect();
  ASSERT_TRUE(clock.RunUntil([&] { return !closings_.empty(); }, settled, 600000, 90000));
  ASSERT_TRUE(clock.RunUntilIdle(settled, 600000, 60000));
  clock.Release();
  EXPECT_EQ(closings_, std::vector<int>{QDialog::Accepted});
  EXPECT_EQ(dlg->ModuleFolders,
            (std::vector<std::string>{Path("log/11&1"), Path("log/12&2"), Path("log/13&3")}));
  ASSERT_FALSE(Boxes().empty());
  EXPECT_NE(Boxes()[0].find("Amount of modules in archive: 3\nAdd baza?"), std::string::npos) << Boxes()[0];
  // The model in the window's language, as the rest of the box.
  EXPECT_NE(Boxes()[0].find("Device type: Adapter K47A V3X,4.X\n"), std::string::npos) << Boxes()[0];
  Settle();
  // The dialog's walk, then the library's: three devices, four empty entries
  // (the last, answering the one before's bytes, asked once more before the
  // library's walk ends: it may have been that one's duplicate).
  EXPECT_EQ(ModuleInfoRequests(line), (std::vector<int>{0, 1, 2, 0, 1, 2, 3, 4, 5, 6, 6}));
  for (const sim::Request& r : Requests(line)) EXPECT_EQ(r.destination, 203);

  struct Want {
    const char* folder;
    const sim::K47v4Archive* archive;
    int modules;
    uint32_t pFlash;
  };
  for (const Want& w : {Want{"log/11&1", &one, 2, 0x10000}, Want{"log/12&2", &two, 1, 0x40000}}) {
    SCOPED_TRACE(w.folder);
    platform::TIniFile device(platform::JoinPath(Path(w.folder), "DeviceReestr.ini"));
    EXPECT_EQ(device.ReadString("DeviceConnect", "PortName", ""), PortName());
    EXPECT_EQ(device.ReadInteger("DeviceConnect", "PortNumber", -1), 2);
    EXPECT_EQ(device.ReadInteger("DeviceConnect", "NetAddress", -1), 203);
    EXPECT_EQ(device.ReadInteger("DeviceInfo", "AllModulesCounter", -1), w.modules);
    EXPECT_EQ(device.ReadInteger("DeviceInfo", "pFlash", -1), int(w.pFlash));
    EXPECT_EQ(device.ReadInteger("DeviceInfo", "TypeDevice", -1), 0x0B01);
    EXPECT_TRUE(device.ReadBool("DeviceInfo", "Loger", false));
    for (int m = 0; m < w.modules; ++m) {
      const std::string module = platform::JoinPath(Path(w.folder), "#" + std::to_string(m));
      platform::TIniFile ini(platform::JoinPath(module, "ModuleReestr.ini"));
      EXPECT_EQ(ini.ReadInteger("Module", "ModuleNumber", -1), m);
      EXPECT_EQ(ini.ReadString("DeviceInfo", "SerialDevice", ""),
                std::to_string(w.archive->deviceInfo[0].SerialDevice));
      EXPECT_EQ(Rows0B01(module, w.archive->deviceInfo[0].SerialDevice), HourRows(*w.archive, m)) << m;
    }
  }
  platform::TIniFile reestr(Path("log/13&3/K47Reestr.ini"));
  EXPECT_EQ(reestr.ReadInteger("DeviceInfo", "TypeDevice", -1), 0x0701);
  EXPECT_EQ(reestr.ReadString("DeviceInfo", "NameFirm", ""), "Gas works");
  EXPECT_EQ(fixtures::Rows0701(Path("log/13&3"), ArchiveTables0701::TTable0701::Houre), HourRows0701(*image));
  const TDeviceInfoRequest& r = dlg->Request;
  EXPECT_EQ(r.Protocol, nullptr);
  EXPECT_EQ(r.AdapterLink, static_cast<TZerEdeQZ*>(dlg->ZerEdeQZ_LK47V41.get()));
  EXPECT_EQ(r.StatusLabel, dlg->LStatus);
}

// Each library gets the component class it drives (devfeed0B00 an R80
// logger component, the others the K47 V4 adapter component) and walks the
// adapter with it: the entry's folder is written.
TEST_F(LoggerConnectTest, EachLibraryGetsTheComponentClassItDrives) {
  netdesk::Settings().PathLib = RealLibFolder();
  struct Case {
    uint16_t type;
    const char* library;
    bool r80Logger;
  };
  const Case cases[] = {{0x0E00, "devfeed0E00", false}, {0x0C00, "devfeed0C00", false}, {0x0B10, "devfeed0B00", true}};
  uint32_t serial = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    closings_.clear();
    DialogRecorder::Instance().Clear();
    auto adapter = std::make_shared<sim::K47AdapterModel>(c.type, 203);
    adapter->VersionDevice = 112;
    ++serial;
    const sim::K47v4Archive a = Corrector(serial, 4, 1, serial);
    adapter->AddModule(sim::ModuleInfoOf(a, 0x10000, 1), &a);
    Line(adapter, 2, false);
    DialogRecorder::Instance().Answer(platform::mrOk);
    Connect();
    ASSERT_TRUE(WaitFor([&] { return !closings_.empty(); }));
    EXPECT_EQ(closings_, std::vector<int>{QDialog::Accepted});
    TZerEdeQZ* component = dlg->Request.AdapterLink;
    EXPECT_EQ(dynamic_cast<TZerEdeQZ_L6x6*>(component) != nullptr, c.r80Logger);
    EXPECT_EQ(dynamic_cast<TZerEdeQZ_LK47V4*>(component) != nullptr, !c.r80Logger);
    EXPECT_EQ(component->GetDeviceComm(), &SlotLink());
    EXPECT_EQ(component->GetSlaveNetAddress(), 203);
    EXPECT_TRUE(platform::FileExists(Path("log/" + std::to_string(serial) + "&4/DeviceReestr.ini")));
    dlg->BitBtn1Click();
    EXPECT_EQ(SlotLink().Busy, 0);
  }
}

// A walk that does not read every module ends as failed, not as a whole
// walk: the dialog stays open with the library's account in the window's
// language (modules read, not read and why), the port is free, and its
// Close then ends with OK so the main window shows what was registered.
// An entry still being copied by the adapter, in English and in Russian
// (the adapter falling silent and the port going are told the same way by
// the libraries: AdapterWalk.AWalkCutShortEndsAsFailedNamingWhatWasNotRead).
TEST_F(LoggerConnectTest, AWalkThatDidNotReadEveryModuleKeepsTheDialogOpenAndSaysWhy) {
  netdesk::Settings().PathLib = RealLibFolder();
  struct Case {
    const char* what;
    int language;
    bool unfinished;  // entry 2 still being read by the adapter
    const char* said;
  };
  const Case cases[] = {
      {"unfinished", 0, true,
       "Not every module was read. Read: 1. Not read: 2 — the adapter has not finished reading it."},
      {"unfinished", 1, true,
       "Прочитаны не все модули. Прочитаны: 1. Не прочитаны: 2 — адаптер ещё не закончил его считывание."},
  };
  uint32_t serial = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.language));
    closings_.clear();
    DialogRecorder::Instance().Clear();
    netdesk::Settings().Language = c.language;
    auto adapter = std::make_shared<sim::K47AdapterModel>(0x0E00, 203);
    adapter->VersionDevice = 412;
    serial += 2;
    const sim::K47v4Archive a = Corrector(serial - 1, 4, 1, serial - 1), b = Corrector(serial, 5, 1, serial);
    adapter->AddModule(sim::ModuleInfoOf(a, 0x10000, 1), &a);
    SModuleInfoRAM info = sim::ModuleInfoOf(b, 0x50000, 2);
    info.ReadNotDone = c.unfinished ? 1 : 0;
    adapter->AddModule(info, &b);
    Line(adapter, 2, false);
    DialogRecorder::Instance().Answer(platform::mrOk);
    Connect();
    ASSERT_TRUE(WaitFor([&] { return !dlg->WalkRunning() && dlg->LStatus->text().contains("2 — "); }, 120000))
        << dlg->LStatus->text().toStdString();
    EXPECT_EQ(dlg->LStatus->text().toStdString(), c.said);
    EXPECT_TRUE(closings_.empty());
    EXPECT_EQ(SlotLink().Busy, 0);
    EXPECT_FALSE(dlg->SB1->isChecked());
    EXPECT_TRUE(platform::FileExists(Path("log/" + std::to_string(serial - 1) + "&4/DeviceReestr.ini")));
    EXPECT_FALSE(platform::DirectoryExists(Path("log/" + std::to_string(serial) + "&5")));
    dlg->BitBtn1->click();
    EXPECT_EQ(closings_, std::vector<int>{QDialog::Accepted});
  }
}

// Close during a walk stops it in the library before the port is freed,
// through both libraries: no request goes out after the Close, also when
// an answer was already on its way; a new walk after it runs whole and
// closes the dialog with OK. The window's close (Escape) does the same.
TEST_F(LoggerConnectTest, CloseDuringAWalkStopsItInTheLibraryAndANewWalkRuns) {
  netdesk::Settings().PathLib = RealLibFolder();
  struct Case {
    uint16_t type;
    bool escape;
  };
  uint32_t serial = 60;
  for (const Case& c : {Case{0x0E00, false}, Case{0x0C00, false}, Case{0x0E00, true}}) {
    SCOPED_TRACE(std::to_string(c.type) + (c.escape ? " escape" : " close"));
    closings_.clear();
    DialogRecorder::Instance().Clear();
    auto adapter = std::make_shared<sim::K47AdapterModel>(c.type, 203);
    adapter->VersionDevice = 412;
    ++serial;
    const sim::K47v4Archive a = Corrector(serial, 4, 1, serial);
    adapter->AddModule(sim::ModuleInfoOf(a, 0x10000, 1), &a);
    sim::PtyDevice& line = Line(adapter, 2, false);
    // The pointer block's answer is slow: it is on its way at the Close.
    line.Slave().InjectFault(sim::Fault::Delay(300).ForCode(0x31));
    DialogRecorder::Instance().Answer(platform::mrOk);
    Connect();
    ASSERT_TRUE(WaitFor([&] { return CountRequests(line, 0x31) > 0; }, 30000));
    ASSERT_TRUE(dlg->WalkRunning());
    if (c.escape) QTest::keyClick(dlg.get(), Qt::Key_Escape);
    else dlg->BitBtn1->click();
    EXPECT_FALSE(dlg->WalkRunning());
    EXPECT_EQ(closings_, std::vector<int>{QDialog::Accepted});
    EXPECT_EQ(SlotLink().Busy, 0);
    ASSERT_TRUE(line.Drain());
    const size_t atClose = Requests(line).size();
    // The answer that was on its way has come (the simulator has sent it by
    // the time it is drained); once the port has taken it in, nothing
    // follows it.
    ASSERT_TRUE(WaitFor([&] { return linktest::LineSettled(SlotLink(), line); }, 30000));
    Settle();
    ASSERT_TRUE(line.Drain());
    EXPECT_EQ(Requests(line).size(), atClose);

    // The operator tries again: the walk runs whole.
    closings_.clear();
    line.Slave().ClearFaults();
    DialogRecorder::Instance().Answer(platform::mrOk);
    Connect();
    ASSERT_TRUE(WaitFor([&] { return !closings_.empty(); }, 60000)) << dlg->LStatus->text().toStdString();
    EXPECT_EQ(closings_, std::vector<int>{QDialog::Accepted});
    EXPECT_EQ(Rows0B01(Path("log/" + std::to_string(serial) + "&4/#0"), serial), HourRows(a, 0));
    dlg->BitBtn1Click();
    EXPECT_EQ(SlotLink().Busy, 0);
  }
}

// A 08.01 logger goes to arcpull_0801 with the dialog's logger component;
// the dialog stays open, the library reads both modules into their folders
// and clears Busy with its end text, in the window's language (Russian).
// The connect button is up again, showing its picture alone, and Close then
// ends with OK so the main window shows the correctors read.
TEST_F(LoggerConnectTest, Logger0801GoesToArcpullAndStaysOpen) {
  netdesk::Settings().PathLib = RealLibFolder();
  netdesk::Settings().Language = 1;
  auto logger = std::make_shared<sim::K47AdapterModel>(0x0801, 203);
  logger->VersionDevice = 120;
  std::vector<std::shared_ptr<sim::K470701CorrectorModel>> images;
  for (uint32_t k = 0; k < 2; ++k) {
    images.push_back(sim::MakeK470701ArchiveModel(uint8_t(201 + k), 2, 820000000u));
    images.back()->SerialDevice = 31 + k;
    images.back()->IDDevice = 1 + k;
    logger->AddModule0701(sim::ModuleInfoOf(*images.back(), 0x10000 + 0x20000 * k), *images.back());
  }
  sim::PtyDevice& line = Line(logger, 2, false);
  // The library takes its answer time from the status label's tag: the same
  // room as the dialog's own exchanges, so no request goes out twice.
  SetStatusTag(dlg->LStatus, 100000);
  DialogRecorder::Instance().Answer(platform::mrOk);
  Connect();
  ASSERT_TRUE(WaitFor([&] { return SlotLink().Busy == 0; }));
  EXPECT_EQ(dlg->LStatus->text().toStdString(), "Данные считаны");
  EXPECT_EQ(dlg->LK47->GetDeviceComm(), &SlotLink());
  Settle();
  EXPECT_EQ(ModuleInfoRequests(line), (std::vector<int>{0, 1, 0, 1}));
  for (size_t k = 0; k < 2; ++k) {
    const std::string folder = Path("log/" + std::to_string(31 + k) + "&" + std::to_string(1 + k));
    EXPECT_EQ(fixtures::Rows0701(folder, ArchiveTables0701::TTable0701::Houre), HourRows0701(*images[k])) << k;
    EXPECT_EQ(platform::TIniFile(platform::JoinPath(folder, "K47Reestr.ini")).ReadString("DeviceInfo", "SerialDevice", ""),
              std::to_string(31 + k));
  }
  WaitFor([] { return false; }, 50);
  EXPECT_TRUE(closings_.empty());
  EXPECT_FALSE(dlg->WalkRunning());
  EXPECT_FALSE(dlg->SB1->isChecked());
  EXPECT_EQ(dlg->SB1->text().toStdString(), "");
  dlg->BitBtn1->click();
  EXPECT_EQ(closings_, std::vector<int>{QDialog::Accepted});
  EXPECT_EQ(SlotLink().Busy, 0);
  EXPECT_EQ(dlg->LStatus->text().toStdString(), "Данные считаны");
}

// A logger falling silent in its second module: after its 120 repetitions
// the read ends naming the module read and the one cut, with what it lacks
// and why, in the window's language; the connect button is up again, the
// port free, the first module dated and the second not; Close ends with OK.
TEST_F(LoggerConnectTest, ALoggerFallingSilentEndsTheReadNamingWhatWasRead) {
  netdesk::Settings().PathLib = RealLibFolder();
  netdesk::Settings().Language = 2;
  // A machine so busy that even the port's thread reads an answer late can
  // make the line ask a request again of its own accord: one slow answer
  // teaches the line a pace that the next answer of the same bytes beats,
  // so it is dropped as a duplicate and its request asked again at the
  // time-out. That repetition counts towards the 120 of the silent
  // module, so the logger's silence is asked fewer times. Such a run is
  // seen on the wire and run again: every repetition of the second
  // module sends its request again but the one that stops the read, so
  // its repetitions are the requests sent again from its module
  // information request on, and one more; more of them than the silent
  // logger's (the stalled request's resends, and the stop) are the
  // machine's own. An answer the port's thread reads only after its
  // request's time-out is taken, but the time-out was counted and nothing
  // went out again: a repetition the wire does not show, so fewer of them
  // on the wire than the 120 the read stops at are the machine's too.
  std::shared_ptr<StallingLogger> logger;
  sim::PtyDevice* line = nullptr;
  size_t repetitions = 0;
  for (int attempt = 0;; ++attempt) {
    if (attempt > 0) {
      dlg->BitBtn1->click();
      closings_.clear();
      DialogRecorder::Instance().Clear();
      std::filesystem::remove_all(Path("log"));
      NewDialog();
    }
    logger = std::make_shared<StallingLogger>(StallingLogger::Base(1) + 38736, true);
    line = &Line(logger, 2, false);
    SetStatusTag(dlg->LStatus, 1000);  // 120 time-outs of 50 ms
    DialogRecorder::Instance().Answer(platform::mrOk);
    Connect();
    ASSERT_TRUE(WaitFor([&] { return logger->stalled > 0 && SlotLink().Busy == 0; }));
    // The dialog sees the end at its next look at the port.
    WaitFor([&] { return !dlg->SB1->isChecked(); }, 10000);
    Settle();
    const std::vector<sim::Request> asked = Requests(*line);
    // The library's request of the second module's information is the
    // last (the dialog's walk asked it before), with its own resends right
    // behind it.
    size_t from = asked.size();
    for (size_t i = 0; i < asked.size(); ++i)
      if (asked[i].code == 0x81 && asked[i].params == sim::Bytes{1}) from = i;
    while (from > 0 && from < asked.size() && asked[from - 1].frame == asked[from].frame) --from;
    std::set<sim::Bytes> seen;
    repetitions = 0;
    for (size_t i = from; i < asked.size(); ++i) repetitions += seen.insert(asked[i].frame).second ? 0 : 1;
    ++repetitions;  // the one that stopped the read (the silent logger's read ends no other way)
    if ((repetitions > size_t(logger->stalled.load()) || repetitions < 120) && attempt < 4) {
      std::printf("%zu repetitions on the wire, %d silent requests, 120 the read's: the machine's own, run again\n",
                  repetitions, logger->stalled.load());
      continue;
    }
    break;
  }
  const std::string want = "Прочитано не всі модулі. Прочитано: 1. Не прочитано: 2 — № 32, " +
                           std::to_string(logger->NewRecords(1)) + " з " + std::to_string(logger->NewRecords(1)) +
                           " нових записів архівів не прочитано (архіви: годинний, добовий, редагувань, "
                           "повідомлень): реєстратор не відповідає.";
  EXPECT_EQ(dlg->LStatus->text().toStdString(), want);
  EXPECT_FALSE(dlg->WalkRunning());
  EXPECT_FALSE(dlg->SB1->isChecked());
  EXPECT_EQ(dlg->SB1->text().toStdString(), "");
  EXPECT_TRUE(Dated(Path("log/31&1")));
  EXPECT_FALSE(Dated(Path("log/32&2")));
  // The read stops at its 120th repetition, all of them the logger's.
  EXPECT_EQ(repetitions, 120u);
  EXPECT_GE(logger->stalled, 120);
  const size_t sent = Requests(*line).size();
  logger->silent = false;  // it answers again: nothing more is asked
  WaitFor([] { return false; }, 300);
  Settle();
  EXPECT_EQ(Requests(*line).size(), sent);
  EXPECT_TRUE(closings_.empty());
  dlg->BitBtn1->click();
  EXPECT_EQ(closings_, std::vector<int>{QDialog::Accepted});
  EXPECT_EQ(dlg->LStatus->text().toStdString(), want);
}

// Every end of the dialog during a logger read (Close, the main window's
// stop, Escape or the window's close, a stop signal, the dialog's end)
// stops the read in arcpull_0801 before the port is freed, with the logger
// silent or its answer on its way: nothing goes out after the end, whatever
// comes back, no archive row is stored after it and no module is dated;
// the status names the module cut with what it lacks and the one not
// reached, in the window's language; the dialog ends with OK, so the main
// window rescans. A new read after a Close runs whole.
TEST_F(LoggerConnectTest, EveryEndOfTheDialogStopsALoggerReadInItsLibrary) {
  netdesk::Settings().PathLib = RealLibFolder();
  enum class End { Close, MainWindowStop, Escape, StopSignal, Destroyed };
  struct Case {
    const char* what;
    End end;
    bool silent;  // else the answer is on its way at the end
    int language;
    const char* cut;    // the module cut, after its shortfall
    const char* rest;   // the module not reached
  };
  const Case cases[] = {
      {"Close", End::Close, false, 0, "of %u new archive records not read (hour, day, edit, event archives): reading stopped",
       "; 2 — not reached."},
      {"the main window's stop", End::MainWindowStop, true, 1,
       "из %u новых записей архивов не прочитаны (архивы: часовой, суточный, редакций, сообщений): чтение остановлено",
       "; 2 — очередь не дошла."},
      {"Escape", End::Escape, true, 2,
       "з %u нових записів архівів не прочитано (архіви: годинний, добовий, редагувань, повідомлень): читання зупинено",
       "; 2 — черга не дійшла."},
      {"a stop signal", End::StopSignal, false, 0, "", ""},
      {"the dialog's end", End::Destroyed, true, 0, "", ""},
  };
  int slot = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    closings_.clear();
    DialogRecorder::Instance().Clear();
    std::filesystem::remove_all(Path("log"));
    netdesk::Settings().Language = c.language;
    auto logger = std::make_shared<StallingLogger>(kThirdHourBlock, c.silent);
    ++slot;
    sim::PtyDevice& line = Line(logger, slot, false);
    // Time-outs of 100 ms while silent; none while the answer is held.
    SetStatusTag(dlg->LStatus, c.silent ? 2000 : 100000);
    DialogRecorder::Instance().Answer(platform::mrOk);
    Connect(slot);
    ASSERT_TRUE(WaitFor([&] { return c.silent ? logger->stalled >= 2 : logger->held.load(); }));
    ASSERT_EQ(SlotLink(slot).Busy, 1);
    switch (c.end) {
      case End::Close: dlg->BitBtn1->click(); break;
      case End::MainWindowStop: dlg->BitBtn1Click(); break;
      case End::Escape: QTest::keyClick(dlg.get(), Qt::Key_Escape); break;
      case End::StopSignal: dlg->reject(); break;
      case End::Destroyed: dlg.reset(); break;
    }
    EXPECT_EQ(SlotLink(slot).Busy, 0);
    if (dlg) {
      EXPECT_FALSE(dlg->WalkRunning());
      EXPECT_EQ(closings_, std::vector<int>{QDialog::Accepted});
      EXPECT_FALSE(dlg->SB1->isChecked());
    }
    // The simulator has logged every request it was sent (a held answer's
    // request before it holds it back).
    if (c.silent) {
      ASSERT_TRUE(line.Drain());
    }
    const size_t atEnd = Requests(line).size();
    // Two blocks of eight hours stored before the stall.
    const std::string folder = Path("log/31&1");
    EXPECT_EQ(fixtures::Rows0701(folder, ArchiveTables0701::TTable0701::Houre).size(), 16u);
    // The logger answers again: the held answer comes, the silent one
    // answers what it is asked. Once the port has taken it in, nothing
    // follows.
    logger->silent = false;
    logger->released = true;
    ASSERT_TRUE(WaitFor([&] { return linktest::LineSettled(SlotLink(slot), line); }, 30000));
    WaitFor([] { return false; }, 300);  // three time-outs of the silent cases
    ASSERT_TRUE(WaitFor([&] { return linktest::LineSettled(SlotLink(slot), line); }, 30000));
    EXPECT_EQ(Requests(line).size(), atEnd);
    EXPECT_EQ(fixtures::Rows0701(folder, ArchiveTables0701::TTable0701::Houre).size(), 16u);
    EXPECT_FALSE(Dated(folder));
    EXPECT_FALSE(platform::DirectoryExists(Path("log/32&2")));
    if (!dlg) break;
    if (*c.cut) {
      char cut[256];
      std::snprintf(cut, sizeof cut, c.cut, logger->NewRecords(0));
      const std::string status = dlg->LStatus->text().toStdString();
      const std::string lacks = std::to_string(logger->NewRecords(0) - 16) + " " + cut + c.rest;
      const std::string module = "1 — № 31, ";
      const size_t at = status.find(module);
      ASSERT_NE(at, std::string::npos) << status;
      EXPECT_EQ(status.substr(at + module.size()), lacks) << status;
      EXPECT_EQ(status.rfind(c.language == 0 ? "Not every module was read." : "Прочитан", 0), 0u) << status;
    }
    if (c.end != End::Close) continue;

    // The operator tries again: the read runs whole, the button comes up.
    closings_.clear();
    DialogRecorder::Instance().Answer(platform::mrOk);
    Connect(slot);
    ASSERT_TRUE(WaitFor([&] { return !dlg->WalkRunning() && SlotLink(slot).Busy == 0; }));
    EXPECT_EQ(dlg->LStatus->text().toStdString(), "The datas are read out");
    EXPECT_FALSE(dlg->SB1->isChecked());
    EXPECT_TRUE(Dated(folder));
    EXPECT_TRUE(Dated(Path("log/32&2")));
    EXPECT_EQ(fixtures::Rows0701(folder, ArchiveTables0701::TTable0701::Houre).size(),
              logger->images[0]->Counter(sim::Ring0701::Hour) + 1);
    dlg->BitBtn1Click();
  }
}

// What devsim runs for an adapter or a logger, the README's way to try the
// walks by hand, answers a firmware the dialog walks: no refusal, and every
// module it keeps is registered by its library (an adapter's walk closes
// the dialog, a logger's read leaves it open with its end text). Its
// --version still makes it a logger the dialog refuses.
TEST_F(LoggerConnectTest, TheSimulatorsAdapterAndLoggerAreWalkedAsDevsimRunsThem) {
  netdesk::Settings().PathLib = RealLibFolder();
  const std::string corrector0701 = "&" + std::to_string(0x07010001);
  struct Case {
    uint16_t type;
    std::vector<std::string> folders;  // serial&identifier, and the file registering it
  };
  const Case cases[] = {
      {0x0E00, {"34561&4721/DeviceReestr.ini", "34562&4722/DeviceReestr.ini", "2341" + corrector0701 + "/K47Reestr.ini"}},
      {0x0801, {"3451" + corrector0701 + "/K47Reestr.ini", "3452" + corrector0701 + "/K47Reestr.ini"}},
  };
  int slot = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type));
    closings_.clear();
    DialogRecorder::Instance().Clear();
    sim::DevsimOptions options;
    options.type = c.type;
    options.now = 820000000u;
    std::string why;
    std::shared_ptr<sim::InstrumentModel> model = sim::MakeDevsimModel(options, &why);
    ASSERT_NE(model, nullptr) << why;
    ++slot;
    sim::PtyDevice& line = Line(model, slot, false);
    SetStatusTag(dlg->LStatus, 100000);
    DialogRecorder::Instance().Answer(platform::mrOk);
    Connect(slot);
    ASSERT_TRUE(WaitFor([&] {
      return !closings_.empty() || dlg->LStatus->text().toStdString() == "The datas are read out";
    }));
    EXPECT_EQ(closings_, c.type == 0x0801 ? std::vector<int>{} : std::vector<int>{QDialog::Accepted});
    Settle(slot);
    EXPECT_GE(CountRequests(line, 0x80), 1u);
    for (const std::string& box : Boxes()) EXPECT_EQ(box.find("Need change firmware"), std::string::npos) << box;
    for (const std::string& file : c.folders)
      EXPECT_TRUE(platform::FileExists(Path("log/" + file))) << file;
    dlg->BitBtn1Click();
    EXPECT_EQ(SlotLink(slot).Busy, 0);
  }
  // devsim --version 111: the logger of a firmware before 1.12.
  closings_.clear();
  DialogRecorder::Instance().Clear();
  sim::DevsimOptions old;
  old.type = 0x0801;
  old.version = 111;
  std::string why;
  sim::PtyDevice& line = Line(sim::MakeDevsimModel(old, &why), 4, false);
  Connect(4);
  ASSERT_TRUE(WaitFor([&] { return !closings_.empty(); }));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Not supported,\n Need change firmware"});
  Settle(4);
  EXPECT_EQ(CountRequests(line, 0x80), 0u);
}

// Each instrument devsim runs, and each corrector an adapter or logger of
// it keeps, is registered under its serial and identifier: no two share
// them, so the README's tour, an adapter and a logger beside the two
// correctors, puts each into a folder of its own (a shared one put the
// logger's read into the adapter's folder and showed its node twice).
TEST(DevsimInstruments, EachHasAnIdentityOfItsOwn) {
  struct Run {
    uint16_t type;
    int days;
  };
  std::map<std::pair<uint32_t, uint32_t>, std::string> seen;
  for (const Run& r : {Run{0x0B01, 2}, Run{0x0B01, 0}, Run{0x0701, 2}, Run{0x0E00, 0}, Run{0x0C00, 0}, Run{0x0801, 0}}) {
    sim::DevsimOptions options;
    options.type = r.type;
    options.archiveDays = r.days;
    options.now = 820000000u;
    std::string why;
    const std::shared_ptr<sim::InstrumentModel> model = sim::MakeDevsimModel(options, &why);
    ASSERT_NE(model, nullptr) << why;
    char type[8];
    std::snprintf(type, sizeof type, "%04X", r.type);
    const std::string name = std::string(type) + (r.days ? " with archives" : "");
    std::vector<std::pair<uint32_t, uint32_t>> identities{{model->SerialDevice, model->IDDevice}};
    if (auto* holder = dynamic_cast<sim::K47AdapterModel*>(model.get()))
      for (const SModuleInfoRAM& m : holder->Modules()) identities.emplace_back(m.SerialDevice, m.IDDevice);
    for (const auto& identity : identities) {
      const auto [at, fresh] = seen.emplace(identity, name);
      EXPECT_TRUE(fresh) << name << ": " << identity.first << "&" << identity.second << " is also " << at->second;
    }
  }
}

TEST_F(LoggerConnectTest, FirmwareBefore112IsRefused) {
  sim::PtyDevice& line = Line(Logger(0x0E00, 111, {{11, 1}}), 2, false);
  Connect();
  ASSERT_TRUE(WaitFor([&] { return !closings_.empty(); }));
  EXPECT_EQ(closings_, std::vector<int>{QDialog::Rejected});
  ASSERT_EQ(DialogRecorder::Instance().Requests().size(), 1u);
  EXPECT_EQ(DialogRecorder::Instance().Requests()[0].text, "Not supported,\n Need change firmware");
  EXPECT_EQ(DialogRecorder::Instance().Requests()[0].caption, "Error");
  Settle();
  EXPECT_EQ(CountRequests(line, 0x80), 0u);
  EXPECT_EQ(SlotLink().Busy, 0);
}

// The count answer carries no checked sum: a count outside 1..255 never
// starts a walk.
TEST_F(LoggerConnectTest, ModuleCountOutsideItsRangeStartsNoWalk) {
  for (uint8_t countByte : {uint8_t{0}, uint8_t{0xFF}, uint8_t{0x80}}) {
    SCOPED_TRACE(int(countByte));
    DialogRecorder::Instance().Clear();
    auto logger = Logger(0x0E00, 412, {{11, 1}});
    logger->CountByte = countByte;
    sim::PtyDevice& line = Line(logger, 2, false);
    DialogRecorder::Instance().Answer(platform::mrOk);
    Connect();
    ASSERT_TRUE(WaitFor([&] { return DialogRecorder::Instance().Requests().size() >= 2; }));
    EXPECT_EQ(Boxes()[1].rfind("Amount of modules in archive: ", 0), 0u);
    WaitFor([] { return false; }, 30);
    Settle();
    EXPECT_TRUE(ModuleInfoRequests(line).empty());
    EXPECT_TRUE(StubCalls("devfeed0E00").empty());
    dlg->BitBtn1Click();
  }
}

// A line answering every request 2.1 to 2.3 s late, the time-out 2 s: each
// request goes out again and both copies are answered, the identification's
// second copy while the module count is asked. The count the dialog shows
// is the adapter's own, never a byte of the identification's frame, and no
// error follows it; both adapter kinds, on the test's clock.
TEST_F(LoggerConnectTest, OnALateLineTheModuleCountIsTheAdaptersOwn) {
  for (uint16_t type : {uint16_t{0x0E00}, uint16_t{0x0C00}}) {
    SCOPED_TRACE(type);
    DialogRecorder::Instance().Clear();
    linktest::ScaledTime unscaled{1.0};
    linktest::DrivenClock clock;
    sim::PtyDevice& line = Line(Logger(type, 412, {{11, 1}, {12, 2}}), 2, false);
    for (int k = 0; k < 60; ++k) line.Slave().InjectFault(sim::Fault::LateBy(2100 + 100 * (k % 3)));
    clock.Follow([&] { return line.Slave().NextDue(); }, [&](int64_t t) { line.Slave().ReachTime(t); });
    dlg->ZerEdeQZ_LK47V41->SetTimeOut(2000);
    // No walk: the count is what is looked at.
    DialogRecorder::Instance().Answer(platform::mrCancel);
    Connect();
    const auto settled = [&] { return linktest::LineSettled(SlotLink(), line); };
    ASSERT_TRUE(clock.RunUntil([&] { return !DialogRecorder::Instance().Requests().empty(); }, settled, 120000, 60000));
    ASSERT_TRUE(clock.RunUntilIdle(settled, 120000, 60000));
    ASSERT_EQ(Boxes().size(), 1u) << Boxes().back();
    EXPECT_NE(Boxes()[0].find("Amount of modules in archive: 2\n"), std::string::npos) << Boxes()[0];
    EXPECT_TRUE(ModuleInfoRequests(line).empty());
    dlg->BitBtn1Click();
    clock.Release();
  }
}

// Every file under `folder` with its bytes: what a Close must leave as it is.
std::map<std::string, std::string> FilesUnder(const std::string& folder) {
  std::map<std::string, std::string> files;
  if (!std::filesystem::exists(folder)) return files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    files[e.path().string()] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

// A line answering every request 1 s late (README step 10 on a slow
// adapter), and the dialog's Close at each step of its exchange and of the
// library's it hands over to, the answer always on its way: nothing goes
// out after the Close whatever comes, no box comes after it, nothing is
// registered, stored or dated after it, and the port is free. The dialog
// opened again starts clean (its status is no step of the exchange that
// was closed) and its walk or read then runs whole on the same line.
TEST_F(LoggerConnectTest, ACloseAtAnyStepOfALateLineEndsTheExchange) {
  netdesk::Settings().PathLib = RealLibFolder();
  linktest::ScaledTime unscaled{1.0};
  static const sim::K47v4Archive one = Corrector(61, 1, 1, 3), two = Corrector(62, 2, 1, 4);
  struct Step {
    const char* what;
    uint16_t type;
    uint8_t code;  // the Close comes once the nth request of this code has gone out
    size_t nth;
    bool handedOver;  // a library runs by then
  };
  // The dialog asks each module's information (0x81) once, the library once more.
  const Step steps[] = {
      {"adapter, before the identification's answer", 0x0E00, 0x0F, 1, false},
      {"adapter, at the count", 0x0E00, 0x80, 1, false},
      {"adapter, at a module's information", 0x0E00, 0x81, 2, false},
      {"adapter, mid-archive", 0x0E00, 0x31, 4, true},
      {"adapter, between modules", 0x0E00, 0x81, 4, true},
      {"logger, before the identification's answer", 0x0801, 0x0F, 1, false},
      {"logger, at the count", 0x0801, 0x80, 1, false},
      {"logger, at a module's information", 0x0801, 0x81, 1, false},
      {"logger, mid-archive", 0x0801, 0x31, 5, true},
      {"logger, between modules", 0x0801, 0x81, 4, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    closings_.clear();
    DialogRecorder::Instance().Clear();
    std::filesystem::remove_all(Path("log"));
    std::shared_ptr<sim::InstrumentModel> model;
    if (step.type == 0x0801) {
      model = std::make_shared<StallingLogger>(0xFFFFFFFFu, false);
    } else {
      auto adapter = std::make_shared<sim::K47AdapterModel>(0x0E00, 203);
      adapter->VersionDevice = 412;
      adapter->AddModule(sim::ModuleInfoOf(one, 0x10000, 1), &one);
      adapter->AddModule(sim::ModuleInfoOf(two, 0x40000, 2), &two);
      model = adapter;
    }
    sim::PtyDevice& line = Line(model, 2, false);
    line.Slave().InjectFault(sim::Fault::LateBy(1000).Times(1000000));
    linktest::DrivenClock clock;
    clock.Follow([&] { return line.Slave().NextDue(); }, [&](int64_t t) { line.Slave().ReachTime(t); });
    const auto settled = [&] { return linktest::LineSettled(SlotLink(), line); };
    // Answers 1 s late: no request goes out twice.
    dlg->ZerEdeQZ_LK47V41->SetTimeOut(3000);
    SetStatusTag(dlg->LStatus, 3000);
    DialogRecorder::Instance().Answer(platform::mrOk);
    dlg->FormShow();
    Connect();
    // The request has gone out and its answer is held back by the line (the
    // clock stops there: it would take the answer out at once).
    const auto atStep = [&] { return CountRequests(line, step.code) >= step.nth && line.Slave().NextDue() >= 0; };
    ASSERT_TRUE(clock.RunUntil(atStep, [&] { return settled() && !atStep(); }, 600000, 60000));
    ASSERT_EQ(CountRequests(line, step.code), step.nth);
    EXPECT_EQ(dlg->WalkRunning(), step.handedOver);
    dlg->BitBtn1->click();
    EXPECT_EQ(SlotLink().Busy, 0);
    ASSERT_EQ(closings_.size(), 1u);
    EXPECT_EQ(closings_[0], step.handedOver ? QDialog::Accepted : QDialog::Rejected);
    const size_t sent = Requests(line).size();
    const size_t boxes = Boxes().size();
    const auto files = FilesUnder(Path("log"));
    const std::string account = dlg->LStatus->text().toStdString();
    // Every answer on its way comes, every timer runs out.
    ASSERT_TRUE(clock.RunUntilIdle(settled, 600000, 60000));
    EXPECT_EQ(Requests(line).size(), sent);
    EXPECT_EQ(Boxes().size(), boxes) << Boxes().back();
    EXPECT_EQ(FilesUnder(Path("log")), files);
    EXPECT_EQ(SlotLink().Busy, 0);
    EXPECT_EQ(closings_.size(), 1u);
    if (!step.handedOver) {
      EXPECT_TRUE(files.empty());
    }

    // Opened again: clean, or the library's account of the read it stopped.
    dlg->FormShow();
    EXPECT_FALSE(dlg->SB1->isChecked());
    EXPECT_EQ(dlg->LStatus->text().toStdString(), step.handedOver ? account : "OK");
    if (step.handedOver) {
      EXPECT_EQ(account.rfind("Not every module was read.", 0), 0u) << account;
    }
    closings_.clear();
    DialogRecorder::Instance().Answer(platform::mrOk);
    Connect();
    ASSERT_TRUE(clock.RunUntil(
        [&] { return !closings_.empty() || dlg->LStatus->text().toStdString() == "The datas are read out"; },
        settled, 6000000, 120000))
        << dlg->LStatus->text().toStdString();
    if (step.type == 0x0801) {
      EXPECT_TRUE(Dated(Path("log/31&1")));
      EXPECT_TRUE(Dated(Path("log/32&2")));
    } else {
      EXPECT_EQ(closings_, std::vector<int>{QDialog::Accepted});
      EXPECT_EQ(Rows0B01(Path("log/62&2/#0"), 62), HourRows(two, 0));
    }
    dlg->BitBtn1Click();
    clock.Release();
  }
}

// A device that is gone: the start opens its port again, which fails, and
// the attempt ends at once with the port and the system's reason, without
// a box, and the port is free; the dialog stays for another try.
TEST_F(LoggerConnectTest, PortThatVanishedEndsTheExchangeWithTheSystemsReason) {
  sim::PtyDevice& line = Line(Logger(0x0E00, 412, {{11, 1}}), 2, false);
  line.HangUp();
  ASSERT_TRUE(WaitFor([&] { return SlotLink().GetLineLost(); }));
  Connect();
  EXPECT_EQ(dlg->LStatus->text().toStdString(),
            "COM port not open " + PortName() + ": there is no such port");
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(SlotLink().Busy, 0);
  EXPECT_FALSE(dlg->SB1->isChecked());
  EXPECT_TRUE(closings_.empty());
}

TEST_F(LoggerConnectTest, PortNotOpenReleasingSB1AndEscape) {
  Connect(5);  // no slot carries this name
  EXPECT_EQ(DialogRecorder::Instance().Requests().size(), 1u);
  // In the window's language.
  EXPECT_EQ(DialogRecorder::Instance().Requests()[0].text, "COM port not open COM9");
  EXPECT_EQ(DialogRecorder::Instance().Requests()[0].caption, "Attention ");
  EXPECT_FALSE(dlg->SB1->isChecked());

  // A logger that never answers: repetitions go on, releasing SB1 stops nothing.
  auto silent = Logger(0x0E00, 412, {});
  silent->NetAddress = 99;
  sim::PtyDevice& line = Line(silent, 2, false);
  dlg->ZerEdeQZ_LK47V41->SetTimeOut(40);
  Connect();
  ASSERT_TRUE(WaitFor([&] { return CountRequests(line, 0x0F) >= 2; }));
  dlg->SB1->click();
  EXPECT_TRUE(dlg->SB1->isChecked());
  size_t before = CountRequests(line, 0x0F);
  ASSERT_TRUE(WaitFor([&] { return CountRequests(line, 0x0F) > before; }));
  EXPECT_EQ(dlg->LStatus->text().toStdString().rfind("Repetition  ", 0), 0u);

  // Escape (or the title bar) closes the dialog the way Close does: the
  // unanswered request is not resent behind the hidden dialog.
  QTest::keyClick(dlg.get(), Qt::Key_Escape);
  EXPECT_EQ(closings_, std::vector<int>{QDialog::Rejected});
  EXPECT_EQ(SlotLink().Busy, 0);
  EXPECT_EQ(dlg->SB1->text().toStdString(), "");
  Settle();
  before = CountRequests(line, 0x0F);
  WaitFor([] { return false; }, 100);  // some fifty time-outs' worth
  Settle();
  EXPECT_EQ(CountRequests(line, 0x0F), before);
}

// The update run over the collected folders: the first has a record and is
// updated, the second has none and the run stops quietly; records past
// DeviceCount are never read.
TEST_F(LoggerConnectTest, UpdateRunStopsAtAFolderWithoutARecord) {
  Line(Logger(0x0B10, 412, {}), 2, false);
  WriteIni(Path("log/11&1/DeviceReestr.ini"), "DeviceInfo", {{"SerialDevice", "11"}, {"IDDevice", "1"}});
  WriteIni(Path("log/11&1/DeviceReestr.ini"), "DeviceConnect", {{"PortNumber", "2"}});
  WriteIni(Path("log/12&2/DeviceReestr.ini"), "DeviceInfo", {{"SerialDevice", "12"}, {"IDDevice", "2"}});
  TR80M_DataDevice first(Path("log"), Path("log/11&1"), Path("lib"), nullptr, 0);
  TR80M_DataDevice stale(Path("log"), Path("log/12&2"), Path("lib"), nullptr, 0);
  // The scan filled one entry; the next one holds a stale record.
  TR80M_DataDevice* devices[4] = {&first, &stale, nullptr, nullptr};
  dlg->Devices = devices;
  dlg->DeviceCount = 1;
  dlg->Found.Type = 0x0B10;
  dlg->ModuleFolders = {Path("log/11&1"), Path("log/12&2")};
  dlg->ModuleCount = 2;
  dlg->ModuleIndex = 0;
  dlg->UpdateNextModule();
  ASSERT_TRUE(WaitFor([&] { return dlg->ModuleIndex == 1; }));
  WaitFor([] { return false; }, 50);
  const auto calls = StubCalls("devfeed0B00");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].rfind("_UpDadaBaza device=" + Ptr(&first) + " folder=" + Path("log/11&1") +
                               " serial=11 link=" + Ptr(&SlotLink()),
                           0),
            0u)
      << calls[0];
  EXPECT_EQ(first.DevCom, &SlotLink());
  EXPECT_NE(first.DataLibrary, nullptr);
  EXPECT_EQ(stale.DevCom, nullptr);
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
}  // namespace netdesk_test
