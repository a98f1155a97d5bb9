// The window's report pane cut back to its first lines, as a read asked
// again from an earlier request takes back what it printed since.
#include "setupdesk/forms/DeskFixture.h"
#include "setupdesk/forms/FormExchangeView.h"
#include "setupdesk/forms/ReportEdit.h"

namespace {

using desktest::Desk;

TEST_F(Desk, TheReportPaneIsCutBackToItsFirstLines) {
  auto& f = Start();
  setupdesk::TFormExchangeView view(f);
  view.ClearReport();
  for (const char* line : {"Enterprise", "Address", "Counter"}) view.AddReportLine(line);
  ASSERT_EQ(view.ReportLines(), 3);
  view.CutReport(1);
  EXPECT_EQ(f.adv_AllDataText->Lines(), (std::vector<std::string>{"Enterprise"}));
  EXPECT_EQ(view.ReportLines(), 1);
  // Lines printed after the cut follow the kept ones; a cut past the end
  // leaves the pane as it is.
  view.AddReportLine("Address");
  view.CutReport(5);
  EXPECT_EQ(f.adv_AllDataText->Lines(), (std::vector<std::string>{"Enterprise", "Address"}));
  view.CutReport(0);
  EXPECT_EQ(view.ReportLines(), 0);
}

}  // namespace
