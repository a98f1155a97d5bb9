// The window's exchange: the read button reads a corrector on a serial line
// and through the gateway, fills the controls it shows, the module buttons
// switch modules, and the collection's polls append to the data file.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "components/EditDigital.h"
#include "platform/Convert.h"
#include "setupdesk/forms/DeskFixture.h"
#include "setupdesk/forms/SpeedButton.h"
#include "sim/GatewayFront.h"
#include "sim/K47v4Models.h"
#include "sim/PtyDevice.h"

namespace {

using desktest::Desk;

std::shared_ptr<sim::K47v4CorrectorModel> Corrector() {
  return std::make_shared<sim::K47v4CorrectorModel>(sim::MakePlausibleArchive(800000000, 2, 1), 201);
}

std::string Text(setupdesk::TUserForm& f, const char* name) {
  return qobject_cast<QLineEdit*>(f.Named(name))->text().toStdString();
}

struct SerialWindow : Desk {
  std::shared_ptr<sim::K47v4CorrectorModel> model = Corrector();
  sim::PtyDevice device{model};
  setupdesk::TUserForm& Ready() {
    device.SetLineRate(9600);
    device.Slave().SetEcho(true);
    auto& f = Start();
    f.adv_net_adr->setText("201");
    f.adv_TimeOut->setText("100000");  // scaled: two seconds
    f.adv_port->setEditText(QString::fromStdString(device.Path()));
    EXPECT_TRUE(f.NewDevCom1->GetOpen());
    // The read button comes on after the modem search that follows the port's opening.
    EXPECT_TRUE(ModemSearchGoneBy(device));
    device.Slave().ClearLog();
    return f;
  }
  // Starts the collection into a file polled every 600 ms (scaled); its path.
  std::string StartCollection(setupdesk::TUserForm& f) {
    const std::string path = currentDir.File("poll.cnl");
    f.PathLog->setText(QString::fromStdString(path));
    f.TimeRepeat->setText("0,01");
    f.SaveToFile->setChecked(true);
    f.Start->Click();
    return path;
  }
  // The read has ended in the display (the only one that marks the data read).
  bool ReadDone(setupdesk::TUserForm& f) {
    const bool done = testsupport::WaitUntil([&] { return f.DeviceDataRead && f.ExchangeStep == 0xFFFF; }, 30000);
    if (!done)
      for (const std::string& line : Messages()) ADD_FAILURE() << "log: " << line << " step " << f.ExchangeStep;
    return done;
  }
};

TEST_F(SerialWindow, ReadButtonFillsTheModuleAndTheModuleButtonsSwitchIt) {
  auto& f = Ready();
  f.adv_reload->Click();
  ASSERT_TRUE(ReadDone(f));
  EXPECT_EQ(f.DeviceType(), 0x0B01);
  EXPECT_EQ(Text(f, "adv_user_str"), "Котельная");
  EXPECT_EQ(Text(f, "adv_name_object_str"), "ООО «Теплогаз», котельная №3");
  EXPECT_EQ(f.StringGrid1->item(1, 1)->text().toStdString(),
            platform::FloatToStrFixed(model->Archive().composition[0][0], 10, 6));
  EXPECT_EQ(f.findChild<QProgressBar*>("adv_all_bar")->value(), 23);
  EXPECT_TRUE(f.findChild<QWidget*>("SelectDev2")->isEnabled());
  EXPECT_EQ(device.Slave().Frames(sim::LogEntry::kFromMaster).size(), 32u);

  // Module 2: its controls emptied, nothing sent until the read button.
  f.DeviceDataRead = true;
  qobject_cast<QPushButton*>(f.Named("SelectDev2"))->click();
  EXPECT_EQ(f.ModuleIndex, 1);
  EXPECT_EQ(f.BusModule, 1);
  EXPECT_FALSE(f.DeviceDataRead);
  EXPECT_EQ(Text(f, "adv_user_str"), "");
  f.adv_reload->Click();
  ASSERT_TRUE(ReadDone(f));
  EXPECT_EQ(Text(f, "adv_user_str"), "Цех 2");
  EXPECT_EQ(device.Slave().Frames(sim::LogEntry::kFromMaster).size(), 64u);
}

// The read ends in the display of the selected module: the controls show
// what the corrector holds, the mode bit 0x0001 included.
TEST_F(SerialWindow, ReadEndsInTheDisplayOfTheSelectedModule) {
  model->Change([&] {
    SSetupRAM_K47 setup{};
    std::memcpy(&setup, model->Ram.data() + 4608, sizeof setup);
    setup.ModeWord = 0x0003;
    setup.Setup[1].PulsesPerM3 = 0;
    setup.Setup[1].AntiBounceDivisor = 3;
    std::memcpy(model->Ram.data() + 4608, &setup, sizeof setup);
  });
  auto& f = Ready();
  f.ModuleIndex = f.BusModule = 1;
  f.adv_reload->Click();
  ASSERT_TRUE(ReadDone(f));
  SCurrentRAM_K47 live{};
  std::memcpy(&live, model->Ram.data() + 584, sizeof live);
  EXPECT_EQ(f.ModuleIndex, 1);
  EXPECT_EQ(Text(f, "adv_ro"), platform::FloatToStrFixed(live.State[1].Ro, 8, 5));
  EXPECT_EQ(Text(f, "adv_netaddr"), std::to_string(live.NetAddress));
  EXPECT_EQ(Text(f, "adv_cimp"), "0,000");
  EXPECT_EQ(Text(f, "adv_cimp2"), "");
  EXPECT_EQ(Text(f, "TimeAntiContact"), "1365");
  EXPECT_TRUE(f.ModeBox[0]->isChecked());
  EXPECT_TRUE(f.ModeBox[1]->isChecked());
  EXPECT_TRUE(f.adv_cort_buttom->isEnabled());
  // The settings write of the unchanged screen leaves the mode word alone:
  // bit 0x0001 is not written back cleared.
  device.Slave().ClearLog();
  f.ExchangeStep = 150;
  f.Transf();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return f.ExchangeStep == 173; }, 20000)) << f.ExchangeStep;
  // The write's end is said once its last answer was taken: nothing went.
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    const auto lines = Messages();
    return std::find(lines.begin(), lines.end(),
                     " Ничего не записано: корректор уже хранит все показанные значения") != lines.end();
  }));
  ASSERT_TRUE(device.Drain());  // every write sent is in the corrector's log
  model->Change([&] {
    for (const auto& c : model->Commands) EXPECT_NE(c.variable, 48) << "mode word written";
  });
}

TEST_F(SerialWindow, BreakButtonStopsTheReadWhereItIs) {
  auto& f = Ready();
  f.adv_TimeOut->setText("10000");  // scaled: 200 ms
  f.adv_reload->Click();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return f.ExchangeStep == 11; }, 20000));
  f.SpeedButton7->Click();
  EXPECT_EQ(f.ExchangeStep, 0xFFFF);
  // A request sent just before the break may still be crossing the line:
  // what went out is counted once the corrector has taken in all of it.
  ASSERT_TRUE(device.Drain());
  const size_t sent = device.Slave().Frames(sim::LogEntry::kFromMaster).size();
  // Several time-outs: nothing is repeated.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(testsupport::WaitPastTimer(f.ZerEdeQZ_K471->GetTimeOut()));
  ASSERT_TRUE(device.Drain());
  EXPECT_EQ(device.Slave().Frames(sim::LogEntry::kFromMaster).size(), sent);
  EXPECT_FALSE(f.SpeedButton7->Down());
  EXPECT_FALSE(f.adv_reload->Down());
  EXPECT_FALSE(f.findChild<QProgressBar*>("adv_all_bar")->isVisible());
  EXPECT_FALSE(f.DeviceDataRead);  // no display
  EXPECT_FALSE(f.adv_AllDataText->Lines().empty());
  EXPECT_EQ(f.adv_AllDataText->Lines().back(), "        Прервано пользователем....  ");
}

bool Logged(const std::vector<std::string>& lines, const std::string& part) {
  for (const std::string& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

// The line goes while a read runs (the simulator is gone): the port's
// reason is said in the log and the status bar, and the read ends as a
// failed one instead of repeating for ever.
TEST_F(SerialWindow, ALineLostDuringAReadIsSaidAndEndsTheRead) {
  auto& f = Ready();
  f.adv_reload->Click();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return f.ExchangeStep == 11; }, 20000));
  device.HangUp();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return f.ExchangeStep == 0xFFFF; }, 20000)) << f.ExchangeStep;
  EXPECT_TRUE(Logged(Messages(), " Ошибка порта, обмен остановлен: "));
  EXPECT_EQ(f.L1->text().toStdString().rfind("Ошибка порта, обмен остановлен: ", 0), 0u) << f.L1->text().toStdString();
  EXPECT_FALSE(f.adv_reload->Down());
  EXPECT_FALSE(f.findChild<QProgressBar*>("adv_all_bar")->isVisible());
  EXPECT_FALSE(f.DeviceDataRead);
}

// The reason of a line lost under a read is said in the window's language,
// the system's as well as the driver's words.
struct LostLineLanguage : SerialWindow, ::testing::WithParamInterface<int> {};

TEST_P(LostLineLanguage, TheReasonIsInTheWindowsLanguage) {
  struct Said {
    void (setupdesk::TUserForm::*click)();
    const char* failed;
    const char* reason;
  };
  const Said said[] = {
      {&setupdesk::TUserForm::langang_menuClick, " The port failed, the exchange is stopped: ",
       "(input/output error: the device or its cable may be unplugged)"},
      {&setupdesk::TUserForm::langru_menuClick, " Ошибка порта, обмен остановлен: ",
       "(ошибка ввода-вывода: возможно, устройство или кабель отключены)"},
      {&setupdesk::TUserForm::langua_menuClick, " Помилка порту, обмін зупинено: ",
       "(помилка введення-виведення: можливо, пристрій або кабель від'єднано)"},
  };
  const Said& s = said[GetParam()];
  auto& f = Ready();
  (f.*s.click)();
  f.adv_reload->Click();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return f.ExchangeStep == 11; }, 20000));
  device.HangUp();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return f.ExchangeStep == 0xFFFF; }, 20000)) << f.ExchangeStep;
  std::string line;
  for (const std::string& m : Messages())
    if (m.rfind(s.failed, 0) == 0) line = m;
  ASSERT_FALSE(line.empty()) << testing::PrintToString(Messages());
  EXPECT_NE(line.find(s.reason), std::string::npos) << line;
  EXPECT_EQ(line.find(std::strerror(EIO)), std::string::npos) << line;
  EXPECT_NE(f.L1->text().toStdString().find(s.reason), std::string::npos) << f.L1->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, LostLineLanguage, ::testing::Values(0, 1, 2));

// The line goes while the collection runs: the loss is said once (not at
// every period), the collection keeps its period (so it goes on once the
// port is back), and the file keeps whole records.
TEST_F(SerialWindow, ACollectionThatLosesItsLineSaysItOnceAndKeepsItsPeriod) {
  auto& f = Ready();
  f.langru_menuClick();
  const std::string path = StartCollection(f);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return testsupport::ReadFileBytes(path).size() >= 12u + 76; }, 30000));
  device.HangUp();
  const std::string lost = " Линия потеряна; сбор данных повторит опрос через период: ";
  auto said = [&](const std::string& prefix) {
    const auto lines = Messages();
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  };
  ASSERT_TRUE(testsupport::WaitUntil([&] { return said(lost) == 1; }, 30000));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(testsupport::WaitPastTimer(600));
  EXPECT_EQ(said(lost), 1);
  EXPECT_EQ(said(" Текущие значения не опрошены"), 0);
  EXPECT_TRUE(f.Start->Down());
  EXPECT_TRUE(f.TimerRepeatInfo.Enabled() || f.ExchangeStep != 0xFFFF);
  f.Stop->Click();
  const size_t size = testsupport::ReadFileBytes(path).size();
  EXPECT_EQ((size - 12) % 76, 0u) << size;
}

TEST_F(SerialWindow, CollectionPollsAppendOneRecordEach) {
  auto& f = Ready();
  const std::string path = StartCollection(f);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return testsupport::ReadFileBytes(path).size() >= 12u + 2 * 76; }, 30000));
  f.Stop->Click();
  EXPECT_FALSE(f.DeviceDataRead);  // a poll never shows the read's display
  // Every request sent has been answered, and an answer still on its way
  // has been taken or has timed out.
  ASSERT_TRUE(device.Drain());
  ASSERT_TRUE(testsupport::WaitPastTimer(f.ZerEdeQZ_K471->GetTimeOut()));
  const size_t size = testsupport::ReadFileBytes(path).size();
  EXPECT_EQ((size - 12) % 76, 0u) << size;  // whole records only
  EXPECT_FALSE(f.TimerRepeatInfo.Enabled());
  // Each poll asked for the settings and current values and the composition, nothing more.
  for (const auto& frame : device.Slave().Frames(sim::LogEntry::kFromMaster))
    EXPECT_TRUE(frame[2] == 0x10 || frame[2] == 0x31) << int(frame[2]);
}

struct GatewayWindow : Desk {
  std::shared_ptr<sim::K47v4CorrectorModel> model = Corrector();
  sim::GatewayFront gateway{model};
};

TEST_F(GatewayWindow, ReadButtonReadsThroughTheGateway) {
  gateway.SetSegments({7, 30}, 5);  // answers arrive cut
  auto& f = Start();
  ASSERT_TRUE(OpenGateway(gateway.Port()));
  ASSERT_TRUE(ConnectGatewayDevice());
  f.adv_net_adr->setText("201");
  f.adv_TimeOut->setText("100000");
  f.adv_reload->Click();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return f.DeviceDataRead && f.ExchangeStep == 0xFFFF; }, 30000));
  EXPECT_EQ(Text(f, "adv_boss_str"), "Горгаз");
  EXPECT_EQ(gateway.Slave().Frames(sim::LogEntry::kFromMaster).size(), 32u);
  EXPECT_EQ(0, std::memcmp(&f.Blocks.CurrentRam, &model->Ram[584], 578));
}

}  // namespace
