/*
 * Runs a print dialog whose picker date, period kind and spin value together give the period shown
 * in Label5. A new date or kind sets the spin again before ShowPeriod rebuilds the text; a new
 * spin value only rebuilds it. PickedDate and SpinValue carry earlier choices into a showing, and
 * zero in either means there is none.
 */
#include "netdesk/TFPrint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "netdesk/NetDeskTexts.h"

namespace netdesk {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
// PickedDate counts days from here: 1 January 1900 is 2.
const QDate kDateBase(1899, 12, 30);
}  // namespace

TFPrint::TFPrint(QWidget* parent) : TPrintDialogBase(parent) {
  setObjectName("FPrint");
  Label5 = new QLabel(this);
  Label6 = new QLabel(this);
  ChBEdit = new QCheckBox(this);
  ChBError = new QCheckBox(this);
  SpinMin = 1;
  SpinMax = 12;
  LayOut({Label5, Label6, ChBEdit, ChBError}, [this] { Button1Click(); });
  OnArchiveChanged([this] { CBArhivtypeChange(); });
  OnPeriodChanged([this] { CBPrinttypeChange(); });
  OnDateChanged([this] { DateTimePicker2Change(); });
  OnSpinChanged([this] { CS_DMChange(); });
}

void TFPrint::ApplyLanguage() {
  {
    // Clearing and refilling would otherwise emit change signals while the lists are half filled.
    QSignalBlocker a(CBArhivtype), p(CBPrinttype);
    CBArhivtype->clear();
    for (const TTextTriple* t : {&txt::ArchHour, &txt::ArchDay, &txt::ArchError, &txt::ArchEdit})
      CBArhivtype->addItem(Q(Tr(*t)));
    CBArhivtype->setPlaceholderText(Q(Tr(txt::ArchMonthly)));
    CBPrinttype->clear();
    CBPrinttype->addItem(Q(Tr(txt::ContractMonth)));
    CBPrinttype->addItem(Q(Tr(txt::Decade)));
    CBPrinttype->setPlaceholderText(Q(Tr(txt::ContractMonth)));
  }
  ApplyCommonTexts();
  ChBEdit->setText(Q(Tr(txt::ArchEdit)));
  ChBError->setText(Q(Tr(txt::ArchError)));
  Label6->setText(Q(Tr(txt::InAddition)));
  if (PickedDate != 0) {
    SetPickerDate(kDateBase.addDays(static_cast<qint64>(PickedDate)));
    return;
  }
  const QDate today = Today();
  // Going to the first before stepping back gives the whole previous month: 31 March 2024 leads to
  // 1 February and spin 2.
  const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
  SetPickerDate(first);
  SpinValue = first.month();
  SetSpin(CS_DM->value(), 1, 12);
}

void TFPrint::FormShow() {
  // Must precede SelectRemembered, since it clears both lists and a selection made earlier would
  // be lost.
  ApplyLanguage();
  SelectRemembered();
  ShowLabel4();
  CBArhivtypeChange();
  if (SpinValue != 0) {
    if (SpinMin != 0)
      SetSpin(SpinValue, SpinMin, SpinMax);
    else
      SetSpin(SpinValue, CS_DM->minimum(), CS_DM->maximum());
  } else {
    DateTimePicker2Change();
  }
  ShowPeriod();
}

void TFPrint::DateTimePicker2Change() {
  PickedDate = static_cast<double>(kDateBase.daysTo(DateTimePicker2->date()));
  if (PeriodKind() == pkDays)
    SpinForDays();
  else
    SetSpin(PickerDate().Month, 1, 12);
  ShowPeriod();
}

void TFPrint::CBPrinttypeChange() {
  DateTimePicker2Change();
  ShowLabel4();
  ShowPeriod();
}

void TFPrint::CS_DMChange() { ShowPeriod(); }

void TFPrint::CBArhivtypeChange() {
  // Index -1, where nothing is selected, passes too, along with the hour (0) and day (1) archives.
  const bool extra = CBArhivtype->currentIndex() <= 1;
  if (!extra) {
    ChBEdit->setChecked(false);
    ChBError->setChecked(false);
  }
  ChBEdit->setVisible(extra);
  ChBError->setVisible(extra);
}

void TFPrint::ShowPeriod() {
  // With false, a contract month keeps the picked day: 10 May with spin 3 runs from 10 March to 10
  // April.
  const TPrintPeriod p = ComputePrintPeriod(PickerDate(), PeriodKind(), CS_DM->value(), false);
  auto text = [this](const TYmd& d) {
    SDeviceDateTime dt{static_cast<uint8_t>(d.Day), static_cast<uint8_t>(d.Month),
                       static_cast<uint8_t>(d.Year - 2000), 0, 0, 0};
    return DateTimeQZ1.DateToText(dt);
  };
  Label5->setText(Q(Tr(txt::PrintWith) + text(p.Start) + Tr(txt::PrintOn) + " " + text(p.End)));
}

void TFPrint::Button1Click() {
  // When this is false the dialog stays open and KeepChoices does not run.
  if (!SpinTaken()) return;
  KeepChoices(false);
  accept();
}

}  // namespace netdesk
