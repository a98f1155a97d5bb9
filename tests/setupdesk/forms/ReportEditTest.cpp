// The window's report pane as a ReportPane: lines in and out, one set of
// attributes for the whole pane, and the reset back to the base font (the
// built one or the one the font command gave).
#include <gtest/gtest.h>

#include "setupdesk/forms/ReportEdit.h"

namespace {

using setupdesk::PaneAttributes;
using setupdesk::TReportEdit;

TEST(ReportEdit, LinesGoInAndComeOutInOrder) {
  TReportEdit pane;
  EXPECT_TRUE(pane.Lines().empty());
  pane.AppendLine("        Corrector №0");
  pane.AppendLine("");
  pane.AppendLine("        T = 20 `C");
  EXPECT_EQ(pane.Lines(), (std::vector<std::string>{"        Corrector №0", "", "        T = 20 `C"}));
  pane.Clear();
  EXPECT_TRUE(pane.Lines().empty());
}

TEST(ReportEdit, EmphasisChangesTheWholePaneAndResetUndoesIt) {
  TReportEdit pane;
  const PaneAttributes base = pane.Attributes();
  EXPECT_EQ(base, (PaneAttributes{false, 11}));
  pane.Emphasise(2);
  pane.Emphasise(2);
  pane.ChangeHeight(-2);
  EXPECT_EQ(pane.Attributes(), (PaneAttributes{true, 13}));
  EXPECT_TRUE(pane.font().bold());
  EXPECT_EQ(pane.font().pixelSize(), 13);
  pane.ResetFormat();
  EXPECT_EQ(pane.Attributes(), base);
}

TEST(ReportEdit, ResetReturnsToTheFontTheUserChose) {
  TReportEdit pane;
  QFont chosen("Courier New");
  chosen.setPixelSize(20);
  pane.SetBaseFont(chosen);
  pane.Emphasise(2);
  pane.ResetFormat();
  EXPECT_EQ(pane.font().family(), chosen.family());
  EXPECT_EQ(pane.Attributes(), (PaneAttributes{false, 20}));
}

}  // namespace
