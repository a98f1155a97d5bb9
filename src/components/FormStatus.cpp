#include "components/FormStatus.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <optional>

#include "platform/FileAside.h"
#include "platform/IniText.h"
#include "platform/Paths.h"
#include "platform/SideFile.h"
#include "platform/TextUtil.h"

// The file names each kind of control by its exact class name, so a control
// of a derived class is not taken. The classes that play those parts here:
//
//   file's class    Qt class here       what is kept
//   TCSpinEdit      QSpinBox            value (property "value")
//   TEditDigital    TEditDigital        text
//   TComboBox       QComboBox           text (currentText), item index
//   TEdit           QLineEdit           text
//   TLabeledEdit    TLabeledEdit        text (property "text")
//
// The exact class is the one the meta-object reports, so a subclass declared
// with Q_OBJECT (TEDAdd) does not match its base; a widget class named with
// the file's own name ("TCSpinEdit", "TEdit", "TComboBox") matches as well.
// Left, Top, Width and Height are the window's client area (QWidget::geometry)
// both when saved and when restored, so a save and a restore give back the
// same place whatever frame the window manager adds. Only named controls of the form's own window count; Qt's internal parts
// (names starting "qt_", such as a spin box's line edit) never do.

namespace {

enum class Kind { Spin, EditDigital, ComboBox, Edit, LabeledEdit };

bool IsKind(const QObject* o, Kind kind) {
  const char* name = o->metaObject()->className();
  auto is = [name](const char* a) { return qstrcmp(name, a) == 0; };
  switch (kind) {
    case Kind::Spin: return is("QSpinBox") || is("TCSpinEdit");
    case Kind::EditDigital: return is("TEditDigital");
    case Kind::ComboBox: return is("QComboBox") || is("TComboBox");
    case Kind::Edit: return is("QLineEdit") || is("TEdit");
    case Kind::LabeledEdit: return is("TLabeledEdit");
  }
  return false;
}

QList<QWidget*> Controls(QWidget* form, Kind kind) {
  QList<QWidget*> out;
  for (QWidget* w : form->findChildren<QWidget*>()) {
    const QString name = w->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || w->window() != form) continue;
    if (IsKind(w, kind)) out.append(w);
  }
  return out;
}

std::string Name(const QObject* o) { return o->objectName().toStdString(); }

QString TextOf(QWidget* w) {
  if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentText();
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
  return w->property("text").toString();
}

void SetTextOf(QWidget* w, const QString& text) {
  if (auto* combo = qobject_cast<QComboBox*>(w)) combo->setCurrentText(text);
  else if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setText(text);
  else w->setProperty("text", text);
}

// The free area of the screen a window opens on: the one that holds the
// place it is given, else the one it is on, else the primary screen.
QRect ScreenArea(const QWidget* form, const QPoint& at) {
  QScreen* screen = QGuiApplication::screenAt(at);
  if (!screen) screen = form->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

// A stored size is never taken below this (nor below the form's own size
// where that is smaller): a window of a few pixels cannot be found.
constexpr int kLeastSide = 100;

// The window at a size the screen can show, wholly on it: a size from the
// file larger than the screen (or absurd) would make a window the program
// cannot draw, a place off the screen one the operator cannot reach.
QRect KeptOnScreen(QRect g, const QRect& area, const QSize& own) {
  if (area.isEmpty()) return g;
  g.setWidth(std::clamp(g.width(), std::min({kLeastSide, own.width(), area.width()}), area.width()));
  g.setHeight(std::clamp(g.height(), std::min({kLeastSide, own.height(), area.height()}), area.height()));
  g.moveLeft(std::clamp(g.left(), area.left(), area.right() - g.width() + 1));
  g.moveTop(std::clamp(g.top(), area.top(), area.bottom() - g.height() + 1));
  return g;
}

}  // namespace

TFormStatus::TFormStatus(QObject* owner)
    : QObject(owner), ini_(platform::ProgramSideFile("_SP.ini")) {}

void TFormStatus::SetIndex_ComboBox(bool value) {
  index_ComboBox_ = value;
  if (value) Text_ComboBox = false;
}

QList<QWidget*> TFormStatus::Forms() {
  QList<QWidget*> forms;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    const Qt::WindowType type = w->windowType();
    if (type != Qt::Window && type != Qt::Dialog && type != Qt::Sheet && type != Qt::Tool)
      continue;
    if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))) continue;
    forms.append(w);
  }
  std::stable_sort(forms.begin(), forms.end(), [](QWidget* a, QWidget* b) {
    return a->objectName() < b->objectName();
  });
  return forms;
}

void TFormStatus::SetSizePosition() {
  UnusableKeys.clear();
  platform::TIniReadPass pass;  // the file once for every form and key
  ReadError = ini_.ReadError();
  for (QWidget* form : Forms()) RestoreForm(form);
}

int TFormStatus::SaveSizePosition() {
  // Every form's keys go into one text, written once: a key at a time
  // rewrote (and synced) the whole file for each.
  // A file that holds these places already is not written again.
  platform::TIniText text = ini_.Text();
  for (QWidget* form : Forms()) SaveForm(form, text);
  int error = 0;
  return ini_.WriteText(text, &error) ? 0 : error;
}

std::optional<long long> TFormStatus::ReadNumber(const std::string& section, const std::string& key,
                                                long long least, long long most) {
  const std::string stored = ini_.ReadString(section, key, "NULL");
  if (stored == "NULL") return std::nullopt;
  long long value = 0;
  // A value that is not a number counts as missing (a hand-edited or damaged
  // file must not stop the program from starting), and is named once.
  if (!platform::ParseInt(stored, &value) || value < least || value > most) {
    UnusableKeys.push_back("[" + section + "] " + key + "=" + stored);
    return std::nullopt;
  }
  return value;
}

void TFormStatus::RestoreForm(QWidget* form) {
  const std::string section = Name(form);
  // One geometry, the client area's, both ways: a position saved with the
  // frame and restored without it (or the reverse) moved the window by its
  // title bar at every start.
  QRect g = form->geometry();
  // Kept far inside int: a rectangle's far edge is computed from these.
  const auto number = [&](const char* key) {
    return std::clamp<long long>(ReadNumber(section, key, INT_MIN, INT_MAX).value_or(0), -0x7FFF, 0x7FFF);
  };
  const long long left = SP_Left ? number("Left") : 0;
  const long long top = SP_Top ? number("Top") : 0;
  const long long width = SP_Width ? number("Width") : 0;
  const long long height = SP_Height ? number("Height") : 0;
  const QRect area = ScreenArea(form, QPoint(left > 0 ? int(left) : g.left(), top > 0 ? int(top) : g.top()));
  // A stored place (above 0) is taken; without one the window is centred at
  // the size it has before the stored size is applied.
  if (SP_Left) {
    if (left > 0) g.moveLeft(int(left));
    else g.moveLeft(area.left() + (area.width() - std::min(g.width(), area.width())) / 2);
  }
  if (SP_Top) {
    if (top > 0) g.moveTop(int(top));
    else g.moveTop(area.top() + (area.height() - std::min(g.height(), area.height())) / 2);
  }
  if (width > 0) g.setWidth(int(width));
  if (height > 0) g.setHeight(int(height));
  if (SP_Left || SP_Top || SP_Width || SP_Height) g = KeptOnScreen(g, area, form->size());
  if (g != form->geometry()) form->setGeometry(g);
  if (Value_CSpinEdit) {
    for (QWidget* w : Controls(form, Kind::Spin)) {
      if (const auto value = ReadNumber(section, Name(w), INT_MIN, INT_MAX))
        w->setProperty("value", static_cast<int>(*value));
    }
  }
  auto restoreTexts = [&](Kind kind) {
    for (QWidget* w : Controls(form, kind)) {
      const std::string stored = ini_.ReadString(section, Name(w), "NULL");
      if (stored != "NULL") SetTextOf(w, QString::fromStdString(stored));
    }
  };
  if (Text_EditDigital) restoreTexts(Kind::EditDigital);
  if (Text_Edit) restoreTexts(Kind::Edit);
  if (Text_ComboBox) restoreTexts(Kind::ComboBox);
  if (index_ComboBox_) {
    for (QWidget* w : Controls(form, Kind::ComboBox)) {
      auto* combo = qobject_cast<QComboBox*>(w);
      const int index = ini_.ReadInteger(section + "_index", Name(w), 0);
      if (combo) combo->setCurrentIndex(index);
      else w->setProperty("currentIndex", index);
    }
  }
  if (Text_LabeledEdit) restoreTexts(Kind::LabeledEdit);
}

void TFormStatus::SaveForm(QWidget* form, platform::TIniText& text) const {
  const std::string section = Name(form);
  const QRect g = form->geometry();
  auto put = [&](const std::string& sect, const std::string& key, long long value) {
    text.WriteString(sect, key, std::to_string(value));
  };
  if (SP_Left) put(section, "Left", g.x());
  if (SP_Top) put(section, "Top", g.y());
  if (SP_Width) put(section, "Width", g.width());
  if (SP_Height) put(section, "Height", g.height());
  if (Value_CSpinEdit)
    for (QWidget* w : Controls(form, Kind::Spin)) put(section, Name(w), w->property("value").toInt());
  auto saveTexts = [&](Kind kind) {
    for (QWidget* w : Controls(form, kind)) text.WriteString(section, Name(w), TextOf(w).toStdString());
  };
  if (Text_EditDigital) saveTexts(Kind::EditDigital);
  if (Text_Edit) saveTexts(Kind::Edit);
  if (index_ComboBox_)
    for (QWidget* w : Controls(form, Kind::ComboBox))
      put(section + "_index", Name(w), w->property("currentIndex").toInt());
  if (Text_LabeledEdit) saveTexts(Kind::LabeledEdit);
  if (Text_ComboBox) saveTexts(Kind::ComboBox);
}
