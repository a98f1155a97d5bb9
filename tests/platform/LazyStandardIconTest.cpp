// A standard icon read when first needed draws, measures and scales as the
// style's own icon does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>

#include "platform/LazyStandardIcon.h"

namespace {

// Renders the icon into an image of fixed size, so two icons can be compared pixel by pixel,
// including where in the rectangle they land.
QImage Painted(const QIcon& icon, const QRect& rect, QIcon::Mode mode) {
  QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels; without the fill, the untouched border could differ
  // between two equal drawings.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  icon.paint(&painter, rect, Qt::AlignCenter, mode);
  return image;
}

TEST(LazyStandardIcon, DrawsMeasuresAndScalesAsTheStylesIcon) {
  const QStyle::StandardPixmap glyphs[] = {QStyle::SP_DirIcon, QStyle::SP_FileDialogNewFolder,
                                           QStyle::SP_DriveHDIcon, QStyle::SP_ComputerIcon};
  const QIcon::Mode modes[] = {QIcon::Normal, QIcon::Disabled, QIcon::Active};
  for (QStyle::StandardPixmap glyph : glyphs) {
    const QIcon own = QApplication::style()->standardIcon(glyph);
    const QIcon lazy = platform::LazyStandardIcon(glyph);
    // Copied before any size or pixmap is asked for, so the copy must also work when the icon has
    // not been drawn yet.
    const QIcon copy = lazy;
    EXPECT_FALSE(lazy.isNull());
    EXPECT_EQ(lazy.availableSizes(), own.availableSizes());
    for (int side : {16, 28, 40})
      for (QIcon::Mode mode : modes)
        for (qreal scale : {1.0, 2.0}) {
          SCOPED_TRACE(testing::Message() << glyph << " " << side << " " << mode << " " << scale);
          const QSize size(side, side);
          const QPixmap want = own.pixmap(size, scale, mode);
          for (const QIcon* icon : {&lazy, &copy}) {
            const QPixmap got = icon->pixmap(size, scale, mode);
            EXPECT_EQ(got.size(), want.size());
            // The ratio is compared apart from the size, as pixmaps with equal pixel counts can
            // still differ in logical size.
            EXPECT_EQ(got.devicePixelRatio(), want.devicePixelRatio());
            EXPECT_EQ(got.toImage(), want.toImage());
          }
          EXPECT_EQ(lazy.actualSize(size, mode), own.actualSize(size, mode));
          // Off the origin and not square, so a wrong offset or centring shows. The largest, side
          // 40, is 40 by 38 and ends at x 43, y 40, inside the 48-pixel image.
          const QRect rect(3, 2, side, side - 2);
          EXPECT_EQ(Painted(lazy, rect, mode), Painted(own, rect, mode));
        }
  }
}

}  // namespace
