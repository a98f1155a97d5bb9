// The main window's search and result handling, against the simulated modem
// and the stand-in data library, with the clock pinned and time scaled.
#include <QCloseEvent>
#include <QRegularExpression>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/MessageService.h"
#include "pollkeeper/PollFixture.h"
#include "pollkeeper/TForm1.h"
#include "pollkeeper/VQ_Log.h"
#include "pollkeeper/VQ_Modem_Task.h"
#include "pollkeeper/VQ_Net_Task.h"
#include "pollkeeper/VQ_Tree.h"

using pollkeeper::TForm1;
using pollkeeper::TVQ_Componentry;

namespace {

struct WindowTest : ::testing::Test {
  testsupport::TempDir dir;
  testsupport::TempDir control;
  testsupport::ProgramDirScope program{dir.Path()};
  testsupport::FixedNow now{QDateTime(QDate(2026, 3, 10), QTime(15, 0))};
  testsupport::ScaledTime scale{0.002};  // the 60 s search: 120 ms
  polltest::ModemRig rig;
  std::unique_ptr<TForm1> form;

  void SetUp() override {
    setenv("SUITE_STUB_DIR", control.Path().c_str(), 1);
    testsupport::DialogRecorder::Instance().Clear();
    platform::TIniFile ini(dir.File("RizAV.ini"));
    ini.WriteString("Adjustments Main", "PathLib", polltest::StubFolder());
    ini.WriteString("Adjustments Main", "PathBazaNet", dir.File("baza"));
    form = std::make_unique<TForm1>();
    form->FormShow();
    rig.Wire(*form->ModemTask->Port());
    platform::TTimer& search = form->Timer1;
    search.OnTimer = [this, inner = search.OnTimer] {
      ++searches;
      if (inner) inner();
    };
    form->Tree->AddGroup("Группа 1", pollkeeper::kNewGroupNumber);
    form->Tree->AddGroup("Группа 2", pollkeeper::kNewGroupNumber);
    form->Tree->RefreshView();
  }
  void TearDown() override {
    form.reset();
    unsetenv("SUITE_STUB_DIR");
  }
  // An element of group g, due at `hour` on `date`, automatic.
  TVQ_Componentry* Add(int g, const std::string& serial, int hour, QDate date = QDate(2026, 3, 10)) {
    const std::string ini = polltest::WriteDevice(dir.File("baza"), serial + "&1", 2817, serial, "1");
    form->Tree->AddElement(form->TreeView1->topLevelItem(g), "E" + serial, ini);
    form->Tree->RefreshView();
    TVQ_Componentry* e = form->Tree->Groups[g]->Elements.back().get();
    e->PortName = rig.Path();
    e->Auto = true;
    e->NextUpDate = pollkeeper::TTreeDate(date);
    e->NextUpHour = hour;
    // Far above what a loaded machine needs (scaled: 5 s, 6 s); the tests
    // of these waits set their own.
    e->TimeReachError = 2500000;
    e->TimeUpDateError = 3000000;
    return e;
  }
  void Script(const std::string& line) { std::ofstream(control.File("devfeed0B00.script")) << line << "\n"; }
  // Serial numbers of the devices the library was called for, in order.
  std::vector<std::string> Updated() {
    std::ifstream in(control.File("devfeed0B00.calls"));
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line)) {
      const auto at = line.find(" serial=");
      if (at != std::string::npos) out.push_back(line.substr(at + 8, line.find(' ', at + 8) - at - 8));
    }
    return out;
  }
  void Start() {
    form->SBStartStop->setChecked(true);
    form->SBStartStopClick();
  }
  void Stop() {
    form->SBStartStop->setChecked(false);
    form->SBStartStopClick();
  }
  bool Idle() { return !form->ModemTask->Busy() && form->Timer1.Enabled(); }
  // Runs the event loop until the search timer has run `count` more
  // searches: the defined end of "nothing more happens meanwhile".
  bool Searches(int count) {
    const int until = searches + count;
    return testsupport::WaitUntil([&] { return searches >= until; }, 20000);
  }
  int searches = 0;  // the search timer's runs
  int MemoCount(const QString& text) { return form->Memo1->toPlainText().count(text); }
  // Calls the done pair the library was given for the device `serial`, as a
  // library that ends late does.
  bool LibraryEnds(const std::string& serial, std::uint8_t code) {
    std::ifstream in(control.File("devfeed0B00.calls"));
    static const QRegularExpression pair("done=0x([0-9a-f]+)/0x([0-9a-f]+)");
    for (std::string line; std::getline(in, line);) {
      if (line.find(" serial=" + serial + " ") == std::string::npos) continue;
      const auto m = pair.match(QString::fromStdString(line));
      if (!m.hasMatch()) return false;
      auto fn = reinterpret_cast<TDllResultProc>(m.captured(1).toULongLong(nullptr, 16));
      fn(reinterpret_cast<void*>(m.captured(2).toULongLong(nullptr, 16)), code);
      return true;
    }
    return false;
  }
  // The command lines the modem took, a line each.
  std::string ModemCommands() {
    std::string out;
    for (const std::string& c : rig.modem.Commands()) out += c + "\n";
    return out;
  }
  // How often the modem was asked to dial `number`.
  long Dials(const std::string& number) {
    const auto c = rig.modem.Commands();
    return std::count(c.begin(), c.end(), "ATD" + number);
  }
};

TEST_F(WindowTest, NothingDueLeavesTheSearchWaiting) {
  Add(0, "1", 15);            // due exactly now: not yet
  Add(0, "2", 9)->Auto = false;
  Start();
  EXPECT_EQ(form->SBStartStop->text(), "Стоп");
  EXPECT_EQ(form->CurrentElement, nullptr);
  EXPECT_TRUE(form->Timer1.Enabled());
  ASSERT_TRUE(Searches(2));
  EXPECT_TRUE(Updated().empty());
  Stop();
  EXPECT_FALSE(form->Timer1.Enabled());
  EXPECT_EQ(form->SBStartStop->text(), "Старт");
}

TEST_F(WindowTest, WithoutIntervalAnElementIsExchangedOnceAndLosesAuto) {
  Script("_UpDadaBaza=done 0 late");
  TVQ_Componentry* e = Add(0, "11", 12);
  Start();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !e->Auto && Idle(); }, 15000));
  ASSERT_TRUE(Searches(3));
  EXPECT_EQ(Updated(), std::vector<std::string>{"11"});
  EXPECT_FALSE(e->InExchange);
}

// Three days late at 15:00 with a 12:00 schedule: one exchange per missed
// day and today's, one search after another, then tomorrow noon.
TEST_F(WindowTest, ADailyElementDaysLateIsExchangedOncePerMissedDay) {
  Script("_UpDadaBaza=done 0 late");
  TVQ_Componentry* e = Add(0, "12", 12, QDate(2026, 3, 7));
  e->Interval = true;
  Start();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Updated().size() == 4 && Idle(); }, 20000));
  ASSERT_TRUE(Searches(3));
  EXPECT_EQ(Updated().size(), 4u);
  EXPECT_EQ(e->NextUpDate, pollkeeper::TTreeDate(QDate(2026, 3, 11)));
  EXPECT_TRUE(e->Auto);
}

TEST_F(WindowTest, TwoDueElementsGoInTreeOrder) {
  Script("_UpDadaBaza=done 0 late");
  Add(1, "22", 8);
  Add(0, "21", 14);
  Start();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Updated().size() == 2 && Idle(); }, 15000));
  EXPECT_EQ(Updated(), (std::vector<std::string>{"21", "22"}));
}

TEST_F(WindowTest, ThreeFailuresMarkTheElementFailedAndASuccessResetsTheCount) {
  Script("_UpDadaBaza=error 1 late");
  TVQ_Componentry* e = Add(0, "31", 12);
  TVQ_Componentry* other = Add(0, "32", 13);
  other->Auto = false;
  Start();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return e->Failed && Idle(); }, 20000));
  ASSERT_TRUE(Searches(3));
  EXPECT_EQ(Updated().size(), 3u) << form->Memo1->toPlainText().toStdString();
  EXPECT_EQ(MemoCount("Ошибка обновления данных.01"), 3);
  EXPECT_TRUE(e->Auto);
  // Another element: two failures, then a success clears the count.
  other->Auto = true;
  ASSERT_TRUE(testsupport::WaitUntil([&] { return other->Attempts() == 2 && Idle(); }, 20000));
  Script("_UpDadaBaza=done 0 late");
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !other->Auto && Idle(); }, 20000));
  EXPECT_EQ(other->Attempts(), 0);
  EXPECT_FALSE(other->Failed);
}

TEST_F(WindowTest, StopDuringAnExchangeLetsItEndAndKeepsTheSearchOff) {
  Script("_UpDadaBaza=done 0 late");
  rig.modem.SetDialScript({"CONNECT 9600", 150});
  TVQ_Componentry* e = Add(0, "41", 12);
  Start();
  ASSERT_TRUE(form->ModemTask->Busy());
  Stop();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !e->Auto && !form->ModemTask->Busy(); }, 15000));
  // A search the end of the exchange started again would have run by now.
  ASSERT_TRUE(testsupport::WaitPastTimer(form->Timer1.Interval()));
  EXPECT_FALSE(form->Timer1.Enabled());
  EXPECT_EQ(Updated().size(), 1u);
}

// What a restart finds on disk after a kill between two results: the first
// result's schedule, so a one-shot element is not exchanged again and a
// daily one waits for tomorrow.
TEST_F(WindowTest, AKillBetweenTwoResultsKeepsTheFirstResultsSchedule) {
  Script("_UpDadaBaza=done 0 late");
  Add(0, "A1", 9);
  TVQ_Componentry* daily = Add(0, "A2", 10);
  daily->Interval = true;
  TVQ_Componentry* hanging = Add(1, "A3", 11);
  form->N3Click();
  Start();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Updated().size() == 2; }, 15000));
  Script("_UpDadaBaza=never");  // the third exchange never ends: the moment of the kill
  ASSERT_TRUE(testsupport::WaitUntil([&] { return hanging->InExchange; }, 15000));
  pollkeeper::TVQ_Tree restarted;
  restarted.LoadFromFile(form->TreePath());
  ASSERT_EQ(restarted.AllElements().size(), 3u);
  const TVQ_Componentry& a1 = *restarted.AllElements()[0];
  const TVQ_Componentry& a2 = *restarted.AllElements()[1];
  EXPECT_FALSE(a1.Auto);
  EXPECT_EQ(a2.NextUpDate, pollkeeper::TTreeDate(QDate(2026, 3, 11)));
  EXPECT_TRUE(restarted.AllElements()[2]->Auto);
  EXPECT_EQ(restarted.FindDue(QDateTime(QDate(2026, 3, 10), QTime(15, 0))), restarted.AllElements()[2]);
  form->SBAbortClick();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !form->ModemTask->Busy(); }, 15000));
}

TEST_F(WindowTest, TreeCommandsLeaveTheSearchAsStartHasIt) {
  Add(0, "51", 18);  // due later today
  Start();
  form->N3Click();  // menu Save
  EXPECT_TRUE(form->Timer1.Enabled());
  form->TreeView1->setCurrentItem(form->TreeView1->topLevelItem(1));
  form->N2Click();  // an empty group goes
  EXPECT_EQ(form->Tree->Count(), 1);
  EXPECT_TRUE(form->Timer1.Enabled());
  Stop();
  form->TreeView1->setCurrentItem(form->TreeView1->topLevelItem(0)->child(0));
  form->N2Click();  // deleting an element does not start it
  EXPECT_FALSE(form->Timer1.Enabled());
}

TEST_F(WindowTest, TheElementUnderExchangeCannotBeDeleted) {
  Script("_UpDadaBaza=never");
  TVQ_Componentry* e = Add(0, "61", 12);
  Start();
  ASSERT_TRUE(e->InExchange);
  form->TreeView1->setCurrentItem(e->Node);
  form->N2Click();
  EXPECT_EQ(form->Tree->Groups[0]->Count(), 1);
  EXPECT_EQ(MemoCount("Элемент в обмене, удалить нельзя: E61"), 1);
  form->SBAbortClick();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !e->InExchange && !form->ModemTask->Busy(); }, 15000));
  EXPECT_EQ(MemoCount("Ошибка обновления данных.90"), 1);
  EXPECT_EQ(e->Attempts(), 1);
}

TEST_F(WindowTest, AnHourOf24IsLoggedCountedAndSkipped) {
  Script("_UpDadaBaza=done 0 late");
  TVQ_Componentry* bad = Add(0, "71", 24);
  Add(0, "72", 12);
  Start();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Updated().size() == 1 && Idle(); }, 15000));
  EXPECT_EQ(Updated(), std::vector<std::string>{"72"});
  EXPECT_GE(MemoCount("Неверное время следующего считывания (час:минута): E71 24:0"), 1);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return bad->Failed; }, 15000));
}

TEST_F(WindowTest, APortThatFailsToOpenCountsAFailureAndTheSearchGoesOn) {
  TVQ_Componentry* e = Add(0, "81", 12);
  e->PortName = dir.File("gone");
  Start();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return e->Attempts() == 1 && Idle(); }, 15000));
  EXPECT_FALSE(e->InExchange);
  EXPECT_EQ(MemoCount("Ошибка обновления данных.80"), 1);
  EXPECT_TRUE(testsupport::DialogRecorder::Instance().Requests().empty());
}

TEST_F(WindowTest, ClosingDuringAnExchangeHangsUpFirstAndSavesTheTree) {
  Script("_UpDadaBaza=never");
  TVQ_Componentry* e = Add(0, "91", 12);
  Start();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return form->ModemTask->NetTask()->Link() != nullptr; }, 15000));
  QCloseEvent event;
  form->FormClose(&event);
  EXPECT_FALSE(event.isAccepted());
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !form->ModemTask->Busy(); }, 15000));
  EXPECT_FALSE(form->ModemTask->Port()->GetOpened());
  EXPECT_FALSE(e->InExchange);
  QCloseEvent second;
  form->FormClose(&second);
  EXPECT_TRUE(second.isAccepted());
  EXPECT_EQ(platform::TIniFile(form->TreePath()).ReadString("groups", "group0", ""), "Группа 1");
}

// devfeed0B00 ends a failed update with done(1): a failure, counted and
// tried again at the next search, the element's date kept.
TEST_F(WindowTest, ADoneWithCode1IsACountedFailureAndTheElementIsTriedAgain) {
  Script("_UpDadaBaza=done 1 late");
  TVQ_Componentry* e = Add(0, "13", 12);
  e->Interval = true;
  Start();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return e->Attempts() == 2 && Idle(); }, 15000));
  EXPECT_EQ(Updated(), (std::vector<std::string>{"13", "13"}));
  EXPECT_EQ(MemoCount("Ошибка обновления данных.01"), 2);
  EXPECT_EQ(MemoCount("Данные успешно обновлены."), 0);
  EXPECT_EQ(e->NextUpDate, pollkeeper::TTreeDate(QDate(2026, 3, 10)));
  EXPECT_TRUE(e->Auto);
  // The window's own handler takes a non-zero code as a failure too.
  Stop();
  form->CurrentElement = e;
  form->TaskGoodResult(1);
  EXPECT_EQ(e->Attempts(), 3);
  EXPECT_TRUE(e->Failed);
  EXPECT_EQ(e->NextUpDate, pollkeeper::TTreeDate(QDate(2026, 3, 10)));
}

// A refused exchange is said by the library's result and once with its code
// and why, both naming its element; a box shown once it is over names no
// element (the log's prefix is the running exchange's alone).
TEST_F(WindowTest, ARefusedExchangeIsLoggedOnceAndLaterLinesDoNotNameIt) {
  Script("_UpDadaBaza=error 1 late");
  TVQ_Componentry* e = Add(0, "14", 12);
  Start();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return e->Attempts() == 1 && Idle(); }, 15000));
  Stop();
  platform::SetUnattended(true);  // the box reaches the window's log
  platform::MessageBox("Порт не открыт COM9", "Ошибка");
  platform::SetUnattended(false);
  const QString memo = form->Memo1->toPlainText();
  EXPECT_EQ(memo.count("E14  Ошибка обновления данных.\n"), 1) << memo.toStdString();
  EXPECT_EQ(memo.count("E14  Ошибка обновления данных.01"), 1) << memo.toStdString();
  EXPECT_TRUE(memo.endsWith("#   Ошибка: Порт не открыт COM9")) << memo.toStdString();
}

// The data library is one per process: after an update time-out it still
// works on the abandoned update, and the next element through it waits (not
// called, not counted, the elements behind it free to go) until the
// library's callback for the abandoned update has come.
TEST_F(WindowTest, AnElementWaitsWhileItsLibraryEndsAnAbandonedUpdateAndIsThenExchanged) {
  Script("_UpDadaBaza=never");
  TVQ_Componentry* a = Add(0, "16", 12);
  TVQ_Componentry* c = Add(0, "17", 13);
  a->SetQuantityAttempt(1);
  a->TimeUpDateError = 300000;  // scaled: 0.6 s
  Start();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return a->Failed && Idle(); }, 15000));
  EXPECT_EQ(MemoCount("Ошибка обновления данных.A0"), 1);
  ASSERT_TRUE(Searches(4));
  EXPECT_EQ(Updated(), std::vector<std::string>{"16"});
  EXPECT_EQ(Dials("555017"), 0);
  EXPECT_EQ(c->Attempts(), 0);
  EXPECT_FALSE(c->InExchange);
  // The library ends the abandoned update (a failure, as devfeed0B00 says).
  Script("_UpDadaBaza=done 0 late");
  ASSERT_TRUE(LibraryEnds("16", 1));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !c->Auto && Idle(); }, 15000));
  EXPECT_EQ(Updated(), (std::vector<std::string>{"16", "17"}));
  EXPECT_EQ(c->Attempts(), 0);
  EXPECT_EQ(MemoCount("Данные успешно обновлены."), 1);
  EXPECT_EQ(form->ModemTask->NetTask()->AbandonedWaiting(), 0u);
}

// A library that gives up an abandoned update late, once the scheduler has
// logged the element's time-out: its box names that element (every line of
// an exchange does); once the library has ended it, a box names none.
TEST_F(WindowTest, ALibrarysLateGiveUpNamesTheElementItsUpdateWasFor) {
  Script("_UpDadaBaza=never");
  TVQ_Componentry* a = Add(0, "20", 12);
  a->SetQuantityAttempt(1);
  a->TimeUpDateError = 300000;  // scaled: 0.6 s
  Start();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return a->Failed && Idle(); }, 15000));
  Stop();
  EXPECT_EQ(MemoCount("E20  Ошибка обновления данных.A0"), 1);
  platform::SetUnattended(true);  // the box reaches the window's log
  platform::ShowMessageModeless("Обновление не выполнено: № 20\nПрибор не отвечает: № 20", "Обновление данных");
  ASSERT_TRUE(LibraryEnds("20", 1));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return form->ModemTask->NetTask()->AbandonedWaiting() == 0; }, 15000));
  platform::MessageBox("Порт не открыт COM9", "Ошибка");
  platform::SetUnattended(false);
  const QString memo = form->Memo1->toPlainText();
  EXPECT_EQ(memo.count("E20  Обновление не выполнено: № 20 Прибор не отвечает: № 20"), 1) << memo.toStdString();
  EXPECT_TRUE(memo.endsWith("#   Ошибка: Порт не открыт COM9")) << memo.toStdString();
}

// A library that never ends the abandoned update: after the bound each
// element through it fails, counted, with no call made.
TEST_F(WindowTest, AnElementWhoseLibraryNeverEndsAnAbandonedUpdateFailsWithoutACall) {
  Script("_UpDadaBaza=never");
  form->ModemTask->NetTask()->AbandonedWaitMs = 400000;  // scaled: 0.8 s
  TVQ_Componentry* a = Add(0, "18", 12);
  TVQ_Componentry* c = Add(0, "19", 13);
  a->SetQuantityAttempt(1);
  a->TimeUpDateError = 300000;
  Start();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return c->Attempts() == 1 && Idle(); }, 15000));
  EXPECT_EQ(Updated(), std::vector<std::string>{"18"});
  EXPECT_EQ(Dials("555019"), 0);
  EXPECT_EQ(MemoCount("E19  Библиотека устройства не закончила прерванное обновление: обмен не начат."), 1);
  EXPECT_EQ(MemoCount("Ошибка обновления данных.A2"), 1);
  EXPECT_FALSE(c->InExchange);
  EXPECT_EQ(c->NextUpDate, pollkeeper::TTreeDate(QDate(2026, 3, 10)));
}

// Time-outs of 0 and below in the tree file wait the defaults (60 s for the
// connection, an hour for the update) and end, so every element runs to its
// end and the search goes on.
TEST_F(WindowTest, ATreeWithTimeOutsOf0AndBelowRunsEveryElementToItsEnd) {
  form.reset();
  struct Row { const char* serial; const char* reach; const char* update; bool autoOn; };
  // 103 and 104 are reached: their connection wait is far above what a
  // loaded machine needs (scaled: 5 s), so only the update's wait ends them.
  const std::vector<Row> rows = {{"101", "0", "0", true},
                                 {"102", "-5", "-5", true},
                                 {"103", "2500000", "0", false},
                                 {"104", "2500000", "-5", false}};
  {
    platform::TIniFile f(dir.File("ConfTreeDefault.vqtree"));
    f.WriteInteger("groups", "Count", 1);
    f.WriteString("groups", "group0", "Группа 1");
    f.WriteInteger("group0", "Count", int(rows.size()));
    for (size_t j = 0; j < rows.size(); ++j) {
      const Row& r = rows[j];
      const std::string ini = polltest::WriteDevice(dir.File("baza"), std::string(r.serial) + "&1", 2817, r.serial, "1");
      const std::string section = std::string("1_2817_") + r.serial + "&1";
      f.WriteString("group0", "Componentry_0_" + std::to_string(j), std::string("E") + r.serial);
      f.WriteString("Componentry_0_" + std::to_string(j), "Section", section);
      f.WriteString(section, "PortName", rig.Path());
      f.WriteString(section, "TelephonNumber", std::string("5550") + r.serial);
      f.WriteString(section, "PathDeviceBaza", dir.File("baza/" + std::string(r.serial) + "&1") + "/");
      f.WriteBool(section, "Auto", r.autoOn);
      f.WriteString(section, "NextUpDate", "10.03.2026 00:00:00");
      f.WriteInteger(section, "NextUpHour", 12);
      f.WriteString(section, "TimeReachError", r.reach);
      f.WriteString(section, "TimeUpDateError", r.update);
      f.WriteInteger(section, "QuantityAttempt", 1);
      f.WriteString(section, "PathBaza", dir.File("baza"));
      f.WriteString(section, "PathLib", polltest::StubFolder());  // the section's last key
      (void)ini;
    }
  }
  form = std::make_unique<TForm1>();
  form->FormShow();
  rig.Wire(*form->ModemTask->Port());
  ASSERT_EQ(form->Tree->Count(), 1) << form->Memo1->toPlainText().toStdString();
  ASSERT_EQ(form->Tree->Groups[0]->Count(), 4);
  auto element = [&](int j) { return form->Tree->Groups[0]->Elements[j].get(); };
  Script("_UpDadaBaza=never");
  // Nobody answers the call: the connection waits end.
  rig.modem.SetDialScript({"", 0});
  Start();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return element(0)->Failed && element(1)->Failed && Idle(); }, 15000))
      << form->Memo1->toPlainText().toStdString();
  EXPECT_EQ(MemoCount("Ошибка обновления данных.80"), 2);
  // The call is answered and the library never reports: the update waits
  // end (each abandoned update ended by the library before the next).
  rig.modem.SetDialScript({"CONNECT 9600", 20});
  for (int j : {2, 3}) {
    SCOPED_TRACE(j);
    element(j)->Auto = true;
    ASSERT_TRUE(testsupport::WaitUntil([&] { return element(j)->Failed && Idle(); }, 30000))
        << form->Memo1->toPlainText().toStdString();
    EXPECT_EQ(MemoCount("Ошибка обновления данных.A0"), j - 1)
        << form->Memo1->toPlainText().toStdString() << "\nthe modem's commands:\n" << ModemCommands();
    ASSERT_TRUE(LibraryEnds(rows[j].serial, 1));
  }
  EXPECT_EQ(Updated(), (std::vector<std::string>{"103", "104"}));
}

}  // namespace
