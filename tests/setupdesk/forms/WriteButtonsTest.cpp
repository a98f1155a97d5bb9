// The window's write buttons through the real sequencer to the simulated
// corrector on a pty: the method check, the passport texts and the clock
// correction reach their steps, and what comes back lands in the controls.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "components/EditDigital.h"
#include "platform/Convert.h"
#include "setupdesk/forms/DeskFixture.h"
#include "setupdesk/forms/SpeedButton.h"
#include "sim/K47v4Models.h"
#include "sim/PtyDevice.h"

namespace {

struct WriteButtons : desktest::Desk {
  std::shared_ptr<sim::K47v4CorrectorModel> model =
      std::make_shared<sim::K47v4CorrectorModel>(sim::MakePlausibleArchive(800000000, 1, 3), 201);
  std::unique_ptr<sim::PtyDevice> device;

  setupdesk::TUserForm& Open() {
    model->ConfiguratorPassword = 4321;
    device = std::make_unique<sim::PtyDevice>(model);
    device->Slave().SetEcho(true);
    auto& f = Start();
    f.Timer1.SetEnabled(false);
    // No time-out is at stake here: an answer a loaded machine delays past a
    // short one is asked again, and on this echoing line the late answer
    // and the resend's echo would then be taken out of step.
    f.adv_TimeOut->setText("100000");
    f.adv_port->setEditText(QString::fromStdString(device->Path()));
    EXPECT_TRUE(f.NewDevCom1->GetOpen());
    EXPECT_TRUE(testsupport::WaitUntil([&] { return f.adv_reload->isEnabled(); }));
    // The modem search's query on the opened port has gone by as noise.
    EXPECT_TRUE(testsupport::WaitUntil([&] { return device->Slave().Count(sim::LogEntry::kNoise) > 0; }));
    f.DeviceIdentity.TypeDevice = 0x0B01;
    f.DeviceIdentity.VersionDevice = 412;
    // As a read of this corrector would have left it: the port opened just
    // now makes the first write ask who answers.
    f.DeviceIdentity.SerialDevice = model->SerialDevice;
    Text(f, "passwdText", "4321");
    return f;
  }
  static void Text(setupdesk::TUserForm& f, const char* name, const std::string& text) {
    qobject_cast<QLineEdit*>(f.Named(name))->setText(QString::fromStdString(text));
  }
  static std::string Text(setupdesk::TUserForm& f, const char* name) {
    return qobject_cast<QLineEdit*>(f.Named(name))->text().toStdString();
  }
  bool Sent(uint8_t variable) {
    bool found = false;
    model->Change([&] {
      for (const auto& c : model->Commands) found = found || (c.variable == variable && c.accepted);
    });
    return found;
  }
};

TEST_F(WriteButtons, MethodCheckShowsTheCorrectorsResults) {
  auto& f = Open();
  f.adv_test_t->setText("270");
  f.adv_test_p->setText("2,001");
  f.adv_test_v->setText("200");
  f.adv_st_methClick();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !Text(f, "adv_test_vc").empty(); }, 10000));
  EXPECT_TRUE(Sent(104));
  EXPECT_EQ(Text(f, "adv_test_vc"), platform::FloatToStrFixed(model->VerificationVc, 10, 4));
  EXPECT_EQ(f.ExchangeStep, 0xFFFF);  // 202 has no request: the sequencer is idle
}

// The method check's inputs are checked whole before its one frame: each
// that is no number is named by its caption with its text, and nothing goes
// out.
TEST_F(WriteButtons, EveryMethodCheckInputThatIsNoNumberIsNamedAndNothingGoesOut) {
  auto& f = Open();
  f.adv_test_t->setText("1,2,3");
  f.adv_test_p->setText("2,001");
  f.adv_test_v->setText("двести");
  f.adv_comment->clear();
  f.adv_st_methClick();
  // A request the click made would be on the line once its send delay is
  // over, and in the corrector once the line is drained.
  ASSERT_TRUE(testsupport::WaitPastTimer(f.ZerEdeQZ_K471->GetTimePackage()));
  ASSERT_TRUE(device->Drain());
  EXPECT_NE(f.ExchangeStep, 200);
  model->Change([&] { EXPECT_TRUE(model->Commands.empty()); });
  const std::vector<std::string> lines = Messages();
  const std::string prefix = " Не число, ничего не записано: ";
  ASSERT_EQ(lines.size(), 2u) << (lines.empty() ? std::string() : lines.front());
  EXPECT_EQ(lines[0].rfind(prefix, 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind(prefix, 0), 0u) << lines[1];
  EXPECT_NE(lines[0].find(" = \"1,2,3\""), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find(" = \"двести\""), std::string::npos) << lines[1];
  // Named by their captions: two different ones, neither the bare control name.
  EXPECT_NE(lines[0].substr(prefix.size(), lines[0].find(" = ") - prefix.size()),
            lines[1].substr(prefix.size(), lines[1].find(" = ") - prefix.size()));
  for (const std::string& l : lines) EXPECT_EQ(l.find("adv_test"), std::string::npos) << l;
}

TEST_F(WriteButtons, PassportTextsAndDiameter) {
  auto& f = Open();
  Text(f, "adv_counter_str", "G-16");
  Text(f, "adv_dn_set", "50");
  f.adv_seve_strClick();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return f.ExchangeStep == 1056; }, 10000));
  model->Change([&] {
    ASSERT_EQ(model->TextRecords.count(254), 1u);
    EXPECT_EQ(model->TextRecords[254][2], 'G');
  });
  EXPECT_TRUE(Sent(55));
}

// A passport text with characters the corrector's code page has no place
// for would go out with '?' in their place: nothing is written, and each
// such field is named by its caption with the characters it cannot keep.
TEST_F(WriteButtons, PassportTextsTheCorrectorCannotHoldAreRefused) {
  auto& f = Open();
  Text(f, "adv_dn_set", "50");
  Text(f, "adv_boss_str", "Gaz☃中ā☃");
  Text(f, "adv_addr_object_str", "ул. Садовая, 1 😀");
  Text(f, "adv_user_str", "«Теплогаз», №3");  // all of it in the code page
  f.adv_comment->clear();
  f.adv_seve_strClick();
  // A request the click made would be on the line once its send delay is
  // over, and in the corrector once the line is drained.
  ASSERT_TRUE(testsupport::WaitPastTimer(f.ZerEdeQZ_K471->GetTimePackage()));
  ASSERT_TRUE(device->Drain());
  EXPECT_NE(f.ExchangeStep, 1050);
  model->Change([&] { EXPECT_TRUE(model->Commands.empty()); });
  const std::string refused = " Символы, которых корректор не хранит, ничего не записано: ";
  EXPECT_EQ(Messages(), (std::vector<std::string>{refused + "Представитель поставщика: ☃中ā",
                                                  refused + "Адрес установки: 😀"}));
  // Mended, the texts go.
  Text(f, "adv_boss_str", "Gaz");
  Text(f, "adv_addr_object_str", "ул. Садовая, 1");
  f.adv_seve_strClick();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return f.ExchangeStep == 1056; }, 10000));
  EXPECT_TRUE(Sent(55));
}

TEST_F(WriteButtons, AcceptedClockStartsANewRead) {
  auto& f = Open();
  f.DeviceClock = 800000000;
  f.CorrectedClock = 800000120;
  f.adv_cort_buttomClick();
  // (The port was opened just now: the corrector is asked who it is first.)
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        bool written = false;
        model->Change([&] { written = model->Clock == sim::Bytes{0x78, 0x08, 0xAF, 0x2F}; });
        return written && f.ExchangeStep != 1150 && f.ExchangeStep != 1151;
      },
      10000));
  EXPECT_EQ(f.TrackBar1->value(), 0);
  EXPECT_FALSE(f.adv_cort_buttom->isEnabled());  // the new read enables it at its end
}

}  // namespace
