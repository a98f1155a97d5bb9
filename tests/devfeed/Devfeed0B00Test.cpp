// devfeed0B00: registry files of a directly identified corrector, the walk
// over an adapter's list, and the hand-over to devfeed0B01 with its DTR
// pulse and its failure passed on.
#include <gtest/gtest.h>

#include <QTest>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "devfeed/ArchiveTableStore0B01.h"
#include "devfeed/UpdateFixture.h"
#include "link/LinkTestSupport.h"
#include "link/serial/VQRS232_Modem.h"
#include "link/protocol/ZerEdeQZ.h"
#include "platform/FileErrorReason.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/TestSeams.h"
#include "registry/RegistryFiles.h"
#include "sim/ModemLines.h"
#include "support/DialogRecorder.h"
#include "support/FaultShim.h"
#include "support/TempDir.h"

namespace {

using namespace devfeedtest;
using Calls = std::vector<std::pair<int, int>>;

TGetDeviceInfoProc GetDeviceInfo() {
  return reinterpret_cast<TGetDeviceInfoProc>(EntryPoint(LibFolder(), "devfeed0B00", entry::GetDeviceInfo));
}
TUpDadaBazaProc HandOverEntry() {
  return reinterpret_cast<TUpDadaBazaProc>(EntryPoint(LibFolder(), "devfeed0B00", entry::UpDadaBaza));
}

// The key=value lines of a section, in file order.
std::vector<std::string> Section(const std::string& file, const std::string& section) {
  return platform::TIniFile(file).ReadSectionValues(section);
}

struct Identification : ::testing::Test {
  linktest::ScaledTime scale{0.2};
  testsupport::TempDir base;
  TNewDevCom link;
  TZerEdeQZ dialogProtocol;  // the new-connection dialog's protocol component
  // The correctors behind an adapter and its protocol component: they outlive
  // the simulated line that answers from them.
  struct AdapterOfTwo {
    sim::K47v4Archive one = sim::SmallWrappedArchive(5), two = sim::SmallWrappedArchive(6);
    TZerEdeQZ link;
  };
  std::unique_ptr<AdapterOfTwo> walk;
  std::unique_ptr<sim::PtyDevice> pty;
  TDeviceInfoRequest request;
  QLabel status;
  Callbacks callbacks;

  Identification() { testsupport::DialogRecorder::Instance().Clear(); }
  ~Identification() override { link.SetOpen(false); }

  void Connect(std::shared_ptr<sim::InstrumentModel> model) {
    link.SetOpen(false);
    pty = std::make_unique<sim::PtyDevice>(std::move(model));
    link.SetCommNet(pty->Path());
    link.SetOpen(true);
    ASSERT_TRUE(link.GetOpen());
  }
  void FillRequest(uint8_t address) {
    dialogProtocol.SetDeviceComm(&link);
    dialogProtocol.SetSlaveNetAddress(address);
    request.Protocol = &dialogProtocol;
    request.BaseFolder = base.Path();
    request.StatusLabel = &status;
    request.Language = 1;
    request.Modem = 1;
    request.IrDA = 0;
    request.TelephonNumber = "0441234567";
    request.PortName = "/dev/ttyS3";
    request.NetAddress = address;
    request.PortNumber = 3;
    request.WorkType = wtNet9600;
    request.BaudValue = 9600;
    request.ReadDataTimeOut = 2000;
  }
  bool Run() {
    GetDeviceInfo()(&request, callbacks.DonePair(), callbacks.ErrorPair());
    const bool called = callbacks.Wait(20000);
    // Nothing more may follow the one callback.
    return testsupport::PastLibrarySteps() && called;
  }
  // An adapter (address 203) holding two correctors, 501&61 at 0x10000 and
  // 502&62 at 0x40000, connected, and the request for a walk of its two
  // entries. `second` changes the second corrector's archive before it is
  // added.
  // A two-module corrector 123&456 at address 9, and the request for it.
  void ConnectTwoModuleCorrector() {
    auto model = sim::MakeModel(0x0B01, 9);
    model->SerialDevice = 123;
    model->IDDevice = 456;
    model->ModuleCount = 2;
    Connect(std::move(model));
    FillRequest(9);
  }
  void ConnectAdapterOfTwo(const std::function<void(sim::K47v4Archive&)>& second = {}) {
    walk = std::make_unique<AdapterOfTwo>();
    auto adapter = std::make_shared<sim::K47AdapterModel>(0x0E00, 203);
    walk->one.deviceInfo[0].SerialDevice = 501;
    walk->one.deviceInfo[0].IDDevice = 61;
    walk->two.deviceInfo[0].SerialDevice = 502;
    walk->two.deviceInfo[0].IDDevice = 62;
    if (second) second(walk->two);
    adapter->AddModule(sim::ModuleInfoOf(walk->one, 0x10000, 4), &walk->one);
    adapter->AddModule(sim::ModuleInfoOf(walk->two, 0x40000, 6), &walk->two);
    Connect(adapter);
    walk->link.SetDeviceComm(&link);
    walk->link.SetSlaveNetAddress(203);
    FillRequest(203);
    request.AdapterLink = &walk->link;
    request.ThroughAdapter = 1;
    request.EntryCount = 2;
  }
};

TEST_F(Identification, DirectCorrectorGetsItsFolderAndRegistryFiles) {
  struct Case {
    const char* what;
    uint16_t type;
    int8_t answer;  // the module count the instrument answers
    int modules;    // module folders written
  };
  for (const Case& c : {Case{"two modules", 0x0B01, 2, 2}, Case{"count above two", 0x0B01, 5, 2},
                        Case{"type without modules", 0x0701, 1, 0}}) {
    SCOPED_TRACE(c.what);
    auto model = sim::MakeModel(c.type, 9);
    model->SerialDevice = 123;
    model->IDDevice = 456;
    model->ModuleCount = c.answer;
    model->VersionDevice = 412;
    Connect(std::move(model));
    FillRequest(9);
    callbacks.calls.clear();
    ASSERT_TRUE(Run());
    EXPECT_EQ(callbacks.calls, (Calls{{0, 0}}));

    const std::string folder = platform::JoinPath(base.Path(), "123&456");
    const std::string deviceFile = platform::JoinPath(folder, "DeviceReestr.ini");
    EXPECT_EQ(Section(deviceFile, "DeviceConnect"),
              (std::vector<std::string>{"Modem=1", "IrDA=0", "TelephonNumber=0441234567",
                                        "PortName=/dev/ttyS3", "PortNumber=3", "NetAddress=9",
                                        "ReadDataTimeOut=2000"}));
    EXPECT_EQ(Section(deviceFile, "DeviceInfo"),
              (std::vector<std::string>{"IDDevice=456", "SerialDevice=123", "Loger=0",
                                        "AllModulesCounter=" + std::to_string(c.modules)}));
    for (int i = 0; i < 3; ++i) {
      const std::string moduleFolder = platform::JoinPath(folder, "#" + std::to_string(i));
      ASSERT_EQ(platform::DirectoryExists(moduleFolder), i < c.modules) << i;
      if (i >= c.modules) continue;
      const std::string moduleFile = platform::JoinPath(moduleFolder, "ModuleReestr.ini");
      EXPECT_EQ(Section(moduleFile, "DeviceConnect"),
                (std::vector<std::string>{"Modem=1", "IrDA=0", "TelephonNumber=0441234567",
                                          "PortName=/dev/ttyS3", "PortNumber=3", "NetAddress=9"}));
      EXPECT_EQ(Section(moduleFile, "DeviceInfo"),
                (std::vector<std::string>{"TypeDevice=" + std::to_string(c.type), "Version=412",
                                          "IDDevice=456", "SerialDevice=123", "Loger=0"}));
      EXPECT_EQ(Section(moduleFile, "Module"),
                (std::vector<std::string>{"ModuleNumber=" + std::to_string(i), "ModuleType=255"}));
    }
    std::system(("rm -rf '" + folder + "'").c_str());
  }
}

TEST_F(Identification, SilentDeviceEndsWithAFailureNotAWaitForEver) {
  linktest::ScaledTime fast{0.005};
  Connect(sim::MakeModel(0x0B01, 9));
  FillRequest(9);
  pty->Slave().InjectFault(sim::Fault::Drop(100000));
  ASSERT_TRUE(Run());
  EXPECT_EQ(callbacks.calls, (Calls{{0, 1}}));
  EXPECT_EQ(status.text().toStdString(), "Автоповтор  120");
  EXPECT_FALSE(platform::DirectoryExists(platform::JoinPath(base.Path(), "1&1")));
}

TEST_F(Identification, AdapterWalkRegistersEachEntryAndEndsWithTen) {
  // Nothing to walk.
  request.ThroughAdapter = 1;
  request.EntryCount = 0;
  request.BaseFolder = base.Path();
  GetDeviceInfo()(&request, callbacks.DonePair(), callbacks.ErrorPair());
  EXPECT_EQ(callbacks.calls, (Calls{{0, 10}}));
  callbacks.calls.clear();

  // Two correctors held by an adapter: one with two modules, one with one.
  ConnectAdapterOfTwo([](sim::K47v4Archive& two) { two.info1.ModuleCount = 1; });
  ASSERT_TRUE(Run());
  EXPECT_EQ(callbacks.calls, (Calls{{0, 10}}));
  struct Want {
    const char* folder;
    uint32_t pFlash;
    int modules;
  };
  for (const Want& w : {Want{"501&61", 0x10000, 2}, Want{"502&62", 0x40000, 1}}) {
    SCOPED_TRACE(w.folder);
    const std::string folder = platform::JoinPath(base.Path(), w.folder);
    platform::TIniFile device(platform::JoinPath(folder, "DeviceReestr.ini"));
    EXPECT_EQ(device.ReadInteger("DeviceInfo", "pFlash", -1), int(w.pFlash));
    EXPECT_EQ(device.ReadInteger("DeviceInfo", "AllModulesCounter", -1), w.modules);
    EXPECT_FALSE(device.ValueExists("DeviceInfo", "Loger"));
    for (int i = 0; i < w.modules; ++i) {
      platform::TIniFile module(platform::JoinPath(folder, "#" + std::to_string(i) + "/ModuleReestr.ini"));
      EXPECT_TRUE(module.ReadBool("DeviceInfo", "Loger", false));
      EXPECT_EQ(module.ReadInteger("DeviceInfo", "pFlash", -1), int(w.pFlash));
      EXPECT_EQ(module.ReadInteger("DeviceInfo", "TypeDevice", -1), 0x0B01);
    }
    EXPECT_FALSE(platform::DirectoryExists(platform::JoinPath(folder, "#" + std::to_string(w.modules))));
  }
}

// An adapter that falls silent under the walk: the walk gives up after its
// repetitions and ends as failed, the entries before it registered, none
// after it asked.
TEST_F(Identification, AWalkCutShortByASilentAdapterEndsAsFailed) {
  linktest::ScaledTime fast{0.005};
  ConnectAdapterOfTwo();
  // The second entry's first request goes unanswered from then on.
  pty->Slave().InjectFault(sim::Fault::Drop(100000).ForCode(0x81).ForParams({1}));
  ASSERT_TRUE(Run());
  EXPECT_EQ(callbacks.calls, (Calls{{0, kResultWalkFailed}}));
  EXPECT_EQ(status.text().toStdString(), "Автоповтор  120");
  EXPECT_TRUE(platform::FileExists(platform::JoinPath(base.Path(), "501&61/DeviceReestr.ini")));
  EXPECT_FALSE(platform::DirectoryExists(platform::JoinPath(base.Path(), "502&62")));
}

// The operator accepted corrector 1001 (two modules); at devfeed0B00's own
// identification or at its module count the line goes silent and comes back
// with corrector 2002 (one module) of the same type and address, or with
// 1001 itself. With 2002 the registration fails, saying both numbers in the
// request's language, and nothing is registered (neither 2002 nor 1001 with
// 2002's module count); with 1001 back it is registered with its two
// modules. 2002 on the line from the start is refused as well.
TEST_F(Identification, OnlyTheAcceptedInstrumentIsRegisteredAfterASilence) {
  const auto corrector = [](uint32_t serial, int8_t modules) {
    std::shared_ptr<sim::InstrumentModel> m = sim::MakeModel(0x0B01, 9);
    m->SerialDevice = serial;
    m->IDDevice = 456;
    m->ModuleCount = modules;
    return m;
  };
  struct Case {
    const char* what;
    int after;  // requests answered before the silence (-1: 2002 from the start)
    bool swap;
  };
  for (const Case c : {Case{"identification, 2002", 0, true}, Case{"module count, 2002", 1, true},
                       Case{"2002 from the start", -1, true}, Case{"identification, 1001 again", 0, false},
                       Case{"module count, 1001 again", 1, false}}) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(base.Path());
    std::filesystem::create_directories(base.Path());
    Connect(c.after < 0 ? corrector(2002, 1) : corrector(1001, 2));
    FillRequest(9);
    request.FoundID = 456;
    request.FoundSerial = 1001;
    if (c.after >= 0)
      pty->Slave().InjectFault(c.swap ? sim::Fault::SilenceThen(corrector(2002, 1), 2).After(c.after)
                                      : sim::Fault::Drop(2).After(c.after));
    status.clear();
    callbacks.calls.clear();
    ASSERT_TRUE(Run());
    const std::string first = platform::JoinPath(base.Path(), "1001&456");
    if (c.swap) {
      EXPECT_EQ(callbacks.calls, (Calls{{0, 1}}));
      EXPECT_EQ(status.text().toStdString(), "Ответил другой прибор: № 2002 (1001)");
      EXPECT_FALSE(platform::DirectoryExists(first));
      EXPECT_FALSE(platform::DirectoryExists(platform::JoinPath(base.Path(), "2002&456")));
    } else {
      EXPECT_EQ(callbacks.calls, (Calls{{0, 0}}));
      EXPECT_EQ(platform::TIniFile(platform::JoinPath(first, "DeviceReestr.ini"))
                    .ReadInteger("DeviceInfo", "AllModulesCounter", -1),
                2);
      EXPECT_TRUE(platform::FileExists(platform::JoinPath(first, "#1/ModuleReestr.ini")));
    }
  }
}

// A registry file that cannot be written (a full or failing disk) ends the
// identification as failed, names the file in the request's language on the
// status and in a box, and keeps the file's earlier bytes with no temporary
// beside it: the device is never reported as registered. A walk ends there,
// asking no further entry, as failed (it once reported 10, a whole walk, and
// the dialog closed as if every entry had been registered).
TEST_F(Identification, ARegistryFileThatCannotBeWrittenEndsItAsFailed) {
  struct Case {
    const char* op;
    int n;
    int error;
    const char* file;  // the file the fault hits
    const char* path;  // it, under the device folder
  };
  const std::vector<Case> cases = {
      {"write", 1, ENOSPC, "DeviceReestr.ini", "DeviceReestr.ini"},
      {"fsync", 1, EIO, "DeviceReestr.ini", "DeviceReestr.ini"},
      {"rename", 1, ENOSPC, "ModuleReestr.ini", "#0/ModuleReestr.ini"},
      {"rename", 2, EIO, "ModuleReestr.ini", "#1/ModuleReestr.ini"},
      {"close", 2, EIO, "ModuleReestr.ini", "#1/ModuleReestr.ini"},
  };
  const std::string earlier = "[DeviceInfo]\r\nTypeDevice=2817\r\nUserComment=kept\r\n";
  const std::string folder = platform::JoinPath(base.Path(), "123&456");
  // The files an earlier identification left (the dialog has written its
  // keys into the device file before the call), and a new call.
  auto registeredBefore = [&] {
    std::filesystem::remove_all(folder);
    for (const char* f : {"DeviceReestr.ini", "#0/ModuleReestr.ini", "#1/ModuleReestr.ini"}) {
      std::filesystem::create_directories(std::filesystem::path(platform::JoinPath(folder, f)).parent_path());
      testsupport::WriteFileBytes(platform::JoinPath(folder, f), earlier);
    }
    ConnectTwoModuleCorrector();
    callbacks.calls.clear();
    testsupport::DialogRecorder::Instance().Clear();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " #" + std::to_string(c.n) + " of " + c.path);
    registeredBefore();
    {
      faultshim::TArmed armed(c.op, c.n, c.error, c.file);
      ASSERT_TRUE(Run());
      ASSERT_GE(armed.Calls(), c.n) << "the fault was never reached";
    }
    EXPECT_EQ(callbacks.calls, (Calls{{0, 1}}));
    const std::string failed = platform::JoinPath(folder, c.path);
    // Why, too, in the request's language (the file was once named alone).
    const std::string said = "Невозможно записать файл реестра (" + platform::FileErrorReason(c.error, 1) + "): " + failed;
    EXPECT_EQ(status.text().toStdString(), said);
    EXPECT_EQ(testsupport::DialogRecorder::Instance().Texts(), std::vector<std::string>{said});
    EXPECT_EQ(testsupport::ReadFileBytes(failed), earlier);
    // Whole or not at all: the files written before the refused one are
    // back as they were too.
    for (const char* f : {"DeviceReestr.ini", "#0/ModuleReestr.ini", "#1/ModuleReestr.ini"})
      EXPECT_EQ(testsupport::ReadFileBytes(platform::JoinPath(folder, f)), earlier) << f;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
      EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
      EXPECT_EQ(e.path().filename().string().find(".undo"), std::string::npos) << e.path();
    }
  }
  // An earlier module file that exists and cannot be read is said as not
  // read, with why (not as a file that could not be written), and nothing
  // is written over it: every file stands as it stood.
  {
    registeredBefore();
    {
      faultshim::TArmed armed("open", 1, EACCES, "#1/ModuleReestr.ini", true);
      ASSERT_TRUE(Run());
      ASSERT_GE(armed.Calls(), 1) << "the fault was never reached";
    }
    EXPECT_EQ(callbacks.calls, (Calls{{0, 1}}));
    const std::string said =
        "Невозможно прочитать файл реестра (доступ запрещён): " + platform::JoinPath(folder, "#1/ModuleReestr.ini");
    EXPECT_EQ(status.text().toStdString(), said);
    EXPECT_EQ(testsupport::DialogRecorder::Instance().Texts(), std::vector<std::string>{said});
    for (const char* f : {"DeviceReestr.ini", "#0/ModuleReestr.ini", "#1/ModuleReestr.ini"})
      EXPECT_EQ(testsupport::ReadFileBytes(platform::JoinPath(folder, f)), earlier) << f;
  }
  // A new device: a module file refused leaves no folder of it.
  std::filesystem::remove_all(folder);
  {
    ConnectTwoModuleCorrector();
    callbacks.calls.clear();
    faultshim::TArmed armed("write", 2, ENOSPC, "ModuleReestr.ini");
    ASSERT_TRUE(Run());
    ASSERT_GE(armed.Calls(), 2) << "the fault was never reached";
  }
  EXPECT_EQ(callbacks.calls, (Calls{{0, 1}}));
  EXPECT_FALSE(std::filesystem::exists(folder));

  // A walk: the first entry's device file cannot be written.
  ConnectAdapterOfTwo();
  callbacks.calls.clear();
  testsupport::DialogRecorder::Instance().Clear();
  {
    faultshim::TArmed armed("rename", 1, ENOSPC, "DeviceReestr.ini");
    ASSERT_TRUE(Run());
    ASSERT_GE(armed.Calls(), 1);
  }
  EXPECT_EQ(callbacks.calls, (Calls{{0, kResultWalkFailed}}));
  const std::string failed = platform::JoinPath(base.Path(), "501&61/DeviceReestr.ini");
  EXPECT_EQ(status.text().toStdString(), "Невозможно записать файл реестра (диск заполнен): " + failed);
  EXPECT_FALSE(std::filesystem::exists(failed));
  EXPECT_FALSE(platform::DirectoryExists(platform::JoinPath(base.Path(), "502&62")));
}

// The hand-over: devfeed0B00 gives module 0 the port, runs devfeed0B01 and,
// when it has reported, drops DTR for half a second and reports.
struct HandOver : UpdateFixture {
  linktest::ScaledTime scale{0.2};
  std::shared_ptr<sim::ModemLines> lines = std::make_shared<sim::ModemLines>();
  testsupport::TempDir stubControl;

  HandOver() { link.GetPort()->SetBackend(std::make_unique<sim::ScriptedLinesBackend>(lines)); }
  ~HandOver() override { unsetenv("SUITE_STUB_DIR"); }

  // Runs the hand-over; true when the pulse went off and on before the report.
  bool RunHandOver(uint32_t* pulseMs = nullptr) {
    link.SetDTR(true);
    callbacks.calls.clear();
    HandOverEntry()(device.get(), callbacks.DonePair(), TDllResultEvent{});
    if (!QTest::qWaitFor([&] { return !lines->Dtr() || !callbacks.calls.empty(); }, 30000)) return false;
    const bool wentOff = !lines->Dtr() && callbacks.calls.empty();
    if (!QTest::qWaitFor([&] { return !callbacks.calls.empty(); }, 10000)) return false;
    // By the moments the port dropped and raised DTR.
    if (pulseMs) *pulseMs = lines->DtrRoseAt() - lines->DtrFellAt();
    // Nothing more may follow the report (DTR stays up).
    return testsupport::PastLibrarySteps() && wentOff && lines->Dtr();
  }
};

TEST_F(HandOver, RealUpdateThenOnePulseThenDone) {
  sim::K47v4Archive archive = sim::SmallWrappedArchive();
  Connect(archive);
  MakeDevice(1, archive.deviceInfo[0].SerialDevice, archive.deviceInfo[0].IDDevice);
  uint32_t pulse = 0;
  ASSERT_TRUE(RunHandOver(&pulse));
  EXPECT_EQ(callbacks.calls, (Calls{{0, 0}}));
  EXPECT_GE(pulse + 5, uint32_t(platform::ScaledInterval(500)));
  EXPECT_EQ(device->Modules[0]->DevCom, &link);
  EXPECT_EQ(TableRows(0, ArchiveTables0B01::TTable0B01::Hour),
            ExpectedRows(k47v4::LogKind::Hour, archive.hours, 0));
  EXPECT_TRUE(testsupport::DialogRecorder::Instance().Requests().empty());
}

TEST_F(HandOver, FailureIsPassedOnAfterThePulse) {
  sim::K47v4Archive archive = sim::SmallWrappedArchive();
  Connect(archive);
  MakeDevice(1, archive.deviceInfo[0].SerialDevice + 1, archive.deviceInfo[0].IDDevice);
  ASSERT_TRUE(RunHandOver());
  EXPECT_EQ(callbacks.calls, (Calls{{0, 1}}));
  const auto& boxes = testsupport::DialogRecorder::Instance().Requests();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].kind, platform::dkMessageModeless);
  // What failed, in the device's language: the device and why (another
  // device answered on its line), never an empty "Error".
  const std::string serial = std::to_string(archive.deviceInfo[0].SerialDevice);
  const std::string expected = std::to_string(archive.deviceInfo[0].SerialDevice + 1);
  EXPECT_EQ(boxes[0].text, "The update failed: № " + device->SerialText + "\nAnother device answered: № " + serial +
                               " (" + expected + ")");
  EXPECT_EQ(boxes[0].caption, "Update");
}

TEST_F(HandOver, ExactlyOneCallIntoTheUpdateLibrary) {
#ifndef SUITE_STUB_LIB_DIR
  GTEST_SKIP() << "no stand-in libraries in this build";
#else
  sim::K47v4Archive archive = sim::SmallWrappedArchive();
  Connect(archive);
  MakeDevice(1, 1, 1);
  device->LibFolder = SUITE_STUB_LIB_DIR;
  setenv("SUITE_STUB_DIR", stubControl.Path().c_str(), 1);
  ASSERT_TRUE(RunHandOver());
  EXPECT_EQ(callbacks.calls, (Calls{{0, 0}}));
  std::ifstream calls(stubControl.File("devfeed0B01.calls"));
  int lines = 0;
  for (std::string line; std::getline(calls, line);) ++lines;
  EXPECT_EQ(lines, 1);
#endif
}

// A caller that abandons an update (pollkeeper after its update time-out)
// tells the library to stop: the update ends at once as a failed one, with
// the pulse and done(1), and the library takes the next update.
TEST_F(HandOver, BreakTransmitEndsARunningUpdateAsAFailureAndFreesTheLibrary) {
  sim::K47v4Archive archive = sim::SmallWrappedArchive();
  Connect(archive);
  model->Change([&] { model->FreezeAfter = 1; });  // the identity, then silence
  MakeDevice(1, archive.deviceInfo[0].SerialDevice, archive.deviceInfo[0].IDDevice);
  device->ReadDataTimeOut = 60000;  // no repetition ends it within this test
  link.SetDTR(true);
  callbacks.calls.clear();
  HandOverEntry()(device.get(), callbacks.DonePair(), TDllResultEvent{});
  ASSERT_TRUE(QTest::qWaitFor([&] { return Slave().Count(sim::LogEntry::kFromMaster) >= 2; }, 10000));
  auto stop = reinterpret_cast<TBreakTransmitProc>(EntryPoint(LibFolder(), "devfeed0B00", entry::BreakTransmit));
  ASSERT_NE(stop, nullptr);
  stop();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !callbacks.calls.empty(); }, 5000));
  ASSERT_TRUE(testsupport::PastLibrarySteps());  // nothing more follows the report
  EXPECT_EQ(callbacks.calls, (Calls{{0, 1}}));
  EXPECT_TRUE(lines->Dtr());
  stop();  // nothing runs: nothing more is reported
  ASSERT_TRUE(testsupport::PastLibrarySteps());
  EXPECT_EQ(callbacks.calls.size(), 1u);
  // The next update runs for real.
  model->Change([&] { model->FreezeAfter = -1; });
  device->ReadDataTimeOut = 1000;
  ASSERT_TRUE(RunHandOver());
  EXPECT_EQ(callbacks.calls, (Calls{{0, 0}}));
}

TEST_F(HandOver, MissingUpdateLibraryIsReportedWithoutWaiting) {
  testsupport::TempDir empty;
  Connect(sim::SmallWrappedArchive());
  MakeDevice(1, 1, 1);
  device->LibFolder = empty.Path();
  callbacks.calls.clear();
  HandOverEntry()(device.get(), callbacks.DonePair(), TDllResultEvent{});
  EXPECT_EQ(callbacks.calls, (Calls{{0, 1}}));
  // A box that does not wait is shown from the event loop.
  const auto& boxes = testsupport::DialogRecorder::Instance().Requests();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, 10000));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].kind, platform::dkMessageModeless);
  EXPECT_EQ(boxes[0].text, "Not library is found\n" + LibraryPath(empty.Path(), "devfeed0B01"));
  EXPECT_EQ(boxes[0].caption, "Error ");
}

}  // namespace
