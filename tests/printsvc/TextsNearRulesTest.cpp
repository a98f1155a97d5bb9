// The checker of printed pages that finds texts crowding the rules around
// them, on a page drawn for it: each word of the table has one rule placed
// at a known distance from its ink, on one side; words kept clear of every
// rule, and underscores (strokes of the letters themselves), are no finding.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <string>
#include <vector>

#include "support/Pdf.h"
#include "support/TempDir.h"

namespace {

constexpr int kDpi = 600;
constexpr double kPxPerMm = kDpi / 25.4;

enum class Side { Left, Right, Above, Below, Through };

struct RuleCase {
  const char* word;
  Side side;
  double clearMm;      // from the word's ink to the rule
  const char* finding;  // the checker's words for it, empty when none
};

const RuleCase kCases[] = {
    {"Count", Side::Right, 0.2, "mm from a rule on its right"},
    {"edit", Side::Left, 0.3, "mm from a rule on its left"},
    {"Period", Side::Below, 0.4, "mm from a rule below it"},
    {"12435,0", Side::Above, 0.5, "mm from a rule above it"},
    {"editKol.", Side::Through, 0, "has a rule through it"},
    {"Time", Side::Right, 1.5, ""},
    {"1524630,9", Side::Below, 1.5, ""},
    {"working", Side::Above, 1.5, ""},
};

// One word a line, 15 mm apart, each with its one rule: a side rule 4 mm
// high, a rule above or below 2 mm longer than the word each side (a
// cell's rule runs past its text).
void DrawCases(const std::string& pdf) {
  QPdfWriter writer(QString::fromStdString(pdf));
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setResolution(kDpi);
  QPainter painter(&writer);
  QFont font("Arial");
  font.setPixelSize(static_cast<int>(3 * kPxPerMm));
  painter.setFont(font);
  painter.setPen(QPen(Qt::black, 3));
  const QFontMetrics metrics(font, &writer);
  int baseline = static_cast<int>(20 * kPxPerMm);
  const int left = static_cast<int>(40 * kPxPerMm);
  const int ruleLength = static_cast<int>(4 * kPxPerMm);
  for (const RuleCase& c : kCases) {
    const QString word = QString::fromUtf8(c.word);
    painter.drawText(left, baseline, word);
    const QRect ink = metrics.tightBoundingRect(word).translated(left, baseline);
    // The pen is 3 pixels wide about the line: one more pixel of clearance.
    const int away = static_cast<int>(c.clearMm * kPxPerMm) + 3;
    const int midY = ink.center().y(), midX = ink.center().x();
    switch (c.side) {
      case Side::Left: painter.drawLine(ink.left() - away, midY - ruleLength / 2, ink.left() - away, midY + ruleLength / 2); break;
      case Side::Right: painter.drawLine(ink.right() + away, midY - ruleLength / 2, ink.right() + away, midY + ruleLength / 2); break;
      case Side::Above: painter.drawLine(ink.left() - ruleLength / 2, ink.top() - away, ink.right() + ruleLength / 2, ink.top() - away); break;
      case Side::Below: painter.drawLine(ink.left() - ruleLength / 2, ink.bottom() + away, ink.right() + ruleLength / 2, ink.bottom() + away); break;
      case Side::Through: painter.drawLine(midX, ink.top() - ruleLength / 2, midX, ink.bottom() + ruleLength / 2); break;
    }
    baseline += static_cast<int>(15 * kPxPerMm);
  }
  // A signature line: its underscores are letters, no rule.
  painter.drawText(left, baseline, "Signature ____________________");
}

TEST(TextsNearRules, FindsEveryWordCloserThanTheGapAndNoOther) {
  testsupport::TempDir dir;
  const std::string pdf = dir.File("rules.pdf");
  DrawCases(pdf);
  const std::vector<std::string> found = testsupport::PdfTextsNearRules(pdf, 0.85);
  for (const RuleCase& c : kCases) {
    SCOPED_TRACE(c.word);
    std::vector<std::string> mine;
    for (const std::string& f : found)
      if (f.find("'" + std::string(c.word) + "'") != std::string::npos) mine.push_back(f);
    if (*c.finding) {
      ASSERT_EQ(mine.size(), 1u);
      EXPECT_NE(mine[0].find(c.finding), std::string::npos) << mine[0];
    } else {
      EXPECT_EQ(mine, std::vector<std::string>{});
    }
  }
  for (const std::string& f : found) EXPECT_EQ(f.find("Signature"), std::string::npos) << f;
  EXPECT_EQ(found.size(), 5u) << ::testing::PrintToString(found);
}

}  // namespace
