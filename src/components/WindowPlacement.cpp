#include "components/WindowPlacement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QWidget>

namespace components {

void PlaceCentred(QWidget& window, const QSize& designSize) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  QSize size = window.size().expandedTo(designSize).expandedTo(window.minimumSizeHint());
  if (!screen) {
    window.resize(size);
    return;
  }
  const QRect area = screen->availableGeometry();
  size = size.boundedTo(area.size());
  window.resize(size);
  QRect frame(QPoint(0, 0), size);
  frame.moveCenter(area.center());
  window.move(frame.topLeft());
}

}  // namespace components
