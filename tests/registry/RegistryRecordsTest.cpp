/*
 * Checks how device and module records are built from the ini files in a folder tree, and that
 * folder names made from user texts stay single folders. A test writes keys below a temporary root
 * and then constructs TR80M_DataDevice or TR80M_DataModule; the constructor does the reading, so
 * the keys must be on disk before it runs. The device record fills its module slots from the
 * subfolders and hands them its own line settings. A malformed number falls back, reads as 0 or
 * throws, depending on the key.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/Convert.h"
#include "platform/FileErrorReason.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "registry/R80M_DataDevice.h"
#include "registry/RegistryFiles.h"
#include "support/FaultShim.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// A device folder under a temporary database root, written key by key.
class DeviceFolderTest : public ::testing::Test {
 protected:
  std::string Folder(const std::string& name = "100&7") {
    std::string path = platform::JoinPath(root_.Path(), name);
    platform::ForceDirectories(path);
    return path;
  }
  // Opens the ini file anew for one key, leaving the keys already there in place, so tests can
  // build a file up call by call.
  static void Write(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& value) {
    platform::TIniFile(file).WriteString(section, key, value);
  }
  static std::string DeviceFile(const std::string& folder) {
    return platform::JoinPath(folder, registry::kDeviceFile);
  }
  // Makes the folder only. A module folder without a registry file still takes a slot in the
  // device record, filled with defaults.
  std::string Module(const std::string& device, const std::string& name) {
    std::string path = platform::JoinPath(device, name);
    platform::ForceDirectories(path);
    return path;
  }
  // The 2 comes back as ShowDataArhive, in the device record and in each module record it builds.
  TR80M_DataDevice Read(const std::string& folder) {
    return TR80M_DataDevice(root_.Path(), folder, "/lib", nullptr, 2);
  }

  // GoogleTest makes a new fixture object for each test, so folders of one test never show up in
  // another.
  testsupport::TempDir root_;
};

TEST_F(DeviceFolderTest, EmptyFolderGivesTheDefaults) {
  const std::string folder = Folder();
  TR80M_DataDevice d(root_.Path(), folder, "/lib", nullptr, 2);
  // The counter defaults to 1 although the folder holds no module: it is not a count of the
  // subfolders.
  EXPECT_EQ(d.AllModulesCounter, 1);
  EXPECT_EQ(d.TypeDevice, 4096);
  EXPECT_EQ(d.NetAddress, 7);
  // 1000 is the value for a missing key. A stored number below 1000 gives 3000 instead, as the
  // conversion cases show.
  EXPECT_EQ(d.ReadDataTimeOut, 1000);
  EXPECT_TRUE(d.Speed4800);
  EXPECT_FALSE(d.Modem);
  EXPECT_FALSE(d.IrDA);
  EXPECT_FALSE(d.Loger);
  EXPECT_EQ(d.UserDateRead, "--/--/-- --:--");
  EXPECT_EQ(d.SerialText, "");
  EXPECT_EQ(d.SerialDevice, 0u);
  EXPECT_EQ(d.IDDevice, 0u);
  // With flags of 0 or 1, the sum is 7 only when all seven are set.
  EXPECT_EQ(d.ReadInfo + d.ReadLogHoure + d.ReadLogDay + d.ReadLogError + d.ReadLogEdit +
                d.ReadLogUser + d.ReadLogMonth,
            7);
  EXPECT_EQ(d.ViewUserComment, 0);
  EXPECT_EQ(d.ViewDataRead, 1);
  EXPECT_EQ(d.ViewNameK47, 1);
  EXPECT_TRUE(d.Notes.empty());
  for (auto* m : d.Modules) EXPECT_EQ(m, nullptr);
  EXPECT_EQ(d.RootFolder, root_.Path());
  EXPECT_EQ(d.DeviceFolder, folder);
  EXPECT_EQ(d.LibFolder, "/lib");
  EXPECT_EQ(d.ShowDataArhive, 2);
  EXPECT_EQ(d.DataLibrary, nullptr);
  EXPECT_EQ(d.DevCom, nullptr);
}

TEST_F(DeviceFolderTest, ConversionsOfStoredNumbers) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
    // Lambdas without captures convert to this plain function pointer. The 64-bit result holds an
    // unsigned 32-bit field whole, so large numbers compare without a sign change.
    std::uint64_t (*field)(const TR80M_DataDevice&);
    std::uint64_t expected;
  };
  auto timeout = [](const TR80M_DataDevice& d) -> std::uint64_t { return d.ReadDataTimeOut; };
  auto address = [](const TR80M_DataDevice& d) -> std::uint64_t { return d.NetAddress; };
  auto id = [](const TR80M_DataDevice& d) -> std::uint64_t { return d.IDDevice; };
  auto serial = [](const TR80M_DataDevice& d) -> std::uint64_t { return d.SerialDevice; };
  auto type = [](const TR80M_DataDevice& d) -> std::uint64_t { return d.TypeDevice; };
  auto port = [](const TR80M_DataDevice& d) -> std::uint64_t { return d.PortNumber; };
  // The timeout has two fallbacks: a number below 1000 (999, 0) becomes 3000, while text that is
  // no number gives the default 1000. An address keeps its low byte, 300 - 256 = 44, and a type
  // its low 16 bits, 70000 - 65536 = 4464. A malformed serial number reads as 0, where a malformed
  // IDDevice throws.
  const Case cases[] = {
      {"DeviceConnect", "ReadDataTimeOut", "999", timeout, 3000},
      {"DeviceConnect", "ReadDataTimeOut", "1000", timeout, 1000},
      {"DeviceConnect", "ReadDataTimeOut", "0", timeout, 3000},
      {"DeviceConnect", "ReadDataTimeOut", "4500", timeout, 4500},
      {"DeviceConnect", "ReadDataTimeOut", "fast", timeout, 1000},
      {"DeviceConnect", "NetAddress", "300", address, 44},
      {"DeviceConnect", "NetAddress", "x", address, 7},
      {"DeviceInfo", "IDDevice", "4294967295", id, 0xFFFFFFFFu},
      {"DeviceInfo", "IDDevice", "2147483648", id, 0x80000000u},
      // The serial number keys the XOR of the device's tables; writers store
      // it as unsigned decimal, so all 32 bits must survive.
      {"DeviceInfo", "SerialDevice", "3000000000", serial, 3000000000u},
      {"DeviceInfo", "SerialDevice", "12345", serial, 12345},
      {"DeviceInfo", "SerialDevice", "12a", serial, 0},
      {"DeviceInfo", "TypeDevice", "2817", type, 0x0B01},
      {"DeviceInfo", "TypeDevice", "70000", type, 70000 & 0xFFFF},
      {"DeviceConnect", "PortNumber", "3", port, 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.key) + "=" + k.value);
    // A new folder for each case, so that no key of an earlier case is read along.
    testsupport::TempDir dir;
    Write(DeviceFile(dir.Path()), k.section, k.key, k.value);
    TR80M_DataDevice d(root_.Path(), dir.Path(), "/lib", nullptr, 0);
    EXPECT_EQ(k.field(d), k.expected);
  }
}

// The record holds the serial number twice, as text and as a 32-bit number. 3000000000 is above
// 2147483647, so a detour through a signed int would change the text.
TEST_F(DeviceFolderTest, SerialTextKeepsTheStoredText) {
  const std::string folder = Folder();
  Write(DeviceFile(folder), "DeviceInfo", "SerialDevice", "3000000000");
  EXPECT_EQ(Read(folder).SerialText, "3000000000");
}

// IDDevice is strict: text that is no number makes the constructor throw, so the caller gets no
// record. The message must carry both the full path of the file and the quoted value, enough to
// find the entry by hand.
TEST_F(DeviceFolderTest, MalformedIdentifierRefusesTheFolderAndNamesIt) {
  const std::string folder = Folder();
  Write(DeviceFile(folder), "DeviceInfo", "IDDevice", "abc");
  try {
    Read(folder);
    FAIL() << "no error";
  } catch (const platform::EConvertError& e) {
    EXPECT_NE(std::string(e.what()).find(DeviceFile(folder)), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("'abc'"), std::string::npos) << e.what();
  }
}

// The error of one module leaves through the device's constructor, so the sound module #0 does not
// save the device. The message has to name the folder of the module at fault, not just the device.
TEST_F(DeviceFolderTest, MalformedModuleFileRefusesTheDeviceAndNamesTheModule) {
  const std::string folder = Folder();
  const std::string good = Module(folder, "#0");
  const std::string bad = Module(folder, "#1");
  Write(platform::JoinPath(good, registry::kModuleFile), "Module", "ModuleNumber", "0");
  Write(platform::JoinPath(bad, registry::kModuleFile), "DeviceInfo", "IDDevice", "1x");
  try {
    Read(folder);
    FAIL() << "no error";
  } catch (const platform::EConvertError& e) {
    EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
  }
}

TEST_F(DeviceFolderTest, NotesStopAtTheFirstGap) {
  const std::string folder = Folder();
  Write(DeviceFile(folder), "Notes", "0", "first line");
  Write(DeviceFile(folder), "Notes", "1", "вторая строка");
  // Notes are read from key 0 upward until one is missing. Key 2 is missing, so key 3 is not
  // reached.
  Write(DeviceFile(folder), "Notes", "3", "never read");
  EXPECT_EQ(Read(folder).Notes, (std::vector<std::string>{"first line", "вторая строка"}));
}

TEST_F(DeviceFolderTest, ModulesInNameOrderWithTheDeviceLineSettings) {
  const std::string folder = Folder();
  Write(DeviceFile(folder), "DeviceConnect", "TelephonNumber", "456");
  Write(DeviceFile(folder), "DeviceInfo", "Speed4800", "0");
  Write(DeviceFile(folder), "DeviceInfo", "AllModulesCounter", "4");
  // Made out of order, so the slots can only match by sorting: '#' comes before the letters, and A
  // before b.
  for (const char* name : {"b", "#1", "A", "#0"}) Module(folder, name);
  // The module's own number 123 must lose to the device's 456, since modules share the device's
  // line.
  Write(platform::JoinPath(folder, "#1/ModuleReestr.ini"), "DeviceConnect", "TelephonNumber", "123");
  Write(platform::JoinPath(folder, "#1/ModuleReestr.ini"), "Module", "ModuleNumber", "1");
  testsupport::WriteFileBytes(platform::JoinPath(folder, "plain.txt"), "not a module");
  // The link points to a real directory, so a scan that followed links would take it for a module
  // and fill a fifth slot.
  fs::create_directory_symlink(root_.Path(), platform::JoinPath(folder, "link"));

  TR80M_DataDevice d = Read(folder);
  const char* expected[] = {"#0", "#1", "A", "b"};
  for (int k = 0; k < 4; ++k) {
    // An assertion rather than an expectation, because the lines below dereference the slot.
    ASSERT_NE(d.Modules[k], nullptr) << k;
    EXPECT_EQ(d.Modules[k]->ModuleFolder, platform::JoinPath(folder, expected[k]));
    EXPECT_EQ(d.Modules[k]->DeviceFolder, folder);
    EXPECT_EQ(d.Modules[k]->LibFolder, "/lib");
    EXPECT_EQ(d.Modules[k]->ShowDataArhive, 2);
    EXPECT_EQ(d.Modules[k]->TelephonNumber, "456");
    EXPECT_FALSE(d.Modules[k]->Speed4800);
  }
  EXPECT_EQ(d.Modules[1]->ModuleNumber, 1);
  EXPECT_EQ(d.Modules[4], nullptr);  // neither the file nor the link is a module
}

TEST_F(DeviceFolderTest, CounterIsWhatTheFileSaysAndExtraFoldersAreLeftOut) {
  const std::string few = Folder("few");
  // The file claims three modules but two folders exist: the counter stays 3 and slot 2 stays
  // null. Code that loops up to AllModulesCounter must therefore test each slot.
  Write(DeviceFile(few), "DeviceInfo", "AllModulesCounter", "3");
  Module(few, "#0");
  Module(few, "#1");
  TR80M_DataDevice d = Read(few);
  EXPECT_EQ(d.AllModulesCounter, 3);
  EXPECT_NE(d.Modules[1], nullptr);
  EXPECT_EQ(d.Modules[2], nullptr);

  const std::string many = Folder("many");
  // No counter is written here, so it has its default of 1, yet all eight slots are filled: the
  // counter does not limit the reading, only the number of slots does.
  for (int k = 0; k < 10; ++k) Module(many, "#" + std::to_string(k));
  TR80M_DataDevice m = Read(many);
  for (int k = 0; k < registry::kModuleSlots; ++k) ASSERT_NE(m.Modules[k], nullptr) << k;
  // The first eight in name order; #8 and #9 have no slot.
  EXPECT_EQ(m.Modules[7]->ModuleFolder, platform::JoinPath(many, "#7"));
}

TEST_F(DeviceFolderTest, ModuleRecordReadsItsFile) {
  const std::string folder = Folder();
  const std::string module = Module(folder, "#0");
  const std::string file = platform::JoinPath(module, registry::kModuleFile);
  // The values differ from the defaults wherever a default could hide a key that was not read:
  // ModuleType, VorM and SiorSGS are 0 here because they default to 1 or true. NetAddress keeps
  // its low byte, 513 - 512 = 1, and Version its low 16 bits, 65537 - 65536 = 1. TConst has a
  // decimal comma and reads as 1.5.
  const char* keys[][3] = {
      {"Module", "ModuleType", "0"},         {"Module", "ModuleNumber", "0"},
      {"Module", "VorM", "0"},               {"Module", "SiorSGS", "0"},
      {"Module", "TSA", "1"},                {"Module", "TSF", "6"},
      {"Module", "FSC", "9"},                {"Module", "TConst", "1,5"},
      {"Module", "Accumulative", "1"},       {"DeviceConnect", "PortNumber", "2"},
      {"DeviceConnect", "IrDA", "1"},        {"DeviceConnect", "NetAddress", "513"},
      {"DeviceConnect", "Modem", "1"},       {"DeviceInfo", "IDDevice", "4000000000"},
      {"DeviceInfo", "SerialDevice", "4000000001"}, {"DeviceInfo", "Version", "65537"},
      {"DeviceInfo", "TypeDevice", "2817"},  {"DeviceInfo", "Loger", "1"},
      {"DeviceInfo", "pFlash", "77"},        {"DeviceInfo", "UserNameComment", "котельная"},
      {"Notes", "0", "note"},
  };
  for (const auto& k : keys) Write(file, k[0], k[1], k[2]);
  TR80M_DataModule m(folder, module, "/lib", nullptr, 1);
  EXPECT_EQ(m.ModuleType, 0);
  EXPECT_EQ(m.ModuleNumber, 0);
  EXPECT_FALSE(m.VorM);
  EXPECT_FALSE(m.SiorSGS);
  EXPECT_EQ(m.TSA, 1);
  // TSB and FSA are not in the file; 255 is what such a missing key gives.
  EXPECT_EQ(m.TSB, 255);
  EXPECT_EQ(m.TSF, 6);
  EXPECT_EQ(m.FSA, 255);
  EXPECT_EQ(m.FSC, 9);
  EXPECT_FLOAT_EQ(m.TConst, 1.5f);
  EXPECT_TRUE(m.Accumulative);
  EXPECT_EQ(m.PortNumber, 2);
  EXPECT_TRUE(m.IrDA);
  EXPECT_EQ(m.NetAddress, 1);
  EXPECT_TRUE(m.Modem);
  EXPECT_EQ(m.IDDevice, 4000000000u);
  EXPECT_EQ(m.SerialDevice, 4000000001u);
  EXPECT_EQ(m.Version, 1);
  EXPECT_EQ(m.TypeDevice, 0x0B01);
  EXPECT_TRUE(m.Loger);
  EXPECT_EQ(m.pFlash, 77);
  EXPECT_EQ(m.UserNameComment, "котельная");
  EXPECT_EQ(m.Notes, std::vector<std::string>{"note"});
  EXPECT_EQ(m.CurrentDataCopy, nullptr);

  // A module folder without a file gives a full record of defaults and does not throw.
  TR80M_DataModule empty(folder, Module(folder, "#1"), "/lib", nullptr, 0);
  EXPECT_EQ(empty.ModuleType, 1);
  EXPECT_EQ(empty.ModuleNumber, 1);
  EXPECT_TRUE(empty.VorM);
  EXPECT_TRUE(empty.SiorSGS);
  EXPECT_EQ(empty.TSC, 255);
  EXPECT_EQ(empty.TConst, 0.0f);
  EXPECT_EQ(empty.NetAddress, 7);
  EXPECT_EQ(empty.TypeDevice, 4096);
}

// Whether the key of a module's tables could be read: a number in
// SerialDevice (0 too) is a key; a missing, empty or unreadable file, a
// file without SerialDevice or without a number there is none, and says why.
// An empty or unreadable file, or one with no key at all (binary garbage),
// gives no record at all (ReadFault): its module names no type, where the
// defaults would say "T".
TEST_F(DeviceFolderTest, ModuleRecordTellsWhetherTheKeyOfItsTablesWasRead) {
  const std::string folder = Folder();
  const std::string garbage = testsupport::BinaryGarbage();
  struct Case {
    const char* what;
    const char* text;  // nullptr: no file
    int error;
  };
  const Case cases[] = {
      {"serial", "[DeviceInfo]\r\nSerialDevice=40123\r\n", 0},
      {"serial 0", "[DeviceInfo]\r\nSerialDevice=0\r\n", 0},
      {"no file", nullptr, ENOENT},
      {"empty", "", platform::kEmptyFile},
      {"a byte-order mark alone", "\xEF\xBB\xBF", platform::kEmptyFile},
      {"blank lines", "\r\n\r\n", platform::kNoRecord},
      {"binary garbage", garbage.c_str(), platform::kNoRecord},
      {"section names alone", "[DeviceInfo]\r\n[Module]\r\n", platform::kNoRecord},
      {"a key before any section", "SerialDevice=40123\r\n", platform::kNoRecord},
      {"no key", "[Module]\r\nModuleType=0\r\n", kNoTableKey},
      {"empty key", "[DeviceInfo]\r\nSerialDevice=\r\n", kNoTableKey},
      {"no number", "[DeviceInfo]\r\nSerialDevice=4O123\r\n", kNoTableKey},
  };
  // Counts on through both loops, so each case gets a module folder of its own, #0 to #11 here and
  // #12 and #13 below.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string module = Module(folder, "#" + std::to_string(n++));
    // The garbage is recognised by its pointer and written from the string itself, because a zero
    // byte inside it would cut a copy made from the C string short.
    if (c.text)
      testsupport::WriteFileBytes(platform::JoinPath(module, registry::kModuleFile),
                                  c.text == garbage.c_str() ? garbage : std::string(c.text));
    TR80M_DataModule m(folder, module, "/lib", nullptr, 0);
    EXPECT_EQ(m.KeyError, c.error);
    EXPECT_EQ(m.KeyKnown(), c.error == 0);
    const bool noRecord = c.error == platform::kEmptyFile || c.error == platform::kNoRecord;
    // A missing file or a missing key is no read fault: the record stands and only its key is
    // unknown. ReadFault repeats KeyError just when the file gave no record.
    EXPECT_EQ(m.ReadFault(), noRecord ? c.error : 0);
    // Without a record the type is 255. The "no key" file stores type 0, and the remaining cases,
    // the missing file among them, take the default 1.
    EXPECT_EQ(m.ModuleType, noRecord ? 255 : std::string(c.what) == "no key" ? 0 : 1);
  }
  // A file that cannot be read says why.
  for (const int error : {EACCES, EIO}) {
    const std::string module = Module(folder, "#" + std::to_string(n++));
    const std::string file = platform::JoinPath(module, registry::kModuleFile);
    testsupport::WriteFileBytes(file, "[DeviceInfo]\r\nSerialDevice=40123\r\n");
    // The file itself is sound and the fault is armed only after it was written, so the record's
    // own reading is what fails: EACCES at the open, EIO at the read.
    faultshim::TArmed failing(error == EACCES ? "open" : "read", 1, error, file, true);
    TR80M_DataModule m(folder, module, "/lib", nullptr, 0);
    EXPECT_EQ(m.KeyError, error);
    EXPECT_EQ(m.ReadFault(), error);
    EXPECT_EQ(m.ModuleType, 255);
    EXPECT_EQ(m.KeyFaultText(1), "Архивы модуля пропущены, его файл реестра не читается (" +
                                     platform::FileErrorReason(error, 1) + "): " + file);
  }
}

// A small database as the system writes it: two devices, one with two
// modules, read back into records.
TEST_F(DeviceFolderTest, DatabaseWrittenByKeysReadsBack) {
  const std::string meter = Folder(registry::DeviceFolderName(3000000000u, 4294967295u));
  EXPECT_EQ(fs::path(meter).filename().string(), "3000000000&4294967295");
  const std::string dev = DeviceFile(meter);
  platform::TIniFile ini(dev);
  ini.WriteString("DeviceInfo", "SerialDevice", "3000000000");
  ini.WriteString("DeviceInfo", "IDDevice", "4294967295");
  ini.WriteInteger("DeviceInfo", "TypeDevice", 0x0B01);
  ini.WriteInteger("DeviceInfo", "Version", 412);
  ini.WriteInteger("DeviceInfo", "AllModulesCounter", 2);
  ini.WriteBool("DeviceInfo", "Loger", false);
  ini.WriteString("DeviceInfo", "UserNameComment", "Котельная №2");
  ini.WriteString("DeviceInfo", "UserDateRead", "13.12.26 07:50:37");
  ini.WriteString("DeviceInfo", "NameFirm", "ТОВ \"Газ\"");
  ini.WriteInteger("DeviceConnect", "PortNumber", 4);
  ini.WriteBool("DeviceConnect", "Modem", true);
  ini.WriteString("DeviceConnect", "TelephonNumber", "0441234567");
  ini.WriteString("DeviceConnect", "PortName", "ttyS4");
  ini.WriteInteger("DeviceConnect", "NetAddress", 12);
  ini.WriteInteger("DeviceConnect", "ReadDataTimeOut", 4500);
  for (int k = 0; k < 2; ++k) {
    platform::TIniFile mod(platform::JoinPath(Module(meter, registry::ModuleFolderName(k)),
                                              registry::kModuleFile));
    mod.WriteInteger("Module", "ModuleNumber", k);
    // A stored 255 comes back as 255, the same type an unreadable file gives. KeyError and
    // ReadFault tell the two apart, the type does not.
    mod.WriteInteger("Module", "ModuleType", 255);
    mod.WriteString("DeviceInfo", "SerialDevice", "3000000000");
  }
  Folder("17&1");  // a corrector folder without DeviceReestr.ini

  // The raw bytes are checked because reading back through TIniFile would not show which encoding
  // is on disk.
  const std::string bytes = testsupport::ReadFileBytes(dev);
  EXPECT_NE(bytes.find("\xCA\xEE\xF2\xE5\xEB\xFC\xED\xE0\xFF"), std::string::npos);  // cp1251 on disk

  TR80M_DataDevice d = Read(meter);
  EXPECT_EQ(d.SerialText, "3000000000");
  EXPECT_EQ(d.SerialDevice, 3000000000u);
  EXPECT_EQ(d.IDDevice, 4294967295u);
  EXPECT_EQ(d.TypeDevice, 0x0B01);
  EXPECT_EQ(d.Version, 412);
  EXPECT_EQ(d.AllModulesCounter, 2);
  EXPECT_EQ(d.UserNameComment, "Котельная №2");
  EXPECT_EQ(d.UserDateRead, "13.12.26 07:50:37");
  EXPECT_EQ(d.NameFirm, "ТОВ \"Газ\"");
  EXPECT_EQ(d.PortNumber, 4);
  EXPECT_TRUE(d.Modem);
  EXPECT_EQ(d.PortName, "ttyS4");
  EXPECT_EQ(d.NetAddress, 12);
  EXPECT_EQ(d.ReadDataTimeOut, 4500);
  for (int k = 0; k < 2; ++k) {
    ASSERT_NE(d.Modules[k], nullptr);
    EXPECT_EQ(d.Modules[k]->ModuleNumber, k);
    EXPECT_EQ(d.Modules[k]->ModuleType, 255);
    EXPECT_EQ(d.Modules[k]->SerialDevice, 3000000000u);
    // The module files hold no telephone number; this one comes from the device.
    EXPECT_EQ(d.Modules[k]->TelephonNumber, "0441234567");
  }
  EXPECT_EQ(d.Modules[2], nullptr);

  TR80M_DataDevice corrector = Read(platform::JoinPath(root_.Path(), "17&1"));
  EXPECT_EQ(corrector.TypeDevice, 4096);
}

TEST(RegistryFiles, FolderNamesFromTextsStayOneFolder) {
  EXPECT_EQ(registry::DeviceFolderName(12, 34), "12&34");
  EXPECT_EQ(registry::DeviceFolderName(" 12", "34 "), "12&34");
  // Text shaped like a path must not lead out of the database: the name may hold no slash and may
  // not begin with two dots, which rfind tests at position 0 alone.
  const std::string name = registry::DeviceFolderName("../../x", "1");
  EXPECT_EQ(name.find('/'), std::string::npos);
  EXPECT_NE(name.rfind("..", 0), 0u);
  EXPECT_TRUE(platform::IsDirectChildOf(platform::JoinPath("/db", name), "/db"));
  EXPECT_EQ(registry::ModuleFolderName(3), "#3");
}

}  // namespace
