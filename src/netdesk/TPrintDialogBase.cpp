/*
 * Builds the controls of a print dialog and turns the user's picks into a period and a request
 * record. The constructor only creates the widgets; LayOut must then place them and connect OK,
 * and the On...Changed methods attach handlers. The setters block signals, so filling the dialog
 * from code does not run those handlers. On OK, SpinTaken has to pass before KeepChoices: the spin
 * box may show a typed number outside its range, and KeepChoices does not check for that.
 * KeepChoices also stores the choices that SelectRemembered restores.
 */
#include "netdesk/TPrintDialogBase.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QValidator>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "netdesk/NetDeskTexts.h"
#include "netdesk/NumberField.h"
#include "platform/FormatSettings.h"
#include "platform/SafeCall.h"
#include "platform/StandardButton.h"
#include "platform/TextUtil.h"

namespace netdesk {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

// A spin box that lets a whole number outside its range stand as typed
// (the standard one drops the keystroke, so "13" for a month stays "1"
// unsaid): the OK button then refuses it, naming the field.
class TTypedSpinBox : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;
  // Turns the refusal of a number out of range into Intermediate, which lets the keystroke stand.
  // With a range of 1 to 12, "13" is kept, while letters or a tenth digit are still refused. Nine
  // digits always fit an int.
  QValidator::State validate(QString& text, int& pos) const override {
    const QValidator::State state = QSpinBox::validate(text, pos);
    if (state != QValidator::Invalid) return state;
    const QString typed = text.trimmed();
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    return digits.match(typed).hasMatch() ? QValidator::Intermediate : QValidator::Invalid;
  }

 protected:
  // Leaving the box (for the OK button) keeps such a number as typed, for
  // OK to refuse, instead of putting the previous value back unsaid.
  void focusOutEvent(QFocusEvent* event) override {
    // Also true of an empty box, which therefore stays empty.
    if (!hasAcceptableInput()) {
      QWidget::focusOutEvent(event);
      return;
    }
    QSpinBox::focusOutEvent(event);
  }
};
}  // namespace

TPrintDialogBase::TPrintDialogBase(QWidget* parent) : TDeskDialog(parent) {
  Label1 = new QLabel(this);
  Label2 = new QLabel(this);
  Label3 = new QLabel(this);
  Label4 = new QLabel(this);
  CBArhivtype = new QComboBox(this);
  CBPrinttype = new QComboBox(this);
  // The boxes' items change with the language: their width follows.
  for (QComboBox* box : {CBArhivtype, CBPrinttype}) box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  DateTimePicker2 = new QDateEdit(this);
  DateTimePicker2->setDisplayFormat("dd.MM.yy");
  // Holds the years to 2000 through 2099, so the two-digit display is unambiguous and the picked
  // year less 2000 is not negative.
  DateTimePicker2->setDateRange(QDate(2000, 1, 1), QDate(2099, 1, 1));
  DateTimePicker2->setDate(QDate(2000, 1, 1));
  DateTimePicker2->setCalendarPopup(true);
  CS_DM = new TTypedSpinBox(this);
  CS_DM->setRange(1, 2);
  Button1 = new platform::TStandardButton(QDialogButtonBox::Ok, this);
}

void TPrintDialogBase::LayOut(std::initializer_list<QWidget*> extra, std::function<void()> ok) {
  auto* column = new QVBoxLayout(this);
  for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(CBArhivtype),
                     static_cast<QWidget*>(Label2), static_cast<QWidget*>(CBPrinttype),
                     static_cast<QWidget*>(Label3), static_cast<QWidget*>(DateTimePicker2),
                     static_cast<QWidget*>(Label4), static_cast<QWidget*>(CS_DM)})
    column->addWidget(w);
  for (QWidget* w : extra) column->addWidget(w);
  column->addWidget(Button1);
  connect(Button1, &QPushButton::clicked, this, [ok] { platform::SafeCall("Button1Click", ok); });
}

TYmd TPrintDialogBase::PickerDate() const {
  const QDate d = DateTimePicker2->date();
  return {d.year(), d.month(), d.day()};
}

void TPrintDialogBase::SetPickerDate(const QDate& d) {
  QSignalBlocker block(DateTimePicker2);
  DateTimePicker2->setDate(d);
}

void TPrintDialogBase::SetSpin(int value, int min, int max) {
  QSignalBlocker block(CS_DM);
  // The range goes first because setValue clamps to the range in force: going from 1..2 to
  // SetSpin(20, 1, 31), the other order would leave 2.
  CS_DM->setRange(min, max);
  CS_DM->setValue(value);
}

// Anything but the days entry, no choice (-1) included, counts as the contract month.
int TPrintDialogBase::PeriodKind() const { return CBPrinttype->currentIndex() == pkDays ? pkDays : pkContractMonth; }

void TPrintDialogBase::ApplyCommonTexts() {
  setWindowTitle(Q(Tr(txt::Print)));
  Label1->setText(Q(Tr(txt::ArhiveType)));
  Label2->setText(Q(Tr(txt::PrintType)));
  Label3->setText(Q(Tr(txt::Begin)));
  // A box is as wide as its widest item and its placeholder text (shown
  // while nothing is chosen), so neither is cut.
  for (QComboBox* box : {CBArhivtype, CBPrinttype}) {
    // The boxes need their items before this runs, since the widths are measured from them. A
    // placeholder of 110 pixels against a widest item of 80 adds 30; one of 60 adds nothing.
    box->setMinimumWidth(0);
    const QFontMetrics metrics = box->fontMetrics();
    int widest = 0;
    for (int i = 0; i < box->count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(box->itemText(i)));
    const int placeholder = metrics.horizontalAdvance(box->placeholderText());
    box->setMinimumWidth(box->sizeHint().width() + std::max(0, placeholder - widest));
  }
  platform::TFormatSettings& f = platform::FormatSettings();
  f.ShortDateFormat = "dd.MM.yy";
  f.ShortTimeFormat = "hh.MM.ss";
}

void TPrintDialogBase::ShowLabel4() {
  Label4->setText(Q(Tr(PeriodKind() == pkDays ? txt::Days : txt::Month)));
}

void TPrintDialogBase::SpinForDays() {
  const int upper = DaysLeftInMonth(PickerDate());
  SetSpin(1, upper == 1 ? 0 : 1, upper);
}

void TPrintDialogBase::SelectRemembered() {
  QSignalBlocker a(CBArhivtype), p(CBPrinttype);
  // An index past the end of the present items falls back to the first one.
  CBArhivtype->setCurrentIndex(ArchiveIndex < CBArhivtype->count() ? ArchiveIndex : 0);
  CBPrinttype->setCurrentIndex(PeriodIndex < CBPrinttype->count() ? PeriodIndex : 0);
}

bool TPrintDialogBase::SpinTaken() {
  // Reads the text, not value(), which for a typed number out of range still gives the last
  // accepted one. Label4 must be up to date by now, as it names the field.
  return TakeWholeNumber(CS_DM->text(), platform::Trim(Label4->text().toStdString()), CS_DM->minimum(),
                         CS_DM->maximum())
      .has_value();
}

void TPrintDialogBase::KeepChoices(bool contractFromFirst) {
  ArchiveIndex = CBArhivtype->currentIndex() < 0 ? 0 : CBArhivtype->currentIndex();
  PeriodIndex = PeriodKind();
  SpinValue = CS_DM->value();
  SpinMin = CS_DM->minimum();
  SpinMax = CS_DM->maximum();
  // Works from the members set just above, so it has to follow them.
  Period = ComputePrintPeriod(PickerDate(), PeriodIndex, SpinValue, contractFromFirst);
  Selection.Kind = static_cast<std::int16_t>(ArchiveIndex);
  Selection.PrintType = static_cast<std::int16_t>(PeriodIndex);
  // Years are stored as offsets from 2000: 2024 becomes 24.
  Selection.StartYear = static_cast<std::int16_t>(Period.Start.Year - 2000);
  Selection.StartMonth = static_cast<std::int16_t>(Period.Start.Month);
  Selection.StartDay = static_cast<std::int16_t>(Period.Start.Day);
  Selection.EndYear = static_cast<std::int16_t>(Period.End.Year - 2000);
  Selection.EndMonth = static_cast<std::int16_t>(Period.End.Month);
  Selection.EndDay = static_cast<std::int16_t>(Period.End.Day);
}

void TPrintDialogBase::OnArchiveChanged(std::function<void()> fn) {
  // activated comes only from the user's choice, even of the same item again, so selecting an
  // entry from code does not run fn.
  connect(CBArhivtype, &QComboBox::activated, this, [fn] { platform::SafeCall("CBArhivtypeChange", fn); });
}
void TPrintDialogBase::OnPeriodChanged(std::function<void()> fn) {
  connect(CBPrinttype, &QComboBox::activated, this, [fn] { platform::SafeCall("CBPrinttypeChange", fn); });
}
void TPrintDialogBase::OnDateChanged(std::function<void()> fn) {
  // Unlike activated, dateChanged also fires when code changes the date, unless signals are
  // blocked as in SetPickerDate. The spin box's valueChanged behaves the same way.
  connect(DateTimePicker2, &QDateEdit::dateChanged, this,
          [fn] { platform::SafeCall("DateTimePicker2Change", fn); });
}
void TPrintDialogBase::OnSpinChanged(std::function<void()> fn) {
  connect(CS_DM, &QSpinBox::valueChanged, this, [fn] { platform::SafeCall("CS_DMChange", fn); });
}

}  // namespace netdesk
