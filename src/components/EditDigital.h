#pragma once
// Single-line edit for numbers: filters the typed characters by the kind of
// number it holds and can refuse a digit that would take the value out of a
// range.
#include <QChar>
#include <QLineEdit>
#include <functional>

enum TDigitalType { deSerial = 0, deDecimal = 1, deHex = 2, deFloat = 3 };

class TEditDigital : public QLineEdit {
  Q_OBJECT

 public:
  explicit TEditDigital(QWidget* parent = nullptr);

  TDigitalType DigitalType = deSerial;
  bool ControlOfRange = false;
  long double MaxValue = 0;  // inclusive
  long double MinValue = 0;  // inclusive

  // The control's own character event, raised for every character the
  // filter lets through; setting the character to 0 swallows it.
  std::function<void(QChar& key)> OnKeyPress;

  // The character handler: filters key (0 = swallowed) and passes what is
  // left to the inherited handler. A candidate text that is not a number
  // raises platform::EConvertError; the edit then keeps its text.
  virtual void KeyPress(QChar& key);

  // The character a key event types, as the platform's character handler
  // sees it: Backspace 8, Enter 13, Escape 27, Ctrl+letter its control code;
  // a null character for keys that type nothing (arrows, Delete, F-keys).
  static QChar CharOfKey(const QKeyEvent* event);

  // A typed point or comma as the system's decimal mark (either key types
  // the mark, whichever the keyboard offers); any other key as it is.
  static QChar AsDecimalMark(QChar key);

  // Pastes the clipboard's text (blanks around it dropped) as if each of its
  // characters were typed; when any one of them would be refused, nothing is
  // pasted and the refusal is signalled.
  void PasteChecked();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // A key or a paste the filter refused: the system's beep.
  virtual void Refused();
  // The inherited character handler: raises OnKeyPress.
  void InheritedKeyPress(QChar& key);

 private:
  bool Accepts(QChar key) const;
};
