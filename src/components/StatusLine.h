#pragma once
// A status text one line high: a text wider than the line ends in "…" and
// shows whole as the line's tooltip, and no text makes the window taller or
// wider. Line breaks in a text show as blanks. For the status bars that
// libraries write their progress and messages into (text() is the whole
// text, as written).
#include <QLabel>

class TStatusLine : public QLabel {
 public:
  explicit TStatusLine(const QString& text, QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  // The text as the line shows it (elided to the width).
  QString ShownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
};
