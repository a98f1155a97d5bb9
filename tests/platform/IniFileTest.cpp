#include <gtest/gtest.h>

#include "platform/IniFile.h"
#include "support/TempDir.h"

using platform::TIniFile;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

TEST(IniFile, MissingFileAndKeysGiveDefaults) {
  TempDir dir;
  TIniFile ini(dir.File("none.ini"));
  EXPECT_EQ(ini.ReadString("A", "b", "def"), "def");
  EXPECT_EQ(ini.ReadInteger("A", "b", 42), 42);
  EXPECT_TRUE(ini.ReadBool("A", "b", true));
  EXPECT_FALSE(ini.SectionExists("A"));
}

TEST(IniFile, SectionsAndKeysIgnoreCaseAndWritesReachDiskAtOnce) {
  TempDir dir;
  TIniFile ini(dir.File("a.ini"));
  ASSERT_TRUE(ini.WriteString("DeviceInfo", "SerialDevice", "123"));
  ASSERT_TRUE(ini.WriteBool("DeviceInfo", "Loger", true));
  ASSERT_TRUE(ini.WriteInteger("Other", "N", -5));
  EXPECT_EQ(ReadFileBytes(dir.File("a.ini")),
            "[DeviceInfo]\r\nSerialDevice=123\r\nLoger=1\r\n\r\n[Other]\r\nN=-5\r\n");
  TIniFile other(dir.File("a.ini"));
  EXPECT_EQ(other.ReadString("deviceinfo", "SERIALDEVICE", ""), "123");
  EXPECT_TRUE(other.ReadBool("DEVICEINFO", "loger", false));
  ASSERT_TRUE(other.WriteString("deviceINFO", "serialdevice", "77"));
  EXPECT_EQ(ini.ReadInteger("DeviceInfo", "SerialDevice", 0), 77);
  EXPECT_EQ(ini.ReadSection("DeviceInfo"), (std::vector<std::string>{"serialdevice", "Loger"}));
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"DeviceInfo", "Other"}));
}

TEST(IniFile, TextIsCp1251OnDisk) {
  TempDir dir;
  TIniFile ini(dir.File("c.ini"));
  ini.WriteString("Группы", "Имя", "Котельная №1");
  std::string bytes = ReadFileBytes(dir.File("c.ini"));
  EXPECT_EQ(bytes, "[\xC3\xF0\xF3\xEF\xEF\xFB]\r\n\xC8\xEC\xFF=\xCA\xEE\xF2\xE5\xEB\xFC\xED\xE0\xFF \xB9" "1\r\n");
  EXPECT_EQ(ini.ReadString("группы", "имя", ""), "Котельная №1");
}

TEST(IniFile, InputCannotAddKeysOrSections) {
  TempDir dir;
  TIniFile ini(dir.File("s.ini"));
  ini.WriteString("G]\r\n[Evil", "k\r\nInjected=1", "v\r\n[Evil2]\r\nx=1");
  EXPECT_EQ(ini.ReadSections().size(), 1u);
  EXPECT_FALSE(ini.SectionExists("Evil"));
  EXPECT_FALSE(ini.SectionExists("Evil2"));
  EXPECT_EQ(ini.ReadSection(ini.ReadSections()[0]).size(), 1u);
}

TEST(IniFile, EmptyKeyIsAKeyButAKeyThatCleaningEmptiesIsNot) {
  TempDir dir;
  TIniFile ini(dir.File("e.ini"));
  ASSERT_TRUE(ini.WriteString("All", "", "Net"));
  ASSERT_TRUE(ini.WriteString("All", "12", "Net"));
  EXPECT_EQ(ReadFileBytes(dir.File("e.ini")), "[All]\r\n=Net\r\n12=Net\r\n");
  EXPECT_TRUE(ini.ValueExists("All", ""));
  EXPECT_EQ(ini.ReadString("All", "", "?"), "Net");
  EXPECT_EQ(ini.ReadSection("All"), (std::vector<std::string>{"", "12"}));
  ASSERT_TRUE(ini.DeleteKey("All", ""));
  EXPECT_FALSE(ini.ValueExists("All", ""));
  EXPECT_FALSE(ini.WriteString("All", "=\r\n", "x"));
  EXPECT_FALSE(ini.WriteString("", "k", "x"));
  EXPECT_EQ(ini.ReadSection("All"), (std::vector<std::string>{"12"}));
}

TEST(IniFile, NumbersFollowTheClassLibraryRules) {
  TempDir dir;
  WriteFileBytes(dir.File("n.ini"),
                 "[S]\r\nhex=$1F\r\nbad=12a\r\nneg= -3 \r\nbig=4294967295\r\nf=1,5\r\n"
                 "allbits=$FFFFFFFF\r\nmax=2147483647\r\nover=2147483648\r\n");
  TIniFile ini(dir.File("n.ini"));
  EXPECT_EQ(ini.ReadInteger("S", "hex", 0), 31);
  EXPECT_EQ(ini.ReadInteger("S", "bad", 9), 9);
  EXPECT_EQ(ini.ReadInteger("S", "neg", 0), -3);
  EXPECT_EQ(ini.ReadInt64("S", "big", 0), 4294967295LL);
  EXPECT_EQ(ini.ReadInteger("S", "big", 7), 7);  // beyond 32 signed bits
  EXPECT_EQ(ini.ReadInteger("S", "over", 7), 7);
  EXPECT_EQ(ini.ReadInteger("S", "max", 7), 2147483647);
  EXPECT_EQ(ini.ReadInteger("S", "allbits", 7), -1);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "f", 0), 1.5);
}

TEST(IniFile, EraseAndDelete) {
  TempDir dir;
  TIniFile ini(dir.File("e.ini"));
  ini.WriteString("A", "x", "1");
  ini.WriteString("A", "y", "2");
  ini.WriteString("B", "z", "3");
  ini.DeleteKey("a", "X");
  EXPECT_FALSE(ini.ValueExists("A", "x"));
  EXPECT_TRUE(ini.ValueExists("A", "y"));
  ini.EraseSection("a");
  EXPECT_FALSE(ini.SectionExists("A"));
  EXPECT_EQ(ini.ReadString("B", "z", ""), "3");
}

TEST(IniFile, WriteIntoMissingFolderFails) {
  TempDir dir;
  TIniFile ini(dir.File("no/such/folder.ini"));
  EXPECT_FALSE(ini.WriteString("A", "b", "c"));
}
