#include <gtest/gtest.h>

#include "FakeCanvas.h"
#include "printsvc/DrawTextBox.h"

using namespace printsvc;
using printsvc_test::FakeCanvas;

namespace {

struct SingleLineCase {
  const char* name;
  std::string text;
  TRect rect;
  uint32_t flags;
  int charWidth;
  std::string drawn;
  int x;
  int y;
};

}  // namespace

// One line: what is drawn and where, at 30 px a character and 20 px a line.
TEST(DrawTextBox, SingleLinePlacesTheLineByItsFlags) {
  const SingleLineCase cases[] = {
      {"first part reaching the width", "ABCDEF", {0, 0, 100, 20}, 0, 30, "ABCD", 0, 0},
      {"part exactly as wide stops", "ABCDEF", {0, 0, 90, 20}, 0, 30, "ABC", 0, 0},
      {"leading blanks skipped", "  AB", {5, 0, 200, 20}, 0, 30, "AB", 5, 0},
      {"right-aligned exactly as wide", "ABCDE", {10, 0, 160, 20}, tbRight, 30, "ABCDE", 10, 0},
      {"right wins over centre", "AB", {0, 0, 100, 20}, tbRight | tbCenter, 30, "AB", 40, 0},
      {"centred 31 px in 0..100", "A", {0, 0, 100, 20}, tbCenter, 31, "A", 34, 0},
      {"centred truncates toward zero", "A", {-11, 0, 0, 20}, tbCenter, 30, "A", -20, 0},
      {"vertical centre 20 px in 0..51", "A", {0, 0, 100, 51}, tbVCenter, 30, "A", 0, 15},
      {"empty text, empty line", "", {7, 3, 100, 20}, 0, 30, "", 7, 3},
  };
  for (const auto& c : cases) {
    FakeCanvas dc;
    dc.CharWidth = c.charWidth;
    TRect r = c.rect;
    DrawTextBox(dc, QString::fromStdString(c.text), r, c.flags);
    ASSERT_EQ(dc.Calls.size(), 1u) << c.name;
    EXPECT_EQ(dc.Calls[0].text, c.drawn) << c.name;
    EXPECT_EQ(dc.Calls[0].x, c.x) << c.name;
    EXPECT_EQ(dc.Calls[0].y, c.y) << c.name;
    EXPECT_EQ(r.Left, c.rect.Left) << c.name;
    EXPECT_EQ(r.Right, c.rect.Right) << c.name;
    EXPECT_EQ(r.Bottom, c.rect.Bottom) << c.name;
  }
}

TEST(DrawTextBox, MeasureWritesSizesAndDrawsNothing) {
  FakeCanvas dc;
  TRect r{50, 10, 200, 400};
  DrawTextBox(dc, "ABCDEFGHIJ", r, tbMeasure);
  EXPECT_TRUE(dc.Calls.empty());
  EXPECT_EQ(r.Right, 300);  // the width, not 50 plus it
  EXPECT_EQ(r.Bottom, 20);
  EXPECT_EQ(r.Left, 50);
  EXPECT_EQ(r.Top, 10);
}

TEST(DrawTextBox, TransparentBitStaysAfterTheCall) {
  FakeCanvas dc;
  TRect r{0, 0, 100, 20};
  DrawTextBox(dc, "A", r, tbTransparent);
  EXPECT_TRUE(dc.Calls[0].transparent);
  DrawTextBox(dc, "B", r, 0);
  EXPECT_TRUE(dc.Calls[1].transparent);
}

// Word-wrapping: lines break before the word that would overflow, after the
// word-ending characters, and at CR LF; blanks starting a line are skipped.
TEST(DrawTextBox, WrapsAtWordEndsAndLineBreaks) {
  FakeCanvas dc;
  dc.CharWidth = 10;
  TRect r{0, 0, 100, 500};
  DrawTextBox(dc, "one two three four\r\nfive,six(seven)", r, tbWordWrap);
  std::vector<std::string> lines;
  std::vector<int> ys;
  for (const auto& c : dc.Calls) {
    lines.push_back(c.text);
    ys.push_back(c.y);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"one two", "three four", "five,six(", "seven)"}));
  EXPECT_EQ(ys, (std::vector<int>{0, 20, 40, 60}));
  EXPECT_EQ(r.Bottom, 80);  // line height x lines
}

TEST(DrawTextBox, WordLongerThanTheBoxStillMakesProgress) {
  FakeCanvas dc;
  dc.CharWidth = 10;
  TRect r{0, 0, 30, 500};
  DrawTextBox(dc, "abcdefgh ij", r, tbWordWrap);
  ASSERT_EQ(dc.Calls.size(), 2u);
  EXPECT_EQ(dc.Calls[0].text, "abcdefgh");
  EXPECT_EQ(dc.Calls[1].text, "ij");
}

// Justified: the spare width is spread over the blanks of each line but the
// last and those ended by a line break.
TEST(DrawTextBox, JustifiedSpreadsSpareWidthOverBlanks) {
  FakeCanvas dc;
  dc.CharWidth = 10;
  TRect r{0, 0, 100, 500};
  DrawTextBox(dc, "aa bb cc dd ee\r\nff gg hh", r, tbWordWrap | tbJustify);
  ASSERT_EQ(dc.Calls.size(), 3u);
  EXPECT_EQ(dc.Calls[0].text, "aa bb cc");
  EXPECT_EQ(dc.Calls[0].justifyExtra, 20);  // 100 - 80
  EXPECT_EQ(dc.Calls[0].justifyBreaks, 2);
  EXPECT_EQ(dc.Calls[1].text, "dd ee");     // ended by the line break
  EXPECT_EQ(dc.Calls[1].justifyBreaks, 0);
  EXPECT_EQ(dc.Calls[2].text, "ff gg hh");  // last line
  EXPECT_EQ(dc.Calls[2].justifyBreaks, 0);
  // Justification never outlives the line it was set for.
  EXPECT_EQ(dc.JustifyBreaks(), 0);
}

TEST(DrawTextBox, MeasuredLineCountStopsAtBottom) {
  FakeCanvas dc;
  dc.CharWidth = 10;
  TRect all{0, 0, 100, 1000};
  DrawTextBox(dc, "one two three four five six seven", all, tbWordWrap | tbMeasure);
  EXPECT_TRUE(dc.Calls.empty());
  EXPECT_EQ(all.Bottom, 4 * 20);  // "one two" "three four" "five six" "seven"
  TRect shortBox{0, 0, 100, 30};
  DrawTextBox(dc, "one two three four five six seven", shortBox, tbWordWrap | tbMeasure);
  EXPECT_EQ(shortBox.Bottom, 2 * 20);  // counting stops once y reaches 30
}
