/*
 * Checks TVQCustomTable, which keeps a table as a description file and a data file of fixed-length
 * records, against bytes built here. Le, Description and Scrambled write the format without the
 * component, so a mistake made alike in its writing and its reading still shows. The usual path is
 * CreateTable or WriteFileBytes, then Open, then GoToRec to read or Insert, the field pointers and
 * PostBin to append, then SetActive(false) and a comparison of the file. TableTest gives each test
 * its own folder and clears the shared DialogRecorder, where the boxes end up.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "components/VQCustomTable.h"
#include "platform/FileLock.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/QtTranslations.h"
#include "support/DialogRecorder.h"
#include "support/FaultShim.h"
#include "support/FileSizeLimit.h"
#include "support/Scopes.h"
#include "support/TempDir.h"

using testsupport::DialogRecorder;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

// ---- The file format, written here from its byte table alone ----

std::string Le(uint32_t v, int size) {
  std::string s;
  // Lowest byte first: Le(0x0102, 2) gives 02 01. A size below 4 drops the high bytes, and a size
  // above 4 would shift past the width of v.
  for (int i = 0; i < size; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// Signature, ListLength, TableType, 58 reserved zero bytes, list, NUL.
std::string Description(const std::string& list, uint16_t type = 0,
                        std::optional<int32_t> listLength = std::nullopt) {
  // The text has 16 characters; 15 spaces and the NUL bring the signature to 32 bytes. With 4
  // bytes of length, 2 of type and 58 reserved, the list starts at byte 96, where ReadDescription
  // looks for it.
  std::string d = "VQBazaFile V1.00";
  d += std::string(15, ' ');
  d += '\0';
  // The length counts the list's bytes without the closing NUL. A caller may pass a false one to
  // build a damaged file; -2 is written as FE FF FF FF.
  d += Le(static_cast<uint32_t>(listLength.value_or(static_cast<int32_t>(list.size()))), 4);
  d += Le(type, 2);
  d += std::string(58, '\0');
  d += list;
  d += '\0';
  return d;
}

// The key byte depends on the place within the record, not within the file. With key 0xA1B2C3D4
// and records of 5 bytes, each record is XORed with D4 C3 B2 A1 D4. XOR undoes itself, so the same
// call also unscrambles. The record size must not be 0.
std::string Scrambled(std::string data, size_t recordSize, uint32_t key) {
  for (size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<char>(data[i] ^ ((key >> (8 * ((i % recordSize) % 4))) & 0xFF));
  return data;
}

struct ParsedField {
  std::string name;
  size_t length1;
};

// Reads a description file by the byte table: header at 32, list at 96.
std::vector<ParsedField> ReadDescription(const std::string& bytes) {
  uint32_t len = 0;
  // The cast to uint8_t comes first because char may be signed: a byte above 7F would otherwise
  // spread ones over the higher bytes of the length.
  for (int i = 0; i < 4; ++i) len |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[32 + i])) << (8 * i);
  std::string list = bytes.substr(96, len);
  std::vector<std::string> items;
  size_t start = 0;
  for (size_t comma; (comma = list.find(',', start)) != std::string::npos; start = comma + 1)
    items.push_back(list.substr(start, comma - start));
  // The loop stores an item when it meets the comma behind it, so the last item of a list without
  // a closing comma is added here; after a closing comma nothing is left to add.
  if (start < list.size()) items.push_back(list.substr(start));  // no trailing comma
  std::vector<ParsedField> fields;
  // Five items describe one field: name, type, first length, second length, visible. An incomplete
  // group at the end is left out.
  for (size_t i = 0; i + 4 < items.size(); i += 5)
    fields.push_back({items[i], static_cast<size_t>(std::stoul(items[i + 2]))});
  return fields;
}

// The widths 4 and 240 make a record of 244 bytes, the size later tests count with. The mixed case
// shows whether names and flags are turned to upper case.
const std::string kTwoFields = "DateTimePC,C,4,0,true,System,C,240,0,false";

// A new folder and a closed table for each test. The language is a setting of the whole process,
// so TearDown puts it back to 0 for the tests that follow.
class TableTest : public ::testing::Test {
 protected:
  // The boxes speak the windows' language: Russian here, the others in
  // TableFaultsAreSaidInTheWindowsLanguageWithTheFileAndWhy.
  void SetUp() override {
    DialogRecorder::Instance().Clear();
    platform::UseQtLanguage(1);
    table.SetPath(dir.Path());
  }
  void TearDown() override {
    DialogRecorder::Instance().Clear();
    platform::UseQtLanguage(0);
  }

  // Opens name with the current settings and says whether it worked.
  bool Open(TVQCustomTable& t, const std::string& name) {
    // The path is set to the test's folder on each call, whatever the table had before. SetActive
    // returns no result, so success is read from GetActive; a refused open leaves it false.
    t.SetPath(dir.Path());
    t.SetTableName(name);
    t.SetActive(true);
    return t.GetActive();
  }

  std::vector<std::string> Messages() { return DialogRecorder::Instance().Texts(); }
  // Uses at, so asking for a box that was not shown throws instead of reading past the list.
  std::string Caption(size_t i = 0) { return DialogRecorder::Instance().Requests().at(i).caption; }

  // True when no open of this process still holds a lock on the file.
  bool Unlocked(const std::string& path) {
    // The file is opened anew because a lock belongs to the open that took it; an exclusive lock
    // can be had just when no other open holds one. A file that cannot be opened counts as not
    // unlocked.
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    bool ok = platform::TryLockFile(fd, platform::TLockKind::Exclusive);
    platform::UnlockFile(fd);
    ::close(fd);
    return ok;
  }

  // Declared before the table so that it is destroyed after it: the table is gone before its
  // folder is.
  TempDir dir;
  TVQCustomTable table;
};

}  // namespace

TEST_F(TableTest, NewTableIsBinaryInTheProgramFolder) {
  // A table of its own, because SetUp has already changed the path of the shared one.
  TVQCustomTable fresh;
  EXPECT_EQ(fresh.TableType, ttVQBin);
  EXPECT_EQ(fresh.GetPath(), platform::ProgramFolder());
  EXPECT_FALSE(fresh.GetActive());
  EXPECT_EQ(fresh.XORData, 0);
  EXPECT_FALSE(fresh.XOR);
  EXPECT_FALSE(fresh.ReadOnly);
}

TEST_F(TableTest, CreateTableWritesTheDescriptionByteForByte) {
  // Cyrillic names are upper-cased too, in code page 1251 on disk.
  table.CreateTable("Hour", kTwoFields + ",Имя,C,8,0,true");
  // The three Cyrillic letters take one byte each here, not two as in UTF-8, and Description takes
  // the list length from these bytes. A length counted before the conversion would be 3 too large.
  const std::string upper = "DATETIMEPC,C,4,0,TRUE,SYSTEM,C,240,0,FALSE,\xC8\xCC\xDF,C,8,0,TRUE";
  EXPECT_EQ(ReadFileBytes(dir.File("Hour.VQD")), Description(upper, 0));
  EXPECT_TRUE(platform::FileExists(dir.File("Hour.VQB")));
  EXPECT_EQ(ReadFileBytes(dir.File("Hour.VQB")), "");
  // CreateTable leaves the table closed; a caller has to open it before the first record.
  EXPECT_FALSE(table.GetActive());
  EXPECT_TRUE(Messages().empty());

  // TableType chooses two things at once: the type number in the description and the extension of
  // the data file, VQT for text and VQB for binary.
  table.TableType = ttVQTxt;
  table.CreateTable("Text", "a,C,3,0,true");
  EXPECT_EQ(ReadFileBytes(dir.File("Text.VQD")), Description("A,C,3,0,TRUE", 1));
  EXPECT_TRUE(platform::FileExists(dir.File("Text.VQT")));
  EXPECT_FALSE(platform::FileExists(dir.File("Text.VQB")));

  // The type must be set back before opening, or the table would look for Hour.VQT, which was not
  // created.
  table.TableType = ttVQBin;
  ASSERT_TRUE(Open(table, "Hour")) << ::testing::PrintToString(Messages());
  EXPECT_EQ(table.GetRecordsCount(), 0);
  EXPECT_EQ(table.FieldsName, (std::vector<std::string>{"DATETIMEPC", "SYSTEM", "ИМЯ"}));
  EXPECT_EQ(table.FieldsVisible, (std::vector<std::string>{"TRUE", "FALSE", "TRUE"}));
}

TEST_F(TableTest, FieldListOpensWithOrWithoutTrailingComma) {
  for (const std::string& list : {kTwoFields, kTwoFields + ","}) {
    SCOPED_TRACE(list);
    WriteFileBytes(dir.File("T.VQD"), Description(list));
    WriteFileBytes(dir.File("T.VQB"), "");
    TVQCustomTable t;
    ASSERT_TRUE(Open(t, "T")) << ::testing::PrintToString(Messages());
    EXPECT_EQ(t.GetFieldCount(), 2);
    EXPECT_EQ(t.FieldsName, (std::vector<std::string>{"DATETIMEPC", "SYSTEM"}));
    EXPECT_EQ(t.FieldsType, (std::vector<std::string>{"C", "C"}));
    EXPECT_EQ(t.FieldsLength1, (std::vector<std::string>{"4", "240"}));
    EXPECT_EQ(t.FieldsLength2, (std::vector<std::string>{"0", "0"}));
    EXPECT_EQ(t.FieldsVisible, (std::vector<std::string>{"TRUE", "FALSE"}));
    // The record size is the sum of both lengths of each field: 4 + 0 + 240 + 0.
    EXPECT_EQ(t.GetRecordSize(), 244);
    // A second open of the same object starts from empty lists.
    ASSERT_TRUE(t.OpenVQTable());
    EXPECT_EQ(t.FieldsName.size(), 2u);
    // Closing empties the field lists, so nothing of one table is left for the next name opened
    // with the same object.
    t.SetActive(false);
    EXPECT_TRUE(t.FieldsName.empty());
    EXPECT_EQ(t.GetFieldCount(), 0);
  }
}

TEST_F(TableTest, DamagedDescriptionOpensNothing) {
  std::string badNul = Description("A,C,4,0,TRUE");
  // Index 31 is the last byte of the signature and index 15 the last character of its version
  // text, so each of these two differs from a good file in a single byte.
  badNul[31] = ' ';
  std::string badText = Description("A,C,4,0,TRUE");
  badText[15] = '1';
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Each case breaks one rule. The negative width shows why the widths are checked one by one: -4
  // and 8 add up to 4, a sum that looks good. A sum of 0 must be refused as well, since the record
  // count comes from dividing the file size by it.
  const std::vector<Case> cases = {
      {"32nd signature byte not NUL", badNul},
      {"other signature", badText},
      {"shorter than its header", Description("A,C,4,0,TRUE").substr(0, 60)},
      {"widths add to 0", Description("A,C,0,0,TRUE")},
      {"empty list", Description("")},
      {"four items", Description("A,C,4,0")},
      {"six items", Description("A,C,4,0,TRUE,B")},
      {"nine items", Description("A,C,4,0,TRUE,B,C,4,0")},
      {"width not a number", Description("A,C,4X,0,TRUE")},
      {"width in hex", Description("A,C,$4,0,TRUE")},
      {"empty width", Description("A,C,,0,TRUE")},
      {"negative width", Description("A,C,-4,8,TRUE")},
      {"absurd width", Description("A,C,999999999,0,TRUE")},
      {"list longer than the file", Description("A,C,4,0,TRUE", 0, 400)},
      {"negative list length", Description("A,C,4,0,TRUE", 0, -2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DialogRecorder::Instance().Clear();
    WriteFileBytes(dir.File("D.VQD"), c.bytes);
    // The data file is there and readable, so the description alone is to blame for the refusal.
    WriteFileBytes(dir.File("D.VQB"), std::string(100, 'x'));
    TVQCustomTable t;
    t.CurrentRecord = {"kept"};
    EXPECT_FALSE(Open(t, "D"));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Описание таблицы повреждено: " + dir.File("D.VQD")});
    EXPECT_EQ(Caption(), "Ошибка.");
    EXPECT_EQ(t.GetFieldCount(), 0);
    EXPECT_EQ(t.GetRecordsCount(), 0);
    // Calls on a table that did not open must do no harm: there are no fields, no records and
    // nothing to append to.
    t.GoToRec(0);
    t.Insert();
    EXPECT_FALSE(t.PostBin());
    // A failed open must give back the locks it took on both files, or the table would stay closed
    // to others while the object lives.
    EXPECT_TRUE(Unlocked(dir.File("D.VQD")));
    EXPECT_TRUE(Unlocked(dir.File("D.VQB")));
  }
  // A caller that says the faults itself: no box, the text kept for it.
  DialogRecorder::Instance().Clear();
  // The files of the last case, the negative list length, are still in place for this open.
  TVQCustomTable quiet;
  quiet.ShowOpenFaults = false;
  EXPECT_FALSE(Open(quiet, "D"));
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(quiet.LastOpenFault(), "Описание таблицы повреждено: " + dir.File("D.VQD"));
}

TEST_F(TableTest, MissingFileIsReportedWithoutExtension) {
  // Each table lacks one file or both. BinData has a description and a VQB file but is opened as a
  // text table, so it is the VQT file that is missing.
  WriteFileBytes(dir.File("OnlyDesc.VQD"), Description("A,C,4,0,TRUE"));
  WriteFileBytes(dir.File("OnlyData.VQB"), "");
  WriteFileBytes(dir.File("BinData.VQD"), Description("A,C,4,0,TRUE"));
  WriteFileBytes(dir.File("BinData.VQB"), "");
  struct Case {
    std::string name;
    TVQTableType type;
  };
  for (const Case& c : std::vector<Case>{{"None", ttVQBin}, {"OnlyDesc", ttVQBin},
                                          {"OnlyData", ttVQBin}, {"BinData", ttVQTxt}}) {
    SCOPED_TRACE(c.name);
    DialogRecorder::Instance().Clear();
    TVQCustomTable t;
    t.TableType = c.type;
    EXPECT_FALSE(Open(t, c.name));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Файл таблицы не найден: " + dir.File(c.name)});
    // This caption has no full stop, while the boxes for a damaged or a locked table have one.
    EXPECT_EQ(Caption(), "Ошибка");
  }
}

// A table that cannot be opened is said in the windows' language with the
// file and why: an unreadable description or data file, one whose read
// fails, one another window holds, a missing and a damaged one. A failed
// open writes nothing, and the caller that says it itself gets the file
// and the reason in its own language.
TEST_F(TableTest, TableFaultsAreSaidInTheWindowsLanguageWithTheFileAndWhy) {
  table.CreateTable("Hour", "A,C,4,0,TRUE");
  WriteFileBytes(dir.File("Hour.VQB"), "abcdefgh");
  WriteFileBytes(dir.File("D.VQD"), Description("A,C,4X,0,TRUE"));
  WriteFileBytes(dir.File("D.VQB"), "");
  const std::string description = ReadFileBytes(dir.File("Hour.VQD"));
  // The arrays said and reason are indexed by language: 0 English, 1 Russian, 2 Ukrainian. The
  // first is the whole text up to the file name, the second the bare reason.
  struct Case {
    const char* what;
    std::string name;
    const char* op;  // a fault of the shim on the file named `part`, or none
    std::string part;
    int error;
    bool held;  // another window holds the table for writing
    std::string file;
    const char* said[3];
    const char* reason[3];
  };
  const std::string desc = dir.File("Hour.VQD"), data = dir.File("Hour.VQB");
  const Case cases[] = {
      {"unreadable description", "Hour", "open", "Hour.VQD", EACCES, false, desc,
       {"Cannot open the table's file (permission denied): ", "Невозможно открыть файл таблицы (доступ запрещён): ",
        "Неможливо відкрити файл таблиці (доступ заборонено): "},
       {"permission denied", "доступ запрещён", "доступ заборонено"}},
      {"unreadable data file", "Hour", "open", "Hour.VQB", EACCES, false, data,
       {"Cannot open the table's file (permission denied): ", "Невозможно открыть файл таблицы (доступ запрещён): ",
        "Неможливо відкрити файл таблиці (доступ заборонено): "},
       {"permission denied", "доступ запрещён", "доступ заборонено"}},
      {"a description whose read fails", "Hour", "read", "Hour.VQD", EIO, false, desc,
       {"Cannot open the table's file (input/output error): ",
        "Невозможно открыть файл таблицы (ошибка ввода-вывода): ",
        "Неможливо відкрити файл таблиці (помилка введення-виведення): "},
       {"input/output error", "ошибка ввода-вывода", "помилка введення-виведення"}},
      {"held by another window", "Hour", nullptr, "", 0, true, desc,
       {"Cannot open the table's file (another program or window has it open): ",
        "Невозможно открыть файл таблицы (его открыла другая программа или окно): ",
        "Неможливо відкрити файл таблиці (його відкрила інша програма або вікно): "},
       {"another program or window has it open", "его открыла другая программа или окно",
        "його відкрила інша програма або вікно"}},
      {"missing", "None", nullptr, "", 0, false, dir.File("None"),
       {"The table's file was not found: ", "Файл таблицы не найден: ", "Файл таблиці не знайдено: "},
       {"the file or its folder does not exist", "файл или его папка не существует", "файл або його тека не існує"}},
      {"damaged", "D", nullptr, "", 0, false, dir.File("D.VQD"),
       {"The table's description is damaged: ", "Описание таблицы повреждено: ", "Опис таблиці пошкоджено: "},
       {"its description is damaged", "её описание повреждено", "її опис пошкоджено"}},
  };
  for (const Case& c : cases) {
    for (int language : {0, 1, 2}) {
      SCOPED_TRACE(std::string(c.what) + " " + std::to_string(language));
      platform::UseQtLanguage(language);
      DialogRecorder::Instance().Clear();
      TVQCustomTable holder;
      // The holder opens before any fault is armed and keeps its lock to the end of this round, so
      // both opens below meet it.
      if (c.held) { ASSERT_TRUE(Open(holder, c.name)); }
      TVQCustomTable t;
      // A reader is tried against the holder: even an open that would write nothing is refused
      // while a writer has the table.
      t.ReadOnly = c.held;
      std::optional<faultshim::TArmed> armed;
      if (c.op) armed.emplace(c.op, 1, c.error, c.part, true);
      EXPECT_FALSE(Open(t, c.name));
      // The fault is disarmed before the checks, so it can strike nothing but the open under test.
      armed.reset();
      EXPECT_EQ(Messages(), std::vector<std::string>{c.said[language] + c.file});
      EXPECT_EQ(t.LastOpenFault(), c.said[language] + c.file);
      // A missing table's box names the table; the caller gets the file missing.
      EXPECT_EQ(t.LastOpenFaultPath(), c.name == "None" ? dir.File("None.VQD") : c.file);
      // The reason can be asked for in each language, whichever one the windows speak.
      for (int other : {0, 1, 2}) EXPECT_EQ(t.LastOpenFaultReason(other), c.reason[other]);
      // A caller's language of its own, and a quiet open, say the same.
      TVQCustomTable quiet;
      // Moves 0 to 1, 1 to 2 and 2 to 0, so the table's own language differs from the windows' one
      // in each round.
      quiet.Language = (language + 1) % 3;
      quiet.ShowOpenFaults = false;
      quiet.ReadOnly = c.held;
      DialogRecorder::Instance().Clear();
      if (c.op) armed.emplace(c.op, 1, c.error, c.part, true);
      EXPECT_FALSE(Open(quiet, c.name));
      armed.reset();
      EXPECT_TRUE(Messages().empty());
      EXPECT_EQ(quiet.LastOpenFault(), c.said[(language + 1) % 3] + c.file);
    }
  }
  // After all the failed opens both files still hold their first bytes.
  EXPECT_EQ(ReadFileBytes(desc), description);
  EXPECT_EQ(ReadFileBytes(data), "abcdefgh");
  // An unreadable description is no damaged one to a caller that probes it.
  int error = -5;
  {
    faultshim::TArmed armed("open", 1, EACCES, "Hour.VQD", true);
    EXPECT_FALSE(TVQCustomTable::DescriptionReadable(dir.Path(), "Hour", &error));
  }
  // The result is false both for an unreadable and for a damaged description; the error tells them
  // apart, the system's error number for the first and 0 for the second.
  EXPECT_EQ(error, EACCES);
  EXPECT_FALSE(TVQCustomTable::DescriptionReadable(dir.Path(), "D", &error));
  EXPECT_EQ(error, 0);
  EXPECT_TRUE(TVQCustomTable::DescriptionReadable(dir.Path(), "Hour", &error));
}

TEST_F(TableTest, WriterExcludesEveryOtherOpenAndReadersShare) {
  table.CreateTable("L", "A,C,4,0,TRUE");
  struct Case {
    bool firstReadOnly, secondReadOnly, secondOpens;
  };
  // Two readers are the one pair that may share. A writer is refused after a reader just as a
  // reader is after a writer.
  for (const Case& c : std::vector<Case>{{false, false, false},
                                          {false, true, false},
                                          {true, false, false},
                                          {true, true, true}}) {
    SCOPED_TRACE(::testing::Message() << c.firstReadOnly << c.secondReadOnly);
    DialogRecorder::Instance().Clear();
    TVQCustomTable first, second;
    first.ReadOnly = c.firstReadOnly;
    second.ReadOnly = c.secondReadOnly;
    ASSERT_TRUE(Open(first, "L"));
    EXPECT_EQ(Open(second, "L"), c.secondOpens);
    if (!c.secondOpens) {
      // The refusal names the description file, not the data file.
      EXPECT_EQ(Messages(), std::vector<std::string>{
                                "Невозможно открыть файл таблицы (его открыла другая программа или окно): " +
                                dir.File("L.VQD")});
      EXPECT_EQ(Caption(), "Ошибка.");
      first.SetActive(false);
      EXPECT_TRUE(Open(second, "L"));  // the lock went with the close
    }
  }
}

TEST_F(TableTest, ScrambledRecordsMatchAReaderWrittenFromTheFormat) {
  // Odd record size: the key index must restart with each record, not run on.
  const uint32_t key = 0xA1B2C3D4;
  // The key has its top bit set and does not fit a positive int32_t; the cast keeps its bits, and
  // the bits are what matters for XOR.
  table.XORData = static_cast<int32_t>(key);
  table.XOR = true;
  table.CreateTable("X", "N,C,2,0,TRUE,DATA,C,3,0,TRUE");
  ASSERT_TRUE(Open(table, "X"));
  table.GoToRec(table.GetRecordsCount() - 1);
  const std::string plain = std::string("\x01\x02", 2) + "abc" + std::string("\x03\x04", 2) + "xyz";
  for (int r = 0; r < 2; ++r) {
    table.Insert();
    // The table is given pointers, not copies, so plain must stay alive and unchanged until
    // PostBin has written the record. Record r starts at byte 5 * r, its second field 2 bytes
    // later.
    table.FieldsPtr[0] = reinterpret_cast<const uint8_t*>(plain.data() + 5 * r);
    table.FieldsPtr[1] = reinterpret_cast<const uint8_t*>(plain.data() + 5 * r + 2);
    ASSERT_TRUE(table.PostBin());
  }
  EXPECT_EQ(table.GetRecordsCount(), 2);
  table.SetActive(false);

  const std::string onDisk = ReadFileBytes(dir.File("X.VQB"));
  EXPECT_EQ(onDisk, Scrambled(plain, 5, key));
  // Byte 4 uses key byte 4 % 4 = 0, which is D4. Byte 5 is byte 0 of the second record and uses D4
  // again; a key that ran on through the file would use C3 there.
  EXPECT_EQ(static_cast<uint8_t>(onDisk[4]), static_cast<uint8_t>('c' ^ 0xD4));    // byte 4: lowest
  EXPECT_EQ(static_cast<uint8_t>(onDisk[5]), static_cast<uint8_t>(0x03 ^ 0xD4));   // next record
  auto fields = ReadDescription(ReadFileBytes(dir.File("X.VQD")));
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0].name, "N");
  EXPECT_EQ(fields[0].length1 + fields[1].length1, 5u);

  table.ReadOnly = true;
  ASSERT_TRUE(Open(table, "X"));
  table.GoToRec(1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(table.FieldsPtr[0]), 2), "\x03\x04");
  EXPECT_EQ(table.CurrentRecord[1], "xyz");
  EXPECT_EQ(table.GetCurrentIndex(), 1);
  // The bytes alone, unscrambled the same, the texts left as they were;
  // and past the count nothing is read.
  table.CurrentRecord = {"kept", "kept"};
  table.GoToRecBytes(0);
  EXPECT_EQ(table.GetCurrentIndex(), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(table.FieldsPtr[0]), 5), plain.substr(0, 5));
  EXPECT_EQ(table.CurrentRecord, (std::vector<std::string>{"kept", "kept"}));
  table.GoToRecBytes(1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(table.FieldsPtr[0]), 2), "\x03\x04");
  // The table has two records, so 7 is past the end: the index falls back to 0 and the texts stay
  // as they were.
  table.GoToRecBytes(7);
  EXPECT_EQ(table.GetCurrentIndex(), 0);
  EXPECT_EQ(table.CurrentRecord, (std::vector<std::string>{"kept", "kept"}));
  // One field alone, at any offset, unscrambled the same, the record gone to
  // left where it was; nothing past the records or the record's end.
  table.GoToRecBytes(1);
  // A value of 4 bytes fits a 5-byte record at offsets 0 and 1; at offset 2 it would need byte 6,
  // which is refused below.
  for (int r = 0; r < 2; ++r)
    for (int offset = 0; offset <= 1; ++offset) {
      uint32_t value = 0;
      bool zeros = true;
      ASSERT_TRUE(table.ReadU32At(r, offset, value, &zeros));
      uint32_t expected;
      std::memcpy(&expected, plain.data() + 5 * r + offset, 4);
      EXPECT_EQ(value, expected) << r << " " << offset;
      EXPECT_FALSE(zeros);
    }
  // ReadU32At has read both records, yet the table still stands on record 1.
  EXPECT_EQ(table.GetCurrentIndex(), 1);
  uint32_t value = 0;
  EXPECT_FALSE(table.ReadU32At(2, 0, value));
  EXPECT_FALSE(table.ReadU32At(0, 2, value));
  table.SetActive(false);
  // Zeros on disk read as the key, and are told as zeros.
  WriteFileBytes(dir.File("X.VQB"), ReadFileBytes(dir.File("X.VQB")) + std::string(5, '\0'));
  ASSERT_TRUE(Open(table, "X"));
  bool zeros = false;
  ASSERT_TRUE(table.ReadU32At(2, 1, value, &zeros));
  EXPECT_TRUE(zeros);
  uint32_t keyBytes;
  // Scrambled zeros are the key itself: D4 C3 B2 A1 D4 for one record, so offset 1 reads C3 B2 A1
  // D4. Without the zeros flag a caller could not tell an empty record from one that holds this
  // value.
  std::memcpy(&keyBytes, Scrambled(std::string(5, '\0'), 5, key).data() + 1, 4);
  EXPECT_EQ(value, keyBytes);
}

// One field of many records in one pass: the values ReadU32At gives record
// by record (zeros on disk read 0), across the file's 64 KiB blocks, from
// any first record, up to the last whole record.
TEST_F(TableTest, AFieldOfManyRecordsReadsAsRecordByRecord) {
  const uint32_t key = 0xA1B2C3D4;
  table.XORData = static_cast<int32_t>(key);
  table.XOR = true;
  table.CreateTable("X", "N,C,2,0,TRUE,DATA,C,3,0,TRUE");
  ASSERT_TRUE(Open(table, "X"));
  table.SetActive(false);
  // 30 001 records of 5 bytes (three blocks and more), every 7th one and a
  // run across the first block's end zeros on disk, a torn record behind.
  constexpr int kRecords = 30001;
  std::string plain;
  for (int r = 0; r < kRecords; ++r)
    for (int b = 0; b < 5; ++b) plain.push_back(char(uint8_t(r * 5 + b + 1)));
  std::string onDisk = Scrambled(plain, 5, key);
  // The first 64 KiB block ends at byte 65536, inside record 13107 (bytes 65535 to 65539), so the
  // run from 13100 to 13109 has zeros on both sides of the border. The replacement is as long as
  // the record, which keeps the later ones in place.
  for (int r = 0; r < kRecords; ++r)
    if (r % 7 == 3 || (r >= 13100 && r < 13110)) onDisk.replace(size_t(r) * 5, 5, 5, '\0');
  // Two bytes more make no record: 150007 bytes still count as 30001 records of 5.
  WriteFileBytes(dir.File("X.VQB"), onDisk + std::string("\x01\x02", 2));
  ASSERT_TRUE(Open(table, "X"));
  for (int offset = 0; offset <= 1; ++offset)
    for (const auto& [first, count] : {std::pair{0, kRecords}, std::pair{13000, 200}, std::pair{29990, 40}}) {
      // Filled with 7 so that an entry the call did not write stands out.
      std::vector<uint32_t> values(size_t(count), 7);
      const int32_t read = table.ReadU32Fields(offset, first, count, values.data());
      // The last range asks for 40 records from 29990, but 30001 - 29990 = 11 are left, so 11 are
      // read.
      EXPECT_EQ(read, std::min(count, kRecords - first)) << first;
      for (int k = 0; k < read; ++k) {
        uint32_t one = 0;
        bool zeros = false;
        ASSERT_TRUE(table.ReadU32At(first + k, offset, one, &zeros));
        // The two ways differ on zeros: ReadU32At gives the key's bytes and sets the flag,
        // ReadU32Fields gives 0.
        ASSERT_EQ(values[size_t(k)], zeros ? 0u : one) << offset << " " << first + k;
      }
    }
  uint32_t value = 0;
  EXPECT_EQ(table.ReadU32Fields(2, 0, 1, &value), 0);  // past the record's end
  EXPECT_EQ(table.ReadU32Fields(0, kRecords, 1, &value), 0);
  // The whole column: the same values, one for each whole record.
  for (int offset = 0; offset <= 1; ++offset) {
    const std::vector<uint32_t> column = table.ReadU32Column(offset);
    std::vector<uint32_t> fields(size_t(kRecords), 7);
    ASSERT_EQ(table.ReadU32Fields(offset, 0, kRecords, fields.data()), kRecords);
    EXPECT_EQ(column, fields) << offset;
  }
  table.SetActive(false);
  // A closed table has no records, so the column is empty.
  EXPECT_TRUE(table.ReadU32Column(0).empty());
}

TEST_F(TableTest, ReadsATableWrittenFromTheFormat) {
  // A 28-byte record: running number, device time, 18 bytes of values.
  const uint32_t key = 123456789;
  std::string plain;
  for (uint32_t r = 0; r < 3; ++r) {
    // The parts are 4 bytes of number counted from 1, 6 of time and 18 of values that differ from
    // record to record: 28 in all, as the description below says.
    std::string rec = Le(r + 1, 4);
    rec += std::string("\x0D\x0C\x1A\x0E\x05\x09", 6);
    for (int i = 0; i < 18; ++i) rec += static_cast<char>(r * 18 + i);
    plain += rec;
  }
  // Both files come from the helpers alone, so this open tests the reading without help from
  // CreateTable or PostBin.
  WriteFileBytes(dir.File("Day.VQD"),
                 Description("NUMBER,C,4,0,TRUE,DATETIME,C,6,0,TRUE,VALUES,C,18,0,FALSE"));
  WriteFileBytes(dir.File("Day.VQB"), Scrambled(plain, 28, key));
  table.XOR = true;
  table.XORData = static_cast<int32_t>(key);
  table.ReadOnly = true;
  ASSERT_TRUE(Open(table, "Day"));
  ASSERT_EQ(table.GetRecordsCount(), 3);
  for (int r = 0; r < 3; ++r) {
    table.GoToRec(r);
    uint32_t number = 0;
    std::memcpy(&number, table.FieldsPtr[0], 4);
    EXPECT_EQ(number, static_cast<uint32_t>(r + 1));
    // Compares 24 bytes from the second field's pointer, 6 + 18, and so relies on the fields of a
    // record lying one behind the other in memory.
    EXPECT_EQ(std::memcmp(table.FieldsPtr[1], plain.data() + 28 * r + 4, 24), 0);
  }
}

TEST_F(TableTest, CountTakesWholeRecordsAndAppendingKeepsThemAligned) {
  table.CreateTable("P", kTwoFields);
  std::string data;
  for (int i = 0; i < 500; ++i) data += static_cast<char>('A' + i % 26);
  // 500 bytes hold two records of 244 and a tail of 12, which does not count.
  WriteFileBytes(dir.File("P.VQB"), data);
  ASSERT_TRUE(Open(table, "P"));
  EXPECT_EQ(table.GetRecordsCount(), 2);
  table.GoToRec(1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(table.FieldsPtr[0]), 4), data.substr(244, 4));

  // The 12-byte tail of an interrupted write is overwritten, not appended to.
  const std::string rec(244, 'z');
  table.Insert();
  table.FieldsPtr[0] = reinterpret_cast<const uint8_t*>(rec.data());
  table.FieldsPtr[1] = reinterpret_cast<const uint8_t*>(rec.data() + 4);
  ASSERT_TRUE(table.PostBin());
  EXPECT_EQ(table.GetRecordsCount(), 3);
  table.SetActive(false);
  // The new record starts at 2 * 244 = 488, where the tail began. Written at byte 500 instead, it
  // and each later record would be read 12 bytes out of place.
  EXPECT_EQ(ReadFileBytes(dir.File("P.VQB")), data.substr(0, 488) + rec);
}

TEST_F(TableTest, EveryRecordNeedsItsOwnInsert) {
  table.CreateTable("I", "A,C,2,0,TRUE");
  const uint8_t bytes[2] = {7, 8};
  // Not active: nothing written, nothing said.
  table.Insert();
  EXPECT_FALSE(table.PostBin());
  ASSERT_TRUE(Open(table, "I"));
  table.FieldsPtr[0] = bytes;
  // A field pointer alone is not enough: without Insert the table is not appending, and PostBin
  // writes nothing.
  EXPECT_FALSE(table.PostBin());
  table.Insert();
  EXPECT_TRUE(table.PostBin());
  EXPECT_FALSE(table.PostBin());
  // The pointer set above is still in place after the first PostBin, so this record writes the
  // bytes 7 and 8 once more.
  table.Insert();
  EXPECT_TRUE(table.PostBin());
  table.Insert();
  // Cancel ends the append without writing, so the PostBin that follows is refused.
  table.Cancel();
  EXPECT_FALSE(table.IsAppending());
  EXPECT_FALSE(table.PostBin());
  table.SetActive(false);
  EXPECT_EQ(ReadFileBytes(dir.File("I.VQB")), "\x07\x08\x07\x08");
  EXPECT_TRUE(Messages().empty());
}

TEST_F(TableTest, ReadOnlyTableRefusesToAppend) {
  table.CreateTable("R", "A,C,3,0,TRUE");
  WriteFileBytes(dir.File("R.VQB"), "abc");
  table.ReadOnly = true;
  ASSERT_TRUE(Open(table, "R"));
  table.Insert();
  table.CurrentRecord = {"x"};
  EXPECT_FALSE(table.PostString());
  EXPECT_FALSE(table.PostBin());
  // One box each for Insert, PostString and PostBin; the refusal does not wait for the write.
  EXPECT_EQ(Messages(), std::vector<std::string>(3, "Файл только для чтения."));
  EXPECT_EQ(Caption(2), "Ошибка.");
  EXPECT_EQ(ReadFileBytes(dir.File("R.VQB")), "abc");
}

TEST_F(TableTest, GoToRecOutsideTheTableOnlyBlanksTheTexts) {
  table.CreateTable("E", "A,C,3,0,TRUE,B,C,2,0,TRUE");
  ASSERT_TRUE(Open(table, "E"));
  ASSERT_EQ(table.GetRecordsCount(), 0);
  const std::vector<const uint8_t*> pointers = table.FieldsPtr;
  table.CurrentRecord = {"x", "y"};
  table.GoToRec(-1);
  EXPECT_EQ(table.CurrentRecord, (std::vector<std::string>{"", ""}));
  // The pointers must not move on a failed jump, or a caller that reads through them would follow
  // an address outside the record.
  EXPECT_EQ(table.FieldsPtr, pointers);
  table.CurrentRecord = {"x", "y"};
  table.GoToRec(5);
  EXPECT_EQ(table.CurrentRecord, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(table.GetCurrentIndex(), 0);
}

TEST_F(TableTest, OverwriteQuestionAnsweredNoChangesNothing) {
  table.CreateTable("O", "A,C,2,0,TRUE");
  WriteFileBytes(dir.File("O.VQB"), "abcd");
  const std::string desc = ReadFileBytes(dir.File("O.VQD"));
  ASSERT_TRUE(Open(table, "O"));
  table.GoToRec(1);

  // The answer is queued before the call, because CreateTable asks its question while it runs.
  DialogRecorder::Instance().Answer(platform::mrNo);
  table.CreateTable("O", "B,C,9,0,TRUE");
  ASSERT_EQ(Messages(), std::vector<std::string>{"Файл существует " + dir.File("O.VQD") + " переписать?"});
  EXPECT_EQ(Caption(), "Внимание.");
  EXPECT_EQ(DialogRecorder::Instance().Requests()[0].buttons, platform::mbYesNo);
  EXPECT_EQ(ReadFileBytes(dir.File("O.VQD")), desc);
  EXPECT_EQ(ReadFileBytes(dir.File("O.VQB")), "abcd");
  // After No the table is still open on record 1, with its text and count as before.
  EXPECT_TRUE(table.GetActive());
  EXPECT_EQ(table.CurrentRecord[0], "cd");
  EXPECT_EQ(table.GetRecordsCount(), 2);

  DialogRecorder::Instance().Clear();
  DialogRecorder::Instance().Answer(platform::mrYes);
  table.CreateTable("O", "B,C,9,0,TRUE");
  // After Yes the object closes its own open table first, then writes a new description and an
  // empty data file.
  EXPECT_FALSE(table.GetActive());
  EXPECT_EQ(ReadFileBytes(dir.File("O.VQD")), Description("B,C,9,0,TRUE"));
  EXPECT_EQ(ReadFileBytes(dir.File("O.VQB")), "");
}

TEST_F(TableTest, CreateTableLeavesATableOpenElsewhereWhole) {
  table.CreateTable("S", "A,C,2,0,TRUE");
  WriteFileBytes(dir.File("S.VQB"), "abcd");
  TVQCustomTable writer;
  ASSERT_TRUE(Open(writer, "S"));
  // The Yes concerns the question alone; the writer's lock still keeps both files from being
  // replaced.
  DialogRecorder::Instance().Answer(platform::mrYes);
  table.CreateTable("S", "B,C,9,0,TRUE");
  EXPECT_EQ(ReadFileBytes(dir.File("S.VQB")), "abcd");
  EXPECT_EQ(ReadFileBytes(dir.File("S.VQD")), Description("A,C,2,0,TRUE"));
}

TEST_F(TableTest, TextRecordsAreRightAlignedCp1251) {
  table.TableType = ttVQTxt;
  table.XOR = true;
  // All four key bytes are equal, so this test is about padding and code page and not about the
  // place of the key.
  table.XORData = 0x01010101;
  table.CreateTable("Txt", "A,C,4,0,TRUE,B,C,3,0,TRUE,C,C,5,0,TRUE");
  ASSERT_TRUE(Open(table, "Txt"));
  const std::vector<std::vector<std::string>> rows = {
      {"ab", "", "Щит"}, {"toolong", "xyz", "12345"}};
  // A short text is padded on the left: "ab" in 4 bytes becomes two spaces and "ab", an empty one
  // in 3 bytes three spaces. A long one keeps its start, so "toolong" is stored as "tool". The
  // widths count bytes of code page 1251, so the three Cyrillic letters leave two spaces of 5.
  for (const auto& row : rows) {
    table.Insert();
    table.CurrentRecord = row;
    ASSERT_TRUE(table.PostString());
  }
  table.SetActive(false);
  const std::string plain = std::string("  ab") + "   " + "  \xD9\xE8\xF2" +  // cp1251 "Щит"
                            "tool" + "xyz" + "12345";
  EXPECT_EQ(ReadFileBytes(dir.File("Txt.VQT")), Scrambled(plain, 12, 0x01010101));

  ASSERT_TRUE(Open(table, "Txt"));
  table.GoToRec(0);
  // Reading does not trim: the padding comes back as part of the text, and a caller that compares
  // texts has to allow for it.
  EXPECT_EQ(table.CurrentRecord, (std::vector<std::string>{"  ab", "   ", "  Щит"}));
  table.GoToRec(1);
  EXPECT_EQ(table.CurrentRecord, (std::vector<std::string>{"tool", "xyz", "12345"}));
}

TEST_F(TableTest, SecondLengthCountsInTheRecordButFieldsUseTheFirst) {
  table.CreateTable("L2", "A,C,2,3,TRUE,B,C,1,0,TRUE");
  ASSERT_TRUE(Open(table, "L2"));
  // 2 + 3 for A and 1 + 0 for B.
  EXPECT_EQ(table.GetRecordSize(), 6);
  const uint8_t a[2] = {1, 2}, b[1] = {3};
  table.Insert();
  table.FieldsPtr[0] = a;
  table.FieldsPtr[1] = b;
  ASSERT_TRUE(table.PostBin());
  table.GoToRec(0);
  // B is found at offset 2, right after A's first length, not at 5. The 3 bytes of A's second
  // length end up behind B, as zeros.
  EXPECT_EQ(table.FieldsPtr[1][0], 3);
  table.SetActive(false);
  EXPECT_EQ(ReadFileBytes(dir.File("L2.VQB")), std::string("\x01\x02\x03\0\0\0", 6));
}

TEST_F(TableTest, NamesThatLeaveTheFolderAreNotUsed) {
  TempDir inner;
  table.SetPath(inner.Path());
  // The name points to the folder above inner. No description may appear there; the Open that
  // follows looks from the test's own folder instead, and fails as well.
  table.CreateTable("../Escape", "A,C,2,0,TRUE");
  EXPECT_FALSE(platform::FileExists(platform::JoinPath(inner.Path(), "../Escape.VQD")));
  EXPECT_FALSE(Open(table, "../Escape"));
}

namespace {

// An unattended program (the scheduler) is never stopped by a table's box:
// missing, locked and damaged tables are reported to its log instead.
TEST_F(TableTest, UnattendedTableBoxesGoToTheLogNotTheScreen) {
  table.CreateTable("L", "A,C,4,0,TRUE");
  WriteFileBytes(dir.File("D.VQD"), Description("A,C,4X,0,TRUE"));
  WriteFileBytes(dir.File("D.VQB"), "");
  DialogRecorder::Instance().Clear();
  testsupport::UnattendedScope unattended;
  TVQCustomTable missing, first, second, damaged;
  EXPECT_FALSE(Open(missing, "None"));
  // The first table stays open as the writer, so the second one is refused for the lock.
  ASSERT_TRUE(Open(first, "L"));
  EXPECT_FALSE(Open(second, "L"));
  EXPECT_FALSE(Open(damaged, "D"));
  EXPECT_TRUE(DialogRecorder::Instance().Requests().empty());
  // A log line is the box's caption, a bar and its text, so nothing the box would say is lost.
  EXPECT_EQ(unattended.Lines(), (std::vector<std::string>{
                                    "Ошибка|Файл таблицы не найден: " + dir.File("None"),
                                    "Ошибка.|Невозможно открыть файл таблицы (его открыла другая программа "
                                    "или окно): " + dir.File("L.VQD"),
                                    "Ошибка.|Описание таблицы повреждено: " + dir.File("D.VQD")}));
}

// Records of a 28-byte table whose bytes tell their index.
std::string IndexedRecord(int i) {
  // The pattern in i * 7 + k repeats after 256 records, so the index itself is copied over the
  // first 4 bytes to make each record different.
  std::string r(28, '\0');
  for (int k = 0; k < 28; ++k) r[size_t(k)] = static_cast<char>((i * 7 + k) & 0xFF);
  std::memcpy(r.data(), &i, 4);
  return r;
}

// Fits the table of 4 and 24 bytes in the test below. rec has to live until PostBin returns; a
// temporary passed in the call does.
bool Append(TVQCustomTable& t, const std::string& rec) {
  t.Insert();
  t.FieldsPtr[0] = reinterpret_cast<const uint8_t*>(rec.data());
  t.FieldsPtr[1] = reinterpret_cast<const uint8_t*>(rec.data() + 4);
  return t.PostBin();
}

// Reads the whole record through the first field's pointer, which needs the fields to be
// contiguous.
std::string Current(TVQCustomTable& t) { return std::string(reinterpret_cast<const char*>(t.FieldsPtr[0]), 28); }

}  // namespace

TEST_F(TableTest, ReaderSeesWhatTheFileHoldsInAnyOrderAndAfterAppends) {
  // More records than one block read holds, scrambled; read forwards,
  // backwards, by jumps and between appends.
  constexpr int kCount = 6000;
  table.XORData = 0x5A17C3E1;
  table.XOR = true;
  table.CreateTable("R", "N,C,4,0,TRUE,D,C,24,0,TRUE");
  ASSERT_TRUE(Open(table, "R"));
  for (int i = 0; i < kCount; ++i) ASSERT_TRUE(Append(table, IndexedRecord(i)));
  for (int i = 0; i < kCount; ++i) {
    table.GoToRec(i);
    ASSERT_EQ(Current(table), IndexedRecord(i)) << i;
  }
  // Going backwards in steps of 3 enters each block from its end, where a reader that keeps a
  // block must notice that the record lies before it.
  for (int i = kCount - 1; i >= 0; i -= 3) {
    table.GoToRec(i);
    ASSERT_EQ(Current(table), IndexedRecord(i)) << i;
  }
  for (int i : {5999, 0, 3000, 2999, 5000, 1}) {
    table.GoToRec(i);
    ASSERT_EQ(Current(table), IndexedRecord(i)) << i;
  }
  // The last record, an append, the new last record and the one after it.
  for (int i = kCount; i < kCount + 3; ++i) {
    // Reading the last record first gives the table a chance to hold an old end of the file; the
    // appended record must be seen all the same.
    table.GoToRec(i - 1);
    ASSERT_EQ(Current(table), IndexedRecord(i - 1));
    ASSERT_TRUE(Append(table, IndexedRecord(i)));
    table.GoToRec(i);
    ASSERT_EQ(Current(table), IndexedRecord(i)) << i;
    table.GoToRec(i + 1);
    // One past the end the record's bytes read as zeros, not as the record read before.
    EXPECT_EQ(Current(table), std::string(28, '\0'));
  }
  table.SetActive(false);
  // The file holds exactly the records, scrambled per record.
  std::string all;
  for (int i = 0; i < kCount + 3; ++i) all += IndexedRecord(i);
  EXPECT_EQ(ReadFileBytes(dir.File("R.VQB")), Scrambled(all, 28, 0x5A17C3E1));
}

TEST_F(TableTest, LinkedFilesAreNoTable) {
  // A table whose data or description file is a link to a file elsewhere:
  // it does not open, and nothing is written through the link.
  const std::string outside = dir.File("outside.bin");
  for (const char* linked : {"L.VQB", "L.VQD"}) {
    SCOPED_TRACE(linked);
    DialogRecorder::Instance().Clear();
    table.CreateTable("L", kTwoFields);
    const std::string target = dir.File(linked);
    // The file behind the link holds what a good table would hold, plus 244 bytes, so the refusal
    // comes from the link and not from the contents.
    WriteFileBytes(outside, ReadFileBytes(target) + std::string(244, 'x'));
    const std::string before = ReadFileBytes(outside);
    std::filesystem::remove(target);
    std::filesystem::create_symlink(outside, target);
    DialogRecorder::Instance().Clear();
    EXPECT_FALSE(Open(table, "L"));
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(ReadFileBytes(outside), before);
    // Creating the table again replaces the link, never the file behind it.
    DialogRecorder::Instance().Answer(platform::mrYes);
    table.CreateTable("L", kTwoFields);
    EXPECT_FALSE(std::filesystem::is_symlink(target));
    EXPECT_EQ(ReadFileBytes(outside), before);
    EXPECT_TRUE(Open(table, "L"));
    table.SetActive(false);
  }
}

TEST_F(TableTest, CreateTableThatFailsMidwayLeavesNoTableOrAWholeEmptyOne) {
  // A write that stops after a few bytes (as a full disk or a kill would)
  // must not leave a description that every later open calls damaged.
  using testsupport::FileSizeLimit;
  {
    // The header alone takes 96 bytes, so with a limit of 40 the description cannot be written
    // whole. The block ends the limit before the files are looked at.
    FileSizeLimit limit(40);
    table.CreateTable("F", kTwoFields);
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("F.VQD")));
  // An existing table stays as it was: its old description over an empty
  // data file, or untouched.
  table.CreateTable("G", kTwoFields);
  WriteFileBytes(dir.File("G.VQB"), std::string(244, 'r'));
  const std::string description = ReadFileBytes(dir.File("G.VQD"));
  {
    FileSizeLimit limit(40);
    DialogRecorder::Instance().Answer(platform::mrYes);
    table.CreateTable("G", "X,C,100,0,TRUE");
  }
  // The old description must still match its data file: 244-byte records read with the new width
  // of 100 would be cut in the wrong places.
  EXPECT_EQ(ReadFileBytes(dir.File("G.VQD")), description);
  ASSERT_TRUE(Open(table, "G"));
  table.SetActive(false);
  // No temporary is left behind.
  for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// A creation killed before its renames leaves its temporaries beside the
// table; the next open for writing removes them (it holds the table's lock,
// so no writer is at work on them), an open for reading the stale ones.
TEST_F(TableTest, TheNextOpenRemovesTheTemporariesOfAKilledCreation) {
  table.CreateTable("K", "A,C,3,0,TRUE");
  std::vector<std::string> leftovers;
  // Forgets the names of the round before, so left counts just the two files planted last, one for
  // each file of the table.
  auto plant = [&](time_t age) {
    leftovers.clear();
    for (const char* file : {"K.VQD", "K.VQB"})
      leftovers.push_back(testsupport::KilledWritersTemporary(dir.File(file), "half a table", age));
  };
  auto left = [&] {
    int n = 0;
    for (const std::string& name : leftovers) n += platform::FileExists(name);
    return n;
  };
  // These names begin like a temporary of the table but are not of its form, so they belong to
  // someone else and must outlast all the rounds.
  WriteFileBytes(dir.File("K.VQD.tmp-not-ours"), "another's");
  WriteFileBytes(dir.File("K.VQD.tmpbackup"), "another's");
  struct Case {
    bool readOnly;
    time_t age;
    int remaining;
  };
  // A writer removes even a new temporary. A reader may have a creation running beside it, so it
  // leaves the two new ones and removes those an hour old.
  for (const Case& c : {Case{false, 0, 0}, Case{true, 0, 2}, Case{true, 3600, 0}}) {
    SCOPED_TRACE(std::string(c.readOnly ? "reader" : "writer") + ", " + std::to_string(c.age) + " s old");
    plant(c.age);
    TVQCustomTable t;
    t.ReadOnly = c.readOnly;
    ASSERT_TRUE(Open(t, "K"));
    EXPECT_EQ(left(), c.remaining);
    t.SetActive(false);
  }
  EXPECT_TRUE(platform::FileExists(dir.File("K.VQD.tmp-not-ours")));
  EXPECT_TRUE(platform::FileExists(dir.File("K.VQD.tmpbackup")));
  EXPECT_TRUE(Messages().empty());
}
