/*
 * Loads Element into the shared form when shown and writes it back on OK. FormShow fills the
 * controls; BitBtn1Click gathers the checked values in locals and changes the element only after
 * every check has passed, then accepts. Without an Element both return early and OK leaves the
 * dialog open. Waits are edited in seconds and kept in milliseconds.
 */
#include "pollkeeper/TF_ES.h"

#include <cstdint>

#include "link/protocol/ZerEdeQZ.h"
#include "pollkeeper/TreeText.h"
#include "pollkeeper/VQ_Componentry.h"

namespace pollkeeper {

namespace {
// The addresses the link takes for an instrument; any other it ignores and
// would ask the last one it had.
constexpr int32_t kFirstNetAddress = TZerEdeQZ::kSlaveAddressMin;
constexpr int32_t kLastNetAddress = TZerEdeQZ::kSlaveAddressMax;
// A wait in seconds, kept in milliseconds: a wait of no time never ends.
constexpr int32_t kMostSeconds = INT32_MAX / 1000;
}  // namespace

TF_ES::TF_ES(QWidget* parent) : TScheduleDialog(parent) {
  setWindowTitle("Настройка элемента");
  // clicked is not emitted by setChecked, so FormShow has to call CheckBox1Click itself.
  connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
}

void TF_ES::FormShow() {
  LError->clear();
  if (!Element) return;
  const TVQ_Componentry& e = *Element;
  setWindowTitle(QString::fromStdString("Настройка элемента: " + e.Name));
  ComboBox1->setEditText(QString::fromStdString(e.PortName));
  LabeledEdit1->setText(QString::fromStdString(e.TelephonNumber));
  LabeledEdit2->setText(QString::number(e.NetAddress));
  // Whole seconds only: 1500 ms shows as 1 and is stored as 1000 on OK. Anything under a second
  // shows as 0, which OK refuses.
  LabeledEdit3->setText(QString::number(e.TimeReachError / 1000));
  LabeledEdit5->setText(QString::number(e.TimeUpDateError / 1000));
  LabeledEdit4->setText(QString::number(e.QuantityAttempt()));
  SetReadFlags(ReadFlagsOf(e));
  CheckBox1->setChecked(e.Auto);
  // Has to come before the interval is shown: with the schedule off it selects RadioButton1, which
  // would hide a stored daily interval.
  CheckBox1Click();
  DateTimePicker1->setDate(e.NextUpDate.Date());
  CSpinEdit1->setValue(e.NextUpHour);
  CSpinEdit2->setValue(e.NextUpMinute);
  (e.Interval ? RadioButton2 : RadioButton1)->setChecked(true);
}

void TF_ES::CheckBox1Click() {
  GroupBox2->setEnabled(CheckBox1->isChecked());
  if (!CheckBox1->isChecked()) RadioButton1->setChecked(true);
}

void TF_ES::BitBtn1Click() {
  if (!Element) return;
  int32_t address = 0, reach = 0, update = 0, attempts = 0;
  std::string port, phone;
  LError->clear();
  // The chain stops at the first refusal, so LError and the focus concern one field.
  if (!Port(&port) || !Telephone(&phone) ||
      !Field(LabeledEdit2, "Сетевой адрес", kFirstNetAddress, kLastNetAddress, &address) ||
      !Field(LabeledEdit3, "Время ожидания ответа от модема (сек.)", 1, kMostSeconds, &reach) ||
      !Field(LabeledEdit5, "Время ожидания обновления данных (сек.)", 1, kMostSeconds, &update) ||
      !Field(LabeledEdit4, "Количество попыток", 1, INT32_MAX, &attempts) || !Date(Element->NextUpDate.Date()))
    return;  // nothing taken, the dialog stays open
  TVQ_Componentry& e = *Element;
  e.PortName = port;
  e.TelephonNumber = phone;
  e.NetAddress = address;
  // Cannot overflow: kMostSeconds is 2147483, and 2147483000 still fits in int32_t.
  e.TimeReachError = reach * 1000;
  e.TimeUpDateError = update * 1000;
  e.SetQuantityAttempt(attempts);
  SetReadFlagsOf(e, ReadFlags());
  ApplySchedule(e);
  accept();
}

}  // namespace pollkeeper
