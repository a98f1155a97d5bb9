// The language switch: every text of a caption set changes, nothing else;
// the mode boxes keep their states; the report is made again after a read;
// the about box.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextDocument>

#include "components/EditDigital.h"
#include "forms/chart/TChart.h"
#include "setupdesk/forms/CaptionSets.h"
#include "setupdesk/forms/DeskFixture.h"
#include "setupdesk/forms/LabeledEdit.h"
#include "setupdesk/forms/SpeedButton.h"
#include "setupdesk/sequencer/WriteChecks.h"
#include "platform/MessageService.h"
#include "support/DialogRecorder.h"

namespace {

using desktest::Desk;
using setupdesk::CaptionRow;
using setupdesk::TextKind;

// What the window shows for one caption-set row.
std::string Shown(setupdesk::TUserForm& f, const CaptionRow& row) {
  QObject* o = f.Named(row.control);
  if (!o) return "<missing>";
  switch (row.kind) {
    case TextKind::kTab: return f.PageControl1->tabText(f.PageControl1->indexOf(qobject_cast<QWidget*>(o))).toStdString();
    case TextKind::kMenu: return qobject_cast<QAction*>(o)->text().toStdString();
    case TextKind::kHint: return qobject_cast<QWidget*>(o)->toolTip().toStdString();
    case TextKind::kEditLabel: return static_cast<setupdesk::TLabeledEdit*>(o)->EditLabel->text().toStdString();
    case TextKind::kItems: {
      auto* list = qobject_cast<QComboBox*>(o);
      QStringList items;
      for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
      return items.join('\n').toStdString();
    }
    default:
      if (auto* g = qobject_cast<QGroupBox*>(o)) return g->title().toStdString();
      if (auto* l = qobject_cast<QLabel*>(o)) return l->text().toStdString();
      if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text().toStdString();
      return "<no text>";
  }
}

TEST_F(Desk, EveryCaptionSetRowChangesWithTheLanguageAndNothingElse) {
  auto& f = Start();
  ASSERT_EQ(setupdesk::CaptionRows().size(), 163u);
  f.adv_AllDataText->setPlainText("report");
  f.ModeBox[2]->setChecked(true);   // 0x4
  f.ModeBox[10]->setChecked(true);  // 0x400
  f.adv_typefm->setCurrentIndex(1);
  const auto logBefore = Log();
  struct Switch {
    void (setupdesk::TUserForm::*click)();
    int language;
  };
  for (const Switch s : {Switch{&setupdesk::TUserForm::langang_menuClick, 0},
                         Switch{&setupdesk::TUserForm::langua_menuClick, 2},
                         Switch{&setupdesk::TUserForm::langru_menuClick, 1}}) {
    (f.*s.click)();
    EXPECT_EQ(f.Language, s.language);
    for (const CaptionRow& row : setupdesk::CaptionRows())
      EXPECT_EQ(Shown(f, row), row.text[s.language]) << row.control << " language " << s.language;
    EXPECT_EQ(f.adv_langv->count(), 4);
    EXPECT_EQ(f.adv_langv->itemText(0), "");
    EXPECT_EQ(f.adv_typefm->currentIndex(), 1) << "the selected position stays";
    EXPECT_TRUE(f.ModeBox[2]->isChecked());
    EXPECT_TRUE(f.ModeBox[10]->isChecked());
    EXPECT_FALSE(f.ModeBox[1]->isChecked());
    EXPECT_EQ(f.ModeBox[2]->text().toStdString(),
              std::string(setupdesk::ModeCaptions[1 * 3 + s.language]) + setupdesk::kModeOnSuffix[s.language]);
    EXPECT_EQ(f.ModeBox[1]->text().toStdString(),
              std::string(setupdesk::ModeCaptions[0 * 3 + s.language]) + setupdesk::kModeOffSuffix[s.language]);
    EXPECT_EQ(f.ModeBox[0]->text().toStdString(), "Режим расчета С") << "boxes without a handler keep theirs";
  }
  EXPECT_EQ(Log(), logBefore);
  EXPECT_EQ(f.adv_AllDataText->toPlainText(), "report") << "no read yet: no report";
  EXPECT_EQ(f.windowTitle().toStdString(), setupdesk::kWindowCaption);
}

// The tool bar's stop and connection buttons stand for the collection's Stop
// and the Connect menu and carry their captions; Qt's own dialogs (the
// buttons of a box, the print and file dialogs) follow the window too.
// The composition grid's headings and component names exist in Russian only
// and stay so whatever the window's language; the diameter field has the
// passport line's words beside it in the window's language.
TEST_F(Desk, TheCompositionGridStaysRussianAndTheDiameterHasItsCaption) {
  auto& f = Start();
  auto cell = [&f](int row, int column) { return f.StringGrid1->item(row, column)->text().toStdString(); };
  f.langang_menuClick();
  EXPECT_EQ(cell(0, 0), "Наименование газа ");
  EXPECT_EQ(cell(0, 1), "Молярные доли");
  EXPECT_EQ(f.findChild<QLabel*>("adv_dn_text")->text().toStdString(), "Diameter of pipe line DN");
  f.langua_menuClick();
  EXPECT_EQ(cell(0, 0), "Наименование газа ");
  EXPECT_EQ(f.findChild<QLabel*>("adv_dn_text")->text().toStdString(), "Діаметр трубопроводу DN");
}

TEST_F(Desk, TheToolBarAndQtsDialogsFollowTheLanguage) {
  auto& f = Start();
  struct Case {
    void (setupdesk::TUserForm::*click)();
    const char* stop;
    const char* connect;
    const char* qtCancel;
  };
  for (const Case& c : {Case{&setupdesk::TUserForm::langang_menuClick, "Stop", "Connect", "Cancel"},
                        Case{&setupdesk::TUserForm::langua_menuClick, "Зупинити", "З'єднання", "Скасувати"},
                        Case{&setupdesk::TUserForm::langru_menuClick, "Стоп", "Соединение", "Отмена"}}) {
    (f.*c.click)();
    SCOPED_TRACE(f.Language);
    EXPECT_EQ(f.SpeedButton7->text().toStdString(), c.stop);
    EXPECT_EQ(f.SpeedButton8->text().toStdString(), c.connect);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), c.qtCancel);
  }
}

TEST_F(Desk, AfterAReadTheSwitchMakesTheReportInTheNewLanguage) {
  auto& f = Start();
  auto firstLine = [&] { return f.adv_AllDataText->document()->firstBlock().text().toStdString(); };
  f.adv_AllDataText->setPlainText("before any read");
  f.langang_menuClick();
  EXPECT_EQ(firstLine(), "before any read") << "no read yet: no report";
  f.Blocks.SetupRam.ModuleCount = 2;
  f.langua_menuClick();
  EXPECT_EQ(firstLine().rfind("        Корректор газу K47.", 0), 0u) << firstLine();
  f.langru_menuClick();
  EXPECT_EQ(firstLine().rfind("        Корректор газа K47.", 0), 0u) << firstLine();
  f.langang_menuClick();
  EXPECT_EQ(firstLine().rfind("        Corrector of gas K47.", 0), 0u) << firstLine();
}

TEST_F(Desk, AboutBoxLoadsTheLicenceOnYes) {
  auto& f = Start();
  auto& dialogs = testsupport::DialogRecorder::Instance();
  f.adv_AllDataText->setPlainText("kept");
  dialogs.Clear();
  dialogs.Answer(platform::mrNo);
  f.SpeedButton14Click();
  ASSERT_EQ(dialogs.Requests().size(), 1u);
  EXPECT_EQ(dialogs.Requests()[0].caption, "Информация");
  EXPECT_EQ(dialogs.Requests()[0].buttons, platform::mbYesNo);
  EXPECT_NE(dialogs.Requests()[0].text.find("license.txt"), std::string::npos);
  EXPECT_EQ(f.adv_AllDataText->toPlainText(), "kept");
  // Yes without the file: an error, the pane as it was.
  dialogs.Answer(platform::mrYes);
  f.SpeedButton14Click();
  ASSERT_EQ(dialogs.Requests().size(), 3u);
  EXPECT_EQ(dialogs.Requests()[2].icon, platform::miError);
  EXPECT_EQ(f.adv_AllDataText->toPlainText(), "kept");
  testsupport::WriteFileBytes(currentDir.File("license.txt"), "\xCB\xE8\xF6\xE5\xED\xE7\xE8\xFF");  // cp1251
  dialogs.Answer(platform::mrYes);
  f.SpeedButton14Click();
  EXPECT_EQ(f.adv_AllDataText->toPlainText().toStdString(), "Лицензия");
}

// The lines the window writes at its start are in the language of its
// settings: the file loaded, and the port opened or not (with the reason
// the system gave, in the same language).
TEST_F(Desk, TheStartsLogLinesAreInTheLanguageOfTheSettings) {
  struct Case {
    int language;
    const char* loaded;
    const char* closed;
  };
  const Case cases[] = {
      {0, " Loaded file ", " COM2 - closed (there is no such port)"},
      {1, " Загружен файл ", " COM2 - Закрыт (такого порта нет)"},
      {2, " Завантажено файл ", " COM2 - Закрито (такого порту немає)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    WriteSettings("Language=" + std::to_string(c.language) + "\r\nPort=COM2\r\n");
    Start();
    const auto messages = Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0], c.loaded + programDir.File("ConfK47U.ini"));
    EXPECT_NE(std::find(messages.begin(), messages.end(), c.closed), messages.end());
    form.reset();
  }
}

// What the window wrote in words of the language before a switch follows
// the switch at once: the calorific values' unit and the alarm states of
// the collection's last display (not only from the next poll on), the
// title of its chart.
TEST_F(Desk, WordsShownBeforeASwitchFollowIt) {
  auto& f = Start();
  f.langang_menuClick();
  f.adv_ro->setText("0,68");
  f.adv_xa->setText("0,8858");
  f.adv_xy->setText("0,0668");
  f.VievHminmaxClick();
  ASSERT_EQ(f.HminView->text().toStdString(), "33,40 MJ/m3");
  f.Blocks.CurrentRam.Totals[0].AlarmBitsA = 1u << 6;  // channel 1's pressure above its limit
  f.Blocks.CurrentRam.State[0].Pn = 0.3512f;
  f.Blocks.CurrentRam.Totals[0].VolumeWorking = 12.5;
  f.ViewCurrentDataRepeat();
  ASSERT_EQ(f.StatLabel[0][0]->text().toStdString(), "above Max set limit ");
  struct Case {
    void (setupdesk::TUserForm::*click)();
    const char* hmin;
    const char* pressureAlarm;
    const char* noAlarm;
    const char* chart;
    const char* pressure;
    const char* volume;
  };
  const Case cases[] = {
      {&setupdesk::TUserForm::langru_menuClick, "33,40 MДж/м3", "выше Max уст. предел  ", "аварии нет", "Рабочий расход Qw, м3/ч",
       "0,35120 МПа ( 351,20 kПа )", "12,500 м3 ( --- )"},
      {&setupdesk::TUserForm::langua_menuClick, "33,40 MДж/м3", "більше Max вст. ліміту  ", "помилки немає", "Робоча витрата Qw, м3/год",
       "0,35120 МПа ( 351,20 kПа )", "12,500 м3 ( --- )"},
      {&setupdesk::TUserForm::langang_menuClick, "33,40 MJ/m3", "above Max set limit ", "no error", "Working flow Qw, m3/h",
       "0,35120 MPa ( 351,20 kPa )", "12,500 m3 ( --- )"},
  };
  // A read after the display does not change what the labels and values
  // stand for.
  f.Blocks.CurrentRam.Totals[0].AlarmBitsA = 0;
  f.Blocks.CurrentRam.State[0].Pn = 0.9f;
  f.Blocks.CurrentRam.Totals[0].VolumeWorking = 99;
  for (const Case& c : cases) {
    (f.*c.click)();
    SCOPED_TRACE(f.Language);
    EXPECT_EQ(f.HminView->text().toStdString(), c.hmin);
    EXPECT_NE(f.HmaxView->text().toStdString().find(std::string(c.hmin).substr(5)), std::string::npos);
    EXPECT_EQ(f.StatLabel[0][0]->text().toStdString(), c.pressureAlarm);
    for (QLabel* label : {f.StatLabel[0][1], f.StatLabel[0][2], f.StatLabel[1][0], f.StatLabel[1][1], f.StatLabel[1][2]})
      EXPECT_EQ(label->text().toStdString(), c.noAlarm);
    EXPECT_EQ(f.Chart1->Title().toStdString(), c.chart);
    auto now = [&f](const char* name) {
      QObject* o = f.Named(name);
      if (auto* l = dynamic_cast<setupdesk::TLabeledEdit*>(o)) return l->Edit->text().toStdString();
      auto* e = qobject_cast<QLineEdit*>(o);
      return e ? e->text().toStdString() : std::string("(no field)");
    };
    EXPECT_EQ(now("Pn1_now"), c.pressure);
    EXPECT_EQ(now("Vw1_now"), c.volume);
    EXPECT_EQ(now("ADD_Vw1_now"), c.volume);
  }
}

// Units, dates and dialog titles the window shows follow its language: the
// English window shows no Cyrillic unit, the Ukrainian no English month.
TEST_F(Desk, UnitsDatesAndTitlesInTheWindowsLanguage) {
  auto& f = Start();
  auto* date = f.findChild<QDateEdit*>("adv_pre_date");
  ASSERT_TRUE(date);
  date->setDate(QDate(2000, 1, 1));
  struct Case {
    void (setupdesk::TUserForm::*click)();
    QLocale::Language locale;
    const char* firstUnit;
    const char* mmHg;
    const char* reference;
    const char* historyTitle;
  } cases[] = {
      {&setupdesk::TUserForm::langang_menuClick, QLocale::English, "kPa", "mm Hg", "Master Vc, m3", "Save the history"},
      {&setupdesk::TUserForm::langua_menuClick, QLocale::Ukrainian, "кПа", "мм рт. ст.", "Еталонний Vc, м3",
       "Записати історію"},
      {&setupdesk::TUserForm::langru_menuClick, QLocale::Russian, "кПа", "мм рт. ст.", "Эталонный Vc, м3",
       "Записать историю"},
  };
  for (const Case& c : cases) {
    f.TypeIn->setCurrentIndex(6);
    (f.*c.click)();
    SCOPED_TRACE(f.Language);
    for (QComboBox* units : {f.TypeIn, f.TypeOut}) {
      ASSERT_EQ(units->count(), 9);
      EXPECT_EQ(units->itemText(0).toStdString(), c.firstUnit);
      EXPECT_EQ(units->itemText(6).toStdString(), c.mmHg);
    }
    EXPECT_EQ(f.TypeIn->currentIndex(), 6) << "the unit chosen stays chosen";
    EXPECT_EQ(f.findChild<QLabel*>("adv_et_v")->text().toStdString(), c.reference);
    // The date in digits, its calendar in the window's language.
    const QString shown = date->text();
    EXPECT_TRUE(shown.contains("2000")) << shown.toStdString();
    for (QChar ch : shown) EXPECT_FALSE(ch.isLetter()) << shown.toStdString();
    EXPECT_EQ(date->locale().language(), c.locale);
    // The modem history's save dialog (cancelled: nothing written).
    testsupport::DialogRecorder::Instance().Clear();
    f.BitBtn3Click();
    ASSERT_EQ(testsupport::DialogRecorder::Instance().Requests().size(), 1u);
    EXPECT_EQ(testsupport::DialogRecorder::Instance().Requests()[0].caption, c.historyTitle);
  }
}

// Every field a refusal can name is named by what the operator reads in the
// window, in each language, never by the program's name for it.
TEST_F(Desk, EveryFieldARefusalNamesHasACaption) {
  auto& f = Start();
  std::vector<std::string> fields = {"InData", "Ed301", "adv_test_t", "adv_set_vk", "adv_set_vw", "adv_set_vc",
                                     "adv_ro", "adv_xa", "adv_xy", "adv_ta", "adv_pa", "adv_pmin", "adv_pmax",
                                     "adv_tmin", "adv_tmax", "adv_contract", "adv_cycle", "adv_cimp", "adv_cimp2",
                                     "adv_qmin", "adv_qmax", "TimeQStop", "TimeAntiContact", "adv_test_v_etalon"};
  using setupdesk::WriteKind;
  for (WriteKind kind : {WriteKind::kSettings4xx, WriteKind::kSettingsV3xx, WriteKind::kPassport, WriteKind::kAdapter,
                         WriteKind::kMethodCheck})
    for (const std::string& control : setupdesk::CheckedControls(kind)) fields.push_back(control);
  for (void (setupdesk::TUserForm::*click)() : {&setupdesk::TUserForm::langang_menuClick,
                                                 &setupdesk::TUserForm::langru_menuClick,
                                                 &setupdesk::TUserForm::langua_menuClick}) {
    (f.*click)();
    for (const std::string& field : fields) {
      const std::string caption = f.CaptionOf(field);
      EXPECT_NE(caption, field) << "language " << f.Language;
      EXPECT_FALSE(caption.empty()) << field;
    }
  }
}

}  // namespace
