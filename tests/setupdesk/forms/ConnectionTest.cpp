// The connection panel: serial kinds on a pseudo-terminal (lines scripted),
// bad numbers in the edits, and the road to a device behind the simulated
// gateway with its one-second tests.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "components/EditDigital.h"
#include "setupdesk/forms/DeskFixture.h"
#include "setupdesk/forms/SpeedButton.h"
#include "sim/GatewayFront.h"
#include "sim/K47v4Models.h"
#include "sim/Pty.h"
#include "support/FaultShim.h"

namespace {

using desktest::Desk;

struct Panel : Desk {
  sim::Pty pty;
  bool Has(const std::string& message) {
    const auto m = Messages();
    return std::find(m.begin(), m.end(), message) != m.end();
  }
  void OpenPty(setupdesk::TUserForm& f) {
    f.adv_port->setEditText(QString::fromStdString(pty.SlavePath()));  // runs the port change
    ASSERT_TRUE(f.NewDevCom1->GetOpen());
  }
};

TEST_F(Panel, IrdaComUsesAddress201AndDropsTheLines) {
  auto& f = Start();
  f.adv_net_adr->setText("17");
  OpenPty(f);
  EXPECT_TRUE(Has(" " + pty.SlavePath() + " - Открыт "));
  EXPECT_EQ(f.ZerEdeQZ_K471->GetSlaveNetAddress(), 17);
  EXPECT_TRUE(lines->Dtr());
  f.SpeedButton4->Click();
  EXPECT_TRUE(f.SpeedButton4->Down());
  EXPECT_FALSE(f.SpeedButton5->Down());
  EXPECT_EQ(f.ZerEdeQZ_K471->GetSlaveNetAddress(), 201);
  EXPECT_EQ(f.ZerEdeQZ_K471->WorkType, wtIrDA);
  EXPECT_FALSE(f.ZerEdeQZ_K471->Receiving_back);
  EXPECT_FALSE(lines->Dtr());
  EXPECT_FALSE(lines->Rts());
  EXPECT_EQ(f.ConnectionKind, "Irda");
  // The read button comes two seconds after a port change that opened the port.
  EXPECT_FALSE(f.adv_reload->isEnabled());
  EXPECT_TRUE(testsupport::WaitUntil([&] { return f.adv_reload->isEnabled(); }));
  EXPECT_NE(pty.ReadMaster(500).find("ATI\r"), std::string::npos) << "the modem search asks on the port";
}

TEST_F(Panel, IrdaUsbKeepsTheEditsAddressAndIsSavedAsIrda) {
  auto& f = Start();
  f.adv_net_adr->setText("17");
  OpenPty(f);
  f.SpeedButton16->Click();
  EXPECT_EQ(f.ZerEdeQZ_K471->GetSlaveNetAddress(), 17);
  EXPECT_TRUE(f.ZerEdeQZ_K471->Receiving_back);
  EXPECT_TRUE(lines->Dtr());
  EXPECT_TRUE(lines->Rts());
  f.FormClose();
  EXPECT_NE(Settings().find("TypeConnect=Irda\r\n"), std::string::npos);
}

TEST_F(Panel, AdapterKindKeepsTheKindBeforeIt) {
  auto& f = Start();
  OpenPty(f);
  f.Adapter->Click();
  EXPECT_EQ(f.ConnectionKind, "9600");
  EXPECT_EQ(f.ZerEdeQZ_K471->WorkType, wtNet4800);
  EXPECT_FALSE(f.ZerEdeQZ_K471->Receiving_back);
  f.FormClose();
  EXPECT_NE(Settings().find("TypeConnect=9600\r\n"), std::string::npos);
}

TEST_F(Panel, NumbersOutOfRangeOrNotNumbersKeepThePreviousSettings) {
  auto& f = Start();
  f.adv_net_adr->setText("17");
  f.adv_TimeOut->setText("1500");
  OpenPty(f);
  ASSERT_EQ(f.ZerEdeQZ_K471->GetSlaveNetAddress(), 17);
  for (const char* address : {"0", "250", "257"}) {
    f.adv_net_adr->setText(address);
    f.adv_portChange();
    EXPECT_EQ(f.ZerEdeQZ_K471->GetSlaveNetAddress(), 17) << address;
    // Refused, the field shows the address the frames go to.
    EXPECT_EQ(f.adv_net_adr->text().toStdString(), "17") << address;
  }
  f.adv_net_adr->setText("1x");
  f.adv_TimeOut->setText("fast");
  f.adv_portChange();
  EXPECT_EQ(f.ZerEdeQZ_K471->GetSlaveNetAddress(), 17);
  EXPECT_EQ(f.ZerEdeQZ_K471->GetTimeOut(), 1500);
  EXPECT_TRUE(Has(" Сетевой адрес должен быть 1..238, ничего не отправлено по адресу: 1x"));
  EXPECT_TRUE(Has(" Неверное время ожидания: fast"));
  EXPECT_TRUE(f.NewDevCom1->GetOpen()) << "the handler went on to open the port";
  // A name that does not open: the buttons that need the port go off.
  f.adv_port->setEditText("COM2");
  EXPECT_FALSE(f.NewDevCom1->GetOpen());
  EXPECT_TRUE(Has(" COM2 - Закрыт (такого порта нет)"));
  EXPECT_FALSE(f.SpeedButton5->isEnabled());
  EXPECT_FALSE(f.BitBtn6->isEnabled());
}

// A port that does not open says why, in the window's language: one that is
// not there, one another program holds, a file that is no serial line.
TEST_F(Panel, APortThatStaysClosedSaysWhyInTheWindowsLanguage) {
  auto& f = Start();
  const std::string file = currentDir.File("notaport.txt");
  testsupport::WriteFileBytes(file, "x");
  // Another program holds the pseudo-terminal as the driver holds a port.
  const int held = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  struct Case {
    void (setupdesk::TUserForm::*click)();
    std::string port;
    const char* said;
  };
  const Case cases[] = {
      {&setupdesk::TUserForm::langang_menuClick, "/nonexistent/ttyUSB0", " - closed (there is no such port)"},
      {&setupdesk::TUserForm::langru_menuClick, "/nonexistent/ttyUSB0", " - Закрыт (такого порта нет)"},
      {&setupdesk::TUserForm::langua_menuClick, "/nonexistent/ttyUSB0", " - Закрито (такого порту немає)"},
      {&setupdesk::TUserForm::langang_menuClick, pty.SlavePath(), " - closed (the port is busy: another program holds it)"},
      {&setupdesk::TUserForm::langru_menuClick, pty.SlavePath(), " - Закрыт (порт занят другой программой)"},
      {&setupdesk::TUserForm::langua_menuClick, pty.SlavePath(), " - Закрито (порт зайнятий іншою програмою)"},
      {&setupdesk::TUserForm::langang_menuClick, file, " - closed (this is not a serial port)"},
      {&setupdesk::TUserForm::langru_menuClick, file, " - Закрыт (это не последовательный порт)"},
      {&setupdesk::TUserForm::langua_menuClick, file, " - Закрито (це не послідовний порт)"},
  };
  for (const Case& c : cases) {
    (f.*c.click)();
    f.adv_comment->clear();
    f.adv_port->setEditText(QString::fromStdString(c.port));
    f.adv_portChange();  // the same name again is no change of the box
    EXPECT_FALSE(f.NewDevCom1->GetOpen()) << c.port;
    EXPECT_TRUE(Has(" " + c.port + c.said)) << c.port << " " << f.Language << ": " << testing::PrintToString(Messages());
  }
  ::close(held);
  // Free again, it opens, and says so in the window's language.
  f.adv_comment->clear();
  f.adv_port->setEditText(QString::fromStdString(pty.SlavePath()));
  EXPECT_TRUE(f.NewDevCom1->GetOpen());
  EXPECT_TRUE(Has(" " + pty.SlavePath() + " - Відкрито "));
}

// An alias table that cannot be read is why a COM name stays closed: the
// file and the reason are named in the window's language, not "no such
// port"; a port named by its device path opens as ever.
TEST_F(Panel, AnAliasTableThatCannotBeReadIsNamedAsWhyAComNameStaysClosed) {
  auto& f = Start();
  auto armed = std::make_unique<faultshim::TArmed>("open", 1, EACCES, "ComPorts.ini", true);
  const std::string table = programDir.File("ComPorts.ini");
  struct Case {
    void (setupdesk::TUserForm::*click)();
    std::string said;
  };
  const Case cases[] = {
      {&setupdesk::TUserForm::langang_menuClick,
       " COM1 - closed (The file \"" + table + "\" could not be read: permission denied. Which device each COM "
       "name stands for is unknown: ports named so are not opened.)"},
      {&setupdesk::TUserForm::langru_menuClick,
       " COM1 - Закрыт (Файл \"" + table + "\" не прочитан: доступ запрещён. Неизвестно, какое устройство стоит "
       "за каждым именем COM: такие порты не открываются.)"},
      {&setupdesk::TUserForm::langua_menuClick,
       " COM1 - Закрито (Файл \"" + table + "\" не прочитано: доступ заборонено. Невідомо, який пристрій стоїть "
       "за кожною назвою COM: такі порти не відкриваються.)"},
  };
  for (const Case& c : cases) {
    (f.*c.click)();
    f.adv_comment->clear();
    f.adv_port->setEditText("COM1");
    f.adv_portChange();
    EXPECT_FALSE(f.NewDevCom1->GetOpen());
    EXPECT_TRUE(Has(c.said)) << f.Language << ": " << testing::PrintToString(Messages());
  }
  f.adv_port->setEditText(QString::fromStdString(pty.SlavePath()));
  EXPECT_TRUE(f.NewDevCom1->GetOpen());
  armed.reset();
  EXPECT_EQ(testsupport::ReadFileBytes(table), "[Aliases]\r\nCOM1=/nonexistent/ttyS0\r\nCOM2=/nonexistent/ttyS1\r\n");
}

struct GatewayRoad : Desk {
  std::shared_ptr<sim::K47v4CorrectorModel> model =
      std::make_shared<sim::K47v4CorrectorModel>(sim::MakePlausibleArchive(800000000, 2, 1), 201);
  sim::GatewayFront gateway{model};
  bool Has(const std::string& message) {
    const auto m = Messages();
    return std::find(m.begin(), m.end(), message) != m.end();
  }
  setupdesk::TUserForm& Connected() {
    auto& f = Start();
    EXPECT_TRUE(OpenGateway(gateway.Port()));
    EXPECT_EQ(f.ConnectionKind, "INTERNET");
    EXPECT_TRUE(Has(" Установлено соединение с сервером 127.0.0.1"));
    return f;
  }
};

TEST_F(GatewayRoad, DeviceConnectsAndALateStatusFailsUntilTheNextRequest) {
  gateway.HoldStatus(true);  // the status comes after the (scaled) one-second test
  auto& f = Connected();
  f.ConnectDevClick();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Has(" Соединение с устройством №1 не установлено"); }));
  EXPECT_FALSE(f.adv_reload->isEnabled());
  EXPECT_TRUE(f.ConnectDev->isEnabled());
  EXPECT_FALSE(f.DisConnectDev->isEnabled());
  gateway.HoldStatus(false);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return f.NewDevCom1->GetStatusDevTCPConnect() == 1; }));
  {
    testsupport::ScaledTime realSecond{1.0};
    f.ConnectDevClick();
  }
  EXPECT_EQ(f.NewDevCom1->GetStatusDevTCPConnect(), 0) << "a new request resets the status";
  ASSERT_TRUE(
      testsupport::WaitUntil([&] { return Has(" Соединение с устройством №1 выполнено успешно"); }, 30000));
  EXPECT_TRUE(f.adv_reload->isEnabled());
  EXPECT_TRUE(f.DisConnectDev->isEnabled());
  EXPECT_FALSE(f.ConnectDev->isEnabled());
  EXPECT_EQ(beeps, (std::vector<std::pair<int, int>>{{100, 100}}));
  EXPECT_EQ(gateway.ConnectRequests(), (std::vector<uint32_t>{1, 1}));
}

TEST_F(GatewayRoad, DisconnectIsReportedByTheServerTestAndReleasesTheKind) {
  auto& f = Connected();
  f.DisConnectDev->setEnabled(true);
  f.DisConnectDevClick();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Has(" Соединение с сервером 127.0.0.1 отсутствует"); }));
  EXPECT_FALSE(f.Internet->Down());
  EXPECT_TRUE(f.SpeedButton2->Down());
  EXPECT_TRUE(f.SpeedButton7->Down());
  // The supervision ends with the kind: no second report, once its next
  // look would have been made.
  ASSERT_TRUE(testsupport::WaitPastTimer(f.TimerTestConnect.Interval()));
  const auto m = Messages();
  EXPECT_EQ(std::count(m.begin(), m.end(), std::string(" Соединение с сервером 127.0.0.1 отсутствует")), 1);
}

TEST_F(GatewayRoad, ASerialKindEndsTheGatewayConnection) {
  auto& f = Connected();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return gateway.ClientConnected(); }));
  f.SpeedButton5->SetDown(true);  // (disabled here: COM1 did not open)
  f.SpeedButton5Click();
  EXPECT_TRUE(testsupport::WaitUntil([&] { return !gateway.ClientConnected(); }));
  EXPECT_TRUE(f.ZerEdeQZ_K471->Receiving_back);
  EXPECT_EQ(f.ConnectionKind, "9600");
}

TEST_F(GatewayRoad, ConnectRequestWithoutServerBeepsAndSendsNothing) {
  auto& f = Start();
  f.ConnectDevClick();
  EXPECT_TRUE(Has(" Соединение с сервером  не установлена"));
  EXPECT_EQ(beeps, (std::vector<std::pair<int, int>>{{100, 100}}));
  EXPECT_TRUE(gateway.ConnectRequests().empty());
}

}  // namespace
