/*
 * Wraps its text but asks the layout for the width of the unwrapped line.
 */
#include "components/FieldCaption.h"

TFieldCaption::TFieldCaption(const QString& text, QWidget* parent) : QLabel(text, parent) { setWordWrap(true); }

QSize TFieldCaption::sizeHint() const {
  // Without Qt::TextWordWrap in the flags only explicit line breaks split the text. An empty
  // caption still gets one line's height below.
  const QRect line = fontMetrics().boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX),
                                                int(alignment()) | Qt::TextShowMnemonic, text());
  const QMargins m = contentsMargins();
  const int around = 2 * margin() + (indent() > 0 ? indent() : 0);
  return {line.width() + m.left() + m.right() + around,
          std::max(line.height(), fontMetrics().height()) + m.top() + m.bottom() + 2 * margin()};
}
