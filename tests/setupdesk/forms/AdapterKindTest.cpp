// The window with the K47A kind chosen: the read button reads the adapter's
// settings record into the gas edits, and that read is not the corrector
// read a settings write needs.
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
};

TEST_F(AdapterKind, ReadFillsTheGasEditsButAllowsNoSettingsWrite) {
  auto& f = Start();
  f.Timer1.SetEnabled(false);
  f.adv_port->setEditText(QString::fromStdString(device.Path()));
  ASSERT_TRUE(f.NewDevCom1->GetOpen());
  f.Adapter->Click();
  ASSERT_TRUE(f.Adapter->Down());
  // The modem search after the port change is over before the read.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return f.adv_reload->isEnabled(); }));
  // Its answers are let go by, so the read's first request is not the one
  // the console takes (it would only be repeated).
  testsupport::Pump(300);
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

}  // namespace
