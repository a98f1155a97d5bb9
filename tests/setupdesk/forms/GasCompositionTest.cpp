// The composition grid and what hangs on it: the key filter with either
// decimal mark, the sum and its gate, the AGA8-92DC block handed to the
// sequencer, the calorific values and their colour, the method list's rules.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "components/EditDigital.h"
#include "setupdesk/forms/DeskFixture.h"
#include "setupdesk/forms/FontColor.h"
#include "setupdesk/gas/GasComponents.h"
#include "support/Packed.h"

namespace {

using desktest::Desk;
using setupdesk::TUserForm;

struct GasForm : desktest::StillDesk {
  // Puts texts into the fraction column (row 1 first); other rows empty.
  void Grid(std::initializer_list<const char*> cells) {
    for (int row = 1; row <= 18; ++row) form->StringGrid1->setItem(row, 1, new QTableWidgetItem(""));
    int row = 1;
    for (const char* c : cells) form->StringGrid1->item(row++, 1)->setText(QString::fromUtf8(c));
  }
  std::string Cell(int row) const { return form->StringGrid1->item(row, 1)->text().toStdString(); }
};

TEST_F(GasForm, SumGateWithEitherDecimalMark) {
  auto& f = StartStill();
  struct Case {
    char mark;
    const char* methane;
    const char* sum;
    bool gate;
  } cases[] = {
      {',', "0,99999", "99,9990", false}, {',', "1,0000004", "100,0000", true},
      {'.', "0.99999", "99.9990", false}, {'.', "1.0000004", "100.0000", true},
      // A text the window wrote before the system's mark changed still reads.
      {'.', "1,000000", "100.0000", true}, {',', "1.000000", "100,0000", true},
      {',', "1,00005", "100,0050", false}, {',', "0,99999996", "100,0000", true},
      // Off by a few millionths: no block for a composition that is not whole.
      {'.', "0.999996", "99.9996", false}, {'.', "1.000004", "100.0004", false},
      {'.', "0.9999996", "100.0000", true},
  };
  for (const Case& c : cases) {
    testsupport::DecimalSeparatorScope mark(c.mark);
    Grid({c.methane});
    f.AGA8BlockReady = false;
    f.StringGrid1Exit();
    EXPECT_EQ(f.Ed301->text().toStdString(), c.sum) << c.methane;
    EXPECT_EQ(f.B302->isEnabled(), c.gate) << c.methane;
    EXPECT_EQ(f.AGA8BlockReady, c.gate) << c.methane;
    // Empty cells are filled with a zero in the system's mark.
    EXPECT_EQ(Cell(18), std::string("0") + c.mark + "000000");
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(GasForm, GridKeyFilter) {
  auto& f = StartStill();
  // Either mark is the system's one, as in every number edit of the window.
  struct Case {
    char mark;
    char16_t key;
    char16_t becomes;  // 0: swallowed
  } cases[] = {
      {',', '5', '5'}, {',', '0', '0'}, {',', ',', ','}, {',', 8, 8},    {',', '.', ','},
      {',', 'a', 0},   {',', '-', 0},   {',', ' ', 0},   {',', u'ф', 0}, {'.', '.', '.'},
      {'.', ',', '.'}, {'.', 'e', 0},   {'.', '9', '9'},
  };
  for (const Case& c : cases) {
    testsupport::DecimalSeparatorScope mark(c.mark);
    QChar key(c.key);
    f.StringGrid1KeyPress(key);
    EXPECT_EQ(key.unicode(), c.becomes) << char(c.key) << " with " << c.mark;
  }
}

// In a comma language a typed point is the decimal mark, not a key lost:
// "0.95" reads 0,95, whether it opens the cell's editor or is typed in it;
// a second mark in a cell is refused as in a number edit.
TEST_F(GasForm, TypedPointOrCommaIsTheDecimalMark) {
  auto& f = StartStill();
  struct Case {
    char mark;
    const char* typed;
    const char* cell;
    const char* sum;
  } cases[] = {
      {',', "0.95", "0,95", "95,0000"},
      {',', ".5", ",5", "50,0000"},
      {',', "0,9.5", "0,95", "95,0000"},
      {'.', "0,95", "0.95", "95.0000"},
  };
  for (const Case& c : cases) {
    testsupport::DecimalSeparatorScope mark(c.mark);
    Grid({});
    f.StringGrid1->setCurrentCell(1, 1);
    // The first key opens the cell's editor, the others go to it.
    QTest::keyClicks(f.StringGrid1, QString(c.typed).left(1));
    auto* editor = f.StringGrid1->findChild<QLineEdit*>();
    ASSERT_TRUE(editor) << c.typed;
    QTest::keyClicks(editor, QString(c.typed).mid(1));
    EXPECT_EQ(editor->text().toStdString(), c.cell) << c.typed;
    // Another cell chosen: the entry is taken and its editor closed.
    QPointer<QLineEdit> closed(editor);
    f.StringGrid1->setCurrentCell(2, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(closed.isNull()) << c.typed;
    f.StringGrid1Exit();
    EXPECT_EQ(Cell(1), c.cell) << c.typed;
    EXPECT_EQ(f.Ed301->text().toStdString(), c.sum) << c.typed;
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(GasForm, TypedKeysReachTheCellOnlyWhenAccepted) {
  auto& f = StartStill();
  testsupport::DecimalSeparatorScope mark(',');
  f.StringGrid1->setCurrentCell(3, 1);
  // A swallowed key opens no editor; any key fills the empty cells first.
  QTest::keyClick(f.StringGrid1, Qt::Key_A);
  EXPECT_EQ(Cell(3), "0,000000");
  EXPECT_EQ(Cell(1), "0,000000");
  EXPECT_FALSE(f.StringGrid1->findChild<QLineEdit*>());
  // An accepted one starts the cell's editor with it.
  QTest::keyClick(f.StringGrid1, Qt::Key_7);
  auto* editor = f.StringGrid1->findChild<QLineEdit*>();
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->text().toStdString(), "7");
  // Keys typed into the editor pass the same filter.
  QTest::keyClick(editor, Qt::Key_B);
  QTest::keyClick(editor, Qt::Key_Comma);
  QTest::keyClick(editor, Qt::Key_Period);
  QTest::keyClick(editor, Qt::Key_5);
  EXPECT_EQ(editor->text().toStdString(), "7,5");
}

TEST_F(GasForm, CheckGasBuildsTheBlockForTheSequencer) {
  auto& f = StartStill();
  f.SpeedButton9Click();
  EXPECT_EQ(Cell(1), "0,982722");
  EXPECT_EQ(Cell(6), "0,008858");
  EXPECT_EQ(Cell(2), "0,005159");
  EXPECT_EQ(f.Ed301->text().toStdString(), "100,0000");
  EXPECT_TRUE(f.B302->isEnabled());
  ASSERT_TRUE(f.AGA8BlockReady);
  EXPECT_NEAR(f.AGA8Block.Z0, 0.99812, 5e-6);
  EXPECT_NEAR(testsupport::Copy(f.AGA8Block.K), 0.46264, 5e-6);
  EXPECT_EQ(f.AGA8Block.Fractions[0], 0.982722f);
  EXPECT_TRUE(steps.empty());  // the calculation alone writes nothing
  f.B302Click();
  EXPECT_EQ(steps, std::vector<uint16_t>{300});
  EXPECT_TRUE(Messages().empty());
}

TEST_F(GasForm, RefusedCellsAndCompositionsBuildNoBlock) {
  auto& f = StartStill();
  f.SpeedButton9Click();
  ASSERT_TRUE(f.AGA8BlockReady);
  // A cell that is no number: logged, the sum kept, nothing to write.
  Grid({"0,5", "0,5", "1,,5"});
  f.StringGrid1Exit();
  EXPECT_EQ(f.Ed301->text().toStdString(), "100,0000");
  EXPECT_FALSE(f.B302->isEnabled());
  EXPECT_FALSE(f.AGA8BlockReady);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], " Не число, ввод отклонен: Пропан (C3H8) \"1,,5\"");
  f.B302Click();  // no block: the sequencer is not started
  EXPECT_TRUE(steps.empty());

  // A composition no gas has sums to 100 but its density never settles.
  Grid({"2,04", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "-1,04"});
  f.StringGrid1Exit();
  EXPECT_EQ(f.Ed301->text().toStdString(), "100,0000");
  EXPECT_FALSE(f.AGA8BlockReady);
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_NE(Messages()[1].find("не сходится"), std::string::npos);
  f.B302Click();
  EXPECT_TRUE(steps.empty());

  // The window stays usable: a good gas computes again.
  f.SpeedButton9Click();
  EXPECT_TRUE(f.AGA8BlockReady);
}

// A refused fraction names its gas in the window's language, not its row,
// in the grid and in the fraction conversion alike.
TEST_F(GasForm, RefusedFractionNamesTheGas) {
  auto& f = StartStill();
  struct Case {
    void (TUserForm::*language)();
    bool conversion;
    const char* message;
  } cases[] = {
      {&TUserForm::langang_menuClick, false, " Not a number, entry refused: Nitrogen (N2) \"0,,5\""},
      {&TUserForm::langru_menuClick, false, " Не число, ввод отклонен: Азот (N2) \"0,,5\""},
      {&TUserForm::langua_menuClick, false, " Не число, введення відхилено: Азот (N2) \"0,,5\""},
      {&TUserForm::langang_menuClick, true, " Not a number, entry refused: Nitrogen (N2) \"0,,5\""},
      {&TUserForm::langua_menuClick, true, " Не число, введення відхилено: Азот (N2) \"0,,5\""},
  };
  for (const Case& c : cases) {
    (f.*c.language)();
    f.adv_comment->clear();
    Grid({"0,5", "0", "0", "0", "0", "0,,5", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"});
    if (c.conversion) {
      f.Ed301->setText("100");
      f.RadioButton2Click();
    } else {
      f.StringGrid1Exit();
    }
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.conversion;
  }
}

TEST_F(GasForm, CalorificValuesByStoredMethodAndColourByChosenOne) {
  auto& f = StartStill();
  f.langang_menuClick();
  // Stored AGA8-92DC: the composition's own values.
  f.Blocks.SetupRam.Limits[0].Method = 2;
  Grid({"1"});
  f.StringGrid1Exit();
  EXPECT_EQ(f.HminView->text().toStdString(), "33,41 MJ/m3");
  EXPECT_EQ(f.HmaxView->text().toStdString(), "37,10 MJ/m3");

  // Another stored method: from density, nitrogen and carbon dioxide.
  f.Blocks.SetupRam.Limits[0].Method = 0;
  struct Case {
    const char* ro;
    int chosen;
    const char* hmax;
    QColor colour;
  } cases[] = {
      {"0,68", 1, "37,07 MJ/m3", Qt::black},
      {"0,68", 0, "37,07 MJ/m3", Qt::black},
      {"0,77", 0, "41,37 MJ/m3", Qt::red},
      {"0,77", 1, "41,37 MJ/m3", Qt::black},
      {"0,95", 2, "49,96 MJ/m3", Qt::red},
  };
  f.adv_xa->setText("0,8858");
  f.adv_xy->setText("0,0668");
  for (const Case& c : cases) {
    f.adv_ro->setText(c.ro);
    f.adv_method->setCurrentIndex(c.chosen);
    f.VievHminmaxClick();
    EXPECT_EQ(f.HmaxView->text().toStdString(), c.hmax) << c.ro << " " << c.chosen;
    EXPECT_EQ(setupdesk::FontColor(f.HmaxView), c.colour) << c.ro << " " << c.chosen;
  }
  f.adv_ro->setText("0,68");
  f.langru_menuClick();
  f.VievHminmaxClick();
  EXPECT_EQ(f.HminView->text().toStdString(), "33,40 MДж/м3");
  // An entry that is no number leaves the values and says so.
  f.adv_ro->setText("0,6,8");
  f.VievHminmaxClick();
  EXPECT_EQ(f.HminView->text().toStdString(), "33,40 MДж/м3");
  EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(GasForm, MethodListSwitchesTheInputs) {
  auto& f = StartStill();
  auto* preDate = f.findChild<QDateEdit*>("adv_pre_date");
  f.adv_method->setCurrentIndex(2);
  EXPECT_TRUE(f.Panel2->isEnabled());
  EXPECT_TRUE(f.StringGrid1->isEnabled());
  EXPECT_EQ(setupdesk::FontColor(f.StringGrid1), QColor(Qt::black));
  EXPECT_FALSE(f.adv_ro->isEnabled());
  EXPECT_FALSE(f.adv_exe->isEnabled());
  EXPECT_FALSE(preDate->isEnabled());
  f.adv_method->setCurrentIndex(0);
  EXPECT_FALSE(f.Panel2->isEnabled());
  EXPECT_FALSE(f.B302->isEnabled());
  EXPECT_EQ(setupdesk::FontColor(f.StringGrid1), setupdesk::kSilver);
  for (TEditDigital* e : {f.adv_ro, f.adv_xa, f.adv_xy}) EXPECT_TRUE(e->isEnabled());
  EXPECT_TRUE(f.adv_exe->isEnabled());
  EXPECT_FALSE(preDate->isEnabled());  // the deferred date keeps its state

  struct Case {
    uint16_t version;
    bool load;
  } cases[] = {{410, false}, {411, true}, {439, true}, {440, false}, {0, false}};
  for (const Case& c : cases) {
    f.LoadMethod->setChecked(false);
    f.DeviceIdentity.VersionDevice = c.version;
    f.adv_methodChange();
    EXPECT_EQ(f.LoadMethod->isChecked(), c.load) << c.version;
  }
}

}  // namespace

namespace {

// AGA8-92DC greys out the fields it does not use, never the method list
// beside them: the operator can always choose another method again, also
// after a corrector on AGA8-92DC was displayed.
TEST_F(GasForm, TheMethodListStaysUsableWhateverItShows) {
  auto& f = StartStill();
  f.show();
  for (int method : {2, 0, 2, 1, 2}) {
    f.adv_method->setCurrentIndex(method);
    EXPECT_TRUE(f.adv_method->isEnabled()) << method;
    EXPECT_TRUE(f.adv_method->isEnabledTo(&f)) << method;  // no disabled group round it
    EXPECT_TRUE(f.HminView->isEnabledTo(&f)) << method;
    EXPECT_EQ(f.adv_ro->isEnabledTo(&f), method != 2) << method;
  }
  // The list is chosen back by the operator while AGA8-92DC is shown.
  f.adv_method->setCurrentIndex(2);
  f.adv_method->setCurrentIndex(0);
  EXPECT_TRUE(f.adv_ro->isEnabledTo(&f));
}

}  // namespace
