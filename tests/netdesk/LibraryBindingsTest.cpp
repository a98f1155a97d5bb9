// The main window's library bindings against the real viewer, group report
// and zip library and the stub libraries: viewer and report printer of a
// module, group report, zip form, and the messages for a missing library or
// entry point.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTreeWidget>
#include <filesystem>
#include <optional>

#include "arcpull/ViewerForms0701.h"
#include "components/VQStringGrid.h"
#include "fixtures/ArchiveWriter0701.h"
#include "link/protocol/NewDevCom.h"
#include "netdesk/DeskFixture.h"
#include "netdesk/NetDeskSettings.h"
#include "netdesk/TFPrint.h"
#include "netdesk/TFPrintGrup.h"
#include "netdesk/TFR80K47MMain.h"
#include "printsvc/PageSnapshot.h"
#include "registry/K47NetWork.h"
#include "registry/R80M_DataDevice.h"
#include "registry/R80M_DataModule.h"
#include "platform/FileErrorReason.h"
#include "platform/LibraryLoader.h"
#include "sheetout/TFPrintBaza0B01.h"
#include "stubs/StubControl.h"
#include "support/DialogRecorder.h"
#include "support/FaultShim.h"
#include "support/Scopes.h"

using netdesk::TFR80K47MMain;
namespace fs = std::filesystem;

namespace netdesk_test {
namespace {

class LibraryBindingsTest : public DeskFixture {
 protected:
  void SetUp() override {
    DeskFixture::SetUp();
    setenv("SUITE_STUB_DIR", stubDir_.Path().c_str(), 1);
    lib_ = Path("lib");
    net_ = Path("net");
    fs::create_directories(lib_);
    // The real viewers, report printers (on the virtual printer) and zip library.
    setenv("SUITE_PRINTER", "virtual", 0);
    const char* built = std::getenv("SUITE_LIB_DIR");
    const std::string realLib = built && *built ? built : NETDESK_TEST_LIB_DIR;
    for (const char* name : {"basebrowse0B01", "sheetout0B01", "groupsheet0B01", "packer", "arcpull_0701"})
      fs::copy_file(realLib + "/" + name + ".so", lib_ + "/" + name + ".so");
    // A viewer library of another family that lacks its entry point.
    fs::copy_file(realLib + "/packer.so", lib_ + "/basebrowse0C01.so");
  }
  void TearDown() override {
    window_.reset();
    unsetenv("SUITE_STUB_DIR");
    DeskFixture::TearDown();
  }
  // A 07.01 corrector on a network line: the device folder "n&1" and its
  // network record (serial 4321).
  void WriteNetworkCorrector() {
    DeviceFolderFixture d;
    d.Folder = "n&1";
    d.Serial = "1";
    d.Type = 0x1000;
    WriteDevice(net_, d);
    WriteNetwork(net_, "n&1", 1793, "4321");
  }
  TFR80K47MMain& Start() {
    WriteSettings(ProgramDir(), lib_, net_, net_, 0, {{"PathBazaZip", Path("zip")}});
    window_ = std::make_unique<TFR80K47MMain>();
    window_->FormShow();
    return *window_;
  }
  void SelectModule(TFR80K47MMain& w, const std::string& serial) {
    QTreeWidgetItem* root = w.TreeView1->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i)
      if (root->child(i)->text(0).contains(QString::fromStdString(serial))) {
        w.TreeView1MouseDown(root->child(i)->child(0));
        return;
      }
    FAIL() << "no module of " << serial;
  }
  void AddDevice(const std::string& serial, int type) {
    DeviceFolderFixture d;
    d.Folder = serial + "&1";
    d.Serial = serial;
    d.Type = type;
    d.Modules = 1;
    WriteDevice(net_, d);
  }
  std::vector<std::string> Boxes() { return testsupport::DialogRecorder::Instance().Texts(); }

  testsupport::TempDir stubDir_;
  std::string lib_, net_;
  std::unique_ptr<TFR80K47MMain> window_;
};

TEST_F(LibraryBindingsTest, ViewerIsLoadedOncePerModule) {
  AddDevice("11", 0x0B01);
  AddDevice("12", 0x0B01);
  TFR80K47MMain& w = Start();
  SelectModule(w, "11");
  w.View1Click();
  ASSERT_NE(w.SelectedModule->ViewLibrary, nullptr);
  void* handle = w.SelectedModule->ViewLibrary;
  w.View1Click();
  EXPECT_EQ(w.SelectedModule->ViewLibrary, handle);
  auto** shown = static_cast<QWidget**>(platform::GetProcAddress(handle, "_FViewBaza0B01"));
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(*shown, nullptr);
  EXPECT_EQ((*shown)->windowTitle().toStdString(), "№11  type  T");
  // Another module: its own binding finds the loaded library, and the one
  // viewer window now shows that module.
  SelectModule(w, "12");
  w.View1Click();
  EXPECT_EQ(w.SelectedModule->ViewLibrary, handle);
  ASSERT_NE(*shown, nullptr);
  EXPECT_TRUE((*shown)->isVisible());
  EXPECT_EQ((*shown)->windowTitle().toStdString(), "№12  type  T");
  int viewers = 0;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->objectName() == "FViewBaza0B01") ++viewers;
  EXPECT_EQ(viewers, 1);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(LibraryBindingsTest, MissingViewerOrEntryPointIsReported) {
  AddDevice("21", 0x0C01);  // basebrowse0C01: present, no _ViewBaza
  AddDevice("22", 0x0701 + 0x0D00);  // basebrowse1401: no such file
  TFR80K47MMain& w = Start();
  SelectModule(w, "21");
  w.View1Click();
  SelectModule(w, "22");
  w.View1Click();
  std::vector<testsupport::RecordedDialog> boxes = testsupport::DialogRecorder::Instance().Requests();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Not function is found \n" + lib_ + "/basebrowse0C");
  EXPECT_EQ(boxes[0].caption, "Error ");
  EXPECT_EQ(boxes[1].text, lib_ + "/basebrowse1401.so");
}

// A module whose file cannot be read (or is empty, or garbage without a
// key) has no type: View and Print look for no library in the name of the
// default type, and say the module's file and why instead, in the window's
// language; the print dialog does not ask for a period that will not be
// printed.
TEST_F(LibraryBindingsTest, AModuleWhoseFileCannotBeReadIsNeitherViewedNorPrinted) {
  struct Case {
    const char* what;
    int language;
    int error;  // EACCES through the shim, kNoRecord binary garbage, else the file emptied
    const char* said;
  };
  for (const Case& c : {Case{"no permission", 0, EACCES,
                             "The module's archives are left out, its registry file cannot be read (permission denied): "},
                        Case{"emptied", 1, 0, "Архивы модуля пропущены, его файл реестра не читается (файл пуст): "},
                        Case{"no permission, Ukrainian", 2, EACCES,
                             "Архіви модуля пропущено, його файл реєстру не читається (доступ заборонено): "},
                        Case{"binary garbage", 0, platform::kNoRecord,
                             "The module's archives are left out, its registry file cannot be read (the file holds no "
                             "key: damaged, or a file of another kind): "},
                        Case{"binary garbage, Russian", 1, platform::kNoRecord,
                             "Архивы модуля пропущены, его файл реестра не читается (в файле нет ни одного ключа: "
                             "он повреждён или это файл другого рода): "}}) {
    SCOPED_TRACE(c.what);
    fs::remove_all(net_);
    AddDevice("41", 0x0B01);
    const std::string file = net_ + "/41&1/#1/ModuleReestr.ini";
    if (c.error == 0) testsupport::WriteFileBytes(file, "");
    if (c.error == platform::kNoRecord) testsupport::WriteFileBytes(file, testsupport::BinaryGarbage());
    {
      std::optional<faultshim::TArmed> armed;
      if (c.error > 0) armed.emplace("open", 1, c.error, "41&1/#1/ModuleReestr.ini", true);
      WriteSettings(ProgramDir(), lib_, net_, net_, c.language, {{"PathBazaZip", Path("zip")}});
      window_ = std::make_unique<TFR80K47MMain>();
      window_->FormShow();
    }
    TFR80K47MMain& w = *window_;
    SelectModule(w, "41");
    ASSERT_NE(w.SelectedModule, nullptr);
    testsupport::DialogRecorder::Instance().Clear();
    modalCount_ = 0;
    w.View1Click();
    w.Print1Click();
    EXPECT_EQ(Boxes(), (std::vector<std::string>{c.said + file, c.said + file}));
    EXPECT_EQ(w.SelectedModule->ViewLibrary, nullptr);
    EXPECT_EQ(w.SelectedModule->PrintLibrary, nullptr);
    EXPECT_EQ(modalCount_, 0);
  }
}

TEST_F(LibraryBindingsTest, NetworkViewerWaitsWhileItsLinkIsBusy) {
  WriteNetworkCorrector();
  TFR80K47MMain& w = Start();
  w.TreeView1MouseDown(w.TreeView1->topLevelItem(0)->child(0));
  ASSERT_NE(w.SelectedDevice.Network, nullptr);
  w.SelectedDevice.Network->DevCom = w.Ports[0];
  w.Ports[0]->Busy = 1;
  w.View1Click();
  // The library is loaded by the view command only: nothing of it yet.
  EXPECT_EQ(w.SelectedDevice.Network->ArhiveLibrary, nullptr);
  w.Ports[0]->Busy = 0;
  w.View1Click();
  ASSERT_NE(w.SelectedDevice.Network->ArhiveLibrary, nullptr);
  auto** viewer = static_cast<TFViewBaza**>(
      platform::GetProcAddress(w.SelectedDevice.Network->ArhiveLibrary, entry::FViewBaza));
  ASSERT_TRUE(viewer && *viewer);
  EXPECT_TRUE((*viewer)->isVisible());
  EXPECT_EQ((*viewer)->BasePath, net_ + "/n&1");
  EXPECT_EQ((*viewer)->StatusLabel, w.LStatus);
  (*viewer)->close();
}

// A 07.01 corrector on a network line whose folder holds what a read of
// the simulated corrector leaves: the view command shows its archives.
TEST_F(LibraryBindingsTest, ANetworkCorrectorsArchivesOpenInTheViewer) {
  WriteNetworkCorrector();
  testsupport::FixedNow now{QDateTime(QDate(2026, 3, 15), QTime(12, 0))};
  const uint32_t read = static_cast<uint32_t>(
      QDateTime(QDate(2000, 1, 1), QTime(0, 0)).secsTo(QDateTime(QDate(2026, 3, 14), QTime(12, 0))));
  auto model = sim::MakeK470701ArchiveModel(201, 60, read);
  ASSERT_TRUE(fixtures::WriteFolder0701(net_ + "/n&1", *model, read, "4321"));
  TFR80K47MMain& w = Start();
  w.TreeView1MouseDown(w.TreeView1->topLevelItem(0)->child(0));
  ASSERT_NE(w.SelectedDevice.Network, nullptr);
  w.View1Click();
  ASSERT_NE(w.SelectedDevice.Network->ArhiveLibrary, nullptr);
  auto** viewer = static_cast<TFViewBaza**>(
      platform::GetProcAddress(w.SelectedDevice.Network->ArhiveLibrary, entry::FViewBaza));
  ASSERT_TRUE(viewer && *viewer);
  EXPECT_TRUE((*viewer)->windowTitle().endsWith("4321"));
  EXPECT_EQ((*viewer)->Grids[0]->rowCount(), 2 + 28);  // February's days
  EXPECT_EQ((*viewer)->StringGrid1->rowCount(), 2);    // one reading
  (*viewer)->close();
}

TEST_F(LibraryBindingsTest, PrintMakesTheExtraLogsFirst) {
  AddDevice("31", 0x0B01);
  TFR80K47MMain& w = Start();
  SelectModule(w, "31");
  OnModal([](netdesk::TDeskDialog& d) {
    auto& p = static_cast<netdesk::TFPrint&>(d);
    p.CBArhivtype->setCurrentIndex(1);
    p.ChBEdit->setChecked(true);
    p.ChBError->setChecked(true);
    p.Button1Click();
    return int(QDialog::Accepted);
  });
  w.Print1Click();
  // The real library printed three reports into three layouts of its form,
  // the chosen kind last.
  TR80M_DataModule* m = w.SelectedModule;
  ASSERT_NE(m, nullptr);
  ASSERT_NE(m->PrintLibrary, nullptr);
  auto** form = static_cast<sheetout::TFPrintBaza0B01**>(
      platform::GetProcAddress(m->PrintLibrary, entry::FPrintBaza0B01));
  ASSERT_NE(form, nullptr);
  ASSERT_NE(*form, nullptr);
  const sheetout::TFPrintBaza0B01& f = **form;
  EXPECT_EQ(f.Selection.Kind, 1);
  EXPECT_EQ(f.Module, m);
  EXPECT_EQ(m->CurrentDataCopy, f.CurrentBlock.data());
  EXPECT_EQ(f.VQPrSEdit.PageCount(), 1);
  EXPECT_EQ(f.VQPrSError.PageCount(), 1);
  // The period's days on as many pages as hold them.
  ASSERT_GT(f.RowsPerPage, 0);
  EXPECT_EQ(f.VQPrSDay.PageCount(), std::max<int>(1, (int(f.PlannedRows.size()) + f.RowsPerPage - 1) / f.RowsPerPage));
  EXPECT_EQ(f.VQPrSHour.PageCount(), 0);
  EXPECT_EQ(w.FPrint->Selection.Kind, 1);
}

TEST_F(LibraryBindingsTest, GroupPrintHandsEveryDeviceAndTheGroupName) {
  setenv("SUITE_PRINTER", "virtual", 1);
  printsvc::TPageSnapshotRecorder pages;
  TFR80K47MMain& empty = Start();
  empty.Print1Click();  // no device folders: nothing at all
  EXPECT_EQ(modalCount_, 0);
  EXPECT_TRUE(pages.Pages().empty());
  window_.reset();

  AddDevice("41", 0x0B01);
  AddDevice("42", 0x0B01);
  AddDevice("43", 0x0B01);  // not in the group
  WriteIni(net_ + "/ZazudID.ini", "Boilers", {{"41", "1"}, {"42", "1"}});
  TFR80K47MMain& w = Start();
  w.CBGrups1->setEditText("Boilers");
  OnModal([](netdesk::TDeskDialog& d) {
    auto& g = static_cast<netdesk::TFPrintGrup&>(d);
    g.DateTimePicker2->setDate(QDate(2023, 5, 9));
    g.CS_DM->setValue(12);
    g.Button1Click();
    return int(QDialog::Accepted);
  });
  w.Print1Click();
  // The real report: the group's two members, the month chosen.
  ASSERT_EQ(pages.Pages().size(), 1u);
  const printsvc::TPageSnapshot& page = pages.Pages()[0];
  EXPECT_EQ(page.Section("Title1"), std::vector<std::string>{"Grup Boilers"});
  ASSERT_EQ(page.DetailRows.size(), 2u);
  EXPECT_EQ(page.DetailRows[0][0], "41");
  EXPECT_EQ(page.DetailRows[1][0], "42");
  const std::string period = page.Section("PageHeader1").at(3);
  EXPECT_NE(period.find("01.12.23 00:00:00  on  01.01.24 00:00:00"), std::string::npos) << period;
  unsetenv("SUITE_PRINTER");
}

TEST_F(LibraryBindingsTest, ZipFormGetsTheDatedFileAndTheNetworkFolder) {
  TFR80K47MMain& w = Start();
  EXPECT_EQ(TFR80K47MMain::ZipFileName(QDateTime(QDate(2026, 2, 3), QTime(7, 5, 9))),
            Path("zip") + "/03_02_26_07_05_09.zip");
  w.SBBreakClick();
  // The real zip window, made by the library, shows the dated name and the folders.
  QWidget* zipForm = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->objectName() == "F_packer") zipForm = top;
  ASSERT_NE(zipForm, nullptr);
  EXPECT_TRUE(zipForm->isVisible());
  EXPECT_EQ(zipForm->windowTitle().toStdString(), "Archiving data");
  auto edit = [&](const char* name) {
    return zipForm->findChild<QLineEdit*>(name)->text().toStdString();
  };
  EXPECT_EQ(edit("Edit2"), net_);
  EXPECT_EQ(edit("Edit4"), Path("zip"));
  EXPECT_TRUE(QRegularExpression("^\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d\\d\\.zip$")
                  .match(QString::fromStdString(edit("Edit1"))).hasMatch())
      << edit("Edit1");

  fs::remove(lib_ + "/packer.so");
  testsupport::DialogRecorder::Instance().Clear();
  // A fresh library folder: the desk loads the zip library on every click.
  WriteSettings(ProgramDir(), Path("nolib"), net_, net_);
  netdesk::Settings().PathLib = Path("nolib");
  w.SBBreakClick();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], "Not library is found\n" + Path("nolib"));
}

}  // namespace
}  // namespace netdesk_test
