/*
 * Measures the widest of the given texts in the field's font, adds the margins and the cursor, and
 * lets the style add its frame. An empty list gives the width of an empty field.
 */
#include "components/FieldWidth.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace components {

namespace {
// The line edit's own room either side of its text, and the cursor's.
constexpr int kInnerMargin = 2;
constexpr int kCursor = 1;
}  // namespace

int FieldWidthFor(const QLineEdit& field, const QStringList& texts) {
  const QFontMetrics metrics(field.font());
  int widest = 0;
  for (const QString& text : texts) widest = std::max(widest, metrics.horizontalAdvance(text));
  const QMargins text = field.textMargins();
  const QMargins contents = field.contentsMargins();
  QStyleOptionFrame option;
  option.initFrom(&field);
  option.lineWidth = field.hasFrame() ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field) : 0;
  option.midLineWidth = 0;
  option.state |= QStyle::State_Sunken;
  // With a widest text of 50 pixels and no margins set, the inner width is 50 + 4 + 1 = 55;
  // sizeFromContents then adds the style's share.
  const QSize inner(widest + text.left() + text.right() + contents.left() + contents.right() + 2 * kInnerMargin +
                        kCursor,
                    metrics.height());
  return field.style()->sizeFromContents(QStyle::CT_LineEdit, &option, inner, &field).width();
}

void FitFieldToTexts(QLineEdit& field, const QStringList& texts) {
  field.setMinimumWidth(FieldWidthFor(field, texts));
}

}  // namespace components
