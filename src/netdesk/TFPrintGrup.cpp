/*
 * Fills the archive and period lists, brings back remembered choices on show, and resets the spin
 * whenever the period or date changes, until the button keeps the choices and accepts.
 */
#include "netdesk/TFPrintGrup.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "netdesk/NetDeskTexts.h"

namespace netdesk {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

TFPrintGrup::TFPrintGrup(QWidget* parent) : TPrintDialogBase(parent) {
  setObjectName("FPrintGrup");
  LayOut({}, [this] { Button1Click(); });
  OnPeriodChanged([this] { CBPrinttypeChange(); });
  OnDateChanged([this] { DateTimePicker2Change(); });
}

void TFPrintGrup::ApplyLanguage() {
  {
    // Clearing and refilling move the current index; the blockers keep those signals from reaching
    // handlers that would reset the spin.
    QSignalBlocker a(CBArhivtype), p(CBPrinttype);
    CBArhivtype->clear();
    CBArhivtype->addItem(Q(Tr(txt::ArchDay)));
    CBArhivtype->setPlaceholderText(Q(Tr(txt::ArchMonthly)));
    CBPrinttype->clear();
    CBPrinttype->addItem(Q(Tr(txt::ContractMonth)));
    CBPrinttype->setPlaceholderText(Q(Tr(txt::ContractMonth)));
  }
  ApplyCommonTexts();
}

void TFPrintGrup::FormShow() {
  ApplyLanguage();
  SelectRemembered();
  ShowLabel4();
  // A nonzero SpinValue returns with its own limits; at 0 the period kind decides, for example 1
  // within 1 to 12 when it is not days.
  if (SpinValue != 0)
    SetSpin(SpinValue, SpinMin, SpinMax);
  else
    DateTimePicker2Change();
}

void TFPrintGrup::DateTimePicker2Change() {
  if (PeriodKind() == pkDays)
    SpinForDays();
  else
    SetSpin(1, 1, 12);
}

void TFPrintGrup::CBPrinttypeChange() {
  DateTimePicker2Change();
  ShowLabel4();
}

void TFPrintGrup::Button1Click() {
  // A refused spin value leaves the dialog open with nothing kept.
  if (!SpinTaken()) return;
  KeepChoices(true);
  accept();
}

}  // namespace netdesk
