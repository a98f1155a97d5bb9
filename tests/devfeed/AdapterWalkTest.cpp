// devfeed0E00 and devfeed0C00: the walk over an adapter's entries, the
// registry files of each K47 V4 entry, its archive copy in the 0B01 tables,
// a 07.01 entry's image in the 07.01 tables, and the one final report.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "devfeed/ArchiveTableStore0B01.h"
#include "devfeed/WalkFixture.h"
#include "link/LineSettled.h"
#include "platform/FileErrorReason.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "registry/RegistryFiles.h"
#include "support/DialogRecorder.h"
#include "support/EventLoop.h"
#include "support/FaultShim.h"

namespace {

using namespace devfeedtest;
using ArchiveTables0B01::TTable0B01;
using ArchiveTables0701::TTable0701;
using Calls = std::vector<std::pair<int, int>>;
using Lines = std::vector<std::string>;

constexpr uint32_t kNow = 820000000u;  // 2025-12-25

Lines Section(const std::string& file, const std::string& section) {
  return platform::TIniFile(file).ReadSectionValues(section);
}

sim::K47v4Archive Archive(uint32_t serial, uint32_t id, int modules, uint32_t seed) {
  sim::K47v4Archive a = sim::MakePlausibleArchive(kNow, 3, seed);
  for (auto& d : a.deviceInfo) {
    d.SerialDevice = serial;
    d.IDDevice = id;
  }
  a.info1.ModuleCount = uint8_t(modules);
  return a;
}

Rows TableRows0B01(const std::string& folder, uint32_t serial, TTable0B01 table) {
  TVQCustomTable component;
  ArchiveTables0B01::PrepareTable(component, serial);
  return ArchiveTables0B01::ReadRows(component, folder, table);
}

struct AdapterWalk : WalkFixture {
  // Adapter `serial` at address 203 holding `archive`'s corrector (four
  // modules' place) at flash 0x10000.
  static std::shared_ptr<sim::K47AdapterModel> AdapterWith(uint32_t serial, const sim::K47v4Archive& archive) {
    auto adapter = std::make_shared<sim::K47AdapterModel>(0x0E00, 203);
    adapter->SerialDevice = serial;
    adapter->AddModule(sim::ModuleInfoOf(archive, 0x10000, 4), &archive);
    return adapter;
  }
  // An empty database and an adapter holding `archive`'s corrector (four
  // modules' place) at flash 0x10000 on the line.
  void ConnectToAnEmptyBase(const sim::K47v4Archive& archive) {
    std::filesystem::remove_all(base.Path());
    std::filesystem::create_directories(base.Path());
    auto adapter = std::make_shared<sim::K47AdapterModel>(0x0E00, 203);
    adapter->AddModule(sim::ModuleInfoOf(archive, 0x10000, 4), &archive);
    Connect(adapter);
  }
  // An empty database, adapter 90001 holding `first` on the line (echoing or
  // not) and adapter 90002 holding `second`, to be put in its place.
  std::shared_ptr<sim::K47AdapterModel> TwoAdaptersOneOnTheLine(const sim::K47v4Archive& first,
                                                                const sim::K47v4Archive& second, bool echo) {
    std::filesystem::remove_all(base.Path());
    std::filesystem::create_directories(base.Path());
    auto other = AdapterWith(90002, second);
    Connect(AdapterWith(90001, first));
    pty->Slave().SetEcho(echo);
    adapterLink.Receiving_back = echo;
    return other;
  }
  // An empty database and an adapter of three entries on the line,
  // correctors 44, 45 and 46 (one module each), and the walk's request for
  // them.
  void ConnectThreeEntries() {
    std::filesystem::remove_all(base.Path());
    std::filesystem::create_directories(base.Path());
    auto adapter = std::make_shared<sim::K47AdapterModel>(0x0E00, 203);
    // Flash 0x10000, 0x50000, 0x90000; addresses 4, 5, 6.
    for (int e = 0; e < 3; ++e)
      adapter->AddModule(sim::ModuleInfoOf(threeEntries[e], 0x10000u + 0x40000u * uint32_t(e), uint8_t(4 + e)),
                         &threeEntries[e]);
    Connect(adapter);
    FillRequest(3);
  }
  const sim::K47v4Archive threeEntries[3] = {Archive(44, 4, 1, 6), Archive(45, 5, 1, 7), Archive(46, 6, 1, 8)};
  // Each module's hour, day, month and alarm rows of corrector 1001 (folder
  // "1001&9"): all of `archive`'s, or, for a walk cut short, a beginning of
  // them.
  void ExpectRowsOf1001(const sim::K47v4Archive& archive, bool cut) {
    const std::string folder = Folder("1001&9");
    for (int m = 0; m < 2; ++m) {
      SCOPED_TRACE(m);
      const std::string moduleFolder = platform::JoinPath(folder, "#" + std::to_string(m));
      for (auto [table, all] :
           {std::pair{TTable0B01::Hour, ExpectedRows(k47v4::LogKind::Hour, archive.hours, m)},
            std::pair{TTable0B01::Day, ExpectedRows(k47v4::LogKind::Day, archive.days, m)},
            std::pair{TTable0B01::Month, ExpectedRows(k47v4::LogKind::Month, archive.months, m)},
            std::pair{TTable0B01::Error, ExpectedRows(k47v4::LogKind::Error, archive.alarms[size_t(m)], m)}}) {
        SCOPED_TRACE(ArchiveTables0B01::TableName(table));
        const Rows stored = TableRows0B01(moduleFolder, 1001, table);
        if (cut) {
          ASSERT_LE(stored.size(), all.size());
          EXPECT_EQ(stored, Rows(all.begin(), all.begin() + long(stored.size())));
        } else {
          EXPECT_EQ(stored, all);
        }
      }
    }
  }
};

TEST_F(AdapterWalk, NothingToWalkEndsWithTenAndSendsNothing) {
  Connect(std::make_shared<sim::K47AdapterModel>(0x0E00, 203));
  for (const char* library : {"devfeed0E00", "devfeed0C00"}) {
    SCOPED_TRACE(library);
    FillRequest(0);
    ASSERT_TRUE(RunWalk(library));
    EXPECT_EQ(callbacks.calls, (Calls{{0, 10}}));
  }
  EXPECT_TRUE(pty->Slave().Frames(sim::LogEntry::kFromMaster).empty());
}

// Two K47 V4 correctors (two modules and one), a 07.01 corrector and an
// entry of another type: each K47 V4 entry is registered and its copy read
// into the 0B01 tables, the 07.01 image into the 07.01 tables, the other
// entry skipped; the walk goes on until WalkCount + 1 entries without a
// device have answered, then reports 10 once.
TEST_F(AdapterWalk, EachEntryIsReadByItsKindAndTheWalkEndsWithTen) {
  auto adapter = std::make_shared<sim::K47AdapterModel>(0x0E00, 203);
  const sim::K47v4Archive one = Archive(501, 61, 2, 1), two = Archive(502, 62, 1, 2);
  SModuleInfoRAM info = sim::ModuleInfoOf(one, 0x10000, 4);
  info.VersionDevice = 411;  // the entry's version stands for both modules
  adapter->AddModule(info, &one);
  adapter->AddModule(sim::ModuleInfoOf(two, 0x40000, 6), &two);
  auto corrector = Corrector0701(777, 30, 3);
  adapter->AddModule0701(sim::ModuleInfoOf(*corrector, 0x110000), *corrector);
  SModuleInfoRAM other{};
  other.TypeDevice = 0x1234;
  adapter->AddModule(other);
  Connect(adapter);
  FillRequest(2);
  ASSERT_TRUE(RunWalk("devfeed0E00"));
  EXPECT_EQ(callbacks.calls, (Calls{{0, 10}}));

  // Entries 0..5: three devices, then three without (the other type, two past the list).
  // The last (past the list) answers the bytes the one before answered, so
  // it may have been that one's duplicate: before the walk's end it is asked
  // once more (its own answer is the one the line can still carry).
  std::vector<sim::Bytes> asked;
  for (int i = 0; i < 6; ++i) asked.push_back({uint8_t(i)});
  asked.push_back({5});
  EXPECT_TRUE(AskedInTurn(0x81, asked));

  const std::string first = Folder("501&61");
  EXPECT_EQ(Section(platform::JoinPath(first, registry::kDeviceFile), "DeviceConnect"),
            (Lines{"Modem=0", "IrDA=0", "TelephonNumber=", "PortName=/dev/ttyS4", "PortNumber=4",
                   "NetAddress=203"}));
  Lines deviceInfo = Section(platform::JoinPath(first, registry::kDeviceFile), "DeviceInfo");
  ASSERT_GE(deviceInfo.size(), 6u);
  deviceInfo.resize(6);  // the update adds NameFirm and UserDateRead
  EXPECT_EQ(deviceInfo, (Lines{"IDDevice=61", "SerialDevice=501", "pFlash=65536", "AllModulesCounter=2",
                               "TypeDevice=2817", "Loger=1"}));
  for (int m = 0; m < 2; ++m) {
    SCOPED_TRACE(m);
    const std::string folder = platform::JoinPath(first, "#" + std::to_string(m));
    EXPECT_EQ(Section(platform::JoinPath(folder, registry::kModuleFile), "DeviceConnect"),
              (Lines{"Modem=0", "IrDA=0", "TelephonNumber=", "PortName=/dev/ttyS4", "PortNumber=4",
                     "NetAddress=203"}));
    platform::TIniFile module(platform::JoinPath(folder, registry::kModuleFile));
    EXPECT_EQ(module.ReadInteger("DeviceInfo", "TypeDevice", -1), 0x0B01);
    EXPECT_EQ(module.ReadInteger("DeviceInfo", "Version", -1), 411);
    EXPECT_EQ(module.ReadInteger("DeviceInfo", "pFlash", -1), 0x10000);
    EXPECT_EQ(module.ReadInteger("Module", "ModuleNumber", -1), m);
    // The copy's archives, row for row.
    EXPECT_EQ(TableRows0B01(folder, 501, TTable0B01::Hour), ExpectedRows(k47v4::LogKind::Hour, one.hours, m));
    EXPECT_EQ(TableRows0B01(folder, 501, TTable0B01::Day), ExpectedRows(k47v4::LogKind::Day, one.days, m));
    EXPECT_EQ(TableRows0B01(folder, 501, TTable0B01::Error),
              ExpectedRows(k47v4::LogKind::Error, one.alarms[size_t(m)], m));
  }
  EXPECT_FALSE(platform::DirectoryExists(platform::JoinPath(Folder("502&62"), "#1")));
  EXPECT_EQ(TableRows0B01(platform::JoinPath(Folder("502&62"), "#0"), 502, TTable0B01::Hour),
            ExpectedRows(k47v4::LogKind::Hour, two.hours, 0));

  // The 07.01 entry.
  const std::string image = Folder("777&" + std::to_string(corrector->IDDevice));
  platform::TIniFile reestr(platform::JoinPath(image, registry::kNetworkFile));
  EXPECT_EQ(reestr.ReadString("DeviceInfo", "SerialDevice", ""), "777");
  // Two decimals with the process's decimal separator.
  EXPECT_THAT(reestr.ReadString("DeviceInfo", "VersionDevice", ""), ::testing::MatchesRegex("3[.,]10"));
  EXPECT_EQ(reestr.ReadInteger("DeviceInfo", "SerialSensorPressure", 0), 5678);
  EXPECT_EQ(reestr.ReadString("DeviceInfo", "NameFirm", ""), "Gas works");
  EXPECT_EQ(Rows0701(image, TTable0701::Houre).size(), 31u);
  EXPECT_EQ(Rows0701(image, TTable0701::Day).size(), 4u);
  EXPECT_EQ(Rows0701(image, TTable0701::Edit).size(), 5u);
  EXPECT_EQ(Rows0701(image, TTable0701::Event).size(), 10u);
  EXPECT_EQ(Rows0701(image, TTable0701::Current).size(), 1u);
  EXPECT_TRUE(Rows0701(image, TTable0701::User).empty());
  EXPECT_FALSE(platform::DirectoryExists(Folder("0&0")));
  // Read whole through the adapter: dated as it ended, as a direct read is.
  EXPECT_THAT(reestr.ReadString("DeviceInfo", "UserDateRead", ""),
              ::testing::MatchesRegex("[0-9][0-9][.][0-9][0-9][.][0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]"));
}

// A 07.01 entry whose hour records its table does not take (it cannot be
// opened) was not read whole: the walk names it with what it lacks and
// fails, and the entry keeps the date of its last whole read; the K47 V4
// entry beside it is read.
TEST_F(AdapterWalk, A0701EntryLeftWithRecordsUnreadIsNotReadNorDated) {
  auto adapter = std::make_shared<sim::K47AdapterModel>(0x0E00, 203);
  const sim::K47v4Archive one = Archive(501, 61, 1, 1);
  adapter->AddModule(sim::ModuleInfoOf(one, 0x10000, 4), &one);
  auto corrector = Corrector0701(777, 30, 3);
  adapter->AddModule0701(sim::ModuleInfoOf(*corrector, 0x110000), *corrector);
  Connect(adapter);
  FillRequest(2);
  const std::string image = Folder("777&" + std::to_string(corrector->IDDevice));
  ASSERT_TRUE(platform::ForceDirectories(image));
  ASSERT_TRUE(platform::TIniFile(platform::JoinPath(image, registry::kNetworkFile))
                  .WriteString("DeviceInfo", "UserDateRead", "earlier"));
  {
    faultshim::TArmed unopened("open", 1, EACCES, platform::JoinPath(image, "Houre.VQD"), true);
    ASSERT_TRUE(RunWalk("devfeed0E00"));
  }
  EXPECT_EQ(callbacks.calls, (Calls{{0, kResultWalkFailed}}));
  EXPECT_EQ(status.text().toStdString(),
            "Not every module was read. Read: 1. Not read: 2 — № 777, 31 of 50 new archive records not read "
            "(hour archives): its table could not take them.");
  EXPECT_EQ(platform::TIniFile(platform::JoinPath(image, registry::kNetworkFile))
                .ReadString("DeviceInfo", "UserDateRead", ""),
            "earlier");
  EXPECT_EQ(Rows0701(image, TTable0701::Day).size(), 4u);
}

// Module counts the information block gives: 0 registers the device with no
// module and the walk goes on (it used to stop without its 10); above 2 is
// taken as 2, the device information holding two modules.
TEST_F(AdapterWalk, ModuleCountsOfNoneAndAboveTwo) {
  struct Case {
    int count;
    int folders;
  };
  for (const Case& c : {Case{0, 0}, Case{3, 2}, Case{200, 2}}) {
    SCOPED_TRACE(c.count);
    auto adapter = std::make_shared<sim::K47AdapterModel>(0x0E00, 203);
    const sim::K47v4Archive a = Archive(600 + uint32_t(c.count), 7, c.count, 4);
    adapter->AddModule(sim::ModuleInfoOf(a, 0x10000, 4), &a);
    Connect(adapter);
    FillRequest(1);
    ASSERT_TRUE(RunWalk("devfeed0E00"));
    EXPECT_EQ(callbacks.calls, (Calls{{0, 10}}));
    const std::string folder = Folder(std::to_string(600 + c.count) + "&7");
    platform::TIniFile device(platform::JoinPath(folder, registry::kDeviceFile));
    EXPECT_EQ(device.ReadInteger("DeviceInfo", "AllModulesCounter", -1), c.folders);
    for (int m = 0; m < 3; ++m)
      EXPECT_EQ(platform::DirectoryExists(platform::JoinPath(folder, "#" + std::to_string(m))), m < c.folders) << m;
  }
}

// An existing folder is reused: the walk's keys are overwritten, others
// stay. The folder is named after module 0's device information, the
// modules' type and version come from the entry's module information.
TEST_F(AdapterWalk, ExistingFolderKeepsItsOtherKeys) {
  auto adapter = std::make_shared<sim::K47AdapterModel>(0x0E00, 203);
  sim::K47v4Archive a = Archive(901, 31, 1, 5);
  a.deviceInfo[0].TypeDevice = 0x0B77;
  a.deviceInfo[0].VersionDevice = 999;
  SModuleInfoRAM info = sim::ModuleInfoOf(a, 0x10000, 4);
  info.SerialDevice = 1;  // the list's identity does not name the folder
  info.IDDevice = 2;
  info.TypeDevice = 0x0B01;
  info.VersionDevice = 412;
  adapter->AddModule(info, &a);
  Connect(adapter);
  const std::string folder = Folder("901&31");
  platform::ForceDirectories(folder);
  {
    platform::TIniFile device(platform::JoinPath(folder, registry::kDeviceFile));
    device.WriteString("DeviceInfo", "pFlash", "5");
    device.WriteString("DeviceInfo", "UserNameComment", "boiler house");
    device.WriteString("Notes", "0", "checked in May");
  }
  FillRequest(1);
  ASSERT_TRUE(RunWalk("devfeed0E00"));
  EXPECT_EQ(callbacks.calls, (Calls{{0, 10}}));
  EXPECT_FALSE(platform::DirectoryExists(Folder("1&2")));
  platform::TIniFile device(platform::JoinPath(folder, registry::kDeviceFile));
  EXPECT_EQ(device.ReadInteger("DeviceInfo", "pFlash", -1), 0x10000);
  EXPECT_EQ(device.ReadString("DeviceInfo", "UserNameComment", ""), "boiler house");
  EXPECT_EQ(device.ReadString("Notes", "0", ""), "checked in May");
  platform::TIniFile module(platform::JoinPath(folder, "#0/ModuleReestr.ini"));
  EXPECT_EQ(module.ReadInteger("DeviceInfo", "TypeDevice", -1), 0x0B01);
  EXPECT_EQ(module.ReadInteger("DeviceInfo", "Version", -1), 412);
}

// A registry file of an entry that cannot be written (a full or failing
// disk): that entry is skipped, the file named in a box, its earlier bytes
// kept with no temporary beside it, and the walk goes on with the next
// entries (it used to end there with 10, later entries unread); it ends as
// failed, naming the entries read and the one skipped with the file. The
// files: a K47 V4 entry's device and module files, a 07.01 entry's
// K47Reestr.ini at its identity, its passport and its corrections.
TEST_F(AdapterWalk, ARegistryFileThatCannotBeWrittenSkipsItsEntry) {
  struct Case {
    const char* library;
    const char* op;
    int n;
    int error;
    const char* file;  // the file the fault hits
    int entry;         // the entry whose file it is
    const char* path;  // under that entry's folder
    const char* unwritten;  // a key the failed write held, "" when the earlier bytes stay
  };
  const std::vector<Case> cases = {
      {"devfeed0E00", "write", 1, ENOSPC, "DeviceReestr.ini", 0, "DeviceReestr.ini", ""},
      {"devfeed0C00", "fsync", 1, EIO, "DeviceReestr.ini", 0, "DeviceReestr.ini", ""},
      {"devfeed0E00", "rename", 2, EIO, "ModuleReestr.ini", 0, "#1/ModuleReestr.ini", ""},
      {"devfeed0C00", "close", 1, EIO, "ModuleReestr.ini", 0, "#0/ModuleReestr.ini", ""},
      {"devfeed0E00", "rename", 1, ENOSPC, "K47Reestr.ini", 1, "K47Reestr.ini", ""},
      {"devfeed0E00", "fsync", 2, EIO, "K47Reestr.ini", 1, "K47Reestr.ini", "NameFirm"},
      {"devfeed0E00", "rename", 3, ENOSPC, "K47Reestr.ini", 1, "K47Reestr.ini", "Ro1"},
  };
  const std::string earlier = "[DeviceInfo]\r\nUserNameComment=boiler house\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.library) + ": " + c.op + " #" + std::to_string(c.n) + " of " + c.file);
    std::filesystem::remove_all(base.Path());
    std::filesystem::create_directories(base.Path());
    // A two-module K47 V4 corrector, a 07.01 corrector (devfeed0E00 only),
    // another K47 V4 corrector.
    const bool with0701 = std::string(c.library) == "devfeed0E00";
    auto adapter = std::make_shared<sim::K47AdapterModel>(c.library == std::string("devfeed0E00") ? 0x0E00 : 0x0C00, 203);
    const sim::K47v4Archive one = Archive(501, 61, 2, 1), two = Archive(502, 62, 1, 2);
    adapter->AddModule(sim::ModuleInfoOf(one, 0x10000, 4), &one);
    auto corrector = Corrector0701(777, 30, 3);
    if (with0701) adapter->AddModule0701(sim::ModuleInfoOf(*corrector, 0x110000), *corrector);
    adapter->AddModule(sim::ModuleInfoOf(two, 0x40000, 6), &two);
    Connect(adapter);
    const std::string folders[2] = {Folder("501&61"), Folder("777&" + std::to_string(corrector->IDDevice))};
    for (const char* f : {"DeviceReestr.ini", "#0/ModuleReestr.ini", "#1/ModuleReestr.ini"}) {
      std::filesystem::create_directories(std::filesystem::path(platform::JoinPath(folders[0], f)).parent_path());
      testsupport::WriteFileBytes(platform::JoinPath(folders[0], f), earlier);
    }
    std::filesystem::create_directories(folders[1]);
    testsupport::WriteFileBytes(platform::JoinPath(folders[1], registry::kNetworkFile), earlier);
    FillRequest(3);
    callbacks.calls.clear();
    testsupport::DialogRecorder::Instance().Clear();
    {
      faultshim::TArmed armed(c.op, c.n, c.error, c.file);
      ASSERT_TRUE(RunWalk(c.library));
      ASSERT_GE(armed.Calls(), c.n) << "the fault was never reached";
    }
    EXPECT_EQ(callbacks.calls, (Calls{{0, kResultWalkFailed}}));
    const std::string failed = platform::JoinPath(folders[c.entry], c.path);
    // Why, too (the walk once named the file alone).
    const std::string said = "Cannot write the registry file (" + platform::FileErrorReason(c.error, 0) + "): " + failed;
    const int entries = with0701 ? 3 : 2;
    std::string read;
    for (int e = 0; e < entries; ++e)
      if (e != c.entry) read += (read.empty() ? "" : ", ") + std::to_string(e + 1);
    const std::string head = "Not every module was read. Read: " + read + ". Not read: " +
                             std::to_string(c.entry + 1) + " — " + said;
    EXPECT_EQ(status.text().toStdString().substr(0, head.size()), head);
    ASSERT_EQ(testsupport::DialogRecorder::Instance().Texts().size(), 1u);
    EXPECT_EQ(testsupport::DialogRecorder::Instance().Texts()[0].substr(0, said.size()), said);
    if (*c.unwritten) {
      EXPECT_FALSE(platform::TIniFile(failed).ValueExists("DeviceInfo", c.unwritten));
    } else {
      EXPECT_EQ(testsupport::ReadFileBytes(failed), earlier);
    }
    for (const auto& e : std::filesystem::recursive_directory_iterator(base.Path()))
      EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    // The entries after it were asked and read.
    EXPECT_EQ(TableRows0B01(platform::JoinPath(Folder("502&62"), "#0"), 502, TTable0B01::Hour),
              ExpectedRows(k47v4::LogKind::Hour, two.hours, 0));
  }
}

// An entry's registration stands whole or not at all: a module file that
// cannot be written (a full disk at its rename or write) undoes the
// entry's folder and files. A new device leaves no folder (it used to stay
// with its DeviceReestr.ini: a device in the tree that nothing was read
// for); one registered before keeps its earlier files byte for byte (it
// used to get a new DeviceReestr.ini beside its old module files), and a
// module file it gained in a folder that was there goes again; nothing of
// the registration (no temporary, no side name) is left. The next entry is
// still registered and read.
TEST_F(AdapterWalk, AnEntrysRegistrationIsWholeOrNotAtAll) {
  enum class Before { Nothing, Registered, ModuleFileLost };
  struct Case {
    const char* what;
    const char* library;
    Before before;
    const char* op;
    int n;  // among the calls on files whose path holds `part`
    int error;
    const char* part = "ModuleReestr.ini";
    int module = -1;  // the module whose file fails; -1: the n-th
    bool sticky = false;
    bool unread = false;  // the file cannot be read: said as not read, not as not written
  };
  const std::vector<Case> cases = {
      {"new device, first module file", "devfeed0E00", Before::Nothing, "rename", 1, ENOSPC},
      {"new device, second module file", "devfeed0C00", Before::Nothing, "rename", 2, ENOSPC},
      {"new device, its write", "devfeed0E00", Before::Nothing, "write", 2, ENOSPC},
      {"registered before", "devfeed0E00", Before::Registered, "rename", 2, ENOSPC},
      {"registered before", "devfeed0C00", Before::Registered, "fsync", 2, EIO},
      {"registered before, a module file lost", "devfeed0E00", Before::ModuleFileLost, "rename", 2, ENOSPC},
      // A database restored without the rights to read a module file.
      {"registered before, a module file unreadable", "devfeed0C00", Before::Registered, "open", 1, EACCES,
       "#1/ModuleReestr.ini", 1, true, true},
  };
  const std::string earlier = "[DeviceInfo]\r\nUserNameComment=boiler house\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ": " + c.library + ", " + c.op + " #" + std::to_string(c.n));
    std::filesystem::remove_all(base.Path());
    std::filesystem::create_directories(base.Path());
    auto adapter = std::make_shared<sim::K47AdapterModel>(c.library == std::string("devfeed0E00") ? 0x0E00 : 0x0C00, 203);
    const sim::K47v4Archive one = Archive(501, 61, 2, 1), two = Archive(502, 62, 1, 2);
    adapter->AddModule(sim::ModuleInfoOf(one, 0x10000, 4), &one);
    adapter->AddModule(sim::ModuleInfoOf(two, 0x40000, 6), &two);
    Connect(adapter);
    const std::string device = Folder("501&61");
    // What the folder held before, file by file.
    std::map<std::string, std::string> held;
    if (c.before != Before::Nothing) {
      held["DeviceReestr.ini"] = earlier;
      held["#0/K47R_H.VQB"] = "the module's table";
      held["#1/ModuleReestr.ini"] = earlier;
      if (c.before == Before::Registered) held["#0/ModuleReestr.ini"] = earlier;
      for (const auto& [file, bytes] : held) {
        std::filesystem::create_directories(std::filesystem::path(platform::JoinPath(device, file)).parent_path());
        testsupport::WriteFileBytes(platform::JoinPath(device, file), bytes);
      }
    }
    FillRequest(2);
    callbacks.calls.clear();
    testsupport::DialogRecorder::Instance().Clear();
    {
      faultshim::TArmed armed(c.op, c.n, c.error, c.part, c.sticky);
      ASSERT_TRUE(RunWalk(c.library));
      ASSERT_GE(armed.Calls(), c.n) << "the fault was never reached";
    }
    EXPECT_EQ(callbacks.calls, (Calls{{0, kResultWalkFailed}}));
    const int module = c.module >= 0 ? c.module : c.n - 1;
    const std::string failed = platform::JoinPath(device, "#" + std::to_string(module) + "/ModuleReestr.ini");
    const std::string said = std::string(c.unread ? "Cannot read" : "Cannot write") + " the registry file (" +
                             platform::FileErrorReason(c.error, 0) + "): " + failed;
    const std::string head = "Not every module was read. Read: 2. Not read: 1 — " + said;
    EXPECT_EQ(status.text().toStdString().substr(0, head.size()), head);
    if (c.before == Before::Nothing) {
      EXPECT_FALSE(std::filesystem::exists(device));
    } else {
      std::map<std::string, std::string> now;
      for (const auto& e : std::filesystem::recursive_directory_iterator(device))
        if (e.is_regular_file())
          now[std::filesystem::relative(e.path(), device).string()] = testsupport::ReadFileBytes(e.path().string());
      EXPECT_EQ(now, held);
    }
    // The next entry, registered and read.
    EXPECT_EQ(platform::TIniFile(platform::JoinPath(Folder("502&62"), "#0/ModuleReestr.ini"))
                  .ReadString("DeviceInfo", "SerialDevice", ""),
              "502");
    EXPECT_EQ(TableRows0B01(platform::JoinPath(Folder("502&62"), "#0"), 502, TTable0B01::Hour),
              ExpectedRows(k47v4::LogKind::Hour, two.hours, 0));
  }
}

// A walk cut short ends with its one report as failed, not as a whole walk
// (it used to report 10), and the status names the entries read, the one
// under way and those never reached: the adapter silent from a given
// request on (the list, an entry's pointer block, its log reads), through
// both libraries; the port gone under the walk.
TEST_F(AdapterWalk, AWalkCutShortEndsAsFailedNamingWhatWasNotRead) {
  testsupport::ScaledTime fast{0.005};
  struct Case {
    const char* library;
    int dropCode;  // the request that goes unanswered from the `after`-th on
    int after;     // below 0: entry -after's 0x81 and what follows
    bool hangUp;   // the line goes instead
    const char* said;
    int read;  // entries read whole, which alone carry a read date
  };
  const std::vector<Case> cases = {
      {"devfeed0E00", 0x81, 0, false, "Read: none. Not read: 1 — the adapter does not answer; 2, 3 — not reached.", 0},
      {"devfeed0C00", 0x81, 0, false, "Read: none. Not read: 1 — the adapter does not answer; 2, 3 — not reached.", 0},
      // Entry 1's corrector is known from its module information: it is
      // named by its number.
      {"devfeed0E00", 0x31, 0, false, "Read: none. Not read: 1 — № 44, the adapter does not answer; 2, 3 — not reached.", 0},
      // Inside entry 1's log reads (its alarm and edit logs never read).
      {"devfeed0E00", 0x31, 40, false, "Read: none. Not read: 1 — № 44, the adapter does not answer; 2, 3 — not reached.", 0},
      // Past its current data (43 reads), in its logs.
      {"devfeed0E00", 0x31, 60, false, "Read: none. Not read: 1 — № 44, the adapter does not answer; 2, 3 — not reached.", 0},
      // Entries by their number: a resend on a loaded machine counts no entry.
      {"devfeed0C00", 0x81, -1, false, "Read: 1. Not read: 2 — the adapter does not answer; 3 — not reached.", 1},
      {"devfeed0E00", 0x81, -2, false, "Read: 1, 2. Not read: 3 — the adapter does not answer.", 2},
      {"devfeed0C00", 0x31, 0, true, "Read: none. Not read: 1 — ", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.library) + " " + std::to_string(c.dropCode) + " after " + std::to_string(c.after) +
                 (c.hangUp ? " hang-up" : ""));
    ConnectThreeEntries();
    status.clear();
    if (c.hangUp) {
      callbacks.calls.clear();
      auto proc = reinterpret_cast<TGetDeviceInfoProc>(EntryPoint(LibFolder(), c.library, entry::GetDeviceInfo));
      proc(&request, callbacks.DonePair(), callbacks.ErrorPair());
      ASSERT_TRUE(testsupport::WaitUntil([&] { return !pty->Slave().Frames(sim::LogEntry::kFromMaster).empty(); }, 30000));
      pty->HangUp();
      ASSERT_TRUE(callbacks.Wait(60000));
      ASSERT_TRUE(testsupport::PastLibrarySteps());
    } else {
      sim::Fault silence = sim::Fault::Drop(100000).ForCode(c.dropCode);
      if (c.after < 0) silence.ForParams({uint8_t(-c.after)});
      else silence.After(c.after);
      pty->Slave().InjectFault(silence);
      ASSERT_TRUE(RunWalk(c.library));  // which runs past the library's steps after the callback
    }
    EXPECT_EQ(callbacks.calls, (Calls{{0, kResultWalkFailed}}));
    const std::string head = std::string("Not every module was read. ") + c.said;
    EXPECT_EQ(status.text().toStdString().substr(0, head.size()), head);
    // Only an entry read whole is dated; one cut off after its current data
    // has its firm's name but no read date.
    const char* folders[] = {"44&4", "45&5", "46&6"};
    for (int e = 0; e < 3; ++e) {
      SCOPED_TRACE(folders[e]);
      platform::TIniFile device(platform::JoinPath(Folder(folders[e]), registry::kDeviceFile));
      EXPECT_EQ(device.ValueExists("DeviceInfo", "UserDateRead"), e < c.read);
      if (c.dropCode == 0x31 && c.after == 60 && e == 0) {
        EXPECT_TRUE(device.ValueExists("DeviceInfo", "NameFirm"));
      }
    }
    // The port's reason in the request's language, not the C library's.
    if (c.hangUp) {
      EXPECT_NE(status.text().toStdString().find("(input/output error: the device or its cable may be unplugged)"),
                std::string::npos)
          << status.text().toStdString();
    }
  }
}

// In the middle of entry 44's update (its logs: 60 flash reads on the
// wire), the adapter's link gives the exchange up as it does where the line
// answered out of turn and nothing can be asked again (the exchange
// stopped, its time-out listener told), or the line goes. Given up, the
// update ends failed, said once in the request's language with the entry's
// corrector and the port, and the walk goes on: entries 45 and 46 are read
// and dated, 44 is not. The line gone ends the walk with the port's reason.
// (The walk heard no give-up while the update ran: nothing went on, no
// callback came.)
TEST_F(AdapterWalk, AnUpdateTheLinkGivesUpOrWhoseLineGoesEndsSaidOnce) {
  testsupport::ScaledTime fast{0.05};
  struct Case {
    const char* library;
    bool hangUp;
    int language;
    std::vector<std::string> said;  // in the walk's final status
    int firstRead;                  // entries from this one on read whole (3: none)
  };
  const std::vector<Case> cases = {
      {"devfeed0E00", false, 0, {"Read: 2, 3. Not read: 1 — ", "The line answered out of turn, the exchange is stopped: № 44"}, 1},
      {"devfeed0C00", false, 1, {"Линия ответила не в очередь, обмен остановлен: № 44"}, 1},
      {"devfeed0E00", true, 0, {"Read: none. Not read: 1 — № 44, ", "2, 3 — not reached."}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.library) + (c.hangUp ? ", the line goes" : ", the link gives up"));
    ConnectThreeEntries();
    request.Language = c.language;
    status.clear();
    callbacks.calls.clear();
    auto proc = reinterpret_cast<TGetDeviceInfoProc>(EntryPoint(LibFolder(), c.library, entry::GetDeviceInfo));
    proc(&request, callbacks.DonePair(), callbacks.ErrorPair());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Requests(0x31).size() >= 60; }, 60000));
    ASSERT_TRUE(callbacks.calls.empty());
    if (c.hangUp) {
      pty->HangUp();
    } else {
      adapterLink.BreakTransmit();
      const TNotifyEvent gaveUp = adapterLink.OnTimeOut;
      ASSERT_TRUE(gaveUp);
      gaveUp(&adapterLink);
    }
    ASSERT_TRUE(callbacks.Wait(120000)) << "no end said: " << status.text().toStdString();
    ASSERT_TRUE(testsupport::PastLibrarySteps());
    EXPECT_EQ(callbacks.calls, (Calls{{0, kResultWalkFailed}}));
    for (const std::string& part : c.said)
      EXPECT_NE(status.text().toStdString().find(part), std::string::npos) << status.text().toStdString();
    const char* folders[] = {"44&4", "45&5", "46&6"};
    for (int e = 0; e < 3; ++e) {
      SCOPED_TRACE(folders[e]);
      platform::TIniFile device(platform::JoinPath(Folder(folders[e]), registry::kDeviceFile));
      EXPECT_EQ(device.ValueExists("DeviceInfo", "UserDateRead"), e >= c.firstRead);
    }
  }
}

// A second call while a walk runs is answered at once with 1; the walk goes
// on and ends with its 10. _BreakTransmit stops a walk before it returns,
// through both libraries: the walk reports as failed, once, nothing more
// goes out on the line, and a new walk after it runs whole.
TEST_F(AdapterWalk, SecondCallIsRefusedAndBreakEndsTheWalk) {
  for (const char* library : {"devfeed0E00", "devfeed0C00"}) {
    SCOPED_TRACE(library);
    const sim::K47v4Archive a = Archive(45, 5, 1, 7);
    ConnectToAnEmptyBase(a);
    FillRequest(1);
    auto proc = reinterpret_cast<TGetDeviceInfoProc>(EntryPoint(LibFolder(), library, entry::GetDeviceInfo));
    Callbacks second;
    callbacks.calls.clear();
    proc(&request, callbacks.DonePair(), callbacks.ErrorPair());
    proc(&request, second.DonePair(), second.ErrorPair());
    EXPECT_EQ(second.calls, (Calls{{0, 1}}));
    ASSERT_TRUE(callbacks.Wait(60000));
    ASSERT_TRUE(testsupport::PastLibrarySteps());  // nothing more may follow the one callback
    EXPECT_EQ(callbacks.calls, (Calls{{0, 10}}));
    EXPECT_TRUE(platform::DirectoryExists(Folder("45&5")));

    auto stop = reinterpret_cast<TBreakTransmitProc>(EntryPoint(LibFolder(), library, entry::BreakTransmit));
    // The answer to the pointer block, or to the first piece of the
    // information block (two more pieces to go), is on its way when the stop
    // comes: it continues nothing.
    for (const int late : {0, 2}) {
      SCOPED_TRACE("flash read " + std::to_string(late));
      pty->Slave().ClearFaults();
      callbacks.calls.clear();
      pty->Slave().InjectFault(sim::Fault::Delay(300).ForCode(0x31).After(late));
      const size_t sent = pty->Slave().Count(sim::LogEntry::kFromMaster);
      proc(&request, callbacks.DonePair(), callbacks.ErrorPair());
      ASSERT_TRUE(testsupport::WaitUntil(
          [&] {
            const auto frames = pty->Slave().Frames(sim::LogEntry::kFromMaster);
            const auto reads = std::count_if(frames.begin() + long(sent), frames.end(),
                                             [](const sim::Bytes& f) { return f.size() > 2 && f[2] == 0x31; });
            return reads == late + 1 && frames.back().size() > 2 && frames.back()[2] == 0x31;
          },
          30000));
      EXPECT_TRUE(callbacks.calls.empty());
      stop();
      EXPECT_EQ(callbacks.calls, (Calls{{0, kResultWalkFailed}}));  // before the stop returned
      stop();  // nothing more: the walk has ended
      ASSERT_TRUE(pty->Drain());
      const size_t atStop = pty->Slave().Count(sim::LogEntry::kFromMaster);
      // The late answer has come (the simulator has sent it by the time it is
      // drained) and is left alone: once the port has taken it in, nothing
      // more goes out.
      ASSERT_TRUE(testsupport::WaitUntil([&] { return linktest::LineSettled(link, *pty); }, 30000));
      ASSERT_TRUE(testsupport::PastLibrarySteps());
      ASSERT_TRUE(pty->Drain());
      EXPECT_EQ(pty->Slave().Count(sim::LogEntry::kFromMaster), atStop);
      EXPECT_EQ(callbacks.calls, (Calls{{0, kResultWalkFailed}}));
      EXPECT_EQ(status.text().toStdString().rfind("Not every module was read. Read: none. Not read: 1 — № 45, reading stopped", 0), 0u)
          << status.text().toStdString();
    }
    // And a new walk runs whole.
    pty->Slave().ClearFaults();
    ASSERT_TRUE(RunWalk(library));
    EXPECT_EQ(callbacks.calls, (Calls{{0, 10}}));
  }
}

// A walk stopped while an entry's module information is out, the answer
// that then comes of another length (a late copy of the module count, a
// frame the adapter filled in wrong): nothing more goes out and no
// repetition is counted, through both libraries. It used to be asked again,
// each send undoing the stop, until an answer of the right length came or
// the port closed. Every module information is answered so, late, so a stop
// that comes after the first answer on a loaded machine finds the next one
// out all the same.
TEST_F(AdapterWalk, AWalkStoppedWhileAnEntryIsAskedSendsNothingOnAnAnswerOfAnotherLength) {
  for (const char* library : {"devfeed0E00", "devfeed0C00"}) {
    SCOPED_TRACE(library);
    const sim::K47v4Archive a = Archive(45, 5, 1, 7);
    ConnectToAnEmptyBase(a);
    // One byte, 300 ms after the request (the time-out is 400 ms scaled).
    pty->Slave().InjectFault(sim::Fault::ShortData(1, 300).ForCode(0x81).Times(100000));
    FillRequest(1);
    status.clear();
    callbacks.calls.clear();
    auto proc = reinterpret_cast<TGetDeviceInfoProc>(EntryPoint(LibFolder(), library, entry::GetDeviceInfo));
    auto stop = reinterpret_cast<TBreakTransmitProc>(EntryPoint(LibFolder(), library, entry::BreakTransmit));
    proc(&request, callbacks.DonePair(), callbacks.ErrorPair());
    CountRepetitions(adapterLink);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return pty->Slave().Count(sim::LogEntry::kFromMaster) > 0; }, 30000));
    stop();
    EXPECT_EQ(callbacks.calls, (Calls{{0, kResultWalkFailed}}));
    const int repeatedAtStop = repetitions;
    // The answer on its way comes (the simulator has sent it once the
    // pause is over and it is drained) and is left alone.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return pty->Slave().LastRequestAnswered(); }, 30000));
    ASSERT_TRUE(pty->Drain());
    const size_t atStop = pty->Slave().Count(sim::LogEntry::kFromMaster);
    const size_t answered = pty->Slave().Count(sim::LogEntry::kToMaster);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return linktest::LineSettled(link, *pty); }, 30000));
    ASSERT_TRUE(testsupport::PastLibrarySteps());
    ASSERT_TRUE(testsupport::WaitPastTimer(adapterLink.GetTimePackage() + adapterLink.GetTimeOut()));
    ASSERT_TRUE(pty->Drain());
    EXPECT_EQ(pty->Slave().Count(sim::LogEntry::kFromMaster), atStop) << "a request went out after the stop";
    EXPECT_EQ(pty->Slave().Count(sim::LogEntry::kToMaster), answered);
    EXPECT_EQ(repetitions, repeatedAtStop);
    EXPECT_EQ(callbacks.calls, (Calls{{0, kResultWalkFailed}}));
    EXPECT_EQ(status.text().toStdString().rfind("Not every module was read. Read: none. Not read: 1 — reading stopped", 0), 0u)
        << status.text().toStdString();
    EXPECT_FALSE(platform::DirectoryExists(Folder("45&5")));
  }
}

// An entry whose copy cannot be sound is skipped before anything of it is
// registered or read past its fixed part, the status names it, and the walk
// goes on to the next entry and ends as failed, naming the entries read and
// the one not read with its reason: an erased copy (still being read, or
// not), a garbage copy, a 07.01 entry given to devfeed0C00, rings outside
// the image or on its fixed part, a counter above the corrector's, an erased
// identity in the adapter's list. It used to be read for ever.
TEST_F(AdapterWalk, AnEntryThatCannotBeSoundIsSkippedAndTheWalkGoesOn) {
  constexpr uint32_t kMiddle = 0x50000;
  using Poke = std::function<void(sim::K47AdapterModel&)>;
  auto poke = [](uint32_t offset, uint32_t value) {
    return [offset, value](sim::K47AdapterModel& a) {
      a.Flash.Write(kMiddle + offset, reinterpret_cast<const uint8_t*>(&value), 4);
    };
  };
  auto garbage = [](uint32_t i) {
    uint32_t x = i * 2654435761u + 12345u;
    x ^= x >> 13;
    return uint8_t(x * 2246822519u >> 24);
  };
  enum class Copy { Sound, Erased, Garbage, Corrector0701 };
  struct Case {
    const char* what;
    const char* library;
    Copy copy;
    bool readNotDone;
    Poke change;         // applied to the sound copy
    const char* reason;  // the start of what the end says of module 2
  };
  const sim::K47v4Archive middle = Archive(503, 63, 2, 13);
  const SLOGinFlash_K47v4xx own = sim::PointerBlock(middle, sim::PackRings(middle, 0x2000));
  const std::vector<Case> cases = {
      {"erased copy being read", "devfeed0E00", Copy::Erased, true, nullptr,
       "the adapter has not finished reading it"},
      {"erased copy being read", "devfeed0C00", Copy::Erased, true, nullptr,
       "the adapter has not finished reading it"},
      {"erased copy", "devfeed0E00", Copy::Erased, false, nullptr, "its identification is erased"},
      {"erased copy", "devfeed0C00", Copy::Erased, false, nullptr, "its identification is erased"},
      {"garbage copy", "devfeed0E00", Copy::Garbage, false, nullptr, "archive "},
      {"garbage copy", "devfeed0C00", Copy::Garbage, false, nullptr, "archive "},
      {"07.01 entry", "devfeed0C00", Copy::Corrector0701, false, nullptr,
       "a 07.01 corrector, not read through this adapter type"},
      {"hour ring past the flash", "devfeed0E00", Copy::Sound, false,
       poke(92 + offsetof(SLOGinFlash_K47v4xx, SizeHour), 0x08000000u), "archive pointers not valid: hour"},
      {"day ring on the fixed part", "devfeed0C00", Copy::Sound, false,
       poke(offsetof(SLOGinFlash_K47v4xx, AddrDay), 100u), "archive pointers not valid: day"},
      {"month ring on the hour ring", "devfeed0E00", Copy::Sound, false,
       poke(offsetof(SLOGinFlash_K47v4xx, AddrMonth), own.AddrHour + 64u), "archive pointers not valid: "},
      {"alarm counter above the corrector's", "devfeed0E00", Copy::Sound, false,
       poke(offsetof(SLOGinFlash_K47v4xx, CountError), own.CountError[0] + 1),
       "archive counter above the corrector's: alarm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.library) + ": " + c.what);
    std::filesystem::remove_all(base.Path());
    std::filesystem::create_directories(base.Path());
    auto adapter = std::make_shared<sim::K47AdapterModel>(0x0E00, 203);
    const sim::K47v4Archive one = Archive(501, 61, 1, 11), two = Archive(502, 62, 1, 12);
    adapter->AddModule(sim::ModuleInfoOf(one, 0x10000, 4), &one);
    SModuleInfoRAM info = sim::ModuleInfoOf(middle, kMiddle, 5);
    info.ReadNotDone = c.readNotDone ? 1 : 0;
    auto corrector = Corrector0701(777, 30, 3);
    switch (c.copy) {
      case Copy::Sound: adapter->AddModule(info, &middle); break;
      case Copy::Erased: adapter->AddRawModule(info); break;
      case Copy::Garbage: adapter->AddRawModule(info, garbage, 0x40000); break;
      case Copy::Corrector0701: adapter->AddModule0701(sim::ModuleInfoOf(*corrector, kMiddle), *corrector); break;
    }
    if (c.change) c.change(*adapter);
    adapter->AddModule(sim::ModuleInfoOf(two, 0x90000, 6), &two);
    Connect(adapter);
    FillRequest(3);
    ASSERT_TRUE(RunWalk(c.library, 120000));
    EXPECT_EQ(callbacks.calls, (Calls{{0, kResultWalkFailed}}));
    const std::string said = status.text().toStdString();
    const std::string head = "Not every module was read. Read: 1, 3. Not read: 2 — ";
    EXPECT_EQ(said.substr(0, head.size() + std::strlen(c.reason)), head + c.reason) << said;
    // Nothing registered for it; both neighbours registered and read.
    std::set<std::string> folders;
    for (const auto& e : std::filesystem::directory_iterator(base.Path())) folders.insert(e.path().filename().string());
    EXPECT_EQ(folders, (std::set<std::string>{"501&61", "502&62"}));
    EXPECT_EQ(TableRows0B01(platform::JoinPath(Folder("502&62"), "#0"), 502, TTable0B01::Hour),
              ExpectedRows(k47v4::LogKind::Hour, two.hours, 0));
    // No read went past the entry's fixed part.
    for (const sim::Bytes& r : Requests(0x31)) {
      ASSERT_GE(r.size(), 4u);
      const uint32_t address = uint32_t(r[0]) | uint32_t(r[1]) << 8 | uint32_t(r[2]) << 16 | uint32_t(r[3]) << 24;
      EXPECT_FALSE(address >= kMiddle + 5086 && address < 0x90000) << std::hex << address;
    }
  }
}

// devfeed0C00 asks exactly the entries it is told of, reads every entry
// that holds something as a K47 V4 corrector, and skips empty ones.
TEST_F(AdapterWalk, Walk0C00AsksExactlyItsEntriesAndSkipsEmptyOnes) {
  auto adapter = std::make_shared<sim::K47AdapterModel>(0x0C00, 203);
  const sim::K47v4Archive a = Archive(46, 6, 1, 8);
  adapter->AddModule(sim::ModuleInfoOf(a, 0x10000, 4), &a);
  SModuleInfoRAM erased{};
  erased.TypeDevice = 0xFFFF;
  erased.SerialDevice = 0xFFFFFFFFu;
  erased.IDDevice = 0xFFFFFFFFu;
  adapter->AddModule(erased);
  Connect(adapter);
  FillRequest(3);
  ASSERT_TRUE(RunWalk("devfeed0C00"));
  EXPECT_EQ(callbacks.calls, (Calls{{0, 10}}));
  EXPECT_TRUE(AskedInTurn(0x81, {{0}, {1}, {2}}));
  EXPECT_TRUE(platform::DirectoryExists(Folder("46&6")));
  EXPECT_EQ(TableRows0B01(platform::JoinPath(Folder("46&6"), "#0"), 46, TTable0B01::Hour),
            ExpectedRows(k47v4::LogKind::Hour, a.hours, 0));
  EXPECT_FALSE(platform::DirectoryExists(Folder("4294967295&4294967295")));
  EXPECT_FALSE(platform::DirectoryExists(Folder("0&0")));
}

// The module update from the adapter's copy: which logs are read follows the
// device's switches; an update that reads nothing still completes.
TEST_F(AdapterWalk, UpdateReadsTheLogsItsSwitchesName) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, int>> switches;
    std::vector<TTable0B01> filled;
  };
  const std::vector<Case> cases = {
      {"month off", {{"ReadLogMonth", 0}}, {TTable0B01::Hour, TTable0B01::Day, TTable0B01::Error}},
      {"alarms only",
       {{"ReadLogHoure", 0}, {"ReadLogDay", 0}, {"ReadLogMonth", 0}, {"ReadLogUser", 0}, {"ReadLogEdit", 0}},
       {TTable0B01::Error}},
      {"nothing", {{"ReadLogHoure", 0}, {"ReadLogDay", 0}, {"ReadLogMonth", 0}, {"ReadLogUser", 0},
                   {"ReadLogEdit", 0}, {"ReadLogError", 0}, {"ReadInfo", 0}}, {}},
  };
  uint32_t serial = 70;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++serial;
    auto adapter = std::make_shared<sim::K47AdapterModel>(0x0E00, 203);
    sim::K47v4Archive a = Archive(serial, 9, 2, serial);
    a.months.records.resize(std::min<size_t>(a.months.records.size(), 3));
    adapter->AddModule(sim::ModuleInfoOf(a, 0x10000, 4), &a);
    Connect(adapter);
    const std::string folder = Folder(std::to_string(serial) + "&9");
    platform::ForceDirectories(folder);
    {
      platform::TIniFile device(platform::JoinPath(folder, registry::kDeviceFile));
      for (const auto& [key, value] : c.switches) device.WriteInteger("DeviceInfo", key, value);
    }
    FillRequest(1);
    ASSERT_TRUE(RunWalk("devfeed0E00"));
    EXPECT_EQ(callbacks.calls, (Calls{{0, 10}}));
    for (int m = 0; m < 2; ++m) {
      const std::string moduleFolder = platform::JoinPath(folder, "#" + std::to_string(m));
      for (TTable0B01 t : {TTable0B01::Hour, TTable0B01::Day, TTable0B01::Month, TTable0B01::Error}) {
        const bool want = std::find(c.filled.begin(), c.filled.end(), t) != c.filled.end();
        EXPECT_EQ(!TableRows0B01(moduleFolder, serial, t).empty(), want)
            << m << " " << ArchiveTables0B01::TableName(t);
      }
    }
  }
}

// A ring of more hour records than one read takes (the link's buffer) is
// read in further passes: every record lands, none past the buffer.
TEST_F(AdapterWalk, HourRingLargerThanOneReadIsReadWhole) {
  testsupport::ScaledTime fast{0.05};
  auto adapter = std::make_shared<sim::K47AdapterModel>(0x0E00, 203);
  sim::K47v4Archive a = Archive(80, 8, 1, 9);
  a.hours.size = 5000;
  Grow(a, 4700, 0, 0);
  adapter->AddModule(sim::ModuleInfoOf(a, 0x10000, 4), &a);
  Connect(adapter);
  // No time-out is at stake: a read a loaded machine delays past a short
  // one is asked again, and its late answer and the resend's duplicate must
  // then be told apart within the hold's guard, which this clock shortens
  // to a few milliseconds.
  adapterLink.SetTimeOut(100000);
  const std::string folder = Folder("80&8");
  platform::ForceDirectories(folder);
  {
    platform::TIniFile device(platform::JoinPath(folder, registry::kDeviceFile));
    for (const char* key : {"ReadLogDay", "ReadLogMonth", "ReadLogUser", "ReadLogEdit", "ReadLogError", "ReadInfo"})
      device.WriteInteger("DeviceInfo", key, 0);
  }
  FillRequest(1);
  ASSERT_TRUE(RunWalk("devfeed0E00", 240000));
  EXPECT_EQ(callbacks.calls, (Calls{{0, 10}}));
  const Rows rows = TableRows0B01(platform::JoinPath(folder, "#0"), 80, TTable0B01::Hour);
  EXPECT_GT(rows.size(), 4000u);
  EXPECT_EQ(rows, ExpectedRows(k47v4::LogKind::Hour, a.hours, 0));
}

// Two adapters at one address, each holding a corrector at flash 0x10000
// (adapter 90001 with corrector 1001, adapter 90002 with 2002): the line goes
// silent in the middle of 1001's update (request 60, its logs) and comes
// back with 90002, or with 90001 itself. With 90002 the walk ends as failed,
// naming both correctors, with nothing of 2002's in 1001's folder; with
// 90001 back every record lands once.
TEST_F(AdapterWalk, AfterASilenceTheEntryIsKnownAgainBeforeItsRecordsAreKept) {
  const sim::K47v4Archive first = Archive(1001, 9, 2, 21), second = Archive(2002, 9, 2, 22);
  struct Case {
    const char* library;
    bool swap;
  };
  for (const Case c : {Case{"devfeed0E00", true}, Case{"devfeed0C00", true}, Case{"devfeed0E00", false},
                       Case{"devfeed0C00", false}}) {
    SCOPED_TRACE(std::string(c.library) + (c.swap ? ", adapter 90002" : ", adapter 90001 again"));
    std::filesystem::remove_all(base.Path());
    std::filesystem::create_directories(base.Path());
    auto other = AdapterWith(90002, second);
    Connect(AdapterWith(90001, first));
    pty->Slave().InjectFault(c.swap ? sim::Fault::SilenceThen(other, 3).After(60) : sim::Fault::Drop(3).After(60));
    FillRequest(1);
    status.clear();
    ASSERT_TRUE(RunWalk(c.library));
    ExpectRowsOf1001(first, c.swap);
    EXPECT_FALSE(platform::DirectoryExists(Folder("2002&9")));
    if (c.swap) {
      EXPECT_EQ(callbacks.calls, (Calls{{0, kResultWalkFailed}}));
      EXPECT_NE(status.text().toStdString().find("Another device answered: № 2002 (1001)"), std::string::npos)
          << status.text().toStdString();
    } else {
      EXPECT_EQ(callbacks.calls, (Calls{{0, 10}}));
    }
  }
}

// A slow line in the middle of 1001's update (request 60): its answer comes
// 1.3 time-outs after it, and the answer to its resend as late after the
// resend, without and with echo. The late copy is never the entry's module
// information: the same adapter's walk stores every record once; adapter
// 90002, on the line from the recheck's question on, ends the walk naming
// both correctors.
TEST_F(AdapterWalk, LateAnswersOfAResentRequestAreNoOtherDevice) {
  const sim::K47v4Archive first = Archive(1001, 9, 2, 21), second = Archive(2002, 9, 2, 22);
  for (const bool echo : {false, true}) {
    for (const bool swap : {false, true}) {
      SCOPED_TRACE(std::string(echo ? "echo" : "no echo") + (swap ? ", adapter 90002" : ", adapter 90001"));
      auto other = TwoAdaptersOneOnTheLine(first, second, echo);
      // The time-out is 2 s (scaled 0.4 s): each copy answered 2.6 s late.
      pty->Slave().InjectFault(sim::Fault::LateBy(520).After(60).Times(2));
      if (swap) pty->Slave().InjectFault(sim::Fault::SilenceThen(other, 1).ForCode(0x81).After(1));
      FillRequest(1);
      status.clear();
      ASSERT_TRUE(RunWalk("devfeed0E00"));
      ExpectRowsOf1001(first, swap);
      EXPECT_FALSE(platform::DirectoryExists(Folder("2002&9")));
      if (swap) {
        EXPECT_EQ(callbacks.calls, (Calls{{0, kResultWalkFailed}}));
        EXPECT_NE(status.text().toStdString().find("Another device answered: № 2002 (1001)"), std::string::npos)
            << status.text().toStdString();
      } else {
        EXPECT_EQ(callbacks.calls, (Calls{{0, 10}}));
        EXPECT_EQ(status.text().toStdString().find("Another device"), std::string::npos) << status.text().toStdString();
      }
    }
  }
}

// The entry's module information itself answered 1.3 time-outs late, after
// its resend, and the resend lost with the line coming back to adapter 90002
// (a loaded machine resends the walk's first question before the recheck's):
// the late answer names corrector 1001, but the line is not known after it.
// The entry is asked again before any answer of it is kept, so nothing of
// 2002's is registered or read, and the walk ends naming both correctors.
TEST_F(AdapterWalk, AModuleInformationTakenAfterItsResendIsAskedAgain) {
  const sim::K47v4Archive first = Archive(1001, 9, 2, 21), second = Archive(2002, 9, 2, 22);
  for (const bool echo : {false, true}) {
    SCOPED_TRACE(echo ? "echo" : "no echo");
    auto other = TwoAdaptersOneOnTheLine(first, second, echo);
    // The time-out is 2 s (scaled 0.4 s): the first copy answered 2.6 s late.
    // The first fault that fits a request takes it: the first 0x81 is late,
    // its resend the silence that hands the line to 90002.
    pty->Slave().InjectFault(sim::Fault::LateBy(520).ForCode(0x81));
    pty->Slave().InjectFault(sim::Fault::SilenceThen(other, 1).ForCode(0x81));
    FillRequest(1);
    status.clear();
    ASSERT_TRUE(RunWalk("devfeed0E00"));
    EXPECT_FALSE(platform::DirectoryExists(Folder("2002&9")));
    EXPECT_EQ(callbacks.calls, (Calls{{0, kResultWalkFailed}}));
    EXPECT_NE(status.text().toStdString().find("Another device answered: № 2002 (1001)"), std::string::npos)
        << status.text().toStdString();
  }
}

// A slow line (a modem link): every answer 1.05 time-outs after its request,
// so each request is sent again and the copy's answer lands on the request
// after it. Nothing of a late copy is ever taken for a later request's
// answer (a module information of zeros, a pointer block of the other
// block): the walk stores exactly corrector 1001's records, all of them or
// a beginning, and nothing else; a walk that ends before the whole is read
// says that the line answered too late (in the window's language), never
// that the entry's pointers are not valid.
// Each case is a test of its own: a walk to the repetition limit at this
// lateness is long on a busy machine.
struct LateLine {
  bool echo;
  int language;
  const char* line;  // what the walk's end says of the line
};
void PrintTo(const LateLine& l, std::ostream* os) { *os << (l.echo ? "echo" : "no echo") << ", " << l.line; }
struct AdapterWalkOnALateLine : AdapterWalk, ::testing::WithParamInterface<LateLine> {};

TEST_P(AdapterWalkOnALateLine, StoresOnlyTheInstrumentsRecordsAndSaysTheLine) {
  testsupport::ScaledTime fast{0.05};
  const LateLine c = GetParam();
  const sim::K47v4Archive first = Archive(1001, 9, 2, 21);
  Connect(AdapterWith(90001, first));
  pty->Slave().SetEcho(c.echo);
  adapterLink.Receiving_back = c.echo;
  // The time-out is 2 s (scaled 100 ms): each answer 105 ms after its copy.
  pty->Slave().InjectFault(sim::Fault::LateBy(105).Times(1000000));
  FillRequest(1);
  request.Language = c.language;
  status.clear();
  ASSERT_TRUE(RunWalk("devfeed0E00", 100000));
  ASSERT_EQ(callbacks.calls.size(), 1u);
  const bool whole = callbacks.calls[0] == std::pair<int, int>{0, 10};
  ExpectRowsOf1001(first, !whole);
  for (const auto& entry : std::filesystem::directory_iterator(base.Path()))
    EXPECT_EQ(entry.path().filename().string(), "1001&9");
  if (!whole) {
    EXPECT_EQ(callbacks.calls, (Calls{{0, kResultWalkFailed}}));
    const std::string said = status.text().toStdString();
    EXPECT_NE(said.find(c.line), std::string::npos) << said;
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, AdapterWalkOnALateLine,
                         ::testing::Values(LateLine{false, 0, "the line answers too late"},
                                           LateLine{true, 1, "линия отвечает слишком поздно"}),
                         [](const ::testing::TestParamInfo<LateLine>& info) {
                           return std::string(info.param.echo ? "Echo" : "NoEcho") + "Language" +
                                  std::to_string(info.param.language);
                         });

// The same for a 07.01 entry, whose image the walk reads on its own logger
// component: adapter 90002 holds corrector 778 at the base of 777's entry.
// Swapped mid-image, the walk fails naming both and 777's tables hold only
// a beginning of what a whole read stores, nothing of 778's.
TEST_F(AdapterWalk, AfterASilenceA0701EntryIsKnownAgainBeforeItsRecordsAreKept) {
  const auto corrector = [](uint32_t serial, uint32_t now) {
    auto m = sim::MakeK470701ArchiveModel(201, 2, now);
    m->SerialDevice = serial;
    auto made = [&m](sim::Ring0701 r) { return [&m, r](uint32_t n) { return m->MadeUpRecord(r, n); }; };
    m->FillRing(sim::Ring0701::Hour, 30, made(sim::Ring0701::Hour));
    m->FillRing(sim::Ring0701::Day, 3, made(sim::Ring0701::Day));
    return m;
  };
  auto first = corrector(777, 800000000u), second = corrector(778, 810000000u);
  const TTable0701 tables[] = {TTable0701::Houre, TTable0701::Day, TTable0701::Edit, TTable0701::Event};
  std::map<TTable0701, fixtures::Rows0701List> whole;
  for (bool swap : {false, true}) {
    SCOPED_TRACE(swap ? "adapter 90002" : "adapter 90001 again");
    std::filesystem::remove_all(base.Path());
    std::filesystem::create_directories(base.Path());
    auto adapter = std::make_shared<sim::K47AdapterModel>(0x0E00, 203);
    adapter->AddModule0701(sim::ModuleInfoOf(*first, 0x110000), *first);
    auto other = std::make_shared<sim::K47AdapterModel>(0x0E00, 203);
    other->AddModule0701(sim::ModuleInfoOf(*second, 0x110000), *second);
    Connect(adapter);
    pty->Slave().InjectFault(swap ? sim::Fault::SilenceThen(other, 3).After(8) : sim::Fault::Drop(3).After(8));
    FillRequest(1);
    status.clear();
    ASSERT_TRUE(RunWalk("devfeed0E00"));
    const std::string image = Folder("777&" + std::to_string(first->IDDevice));
    EXPECT_FALSE(platform::DirectoryExists(Folder("778&" + std::to_string(second->IDDevice))));
    if (!swap) {
      EXPECT_EQ(callbacks.calls, (Calls{{0, 10}}));
      for (TTable0701 t : tables) whole[t] = Rows0701(image, t);
      EXPECT_EQ(whole[TTable0701::Houre].size(), 31u);
      continue;
    }
    EXPECT_EQ(callbacks.calls, (Calls{{0, kResultWalkFailed}}));
    EXPECT_NE(status.text().toStdString().find("Another device answered: № 778 (777)"), std::string::npos)
        << status.text().toStdString();
    for (TTable0701 t : tables) {
      SCOPED_TRACE(ArchiveTables0701::TableName(t));
      const fixtures::Rows0701List stored = Rows0701(image, t);
      ASSERT_LE(stored.size(), whole[t].size());
      EXPECT_EQ(stored, fixtures::Rows0701List(whole[t].begin(), whole[t].begin() + long(stored.size())));
    }
  }
}

}  // namespace
