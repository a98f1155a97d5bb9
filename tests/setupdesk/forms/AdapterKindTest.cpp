// The window with the K47A kind chosen: the read button reads the adapter's
// settings record into the gas edits, and that read is not the corrector
// read a settings write needs.
#include <algorithm>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include "components/EditDigital.h"
#include "setupdesk/exchange/AdapterSettings.h"
#include "setupdesk/forms/DeskFixture.h"
#include "setupdesk/forms/SpeedButton.h"
#include "sim/K47v4Models.h"
#include "sim/PtyDevice.h"

namespace {

struct AdapterKind : desktest::Desk {
  testsupport::DecimalSeparatorScope point{'.'};
  std::shared_ptr<sim::K47AdapterModel> adapter =
      std::make_shared<sim::K47AdapterModel>(0x0E00, setupdesk::kAdapterAddress);
  sim::PtyDevice device{adapter};

  // The window on the adapter's line with the K47A kind chosen, once the
  // modem search after the port change is over and its answers are let go
  // by (so a first request is not the one the console takes: it would only
  // be repeated).
  void ChooseAdapter(setupdesk::TUserForm& f) {
    f.Timer1.SetEnabled(false);
    f.adv_port->setEditText(QString::fromStdString(device.Path()));
    ASSERT_TRUE(f.NewDevCom1->GetOpen());
    f.Adapter->Click();
    ASSERT_TRUE(f.Adapter->Down());
    ASSERT_TRUE(ModemSearchGoneBy(device));
  }
};

TEST_F(AdapterKind, ReadFillsTheGasEditsButAllowsNoSettingsWrite) {
  auto& f = Start();
  ASSERT_NO_FATAL_FAILURE(ChooseAdapter(f));
  f.adv_comment->clear();
  f.adv_reload->Click();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return f.ExchangeStep == 0xFFFF; }, 10000));
  EXPECT_EQ(f.adv_ro->text().toStdString(), "0.68000");
  EXPECT_EQ(f.adv_xa->text().toStdString(), "0.8858");
  EXPECT_EQ(f.adv_xy->text().toStdString(), "0.0668");
  EXPECT_EQ(f.L1->text().toStdString(), "Чтение данных из адаптера выполнено");
  // A finished read is a full gauge.
  const auto* gauge = f.findChild<QProgressBar*>("adv_all_bar");
  EXPECT_EQ(gauge->value(), gauge->maximum());
  EXPECT_FALSE(f.adv_reload->Down());
  EXPECT_EQ(Messages().back(), " Чтение данных из адаптера выполнено");
  // The corrector keeps its address for whatever comes next.
  EXPECT_EQ(f.ZerEdeQZ_K471->GetSlaveNetAddress(), 201);

  f.findChild<QLineEdit*>("passwdText")->setText("1");
  f.adv_savedata->Click();
  EXPECT_EQ(Messages().back(), " необходимо прочитать данные корректора ");
  EXPECT_FALSE(f.adv_savedata->Down());
}

// The adapter's record is checked whole before its frame: each of its three
// values that is no number is named by its caption with its text, nothing
// goes out, and the write button is released.
TEST_F(AdapterKind, EveryValueOfTheRecordThatIsNoNumberIsNamedAndNothingGoesOut) {
  auto& f = Start();
  ASSERT_NO_FATAL_FAILURE(ChooseAdapter(f));
  f.DeviceDataRead = true;  // a corrector was read before
  f.findChild<QLineEdit*>("passwdText")->setText("1");
  f.adv_ro->setText("0,7,1");
  f.adv_xa->setText("0.8858");
  f.adv_xy->setText("");
  ASSERT_TRUE(device.Drain());
  const size_t asked = device.Slave().Frames(sim::LogEntry::kFromMaster).size();
  f.adv_comment->clear();
  f.adv_savedata->Click();
  // A request the click made would be on the line once its send delay is over.
  ASSERT_TRUE(testsupport::WaitPastTimer(f.ZerEdeQZ_K471->GetTimePackage()));
  EXPECT_NE(f.ExchangeStep, 901);
  ASSERT_TRUE(device.Drain());
  EXPECT_EQ(device.Slave().Frames(sim::LogEntry::kFromMaster).size(), asked);
  EXPECT_FALSE(f.adv_savedata->Down());
  const std::vector<std::string> lines = Messages();
  auto said = [&](const std::string& start, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.rfind(start, 0) == 0 && l.find(part) != std::string::npos && l.find("adv_") == std::string::npos;
    });
  };
  EXPECT_TRUE(said(" Не число, ничего не записано: ", " = \"0,7,1\"")) << ::testing::PrintToString(lines);
  EXPECT_TRUE(said(" Поле не заполнено, ничего не записано: ", "")) << ::testing::PrintToString(lines);
}

}  // namespace
