#pragma once
// A field's caption beside its field: on one line when the row has the
// room, wrapped onto more lines when the field needs the room (never
// narrower than its longest word), so a page of long captions keeps within
// the window without cutting a word.
#include <QLabel>

class TFieldCaption : public QLabel {
 public:
  explicit TFieldCaption(const QString& text, QWidget* parent = nullptr);

  // One line: a word-wrapping label would otherwise ask for a narrow width
  // and wrap where there is room.
  QSize sizeHint() const override;
};
