/*
 * Carries out the exchange sequencer's display requests on the form's Qt controls. A control name
 * is looked up anew on each call and the object found is cast to the widget classes the request
 * can serve; when none fits, a setter does nothing and a getter returns an empty or false result.
 * Log, report, grid and timer calls go straight to the form's members, and dates are read through
 * the write controls, so the view keeps no copy of what is shown.
 */
#include "setupdesk/forms/FormExchangeView.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTableWidget>

#include "setupdesk/forms/SpeedButton.h"
#include "setupdesk/forms/UserForm.h"

namespace setupdesk {

namespace {
// Null when the form has no progress bar of this name, so each caller tests the result.
QProgressBar* Gauge(const TUserForm& form) { return form.findChild<QProgressBar*>("adv_all_bar"); }
}  // namespace

QObject* TFormExchangeView::Named(const std::string& name) const { return form_.Named(name.c_str()); }

void TFormExchangeView::AddLogLine(const std::string& message) { form_.LogSame(message, false); }

void TFormExchangeView::SelectLastLogLine() { form_.SelectLastLogLine(); }

void TFormExchangeView::ClearReport() { form_.adv_AllDataText->Clear(); }

void TFormExchangeView::AddReportLine(const std::string& line) {
  form_.adv_AllDataText->AppendLine(line);
}

int TFormExchangeView::ReportLines() const { return int(form_.adv_AllDataText->Lines().size()); }

void TFormExchangeView::CutReport(int lines) {
  // A copy of the lines, taken before the pane is cleared, because the kept ones are appended
  // again from it.
  const std::vector<std::string> kept = form_.adv_AllDataText->Lines();
  // Cutting only shortens: with 5 lines shown, 3 keeps the first three, while 5 or more, or a
  // negative count, changes nothing.
  if (lines < 0 || size_t(lines) >= kept.size()) return;
  form_.adv_AllDataText->Clear();
  for (int i = 0; i < lines; ++i) form_.adv_AllDataText->AppendLine(kept[size_t(i)]);
}

void TFormExchangeView::SetStatusText(const std::string& text) { form_.L1->setText(QString::fromStdString(text)); }

int TFormExchangeView::GaugeProgress() const {
  QProgressBar* bar = Gauge(form_);
  return bar ? bar->value() : 0;
}

void TFormExchangeView::SetGaugeProgress(int progress) {
  if (QProgressBar* bar = Gauge(form_)) bar->setValue(progress);
}

void TFormExchangeView::ShowGauge(bool visible) {
  if (QProgressBar* bar = Gauge(form_)) bar->setVisible(visible);
}

std::string TFormExchangeView::ControlText(const std::string& name) const {
  QObject* o = Named(name);
  if (auto* e = qobject_cast<QLineEdit*>(o)) return e->text().toStdString();
  if (auto* c = qobject_cast<QComboBox*>(o)) return c->currentText().toStdString();
  if (auto* l = qobject_cast<QLabel*>(o)) return l->text().toStdString();
  if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text().toStdString();
  return std::string();
}

void TFormExchangeView::SetControlText(const std::string& name, const std::string& text) {
  QObject* o = Named(name);
  const QString value = QString::fromStdString(text);
  if (auto* e = qobject_cast<QLineEdit*>(o)) {
    e->setText(value);
  } else if (auto* c = qobject_cast<QComboBox*>(o)) {
    // A list with no item of that text shows no choice.
    c->setCurrentIndex(c->findText(value));
  } else if (auto* l = qobject_cast<QLabel*>(o)) {
    l->setText(value);
  } else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
    b->setText(value);
  }
}

bool TFormExchangeView::IsDown(const std::string& name) const {
  QObject* o = Named(name);
  // A speed button answers with its own Down state, any other button with Qt's checked state.
  if (auto* s = qobject_cast<TSpeedButton*>(o)) return s->Down();
  if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->isChecked();
  return false;
}

void TFormExchangeView::SetDown(const std::string& name, bool down) {
  QObject* o = Named(name);
  if (auto* s = qobject_cast<TSpeedButton*>(o)) {
    s->SetDown(down);
  } else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
    // Qt ignores setChecked on a button that is not checkable, so this must come first.
    b->setCheckable(true);
    b->setChecked(down);
  }
}

void TFormExchangeView::SetEnabled(const std::string& name, bool enabled) {
  if (auto* w = qobject_cast<QWidget*>(Named(name))) w->setEnabled(enabled);
}

void TFormExchangeView::SetVisible(const std::string& name, bool visible) {
  if (auto* w = qobject_cast<QWidget*>(Named(name))) w->setVisible(visible);
}

void TFormExchangeView::SetChecked(const std::string& name, bool checked) {
  // Unlike SetDown, this does not make the button checkable, so a plain push button stays as it
  // is.
  if (auto* b = qobject_cast<QAbstractButton*>(Named(name))) b->setChecked(checked);
}

void TFormExchangeView::SetCompositionCell(int row, const std::string& text) {
  QTableWidget* grid = form_.StringGrid1;
  // Rows count from 0, and the text goes to the second column, so a grid with fewer than two
  // columns is left alone.
  if (!grid || row < 0 || row >= grid->rowCount() || grid->columnCount() < 2) return;
  QTableWidgetItem* item = grid->item(row, 1);
  if (!item) {
    // A table cell has no item until one is set. The table takes ownership of the new item, so it
    // is not deleted here.
    item = new QTableWidgetItem;
    grid->setItem(row, 1, item);
  }
  item->setText(QString::fromStdString(text));
}

int TFormExchangeView::GatewayState() const { return form_.NewDevCom1->GetStatusDevTCPConnect(); }

bool TFormExchangeView::PortOpen() const { return form_.NewDevCom1->GetOpen(); }

void TFormExchangeView::ViewCurrentData() { form_.ViewCurrentData(); }

void TFormExchangeView::ViewCurrentDataV3xx() {
  form_.ViewCurrentDataV3xx();
}

bool TFormExchangeView::DateOf(const std::string& name, int& day, int& month, int& year) const {
  // Tested here because Date answers 1 January 2000 for a name that is no date edit, which the
  // caller could not tell from a real date.
  if (!qobject_cast<QDateEdit*>(Named(name))) return false;
  // Date takes year, month, day, the reverse of this method's order; all are int, so the compiler
  // would not notice a swap.
  writeControls_.Date(name, year, month, day);
  return true;
}

void TFormExchangeView::ViewCurrentDataRepeat() { form_.ViewCurrentDataRepeat(); }

void TFormExchangeView::StringGrid1Exit() { form_.StringGrid1Exit(); }

void TFormExchangeView::EnableRepeatTimer() { form_.TimerRepeatInfo.SetEnabled(true); }

int TFormExchangeView::CollectionPeriodMs() const {
  // 0 stands for no running collection, whatever interval the timer holds.
  return form_.CollectionRunning ? form_.TimerRepeatInfo.Interval() : 0;
}

void TFormExchangeView::StopCollection() {
  // The button is put down before its click handler is called, so the handler finds it in the
  // pressed state.
  form_.Stop->SetDown(true);
  form_.StopClick();
}

}  // namespace setupdesk
