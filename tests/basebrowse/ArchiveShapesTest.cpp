// The viewer over the archives readers must survive and over the demo
// database: whatever the shape, every stored hour gets a row, the totals
// are the sum of the row increments, and a period's closing reading is its
// opening reading plus that sum.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTabWidget>
#include <cstdlib>
#include <functional>

#include "basebrowse/TFViewBaza0B01.h"
#include "components/StringGrid.h"
#include "fixtures/ArchiveWriter0B01.h"
#include "fixtures/RegistryWriters.h"
#include "platform/LibraryLoader.h"
#include "registry/LangText.h"
#include "registry/LibraryContracts.h"
#include "registry/R80M_DataDevice.h"
#include "registry/R80M_DataModule.h"
#include "support/DialogRecorder.h"
#include "support/Scopes.h"
#include "support/TempDir.h"

namespace {

constexpr uint32_t kSerial = 31337;
constexpr uint32_t kNow = 850000000u;

std::string Env(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

// The number before " (" of a reading cell, and the one inside, as tenths.
int64_t Tenths(const std::string& text) {
  std::string digits;
  for (char c : text)
    if (c == '-' || (c >= '0' && c <= '9')) digits += c;
  return std::stoll(digits);
}
std::pair<int64_t, int64_t> ReadingAndStep(const std::string& cell) {
  const size_t open = cell.find(" (");
  return {Tenths(cell.substr(0, open)), Tenths(cell.substr(open + 2))};
}

TEST(ArchiveShapes, HourPageAddsUpWhateverTheArchiveHolds) {
  testsupport::DialogRecorder::Instance().Clear();
  testsupport::DecimalSeparatorScope point('.');
  SetLangTextLanguage(0);
  struct TShape {
    const char* name;
    std::function<void(sim::K47v4Archive&)> shape;
  } shapes[] = {
      {"plain", [](sim::K47v4Archive&) {}},
      {"gap", [](sim::K47v4Archive& a) { fixtures::CutHourGap(a, 20, 7); }},
      {"counter restart", [](sim::K47v4Archive& a) { fixtures::RestartCounters(a, 30); }},
      {"negative increment", [](sim::K47v4Archive& a) { fixtures::NegativeIncrement(a, 12, 55); }},
      {"no temperatures", [](sim::K47v4Archive& a) { fixtures::DropTemperatures(a, 0, 1000); }},
  };
  for (const TShape& s : shapes) {
    SCOPED_TRACE(s.name);
    testsupport::TempDir dir;
    sim::K47v4Archive archive = sim::MakePlausibleArchive(kNow, 3, 5);
    s.shape(archive);
    const std::string folder = dir.Path() + "/#1";
    fixtures::WriteIni(folder + "/ModuleReestr.ini", "DeviceInfo", {{"SerialDevice", std::to_string(kSerial)}});
    ASSERT_TRUE(fixtures::WriteModule(folder, kSerial, archive, 0, kNow, 6));
    TR80M_DataModule module(dir.Path(), folder, "", nullptr, 0);
    TFViewBaza0B01 f;
    f.Module = &module;
    f.FormShow();
    TStringGrid* g = f.GridHour;
    const auto& hours = archive.hours.records;
    ASSERT_EQ(size_t(g->RowCount()), hours.size() + 2);
    for (int c = 1; c <= 5; ++c) {
      int64_t sum = 0;
      for (int row = 2; row < g->RowCount(); ++row) {
        const auto [reading, step] = ReadingAndStep(g->Cells(c, row).toStdString());
        const auto [before, unused] =
            row > 2 ? ReadingAndStep(g->Cells(c, row - 1).toStdString()) : std::pair<int64_t, int64_t>{0, 0};
        // Readings are unsigned 32-bit counters (one that went below 0 reads
        // near 2^32): the step is their 32-bit difference.
        EXPECT_EQ(int32_t(uint32_t(reading - before)), step) << "column " << c << " row " << row;
        sum += step;
      }
      EXPECT_EQ(Tenths(g->Cells(c, 1).toStdString()), sum) << "column " << c;
      const auto [last, step] = ReadingAndStep(g->Cells(c, g->RowCount() - 1).toStdString());
      EXPECT_EQ(uint32_t(last), uint32_t(sum)) << "column " << c;  // the table starts with the device's first record
    }
    const bool anyTemperature = s.name != std::string("no temperatures");
    EXPECT_EQ(g->Cells(7, 1).isEmpty(), !anyTemperature);
    // The journals of the module: every record a row.
    EXPECT_EQ(size_t(f.GridError->RowCount()), archive.alarms[0].records.size() + 1);
    EXPECT_EQ(size_t(f.GridEdit->RowCount()), archive.edits[0].records.size() + 1);
  }
  EXPECT_TRUE(testsupport::DialogRecorder::Instance().Requests().empty());
}

TEST(DemoDatabase, EveryModuleOpensInEveryLanguage) {
  testsupport::DialogRecorder::Instance().Clear();
  testsupport::TempDir dir;
  const std::string database = dir.Path() + "/BazaNet";
  const std::string program = Env("SUITE_BIN_DIR", BASEBROWSE_TEST_BIN_DIR) + "/demodb";
  ASSERT_EQ(QProcess::execute(QString::fromStdString(program),
                              {QString::fromStdString(database), "5", "2"}),
            0);
  const std::string lib = Env("SUITE_LIB_DIR", BASEBROWSE_TEST_LIB_DIR);
  platform::TLibHandle handle = platform::LoadLibrary(LibraryPath(lib, "basebrowse0B01"));
  ASSERT_NE(handle, nullptr);
  auto view = reinterpret_cast<TViewBazaProc>(platform::GetProcAddress(handle, entry::ViewBaza));
  auto** shown = static_cast<TFViewBaza0B01**>(platform::GetProcAddress(handle, entry::FViewBaza0B01));
  const QStringList devices = QDir(QString::fromStdString(database)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  ASSERT_EQ(devices.size(), 2);
  EXPECT_TRUE(QDir(QString::fromStdString(database)).exists("ZazudID.ini"));
  // 7 is no language: the viewer takes the nearest, Ukrainian.
  const struct {
    int language;
    const char* hourTab;
  } languages[] = {{0, "Hour "}, {1, "Часовой "}, {2, "Часові "}, {7, "Часові "}};
  for (const QString& name : devices) {
    TR80M_DataDevice device(database, database + "/" + name.toStdString(), lib, nullptr, 1);
    ASSERT_EQ(device.AllModulesCounter, 2);
    for (TR80M_DataModule* module : {device.Modules[0], device.Modules[1]}) {
      ASSERT_NE(module, nullptr);
      for (const auto& l : languages) {
        SCOPED_TRACE(module->ModuleFolder + " " + std::to_string(l.language));
        module->Language = l.language;
        view(module, {}, {});
        ASSERT_NE(*shown, nullptr);
        TFViewBaza0B01& w = **shown;
        EXPECT_EQ(w.PageControl1->tabText(1).toStdString(), l.hourTab);
        // The previous calendar month of five days' records: the newest day
        // may fall in this month, so look at the whole archive too.
        w.Periods[TFViewBaza0B01::pgHour] = PagePeriod{0, 0xFFFFFFF0u, {}, {}};
        w.OpenTables();
        w.FindPeriodRecords();
        w.FillHourPage();
        w.CloseTables();
        EXPECT_GT(w.GridHour->RowCount(), 100);
        EXPECT_GT(w.GridError->RowCount(), 1);
      }
    }
  }
  if (*shown) (*shown)->close();
  EXPECT_TRUE(testsupport::DialogRecorder::Instance().Requests().empty());
}

}  // namespace
