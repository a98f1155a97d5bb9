// The line goes silent in the middle of an exchange and comes back with
// another corrector of the same kind at the same address on it (serials 1001
// and 2002: an optical head or a cable moved on), or with the same one.
// After the repetition nothing of the exchange goes on before the corrector
// on the line has said who it is: a write's copy never leaves, a read's
// answer is not taken. The same corrector: the exchange ends as it would
// have. Another: the exchange stops naming both, nothing more goes to it,
// the typed values stay, and a read stopped so lets no write out until the
// corrector has been read whole. Both firmware generations, in the window
// against simulated correctors on a pseudo-terminal.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <functional>
#include <ostream>

#include "components/EditDigital.h"
#include "link/LineSettled.h"
#include "setupdesk/exchange/DeviceVariables.h"
#include "setupdesk/sequencer/CalculationModules.h"
#include "setupdesk/sequencer/WriteScreens.h"
#include "setupdesk/exchange/ConfiguratorProtocol.h"
#include "setupdesk/forms/LineDeskFixture.h"
#include "setupdesk/forms/SpeedButton.h"
#include "sim/K470701Model.h"

namespace {

using setupdesk::TUserForm;

constexpr uint8_t kIdentify = 0x0F;
const std::string kStopped = " Отвечает другой прибор, обмен остановлен: прочитан K47";
const std::string kKept = "; введённые значения сохранены, прочитайте корректор перед записью";
const std::string kReadNotTaken = "; прочитанное не принято, прочитайте корректор перед записью";
const std::string kDataNotRead = " необходимо прочитать данные корректора ";

struct KnownAgain : desktest::LineDesk {
  testsupport::DecimalSeparatorScope point{'.'};

  static std::shared_ptr<sim::InstrumentModel> Model(bool older, uint32_t serial) {
    if (older) {
      auto m = sim::MakeK470701ArchiveModel(setupdesk::kCorrectorAddress, 2, 800000000);
      m->SerialDevice = serial;
      m->ConfiguratorPassword = 4321;
      return m;
    }
    auto m = Corrector();
    m->SerialDevice = serial;
    m->ConfiguratorPassword = 4321;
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
  QLineEdit* Edit(const char* name) { return form->findChild<QLineEdit*>(name); }
  // The master's frames since the log was last cleared, once the line has taken them.
  std::vector<sim::Bytes> Sent() {
    EXPECT_TRUE(device->Drain());
    return device->Slave().Frames(sim::LogEntry::kFromMaster);
  }
  // `first` read through the window, the log and the line's log cleared,
  // the password typed.
  TUserForm& Read(bool older, std::shared_ptr<sim::InstrumentModel> first) {
    Plug(std::move(first));
    auto& f = ReadThrough(older ? 26 : 0xFFFF);
    EXPECT_TRUE(f.DeviceDataRead);
    Quiet(f);
    device->Slave().ClearLog();
    f.adv_comment->clear();
    Edit("passwdText")->setText("4321");
    return f;
  }
  // Nothing more is on its way: the last send delay is over and the line is
  // quiet. The master's frames since the log was cleared come back.
  std::vector<sim::Bytes> Quiet(TUserForm& f) {
    EXPECT_TRUE(testsupport::WaitPastTimer(f.ZerEdeQZ_K471->GetTimePackage()));
    EXPECT_TRUE(testsupport::WaitUntil([&] { return linktest::LineSettled(*f.NewDevCom1, *device); }, 30000));
    return Sent();
  }
  std::string All() const {
    std::string all;
    for (const auto& l : Messages()) all += l + "\n";
    return all;
  }
};

// --- writes ---

struct WriteRow {
  const char* name;
  bool older;  // a corrector below firmware 4.xx
  std::function<void(KnownAgain&, TUserForm&)> type;
  std::function<void(TUserForm&)> press;
  uint8_t code;      // the command that carries the write's values
  const char* done;  // the log line of a write that went through
  const char* control;  // a typed value that stays after a stop (none: nothing to look at)
  const char* typed;
};

void PrintTo(const WriteRow& row, std::ostream* out) { *out << row.name; }
void TypeIn(KnownAgain& t, const char* name, const char* text) { t.Edit(name)->setText(text); }

const WriteRow kWriteRows[] = {
    {"Settings4xx", false, [](auto& t, auto&) { TypeIn(t, "adv_contract", "7"); },
     [](TUserForm& f) { f.adv_savedata->Click(); }, 0x95, " Все данные установлены", "adv_contract", "7"},
    {"SettingsV3xx", true, [](auto& t, auto&) { TypeIn(t, "adv_contract", "7"); },
     [](TUserForm& f) { f.adv_savedata->Click(); }, 0x92, " Запись новых данных завершена", "adv_contract", "7"},
    {"PassportTexts4xx", false, [](auto& t, auto&) { TypeIn(t, "adv_counter_str", "Иванов"); },
     [](TUserForm& f) { f.adv_seve_strClick(); }, 0x95, " Описание записано ", "adv_counter_str", "Иванов"},
    {"PassportTextsV3xx", true, [](auto& t, auto&) { TypeIn(t, "adv_counter_str", "Иванов"); },
     [](TUserForm& f) { f.adv_seve_strClick(); }, 0x92, " Описание корректора записано", "adv_counter_str", "Иванов"},
    // Firmware 4.12 takes the time through the module bus.
    {"Clock4xx", false, [](auto&, TUserForm& f) { f.TrackBar1->setValue(1); },
     [](TUserForm& f) { f.adv_cort_buttomClick(); }, 0x8D, " Новое время успешно записано.", nullptr, nullptr},
    {"ClockV3xx", true, [](auto&, TUserForm& f) { f.TrackBar1->setValue(1); },
     [](TUserForm& f) { f.adv_cort_buttomClick(); }, 0x92, " Новое время успешно записано.", nullptr, nullptr},
};

struct WriteMeetsSilence : KnownAgain, ::testing::WithParamInterface<WriteRow> {};

// The first frame of the write goes unanswered; before its copy, another
// corrector is on the line: it is asked who it is, and gets nothing else.
TEST_P(WriteMeetsSilence, AnotherCorrectorAfterTheSilenceGetsNoCopyAndTheWriteStopsNamingBoth) {
  const WriteRow& row = GetParam();
  auto first = Model(row.older, 1001);
  auto other = Model(row.older, 2002);
  auto& f = Read(row.older, first);
  device->Slave().InjectFault(sim::Fault::SilenceThen(other, 1).ForCode(row.code));
  row.type(*this, f);
  row.press(f);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Count(kStopped) == 1; }, 30000)) << All();
  const std::string said = First(kStopped);
  EXPECT_NE(said.find("№1001, отвечает K47"), std::string::npos) << said;
  EXPECT_NE(said.find("№2002" + kKept), std::string::npos) << said;
  // On the wire: the write's frame that met the silence, then only the question.
  const auto frames = Quiet(f);
  ASSERT_GE(frames.size(), 2u);
  EXPECT_EQ(frames[0][2], row.code);
  for (size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i][2], kIdentify) << "frame " << i;
  EXPECT_TRUE(Commands(*other).empty());
  EXPECT_EQ(Count(row.done), 0u) << All();
  if (row.control) {
    EXPECT_EQ(Edit(row.control)->text().toStdString(), row.typed);
  }
  EXPECT_EQ(f.ExchangeStep, 0xFFFF);
  EXPECT_EQ(f.L1->text().toStdString(), "") << "the repetition's notice stands after the stop";
  EXPECT_FALSE(f.adv_savedata->Down());
  EXPECT_TRUE(f.adv_savedata->isEnabled());
  EXPECT_TRUE(f.adv_cort_buttom->isEnabled());
}

// The same corrector answers after the silence: asked who it is, it gets
// the write again and the write ends as it would have.
TEST_P(WriteMeetsSilence, TheSameCorrectorAfterTheSilenceIsAskedWhoItIsAndTheWriteGoesThrough) {
  const WriteRow& row = GetParam();
  auto first = Model(row.older, 1001);
  auto& f = Read(row.older, first);
  const size_t before = Commands(*first).size();
  device->Slave().InjectFault(sim::Fault::SilenceThen(first, 1).ForCode(row.code));
  row.type(*this, f);
  row.press(f);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Count(row.done) == 1; }, 30000)) << All();
  const auto frames = Quiet(f);
  EXPECT_EQ(Count(" Отвечает другой прибор"), 0u) << All();
  EXPECT_GT(Commands(*first).size(), before);
  ASSERT_GE(frames.size(), 3u);
  EXPECT_EQ(frames[0][2], row.code);
  EXPECT_EQ(frames[1][2], kIdentify);
  EXPECT_EQ(frames[2][2], row.code);
}

INSTANTIATE_TEST_SUITE_P(EachWrite, WriteMeetsSilence, ::testing::ValuesIn(kWriteRows),
                         [](const ::testing::TestParamInfo<WriteRow>& info) { return std::string(info.param.name); });

// --- the calculation module's upload ---

struct UploadMeetsSilence : KnownAgain {
  static constexpr uint8_t kWriteRam = 0x20;
  // `first` read, the module of the method the window shows beside the test,
  // the fourth piece of the upload silent with `then` on the line after it;
  // the upload started as the write head starts it once the method is written.
  TUserForm& UploadWithSilence(std::shared_ptr<sim::InstrumentModel> first,
                               std::shared_ptr<sim::InstrumentModel> then) {
    auto& f = Read(false, std::move(first));
    const int method = f.adv_method->currentIndex();
    EXPECT_GE(method, 0);
    const sim::Bytes module = writetest::SyntheticModule(setupdesk::MethodControlSum(method));
    testsupport::WriteFileBytes(currentDir.File(setupdesk::CalculationModuleFile(method)),
                                std::string(module.begin(), module.end()));
    f.ModuleFolder = currentDir.Path();
    device->Slave().InjectFault(sim::Fault::SilenceThen(std::move(then), 1).ForCode(kWriteRam).After(3));
    f.ExchangeStep = 7000;
    f.Transf();
    return f;
  }
};

// The fourth piece goes unanswered and another corrector is on the line:
// no piece of the module reaches it.
TEST_F(UploadMeetsSilence, AnotherCorrectorAfterTheSilenceGetsNoPieceAndTheUploadStops) {
  auto& f = UploadWithSilence(Model(false, 1001), Model(false, 2002));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Count(kStopped) == 1; }, 30000)) << All();
  EXPECT_NE(First(kStopped).find("№1001, отвечает K47 v.4.12 №2002" + kKept), std::string::npos) << First(kStopped);
  const auto frames = Quiet(f);
  ASSERT_GE(frames.size(), 5u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(frames[i][2], kWriteRam) << "frame " << i;
  for (size_t i = 4; i < frames.size(); ++i) EXPECT_EQ(frames[i][2], kIdentify) << "frame " << i;
  EXPECT_EQ(f.ExchangeStep, 0xFFFF);
  EXPECT_FALSE(f.Timer2.Enabled());
}

// The same corrector: asked who it is, it gets the silent piece again and
// the rest, and the control sum is read at the end.
TEST_F(UploadMeetsSilence, TheSameCorrectorAfterTheSilenceGetsThePieceAgainAndTheWholeModule) {
  auto first = Model(false, 1001);
  auto& f = UploadWithSilence(first, first);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Count(" Контрольная сумма считана") == 1; }, 60000)) << All();
  const auto frames = Quiet(f);
  EXPECT_EQ(Count(" Отвечает другой прибор"), 0u) << All();
  ASSERT_GE(frames.size(), 6u);
  EXPECT_EQ(frames[4][2], kIdentify);
  EXPECT_EQ(frames[5], frames[3]) << "the silent piece again";
  size_t pieces = 0;
  for (const sim::Bytes& frame : frames) pieces += frame[2] == kWriteRam;
  EXPECT_EQ(pieces, setupdesk::kCalculationModuleSize / 64 + 1);
}

// --- reads ---

struct ReadMeetsSilence : KnownAgain, ::testing::WithParamInterface<bool> {
  // The read pressed again with the sixth request silent, `then` on the line after it.
  TUserForm& ReadAgainWithSilence(std::shared_ptr<sim::InstrumentModel> first,
                                  std::shared_ptr<sim::InstrumentModel> then) {
    auto& f = Read(GetParam(), std::move(first));
    device->Slave().InjectFault(sim::Fault::SilenceThen(std::move(then), 1).After(5));
    f.adv_reload->Click();
    return f;
  }
};

// The read's copy of the silent request is answered by another corrector:
// that answer is not taken, who answers is asked, and the read stops there,
// no read at all: a write afterwards is refused, even once the corrector
// read is back on the line, until it has been read whole.
TEST_P(ReadMeetsSilence, AnotherCorrectorAfterTheSilenceStopsTheReadAndNoWriteGoesOutUntilAWholeRead) {
  const bool older = GetParam();
  auto first = Model(older, 1001);
  auto other = Model(older, 2002);
  auto& f = ReadAgainWithSilence(first, other);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Count(kStopped) == 1; }, 30000)) << All();
  const std::string said = First(kStopped);
  EXPECT_NE(said.find("№1001, отвечает K47"), std::string::npos) << said;
  EXPECT_NE(said.find("№2002" + kReadNotTaken), std::string::npos) << said;
  // On the wire: five requests, the silent sixth and its copy, the question; nothing after.
  const auto frames = Quiet(f);
  ASSERT_EQ(frames.size(), 8u);
  EXPECT_EQ(frames[6], frames[5]);
  EXPECT_EQ(frames[7][2], kIdentify);
  EXPECT_FALSE(f.DeviceDataRead);
  EXPECT_EQ(f.ExchangeStep, 0xFFFF);
  EXPECT_FALSE(f.adv_reload->Down());
  EXPECT_EQ(Count(" Чтение данных завершено"), 0u);
  // The report pane no longer says it reads: it says the read stopped.
  EXPECT_EQ(f.adv_AllDataText->toPlainText().toStdString(), "        Чтение остановлено, корректор не прочитан полностью");
  device->Slave().ClearLog();

  // The corrector read is back; the diameter changed and the description written.
  device->Slave().ReplaceModel(0, first);
  Edit("adv_dn_set")->setText("150");
  f.adv_seve_strClick();
  f.adv_savedata->Click();
  EXPECT_TRUE(testsupport::WaitPastTimer(f.ZerEdeQZ_K471->GetTimePackage()));
  EXPECT_EQ(Count(kDataNotRead), 2u) << All();
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(Commands(*first).empty());
  EXPECT_TRUE(Commands(*other).empty());

  // Read whole, the same write goes out.
  f.adv_reload->Click();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return f.DeviceDataRead && f.ExchangeStep == (older ? 26 : 0xFFFF); },
                                     30000));
  Quiet(f);
  Edit("adv_dn_set")->setText("150");
  f.adv_seve_strClick();
  const std::string written = older ? " Описание корректора записано" : " Описание записано ";
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Count(written) == 1; }, 30000)) << All();
  EXPECT_FALSE(Commands(*first).empty());
}

// The same corrector answers the copy: asked who it is, its answer is taken
// and the read ends whole.
TEST_P(ReadMeetsSilence, TheSameCorrectorAfterTheSilenceIsAskedWhoItIsAndTheReadEndsWhole) {
  const bool older = GetParam();
  auto first = Model(older, 1001);
  auto& f = ReadAgainWithSilence(first, first);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return f.DeviceDataRead && f.ExchangeStep == (older ? 26 : 0xFFFF); },
                                     30000))
      << All();
  const auto frames = Quiet(f);
  EXPECT_EQ(Count(" Отвечает другой прибор"), 0u) << All();
  // The silent sixth request's copy, then the question, then the read goes on.
  ASSERT_GT(frames.size(), 9u);
  EXPECT_EQ(frames[6], frames[5]);
  EXPECT_EQ(frames[7][2], kIdentify);
  EXPECT_NE(frames[8][2], kIdentify);
}

INSTANTIATE_TEST_SUITE_P(BothGenerations, ReadMeetsSilence, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Below4xx" : "Firmware4xx");
                         });

// --- the window's language ---

struct Language {
  const char* name;
  void (TUserForm::*choose)();
  const char* readStopped;
  const char* refused;
  const char* writeStopped;
};
const Language kLanguages[] = {
    {"English", &TUserForm::langang_menuClick,
     " Another instrument answers, the exchange is stopped: read K47 v.4.12 №1001, answers K47 v.4.12 №2002; "
     "what was read is not taken, read the corrector before writing",
     " data not read ",
     " Another instrument answers, the exchange is stopped: read K47 v.4.12 №1001, answers K47 v.4.12 №2002; "
     "the typed values are kept, read the corrector before writing"},
    {"Russian", &TUserForm::langru_menuClick,
     " Отвечает другой прибор, обмен остановлен: прочитан K47 v.4.12 №1001, отвечает K47 v.4.12 №2002; "
     "прочитанное не принято, прочитайте корректор перед записью",
     " необходимо прочитать данные корректора ",
     " Отвечает другой прибор, обмен остановлен: прочитан K47 v.4.12 №1001, отвечает K47 v.4.12 №2002; "
     "введённые значения сохранены, прочитайте корректор перед записью"},
    {"Ukrainian", &TUserForm::langua_menuClick,
     " Відповідає інший прилад, обмін зупинено: прочитано K47 v.4.12 №1001, відповідає K47 v.4.12 №2002; "
     "прочитане не прийнято, прочитайте коректор перед записом",
     " потрібно прочітати данні коректора",
     " Відповідає інший прилад, обмін зупинено: прочитано K47 v.4.12 №1001, відповідає K47 v.4.12 №2002; "
     "введені значення збережено, прочитайте коректор перед записом"},
};

void PrintTo(const Language& language, std::ostream* out) { *out << language.name; }

struct StoppedInLanguage : KnownAgain, ::testing::WithParamInterface<Language> {};

// A read and a write stopped for another corrector, and the write refused
// between them, each said in the window's language.
TEST_P(StoppedInLanguage, TheStopsAndTheRefusalAreSaidInTheWindowsLanguage) {
  const Language& language = GetParam();
  auto first = Model(false, 1001);
  auto& f = Read(false, first);
  (f.*language.choose)();
  auto has = [&](const std::string& line) { return Count(line) == 1; };
  device->Slave().InjectFault(sim::Fault::SilenceThen(Model(false, 2002), 1).After(5));
  f.adv_reload->Click();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return has(language.readStopped); }, 30000)) << All();
  Quiet(f);
  device->Slave().ReplaceModel(0, first);
  Edit("adv_dn_set")->setText("150");
  f.adv_seve_strClick();
  EXPECT_TRUE(has(language.refused)) << All();
  f.adv_reload->Click();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return f.DeviceDataRead && f.ExchangeStep == 0xFFFF; }, 30000));
  Quiet(f);
  device->Slave().InjectFault(sim::Fault::SilenceThen(Model(false, 2002), 1).ForCode(0x95));
  Edit("adv_contract")->setText("7");
  f.adv_savedata->Click();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return has(language.writeStopped); }, 30000)) << All();
}

INSTANTIATE_TEST_SUITE_P(EachLanguage, StoppedInLanguage, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<Language>& info) { return std::string(info.param.name); });

}  // namespace
