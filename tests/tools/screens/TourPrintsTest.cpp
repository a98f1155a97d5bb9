// What the screenshot tour prints, read as a reader of the paper would: each
// stop of the tour is run in each language, every print path it takes writes
// its PDF beside the pictures, no word of any page lies off the paper or is
// lower than 5 pt, and on every report no word comes closer than about a
// millimetre to the rules around it (none runs across one).
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <csignal>
#include <string>
#include <vector>

#include <sys/prctl.h>

#include "support/Pdf.h"
#include "support/TempDir.h"

namespace {

struct TStopPrints {
  const char* stop;
  std::vector<std::string> pdfs;  // without "-<language>.pdf"
};

const TStopPrints kStops[] = {
    {"netdesk",
     {"sheetout-report-hourly", "sheetout-report-daily", "sheetout-report-alarms", "sheetout-report-edits",
      "groupsheet-report"}},
    {"0B01",
     {"0B01-report-hourly", "0B01-report-daily", "0B01-report-daily-continued", "0B01-report-monthly",
      "0B01-report-monthly-continued", "0B01-report-user", "0B01-report-alarms", "0B01-report-edits", "0B01-sheet",
      "curveplot-chart-hourly-printed"}},
    {"0701",
     {"0701-report-hourly", "0701-report-daily", "0701-report-dayevents", "0701-report-events",
      "0701-report-edits", "0701-report-user",
      "0701-report-current", "0701-sheet"}},
    {"setupdesk", {"setupdesk-report-4xx", "setupdesk-report-0701"}},
};

// A millimetre, less what rendering the page at 300 dpi may shave off it.
constexpr double kLeastGapMm = 0.85;

class TourPrints : public ::testing::TestWithParam<std::tuple<int, const char*>> {};

TEST_P(TourPrints, EveryPagePrintedIsWholeAndLegible) {
  const TStopPrints& stop = kStops[std::get<0>(GetParam())];
  const std::string language = std::get<1>(GetParam());
  testsupport::TempDir dir;
  QProcess tour;
  tour.setProcessChannelMode(QProcess::MergedChannels);
  // The tour ends with this test, also when ctest ends the test at its time
  // limit.
  tour.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
  tour.start(SCREENS_PATH, {QString::fromStdString(dir.Path()), QString::fromStdString(language), "--only",
                            QString::fromUtf8(stop.stop)});
  // Waits for the tour's own end, however long a loaded machine takes.
  ASSERT_TRUE(tour.waitForFinished(-1)) << tour.errorString().toStdString();
  const std::string output = tour.readAll().toStdString();
  EXPECT_EQ(tour.exitCode(), 0) << output;
  for (const std::string& name : stop.pdfs) {
    const std::string pdf = dir.File(name + "-" + language + ".pdf");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(pdf))) << name << " was not printed\n" << output;
  }
  const QStringList written = QDir(QString::fromStdString(dir.Path())).entryList({"*.pdf"}, QDir::Files);
  EXPECT_GE(size_t(written.size()), stop.pdfs.size());
  for (const QString& file : written) {
    SCOPED_TRACE(file.toStdString());
    const std::string pdf = dir.File(file.toStdString());
    EXPECT_GT(testsupport::PdfPageCount(pdf), 0);
    EXPECT_EQ(testsupport::PdfPageFaults(pdf), std::vector<std::string>{});
    // The chart's axes and grid are no table rules.
    if (!file.startsWith("curveplot-")) {
      EXPECT_EQ(testsupport::PdfTextsNearRules(pdf, kLeastGapMm), std::vector<std::string>{});
    }
  }
}

INSTANTIATE_TEST_SUITE_P(StopsAndLanguages, TourPrints,
                         ::testing::Combine(::testing::Range(0, int(std::size(kStops))),
                                            ::testing::Values("en", "ru", "uk")),
                         [](const auto& info) {
                           return std::string(kStops[std::get<0>(info.param)].stop) + "_" +
                                  std::get<1>(info.param);
                         });

}  // namespace
