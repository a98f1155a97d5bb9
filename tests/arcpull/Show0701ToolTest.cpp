/*
 * Runs the archive printing tool as a separate process over device folders built in a temporary
 * directory and searches its standard output for expected texts. WriteTable creates the table
 * files, RunTool starts the tool on the folder with a language number and returns what it printed.
 * The tables must be complete before the tool starts, as the files are all the two processes
 * share.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <filesystem>

#include "RecordBytes.h"
#include "components/VQCustomTable.h"
#include "platform/IniFile.h"
#include "support/TempDir.h"

using arcpulltest::RecordBytes;
using arcpulltest::Time;

namespace {

// Writes one table of a 07.01 device folder with the given records.
void WriteTable(const std::string& folder, const std::string& name, const std::string& fields,
                const std::vector<std::pair<RecordBytes, RecordBytes>>& rows) {
  // The ASSERT checks in here end only this helper; the calling test goes on to its next
  // statement.
  TVQCustomTable t;
  t.SetPath(folder);
  t.CreateTable(name, fields);
  t.SetTableName(name);
  ASSERT_TRUE(t.OpenVQTable());
  uint32_t marker = 0;
  for (const auto& [time, record] : rows) {
    // FieldsPtr takes raw pointers in the order of the field description, so the marker needs a
    // named object that outlives PostBin.
    const RecordBytes m = RecordBytes(4).U32(0, marker++);
    t.Insert();
    t.FieldsPtr = {time.Bytes().data(), record.Bytes().data(), m.Bytes().data()};
    ASSERT_TRUE(t.PostBin());
  }
}

// Languages are "0" English, "1" Russian and "2" Ukrainian. Exit code 0 is expected even when a
// table is absent or a reading is cut, since the tool reports both in its output. The checks are
// EXPECT, so whatever was printed is still returned for the caller's messages.
std::string RunTool(const std::string& folder, const char* language) {
  QProcess p;
  p.start(SHOW0701_PATH, {QString::fromStdString(folder), language});
  EXPECT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 0);
  return p.readAllStandardOutput().toStdString();
}

TEST(Show0701Tool, PrintsEveryTableAndTheSheet) {
  testsupport::TempDir dir;
  // The rest of the MarkerOld description, a 4-byte field, shared by the four ring tables.
  const std::string ring = ",C,4,0,false";
  WriteTable(dir.Path(), "Current", "DateTimePC,C,4,0,true,System,C,240,0,false",
             {{Time(0), RecordBytes(240).U32(0, 86399).U32(78, 1)}});
  WriteTable(dir.Path(), "Day",
             "DateTimeDevice,C,4,0,true,FormatDay,C,50,0,false,MarkerOld" + ring,
             {{Time(86400), RecordBytes(50).U32(0, 86400).U32(4, 12345)},
              {Time(172800), RecordBytes(50).U32(0, 172800).U32(4, 12346)}});
  WriteTable(dir.Path(), "Houre",
             "DateTimeDevice,C,4,0,true,FormatHoure,C,28,0,false,MarkerOld" + ring,
             {{Time(3600), RecordBytes(28).U32(0, 7)}});
  WriteTable(dir.Path(), "Event",
             "DateTimeDevice,C,4,0,true,FormatError,C,22,0,false,MarkerOld" + ring,
             {{Time(60), RecordBytes(22).U32(0, 60).U8(8, 50)}});
  WriteTable(dir.Path(), "Edit",
             "DateTimeDevice,C,4,0,true,FormatEdit,C,14,0,false,MarkerOld" + ring,
             {{Time(61), RecordBytes(14).U32(0, 61).U8(12, 35).U32(4, 1234)}});
  // No User table: it is named and the rest is still printed.
  platform::TIniFile(dir.File("K47Reestr.ini")).WriteString("DeviceInfo", "SerialDevice", "777");

  const std::string ru = RunTool(dir.Path(), "1");
  // The edit record has code 35, an operator password, and holds 1234 at offset 4, but the row
  // must print dashes in its place. The serial number 777 is padded to 0777 in the sheet.
  for (const char* expected :
       {"== Current: 1 records ==", "Рабочее Время: 0:00:00", "== Day: 2 records ==",
        "Дата | Vw,м3 счетчик", "01-02/01/00 00:00 | 1234,5 |", "== Houre: 1 records ==",
        " Холодная ( Системная ) перезагрузка ", " Установлен пароль Оператора | --------- |",
        "== User: the table cannot be opened ==", "== Device sheet ==",
        "        Корректор газа K47. зав. номер №0777",
        "        Цена импульса = 0,001 м3/имп. ( 1000,000 имп./м3 )"})
    EXPECT_NE(ru.find(expected), std::string::npos) << expected << "\n" << ru;
  const std::string en = RunTool(dir.Path(), "0");
  EXPECT_NE(en.find("Current_WorkTime: 0:00:00"), std::string::npos) << en;
  EXPECT_NE(en.find("Reading given is executed"), std::string::npos) << en;
  const std::string uk = RunTool(dir.Path(), "2");
  EXPECT_NE(uk.find("Читання даних виконане :"), std::string::npos) << uk;
}

// A Current table whose only reading lost its last 7 bytes: no sheet to
// print, and the tool says which file and why, where the sheet would stand.
TEST(Show0701Tool, ACutCurrentReadingIsNamed) {
  testsupport::TempDir dir;
  WriteTable(dir.Path(), "Current", "DateTimePC,C,4,0,true,System,C,240,0,false",
             {{Time(0), RecordBytes(240).U32(0, 86399).U32(78, 1)}});
  const std::string data = TVQCustomTable::DataPath(dir.Path(), "Current", ttVQBin);
  // A row is 4 bytes of time and 240 of record, so the cut leaves 237 of 244 and no whole row to
  // count.
  std::filesystem::resize_file(data, std::filesystem::file_size(data) - 7);
  const std::string ru = RunTool(dir.Path(), "1");
  const std::string said = "Текущие данные: последняя запись обрезана (237 из 244 байт) и не показана: " + data;
  // The line break is part of the searched text: the message must directly follow the heading,
  // here and under the device sheet.
  EXPECT_NE(ru.find("== Current: 0 records ==\n" + said), std::string::npos) << ru;
  EXPECT_NE(ru.find("== Device sheet ==\n" + said), std::string::npos) << ru;
}

}  // namespace
