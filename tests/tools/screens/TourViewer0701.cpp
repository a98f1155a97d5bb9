// arcpull_0701: the 07.01 viewer over the demo database's 07.01 corrector,
// opened through the library's entry point as the desk opens it: every tab
// and panel mode, the device sheet and its parameter grid, the reports'
// previews, the chart window of each archive and the export dialog; and the
// hourly tab over more hours than it holds, and its chart.
#include <QAbstractButton>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>

#include "arcpull/ViewerRecords.h"
#include "fixtures/ArchiveWriter0701.h"
#include "netdesk/NetDeskSettings.h"
#include "platform/LibraryLoader.h"
#include "registry/Langvige.h"
#include "registry/LibraryContracts.h"
#include "tools/screens/ScreenTour.h"

namespace screens {

namespace {

// The folder of the database's first 07.01 corrector: a corrector network's
// folder ("n&...") holding its tables.
std::string First0701Folder(const std::string& database) {
  QStringList found;
  for (const QFileInfo& f : QDir(QString::fromStdString(database)).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (f.fileName().startsWith("n&")) found << f.absoluteFilePath();
  found.sort();
  return found.isEmpty() ? std::string() : found.front().toStdString();
}

void Click(QWidget* window, const char* name) {
  if (auto* b = window->findChild<QAbstractButton*>(name)) b->click();
}

}  // namespace

void TourViewer0701(ScreenTour& tour) {
  const std::string folder = First0701Folder(tour.Database());
  const std::string lib = netdesk::DefaultLibraryFolder();
  setenv("SUITE_PROGRAM_DIR", tour.Scratch("arcpull").c_str(), 1);
  platform::TLibHandle library = platform::LoadLibrary(LibraryPath(lib, "arcpull_0701"));
  auto view = reinterpret_cast<TViewArhiveProc>(platform::GetProcAddress(library, entry::ViewArhive));
  auto** shown = static_cast<QWidget**>(platform::GetProcAddress(library, entry::FViewBaza));
  if (folder.empty() || !view || !shown) {
    tour.Shoot(nullptr, "0701-viewer-hourly");
    return;
  }
  TLangvige catalogue;
  catalogue.SetLanguage(uint8_t(tour.Language()));
  QLabel status;
  view(folder.c_str(), &catalogue, &status);
  QWidget* window = *shown;
  if (!window) {
    tour.Shoot(nullptr, "0701-viewer-hourly");
    return;
  }
  // As it opens: where and how large, before anything is touched.
  tour.Shoot(window, "0701-viewer-opened");
  auto* pages = window->findChild<QTabWidget*>("PageControl1");
  static const char* const tabs[] = {"current", "daily", "hourly", "events", "edits", "user"};
  for (int t = 0; t < 6 && pages; ++t) {
    pages->setCurrentIndex(t);
    if (t == 0) {
      if (auto* list = window->findChild<QTableWidget*>("StringGrid1"); list && list->rowCount() > 1)
        list->selectRow(1);
    }
    tour.Shoot(window, std::string("0701-viewer-") + tabs[t]);
  }
  if (pages) {
    pages->setCurrentIndex(0);
    if (auto* sheets = window->findChild<QWidget*>("StringGrid2"); sheets && sheets->parentWidget())
      if (auto* inner = qobject_cast<QTabWidget*>(sheets->parentWidget()->parentWidget())) {
        inner->setCurrentIndex(1);
        tour.Shoot(window, "0701-viewer-current-grid");
        inner->setCurrentIndex(0);
      }
    pages->setCurrentIndex(2);
  }
  Click(window, "SpeedButton16");
  tour.Shoot(window, "0701-viewer-hourly-mode2");
  Click(window, "SpeedButton17");
  tour.Shoot(window, "0701-viewer-hourly-mode3");
  Click(window, "SpeedButton15");

  // Each report: the print dialog, then its first page as printed.
  const std::pair<const char*, const char*> reports[] = {{"SpeedButton7", "hourly"},
                                                         {"SpeedButton5", "daily"},
                                                         {"SpeedButton6", "dayevents"},
                                                         {"SpeedButton8", "events"},
                                                         {"SpeedButton9", "edits"},
                                                         {"SpeedButton10", "user"}};
  // The demo corrector's events and edits lie at the start of its archive
  // (two months back), before the tabs' default period (the last month):
  // those two reports are printed over the whole archive, entered in the
  // events tab's period fields as an operator would, then the default
  // period is put back.
  auto* startField = window->findChild<QLineEdit*>("MaskEdit3");
  auto* endField = window->findChild<QLineEdit*>("MaskEdit8");
  const QString defaultStart = startField ? startField->text() : QString();
  const QString defaultEnd = endField ? endField->text() : QString();
  auto enterPeriod = [&](const QString& from, const QString& to) {
    if (!startField || !endField) return;
    startField->setText(from);
    endField->setText(to);
    emit startField->returnPressed();
  };
  // A bound's text with another date (dd.mm.yy in the text's own separator).
  auto withDate = [](const QString& bound, const QDate& date) {
    if (bound.size() < 8) return bound;
    return date.toString(QString("dd%1MM%1yy").arg(bound[2])) + bound.mid(8);
  };
  const QDate today = QDate::currentDate();
  for (const auto& [button, name] : reports) {
    if (std::string(name) == "events")
      enterPeriod(withDate(defaultStart, today.addDays(-70)), withDate(defaultEnd, today.addDays(1)));
    tour.PrintThrough(std::string("0701-report-") + name, [&, button = button] { Click(window, button); });
    if (std::string(name) == "edits") enterPeriod(defaultStart, defaultEnd);
  }
  if (pages) pages->setCurrentIndex(0);
  tour.PrintThrough("0701-sheet", [&] { Click(window, "SpeedButton4"); });
  tour.PrintThrough("0701-report-current", [&] { Click(window, "SheetReportButton"); });
  if (pages) pages->setCurrentIndex(2);
  tour.Opened({"0701-chart-hour"}, [&] { Click(window, "SpeedButton2"); });
  tour.Opened({"0701-chart-day"}, [&] { Click(window, "SpeedButton1"); });
  tour.Opened({"0701-chart-user"}, [&] { Click(window, "SpeedButton3"); });
  if (pages) pages->setCurrentIndex(1);
  tour.Opened({"0701-viewer-export-dialog"}, [&] { Click(window, "BitBtn4"); });
  window->close();

  // A folder whose hourly table holds 90 days, 2160 hours (what reads over
  // three months leave): over the whole of it the hourly grid shows its
  // latest 1080 hours and says what it leaves out.
  const std::string longTable = tour.Scratch("arcpull-long-table");
  const QDateTime clock = QDateTime::currentDateTime();
  const uint32_t now = uint32_t(QDateTime(QDate(2000, 1, 1), QTime(0, 0), clock.timeSpec()).secsTo(clock));
  const uint32_t firstHour = (now / 3600u - 2160u) * 3600u;
  std::vector<fixtures::TimedRecord0701> hours;
  for (uint32_t h = 0; h < 2160; ++h) {
    const uint32_t vk = 100000 + 25 * h;  // tenths of a m3: 2,5 m3 an hour
    hours.push_back(arcpulltest::Hour(firstHour + 3600u * (h + 1), vk, vk + 50, 4 * vk, h % 7 == 0 ? 150 : 0,
                                      arcpulltest::PT(3500, 800), 0.9975f));
  }
  fixtures::WriteReestr0701(longTable, "70101");
  if (!fixtures::AppendRows0701(longTable, fixtures::TTable0701::Current, {arcpulltest::Reading(now, 10)}) ||
      !fixtures::AppendRows0701(longTable, fixtures::TTable0701::Houre, hours))
    return;
  view(longTable.c_str(), &catalogue, &status);
  if (!(window = *shown)) return;
  if ((pages = window->findChild<QTabWidget*>("PageControl1"))) pages->setCurrentIndex(2);
  startField = window->findChild<QLineEdit*>("MaskEdit2");
  endField = window->findChild<QLineEdit*>("MaskEdit7");
  if (startField && endField)
    enterPeriod(withDate(startField->text(), today.addDays(-100)), withDate(endField->text(), today.addDays(1)));
  tour.Shoot(window, "0701-viewer-hourly-cut");
  // Its chart draws those hours and says so.
  tour.Opened({"0701-chart-hour-cut"}, [&] { Click(window, "SpeedButton2"); });
  window->close();
}

}  // namespace screens
