// A write sends only the settings the operator changed. The corrector holds
// values the parameter display can only show rounded or converted (three
// decimals of the pulse factor, Qmin in hundredths, Celsius in tenths, the
// filter frequency 4096 / divisor, ...); after one read through the window
// the write button with nothing edited sends no setting at all, and a
// single edit changed sends exactly that setting with the typed value. Both
// firmware generations, on simulated correctors on a pseudo-terminal.
#include <QComboBox>
#include <QLineEdit>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "components/EditDigital.h"
#include "link/k47/K47CorrectorBlocks.h"
#include "setupdesk/exchange/ConfiguratorProtocol.h"
#include "setupdesk/forms/DeskFixture.h"
#include "setupdesk/forms/SpeedButton.h"
#include "sim/K470701Model.h"
#include "sim/K47v4Models.h"
#include "sim/PtyDevice.h"

namespace {

constexpr uint32_t kPassword = 12345;

template <class T>
sim::Bytes BytesOf(T v) {
  sim::Bytes out(sizeof v);
  std::memcpy(out.data(), &v, sizeof v);
  return out;
}

// One edit changed alone: the edit (or list) of the window, what the
// operator types (or the item chosen), and the variable and value the
// corrector must receive.
struct Change {
  const char* control;
  std::string typed;  // "#n": item n of a list
  int variable;
  sim::Bytes value;
};

void Enter(setupdesk::TUserForm& f, const Change& c) {
  QObject* o = f.Named(c.control);
  if (c.typed.rfind("#", 0) == 0) {
    auto* box = qobject_cast<QComboBox*>(o);
    ASSERT_NE(box, nullptr) << c.control;
    box->setCurrentIndex(std::stoi(c.typed.substr(1)));
  } else {
    auto* edit = qobject_cast<QLineEdit*>(o);
    ASSERT_NE(edit, nullptr) << c.control;
    edit->setText(QString::fromStdString(c.typed));
  }
}

// Makes one change as the operator would: types the text, or for a list
// picks the item the corrector does not hold (so the chosen value depends on
// what was read). Returns whether the change was a list item.
bool MakeChange(setupdesk::TUserForm& f, const Change& c) {
  if (c.typed.rfind("#", 0) != 0) {
    Enter(f, c);
    return false;
  }
  const int shown = qobject_cast<QComboBox*>(f.Named(c.control))->currentIndex();
  Enter(f, {c.control, shown == 1 ? "#0" : "#1", 0, {}});
  return true;
}

// The variables a simulated corrector accepted, and forgetting them: both
// under the model's lock, since its line thread stores them.
template <class Model>
auto Written(Model& model) {
  decltype(model.Variables) copy;
  model.Change([&] { copy = model.Variables; });
  return copy;
}
template <class Model>
void Forget(Model& model) {
  model.Change([&] { model.Variables.clear(); });
}

struct UntouchedWindow : desktest::Desk {
  testsupport::DecimalSeparatorScope point{'.'};

  void Connect(setupdesk::TUserForm& f, sim::PtyDevice& device) {
    device.SetLineRate(9600);
    device.Slave().SetEcho(true);
    f.adv_net_adr->setText("201");
    f.adv_TimeOut->setText("100000");
    f.adv_port->setEditText(QString::fromStdString(device.Path()));
    ASSERT_TRUE(f.NewDevCom1->GetOpen());
    ASSERT_TRUE(ModemSearchGoneBy(device));
    qobject_cast<QLineEdit*>(f.Named("passwdText"))->setText(QString::number(kPassword));
  }
  // Presses the write button and waits for the line that ends the write.
  bool Write(setupdesk::TUserForm& f, const std::string& endLine) {
    form->adv_comment->clear();
    f.adv_savedata->Click();
    const bool ended = testsupport::WaitUntil(
        [&] {
          for (const std::string& m : Messages())
            if (m == endLine) return true;
          return false;
        },
        30000);
    if (!ended)
      for (const std::string& line : Messages()) ADD_FAILURE() << "log: " << line << " step " << f.ExchangeStep;
    return ended;
  }
};

// --- firmware 4.xx ---

struct Untouched4xx : UntouchedWindow {
  std::shared_ptr<sim::K47v4CorrectorModel> model =
      std::make_shared<sim::K47v4CorrectorModel>(sim::MakePlausibleArchive(800000000, 2, 1), 201);
  sim::PtyDevice device{model};

  // `tweak` changes the settings after the ones below.
  setupdesk::TUserForm& ReadIt(const std::function<void(SSetupRAM_K47&, SCurrentRAM_K47&)>& tweak = {}) {
    model->ConfiguratorPassword = kPassword;
    model->Change([&] {
      SSetupRAM_K47 setup;
      SCurrentRAM_K47 live;
      std::memcpy(&setup, &model->Ram[k47blocks::kSetupRamAddress], sizeof setup);
      std::memcpy(&live, &model->Ram[k47blocks::kCurrentRamAddress], sizeof live);
      SModuleSetup_K47& counter = setup.Setup[0];
      counter.PulsesPerM3 = 12.3456f;  // shown 12.346
      counter.Qmin = 125;              // 0.13
      counter.Qmax = 12345;            // 12.3
      counter.AntiBounceDivisor = 400; // 10 Hz, 4096 / 10 = 409
      counter.PulseWaitTime = 600;
      SModuleLimits_K47& limits = setup.Limits[0];
      limits.Pmin = 0.1236f;   // 0.124, and 123 thousandths
      limits.Pmax = 1.23456f;  // 1.235, and 1234 thousandths
      limits.Tmin = 250.0f;    // -23.1 `C (250 - 273.15 is -23.1499999... in binary), 249.95 K
      limits.Tmax = 330.0f;    // 56.9 `C, 330.05 K
      limits.Ta = 293.157f;    // 20.01 `C, 293.16 K
      setup.PmaxSensor[0] = 1.23456f;
      setup.ContractHour = 10;
      live.State[0].Ro = 0.680123f;  // 0.68012
      live.State[0].Xa = 0.88585f;   // 0.8859 (or 0.8858)
      live.State[0].Xy = 0.066849f;  // 0.0668
      live.State[0].Pa = 0.12996f;   // 0.1300, 130 thousandths against 129
      if (tweak) tweak(setup, live);
      std::memcpy(&model->Ram[k47blocks::kSetupRamAddress], &setup, sizeof setup);
      std::memcpy(&model->Ram[k47blocks::kCurrentRamAddress], &live, sizeof live);
    });
    device.SetLineRate(9600);
    auto& f = Start();
    Connect(f, device);
    f.adv_reload->Click();
    EXPECT_TRUE(testsupport::WaitUntil([&] { return f.DeviceDataRead && f.ExchangeStep == 0xFFFF; }, 30000));
    return f;
  }
  std::string EndLine(const setupdesk::TUserForm& f) const {
    return f.Language == 0 ? " New setting is installed" : f.Language == 1 ? " Все данные установлены" : " всі данні встановлені";
  }
  // The end of a write that found nothing to send.
  std::string NothingLine(const setupdesk::TUserForm& f) const {
    return f.Language == 0   ? " Nothing written: the corrector already holds every value shown"
           : f.Language == 1 ? " Ничего не записано: корректор уже хранит все показанные значения"
                             : " Нічого не записано: коректор вже зберігає всі показані значення";
  }
};

TEST_F(Untouched4xx, AWriteSendsOnlyTheSettingTheOperatorChanged) {
  auto& f = ReadIt();
  ASSERT_TRUE(f.DeviceDataRead);
  // The display could not show these as they are.
  EXPECT_EQ(qobject_cast<QLineEdit*>(f.Named("adv_cimp"))->text().toStdString(), "12.346");
  EXPECT_EQ(qobject_cast<QLineEdit*>(f.Named("TimeAntiContact"))->text().toStdString(), "10");

  Forget(*model);
  ASSERT_TRUE(Write(f, NothingLine(f)));
  {
    const auto written = Written(*model);
    EXPECT_TRUE(written.empty()) << "variable " << written.begin()->first.second;
  }
  EXPECT_EQ(f.InputError, 0u);
  // The range checks left the untouched edits as the display showed them.
  EXPECT_EQ(qobject_cast<QLineEdit*>(f.Named("adv_tmin"))->text().toStdString(), "-23.1");

  const std::vector<Change> changes = {
      {"adv_cimp", "12.5", 15, BytesOf(12.5f)},
      {"adv_qmin", "0.2", 17, BytesOf(uint32_t(200))},
      {"adv_qmax", "20.5", 18, BytesOf(uint32_t(20500))},
      {"adv_pmin", "0.15", 19, BytesOf(0.15f)},
      {"adv_pmax", "1.1", 20, BytesOf(1.1f)},
      {"adv_tmin", "-20.0", 21, BytesOf(float(-20.0 + 273.15))},
      {"adv_tmax", "50.0", 22, BytesOf(float(50.0 + 273.15))},
      {"adv_contract", "5", 25, BytesOf(uint8_t(5))},
      {"TimeQStop", "900", 65, BytesOf(uint32_t(900))},
      {"TimeAntiContact", "20", 73, BytesOf(uint16_t(4096 / 20))},
      {"adv_ta", "15.00", 34, BytesOf(float(15.0 + 273.15))},
      {"adv_pa", "0.2", 33, BytesOf(0.2f)},
      {"adv_ro", "0.7", 29, BytesOf(0.7f)},
      {"adv_xa", "1.5", 27, BytesOf(1.5f)},
      {"adv_typefm", "#1", 16, BytesOf(uint8_t(1))},
      {"adv_viewt", "#1", 46, BytesOf(uint8_t(1))},
      {"adv_viewp", "#1", 47, BytesOf(uint8_t(1))},
      {"adv_savelogQmin", "#1", 63, BytesOf(uint8_t(1))},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.control);
    const bool item = MakeChange(f, c);
    Forget(*model);
    ASSERT_TRUE(Write(f, EndLine(f)));
    const auto written = Written(*model);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written.begin()->first, std::make_pair(0, c.variable));
    if (!item) {
      EXPECT_EQ(written.begin()->second, c.value);
    }
    // Written once: the next write sends nothing again.
    Forget(*model);
    ASSERT_TRUE(Write(f, NothingLine(f)));
    EXPECT_TRUE(Written(*model).empty());
  }
}

// Settings a little below a half of their last shown digit are shown
// rounded once (a second rounding, to eight digits first, would show them a
// unit high), and the write still tells them from an edit: with nothing
// edited, and with each edit left as shown, it sends nothing.
TEST_F(Untouched4xx, SettingsJustBelowAHalfAreShownRoundedOnceAndNotWrittenBack) {
  auto& f = ReadIt([](SSetupRAM_K47& setup, SCurrentRAM_K47& live) {
    setup.Setup[0].PulsesPerM3 = 12.345499992370605f;  // 12.3455 at eight digits
    setup.Limits[0].Pmin = 0.12349999696016312f;        // 0.12350000
    live.State[0].Ro = 0.6801249980926514f;              // 0.68012500
  });
  ASSERT_TRUE(f.DeviceDataRead);
  const std::pair<const char*, const char*> shown[] = {
      {"adv_cimp", "12.345"}, {"adv_pmin", "0.123"}, {"adv_ro", "0.68012"}};
  for (const auto& [control, text] : shown) {
    auto* edit = qobject_cast<QLineEdit*>(f.Named(control));
    ASSERT_NE(edit, nullptr) << control;
    EXPECT_EQ(edit->text().toStdString(), text) << control;
    // Left as shown: typed again, the exit's range check keeps it.
    edit->setText(QString::fromUtf8(text));
  }
  f.adv_cimpExit();
  f.adv_pminExit();
  f.adv_roExit();
  for (const auto& [control, text] : shown)
    EXPECT_EQ(qobject_cast<QLineEdit*>(f.Named(control))->text().toStdString(), text) << control;
  Forget(*model);
  ASSERT_TRUE(Write(f, NothingLine(f)));
  const auto written = Written(*model);
  EXPECT_TRUE(written.empty()) << "variable " << written.begin()->first.second;
  EXPECT_EQ(f.InputError, 0u);
}

// Entries the range checks refused are put back to the corrector's value and
// never sent. The line that ends the write says what went: nothing (and
// not that all was set) when every entry was refused, not everything when
// some were, all set only when none was.
TEST_F(Untouched4xx, TheWritesEndLineSaysWhetherRefusedEntriesStayedBehind) {
  auto& f = ReadIt();
  ASSERT_TRUE(f.DeviceDataRead);
  const struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> refused;  // put back at the edit's exit
    const char* accepted;                                        // a Qmin the corrector takes, or none
    sim::Bytes qmin;
    const char* line[3];
  } cases[] = {
      {"all refused", {{"adv_pmin", "99"}, {"adv_qmax", "20000"}}, nullptr, {},
       {" Nothing written: what was refused is said above", " Ничего не записано: отклонённое названо выше",
        " Нічого не записано: відхилене названо вище"}},
      {"some refused", {{"adv_pmin", "99"}}, "0.2", BytesOf(uint32_t(200)),
       {" Not everything written: only the values logged above are set",
        " Записано не всё: установлены лишь значения, названные выше",
        " Записано не все: встановлені лише значення, названі вище"}},
      {"none refused", {}, "0.3", BytesOf(uint32_t(300)),
       {" New setting is installed", " Все данные установлены", " всі данні встановлені"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh read: nothing pending, nothing refused before.
    f.adv_reload->Click();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return f.DeviceDataRead && f.ExchangeStep == 0xFFFF; }, 30000));
    form->adv_comment->clear();
    for (const auto& [control, typed] : c.refused) {
      auto* edit = qobject_cast<QLineEdit*>(f.Named(control));
      const QString shown = edit->text();
      edit->setText(typed);
      if (std::string(control) == "adv_pmin") f.adv_pminExit();
      else f.adv_qmaxExit();
      EXPECT_EQ(edit->text(), shown) << control << ": the corrector's value is back";
    }
    EXPECT_EQ(Messages().size(), c.refused.size()) << "each refusal said";
    if (c.accepted) {
      qobject_cast<QLineEdit*>(f.Named("adv_qmin"))->setText(c.accepted);
      f.adv_qminExit();
    }
    Forget(*model);
    device.Slave().ClearLog();
    ASSERT_TRUE(Write(f, c.line[f.Language]));
    const auto written = Written(*model);
    if (c.accepted) {
      ASSERT_EQ(written.size(), 1u);
      EXPECT_EQ(written.begin()->first, std::make_pair(0, 17));
      EXPECT_EQ(written.begin()->second, c.qmin);
    } else {
      EXPECT_TRUE(written.empty());
      // Not a frame that writes: the settings write sent nothing at all.
      ASSERT_TRUE(device.Drain());
      EXPECT_TRUE(device.Slave().Frames(sim::LogEntry::kFromMaster).empty());
    }
    // One end line, this case's: no other end is said besides.
    int ends = 0;
    for (const std::string& m : Messages())
      for (const Case& other : cases)
        if (m == other.line[f.Language] || m == NothingLine(f)) {
          ++ends;
          EXPECT_EQ(m, c.line[f.Language]);
        }
    EXPECT_EQ(ends, 1);
  }
}

// --- firmware below 4.xx ---

struct UntouchedV3xx : UntouchedWindow {
  std::shared_ptr<sim::K470701CorrectorModel> model =
      sim::MakeK470701ArchiveModel(setupdesk::kCorrectorAddress, 2, 800000000);
  sim::PtyDevice device{model};

  // This firmware's write leaves the write button off until the next read.
  bool Reread(setupdesk::TUserForm& f) {
    f.adv_reload->Click();
    return testsupport::WaitUntil([&] { return f.ExchangeStep == 26 && f.adv_savedata->isEnabled(); }, 30000);
  }
  setupdesk::TUserForm& ReadIt() {
    model->ConfiguratorPassword = kPassword;
    model->Change([&] {
      SSetupV3xx_K47 v;
      std::memcpy(&v, &model->Ram[0x200], sizeof v);
      v.Ro = 0.680123f;
      v.Xa = 0.88585f;
      v.Xy = 0.066849f;
      v.Qmin = 125;
      v.Qmax = 12345;
      v.PulseValue1000 = 12345;
      v.Pmin = 0.1236f;
      v.Pmax = 1.23456f;
      v.Tmin = 250.0f;
      v.Tmax = 330.0f;
      v.Ta = 293.157f;
      v.Pa = 0.12996f;
      v.ContractHour = 10;
      std::memcpy(&model->Ram[0x200], &v, sizeof v);
    });
    auto& f = Start();
    Connect(f, device);
    f.adv_reload->Click();
    EXPECT_TRUE(testsupport::WaitUntil([&] { return f.ExchangeStep == 26 && f.DeviceDataRead; }, 30000));
    return f;
  }
  std::string EndLine(const setupdesk::TUserForm& f) const {
    return f.Language == 0   ? " Record new given is notorized"
           : f.Language == 1 ? " Запись новых данных завершена"
                             : " Запис нових даних завершений";
  }
};

// A menu language picked in the list before this corrector was read (for
// another one) stays in the list, and a write with nothing edited uploads no
// menu.
TEST_F(UntouchedV3xx, AMenuLanguagePickedBeforeTheReadIsNotUploaded) {
  model->ConfiguratorPassword = kPassword;
  auto& f = Start();
  Connect(f, device);
  auto* language = qobject_cast<QComboBox*>(f.Named("adv_langv"));
  ASSERT_NE(language, nullptr);
  language->setCurrentIndex(2);
  f.adv_reload->Click();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return f.ExchangeStep == 26 && f.DeviceDataRead; }, 30000));
  EXPECT_LE(language->currentIndex(), 0);  // a read clears a choice made before it
  Forget(*model);
  ASSERT_TRUE(Write(f, EndLine(f)));
  EXPECT_TRUE(Written(*model).empty());
  for (const std::string& m : Messages()) EXPECT_EQ(m.find("язык меню"), std::string::npos) << m;
}

TEST_F(UntouchedV3xx, AWriteSendsOnlyTheSettingTheOperatorChanged) {
  auto& f = ReadIt();
  ASSERT_TRUE(f.DeviceDataRead);
  Forget(*model);
  ASSERT_TRUE(Write(f, EndLine(f)));
  {
    const auto written = Written(*model);
    EXPECT_TRUE(written.empty()) << "variable " << written.begin()->first;
  }

  // One of each kind of comparison this firmware makes.
  const std::vector<Change> changes = {
      {"adv_qmin", "0.2", 17, BytesOf(uint32_t(200))},
      {"adv_tmin", "-20.0", 21, BytesOf(float(-20.0 + 273.15))},
      {"adv_pa", "0.2", 33, BytesOf(0.2f)},
      {"adv_ro", "0.7", 29, BytesOf(0.7f)},
      {"adv_contract", "5", 25, BytesOf(uint8_t(5))},
      {"adv_typefm", "#1", 16, BytesOf(uint8_t(1))},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.control);
    ASSERT_TRUE(Reread(f));
    const bool item = MakeChange(f, c);
    Forget(*model);
    ASSERT_TRUE(Write(f, EndLine(f)));
    const auto written = Written(*model);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written.begin()->first, c.variable);
    if (!item) {
      EXPECT_EQ(written.begin()->second, c.value);
    }
  }
}

// The operator's changes with one field the write cannot send (Pa emptied):
// nothing goes out, not even the changes read before it, and the log names
// the field. On both firmware generations.
template <class Window>
void RefusedFieldStopsTheWholeWrite(Window& w) {
  auto& f = w.ReadIt();
  ASSERT_TRUE(f.DeviceDataRead);
  f.langru_menuClick();
  Forget(*w.model);
  w.device.Slave().ClearLog();
  qobject_cast<QLineEdit*>(f.Named("adv_ro"))->setText("0.70000");
  qobject_cast<QLineEdit*>(f.Named("adv_qmin"))->setText("2.00");
  qobject_cast<QLineEdit*>(f.Named("adv_pa"))->setText("");
  ASSERT_TRUE(w.Write(f, " введенные данные некоректны "));
  ASSERT_TRUE(w.device.Drain());
  EXPECT_TRUE(w.device.Slave().Frames(sim::LogEntry::kFromMaster).empty());
  EXPECT_TRUE(Written(*w.model).empty());
  EXPECT_FALSE(f.adv_savedata->Down());
  const auto lines = w.Messages();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      " Поле не заполнено, ничего не записано: Константа давления, МПа (Pa)"),
            lines.end());
}

TEST_F(Untouched4xx, AFieldTheWriteCannotSendStopsItBeforeItsFirstFrame) { RefusedFieldStopsTheWholeWrite(*this); }
TEST_F(UntouchedV3xx, AFieldTheWriteCannotSendStopsItBeforeItsFirstFrame) { RefusedFieldStopsTheWholeWrite(*this); }

}  // namespace
