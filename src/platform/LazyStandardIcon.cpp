#include "platform/LazyStandardIcon.h"

#include <QApplication>
#include <QIconEngine>

namespace platform {

namespace {

// Hands every request to the style's icon, made at the first request. The
// icon is asked at one device pixel a pixel (QIcon then asks its engine
// unchanged); a scaled pixmap is asked at its own scale.
class TLazyStandardIconEngine final : public QIconEngine {
 public:
  explicit TLazyStandardIconEngine(QStyle::StandardPixmap glyph) : glyph_(glyph) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, 1.0, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return scale > 1.0 ? Icon().pixmap(size / scale, scale, mode, state) : pixmap(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  QString iconName() override { return Icon().name(); }
  // A style's standard icon is never null; saying so reads nothing.
  bool isNull() override { return false; }
  QIconEngine* clone() const override { return new TLazyStandardIconEngine(*this); }

 private:
  const QIcon& Icon() {
    if (!made_) {
      icon_ = QApplication::style()->standardIcon(glyph_);
      made_ = true;
    }
    return icon_;
  }

  QStyle::StandardPixmap glyph_;
  bool made_ = false;
  QIcon icon_;
};

}  // namespace

QIcon LazyStandardIcon(QStyle::StandardPixmap glyph) { return QIcon(new TLazyStandardIconEngine(glyph)); }

}  // namespace platform
