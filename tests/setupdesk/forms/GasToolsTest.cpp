// The gas tools of the window: fraction conversion through the sum field,
// verification presets, the check-gas and kelvin buttons, the pressure
// converter and the gas-property set files.
#include <cerrno>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>

#include "components/EditDigital.h"
#include "platform/Cp1251.h"
#include "platform/MessageService.h"
#include "setupdesk/forms/DeskFixture.h"
#include "support/FaultShim.h"
#include "setupdesk/gas/FractionConversion.h"
#include "setupdesk/gas/GasComponents.h"

namespace {

using desktest::Desk;
using setupdesk::TUserForm;

// Drives the gas handlers of one window by calling them directly and reads back what they leave in
// the fields, the composition grid, the message log and the list of recorded exchange steps. The
// tests in the fixture start the window themselves; the plain conversion test needs none. Text
// goes into the edits, a handler runs, and exact strings are compared, so the decimal mark and the
// window's language are part of each expectation. Within a test the rows and clicks share that
// window, so a later expectation often rests on what an earlier one left. File dialogs are
// answered in advance, and one without an answer counts as cancelled.
struct GasTools : desktest::StillDesk {
  // QTableWidget gives a null item for a cell that was never filled; it reads as empty text here,
  // so such a cell fails a comparison instead of crashing the test.
  std::string Cell(int row, int column = 1) const {
    const QTableWidgetItem* item = form->StringGrid1->item(row, column);
    return item ? item->text().toStdString() : std::string();
  }
};

TEST_F(GasTools, PressureConverter) {
  auto& f = StartStill();
  // The rows also pin when the exponent form is used: 1 from unit 0 to 1 is 0.001 and stays fixed,
  // 0,5 is 0.0005 and turns to 5,00000E-04; upwards 1000 stays fixed and 10000 does not. Of the
  // exact halves, 1.234565 must end in 7, where rounding to even would give 1,23456.
  struct Case {
    char mark;
    const char* in;
    int from, to;
    const char* out;
  } cases[] = {
      {',', "1", 0, 0, "1,000000"},       {',', "1", 1, 0, "1000,000000"},
      {',', "1", 5, 2, "1,01325E+05"},    {',', "1", 8, 0, "6,894000"},
      {'.', "1", 8, 0, "6.894000"},       {',', "0,5", 0, 1, "5,00000E-04"},
      {',', "2,5", 1, 4, "25,000000"},    {',', "760", 6, 5, "1,000000"},
      {',', "1", 3, 7, "1,00000E+04"},    {',', "1", 0, 1, "0,001000"},
      // An exact half of the sixth digit: away from zero, as every number text.
      {',', "1234565", 2, 2, "1,23457E+06"}, {',', "-1234565", 2, 2, "-1,23457E+06"},
      {'.', "0,5", 1, 1, "0.500000"},     {',', "-1", 0, 0, "-1,000000"},
  };
  for (const Case& c : cases) {
    // The mark is changed for one row only; the scope object has to live until the row's
    // expectations are done, as both the entry and the result use it.
    testsupport::DecimalSeparatorScope mark(c.mark);
    f.InData->setText(c.in);
    f.TypeIn->setCurrentIndex(c.from);
    f.TypeOut->setCurrentIndex(c.to);  // a change of either unit converts too
    f.BitBtn7Click();
    EXPECT_EQ(f.OutData->text().toStdString(), c.out) << c.in << " " << c.from << "->" << c.to;
  }
  // An entry that is no number leaves the result and is logged.
  f.InData->setText("1e");
  // The result still expected after this click is that of the last table row, -1 in unit 0, so a
  // row added at the end changes the expectation as well.
  f.BitBtn7Click();
  EXPECT_EQ(f.OutData->text().toStdString(), "-1,000000");
  // The whole log is compared, so this also shows that none of the conversions in the loop logged
  // anything.
  EXPECT_EQ(Messages(), std::vector<std::string>{" Не число, ввод отклонен: Давление для пересчета \"1e\""});
}

// 20 + 273.15 gives 293,15, written back into the field it came from. The entry that is no number
// stays as typed, and the single message is its own: the conversion that worked logs nothing.
TEST_F(GasTools, CelsiusToKelvinAndPresets) {
  auto& f = StartStill();
  f.adv_test_t->setText("20");
  f.ConvCtoKClick();
  EXPECT_EQ(f.adv_test_t->text().toStdString(), "293,15");
  f.adv_test_t->setText("abc");
  f.ConvCtoKClick();
  EXPECT_EQ(f.adv_test_t->text().toStdString(), "abc");
  EXPECT_EQ(Messages().size(), 1u);

  ASSERT_EQ(f.ListBox3->count(), 12);
  // The order of the rows matters. The last one picks an empty item and expects the values of the
  // row before it, still with the dot they were written with although the mark is a comma by then.
  struct Case {
    char mark;
    int item;
    const char* t;
    const char* p;
    const char* v;
  } cases[] = {
      {',', 0, "290", "0,9", "1824,206"},
      {',', 6, "270", "2,001", "4504,509"},
      {',', 8, "330", "7,503", "14228,799"},
      {'.', 5, "330", "7.503", "14231.877"},
      {',', 10, "330", "7.503", "14231.877"},  // an empty item changes nothing
  };
  for (const Case& c : cases) {
    testsupport::DecimalSeparatorScope mark(c.mark);
    f.ListBox3->setCurrentRow(c.item);
    f.ListBox3Click();
    EXPECT_EQ(f.adv_test_t->text().toStdString(), c.t) << c.item;
    EXPECT_EQ(f.adv_test_p->text().toStdString(), c.p) << c.item;
    EXPECT_EQ(f.adv_test_v_etalon->text().toStdString(), c.v) << c.item;
    EXPECT_EQ(f.adv_test_v->text().toStdString(), "200");
  }
  // The fields still hold the last preset, 330 and 7.503, and that is enough for the verification
  // to start: step 200 is the only one recorded in this test.
  f.adv_st_methClick();
  EXPECT_EQ(steps, std::vector<uint16_t>{200});
}

// A verification the corrector's method cannot compute is refused before its
// frame, the field named; one without a reference runs and says why its error
// stays blank (a blank left from before is not taken for this one's).
TEST_F(GasTools, VerificationInputsRefusedOrTheBlankErrorSaid) {
  auto& f = StartStill();
  // Looked up by object name, so a renamed widget still compiles and shows up only when this test
  // runs.
  auto* error = f.findChild<QLineEdit*>("adv_test_pogr");
  // Each of temperature, pressure and volume has to be above 0, and every field that fails gets
  // its own line: the row with -1, 0 and 0 expects three. Its empty reference adds no fourth,
  // since the blank error is explained only for a verification that runs. A reference of 0, an
  // empty one and one that is no number all count as none.
  struct Case {
    void (TUserForm::*language)();
    const char* t;
    const char* p;
    const char* v;
    const char* reference;
    bool sent;
    std::vector<std::string> said;
  } cases[] = {
      {&TUserForm::langru_menuClick, "290", "0,9", "200", "1824,206", true, {}},
      {&TUserForm::langru_menuClick, "0", "0,9", "200", "1824,206", false,
       {" Вне допустимых значений, ничего не записано: Температура, К = 0 (> 0)"}},
      {&TUserForm::langang_menuClick, "290", "0", "200", "1824,206", false,
       {" Outside what the corrector holds, nothing written: Pressure, MPa = 0 (> 0)"}},
      {&TUserForm::langua_menuClick, "-1", "0", "0", "", false,
       {" Поза допустимими значеннями, нічого не записано: Температура, К = -1 (> 0)",
        " Поза допустимими значеннями, нічого не записано: Тиск, МПа = 0 (> 0)",
        " Поза допустимими значеннями, нічого не записано: Робочий об'єм, м3 = 0 (> 0)"}},
      {&TUserForm::langru_menuClick, "290", "0,9", "200", "0", true,
       {" Погрешность не вычисляется, нет эталона для сравнения: Эталонный Vc, м3 = \"0\""}},
      {&TUserForm::langang_menuClick, "290", "0,9", "200", "", true,
       {" The error is not computed, no reference to compare with: Master Vc, m3 = \"\""}},
      {&TUserForm::langua_menuClick, "290", "0,9", "200", "abc", true,
       {" Похибка не обчислюється, немає еталона для порівняння: Еталонний Vc, м3 = \"abc\""}},
  };
  for (const Case& c : cases) {
    (f.*c.language)();
    f.adv_comment->clear();
    // Steps and messages add up over the rows, so both are emptied before the click to let the row
    // be compared whole.
    steps.clear();
    // A value is put in first so that a blank found afterwards must come from this click.
    error->setText("1,0000");
    f.adv_test_t->setText(c.t);
    f.adv_test_p->setText(c.p);
    f.adv_test_v->setText(c.v);
    f.adv_test_v_etalon->setText(c.reference);
    f.adv_st_methClick();
    EXPECT_EQ(steps, c.sent ? std::vector<uint16_t>{200} : std::vector<uint16_t>{}) << c.t << " " << c.reference;
    EXPECT_EQ(Messages(), c.said) << c.t << " " << c.reference;
    // An error from an earlier verification is not left beside this one's.
    if (c.sent && !c.said.empty()) {
      EXPECT_EQ(error->text().toStdString(), "") << c.reference;
    }
  }
}

TEST_F(GasTools, FractionConversionThroughTheSumField) {
  auto& f = StartStill();
  f.SpeedButton9Click();
  EXPECT_EQ(f.adv_ro->text().toStdString(), "0,67990");
  EXPECT_EQ(f.adv_xa->text().toStdString(), "0,8858");
  EXPECT_EQ(f.adv_xy->text().toStdString(), "0,0668");
  // A copy, taken before the conversions overwrite the composition in the window; both the
  // expected volume fractions and the way back are measured against it.
  const SGasComposition_K47 moles = f.Blocks.Composition;

  // A sum of 0 only names the column; one other than 100 changes nothing.
  f.Ed301->setText("0");
  // This button asks for volume fractions, RadioButton1 for mole fractions. With a sum of 0 only
  // the heading in row 0 follows the button; methane's number stays.
  f.RadioButton2Click();
  EXPECT_EQ(f.L1->text().toStdString(), "Принято без пересчета");
  EXPECT_EQ(Cell(0), "Объемные доли");
  EXPECT_EQ(Cell(1), "0,982722");
  f.Ed301->setText("99,999");
  // Mole fractions are asked for while the heading says volume, so a heading left alone proves
  // that the refusal came before any change.
  f.RadioButton1Click();
  EXPECT_EQ(f.L1->text().toStdString(), "Компонентный состав введен неверно");
  EXPECT_EQ(Cell(0), "Объемные доли");
  EXPECT_EQ(Cell(1), "0,982722");

  // At 100 the cells are converted: mole to volume fractions weigh each
  // component by its compressibility.
  f.Ed301->setText("100,0000");
  // The heading has said volume since the sum of 0, yet the numbers are still mole fractions and
  // are converted now: the button decides, not the heading.
  f.RadioButton2Click();
  EXPECT_EQ(f.L1->text().toStdString(), " Пересчет выполнен");
  double sum = 0;
  // The volume fraction is x[i]·z[i] divided by the sum of all x·z, which makes the results add up
  // to 1 again.
  for (int i = 0; i < 18; ++i) sum += double(moles.Fraction[i]) * setupdesk::kComponentZ[i];
  // Row 0 is the heading, so component i stands in row i + 1.
  for (int row : {1, 6, 13}) {
    const double expected = double(moles.Fraction[row - 1]) * setupdesk::kComponentZ[row - 1] / sum;
    // A cell rounded to 6 decimals is off by up to 5e-7; the tolerance of 6e-7 leaves a little for
    // float arithmetic. The comma is replaced because std::stod expects a dot in the C locale.
    EXPECT_NEAR(std::stod(QString::fromStdString(Cell(row)).replace(',', '.').toStdString()), expected, 6e-7) << row;
  }
  // 0.000025 · 0.876 is about 0.000022, a change the six decimals can show as long as the divisor
  // is near 1.
  EXPECT_NE(Cell(13), "0,000025");  // heptane's z of 0.876 moves it
  // And back: the mole fractions return.
  f.StringGrid1Exit();
  f.RadioButton1Click();
  EXPECT_EQ(Cell(0), "Молярные доли");
  for (int row = 1; row <= 18; ++row)
    EXPECT_NEAR(f.Blocks.Composition.Fraction[row - 1], moles.Fraction[row - 1], 1e-6) << row;  // the cells hold 6 decimals
}

// The conversion's word and the gas set's dialog in the window's language.
TEST_F(GasTools, ConversionWordsAndGasSetTitleInTheWindowsLanguage) {
  auto& f = StartStill();
  auto& dialogs = testsupport::DialogRecorder::Instance();
  struct Case {
    void (TUserForm::*language)();
    const char* taken;
    const char* notWhole;
    const char* converted;
    const char* title;
  } cases[] = {
      {&TUserForm::langang_menuClick, "Taken without conversion",
       "The composition is entered wrongly (its sum is not 100 %)", " Converted", "Open a new gas composition"},
      {&TUserForm::langua_menuClick, "Прийнято без перерахунку", "Компонентний склад введено невірно (сума не 100 %)",
       " Перерахунок виконано", "Відкрити новий склад газу"},
  };
  for (const Case& c : cases) {
    (f.*c.language)();
    // Loads the check gas anew, since the pass before ended with converted cells.
    f.SpeedButton9Click();
    f.Ed301->setText("0");
    f.RadioButton2Click();
    EXPECT_EQ(f.L1->text().toStdString(), c.taken);
    f.Ed301->setText("99,999");
    f.RadioButton2Click();
    EXPECT_EQ(f.L1->text().toStdString(), c.notWhole);
    f.Ed301->setText("100");
    f.RadioButton2Click();
    EXPECT_EQ(f.L1->text().toStdString(), c.converted);
    // Requests pile up over the languages; emptied here, the count of one belongs to the next
    // click.
    dialogs.Clear();
    f.SpeedButton1Click();  // cancelled
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_EQ(dialogs.Requests()[0].caption, c.title);
  }
}

TEST(FractionConversion, RoundTripAndZeroComposition) {
  SGasComposition_K47 gas = setupdesk::CheckGas();
  // The conversions work in place, so the start has to be kept apart for the comparison.
  const SGasComposition_K47 start = gas;
  setupdesk::ConvertXtoR(gas);
  double sum = 0;
  for (float x : gas.Fraction) sum += x;
  EXPECT_NEAR(sum, 1.0, 1e-6);
  setupdesk::ConvertRtoX(gas);
  for (int i = 0; i < 18; ++i) EXPECT_NEAR(gas.Fraction[i], start.Fraction[i], 1e-7) << i;
  SGasComposition_K47 empty{};
  // With all fractions zero the sum to divide by is zero too; the result has to be zeros, and a
  // NaN from 0/0 would fail the comparison below.
  setupdesk::ConvertRtoX(empty);
  for (float x : empty.Fraction) EXPECT_EQ(x, 0.0f);
}

TEST_F(GasTools, GasPropertySetFiles) {
  auto& f = StartStill();
  auto& dialogs = testsupport::DialogRecorder::Instance();
  const std::string partial = currentDir.File("partial.ini");
  // The source text is UTF-8 and the file is written in code page 1251, so the comment read back
  // below also proves the decoding.
  testsupport::WriteFileBytes(partial, platform::ToCp1251("[SET]\r\nRo=0,7123\r\nComment=Газ Б\r\n"));
  // Neither in the file nor the default, so the 0,8858 expected later shows that a missing key
  // overwrites the field.
  f.adv_xa->setText("5");

  dialogs.AnswerText(partial);
  f.SpeedButton1Click();
  EXPECT_EQ(dialogs.Requests().back().kind, platform::dkOpenFile);
  EXPECT_EQ(dialogs.Requests().back().caption, "Открыть новый состав газа");
  EXPECT_EQ(f.adv_ro->text().toStdString(), "0,7123");
  EXPECT_EQ(f.CommentSet->text().toStdString(), "Газ Б");
  EXPECT_EQ(f.adv_xa->text().toStdString(), "0,8858");  // missing keys give the defaults
  EXPECT_EQ(f.adv_xy->text().toStdString(), "0,0668");

  // A missing file: logged, the edits stay.
  f.adv_ro->setText("0,7");
  dialogs.AnswerText(currentDir.File("gone.ini"));
  f.SpeedButton1Click();
  EXPECT_EQ(f.adv_ro->text().toStdString(), "0,7");
  // Cancelled: nothing at all.
  f.SpeedButton1Click();
  const auto messages = Messages();
  // Three clicks, two messages: the cancelled one logs nothing.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], " Файл открыт: " + partial);
  EXPECT_EQ(messages[1], " Файл открыт: " + currentDir.File("gone.ini"));
  // The selection follows the newest line, index 1 of two.
  EXPECT_EQ(f.adv_comment->currentRow(), 1);
}

// A set that exists and cannot be read leaves the operator's values as they
// were (the example's would go out with the next write), and the log says
// it was not read and why, in the window's language.
TEST_F(GasTools, AGasSetThatCannotBeReadLeavesTheValues) {
  auto& f = StartStill();
  auto& dialogs = testsupport::DialogRecorder::Instance();
  const std::string set = currentDir.File("set.ini");
  testsupport::WriteFileBytes(set, "[SET]\r\nComment=B\r\nRo=0,7123\r\nXa=1,5\r\nXy=0,2\r\n");
  struct Fault {
    const char* op;
    int error;
  };
  struct Language {
    void (TUserForm::*pick)();
    const char* said;
    const char* why[2];  // EACCES, EIO
  };
  const Language languages[] = {
      {&TUserForm::langang_menuClick, " The gas set file was not read, the values are left as they were",
       {"permission denied", "input/output error"}},
      {&TUserForm::langru_menuClick, " Файл состава газа не прочитан, значения оставлены прежними",
       {"доступ запрещён", "ошибка ввода-вывода"}},
      {&TUserForm::langua_menuClick, " Файл складу газу не прочитано, значення залишено попередніми",
       {"доступ заборонено", "помилка введення-виведення"}},
  };
  for (const Language& l : languages) {
    (f.*l.pick)();
    int k = 0;
    // The order has to match the reasons in why, which k steps through: open with EACCES first,
    // read with EIO second.
    for (const Fault& fault : {Fault{"open", EACCES}, Fault{"read", EIO}}) {
      SCOPED_TRACE(std::string(l.said) + " " + fault.op);
      // All four values differ from those in the file and from the check gas, so an overwrite from
      // either would be seen. They are typed anew for each fault.
      f.CommentSet->setText("mine");
      f.adv_ro->setText("0,7");
      f.adv_xa->setText("2");
      f.adv_xy->setText("0,5");
      f.adv_comment->clear();
      dialogs.AnswerText(set);
      {
        // The fault lasts only for this block; it has to be gone before the set is read
        // successfully at the end.
        faultshim::TArmed failing(fault.op, 1, fault.error, "set.ini", true);
        f.SpeedButton1Click();
      }
      EXPECT_EQ(f.CommentSet->text().toStdString(), "mine");
      EXPECT_EQ(f.adv_ro->text().toStdString(), "0,7");
      EXPECT_EQ(f.adv_xa->text().toStdString(), "2");
      EXPECT_EQ(f.adv_xy->text().toStdString(), "0,5");
      EXPECT_EQ(Messages(), std::vector<std::string>{std::string(l.said) + " (" + l.why[k++] + "): " + set});
      EXPECT_EQ(f.adv_comment->currentRow(), 0);
    }
  }
  // Readable again, it is read.
  dialogs.AnswerText(set);
  // The fields still hold 0,7 and 2 from the last failed attempt, so 0,7123 and 1,5 can only come
  // from the file.
  f.SpeedButton1Click();
  EXPECT_EQ(f.adv_ro->text().toStdString(), "0,7123");
  EXPECT_EQ(f.adv_xa->text().toStdString(), "1,5");
}

}  // namespace
