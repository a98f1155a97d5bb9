// pollkeeper: the scheduler's window with a task tree over the demo
// database, its tree dialogs and its log, running and stopped.
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPushButton>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>

#include "fixtures/RegistryWriters.h"
#include "netdesk/NetDeskSettings.h"
#include "platform/MessageService.h"
#include "pollkeeper/TF_ES.h"
#include "pollkeeper/TF_NE.h"
#include "pollkeeper/TF_NG.h"
#include "pollkeeper/TForm1.h"
#include "pollkeeper/VQ_Tree.h"
#include "registry/RegistryFiles.h"
#include "tools/screens/ScreenTour.h"

namespace screens {

namespace {

std::vector<std::string> DeviceFiles(const std::string& database) {
  QStringList found;
  QDirIterator it(QString::fromStdString(database), {registry::kDeviceFile}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) found << it.next();
  found.sort();
  std::vector<std::string> files;
  for (const QString& f : found) files.push_back(f.toStdString());
  return files;
}

}  // namespace

void TourPollkeeper(ScreenTour& tour) {
  const std::string program = tour.Scratch("pollkeeper");
  setenv("SUITE_PROGRAM_DIR", program.c_str(), 1);
  fixtures::WriteSettings(program, netdesk::DefaultLibraryFolder(), tour.Database(), tour.Scratch("loger"),
                          tour.Language());
  platform::SetUnattended(true);
  {
    // A tree file that cannot be read as a tree: kept aside, and the window
    // says so in its empty tree, its status line and its log.
    const std::string damaged = tour.Scratch("pollkeeper-damaged");
    setenv("SUITE_PROGRAM_DIR", damaged.c_str(), 1);
    fixtures::WriteSettings(damaged, netdesk::DefaultLibraryFolder(), tour.Database(), tour.Scratch("loger"),
                            tour.Language());
    if (FILE* f = std::fopen((damaged + "/ConfTreeDefault.vqtree").c_str(), "wb")) {
      std::fwrite("\x01\x7f\0garbage\0", 1, 11, f);
      std::fclose(f);
    }
    pollkeeper::TForm1 form;
    tour.Shoot(&form, "pollkeeper-main-damaged");
    form.close();
    setenv("SUITE_PROGRAM_DIR", program.c_str(), 1);
  }
  {
    // A log that cannot be opened (a folder in its place): the copy runs on
    // and says the file and why in its status line and memo.
    const std::string noLog = tour.Scratch("pollkeeper-no-log");
    setenv("SUITE_PROGRAM_DIR", noLog.c_str(), 1);
    fixtures::WriteSettings(noLog, netdesk::DefaultLibraryFolder(), tour.Database(), tour.Scratch("loger"),
                            tour.Language());
    QDir().mkpath(QString::fromStdString(noLog + "/VQLogK47.vq_log"));
    pollkeeper::TForm1 form;
    tour.Shoot(&form, "pollkeeper-main-log-not-opened");
    form.close();
    setenv("SUITE_PROGRAM_DIR", program.c_str(), 1);
  }
  {
    // A group count that is no number: said in the status line at start;
    // the first save keeps the file aside first and says where.
    const std::string unread = tour.Scratch("pollkeeper-unread");
    setenv("SUITE_PROGRAM_DIR", unread.c_str(), 1);
    fixtures::WriteSettings(unread, netdesk::DefaultLibraryFolder(), tour.Database(), tour.Scratch("loger"),
                            tour.Language());
    if (FILE* f = std::fopen((unread + "/ConfTreeDefault.vqtree").c_str(), "wb")) {
      std::fputs("[main]\r\nMaxGroupNomber=1\r\n\r\n[groups]\r\nCount=\xE4\xE2\xE0\r\ngroup0=Night\r\n\r\n"
                 "[group0]\r\nCount=0\r\nGroupNumber=1\r\n", f);
      std::fclose(f);
    }
    pollkeeper::TForm1 form;
    tour.Shoot(&form, "pollkeeper-main-unread");
    form.N3Click();
    tour.Shoot(&form, "pollkeeper-main-kept");
    form.close();
    setenv("SUITE_PROGRAM_DIR", program.c_str(), 1);
  }
  {
    pollkeeper::TForm1 form;
    tour.Shoot(&form, "pollkeeper-main-start");
    if (form.Tree->Groups.empty()) {
      form.Tree->AddGroup("Котельные", pollkeeper::kNewGroupNumber);
      form.Tree->AddGroup("Night", pollkeeper::kNewGroupNumber);
      form.Tree->RefreshView();
      const std::vector<std::string> files = DeviceFiles(tour.Database());
      int n = 0;
      for (const std::string& file : files) {
        const std::string name = QFileInfo(QString::fromStdString(file)).absoluteDir().dirName().toStdString();
        form.Tree->AddElement(form.TreeView1->topLevelItem(n++ % 2), name, file);
      }
      form.Tree->RefreshView();
    }
    form.TreeView1->expandAll();
    tour.Shoot(&form, "pollkeeper-main-tree");

    // The tree's items are made anew by every refresh: each step picks its node afresh.
    auto pick = [&](bool element) {
      form.TreeView1->expandAll();
      QTreeWidgetItem* node = form.TreeView1->topLevelItem(0);
      if (node && element) node = node->childCount() ? node->child(0) : nullptr;
      form.TreeView1->setCurrentItem(node);
      form.TreeView1Click();
      return node != nullptr;
    };
    if (pick(false)) tour.Opened({"pollkeeper-group-dialog"}, [&] { form.N1Click(); });
    tour.Opened({"pollkeeper-newgroup-dialog"}, [&] { form.Button2Click(); });
    if (pick(false)) tour.Opened({"pollkeeper-newelement-dialog"}, [&] { form.Button5Click(); });
    if (pick(true)) tour.Opened({"pollkeeper-element-dialog"}, [&] { form.N1Click(); });
    // A name the tree file cannot keep, refused in the open dialog.
    const QString refused = QString::fromUtf8("Котельная ✓ 中 Ω");
    netdesk::TDeskDialog::SetModalHook([&](netdesk::TDeskDialog& d) {
      d.show();
      if (auto* ng = dynamic_cast<pollkeeper::TF_NG*>(&d)) {
        ng->Edit1->setText(refused);
        ng->BitBtn1->click();
      } else if (auto* ne = dynamic_cast<pollkeeper::TF_NE*>(&d)) {
        ne->Edit1->setText(refused);
        ne->Edit2->setText(QString::fromStdString(tour.Database() + "/DeviceReestr.ini"));
        ne->BitBtn1->click();
      }
      tour.ShootModal(d);
      return int(QDialog::Rejected);
    });
    tour.Expect({"pollkeeper-newgroup-refused"});
    form.Button2Click();
    if (pick(false)) {
      tour.Expect({"pollkeeper-newelement-refused"});
      form.Button5Click();
    }
    // A second element for a device the tree holds, refused.
    if (pick(true)) {
      const pollkeeper::TVQ_Componentry* first = form.Tree->ElementOf(form.TreeView1->currentItem());
      const QString twin = QString::fromStdString(first->PathDeviceBaza + registry::kDeviceFile);
      pick(false);
      netdesk::TDeskDialog::SetModalHook([&](netdesk::TDeskDialog& d) {
        d.show();
        if (auto* ne = dynamic_cast<pollkeeper::TF_NE*>(&d)) {
          ne->Edit1->setText("Котельная 2");
          ne->Edit2->setText(twin);
          ne->BitBtn1->click();
        }
        tour.ShootModal(d);
        return int(QDialog::Rejected);
      });
      tour.Expect({"pollkeeper-newelement-twin"});
      form.Button5Click();
    }
    // A telephone that is no dial string, refused in the element's dialog.
    if (pick(true)) {
      netdesk::TDeskDialog::SetModalHook([&](netdesk::TDeskDialog& d) {
        d.show();
        if (auto* es = dynamic_cast<pollkeeper::TF_ES*>(&d)) {
          es->ComboBox1->setEditText("COM3");
          es->LabeledEdit1->setText("12;&W0 ATZ");
          es->BitBtn1->click();
        }
        tour.ShootModal(d);
        return int(QDialog::Rejected);
      });
      tour.Expect({"pollkeeper-element-refused"});
      form.N1Click();
    }
    netdesk::TDeskDialog::SetModalHook(nullptr);
    form.F_NG->Edit1->clear();
    form.F_NE->Edit1->clear();
    // The log while it runs: the search over the tree, then stopped.
    form.SBStartStop->click();
    ScreenTour::Pump(1500);
    tour.Shoot(&form, "pollkeeper-main-running");
    form.SBStartStop->click();
    form.Panel4Click();
    tour.Shoot(&form, "pollkeeper-main-log-hidden");
    form.Panel4Click();
    form.close();
  }
  platform::SetUnattended(false);
}

}  // namespace screens
