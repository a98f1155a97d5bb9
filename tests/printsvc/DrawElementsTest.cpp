#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <limits>

#include "FakeCanvas.h"
#include "platform/Cp1251.h"
#include "platform/Stream.h"
#include "printsvc/DrawElements.h"

using namespace printsvc;

namespace {

std::string Saved(TRptObject& o) {
  platform::TMemoryStream s;
  o.SaveToStream(s);
  return std::string(s.Bytes().begin(), s.Bytes().end());
}

template <class T>
T Loaded(const std::string& bytes) {
  platform::TMemoryStream s;
  s.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
  s.SetPosition(0);
  T o;
  o.LoadFromStream(s);
  EXPECT_EQ(s.Position(), static_cast<int32_t>(bytes.size()));
  return o;
}

}  // namespace

TEST(DrawElements, RecordsHaveTheirSizesAndRoundTrip) {
  TRptLine line;
  line.Left = 1; line.Top = -2; line.Width = 300; line.Height = 0;
  line.Color = 0x00FF8040; line.PenStyle = 3;
  std::string lb = Saved(line);
  ASSERT_EQ(lb.size(), 24u);
  EXPECT_EQ(lb.substr(0, 4), std::string("\x01\x00\x00\x00", 4));  // Left first, little-endian
  TRptLine l2 = Loaded<TRptLine>(lb);
  EXPECT_EQ(l2.Top, -2);
  EXPECT_EQ(l2.Width, 300);
  EXPECT_EQ(l2.Color, 0x00FF8040u);
  EXPECT_EQ(l2.PenStyle, 3);

  TRptRect rect;
  rect.PenColor = 0x11; rect.FillColor = 0x22; rect.Clear = 2;
  std::string rb = Saved(rect);
  ASSERT_EQ(rb.size(), 28u);
  EXPECT_EQ(static_cast<uint8_t>(rb[16]), 0x11);  // outline colour before the fill colour
  EXPECT_EQ(static_cast<uint8_t>(rb[20]), 0x22);
  TRptRect r2 = Loaded<TRptRect>(rb);
  EXPECT_EQ(r2.Clear, 2);

  struct TextCase { std::string text; std::string font; size_t size; } texts[] = {
      {"", "", 44},
      {"Page 1 from 2", "Arial", 44 + 5 + 13},
      {"Страница", "Arial", 44 + 5 + 8},  // one cp1251 byte a letter
  };
  for (const auto& c : texts) {
    TRptEdit e;
    e.Text = c.text;
    e.FontName = c.font;
    e.FontSize = 11;
    e.Flags = 0x802;
    std::string eb = Saved(e);
    ASSERT_EQ(eb.size(), c.size) << c.text;
    TRptEdit e2 = Loaded<TRptEdit>(eb);
    EXPECT_EQ(e2.Text, c.text);
    EXPECT_EQ(e2.FontName, c.font);
    EXPECT_EQ(e2.FontSize, 11);
    EXPECT_EQ(e2.Flags, 0x802);
  }
  TRptEdit cyr;
  cyr.Text = "Страница";
  std::string cb = Saved(cyr);
  EXPECT_EQ(cb.substr(cb.size() - 8), platform::ToCp1251("Страница"));
}

TEST(DrawElements, EverySetOfFontStylesSurvives) {
  for (int style = 0; style < 16; ++style) {
    TRptEdit e;
    e.FontStyle = static_cast<uint8_t>(style);
    std::string b = Saved(e);
    // The set in the first byte of its 4, three zero bytes.
    size_t at = 16 + 4 + 4 + e.FontName.size() + 4;
    EXPECT_EQ(static_cast<uint8_t>(b[at]), style);
    EXPECT_EQ(b.substr(at + 1, 3), std::string(3, '\0'));
    EXPECT_EQ(Loaded<TRptEdit>(b).FontStyle, style);
  }
}

TEST(DrawElements, DefaultsAfterReset) {
  TRptEdit e;
  e.Text = "x";
  e.FontStyle = 0;
  e.Reset();
  EXPECT_EQ(e.Text, "");
  EXPECT_EQ(e.FontStyle, fsBold);
  EXPECT_EQ(e.FontSize, 8);
  EXPECT_EQ(e.FontName, "Arial");
  EXPECT_EQ(e.Color, clWhite);
  EXPECT_EQ(e.Kind, 3);
  EXPECT_EQ(TRptLine().Kind, 1);
  EXPECT_EQ(TRptRect().FillColor, clWhite);
}

// What the drawing leaves on a small bitmap: lines without their end pixel,
// rectangles without their right and bottom edges, fills as the flags say.
TEST(DrawElements, DrawingLeavesOutEndPixelsAndRespectsFills) {
  QImage img(40, 40, QImage::Format_RGB32);
  img.fill(Qt::green);
  QPainter p(&img);
  TCanvas canvas(&p, 96, 96);
  TRptLine line;
  line.Left = 2; line.Top = 2; line.Width = 10; line.Height = 0;
  line.PenStyle = 7;  // outside 1..6: solid
  line.Draw(canvas);
  TRptRect rect;
  rect.Left = 20; rect.Top = 20; rect.Width = 10; rect.Height = 10;
  rect.Clear = 2;  // only 1 leaves it unfilled
  rect.FillColor = 0x0000FF;  // red
  rect.Draw(canvas);
  TRptRect open;
  open.Left = 2; open.Top = 20; open.Width = 10; open.Height = 10; open.Clear = 1;
  open.Draw(canvas);
  p.end();
  EXPECT_EQ(img.pixelColor(2, 2), QColor(Qt::black));
  EXPECT_EQ(img.pixelColor(11, 2), QColor(Qt::black));
  EXPECT_EQ(img.pixelColor(12, 2), QColor(Qt::green));  // the end point is left out
  EXPECT_EQ(img.pixelColor(20, 20), QColor(Qt::black));
  EXPECT_EQ(img.pixelColor(29, 29), QColor(Qt::black));
  EXPECT_EQ(img.pixelColor(30, 25), QColor(Qt::green));  // no right edge
  EXPECT_EQ(img.pixelColor(25, 30), QColor(Qt::green));  // no bottom edge
  EXPECT_EQ(img.pixelColor(25, 25), QColor(Qt::red));
  EXPECT_EQ(img.pixelColor(6, 25), QColor(Qt::green));   // Clear 1: not filled
}

TEST(DrawElements, TransparentTextLeavesTheBackground) {
  for (int flags : {0, 0x800}) {
    QImage img(200, 60, QImage::Format_RGB32);
    img.fill(Qt::green);
    QPainter p(&img);
    TCanvas canvas(&p, 96, 96);
    TRptEdit e;
    e.Left = 0; e.Top = 0; e.Width = 200; e.Height = 60;
    e.Text = ".";
    e.Flags = flags;
    e.Color = 0x0000FF;
    e.Draw(canvas);
    p.end();
    QColor corner = img.pixelColor(190, 50);
    EXPECT_EQ(corner, flags ? QColor(Qt::green) : QColor(Qt::red)) << flags;
  }
}

// A page stream with absurd sizes: the far ends are summed without
// overflow and clipped, so each object still runs from its corner the way
// its size points.
TEST(DrawElements, HugeSizesAreClippedNotWrapped) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  QImage img(60, 60, QImage::Format_RGB32);
  img.fill(Qt::green);
  QPainter p(&img);
  TCanvas canvas(&p, 96, 96);
  TRptRect rect;
  rect.Left = 30; rect.Top = 30; rect.Width = kMax; rect.Height = kMax;
  rect.FillColor = 0x0000FF;  // red
  rect.Draw(canvas);
  TRptLine right;
  right.Left = 5; right.Top = 5; right.Width = kMax; right.Height = 0;
  right.Draw(canvas);
  TRptLine down;
  down.Left = 10; down.Top = 50; down.Width = 0; down.Height = kMax;
  down.Draw(canvas);
  TRptLine far;  // both ends beyond the limits: nothing to draw
  far.Left = -10; far.Top = -10; far.Width = kMin; far.Height = kMin;
  far.Draw(canvas);
  TRptEdit text;  // a text box reaching past every limit
  text.Left = kMax - 1; text.Top = kMax - 1; text.Width = kMax; text.Height = kMax;
  text.Text = "x";
  text.Draw(canvas);
  p.end();
  EXPECT_EQ(img.pixelColor(45, 45), QColor(Qt::red));
  EXPECT_EQ(img.pixelColor(20, 40), QColor(Qt::green));  // nothing left of the rectangle
  EXPECT_EQ(img.pixelColor(50, 5), QColor(Qt::black));
  EXPECT_EQ(img.pixelColor(2, 5), QColor(Qt::green));
  EXPECT_EQ(img.pixelColor(10, 55), QColor(Qt::black));
  EXPECT_EQ(img.pixelColor(10, 20), QColor(Qt::green));
}
