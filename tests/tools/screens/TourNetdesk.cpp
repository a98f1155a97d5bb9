// netdesk: the main window over the demo database (the tree, a module
// chosen), each of its dialogs, caught in place of their modal loop, and
// the zip window it opens.
#include <QDialog>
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
#include "tools/screens/ScreenTour.h"

namespace screens {

namespace {

QTreeWidgetItem* FirstNode(QTreeWidget* tree, netdesk::TNodeKind kind) {
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if (netdesk::TFR80K47MMain::NodeKind(*it) == kind) return *it;
  return nullptr;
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

    tour.Expect({"netdesk-settings-dialog"});
    window.FR80MSetup->ShowModal();
    tour.Expect({"netdesk-newconnect-dialog"});
    window.ShowNewConnect();
    tour.Expect({"netdesk-logger-dialog"});
    window.ShowConnectLoger();
    tour.Expect({"netdesk-device-dialog"});
    window.ShowSetupDevice();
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
