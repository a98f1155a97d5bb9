// The modem console: reply lines as the modem sends them, the modem's name,
// connect and no-carrier, typed commands, dial, hang-up, the sequences and
// the telephone list, against the Hayes modem simulator on a pty.
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include "setupdesk/forms/DeskFixture.h"
#include "setupdesk/forms/SpeedButton.h"
#include "sim/HayesModemSim.h"
#include "sim/Pty.h"

namespace {

using desktest::Desk;

struct Console : Desk {
  // The reply lines shown, as the log repeats them (" >> " + line).
  std::vector<std::string> Shown(setupdesk::TUserForm&) {
    std::vector<std::string> out;
    for (const std::string& m : Messages())
      if (m.rfind(" >> ", 0) == 0) out.push_back(m.substr(4));
    return out;
  }
  void Feed(setupdesk::TUserForm& f, const std::string& bytes) {
    f.NewDevCom1AllReceive(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
  }
  bool Has(const std::string& message) {
    const auto m = Messages();
    return std::find(m.begin(), m.end(), message) != m.end();
  }
};

TEST_F(Console, ReplyLinesEchoesAndTheModemsName) {
  struct Case {
    const char* name;
    const char* typed;  // LastTypedCommand
    bool search;
    std::string bytes;
    std::vector<std::string> shown;
    std::string modemName;
    int step;
  };
  const std::vector<Case> cases = {
      {"echo on", "AT", false, "AT\r\r\nOK\r\n", {"OK"}, "", 0},
      {"echo off", "AT", false, "\r\nOK\r\n", {"", "OK"}, "", 0},
      {"search, echo on", "", true, "ATI\r\r\nModem X1\r\n\r\nOK\r\n", {"ATI", "Modem X1", "OK"}, "Modem X1", 0},
      {"search, echo off after a typed command", "AT", true, "\r\nModem X1\r\n", {"", "Modem X1"}, "Modem X1", 0},
      {"search, echo off, nothing typed", "", true, "\r\nModem X1\r\n\r\nOK\r\n", {"Modem X1", "OK"}, "", 20},
      {"search, empty second line taken", "AT", true, "ATI\r\n\r\nModem X1\r\n", {"ATI", ""}, "", 20},
      {"bytes above 0x7F dropped", "", false, "Mo\xC3\xA9" "dem\x01\r\n", {"Modem"}, "", 0},
  };
  for (const Case& c : cases) {
    auto& f = Start();
    f.LastTypedCommand = c.typed;
    if (c.search) f.ModemSearchClick();  // the port is closed: nothing sent, the search waits
    Feed(f, c.bytes);
    EXPECT_EQ(Shown(f), c.shown) << c.name;
    EXPECT_EQ(f.ModemName, c.modemName) << c.name;
    EXPECT_EQ(f.ModemStep, c.step) << c.name;
    if (!c.modemName.empty()) {
      EXPECT_EQ(f.GroupBoxModem->title().toStdString(), c.modemName) << c.name;
      EXPECT_TRUE(f.BeginModem->isEnabled()) << c.name;
    } else if (c.search) {
      EXPECT_EQ(f.GroupBoxModem->title().toStdString(), " модем не найден ") << c.name;
      EXPECT_FALSE(f.BeginModem->isEnabled()) << c.name;
    }
    form.reset();
  }
}

TEST_F(Console, ConnectAndNoCarrierLines) {
  auto& f = Start();
  f.BeginModem->SetDown(true);
  Feed(f, "CONNECT 9600\r\n");
  EXPECT_TRUE(beeps.empty()) << "a speed after a blank is no connect line";
  Feed(f, "CONNECT9600\r\n");
  EXPECT_EQ(beeps, (std::vector<std::pair<int, int>>{{70, 100}}));
  EXPECT_TRUE(Has(" ! Модемная связь  установлена "));
  EXPECT_TRUE(f.BeginModem->Down());
  // Hayes modems write NO CARRIER with a blank; both forms end the call.
  for (const char* line : {"NO CARRIER\r\n", "NOCARRIER\r\n"}) {
    f.BeginModem->SetDown(true);
    Feed(f, line);
    EXPECT_FALSE(f.BeginModem->Down()) << line;
  }
  const auto m = Messages();
  EXPECT_EQ(std::count(m.begin(), m.end(), std::string(" ! Модем - 'Нет несущей ( NOCARRIER )' ")), 2);
}

TEST_F(Console, AReplyLineWithoutEndIsCapped) {
  auto& f = Start();
  Feed(f, std::string(5000, 'A'));
  Feed(f, "\r\n");
  ASSERT_EQ(Shown(f).size(), 1u);
  EXPECT_EQ(Shown(f)[0], std::string(1000, 'A'));
}

TEST_F(Console, TelephoneListEntriesAndTheirSelection) {
  auto& f = Start();
  f.ModemInitString->setText("ATD123");
  EXPECT_EQ(f.BeginModem->text(), "ATD123 >> ");
  f.commentClick();
  EXPECT_EQ(f.comment->text(), "");
  f.comment->setText("office");
  f.AddModemNameClick();
  ASSERT_EQ(f.PhoneListBox->count(), 1);
  EXPECT_EQ(f.PhoneListBox->item(0)->text().toStdString(), "ATD123" + std::string(19, ' ') + "  office");
  f.ModemInitString->setText("ATD1234567890123456789");  // 22 characters
  f.AddModemNameClick();
  f.PhoneListBox->setCurrentRow(0);
  f.PhoneListBoxClick();
  EXPECT_EQ(f.ModemInitString->text().toStdString(), "ATD123" + std::string(13, ' '));
  f.PhoneListBox->setCurrentRow(1);
  f.PhoneListBoxClick();
  EXPECT_EQ(f.ModemInitString->text().toStdString(), "ATD1234567890123456");
  f.DelModemNameClick();
  EXPECT_EQ(f.PhoneListBox->count(), 1);
}

TEST_F(Console, ClosedPortCommandsAreLoggedAndSendNothing) {
  auto& f = Start();
  f.term_comment->setPlainText("ATZ");
  f.term_commentKeyPress(QChar(13));
  EXPECT_EQ(f.LastTypedCommand, "ATZ");
  EXPECT_TRUE(Has(" COM порт не открыт"));
  const size_t before = Messages().size();
  f.BitBtn6Click();  // the information sequence waits for the port, a line a tick
  // Two ticks, however late the loop runs.
  EXPECT_TRUE(testsupport::WaitUntil([&] { return Messages().size() >= before + 2; }));
  f.InfoModem.SetEnabled(false);
  EXPECT_EQ(f.ModemStep, 0);
  // The init sequence sends whatever the port: the closed port refuses, logged.
  const auto notOpen = [&] {
    const auto m = Messages();
    return std::count(m.begin(), m.end(), std::string(" COM порт не открыт"));
  };
  const auto refusedBefore = notOpen();
  f.BitBtn2Click();
  for (int i = 0; i < 9; ++i) f.WC1306ModemInitTimer();
  EXPECT_EQ(notOpen(), refusedBefore + 8);
  EXPECT_FALSE(f.WC1306ModemInit.Enabled());
  EXPECT_TRUE(f.term_comment->toPlainText().endsWith("Инициализация для подключения к прибору - завершена"));
  EXPECT_EQ(f.LastTypedCommand, "AT&W");
}

struct OnModem : Console {
  sim::Pty pty;
  sim::HayesModemSim modem{pty.MasterFd(), lines};
  OnModem() { modem.Start(); }
  setupdesk::TUserForm& Opened() {
    auto& f = Start();
    f.adv_port->setEditText(QString::fromStdString(pty.SlavePath()));
    EXPECT_TRUE(f.NewDevCom1->GetOpen());
    return f;
  }
};

TEST_F(OnModem, SearchFindsTheModemAndTheDialCutsTheComment) {
  auto& f = Opened();
  // The search two (scaled) seconds after the port change reads the name.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !f.ModemName.empty(); }));
  EXPECT_TRUE(f.BeginModem->isEnabled());
  EXPECT_EQ(f.ModemStep, 0);
  f.ModemInitString->setText("ATD123 office");
  f.BeginModem->Click();
  EXPECT_TRUE(Has(" Инициализация модема и набор номера: ATD123"));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return modem.DialedNumber() == "123"; }));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Has(" ! Модемная связь  установлена ") || Has(" >> CONNECT 9600"); }));
  // An empty modem string: the not-selected text, the button up again.
  f.ModemInitString->setText("");
  f.BeginModem->Click();
  EXPECT_TRUE(Has(" номер не выбран "));
  EXPECT_FALSE(f.BeginModem->Down());
}

TEST_F(OnModem, HangUpDropsDtrThenSendsEscapeAndAthBackToBack) {
  auto& f = Opened();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !f.ModemName.empty(); }));
  const size_t before = modem.Commands().size();
  f.EndModem->setEnabled(true);
  f.EndModemClick();
  EXPECT_TRUE(Has(" Modem: +++ / ATH "));
  EXPECT_TRUE(f.NewDevCom1->GetOpen());
  EXPECT_TRUE(lines->Dtr());
  EXPECT_TRUE(lines->Rts());
  ASSERT_TRUE(testsupport::WaitUntil([&] { return modem.Commands().size() > before; }));
  // In command state "+++" is no escape: the simulator sees one line "+++ATH"
  // or the two, as they arrive back to back.
  const auto commands = modem.Commands();
  std::string tail;
  for (size_t i = before; i < commands.size(); ++i) tail += commands[i] + "|";
  EXPECT_NE(tail.find("ATH"), std::string::npos) << tail;
}

}  // namespace
