// Logger-connection dialog against a simulated adapter or logger on a pty
// (echo on) and the stub libraries: identification at 203, the module
// count and the module walk, the hand-over to the right library with the
// component it drives, and the update run over the registered modules.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include "link/r80/ZerEdeQZ_L6x6.h"
#include "link/k47/ZerEdeQZ_LK47V4.h"
#include "link/k47/ZerEdeQZ_LK47_08_01.h"
#include "netdesk/ConnectFixture.h"
#include "netdesk/NetDeskSettings.h"
#include "netdesk/TFR80M_NewConnectLoger.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "registry/Langvige.h"
#include "registry/R80M_DataDevice.h"
#include "sim/K47v4Models.h"
#include "stubs/StubControl.h"
#include "support/DialogRecorder.h"

using netdesk::TFR80M_NewConnectLoger;
using testsupport::DialogRecorder;

namespace netdesk_test {
namespace {

std::string Ptr(const void* p) { return stubs::PointerText(p); }

std::shared_ptr<sim::K47AdapterModel> Logger(uint16_t type, uint16_t version,
                                             std::vector<std::pair<uint32_t, uint32_t>> modules) {
  auto m = std::make_shared<sim::K47AdapterModel>(type, 203);
  m->VersionDevice = version;
  m->SerialDevice = 900;
  m->IDDevice = 9;
  for (const auto& [serial, id] : modules) {
    SModuleInfoRAM info{};
    info.TypeDevice = 0x0B01;
    info.VersionDevice = 412;
    info.SerialDevice = serial;
    info.IDDevice = id;
    info.pFlash = 0x10000;
    info.NetAddress = 1;
    m->AddModule(info);
  }
  return m;
}

class LoggerConnectTest : public ConnectFixture {
 protected:
  void SetUp() override {
    ConnectFixture::SetUp();
    netdesk::Settings().Language = 0;
    netdesk::Settings().PathLib = SUITE_STUB_LIB_DIR;
    dlg = std::make_unique<TFR80M_NewConnectLoger>();
    dlg->Ports = &ports_;
    dlg->BaseFolder = Path("log");
    // Room for a loaded machine (5 s at the test's scale): a resend after a
    // time-out would take the late first answer for the next one.
    dlg->ZerEdeQZ_LK47V41->SetTimeOut(100000);
    WatchClose(*dlg);
  }
  void TearDown() override {
    dlg.reset();
    ConnectFixture::TearDown();
  }
  void Connect(int slot = 2) {
    dlg->CB1->setEditText(QString::fromStdString(ports_[slot] ? PortName(slot) : "COM9"));
    dlg->SB1->click();
  }
  // Module information requests (code 0x81) and their module numbers.
  std::vector<int> ModuleInfoRequests(sim::PtyDevice& line) {
    std::vector<int> out;
    for (const sim::Request& r : Requests(line))
      if (r.code == 0x81) out.push_back(r.params.empty() ? -1 : r.params[0]);
    return out;
  }
  size_t CountRequests(sim::PtyDevice& line, uint8_t code) {
    size_t n = 0;
    for (const sim::Request& r : Requests(line)) n += r.code == code;
    return n;
  }
  std::unique_ptr<TFR80M_NewConnectLoger> dlg;
};

TEST_F(LoggerConnectTest, AdapterWithThreeModulesIsWalkedAndHandedToItsLibrary) {
  sim::PtyDevice& line = Line(Logger(0x0E00, 412, {{11, 1}, {12, 2}, {13, 3}}), 2, false);
  stubs::Script("devfeed0E00", "_GetDeviceInfo", "done 0, done 0 late, done 10 late");
  DialogRecorder::Instance().Answer(platform::mrOk);
  Connect();
  ASSERT_TRUE(WaitFor([&] { return !closings_.empty(); }));
  EXPECT_EQ(closings_, std::vector<int>{QDialog::Accepted});

  EXPECT_EQ(dlg->ModuleFolders,
            (std::vector<std::string>{Path("log/11&1"), Path("log/12&2"), Path("log/13&3")}));
  EXPECT_EQ(ModuleInfoRequests(line), (std::vector<int>{0, 1, 2}));
  for (const sim::Request& r : Requests(line)) EXPECT_EQ(r.destination, 203);
  ASSERT_FALSE(Boxes().empty());
  EXPECT_NE(Boxes()[0].find("Amount of modules in archive: 3\nAdd baza?"), std::string::npos) << Boxes()[0];

  const auto calls = StubCalls("devfeed0E00");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(calls[0].find("request=" + Ptr(&dlg->Request) + " base=" + Path("log") +
                          " entries=3 through=1 language=0 port=2 address=203 timeout=0"),
            std::string::npos)
      << calls[0];
  const TDeviceInfoRequest& r = dlg->Request;
  EXPECT_EQ(r.Protocol, nullptr);
  EXPECT_EQ(r.AdapterLink, static_cast<TZerEdeQZ*>(dlg->ZerEdeQZ_LK47V41.get()));
  EXPECT_EQ(r.StatusLabel, dlg->LStatus);
  EXPECT_EQ(r.PortName, PortName());
  EXPECT_EQ(r.Modem, 0);
  EXPECT_EQ(r.IrDA, 0);
  EXPECT_EQ(r.TelephonNumber, "");
  EXPECT_TRUE(StubCalls("arcpull_0801").empty());
}

// devfeed0B00 drives its adapter as an R80 logger: it must be handed a
// component of that class, never the K47 V4 adapter component.
TEST_F(LoggerConnectTest, EachLibraryGetsTheComponentClassItDrives) {
  struct Case {
    uint16_t type;
    const char* library;
    bool r80Logger;
  };
  const Case cases[] = {{0x0E00, "devfeed0E00", false}, {0x0C00, "devfeed0C00", false}, {0x0B10, "devfeed0B00", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    closings_.clear();
    DialogRecorder::Instance().Clear();
    Line(Logger(c.type, 112, {{21, 4}}), 2, false);
    DialogRecorder::Instance().Answer(platform::mrOk);
    Connect();
    ASSERT_TRUE(WaitFor([&] { return !closings_.empty(); }));
    ASSERT_EQ(StubCalls(c.library).size(), 1u);
    TZerEdeQZ* adapter = dlg->Request.AdapterLink;
    EXPECT_EQ(dynamic_cast<TZerEdeQZ_L6x6*>(adapter) != nullptr, c.r80Logger);
    EXPECT_EQ(dynamic_cast<TZerEdeQZ_LK47V4*>(adapter) != nullptr, !c.r80Logger);
    EXPECT_EQ(adapter->GetDeviceComm(), &SlotLink());
    EXPECT_EQ(adapter->GetSlaveNetAddress(), 203);
    dlg->BitBtn1Click();
    EXPECT_EQ(SlotLink().Busy, 0);
  }
}

TEST_F(LoggerConnectTest, Logger0801GoesToArcpullAndStaysOpen) {
  sim::PtyDevice& line = Line(Logger(0x0801, 120, {{31, 1}, {32, 2}}), 2, false);
  DialogRecorder::Instance().Answer(platform::mrOk);
  Connect();
  ASSERT_TRUE(WaitFor([&] { return !StubCalls("arcpull_0801").empty(); }));
  const auto calls = StubCalls("arcpull_0801");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], "_ReadArhive folder=" + Path("log") + " catalogue=" + Ptr(dlg->Catalogue.get()) +
                          " status=" + Ptr(dlg->LStatus) + " link=" + Ptr(dlg->LK47.get()));
  EXPECT_EQ(dlg->LK47->GetDeviceComm(), &SlotLink());
  EXPECT_EQ(dlg->Catalogue->GetMes(359), "The datas are read out");
  EXPECT_EQ(ModuleInfoRequests(line), (std::vector<int>{0, 1}));
  for (const char* lib : {"devfeed0800", "devfeed0E00", "devfeed0C00", "devfeed0B00"})
    EXPECT_TRUE(StubCalls(lib).empty()) << lib;
  WaitFor([] { return false; }, 50);
  EXPECT_TRUE(closings_.empty());
  EXPECT_EQ(SlotLink().Busy, 1);
  dlg->BitBtn1Click();
  EXPECT_EQ(closings_, std::vector<int>{QDialog::Rejected});
  EXPECT_EQ(SlotLink().Busy, 0);
}

TEST_F(LoggerConnectTest, FirmwareBefore112IsRefused) {
  sim::PtyDevice& line = Line(Logger(0x0E00, 111, {{11, 1}}), 2, false);
  Connect();
  ASSERT_TRUE(WaitFor([&] { return !closings_.empty(); }));
  EXPECT_EQ(closings_, std::vector<int>{QDialog::Rejected});
  ASSERT_EQ(DialogRecorder::Instance().Requests().size(), 1u);
  EXPECT_EQ(DialogRecorder::Instance().Requests()[0].text, "Not supported,\n Need change firmware");
  EXPECT_EQ(DialogRecorder::Instance().Requests()[0].caption, "Error");
  Settle();
  EXPECT_EQ(CountRequests(line, 0x80), 0u);
  EXPECT_EQ(SlotLink().Busy, 0);
}

// The count answer carries no checked sum: a count outside 1..255 never
// starts a walk.
TEST_F(LoggerConnectTest, ModuleCountOutsideItsRangeStartsNoWalk) {
  for (uint8_t countByte : {uint8_t{0}, uint8_t{0xFF}, uint8_t{0x80}}) {
    SCOPED_TRACE(int(countByte));
    DialogRecorder::Instance().Clear();
    auto logger = Logger(0x0E00, 412, {{11, 1}});
    logger->CountByte = countByte;
    sim::PtyDevice& line = Line(logger, 2, false);
    DialogRecorder::Instance().Answer(platform::mrOk);
    Connect();
    ASSERT_TRUE(WaitFor([&] { return DialogRecorder::Instance().Requests().size() >= 2; }));
    EXPECT_EQ(Boxes()[1].rfind("Amount of modules in archive: ", 0), 0u);
    WaitFor([] { return false; }, 30);
    Settle();
    EXPECT_TRUE(ModuleInfoRequests(line).empty());
    EXPECT_TRUE(StubCalls("devfeed0E00").empty());
    dlg->BitBtn1Click();
  }
}

// A device that is gone: the identification ends at once with the system's
// reason, without a box, and the port is free; the dialog stays for another try.
TEST_F(LoggerConnectTest, PortThatVanishedEndsTheExchangeWithTheSystemsReason) {
  sim::PtyDevice& line = Line(Logger(0x0E00, 412, {{11, 1}}), 2, false);
  line.HangUp();
  Connect();
  ASSERT_TRUE(WaitFor([&] { return dlg->LStatus->text().contains("Input/output error"); }))
      << dlg->LStatus->text().toStdString();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(SlotLink().Busy, 0);
  EXPECT_FALSE(dlg->SB1->isChecked());
  EXPECT_TRUE(closings_.empty());
}

TEST_F(LoggerConnectTest, PortNotOpenReleasingSB1AndEscape) {
  Connect(5);  // no slot carries this name
  EXPECT_EQ(DialogRecorder::Instance().Requests().size(), 1u);
  EXPECT_EQ(DialogRecorder::Instance().Requests()[0].text, "Порт не открыт COM9");
  EXPECT_EQ(DialogRecorder::Instance().Requests()[0].caption, "Ошибка");
  EXPECT_FALSE(dlg->SB1->isChecked());

  // A logger that never answers: repetitions go on, releasing SB1 stops nothing.
  auto silent = Logger(0x0E00, 412, {});
  silent->NetAddress = 99;
  sim::PtyDevice& line = Line(silent, 2, false);
  dlg->ZerEdeQZ_LK47V41->SetTimeOut(40);
  Connect();
  ASSERT_TRUE(WaitFor([&] { return CountRequests(line, 0x0F) >= 2; }));
  dlg->SB1->click();
  EXPECT_TRUE(dlg->SB1->isChecked());
  size_t before = CountRequests(line, 0x0F);
  ASSERT_TRUE(WaitFor([&] { return CountRequests(line, 0x0F) > before; }));
  EXPECT_EQ(dlg->LStatus->text().toStdString().rfind("Repetition  ", 0), 0u);

  // Escape (or the title bar) closes the dialog the way Close does: the
  // unanswered request is not resent behind the hidden dialog.
  QTest::keyClick(dlg.get(), Qt::Key_Escape);
  EXPECT_EQ(closings_, std::vector<int>{QDialog::Rejected});
  EXPECT_EQ(SlotLink().Busy, 0);
  EXPECT_EQ(dlg->SB1->text().toStdString(), "");
  Settle();
  before = CountRequests(line, 0x0F);
  WaitFor([] { return false; }, 100);  // some fifty time-outs' worth
  Settle();
  EXPECT_EQ(CountRequests(line, 0x0F), before);
}

// The update run over the collected folders: the first has a record and is
// updated, the second has none and the run stops quietly; records past
// DeviceCount are never read.
TEST_F(LoggerConnectTest, UpdateRunStopsAtAFolderWithoutARecord) {
  Line(Logger(0x0B10, 412, {}), 2, false);
  WriteIni(Path("log/11&1/DeviceReestr.ini"), "DeviceInfo", {{"SerialDevice", "11"}, {"IDDevice", "1"}});
  WriteIni(Path("log/11&1/DeviceReestr.ini"), "DeviceConnect", {{"PortNumber", "2"}});
  WriteIni(Path("log/12&2/DeviceReestr.ini"), "DeviceInfo", {{"SerialDevice", "12"}, {"IDDevice", "2"}});
  TR80M_DataDevice first(Path("log"), Path("log/11&1"), Path("lib"), nullptr, 0);
  TR80M_DataDevice stale(Path("log"), Path("log/12&2"), Path("lib"), nullptr, 0);
  // The scan filled one entry; the next one holds a stale record.
  TR80M_DataDevice* devices[4] = {&first, &stale, nullptr, nullptr};
  dlg->Devices = devices;
  dlg->DeviceCount = 1;
  dlg->Found.Type = 0x0B10;
  dlg->ModuleFolders = {Path("log/11&1"), Path("log/12&2")};
  dlg->ModuleCount = 2;
  dlg->ModuleIndex = 0;
  dlg->UpdateNextModule();
  ASSERT_TRUE(WaitFor([&] { return dlg->ModuleIndex == 1; }));
  WaitFor([] { return false; }, 50);
  const auto calls = StubCalls("devfeed0B00");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].rfind("_UpDadaBaza device=" + Ptr(&first) + " folder=" + Path("log/11&1") +
                               " serial=11 link=" + Ptr(&SlotLink()),
                           0),
            0u)
      << calls[0];
  EXPECT_EQ(first.DevCom, &SlotLink());
  EXPECT_NE(first.DataLibrary, nullptr);
  EXPECT_EQ(stale.DevCom, nullptr);
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
}  // namespace netdesk_test
