// One registration, whole or not at all: what Undo puts back (a file the
// registration made, a file reached through a symbolic link), and who
// removes the side names a registration that never ended left behind.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/FileAside.h"
#include "platform/IniFile.h"
#include "registry/WholeRegistration.h"
#include "support/FaultShim.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

const std::string kEarlier = "[DeviceInfo]\r\nSerialDevice=501\r\nUserNameComment=boiler house\r\n";

// The names in `folder`, sorted.
std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// Writes the keys a registration of device `serial` on COM9 writes.
bool WriteKeys(registry::TWholeRegistration& registration, const std::string& path, int* error = nullptr,
               const std::string& serial = "999") {
  platform::TIniFile ini(path);
  platform::TIniText text = ini.Text();
  text.WriteString("DeviceInfo", "SerialDevice", serial);
  text.WriteString("DeviceConnect", "PortName", "COM9");
  return registration.Write(ini, text, error);
}

// A device registered again: its folder holds its device file and the
// table folder of a module whose registry file is gone. The registration
// writes the device file, gains the module's new file, and the file after
// them cannot be written (a full disk at its rename, at its write, a lost
// sync): the earlier device file is back and the new module file is gone;
// the folders it did not make stay with what they held.
TEST(WholeRegistration, AFailedRegistrationRemovesTheFilesItMadeAndPutsBackTheRest) {
  struct Fault {
    const char* op;
    int error;
  };
  for (const Fault& fault : {Fault{"rename", ENOSPC}, Fault{"write", ENOSPC}, Fault{"fsync", EIO}}) {
    SCOPED_TRACE(fault.op);
    testsupport::TempDir base;
    const std::string device = base.File("501&61");
    fs::create_directories(device + "/#0");
    WriteFileBytes(device + "/DeviceReestr.ini", kEarlier);
    WriteFileBytes(device + "/#0/K47R_H.VQB", "the module's table");
    fs::create_directories(device + "/#1");
    WriteFileBytes(device + "/#1/ModuleReestr.ini", kEarlier);
    int error = 0;
    {
      registry::TWholeRegistration registration;
      ASSERT_TRUE(registration.MakeFolder(device + "/#0"));
      ASSERT_TRUE(WriteKeys(registration, device + "/DeviceReestr.ini"));
      ASSERT_TRUE(WriteKeys(registration, device + "/#0/ModuleReestr.ini"));
      ASSERT_TRUE(fs::exists(device + "/#0/ModuleReestr.ini"));
      faultshim::TArmed armed(fault.op, 1, fault.error, "#1/ModuleReestr.ini");
      EXPECT_FALSE(WriteKeys(registration, device + "/#1/ModuleReestr.ini", &error));
      registration.Undo();
    }
    EXPECT_EQ(error, fault.error);
    EXPECT_EQ(ReadFileBytes(device + "/DeviceReestr.ini"), kEarlier);
    EXPECT_EQ(ReadFileBytes(device + "/#1/ModuleReestr.ini"), kEarlier);
    EXPECT_EQ(Names(device + "/#0"), (std::set<std::string>{"K47R_H.VQB"}));
    EXPECT_EQ(Names(device), (std::set<std::string>{"#0", "#1", "DeviceReestr.ini"}));
    EXPECT_EQ(Names(device + "/#1"), (std::set<std::string>{"ModuleReestr.ini"}));
  }
}

// A registry file reached through a symbolic link: the write goes through
// the link to its file, so undone, that file has its earlier bytes again
// (it used to keep SerialDevice=999, PortName=COM9, the link alone put
// back); kept, it has the new keys. The link stays a link, and no side name
// is left in either folder. A link to no file yet: the file the write made
// goes with the undo, the link stays.
TEST(WholeRegistration, AFileReachedThroughALinkIsTheOneKeptAndPutBack) {
  struct Case {
    const char* what;
    bool fileExists;
    bool keep;
  };
  for (const Case& c : {Case{"undone", true, false}, Case{"kept", true, true}, Case{"to no file, undone", false, false},
                        Case{"to no file, kept", false, true}}) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir base;
    fs::create_directories(base.File("real"));
    fs::create_directories(base.File("501&61"));
    const std::string real = base.File("real/DeviceReestr.ini");
    const std::string link = base.File("501&61/DeviceReestr.ini");
    if (c.fileExists) WriteFileBytes(real, kEarlier);
    fs::create_symlink("../real/DeviceReestr.ini", link);
    {
      registry::TWholeRegistration registration;
      ASSERT_TRUE(WriteKeys(registration, link));
      ASSERT_EQ(platform::TIniFile(real).ReadString("DeviceConnect", "PortName", ""), "COM9");
      if (c.keep) registration.Keep();
      else registration.Undo();
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "../real/DeviceReestr.ini");
    if (c.keep) {
      platform::TIniFile kept(real);
      EXPECT_EQ(kept.ReadString("DeviceInfo", "SerialDevice", ""), "999");
      EXPECT_EQ(kept.ReadString("DeviceConnect", "PortName", ""), "COM9");
      if (c.fileExists) {
        EXPECT_EQ(kept.ReadString("DeviceInfo", "UserNameComment", ""), "boiler house");
      }
    } else if (c.fileExists) {
      EXPECT_EQ(ReadFileBytes(real), kEarlier);
    } else {
      EXPECT_FALSE(fs::exists(real));
    }
    EXPECT_EQ(Names(base.File("501&61")), (std::set<std::string>{"DeviceReestr.ini"}));
    EXPECT_EQ(Names(base.File("real")),
              c.keep || c.fileExists ? std::set<std::string>{"DeviceReestr.ini"} : std::set<std::string>{});
  }
}

// The side names a registration killed part way left (the program crashed
// or was killed before Keep or Undo) go with the next registration in
// their folder, when no other registration is at work there. The names
// only look like side names stay: an operator's "DeviceReestr.ini.undo0"
// (the names registrations once gave), "notes.undo1", a look-alike with
// letters that are not a registration's. A registration at work in the
// folder keeps its side names while another runs inside it, and its Undo
// still puts its file back.
TEST(WholeRegistration, SideNamesADeadRegistrationLeftGoWithTheNextOneInTheirFolder) {
  testsupport::TempDir base;
  const std::string device = base.File("501&61");
  fs::create_directories(device + "/#0");
  const std::string deviceFile = device + "/DeviceReestr.ini";
  const std::string moduleFile = device + "/#0/ModuleReestr.ini";
  WriteFileBytes(deviceFile, kEarlier);
  WriteFileBytes(moduleFile, kEarlier);
  const std::vector<std::string> operators = {deviceFile + ".undo0", device + "/notes.undo1",
                                              deviceFile + ".undoAbCdEf123456"};
  for (const std::string& name : operators) WriteFileBytes(name, "the operator's");

  // A registration killed after its writes, its side names left.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto* registration = new registry::TWholeRegistration;  // never ended
    const bool written = WriteKeys(*registration, deviceFile) && WriteKeys(*registration, moduleFile);
    ::_exit(written ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::set<std::string> deadSides = Names(device);
  for (const std::string& name : operators) deadSides.erase(fs::path(name).filename().string());
  deadSides.erase("DeviceReestr.ini");
  deadSides.erase("#0");
  ASSERT_EQ(deadSides.size(), 1u);
  ASSERT_EQ(Names(device + "/#0").size(), 2u);
  const std::string deadWrote = ReadFileBytes(deviceFile);

  {
    registry::TWholeRegistration outer;
    ASSERT_TRUE(WriteKeys(outer, deviceFile, nullptr, "888"));
    // The dead one's side name is gone, the operator's names stay, the
    // outer's own is there.
    const std::set<std::string> now = Names(device);
    EXPECT_EQ(now.size(), 6u);
    for (const std::string& name : operators) EXPECT_EQ(now.count(fs::path(name).filename().string()), 1u) << name;
    for (const std::string& name : deadSides) EXPECT_EQ(now.count(name), 0u) << name << " (the dead registration's)";
    {
      // One inside it, in the same folder: the outer's side name is not a
      // dead one's.
      registry::TWholeRegistration inner;
      ASSERT_TRUE(WriteKeys(inner, deviceFile, nullptr, "777"));
      ASSERT_TRUE(WriteKeys(inner, moduleFile, nullptr, "777"));
      EXPECT_EQ(Names(device).size(), 7u);
      inner.Keep();
    }
    EXPECT_EQ(Names(device), now);
    // The module's folder had no registration at work in it: the dead side
    // name there went with the inner one.
    EXPECT_EQ(Names(device + "/#0"), (std::set<std::string>{"ModuleReestr.ini"}));
    outer.Undo();
  }
  // The outer's undo put back what was there before it.
  EXPECT_EQ(ReadFileBytes(deviceFile), deadWrote);
  std::set<std::string> left = Names(device);
  for (const std::string& name : operators) {
    EXPECT_EQ(ReadFileBytes(name), "the operator's") << name;
    left.erase(fs::path(name).filename().string());
  }
  EXPECT_EQ(left, (std::set<std::string>{"#0", "DeviceReestr.ini"}));
}

}  // namespace
