#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/Cp1251.h"
#include "platform/IniFile.h"
#include "platform/IniText.h"
#include "platform/MemIniFile.h"
#include "platform/TextUtil.h"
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
  // A changed value keeps the key as the file spells it.
  EXPECT_EQ(ini.ReadSection("DeviceInfo"), (std::vector<std::string>{"SerialDevice", "Loger"}));
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"DeviceInfo", "Other"}));
}

// Names and keys of every length, each letter at each place of the text's
// eight-byte words, are found spelled in either case; the signs beside the
// letters ("@[`{" differ from letters and from each other by the case bit
// alone) are never taken for one another; other scripts' letters fold too.
TEST(IniFile, NamesAndKeysOfEveryLengthAreFoundWithoutRegardToCase) {
  for (size_t n = 1; n <= 26; ++n) {
    std::string lower;
    for (size_t i = 0; i < n; ++i) lower += static_cast<char>('a' + (i * 7 + n) % 26);
    std::string upper = platform::UpperCase(lower), mixed = lower;
    for (size_t i = 0; i < n; i += 2) mixed[i] = upper[i];
    SCOPED_TRACE(lower);
    platform::TIniText text;
    ASSERT_TRUE(text.WriteString(lower, mixed, "v"));
    std::string value;
    for (const std::string* section : {&lower, &upper, &mixed})
      for (const std::string* key : {&lower, &upper, &mixed}) {
        value.clear();
        EXPECT_TRUE(text.Value(*section, *key, &value)) << *section << " " << *key;
        EXPECT_EQ(value, "v");
      }
    // One sign in place of a letter at each place: no longer the same name.
    for (size_t i = 0; i < n; ++i)
      for (char sign : {'@', '[', '`', '{'}) {
        std::string other = lower;
        other[i] = sign;
        EXPECT_FALSE(text.SectionExists(other)) << other;
        EXPECT_FALSE(text.Value(lower, other, nullptr)) << other;
      }
  }
  platform::TIniText signs;
  ASSERT_TRUE(signs.WriteString("S", "a@\\^", "1"));
  ASSERT_TRUE(signs.WriteString("S", "a`|~", "2"));
  std::string value;
  EXPECT_TRUE(signs.Value("s", "A@\\^", &value));
  EXPECT_EQ(value, "1");
  EXPECT_TRUE(signs.Value("s", "A`|~", &value));
  EXPECT_EQ(value, "2");
  ASSERT_TRUE(signs.WriteString("Котельная Group", "Ключ долгий key", "3"));
  EXPECT_TRUE(signs.Value("КОТЕЛЬНАЯ GROUP", "КЛЮЧ ДОЛГИЙ KEY", &value));
  EXPECT_EQ(value, "3");
}

TEST(IniFile, TextIsCp1251OnDisk) {
  TempDir dir;
  TIniFile ini(dir.File("c.ini"));
  ini.WriteString("Группы", "Имя", "Котельная №1");
  std::string bytes = ReadFileBytes(dir.File("c.ini"));
  EXPECT_EQ(bytes, "[\xC3\xF0\xF3\xEF\xEF\xFB]\r\n\xC8\xEC\xFF=\xCA\xEE\xF2\xE5\xEB\xFC\xED\xE0\xFF \xB9" "1\r\n");
  EXPECT_EQ(ini.ReadString("группы", "имя", ""), "Котельная №1");
}

// An editor's "UTF-8 with BOM": the mark is no part of the first section's
// header and the text is that UTF-8; after the mark, bytes that are no UTF-8
// are read as cp1251. Comment lines and lines without "=" are skipped. A
// write gives the file back in the form it was read in: UTF-8 after its
// mark (a character outside cp1251 included), or cp1251 when that is what
// followed the mark.
TEST(IniFile, AUtf8FileWithAByteOrderMarkReadsAsThatText) {
  TempDir dir;
  struct Case { const char* what; std::string bytes; std::string written; };
  for (const Case& c : {Case{"UTF-8", "\xEF\xBB\xBF[Группы]\r\n# правка\r\nстрока\r\nИмя=Котельная №1\r\n",
                             "\xEF\xBB\xBF[Группы]\r\n# правка\r\nстрока\r\nИмя=Котельная №1\r\nНомер=5 Ω\r\n"},
                        Case{"cp1251 after the mark",
                             "\xEF\xBB\xBF[\xC3\xF0\xF3\xEF\xEF\xFB]\r\n\xC8\xEC\xFF=\xCA\xEE\xF2\xE5\xEB\xFC\xED\xE0\xFF \xB9" "1\r\n",
                             "[\xC3\xF0\xF3\xEF\xEF\xFB]\r\n\xC8\xEC\xFF=\xCA\xEE\xF2\xE5\xEB\xFC\xED\xE0\xFF \xB9" "1\r\n"
                             "\xCD\xEE\xEC\xE5\xF0=5 ?\r\n"}}) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(dir.File("b.ini"), c.bytes);
    TIniFile ini(dir.File("b.ini"));
    EXPECT_EQ(ini.ReadSections(), std::vector<std::string>{"Группы"});
    EXPECT_EQ(ini.ReadSection("Группы"), std::vector<std::string>{"Имя"});
    EXPECT_EQ(ini.ReadString("группы", "имя", ""), "Котельная №1");
    EXPECT_EQ(platform::TMemIniFile(dir.File("b.ini")).ReadString("группы", "имя", ""), "Котельная №1");
    ASSERT_TRUE(ini.WriteString("Группы", "Номер", "5 Ω"));
    EXPECT_EQ(ReadFileBytes(dir.File("b.ini")), c.written);
    EXPECT_EQ(ini.ReadString("Группы", "Имя", ""), "Котельная №1");
  }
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

// The memory copy reads and writes what the write-through file does, keeps
// sections it did not touch, and reaches the disk only at UpdateFile.
TEST(MemIniFile, AgreesWithTheWriteThroughFile) {
  testsupport::TempDir dir;
  const std::string path = dir.File("tree.ini");
  platform::TIniFile disk(path);
  disk.WriteString("main", "Дата создания", "01.02.2024 10:00:00");
  disk.WriteInteger("main", "MaxGroupNomber", 4);
  disk.WriteString("Stale", "Key", "old");
  platform::TMemIniFile mem(path);
  EXPECT_EQ(mem.ReadString("MAIN", "дата СОЗДАНИЯ", ""), "01.02.2024 10:00:00");
  EXPECT_EQ(mem.ReadInteger("main", "maxgroupnomber", 0), 4);
  EXPECT_EQ(mem.ReadInteger("main", "Missing", 7), 7);
  mem.WriteInteger("Main", "MaxGroupNomber", 5);
  mem.WriteString("group0", "Componentry_0_0", " Котельная\r\n№2 ");
  mem.WriteBool("group0", "Auto", true);
  EXPECT_EQ(disk.ReadInteger("main", "MaxGroupNomber", 0), 4);  // not yet on disk
  ASSERT_TRUE(mem.UpdateFile());
  EXPECT_EQ(disk.ReadInteger("main", "MaxGroupNomber", 0), 5);
  EXPECT_EQ(disk.ReadString("group0", "Componentry_0_0", ""), "Котельная  №2");
  EXPECT_TRUE(disk.ReadBool("group0", "Auto", false));
  EXPECT_EQ(disk.ReadString("Stale", "Key", ""), "old");
  EXPECT_EQ(disk.ReadSections(), (std::vector<std::string>{"main", "Stale", "group0"}));
}

// Modified tells whether writing the copy out would change the file: a value
// written as it stands (also in another case of the key, or one that cleans
// to the stored text) is no change.
TEST(MemIniFile, ModifiedOnlyByAChange) {
  testsupport::TempDir dir;
  const std::string path = dir.File("tree.ini");
  WriteFileBytes(path, platform::ToCp1251("[main]\r\nMaxGroupNomber=4\r\nName=Котельная\r\n"));
  platform::TMemIniFile mem(path);
  EXPECT_FALSE(mem.Modified());
  mem.WriteInteger("MAIN", "maxgroupnomber", 4);
  mem.WriteString("main", "Name", " Котельная ");
  EXPECT_FALSE(mem.Modified());
  mem.WriteInteger("main", "MaxGroupNomber", 5);
  EXPECT_TRUE(mem.Modified());
  ASSERT_TRUE(mem.UpdateFile());
  EXPECT_FALSE(mem.Modified());
  mem.WriteString("other", "Key", "");  // a new key, even empty
  EXPECT_TRUE(mem.Modified());
  mem.ClearModified();
  EXPECT_FALSE(mem.Modified());
}

// A record written through a section writer changes the file and Modified
// exactly as the same writes through WriteString: over a file whose keys
// stand in another order or case, whose value holds a lone carriage return,
// with values and a section name that need cleaning, written twice (the
// second time the writer finds each key where the first left it).
TEST(MemIniFile, ASectionWriterWritesWhatWriteStringWrites) {
  testsupport::TempDir dir;
  const std::string file = "[Rec]\r\nA=1\r\nc=x\ry\r\nb=2\r\n;d=comment\r\n\r\n[Other]\r\nk=v\r\n";
  struct Write { const char* key; std::string value; };
  const std::vector<std::vector<Write>> rounds = {
      {{"a", "1"}, {"c", "x\ry"}, {"B", "2"}, {"D", " Котельная\r\n№2 "}, {"e", ""}, {"f", "\x01tab\tin"}},
      {{"a", "1"}, {"c", "x y"}, {"B", "3"}, {"D", "Котельная  №2"}, {"e", " "}, {"f", "\x01tab\tin"}},
      {{"e", "last"}, {"a", "first"}},
  };
  for (const std::string section : {"Rec", "rec", " [Re]c\r\n", "New"}) {
    const std::string byWrites = dir.File("writes.ini"), byWriter = dir.File("writer.ini");
    WriteFileBytes(byWrites, file);
    WriteFileBytes(byWriter, file);
    platform::TMemIniFile writes(byWrites), writer(byWriter);
    for (size_t r = 0; r < rounds.size(); ++r) {
      platform::TMemIniFile::TSectionWriter w(writer, section);
      for (const Write& x : rounds[r]) {
        writes.WriteString(section, x.key, x.value);
        w.WriteString(x.key, x.value);
        EXPECT_EQ(writer.Modified(), writes.Modified()) << section << " round " << r << " key " << x.key;
      }
      ASSERT_TRUE(writes.UpdateFile());
      ASSERT_TRUE(writer.UpdateFile());
      EXPECT_EQ(ReadFileBytes(byWriter), ReadFileBytes(byWrites)) << section << " round " << r;
    }
  }
}

// A writer's stamp is held while its section stays as the writes left it:
// a write of what stands, or a change to another section, keeps it; any
// change to the section ends it. A stamp is never held by another file,
// even one read from the same bytes, and reopening a section by its stamp
// writes where a writer by name would.
TEST(MemIniFile, AStampIsHeldUntilItsSectionChanges) {
  testsupport::TempDir dir;
  const std::string path = dir.File("tree.ini");
  WriteFileBytes(path, "[Rec]\r\nA=1\r\n[Other]\r\nk=v\r\n");
  platform::TMemIniFile file(path);
  platform::TMemIniFile::TStamp stamp;
  {
    platform::TMemIniFile::TSectionWriter w(file, "rec");
    w.WriteString("A", "1");
    stamp = w.Stamp();
  }
  EXPECT_TRUE(file.Holds(stamp));
  EXPECT_FALSE(platform::TMemIniFile(path).Holds(stamp));
  EXPECT_FALSE(file.Holds({}));
  file.WriteString("REC", "a", " 1 ");
  file.WriteString("Other", "k", "w");
  file.WriteString("New", "k", "v");
  EXPECT_TRUE(file.Holds(stamp));
  {
    platform::TMemIniFile::TSectionWriter w(file, "not the name, the stamp's section is taken", stamp);
    w.WriteString("A", "1");
    EXPECT_TRUE(file.Holds(stamp));
    w.WriteString("B", "2");
  }
  EXPECT_FALSE(file.Holds(stamp));
  EXPECT_EQ(file.ReadString("Rec", "B", ""), "2");
  EXPECT_FALSE(file.SectionExists("not the name, the stamp's section is taken"));
  {
    platform::TMemIniFile::TSectionWriter w(file, "Rec");
    stamp = w.Stamp();
  }
  file.WriteString("Rec", "A", "3");
  EXPECT_FALSE(file.Holds(stamp));
  // A stamp of another file reopens nothing: the writer goes by the name.
  platform::TMemIniFile other(path);
  platform::TMemIniFile::TSectionWriter(other, "Other", stamp).WriteString("k", "x");
  EXPECT_EQ(other.ReadString("Other", "k", ""), "x");
  EXPECT_EQ(other.ReadString("Rec", "k", "none"), "none");
}

// A section name written twice is read as its first section, by the
// write-through file and the memory copy alike; the memory copy writes its
// first sections tidily and the repeat's lines as they stood, where they
// stood (comments, spacing and blank lines included), and a new key goes to
// the first section. Opened again and saved, the bytes stay.
TEST(MemIniFile, ARepeatedSectionIsReadAsItsFirstAndKeptAsItStands) {
  testsupport::TempDir dir;
  const std::string path = dir.File("tree.ini");
  const std::string repeat = "[a]\r\n; правка\r\nx=2\r\n y = 3 \r\n\r\n\r\n";
  WriteFileBytes(path, platform::ToCp1251("[A]\r\nx=1\r\n; note\r\nx=9\r\n[B]\r\nk=v\r\n" + repeat + "[C]\r\nc=1\r\n"));
  platform::TIniFile disk(path);
  platform::TMemIniFile mem(path);
  for (const char* key : {"x", "y"}) {
    EXPECT_EQ(mem.ReadString("A", key, "none"), disk.ReadString("A", key, "none")) << key;
    EXPECT_EQ(mem.ValueExists("A", key), disk.ValueExists("A", key)) << key;
  }
  EXPECT_EQ(mem.ReadString("A", "x", ""), "1");
  EXPECT_FALSE(mem.ValueExists("A", "y"));
  EXPECT_EQ(disk.ReadSection("a"), (std::vector<std::string>{"x", "x"}));
  EXPECT_EQ(mem.RepeatedSections(), std::vector<std::string>{"a"});
  mem.WriteString("a", "y", "4");
  mem.WriteString("D", "d", "1");
  ASSERT_TRUE(mem.UpdateFile());
  // The operator's note stays where it stood (the repeated key goes).
  const std::string saved = platform::ToCp1251("[A]\r\nx=1\r\n; note\r\ny=4\r\n\r\n[B]\r\nk=v\r\n\r\n" + repeat +
                                               "[C]\r\nc=1\r\n\r\n[D]\r\nd=1\r\n");
  EXPECT_EQ(ReadFileBytes(path), saved);
  EXPECT_EQ(disk.ReadString("A", "y", ""), "4");
  platform::TMemIniFile again(path);
  again.WriteString("C", "c", "2");
  again.WriteString("C", "c", "1");
  ASSERT_TRUE(again.UpdateFile());
  EXPECT_EQ(ReadFileBytes(path), saved);
}

// While a read pass lives, a thread's reads take each file once and answer
// from it, whatever object reads (a change behind its back is not seen, a
// missing file stays missing), and see the writes made through TIniFile
// meanwhile; a nested pass ends without ending the outer one; other threads
// and every read after the pass go to the disk.
TEST(IniFile, AReadPassReadsEachFileOnceAndSeesItsOwnWrites) {
  TempDir dir;
  const std::string a = dir.File("a.ini"), late = dir.File("late.ini");
  WriteFileBytes(a, "[S]\r\nk=1\r\n");
  TIniFile kept(a);
  {
    platform::TIniReadPass pass;
    EXPECT_EQ(kept.ReadString("S", "k", ""), "1");
    EXPECT_EQ(TIniFile(late).ReadString("S", "k", "none"), "none");
    WriteFileBytes(a, "[S]\r\nk=2\r\n");
    WriteFileBytes(late, "[S]\r\nk=1\r\n");
    EXPECT_EQ(TIniFile(a).ReadString("S", "k", ""), "1");
    EXPECT_EQ(TIniFile(late).ReadString("S", "k", "none"), "none");
    std::string elsewhere;
    std::thread([&] { elsewhere = TIniFile(a).ReadString("S", "k", ""); }).join();
    EXPECT_EQ(elsewhere, "2");
    ASSERT_TRUE(TIniFile(late).WriteString("S", "j", "3"));
    EXPECT_EQ(TIniFile(late).ReadString("S", "j", ""), "3");  // the file read last, just written
    { platform::TIniReadPass nested; }
    EXPECT_EQ(kept.ReadString("S", "k", ""), "1");
    EXPECT_EQ(TIniFile(late).ReadString("S", "j", ""), "3");
  }
  EXPECT_EQ(kept.ReadString("S", "k", ""), "2");
  EXPECT_EQ(ReadFileBytes(late), "[S]\r\nj=3\r\n");
}

TEST(IniFile, OverlongUtf8CannotAddKeysOrSections) {
  // A device folder named with overlong forms of a line feed, "[" and "="
  // is written as a section name, a key and a value.
  TempDir dir;
  TIniFile ini(dir.File("o.ini"));
  const std::string name = "dev\xC0\x8A\xC1\x9B" "Evil]\xC0\x8Ax\xC0\xBD" "1";
  ASSERT_TRUE(ini.WriteString(name, name, name));
  EXPECT_EQ(ini.ReadSections().size(), 1u);
  EXPECT_FALSE(ini.SectionExists("Evil"));
  const auto keys = ini.ReadSection(ini.ReadSections()[0]);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_NE(ini.ReadString(ini.ReadSections()[0], keys[0], "none"), "none");
  const std::string bytes = ReadFileBytes(dir.File("o.ini"));
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 2);
}

TEST(IniFile, CleanedKeysAreFoundAgain) {
  TempDir dir;
  TIniFile ini(dir.File("k.ini"));
  for (const std::string key : {" ; x", ";; y", "; ;z ", "  w  "}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(ini.WriteString("S", key, "for" + key));
    const std::string cleaned = TIniFile::CleanKey(key);
    EXPECT_EQ(cleaned.find_first_of(" ;"), std::string::npos);
    EXPECT_EQ(ini.ReadString("S", cleaned, "missing"), platform::Trim("for" + key));
    EXPECT_EQ(ini.ReadSection("S").back(), cleaned);
  }
}

TEST(IniFile, ReadsSeeWritesOfOtherObjectsAndProcesses) {
  TempDir dir;
  TIniFile reader(dir.File("r.ini"));
  TIniFile writer(dir.File("r.ini"));
  EXPECT_EQ(reader.ReadString("S", "k", "none"), "none");
  for (const char* value : {"1", "2", "3"}) {
    ASSERT_TRUE(writer.WriteString("S", "k", value));
    EXPECT_EQ(reader.ReadString("S", "k", ""), value);
  }
  // Changed in place by someone else, with the same size and time.
  struct stat before {};
  ASSERT_EQ(stat(dir.File("r.ini").c_str(), &before), 0);
  std::string bytes = ReadFileBytes(dir.File("r.ini"));
  bytes.replace(bytes.find("k=3"), 3, "k=4");
  WriteFileBytes(dir.File("r.ini"), bytes);
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, dir.File("r.ini").c_str(), times, 0), 0);
  EXPECT_EQ(reader.ReadString("S", "k", ""), "4");
  std::filesystem::remove(dir.File("r.ini"));
  EXPECT_EQ(reader.ReadString("S", "k", "gone"), "gone");
}

TEST(IniFile, WritesAsideThroughAnUnguessableTemporaryAndClearsLeftovers) {
  TempDir dir;
  const std::string file = dir.File("w.ini");
  // A link planted under the name the old writer used, to a file outside.
  const std::string outside = dir.File("outside.txt");
  WriteFileBytes(outside, "keep");
  ASSERT_EQ(symlink(outside.c_str(), (file + ".tmp" + std::to_string(getpid())).c_str()), 0);
  // What killed writers left: old ones go, a young one may be a writer at
  // work.
  const std::string oldOnes[2] = {testsupport::KilledWritersTemporary(file, "half", 3600),
                                  testsupport::KilledWritersTemporary(file, "half", 3600)};
  const std::string young = testsupport::KilledWritersTemporary(file, "half");
  const utimbuf old{time(nullptr) - 3600, time(nullptr) - 3600};
  WriteFileBytes(dir.File("other.ini.tmp1"), "not ours");
  ASSERT_EQ(utime(dir.File("other.ini.tmp1").c_str(), &old), 0);

  TIniFile ini(file);
  ASSERT_TRUE(ini.WriteString("S", "k", "v"));
  EXPECT_EQ(ReadFileBytes(outside), "keep");
  EXPECT_EQ(ReadFileBytes(file), "[S]\r\nk=v\r\n");
  for (const std::string& name : oldOnes) EXPECT_FALSE(std::filesystem::exists(name)) << name;
  EXPECT_TRUE(std::filesystem::exists(young));
  EXPECT_TRUE(std::filesystem::exists(dir.File("other.ini.tmp1")));
  // No temporary of this write is left, and the file has the usual rights.
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) ++entries;
  EXPECT_EQ(entries, 5u);  // w.ini, outside, the link, the young leftover, other's
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

// A write of what the file holds already (a key set to the value it has, a
// text written back as it was read) leaves the file byte for byte, not
// renamed over itself either, whatever form an editor gave it: the bytes of
// the same lines written again would lose a last line without its end, or a
// byte cp1251 has no character for.
// A key written with the value it holds leaves its line as it stands, however
// it is spelled, through every way a key is written (a value of a file, of
// a text written whole); a key whose value changes keeps its line but for
// the value, the other lines as they stood.
TEST(IniFile, AKeyWrittenWithTheValueItHoldsKeepsItsLine) {
  const struct {
    const char* name;
    std::string line;  // the key Left holding 100
  } spellings[] = {
      {"blanks around \"=\"", "Left = 100"},
      {"tabs", "Left\t=\t100"},
      {"blanks at both ends", "  Left=100  "},
      {"small letters", "left=100"},
      {"capitals and a blank", "LEFT =100"},
  };
  using Write = std::function<bool(TIniFile&, const std::string& value)>;
  const std::pair<const char*, Write> writers[] = {
      {"WriteString", [](TIniFile& ini, const std::string& v) { return ini.WriteString("Main", "Left", v); }},
      {"WriteInteger",
       [](TIniFile& ini, const std::string& v) { return ini.WriteInteger("Main", "Left", std::stoll(v)); }},
      {"a text written whole",
       [](TIniFile& ini, const std::string& v) {
         platform::TIniText text = ini.Text();
         text.WriteString("main", "LEFT", v);
         return ini.WriteText(text);
       }},
  };
  for (const auto& s : spellings) {
    for (const auto& [how, write] : writers) {
      SCOPED_TRACE(std::string(s.name) + ", " + how);
      TempDir dir;
      const std::string path = dir.File("netdesk_SP.ini");
      const std::string bytes = "; window places\r\n[Main]\r\n" + s.line + "\r\nName = \"boiler\"\r\nTop = 7\r\n";
      WriteFileBytes(path, bytes);
      struct stat before {};
      ASSERT_EQ(::stat(path.c_str(), &before), 0);
      TIniFile ini(path);
      EXPECT_TRUE(write(ini, "100"));
      EXPECT_TRUE(ini.WriteString("Main", "Name", "\"boiler\""));  // the quotes are its value
      EXPECT_EQ(ReadFileBytes(path), bytes);
      struct stat after {};
      ASSERT_EQ(::stat(path.c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino);
      // A change changes the value alone: the key as the operator spelled
      // it, the blanks and tabs around "=" and after the value stay.
      EXPECT_TRUE(write(ini, "200"));
      std::string changed = s.line;
      changed.replace(changed.find("100"), 3, "200");
      EXPECT_EQ(ReadFileBytes(path), "; window places\r\n[Main]\r\n" + changed + "\r\nName = \"boiler\"\r\nTop = 7\r\n");
    }
  }
}

TEST(IniFile, AWriteOfWhatTheFileHoldsLeavesItByteForByte) {
  using namespace std::string_literals;
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"CRLF, the last line without its end", "[Main]\r\nLeft=50\r\nName=boiler"},
      {"LF", "[Main]\nLeft=50\nName=boiler\n"},
      {"LF, the last line without its end", "[Main]\nLeft=50\nName=boiler"},
      {"lone CRs", "[Main]\rLeft=50\rName=boiler\r"},
      {"UTF-8 with its mark, the last line without its end", "\xEF\xBB\xBF[Main]\nLeft=50\nName=котельная Ω"},
      {"UTF-16LE with its mark", "\xFF\xFE[\0M\0a\0i\0n\0]\0\r\0\n\0L\0e\0f\0t\0=\0" "5\0" "0\0"s},
      {"a byte cp1251 has no character for", "[Main]\r\nLeft=50\r\nName=\x98\r\n"},
      {"binary garbage around the section",
       "\x01\x02\xFF\x00garbage\r\n[Main]\r\nLeft=50\r\n\x00\x7F\xC0"s},
      {"one line, no line end", "[Main]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("settings.ini");
    WriteFileBytes(path, c.bytes);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    TIniFile ini(path);
    const std::string left = ini.ReadString("Main", "Left", "");
    if (!left.empty()) { EXPECT_TRUE(ini.WriteString("Main", "Left", left)); }
    EXPECT_TRUE(ini.WriteText(ini.Text()));
    platform::TIniText same = ini.Text();
    if (!left.empty()) same.WriteString("Main", "Left", left);
    EXPECT_TRUE(ini.WriteText(same));
    EXPECT_EQ(ReadFileBytes(path), c.bytes);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    // A change is still written.
    ASSERT_TRUE(ini.WriteString("Main", "Top", "7"));
    EXPECT_EQ(ini.ReadString("Main", "Top", ""), "7");
  }
}

// A file written by hand (netdesk_SP.ini of an operator: small letters,
// tabs around "=", no line end after the last line), in each form an editor
// leaves: a value that changes changes alone, through every way a key is
// written; the file's line ends stay, and a last line without its end
// stays without one, also when a key is added after it.
TEST(IniFile, AChangedValueKeepsTheOperatorsLineAndLineEnds) {
  using namespace std::string_literals;
  const struct {
    const char* name;
    std::string bytes;  // "[main]", "left\t=\t12" and "top = 7", the line end "|"
  } forms[] = {
      {"CRLF", "[main]|left\t=\t12|top = 7|"},
      {"CRLF, the last line without its end", "[main]|left\t=\t12|top = 7"},
      {"LF", "[main]|left\t=\t12|top = 7|"},
      {"LF, the last line without its end", "[main]|left\t=\t12|top = 7"},
      {"lone CRs", "[main]|left\t=\t12|top = 7|"},
      {"lone CRs, the last line without its end", "[main]|left\t=\t12|top = 7"},
      {"UTF-8 with its mark, the last line without its end", "\xEF\xBB\xBF[main]|left\t=\t12|top = 7"},
      {"UTF-16LE with its mark, the last line without its end", "[main]|left\t=\t12|top = 7"},
  };
  auto inForm = [](std::string text, const std::string& name) {
    const std::string end = name.rfind("LF", 0) == 0 ? "\n" : name.rfind("lone CRs", 0) == 0 ? "\r" : "\r\n";
    std::string out;
    for (char c : text) out += c == '|' ? end : std::string(1, c);
    if (name.rfind("UTF-16LE", 0) != 0) return out;
    std::string wide = "\xFF\xFE";
    for (char c : out) wide += std::string(1, c) + '\0';
    return wide;
  };
  using Write = std::function<bool(TIniFile&)>;
  const std::pair<const char*, Write> writers[] = {
      {"WriteInteger", [](TIniFile& ini) { return ini.WriteInteger("Main", "Left", 57); }},
      {"a text written whole (the window places' writer)",
       [](TIniFile& ini) {
         platform::TIniText text = ini.Text();
         text.WriteInteger("Main", "Left", 57);
         text.WriteInteger("Main", "Top", 7);
         return ini.WriteText(text);
       }},
  };
  for (const auto& f : forms) {
    for (const auto& [how, write] : writers) {
      SCOPED_TRACE(std::string(f.name) + ", " + how);
      TempDir dir;
      const std::string path = dir.File("netdesk_SP.ini");
      WriteFileBytes(path, inForm(f.bytes, f.name));
      TIniFile ini(path);
      ASSERT_TRUE(write(ini));
      std::string changed = f.bytes;
      changed.replace(changed.find("12"), 2, "57");
      EXPECT_EQ(ReadFileBytes(path), inForm(changed, f.name));
      // A key added after a last line without its end: a line end between
      // them, none after it.
      ASSERT_TRUE(ini.WriteInteger("Main", "Width", 300));
      const bool ended = f.bytes.back() == '|';
      EXPECT_EQ(ReadFileBytes(path), inForm(changed + (ended ? "" : "|") + "Width=300" + (ended ? "|" : ""), f.name));
    }
  }
}
