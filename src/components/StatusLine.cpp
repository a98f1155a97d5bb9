/*
 * Paints a label's text itself as a single cut line, with painting and tooltip both working from
 * ShownText so that they agree on what was cut.
 */
#include "components/StatusLine.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace {
QString OneLine(QString text) {
  // Each break character becomes one blank, so "\r\n" gives two.
  for (QChar& c : text)
    if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) c = QLatin1Char(' ');
  return text;
}
}  // namespace

TStatusLine::TStatusLine(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setWordWrap(false);
  // Ignored lets the layout set any width, whatever the hint says.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QSize TStatusLine::sizeHint() const {
  const QMargins m = contentsMargins();
  return {fontMetrics().averageCharWidth() * 20 + m.left() + m.right(),
          fontMetrics().height() + m.top() + m.bottom()};
}

QSize TStatusLine::minimumSizeHint() const { return {0, sizeHint().height()}; }

QString TStatusLine::ShownText() const {
  return fontMetrics().elidedText(OneLine(text()), Qt::ElideRight, contentsRect().width());
}

void TStatusLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  style()->drawItemText(&painter, contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(),
                        ShownText(), foregroundRole());
}

bool TStatusLine::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    // The whole text, when the line had to cut it.
    auto* help = static_cast<QHelpEvent*>(event);
    // Compared with the one-line form, or a line break alone would look like a cut.
    const QString whole = OneLine(text());
    if (ShownText() != whole)
      QToolTip::showText(help->globalPos(), text(), this);
    else
      QToolTip::hideText();
    // Handled here, so QLabel's own tooltip is not tried.
    return true;
  }
  return QLabel::event(event);
}
