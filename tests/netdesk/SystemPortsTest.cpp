// Which ports the desk counts as ports, what it says when one will not open,
// and the alias that leads a COM name to a simulated instrument's line.
#include <sys/file.h>

#include <QLabel>
#include <QTreeWidget>
#include <cerrno>
#include <cstring>

#include "link/protocol/NewDevCom.h"
#include "link/serial/PortNames.h"
#include "netdesk/DeskFixture.h"
#include "netdesk/SystemPorts.h"
#include "netdesk/TFR80K47MMain.h"
#include "platform/IniFile.h"
#include "sim/PortAlias.h"
#include "sim/Pty.h"
#include "netdesk/NetDeskTexts.h"
#include "support/DialogRecorder.h"
#include "support/FaultShim.h"

namespace netdesk_test {
namespace {

using SystemPortsTest = DeskFixture;

TEST_F(SystemPortsTest, OnlyTerminalsCountAsPortsByPath) {
  sim::Pty pty;
  testsupport::WriteFileBytes(Path("plain"), "x");
  EXPECT_TRUE(netdesk::PortKnown(pty.SlavePath()));
  EXPECT_FALSE(netdesk::PortKnown("/dev/null"));  // a character device, not a terminal
  EXPECT_FALSE(netdesk::PortKnown("/dev/zero"));
  EXPECT_FALSE(netdesk::PortKnown(Path("plain")));
  EXPECT_FALSE(netdesk::PortKnown("/nonexistent/tty"));
  EXPECT_FALSE(netdesk::PortKnown(""));
}

TEST_F(SystemPortsTest, AliasLeadsAComNameToTheSimulatedLineWhileItLasts) {
  sim::Pty pty;
  {
    sim::PortAlias alias(ProgramDir(), "com9", pty.SlavePath());
    ASSERT_TRUE(alias.Ok());
    EXPECT_EQ(PortDevicePath("COM9"), pty.SlavePath());
    EXPECT_TRUE(netdesk::PortKnown("COM9"));
    const std::vector<std::string> names = netdesk::SystemPortNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "COM9"), names.end());
  }
  EXPECT_FALSE(platform::TIniFile(Path("ComPorts.ini")).ValueExists("Aliases", "COM9"));
  EXPECT_EQ(PortDevicePath("COM9"), "/dev/ttyS8");
  for (const char* bad : {"COM0", "COM257", "LPT1", "COM", "COM1;x", "/dev/tty"})
    EXPECT_FALSE(sim::PortAlias::ValidName(bad)) << bad;
}

TEST_F(SystemPortsTest, PortThatWillNotOpenIsReportedWithTheReasonAndNotOffered) {
  sim::Pty busy, free;
  // Another program holds the first line.
  const int holder = ::open(busy.SlavePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
  DeviceFolderFixture d;
  d.Folder = "31&1";
  d.Serial = "31";
  d.PortNumber = 0;
  d.PortName = "COM1";
  WriteDevice(Path("net"), d);
  WriteSettings(ProgramDir(), Path("lib"), Path("net"), Path("net"), 0,
                {{"ConnectCOM1", "1"}, {"ConnectCOM1_Name", busy.SlavePath()},
                 {"ConnectCOM2", "1"}, {"ConnectCOM2_Name", free.SlavePath()}});
  netdesk::TFR80K47MMain w;
  w.FormShow();

  // The reason in the window's language.
  const std::string reason = "the port is busy: another program holds it";
  EXPECT_EQ(testsupport::DialogRecorder::Instance().Texts(),
            std::vector<std::string>{"COM port not open " + busy.SlavePath() + ": " + reason});
  EXPECT_EQ(w.OpenPortNames, std::vector<std::string>{free.SlavePath()});
  EXPECT_FALSE(w.Ports[0]->GetOpen());
  EXPECT_TRUE(w.Ports[1]->GetOpen());
  // The status line under that box says the same, not "OK".
  EXPECT_EQ(w.LStatus->text().toStdString(), "COM port not open " + busy.SlavePath() + ": " + reason);

  // A poll of a device on the closed slot opens the port again, which is
  // still held: it names the slot's port, not a placeholder, and says why.
  w.TreeView1MouseDown(w.TreeView1->topLevelItem(0)->child(0));
  w.UpDateBaza1Click();
  const std::string status = w.LStatus->text().toStdString();
  EXPECT_EQ(status, "Port is not open: " + busy.SlavePath() + ": " + reason + " (31)");
  EXPECT_EQ(status.find("COM0"), std::string::npos) << status;
  ::close(holder);
}

// An alias table that exists and cannot be read is said at the start,
// naming the file and why; a COM name it may lead elsewhere is neither
// opened as the system's port of that name nor anything else, while a slot
// named by its device path opens as ever.
TEST_F(SystemPortsTest, AnAliasTableThatCannotBeReadIsSaidAndNoComNameFallsBackToTheSystemsPort) {
  sim::Pty aliased, byPath;
  sim::PortAlias alias(ProgramDir(), "COM1", aliased.SlavePath());
  ASSERT_TRUE(alias.Ok());
  WriteSettings(ProgramDir(), Path("lib"), Path("net"), Path("net"), 0,
                {{"ConnectCOM1", "1"}, {"ConnectCOM1_Name", "COM1"},
                 {"ConnectCOM2", "1"}, {"ConnectCOM2_Name", byPath.SlavePath()}});
  faultshim::TArmed armed("open", 1, EACCES, "ComPorts.ini", true);
  EXPECT_EQ(PortDevicePath("COM1"), "");
  EXPECT_EQ(PortDevicePath("COM2"), "");
  EXPECT_EQ(PortDevicePath(byPath.SlavePath()), byPath.SlavePath());
  netdesk::TFR80K47MMain w;
  w.FormShow();
  const std::string notRead = "The file \"" + Path("ComPorts.ini") + "\" could not be read: permission denied.";
  EXPECT_EQ(testsupport::DialogRecorder::Instance().Texts(),
            std::vector<std::string>{notRead + " Which device each COM name stands for is unknown: ports named so are not opened."});
  EXPECT_EQ(w.LStatus->text().toStdString(), notRead);
  EXPECT_FALSE(w.Ports[0]->GetOpen());
  EXPECT_EQ(w.PortOpenErrors[0], EACCES);
  EXPECT_TRUE(w.Ports[1]->GetOpen());
  EXPECT_EQ(w.OpenPortNames, std::vector<std::string>{byPath.SlavePath()});
}

}  // namespace
}  // namespace netdesk_test
