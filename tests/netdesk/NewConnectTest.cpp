// New-connection dialog against simulated instruments on a pty (echo on) and
// the stub data libraries: identification, own registration with its files,
// registration through a library, the automatic search, IrDA, the modem
// path and the failures on the way.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>

#include "components/EditDigital.h"
#include "link/LineSettled.h"
#include "link/LinkTestSupport.h"
#include "link/serial/VQRS232_Modem.h"
#include "link/r80/ZerEdeQZ_6x6.h"
#include "netdesk/ConnectFixture.h"
#include "netdesk/ConnectTexts.h"
#include "netdesk/NetDeskSettings.h"
#include "netdesk/TFR80K47MMain.h"
#include "netdesk/TFR80M_NewConnect.h"
#include "platform/Clock.h"
#include "platform/FolderList.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "sim/HayesModemSim.h"
#include "sim/K47v4Models.h"
#include "support/DialogRecorder.h"
#include "support/FaultShim.h"
#include "support/EventLoop.h"
#include "support/Scopes.h"

using netdesk::TFR80M_NewConnect;
using testsupport::DialogRecorder;

namespace netdesk_test {
namespace {

std::shared_ptr<sim::InstrumentModel> Model(uint16_t type, uint8_t address, uint32_t serial, uint32_t id,
                                            uint16_t version = 402) {
  std::shared_ptr<sim::InstrumentModel> m = sim::MakeModel(type, address);
  m->SerialDevice = serial;
  m->IDDevice = id;
  m->VersionDevice = version;
  m->ConditionDevice = 0;
  return m;
}

// Takes every frame off the line (so no address is mistaken for a wake
// byte) and answers only on its own address; address 0 answers nothing.
class ListeningModel : public sim::InstrumentModel {
 public:
  ListeningModel(uint16_t type, uint8_t address) : InstrumentModel(type, address) {}
  bool Accepts(uint8_t, uint8_t) const override { return true; }
  std::optional<sim::Reply> Handle(const sim::Request& r) override {
    if (NetAddress == 0 || r.destination != NetAddress) return sim::Reply::None();
    return std::nullopt;
  }
};

// An adapter that, like ListeningModel, takes every frame off the line and
// answers only on its own address.
class ListeningAdapter : public sim::K47AdapterModel {
 public:
  using K47AdapterModel::K47AdapterModel;
  bool Accepts(uint8_t, uint8_t) const override { return true; }
  std::optional<sim::Reply> Handle(const sim::Request& r) override {
    if (r.destination != NetAddress) return sim::Reply::None();
    return K47AdapterModel::Handle(r);
  }
};

std::shared_ptr<sim::InstrumentModel> SilentLine() { return std::make_shared<ListeningModel>(0x0701, 0); }

// Silent stretches run on time-outs of a few milliseconds. A line that
// returns nothing keeps them exact: an echo arriving after its request's
// time-out would be gathered with the next request's bytes, and a stray
// frame start among them ends the exchange without a time-out (the search
// sends no repetitions), however long the test waits.
constexpr bool kNoEcho = false;

class NewConnectTest : public ConnectFixture {
 protected:
  void SetUp() override {
    ConnectFixture::SetUp();
    netdesk::Settings().Language = 0;
    netdesk::Settings().PathLib = SUITE_STUB_LIB_DIR;
    platform::ForceDirectories(Path("net"));
    MakeDialog();
  }
  // A new dialog on the ports and the database's "net" folder.
  void MakeDialog() {
    dlg = std::make_unique<TFR80M_NewConnect>();
    dlg->Ports = &ports_;
    dlg->BaseFolder = Path("net");
    dlg->MainSearchEdit = &search;
    dlg->MainStatus = &mainStatus;
    // Room for a loaded machine: 5 s at the test's time scale, so an
    // answered request is never sent twice. Tests of silent lines set their
    // own short time-out.
    dlg->IdentifyTimeOut = 100000;
    WatchClose(*dlg);
  }
  void TearDown() override {
    dlg.reset();
    ConnectFixture::TearDown();
  }
  // Shows the dialog on the port of `slot` and presses Start.
  void Start(int slot = 2, const std::string& address = "7", bool speed9600 = true) {
    dlg->FormShow();
    dlg->CB1->clear();
    if (ports_[slot]) dlg->CB1->addItem(QString::fromStdString(PortName(slot)));
    dlg->CB1->setEditText(QString::fromStdString(ports_[slot] ? PortName(slot) : "COM7"));
    (speed9600 ? dlg->RadioButton2 : dlg->RadioButton1)->setChecked(true);
    dlg->EditDigital1->setText(QString::fromStdString(address));
    dlg->SB1->click();
  }
  // The upper bound only ends a broken run: a loaded machine may take long.
  bool Closed(int ms = 90000) { return WaitFor([&] { return !closings_.empty(); }, ms); }
  static std::string IniText(const std::string& path) {
    std::string s = testsupport::ReadFileBytes(path);
    std::string out;
    for (char c : s)
      if (c != '\r') out += c;
    return out;
  }

  // What a start of the desk shows of the database: the tree and the status.
  std::vector<std::string> StartShows() {
    WriteSettings(ProgramDir(), RealLibFolder(), Path("net"), Path("net"), 0);
    netdesk::TFR80K47MMain window;
    window.FormShow();
    std::vector<std::string> shown{window.LStatus->text().toStdString()};
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
      shown.push_back(item->text(0).toStdString());
      for (int i = 0; i < item->childCount(); ++i) walk(item->child(i));
    };
    for (int i = 0; i < window.TreeView1->topLevelItemCount(); ++i) walk(window.TreeView1->topLevelItem(i));
    return shown;
  }

  std::unique_ptr<TFR80M_NewConnect> dlg;
  QLineEdit search;
  QLabel mainStatus;
};

TEST_F(NewConnectTest, CorrectorBelow0B00IsRegisteredByTheDialog) {
  sim::PtyDevice& line = Line(Model(0x0701, 7, 40123, 99));
  DialogRecorder::Instance().Answer(platform::mrOk);
  Start();
  ASSERT_TRUE(Closed());
  EXPECT_EQ(closings_, std::vector<int>{QDialog::Accepted});

  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes()[0],
            "Found device:\nDevice type: Gas volume corrector K47 V1.X"
                "\nDevice serial: №40123\nDevice program version: №4,02\nDevice condition: " +
                dlg->ZerEdeQZ6x6->GetDeviceConditionStr(0) + "\n\nAdd baza?");
  EXPECT_EQ(search.text().toStdString(), "40123");

  const std::string folder = Path("net/40123&99");
  EXPECT_EQ(IniText(folder + "/DeviceReestr.ini"),
            "[DeviceInfo]\nTypeDevice=1793\nVersion=402\nSpeed4800=0\nIDDevice=99\nSerialDevice=40123\n"
            "Loger=0\nAllModulesCounter=1\n"
            "\n[DeviceConnect]\nModem=0\nIrDA=0\nTelephonNumber=\nPortName=" +
                PortName() + "\nPortNumber=2\nNetAddress=7\n");
  const std::string condition = platform::TIniFile(folder + "/K47Reestr.ini").ReadString("DeviceInfo", "ConditionDevice", "?");
  EXPECT_EQ(condition, dlg->ZerEdeQZ6x6->GetDeviceConditionStr(0));
  EXPECT_EQ(IniText(folder + "/K47Reestr.ini"),
            "[DeviceConnect]\nModem=0\nModemString=\nPortName=" + PortName() +
                "\nNetAddress=7\nAuto=0\nInterval=0\nReadDataTimeOut=1500\n"
                "\n[DeviceInfo]\nTypeDevice=1793\nVersionDevice=4\nIDDevice=99\nSerialDevice=40123\n"
                "ConditionDevice=" + condition + "\nReadInfo=1\nReadLogHoure=1\nReadLogDay=1\nReadLogError=1\n"
                "ReadLogEdit=1\nReadLogUser=1\nViewUserComment=0\nViewDataRead=1\nViewNameK47=1\n"
                "UserComment=\nUserDateRead=--/--/-- --:--\n");
  EXPECT_EQ(SlotLink().Busy, 0);
  // One identification request at the typed address, nothing more.
  const auto requests = Requests(line);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].destination, 7);
  EXPECT_EQ(requests[0].code, 0x0F);
}

// The folder's registry file cannot be written either: that is said too,
// and the dialog ends without the device reported as registered (it used
// to end with OK).
TEST_F(NewConnectTest, FolderThatCannotBeMadeIsReportedAndTheDialogEnds) {
  Line(Model(0x0701, 7, 40123, 99));
  testsupport::WriteFileBytes(Path("plain"), "x");
  dlg->BaseFolder = Path("plain");  // a file: no folder can go below it
  DialogRecorder::Instance().Answer(platform::mrOk);
  Start();
  ASSERT_TRUE(Closed());
  ASSERT_EQ(DialogRecorder::Instance().Requests().size(), 3u);
  EXPECT_EQ(DialogRecorder::Instance().Requests()[1].text, "Cannot create " + Path("plain/40123&99"));
  EXPECT_EQ(DialogRecorder::Instance().Requests()[1].caption, "Error.");
  EXPECT_NE(DialogRecorder::Instance().Requests()[2].text.find(Path("plain/40123&99/DeviceReestr.ini") +
                                                               "\" was not written"),
            std::string::npos)
      << DialogRecorder::Instance().Requests()[2].text;
  EXPECT_EQ(closings_, std::vector<int>{QDialog::Rejected});
}

// A registry file the dialog cannot write (a full or failing disk): a box
// in the window's language names the file, no temporary is left, the
// dialog ends without the device reported as registered, and a corrector
// for a data library is never handed to it.
TEST_F(NewConnectTest, ARegistryFileThatCannotBeWrittenIsSaidAndTheDialogEnds) {
  struct Case {
    uint16_t type;
    const char* op;
    int error;
    const char* file;
    const char* words;
  };
  const std::vector<Case> cases = {
      {0x0701, "write", ENOSPC, "DeviceReestr.ini", "was not written: the disk is full"},
      {0x0701, "rename", EIO, "K47Reestr.ini", "was not written: input/output error"},
      {0x0B01, "fsync", EIO, "DeviceReestr.ini", "was not written: input/output error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " of " + c.file);
    closings_.clear();
    std::filesystem::remove_all(Path("net"));
    platform::ForceDirectories(Path("net"));
    MakeDialog();
    Line(Model(c.type, 7, 40123, 99, c.type == 0x0B01 ? 412 : 402));
    DialogRecorder::Instance().Clear();
    DialogRecorder::Instance().Answer(platform::mrOk);
    search.clear();
    {
      faultshim::TArmed armed(c.op, 1, c.error, c.file);
      Start();
      ASSERT_TRUE(Closed());
      ASSERT_GE(armed.Calls(), 1) << "the fault was never reached";
    }
    const std::string file = Path("net/40123&99/") + c.file;
    const auto& boxes = DialogRecorder::Instance().Requests();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[1].text.find(c.words), std::string::npos) << boxes[1].text;
    EXPECT_NE(boxes[1].text.find(file), std::string::npos) << boxes[1].text;
    EXPECT_EQ(closings_, std::vector<int>{QDialog::Rejected});
    EXPECT_FALSE(std::filesystem::exists(file));
    for (const auto& e : std::filesystem::recursive_directory_iterator(Path("net")))
      EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    // Nothing of the registration is left: the new folder is gone too.
    EXPECT_FALSE(std::filesystem::exists(Path("net/40123&99")));
    EXPECT_TRUE(StubCalls("devfeed0B00").empty());
    EXPECT_EQ(SlotLink().Busy, 0);
    // The main window's filter is not set to a device that is not there
    // (the tree would show nothing, under "OK").
    EXPECT_EQ(search.text().toStdString(), "");
  }
}

// A registration stands whole or leaves nothing. Each file of one fails in
// turn (the dialog's own files of a 07.01; the dialog's three keys, then the
// real data library's device and module files of a K47 V4), for a new
// device and for one registered before: the dialog ends unregistered, a new
// device leaves no folder, one registered before keeps every earlier file
// byte for byte, and a start of the desk shows the tree it showed before.
// Without a fault the device is registered and no side file is left.
TEST_F(NewConnectTest, ARegistrationThatFailsPartWayLeavesNothing) {
  namespace fs = std::filesystem;
  struct Case {
    uint16_t type;
    const char* file;  // "" for no fault
    int n;             // the write of that name that fails
  };
  const std::vector<Case> cases = {
      {0x0701, "DeviceReestr.ini", 1}, {0x0701, "K47Reestr.ini", 1},    {0x0701, "", 0},
      {0x0B01, "DeviceReestr.ini", 1}, {0x0B01, "DeviceReestr.ini", 2}, {0x0B01, "ModuleReestr.ini", 1},
      {0x0B01, "ModuleReestr.ini", 2}, {0x0B01, "", 0},
  };
  const std::string folder = Path("net/40123&99");
  const std::string earlier = "[DeviceInfo]\r\nUserComment=kept\r\n";
  // The files of a registration before; an archive table that must stay.
  auto earlierFiles = [](uint16_t type) {
    std::vector<std::string> files = {"DeviceReestr.ini", "Houre.VQB"};
    if (type < 0x0B00) files.push_back("K47Reestr.ini");
    else files.insert(files.end(), {"#0/ModuleReestr.ini", "#1/ModuleReestr.ini"});
    return files;
  };
  auto startShows = [this] { return StartShows(); };
  netdesk::Settings().PathLib = RealLibFolder();
  for (const Case& c : cases) {
    for (bool again : {false, true}) {
      SCOPED_TRACE(std::string(c.file) + " #" + std::to_string(c.n) + " of " + std::to_string(c.type) +
                   (again ? ", registered before" : ", new"));
      closings_.clear();
      fs::remove_all(Path("net"));
      fs::create_directories(Path("net"));
      if (again)
        for (const std::string& f : earlierFiles(c.type)) {
          fs::create_directories(fs::path(folder + "/" + f).parent_path());
          testsupport::WriteFileBytes(folder + "/" + f, earlier);
        }
      const std::vector<std::string> before = startShows();
      netdesk::Settings().PathLib = RealLibFolder();
      MakeDialog();
      auto model = Model(c.type, 7, 40123, 99, c.type == 0x0B01 ? 412 : 402);
      model->ModuleCount = 2;
      Line(model);
      DialogRecorder::Instance().Clear();
      DialogRecorder::Instance().Answer(platform::mrOk);
      {
        std::optional<faultshim::TArmed> armed;
        if (*c.file) armed.emplace("write", c.n, ENOSPC, c.file);
        Start();
        ASSERT_TRUE(Closed());
        ASSERT_TRUE(WaitFor([&] { return SlotLink().Busy == 0; }));
        if (armed) {
          ASSERT_GE(armed->Calls(), c.n) << "the fault was never reached: " << dlg->LStatus->text().toStdString()
                                         << " | " << testing::PrintToString(Boxes());
        }
      }
      for (const auto& e : fs::recursive_directory_iterator(Path("net"))) {
        const std::string name = e.path().filename().string();
        EXPECT_EQ(name.find(".undo"), std::string::npos) << e.path();
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << e.path();
      }
      if (!*c.file) {
        EXPECT_TRUE(platform::FileExists(folder + (c.type < 0x0B00 ? "/K47Reestr.ini" : "/#1/ModuleReestr.ini")));
        EXPECT_NE(startShows(), before);
        continue;
      }
      EXPECT_EQ(closings_, std::vector<int>{QDialog::Rejected});
      // The refused file is named (a library's box comes without waiting,
      // after its report).
      EXPECT_TRUE(WaitFor([&] {
        for (const std::string& box : Boxes())
          if (box.find(c.file) != std::string::npos) return true;
        return false;
      })) << testing::PrintToString(Boxes());
      if (again) {
        for (const std::string& f : earlierFiles(c.type)) EXPECT_EQ(testsupport::ReadFileBytes(folder + "/" + f), earlier) << f;
        EXPECT_FALSE(fs::exists(folder + "/#2"));
      } else {
        EXPECT_FALSE(fs::exists(folder));
      }
      EXPECT_EQ(startShows(), before);
    }
  }
}

// The operator accepts corrector 1001 (two modules); then, at devfeed0B00's
// identification or its module count, the line goes silent and comes back
// with 2002 (one module), or with 1001 itself. With 2002 nothing is
// registered: not 2002, not 1001 with 2002's module count, no stub of the
// dialog's three keys; the status says both numbers and a desk start shows
// the database as before. With 1001 back it is registered with both modules.
TEST_F(NewConnectTest, OnlyTheAcceptedCorrectorIsRegisteredAfterASilence) {
  namespace fs = std::filesystem;
  const auto corrector = [](uint32_t serial, int8_t modules) {
    auto m = Model(0x0B01, 7, serial, 12, 412);
    m->ModuleCount = modules;
    return m;
  };
  struct Case {
    const char* what;
    int after;  // the dialog's identification is request 1, the library's 2
    bool swap;
  };
  for (const Case c : {Case{"library's identification, 2002", 1, true}, Case{"module count, 2002", 2, true},
                       Case{"module count, 1001 again", 2, false}}) {
    SCOPED_TRACE(c.what);
    closings_.clear();
    fs::remove_all(Path("net"));
    fs::create_directories(Path("net"));
    const std::vector<std::string> before = StartShows();
    netdesk::Settings().PathLib = RealLibFolder();
    MakeDialog();
    dlg->ReadDataTimeOut = 20000;
    sim::PtyDevice& line = Line(corrector(1001, 2));
    line.Slave().InjectFault(c.swap ? sim::Fault::SilenceThen(corrector(2002, 1), 2).After(c.after)
                                    : sim::Fault::Drop(2).After(c.after));
    DialogRecorder::Instance().Clear();
    DialogRecorder::Instance().Answer(platform::mrOk);
    Start();
    if (c.swap) {
      ASSERT_TRUE(WaitFor([&] { return dlg->LStatus->text().contains("Another device answered"); }))
          << dlg->LStatus->text().toStdString();
      EXPECT_EQ(dlg->LStatus->text().toStdString(), "Another device answered: № 2002 (1001)");
      dlg->BitBtn1Click();
      ASSERT_TRUE(Closed());
      EXPECT_FALSE(fs::exists(Path("net/1001&12")));
      EXPECT_FALSE(fs::exists(Path("net/2002&12")));
      EXPECT_EQ(StartShows(), before);
    } else {
      ASSERT_TRUE(Closed());
      platform::TIniFile device(Path("net/1001&12/DeviceReestr.ini"));
      EXPECT_EQ(device.ReadInteger("DeviceInfo", "AllModulesCounter", -1), 2);
      EXPECT_TRUE(platform::FileExists(Path("net/1001&12/#1/ModuleReestr.ini")));
    }
    ASSERT_TRUE(WaitFor([&] { return SlotLink().Busy == 0; }));
  }
}

// A line answering every request 1 s late (README step 3 on a slow line),
// and Close or Stop at each step of the search and of the registration the
// library makes, the answer always on its way: nothing goes out after it
// whatever comes, no box ("Add baza?") comes after it, nothing is
// registered (what the library began is undone) and the port is free. The
// dialog shown again starts clean and registers the corrector whole.
TEST_F(NewConnectTest, ACloseOrStopAtAnyStepOfALateLineEndsTheSearch) {
  namespace fs = std::filesystem;
  linktest::ScaledTime unscaled{1.0};
  netdesk::Settings().PathLib = RealLibFolder();
  struct Step {
    const char* what;
    uint8_t code;  // the end comes once the nth request of this code has gone out
    size_t nth;
    bool close;  // else Stop
  };
  // The dialog's identification is the first 0x0F, the library's the second.
  const Step steps[] = {
      {"Close before the identification's answer", 0x0F, 1, true},
      {"Stop before the identification's answer", 0x0F, 1, false},
      {"Close at the library's identification", 0x0F, 2, true},
      {"Close at the library's module count", 0x08, 1, true},
      {"Stop at the library's module count", 0x08, 1, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    closings_.clear();
    DialogRecorder::Instance().Clear();
    fs::remove_all(Path("net"));
    fs::create_directories(Path("net"));
    MakeDialog();
    dlg->IdentifyTimeOut = 3000;
    dlg->ReadDataTimeOut = 3000;
    auto corrector = Model(0x0B01, 7, 1001, 12, 412);
    corrector->ModuleCount = 1;
    sim::PtyDevice& line = Line(corrector);
    line.Slave().InjectFault(sim::Fault::LateBy(1000).Times(1000000));
    linktest::DrivenClock clock;
    clock.Follow([&] { return line.Slave().NextDue(); }, [&](int64_t t) { line.Slave().ReachTime(t); });
    const auto settled = [&] { return linktest::LineSettled(SlotLink(), line); };
    const auto count = [&](uint8_t code) {
      size_t n = 0;
      for (const sim::Request& r : Requests(line)) n += r.code == code;
      return n;
    };
    DialogRecorder::Instance().Answer(platform::mrOk);
    Start();
    // The request has gone out and its answer is held back by the line.
    const auto atStep = [&] { return count(step.code) >= step.nth && line.Slave().NextDue() >= 0; };
    ASSERT_TRUE(clock.RunUntil(atStep, [&] { return settled() && !atStep(); }, 600000, 60000));
    ASSERT_EQ(count(step.code), step.nth);
    if (step.close) dlg->BitBtn1->click();
    else dlg->SB1->click();
    EXPECT_FALSE(dlg->SB1->isChecked());
    EXPECT_EQ(SlotLink().Busy, 0);
    const size_t sent = Requests(line).size();
    const size_t boxes = Boxes().size();
    const std::vector<int> closed = closings_;
    EXPECT_EQ(closed, step.close ? std::vector<int>{QDialog::Rejected} : std::vector<int>{});
    ASSERT_TRUE(clock.RunUntilIdle(settled, 600000, 60000));
    EXPECT_EQ(Requests(line).size(), sent);
    EXPECT_EQ(Boxes().size(), boxes) << Boxes().back();
    EXPECT_EQ(closings_, closed);
    EXPECT_TRUE(fs::is_empty(Path("net")));
    EXPECT_EQ(SlotLink().Busy, 0);

    clock.Release();

    // Shown again: clean, and the corrector is registered whole (on a line
    // of its own: the search opens its port anew, and a line's count of
    // what the port took in starts again with it).
    dlg->FormShow();
    EXPECT_EQ(dlg->LStatus->text().toStdString(), "");
    closings_.clear();
    Line(corrector);
    DialogRecorder::Instance().Answer(platform::mrOk);
    Start();
    ASSERT_TRUE(Closed()) << dlg->LStatus->text().toStdString();
    EXPECT_TRUE(platform::FileExists(Path("net/1001&12/DeviceReestr.ini")));
    EXPECT_TRUE(platform::FileExists(Path("net/1001&12/#0/ModuleReestr.ini")));
    ASSERT_TRUE(WaitFor([&] { return SlotLink().Busy == 0; }));
  }
}

// The address in use goes into the registry, not the typed one: an IrDA
// head always answers on 201.
TEST_F(NewConnectTest, IrdaUsesAddress201AndRegistersIt) {
  // A head that returns nothing of what it is sent: the link's receive test
  // (a 10 ms window for its probe's echo, covered by the link's own tests)
  // then settles the same way however slow the machine is, so the exchange
  // runs on the dialog's roomy time-out with nothing to repeat.
  sim::PtyDevice& line = Line(Model(0x0701, 201, 555, 3), 2, false);
  DialogRecorder::Instance().Answer(platform::mrOk);
  dlg->ChBIrDA->setChecked(true);
  Start(2, "7");
  ASSERT_TRUE(Closed());
  EXPECT_EQ(closings_, std::vector<int>{QDialog::Accepted});
  const auto requests = Requests(line);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].destination, 201);
  EXPECT_EQ(dlg->ZerEdeQZ6x6->WorkType, wtIrDA);
  platform::TIniFile device(Path("net/555&3/DeviceReestr.ini"));
  EXPECT_EQ(device.ReadString("DeviceConnect", "NetAddress", ""), "201");
  EXPECT_EQ(device.ReadString("DeviceConnect", "IrDA", ""), "1");
  EXPECT_EQ(platform::TIniFile(Path("net/555&3/K47Reestr.ini")).ReadString("DeviceConnect", "NetAddress", ""),
            "201");
}

TEST_F(NewConnectTest, CorrectorFrom0B00IsHandedToItsDataLibrary) {
  Line(Model(0x0B01, 9, 7001, 12, 412));
  DialogRecorder::Instance().Answer(platform::mrOk);
  dlg->ReadDataTimeOut = 3700;
  Start(2, "9", false);
  ASSERT_TRUE(Closed());
  // The stub answers 10 after its return: without automatic search the
  // dialog closes (cancel).
  EXPECT_EQ(closings_, std::vector<int>{QDialog::Rejected});
  const auto calls = StubCalls("devfeed0B00");
  ASSERT_EQ(calls.size(), 1u);
  char request[32];
  std::snprintf(request, sizeof request, "%p", static_cast<void*>(&dlg->Request));
  EXPECT_NE(calls[0].find(std::string("request=") + request), std::string::npos) << calls[0];
  EXPECT_NE(calls[0].find("base=" + Path("net") + " entries=0 through=0 language=0 port=2 address=9 timeout=3700"),
            std::string::npos)
      << calls[0];
  const TDeviceInfoRequest& r = dlg->Request;
  EXPECT_EQ(r.Protocol, static_cast<TZerEdeQZ*>(dlg->ZerEdeQZ6x6.get()));
  EXPECT_EQ(r.AdapterLink, nullptr);
  EXPECT_EQ(r.StatusLabel, dlg->LStatus);
  EXPECT_EQ(r.Modem, 0);
  EXPECT_EQ(r.IrDA, 0);
  EXPECT_EQ(r.PortName, PortName());
  EXPECT_EQ(r.WorkType, wtNet4800);
  EXPECT_EQ(r.BaudValue, 4800u);
  // The dialog writes only the first three keys; the library the rest.
  platform::TIniFile device(Path("net/7001&12/DeviceReestr.ini"));
  EXPECT_EQ(device.ReadSection("DeviceInfo"), (std::vector<std::string>{"TypeDevice", "Version", "Speed4800"}));
  EXPECT_EQ(device.ReadString("DeviceInfo", "TypeDevice", ""), "2817");
  EXPECT_EQ(device.ReadString("DeviceInfo", "Speed4800", ""), "1");
  EXPECT_FALSE(platform::FileExists(Path("net/7001&12/K47Reestr.ini")));
  EXPECT_EQ(SlotLink().Busy, 0);
  // The library kept the registration: the tree shows the device.
  EXPECT_EQ(search.text().toStdString(), "7001");
}

// The real devfeed0E00, handed no entries to walk, reports its end at once
// (10): the dialog closes, the library has written nothing.
TEST_F(NewConnectTest, AdapterLibraryWalkEndClosesTheDialog) {
  netdesk::Settings().PathLib = RealLibFolder();
  Line(Model(0x0E00, 7, 80, 1));
  DialogRecorder::Instance().Answer(platform::mrOk);
  Start();
  ASSERT_TRUE(Closed());
  EXPECT_EQ(closings_, std::vector<int>{QDialog::Rejected});
  EXPECT_EQ(platform::TIniFile(Path("net/80&1/DeviceReestr.ini")).ReadSection("DeviceInfo").size(), 3u);
  EXPECT_FALSE(platform::DirectoryExists(Path("net/80&1/#0")));
  EXPECT_EQ(SlotLink().Busy, 0);
}

// With the search on, the library's report moves the search on to the next
// address in place of closing the dialog. The real devfeed0E00 walks an
// adapter that holds no entries and reports its end (10) at once.
TEST_F(NewConnectTest, LibraryReportDuringSearchGoesOnAtTheNextAddress) {
  netdesk::Settings().PathLib = RealLibFolder();
  auto adapter = std::make_shared<ListeningAdapter>(0x0E00, 1);
  adapter->SerialDevice = 80;
  adapter->IDDevice = 1;
  sim::PtyDevice& line = Line(adapter);
  DialogRecorder::Instance().Answer(platform::mrOk);
  dlg->RepetitionLimit = 1;
  dlg->ChBAutoSearch->setChecked(true);
  Start();
  const std::string reestr = Path("net/80&1/DeviceReestr.ini");
  ASSERT_TRUE(WaitFor([&] {
    for (const sim::Request& r : Requests(line))
      if (r.destination == 2) return true;
    return false;
  }));
  EXPECT_TRUE(platform::FileExists(reestr));
  // The silent rest of the search.
  line.Slave().SetEcho(kNoEcho);
  dlg->ZerEdeQZ6x6->SetTimeOut(40);
  ASSERT_TRUE(Closed());
  EXPECT_EQ(closings_, std::vector<int>{QDialog::Rejected});
  EXPECT_EQ(Boxes().back(), "Searching for completed. ");
  Settle();
  // Every address was asked once; the adapter also heard the walk's own
  // requests, all on address 1, before the search moved on to 2.
  std::vector<sim::Request> identifications;
  for (const sim::Request& r : Requests(line))
    if (r.code == 0x0F) identifications.push_back(r);
  ASSERT_EQ(identifications.size(), 201u);
  for (size_t i = 0; i < identifications.size(); ++i) ASSERT_EQ(identifications[i].destination, i + 1) << i;
  EXPECT_EQ(platform::TIniFile(reestr).ReadSection("DeviceInfo").size(), 3u);
  EXPECT_FALSE(platform::DirectoryExists(Path("net/80&1/#0")));
  EXPECT_EQ(SlotLink().Busy, 0);
}

TEST_F(NewConnectTest, MissingLibraryIsReportedAndTheDialogKeepsRunning) {
  Line(Model(0x0B01, 7, 1, 1));
  netdesk::Settings().PathLib = Path("nolib");
  DialogRecorder::Instance().Answer(platform::mrOk);
  Start();
  ASSERT_TRUE(WaitFor([&] { return Boxes().size() >= 2; }));
  EXPECT_EQ(Boxes()[1], "Not library is found\n" + Path("nolib/devfeed0B00.so"));
  // Said before anything is made: no half-registered folder shows as a node.
  EXPECT_TRUE(platform::ListSubfolders(Path("net")).empty());
  EXPECT_TRUE(closings_.empty());
  EXPECT_TRUE(dlg->SB1->isChecked());
  EXPECT_EQ(search.text().toStdString(), "");
}

// Automatic search on a silent line: addresses 1..201, each asked
// RepetitionLimit times, then "search completed".
TEST_F(NewConnectTest, AutomaticSearchOnASilentLineAsksEveryAddress) {
  sim::PtyDevice& line = Line(SilentLine(), 2, kNoEcho);
  dlg->IdentifyTimeOut = 40;  // 2 ms at the test's time scale
  dlg->RepetitionLimit = 5;
  dlg->ChBAutoSearch->setChecked(true);
  Start(2, "77");
  ASSERT_TRUE(Closed());  // 1005 requests; a loaded machine is slow
  EXPECT_EQ(closings_, std::vector<int>{QDialog::Rejected});
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Searching for completed. "});
  Settle();
  const auto requests = Requests(line);
  ASSERT_EQ(requests.size(), 201u * 5u);
  for (size_t i = 0; i < requests.size(); ++i) {
    ASSERT_EQ(requests[i].destination, i / 5 + 1) << i;
    ASSERT_EQ(requests[i].code, 0x0F);
  }
  EXPECT_EQ(dlg->EditDigital1->text().toStdString(), "201");
  EXPECT_EQ(dlg->LStatus->text().toStdString(), "Repetition 5");
  EXPECT_EQ(SlotLink().Busy, 0);
}

TEST_F(NewConnectTest, NoAnswerWithoutSearchEndsAfterTheLimit) {
  sim::PtyDevice& line = Line(SilentLine(), 2, kNoEcho);
  dlg->IdentifyTimeOut = 40;
  dlg->RepetitionLimit = 3;
  Start(2, "12");
  ASSERT_TRUE(Closed());
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Device is not found. "});
  Settle();
  EXPECT_EQ(Requests(line).size(), 3u);
}

// Escape (or the title bar) closes the dialog the way Close does: no
// request follows, and the port is free for the polls again.
TEST_F(NewConnectTest, EscapeEndsTheSearchAsCloseDoes) {
  sim::PtyDevice& line = Line(SilentLine(), 2, kNoEcho);
  dlg->IdentifyTimeOut = 40;
  dlg->RepetitionLimit = 1000;
  Start(2, "12");
  ASSERT_TRUE(WaitFor([&] { return Requests(line).size() >= 2; }));
  QTest::keyClick(dlg.get(), Qt::Key_Escape);
  EXPECT_EQ(closings_, std::vector<int>{QDialog::Rejected});
  EXPECT_EQ(SlotLink().Busy, 0);
  EXPECT_FALSE(dlg->SB1->isChecked());
  Settle();
  const size_t before = Requests(line).size();
  WaitFor([] { return false; }, 100);  // some fifty time-outs' worth
  Settle();
  EXPECT_EQ(Requests(line).size(), before);
  EXPECT_TRUE(Boxes().empty());
}

// The device goes away under the search (a USB adapter pulled): the search
// ends at once with the system's reason, no box waits for a click, and the
// port is free again.
TEST_F(NewConnectTest, PortThatVanishesEndsTheSearchWithTheSystemsReason) {
  sim::PtyDevice& line = Line(SilentLine(), 2, kNoEcho);
  dlg->IdentifyTimeOut = 40;
  dlg->RepetitionLimit = 1000;
  Start(2, "12");
  ASSERT_TRUE(WaitFor([&] { return Requests(line).size() >= 2; }));
  line.HangUp();
  // The driver's reason, said in the window's language.
  ASSERT_TRUE(WaitFor([&] {
    return dlg->LStatus->text().contains("input/output error: the device or its cable may be unplugged");
  })) << dlg->LStatus->text().toStdString();
  EXPECT_FALSE(dlg->SB1->isChecked());
  EXPECT_EQ(SlotLink().Busy, 0);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(closings_.empty());
}

// The search's port went away and came back under its name (a USB adapter
// pulled and plugged back): while it is away Start names the port and why
// and sends nothing; once it is back Start opens it again and the corrector
// is found and registered.
TEST_F(NewConnectTest, APortThatComesBackIsOpenedAgainByTheSearch) {
  Line(SilentLine());
  const std::string name = Path("ttyUSB0");
  auto plug = [&] {
    auto device = std::make_unique<sim::PtyDevice>(Model(0x0701, 7, 40123, 99));
    device->Slave().SetEcho(true);
    std::filesystem::remove(name);
    std::filesystem::create_symlink(device->Path(), name);
    return device;
  };
  auto device = plug();
  TNewDevCom& link = SlotLink();
  link.SetOpen(false);
  link.SetCommNet(name);
  link.SetOpen(true);
  ASSERT_TRUE(link.GetOpen());
  device.reset();
  std::filesystem::remove(name);
  ASSERT_TRUE(WaitFor([&] { return link.GetLineLost(); }));

  DialogRecorder::Instance().Answer(platform::mrOk);
  Start();
  EXPECT_EQ(dlg->LStatus->text().toStdString(), "COM port not open " + name + ": there is no such port");
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(link.GetOpen());  // the removed device is let go
  EXPECT_EQ(link.Busy, 0);
  EXPECT_FALSE(dlg->SB1->isChecked());

  device = plug();
  Start();
  ASSERT_TRUE(Closed());
  EXPECT_EQ(closings_, std::vector<int>{QDialog::Accepted});
  EXPECT_FALSE(Requests(*device).empty());
  EXPECT_EQ(platform::TIniFile(Path("net/40123&99/DeviceReestr.ini")).ReadString("DeviceConnect", "PortName", ""),
            name);
}

TEST_F(NewConnectTest, DecliningTheAnswer) {
  struct Case {
    const char* name;
    bool search;
    size_t requests;  // identification requests in all
  };
  // With the search the next address is asked (silent: limit 1 each).
  const Case cases[] = {{"no search", false, 1}, {"search", true, 201}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogRecorder::Instance().Clear();
    closings_.clear();
    auto model = std::make_shared<ListeningModel>(0x0701, 1);
    model->SerialDevice = 5;
    model->IDDevice = 5;
    sim::PtyDevice& line = Line(model);
    DialogRecorder::Instance().Answer(platform::mrCancel);
    dlg->RepetitionLimit = 1;
    dlg->ChBAutoSearch->setChecked(c.search);
    Start(2, "1");
    // Address 1 answers within the roomy time-out; the silent rest of the
    // search then runs on a short one.
    ASSERT_TRUE(WaitFor([&] { return !Boxes().empty(); }));
    line.Slave().SetEcho(kNoEcho);
    dlg->ZerEdeQZ6x6->SetTimeOut(40);
    ASSERT_TRUE(Closed());
    EXPECT_EQ(closings_, std::vector<int>{QDialog::Rejected});
    EXPECT_EQ(Boxes().back(), "Searching for completed. ");
    Settle();
    EXPECT_EQ(Requests(line).size(), c.requests);
    EXPECT_FALSE(platform::DirectoryExists(Path("net/5&5")));
  }
}

TEST_F(NewConnectTest, PortThatIsNotOpenOrNotASlotSendsNothing) {
  sim::PtyDevice& line = Line(Model(0x0701, 7, 1, 1));
  // First a start that finds the port, then one on a name no slot carries:
  // the earlier link must not be used again.
  DialogRecorder::Instance().Answer(platform::mrCancel);
  Start();
  ASSERT_TRUE(Closed());
  const size_t before = Requests(line).size();
  DialogRecorder::Instance().Clear();
  dlg->FormShow();
  dlg->CB1->setEditText("COM7");
  dlg->SB1->click();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"COM port not open COM7"});
  EXPECT_EQ(dlg->Link, nullptr);
  EXPECT_FALSE(dlg->SB1->isChecked());

  // A slot whose link is closed and whose port cannot be opened again: the
  // port and why, on the status line.
  DialogRecorder::Instance().Clear();
  SlotLink().SetOpen(false);
  const std::string name = SlotLink().GetCommNet();
  SlotLink().SetCommNet(Path("gone"));
  dlg->CB1->setEditText(QString::fromStdString(Path("gone")));
  dlg->SB1->click();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(dlg->LStatus->text().toStdString(), "COM port not open " + Path("gone") + ": there is no such port");
  EXPECT_FALSE(SlotLink().GetOpen());
  EXPECT_EQ(SlotLink().Busy, 0);
  EXPECT_FALSE(dlg->SB1->isChecked());
  SlotLink().SetCommNet(name);
  dlg->CB1->setEditText(QString::fromStdString(name));

  // An address box that holds no number, or one the protocol does not take
  // (it would keep the previous address and register that one): said in the
  // window's language, naming the field and what it takes.
  SlotLink().SetOpen(true);
  for (const char* address : {"", "0", "239", "255", "256", "300", "2.5", "25x", "-1"}) {
    SCOPED_TRACE(address);
    DialogRecorder::Instance().Clear();
    dlg->EditDigital1->setText(address);
    dlg->SB1->click();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Net device address: \"" + std::string(address) +
                                                "\" - type a whole number from 1 to 238"});
    EXPECT_EQ(SlotLink().Busy, 0);
    EXPECT_FALSE(dlg->SB1->isChecked());
  }
  // A telephone number is stored with the device whether "Modem" is ticked
  // or not, and the scheduler dials it: it is checked either way, by the
  // scheduler's own rule (a number the dialog took once, "5551234;" or
  // "ABCD", the scheduler refused at night), naming the character.
  dlg->EditDigital1->setText("7");
  const struct {
    const char* number;
    const char* why;
  } refused[] = {
      {"12;&W0", "the character «;» U+003B may not stand in a telephone number"},
      {"5551234;", "the character «;» U+003B may not stand in a telephone number"},
      {"ABCD", "the character «A» U+0041 may not stand in a telephone number"},
      {"12&W0", "the character «&» U+0026 may not stand in a telephone number"},
      {"W,,P", "the telephone number holds no digit"},
  };
  for (bool modem : {false, true}) {
    for (const auto& r : refused) {
      SCOPED_TRACE(std::string(r.number) + (modem ? " modem" : ""));
      DialogRecorder::Instance().Clear();
      dlg->ChBModem->setChecked(modem);
      dlg->Edit1->setText(QString::fromUtf8(r.number));
      dlg->SB1->click();
      EXPECT_EQ(Boxes(), std::vector<std::string>{"The telephone number is not dialled: " + std::string(r.why) +
                                                  "; it may hold digits, + * # , W P T ! @, blanks, hyphens and "
                                                  "brackets"});
      EXPECT_EQ(SlotLink().Busy, 0);
      EXPECT_FALSE(dlg->SB1->isChecked());
    }
  }
  dlg->ChBModem->setChecked(false);
  dlg->Edit1->clear();
  // Typed as a whole: what the operator typed is what Start judges.
  dlg->EditDigital1->clear();
  QTest::keyClicks(dlg->EditDigital1, "256");
  EXPECT_EQ(dlg->EditDigital1->text().toStdString(), "256");
  // A request would leave from the dialog's step timers: past them, and the
  // line settled, none has gone.
  ASSERT_TRUE(testsupport::WaitPastTimer(std::max(dlg->Timer1.Interval(), dlg->Timer2.Interval())));
  Settle();
  EXPECT_EQ(Requests(line).size(), before);
}

// Through a simulated Hayes modem: the dial, CONNECT, the pause, the
// identification with the modem time-out, and the files with the modem's
// read time-out.
class NewConnectModemTest : public NewConnectTest {
 protected:
  void SetUp() override {
    NewConnectTest::SetUp();
    lines = std::make_shared<sim::ModemLines>();
    modem = std::make_unique<sim::HayesModemSim>(pty.MasterFd(), lines);
    slave = std::make_unique<sim::FrameSlave>(
        [this](const uint8_t* d, size_t n) { modem->Send(std::string(reinterpret_cast<const char*>(d), n)); });
    slave->SetEcho(true);
    modem->OnData = [this](const std::string& bytes) {
      slave->Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    };
    link.GetPort()->SetBackend(std::make_unique<sim::ScriptedLinesBackend>(lines));
    // The input is cleared behind the dial with a read that waits for the
    // port's input time-out: keep it well short of the modem's answer delay
    // (kAnswerDelay), with room for a loaded machine between the two.
    link.GetPort()->Buffers()->SetInputTimeout(20);
    link.SetCommNet(pty.SlavePath());
    link.SetOpen(true);
    ports_[4] = &link;
  }
  static constexpr int kAnswerDelay = 400;  // ms from the dial to the modem's result
  void TearDown() override {
    dlg.reset();
    link.SetOpen(false);
    modem->Stop();
    NewConnectTest::TearDown();
  }
  void Dial(const std::string& number) {
    dlg->ChBModem->setChecked(true);
    dlg->Edit1->setText(QString::fromStdString(number));
    dlg->FormShow();
    dlg->CB1->setEditText(QString::fromStdString(pty.SlavePath()));
    dlg->RadioButton1->setChecked(true);
    dlg->EditDigital1->setText("7");
    dlg->SB1->click();
  }
  sim::Pty pty;
  std::shared_ptr<sim::ModemLines> lines;
  std::unique_ptr<sim::HayesModemSim> modem;
  std::unique_ptr<sim::FrameSlave> slave;
  TNewDevCom link;
};

TEST_F(NewConnectModemTest, DialsIdentifiesAndRegisters) {
  slave->AddModel(Model(0x0701, 7, 321, 4));
  modem->SetDialScript({"CONNECT 4800", kAnswerDelay});
  modem->Start();
  dlg->ModemIdentifyTimeOut = 100000;  // 5 s at the test's scale: nothing is repeated
  dlg->IdentifyTimeOut = 1100;
  DialogRecorder::Instance().Answer(platform::mrOk);
  Dial("555 1234");
  ASSERT_TRUE(Closed());
  // The dialog hangs up behind the registration: the end of the call reaches
  // the closed dialog and changes nothing: no second closing.
  ASSERT_TRUE(WaitFor([&] { return !link.GetPort()->GetModemState().Contains(msConnected); }));
  EXPECT_EQ(closings_, std::vector<int>{QDialog::Accepted});
  EXPECT_EQ(modem->DialedNumber(), "5551234");
  EXPECT_EQ(dlg->ZerEdeQZ6x6->GetTimeOut(), 100000);
  EXPECT_EQ(dlg->ModemConnected, 1);
  platform::TIniFile net(Path("net/321&4/K47Reestr.ini"));
  EXPECT_EQ(net.ReadString("DeviceConnect", "ReadDataTimeOut", ""), "4500");
  EXPECT_EQ(net.ReadString("DeviceConnect", "Modem", ""), "1");
  EXPECT_EQ(net.ReadString("DeviceConnect", "ModemString", ""), "555 1234");
  platform::TIniFile device(Path("net/321&4/DeviceReestr.ini"));
  EXPECT_EQ(device.ReadString("DeviceConnect", "TelephonNumber", ""), "555 1234");
  EXPECT_EQ(device.ReadString("DeviceConnect", "PortNumber", ""), "4");
  EXPECT_EQ(device.ReadString("DeviceInfo", "Speed4800", ""), "1");
}

TEST_F(NewConnectModemTest, ModemResultsStopTheSearch) {
  struct Case {
    const char* result;
    bool echo;  // the modem echoes the dial command in front of its result
    const char* status;
  };
  const Case cases[] = {
      {"BUSY", true, "Modem - BUSY "},  // found anywhere in the answer
      {"NO CARRIER", false, "Modem - no connect ( NOCARRIER ) "},
      {"NO DIALTONE", false, "Modem - no connect ( NOCARRIER ) "},
      // No result at all: the 60-second watch ends the attempt.
      {"", false, "Device is not found. "},
  };
  modem->Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.result) + (c.echo ? " echoed" : ""));
    link.ModemCommand(c.echo ? "ATE1" : "ATE0");
    ASSERT_TRUE(WaitFor([&] { return modem->EchoOn() == c.echo; }));
    // A real modem answers long after the dial went out (and the dialog
    // cleared the input behind it).
    modem->SetDialScript({c.result, kAnswerDelay});
    dlg->LStatus->clear();
    Dial("123");
    ASSERT_TRUE(WaitFor([&] { return dlg->LStatus->text().toStdString() == c.status; }))
        << dlg->LStatus->text().toStdString() << " / " << dlg->ModemAnswer;
    EXPECT_FALSE(dlg->SB1->isChecked());
    EXPECT_EQ(link.Busy, 0);
    EXPECT_TRUE(closings_.empty());
  }
}

TEST_F(NewConnectModemTest, CarrierLossClosesTheDialog) {
  slave->AddModel(Model(0x0701, 7, 321, 4));
  modem->SetDialScript({"CONNECT 4800", kAnswerDelay});
  modem->Start();
  Dial("5551234");
  ASSERT_TRUE(WaitFor([&] { return dlg->ModemConnected == 1 && modem->CarrierOn(); }));
  // The port has taken the carrier's rise, so its drop is a disconnection.
  ASSERT_TRUE(WaitFor([&] { return link.GetPort()->GetModemState().Contains(msConnected); }));
  modem->DropCarrier();
  ASSERT_TRUE(Closed());
  EXPECT_EQ(closings_, std::vector<int>{QDialog::Rejected});
  EXPECT_EQ(mainStatus.text().toStdString(), "Modem connect closed ");
  EXPECT_EQ(link.Busy, 0);
}

// The modem's port went away before the start: the start opens it again,
// which fails, and the attempt ends before any step (the speed, when it
// changes; else the dial itself) with the port and why in the status,
// without a box, the port free.
struct VanishedPort {
  const char* name;
  bool sameSpeed;      // the dialog's speed is the port's already
  const char* reason;  // part of the status
};

class NewConnectVanishedModemTest : public NewConnectModemTest,
                                    public ::testing::WithParamInterface<VanishedPort> {};

TEST_P(NewConnectVanishedModemTest, AttemptEndsWithTheDriversReason) {
  const VanishedPort& c = GetParam();
  link.SetBaudRate(c.sameSpeed ? br4800 : br9600);  // Dial() asks for 4800
  link.SetBaudValue(c.sameSpeed ? 4800 : 9600);
  modem->Stop();
  pty.CloseMaster();
  ASSERT_TRUE(WaitFor([&] { return link.GetLineLost(); }));
  Dial("5551234");
  ASSERT_TRUE(WaitFor([&] { return dlg->LStatus->text().contains(QString::fromUtf8(c.reason)); }, 5000))
      << dlg->LStatus->text().toStdString() << " | " << (Boxes().empty() ? "" : Boxes()[0]);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(link.Busy, 0);
  EXPECT_FALSE(dlg->SB1->isChecked());
  EXPECT_TRUE(closings_.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, NewConnectVanishedModemTest,
    ::testing::Values(VanishedPort{"Dial", true, ": there is no such port"},
                      VanishedPort{"Speed", false, ": there is no such port"}),
    [](const ::testing::TestParamInfo<VanishedPort>& info) { return std::string(info.param.name); });

TEST_F(NewConnectModemTest, HostileNumberIsNeverDialled) {
  modem->Start();
  Dial("123;&W");
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].rfind("The telephone number is not dialled: the character «;» U+003B", 0), 0u) << Boxes()[0];
  // A dial would go on from the dialog's step timers.
  ASSERT_TRUE(testsupport::WaitPastTimer(std::max(dlg->Timer1.Interval(), dlg->Timer2.Interval())));
  EXPECT_EQ(modem->DialedNumber(), "");
  EXPECT_EQ(link.Busy, 0);
  EXPECT_FALSE(dlg->SB1->isChecked());
}

}  // namespace
}  // namespace netdesk_test
