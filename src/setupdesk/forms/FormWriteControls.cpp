/*
 * Gives the write steps access to the form's parameter controls by name. Each call looks the
 * control up again and casts it to the classes it can serve, so a name without a fitting control
 * yields a neutral value or no action. The upload timer, its seconds, the module folder and the
 * AGA8 block are the form's own members, shared with the rest of the window.
 */
#include "setupdesk/forms/FormWriteControls.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include "setupdesk/forms/FontColor.h"
#include "setupdesk/forms/SpeedButton.h"
#include "setupdesk/forms/UserForm.h"

namespace setupdesk {

// A string_view need not end in a zero byte, so it is copied into a string, which lives until the
// lookup returns.
QObject* TFormWriteControls::Named(std::string_view name) const { return form_.Named(std::string(name).c_str()); }

std::string TFormWriteControls::Text(std::string_view name) const {
  QObject* o = Named(name);
  if (auto* e = qobject_cast<QLineEdit*>(o)) return e->text().toStdString();
  if (auto* c = qobject_cast<QComboBox*>(o)) return c->currentText().toStdString();
  if (auto* l = qobject_cast<QLabel*>(o)) return l->text().toStdString();
  if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text().toStdString();
  return std::string();
}

void TFormWriteControls::SetText(std::string_view name, const std::string& text) {
  QObject* o = Named(name);
  // Only line edits and labels are written. Text also reads combo boxes and buttons, but a combo
  // box is set through SetItemIndex.
  if (auto* e = qobject_cast<QLineEdit*>(o)) e->setText(QString::fromStdString(text));
  else if (auto* l = qobject_cast<QLabel*>(o)) l->setText(QString::fromStdString(text));
}

int TFormWriteControls::ItemIndex(std::string_view name) const {
  auto* c = qobject_cast<QComboBox*>(Named(name));
  // -1 is also what Qt gives for a combo box with no choice, so callers cannot tell that from a
  // missing control.
  return c ? c->currentIndex() : -1;
}

void TFormWriteControls::SetItemIndex(std::string_view name, int index) {
  if (auto* c = qobject_cast<QComboBox*>(Named(name))) c->setCurrentIndex(index);
}

bool TFormWriteControls::Checked(std::string_view name) const {
  QObject* o = Named(name);
  if (auto* s = qobject_cast<TSpeedButton*>(o)) return s->Down();
  if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->isChecked();
  return false;
}

void TFormWriteControls::SetChecked(std::string_view name, bool checked) {
  QObject* o = Named(name);
  if (auto* s = qobject_cast<TSpeedButton*>(o)) s->SetDown(checked);
  else if (auto* b = qobject_cast<QAbstractButton*>(o)) b->setChecked(checked);
}

void TFormWriteControls::SetEnabled(std::string_view name, bool enabled) {
  if (auto* w = qobject_cast<QWidget*>(Named(name))) w->setEnabled(enabled);
}

void TFormWriteControls::MarkWritten(std::string_view name) {
  if (auto* w = qobject_cast<QWidget*>(Named(name))) SetFontColor(w, Qt::black);
  // Runs even when no widget was found, and after the colour change, so the form is told once the
  // control is already black.
  form_.KeepShownSetting(std::string(name));
}

bool TFormWriteControls::Untouched(std::string_view name) const { return form_.SettingUntouched(std::string(name)); }

void TFormWriteControls::SetPosition(std::string_view name, int position) {
  QObject* o = Named(name);
  if (auto* p = qobject_cast<QProgressBar*>(o)) p->setValue(position);
  else if (auto* s = qobject_cast<QAbstractSlider*>(o)) s->setValue(position);
}

void TFormWriteControls::Date(std::string_view name, int& year, int& month, int& day) const {
  // The date reported when the name is no date edit; the outputs are thus set in either case.
  QDate d = QDate(2000, 1, 1);
  if (auto* e = qobject_cast<QDateEdit*>(Named(name))) d = e->date();
  year = d.year();
  month = d.month();
  day = d.day();
}

const SAGA8Block_K47& TFormWriteControls::Aga8Block() const { return form_.AGA8Block; }

void TFormWriteControls::RunUploadTimer(bool run) {
  // Only a start zeroes the count, and before the timer is enabled; a stop leaves the seconds for
  // UploadSeconds to read.
  if (run) form_.UploadSeconds = 0;
  form_.Timer2.SetEnabled(run);
}

uint32_t TFormWriteControls::UploadSeconds() const { return form_.UploadSeconds; }

std::string TFormWriteControls::ModuleFolder() const { return form_.ModuleFolder; }

}  // namespace setupdesk
