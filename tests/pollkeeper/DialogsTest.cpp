// The group and element dialogs: what they show, what OK takes, and that a
// field that is not a number takes nothing and keeps the dialog open.
#include <QCalendarWidget>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "platform/QtTranslations.h"
#include "pollkeeper/PollFixture.h"
#include "pollkeeper/TF_ES.h"
#include "pollkeeper/TF_GS.h"
#include "pollkeeper/TF_NE.h"
#include "pollkeeper/TF_NG.h"
#include "pollkeeper/VQ_Group.h"
#include "pollkeeper/VQ_Tree.h"

using pollkeeper::TVQ_Componentry;

namespace {

std::unique_ptr<TVQ_Componentry> Element() {
  auto e = std::make_unique<TVQ_Componentry>();
  e->Name = "Котельная";
  e->PortName = "COM2";
  e->TelephonNumber = "555";
  e->NetAddress = 7;
  e->TimeReachError = 60000;
  e->TimeUpDateError = 3600000;
  e->SetQuantityAttempt(3);
  e->ReadLogDay = 1;
  e->NextUpDate = pollkeeper::TTreeDate(QDate(2026, 1, 5));
  e->NextUpHour = 6;
  e->NextUpMinute = 30;
  e->Interval = true;
  e->Auto = true;
  return e;
}

// What the element dialog's OK takes from its fields.
auto Taken(const TVQ_Componentry& e) {
  return std::make_tuple(e.PortName, e.TelephonNumber, e.NetAddress, e.TimeReachError, e.TimeUpDateError,
                         e.QuantityAttempt(), e.NextUpDate.Date(), e.ReadLogDay);
}

TEST(ElementDialog, ShowsTheElementAndTakesSecondsAsMilliseconds) {
  pollkeeper::TF_ES dlg;
  auto e = Element();
  e->TimeReachError = 1500;  // shown as whole seconds
  dlg.Element = e.get();
  dlg.FormShow();
  EXPECT_EQ(dlg.windowTitle(), "Настройка элемента: Котельная");
  EXPECT_EQ(dlg.LabeledEdit3->text(), "1");
  EXPECT_EQ(dlg.LabeledEdit5->text(), "3600");
  EXPECT_EQ(dlg.ComboBox1->currentText(), "COM2");
  EXPECT_TRUE(dlg.RadioButton2->isChecked());
  EXPECT_EQ(dlg.ReadFlags(), (std::array<int32_t, 6>{0, 0, 1, 0, 0, 0}));
  dlg.BitBtn1Click();
  EXPECT_EQ(e->TimeReachError, 1000);
  dlg.FormShow();
  dlg.LabeledEdit3->setText("90");
  dlg.LabeledEdit5->setText("1800");
  dlg.LabeledEdit2->setText("12");
  dlg.CheckListReadLog->item(5)->setCheckState(Qt::Checked);
  dlg.CSpinEdit1->setValue(22);
  dlg.BitBtn1Click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(e->TimeReachError, 90000);
  EXPECT_EQ(e->TimeUpDateError, 1800000);
  EXPECT_EQ(e->NetAddress, 12);
  EXPECT_EQ(e->ReadLogUser, 1);
  EXPECT_EQ(e->NextUpHour, 22);
}

// A time-out of 0 or less would never end its wait: refused like a field
// that is no number, each naming what the field takes.
TEST(ElementDialog, AFieldThatIsNotANumberOrATimeOfNoLengthTakesNothing) {
  struct Case { int field; const char* text; const char* error; };
  const char* seconds = "нужно целое десятичное число от 1 до 2147483";
  const char* address = "нужно целое десятичное число от 1 до 238";
  const char* attempts = "нужно целое десятичное число от 1 до 2147483647";
  for (const Case& c : std::vector<Case>{{2, "7a", address},
                                         {3, "", seconds},
                                         {4, "three", attempts},
                                         {5, "99999999", seconds},
                                         {3, "0", seconds},
                                         {3, "-5", seconds},
                                         {5, "0", seconds},
                                         {5, "-5", seconds}}) {
    SCOPED_TRACE(c.text);
    pollkeeper::TF_ES dlg;
    auto e = Element();
    dlg.Element = e.get();
    dlg.FormShow();
    dlg.setResult(QDialog::Rejected);
    dlg.ComboBox1->setEditText("COM9");
    dlg.LabeledEdit1->setText("777");
    QLineEdit* fields[] = {nullptr, nullptr, dlg.LabeledEdit2, dlg.LabeledEdit3, dlg.LabeledEdit4, dlg.LabeledEdit5};
    fields[c.field]->setText(c.text);
    dlg.BitBtn1Click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);  // still open
    EXPECT_TRUE(dlg.LError->text().contains(QString::fromUtf8(c.error))) << dlg.LError->text().toStdString();
    EXPECT_TRUE(dlg.LError->text().contains(QString("\"%1\"").arg(c.text)));
    EXPECT_EQ(e->PortName, "COM2");
    EXPECT_EQ(e->TelephonNumber, "555");
    EXPECT_EQ(e->TimeReachError, 60000);
    EXPECT_EQ(e->TimeUpDateError, 3600000);
  }
}

// Every field of the element dialog takes only what the scheduler can use,
// in decimal; a refusal names the field, what it takes and what was typed,
// and takes nothing. The edges of each range are taken.
TEST(ElementDialog, EveryFieldRefusesWhatTheSchedulerCannotUse) {
  testsupport::FixedNow now(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
  enum Field { kPort, kPhone, kAddress, kReach, kAttempts, kUpdate, kDate };
  const char* seconds = "нужно целое десятичное число от 1 до 2147483";
  const char* address = "нужно целое десятичное число от 1 до 238";
  const char* attempts = "нужно целое десятичное число от 1 до 2147483647";
  const char* date = "нужна дата не раньше сегодняшней, 10.03.2026";
  struct Case {
    Field field;
    const char* typed;
    const char* refusal;  // null: taken
  };
  const Case cases[] = {
      {kPort, "", "\"Имя порта\": нужно имя порта, например COM1: \"\""},
      {kPort, "   ", "\"Имя порта\": нужно имя порта, например COM1: \"   \""},
      {kPort, "COM16", nullptr},
      {kPhone, "", "\"Номер телефона\": номер телефона не задан; текст не принят."},
      {kPhone, "12;&W0 ATZ", "\"Номер телефона\": символ «;» U+003B недопустим"},
      {kPhone, " 8 (812) 555-12-34 ", nullptr},
      {kAddress, "-55", address},
      {kAddress, "0", address},
      {kAddress, "239", address},
      {kAddress, "$7", address},
      {kAddress, "0x10", address},
      {kAddress, "1", nullptr},
      {kAddress, "238", nullptr},
      {kReach, "$3C", seconds},
      {kReach, "0x3C", seconds},
      {kReach, "2147484", seconds},
      {kReach, "6e1", seconds},
      {kReach, "2147483", nullptr},
      {kReach, " 90 ", nullptr},
      {kAttempts, "0", attempts},
      {kAttempts, "-3", attempts},
      {kAttempts, "0x10", attempts},
      {kAttempts, "$10", attempts},
      {kAttempts, "1.5", attempts},
      {kAttempts, "2147483648", attempts},
      {kAttempts, "1", nullptr},
      {kUpdate, "$3C", seconds},
      {kUpdate, "2147484", seconds},
      {kUpdate, "+1800", nullptr},
      {kDate, "14.09.1752", date},  // the earliest the picker takes
      {kDate, "09.03.2026", date},
      {kDate, "10.03.2026", nullptr},
      {kDate, "05.01.2026", nullptr},  // the element's own date, already past: kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " " + c.typed);
    pollkeeper::TF_ES dlg;
    auto e = Element();
    const auto before = Taken(*e);
    dlg.Element = e.get();
    dlg.FormShow();
    dlg.setResult(QDialog::Rejected);
    QLineEdit* edits[] = {dlg.ComboBox1->lineEdit(), dlg.LabeledEdit1, dlg.LabeledEdit2, dlg.LabeledEdit3,
                          dlg.LabeledEdit4, dlg.LabeledEdit5};
    if (c.field == kDate) dlg.DateTimePicker1->setDate(QDate::fromString(c.typed, "dd.MM.yyyy"));
    else edits[c.field]->setText(QString::fromUtf8(c.typed));
    dlg.BitBtn1Click();
    if (!c.refusal) {
      EXPECT_EQ(dlg.result(), QDialog::Accepted) << dlg.LError->text().toStdString();
      continue;
    }
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    const std::string said = dlg.LError->text().toStdString();
    EXPECT_NE(said.find(c.refusal), std::string::npos) << said;
    if (c.field >= kAddress) {
      EXPECT_NE(said.find(std::string("\"") + c.typed + "\""), std::string::npos) << said;
    }
    EXPECT_TRUE(Taken(*e) == before);  // nothing taken
  }
}

// The group dialog's schedule: a date before today with the schedule on
// would exchange each element once for every day since.
TEST(GroupDialog, RefusesAScheduleDateBeforeToday) {
  testsupport::FixedNow now(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
  pollkeeper::TVQ_Group g;
  g.Elements.push_back(Element());
  pollkeeper::TF_GS dlg;
  dlg.Group = &g;
  dlg.FormShow();
  dlg.CheckBox1->setChecked(true);
  for (const QDate d : {QDate(1752, 9, 14), QDate(2009, 11, 30), QDate(2026, 3, 9)}) {
    dlg.DateTimePicker1->setDate(d);
    dlg.setResult(QDialog::Rejected);
    dlg.BitBtn1Click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(dlg.LError->text().toStdString(), "\"Дата следующего считывания\": нужна дата не раньше сегодняшней, "
                                                "10.03.2026: \"" + d.toString("dd.MM.yyyy").toStdString() + "\"");
    EXPECT_EQ(g.Elements[0]->NextUpDate, pollkeeper::TTreeDate(QDate(2026, 1, 5)));
  }
  dlg.CheckBox1->setChecked(false);  // the schedule off: its date is not taken
  dlg.BitBtn1Click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_FALSE(g.Elements[0]->Auto);
  dlg.FormShow();
  EXPECT_TRUE(dlg.LError->text().isEmpty());
}

// A group's name: none, blanks only, or one another group has (letter
// case aside) is refused naming the field; the tree shows every group by
// a name of its own.
TEST(GroupDialog, ANameThatIsEmptyOrTakenIsRefused) {
  pollkeeper::TF_NG dlg;
  dlg.TakenNames = {"Котельные", "ЦТП"};
  const struct {
    const char* typed;
    const char* refusal;
  } cases[] = {
      {"", "\"Наименование группы\": нужно непустое наименование: \"\""},
      {"   ", "\"Наименование группы\": нужно непустое наименование: \"   \""},
      {"Котельные", "\"Наименование группы\": группа с таким наименованием уже есть: \"Котельные\""},
      {" котельные ", "\"Наименование группы\": группа с таким наименованием уже есть: \" котельные \""},
      {"цтп", "\"Наименование группы\": группа с таким наименованием уже есть: \"цтп\""},
      {"Котельные 2", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    dlg.FormShow();
    dlg.setResult(QDialog::Rejected);
    dlg.GroupName = "before";
    dlg.Edit1->setText(QString::fromUtf8(c.typed));
    dlg.BitBtn1Click();
    EXPECT_EQ(dlg.result() == QDialog::Accepted, !c.refusal);
    EXPECT_EQ(dlg.LError->text().toStdString(), c.refusal ? c.refusal : "");
    EXPECT_EQ(dlg.GroupName, c.refusal ? "before" : c.typed);
  }
}

// An element's name: none or blanks only is refused naming the field.
TEST(NewElementDialog, ANameThatIsEmptyIsRefused) {
  pollkeeper::TF_NE dlg;
  for (const char* typed : {"", "  "}) {
    dlg.FormShow();
    dlg.setResult(QDialog::Rejected);
    dlg.Edit2->setText("/db/1&2/DeviceReestr.ini");
    dlg.Edit1->setText(typed);
    dlg.BitBtn1Click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(dlg.LError->text().toStdString(),
              std::string("\"Наименование элемента\": нужно непустое наименование: \"") + typed + "\"");
  }
}

TEST(ElementDialog, AutoOffKeepsTheScheduleAndAQuantityIsKeptDuringAnExchange) {
  pollkeeper::TF_ES dlg;
  auto e = Element();
  e->InExchange = true;
  dlg.Element = e.get();
  dlg.FormShow();
  dlg.CheckBox1->setChecked(false);
  dlg.CheckBox1Click();
  EXPECT_FALSE(dlg.GroupBox2->isEnabled());
  dlg.CSpinEdit1->setValue(1);
  dlg.LabeledEdit4->setText("9");
  dlg.BitBtn1Click();
  EXPECT_FALSE(e->Auto);
  EXPECT_EQ(e->NextUpHour, 6);
  EXPECT_EQ(e->NextUpDate, pollkeeper::TTreeDate(QDate(2026, 1, 5)));
  EXPECT_TRUE(e->Interval);
  EXPECT_EQ(e->QuantityAttempt(), 3);
}

TEST(GroupDialog, GivesEveryElementTheScheduleAndFlagsButKeepsPortsAndTimes) {
  testsupport::FixedNow now(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
  pollkeeper::TVQ_Group g;
  g.Elements.push_back(Element());
  g.Elements.push_back(Element());
  g.Elements[1]->PortName = "COM5";
  g.Elements[1]->TimeReachError = 5000;
  pollkeeper::TF_GS dlg;
  EXPECT_EQ(dlg.DateTimePicker1->date(), QDate(2009, 11, 30));
  EXPECT_FALSE(dlg.LabeledEdit3->isEnabled());
  dlg.Group = &g;
  dlg.SetReadFlags({1, 1, 0, 0, 0, 1});
  dlg.CheckBox1->setChecked(true);
  dlg.DateTimePicker1->setDate(QDate(2026, 4, 1));
  dlg.CSpinEdit1->setValue(3);
  dlg.CSpinEdit2->setValue(45);
  dlg.RadioButton1->setChecked(true);
  dlg.BitBtn1Click();
  for (const auto& e : g.Elements) {
    EXPECT_TRUE(e->Auto);
    EXPECT_FALSE(e->Interval);
    EXPECT_EQ(e->NextUpDate, pollkeeper::TTreeDate(QDate(2026, 4, 1)));
    EXPECT_EQ(e->NextUpHour, 3);
    EXPECT_EQ(e->NextUpMinute, 45);
    EXPECT_EQ(pollkeeper::ReadFlagsOf(*e), (std::array<int32_t, 6>{1, 1, 0, 0, 0, 1}));
  }
  EXPECT_EQ(g.Elements[1]->PortName, "COM5");
  EXPECT_EQ(g.Elements[1]->TimeReachError, 5000);
}

TEST(Dialogs, SpeakTheProgramsRussian) {
  // The program runs with Qt's Russian: the dialogs' Cancel reads as Qt's
  // own, and the schedule's date reads as the tree file and log write it,
  // its calendar in Russian.
  platform::UseQtLanguage(1);
  {
    pollkeeper::TF_ES es;
    pollkeeper::TF_GS gs;
    pollkeeper::TF_NG ng;
    pollkeeper::TF_NE ne;
    EXPECT_EQ(es.BitBtn2->text().toStdString(), "Отмена");
    EXPECT_EQ(gs.BitBtn2->text().toStdString(), "Отмена");
    EXPECT_EQ(ng.BitBtn2->text().toStdString(), "Отмена");
    EXPECT_EQ(ne.BitBtn2->text().toStdString(), "Отмена");
    for (QDateEdit* picker : {es.DateTimePicker1, gs.DateTimePicker1}) {
      picker->setDate(QDate(2026, 12, 14));
      EXPECT_EQ(picker->text().toStdString(), "14.12.2026");
      EXPECT_EQ(picker->locale().language(), QLocale::Russian);
      EXPECT_EQ(picker->calendarWidget()->locale().language(), QLocale::Russian);
    }
  }
  platform::UseQtLanguage(0);
}

TEST(NewElementDialog, OkWaitsForAConfigurationFile) {
  auto& rec = testsupport::DialogRecorder::Instance();
  rec.Clear();
  pollkeeper::TF_NE dlg;
  dlg.FormShow();
  EXPECT_FALSE(dlg.BitBtn1->isEnabled());
  rec.AnswerText("");  // the file dialog cancelled
  dlg.SpeedButton1Click();
  EXPECT_FALSE(dlg.BitBtn1->isEnabled());
  rec.AnswerText("/db/1&2/DeviceReestr.ini");
  dlg.SpeedButton1Click();
  EXPECT_TRUE(dlg.BitBtn1->isEnabled());
  dlg.Edit1->setText("Новый");
  dlg.BitBtn1Click();
  EXPECT_EQ(dlg.ConfigFile, "/db/1&2/DeviceReestr.ini");
  EXPECT_EQ(dlg.ElementName, "Новый");
  EXPECT_EQ(rec.Requests().back().caption, "Файл конфигурации");
  rec.Clear();
}

// Every text the dialogs take as a name (group, element, port) comes back
// from the tree file as it was taken; control characters become blanks,
// outer blanks go, and what code page 1251 cannot hold is refused with the
// dialog left open, as is a name that is left empty. (A telephone number is
// a dial string, ASCII only: ModemTaskTest.)
TEST(TypedNames, EveryNameTheDialogsTakeComesBackFromTheTreeFile) {
  struct Case { std::string typed; bool taken; std::string name; };
  const std::vector<Case> cases = {
      {"Котельная №1", true, "Котельная №1"},
      {"  ЦТП 5  ", true, "ЦТП 5"},
      {"a\rb", true, "a b"},
      {"a\r\nb", true, "a  b"},
      {"\tx\x01y\x7f", true, "x y"},
      {"a=b;[c] ", true, "a=b;[c]"},
      {"€ ’ «»", true, "€ ’ «»"},
      {"\r", false, ""},  // nothing left: no name
      {"Котельная 中", false, ""},
      {"a\u2028b", false, ""},
  };
  testsupport::TempDir dir;
  const std::string device = polltest::WriteDevice(dir.File("baza"), "5&1", 2817, "5", "1");
  pollkeeper::TF_NG ng;
  pollkeeper::TF_NE ne;
  pollkeeper::TF_ES es;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const QString typed = QString::fromStdString(c.typed);
    pollkeeper::TVQ_Tree tree;
    tree.LoadFromFile(dir.File("tree"));
    // The group's name.
    ng.FormShow();
    ng.setResult(QDialog::Rejected);
    ng.GroupName = "before";
    ng.Edit1->setText(typed);
    ng.BitBtn1Click();
    EXPECT_EQ(ng.result() == QDialog::Accepted, c.taken);
    EXPECT_EQ(ng.LError->text().isEmpty(), c.taken);
    EXPECT_EQ(ng.GroupName, c.taken ? c.name : "before");
    tree.AddGroup(ng.GroupName, pollkeeper::kNewGroupNumber);
    // The element's name.
    ne.FormShow();
    ne.setResult(QDialog::Rejected);
    ne.ElementName = "before";
    ne.Edit1->setText(typed);
    ne.Edit2->setText(QString::fromStdString(device));
    ne.BitBtn1Click();
    EXPECT_EQ(ne.result() == QDialog::Accepted, c.taken);
    EXPECT_EQ(ne.ElementName, c.taken ? c.name : "before");
    tree.Groups[0]->AddElementByName(ne.ElementName);
    TVQ_Componentry& e = *tree.Groups[0]->Elements[0];
    e.SetGroupNumber(tree.Groups[0]->Number);
    e.LoadFromDevice(device);
    // Its port.
    e.PortName = "COM2";
    e.TelephonNumber = "555";
    es.Element = &e;
    es.FormShow();
    es.setResult(QDialog::Rejected);
    es.ComboBox1->setEditText(typed);
    es.BitBtn1Click();
    EXPECT_EQ(es.result() == QDialog::Accepted, c.taken);
    EXPECT_EQ(e.PortName, c.taken ? c.name : "COM2");

    ASSERT_TRUE(tree.SaveToFile(dir.File("tree")));
    pollkeeper::TVQ_Tree loaded;
    loaded.LoadFromFile(dir.File("tree"));
    ASSERT_EQ(loaded.Count(), 1);
    ASSERT_EQ(loaded.Groups[0]->Count(), 1);
    const TVQ_Componentry& l = *loaded.Groups[0]->Elements[0];
    EXPECT_EQ(loaded.Groups[0]->Name, ng.GroupName);
    EXPECT_EQ(l.Name, ne.ElementName);
    EXPECT_EQ(l.PortName, e.PortName);
    EXPECT_EQ(l.TelephonNumber, e.TelephonNumber);
    std::remove(dir.File("tree").c_str());
  }
}

// Every control at least at its smallest size and the error line as high
// as its wrapped text needs at its width: nothing cut, squeezed or hidden.
bool Legible(QLabel* error, std::initializer_list<QWidget*> controls) {
  for (QWidget* w : controls)
    if (w->height() < w->minimumSizeHint().height() || w->width() < w->minimumSizeHint().width()) return false;
  return error->height() >= error->heightForWidth(error->width());
}

// A name refused in an open dialog: the dialog grows to show the whole
// refusal, which names each refused character with its code, and the edit
// keeps its size and the focus, the first refused character selected.
TEST(NameDialogs, ARefusedNameIsNamedWholeAndTheOpenDialogStaysLegible) {
  const QString typed = QString::fromUtf8("Котельная ✓ 中 Ω");
  const QStringList named = {QString::fromUtf8("«✓» U+2713"), QString::fromUtf8("«中» U+4E2D"),
                             QString::fromUtf8("«Ω» U+03A9")};
  // Made as the main window makes them: windows of their own over it.
  QWidget owner;
  pollkeeper::TF_NG ng(&owner);
  pollkeeper::TF_NE ne(&owner);
  pollkeeper::TF_ES es(&owner);
  for (QDialog* d : std::initializer_list<QDialog*>{&ng, &ne, &es}) d->setWindowFlag(Qt::Window);
  auto e = Element();
  es.Element = e.get();
  struct Case {
    const char* what;
    netdesk::TDeskDialog* dialog;
    QLineEdit* edit;
    QLabel* error;
    std::function<void()> ok;
    std::initializer_list<QWidget*> controls;
    const char* retyped = "Котельная 1";  // what the operator then types, taken
  };
  const Case cases[] = {
      {"new group", &ng, ng.Edit1, ng.LError, [&] { ng.BitBtn1Click(); }, {ng.Edit1, ng.BitBtn1, ng.BitBtn2}},
      {"new element", &ne, ne.Edit1, ne.LError, [&] { ne.BitBtn1Click(); },
       {ne.Edit1, ne.Edit2, ne.SpeedButton1, ne.BitBtn1, ne.BitBtn2}},
      {"element's port", &es, es.ComboBox1->lineEdit(), es.LError, [&] { es.BitBtn1Click(); },
       {es.ComboBox1, es.LabeledEdit1, es.CheckListReadLog, es.BitBtn1}},
      {"element's telephone", &es, es.LabeledEdit1, es.LError, [&] { es.BitBtn1Click(); },
       {es.ComboBox1, es.LabeledEdit1, es.CheckListReadLog, es.BitBtn1}, "8 812 555"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.dialog->FormShow();
    c.dialog->FitAndPlace();
    c.dialog->show();
    // The operator types into a dialog that is up: its activation, which
    // moves the focus, comes before the typing, however late the loop runs.
    ASSERT_TRUE(QTest::qWaitForWindowActive(c.dialog));
    ne.Edit2->setText("/db/device/DeviceReestr.ini");
    const QSize before = c.dialog->size();
    c.dialog->setResult(QDialog::Rejected);
    c.edit->setText(typed);
    c.ok();
    EXPECT_EQ(c.dialog->result(), QDialog::Rejected);
    for (const QString& n : named) EXPECT_TRUE(c.error->text().contains(n)) << c.error->text().toStdString();
    EXPECT_TRUE(testsupport::WaitUntil([&] { return Legible(c.error, c.controls); }))
        << c.dialog->width() << "x" << c.dialog->height() << ", was " << before.width() << "x" << before.height();
    // (The port's edit passes its focus to its combo box.)
    EXPECT_TRUE(c.dialog->focusWidget() == c.edit || c.dialog->focusWidget() == c.edit->focusProxy());
    EXPECT_EQ(c.edit->selectedText(), QString::fromUtf8("✓"));
    // The edit takes typing: the name without the refused characters goes.
    c.edit->setText(QString::fromUtf8(c.retyped));
    c.ok();
    EXPECT_EQ(c.dialog->result(), QDialog::Accepted);
    c.dialog->hide();
  }
  EXPECT_EQ(ng.GroupName, "Котельная 1");
  EXPECT_EQ(ne.ElementName, "Котельная 1");
  EXPECT_EQ(e->TelephonNumber, "8 812 555");
}

}  // namespace
