#include "components/EditDigital.h"

#include <QKeyEvent>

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
  if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && event->key() >= Qt::Key_A &&
      event->key() <= Qt::Key_Z)
    return QChar(static_cast<char16_t>(event->key() - Qt::Key_A + 1));
  const QString text = event->text();
  if (text.isEmpty()) return QChar();
  return text.at(0);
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
  if (DigitalType == deFloat && (key == u'.' || key == u',')) key = sep;
  if (!Accepts(key)) {
    key = QChar();
    return;
  }
  if (ControlOfRange && DigitalType != deHex && key != QChar(kBackspace) && key != sep &&
      key != u'-') {
    const QString before = text();
    const bool wholeSelected = before.size() == selectedText().size();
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

void TEditDigital::keyPressEvent(QKeyEvent* event) {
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
    if (typed.unicode() < 32 && typed.unicode() != kBackspace)
      event->ignore();
    else
      event->accept();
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
  QKeyEvent changed(event->type(), 0, event->modifiers() & ~Qt::ControlModifier, QString(key),
                    event->isAutoRepeat(), static_cast<quint16>(event->count()));
  QLineEdit::keyPressEvent(&changed);
  event->setAccepted(changed.isAccepted());
}
