// Every frame goes to the corrector the window shows. The network address
// is refused, naming its field, where it is typed, when a read starts and
// when the settings file holds it, unless the frame can carry it (1..238);
// and a write after anything that may have put another corrector on the
// line (a line lost and back on a port opened again, an answer after a
// silence, another address) first asks who answers: the corrector read
// goes on to the write, another refuses it naming both before its first
// frame and leaves every typed value for the operator. Both firmware
// generations, each write the window has.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <functional>

#include "components/EditDigital.h"
#include "link/LineSettled.h"
#include "setupdesk/exchange/ConfiguratorProtocol.h"
#include "setupdesk/forms/LineDeskFixture.h"
#include "setupdesk/forms/SpeedButton.h"
#include "sim/K470701Model.h"

namespace {

using setupdesk::TUserForm;

constexpr uint8_t kIdentify = 0x0F;
const std::string kRefusedAddress = " Сетевой адрес должен быть 1..238, ничего не отправлено по адресу: ";
const std::string kOtherRefuses = " Отвечает другой прибор, ничего не записано: прочитан K47";

struct CorrectorOnTheLine : desktest::LineDesk {
  testsupport::DecimalSeparatorScope point{'.'};

  QLineEdit* Edit(const char* name) { return form->findChild<QLineEdit*>(name); }
  // The master's frames since the log was last cleared, once the line has taken them.
  std::vector<sim::Bytes> Sent() {
    EXPECT_TRUE(device->Drain());
    return device->Slave().Frames(sim::LogEntry::kFromMaster);
  }
};

// --- the address ---

const char* const kRefused[] = {"239", "255", "256", "457", "0", "-5", "abc"};

TEST_F(CorrectorOnTheLine, AnAddressTheFrameCannotCarryIsRefusedWhereTypedAndTheFieldShowsTheOneInUse) {
  auto& f = Start();
  f.langru_menuClick();
  for (const char* text : kRefused) {
    f.adv_net_adr->setText(text);
    emit f.adv_net_adr->editingFinished();
    EXPECT_EQ(Messages().back(), kRefusedAddress + text) << text;
    EXPECT_EQ(f.adv_net_adr->text().toStdString(), "201") << text;
  }
  // 1 and 238 are addresses.
  for (const char* text : {"1", "238"}) {
    f.adv_net_adr->setText(text);
    emit f.adv_net_adr->editingFinished();
    EXPECT_EQ(f.adv_net_adr->text().toStdString(), text);
  }
  EXPECT_EQ(Count(kRefusedAddress), std::size(kRefused));
}

TEST_F(CorrectorOnTheLine, AReadWithAnAddressTheFrameCannotCarrySendsNothing) {
  Plug(Corrector());
  auto& f = Start();
  f.langru_menuClick();
  f.adv_TimeOut->setText("100000");
  f.adv_port->setEditText(QString::fromStdString(line));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return f.adv_reload->isEnabled(); }));
  for (const char* text : kRefused) {
    device->Slave().ClearLog();
    // Put there without leaving the field: the read itself refuses it.
    f.adv_net_adr->setText(text);
    f.adv_reload->Click();
    // A request the click made would be on the line once its send delay is over.
    ASSERT_TRUE(testsupport::WaitPastTimer(f.ZerEdeQZ_K471->GetTimePackage()));
    ASSERT_TRUE(device->Drain());
    EXPECT_EQ(Messages().back(), kRefusedAddress + text) << text;
    EXPECT_FALSE(f.adv_reload->Down()) << text;
    EXPECT_TRUE(Sent().empty()) << text;
    EXPECT_EQ(device->Slave().Count(sim::LogEntry::kOtherAddress), 0u) << text;
  }
  EXPECT_FALSE(f.DeviceDataRead);
}

TEST_F(CorrectorOnTheLine, AnAddressTheFrameCannotCarryInTheSettingsFileIsSaidAndNotShown) {
  WriteSettings("Language=1\r\nAddress=239\r\n");
  auto& f = Start();
  const std::string said = First(kRefusedAddress);
  EXPECT_EQ(said.rfind(kRefusedAddress + "239 (", 0), 0u) << said;
  EXPECT_NE(said.find("ConfK47U.ini"), std::string::npos) << said;
  EXPECT_EQ(f.adv_net_adr->text().toStdString(), "201");
}

// Two correctors share the line; the one at 201 is read, then the field
// names 77: the write goes to 77 alone, finds another corrector there, and
// nothing is written to either.
TEST_F(CorrectorOnTheLine, AWriteToAnotherAddressThanTheOneReadAsksWhoAnswersThereAndWritesNothingToAnother) {
  auto first = Corrector();
  first->SerialDevice = 1001;
  first->ConfiguratorPassword = 4321;
  auto second = std::make_shared<sim::K47v4CorrectorModel>(sim::MakePlausibleArchive(800000000, 2, 1), 77);
  second->SerialDevice = 2002;
  second->ConfiguratorPassword = 4321;
  Plug(first);
  device->Slave().AddModel(second);
  auto& f = ReadThrough();
  ASSERT_TRUE(f.DeviceDataRead);
  device->Slave().ClearLog();
  f.adv_net_adr->setText("77");
  Edit("adv_contract")->setText("7");
  Edit("passwdText")->setText("4321");
  f.adv_savedata->Click();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Count(kOtherRefuses) == 1; }, 30000));
  const std::string said = First(kOtherRefuses);
  EXPECT_NE(said.find("№1001, отвечает K47"), std::string::npos) << said;
  EXPECT_NE(said.find("№2002"), std::string::npos) << said;
  for (const sim::Bytes& frame : Sent()) {
    EXPECT_EQ(frame[0], 77);
    EXPECT_EQ(frame[2], kIdentify);
  }
  for (auto* model : {first.get(), second.get()}) model->Change([&] { EXPECT_TRUE(model->Commands.empty()); });
  EXPECT_EQ(Edit("adv_contract")->text().toStdString(), "7");
  EXPECT_FALSE(f.adv_savedata->Down());
}

// --- the write after the line may have changed ---

struct WriteCase {
  const char* name;
  bool older;  // a corrector below firmware 4.xx
  // What the operator types for the write, and the button that starts it.
  std::function<void(CorrectorOnTheLine&, TUserForm&)> type;
  std::function<void(TUserForm&)> press;
  // The typed value that must still be there after a refusal (none: nothing to look at).
  const char* control;
  const char* typed;
  // Whether the write sends a frame of its own here (the module upload
  // finds no module file beside the test and ends after asking who answers).
  bool sends = true;
};

void TypeIn(CorrectorOnTheLine& t, const char* name, const char* text) { t.Edit(name)->setText(text); }

const WriteCase kWrites[] = {
    {"Settings4xx", false, [](auto& t, auto&) { TypeIn(t, "adv_contract", "7"); },
     [](TUserForm& f) { f.adv_savedata->Click(); }, "adv_contract", "7"},
    {"Density4xx", false, [](auto& t, auto&) { TypeIn(t, "adv_ro", "0.69000"); },
     [](TUserForm& f) { f.adv_savedata->Click(); }, "adv_ro", "0.69000"},
    {"Passwords4xx", false, [](auto& t, auto&) { TypeIn(t, "adv_userpassword", "888"); },
     [](TUserForm& f) { f.adv_savedata->Click(); }, "adv_userpassword", "888"},
    {"PassportText4xx", false, [](auto& t, auto&) { TypeIn(t, "adv_counter_str", "Иванов"); },
     [](TUserForm& f) { f.adv_seve_strClick(); }, "adv_counter_str", "Иванов"},
    {"Clock4xx", false, [](auto&, TUserForm& f) { f.TrackBar1->setValue(1); },
     [](TUserForm& f) { f.adv_cort_buttomClick(); }, nullptr, nullptr},
    {"Module4xx", false, [](auto&, TUserForm& f) { f.LoadMethod->setChecked(true); },
     [](TUserForm& f) { f.adv_savedata->Click(); }, nullptr, nullptr, false},
    {"SettingsV3xx", true, [](auto& t, auto&) { TypeIn(t, "adv_contract", "7"); },
     [](TUserForm& f) { f.adv_savedata->Click(); }, "adv_contract", "7"},
    {"PasswordsV3xx", true, [](auto& t, auto&) { TypeIn(t, "adv_userpassword", "888"); },
     [](TUserForm& f) { f.adv_savedata->Click(); }, "adv_userpassword", "888"},
    {"PassportTextV3xx", true, [](auto& t, auto&) { TypeIn(t, "adv_counter_str", "Иванов"); },
     [](TUserForm& f) { f.adv_seve_strClick(); }, "adv_counter_str", "Иванов"},
    {"ClockV3xx", true, [](auto&, TUserForm& f) { f.TrackBar1->setValue(1); },
     [](TUserForm& f) { f.adv_cort_buttomClick(); }, nullptr, nullptr},
};

// How another corrector got onto the line after the read.
enum class Change { kReopenedPort, kAnswerAfterSilence };

struct WriteAfterChange : CorrectorOnTheLine, ::testing::WithParamInterface<std::tuple<WriteCase, Change>> {
  static std::shared_ptr<sim::InstrumentModel> Model(bool older, uint32_t serial, uint32_t password) {
    if (older) {
      auto m = sim::MakeK470701ArchiveModel(setupdesk::kCorrectorAddress, 2, 800000000);
      m->SerialDevice = serial;
      m->ConfiguratorPassword = password;
      return m;
    }
    auto m = Corrector();
    m->SerialDevice = serial;
    m->ConfiguratorPassword = password;
    return m;
  }
  static std::vector<sim::ConfiguratorCommand> Commands(sim::InstrumentModel& m) {
    std::vector<sim::ConfiguratorCommand> out;
    m.Change([&] {
      if (auto* v4 = dynamic_cast<sim::K47v4CorrectorModel*>(&m)) out = v4->Commands;
      if (auto* v3 = dynamic_cast<sim::K470701CorrectorModel*>(&m)) out = v3->Commands;
    });
    return out;
  }
  // Reads `first` through the window, then puts `then` on the line the way `change` says.
  TUserForm& ReadThenChange(bool older, std::shared_ptr<sim::InstrumentModel> first,
                            std::shared_ptr<sim::InstrumentModel> then, Change change) {
    Plug(first);
    auto& f = ReadThrough(older ? 26 : 0xFFFF);
    if (change == Change::kReopenedPort) {
      Unplug();
      Plug(then);
      f.SpeedButton5Click();  // the speed chosen again opens the port again
      EXPECT_TRUE(f.NewDevCom1->GetOpen());
      // The port opened again sends the modem search first; the window takes
      // a write only once it has gone by.
      EXPECT_TRUE(ModemSearchGoneBy(*device));
    } else {
      // The method check's request goes unanswered once (a cable moved),
      // and its copy is answered by whoever is on the line now.
      device->Slave().InjectFault(sim::Fault::Drop(1));
      device->Slave().ReplaceModel(0, then);
      device->Slave().ClearLog();
      f.adv_test_t->setText("270");
      f.adv_test_p->setText("2.001");
      f.adv_test_v->setText("200");
      f.adv_st_methClick();
      EXPECT_TRUE(testsupport::WaitUntil(
          [&] {
            return device->Slave().Count(sim::LogEntry::kToMaster) > 0 &&
                   (f.ExchangeStep == 0xFFFF || f.ExchangeStep == 202);
          },
          30000));
    }
    EXPECT_TRUE(testsupport::WaitPastTimer(f.ZerEdeQZ_K471->GetTimePackage()));
    EXPECT_TRUE(testsupport::WaitUntil([&] { return linktest::LineSettled(*f.NewDevCom1, *device); }, 30000));
    device->Slave().ClearLog();
    f.adv_comment->clear();
    Edit("passwdText")->setText("4321");
    return f;
  }
};

TEST_P(WriteAfterChange, AnotherCorrectorRefusesTheWriteNamingBothAndKeepsWhatWasTyped) {
  const auto& [write, change] = GetParam();
  auto first = Model(write.older, 1001, 4321);
  auto other = Model(write.older, 2002, 4321);
  auto& f = ReadThenChange(write.older, first, other, change);
  // (The method check's first frame reached the other before anything
  // showed the change; its answer lost, the window asked who answers and
  // stopped: no copy followed.)
  const size_t before = Commands(*other).size();
  if (change == Change::kAnswerAfterSilence) {
    EXPECT_EQ(before, 1u);
  }
  write.type(*this, f);
  write.press(f);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Count(kOtherRefuses) == 1; }, 30000))
      << (Messages().empty() ? std::string() : Messages().back());
  const std::string said = First(kOtherRefuses);
  EXPECT_NE(said.find("№1001, отвечает K47"), std::string::npos) << said;
  EXPECT_NE(said.find("№2002; введённые значения сохранены"), std::string::npos) << said;
  // Only who answers was asked; nothing was written.
  const auto frames = Sent();
  ASSERT_FALSE(frames.empty());
  for (const sim::Bytes& frame : frames) EXPECT_EQ(frame[2], kIdentify);
  EXPECT_EQ(Commands(*other).size(), before);
  if (write.control) {
    EXPECT_EQ(Edit(write.control)->text().toStdString(), write.typed);
  }
  EXPECT_FALSE(f.adv_savedata->Down());
  EXPECT_TRUE(f.adv_savedata->isEnabled());
  EXPECT_TRUE(f.adv_cort_buttom->isEnabled());
  EXPECT_EQ(f.ExchangeStep, 0xFFFF);
}

// The corrector read comes back: it is asked who it is, then written.
TEST_P(WriteAfterChange, TheCorrectorReadComingBackIsAskedWhoItIsAndWritten) {
  const auto& [write, change] = GetParam();
  auto first = Model(write.older, 1001, 4321);
  auto& f = ReadThenChange(write.older, first, first, change);
  write.type(*this, f);
  write.press(f);
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] { return device->Slave().Count(sim::LogEntry::kFromMaster) >= (write.sends ? 2u : 1u); }, 30000));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return device->Slave().Count(sim::LogEntry::kToMaster) >= 1; }, 30000));
  ASSERT_TRUE(testsupport::WaitPastTimer(f.ZerEdeQZ_K471->GetTimePackage()));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return linktest::LineSettled(*f.NewDevCom1, *device); }, 30000));
  const auto frames = Sent();
  EXPECT_EQ(frames.front()[2], kIdentify);
  if (write.sends) {
    EXPECT_NE(frames[1][2], kIdentify);
  }
  EXPECT_EQ(Count(" Отвечает другой прибор"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    EachWrite, WriteAfterChange,
    ::testing::Combine(::testing::ValuesIn(kWrites), ::testing::Values(Change::kReopenedPort, Change::kAnswerAfterSilence)),
    [](const ::testing::TestParamInfo<std::tuple<WriteCase, Change>>& info) {
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) == Change::kReopenedPort ? "AfterAReopenedPort" : "AfterASilence");
    });

}  // namespace
