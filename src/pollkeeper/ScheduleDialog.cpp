/*
 * Builds the form both settings dialogs share and moves values between its controls and an
 * element. Port, Telephone, Field and Date return false once a value is refused and hand a result
 * out only on success, so a derived OK handler can chain them and touch the element after the last
 * one passes. The read flags travel as a six-slot array whose order ties the list rows to the
 * element's fields. ApplySchedule checks nothing itself, so Date has to pass first.
 */
#include "pollkeeper/ScheduleDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "link/serial/DialString.h"
#include "netdesk/NumberField.h"
#include "platform/WallClock.h"
#include "platform/FormatSettings.h"
#include "platform/QtTranslations.h"
#include "pollkeeper/DialogButtons.h"
#include "pollkeeper/PollTexts.h"
#include "pollkeeper/TreeText.h"
#include "pollkeeper/VQ_Componentry.h"

namespace pollkeeper {

namespace {
constexpr const char* kTelephoneLabel = "Номер телефона";
constexpr const char* kPortLabel = "Имя порта";
// The position here is the flag's index: row 1, the hourly archive, is f[1] and so ReadLogHoure. A
// change of order or count has to be made in ReadFlagsOf, SetReadFlagsOf and the loops to 6 as
// well.
constexpr const char* kReadItems[6] = {"Текущую информацию", "Часовой архив", "Суточный архив",
                                        "Архив аварийных ситуаций", "Архив редакций", "Пользовательский архив"};

QLineEdit* Labeled(QFormLayout* form, const char* label, QWidget* parent) {
  auto* e = new QLineEdit(parent);
  form->addRow(label, e);
  return e;
}
}  // namespace

std::array<int32_t, 6> ReadFlagsOf(const TVQ_Componentry& e) {
  return {e.ReadInfo, e.ReadLogHoure, e.ReadLogDay, e.ReadLogError, e.ReadLogEdit, e.ReadLogUser};
}

void SetReadFlagsOf(TVQ_Componentry& e, const std::array<int32_t, 6>& f) {
  e.ReadInfo = f[0];
  e.ReadLogHoure = f[1];
  e.ReadLogDay = f[2];
  e.ReadLogError = f[3];
  e.ReadLogEdit = f[4];
  e.ReadLogUser = f[5];
}

TScheduleDialog::TScheduleDialog(QWidget* parent) : TDeskDialog(parent) {
  auto* params = new QGroupBox("Параметры настройки", this);
  auto* top = new QFormLayout();
  ComboBox1 = new QComboBox(params);
  ComboBox1->setEditable(true);
  for (int i = 1; i <= 16; ++i) ComboBox1->addItem(QString("COM%1").arg(i));
  // The list is editable, so a port beyond COM16 can be typed. The blank entry can be picked too,
  // but Port refuses it on OK.
  ComboBox1->addItem("");
  ComboBox1->setEditText("COM1");
  top->addRow(kPortLabel, ComboBox1);
  LabeledEdit1 = Labeled(top, kTelephoneLabel, params);
  LabeledEdit2 = Labeled(top, "Сетевой адрес", params);
  CheckListReadLog = new QListWidget(params);
  for (const char* name : kReadItems) {
    // Passing the list as parent appends the item, so its row equals its index in kReadItems.
    auto* item = new QListWidgetItem(QString("Читать \"%1\"").arg(QString::fromUtf8(name)), CheckListReadLog);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Qt draws the check box only once an item has a check state; the flag alone would show plain
    // text.
    item->setCheckState(Qt::Unchecked);
  }
  CheckBox1 = new QCheckBox("Автоматическое обнавление", params);
  GroupBox2 = new QGroupBox("Следующее считывание и интервал между опросами", params);
  // A starting value only. The element dialog replaces it when shown; the group dialog does not,
  // so with the schedule on the operator has to choose a date before Date lets OK through.
  DateTimePicker1 = new QDateEdit(QDate(2009, 11, 30), GroupBox2);
  DateTimePicker1->setCalendarPopup(true);
  // The date as the tree and the log write it, the calendar in the
  // windows' Russian.
  DateTimePicker1->setDisplayFormat(platform::ShortDateEditFormat());
  DateTimePicker1->setLocale(platform::LanguageLocale(1));
  CSpinEdit1 = new QSpinBox(GroupBox2);
  // A spin box clamps what setValue gives it: an element with hour 25 shows 23, and OK with the
  // schedule on stores 23.
  CSpinEdit1->setRange(0, 23);
  CSpinEdit2 = new QSpinBox(GroupBox2);
  CSpinEdit2->setRange(0, 59);
  // The two buttons exclude each other because they share the parent GroupBox2; ApplySchedule
  // therefore needs to read RadioButton2 alone.
  RadioButton1 = new QRadioButton("Нет интервала", GroupBox2);
  RadioButton2 = new QRadioButton("Один раз в сутки", GroupBox2);
  RadioButton1->setChecked(true);
  auto* schedule = new QFormLayout(GroupBox2);
  schedule->addRow(DateTimePicker1);
  schedule->addRow("Час следующего считывания", CSpinEdit1);
  schedule->addRow("Минута следующего считывания", CSpinEdit2);
  schedule->addRow(RadioButton1);
  schedule->addRow(RadioButton2);
  GroupBox3 = new QGroupBox("Времена", params);
  auto* times = new QFormLayout(GroupBox3);
  LabeledEdit3 = Labeled(times, "Время ожидания ответа от модема (сек.)", GroupBox3);
  LabeledEdit4 = Labeled(times, "Количество попыток", GroupBox3);
  LabeledEdit5 = Labeled(times, "Время ожидания обновления данных (сек.)", GroupBox3);
  auto* inner = new QVBoxLayout(params);
  inner->addLayout(top);
  inner->addWidget(CheckListReadLog);
  inner->addWidget(CheckBox1);
  inner->addWidget(GroupBox2);
  inner->addWidget(GroupBox3);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(params);
  LError = AddErrorLine(this, layout);
  // BitBtn1Click is pure virtual here. The lambda calls it at the click, when the derived dialog
  // is complete, so the override runs.
  AddOkCancel(this, layout, &BitBtn1, &BitBtn2, [this] { BitBtn1Click(); });
}

std::array<int32_t, 6> TScheduleDialog::ReadFlags() const {
  std::array<int32_t, 6> f{};
  for (int i = 0; i < 6; ++i) f[i] = CheckListReadLog->item(i)->checkState() == Qt::Checked ? 1 : 0;
  return f;
}

// Any nonzero flag ticks its row, while ReadFlags gives back exactly 1 for a ticked one.
void TScheduleDialog::SetReadFlags(const std::array<int32_t, 6>& f) {
  for (int i = 0; i < 6; ++i) CheckListReadLog->item(i)->setCheckState(f[i] ? Qt::Checked : Qt::Unchecked);
}

void TScheduleDialog::ApplySchedule(TVQ_Componentry& e) const {
  if (!CheckBox1->isChecked()) {
    e.Auto = false;  // the schedule stays as it was
    return;
  }
  e.Auto = true;
  e.NextUpDate = TTreeDate(DateTimePicker1->date());  // midnight of that day, whatever the clocks do
  e.NextUpHour = CSpinEdit1->value();
  e.NextUpMinute = CSpinEdit2->value();
  // False stands for no interval, true for once a day.
  e.Interval = RadioButton2->isChecked();
}

// The constant false lets a check report and fail in one statement, as in "return Refuse(...)".
bool TScheduleDialog::Refuse(QWidget* field, const char* label, const QString& takes, const QString& typed) {
  SayRefused(LError, field, label, takes, typed);
  return false;
}

// Both bounds are allowed values, and *out keeps its old value on refusal. The label is only used
// in the message, so it should match the caption on the form.
bool TScheduleDialog::Field(QLineEdit* edit, const char* label, int32_t least, int32_t most, int32_t* out) {
  if (const auto v = netdesk::WholeNumberIn(edit->text(), least, most)) {
    *out = *v;
    return true;
  }
  // Said the same for text, hex and a number out of range: what the field takes.
  const QString takes = QString::fromUtf8(texts::kWholeNumberFrom) + QString::number(least) +
                        QString::fromUtf8(texts::kTo) + QString::number(most);
  return Refuse(edit, label, takes, edit->text());
}

bool TScheduleDialog::Port(std::string* out) {
  std::string port;
  // TakeTreeText gets LError for its own refusal, so its false is passed on without a second
  // message. Emptiness is then judged on the text as the tree keeps it, not as typed.
  if (!TakeTreeText(ComboBox1->lineEdit(), kPortLabel, LError, &port)) return false;
  if (port.empty()) return Refuse(ComboBox1, kPortLabel, QString::fromUtf8(texts::kPortNeeded), ComboBox1->currentText());
  *out = port;
  return true;
}

bool TScheduleDialog::Date(const QDate& kept) {
  const QDate date = DateTimePicker1->date();
  // Read once, so the comparison and the date named in the message agree even across midnight.
  const QDate today = platform::Today();
  // A date already in the past is the element's own (an exchange missed):
  // it stays as it is. A daily one days back would be exchanged once per day
  // missed.
  if (!CheckBox1->isChecked() || date >= today || date == kept) return true;
  return Refuse(DateTimePicker1, texts::kDateLabel,
                QString::fromUtf8(texts::kNotBeforeToday) + today.toString(platform::ShortDateEditFormat()),
                DateTimePicker1->text());
}

bool TScheduleDialog::Telephone(std::string* out) {
  std::string phone;
  if (!TakeTreeText(LabeledEdit1, kTelephoneLabel, LError, &phone)) return false;
  // The check runs on the text the tree will keep, so check.Position is an offset into phone, not
  // into the edit's text.
  const TDialStringCheck check = CheckDialString(phone);
  if (check.Ok()) {
    *out = phone;
    return true;
  }
  // The three texts go in through one arg call: a "%1" inside the fault text would be replaced by
  // a later call if they were chained.
  LError->setText(QString("\"%1\": %2; %3")
                      .arg(QString::fromUtf8(kTelephoneLabel),
                           QString::fromStdString(DialStringFaultText(phone, texts::kLanguage)),
                           QString::fromUtf8(texts::kTextNotTaken)));
  LabeledEdit1->setFocus();
  if (check.Fault == TDialStringFault::Character) {
    // The operator goes on at the character refused.
    const QString rest = QString::fromStdString(phone.substr(check.Position));
    // A character outside the basic plane takes two UTF-16 units; selecting one would split it.
    const QString bad = rest.left(rest.at(0).isHighSurrogate() ? 2 : 1);
    // Position counts bytes of UTF-8 and the edit counts UTF-16 units, so the character is
    // searched for instead. If "й" is refused in "12й34", Position is 2, rest is "й34", and "й" is
    // found at index 2. When the edit does not contain it, only the focus moves.
    const int at = LabeledEdit1->text().indexOf(bad);
    if (at >= 0) LabeledEdit1->setSelection(at, bad.size());
  }
  return false;
}

// The check box, the schedule and the archive list stay enabled, as a group takes those.
void TScheduleDialog::DisableElementFields() {
  for (QWidget* w : std::initializer_list<QWidget*>{ComboBox1, LabeledEdit1, LabeledEdit2, LabeledEdit3,
                                                    LabeledEdit4, LabeledEdit5})
    w->setEnabled(false);
}

}  // namespace pollkeeper
