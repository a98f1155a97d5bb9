#include "pollkeeper/LogMemo.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <memory>

namespace pollkeeper {

void SetUpLogMemo(QPlainTextEdit* memo, int maxLines) {
  memo->setMaximumBlockCount(maxLines);
  QScrollBar* bar = memo->verticalScrollBar();
  // Whether the view stands at the newest line. The range grows as lines
  // come (and again when a wide line brings the horizontal bar), without a
  // change of value: a view that stood at the bottom is moved there again.
  auto follow = std::make_shared<bool>(true);
  QObject::connect(bar, &QScrollBar::valueChanged, memo,
                   [bar, follow](int value) { *follow = value >= bar->maximum(); });
  QObject::connect(bar, &QScrollBar::rangeChanged, memo, [bar, follow](int, int max) {
    if (*follow && bar->value() != max) bar->setValue(max);
  });
}

}  // namespace pollkeeper
