// The print entry point and its job: exports, the period texts, the
// callbacks, the current-data copy, bad requests and damaged folders.
#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

#include "basebrowse/ArchiveValueTexts.h"
#include "fixtures/RegistryWriters.h"
#include "link/k47/K47v4CurrentData.h"
#include "platform/LibraryLoader.h"
#include "sheetout/SheetoutFixture.h"
#include "support/DefinedExports.h"
#include "support/DialogRecorder.h"
#include "support/FaultShim.h"
#include "support/TempDir.h"

namespace sheetouttest {
namespace {

using sheetout::TFPrintBaza0B01;

TEST_F(SheetoutTest, LibraryExportsItsEntryPointAndReportForm) {
  for (const TLibraryExports& lib : kLibraryExports) {
    if (std::string(lib.Library) != "sheetout0B01") continue;
    std::set<std::string> expected;
    for (const char* name : lib.Names)
      if (name) expected.insert(name);
    const char* dir = std::getenv("SUITE_LIB_DIR");
    EXPECT_EQ(testsupport::DefinedExports(
                  SUITE_NM, LibraryPath(dir && *dir ? dir : SHEETOUT_TEST_LIB_DIR, lib.Library)),
              expected);
    EXPECT_EQ(expected, (std::set<std::string>{"_PrintBaza", "_FPrintBaza0B01"}));
  }
}

// The period texts carry the contract hour; the job points the module at
// its copy of the newest current-data block and reports 0 exactly once.
TEST_F(SheetoutTest, PeriodRunsFromTheContractHourAndTheCallReportsOnce) {
  const std::string folder = Folder("m");
  Write(folder, TTable::Current, {CurrentRow(3), CurrentRow(10)});
  auto module = Module(folder);
  for (int kind : {0, 1, 2, 3}) {
    SCOPED_TRACE(kind);
    TPrinted p = Print(*module, kind, {2013, 3, 1}, {2013, 3, 3});
    EXPECT_EQ(p.codes, std::vector<int>{0});
    EXPECT_EQ(p.second, 0);
    ASSERT_FALSE(p.pages.empty());
    TFPrintBaza0B01& f = Form();
    EXPECT_EQ(f.TablePeriods[1].StartText, "01.03.13 10:00:00");
    EXPECT_EQ(f.TablePeriods[1].EndText, "03.03.13 10:00:00");
    EXPECT_EQ(f.TablePeriods[1].Start, At(2013, 3, 1, 10));
    std::string header;
    for (const std::string& line : p.pages[0].Section("PageHeader1"))
      if (line.find("Ver.") != std::string::npos) header = line;
    EXPECT_NE(header.find("Ver.№7.021.004 / Print with 01.03.13 10:00:00  on  03.03.13 10:00:00  Created: "),
              std::string::npos)
        << header;
    ASSERT_EQ(module->CurrentDataCopy, f.CurrentBlock.data());
    EXPECT_EQ(static_cast<const uint8_t*>(module->CurrentDataCopy)[k47v4::cd::ContractHour], 10);
    // Tables are open only during the call.
    EXPECT_FALSE(f.VQHour.GetActive());
    EXPECT_FALSE(f.VQCurrent.GetActive());
  }
}

// Requests that cannot be printed: nothing drawn or a page of headers, the
// finished event once, never an exception through the entry point.
TEST_F(SheetoutTest, BadRequestsStillReportOnceAndNeverReadPastTheTables) {
  const std::string folder = Folder("m");
  Write(folder, TTable::Current, {CurrentRow(0)});
  Write(folder, TTable::Hour, {HourRow(1, At(2013, 3, 1, 1), Rising(100))});
  // A short data file: the last row cut in half.
  const std::string shortFolder = Folder("short");
  Write(shortFolder, TTable::Error, {AlarmRow(1, At(2013, 3, 1, 1), 1), AlarmRow(2, At(2013, 3, 1, 2), 2)});
  {
    const std::string data = TVQCustomTable::DataPath(shortFolder, "Error", ttVQBin);
    std::ifstream in(data, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(data, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() - 9);
  }
  auto module = Module(folder);
  struct Case {
    const char* what;
    std::string folder;
    int kind;
    std::array<int, 3> start, end;
    int language;
    size_t pages;
  } cases[] = {
      {"kind 4", folder, 4, {2013, 3, 1}, {2013, 3, 2}, 0, 0},
      {"kind -1", folder, -1, {2013, 3, 1}, {2013, 3, 2}, 0, 0},
      {"month 13", folder, 0, {2013, 13, 1}, {2013, 3, 2}, 0, 1},
      {"end before start", folder, 1, {2013, 3, 5}, {2013, 3, 2}, 0, 1},
      // No registry file: the tables' key is unknown, nothing is printed.
      {"no folder", dir_.Path() + "/none", 0, {2013, 3, 1}, {2013, 3, 2}, 0, 0},
      {"short table", shortFolder, 2, {2013, 3, 1}, {2013, 3, 2}, 0, 1},
      {"language 5", folder, 3, {2013, 3, 1}, {2013, 3, 2}, 5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto m = Module(c.folder, c.language);
    TPrinted p = Print(*m, c.kind, c.start, c.end);
    EXPECT_EQ(p.codes, std::vector<int>{0});
    EXPECT_EQ(p.pages.size(), c.pages);
  }
  // No module or no selection: still the one callback.
  int calls = 0;
  auto count = [](void* c, uint8_t) { ++*static_cast<int*>(c); };
  print_(nullptr, TDllResultEvent{count, &calls}, {}, nullptr);
  EXPECT_EQ(calls, 1);
}

// A module whose ModuleReestr.ini gives no key for its tables (emptied: said
// as a file that cannot be read; without SerialDevice) prints nothing of them: key 0 would print plausible
// wrong figures. One box names the file in the report's language; the call
// still reports once.
TEST_F(SheetoutTest, AModuleWhoseKeyIsUnknownPrintsNothingAndNamesItsFile) {
  const char* const said[3] = {
      "The module's archives are left out, its registry file holds no serial number (SerialDevice), the key of its "
      "tables: ",
      "Архивы модуля пропущены, в его файле реестра нет заводского номера (SerialDevice), ключа его таблиц: ",
      "Архіви модуля пропущено, у його файлі реєстру немає заводського номера (SerialDevice), ключа його таблиць: "};
  const char* const emptied[3] = {
      "The module's archives are left out, its registry file cannot be read (the file is empty): ",
      "Архивы модуля пропущены, его файл реестра не читается (файл пуст): ",
      "Архіви модуля пропущено, його файл реєстру не читається (файл порожній): "};
  for (const char* registry : {"", "[Module]\r\nModuleType=0\r\nModuleNumber=0\r\n"})
    for (int language = 0; language < 3; ++language) {
      SCOPED_TRACE(std::string(registry) + " in " + std::to_string(language));
      testsupport::DialogRecorder::Instance().Clear();
      const std::string folder = Folder("nokey" + std::to_string(language) + std::to_string(*registry != 0));
      Write(folder, TTable::Current, {CurrentRow(9)});
      Write(folder, TTable::Day, {DayRow(1, At(2013, 3, 1, 9), Rising(100)), DayRow(2, At(2013, 3, 2, 9), Rising(200))});
      testsupport::WriteFileBytes(folder + "/ModuleReestr.ini", registry);
      auto module = Module(folder, language);
      for (int kind : {0, 1, 2, 3}) {
        TPrinted p = Print(*module, kind, {2013, 3, 1}, {2013, 3, 3});
        EXPECT_EQ(p.codes, std::vector<int>{0});
        EXPECT_TRUE(p.pages.empty());
      }
      const auto texts = testsupport::DialogRecorder::Instance().Texts();
      ASSERT_EQ(texts.size(), 4u);
      EXPECT_EQ(texts[0], (*registry ? said : emptied)[language] + folder + "/ModuleReestr.ini");
    }
}

// A table that exists and cannot be read (no permission; through the shim,
// as the tests run as root) is said once per report, in the report's
// language, with the file and why; the report still comes and the call
// reports once; the table is left as it is.
TEST_F(SheetoutTest, AnUnreadableTableIsSaidInTheReportsLanguageWithTheFileAndWhy) {
  const char* const said[3] = {"Cannot open the table's file (permission denied): ",
                               "Невозможно открыть файл таблицы (доступ запрещён): ",
                               "Неможливо відкрити файл таблиці (доступ заборонено): "};
  for (int language = 0; language < 3; ++language) {
    SCOPED_TRACE(language);
    testsupport::DialogRecorder::Instance().Clear();
    const std::string folder = Folder("unreadable" + std::to_string(language));
    Write(folder, TTable::Current, {CurrentRow(9)});
    Write(folder, TTable::Day, {DayRow(1, At(2013, 3, 1, 9), Rising(100)), DayRow(2, At(2013, 3, 2, 9), Rising(200))});
    const std::string day = folder + "/Day.VQD";
    const std::string description = testsupport::ReadFileBytes(day);
    auto module = Module(folder, language);
    TPrinted p;
    {
      faultshim::TArmed unreadable("open", 1, EACCES, day, true);
      p = Print(*module, 1, {2013, 3, 1}, {2013, 3, 3});
    }
    EXPECT_EQ(p.codes, std::vector<int>{0});
    EXPECT_EQ(testsupport::DialogRecorder::Instance().Texts(), std::vector<std::string>{said[language] + day});
    EXPECT_EQ(testsupport::ReadFileBytes(day), description);
  }
}

TEST_F(SheetoutTest, ALanguageOutsideTheThreeGivesEmptyTexts) {
  const std::string folder = Folder("m");
  Write(folder, TTable::Current, {CurrentRow(0)});
  Write(folder, TTable::Edit, {EditRow(1, At(2013, 3, 1, 5), 24, 2, 0)});
  auto module = Module(folder, 5);
  TPrinted p = Print(*module, 3, {2013, 3, 1}, {2013, 3, 2});
  ASSERT_EQ(p.pages.size(), 1u);
  const auto& page = p.pages[0];
  EXPECT_EQ(page.Section("PageHeader2").front(), "");
  EXPECT_EQ(page.Section("ColumnHead1").front(), "");
  ASSERT_EQ(page.DetailRows.size(), 1u);
  EXPECT_EQ(page.DetailRows[0][1], "");
  EXPECT_EQ(PageLine(page), "11");  // "Page " and " from " are empty
}

// A folder without a Current record: periods from midnight, zero settings
// and "---" for the pulse value (1 / 0 would be printed otherwise).
TEST_F(SheetoutTest, AZeroCurrentBlockPrintsDashesForThePulseValue) {
  const std::string folder = Folder("m");
  Write(folder, TTable::Hour, {HourRow(1, At(2013, 3, 1, 1), Rising(100))});
  auto module = Module(folder);
  TPrinted p = Print(*module, 0, {2013, 3, 1}, {2013, 3, 2});
  ASSERT_EQ(p.pages.size(), 1u);
  EXPECT_EQ(Form().TablePeriods[1].StartText, "01.03.13 00:00:00");
  const std::string line = p.pages[0].Section("Title1").at(2);
  EXPECT_NE(line.find(" Value of pulse = --- m3/pulse"), std::string::npos) << line;
  for (uint8_t b : Form().CurrentBlock) ASSERT_EQ(b, 0);
}

// The report printed to a PDF file through Qt's printer, read back.
TEST(SheetoutPdf, TwoDaysOfHoursMakeATwoPagePdf) {
  const char* spec = std::getenv("SUITE_PRINTER");
  if (spec && std::string(spec).rfind("pdf:", 0) == 0) {
    // The child: print into the file the parent named.
    testsupport::TempDir dir;
    const std::string folder = dir.Path() + "/m";
    fixtures::WriteIni(folder + "/ModuleReestr.ini", "DeviceInfo", {{"SerialDevice", std::to_string(kSerial)}});
    std::vector<Row> hours;
    auto add = [&](uint32_t h) {
      const uint32_t n = uint32_t(hours.size());
      hours.push_back(HourRow(n + 1, At(2013, 3, 1, 10) + h * 3600, Rising(1000 + 10 * n)));
    };
    for (uint32_t h = 0; h <= 48; ++h) {
      add(h);
      if (h == 40) add(h);  // the second day's 01-02:00 written twice: a page of 25 hours
    }
    ASSERT_TRUE(fixtures::AppendRows(folder, kSerial, TTable::Current, {CurrentRow(10)}));
    ASSERT_TRUE(fixtures::AppendRows(folder, kSerial, TTable::Hour, hours));
    TR80M_DataModule module(dir.Path(), folder, dir.Path(), nullptr, 0);
    const char* libDir = std::getenv("SUITE_LIB_DIR");
    platform::TLibHandle h = platform::LoadLibrary(LibraryPath(libDir && *libDir ? libDir : SHEETOUT_TEST_LIB_DIR, "sheetout0B01"));
    ASSERT_NE(h, nullptr);
    auto print = reinterpret_cast<TPrintBazaProc>(platform::GetProcAddress(h, entry::PrintBaza));
    auto** form = static_cast<sheetout::TFPrintBaza0B01**>(platform::GetProcAddress(h, entry::FPrintBaza0B01));
    TPrintSelection s{0, 0, 13, 3, 1, 13, 3, 3};
    print(&module, {}, {}, &s);
    ASSERT_NE(*form, nullptr);
    (*form)->VQPrSHour.FromPage = 1;
    (*form)->VQPrSHour.ToPage = (*form)->VQPrSHour.PageCount();
    (*form)->VQPrSHour.PrintRange();
    return;
  }
  testsupport::TempDir dir;
  const std::string pdf = dir.File("hours.pdf");
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("SUITE_PRINTER", QString::fromStdString("pdf:" + pdf));
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SheetoutPdf.TwoDaysOfHoursMakeATwoPagePdf"});
  ASSERT_TRUE(child.waitForFinished(60000));
  ASSERT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
  QProcess info;
  info.start("pdfinfo", {QString::fromStdString(pdf)});
  ASSERT_TRUE(info.waitForFinished(30000));
  const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
  EXPECT_TRUE(infoText.contains(QRegularExpression("Pages:\\s+2\\n"))) << infoText.toStdString();
  QProcess text;
  text.start("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
  ASSERT_TRUE(text.waitForFinished(30000));
  const std::string body = text.readAllStandardOutput().toStdString();
  EXPECT_NE(body.find("Page 1 from 2"), std::string::npos) << body;
  EXPECT_NE(body.find("Page 2 from 2"), std::string::npos);
  // The repeated hour's two rows stand on the second page, before its footer.
  const size_t second = body.find("Page 2 from 2");
  const std::string repeated = basebrowse::HourPeriodText(At(2013, 3, 3, 2));
  const size_t once = body.find(repeated, body.find("Page 1 from 2"));
  ASSERT_NE(once, std::string::npos);
  EXPECT_LT(body.find(repeated, once + 1), second);
}

}  // namespace
}  // namespace sheetouttest
