/*
 * Runs typed and pasted characters through KeyPress before the line edit takes them. keyPressEvent
 * turns a key event into a character with CharOfKey, PasteChecked feeds in the clipboard one
 * character at a time, and both go on only with what KeyPress leaves non-null. KeyPress maps the
 * decimal mark, asks Accepts, checks the range and last raises OnKeyPress, which may still change
 * or swallow the character.
 */
#include "components/EditDigital.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <memory>

#include "platform/Convert.h"
#include "platform/FormatSettings.h"
#include "platform/SafeCall.h"

namespace {

constexpr char16_t kBackspace = 8;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

TEditDigital::TEditDigital(QWidget* parent) : QLineEdit(parent) {}

QChar TEditDigital::CharOfKey(const QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Backspace: return QChar(kBackspace);
    case Qt::Key_Return:
    case Qt::Key_Enter: return QChar(13);
    case Qt::Key_Escape: return QChar(27);
    case Qt::Key_Tab: return QChar(9);
    default: break;
  }
  const Qt::KeyboardModifiers mods = event->modifiers();
  // AltGr can arrive as Ctrl+Alt, so with Alt held the key's own text is used. Ctrl+A gives 1,
  // Ctrl+Z 26.
  if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && event->key() >= Qt::Key_A &&
      event->key() <= Qt::Key_Z)
    return QChar(static_cast<char16_t>(event->key() - Qt::Key_A + 1));
  const QString text = event->text();
  if (text.isEmpty()) return QChar();
  return text.at(0);
}

QChar TEditDigital::AsDecimalMark(QChar key) {
  if (key == u'.' || key == u',') return QChar::fromLatin1(platform::FormatSettings().DecimalSeparator);
  return key;
}

bool TEditDigital::Accepts(QChar key) const {
  // The accepted set, built anew for every character from the kind and the
  // current text.
  const char16_t c = key.unicode();
  if (c == kBackspace || IsDigit(c)) return true;
  const QChar sep = QChar::fromLatin1(platform::FormatSettings().DecimalSeparator);
  switch (DigitalType) {
    case deSerial: return false;
    case deDecimal: return c == u'-' && text().isEmpty();
    case deHex: return (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    case deFloat:
      if (c == u'-') return true;
      return key == sep && !text().contains(sep);
  }
  return false;
}

void TEditDigital::KeyPress(QChar& key) {
  const QChar sep = QChar::fromLatin1(platform::FormatSettings().DecimalSeparator);
  // Must come before Accepts, which knows only the system's separator.
  if (DigitalType == deFloat) key = AsDecimalMark(key);
  if (!Accepts(key)) {
    key = QChar();
    return;
  }
  // Only digits are checked against the range, since a lone minus or a trailing separator makes no
  // new value to judge. With text "12" and MaxValue 100, a typed 5 makes 125 and is refused.
  if (ControlOfRange && DigitalType != deHex && key != QChar(kBackspace) && key != sep &&
      key != u'-') {
    const QString before = text();
    const bool wholeSelected = before.size() == selectedText().size();
    // The digit is to replace a full selection, so it is judged alone. On success the text stays
    // cleared; both failure paths put it back.
    if (wholeSelected) clear();
    long double candidate = 0;
    try {
      // The typed digit goes at the end of the text, wherever the caret is.
      candidate = platform::StrToFloat((text() + key).toStdString());
    } catch (...) {
      if (text() != before) setText(before);
      throw;
    }
    if (candidate < MinValue || candidate > MaxValue) {
      key = QChar();
      if (text() != before) {
        setText(before);
        selectAll();
      }
      return;
    }
  }
  InheritedKeyPress(key);
}

void TEditDigital::InheritedKeyPress(QChar& key) {
  if (OnKeyPress) OnKeyPress(key);
}

void TEditDigital::Refused() { QApplication::beep(); }

void TEditDigital::PasteChecked() {
  if (isReadOnly()) return;
  const QString pasted = QApplication::clipboard()->text().trimmed();
  const QString before = text();
  const int cursor = cursorPosition();
  bool ok = !pasted.isEmpty();
  platform::SafeCall("TEditDigital::Paste", [&] {
    if (hasSelectedText()) del();
    for (int i = 0; ok && i < pasted.size(); ++i) {
      QChar key = pasted.at(i);
      // Controls are not typed: the filter would take Ctrl-codes as keys.
      if (key.unicode() < 32) {
        ok = false;
        break;
      }
      // Counts as refused until the character is in, so an exception from KeyPress also undoes the
      // paste.
      ok = false;
      KeyPress(key);
      if (key.isNull()) break;
      // Inserted at once, because the checks on the next character read the edit's current text.
      insert(QString(key));
      ok = true;
    }
  });
  // Pasting "12x" into a deSerial edit without a range inserts 1 and 2, refuses x and restores the
  // old text here; OnKeyPress has by then been raised for 1 and 2. setText moves the caret to the
  // end, so its place is put back too.
  if (!ok) {
    if (text() != before) setText(before);
    setCursorPosition(cursor);
    Refused();
  }
}

void TEditDigital::contextMenuEvent(QContextMenuEvent* event) {
  // The caller owns this menu; exec returns only once it has closed, so it can be freed on
  // leaving.
  std::unique_ptr<QMenu> menu(createStandardContextMenu());
  for (QAction* action : menu->actions()) {
    if (action->objectName() != QLatin1String("edit-paste")) continue;
    // The menu's paste passes the same filter as typing.
    QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
    connect(action, &QAction::triggered, this, [this] { PasteChecked(); });
  }
  menu->exec(event->globalPos());
}

void TEditDigital::keyPressEvent(QKeyEvent* event) {
  // The edit's own commands (select all, copy, cut, undo) keep working; a
  // paste is filtered as typing is.
  if (event->matches(QKeySequence::Paste)) {
    PasteChecked();
    event->accept();
    return;
  }
  // Tested before CharOfKey, which would make Ctrl+C the character 3, and Accepts would refuse
  // that.
  if (event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::Copy) ||
      event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Undo) ||
      event->matches(QKeySequence::Redo)) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  const QChar typed = CharOfKey(event);
  if (typed.isNull()) {  // caret movement and Delete are not characters
    QLineEdit::keyPressEvent(event);
    return;
  }
  QChar key = typed;
  bool handled = false;
  platform::SafeCall("TEditDigital::KeyPress", [&] {
    KeyPress(key);
    handled = true;
  });
  if (!handled || key.isNull()) {
    // A swallowed Enter or Escape still reaches the dialog's default and
    // cancel buttons, which see the key before any edit does.
    if (typed.unicode() < 32 && typed.unicode() != kBackspace) {
      event->ignore();
    } else {
      event->accept();
      Refused();
    }
    return;
  }
  if (key.unicode() == kBackspace) {
    if (!isReadOnly()) backspace();
    event->accept();
    return;
  }
  if (key == typed && event->text() == QString(typed)) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  // The filter changed the character, such as a comma into a point, so a new event carries it as
  // text with no key code. Ctrl is dropped so that the base class takes it as typing.
  QKeyEvent changed(event->type(), 0, event->modifiers() & ~Qt::ControlModifier, QString(key),
                    event->isAutoRepeat(), static_cast<quint16>(event->count()));
  QLineEdit::keyPressEvent(&changed);
  event->setAccepted(changed.isAccepted());
}
