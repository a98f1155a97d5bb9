// The logger-connection dialog's module walk when the adapter answers one
// module's information twice and the next module's late: the duplicate
// arrives where the next module's answer could and is taken for it (the
// same folder twice, the last module's never found). The line shows it once
// the late answer comes where none was awaited, and the walk asks again from
// the module the duplicate was taken on: each module's folder once, in
// order. On the test's clock.
#include <QComboBox>
#include <QCoreApplication>
#include <QToolButton>

#include "link/LineSettled.h"
#include "link/k47/ZerEdeQZ_LK47V4.h"
#include "link/LinkTestSupport.h"
#include "netdesk/ConnectFixture.h"
#include "netdesk/NetDeskSettings.h"
#include "netdesk/TFR80M_NewConnectLoger.h"
#include "platform/MessageService.h"
#include "sim/K47v4Models.h"
#include "support/DialogRecorder.h"

using netdesk::TFR80M_NewConnectLoger;
using testsupport::DialogRecorder;

namespace netdesk_test {
namespace {

constexpr int kTimeOutMs = 2000;

class ModuleWalkRewind : public ConnectFixture {
 protected:
  void SetUp() override {
    ConnectFixture::SetUp();
    netdesk::Settings().Language = 0;
    netdesk::Settings().PathLib = SUITE_STUB_LIB_DIR;
  }
  void TearDown() override {
    dlg.reset();
    ConnectFixture::TearDown();
  }
  std::unique_ptr<TFR80M_NewConnectLoger> dlg;

 public:
  void TestBody() override {}
  void WalkOnce(uint32_t modules, int twice, int percent, int turnaround);
};

// An adapter with K47 V4 modules 11, 12, ... (identifiers 1, 2, ...).
std::shared_ptr<sim::K47AdapterModel> Adapter(uint32_t modules) {
  auto m = std::make_shared<sim::K47AdapterModel>(0x0E00, 203);
  m->VersionDevice = 412;
  m->SerialDevice = 900;
  m->IDDevice = 9;
  for (uint32_t k = 0; k < modules; ++k) {
    SModuleInfoRAM info{};
    info.TypeDevice = 0x0B01;
    info.VersionDevice = 412;
    info.SerialDevice = 11 + k;
    info.IDDevice = 1 + k;
    info.pFlash = 0x10000;
    info.NetAddress = 1;
    m->AddModule(info);
  }
  return m;
}

// The walk of `modules` modules, module `twice` answered twice and the next
// one late, on each line: each module's folder found once, in order.
void WalkEachLine(ModuleWalkRewind& t, uint32_t modules, int twice);

TEST_F(ModuleWalkRewind, AModuleTakenForTheOneBeforeIsAskedAgainAndEachFolderIsFoundOnce) {
  WalkEachLine(*this, 5, 0);
  WalkEachLine(*this, 6, 1);
}

// A run's last answers: the duplicate taken for the last-but-one module,
// the late answer for the last (it comes after that module's turn), and the
// last one's own answer comes when no request of the walk is out any more
// (the folders were 11, 11, 12; 11, 12, 13, 13, 14). The walk hands its
// folders on once the line lets it (TZerEdeQZ::HandOn): the line shows it
// behind meanwhile and the walk asks again.
TEST_F(ModuleWalkRewind, ADuplicateOnTheModuleTwoBeforeTheLastIsAskedAgainToo) {
  WalkEachLine(*this, 3, 0);
  WalkEachLine(*this, 5, 2);
}

void ModuleWalkRewind::WalkOnce(uint32_t modules, int twice, int percent, int turnaround) {
  DialogRecorder::Instance().Clear();
  // A dialog of its own for each line.
  dlg = std::make_unique<TFR80M_NewConnectLoger>();
  dlg->Ports = &ports_;
  dlg->BaseFolder = Path("log");
  linktest::ScaledTime unscaled{1.0};
  linktest::DrivenClock clock;
  sim::PtyDevice& line = Line(Adapter(modules), 2, false);
  if (turnaround > 0) line.Slave().SetTurnaround(turnaround, turnaround + 50, 3);
  line.Slave().InjectFault(sim::Fault::Twice(50).ForCode(0x81).After(twice));
  line.Slave().InjectFault(sim::Fault::LateBy(kTimeOutMs * percent / 100).ForCode(0x81).After(twice));
  clock.Follow([&] { return line.Slave().NextDue(); }, [&](int64_t t) { line.Slave().ReachTime(t); });
  dlg->ZerEdeQZ_LK47V41->SetTimeOut(kTimeOutMs);
  DialogRecorder::Instance().Answer(platform::mrOk);
  dlg->CB1->setEditText(QString::fromStdString(PortName(2)));
  dlg->SB1->click();
  const auto settled = [&] { return linktest::LineSettled(SlotLink(), line); };
  // The walk has found its modules once the library is handed the walk.
  ASSERT_TRUE(clock.RunUntil([&] { return dlg->ModuleFolders.size() >= modules && !dlg->Timer1.Enabled(); },
                             settled, 120000, 60000));
  std::vector<std::string> folders;
  for (uint32_t k = 0; k < modules; ++k)
    folders.push_back(Path("log/" + std::to_string(11 + k) + "&" + std::to_string(1 + k)));
  EXPECT_EQ(dlg->ModuleFolders, folders);
  dlg->BitBtn1Click();
  clock.RunUntilIdle(settled, 120000, 60000);
  clock.Release();
  // The library's report of the walk is posted; it reaches this dialog
  // before the next line's dialog takes its place (the dialog ignores it
  // once closed), never a dialog already gone.
  QCoreApplication::sendPostedEvents();
}

void WalkEachLine(ModuleWalkRewind& t, uint32_t modules, int twice) {
  struct Lateness {
    int percent;     // of the time-out, the next module's information late
    int turnaround;  // ms (0: at once)
  };
  for (const Lateness& l : {Lateness{45, 0}, Lateness{150, 0}, Lateness{60, 200}, Lateness{300, 200}}) {
    SCOPED_TRACE("module " + std::to_string(twice) + " answered twice, the next " + std::to_string(l.percent) +
                 " % of the time-out late, turnaround " + std::to_string(l.turnaround));
    ASSERT_NO_FATAL_FAILURE(t.WalkOnce(modules, twice, l.percent, l.turnaround));
  }
}

}  // namespace
}  // namespace netdesk_test
