#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeCanvas.h"
#include "printsvc/PageDecoder.h"
#include "printsvc/PageSnapshot.h"
#include "printsvc/ReportLayout.h"

using namespace printsvc;
using printsvc_test::PrinterScope;

namespace {

// One page laid out on a fresh document; its objects decoded.
std::vector<TDecodedObject> LayOutOnePage(TVQPrS& rep) {
  rep.BeginDoc();
  rep.NewPage();
  rep.InitReport();
  rep.DrawPage();
  rep.EndDoc();
  auto pages = DecodeDocument(*rep.Stream);
  return pages.empty() ? std::vector<TDecodedObject>{} : pages.back().Objects;
}

}  // namespace

TEST(ReportLayout, PixelsPerMillimetreAndArea) {
  struct Case { int dpi; int ppmm; } cases[] = {{600, 23}, {300, 11}, {96, 3}, {10, 1}};
  for (const auto& c : cases) {
    PrinterScope printer(c.dpi);
    TVQPrS rep;
    rep.OffsetLeft = 20;
    rep.OffsetRight = 10;
    rep.OffsetTop = 5;
    rep.OffsetBottom = 7;
    rep.InitReport();
    EXPECT_EQ(rep.PixelsPerMmX, c.ppmm) << c.dpi;
    EXPECT_EQ(rep.PixelsPerMmY, c.ppmm) << c.dpi;
    EXPECT_EQ(rep.AreaWidth, 180);
    EXPECT_EQ(rep.AreaHeight, 285);
    rep.PrinterOrientation = poLandscape;
    rep.InitReport();
    EXPECT_EQ(rep.AreaWidth, 267);
    EXPECT_EQ(rep.AreaHeight, 198);
  }
}

TEST(ReportLayout, TextSectionLinesMoveDownByTheirHeight) {
  PrinterScope printer(300, true);
  printer.Canvas->LineHeight = 40;
  TVQPrS rep;
  rep.OffsetLeft = 20;
  rep.OffsetTop = 10;
  rep.PageHeader1 = {"Hourly report", "Device 7"};
  rep.AlignPageHeader1 = vqAlign_Center;
  rep.FontPageHeader1 = TFont{"Times New Roman", 12, fsItalic, 0x0000FF};
  auto objects = LayOutOnePage(rep);
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0].Left, 220);
  EXPECT_EQ(objects[0].Top, 110);
  EXPECT_EQ(objects[0].Width, rep.AreaWidth * 11);
  EXPECT_EQ(objects[0].Height, rep.AreaHeight * 11);
  EXPECT_EQ(objects[0].Flags, 1);
  EXPECT_EQ(objects[0].FontName, "Times New Roman");
  EXPECT_EQ(objects[0].FontSize, 12);
  EXPECT_EQ(objects[0].FontColor, 0x0000FFu);
  EXPECT_EQ(objects[0].FontStyle, fsBold);  // the prototype's style, not the section's
  EXPECT_EQ(objects[1].Top, 143);           // 40 px moved y from 10 to 13 mm
  EXPECT_EQ(printer.Canvas->MeasuredStyles.front(), fsItalic);  // measured with the section's own font
}

TEST(ReportLayout, SecondPageHeaderBoxReachesTheRightMargin) {
  PrinterScope printer(600, true);
  printer.Canvas->LineHeight = 100;
  TVQPrS rep;
  rep.OffsetLeft = 10;
  rep.OffsetTop = 4;
  rep.PageHeader2 = {"a", "b"};
  auto objects = LayOutOnePage(rep);
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0].Width, (rep.AreaWidth + 10) * 23);
  EXPECT_EQ(objects[0].Height, (rep.AreaHeight - 4) * 23 - 4);
  EXPECT_EQ(objects[1].Top, 8 * 23);  // 100 px at 23 px/mm: 4 mm a line
}

TEST(ReportLayout, DetailCellPlacesItsLinesAndText) {
  PrinterScope printer(300, true);
  printer.Canvas->Sizes["MMMMM"] = QSize(55, 40);
  TVQPrS rep;
  rep.OffsetLeft = 20;
  rep.OffsetTop = 30;
  rep.SetColCount(1);
  rep.Maska = {"MMMMM"};
  rep.SetAlignDetailColumn(0, vqAlign_Left);
  rep.GetDetailColumn(0) = {"12.5", "13.0"};
  rep.DetailBegin = 0;
  rep.DetailEnd = 2;
  auto objects = LayOutOnePage(rep);
  ASSERT_EQ(objects.size(), 8u);
  // The row runs from y = 30 mm to its bottom rule whole millimetres down:
  // 5 px (half a millimetre) over the 40 px text box, 12 px (a millimetre
  // and the rule's pixel) under it make 57 px, 6 mm; the 9 px left over are
  // shared above and below the text. The text stands 12 px from the left rule.
  EXPECT_EQ(objects[0].Describe(), "line 220,396 56x0");
  EXPECT_EQ(objects[1].Describe(), "line 220,330 0x66");
  EXPECT_EQ(objects[2].Describe(), "line 276,330 0x66");
  EXPECT_EQ(objects[3].Describe(), "text 232,339 56x0 '12.5'");
  EXPECT_EQ(objects[3].Flags, 0);
  EXPECT_EQ(objects[7].Top, 36 * 11 + 9);  // y became 36 mm
  EXPECT_EQ(rep.DetailsPrinted, 2);
}

TEST(ReportLayout, RowKindsAlignAndInsetTheirCells) {
  PrinterScope printer(300, true);
  printer.Canvas->Sizes["MM"] = QSize(40, 20);
  TVQPrS rep;
  rep.SetColCount(2);
  rep.Maska = {"MM", "MM"};
  rep.ColumnHead1 = {"A", "B"};
  rep.AlignColumnHead1 = vqAlign_Center;
  rep.ColumnHead2 = {"a", "b"};
  rep.AlignColumnHead2 = vqAlign_Right;
  rep.Summary1 = {"s1", "t1"};
  rep.AlignSummary1 = vqAlign_Left;
  rep.Summary2 = {"s2", "t2"};
  rep.AlignSummary2 = vqAlign_Right;
  auto objects = LayOutOnePage(rep);
  auto texts = TextsOf(objects);
  EXPECT_EQ(texts, (std::vector<std::string>{"A", "B", "a", "b", "s1", "t1", "s2", "t2"}));
  std::vector<TDecodedObject> cells;
  for (const auto& o : objects)
    if (o.Kind == 3) cells.push_back(o);
  // Centre: no inset; right: 12 px (a millimetre and the rule's pixel) in
  // from the right rule; left, summaries too: 12 px in from the left rule.
  EXPECT_EQ(cells[0].Left, 0);
  EXPECT_EQ(cells[0].Flags, 1);
  EXPECT_EQ(cells[1].Left, 41);
  EXPECT_EQ(cells[2].Left, -12);
  EXPECT_EQ(cells[2].Flags, 2);
  EXPECT_EQ(cells[4].Left, 12);
  EXPECT_EQ(cells[6].Left, -12);
  // Head 1: its rule at y = 0 above the cells, a millimetre over its 20 px
  // box: 31 px, 3 mm; head 2 rule below it, a millimetre and a pixel under
  // its box: 32 px, 3 mm more.
  EXPECT_EQ(objects[0].Top, 0);
  EXPECT_EQ(objects[1].Height, 33);
  EXPECT_EQ(objects[8].Top, 3 * 11 + 3 * 11);
}

TEST(ReportLayout, MissingLinesReadAsEmptyAndThePageIsWhole) {
  PrinterScope printer(300, true);
  TVQPrS rep;
  rep.SetColCount(3);
  rep.Maska = {"M"};                // two masks missing
  rep.ColumnHead1 = {"only one"};   // two heads missing
  rep.GetDetailColumn(0) = {"x"};   // rows missing in every column
  rep.DetailBegin = 0;
  rep.DetailEnd = 2;
  rep.PageFooter1 = {"footer"};
  auto objects = LayOutOnePage(rep);
  auto texts = TextsOf(objects);
  ASSERT_EQ(texts.size(), 1u + 3 + 3 + 3);
  EXPECT_EQ(texts[0], "only one");
  EXPECT_EQ(texts[1], "");
  EXPECT_EQ(texts[3], "x");
  EXPECT_EQ(texts[6], "");
  EXPECT_EQ(texts.back(), "footer");
}

TEST(ReportLayout, EventsFireInOrderAndCountsCarryOver) {
  PrinterScope printer(300, true);
  TVQPrS rep;
  rep.SetColCount(1);
  rep.Maska = {"M"};
  std::vector<std::string> log;
  rep.OnBeforPrintPage = [&](TVQPrS* owner) {
    log.push_back("page");
    owner->OffsetTop = 3;  // read after the event
  };
  rep.OnBeforDetail = [&](int r) {
    log.push_back("detail " + std::to_string(r));
    rep.GetDetailColumn(0).resize(r + 1);
    rep.GetDetailColumn(0)[r] = "row" + std::to_string(r);
  };
  rep.OnBeforSumm1 = [&](int n) {
    log.push_back("summ1 " + std::to_string(n));
    rep.Summary1 = {"total"};
  };
  rep.OnBeforSumm2 = [&](int n) { log.push_back("summ2 " + std::to_string(n)); };
  rep.DetailBegin = 4;
  rep.DetailEnd = 6;
  auto objects = LayOutOnePage(rep);
  EXPECT_EQ(log, (std::vector<std::string>{"page", "detail 4", "detail 5", "summ1 1", "summ2 1"}));
  EXPECT_EQ(TextsOf(objects), (std::vector<std::string>{"row4", "row5", "total"}));
  EXPECT_EQ(objects[1].Top, 3 * 11);  // first row's vertical line starts at the new offset

  // No rows: nothing printed, the summary events still fire, counts continue.
  log.clear();
  rep.DetailBegin = rep.DetailEnd = 0;
  LayOutOnePage(rep);
  EXPECT_EQ(rep.DetailsPrinted, 2);
  EXPECT_EQ(log, (std::vector<std::string>{"page", "summ1 1", "summ2 1"}));
}

TEST(ReportLayout, ColumnCountIsBoundedAndKeepsLists) {
  PrinterScope printer(300, true);
  TVQPrS rep;
  rep.SetColCount(300);
  EXPECT_EQ(rep.ColCount(), 256);
  rep.GetDetailColumn(255) = {"last"};
  rep.SetColCount(2);
  EXPECT_EQ(rep.GetDetailColumn(255), std::vector<std::string>{"last"});
  EXPECT_EQ(rep.GetAlignDetailColumn(0), vqAlign_Center);
  EXPECT_EQ(rep.GetAlignDetailColumn(19), vqAlign_Right);
  EXPECT_EQ(rep.GetAlignDetailColumn(20), vqAlign_Left);
  // Without an open page everything is measured, nothing recorded.
  rep.Maska = {"M", "M"};
  rep.InitReport();
  rep.DrawPage();
  EXPECT_EQ(rep.Stream, nullptr);
}

TEST(ReportLayout, SnapshotHookSeesSectionsRowsAndRecords) {
  PrinterScope printer(300, true);
  TPageSnapshotRecorder recorder;
  TVQPrS rep;
  rep.SetColCount(2);
  rep.Maska = {"MM", "MM"};
  rep.Title1 = {"Daily report\tA"};
  rep.ColumnHead1 = {"Date", "Volume"};
  rep.GetDetailColumn(0) = {"01.03", "02.03", "03.03"};
  rep.GetDetailColumn(1) = {"1.5", "2.5", "3.5"};
  rep.PageFooter1 = {"Page 1 from 2"};
  rep.BeginDoc();
  for (int page = 0; page < 2; ++page) {
    rep.NewPage();
    rep.DetailBegin = page * 2;
    rep.DetailEnd = std::min(3, page * 2 + 2);
    rep.InitReport();
    rep.DrawPage();
  }
  rep.EndDoc();
  ASSERT_EQ(recorder.Pages().size(), 2u);
  const TPageSnapshot& first = recorder.Pages()[0];
  EXPECT_EQ(first.Page, 1);
  EXPECT_EQ(first.DetailBegin, 0);
  EXPECT_EQ(first.DetailEnd, 2);
  EXPECT_EQ(first.Section("Title1"), std::vector<std::string>{"Daily report\tA"});
  EXPECT_EQ(first.Section("ColumnHead1"), (std::vector<std::string>{"Date", "Volume"}));
  EXPECT_EQ(first.DetailRows, (std::vector<std::vector<std::string>>{{"01.03", "1.5"}, {"02.03", "2.5"}}));
  const TPageSnapshot& second = recorder.Pages()[1];
  EXPECT_EQ(second.Page, 2);
  EXPECT_EQ(second.DetailRows, (std::vector<std::vector<std::string>>{{"03.03", "3.5"}}));
  // The records are the page as recorded.
  auto pages = DecodeDocument(*rep.Stream);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(TextsOf(second.Objects()), TextsOf(pages[1].Objects));
  EXPECT_EQ(second.Objects().size(), pages[1].Objects.size());
}
