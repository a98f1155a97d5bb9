/*
 * Sizes and moves top-level windows against the free area of their screen, falling back to the
 * primary screen. PlaceCentred chooses the place itself, while KeepOnScreen corrects a given one.
 */
#include "components/WindowPlacement.h"

#include <QGuiApplication>
#include <algorithm>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QWidget>

namespace components {

void PlaceCentred(QWidget& window, const QSize& designSize) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  // Width and height grow separately, each to the largest of the three sizes.
  QSize size = window.size().expandedTo(designSize).expandedTo(window.minimumSizeHint());
  if (!screen) {
    window.resize(size);
    return;
  }
  const QRect area = screen->availableGeometry();
  // Bounded last, so the screen's area wins over the design size.
  size = size.boundedTo(area.size());
  window.resize(size);
  QRect frame(QPoint(0, 0), size);
  frame.moveCenter(area.center());
  window.move(frame.topLeft());
}

void KeepOnScreen(QWidget& window) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // The frame the window manager adds, once it is known (shown).
  const QRect inner = window.geometry();
  // Before the window is shown the frame counts as zero wide and high.
  const QRect outer = window.isVisible() ? window.frameGeometry() : inner;
  const int frameWidth = outer.width() - inner.width();
  const int frameHeight = outer.height() - inner.height();
  QSize size = inner.size().expandedTo(window.minimumSizeHint()).expandedTo(window.minimumSize());
  size = size.boundedTo(QSize(std::max(1, area.width() - frameWidth), std::max(1, area.height() - frameHeight)));
  if (size != inner.size()) window.resize(size);
  // move() places the frame's corner.
  int left = outer.left();
  int top = outer.top();
  // In an area from 0 to 1920, a window 816 wide with its frame moves from 1500 to 1104. The outer
  // max lets the left edge win.
  left = std::max(area.left(), std::min(left, area.right() + 1 - (window.width() + frameWidth)));
  top = std::max(area.top(), std::min(top, area.bottom() + 1 - (window.height() + frameHeight)));
  if (left != outer.left() || top != outer.top()) window.move(left, top);
}

}  // namespace components
