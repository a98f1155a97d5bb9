// The small gas tools of the window: conversion of the composition between
// volume and mole fractions, the verification page's presets and buttons,
// the pressure converter and the loading of a gas-property set; the
// verification page they stand on.
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>

#include "components/EditDigital.h"
#include "platform/Convert.h"
#include "platform/FileErrorReason.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "setupdesk/forms/EntryNumbers.h"
#include "setupdesk/forms/ListedControls.h"
#include "setupdesk/forms/PageArrangement.h"
#include "setupdesk/forms/PageFlow.h"
#include "setupdesk/forms/UserForm.h"
#include "setupdesk/gas/FractionConversion.h"
#include "setupdesk/gas/GasComponents.h"
#include "setupdesk/gas/PressureUnits.h"
#include "setupdesk/gas/VerificationPresets.h"

namespace setupdesk {

namespace {
// Builds the verification page and carries out the gas tools: fraction conversion, check gas,
// pressure and kelvin conversion, and loading a gas set. The converting handlers parse a field's
// text with ReadEntryNumber and, when it is no number, log that text and leave before a result is
// written. Blocks.Composition is the store shared by the grid and the conversion: the grid is
// parsed into it, converted in place and shown again from it. CreateCheckPage must run before the
// page's click handlers, as they work through the widget pointers it sets.
constexpr int kFractionColumn = 1;
const char* const kMoleHeading = "Молярные доли";
const char* const kVolumeHeading = "Объемные доли";

// The fraction conversion's word in the status bar.
constexpr Text3 kTakenUnconverted = {"Taken without conversion", "Принято без пересчета", "Прийнято без перерахунку"};
constexpr Text3 kCompositionNotWhole = {"The composition is entered wrongly (its sum is not 100 %)",
                                        "Компонентный состав введен неверно",
                                        "Компонентний склад введено невірно (сума не 100 %)"};
constexpr Text3 kConverted = {" Converted", " Пересчет выполнен", " Перерахунок виконано"};
// Followed by " (<why>): <path>".
constexpr Text3 kGasSetNotRead = {" The gas set file was not read, the values are left as they were",
                                  " Файл состава газа не прочитан, значения оставлены прежними",
                                  " Файл складу газу не прочитано, значення залишено попередніми"};
constexpr Text3 kOpenGasSetTitle = {"Open a new gas composition", "Открыть новый состав газа",
                                    "Відкрити новий склад газу"};

// Ends in a colon and a blank because adv_st_methClick appends the reference field's caption and
// its quoted text.
constexpr Text3 kNoReference = {" The error is not computed, no reference to compare with: ",
                                " Погрешность не вычисляется, нет эталона для сравнения: ",
                                " Похибка не обчислюється, немає еталона для порівняння: "};

// One format for both writers of the fraction column, the conversion and the check gas, so the
// cells look alike whichever filled them.
QString FractionText(float value) { return QString::fromStdString(platform::FloatToStrFixed(value, 15, 6)); }
}  // namespace

// Order matters here: the hand-built panel goes into the flow first, the listed controls follow,
// ArrangePage places what exists by then, and the lookups by object name come last because they
// need the finished controls.
void TUserForm::CreateCheckPage(TPageFlow& flow) {
  QWidget* parent = flow.Parent();
  auto* checkPanel = new QWidget(parent);
  // The verification presets, the check-gas and kelvin buttons and the
  // pressure converter.
  auto* check = new QGridLayout(checkPanel);
  ListBox3 = new QListWidget(checkPanel);
  ListBox3->setObjectName("ListBox3");
  for (const VerificationPreset& p : kVerificationPresets) ListBox3->addItem(QString::fromUtf8(p.item));
  // Five presets in sight, the rest by scrolling the list: the page's
  // groups below it stay within the page.
  ListBox3->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  // With the vertical policy ignored, the size hint has no say, so this minimum alone keeps the
  // five rows in sight. With a line spacing of 16 and a frame width of 1 it gives 5 * 16 + 2 * 1 +
  // 4 = 86 pixels.
  ListBox3->setMinimumHeight(ListBox3->fontMetrics().lineSpacing() * 5 + 2 * ListBox3->frameWidth() + 4);
  auto* checkGas = NamedButton("SpeedButton9", "Ro, Xa, Xy", checkPanel);
  auto* toKelvin = NamedButton("ConvCtoK", "`C >> K", checkPanel);
  TypeIn = new QComboBox(checkPanel);
  TypeIn->setObjectName("TypeIn");
  TypeOut = new QComboBox(checkPanel);
  TypeOut->setObjectName("TypeOut");
  // Needs both combo boxes to exist, since it fills the two of them in one pass.
  ShowPressureUnits(Language);
  // ReplaceItems restores the position held before the refill, which is -1 for a new, empty list.
  // Without this line no unit would be selected and BitBtn7Click would return at once.
  for (QComboBox* units : {TypeIn, TypeOut}) units->setCurrentIndex(0);
  InData = NamedEdit("InData", "1", checkPanel);
  OutData = NamedEdit("OutData", "", checkPanel);
  auto* convert = NamedButton("BitBtn7", ">>", checkPanel);
  check->addWidget(ListBox3, 0, 0, 3, 1);
  check->addWidget(checkGas, 0, 1);
  check->addWidget(toKelvin, 1, 1);
  check->addWidget(InData, 3, 0);
  check->addWidget(TypeIn, 3, 1);
  check->addWidget(convert, 3, 2);
  check->addWidget(OutData, 3, 3);
  check->addWidget(TypeOut, 3, 4);

  flow.Add(checkPanel, 3);
  flow.Next();
  CreateListedControls(*this, "TSCheck", &flow, parent);
  FitWidestFields(*parent);
  // Each caption beside its field, each group box around its controls.
  ArrangePage(parent, CheckPageSections());
  // The handlers below use these pointers directly, so the names given here have to match the
  // object names the controls were created with.
  adv_st_meth = findChild<QWidget*>("adv_st_meth");
  adv_test_t = findChild<TEditDigital*>("adv_test_t");
  adv_test_p = findChild<TEditDigital*>("adv_test_p");
  adv_test_v = findChild<TEditDigital*>("adv_test_v");
  adv_test_v_etalon = findChild<TEditDigital*>("adv_test_v_etalon");
  adv_test_v->setText("200");
}

// Converts the grid between volume and mole fractions; only a composition
// whose sum field reads exactly 100 is converted.
void TUserForm::ConvertFractions(bool toMole) {
  // The sum is taken from the field's text and not added up again from the grid, so the field must
  // be current when a conversion is asked for.
  const std::string sumText = Ed301->text().toStdString();
  const std::optional<double> sum = ReadEntryNumber(sumText);
  if (!sum) {
    LogBadNumber("Ed301", sumText);
    return;
  }
  const QString heading = QString::fromUtf8(toMole ? kMoleHeading : kVolumeHeading);
  // Creates the heading cell if the grid has none yet. It is called just on the paths that accept
  // the composition, so a refused one keeps the heading that describes its figures.
  auto setHeading = [&] {
    if (QTableWidgetItem* item = StringGrid1->item(0, kFractionColumn)) item->setText(heading);
    else StringGrid1->setItem(0, kFractionColumn, new QTableWidgetItem(heading));
  };
  // A zero sum switches the heading alone: the cells and Blocks.Composition stay as they are.
  if (*sum == 0) {
    L1->setText(QString::fromUtf8(InLanguage(kTakenUnconverted, Language)));
    setHeading();
    return;
  }
  // The comparison has no tolerance: 99.99 is refused, and the grid and its heading stay
  // unchanged.
  if (*sum != 100) {
    L1->setText(QString::fromUtf8(InLanguage(kCompositionNotWhole, Language)));
    return;
  }
  // The cells are collected in a local first, so an unreadable one in a late row leaves both the
  // stored composition and the grid untouched.
  SGasComposition_K47 gas{};
  for (int row = 1; row <= kGasComponents; ++row) {
    const QTableWidgetItem* item = StringGrid1->item(row, kFractionColumn);
    const std::string text = item ? item->text().toStdString() : std::string();
    const std::optional<double> value = ReadEntryNumber(text);
    if (!value) {
      LogBadFraction(row, text);
      return;
    }
    // Row 0 holds the heading, so grid row 1 belongs to Fraction[0] and row kGasComponents to the
    // last one.
    gas.Fraction[row - 1] = static_cast<float>(*value);
  }
  L1->setText(QString::fromUtf8(InLanguage(kConverted, Language)));
  setHeading();
  Blocks.Composition = gas;
  if (toMole) ConvertRtoX();
  else ConvertXtoR();
  for (int row = 1; row <= kGasComponents; ++row)
    StringGrid1->item(row, kFractionColumn)->setText(FractionText(Blocks.Composition.Fraction[row - 1]));
}

// Runs at the page's creation and at each language switch. The items must keep the order of
// kPressureUnitNames, because BitBtn7Click hands the bare positions to ConvertPressure.
void TUserForm::ShowPressureUnits(int language) {
  QStringList names;
  for (const Text3& unit : kPressureUnitNames) names << QString::fromUtf8(InLanguage(unit, uint16_t(language)));
  for (QComboBox* units : {TypeIn, TypeOut}) ReplaceItems(units, names);
}

void TUserForm::RadioButton1Click() { ConvertFractions(true); }
void TUserForm::RadioButton2Click() { ConvertFractions(false); }
// The namespace qualifier is needed: inside the class the plain name finds this member, which
// takes no argument, and hides the free function.
void TUserForm::ConvertRtoX() { setupdesk::ConvertRtoX(Blocks.Composition); }
void TUserForm::ConvertXtoR() { setupdesk::ConvertXtoR(Blocks.Composition); }

void TUserForm::adv_st_methClick() {
  // The three inputs go out in one request: each that is no number is named.
  if (!WriteFieldsSendable(WriteKind::kMethodCheck)) return;
  // The corrector's figures come back whatever the reference; the error
  // needs one, and a blank error is said, not left to guess.
  const std::string reference = adv_test_v_etalon->text().toStdString();
  const std::optional<double> referenceValue = ReadEntryNumber(reference);
  // A zero reference is handled like unreadable text: the old error figure is cleared so that it
  // cannot pass for this check's result, and the request still goes out.
  if (!referenceValue || *referenceValue == 0) {
    Log(kNoReference, CaptionOf("adv_test_v_etalon") + " = \"" + reference + "\"");
    if (auto* error = findChild<QLineEdit*>("adv_test_pogr")) error->clear();
  }
  // Set before the call so that Transf already finds the new step.
  ExchangeStep = 200;
  if (Transf) Transf();
}

void TUserForm::ListBox3Click() {
  const int item = ListBox3->currentRow();
  if (item < 0 || item >= kVerificationPresetItems) return;
  const VerificationPreset& preset = kVerificationPresets[item];
  // A row without a temperature carries no preset, so a click on it leaves the fields alone. The
  // row number serves as the index because CreateCheckPage added the items in the table's order.
  if (!preset.temperature) return;
  adv_test_t->setText(QString::fromStdString(WithDecimalMark(preset.temperature)));
  adv_test_p->setText(QString::fromStdString(WithDecimalMark(preset.pressure)));
  adv_test_v_etalon->setText(QString::fromStdString(WithDecimalMark(preset.reference)));
}

void TUserForm::SpeedButton9Click() {
  ReferenceTemperature = 293.15;
  ReferencePressure = 0.1013255;
  Blocks.Composition = CheckGas();
  // The same three figures are the defaults in SpeedButton1Click; a change to one place has to be
  // made in the other for them to agree.
  adv_ro->setText(QString::fromStdString(WithDecimalMark("0,67990")));
  adv_xa->setText(QString::fromStdString(WithDecimalMark("0,8858")));
  adv_xy->setText(QString::fromStdString(WithDecimalMark("0,0668")));
  for (int row = 1; row <= kGasComponents; ++row) {
    const QString text = FractionText(Blocks.Composition.Fraction[row - 1]);
    if (QTableWidgetItem* item = StringGrid1->item(row, kFractionColumn)) item->setText(text);
    else StringGrid1->setItem(row, kFractionColumn, new QTableWidgetItem(text));
  }
  // Filling cells from code does not count as leaving the grid, so its exit handling is called by
  // hand.
  StringGrid1Exit();
}

void TUserForm::ConvCtoKClick() {
  const std::string text = adv_test_t->text().toStdString();
  const std::optional<double> celsius = ReadEntryNumber(text);
  if (!celsius) {
    LogBadNumber("adv_test_t", text);
    return;
  }
  // The result replaces the entry in the same field, with two decimals: 20 becomes 293.15.
  adv_test_t->setText(QString::fromStdString(platform::FloatToStrFixed(*celsius + 273.15, 15, 2)));
}

void TUserForm::BitBtn7Click() {
  const int from = TypeIn->currentIndex(), to = TypeOut->currentIndex();
  // A list without a selection reports -1, which is no unit position.
  if (from < 0 || to < 0) return;
  const std::string text = InData->text().toStdString();
  const std::optional<double> value = ReadEntryNumber(text);
  if (!value) {
    LogBadNumber("InData", text);
    return;
  }
  OutData->setText(QString::fromStdString(PressureText(ConvertPressure(*value, from, to))));
}

void TUserForm::SpeedButton1Click() {
  const std::string path =
      platform::OpenFileName(InLanguage(kOpenGasSetTitle, Language), "", "set gas (*.ini);;all files (*.*)");
  if (path.empty()) return;
  platform::TIniFile set(path);
  // Tells a missing file from an unreadable one: for a missing file the read error is not asked
  // for, and the fields keep their values.
  const bool exists = QFileInfo::exists(QString::fromStdString(path));
  // A set that exists and cannot be read leaves the operator's values: the
  // example's defaults would go out with the next write.
  if (const int error = exists ? set.ReadError() : 0) {
    Log(kGasSetNotRead, " (" + platform::FileErrorReason(error, Language) + "): " + path);
    return;
  }
  Log({" File is open: ", " Файл открыт: ", " файл "}, path, false);
  if (exists) {
    // A key absent from the set gets the default given here. A file holding just Ro = 0,7
    // therefore still fills Xa with 0,8858 and Xy with 0,0668.
    CommentSet->setText(QString::fromStdString(set.ReadString("SET", "Comment", "Example new gas ")));
    adv_ro->setText(QString::fromStdString(set.ReadString("SET", "Ro", "0,67990")));
    adv_xa->setText(QString::fromStdString(set.ReadString("SET", "Xa", "0,8858")));
    adv_xy->setText(QString::fromStdString(set.ReadString("SET", "Xy", "0,0668")));
  }
  // The line was logged with selection off, so the selection is made here, once the fields are
  // filled.
  SelectLastLogLine();
}

}  // namespace setupdesk
