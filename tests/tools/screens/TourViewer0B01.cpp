// basebrowse0B01: the 0B01 viewer over a module of the demo database,
// opened through the library's entry point as the desk opens it, on every
// page; its current-data sheet, every preview report kind (window and
// printed PDF), its charts (curveplot, the hourly one printed) and its
// export dialog.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QPushButton>

#include "basebrowse/TFViewBaza0B01.h"
#include "components/StringGrid.h"
#include "netdesk/NetDeskSettings.h"
#include "platform/LibraryLoader.h"
#include "platform/Paths.h"
#include "registry/LibraryContracts.h"
#include "registry/R80M_DataModule.h"
#include "registry/RegistryFiles.h"
#include "tools/screens/ScreenTour.h"

namespace screens {

namespace {

// The first module folder of the database's first K47 V4 device.
std::string FirstModuleFolder(const std::string& database) {
  QStringList found;
  QDirIterator it(QString::fromStdString(database), {"ModuleReestr.ini"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) found << QFileInfo(it.next()).absolutePath();
  found.sort();
  return found.isEmpty() ? std::string() : found.front().toStdString();
}

}  // namespace

void TourViewer0B01(ScreenTour& tour) {
  const std::string lib = netdesk::DefaultLibraryFolder();
  const std::string moduleFolder = FirstModuleFolder(tour.Database());
  if (moduleFolder.empty()) {
    tour.Shoot(nullptr, "0B01-viewer-current");
    return;
  }
  setenv("SUITE_PROGRAM_DIR", tour.Scratch("basebrowse").c_str(), 1);
  platform::TLibHandle library = platform::LoadLibrary(LibraryPath(lib, "basebrowse0B01"));
  auto view = reinterpret_cast<TViewBazaProc>(platform::GetProcAddress(library, entry::ViewBaza));
  auto** shown = static_cast<TFViewBaza0B01**>(platform::GetProcAddress(library, entry::FViewBaza0B01));
  if (!view || !shown) {
    tour.Shoot(nullptr, "0B01-viewer-current");
    return;
  }
  QLabel status;
  const std::string device = QFileInfo(QString::fromStdString(moduleFolder)).absolutePath().toStdString();
  TR80M_DataModule module(device, moduleFolder, lib, &status, 0);
  module.Language = tour.Language();
  view(&module, {}, {});
  TFViewBaza0B01* form = *shown;
  if (!form) {
    tour.Shoot(nullptr, "0B01-viewer-current");
    return;
  }
  static const char* const pages[] = {"current", "hourly", "daily", "monthly", "user", "alarms", "edits"};
  for (int p = 0; p < TFViewBaza0B01::kPageCount; ++p) {
    form->PageControl1->setCurrentIndex(p);
    if (p == TFViewBaza0B01::pgCurrent) {
      // The sheet of the newest current-data record.
      QAbstractItemView* grid = form->GridCurrent;
      const QModelIndex first = grid->model()->index(1, 0);
      if (first.isValid()) emit grid->clicked(first);
    }
    tour.Shoot(form, std::string("0B01-viewer-") + pages[p]);
  }
  // Every preview report kind: its preview window, then printed from it.
  const struct {
    int page;
    QToolButton* button;
    const char* name;
  } previews[] = {{TFViewBaza0B01::pgHour, form->SpeedButton2, "hourly"},
                  {TFViewBaza0B01::pgDay, form->SpeedButton3, "daily"},
                  {TFViewBaza0B01::pgDay, form->SpeedButton8, "daily-continued"},
                  {TFViewBaza0B01::pgMonth, form->SpeedButton4, "monthly"},
                  {TFViewBaza0B01::pgMonth, form->SpeedButton9, "monthly-continued"},
                  {TFViewBaza0B01::pgUser, form->SpeedButton5, "user"},
                  {TFViewBaza0B01::pgError, form->SpeedButton6, "alarms"},
                  {TFViewBaza0B01::pgEdit, form->SpeedButton7, "edits"}};
  for (const auto& p : previews) {
    form->PageControl1->setCurrentIndex(p.page);
    const std::vector<QWidget*> open =
        tour.Opened({std::string("0B01-preview-") + p.name}, [&] { p.button->click(); }, true);
    tour.PrintFromPreview(open.empty() ? nullptr : open.front(), std::string("0B01-report-") + p.name);
  }
  form->PageControl1->setCurrentIndex(TFViewBaza0B01::pgHour);
  const std::vector<QWidget*> chart =
      tour.Opened({"curveplot-chart-hourly"}, [&] { form->SpeedButton10->click(); }, true);
  for (QWidget* w : chart) {
    if (auto* print = w->findChild<QAbstractButton*>("SpeedButton1"))
      tour.PrintThrough("curveplot-chart-hourly-printed", [print] { print->click(); }, false);
    w->close();
  }
  form->PageControl1->setCurrentIndex(TFViewBaza0B01::pgDay);
  tour.Opened({"curveplot-chart-daily"}, [&] { form->SpeedButton11->click(); });
  tour.Opened({"0B01-viewer-export-dialog"}, [&] { form->Button3->click(); });
  form->PageControl1->setCurrentIndex(TFViewBaza0B01::pgCurrent);
  tour.PrintThrough("0B01-sheet", [&] { form->SpeedButton1->click(); });
  form->close();

  // The same tables beside a registry file that was emptied: their key is
  // unknown, the window shows nothing of them and a box names the file.
  const QString copy = QString::fromStdString(tour.Scratch("0B01-no-key") + "/#0");
  QDir().mkpath(copy);
  for (const QFileInfo& file : QDir(QString::fromStdString(moduleFolder)).entryInfoList(QDir::Files)) {
    QFile::remove(copy + "/" + file.fileName());
    QFile::copy(file.absoluteFilePath(), copy + "/" + file.fileName());
  }
  QFile emptied(copy + "/ModuleReestr.ini");
  if (emptied.open(QIODevice::WriteOnly | QIODevice::Truncate)) emptied.close();
  TR80M_DataModule unkeyed(device, copy.toStdString(), lib, &status, 0);
  unkeyed.Language = tour.Language();
  tour.Expect({"0B01-viewer-no-key-box"});
  view(&unkeyed, {}, {});
  if (TFViewBaza0B01* empty = *shown) {
    empty->PageControl1->setCurrentIndex(TFViewBaza0B01::pgHour);
    tour.Shoot(empty, "0B01-viewer-no-key");
    empty->close();
  }
}

}  // namespace screens
