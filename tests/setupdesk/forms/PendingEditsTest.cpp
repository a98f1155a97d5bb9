// A read clears every edit typed for a write and not yet sent (new
// passwords, volume presets, passport texts, the menu language, the
// summer/winter switch, the deferred entry, the module upload), on both
// firmware generations: a write after it sends only what the operator
// changed after this corrector's read, never what was typed for another.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "components/EditDigital.h"
#include "setupdesk/exchange/ConfiguratorProtocol.h"
#include "setupdesk/forms/DeskFixture.h"
#include "setupdesk/forms/SpeedButton.h"
#include "sim/K470701Model.h"
#include "sim/K47v4Models.h"
#include "sim/PtyDevice.h"

namespace {

using setupdesk::TUserForm;

struct PendingEdits : desktest::Desk {
  testsupport::DecimalSeparatorScope point{'.'};
  std::unique_ptr<sim::PtyDevice> device;

  TUserForm& Ready(std::shared_ptr<sim::InstrumentModel> model) {
    device = std::make_unique<sim::PtyDevice>(model);
    device->SetLineRate(9600);
    device->Slave().SetEcho(true);
    auto& f = Start();
    f.adv_net_adr->setText("201");
    f.adv_TimeOut->setText("100000");
    f.adv_port->setEditText(QString::fromStdString(device->Path()));
    EXPECT_TRUE(ModemSearchGoneBy(*device));
    return f;
  }
  QLineEdit* Edit(const char* name) { return form->findChild<QLineEdit*>(name); }
  QCheckBox* Box(const char* name) { return form->findChild<QCheckBox*>(name); }
  // Everything a write would send, typed as for the corrector read before.
  void TypeForAnotherCorrector() {
    Edit("adv_adminpasswd")->setText("777");
    Edit("adv_userpassword")->setText("888");
    Edit("adv_set_vk")->setText("123");
    Edit("adv_set_vw")->setText("124");
    Edit("adv_set_vc")->setText("125");
    Edit("adv_boss_str")->setText("Иванов");
    Edit("adv_dn_set")->setText("999");
    form->adv_langv->setCurrentIndex(3);
    for (const char* box : kChoices) Box(box)->setChecked(true);
  }
  static constexpr const char* kPresets[] = {"adv_adminpasswd", "adv_userpassword", "adv_set_vk", "adv_set_vw",
                                             "adv_set_vc"};
  static constexpr const char* kChoices[] = {"SUMWINEnabled", "TimeSUMWINDisable", "adv_exe", "LoadMethod"};
  // The read has ended in its display with every pending edit gone.
  void ExpectNothingPending(const std::string& boss) {
    for (const char* name : kPresets) EXPECT_EQ(Edit(name)->text().toStdString(), "") << name;
    EXPECT_EQ(Edit("adv_boss_str")->text().toStdString(), boss);
    EXPECT_NE(Edit("adv_dn_set")->text().toStdString(), "999");
    EXPECT_LE(form->adv_langv->currentIndex(), 0);
    // (The module upload a 4.1x corrector's method needs is armed again by the display itself.)
    for (const char* box : {"SUMWINEnabled", "TimeSUMWINDisable", "adv_exe"}) EXPECT_FALSE(Box(box)->isChecked()) << box;
  }
};

TEST_F(PendingEdits, AReadOfA4xxCorrectorClearsThemAndTheNextWriteSendsNoneOfThem) {
  auto model = std::make_shared<sim::K47v4CorrectorModel>(sim::MakePlausibleArchive(800000000, 2, 1), 201);
  model->ConfiguratorPassword = 4321;
  auto& f = Ready(model);
  TypeForAnotherCorrector();
  f.adv_reload->Click();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return f.DeviceDataRead && f.ExchangeStep == 0xFFFF; }, 30000));
  ExpectNothingPending("Горгаз");
  // An unrelated write: the contract hour alone goes out.
  device->Slave().ClearLog();
  model->Change([&] { model->Commands.clear(); });
  Edit("adv_contract")->setText("7");
  Edit("passwdText")->setText("4321");
  f.adv_comment->clear();
  f.adv_savedata->Click();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !f.adv_savedata->Down(); }, 30000));
  ASSERT_TRUE(device->Drain());
  model->Change([&] {
    ASSERT_EQ(model->Commands.size(), 1u);
    EXPECT_EQ(model->Commands[0].variable, 25);
  });
  for (const std::string& line : Messages()) EXPECT_EQ(line.find("пароль"), std::string::npos) << line;
}

// A read that does not come to its end (the corrector answers nothing more)
// has cleared every pending edit all the same, the passport texts included,
// and until a read has ended nothing may be written.
TEST_F(PendingEdits, AReadThatDoesNotEndHasClearedThemAndAllowsNoWrite) {
  auto model = std::make_shared<sim::K47v4CorrectorModel>(sim::MakePlausibleArchive(800000000, 2, 1), 201);
  model->ConfiguratorPassword = 4321;
  auto& f = Ready(model);
  f.adv_reload->Click();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return f.DeviceDataRead && f.ExchangeStep == 0xFFFF; }, 30000));
  TypeForAnotherCorrector();
  for (const char* text : {"adv_counter_str", "adv_user_str", "adv_name_object_str", "adv_addr_object_str"})
    Edit(text)->setText("Иванов");
  model->Change([&] { model->FreezeAfter = model->RequestsAsked; });
  f.adv_reload->Click();
  EXPECT_FALSE(f.DeviceDataRead);
  ExpectNothingPending("");
  for (const char* text : {"adv_counter_str", "adv_user_str", "adv_name_object_str", "adv_addr_object_str"})
    EXPECT_EQ(Edit(text)->text().toStdString(), "") << text;
  Edit("passwdText")->setText("4321");
  f.adv_savedata->Click();
  EXPECT_EQ(Messages().back(), " необходимо прочитать данные корректора ");
  EXPECT_FALSE(f.adv_savedata->Down());
}

TEST_F(PendingEdits, AReadOfAnOlderCorrectorClearsThem) {
  auto model = sim::MakeK470701ArchiveModel(setupdesk::kCorrectorAddress, 2, 800000000);
  model->ConfiguratorPassword = 12345;
  auto& f = Ready(model);
  TypeForAnotherCorrector();
  f.adv_reload->Click();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return f.ExchangeStep == 26 && f.DeviceDataRead; }, 30000));
  ExpectNothingPending(Edit("adv_boss_str")->text().toStdString());
  EXPECT_NE(Edit("adv_boss_str")->text().toStdString(), "Иванов");
}

}  // namespace
