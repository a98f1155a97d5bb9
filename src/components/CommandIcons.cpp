/*
 * Paints small command icons in code: a shared helper prepares a transparent pixmap and a painter,
 * then runs one drawing function per icon. Shapes are painted back to front in fixed pixel
 * coordinates, so the order of calls decides what covers what. Nothing is cached; a drawn icon is
 * painted anew on each call.
 */
#include "components/CommandIcons.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace components {

namespace {

// The drawings use literal coordinates laid out for this side, so changing it alone would crop
// them or leave them in a corner.
constexpr int kSide = 24;

// The function runs before this returns, so a lambda may capture its caller's arguments by
// reference. It starts with a thin black pen and no brush.
QIcon Drawn(const std::function<void(QPainter&)>& draw) {
  QPixmap pm(kSide, kSide);
  // A new pixmap has undefined contents until it is filled.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1));
  draw(p);
  return QIcon(pm);
}

// The body covers the lower edge of the incoming sheet, and the outgoing sheet is drawn last to
// lie over the body.
void Printer(QPainter& p) {
  p.setBrush(Qt::white);
  p.drawRect(6, 2, 12, 8);  // paper in
  p.setBrush(QColor(160, 160, 160));
  p.drawRect(2, 9, 20, 9);  // body
  p.setBrush(Qt::white);
  p.drawRect(6, 15, 12, 7);  // paper out
  p.drawLine(8, 18, 16, 18);
}

void Sheet(QPainter& p, int x, int y, int w, int h) {
  p.setBrush(Qt::white);
  p.drawRect(x, y, w, h);
  // The text lines stay clear of the bottom edge: y = 2 and h = 19 give lines at 6, 9, 12, 15 and
  // 18.
  for (int line = y + 4; line < y + h - 2; line += 3) p.drawLine(x + 2, line, x + w - 2, line);
}

}  // namespace

QIcon PrintIcon() {
  const QIcon themed = QIcon::fromTheme("document-print");
  // A theme without this icon yields a null one, and the drawn printer takes its place.
  return themed.isNull() ? Drawn(Printer) : themed;
}

QIcon PrintMoreIcon() {
  return Drawn([](QPainter& p) {
    Printer(p);
    // Set after Printer, which outlines with whatever pen is current.
    p.setPen(QPen(QColor(0, 110, 0), 2.5));
    p.drawLine(17, 3, 23, 3);
    p.drawLine(20, 0, 20, 6);
  });
}

QIcon ChartIcon() {
  return Drawn([](QPainter& p) {
    p.drawLine(3, 2, 3, 21);
    p.drawLine(3, 21, 22, 21);
    QPainterPath curve(QPointF(4, 17));
    curve.cubicTo(QPointF(9, 4), QPointF(13, 22), QPointF(21, 5));
    p.setPen(QPen(QColor(200, 0, 0), 2));
    // With a brush set, the open curve would be filled as if it were closed.
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
  });
}

QIcon ExportIcon() {
  return Drawn([](QPainter& p) {
    Sheet(p, 2, 2, 13, 19);
    p.setPen(QPen(QColor(0, 90, 170), 2.5));
    p.drawLine(10, 13, 21, 13);
    p.drawLine(17, 9, 21, 13);
    p.drawLine(17, 17, 21, 13);
  });
}

QIcon PreviewIcon() {
  return Drawn([](QPainter& p) {
    Sheet(p, 2, 1, 14, 19);
    p.setBrush(QColor(220, 235, 255));
    p.setPen(QPen(Qt::black, 1.5));
    p.drawEllipse(QPointF(14, 13), 5, 5);
    p.setPen(QPen(Qt::black, 3));
    // The handle starts just outside the lens, whose rim is 5 from (14, 13).
    p.drawLine(18, 17, 22, 22);
  });
}

QIcon SavePictureIcon() {
  return Drawn([](QPainter& p) {
    p.setBrush(QColor(60, 90, 160));
    p.drawRect(2, 2, 20, 20);  // a disk
    p.setBrush(Qt::white);
    p.drawRect(6, 3, 12, 8);  // its label
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(7, 14, 10, 8);  // its shutter
    p.setPen(QPen(QColor(200, 0, 0), 1.5));
    p.drawLine(7, 9, 10, 6);
    p.drawLine(10, 6, 13, 8);
    p.drawLine(13, 8, 17, 4);
  });
}

QIcon PeriodBarIcon() {
  return Drawn([](QPainter& p) {
    p.setBrush(Qt::white);
    p.drawRect(2, 4, 20, 18);
    p.setBrush(QColor(200, 40, 40));
    p.drawRect(2, 4, 20, 5);
    p.setBrush(Qt::black);
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 4; ++col) p.drawRect(5 + col * 4, 11 + row * 3, 1, 1);
    p.drawLine(7, 2, 7, 6);
    p.drawLine(17, 2, 17, 6);
  });
}

QIcon CommandPanelIcon() {
  return Drawn([](QPainter& p) {
    p.setBrush(QColor(230, 230, 230));
    // Buttons start at 2, 9 and 16, one pixel apart; the marks below sit 2 in from each left edge.
    for (int i = 0; i < 3; ++i) p.drawRoundedRect(2 + i * 7, 8, 6, 8, 1, 1);
    p.setBrush(QColor(0, 90, 170));
    p.drawRect(4, 11, 2, 2);
    p.drawRect(11, 11, 2, 2);
    p.drawRect(18, 11, 2, 2);
  });
}

QIcon TabButtonsIcon() {
  return Drawn([](QPainter& p) {
    p.setBrush(Qt::white);
    p.drawRect(2, 3, 20, 18);
    p.setBrush(QColor(230, 230, 230));
    p.drawRect(2, 15, 20, 6);
    p.setBrush(QColor(0, 90, 170));
    p.drawRect(4, 17, 5, 2);
    p.drawRect(11, 17, 5, 2);
    // Lines at 6, 9 and 12 stay above the strip that starts at 15.
    for (int line = 6; line < 14; line += 3) p.drawLine(4, line, 20, line);
  });
}

QIcon ColourSwatchIcon(const QColor& colour) {
  return Drawn([&colour](QPainter& p) {
    // Smoothing would spread the one-pixel frame over neighbouring pixels and blur it.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(colour);
    p.drawRect(3, 3, 17, 17);
  });
}

}  // namespace components
