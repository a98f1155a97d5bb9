// netdesk: the main window over the demo database (the tree, a module
// chosen), each of its dialogs, caught in place of their modal loop, and
// the zip window it opens; the desk's reports and the group report printed
// from their previews.
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QLineEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cstdlib>

#include "fixtures/RegistryWriters.h"
#include "netdesk/DeskForms.h"
#include "netdesk/NetDeskSettings.h"
#include "netdesk/TDeskDialog.h"
#include "netdesk/TFGrups.h"
#include "netdesk/TFPrint.h"
#include "netdesk/TFPrintGrup.h"
#include "netdesk/TFR80K47MMain.h"
#include "netdesk/TFR80MSetup.h"
#include "netdesk/TFSetupDevice.h"
#include "platform/LibraryLoader.h"
#include "registry/LibraryContracts.h"
#include "registry/R80M_DataModule.h"
#include "tools/screens/ScreenTour.h"

namespace screens {

namespace {

QTreeWidgetItem* FirstNode(QTreeWidget* tree, netdesk::TNodeKind kind) {
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if (netdesk::TFR80K47MMain::NodeKind(*it) == kind) return *it;
  return nullptr;
}

// A period of `days` days ending today (the day after it), for a report.
TPrintSelection LastDays(int16_t kind, int days) {
  const QDate end = QDate::currentDate(), start = end.addDays(-days);
  return {kind, 1, int16_t(start.year() - 2000), int16_t(start.month()), int16_t(start.day()),
          int16_t(end.year() - 2000), int16_t(end.month()), int16_t(end.day())};
}

// The desk's reports of the chosen module (hourly, daily, alarm and edit
// logs) and the group report of the first group, each shown in its print
// preview and printed from it into a PDF.
void PrintDeskReports(ScreenTour& tour, netdesk::TFR80K47MMain& window) {
  const std::string lib = netdesk::Settings().PathLib;
  if (TR80M_DataModule* m = window.SelectedModule) {
    auto print = reinterpret_cast<TPrintBazaProc>(platform::GetProcAddress(
        platform::LoadLibrary(LibraryPath(lib, SheetoutLibraryName(m->TypeDevice))), entry::PrintBaza));
    static const char* const kinds[] = {"hourly", "daily", "alarms", "edits"};
    for (int16_t k = 0; k < 4 && print; ++k) {
      const TPrintSelection s = LastDays(k, k == 0 ? 3 : 40);
      const std::vector<QWidget*> open =
          tour.Opened({std::string("sheetout-preview-") + kinds[k]}, [&] { print(m, {}, {}, &s); }, true);
      tour.PrintFromPreview(open.empty() ? nullptr : open.front(), std::string("sheetout-report-") + kinds[k]);
    }
  }
  auto group = reinterpret_cast<TPrintGroupBazaProc>(
      platform::GetProcAddress(platform::LoadLibrary(LibraryPath(lib, GroupsheetLibraryName())), entry::PrintBaza));
  if (group && window.CBGrups1->count() > 0) {
    const std::string name = window.CBGrups1->itemText(0).toStdString();
    const TPrintSelection s = LastDays(1, 40);
    const std::vector<QWidget*> open = tour.Opened(
        {"groupsheet-preview"},
        [&] { group(name.c_str(), window.Devices.data(), window.DeviceCount, nullptr, nullptr, &s); }, true);
    tour.PrintFromPreview(open.empty() ? nullptr : open.front(), "groupsheet-report");
  }
}

}  // namespace

void TourNetdesk(ScreenTour& tour) {
  const std::string program = tour.Scratch("netdesk");
  setenv("SUITE_PROGRAM_DIR", program.c_str(), 1);
  fixtures::WriteSettings(program, netdesk::DefaultLibraryFolder(), tour.Database(), tour.Scratch("loger"),
                          tour.Language());
  netdesk::Settings() = netdesk::TNetDeskSettings{};
  netdesk::TDeskDialog::SetModalHook([&tour](netdesk::TDeskDialog& d) {
    tour.ShootModal(d);
    return int(QDialog::Rejected);
  });
  {
    netdesk::TFR80K47MMain window;
    netdesk::TDeskForms forms(window);
    tour.Shoot(&window, "netdesk-main-tree");
    window.TreeView1->expandAll();
    if (QTreeWidgetItem* module = FirstNode(window.TreeView1, netdesk::nkModule)) {
      window.TreeView1->setCurrentItem(module);
      window.TreeView1MouseDown(module);
    }
    tour.Shoot(&window, "netdesk-main-module");
    PrintDeskReports(tour, window);

    tour.Expect({"netdesk-settings-dialog"});
    window.FR80MSetup->ShowModal();
    tour.Expect({"netdesk-newconnect-dialog"});
    window.ShowNewConnect();
    tour.Expect({"netdesk-logger-dialog"});
    window.ShowConnectLoger();
    tour.Expect({"netdesk-device-dialog"});
    window.ShowSetupDevice();
    // A comment the device's files cannot hold: the box that refuses it.
    tour.Expect({"netdesk-device-refused-box"});
    forms.FSetupDevice->UserNameComment->setText(QString::fromUtf8("Котельная Ω"));
    forms.FSetupDevice->Button1Click();
    // The removal dialog names a device: the window opens it only for a
    // device or corrector network node, never for a module.
    if (QTreeWidgetItem* device = FirstNode(window.TreeView1, netdesk::nkDevice)) {
      window.TreeView1->setCurrentItem(device);
      window.TreeView1MouseDown(device);
      tour.Expect({"netdesk-remove-dialog"});
      window.Remove1Click();
      window.TreeView1->expandAll();
    }
    tour.Expect({"netdesk-groups-dialog"});
    window.Grups1Click();
    tour.Expect({"netdesk-print-dialog"});
    window.FPrint->ShowModal();
    tour.Expect({"netdesk-groupprint-dialog"});
    window.FPrintGrup->ShowModal();
    // An update whose port the tour's settings do not open: the box that
    // names the device and repeats the status line.
    if (QTreeWidgetItem* device = FirstNode(window.TreeView1, netdesk::nkDevice)) {
      window.TreeView1->setCurrentItem(device);
      window.TreeView1MouseDown(device);
      tour.Expect({"netdesk-update-failed-box"});
      const int saved = tour.Saved();
      window.UpDateBaza1Click();
      // The box does not wait: it is shown from the event loop.
      ScreenTour::WaitUntil([&] { return tour.Saved() > saved; }, 5000);
    }
    // The 07.01 corrector chosen (its network node).
    if (QTreeWidgetItem* network = FirstNode(window.TreeView1, netdesk::nkNetwork)) {
      window.TreeView1->setCurrentItem(network);
      window.TreeView1MouseDown(network);
      tour.Shoot(&window, "netdesk-main-network");
    }
    // The zip window (packer), over the database folder.
    tour.Opened({"packer-zip-window"}, [&] { window.SBBreakClick(); });
    window.close();
  }
  netdesk::TDeskDialog::SetModalHook(nullptr);
}

}  // namespace screens
